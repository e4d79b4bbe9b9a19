/*
 * Keeps a list of matches with their plan status beside an editor for the selected match. The
 * selection property is the hub: list clicks, outside callers and the first load write to it, and
 * its notifier marks the row and swaps the editor. While an editor is open, a click on another
 * match goes through the unsaved-text question before it reaches the property. A coroutine loads
 * the events, fills an empty selection with a default and then fetches plan statuses one at a time
 * into the store, from which the list content is computed.
 */
#include "matches/ui/DesktopMatchPlansView.h"

#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCUnsavedText.h"
#include "design/BCViewTasks.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

// A match whose plan has not been read has no entry in the store's map and gets no status, so "not
// known yet" is never shown as "No plan". With a plan present, the share date alone decides
// between shared and draft.
std::optional<QString> DesktopMatchPlansView::planStatus(const AppStore& store, const QString& eventID) {
    const auto read = store.matchPlans().constFind(eventID);
    if (read == store.matchPlans().cend())
        return std::nullopt;
    // Only someone who can manage plans is told that one is missing; for others the row stays
    // without a status.
    if (!read->plan)
        return read->canManage ? std::optional(tr("No plan")) : std::nullopt;
    return read->plan->sharedAt ? tr("Shared") : tr("Draft");
}

DesktopMatchList::Content DesktopMatchPlansView::listContent(const AppStore& store) {
    const auto rowOf = [&](const Event& match) {
        return DesktopMatchList::Row{match.id, match.title, desktopmatches::rowDate(match.date, "EEEdMMM"),
                                     planStatus(store, match.id)};
    };
    DesktopMatchList::Section upcoming{tr("Upcoming"), {}};
    for (const Event& match : desktopmatches::upcomingMatches(store.events()))
        upcoming.rows.append(rowOf(match));
    DesktopMatchList::Section played{tr("Played"), {}};
    const QList<Event> past = desktopmatches::playedMatches(store.pastEvents());
    for (qsizetype i = 0; i < std::min(past.size(), desktopmatches::playedLimit); ++i)
        played.rows.append(rowOf(past.at(i)));
    DesktopMatchList::Content content{{upcoming, played}, false};
    // An empty list is an answer only once the events are loaded in full. While they are loading
    // or partial, both sections may be empty for that reason alone, so the text is held back.
    content.showsEmptyText = upcoming.rows.isEmpty() && played.rows.isEmpty() && store.eventsLoaded() && !store.eventsPartial();
    return content;
}

DesktopMatchPlansView::DesktopMatchPlansView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this, [this] { return listContent(m_store); },
               [this](const DesktopMatchList::Content& content) { m_list->setContent(content); }) {
    setObjectName(QStringLiteral("desktopMatchPlans"));
    setProperty("navigationTitle", tr("Match plans"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_list = new DesktopMatchList(QStringLiteral("matchPlanRow-"), 220, this);
    m_list->setObjectName(QStringLiteral("matchPlansList"));
    m_list->setListName(QStringLiteral("Match plans"));
    m_row->addWidget(m_list);
    m_divider = new QFrame(this);
    m_divider->setFrameShape(QFrame::VLine);
    m_row->addWidget(m_divider);
    auto* side = new QWidget(this);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    m_detail = new QWidget(side);
    m_detailColumn = new QVBoxLayout(m_detail);
    m_detailColumn->setContentsMargins(0, 0, 0, 0);
    m_detailColumn->setSpacing(0);
    m_empty = new BCEmptyState(tr("No match selected"), tr("Choose a match to prepare its plan."),
                               QStringLiteral("list.bullet.clipboard"));
    m_detailColumn->addWidget(m_empty, 1);
    // The needed width is asked through a callback because the editor comes and goes: an open
    // editor states its own least width, otherwise the detail area is measured.
    sideColumn->addWidget(m_list->giveWayBeside(m_detail, m_divider, [this] {
        return m_editor ? m_editor->leastWidth() : desktopmatches::leastBeside(m_detail);
    }));
    sideColumn->addWidget(m_detail, 1);
    m_row->addWidget(side, 1);

    connect(m_list, &DesktopMatchList::selectionChanged, this, [this](const std::optional<QString>& id) {
        // With the same id or no open editor nothing typed can be lost, so the choice is taken at
        // once. If the notifier's setSelection makes the list report the same id back, it ends
        // here as well.
        if (id == m_selection.value() || !m_editor) {
            m_selection = id;
            return;
        }
        // Another match's editor replaces this one and what was typed in it: asked first; kept,
        // the list chooses the match shown again.
        QPointer<DesktopMatchPlansView> self(this);
        BCUnsavedText::askBeforeLeaving(
            this, m_editor,
            [self, id] {
                if (self)
                    self->m_selection = id;
            },
            [self] {
                if (self)
                    self->m_list->setSelection(self->m_selection.value());
            });
    });
    // The notifier is kept in a member because destroying it ends the subscription. It runs when
    // the stored id changes, whoever wrote it, so the marked row and the editor follow the same
    // value.
    m_selectionNotifier = m_selection.addNotifier([this] {
        m_list->setSelection(m_selection.value());
        showEditor(m_selection.value());
    });
    m_draftNotifier = m_cardDraftOpen.addNotifier([this] {
        m_list->setAside(m_cardDraftOpen.value());
    });

    QPointer<DesktopMatchPlansView> self(this);
    AppStore* s = &m_store;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("shown"), [this, self, s](CancellationToken token) {
        // Reading the flag also clears it, so a run started by the Refresh handler gets true and
        // other starts get false.
        return runShown(self, s, std::move(token), std::exchange(m_refreshing, false));
    });
    // The window's Refresh: the matches (a moved one shows its new time) and their plans' statuses.
    BCRefresh::provide(this, [this] {
        // The task's function takes only a token, so the wish for a full reload travels in this
        // flag, raised just around the restart. The reset afterwards keeps it from reaching a
        // later, ordinary start.
        m_refreshing = true;
        m_tasks->restart(QStringLiteral("shown"));
        m_refreshing = false;
    });
    // Comes last because the closure given to m_render uses m_list, which is null until the body
    // above has created it.
    m_render.flush();
}

DesktopMatchPlanView* DesktopMatchPlansView::editor() const {
    return m_editor.data();
}

void DesktopMatchPlansView::showEditor(const std::optional<QString>& id) {
    // Nothing to do if the editor for this id still exists or if there is neither an id nor a
    // previous one. If the guarded editor pointer has become null, the same id builds a new
    // editor.
    if (id == m_editorID && (m_editor || !id))
        return;
    m_editorID = id;
    // A new match gets a new editor: the previous one goes with all its state.
    if (m_editor) {
        // It lives on until the event loop deletes it: nothing it says reaches the header.
        disconnect(m_editor, nullptr, this, nullptr);
        m_editor->hide();
        m_editor->deleteLater();
    }
    // A card draft open in the previous editor must not keep the list set aside beside the next
    // one.
    m_cardDraftOpen = false;
    m_empty->setVisible(!id);
    if (!id) {
        setProperty("navigationTitle", tr("Match plans"));
        setProperty("navigationSubtitle", QString());
        return;
    }
    QPointer<DesktopMatchPlansView> self(this);
    m_editor = new DesktopMatchPlanView(m_store, *id, [self](bool editing) {
        if (self)
            self->m_cardDraftOpen = editing;
    });
    connect(m_editor, &DesktopMatchPlanView::arranged, m_list, &DesktopMatchList::refitLater);
    connect(m_editor, &DesktopMatchPlanView::titlesChanged, this, [this](const QString& title, const QString& subtitle) {
        setProperty("navigationTitle", title);
        setProperty("navigationSubtitle", subtitle);
    });
    // The editor drew its first titles while it was built, before anyone listened.
    const DesktopMatchPlanView::Model first = m_editor->model();
    setProperty("navigationTitle", first.title);
    setProperty("navigationSubtitle", first.subtitle);
    // The editor was given no parent above; adding it to this layout makes m_detail its owner.
    m_detailColumn->addWidget(m_editor, 1);
}

QCoro::Task<void> DesktopMatchPlansView::runShown(QPointer<DesktopMatchPlansView> self, AppStore* store,
                                                  CancellationToken token, bool again) {
    // The events and the first page of past events, side by side.
    QCoro::Task<void> events = [](AppStore* s) -> QCoro::Task<void> {
        if (s->activeTeam())
            co_await s->loadEvents(); // joins a load already running
    }(store);
    // The store is a parameter, not a capture: captures live in the temporary closure, which is
    // gone when the coroutine resumes, while parameters are kept in the coroutine's frame.
    QCoro::Task<void> past = [](AppStore* s) -> QCoro::Task<void> {
        if (s->isCoach())
            co_await s->loadPastEvents(false);
    }(store);
    // A QCoro task starts when it is created, so both loads are already under way and the two
    // awaits only wait for their ends.
    co_await events;
    co_await past;
    if (!self || token.isCancelled())
        co_return;
    const QList<Event> upcoming = desktopmatches::upcomingMatches(store->events());
    const QList<Event> played = desktopmatches::playedMatches(store->pastEvents());
    // A match chosen while the events were loading is kept; the default fills only an empty
    // selection.
    if (!self->m_selection.value())
        self->m_selection = desktopmatches::defaultSelection(upcoming, played);
    // The plan statuses, one load after another: the upcoming matches, then the ten most
    // recent played ones.
    QList<QString> ids;
    for (const Event& match : upcoming)
        ids.append(match.id);
    for (qsizetype i = 0; i < std::min<qsizetype>(10, played.size()); ++i)
        ids.append(played.at(i).id);
    // The chosen match's editor reloads its own plan on a Refresh.
    const std::optional<QString> edited = self->m_editorID;
    for (const QString& id : ids) {
        // Say A and B are in the store, C is not, and B is being edited. A first showing loads
        // only C; a Refresh loads A and C and skips B.
        if (again ? id == edited : store->matchPlans().contains(id))
            continue;
        if (token.isCancelled())
            co_return;
        co_await store->loadMatchPlan(id);
    }
}
