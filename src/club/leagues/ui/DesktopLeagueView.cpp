/*
 * Shows the active team's league as a page that is rebuilt whole from the store's data, so no
 * child widget is updated in place. Store signals, text size changes, resizes and the user's
 * choices of team or matchday lead to scheduleRefresh, which folds them into one later refresh.
 * That pass reads the league, shows the shared view unless the league is ready, and otherwise
 * builds a left column with the table and matchday box and a right column with the grid.
 * Selection, matchday, clock and the measured two-column width live in the view, because they must
 * outlast the widgets. The layout is chosen before the columns are built, since both read it while
 * they place their parts.
 */
#include "club/leagues/ui/DesktopLeagueView.h"

#include "design/BCFocusReturn.h"
#include "design/BCMenuButton.h"
#include "design/BCDesktopTable.h"
#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "club/leagues/LeagueDates.h"
#include "club/leagues/ui/DesktopLeagueGrid.h"
#include "club/leagues/ui/LeagueComponents.h"
#include "club/leagues/ui/LeagueLinkSheet.h"
#include "club/leagues/ui/LeagueResults.h"
#include "club/leagues/ui/LeagueView.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The page itself cannot move sideways: its content follows the viewport's width and the
// horizontal bar is off. Parts that may be wider, such as the table and the grid, therefore need a
// sideways scroll of their own, or they would be cut at the edge.
QScrollArea* desktopLeagueScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return scroll;
}

// Used both to measure the rank in the constructor and to draw it in paintEvent. If the two used
// different fonts, the fixed size would no longer fit the number.
QFont desktopLeagueRankFont() {
    QFont font = BC::Typography::callout();
    font.setBold(true);
    return font;
}

// The rank in its zone's colours, 26 by 22 points, or what its number needs at larger text.
class DesktopLeagueRank : public QWidget {
public:
    // The size is fixed once, from the text as formatted for the locale. A number 12 wide needs 22
    // and gets the minimum of 26; one 20 wide gets 30. Nothing here measures again, so another
    // text size takes effect when the table is rebuilt with new rank widgets.
    DesktopLeagueRank(qint64 rank, TeamLeague::Zone zone) : m_text(QLocale().toString(rank)), m_zone(zone) {
        const QFontMetrics metrics(desktopLeagueRankFont());
        setFixedSize(std::max(26, metrics.horizontalAdvance(m_text) + 10), std::max(22, metrics.height() + 4));
        setAccessibleName(TeamLeague::ordinal(rank));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Resolved at each paint rather than stored, so a repaint is enough to pick up another
        // colour scheme.
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        QColor fill;
        QColor ink;
        if (const auto zoneFill = LeagueUI::zoneFill(m_zone)) {
            fill = zoneFill->resolve(scheme);
            ink = LeagueUI::zoneInk(m_zone).resolve(scheme);
        } else {
            ink = BC::Colors::ink.resolve(scheme);
            // The fill is a copy of the ink, and only the copy is made faint. A rank outside the
            // coloured zones thus gets a 6 % tint of the ink behind a number drawn at the ink's
            // own strength.
            fill = ink;
            fill.setAlphaF(0.06);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(BC::roundedRect(QRectF(rect()), 6));
        p.setFont(desktopLeagueRankFont());
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    TeamLeague::Zone m_zone;
};

// Runs `react` each time the watched widget is resized.
class DesktopLeagueResizeWatch : public QObject {
public:
    // The watched widget is the parent, so the filter is deleted with it and needs no other owner.
    // The callback may therefore use the watched widget for as long as it can be called.
    DesktopLeagueResizeWatch(QWidget* watched, std::function<void()> react) : QObject(watched), m_react(std::move(react)) {
        watched->installEventFilter(this);
    }

protected:
    // Qt sends the resize event after the geometry has changed, so the callback already reads the
    // new width. The event is then passed on, and the widget still handles its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            m_react();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_react;
};

// Wraps a widget for use as a table cell. A cell widget is stretched over its whole cell, so the
// wrapper takes the stretching while the content, added with an alignment, keeps its own size
// inside it. The side margins of 4 count in the size hint.
QWidget* desktopLeagueCell(QWidget* content, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(content, 0, alignment | Qt::AlignVCenter);
    return cell;
}

} // namespace

// Builds the parts that stay for the view's whole life: the shared page, the desktop page with its
// button bar, and an empty content layout that refresh fills. The connections come before the
// first refresh, which runs directly so that the view has its content before control returns to
// the event loop.
DesktopLeagueView::DesktopLeagueView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_now([] { return QDateTime::currentDateTimeUtc(); }) {
    setObjectName(QStringLiteral("desktopLeagueView"));
    setProperty("navigationTitle", tr("League"));
    setWindowTitle(tr("League"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages);
    m_shared = new LeagueView(store);
    m_pages->addWidget(m_shared);

    m_desktop = new QWidget;
    m_desktop->setObjectName(QStringLiteral("league-desktop"));
    auto* desktop = new QVBoxLayout(m_desktop);
    desktop->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 4, 20, 0);
    bar->addStretch(1);
    // The click handler is no coroutine and cannot await the load, so the task is handed to the
    // shared keeper. Refresh disables this button while the store reports a load.
    m_refresh = new BCButton(tr("Refresh"), QStringLiteral("arrow.clockwise"), BCButton::Variant::ghost, BCButton::Size::small,
                             false, false, [this] { LeagueUI::tasks().keep(reload()); });
    m_refresh->setObjectName(QStringLiteral("league-desktop-refresh"));
    bar->addWidget(m_refresh);
    m_sams = new BCMenuButton(tr("SAMS team"));
    m_sams->setObjectName(QStringLiteral("league-desktop-sams"));
    m_samsMenu = new QMenu(m_sams);
    QAction* change = m_samsMenu->addAction(BCIcon::icon(QStringLiteral("arrow.left.arrow.right"), 14, BC::Colors::ink),
                                            tr("Change SAMS team…"));
    change->setObjectName(QStringLiteral("league-desktop-change"));
    connect(change, &QAction::triggered, this, [this] { openLinkSheet(); });
    QAction* unlink = m_samsMenu->addAction(BCIcon::icon(QStringLiteral("xmark.circle"), 14, BC::Colors::danger),
                                            tr("Unlink SAMS team…"));
    unlink->setObjectName(QStringLiteral("league-desktop-unlink"));
    unlink->setProperty("destructive", true);
    connect(unlink, &QAction::triggered, this, [this] { confirmUnlink(); });
    m_sams->setMenu(m_samsMenu);
    bar->addWidget(m_sams);
    desktop->addLayout(bar);
    auto* body = new QWidget;
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(20, 20, 20, 20);
    m_content->setSpacing(16);
    desktop->addWidget(desktopLeagueScroll(body), 1);
    m_pages->addWidget(m_desktop);

    // Another text size asks other widths: the columns are measured again side by side.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        m_sideBySideWidth = 0;
        scheduleRefresh();
    });
    // The list holds pointers to member functions, and its element type is deduced from them, so a
    // signal added here must have the same signature as the others. One that carries other
    // arguments needs its own connect.
    for (auto signal : {&AppStore::leagueChanged, &AppStore::leagueErrorChanged, &AppStore::leagueWritingChanged,
                        &AppStore::leagueLoadingChanged, &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    // The load runs when the screen shows and for each team that becomes active.
    m_tasks = new BCViewTasks(this);
    QPointer<DesktopLeagueView> self(this);
    // Without an active team the key is an empty string, so having no team is a key value of its
    // own, and going from none to a team changes the key.
    const auto teamKey = [this] { return QVariant(m_store.activeTeam() ? m_store.activeTeam()->id : QString()); };
    // The coroutine goes through a guarded pointer, as it may be started when the view is already
    // being torn down; it then ends without loading.
    m_tasks->task(QStringLiteral("load"), [self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->reload();
    }, teamKey());
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    // A chosen team and matchday belong to the league they were chosen in, so both are dropped
    // when the team changes. The refresh scheduled by the other connection to this signal runs
    // later from the event loop, and so finds them already cleared.
    connect(&m_store, &AppStore::activeTeamChanged, this, [this, teamKey] {
        m_selection.reset();
        m_matchday.reset();
        m_tasks->setKey(QStringLiteral("load"), teamKey());
    });
    refresh();
}

// The clock is copied into this view first and moved into the shared one after, as a moved-from
// function could no longer be copied. Both pages then tell the same time. The rebuild is
// immediate, so a caller sees the new times on return.
void DesktopLeagueView::setNow(std::function<QDateTime()> now) {
    m_now = now;
    m_shared->setNow(std::move(now));
    refresh();
}

// The stale banner and the line under the table both use this text. A league without a fetch time
// reads as "just now".
QString DesktopLeagueView::updatedText(const std::optional<QDateTime>& fetchedAt, const QDateTime& now) {
    return fetchedAt ? relativeDateText(*fetchedAt, now) : QStringLiteral("just now");
}

// A linked league gives its name, followed by the season after a dot when one is known. Without a
// link the text is empty, and refresh then sets an empty subtitle.
QString DesktopLeagueView::subtitle(const TeamLeague& league) {
    if (!league.link)
        return {};
    QStringList parts{league.link->leagueName};
    if (league.link->seasonName)
        parts << *league.link->seasonName;
    return parts.join(QStringLiteral(" · "));
}

// One phrase for each match between the own team and the given one, in the order matchesAgainst
// returns them. A home win by 3:1 followed by an open away match gives "You won 3:1 at home" and
// "then away on" with the day; if the open match comes first, it begins with "Next". Sets are
// counted from the own team's side, so a loss reads 1:3. Without an own team the list is empty.
QStringList DesktopLeagueView::meetingTexts(const TeamLeague& league, const QString& teamUuid) {
    const auto own = league.ownTeamUuid();
    if (!own)
        return {};
    QStringList texts;
    const QList<TeamLeague::Match> meetings = league.matchesAgainst(teamUuid);
    // Only the position in the list decides between the opening word and "then", whatever kind of
    // match came before. Two played matches give "You won …" and "then you lost …".
    for (qsizetype k = 0; k < meetings.size(); ++k) {
        const TeamLeague::Fixture f = meetings.at(k).fixture(*own);
        const QString place = f.isHome ? QStringLiteral("at home") : QStringLiteral("away");
        if (f.result)
            texts << (k == 0 ? QStringLiteral("You") : QStringLiteral("then you")) + QLatin1Char(' ') +
                         (f.result->won ? QStringLiteral("won") : QStringLiteral("lost")) + QLatin1Char(' ') +
                         QString::number(f.result->setsOwn) + QLatin1Char(':') + QString::number(f.result->setsOpponent) +
                         QLatin1Char(' ') + place;
        else
            texts << (k == 0 ? QStringLiteral("Next") : QStringLiteral("then")) + QLatin1Char(' ') + place +
                         QStringLiteral(" on ") + leagueDayText(meetings.at(k).startsAt);
    }
    return texts;
}

// The page on display is the record of the last refresh's decision, so no separate flag has to be
// kept in step with it.
bool DesktopLeagueView::showsDesktopLayout() const {
    return m_pages->currentWidget() == m_desktop;
}

QCoro::Task<void> DesktopLeagueView::reload() {
    return LeagueUI::reloadLeague(&m_store);
}

// The table and the grid both report their choices here, and an empty value clears the selection.
// The early return keeps a repeated report of the same team from rebuilding the page.
void DesktopLeagueView::select(const std::optional<QString>& teamUuid) {
    if (teamUuid == m_selection)
        return;
    m_selection = teamUuid;
    scheduleRefresh();
}

// The matchday box's arrows and the grid's picker both end here. The one stored value sets the
// matches listed on the left as well as the matchday highlighted on the right, so the two stay in
// step after the rebuild.
void DesktopLeagueView::chooseMatchday(qint64 matchday) {
    m_matchday = matchday;
    scheduleRefresh();
}

// Several changes in one pass of the event loop, such as a new league together with the end of its
// loading, cost one rebuild. The delay matters for another reason too: the callers include
// handlers of the table, grid, picker and arrows, which the rebuild discards. Refreshing directly
// would take a widget away while its own signal is still running.
void DesktopLeagueView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, because refresh may itself ask for another one when it finds
        // the columns too wide. With the flag still set, that request would be lost.
        m_scheduled = false;
        BCFocusReturn::keepAcross(this, [this] { refresh(); });
    });
}

// Empties the content layout and builds it again from the store. The pointers to table, grid and
// picker are cleared first, so they stay null where the new page has no such widget, as when the
// league is not ready or has no matches. The state that must carry over, such as selection and
// matchday, is read from the view's members.
void DesktopLeagueView::refresh() {
    const auto league = m_store.league();
    const bool ready = league && league->status == TeamLeague::Status::ready;
    setProperty("navigationSubtitle", ready ? subtitle(*league) : QString());
    m_table = nullptr;
    // A grid rebuilt while it has the keyboard focus (its arrows chose a team) hands the focus
    // on to the new grid.
    const bool gridFocused = m_grid && m_grid->hasFocus();
    m_grid = nullptr;
    m_picker = nullptr;
    // takeAt hands over the layout item but leaves its widget alone, so both have to be disposed
    // of. The stretch at the end has no widget, and only its item is deleted. The columns hang
    // under a single holder widget, so discarding the holder takes both with it.
    while (QLayoutItem* item = m_content->takeAt(0)) {
        if (QWidget* w = item->widget())
            LeagueUI::discard(w);
        delete item;
    }
    if (!ready) {
        m_pages->setCurrentWidget(m_shared);
        return;
    }
    m_pages->setCurrentWidget(m_desktop);
    m_refresh->setEnabled(!m_store.leagueLoading());
    m_sams->setVisible(league->canManage);
    m_sams->setEnabled(!m_store.leagueWriting());
    const QDateTime now = m_now();
    // The error and the stale state are tested separately, so both banners can stand above the
    // columns, the error first.
    if (const auto error = m_store.leagueError()) {
        auto* banner = new BCBanner(tr("League couldn’t refresh"), *error + QStringLiteral(" The last loaded league is shown."),
                                    BCBanner::Tone::warning);
        banner->setObjectName(QStringLiteral("league-refresh-error"));
        m_content->addWidget(banner);
    }
    if (league->stale) {
        auto* banner = new BCBanner(tr("Showing saved results"),
                                    QStringLiteral("SAMS isn’t responding. This is the league as of ") +
                                        updatedText(league->fetchedAt, now) + QStringLiteral("."),
                                    BCBanner::Tone::warning);
        banner->setObjectName(QStringLiteral("league-stale"));
        m_content->addWidget(banner);
    }
    // At the accessibility text sizes, and where the view is narrower than the two columns
    // need, the table and the grid no longer fit side by side: the grid goes below the table,
    // which takes the whole width.
    const bool stacked = wantsStacked(width());
    // Must be set before the columns are built: the matchday box and the grid's heading read it to
    // choose their own direction. resizeEvent later compares against it to see whether the built
    // layout still suits the width.
    m_stacked = stacked;
    auto* columns = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    columns->setSpacing(24);
    QWidget* left = leftColumn(*league, now);
    if (stacked) {
        columns->addWidget(left);
        columns->addWidget(rightColumn(*league));
    } else {
        // The left column keeps to 500, or to its minimum where that is larger, and the right one
        // takes the remaining width. Without the fixed width, the table would share in every
        // change of the window's size.
        left->setFixedWidth(std::max(500, left->minimumSizeHint().width()));
        columns->addWidget(left, 0, Qt::AlignTop);
        columns->addWidget(rightColumn(*league), 1, Qt::AlignTop);
    }
    auto* holder = new QWidget;
    holder->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(holder);
    m_content->addStretch(1);
    if (gridFocused && m_grid) {
        // Shown now (the layout would show it later), so that it can take the focus.
        holder->show();
        m_grid->setFocus(Qt::OtherFocusReason);
    }
    // Only a side-by-side build can tell how much room two columns need, so the measure is taken
    // here and kept while the page is stacked. A holder that needs 960 gives 1000 with the margins
    // of 20 on each side. If the view turns out narrower, one more refresh is scheduled; that one
    // stacks and does not measure again, so the two layouts cannot alternate endlessly.
    if (!stacked) {
        const QMargins margins = m_content->contentsMargins();
        m_sideBySideWidth = holder->minimumSizeHint().width() + margins.left() + margins.right();
        if (wantsStacked(width()))
            scheduleRefresh();
    }
}

// A measured width of 0 means not measured yet; the answer is then side by side, so that refresh
// can build and measure. With a measure of 1000 and a scroll bar of 15, a view 1010 wide has 995
// left and stacks, while one 1015 wide has exactly 1000 and does not. The accessibility sizes
// stack at any width.
bool DesktopLeagueView::wantsStacked(int width) const {
    if (BCEnvironment::instance().isAccessibilitySize())
        return true;
    // The page's scroll bar may take its part of the width.
    const int room = width - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return m_sideBySideWidth > 0 && room < m_sideBySideWidth;
}

// Rebuilds only when the width crosses the limit between the two layouts. Resizes on the same side
// of it are left to the Qt layouts, which keeps dragging the window's edge from rebuilding the
// page at each step.
void DesktopLeagueView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (showsDesktopLayout() && wantsStacked(width()) != m_stacked)
        scheduleRefresh();
}

// Builds the column from top to bottom: next match, table with its source line, matchday box. Each
// part depends on its own data, so a league without a table can still show its next match and its
// matchdays.
QWidget* DesktopLeagueView::leftColumn(const TeamLeague& league, const QDateTime& now) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (!league.upcoming.isEmpty())
        layout->addWidget(new LeagueNextMatchCard(league, league.upcoming.first(), now));
    if (!league.table.isEmpty()) {
        layout->addWidget(tableWidget(league));
        auto* foot = new QHBoxLayout;
        // The legend explains the coloured zones, so it is left out when promotion, playoff and
        // relegation places add up to 0. An unlinked league counts as 0 too.
        const qint64 places = league.link ? league.link->promotionPlaces + league.link->playoffPlaces + league.link->relegationPlaces : 0;
        // At the accessibility text sizes the legend takes a line of its own above the source.
        if (places >= 1 && BCEnvironment::instance().isAccessibilitySize())
            layout->addWidget(new LeagueLegend(league));
        else if (places >= 1)
            foot->addWidget(new LeagueLegend(league));
        foot->addStretch(1);
        foot->addWidget(new BCSymbolLabel(QStringLiteral("arrow.triangle.2.circlepath"), [] { return BC::Typography::caption(); },
                                          BC::Colors::muted));
        // Wraps in a narrow column rather than widening it.
        auto* updated = LeagueUI::text(QStringLiteral("From SAMS · updated ") + updatedText(league.fetchedAt, now),
                                       BC::Typography::caption, BC::Colors::muted, true);
        updated->setObjectName(QStringLiteral("league-desktop-updated"));
        foot->addWidget(updated, 1);
        layout->addLayout(foot);
    } else {
        auto* empty = new BCEmptyState(tr("No table yet"), tr("SAMS publishes the table once the league has started."),
                                       QStringLiteral("list.number"));
        empty->setObjectName(QStringLiteral("league-no-table"));
        layout->addWidget(empty);
    }
    if (league.matches && !league.matches->isEmpty())
        layout->addWidget(matchdayBox(league));
    return column;
}

// Fills the standings and fits their size to the contents. The figures are plain items, while rank
// and team are widgets laid over items that carry the data and the spoken text. The order matters:
// the widths are measured once the rows are filled, and the selection signal is connected last.
QWidget* DesktopLeagueView::tableWidget(const TeamLeague& league) {
    m_table = new QTableWidget(int(league.table.size()), 6);
    m_table->setObjectName(QStringLiteral("league-desktop-table"));
    m_table->setAccessibleName(tr("Standings"));
    m_table->setHorizontalHeaderLabels({tr("#"), tr("Team"), tr("Played"), tr("W–L"), tr("Sets"), tr("Pts")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    // No grid and no frame, as every table of the program.
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Where its columns are wider than the column it stands in (a narrow window, a large text
    // size), the table scrolls sideways inside its frame rather than cutting its names.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The figures are one line each; their columns and the rows are fitted to them below.
    m_table->setWordWrap(false);
    BCDesktopTable::installRowKeys(m_table);
    const QString nextOpponent = league.upcoming.isEmpty() ? QString() : league.upcoming.first().opponent.uuid;
    const QLocale locale;
    for (int r = 0; r < league.table.size(); ++r) {
        const TeamLeague::Row& row = league.table.at(r);
        auto* rankItem = new QTableWidgetItem;
        // The team's uuid is kept on the item in column 0 alone. The selection handler reads it
        // back from there, so moving the rank to another column means changing that handler as
        // well.
        rankItem->setData(Qt::UserRole, row.team.uuid);
        rankItem->setData(Qt::AccessibleTextRole, TeamLeague::ordinal(row.rank));
        m_table->setItem(r, 0, rankItem);
        m_table->setCellWidget(r, 0, desktopLeagueCell(new DesktopLeagueRank(row.rank, league.zone(row.rank)), Qt::AlignCenter));
        auto* team = new QWidget;
        auto* teamRow = new QHBoxLayout(team);
        teamRow->setContentsMargins(4, 0, 4, 0);
        teamRow->setSpacing(8);
        auto* name = LeagueUI::text(row.team.name, BC::Typography::body, BC::Colors::ink, false);
        QFont font = BC::Typography::body();
        font.setBold(row.isOwn);
        // The function returns one captured font and does not follow the text size. That is enough
        // here because a text size change rebuilds the page, and these labels with it.
        name->setFontFunction([font] { return font; });
        teamRow->addWidget(name);
        if (row.isOwn)
            teamRow->addWidget(LeagueUI::text(tr("You"), BC::Typography::caption, BC::Colors::muted, false));
        // The test for an empty uuid comes first, so that with no upcoming match no row can be
        // marked, even one whose own uuid is empty.
        if (!nextOpponent.isEmpty() && row.team.uuid == nextOpponent) {
            auto* badge = new BCBadge(tr("Next"), QString(), BCBadge::Tone::violet, true);
            badge->setObjectName(QStringLiteral("league-desktop-next-opponent"));
            badge->setToolTip(tr("Next opponent"));
            badge->setAccessibleName(tr("Next opponent"));
            teamRow->addWidget(badge);
        }
        teamRow->addStretch(1);
        // The cell widget draws the name: the item under it only speaks it.
        auto* teamItem = new QTableWidgetItem;
        teamItem->setData(Qt::AccessibleTextRole, row.team.name);
        m_table->setItem(r, 1, teamItem);
        m_table->setCellWidget(r, 1, team);
        // Adds a right-aligned figure and returns its item, so the caller can style it further, as
        // the points column does. The spoken text is optional: for 5 wins and 2 losses the cell
        // shows "5–2" and is read as "5 won, 2 lost".
        const auto number = [&](int column, const QString& text, const QString& spoken = {}) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!spoken.isEmpty())
                item->setData(Qt::AccessibleTextRole, spoken);
            m_table->setItem(r, column, item);
            return item;
        };
        number(2, locale.toString(row.matchesPlayed));
        number(3, QString::number(row.wins) + QStringLiteral("–") + QString::number(row.losses),
               QString::number(row.wins) + QStringLiteral(" won, ") + QString::number(row.losses) + QStringLiteral(" lost"));
        number(4, QString::number(row.setWins) + QLatin1Char(':') + QString::number(row.setLosses));
        QFont points = m_table->font();
        points.setWeight(QFont::DemiBold);
        number(5, locale.toString(row.points))->setFont(points);
        // Restores the selection in the new table. The selection signal is not connected yet, so
        // this does not report the team back to select.
        if (m_selection && *m_selection == row.team.uuid)
            m_table->selectRow(r);
    }
    // Columns and rows keep their normal-size measures, and grow to what their header, texts
    // and cell widgets need at a larger text size (a header's text with the gap it has at the
    // normal size, grown with the text).
    const int widths[] = {40, 200, 44, 44, 52, 40};
    // Measured in the fonts the style gives the table and its header.
    m_table->ensurePolished();
    QHeaderView* header = m_table->horizontalHeader();
    // The size hints for rows and columns are public in QAbstractItemView but protected in
    // QTableView, so they have to be called through the base type.
    const QAbstractItemView* view = m_table;
    const QFontMetrics headerText(header->font());
    // Each figure column takes the largest of its normal width, its widest cell and its header
    // text with a gap. The team column is only set to its normal width of 200 here; fitHeight
    // gives it the final one.
    for (int c = 0; c < 6; ++c)
        m_table->setColumnWidth(c, c == 1 ? widths[c]
                                          : std::max({widths[c], view->sizeHintForColumn(c),
                                                      headerText.horizontalAdvance(
                                                          m_table->horizontalHeaderItem(c)->text()) +
                                                          int(std::ceil(BC::scaled(3, BC::TextStyle::caption)))}));
    // The team column takes the width its names, marks and badges need, and the rest of the
    // table's width where it has more.
    int teamNeeds = widths[1];
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (const QWidget* cell = m_table->cellWidget(r, 1))
            teamNeeds = std::max(teamNeeds, cell->sizeHint().width());
    // Read from the table at each call instead of being summed once, so fitHeight works with the
    // widths the columns have at that moment. At their normal widths the five figure columns add
    // up to 220.
    const auto othersWidth = [table = m_table] {
        int sum = 0;
        for (int c = 0; c < table->columnCount(); ++c)
            if (c != 1)
                sum += table->columnWidth(c);
        return sum;
    };
    // Not below what the rows' header allows at the font either.
    int rowHeight = std::max(31, m_table->verticalHeader()->minimumSectionSize());
    for (int r = 0; r < m_table->rowCount(); ++r)
        rowHeight = std::max(rowHeight, view->sizeHintForRow(r));
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, rowHeight);
    // The header takes its font once the table is in the window: the height follows it, and
    // the sideways scroll bar's where the columns are wider than the table.
    const auto fitHeight = [table = m_table, rows = int(league.table.size()), rowHeight, teamNeeds, othersWidth] {
        const int inside = table->width() - 2 * table->frameWidth();
        table->setColumnWidth(1, std::max(teamNeeds, inside - othersWidth()));
        const bool scrolls = teamNeeds + othersWidth() > inside;
        const int bar = scrolls ? table->horizontalScrollBar()->sizeHint().height() : 0;
        // The first value is the normal measure: 9 rows give 9 × 31.5 + 34 = 317.5, cut to 317.
        // The second is what the header and the fitted rows really take, and it wins once larger
        // text makes them taller.
        table->setFixedHeight(std::max(int(rows * 31.5 + 34), table->horizontalHeader()->sizeHint().height() +
                                                                  rows * rowHeight + 2 * table->frameWidth() + bar));
    };
    fitHeight();
    // The first fit may run before the table has its final width and header font, so it is
    // repeated when the header's geometry changes and when the table is resized. Setting the
    // height causes a resize itself, but the next fit arrives at the same values and the chain
    // ends.
    connect(header, &QHeaderView::geometriesChanged, m_table, fitHeight);
    new DesktopLeagueResizeWatch(m_table, fitHeight);
    // Whole rows are selected, so the selected items include the one in column 0 with the uuid.
    // When the selection is cleared, no item is found, and select receives an empty value that
    // lets the team go.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> items = m_table->selectedItems();
        std::optional<QString> uuid;
        for (QTableWidgetItem* item : items)
            if (item->column() == 0)
                uuid = item->data(Qt::UserRole).toString();
        select(uuid);
    });
    return m_table;
}

// Shows the chosen matchday, or the league's current one while none has been chosen. If there is
// neither, the box has no title, arrows or matches.
QWidget* DesktopLeagueView::matchdayBox(const TeamLeague& league) {
    const auto shown = m_matchday ? m_matchday : league.currentMatchday();
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("league-desktop-matchday"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    // A nested layout takes the box's zero spacing unless it has its own.
    header->setSpacing(8);
    if (shown) {
        // Stacked, the column may be narrow: the date goes under the title, beside the arrows.
        auto* texts = new QBoxLayout(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        texts->setSpacing(m_stacked ? 2 : 8);
        auto* title = LeagueUI::text(QStringLiteral("Matchday ") + QString::number(*shown), BC::Typography::headline,
                                     BC::Colors::ink, false);
        title->setObjectName(QStringLiteral("league-desktop-matchday-title"));
        texts->addWidget(title);
        if (const auto date = league.dateOfMatchday(*shown)) {
            auto* day = LeagueUI::text(leagueDayText(*date), BC::Typography::body, BC::Colors::muted, false);
            day->setObjectName(QStringLiteral("league-desktop-matchday-date"));
            texts->addWidget(day);
        }
        header->addLayout(texts);
    }
    header->addStretch(1);
    const QList<qint64> days = league.matchdays();
    // Stays at -1 when the shown matchday is not in the league's list, for instance because a
    // chosen one is gone after a reload. The arrows are then left out, as they would have no
    // position to step from.
    const qsizetype index = shown ? days.indexOf(*shown) : -1;
    if (index >= 0) {
        QPointer<DesktopLeagueView> self(this);
        // The target may lie outside the list, so it is looked up only for an enabled button. With
        // the days 1, 2 and 3 and day 1 shown, "previous" has the target -1 and is disabled, while
        // "next" has the target 1 and leads to day 2. The click handler keeps a copy of the day,
        // since the list is gone once this method returns.
        const auto step = [&](const QString& symbol, const QString& label, const QString& name, qsizetype target, bool enabled) {
            auto* button = BCButton::iconOnly(symbol, label, BCButton::Variant::ghost, BCButton::Size::small);
            button->setObjectName(name);
            button->setToolTip(label);
            button->setEnabled(enabled);
            if (enabled) {
                const qint64 day = days.at(target);
                connect(button, &QAbstractButton::clicked, this, [self, day] {
                    if (self)
                        self->chooseMatchday(day);
                });
            }
            header->addWidget(button);
        };
        step(QStringLiteral("chevron.left"), tr("Previous Matchday"), QStringLiteral("league-desktop-previous"), index - 1, index > 0);
        step(QStringLiteral("chevron.right"), tr("Next Matchday"), QStringLiteral("league-desktop-next-matchday"), index + 1,
             index < days.size() - 1);
    }
    layout->addLayout(header);
    if (shown) {
        const auto own = league.ownTeam();
        bool first = true;
        for (const TeamLeague::Match& match : league.matchesOnMatchday(*shown)) {
            if (!first) {
                auto* divider = new QFrame;
                divider->setFrameShape(QFrame::HLine);
                divider->setFrameShadow(QFrame::Plain);
                layout->addWidget(divider);
            }
            first = false;
            layout->addWidget(new DesktopMatchRow(match, own));
        }
    }
    return box;
}

// With matches in the league this is the cross table with its picker and the line about the
// selected team. Without them it falls back to lists of the own fixtures and results, in a column
// fixed at 340.
QWidget* DesktopLeagueView::rightColumn(const TeamLeague& league) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (league.matches && !league.matches->isEmpty()) {
        const auto shown = m_matchday ? m_matchday : league.currentMatchday();
        // Stacked, the column may be narrow: the picker goes under the titles.
        auto* heading = new QBoxLayout(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        QFont bold = BC::Typography::title2();
        bold.setBold(true);
        auto* title = LeagueUI::text(tr("Results grid"), BC::Typography::title2, BC::Colors::ink, false);
        title->setFontFunction([bold] { return bold; });
        titles->addWidget(title);
        titles->addWidget(LeagueUI::text(tr("Home teams down the side, away teams across. Select a team to follow its row and column."),
                                         BC::Typography::callout, BC::Colors::muted));
        heading->addLayout(titles, 1);
        m_picker = new BCComboBox;
        m_picker->setObjectName(QStringLiteral("league-desktop-highlight"));
        m_picker->setAccessibleName(tr("Highlight"));
        // With no matchday to show, the picker looks for matchday 1.
        const qint64 pickerValue = shown.value_or(1);
        for (const qint64 day : league.matchdays()) {
            m_picker->addItem(QStringLiteral("Matchday ") + QString::number(day), QVariant::fromValue(day));
            if (day == pickerValue)
                m_picker->setCurrentIndex(m_picker->count() - 1);
        }
        // A combo box makes its first item current by itself when it is filled. If the wanted day
        // is not among the items, that would name a matchday the grid does not highlight, so the
        // picker is set to show none.
        if (m_picker->findData(QVariant::fromValue(pickerValue)) < 0)
            m_picker->setCurrentIndex(-1);
        QPointer<DesktopLeagueView> self(this);
        // The activated signal comes from the user's choice alone, so setting the index while the
        // picker is filled does not come back as a choice of matchday.
        connect(m_picker, &QComboBox::activated, this, [self](int index) {
            if (self && self->m_picker && index >= 0)
                self->chooseMatchday(self->m_picker->itemData(index).toLongLong());
        });
        heading->addWidget(m_picker, 0, m_stacked ? Qt::AlignLeft : Qt::AlignTop);
        layout->addLayout(heading);
        // The grid gets the selection and the highlighted matchday when it is built. A team chosen
        // in it goes through select, and the rebuild that follows makes a new grid with that team
        // selected; refresh then passes the keyboard focus on.
        m_grid = new DesktopResultsGrid(league, m_selection, shown, QSize(46, 34));
        connect(m_grid, &DesktopResultsGrid::teamChosen, this, [this](const std::optional<QString>& team) { select(team); });
        // Wider than the column, the grid scrolls sideways in a strip of its own.
        layout->addWidget(new BCSidewaysStrip(m_grid, column));
        if (QWidget* line = selectedTeamLine(league))
            layout->addWidget(line);
        return column;
    }
    column->setFixedWidth(340);
    layout->addWidget(new BCSectionHeader(tr("Your fixtures")));
    // The first upcoming match already stands in the card of the left column, so this list begins
    // at the second. With exactly one upcoming match the hint is shown instead.
    if (league.upcoming.size() < 2) {
        layout->addWidget(LeagueUI::text(tr("New fixtures appear once SAMS publishes them."), BC::Typography::body, BC::Colors::muted));
    } else {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (qsizetype i = 1; i < league.upcoming.size(); ++i)
            list->addRow(new LeagueFixtureRow(league.upcoming.at(i)));
        layout->addWidget(list);
    }
    layout->addWidget(new BCSectionHeader(tr("Results")));
    const QList<TeamLeague::Fixture> done = league.completed();
    if (done.isEmpty()) {
        layout->addWidget(LeagueUI::text(tr("Completed league matches appear here with every set."), BC::Typography::body,
                                         BC::Colors::muted));
    } else {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const TeamLeague::Fixture& fixture : done)
            list->addRow(new LeagueResultRow(fixture));
        layout->addWidget(list);
    }
    return column;
}

// Returns null when no team is selected, or when the selected one is no longer in the table, as
// can happen after a reload. The caller then adds nothing. The selection itself is kept.
QWidget* DesktopLeagueView::selectedTeamLine(const TeamLeague& league) {
    if (!m_selection)
        return nullptr;
    const auto row = league.row(*m_selection);
    if (!row)
        return nullptr;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("league-desktop-selected"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto own = league.ownTeamUuid();
    layout->addWidget(new LeagueTeamMark(row->team, own && *own == row->team.uuid, 28));
    auto* name = LeagueUI::text(row->team.name, BC::Typography::callout, BC::Colors::ink, false);
    QFont font = BC::Typography::callout();
    font.setWeight(QFont::DemiBold);
    name->setFontFunction([font] { return font; });
    layout->addWidget(name);
    // Takes the first five results in the order the league gives them, each turned into a fixture
    // as the selected team sees it. A match that team won thus counts as a win even if the own
    // team lost it.
    QList<TeamLeague::Fixture> form;
    for (const TeamLeague::Match& m : league.resultsInvolving(row->team.uuid))
        if (form.size() < 5)
            form << m.fixture(row->team.uuid);
    if (!form.isEmpty())
        layout->addWidget(new LeagueForm(form, 18));
    const QStringList meetings = meetingTexts(league, row->team.uuid);
    if (!meetings.isEmpty()) {
        auto* text = LeagueUI::text(QStringLiteral("· ") + meetings.join(QStringLiteral(", ")), BC::Typography::callout,
                                    BC::Colors::muted);
        text->setObjectName(QStringLiteral("league-desktop-meetings"));
        layout->addWidget(text, 1);
    } else {
        layout->addStretch(1);
    }
    BCAccessible::setCombined(line);
    return line;
}

// An open sheet is not opened a second time. Since open returns at once, the sheet has to outlive
// this call; it is deleted from the event loop after it finishes, whether it was accepted or
// dismissed.
void DesktopLeagueView::openLinkSheet() {
    if (m_linkSheet)
        return;
    m_linkSheet = new LeagueLinkSheet(m_store, this);
    m_linkSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_linkSheet, &QDialog::finished, m_linkSheet, &QObject::deleteLater);
    m_linkSheet->open();
}

// Asks first and unlinks only from the destructive button. The alert is shown without blocking, so
// the view may be gone by the time the button's handler runs, which is why it checks a guarded
// pointer.
void DesktopLeagueView::confirmUnlink() {
    QPointer<DesktopLeagueView> self(this);
    m_alert = BCAlert::make(this, tr("Unlink the SAMS team?"),
                            tr("The team stops showing league table, fixtures and results until a Coach links it again."),
                            {{tr("Cancel"), BCAlert::Role::cancel, {}},
                             {tr("Unlink"), BCAlert::Role::destructive, [self] {
                                  if (!self)
                                      return;
                                  // The view and the store are passed as parameters rather than
                                  // captured, because a coroutine copies its parameters into its
                                  // own frame, while captures would go with the temporary lambda
                                  // at its first suspension. The store has its own pointer, so the
                                  // code after the wait does not need the view to reach it.
                                  LeagueUI::tasks().keep([](QPointer<DesktopLeagueView> self, AppStore* store) -> QCoro::Task<void> {
                                      std::optional<QString> error;
                                      try {
                                          co_await store->unlinkLeague();
                                      } catch (...) {
                                          // Only the text is kept here, and the alert is made
                                          // after the handler. A success leaves the error empty,
                                          // and the coroutine then ends without a message, as it
                                          // does when the view closed during the wait.
                                          error = LeagueUI::failureText(std::current_exception());
                                      }
                                      if (!self || !error)
                                          co_return;
                                      self->m_alert = BCAlert::make(self, tr("Couldn’t unlink"), *error,
                                                                    {{tr("OK"), BCAlert::Role::cancel, {}}});
                                      self->m_alert->setObjectName(QStringLiteral("league-unlink-error"));
                                      self->m_alert->open();
                                  }(self, &self->m_store));
                              }}});
    m_alert->setObjectName(QStringLiteral("league-unlink-confirmation"));
    m_alert->open();
}
