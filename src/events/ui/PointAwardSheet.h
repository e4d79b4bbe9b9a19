#pragma once
// The sheet in which a coach saves Team Points for one Going attendee of one event: the
// first award while the store holds none for the attendee, else a correction with a reason.
// Points come from the presets or, above 4, from a typed number. A saved award turns the
// sheet into a confirmation of what the server saved, Squad Card bonus included.
#include "api/contracts/PointAward.h"
#include "api/contracts/TrainingPlayer.h"
#include "design/BCRender.h"
#include "design/BCSheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QProperty>
#include <optional>

class AppStore;
class BCButton;
class BCSegmentedControl;
class BCSurface;
class BCTextField;
class BCTextLabel;
class QCheckBox;

// What the coach has entered, and the rules the save button follows.
struct PointAwardEntry {
    qint64 points = 2;
    bool custom = false;
    QString customPoints;
    QString reason;
    bool operator==(const PointAwardEntry&) const = default;

    // The typed number when `custom`, else the preset.
    std::optional<qint64> selectedPoints() const;
    // The points in range for the way they were entered (and, for a correction, a trimmed
    // reason of 3 to 500 characters).
    bool canSave(bool correction) const;
    // Why the entry can't be saved, worded for the field that holds it back; nothing when it can.
    std::optional<QString> pointsRefusal(bool correction) const;
    std::optional<QString> reasonRefusal(bool correction) const;
    // The entry a sheet opens with: the saved award's points, as a preset up to 4.
    static PointAwardEntry prefilled(const std::optional<PointAward>& saved);
    // The typed points read as every number field reads a whole number (base/TypedNumber).
    static std::optional<qint64> wholeNumber(const QString& text);
};

class PointAwardSheet : public BCSheet {
    Q_OBJECT
public:
    PointAwardSheet(AppStore& store, QString eventID, TrainingPlayer player, QWidget* parent = nullptr);

    struct Model {
        bool correction = false;
        qint64 savedFinalPoints = 0;
        PointAwardEntry entry;
        bool saving = false;
        std::optional<QString> error;
        std::optional<PointAward> confirmed;
        bool wasCorrection = false;
        // The event has not begun: nothing can be saved yet, and the button says why.
        std::optional<QString> notYet;
        bool operator==(const Model&) const = default;
    };
    Model model() const { return m_render.model(); }

    // The first award of the event held for the player, if any.
    static std::optional<PointAward> savedAward(const AppStore& store, const QString& eventID, const QString& userID);
    // The confirmation's main line: "+12 Team Points saved", without "+" after a correction.
    static QString confirmationText(const PointAward& award, bool wasCorrection);
    // The save button: "Retry save", "Save correction" or "Award 3 Team Points".
    static QString saveTitle(const Model& model);

    PointAwardEntry entry() const { return m_entry.value(); }
    void setEntry(const PointAwardEntry& entry);
    void save();
    BCButton* saveButton() const { return m_saveButton; }

private:
    void apply(const Model& model);
    void rebuildPresets(bool correction);
    static QCoro::Task<void> runSave(QPointer<PointAwardSheet> self, AppStore* store, QString eventID, QString userID,
                                     qint64 points, bool correction, QString reason, qint64 expectedFinalPoints);

    AppStore& m_store;
    QString m_eventID;
    TrainingPlayer m_player;
    QProperty<PointAwardEntry> m_entry;
    QProperty<bool> m_saving{false};
    QProperty<std::optional<QString>> m_error;
    QProperty<std::optional<PointAward>> m_confirmed;
    QProperty<bool> m_wasCorrection{false};

    QWidget* m_form = nullptr;
    BCTextLabel* m_subtitle = nullptr;
    QWidget* m_presetsHolder = nullptr;
    BCSegmentedControl* m_presets = nullptr;
    std::optional<bool> m_presetsForCorrection;
    QCheckBox* m_customSwitch = nullptr;
    BCTextField* m_customField = nullptr;
    BCTextField* m_reasonField = nullptr;
    BCTextLabel* m_errorTitle = nullptr;
    BCTextLabel* m_errorText = nullptr;
    BCButton* m_saveButton = nullptr;
    BCSurface* m_confirmation = nullptr;
    BCTextLabel* m_confirmedText = nullptr;
    BCTextLabel* m_bonus = nullptr;
    BCButton* m_done = nullptr;
    BCRender<Model> m_render;
};
