#pragma once
// The league screen of the active team: the own team and its league, the next match, the
// table, the results of one matchday, the coming fixtures and the own results. It keeps no
// league of its own: it reads the store, starts the store's league load (again whenever the
// active team changes) and offers a coach the link, change and unlink of the league.
#include "club/leagues/TeamLeague.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCViewTasks;
class LeagueLinkSheet;
class QMenu;
class QMessageBox;
class BCButton;
class QVBoxLayout;
class BCSheet;

class LeagueView : public QWidget {
    Q_OBJECT
public:
    explicit LeagueView(AppStore& store, QWidget* parent = nullptr);

    // The clock of the relative days and the team sheet (tests give a fixed one).
    void setNow(std::function<QDateTime()> now);
    // "unknown", the time alone for today, else the abbreviated date and the time.
    static QString updatedText(const TeamLeague& league, const QDateTime& now);

    BCButton* optionsButton() const { return m_options; }
    QMenu* optionsMenu() const { return m_menu; }
    std::optional<qint64> chosenMatchday() const { return m_matchday; }
    QPointer<LeagueLinkSheet> linkSheet() const { return m_linkSheet; }
    QPointer<BCSheet> teamSheet() const { return m_teamSheet; }
    QPointer<QMessageBox> alert() const { return m_alert; }
    std::optional<QString> unlinkError() const { return m_unlinkError; }

    QCoro::Task<void> reload();
    void openLinkSheet();
    void openTeam(const TeamLeague::TeamRef& team);
    void confirmUnlink();
    void unlink();
    // Rebuilds the screen from the store now (the store's changes do it on the next turn).
    void refresh();

private:
    void scheduleRefresh();
    void refreshMenu();
    void showUnlinkError(const QString& text);
    void addReady(const TeamLeague& league);
    void addUnavailable(const TeamLeague& league);
    void addNotLinked(const TeamLeague& league);
    void addHeader(const TeamLeague& league);
    void addSection(const QString& title, const std::optional<QString>& subtitle, QWidget* content, const QString& name);

    AppStore& m_store;
    std::function<QDateTime()> m_now;
    BCButton* m_options;
    QMenu* m_menu;
    QVBoxLayout* m_body;
    BCViewTasks* m_tasks;
    bool m_scheduled = false;
    std::optional<qint64> m_matchday;
    QPointer<LeagueLinkSheet> m_linkSheet;
    QPointer<BCSheet> m_teamSheet;
    QPointer<QMessageBox> m_alert;
    std::optional<QString> m_unlinkError;
};
