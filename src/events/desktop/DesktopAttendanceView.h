#pragma once
// The attendance history of the desktop window, a coach's tool: the team's last 5, 10 or
// 20 trainings against the people in them, with each person's share attended and
// streak, and each training's head count. A date or a mark opens that training's list.
#include "base/async/Cancellation.h"
#include "events/desktop/DesktopEventModels.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class AppStore;
class QAbstractButton;
class BCTextLabel;
class BCViewTasks;
class QComboBox;
class QGridLayout;
class BCButton;
class QScrollArea;
class QSettings;
class QStackedWidget;

class DesktopAttendanceView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* countKey = "macAttendanceCount";

    DesktopAttendanceView(AppStore& store, std::shared_ptr<QSettings> settings, QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    bool isLoading() const { return m_runs > 0; }
    QString subtitle() const;
    QList<Event> trainings() const;
    QList<desktopevents::HistoryPerson> people() const;

    // Reloads everything ("Refresh", "Try again"); not tied to the screen.
    void refresh();
    // One load: with `force` everything again, otherwise only what is missing.
    static QCoro::Task<void> load(QPointer<DesktopAttendanceView> self, AppStore* store, bool force, int count,
                                  CancellationToken token = {});

    QWidget* grid() const { return m_grid; }
    // The strip the grid scrolls sideways in, inside the page, when it is wider than the pane.
    QScrollArea* gridStrip() const { return m_gridStrip; }
    // The grid's cells by row (the date headers first, then one row of marks per person): one
    // Tab stop among them, the current one, moved with the arrow keys.
    QList<QList<QAbstractButton*>> cells() const { return m_cells; }

signals:
    // A destination case name ("attendance") and the training's id.
    void destinationRequested(const QString& destination, const QString& eventID);

private:
    struct GridModel {
        QList<Event> trainings;
        QList<desktopevents::HistoryPerson> people;
        QList<QList<std::optional<ResponseStatus>>> marks;
        QList<std::optional<qint64>> streaks;
        QList<int> going;
        bool operator==(const GridModel&) const = default;
    };
    GridModel computeGrid() const;
    void scheduleRender();
    void render();
    void rebuildGrid(const GridModel& model);
    QVariant loadKey() const;
    void setCurrentCell(int row, int column, bool focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    AppStore& m_store;
    std::shared_ptr<QSettings> m_settings;
    int m_count = 10;
    int m_runs = 0;
    bool m_renderQueued = false;
    std::optional<GridModel> m_shownGrid;

    BCViewTasks* m_tasks = nullptr;
    QComboBox* m_countPicker = nullptr;
    BCButton* m_refresh = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_coachesOnly = nullptr;
    QWidget* m_errorPage = nullptr;
    BCTextLabel* m_errorText = nullptr;
    QWidget* m_gridPage = nullptr;
    QWidget* m_noPast = nullptr;
    QScrollArea* m_scroll = nullptr;
    QScrollArea* m_gridStrip = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QWidget* m_loadingCapsule = nullptr;
    QList<QList<QAbstractButton*>> m_cells;
    int m_currentRow = 0;
    int m_currentColumn = 0;
};
