#pragma once
// The main window's league section. A ready league is drawn in the desktop layout: the next
// match, the table with its zones, the matchday box and the results grid (or the own fixtures
// and results without the season's matches). Every other state is the shared league screen.
#include "club/leagues/TeamLeague.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCViewTasks;
class DesktopResultsGrid;
class LeagueLinkSheet;
class LeagueView;
class QComboBox;
class QMenu;
class QMessageBox;
class QStackedWidget;
class QTableWidget;
class BCMenuButton;
class QVBoxLayout;
class BCButton;

class DesktopLeagueView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopLeagueView(AppStore& store, QWidget* parent = nullptr);

    void setNow(std::function<QDateTime()> now);
    // "just now" without a fetch time, else the relative date in the user's language.
    static QString updatedText(const std::optional<QDateTime>& fetchedAt, const QDateTime& now);
    // The league and season, those present, joined by " · "; empty without a link.
    static QString subtitle(const TeamLeague& league);
    // The words on a meeting of the selected team with the own team ("You won 3:1 at home").
    static QStringList meetingTexts(const TeamLeague& league, const QString& teamUuid);

    bool showsDesktopLayout() const;
    // True while the grid stands below the table: at the accessibility text sizes, and where
    // the view is narrower than the two columns need side by side.
    bool isStacked() const { return m_stacked; }
    LeagueView* sharedView() const { return m_shared; }
    QTableWidget* table() const { return m_table; }
    DesktopResultsGrid* grid() const { return m_grid; }
    QComboBox* highlightPicker() const { return m_picker; }
    BCMenuButton* samsMenuButton() const { return m_sams; }
    BCButton* refreshButton() const { return m_refresh; }
    std::optional<QString> selection() const { return m_selection; }
    std::optional<qint64> matchday() const { return m_matchday; }
    QPointer<QMessageBox> alert() const { return m_alert; }
    QPointer<LeagueLinkSheet> linkSheet() const { return m_linkSheet; }

    void select(const std::optional<QString>& teamUuid);
    void chooseMatchday(qint64 matchday);
    void openLinkSheet();
    void confirmUnlink();
    QCoro::Task<void> reload();
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether the columns go one below the other at `width`.
    bool wantsStacked(int width) const;
    void scheduleRefresh();
    QWidget* leftColumn(const TeamLeague& league, const QDateTime& now);
    QWidget* rightColumn(const TeamLeague& league);
    QWidget* tableWidget(const TeamLeague& league);
    QWidget* matchdayBox(const TeamLeague& league);
    QWidget* selectedTeamLine(const TeamLeague& league);

    AppStore& m_store;
    std::function<QDateTime()> m_now;
    QStackedWidget* m_pages;
    LeagueView* m_shared;
    QWidget* m_desktop;
    QVBoxLayout* m_content;
    BCButton* m_refresh;
    BCMenuButton* m_sams;
    QMenu* m_samsMenu;
    QTableWidget* m_table = nullptr;
    DesktopResultsGrid* m_grid = nullptr;
    QComboBox* m_picker = nullptr;
    BCViewTasks* m_tasks;
    bool m_scheduled = false;
    bool m_stacked = false;
    // The width the content needs with its columns side by side, measured when last laid out so.
    int m_sideBySideWidth = 0;
    std::optional<QString> m_selection;
    std::optional<qint64> m_matchday;
    QPointer<QMessageBox> m_alert;
    QPointer<LeagueLinkSheet> m_linkSheet;
};
