#pragma once
// The Side Quests screen: the season line, the packs to open (one by one or all at once),
// one card per quest with its step track, and for coaches the team's side-quest settings.
// Packs are opened in the reveal sheet through the screen's side-quest store.
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "squad/SideQuestStore.h"

#include <QDateTime>
#include <QPointer>
#include <QProperty>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <vector>

class AppStore;
class BCButton;
class BCTextLabel;
class BCViewTasks;
class QCheckBox;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class SideQuestCardArt;
class SideQuestPackArt;

namespace SideQuestTexts {
// "Answers your teammates agree with", …
QString line(SideQuests::Quest quest);
QString symbol(SideQuests::Quest quest);
// "2 duties to Silver · 20 Team Points", "All steps reached this Season".
QString nextStepLine(const SideQuests::Progress& progress);
// "1 pack to open", "3 packs to open".
QString packsTitle(qsizetype count);
QString seasonLine(const QString& season);
// "today", "yesterday", "3 days ago", "2 weeks ago".
QString unlocked(const QDateTime& date, const QDateTime& now);
// Where a count sits on the track of a given width.
double goal(const SideQuests::Progress& progress);
double markerX(double width, double goal, double count);
// The step's Team Points under its count: a little smaller than the caption, whichever unit
// the caption's size is in.
QFont stepPointsFont(const QFont& caption);
} // namespace SideQuestTexts

class SideQuestTrack : public QWidget {
    Q_OBJECT
public:
    explicit SideQuestTrack(SideQuests::Progress progress, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(300, 74); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SideQuests::Progress m_progress;
};

class SideQuestCard : public QWidget {
    Q_OBJECT
public:
    explicit SideQuestCard(const SideQuests::Progress& progress, QWidget* parent = nullptr);
};

// The coach's switches: the four quests, the duties everyone takes, which duty types
// count as driving. Loads and saves on its own; a load never saves.
class SideQuestSettingsSection : public QWidget {
    Q_OBJECT
public:
    SideQuestSettingsSection(AppStore& store, QString teamID, QWidget* parent = nullptr);
    ~SideQuestSettingsSection() override;

    static QString path(const QString& teamID);
    std::optional<SideQuests::Settings> settings() const { return m_settings.value(); }
    QList<SideQuests::DutyType> dutyTypes() const { return m_dutyTypes.value(); }
    std::optional<QString> failure() const { return m_failure.value(); }
    bool loadFailed() const { return m_loadFailed.value(); }
    QCoro::Task<void> load();
    // A control changed the settings: saves the whole settings.
    void edit(SideQuests::Settings settings);
    void setDrivingDuty(const QString& id, bool on);

private:
    void apply();
    void rebuildDuties();

    AppStore& m_store;
    const QString m_teamID;
    QProperty<std::optional<SideQuests::Settings>> m_settings;
    QProperty<QList<SideQuests::DutyType>> m_dutyTypes;
    QProperty<std::optional<QString>> m_failure;
    QProperty<bool> m_loadFailed{false};
    QUuid m_lastEdit;
    // The settings as the server last answered them.
    std::optional<SideQuests::Settings> m_confirmed;
    QWidget* m_loading = nullptr;
    QWidget* m_loadError = nullptr;
    BCTextLabel* m_loadErrorText = nullptr;
    QWidget* m_controls = nullptr;
    QCheckBox* m_scout = nullptr;
    QCheckBox* m_helper = nullptr;
    QCheckBox* m_driver = nullptr;
    QCheckBox* m_referee = nullptr;
    QSpinBox* m_allowance = nullptr;
    BCTextLabel* m_allowanceLabel = nullptr;
    BCTextLabel* m_dutyHeading = nullptr;
    QWidget* m_duties = nullptr;
    QList<SideQuests::DutyType> m_shownDuties;
    BCTextLabel* m_failureLabel = nullptr;
    BCViewTasks* m_tasks = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

// Opens the packs one after another: tear (button, a drag across the top, or the pack's
// accessibility action), the server records it, the card turns into view.
class SideQuestReveal : public QDialog {
    Q_OBJECT
public:
    enum class Phase { closed, torn, revealed };
    SideQuestReveal(SideQuestStore* store, QList<SideQuests::Pack> packs, QString season, QWidget* parent = nullptr);

    Phase phase() const { return m_phase; }
    int index() const { return m_index; }
    double drag() const { return m_drag; }
    double turn() const { return m_turn; }
    std::optional<SideQuests::Pack> currentPack() const;
    // "Next pack · 2 left" or "Done".
    static QString nextText(int index, qsizetype count);
    // The end of a drag across the top: more than 80 points either way opens. Cancel and
    // Escape leave with the packs not opened yet.
    static bool swipeOpens(double dx) { return std::abs(dx) > 80; }
    void openPack();
    void next();
    void dragTo(double dx);
    void endDrag(double dx);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();
    void apply();

    QPointer<SideQuestStore> m_store;
    const QList<SideQuests::Pack> m_packs;
    const QString m_season;
    int m_index = 0;
    Phase m_phase = Phase::closed;
    std::optional<SideQuests::Pack> m_opened;
    double m_turn = 0;
    double m_drag = 0;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    BCTextLabel* m_title = nullptr;
    QWidget* m_stage = nullptr;
    SideQuestPackArt* m_pack = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_card = nullptr;
    SideQuestCardArt* m_cardArt = nullptr;
    class TurnedArt* m_turned = nullptr;
    BCButton* m_open = nullptr;
    BCTextLabel* m_hint = nullptr;
    QWidget* m_spinner = nullptr;
    BCButton* m_next = nullptr;
    BCTextLabel* m_nextNote = nullptr;
    BCTextLabel* m_error = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

class SideQuestsView : public QWidget {
    Q_OBJECT
public:
    explicit SideQuestsView(AppStore& store, QWidget* parent = nullptr);
    ~SideQuestsView() override;

    SideQuestStore* store() const { return m_quests.value(); }
    std::optional<QList<SideQuests::Pack>> revealing() const { return m_revealing.value(); }
    void reveal(QList<SideQuests::Pack> packs) { m_revealing = std::move(packs); }
    QCoro::Task<void> refresh();
    // Overridable in tests: the clock of the packs' dates.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

private:
    struct Model {
        enum class State { empty, board, failed, loading } state = State::empty;
        std::optional<SideQuests::Board> board;
        QString error;
        bool coach = false;
        std::optional<QString> teamID;
        bool operator==(const Model&) const = default;
    };
    Model compute() const;
    void apply(const Model& model);
    QCoro::Task<void> loadBoard();
    QDialog* revealSheet(const QList<SideQuests::Pack>& packs);

    AppStore& m_store;
    std::unique_ptr<SideQuestStore> m_owned;
    QProperty<SideQuestStore*> m_quests{nullptr};
    QProperty<std::optional<QList<SideQuests::Pack>>> m_revealing;
    QStackedWidget* m_states = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failedPage = nullptr;
    QVBoxLayout* m_failedColumn = nullptr;
    QWidget* m_recovery = nullptr;
    QString m_recoveryText;
    QWidget* m_boardPage = nullptr;
    QVBoxLayout* m_boardColumn = nullptr;
    QWidget* m_boardBody = nullptr;
    SideQuestSettingsSection* m_settings = nullptr;
    std::optional<Model> m_shown;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
    BCPresentation<QList<SideQuests::Pack>> m_sheet;
};
