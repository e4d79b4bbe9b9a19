/*
 * Shows a guest the invitations to trainings and takes the answers to them. The answer buttons,
 * the card and the coming-up row each compute a Model from the store and their own fields, and
 * m_render hands it to the code that updates the widgets. A press runs from the buttons into a
 * coroutine on the store; a failure comes back through the setError callback into the card's
 * m_error. The coming-up row opens a sheet with a full card when an answer is to be changed. Each
 * constructor builds its widgets first and flushes m_render last, because applying a model touches
 * them.
 */
#include "club/guests/GuestInvitationCard.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "club/guests/GuestBadge.h"
#include "club/guests/GuestViewSupport.h"
#include "club/guests/PlacesMeter.h"
#include "club/HallTimes.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDateTile.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSheet.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

// The most first names the card lists before it counts the rest.
constexpr int kGuestComingNames = 8;

// Takes the font as a function, so that the label can ask for it again instead of keeping one
// fixed size. Plain text matters because event titles, places and names are written by people: a
// "<b>" in them has to appear as typed, not be read as markup.
BCTextLabel* guestCardText(const QString& text, QFont (*font)(), BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, [font] { return font(); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Looks up the loaded detail of an event and returns a copy. An empty result means the store holds
// no detail for that id, which callers treat as "nothing more to show", not as an error. The local
// `events` keeps the map alive while the iterator points into it.
std::optional<GuestEventDetail> guestCardDetail(const AppStore& store, const QString& eventID) {
    const auto events = store.guestEvents();
    if (const auto found = events.constFind(eventID); found != events.cend())
        return *found;
    return std::nullopt;
}

// The note's lock on its violet circle.
class GuestNoteLock : public QWidget {
public:
    explicit GuestNoteLock(QWidget* parent) : QWidget(parent) {
        // 40 points, or more where the symbol grows with the text.
        const auto fit = [this] {
            // The symbol's box is rounded up and given 12 points of room, 6 on each side. A box of
            // 24.3 gives 25 + 12 = 37, so the least of 40 holds; a box of 33.2 gives 34 + 12 = 46.
            const int side = std::max(40, int(std::ceil(BCIcon::boxSize(BC::Typography::headline().pixelSize()))) + 12);
            setFixedSize(side, side);
        };
        fit();
        BCKit::onTypeSizeChanged(this, fit);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BCSymbolLabel(QStringLiteral("lock"), [] { return BC::Typography::headline(); },
                                            BC::Colors::violet, this),
                          0, Qt::AlignCenter);
        BCAccessible::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BCKit::color(this, BC::Colors::violetSurface));
        // The symbol is a child widget, so it is painted after this circle and lies on top of it.
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// ---- Answer buttons ----------------------------------------------------------------------

GuestAnswerButtons::GuestAnswerButtons(AppStore& store, QString eventID,
                                       std::function<void(std::optional<QString>)> setError, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_setError(std::move(setError)),
      m_render(this,
               [this] {
                   // Both values are read afresh for each model, together with the text-size
                   // class. This function is set up before the constructor's body has made the
                   // layout and the buttons that apply dereferences, so the first flush has to
                   // stay at the body's end.
                   return compute(m_store, m_eventID, m_status.value(), m_pending.value(),
                                  BCEnvironment::instance().isAccessibilitySize());
               },
               [this](const Model& model) { apply(model); }) {
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_yes = new BCButton(tr("I’m in"), QStringLiteral("checkmark"), BCButton::Variant::secondary,
                         BCButton::Size::medium, true, false, [this] { press(GuestAnswer::yes); }, this);
    m_yes->setObjectName(QStringLiteral("guest-answer-yes"));
    m_no = new BCButton(tr("Not today"), QStringLiteral("xmark"), BCButton::Variant::secondary, BCButton::Size::medium,
                        true, false, [this] { press(GuestAnswer::no); }, this);
    m_no->setObjectName(QStringLiteral("guest-answer-no"));
    // Equal stretch gives both answers the same share of the width, whatever the length of their
    // titles.
    m_layout->addWidget(m_yes, 1);
    m_layout->addWidget(m_no, 1);
    BCAccessible::setLabel(this, tr("Your answer"));
    m_render.flush();
}

// The card's apply passes the invitation's status down here. It only stores what compute reads: it
// sends no answer and leaves a pending press as it is.
void GuestAnswerButtons::setStatus(std::optional<GuestInviteeStatus> status) {
    m_status = status;
}

GuestAnswerButtons::Model GuestAnswerButtons::compute(const AppStore& store, const QString& eventID,
                                                      std::optional<GuestInviteeStatus> status,
                                                      std::optional<GuestAnswer> pending, bool accessibilitySize) {
    Model model;
    model.yesSelected = status == GuestInviteeStatus::going || status == GuestInviteeStatus::waitlisted;
    model.noSelected = status == GuestInviteeStatus::declined;
    // The store's set covers answers to this event from wherever they were given, not just from
    // these buttons.
    const bool saving = store.guestAnswering().contains(eventID);
    // The button of this view's own answer stays enabled (pending ignores presses).
    model.yesEnabled = !saving || pending == GuestAnswer::yes;
    // While a "yes" from this view is being saved, yes stays enabled and shows as pending, and no
    // is disabled. In a second view of the same event, where nothing is pending, both buttons are
    // disabled until the saving ends.
    model.noEnabled = !saving || pending == GuestAnswer::no;
    model.yesPending = pending == GuestAnswer::yes;
    model.noPending = pending == GuestAnswer::no;
    model.stacked = accessibilitySize;
    return model;
}

void GuestAnswerButtons::apply(const Model& model) {
    m_layout->setDirection(model.stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_yes->setVariant(model.yesSelected ? BCButton::Variant::primary : BCButton::Variant::secondary);
    m_no->setVariant(model.noSelected ? BCButton::Variant::primary : BCButton::Variant::secondary);
    // The variant shows the choice by its look; the selected state tells it to assistive
    // technology. Both come from the same flag and have to change together.
    BCAccessible::setSelected(m_yes, model.yesSelected);
    BCAccessible::setSelected(m_no, model.noSelected);
    m_yes->setEnabled(model.yesEnabled);
    m_no->setEnabled(model.noEnabled);
    m_yes->setPending(model.yesPending);
    m_no->setPending(model.noPending);
}

// Starts saving an answer unless it is already the chosen one, its button is disabled or another
// press is still pending. m_pending is checked directly as well, so a second press is dropped even
// if the model at hand was computed before the first one.
void GuestAnswerButtons::press(GuestAnswer answer) {
    const Model model = m_render.model();
    const bool selected = answer == GuestAnswer::yes ? model.yesSelected : model.noSelected;
    const bool enabled = answer == GuestAnswer::yes ? model.yesEnabled : model.noEnabled;
    if (selected || !enabled || m_pending.value())
        return;
    // This has to be set before the coroutine starts. A QCoro task runs at once up to its first
    // suspension, so it could finish within the call below and clear m_pending; setting it
    // afterwards would leave the buttons pending for good.
    m_pending = answer;
    // A new attempt takes away the message of the previous one.
    if (m_setError)
        m_setError(std::nullopt);
    // The task may outlive these buttons, so it gets a guarded pointer and its own copy of the id.
    // `this->` is needed in the call because the parameter `answer` hides the method of that name.
    QPointer<GuestAnswerButtons> self(this);
    const QString eventID = m_eventID;
    guestTasks().keep(this->answer(self, &m_store, eventID, answer));
}

// Sends the answer and afterwards brings the buttons out of their pending state. It works on its
// parameters instead of `this`, since the widget may be deleted while the coroutine is suspended;
// they are taken by value because references could dangle by then. The store is a plain pointer
// and has to outlive the task.
QCoro::Task<void> GuestAnswerButtons::answer(QPointer<GuestAnswerButtons> self, AppStore* store, QString eventID,
                                             GuestAnswer answer) {
    QString failure;
    try {
        const GuestInvitationState state = co_await store->answerGuestInvitation(eventID, answer);
        BCAnnouncer::announce(state.answerAnnouncement(), self.data());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled answer (the account changed meanwhile) says nothing.
        if (!isCancellation(error))
            failure = APIError::userMessage(error);
    }
    // The buttons were deleted during the wait: their fields are gone and there is no place left
    // to show an error.
    if (!self)
        co_return;
    // `failure` is empty after a success and after a cancellation. In both cases the error that
    // press cleared stays cleared.
    if (!failure.isEmpty() && self->m_setError)
        self->m_setError(failure);
    // Runs after success, failure and cancellation alike. Without it press would go on ignoring
    // every further answer.
    self->m_pending = std::nullopt;
}

// ---- Invitation card ---------------------------------------------------------------------

QString GuestInvitationCard::closureMessage(const HallClosureNote& note) {
    // The appended text begins with its own full stop, so the reason is expected to come without
    // one.
    return HallTimes::closureReasonText(note) + tr(". The coach moves the training or cancels it.");
}

// Ten people give eight first names and " and 2 more"; exactly eight give all the names and no
// tail. An empty list would leave a bare "Coming: ", so compute calls this only when somebody is
// going.
QString GuestInvitationCard::comingText(const QList<GuestEventDetail::Person>& going) {
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(going.size(), kGuestComingNames); ++i)
        names.append(going[i].firstName);
    QString text = tr("Coming: ") + names.join(QStringLiteral(", "));
    if (going.size() > kGuestComingNames)
        text += tr(" and ") + QString::number(going.size() - kGuestComingNames) + tr(" more");
    return text;
}

GuestInvitationCard::Model GuestInvitationCard::compute(const AppStore& store, const GuestEvent& event, bool showsTeam,
                                                        const std::optional<QString>& error, bool accessibilitySize) {
    // Each optional that stays empty here makes apply hide the matching row. A card whose detail
    // is not loaded therefore still shows title, time and answer buttons, just without closure,
    // message, places and names.
    Model model;
    if (showsTeam && event.team)
        model.team = tr("Guest at ") + event.team->name;
    model.title = event.title;
    model.when = Event::dayTimeText(event.date, store.now(), QTimeZone::systemTimeZone(), QLocale());
    model.location = event.location;
    const std::optional<GuestEventDetail> detail = guestCardDetail(store, event.id);
    if (detail)
        model.closure = detail->hallClosure;
    // Empty both when there is no detail and when the detail has no invitation; the code below
    // does not tell the two apart.
    const std::optional<GuestInvitationState> invitation = detail ? detail->invitation : std::nullopt;
    if (invitation && !invitation->message.isEmpty())
        model.message = std::pair{invitation->coachName, invitation->message};
    if (invitation)
        model.places = invitation->places;
    if (detail && !detail->going.isEmpty())
        model.coming = comingText(detail->going);
    model.status = GuestEvent::answerLabel(event.viewerStatus, invitation);
    // The hint about moving up extends an existing label, so it needs model.status to be set. The
    // hourglass and the declined symbol depend on the invitation's own status; any other status
    // leaves the icon the Model starts with.
    if (model.status && invitation && invitation->status == GuestInviteeStatus::waitlisted) {
        model.statusIcon = StatusIcon::waitlisted;
        *model.status += tr(" · you move up when a spot opens");
    } else if (invitation && invitation->status == GuestInviteeStatus::declined) {
        model.statusIcon = StatusIcon::declined;
    }
    // Only a loaded invitation can say that it has ended. Without one, event.invited alone
    // decides, so an invited guest can answer before the detail arrives. Once it has ended the
    // buttons give way to the ended row; a guest who is not invited and whose invitation has not
    // ended sees neither.
    model.ended = invitation && invitation->ended;
    model.answerable = !model.ended && event.invited;
    // The marked button follows the invitation alone, not event.viewerStatus: until the detail is
    // loaded no button is marked.
    if (invitation)
        model.answerStatus = invitation->status;
    model.error = error;
    model.stacked = accessibilitySize;
    return model;
}

GuestInvitationCard::GuestInvitationCard(AppStore& store, GuestEvent event, bool showsTeam, bool featured,
                                         QWidget* parent)
    : BCSurface(featured ? BCSurfaceStyle::featured : BCSurfaceStyle::quiet, BCElevation::raised, 16, parent),
      m_store(store), m_event(std::move(event)), m_showsTeam(showsTeam),
      m_render(this,
               [this] {
                   return compute(m_store, m_event, m_showsTeam, m_error.value(),
                                  BCEnvironment::instance().isAccessibilitySize());
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("guest-invitation-") + m_event.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    m_teamRow = new QWidget(this);
    auto* teamLayout = new QHBoxLayout(m_teamRow);
    teamLayout->setContentsMargins(0, 0, 0, 0);
    teamLayout->setSpacing(8);
    teamLayout->addWidget(new GuestBadge(true, m_teamRow), 0, Qt::AlignVCenter);
    m_teamText = guestCardText(QString(), &BC::Typography::subheadline, BC::Colors::muted, m_teamRow);
    m_teamText->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    teamLayout->addWidget(m_teamText, 1, Qt::AlignVCenter);
    // Lets assistive technology read the badge and the team's name as one element.
    BCAccessible::setCombined(m_teamRow);
    column->addWidget(m_teamRow);

    auto* titleRow = new QWidget(this);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(12);
    // The tile takes its date straight from the event, not through the Model, so setEvent has to
    // update it separately.
    m_tile = new BCDateTile(m_event.date, QTimeZone::systemTimeZone(), BCDateTile::Tone::action,
                            BCDateTile::Size::standard, titleRow);
    titleLayout->addWidget(m_tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = guestCardText(QString(), &BC::Typography::title3, BC::Colors::ink, titleRow);
    m_when = guestCardText(QString(), &BC::Typography::subheadline, BC::Colors::muted, titleRow);
    m_location = guestCardText(QString(), &BC::Typography::subheadline, BC::Colors::muted, titleRow);
    texts->addWidget(m_title);
    texts->addWidget(m_when);
    texts->addWidget(m_location);
    titleLayout->addLayout(texts, 1);
    BCAccessible::setCombined(titleRow);
    column->addWidget(titleRow);

    m_closure = new BCBanner(QString(), QString(), BCBanner::Tone::warning, {}, nullptr, this);
    m_closure->setObjectName(QStringLiteral("guest-invitation-closure"));
    // The banner makes its own labels, which do not pass through guestCardText, so plain text is
    // set on them here.
    m_closure->titleLabel()->setTextFormat(Qt::PlainText);
    m_closure->messageLabel()->setTextFormat(Qt::PlainText);
    column->addWidget(m_closure);

    m_message = new GuestMessageBubble(this);
    m_message->setObjectName(QStringLiteral("guest-invitation-message"));
    column->addWidget(m_message);

    m_placesRow = new QWidget(this);
    m_placesLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_placesRow);
    m_placesLayout->setContentsMargins(0, 0, 0, 0);
    m_placesLayout->setSpacing(12);
    // Empty places are a placeholder: apply hides the row or fills the meter when the constructor
    // flushes.
    m_meter = new PlacesMeter(GuestPlaces{}, 8, QString(), m_placesRow);
    m_placesLayout->addWidget(m_meter, 1);
    m_spots = guestCardText(QString(), &BC::Typography::headline, BC::Colors::ink, m_placesRow);
    m_spots->setObjectName(QStringLiteral("guest-invitation-spots"));
    // A fixed policy keeps this label at the size of its text, so the meter with its stretch of 1
    // gets all the remaining width.
    m_spots->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The number of free places is not read out separately, as apply hands the meter a summary
    // text of the same places.
    BCAccessible::setHidden(m_spots);
    m_placesLayout->addWidget(m_spots, 0);
    column->addWidget(m_placesRow);

    m_coming = guestCardText(QString(), &BC::Typography::footnote, BC::Colors::muted, this);
    m_coming->setObjectName(QStringLiteral("guest-invitation-coming"));
    column->addWidget(m_coming);

    m_statusRow = new QWidget(this);
    m_statusRow->setObjectName(QStringLiteral("guest-answer-status"));
    auto* statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(8);
    m_statusIcon = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::subheadline(); },
                                     BC::Colors::success, m_statusRow);
    BCAccessible::setHidden(m_statusIcon);
    statusLayout->addWidget(m_statusIcon, 0, Qt::AlignVCenter);
    m_statusText = guestCardText(QString(), &BC::Typography::subheadline, BC::Colors::ink, m_statusRow);
    m_statusText->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    statusLayout->addWidget(m_statusText, 1, Qt::AlignVCenter);
    BCAccessible::setCombined(m_statusRow);
    column->addWidget(m_statusRow);

    m_endedRow = new QWidget(this);
    m_endedRow->setObjectName(QStringLiteral("guest-invitation-ended"));
    auto* endedLayout = new QHBoxLayout(m_endedRow);
    endedLayout->setContentsMargins(0, 0, 0, 0);
    endedLayout->setSpacing(6);
    endedLayout->addWidget(new BCSymbolLabel(QStringLiteral("lock.fill"), [] { return BC::Typography::footnote(); },
                                             BC::Colors::muted, m_endedRow),
                           0, Qt::AlignVCenter);
    endedLayout->addWidget(guestCardText(tr("The training has started, so the invitation has ended."),
                                         &BC::Typography::footnote, BC::Colors::muted, m_endedRow),
                           1);
    column->addWidget(m_endedRow);

    QPointer<GuestInvitationCard> self(this);
    // The buttons call this with nothing when a press begins and with a message when saving fails.
    // The failure arrives from a coroutine, hence the guarded pointer to the card. The text goes
    // into m_error, from where the next model carries it to m_errorText.
    m_buttons = new GuestAnswerButtons(store, m_event.id, [self](std::optional<QString> error) {
        if (self)
            self->m_error = std::move(error);
    }, this);
    column->addWidget(m_buttons);

    m_errorText = guestCardText(QString(), &BC::Typography::footnote, BC::Colors::danger, this);
    m_errorText->setObjectName(QStringLiteral("guest-answer-error"));
    column->addWidget(m_errorText);
    // Has to come last: apply uses every row made above, the buttons and the error label included.
    m_render.flush();
}

// Replaces the event with a newer state of the same one. The id must not change, because the
// buttons and the object name took theirs in the constructor.
void GuestInvitationCard::setEvent(GuestEvent event, bool featured) {
    setSurface(featured ? BCSurfaceStyle::featured : BCSurfaceStyle::quiet, BCElevation::raised, 16);
    // Checked after the surface is set: a card can become featured, or stop being so, while its
    // event stays equal.
    if (event == m_event)
        return;
    m_event = std::move(event);
    m_tile->setDate(m_event.date, QTimeZone::systemTimeZone());
    // compute reads m_event as a plain field, so the new event is rendered by this explicit flush.
    m_render.flush();
}

// Brings every row in line with the model, in any order of states. Labels are emptied when their
// value is missing, so no old text stays behind in a hidden row. The bubble and the meter keep
// their last content while hidden and are filled in the same pass that shows them.
void GuestInvitationCard::apply(const Model& model) {
    m_teamRow->setVisible(model.team.has_value());
    m_teamText->setText(model.team.value_or(QString()));
    m_title->setText(model.title);
    m_when->setText(model.when);
    m_location->setVisible(model.location.has_value());
    m_location->setText(model.location.value_or(QString()));
    m_closure->setVisible(model.closure.has_value());
    m_closure->titleLabel()->setText(model.closure ? model.closure->title() : QString());
    m_closure->messageLabel()->setText(model.closure ? closureMessage(*model.closure) : QString());
    m_message->setVisible(model.message.has_value());
    if (model.message)
        m_message->setMessage(model.message->first, model.message->second);
    m_placesRow->setVisible(model.places.has_value());
    if (model.places) {
        m_meter->setPlaces(GuestPlaces{model.places->maxPlayers, model.places->going, 0, model.places->openPlaces},
                           model.places->summaryText());
        m_spots->setText(model.places->remainingText());
    }
    // Under large text the number of places moves below the meter, with a smaller gap of 8 instead
    // of 12.
    m_placesLayout->setDirection(model.stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_placesLayout->setSpacing(model.stacked ? 8 : 12);
    m_coming->setVisible(model.coming.has_value());
    m_coming->setText(model.coming.value_or(QString()));
    m_statusRow->setVisible(model.status.has_value());
    m_statusText->setText(model.status.value_or(QString()));
    // Each case sets both symbol and colour, since the label keeps what the last model gave it. A
    // guest who moves from the waiting list to a place would otherwise still see the violet
    // hourglass.
    switch (model.statusIcon) {
    case StatusIcon::waitlisted:
        m_statusIcon->setSymbol(QStringLiteral("hourglass"));
        m_statusIcon->setColorToken(BC::Colors::violet);
        break;
    case StatusIcon::declined:
        m_statusIcon->setSymbol(QStringLiteral("xmark.circle.fill"));
        m_statusIcon->setColorToken(BC::Colors::muted);
        break;
    case StatusIcon::check:
        m_statusIcon->setSymbol(QStringLiteral("checkmark.circle.fill"));
        m_statusIcon->setColorToken(BC::Colors::success);
        break;
    }
    m_endedRow->setVisible(model.ended);
    m_buttons->setVisible(model.answerable);
    m_buttons->setStatus(model.answerStatus);
    m_errorText->setVisible(model.error.has_value());
    m_errorText->setText(model.error.value_or(QString()));
}

// ---- Coming-up row -----------------------------------------------------------------------

std::optional<GuestInvitationSheet::Invitee::State> GuestComingUpRow::badgeState(
    const GuestEvent& event, const std::optional<GuestInvitationState>& invitation) {
    using Kind = GuestInvitationSheet::Invitee::State::Kind;
    // Waiting comes before the viewer's status, so a "going" guest without a place gets the
    // waiting badge. Either source is enough. The position comes from the invitation: 3 stays 3,
    // while a missing detail or position counts as 1.
    if (event.waitlisted || (invitation && invitation->status == GuestInviteeStatus::waitlisted))
        return GuestInvitationSheet::Invitee::State{Kind::waitlisted,
                                                    invitation ? invitation->waitlistPosition.value_or(1) : 1};
    // No answer yet means no badge, and the row hides it.
    if (!event.viewerStatus)
        return std::nullopt;
    switch (*event.viewerStatus) {
    case ResponseStatus::going:
        return GuestInvitationSheet::Invitee::State{Kind::going};
    case ResponseStatus::notGoing:
        return GuestInvitationSheet::Invitee::State{Kind::declined};
    case ResponseStatus::maybe:
        return GuestInvitationSheet::Invitee::State{Kind::maybe};
    }
    return std::nullopt;
}

GuestComingUpRow::GuestComingUpRow(AppStore& store, GuestEvent event, QWidget* parent)
    : QWidget(parent), m_store(store), m_event(std::move(event)),
      m_render(this,
               [this] {
                   // The badge and the button combine the row's event with the store's detail,
                   // while the closure line comes from the detail alone. Without a detail the
                   // event decides by itself and no closure is shown.
                   const auto detail = guestCardDetail(m_store, m_event.id);
                   const auto invitation = detail ? detail->invitation : std::nullopt;
                   // The closed hall stays on the row once she answered, as it is on her card.
                   const std::optional<QString> closure =
                       detail && detail->hallClosure
                           ? std::optional(detail->hallClosure->title() + QStringLiteral(" \u00B7 ") +
                                           HallTimes::closureReasonText(*detail->hallClosure))
                           : std::nullopt;
                   return Model{badgeState(m_event, invitation), answerChangeable(m_event, invitation), closure};
               },
               [this](const Model& model) {
                   m_badge->setVisible(model.badge.has_value());
                   if (model.badge)
                       m_badge->setState(*model.badge);
                   m_change->setVisible(model.changeable);
                   m_closure->setVisible(model.closure.has_value());
                   m_closure->setText(model.closure.value_or(QString()));
                   // The sheet may be open when the invitation ends, so this runs with each new
                   // model and not just on a press.
                   if (!model.changeable && m_sheet)
                       m_sheet->reject(); // ended meanwhile: its card has nothing left to answer
               }) {
    setObjectName(QStringLiteral("guest-coming-up-") + m_event.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_tile = new BCDateTile(m_event.date, QTimeZone::systemTimeZone(), BCDateTile::Tone::quiet,
                            BCDateTile::Size::compact, this);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = guestCardText(QString(), &BC::Typography::headline, BC::Colors::ink, this);
    m_line = guestCardText(QString(), &BC::Typography::subheadline, BC::Colors::muted, this);
    m_closure = guestCardText(QString(), &BC::Typography::footnote, BC::Colors::warning, this);
    m_closure->setObjectName(QStringLiteral("guest-coming-up-closure"));
    m_closure->setWordWrap(true);
    // Hidden until a model brings a closure, so that the empty line takes no room.
    m_closure->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_line);
    texts->addWidget(m_closure);
    row->addLayout(texts, 1);
    // The default state only fills the constructor's argument; the model sets the real one or
    // hides the badge.
    m_badge = new InviteeStateBadge(GuestInvitationSheet::Invitee::State{}, this);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    // The one way to a given answer's buttons once the invitation has left "Invited".
    m_change = new BCButton(tr("Change answer"), QString(), BCButtonStyle::Variant::secondary,
                            BCButtonStyle::Size::small, false, false, {}, this);
    m_change->setObjectName(QStringLiteral("guest-change-answer-") + m_event.id);
    connect(m_change, &BCButton::activated, this, [this] { openAnswerSheet(); });
    row->addWidget(m_change, 0, Qt::AlignVCenter);
    BCAccessible::setCombined(this);
    // refresh writes the texts that come from the event alone, the flush after it everything that
    // also depends on the store.
    refresh();
    m_render.flush();
}

// True for an invited guest as long as no loaded invitation says it has ended; a missing detail
// counts as not ended. The card decides by the same rule whether to show its buttons, so the two
// have to stay in step, or the sheet would open without anything to press.
bool GuestComingUpRow::answerChangeable(const GuestEvent& event, const std::optional<GuestInvitationState>& invitation) {
    return event.invited && !(invitation && invitation->ended);
}

BCSheet* GuestComingUpRow::openAnswerSheet() {
    // The button's visibility stands for answerChangeable here. isVisible is also false while the
    // row or one of its parents is hidden, so callers get a null pointer then too.
    if (!m_change->isVisible())
        return nullptr;
    // A second call hands back the open sheet and does not stack another on top.
    if (m_sheet)
        return m_sheet;
    auto* sheet = new BCSheet(m_event.title, this);
    sheet->setObjectName(QStringLiteral("guest-answer-sheet"));
    // The sheet deletes itself when it closes, and the tests of m_sheet rely on that pointer being
    // null from then on.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // An answer saves as it is given: the sheet has nothing to cancel.
    sheet->cancelButton()->setTitle(tr("Done"));
    sheet->setContent(new GuestInvitationCard(m_store, m_event, true, false));
    // Remembered before it opens, so that a model arriving from now on can close it and a repeated
    // call finds it.
    m_sheet = sheet;
    sheet->open();
    return sheet;
}

// As on the card, the id has to stay the same: the row's and the button's object names were made
// from it. An equal event changes nothing and skips the work.
void GuestComingUpRow::setEvent(GuestEvent event) {
    if (event == m_event)
        return;
    m_event = std::move(event);
    m_tile->setDate(m_event.date, QTimeZone::systemTimeZone());
    refresh();
    m_render.flush();
}

void GuestComingUpRow::refresh() {
    m_title->setText(m_event.title);
    QString line = weekdayTimeText(m_event.date, QTimeZone::systemTimeZone(), QLocale());
    // With the location "Hall 2" the line ends in " · Hall 2"; without one it is just weekday and
    // time, with no separator left over.
    if (m_event.location)
        line += QStringLiteral(" · ") + *m_event.location;
    m_line->setText(line);
}

// ---- Visibility note ---------------------------------------------------------------------

GuestVisibilityNote::GuestVisibilityNote(QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent) {
    setObjectName(QStringLiteral("guest-visibility-note"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    // Aligned to the top, so the lock stays beside the first line when the text wraps over
    // several.
    row->addWidget(new GuestNoteLock(this), 0, Qt::AlignTop);
    row->addWidget(guestCardText(tr("As a guest you see only the trainings you’re invited to. Ranks, fines and stats "
                                    "stay with the team."),
                                 &BC::Typography::subheadline, BC::Colors::muted, this),
                   1);
    // The lock hides itself from assistive technology, which leaves the sentence as what the
    // combined note says.
    BCAccessible::setCombined(this);
}
