/*
 * Turns what the store holds about one event into a card model and rebuilds the card when that
 * model changes. Store signals and setEvent both lead to refresh, which calls compute and compares
 * the result with the model last shown. The response controls sit inside the card but belong to
 * the view, so they are taken out before a card is deleted and put into the next one.
 */
#include "events/ui/FeaturedEventView.h"
#include "base/DateFieldFormat.h"

#include "api/contracts/NonBlank.h"
#include "design/BCViewTasks.h"
#include "events/ui/ResponseControls.h"
#include "store/AppStore.h"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// A free coroutine with its own copy of the ID, so a later setEvent cannot change the ID under a
// running load.
QCoro::Task<void> featuredEventAttendance(AppStore* store, QString eventID) {
    try {
        co_await store->loadAttendance(std::move(eventID));
    } catch (...) {
        // The store keeps the failure; the card lists whatever it holds.
    }
}

} // namespace

FeaturedEventView::Model FeaturedEventView::compute(const AppStore& store, const Event& event, const QDateTime& now) {
    Model model;
    BCEventSummary& summary = model.summary;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    summary.title = event.title;
    summary.date = event.date;
    summary.timeZone = zone;
    summary.timeText = Event::dayTimeText(event.date, now, zone, QLocale());
    summary.accessibilityTimeText = completeDateShortTimeText(event.date);
    summary.location = nonBlank(event.location);
    summary.kind = event.type == QLatin1String("TRAINING") ? BCEventSummary::Kind::training
                                                           : BCEventSummary::Kind::match;
    // The card on the event's own screen never shows a past or locked state.
    summary.status = BCEventSummary::Status::upcoming();

    // An event without an attendee list gives an empty one here, so the card then names no
    // participants.
    const auto lists = store.attendees();
    for (const Attendee& attendee : lists.value(event.id))
        if (attendee.status == ResponseStatus::going)
            model.participants.append(attendee.user.displayName());

    const auto details = store.details();
    const auto detail = details.constFind(event.id);
    // Without a detail, both the participation text and the total stay unset. With a detail error,
    // the text is left out but the total is still read. A YES count of 7 gives a total of 7, while
    // a missing YES entry leaves it unset, not 0.
    if (detail != details.cend()) {
        if (!store.detailErrors().contains(event.id))
            model.participation = detail->summaryText();
        const auto yes = detail->rsvpSummary.find(QStringLiteral("YES"));
        if (yes != detail->rsvpSummary.end())
            model.participantTotal = int(yes->second);
    }
    return model;
}

FeaturedEventView::FeaturedEventView(AppStore& store, Event event, QWidget* parent, ResponseSheetPresenter* sheets)
    : QWidget(parent), m_store(store), m_event(std::move(event)) {
    setObjectName("featured-event");
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // An open response sheet stays up when the controls are made anew for another event.
    m_sheets = sheets ? sheets : new ResponseSheetPresenter(m_store, this);
    m_controls = new ResponseControls(m_store, m_event, false, this, m_sheets);
    // The handlers don't look at which event changed. The model comparison in refresh drops the
    // signals that make no difference to this card.
    for (auto signal : {&AppStore::attendeesChanged, &AppStore::detailsChanged, &AppStore::detailErrorsChanged})
        connect(&m_store, signal, this, [this] { refresh(); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task(
        "attendance",
        [this](CancellationToken) { return featuredEventAttendance(&m_store, m_event.id); }, m_event.id);
    refresh();
}

void FeaturedEventView::setEvent(Event event) {
    if (event == m_event)
        return;
    // A new title, date or place keeps the controls; a different ID, type or team replaces them.
    const bool sameEvent = event.id == m_event.id && event.type == m_event.type && event.teamId == m_event.teamId;
    m_event = std::move(event);
    if (!sameEvent) {
        // The controls are made for one event; another one needs its own.
        delete m_controls;
        m_controls = new ResponseControls(m_store, m_event, false, this, m_sheets);
    }
    // Forgetting the shown model forces a rebuild even when the card would read the same. Newly
    // made controls need this to get into a card.
    m_shown.reset();
    // The task reads m_event when it runs, so the new event must be stored before the key changes.
    m_tasks->setKey("attendance", m_event.id);
    refresh();
}

void FeaturedEventView::refresh() {
    Model model = compute(m_store, m_event, QDateTime::currentDateTime());
    if (m_shown && *m_shown == model && m_card)
        return;
    // The controls outlive the card they sit in, so an open response sheet stays up.
    m_controls->setParent(this);
    delete m_card;
    m_card = new BCEventCard(model.summary, model.participants, model.participation, model.participantTotal, {}, {},
                             m_controls, nullptr, this);
    m_card->setObjectName("featured-event-card");
    m_layout->addWidget(m_card);
    // QWidget::setParent hides a widget, so the controls must be shown again after their move.
    m_controls->show();
    m_shown = std::move(model);
}
