/*
 * Shows the store's league as one page and rebuilds the page whenever the store, the active team
 * or the text size changes. The constructor makes the frame with the options menu once; refresh()
 * then empties m_body and fills it again according to whether a league, an error or both are
 * present, and by the league's status. Loading and unlinking run as coroutines against the store,
 * and their outcome reaches the page through the store's signals. The chosen matchday lives in
 * this view, since the widgets showing it are thrown away at each rebuild.
 */
#include "club/leagues/ui/LeagueView.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefresh.h"
#include "base/DateFieldFormat.h"

#include "base/async/TaskKeeper.h"
#include "club/leagues/ui/LeagueComponents.h"
#include "club/leagues/ui/LeagueLinkSheet.h"
#include "club/leagues/ui/LeagueResults.h"
#include "club/leagues/ui/LeagueTable.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>

namespace {

// The content becomes a child of the surface through the layout, and the surface gets its own
// parent when the caller adds it to the page. The object name goes on the surface, not on the
// content.
QWidget* leagueViewSurfaced(QWidget* content, const QString& name) {
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    surface->setObjectName(name);
    auto* layout = new QVBoxLayout(surface);
    layout->addWidget(content);
    return surface;
}

// The action belongs to the menu, so clearing the menu in refreshMenu() also deletes it; do not
// keep the returned pointer beyond the next refresh.
QAction* leagueViewItem(QMenu* menu, const QString& title, const QString& symbol, const QString& name) {
    QAction* action = menu->addAction(BCIcon::icon(symbol, 14, BC::Colors::ink), title);
    action->setObjectName(name);
    return action;
}

} // namespace

LeagueView::LeagueView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_now([] { return QDateTime::currentDateTimeUtc(); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("leagueView"));
    setProperty("navigationTitle", tr("League"));
    setWindowTitle(tr("League"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 4, 20, 0);
    bar->addStretch(1);
    m_options = BCButton::iconOnly(QStringLiteral("ellipsis"), tr("League options"), BCButton::Variant::ghost,
                                   BCButton::Size::medium);
    m_options->setObjectName(QStringLiteral("league-options"));
    m_options->setToolTip(tr("League options"));
    m_menu = new QMenu(m_options);
    BCMenuOpener::opensMenu(m_options, m_menu);
    bar->addWidget(m_options);
    outer->addLayout(bar);

    // Only the children of m_body are replaced on a refresh. The scroll content and the options
    // bar around it stay, and the menu keeps its button.
    auto* content = new ScreenContent(24, 600, false);
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(24);
    content->addWidget(body);
    outer->addWidget(content, 1);

    // These signals often belong to one change, so they go through scheduleRefresh() and end in a
    // single rebuild instead of one each.
    for (auto signal : {&AppStore::leagueChanged, &AppStore::leagueErrorChanged, &AppStore::leagueWritingChanged,
                        &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    // The next match, the table's lines and the results are laid out for the text size they
    // are built at (a line's figures go under its name at the accessibility sizes): a change
    // builds them again.
    BCKit::onTypeSizeChanged(this, [this] { scheduleRefresh(); });
    // The load runs when the screen shows and again for each team that becomes active.
    m_tasks = new BCViewTasks(this);
    // A load can still be waiting when the view is destroyed, so the task checks a QPointer before
    // it calls into the view.
    QPointer<LeagueView> self(this);
    // Without an active team the key is an empty string, which still differs from the id of a team
    // chosen later.
    const auto teamKey = [this] { return QVariant(m_store.activeTeam() ? m_store.activeTeam()->id : QString()); };
    m_tasks->task(QStringLiteral("load"), [self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->reload();
    }, teamKey());
    // The matchday was picked in the previous team's league and means nothing in the next one. The
    // refresh scheduled by the same signal runs from the event loop after this handler, so it
    // already sees the cleared choice.
    connect(&m_store, &AppStore::activeTeamChanged, this, [this, teamKey] {
        m_matchday.reset();
        m_tasks->setKey(QStringLiteral("load"), teamKey());
    });
    // Nothing awaits the reload here, so the task is handed to the shared keeper.
    BCRefresh::provide(this, [this] { LeagueUI::tasks().keep(reload()); });
    // Fills the page directly, without waiting for a signal, so that a league already in the store
    // or the loading bar is there from the start.
    refresh();
}

// Rebuilds at once rather than through scheduleRefresh(), so the page reflects the new clock when
// this returns. A team sheet that is already open keeps the time it was built with.
void LeagueView::setNow(std::function<QDateTime()> now) {
    m_now = std::move(now);
    refresh();
}

// The time alone for today, date and time for any other day, "unknown" if the league carries no
// fetch time. Both sides are turned into local time before their dates are compared: fetched at
// 23:30 UTC and shown at 00:10 UTC, the dates differ, but two hours east of UTC both fall on the
// same day and the time alone is shown.
QString LeagueView::updatedText(const TeamLeague& league, const QDateTime& now) {
    if (!league.fetchedAt)
        return QStringLiteral("unknown");
    const QDateTime local = league.fetchedAt->toLocalTime();
    const QLocale locale;
    if (local.date() == now.toLocalTime().date())
        return shortTimeText(local, locale);
    return abbreviatedDateShortTimeText(local, locale);
}

// Not a coroutine itself: it passes the store on and returns the task, so the running load is
// given no pointer to this view.
QCoro::Task<void> LeagueView::reload() {
    return LeagueUI::reloadLeague(&m_store);
}

void LeagueView::scheduleRefresh() {
    // Further calls before the timer fires are absorbed by the rebuild already waiting.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The delay also matters for callers inside the page: a matchday button must finish its click
    // before the rebuild discards it. With this as context the call is dropped if the view dies
    // first. The flag is cleared before refresh() so that a change raised during the rebuild can
    // schedule another one.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        refresh();
    });
}

// Rebuilt from nothing on every refresh, as the entries depend on the league. Refresh is offered
// in each state, even with no league loaded; linking needs a loaded league that the user may
// manage, and unlinking needs an existing link as well.
void LeagueView::refreshMenu() {
    m_menu->clear();
    const auto league = m_store.league();
    connect(leagueViewItem(m_menu, tr("Refresh"), QStringLiteral("arrow.clockwise"), QStringLiteral("league-refresh")),
            &QAction::triggered, this, [this] { LeagueUI::tasks().keep(reload()); });
    if (league && league->canManage) {
        connect(leagueViewItem(m_menu, league->link ? tr("Change SAMS team") : tr("Link SAMS team"),
                               QStringLiteral("arrow.left.arrow.right"), QStringLiteral("league-link")),
                &QAction::triggered, this, [this] { openLinkSheet(); });
        if (league->link) {
            QAction* unlinkItem = leagueViewItem(m_menu, tr("Unlink SAMS team"), QStringLiteral("xmark.circle"),
                                                 QStringLiteral("league-unlink"));
            unlinkItem->setProperty("destructive", true);
            connect(unlinkItem, &QAction::triggered, this, [this] { confirmUnlink(); });
        }
    }
    // The whole button is disabled while the store writes, so neither a second link change nor a
    // reload can be started from the menu meanwhile. leagueWritingChanged brings the refresh that
    // enables it again.
    m_options->setEnabled(!m_store.leagueWriting());
}

// The store is read afresh on each call and decides between four pages: recovery view for an error
// without a league, loading bar with neither, the league under a warning banner with both, and the
// plain league.
void LeagueView::refresh() {
    refreshMenu();
    // takeAt() hands over ownership of the layout item but not of its widget, so both are disposed
    // of separately. The closing stretch is an item without a widget. Leaving items in place would
    // stack the new page below the old one.
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* w = item->widget())
            LeagueUI::discard(w);
        delete item;
    }
    const auto league = m_store.league();
    const auto error = m_store.leagueError();
    QPointer<LeagueView> self(this);
    // No league and no error also describes the moment before the first load has started, so the
    // loading bar covers that too.
    if (!league) {
        if (error) {
            auto* recovery = new RecoveryView(tr("League couldn’t load"), *error, [self]() -> QCoro::Task<void> {
                if (self)
                    co_await self->reload();
            });
            recovery->setObjectName(QStringLiteral("league-load-error"));
            m_body->addWidget(recovery);
        } else {
            auto* progress = new BCProgressBar(tr("Loading league…"), std::nullopt);
            progress->setObjectName(QStringLiteral("league-loading"));
            progress->setMinimumHeight(240);
            m_body->addWidget(progress);
        }
        m_body->addStretch(1);
        return;
    }
    // A failed reload does not empty the page: the league the store still holds is drawn below
    // this banner.
    if (error) {
        auto* banner = new BCBanner(tr("League couldn’t refresh"), *error + QStringLiteral(" The last loaded league is shown."),
                                    BCBanner::Tone::warning);
        banner->setObjectName(QStringLiteral("league-refresh-error"));
        m_body->addWidget(banner);
    }
    // Each branch adds its own blocks to m_body; a status without a case here would leave the page
    // blank apart from a banner.
    switch (league->status) {
    case TeamLeague::Status::ready:
        addReady(*league);
        break;
    case TeamLeague::Status::unlinked:
        addNotLinked(*league);
        break;
    case TeamLeague::Status::unavailable:
        addUnavailable(*league);
        break;
    }
    m_body->addStretch(1);
}

// Users who may not manage the link get the same panel with another text and a null action, hence
// no button.
void LeagueView::addNotLinked(const TeamLeague& league) {
    BCButton* action = nullptr;
    if (league.canManage) {
        action = new BCButton(tr("Link SAMS team"), QStringLiteral("link"), BCButton::Variant::primary, BCButton::Size::medium,
                              false, false, [this] { openLinkSheet(); });
        action->setObjectName(QStringLiteral("league-link-button"));
    }
    auto* empty = new BCEmptyState(
        tr("No league linked"),
        league.canManage ? tr("Link your SAMS team to show the league table, upcoming matches and results to everyone on the team.")
                         : tr("Once a Coach links your SAMS team, the league table, upcoming matches and results appear here."),
        QStringLiteral("list.number"), action);
    m_body->addWidget(leagueViewSurfaced(empty, QStringLiteral("league-not-linked")));
}

void LeagueView::addUnavailable(const TeamLeague& league) {
    addHeader(league);
    // This reason returns early with a banner and offers no retry in the page. Any other reason,
    // or none, goes on to the recovery view, whose action reloads.
    if (league.reason == TeamLeague::Reason::notConfigured) {
        auto* banner = new BCBanner(tr("League data isn’t set up yet"),
                                    tr("This server has no SAMS access configured. Ask the person who runs your team’s app to add it."),
                                    BCBanner::Tone::warning);
        banner->setObjectName(QStringLiteral("league-not-configured"));
        m_body->addWidget(banner);
        return;
    }
    QPointer<LeagueView> self(this);
    auto* recovery = new RecoveryView(tr("SAMS isn’t responding"), tr("The league couldn’t be loaded from SAMS. Try again in a few minutes."),
                                      [self]() -> QCoro::Task<void> {
                                          if (self)
                                              co_await self->reload();
                                      });
    recovery->setObjectName(QStringLiteral("league-unavailable"));
    m_body->addWidget(recovery);
}

// Shared by the ready and the unavailable page; without a link it adds nothing, not even an empty
// row.
void LeagueView::addHeader(const TeamLeague& league) {
    if (!league.link)
        return;
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("league-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The own team can be absent from the league's data. The mark is then built from an empty
    // TeamRef, while the name beside it comes from the link and is still shown.
    const TeamLeague::TeamRef own = league.ownTeam().value_or(TeamLeague::TeamRef{});
    row->addWidget(new LeagueTeamMark(own, true, 40), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(LeagueUI::text(league.link->teamName, BC::Typography::headline, BC::Colors::ink));
    QStringList line{league.link->leagueName};
    if (league.link->seasonName)
        line << *league.link->seasonName;
    texts->addWidget(LeagueUI::text(line.join(QStringLiteral(" · ")), BC::Typography::subheadline, BC::Colors::muted));
    row->addLayout(texts, 1);
    header->setAccessibleName(league.link->teamName + QStringLiteral(", ") + line.join(QStringLiteral(" · ")));
    m_body->addWidget(header);
}

// Stacks a header over the content and appends both to the page, so the order of calls is the
// order on screen. The content must be new and without a parent, as the section takes it over. The
// subtitle's object name is derived: "league-table-section" gives "league-table-section-subtitle".
void LeagueView::addSection(const QString& title, const std::optional<QString>& subtitle, QWidget* content,
                            const QString& name) {
    auto* section = new QWidget;
    section->setObjectName(name);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    BCTextLabel* trailing = nullptr;
    if (subtitle) {
        // Wraps beside the title once the text outgrows the line (the largest text sizes).
        trailing = LeagueUI::text(*subtitle, BC::Typography::subheadline, BC::Colors::muted, true);
        trailing->setObjectName(name + QStringLiteral("-subtitle"));
    }
    column->addWidget(new BCSectionHeader(title, trailing));
    column->addWidget(content);
    m_body->addWidget(section);
}

void LeagueView::addReady(const TeamLeague& league) {
    // The clock is read once, so the match card, the stale banner and the footer agree even when
    // the rebuild crosses midnight.
    const QDateTime now = m_now();
    addHeader(league);
    if (league.stale) {
        auto* banner = new BCBanner(tr("Showing saved results"),
                                    QStringLiteral("SAMS isn’t responding. This is the league as of ") + updatedText(league, now) +
                                        QStringLiteral("."),
                                    BCBanner::Tone::warning);
        banner->setObjectName(QStringLiteral("league-stale"));
        m_body->addWidget(banner);
    }
    const QList<TeamLeague::Fixture> completed = league.completed();
    // The notice that nothing more is scheduled needs at least one completed match. With neither
    // upcoming nor completed matches no block appears here, and the later sections explain the
    // empty league.
    if (!league.upcoming.isEmpty()) {
        m_body->addWidget(new LeagueNextMatchCard(league, league.upcoming.first(), now));
    } else if (!completed.isEmpty()) {
        auto* banner = new BCBanner(tr("No more league matches scheduled"), tr("New fixtures appear here once SAMS publishes them."),
                                    BCBanner::Tone::info);
        banner->setObjectName(QStringLiteral("league-season-done"));
        m_body->addWidget(banner);
    }

    if (!league.table.isEmpty()) {
        // A team sheet lists matches of the whole league, so the lines become buttons only when
        // that list is present and has entries.
        const bool selectable = league.matches && !league.matches->isEmpty();
        // The hint for choosing a team takes precedence over the count. Without it, 7 completed of
        // 18 season matches gives "7 of 18 played", and a season count of 0 gives no subtitle.
        std::optional<QString> subtitle;
        if (selectable)
            subtitle = tr("Choose a team for its results");
        else if (league.seasonMatches >= 1)
            subtitle = tr("%1 of %2 played").arg(completed.size()).arg(league.seasonMatches);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        // Left empty unless selectable, which makes LeagueTable add plain lines instead of
        // buttons. The lambda may hold this directly, since the table is a descendant of the view
        // and cannot outlive it.
        LeagueTable::Select select;
        if (selectable)
            select = [this](const TeamLeague::TeamRef& team) { openTeam(team); };
        column->addWidget(new LeagueTable(league, select));
        column->addWidget(new LeagueLegend(league));
        addSection(QStringLiteral("Table"), subtitle, content, QStringLiteral("league-table-section"));
    } else {
        m_body->addWidget(leagueViewSurfaced(new BCEmptyState(tr("No table yet"), tr("SAMS publishes the table once the league has started."),
                                                              QStringLiteral("list.number")),
                                             QStringLiteral("league-no-table")));
    }

    QPointer<LeagueView> self(this);
    // The section does not change its own matchday. The callback stores the choice in the view,
    // and the scheduled rebuild creates a new section showing it.
    m_body->addWidget(new LeagueMatchdaySection(league, m_matchday, [self](qint64 matchday) {
        if (!self)
            return;
        self->m_matchday = matchday;
        self->scheduleRefresh();
    }));

    // The first upcoming match is already on the next match card, so this list starts at index 1
    // and needs at least two: three upcoming matches give two rows.
    if (league.upcoming.size() >= 2) {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (qsizetype i = 1; i < league.upcoming.size(); ++i)
            list->addRow(new LeagueFixtureRow(league.upcoming.at(i)));
        addSection(QStringLiteral("After that"), std::nullopt, list, QStringLiteral("league-after-that"));
    }

    // Both branches use the same section name; only the content differs, so the section exists
    // with or without results.
    if (!completed.isEmpty()) {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const TeamLeague::Fixture& fixture : completed)
            list->addRow(new LeagueResultRow(fixture));
        addSection(QStringLiteral("Your results"), std::nullopt, list, QStringLiteral("league-your-results"));
    } else {
        addSection(QStringLiteral("Your results"), std::nullopt,
                   leagueViewSurfaced(new BCEmptyState(tr("No results yet"), tr("Completed league matches appear here with every set."),
                                                       QStringLiteral("sportscourt")),
                                      QStringLiteral("league-no-results")),
                   QStringLiteral("league-your-results"));
    }

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("league-footer"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(6);
    footerRow->addWidget(new BCSymbolLabel(QStringLiteral("arrow.triangle.2.circlepath"), [] { return BC::Typography::footnote(); },
                                           BC::Colors::muted));
    auto* footerText = LeagueUI::text(QStringLiteral("From SAMS · updated ") + updatedText(league, now), BC::Typography::footnote,
                                      BC::Colors::muted);
    footerText->setObjectName(QStringLiteral("league-updated"));
    footerRow->addWidget(footerText, 1);
    m_body->addWidget(footer);
}

// One link sheet at a time: while m_linkSheet is set, another request does nothing.
void LeagueView::openLinkSheet() {
    if (m_linkSheet)
        return;
    m_linkSheet = new LeagueLinkSheet(m_store, this);
    m_linkSheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished is also emitted when the dialog ends by accept or reject, so the sheet is deleted
    // on those paths too. A second deleteLater on the same object still deletes it once.
    connect(m_linkSheet, &QDialog::finished, m_linkSheet, &QObject::deleteLater);
    m_linkSheet->open();
}

// An open team sheet is closed first, so a new choice replaces it. The sheet is a child of the
// view and not of m_body, so a page rebuild leaves it open; its content is a snapshot of the
// league at opening and does not follow later loads.
void LeagueView::openTeam(const TeamLeague::TeamRef& team) {
    if (m_teamSheet)
        m_teamSheet->close();
    auto* sheet = new BCSheet(team.name, this);
    sheet->setObjectName(QStringLiteral("league-team-sheet-window"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->resize(520, 640);
    auto* content = new ScreenContent(24, 600, false);
    // A league gone meanwhile leaves the sheet without content.
    if (const auto league = m_store.league())
        content->addWidget(new LeagueTeamSheetContent(*league, team, m_now()));
    sheet->setContent(content);
    // There is nothing to discard in a sheet that only shows data, so Done is its one visible
    // button. It accepts the dialog, which emits finished and leads to the deletion below.
    sheet->cancelButton()->hide();
    sheet->setConfirm(tr("Done"), [sheet] { sheet->accept(); });
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    m_teamSheet = sheet;
    sheet->open();
}

// Unlinking affects the whole team, so the menu entry ends here and unlink() runs from the
// destructive button alone; Cancel carries an empty action.
void LeagueView::confirmUnlink() {
    m_alert = BCAlert::make(this, tr("Unlink the SAMS team?"),
                            tr("The team stops showing league table, fixtures and results until a Coach links it again."),
                            {{tr("Cancel"), BCAlert::Role::cancel, {}},
                             {tr("Unlink"), BCAlert::Role::destructive, [this] { unlink(); }}});
    m_alert->setObjectName(QStringLiteral("league-unlink-confirmation"));
    m_alert->open();
}

void LeagueView::unlink() {
    QPointer<LeagueView> self(this);
    // The lambda captures nothing and takes its values as parameters on purpose. Parameters are
    // copied into the coroutine frame, whereas captures live in the temporary lambda object, which
    // is gone once the coroutine has suspended and this statement has ended.
    LeagueUI::tasks().keep([](QPointer<LeagueView> self, AppStore* store) -> QCoro::Task<void> {
        std::optional<QString> error;
        try {
            co_await store->unlinkLeague();
        } catch (...) {
            error = LeagueUI::failureText(std::current_exception());
        }
        // The view may have been destroyed while the request was running; the error is then
        // dropped. On success nothing is done here, as the page changes through the store's
        // signals.
        if (self && error)
            self->showUnlinkError(*error);
    }(self, &m_store));
}

// m_unlinkError holds the text for as long as the alert is open and is cleared when it finishes,
// whichever way it is dismissed.
void LeagueView::showUnlinkError(const QString& text) {
    m_unlinkError = text;
    m_alert = BCAlert::make(this, tr("Couldn’t unlink"), text, {{tr("OK"), BCAlert::Role::cancel, {}}});
    m_alert->setObjectName(QStringLiteral("league-unlink-error"));
    connect(m_alert, &QDialog::finished, this, [this] { m_unlinkError.reset(); });
    m_alert->open();
}
