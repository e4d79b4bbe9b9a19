#pragma once
// The main window's "My matches" section: the team's scouted matches beside the selected
// match's player page. The page is the `match` destination, built by the shell's router.
#include "scouting/PlayerMatchScout.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;
class BCViewTasks;
class DesktopMatchList;
class QStackedLayout;

class DesktopMyMatchesView : public QWidget {
    Q_OBJECT
public:
    // Builds a navigation stack whose root is the match's page.
    using MatchPage = std::function<QWidget*(const QString& eventID)>;

    DesktopMyMatchesView(AppStore& store, MatchPage page, QWidget* parent = nullptr);

    enum class Detail { failed, empty, page, progress, noSelection };
    Detail detailState() const;
    const std::optional<QList<ScoutedMatch>>& matches() const { return m_matches; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& selection() const { return m_selection; }
    void select(const std::optional<QString>& id);
    DesktopMatchList* list() const { return m_list; }
    QWidget* page() const { return m_page.data(); }
    // Loads again, on a task of its own that outlives the screen ("Try again").
    void retry();

private:
    void redraw();
    static QCoro::Task<void> runLoad(QPointer<DesktopMyMatchesView> self, AppStore* store);

    AppStore& m_store;
    MatchPage m_pageBuilder;
    std::optional<QList<ScoutedMatch>> m_matches;
    std::optional<QString> m_error;
    std::optional<QString> m_selection;
    DesktopMatchList* m_list = nullptr;
    QStackedLayout* m_details = nullptr;
    BCEmptyState* m_failed = nullptr;
    BCEmptyState* m_empty = nullptr;
    BCEmptyState* m_noSelection = nullptr;
    BCProgressBar* m_progress = nullptr;
    QWidget* m_pageHost = nullptr;
    QPointer<QWidget> m_page;
    std::optional<QString> m_pageID;
    BCViewTasks* m_tasks = nullptr;
};
