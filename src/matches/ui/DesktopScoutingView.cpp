#include "matches/ui/DesktopScoutingView.h"

#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QHBoxLayout>
#include <algorithm>

DesktopMatchList::Content DesktopScoutingView::listContent(const AppStore& store) {
    const auto rowOf = [](const Event& match) {
        return DesktopMatchList::Row{match.id, match.title, desktopmatches::rowDate(match.date, "EEEdMMMjmm"),
                                     std::nullopt};
    };
    DesktopMatchList::Section played{tr("Played"), {}};
    for (const Event& match : desktopmatches::playedMatches(store.pastEvents()))
        played.rows.append(rowOf(match));
    DesktopMatchList::Section upcoming{tr("Upcoming"), {}};
    for (const Event& match : desktopmatches::upcomingMatches(store.events()))
        upcoming.rows.append(rowOf(match));
    DesktopMatchList::Content content{{played, upcoming}, false};
    content.showsEmptyText = played.rows.isEmpty() && upcoming.rows.isEmpty() && store.eventsLoaded() && !store.eventsPartial();
    return content;
}

std::optional<QString> DesktopScoutingView::preferredMatch(const AppStore& store) {
    const QList<Event> played = desktopmatches::playedMatches(store.pastEvents());
    if (!played.isEmpty())
        return played.first().id;
    const QList<Event> upcoming = desktopmatches::upcomingMatches(store.events());
    return upcoming.isEmpty() ? std::nullopt : std::optional(upcoming.first().id);
}

DesktopScoutingView::DesktopScoutingView(AppStore& store, ScoutList scoutList, QWidget* parent)
    : QWidget(parent), m_store(store), m_scoutList(std::move(scoutList)),
      m_render(this,
               [this] { return listContent(m_store); },
               [this](const DesktopMatchList::Content& content) {
                   m_list->setContent(content);
                   followPreferred();
               }) {
    setObjectName(QStringLiteral("desktopScouting"));
    setProperty("navigationTitle", tr("Scouting"));
    setProperty("navigationSubtitle", tr("Scout a match from its video or live at the bench"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_list = new DesktopMatchList(QStringLiteral("macScoutingMatch-"), 300, this, 1.0);
    m_list->setObjectName(QStringLiteral("macScoutingMatches"));
    m_list->setListName(QStringLiteral("Matches"));
    fitList();
    BCKit::onTypeSizeChanged(m_list, [this] { fitList(); });
    m_row->addWidget(m_list);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    m_row->addWidget(divider);
    m_empty = new BCEmptyState(tr("No match selected"), tr("Choose a match to scout it or to open its scouts."),
                               QStringLiteral("video.badge.waveform"));
    m_row->addWidget(m_empty, 1);

    connect(m_list, &DesktopMatchList::selectionChanged, this, [this](const std::optional<QString>& id) {
        if (id)
            m_selection = id;
        else
            m_list->setSelection(m_selection.value()); // deselecting keeps the match
    });
    m_selectionNotifier = m_selection.addNotifier([this] {
        m_list->setSelection(m_selection.value());
        showDetail(m_selection.value());
    });

    QPointer<DesktopScoutingView> self(this);
    AppStore* s = &m_store;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("shown"), [self, s](CancellationToken token) { return runShown(self, s, token); });
    // The window's Refresh: the matches to scout as the server holds them now.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("shown")); });
    m_render.flush();
}

void DesktopScoutingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitList();
}

void DesktopScoutingView::fitList() {
    // The scouts beside the list need the room a larger text size takes: the list keeps its
    // width and wraps its rows, and under the accessibility sizes it narrows, so that both fit
    // the smallest window. Where the pane has room past the scouts' whole column (a whole
    // screen's window) it grows into it, up to twice that narrow width: at 220 the largest
    // text wrapped a match's name onto four lines beside a centred column with room to spare.
    if (!BCKit::accessibilitySize()) {
        m_list->setWidth(300, 1.0);
        return;
    }
    constexpr int narrow = 220;
    const double spare = width() - StudioScreenContent::maxColumnWidth - 1;
    m_list->setWidth(narrow, std::clamp(spare / narrow, 1.0, 2.0));
}

// The change rule: a new preferred match fills an empty selection; the first value the
// screen sees does not count.
void DesktopScoutingView::followPreferred() {
    const std::optional<QString> preferred = preferredMatch(m_store);
    const bool first = !m_seenPreferred;
    if (!first && *m_seenPreferred == preferred)
        return;
    m_seenPreferred = preferred;
    if (!first && !m_selection.value() && preferred)
        m_selection = preferred;
}

void DesktopScoutingView::select(const std::optional<QString>& id) {
    if (id)
        m_selection = id;
}

void DesktopScoutingView::showDetail(const std::optional<QString>& id) {
    if (id == m_detailID)
        return;
    m_detailID = id;
    // Another match gets a fresh scout list.
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_empty->setVisible(!id);
    if (!id || !m_scoutList)
        return;
    m_detail = m_scoutList(m_store, *id);
    m_row->addWidget(m_detail, 1);
}

QCoro::Task<void> DesktopScoutingView::runShown(QPointer<DesktopScoutingView> self, AppStore* store,
                                               CancellationToken token) {
    QCoro::Task<void> events = [](AppStore* s) -> QCoro::Task<void> {
        if (s->activeTeam())
            co_await s->loadEvents(); // joins a load already running
    }(store);
    QCoro::Task<void> past = store->loadPastEvents(false);
    co_await events;
    co_await past;
    if (!self || token.isCancelled())
        co_return;
    if (!self->m_selection.value())
        self->m_selection = preferredMatch(*store);
}
