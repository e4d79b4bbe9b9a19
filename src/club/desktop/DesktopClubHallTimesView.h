#pragma once
// The club's hall-times planner: one week or one season of the club's weekly hall times as a
// grid of weekdays and hall-section lanes, with the legend, closures and halls below and the
// selected hall time in an inspector column. Halls, hall times and closures are edited in
// sheets; every change goes through the store.
#include "club/HallGrid.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppStore;
class BCButton;
class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class DesktopClubHallTimesView : public QWidget {
    Q_OBJECT
public:
    // Today at the club (a "yyyy-MM-dd" day in Europe/Berlin); tests fix it.
    using Today = std::function<QString()>;
    explicit DesktopClubHallTimesView(AppStore& store, Today today = {}, QWidget* parent = nullptr);

    HallGrid::Period period() const { return m_period; }
    void setPeriod(HallGrid::Period period);
    void step(int steps);
    void goToCurrent();
    void showWeeks();
    void showSeasons();
    QString periodLabel() const;
    QString subtitle() const;
    std::optional<QString> selection() const { return m_selection; }
    void select(std::optional<QString> slotID);
    bool isInspectorShown() const { return m_inspector; }
    void setInspectorShown(bool shown);
    std::optional<QString> actionError() const { return m_actionError; }
    // Whether the inspector is a column beside the grid (else, in a pane too narrow for both,
    // it lies below the grid and its lists, in the same scrolling page).
    bool isInspectorBeside() const;
    QPointer<QWidget> presented() const { return m_presented; }

    void addHall();
    void editHall(const HallTimes::Hall& hall);
    void addHallTime();
    void editHallTime(const HallTimes::Slot& slot);
    void closeHall();
    void editClosure(const HallTimes::Closure& closure);
    void run(std::function<QCoro::Task<void>()> operation);

    static QString mondayOf(const QString& day);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInspector();
    void scheduleRefresh();
    void refresh();
    void present(QWidget* sheet);

    AppStore& m_store;
    Today m_today;
    HallGrid::Period m_period;
    std::optional<QString> m_selection;
    bool m_inspector = true;
    std::optional<QString> m_actionError;
    bool m_scheduled = false;

    BCButton* m_previous = nullptr;
    BCButton* m_label = nullptr;
    BCButton* m_next = nullptr;
    BCSegmentedControl* m_view = nullptr;
    QList<QWidget*> m_editActions;
    BCButton* m_closeHall = nullptr;
    BCButton* m_addSlot = nullptr;
    QVBoxLayout* m_content = nullptr;
    class QSplitter* m_body = nullptr;
    class QScrollArea* m_columnScroll = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QWidget* m_toolbar = nullptr;
    class BCWordFlow* m_bar = nullptr;
    // Narrow (the largest text in a small window), the toolbar keeps to two lines: the period
    // without its week's number, and the actions behind one button's menu.
    BCButton* m_inspectorToggle = nullptr;
    BCButton* m_actions = nullptr;
    bool m_compactBar = false;
    void fitToolbar();
    QWidget* m_inspectorHost = nullptr;
    QVBoxLayout* m_inspectorLayout = nullptr;
    BCViewTasks* m_tasks = nullptr;
    QPointer<QWidget> m_presented;
    QPointer<QWidget> m_grid; // the hall grid shown now
};
