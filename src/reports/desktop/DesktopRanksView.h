#pragma once
// The team rankings of the desktop window: every leaderboard entry ranked by Team Points,
// attendance or streak (picked in the toolbar), the viewer's own row and guests marked,
// and an inspector column with the selected player's peek. The central store loads and
// holds the leaderboard; the screen orders, numbers and formats it.
#include "club/leagues/RankMetric.h"
#include "design/BCRender.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCSegmentedControl;
class BCViewTasks;
#include "reports/desktop/DesktopPlayerPeek.h"
class QStackedWidget;
class QTableWidget;
class BCButton;
class QToolButton;
class BCTextLabel;

class DesktopRanksView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopRanksView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopRanksView() override;
    // The least height its parts take at `width`: the page round it scrolls only where even that
    // does not fit, not to give the table its preferred height (its header then scrolled away).
    int heightForWidth(int width) const override;

    struct Row {
        qint64 rank = 0;
        QString id;
        QString name;
        bool viewer = false;
        bool guest = false;
        qint64 points = 0;
        qint64 attendance = 0;
        qint64 streak = 0;
        std::optional<QString> image; // the picture as the server names it
        bool operator==(const Row&) const = default;
    };
    struct Model {
        enum class State { failed, loading, table, empty } state = State::loading;
        QString error;
        QList<Row> rows;
        RankMetric metric = RankMetric::points;
        QString subtitle;
        std::optional<QString> selection;
        bool inspector = true;
        // The peek's entry, when the selection names one and a team is active.
        std::optional<QString> peekEntry;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, RankMetric metric, const std::optional<QString>& selection,
                         bool inspector);
    // "Team Points, most first", …
    static QString subtitle(RankMetric metric);

    RankMetric metric() const { return m_metric.value(); }
    void setMetric(RankMetric metric) { m_metric = metric; }
    std::optional<QString> selection() const { return m_selection.value(); }
    void select(const QString& entryID) { m_selection = entryID; }
    bool inspectorShown() const { return m_inspector.value(); }
    void setInspectorShown(bool shown) { m_inspector = shown; }
    DesktopPlayerPeek* peek() const { return m_peek; }
    QTableWidget* table() const { return m_table; }
    // Whether the player panel stands beside the table (else below it, where the pane leaves
    // the table's names and points too little room beside a panel at the text size).
    bool isInspectorBeside() const;
    void retry();

signals:
    void destinationRequested(const QString& name, const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(const Model& model);
    // The player column: the room the figures leave, at least what its names need; where
    // they do not fit, the figures past the edge scroll in whole.
    void fitColumns();
    void placeInspector();
    void selectViewerIfNeeded();

    AppStore& m_store;
    QProperty<RankMetric> m_metric{RankMetric::points};
    QProperty<std::optional<QString>> m_selection;
    QProperty<bool> m_inspector{true};

    BCTextLabel* m_subtitle = nullptr;
    BCSegmentedControl* m_picker = nullptr;
    BCButton* m_inspectorButton = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failedPage = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_empty = nullptr;
    QTableWidget* m_table = nullptr;
    QWidget* m_inspectorColumn = nullptr;
    QWidget* m_noPlayer = nullptr;
    QPointer<DesktopPlayerPeek> m_peek;
    std::optional<QList<Row>> m_shownRows;
    qsizetype m_entryCount = -1;
    BCViewTasks* m_tasks = nullptr;
    bool m_fittingColumns = false;
    // What the table asks beside the panel: its ranks, names and points whole.
    int m_tableNeeds = 0;
    class QBoxLayout* m_body = nullptr;
    BCRender<Model> m_render;
};
