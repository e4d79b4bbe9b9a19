#pragma once
// A coach's Team Points of one event: the event's Going attendees with the points saved for
// each, and the award sheet for one attendee at a time. Everything shown is the store's.
#include "api/contracts/TrainingPlayer.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCEmptyState;
class BCGroupedList;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;
class RecoveryView;
class ScreenContent;
class SurfaceSection;

class PointAwardsView : public QWidget {
    Q_OBJECT
public:
    PointAwardsView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    struct Row {
        TrainingPlayer player;
        // "+12 saved", "0 saved"; none before an award.
        std::optional<QString> saved;
        bool operator==(const Row&) const = default;
    };
    enum class Content { loading, errorsOnly, empty, list };
    struct Model {
        // Why the screen can't show Team Points at all (not a coach, detail failed).
        std::optional<QString> blocked;
        std::optional<QString> lineupError;
        std::optional<QString> awardsError;
        // The event has not begun: no Team Points yet, said above the list.
        std::optional<QString> notYet;
        Content content = Content::loading;
        QList<Row> rows;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QString& eventID);
    Model model() const { return m_render.model(); }

    // The lineup sorted by name as a file browser sorts; equal names keep their order.
    static QList<TrainingPlayer> sortedLineup(QList<TrainingPlayer> lineup);
    // The row's accessibility label: "Award Team Points for Ana" / "Correct Team Points for Ana".
    static QString rowLabel(const Row& row);

    // The detail if missing, then the lineup and the awards together.
    QCoro::Task<void> load();
    std::optional<TrainingPlayer> recipient() const { return m_recipient.value(); }
    void openSheet(const TrainingPlayer& player) { m_recipient = player; }
    QDialog* presentedSheet() const { return m_sheet.current(); }

private:
    void apply(const Model& model);
    void rebuildRows(const QList<Row>& rows);
    static QCoro::Task<void> loadFor(AppStore* store, QString eventID);

    AppStore& m_store;
    QString m_eventID;
    QProperty<std::optional<TrainingPlayer>> m_recipient;
    ScreenContent* m_content = nullptr;
    QWidget* m_blockedSlot = nullptr;
    QWidget* m_lineupErrorSlot = nullptr;
    QWidget* m_awardsErrorSlot = nullptr;
    BCTextLabel* m_notYet = nullptr;
    BCProgressBar* m_progress = nullptr;
    BCEmptyState* m_empty = nullptr;
    SurfaceSection* m_section = nullptr;
    BCGroupedList* m_list = nullptr;
    std::optional<QList<Row>> m_shownRows;
    std::optional<Model> m_shownErrors;
    BCViewTasks* m_tasks = nullptr;
    BCPresentation<TrainingPlayer> m_sheet;
    BCRender<Model> m_render;
};
