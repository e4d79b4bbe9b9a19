#pragma once
// A coach's groups for one training: the lineup (the event's Going attendees) with who takes
// part, the largest group size, the groups the server forms from them, and the groups shared
// as text. The view keeps the selection, the size and the last groups; the lineup is the store's.
#include "api/contracts/TrainingPlayer.h"
#include "design/BCRender.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;
class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;
class ScreenContent;
class ShareMenuButton;
class SurfaceSection;
namespace eventsui { class RecoveryBlock; }

class TrainingGroupsView : public QWidget {
    Q_OBJECT
public:
    TrainingGroupsView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    struct Row {
        TrainingPlayer player;
        bool selected = false;
        bool operator==(const Row&) const = default;
    };
    struct Model {
        std::optional<QString> lineupError;
        // None while no lineup is held.
        std::optional<QList<Row>> rows;
        QList<QString> excluded;
        qint64 size = 2;
        qsizetype selectedCount = 0;
        bool allSelected = false;
        bool oddPairs = false;
        bool overLimit = false;
        bool generating = false;
        bool canGenerate = false;
        std::optional<QString> generationError;
        QList<TrainingGroup> groups;
        QString shareTitle;
        bool operator==(const Model&) const = default;
    };
    Model model() const { return m_render.model(); }

    // The lineup sorted by name as a file browser sorts; equal names keep their order.
    static QList<TrainingPlayer> sortedLineup(QList<TrainingPlayer> lineup);
    // "Ana, selected, 12 points".
    static QString rowLabel(const Row& row);
    // The text "Share groups" shares.
    QString shareText() const;

    QCoro::Task<void> loadLineup();
    void generate();
    void toggle(const TrainingPlayer& player);
    void toggleAll(const QList<TrainingPlayer>& lineup);
    void setSize(qint64 size);
    void clearResults();
    QSet<QString> selectedIDs() const { return m_selected.value(); }
    ShareMenuButton* shareButton() const { return m_share; }

private:
    void apply(const Model& model);
    void applyRows(const Model& model);
    void applyGroups(const Model& model);
    // Seeds the selection from the first lineup, trims it to later ones.
    void takeLineup(const QList<TrainingPlayer>& lineup);
    static QCoro::Task<void> runLoad(QPointer<TrainingGroupsView> self, AppStore* store, QString eventID);
    static QCoro::Task<void> runGenerate(QPointer<TrainingGroupsView> self, AppStore* store, QString eventID,
                                         qint64 size, QSet<QString> ids);

    AppStore& m_store;
    QString m_eventID;
    QProperty<qint64> m_size{2};
    QProperty<QSet<QString>> m_selected;
    bool m_initialized = false;
    QProperty<QList<TrainingGroup>> m_groups;
    QProperty<std::optional<QString>> m_generationError;

    ScreenContent* m_content = nullptr;
    ShareMenuButton* m_share = nullptr;
    eventsui::RecoveryBlock* m_lineupError = nullptr;
    BCProgressBar* m_progress = nullptr;
    BCEmptyState* m_empty = nullptr;
    QWidget* m_lineupBody = nullptr;
    BCSegmentedControl* m_sizeControl = nullptr;
    SurfaceSection* m_lineupSection = nullptr;
    BCButton* m_toggleAll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::optional<QList<Row>> m_shownRows;
    bool m_shownGenerating = false;
    SurfaceSection* m_excludedSection = nullptr;
    QVBoxLayout* m_excludedNames = nullptr;
    QList<QString> m_shownExcluded;
    QWidget* m_oddNote = nullptr;
    BCTextLabel* m_limitNote = nullptr;
    eventsui::RecoveryBlock* m_generationErrorBlock = nullptr;
    SurfaceSection* m_groupsSection = nullptr;
    QVBoxLayout* m_groupCards = nullptr;
    QList<TrainingGroup> m_shownGroups;
    QWidget* m_bottomBar = nullptr;
    BCButton* m_generateButton = nullptr;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
