/*
 * Shows the answer options for one event or, while the store holds the viewer back for an unrated
 * match, a gate with a rate button in their place. compute() reads the store into a Model and
 * apply() puts it into the widgets. A pick saves nothing itself: it becomes a ResponseDraft that
 * ResponseSheetPresenter hands to its sheet. The presenter also names the button that takes the
 * keyboard back after a sheet, asking the controls for it at that moment because they may have
 * been rebuilt.
 */
#include "events/ui/ResponseControls.h"

#include "design/BCKeyboardBack.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCRSVPGroup.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "events/ui/EventViewSupport.h"
#include "matches/ui/MatchRatingSheet.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimeZone>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// One builder for the whole process. Being a local static it exists from the first call on, so it
// can be set at any point of start-up; until then it is empty.
ResponseControls::RatingSheetBuilder& ratingBuilder() {
    static ResponseControls::RatingSheetBuilder builder;
    return builder;
}

// The gate's notice: a rounded inset panel.
class GateNotice : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved at each paint, so a repaint after a change of colour scheme picks
        // up the new one.
        painter.setBrush(BC::Colors::inset.resolve(BCEnvironment::instance().colorScheme(this)));
        painter.drawRoundedRect(rect(), 12, 12);
    }
};

// Runs detached, so no caller is there to receive an exception; it has to end here. The id is
// taken by value to live in the coroutine's frame across the wait.
QCoro::Task<void> retryDetail(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
        // The store keeps the failure in its detail errors.
    }
}

} // namespace

// The presenter looks the builder up each time it makes a rating sheet, so a new one counts from
// the next sheet on. Setting an empty one brings MatchRatingSheet back.
void ResponseControls::setRatingSheetBuilder(RatingSheetBuilder builder) { ratingBuilder() = std::move(builder); }

// Only the exact type "TRAINING" is worded as a training; every other type reads "to respond to
// this match."
QString ResponseControls::gateMessage(const PendingMatchRating& match, const Event& event, const QDateTime& now) {
    const QString kind = event.type == QLatin1String("TRAINING") ? QStringLiteral("training") : QStringLiteral("match");
    return "Rate " + match.event.phrase(now, QTimeZone::systemTimeZone()) + " to respond to this " + kind + ".";
}

ResponseControls::Model ResponseControls::compute(const AppStore& store, const Event& event, const QDateTime& now) {
    Model model;
    // The gate comes before everything else. The early return leaves the answer, error and reason
    // fields at their defaults, so a gated model carries no details of the response.
    if (auto gate = store.blockingMatchRating(event)) {
        model.gateMessage = gateMessage(*gate, event, now);
        model.gate = std::move(gate);
        return model;
    }
    model.saved = store.responseStatus(event);
    const bool loading = store.loadingDetails().contains(event.id);
    model.loading = loading;
    // The options need a held detail and no save or load in progress. After a failed first load,
    // for example, they stay visible but disabled next to the recovery block, even if a saved
    // answer is known.
    model.optionsDisabled = !store.details().contains(event.id) || store.saving().contains(event.id) || loading;
    // The local copy keeps the map alive and unchanged while `found` and cend() are compared and
    // read.
    const auto errors = store.detailErrors();
    // "No response" is claimed only without an error: after a failed load, a missing answer may
    // just not have arrived.
    if (const auto found = errors.constFind(event.id); found != errors.cend())
        model.error = *found;
    else
        model.noResponse = !model.saved.has_value();
    if (model.saved)
        model.reason = savedReason(store, event.id);
    return model;
}

// A confirmed response wins by being there, even without a reason: the detail may still carry the
// reason of an earlier answer, which must not appear beside the new one. A reason of spaces only
// counts as none; any other is returned untrimmed.
std::optional<QString> ResponseControls::savedReason(const AppStore& store, const QString& eventID) {
    std::optional<QString> reason;
    const auto confirmed = store.confirmedResponses();
    const auto details = store.details();
    if (const auto c = confirmed.constFind(eventID); c != confirmed.cend())
        reason = c->reason;
    else if (const auto d = details.constFind(eventID); d != details.cend() && d->viewerRsvp)
        reason = d->viewerRsvp->reason;
    if (reason && reason->trimmed().isEmpty())
        reason.reset();
    return reason;
}

// Each sheet hangs on a property: a value in m_draft or m_rating is what its lambda builds the
// dialog from. The presenter is a child of the host and is deleted with it.
ResponseSheetPresenter::ResponseSheetPresenter(AppStore& store, QWidget* host)
    : QObject(host), m_store(store),
      m_sheet(host, &m_draft,
              [this](const ResponseDraft& draft) -> QDialog* { return new ResponseSheet(m_store, draft, {}); }),
      m_ratingSheet(host, &m_rating, [this](const MatchRatingTarget& target) -> QDialog* {
          if (ratingBuilder())
              return ratingBuilder()(target);
          return new MatchRatingSheet(m_store, target.eventID, {});
      }) {
    m_sheet.setFocusStandIn([this]() -> QWidget* {
        // Looked up by status rather than kept as a pointer, since the button that was clicked may
        // have been replaced while the sheet was open.
        QAbstractButton* picked = m_controls && m_picked ? m_controls->answerButton(*m_picked) : nullptr;
        // The options are one Tab stop, which rebuilt controls put on the saved answer: the
        // answer picked takes it back as the keyboard goes to it (the row then moves its stop).
        if (picked && picked->isVisible() && picked->isEnabled())
            picked->setFocusPolicy(Qt::TabFocus);
        return picked;
    });
    // Rated (or no longer held back), the controls show the answer row in the gate's place.
    m_ratingSheet.setFocusStandIn([this]() -> QWidget* {
        if (!m_controls)
            return nullptr;
        // Still gated, as after a sheet closed without a rating, the rate button is the place to
        // return to. Otherwise it is the option that holds the Tab stop, or null if none does.
        return m_controls->gated() ? static_cast<QWidget*>(m_controls->rateButton()) : m_controls->answerStop();
    });
}

QAbstractButton* ResponseControls::rateButton() const {
    return m_rate;
}

void ResponseSheetPresenter::open(const ResponseDraft& draft) {
    m_picked = draft.selected;
    m_draft = draft;
}

// Without a presenter from the caller the controls make their own as a child, which goes when they
// go; one passed in stays the caller's. The model is computed from currentEvent(), so a newer copy
// of the event in the store counts over the one given here.
ResponseControls::ResponseControls(AppStore& store, Event event, bool showsHeading, QWidget* parent,
                                   ResponseSheetPresenter* sheets)
    : QWidget(parent), m_store(store), m_event(std::move(event)), m_showsHeading(showsHeading),
      m_sheets(sheets ? sheets : new ResponseSheetPresenter(store, this)),
      m_render(this, [this] { return compute(m_store, currentEvent(), m_store.now()); },
               [this](const Model& model) { apply(model); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName("response-controls");
    m_sheets->answerFrom(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_heading = new BCTextLabel("Your response", [] { return BC::Typography::subheadline(); }, BC::Colors::ink, this);
    m_heading->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    m_heading->setVisible(m_showsHeading);
    layout->addWidget(m_heading);

    m_gate = new QWidget(this);
    m_gate->setObjectName("match-rating-gate-view");
    auto* gateLayout = new QVBoxLayout(m_gate);
    gateLayout->setContentsMargins(0, 0, 0, 0);
    gateLayout->setSpacing(12);
    auto* notice = new GateNotice(m_gate);
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(12, 12, 12, 12);
    noticeRow->setSpacing(12);
    auto* lock = new BCSymbolLabel("lock.fill", [] { return BC::Typography::subheadline(); }, BC::Colors::accent, notice);
    BCAccessible::setHidden(lock);
    noticeRow->addWidget(lock, 0, Qt::AlignTop);
    m_gateText = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::ink, notice);
    m_gateText->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    // The message includes wording taken from the match, which must be shown as typed and never
    // read as markup.
    m_gateText->setTextFormat(Qt::PlainText);
    m_gateText->setObjectName("match-rating-gate-message");
    noticeRow->addWidget(m_gateText, 1);
    BCAccessible::setCombined(notice);
    gateLayout->addWidget(notice);
    // m_gateMatch is read at the click, not here, where it isn't filled yet. apply() sets it
    // whenever it shows the gate, so a visible button has its match.
    m_rate = new BCButton("Rate match", "star.fill", BCButton::Variant::primary, BCButton::Size::medium, true, false,
                          [this] { m_sheets->rate(MatchRatingTarget{m_gateMatch.id}); }, m_gate);
    m_rate->setObjectName("match-rating-gate");
    gateLayout->addWidget(m_rate);
    layout->addWidget(m_gate);

    // Starts with no answer selected; the saved one arrives through apply().
    m_group = new BCRSVPGroup(std::nullopt, BCRSVPState::idle(), false, [this](ResponseStatus s) { pick(s); }, {}, this);
    m_group->setObjectName("response-options");
    layout->addWidget(m_group);
    m_loading = eventsui::progressLine(QString::fromUtf8("Loading response…"), this);
    m_loading->setObjectName("response-loading");
    layout->addWidget(m_loading);
    m_recovery = new eventsui::RecoveryBlock(QString::fromUtf8("Response details couldn’t refresh"), this);
    m_recovery->setObjectName("response-detail-error");
    // The task gets the store and a copy of the id, so it doesn't depend on these controls once
    // started.
    m_recovery->setRetry([this] { eventsui::detachedTasks().keep(retryDetail(&m_store, m_event.id)); });
    layout->addWidget(m_recovery);
    m_noResponse = new BCTextLabel("No response", [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    m_noResponse->setObjectName("response-none");
    layout->addWidget(m_noResponse);
    m_reason = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    m_reason->setObjectName("response-reason");
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setWordWrap(true);
    layout->addWidget(m_reason);
    // Has to follow the last widget, as apply() uses them all without null checks.
    m_render.flush();
}

QDialog* ResponseControls::presentedSheet() const { return m_sheets->current(); }

QAbstractButton* ResponseControls::answerButton(ResponseStatus status) const { return m_group->option(status); }

// Finds the option Tab would reach. The policy is tested as a bit mask, so Qt::StrongFocus, which
// includes Qt::TabFocus, counts too, while Qt::ClickFocus doesn't.
QAbstractButton* ResponseControls::answerStop() const {
    for (ResponseStatus status : ResponseStatuses::allCases)
        if (QAbstractButton* option = m_group->option(status); option && (option->focusPolicy() & Qt::TabFocus))
            return option;
    return nullptr;
}

// Every part below the gate is also tied to `!gated`, so the gate and the answer row never show
// together.
void ResponseControls::apply(const Model& model) {
    const bool gated = model.gate.has_value();
    m_gate->setVisible(gated);
    if (gated) {
        // Kept after the gate closes; it matters only to the rate button, which is hidden by then.
        m_gateMatch = model.gate->event;
        m_gateText->setText(model.gateMessage);
    }
    m_group->setVisible(!gated);
    // Runs while gated too: the gated model has no saved answer, so the hidden group is cleared
    // and gets its selection back with the next ungated model.
    m_group->setValues(model.saved, BCRSVPState::idle());
    m_group->setEnabled(!model.optionsDisabled);
    m_loading->setVisible(!gated && model.loading);
    m_recovery->setVisible(!gated && model.error.has_value());
    if (model.error)
        m_recovery->setMessage(*model.error);
    m_noResponse->setVisible(!gated && model.noResponse);
    m_reason->setVisible(!gated && model.reason.has_value());
    if (model.reason) {
        m_reason->setText(QStringLiteral("Reason: ") + *model.reason);
        // Set along with the text, so a screen reader doesn't go on reading an earlier reason.
        m_reason->setAccessibleName(m_reason->text());
    }
}

// Checks the rendered model again instead of relying on the buttons being disabled: a pick during
// a save, a load or a gate is dropped.
void ResponseControls::pick(ResponseStatus status) {
    const Model model = m_render.model();
    if (model.gate || model.optionsDisabled)
        return;
    QString previousReason;
    const auto confirmed = m_store.confirmedResponses();
    const auto details = m_store.details();
    // Gives the sheet the last known reason. Unlike in savedReason(), a confirmed response without
    // a reason lets the search go on to the detail's, and the text is passed on even if blank.
    if (auto c = confirmed.constFind(m_event.id); c != confirmed.cend() && c->reason)
        previousReason = *c->reason;
    else if (auto d = details.constFind(m_event.id); d != details.cend() && d->viewerRsvp && d->viewerRsvp->reason)
        previousReason = *d->viewerRsvp->reason;
    const Event event = currentEvent();
    // The fresh UUID makes each draft differ from the one before, even when the same answer is
    // picked twice. The draft carries both the saved answer and the one just picked.
    m_sheets->open(ResponseDraft{QUuid::createUuid(), event.id, event.title, std::nullopt, std::nullopt,
                                 m_store.responseStatus(event), previousReason, status, false, std::nullopt});
}

// The store's copy when it has one, else the event from the constructor. m_event itself stays as
// given and serves as the key, through its id.
Event ResponseControls::currentEvent() const {
    return eventsui::storedEvent(m_store, m_event.id).value_or(m_event);
}
