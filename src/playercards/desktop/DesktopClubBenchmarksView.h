#pragma once
// The club benchmarks screen: the club's benchmark groups as one matrix (a column per
// group, a row per benchmark), the selected cell in an inspector beside it, new groups and
// benchmarks for club administrators. Keyboard driven: the arrow keys move from cell to
// cell, with Ctrl they jump to the edge. It loads through a store of its own; every write
// runs through the screen, which shows a failure in one alert.
#include "playercards/ClubBenchmarks.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class ClubBenchmarkStore;
class DesktopClubBenchmarkInspector;
class DesktopClubBenchmarkMatrix;
class QLineEdit;
class BCButton;
class QPushButton;
class QStackedWidget;

class DesktopClubBenchmarksView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopClubBenchmarksView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopClubBenchmarksView() override;

    ClubBenchmarkStore* benchmarks() const { return m_benchmarks.get(); }
    DesktopClubBenchmarkMatrix* matrix() const { return m_matrix; }
    DesktopClubBenchmarkInspector* inspector() const { return m_inspector; }
    QPointer<QWidget> presented() const { return m_presented; }

    bool isAdministrator() const;
    QString subtitle() const;
    QString legendText() const;
    ClubBenchmarks::Matrix matrixModel() const;
    std::optional<ClubBenchmarks::Position> selection() const { return m_selection; }
    std::optional<ClubBenchmarks::Position> effectivePosition() const;
    std::optional<QString> actionError() const { return m_actionError; }
    bool isInspectorShown() const { return m_inspectorShown; }

    void setSearch(const QString& search);
    void select(const ClubBenchmarks::Position& position);
    void setInspectorShown(bool shown);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void showNewGroup();
    void addGroup(const QString& name);
    void showAddBenchmark();
    void run(std::function<QCoro::Task<void>()> operation);

private:
    void scheduleRefresh();
    void refresh();
    void refreshMatrix();
    void refreshSelection(bool reveal);
    void refreshInspector();
    void present(QWidget* sheet);

    AppStore& m_store;
    std::shared_ptr<ClubBenchmarkStore> m_benchmarks;
    std::optional<ClubBenchmarks::Position> m_selection;
    QString m_search;
    bool m_inspectorShown = true;
    std::optional<QString> m_actionError;
    bool m_scheduled = false;
    QString m_inspectorIdentity;

    QLineEdit* m_searchField = nullptr;
    BCButton* m_addGroup = nullptr;
    BCButton* m_addBenchmark = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_failedPage = nullptr;
    BCTextLabel* m_failedText = nullptr;
    QWidget* m_emptyPage = nullptr;
    BCTextLabel* m_emptyText = nullptr;
    QWidget* m_matrixPage = nullptr;
    DesktopClubBenchmarkMatrix* m_matrix = nullptr;
    BCTextLabel* m_legend = nullptr;
    QWidget* m_inspectorHost = nullptr;
    DesktopClubBenchmarkInspector* m_inspector = nullptr;
    QWidget* m_nothingSelected = nullptr;
    BCViewTasks* m_tasks = nullptr;
    QPointer<QWidget> m_presented;
};
