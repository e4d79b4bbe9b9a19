/*
 * Shows one event's attendees with the points saved for each, and opens an award sheet for the row
 * clicked. Data flows one way: loadFor() fills the store, compute() reads the store into a Model,
 * and apply() puts that Model into the widgets. A click only sets m_recipient, the property
 * m_sheet builds its sheet from. Load tasks work on the store and a copy of the event id, never on
 * the view.
 */
#include "events/ui/PointAwardsView.h"
#include "design/BCRefresh.h"

#include "api/APIError.h"
#include "base/NameOrder.h"
#include "design/BCAccessible.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "design/views/DisclosureRow.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/PointAwardSheet.h"
#include "store/AppStore.h"

#include <QCoroCore>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The event's team as its loaded detail names it, against the active team.
bool pointAwardsEventOfActiveTeam(const AppStore& store, const QString& eventID) {
    const auto detail = store.details().constFind(eventID);
    // No detail held also answers false, so compute() asks this only once the detail is there;
    // otherwise an event still loading would read as access denied.
    if (detail == store.details().cend())
        return false;
    const auto team = store.activeTeam();
    // Both sides may be empty. With no active team the right side is empty, so an event that names
    // a team doesn't match.
    return detail->event.teamId == (team ? std::optional(team->id) : std::nullopt);
}

} // namespace

// Sorts its own copy, so the caller's list keeps its order. The comparison must stay a strict "<
// 0": std::stable_sort needs equal names to compare false both ways.
QList<TrainingPlayer> PointAwardsView::sortedLineup(QList<TrainingPlayer> lineup) {
    const QCollator collator = nameCollator();
    std::stable_sort(lineup.begin(), lineup.end(), [&](const TrainingPlayer& a, const TrainingPlayer& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return lineup;
}

// Asks whether an award exists, not how large it is: a row with "0 saved" still reads "Correct".
QString PointAwardsView::rowLabel(const Row& row) {
    return (row.saved ? tr("Correct") : tr("Award")) + tr(" Team Points for ") + row.player.name;
}

// Reads only the store, so it needs no widget. The errors are filled in before the lists are
// looked at, so a failed refresh shows its message above rows that are still held.
PointAwardsView::Model PointAwardsView::compute(const AppStore& store, const QString& eventID) {
    Model model;
    // A viewer the store's loads won't serve sees why, instead of a progress that never ends.
    const bool detailHeld = store.details().contains(eventID);
    // The order matters: a viewer who is no coach, or a held detail of another team, reads as
    // access denied. A detail error counts only while no detail is held, so a failed reload of a
    // held one doesn't block the screen.
    if (!store.isCoach() || (detailHeld && !pointAwardsEventOfActiveTeam(store, eventID)))
        model.blocked = APIError::accessDenied().errorDescription();
    else if (!detailHeld && store.detailErrors().contains(eventID))
        model.blocked = store.detailErrors().value(eventID);
    model.notYet = store.teamPointsNotYet(eventID);
    if (const auto error = store.trainingPlayerErrors().constFind(eventID); error != store.trainingPlayerErrors().cend())
        model.lineupError = *error;
    if (const auto error = store.pointAwardErrors().constFind(eventID); error != store.pointAwardErrors().cend())
        model.awardsError = *error;
    const auto lineup = store.trainingPlayers().constFind(eventID);
    const auto awards = store.pointAwards().constFind(eventID);
    // Both lists must be held. With the lineup alone, an attendee who already has an award would
    // be offered a first one. A list held but empty counts as held.
    if (lineup == store.trainingPlayers().cend() || awards == store.pointAwards().cend()) {
        // One error is enough to end the progress, even if the other list is still on its way;
        // once both lists are held the content moves on to empty or list.
        model.content = model.lineupError || model.awardsError || model.blocked ? Content::errorsOnly : Content::loading;
        return model;
    }
    model.content = lineup->isEmpty() ? Content::empty : Content::list;
    for (const TrainingPlayer& player : sortedLineup(*lineup)) {
        Row row{player, std::nullopt};
        // The first award of the player counts, as in PointAwardSheet::savedAward, so the row and
        // the sheet agree if there are several.
        const auto award = std::find_if(awards->cbegin(), awards->cend(),
                                        [&](const PointAward& a) { return a.userId == player.id; });
        // Final points of 12 give "+12 saved" and 0 gives "0 saved". Without an award `saved`
        // stays empty, which is how a row tells "nothing yet" from "zero".
        if (award != awards->cend())
            row.saved = (award->finalPoints != 0 ? QStringLiteral("+") : QString()) +
                        tr("%1 saved").arg(QLocale().toString(award->finalPoints));
        model.rows.append(row);
    }
    return model;
}

// The lambdas given to m_sheet and m_render use m_store, m_eventID and m_recipient; the class
// declares those members first, so they are built before and destroyed after the two.
PointAwardsView::PointAwardsView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)),
      m_sheet(this, &m_recipient,
              [this](const TrainingPlayer& player) -> QDialog* {
                  // The view is the sheet's parent, so Qt deletes an open sheet along with the
                  // view.
                  return new PointAwardSheet(m_store, m_eventID, player, this);
              }),
      m_render(this, [this] { return compute(m_store, m_eventID); }, [this](const Model& m) { apply(m); }) {
    setWindowTitle(tr("Team Points"));
    setProperty("navigationTitle", windowTitle());
    setObjectName(QStringLiteral("pointAwards"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new ScreenContent(16, 600, false);
    outer->addWidget(m_content);

    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    auto* title = new BCTextLabel(tr("Team Points"), [] { return BC::Typography::title1(); }, BC::Colors::ink);
    title->setFontAdjustment([](QFont& font) { font.setBold(true); });
    BCAccessible::setHeading(title);
    headerColumn->addWidget(title);
    headerColumn->addWidget(new BCTextLabel(tr("Award Team Points to Going attendees. Correct mistakes with a reason."),
                                            [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
    m_content->addWidget(header);
    m_notYet = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::muted);
    m_notYet->setObjectName(QStringLiteral("team-points-not-yet"));
    m_content->addWidget(m_notYet);

    // The tasks below capture these two and not `this`, so one that is still waiting when the view
    // is deleted holds no pointer to it.
    AppStore* s = &m_store;
    const QString id = m_eventID;
    auto* blocked = new eventsui::RecoveryBlock(tr("Team Points couldn’t load"));
    blocked->setRetryTask([s, id] { return loadFor(s, id); });
    // The slots are plain QWidget pointers, which apply() casts back to RecoveryBlock without a
    // check; nothing else may be put in them.
    m_blockedSlot = blocked;
    m_content->addWidget(blocked);
    auto* lineupError = new eventsui::RecoveryBlock(tr("Attendees couldn’t refresh"));
    lineupError->setRetryTask([s, id] { return loadFor(s, id); });
    m_lineupErrorSlot = lineupError;
    m_content->addWidget(lineupError);
    auto* awardsError = new eventsui::RecoveryBlock(tr("Awards couldn’t refresh"));
    // Reloads the awards alone, while the two blocks above run the whole loadFor(), which also
    // fetches a missing detail.
    awardsError->setRetryTask([s, id] { return s->loadPointAwards(id); });
    m_awardsErrorSlot = awardsError;
    m_content->addWidget(awardsError);

    m_progress = new BCProgressBar(tr("Loading Team Points…"), std::nullopt);
    m_content->addWidget(m_progress);
    m_empty = new BCEmptyState(tr("No one going yet"), tr("Record Going responses before awarding points."),
                               QStringLiteral("person.2"));
    m_content->addWidget(m_empty);
    m_list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    m_section = new SurfaceSection(QString(), {m_list});
    m_content->addWidget(m_section);

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [s, id](CancellationToken) { return loadFor(s, id); });
    // Nobody awaits a refresh, so its task is handed to detachedTasks() to be kept.
    BCRefresh::provide(this, [s, id] { eventsui::detachedTasks().keep(loadFor(s, id)); });
    // Comes last because apply() uses the widgets made above without null checks.
    m_render.flush();
}

QCoro::Task<void> PointAwardsView::load() {
    return loadFor(&m_store, m_eventID);
}

// The id is taken by value because a coroutine keeps its parameters in its own frame; a reference
// could dangle after the first co_await. A detail already held is not fetched again, so a refresh
// renews the lineup and the awards only.
QCoro::Task<void> PointAwardsView::loadFor(AppStore* store, QString eventID) {
    if (!store->details().contains(eventID))
        co_await store->loadEventDetail(eventID);
    // Both loads run side by side; each keeps its own result or error in the store.
    QCoro::Task<void> players = store->loadTrainingPlayers(eventID);
    QCoro::Task<void> awards = store->loadPointAwards(eventID);
    // A QCoro task starts when it is called, so both requests are under way before this first
    // wait. Awaiting each call directly would run them one after the other.
    co_await players;
    co_await awards;
}

void PointAwardsView::apply(const Model& model) {
    m_notYet->setVisible(model.notYet.has_value());
    m_notYet->setText(model.notYet.value_or(QString()));
    auto* blocked = static_cast<eventsui::RecoveryBlock*>(m_blockedSlot);
    blocked->setVisible(model.blocked.has_value());
    // The message is replaced only when there is one; a hidden block just keeps its old text.
    if (model.blocked)
        blocked->setMessage(*model.blocked);
    auto* lineupError = static_cast<eventsui::RecoveryBlock*>(m_lineupErrorSlot);
    lineupError->setVisible(model.lineupError.has_value());
    if (model.lineupError)
        lineupError->setMessage(*model.lineupError);
    auto* awardsError = static_cast<eventsui::RecoveryBlock*>(m_awardsErrorSlot);
    awardsError->setVisible(model.awardsError.has_value());
    if (model.awardsError)
        awardsError->setMessage(*model.awardsError);
    // At most one of progress, empty state and list is visible; with errorsOnly none is, and the
    // recovery blocks stand alone.
    m_progress->setVisible(model.content == Content::loading);
    m_empty->setVisible(model.content == Content::empty);
    m_section->setVisible(model.content == Content::list);
    // In the other states the old rows stay in place, hidden, and m_shownRows still describes
    // them, so coming back to the same list builds nothing.
    if (model.content == Content::list) {
        m_section->header()->titleLabel()->setText(tr("Going · %1").arg(QLocale().toString(qsizetype(model.rows.size()))));
        rebuildRows(model.rows);
    }
}

void PointAwardsView::rebuildRows(const QList<Row>& rows) {
    // A model can change in its errors or its notice alone. Equal rows are then left as they are,
    // so their buttons survive, along with the keyboard focus one of them may have. m_shownRows
    // starts empty, so the first call builds even for an empty list.
    if (m_shownRows == rows)
        return;
    m_shownRows = rows;
    m_list->clearRows();
    for (const Row& row : rows) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(16, 12, 16, 12);
        auto* name = new BCTextLabel(row.player.name, [] { return BC::Typography::body(); }, BC::Colors::ink);
        // Names are people's input: Qt would otherwise guess the format and could render a name
        // containing tags as rich text.
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        if (row.saved) {
            auto* icon = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"),
                                           [] { return BC::Typography::subheadline(); }, BC::Colors::success);
            line->addWidget(icon);
            auto* saved = new BCTextLabel(*row.saved, [] { return BC::Typography::subheadline(); }, BC::Colors::success);
            saved->setObjectName(QStringLiteral("award-saved"));
            line->addWidget(saved);
        } else {
            line->addWidget(new BCTextLabel(tr("Award points"), [] { return BC::Typography::subheadline(); },
                                            BC::Colors::ink));
        }
        line->addWidget(new BCSymbolLabel(QStringLiteral("chevron.right"), [] { return BC::Typography::caption(); },
                                          BC::Colors::muted));
        auto* button = new DisclosureButton(content);
        button->setObjectName(QStringLiteral("award-player-") + row.player.id);
        button->setAccessibleName(rowLabel(row));
        // The handler runs long after this loop, when `row` may be gone, so it captures a copy of
        // the player.
        const TrainingPlayer player = row.player;
        connect(button, &QAbstractButton::clicked, this, [this, player] { openSheet(player); });
        m_list->addRow(button);
    }
}
