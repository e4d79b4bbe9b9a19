/*
 * Shows the guest invitation of one training in two widgets: a full page with places, guests,
 * reminders, waitlist and message, and a compact card with a places meter and one line of text.
 * Neither keeps the invitation itself. Loads go through AppStore, and the widgets redraw from the
 * store's sheet when its change signal fires. The page adds its own transient state (loading,
 * error, notice, share outcomes) and funnels changes through a queued render, which rebuilds the
 * content below a lasting header. Work that crosses a co_await runs in static coroutines, which
 * test a QPointer before touching the page again.
 */
#include "planner/desktop/TrainingGuestsInspector.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "club/guests/GuestBadge.h"
#include "club/guests/InviteGuestsSheet.h"
#include "club/guests/PlacesMeter.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/desktop/TrainingInspectorParts.h"
#include "store/AppStore.h"
#include "events/GuestShare.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shared label factory for both widgets. Wrapping is on by default, so a caller that needs a
// single line has to turn it off again, as the guest name row does.
BCTextLabel* guestsInspectorText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, QWidget* parent,
                                 const QString& id = {}) {
    auto* label = new BCTextLabel(text, std::move(font), colour, parent);
    // Guest names and the invitation message are shown through here. Automatic format detection
    // could read a name like <b>Ann</b> as markup; plain text shows the characters as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

// Painted rather than styled: a style sheet would pin the buttons inside to the palette they
// were polished with, so they kept light-appearance text on the dark card.
class GuestsInspectorCard : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Colours are resolved on each paint from the current scheme, so after a switch between light
    // and dark a repaint is enough and nothing cached has to be refreshed.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor line = BC::Desktop::Colors::separator.resolve(BCEnvironment::instance().colorScheme(this));
        painter.setPen(QPen(line, 1));
        painter.setBrush(BC::Desktop::Colors::pane.resolve(BCEnvironment::instance().colorScheme(this)));
        // A 1-wide pen is centred on its path, so the rectangle is inset by half a unit. At a
        // width of 200 the edges lie at 0.5 and 199.5, and the stroke covers 0 to 1 and 199 to 200
        // instead of being cut off at the widget's border.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// The layout installed here must stay a QVBoxLayout: callers cast card->layout() to that type in
// order to add nested layouts to it.
QFrame* guestsInspectorCard(QWidget* parent, int padding, const QString& id = {}) {
    auto* card = new GuestsInspectorCard(parent);
    card->setObjectName(id.isEmpty() ? QStringLiteral("trainingGuestsCard") : id);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(padding, padding, padding, padding);
    return card;
}

// Passed by name as the font function of section titles, so the label receives the function and
// not a finished QFont.
QFont guestsInspectorSection() { return BC::font(BC::TextStyle::caption, QFont::DemiBold); }

// The page and the summary both reload the sheet; the summary ignores every outcome.
QCoro::Task<void> guestsSummaryQuietLoad(AppStore* app, QString eventID) {
    // Swallowing everything keeps a failure from leaving the coroutine, where no caller handles
    // it. The card then goes on showing what the store holds.
    try {
        co_await app->loadGuestInvitation(std::move(eventID));
    } catch (...) {
    }
}

} // namespace

// One guest's "Copy message and link" with its outcome.
class TrainingGuestShareButton : public QWidget {
public:
    // Built anew by the page's render, so the label, icon and error reflect the share state at
    // that moment. The button never changes itself; a new state appears when the page renders
    // again and replaces it.
    TrainingGuestShareButton(TrainingGuestsInspector& page, const GuestInvitationSheet::Invitee& guest, QWidget* parent)
        : QWidget(parent) {
        // value() yields a default state for a guest who was never shared and adds no entry. The
        // map belongs to the page and is keyed by guest id, which is how "Copied" survives the
        // rebuilding of this button.
        const TrainingGuestsInspector::ShareState state = page.m_shares.value(guest.id);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(40, 0, 0, 0);
        auto* button = new QPushButton(state.copied ? QStringLiteral("Copied") : QStringLiteral("Copy message and link"),
                                       this);
        button->setIcon(BCIcon::icon(state.copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 13,
                                     BC::Colors::accent));
        button->setObjectName("training-copy-guest-link-" + guest.id);
        button->setFlat(true);
        // The click captures the page and the id, not this button, because copyShare schedules a
        // render that deletes the button while the request is still running. plannerTasks holds
        // the coroutine meanwhile.
        connect(button, &QPushButton::clicked, this,
                [page = QPointer(&page), id = guest.id] {
                    if (page)
                        plannerTasks().keep(copyShare(page, &page->m_app, page->m_eventID, id));
                });
        row->addWidget(button);
        if (state.error) {
            auto* error = guestsInspectorText(*state.error, [] { return BC::Typography::caption(); }, BC::Colors::danger,
                                              this, QStringLiteral("training-copy-guest-error"));
            row->addWidget(error, 1);
        }
        row->addStretch(1);
    }

    // Expects a live page on entry: the code before the co_await uses it unchecked, and the click
    // handler has just tested it. Strings are taken by value so that they live in the coroutine
    // frame across the suspension.
    static QCoro::Task<void> copyShare(QPointer<TrainingGuestsInspector> page, AppStore* app, QString eventID,
                                       QString guestID) {
        // Clears the message of an earlier failed attempt before the new request. operator[]
        // creates the guest's entry if this is the first one.
        page->m_shares[guestID].error.reset();
        page->scheduleRender();
        // The outcome is carried out of the try block because it is needed twice: for the
        // clipboard, which does not depend on the page, and for the page state, which does.
        std::exception_ptr failure;
        GuestShare share;
        try {
            share = co_await app->shareGuestInvitation(eventID, guestID);
        } catch (...) {
            failure = std::current_exception();
        }
        // Comes before the page check on purpose of order: if the coach closes the page during the
        // request, the text still reaches the clipboard. After a failure the clipboard keeps its
        // previous content.
        if (!failure) {
            // The clipboard only (never the selection), and the text is never logged.
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear(QClipboard::Clipboard);
            clipboard->setText(share.text, QClipboard::Clipboard);
        }
        // The page may have been destroyed during the await; from here on its members are written.
        if (!page)
            co_return;
        if (!failure)
            page->m_shares[guestID].copied = true;
        else
            page->m_shares[guestID].error = APIError::userMessage(failure);
        page->scheduleRender();
    }
};

// Builds the lasting parts once: the header and an empty m_content. Everything that depends on the
// sheet is filled in by render, so the header widgets must exist before the first call to it.
TrainingGuestsInspector::TrainingGuestsInspector(AppStore& app, QString eventID, QWidget* parent)
    : QWidget(parent), m_app(app), m_eventID(std::move(eventID)) {
    setObjectName(QStringLiteral("training-guests-inspector"));
    // The helper returns the layout of the scrolled page; its parent widget, not this one, is the
    // parent for the header and the content.
    QVBoxLayout* layout = traininginspector::inspectorScrollPage(this);
    QWidget* page = layout->parentWidget();

    auto* header = new QHBoxLayout;
    header->addWidget(guestsInspectorText(QStringLiteral("Guests"), [] { return BC::Typography::headline(); },
                                          BC::Colors::ink, page));
    m_sent = guestsInspectorText(QString(), [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary,
                                 page, QStringLiteral("training-guests-sent"));
    header->addWidget(m_sent);
    header->addStretch(1);
    auto* busy = new QProgressBar(page);
    // A range of 0 to 0 makes QProgressBar show a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setMaximumWidth(40);
    busy->setAccessibleName(QStringLiteral("Refreshing guests"));
    m_loadingMark = busy;
    header->addWidget(m_loadingMark);
    m_refresh = BCButton::iconOnly(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh guests"),
                                   BCButton::Variant::ghost, BCButton::Size::small, page);
    m_refresh->setObjectName(QStringLiteral("training-guests-refresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh guests"));
    connect(m_refresh, &BCButton::clicked, this, [this] { load(); });
    header->addWidget(m_refresh);
    m_invite = new BCButton(QString::fromUtf8("Invite Guests…"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, page);
    m_invite->setObjectName(QStringLiteral("training-invite-guests"));
    connect(m_invite, &BCButton::clicked, this, [this] { invite(); });
    header->addWidget(m_invite);
    layout->addLayout(header);
    // Only the children of this widget are thrown away on a render. The refresh and invite buttons
    // sit outside it and keep their identity and focus.
    m_content = new QWidget(page);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    layout->addWidget(m_content);
    layout->addStretch(1);

    // The three signals lead to a queued render, so several of them arriving together cost one
    // rebuild.
    for (auto signal : {&AppStore::guestInvitationsChanged, &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_app, signal, this, [this] { scheduleRender(); });
    m_tasks = new BCViewTasks(this);
    // The lambda takes a QPointer, the store and a copy of the id rather than this, since the load
    // may finish after the page is gone.
    m_tasks->task(QStringLiteral("load"), [self = QPointer(this), app = &m_app, id = m_eventID](CancellationToken token) {
        return runLoad(self, app, id, std::move(token));
    }, m_eventID);
    // Called directly, not queued, so a sheet already in the store is visible at once instead of
    // after a turn of the event loop.
    render();
}

// Returns an empty list when nothing was sent; otherwise copies of the waitlisted guests in order
// of their position.
QList<GuestInvitationSheet::Invitee> TrainingGuestsInspector::waitlist(const GuestInvitationSheet& sheet) {
    QList<GuestInvitationSheet::Invitee> waiting;
    if (!sheet.invitation)
        return waiting;
    for (const auto& guest : sheet.invitation->guests)
        if (guest.status == GuestInviteeStatus::waitlisted)
            waiting.append(guest);
    // A guest without a position counts as 0 and comes first: positions 3, none, 1 become none, 1,
    // 3. The stable sort keeps guests with equal positions in the order of the invitation.
    std::stable_sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) {
        return a.waitlistPosition.value_or(0) < b.waitlistPosition.value_or(0);
    });
    return waiting;
}

// Expects a count above zero, which render checks before it creates the button. For 3 the title is
// "Remind the 3 open ones".
QString TrainingGuestsInspector::remindTitle(qsizetype open) {
    if (open == 1)
        return QStringLiteral("Remind the open one");
    return "Remind the " + QString::number(open) + " open ones";
}

// The count comes from the reply to the reminder request, not from the number on the button, so
// the two may differ. Zero takes the plural path through counted.
QString TrainingGuestsInspector::remindedText(qint64 reminded) {
    if (reminded == 1)
        return QStringLiteral("Reminded 1 guest.");
    return "Reminded " + counted(reminded, QStringLiteral("guest"), QStringLiteral("guests")) + QStringLiteral(".");
}

// Reload behind the Refresh button and after the invite sheet. It runs under plannerTasks with a
// default token, apart from the keyed task started in the constructor.
void TrainingGuestsInspector::load() {
    const QPointer<TrainingGuestsInspector> self(this);
    const CancellationToken never;
    plannerTasks().keep(runLoad(self, &m_app, m_eventID, never));
}

QCoro::Task<void> TrainingGuestsInspector::runLoad(QPointer<TrainingGuestsInspector> self, AppStore* app,
                                                   QString eventID, CancellationToken token) {
    // Leaves before touching any state when the page is gone or the user is no coach, so neither
    // the busy mark nor an old error changes.
    if (!self || !app->isCoach())
        co_return;
    self->m_loading = true;
    self->m_error.reset();
    self->scheduleRender();
    std::exception_ptr failure;
    try {
        // No result is taken here: the sheet lands in the store, and render reads it from there.
        co_await app->loadGuestInvitation(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A cancelled load is not an error to show, whether the exception says so or the token does.
    // The loading flag is still cleared below, or Refresh would stay disabled.
    if (failure && !isCancellation(failure) && !token.isCancelled())
        self->m_error = APIError::userMessage(failure);
    self->m_loading = false;
    self->scheduleRender();
}

// The flag is needed besides the disabled button: the button is only replaced by the queued
// render, so a second click could arrive before that and send the reminder twice.
void TrainingGuestsInspector::remindOpenGuests() {
    if (m_reminding)
        return;
    m_reminding = true;
    m_notice.reset();
    scheduleRender();
    plannerTasks().keep(runRemind(QPointer(this), &m_app, m_eventID));
}

// Touches the page only after the await and only if it still exists; the request itself runs to
// its end either way.
QCoro::Task<void> TrainingGuestsInspector::runRemind(QPointer<TrainingGuestsInspector> self, AppStore* app,
                                                     QString eventID) {
    std::exception_ptr failure;
    qint64 reminded = 0;
    try {
        reminded = co_await app->remindGuestInvitation(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // Success and failure share m_notice, which is drawn under the guest list. A failed
        // reminder therefore leaves m_error, and with it the load notice, alone.
        self->m_notice = remindedText(reminded);
        BCAnnouncer::announce(*self->m_notice, self);
    } else {
        self->m_notice = APIError::userMessage(failure);
    }
    // Reset after both outcomes; otherwise the early return in remindOpenGuests would block
    // further reminders.
    self->m_reminding = false;
    self->scheduleRender();
}

// The callback may come after the page has been destroyed, hence the QPointer.
void TrainingGuestsInspector::invite() {
    InviteGuestsSheet::present(m_app, m_eventID, this, [self = QPointer(this)] {
        if (self)
            self->load();
    });
}

// Merges requests: the first one sets the flag and queues a call, later ones return until render
// clears it. With this as the context object, Qt drops the queued call if the page is destroyed
// first.
void TrainingGuestsInspector::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

// Rebuilds the content from the store and the page's own state. There are three shapes: a loading
// line, an error notice alone, or the sheet with an error notice above it if the last load failed.
void TrainingGuestsInspector::render() {
    // Cleared first, so a change that occurs during the rebuild queues another render and is not
    // lost.
    m_renderQueued = false;
    const auto sheets = m_app.guestInvitations();
    const std::optional<GuestInvitationSheet> sheet =
        sheets.contains(m_eventID) ? std::optional(sheets.value(m_eventID)) : std::nullopt;
    // Empty in two cases: no sheet is loaded, or the sheet has no invitation yet. The conditional
    // produces a temporary copy, whose lifetime the const reference extends to the end of the
    // function.
    const auto& invitation = sheet ? sheet->invitation : std::optional<GuestInvitationSheet::Invitation>();
    m_sent->setVisible(invitation.has_value());
    if (invitation)
        m_sent->setText("sent " + shortTimeText(invitation->sentAt));
    m_loadingMark->setVisible(m_loading);
    m_refresh->setEnabled(!m_loading);
    // Inviting is blocked only once an invitation has ended. With no sheet or no invitation the
    // button stays enabled, since that is how the first one is sent.
    m_invite->setEnabled(!(invitation && invitation->ended));

    // Direct children are enough, as they take their own descendants with them. deleteLater
    // matters because a render can follow from an action of one of these widgets; they leave the
    // layout when the event loop deletes them, while the new ones are appended behind.
    for (QWidget* child : m_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    // The cast relies on the constructor having given m_content a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    // Retrying hands the notice a new runLoad task. Any sheet loaded earlier is still drawn below,
    // so a failed refresh does not empty the page.
    if (m_error)
        layout->addWidget(new TrainingAttendanceNotice(
            QString::fromUtf8("Guests couldn’t load"), *m_error,
            [self = QPointer(this), app = &m_app, id = m_eventID] {
                const CancellationToken never;
                return runLoad(self, app, id, never);
            }, m_content));
    // Without a sheet there are no places or guests to draw, so the method ends here. The loading
    // line is left out if the error notice already explains the gap.
    if (!sheet) {
        if (!m_error) {
            auto* line = new QWidget(m_content);
            auto* lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            auto* bar = new QProgressBar(line);
            bar->setRange(0, 0);
            bar->setMaximumWidth(60);
            lineLayout->addWidget(bar);
            lineLayout->addWidget(new QLabel(QString::fromUtf8("Loading guests…"), line));
            lineLayout->addStretch(1);
            layout->addWidget(line);
        }
        return;
    }

    const GuestPlaces& places = sheet->places;
    auto* placesCard = guestsInspectorCard(m_content, 14, QStringLiteral("training-guests-places"));
    auto* taken = new QHBoxLayout;
    // Team members and guests draw on the same places: 8 members and 3 guests going show as 11.
    // Waitlisted guests are not part of this sum.
    taken->addWidget(guestsInspectorText(QLocale().toString(places.teamMembersGoing + places.guestsGoing), [] {
        return BC::font(BC::TextStyle::title2, QFont::Bold);
    }, BC::Colors::ink, placesCard, QStringLiteral("training-guests-taken")));
    taken->addWidget(guestsInspectorText("of " + counted(places.maxPlayers, QStringLiteral("spot"), QStringLiteral("spots")) + QStringLiteral(" taken"),
                                         [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary,
                                         placesCard));
    taken->addStretch(1);
    static_cast<QVBoxLayout*>(placesCard->layout())->addLayout(taken);
    placesCard->layout()->addWidget(new PlacesMeter(places, 8, std::nullopt, placesCard));
    placesCard->layout()->addWidget(new PlacesLegend(placesCard));
    layout->addWidget(placesCard);

    if (!invitation) {
        layout->addWidget(guestsInspectorText(
            QStringLiteral("No guests invited yet. Offer the free places: the first ones to say yes get them."),
            [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary, m_content,
            QStringLiteral("training-guests-none")));
    } else {
        // Created with no padding and then given 12 at the sides only, because the guest rows
        // bring their own 8 above and below.
        auto* list = guestsInspectorCard(m_content, 0, QStringLiteral("training-guests-list"));
        list->layout()->setContentsMargins(12, 0, 12, 0);
        list->layout()->setSpacing(0);
        bool first = true;
        for (const auto& guest : invitation->guests) {
            // Dividers go between guests, so three guests get two. A share button is added after
            // its guest's row and thus stays on the same side of the divider.
            if (!first) {
                auto* divider = new QFrame(list);
                divider->setFrameShape(QFrame::HLine);
                list->layout()->addWidget(divider);
            }
            first = false;
            auto* row = new QWidget(list);
            row->setObjectName("training-guest-" + guest.id);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 8, 0, 8);
            rowLayout->addWidget(new GuestInitials(guest.name, 30, row));
            auto* name = guestsInspectorText(guest.name, [] { return BC::font(BC::TextStyle::callout, QFont::DemiBold); },
                                             BC::Colors::ink, row);
            // Undoes the wrapping set by the label factory, so that a name stays on one line
            // beside its badge.
            name->setWordWrap(false);
            rowLayout->addWidget(name);
            rowLayout->addStretch(1);
            // Keeps at least 6 between name and badge even when a long name squeezes the stretch
            // to nothing.
            rowLayout->addSpacing(6);
            rowLayout->addWidget(new InviteeStateBadge(guest.state(), row));
            list->layout()->addWidget(row);
            if (guest.canShare())
                list->layout()->addWidget(new TrainingGuestShareButton(*this, guest, list));
        }
        // The sheet decides who can be reminded. With nobody left the divider and button are
        // omitted altogether, not just disabled.
        const qsizetype open = sheet->remindable().size();
        if (open > 0) {
            auto* divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            list->layout()->addWidget(divider);
            auto* remind = new QPushButton(remindTitle(open), list);
            remind->setIcon(BCIcon::icon(QStringLiteral("bell"), 14, BC::Colors::accent));
            remind->setObjectName(QStringLiteral("training-remind-guests"));
            remind->setFlat(true);
            // While a reminder is running or after the invitation has ended, the button stays
            // visible but cannot be pressed.
            remind->setEnabled(!m_reminding && !invitation->ended);
            connect(remind, &QPushButton::clicked, this, [this] { remindOpenGuests(); });
            list->layout()->addWidget(remind);
        }
        if (m_notice)
            list->layout()->addWidget(guestsInspectorText(*m_notice, [] { return BC::Typography::caption(); },
                                                          BC::Desktop::Colors::textSecondary, list,
                                                          QStringLiteral("training-guests-notice")));
        layout->addWidget(list);

        // This section appears even when nobody is waiting, because its card also carries the text
        // explaining the waitlist or the end of the invitation.
        auto* waiting = new QWidget(m_content);
        auto* waitingLayout = new QVBoxLayout(waiting);
        waitingLayout->setContentsMargins(0, 0, 0, 0);
        waitingLayout->addWidget(guestsInspectorText(QStringLiteral("Waitlist"), guestsInspectorSection,
                                                     BC::Desktop::Colors::textSecondary, waiting));
        auto* waitingCard = guestsInspectorCard(waiting, 12, QStringLiteral("training-guests-waitlist"));
        for (const auto& guest : this->waitlist(*sheet))
            waitingCard->layout()->addWidget(guestsInspectorText(
                QString::number(guest.waitlistPosition.value_or(1)) + ". " + guest.name,
                [] { return BC::Typography::callout(); }, BC::Colors::ink, waitingCard));
        waitingCard->layout()->addWidget(guestsInspectorText(
            invitation->ended ? QStringLiteral("The training has started, so the invitation has ended.")
                              : QStringLiteral("First come, first served. Further yeses wait here and move up when "
                                               "someone cancels. Invitations end when the training starts."),
            [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary, waitingCard));
        waitingLayout->addWidget(waitingCard);
        layout->addWidget(waiting);

        auto* message = new QWidget(m_content);
        auto* messageLayout = new QVBoxLayout(message);
        messageLayout->setContentsMargins(0, 0, 0, 0);
        messageLayout->addWidget(guestsInspectorText(QStringLiteral("Message"), guestsInspectorSection,
                                                     BC::Desktop::Colors::textSecondary, message));
        auto* messageCard = guestsInspectorCard(message, 12, QStringLiteral("training-guests-message"));
        auto* text = guestsInspectorText(invitation->message, [] { return BC::Typography::callout(); }, BC::Colors::ink,
                                         messageCard);
        // Lets the coach select and copy the message, with the keyboard as well as the mouse.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        messageCard->layout()->addWidget(text);
        messageLayout->addWidget(messageCard);
        layout->addWidget(message);
    }
    // Appears with or without an invitation, as long as a sheet is loaded; the loading and
    // error-only shapes have returned before this point.
    layout->addWidget(guestsInspectorText(
        QString::fromUtf8("Guests see this training, who else is coming and the hall. They don’t see ranks, fines, "
                          "stats or other events."),
        [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary, m_content));
}

// --- Summary ---------------------------------------------------------------------------------

TrainingGuestsSummary::TrainingGuestsSummary(AppStore& app, QString eventID, std::function<void()> showDetails,
                                             QWidget* parent)
    : QWidget(parent), m_app(app), m_eventID(std::move(eventID)) {
    // The title row with its buttons is built once; only m_places is refilled by render.
    setObjectName(QStringLiteral("training-guests-summary"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = guestsInspectorCard(this, 12, QStringLiteral("training-guests-summary-card"));
    card->layout()->setSpacing(10);
    outer->addWidget(card);
    auto* title = new QHBoxLayout;
    title->addWidget(guestsInspectorText(QStringLiteral("Guests"), [] {
        return BC::font(BC::TextStyle::subheadline, QFont::DemiBold);
    }, BC::Colors::ink, card));
    title->addStretch(1);
    auto* details = new QPushButton(QStringLiteral("Details"), card);
    details->setObjectName(QStringLiteral("training-guests-details"));
    details->setFlat(true);
    // showDetails may be an empty std::function, and calling one throws, so it is tested at the
    // click.
    connect(details, &QPushButton::clicked, this, [showDetails = std::move(showDetails)] {
        if (showDetails)
            showDetails();
    });
    title->addWidget(details);
    auto* invite = new BCButton(QString::fromUtf8("Invite Guests…"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, card);
    invite->setObjectName(QStringLiteral("training-attendance-invite-guests"));
    // After the sheet the reload captures the store and the id instead of this, so it does not
    // depend on the card still existing. Its result comes back through guestInvitationsChanged.
    connect(invite, &BCButton::clicked, this, [this] {
        InviteGuestsSheet::present(m_app, m_eventID, this, [app = &m_app, id = m_eventID] {
            plannerTasks().keep(guestsSummaryQuietLoad(app, id));
        });
    });
    title->addWidget(invite);
    static_cast<QVBoxLayout*>(card->layout())->addLayout(title);
    // A container of its own for the meter and the line, so a render can clear it without deleting
    // the buttons above.
    m_places = new QWidget(card);
    auto* places = new QVBoxLayout(m_places);
    places->setContentsMargins(0, 0, 0, 0);
    card->layout()->addWidget(m_places);
    connect(&m_app, &AppStore::guestInvitationsChanged, this, [this] { render(); });
    m_tasks = new BCViewTasks(this);
    // The key passed with the task describes the answers known now. The connections below replace
    // it with setKey when the answers change, using the same task name "load".
    m_tasks->task(QStringLiteral("load"), [app = &m_app, id = m_eventID](CancellationToken) {
        return guestsSummaryQuietLoad(app, id);
    }, answersKey());
    // The server counts the places from the answers: once the store holds other answers for
    // this training (an answer saved, a guest added or removed), the card asks again.
    for (auto signal : {&AppStore::attendeesChanged, &AppStore::noResponseChanged})
        connect(&m_app, signal, this, [this] { m_tasks->setKey(QStringLiteral("load"), answersKey()); });
    render();
}

// Condenses the answers into a string that differs when they do. For event e1 with a at status 1,
// b at status 0 and two people without an answer it is "e1|a:1,b:0|2".
QString TrainingGuestsSummary::answersKey() const {
    QStringList answers;
    for (const Attendee& attendee : m_app.attendees().value(m_eventID))
        answers << attendee.user.id + QLatin1Char(':') + QString::number(int(attendee.status));
    // Sorting makes the key independent of the order in the store, so a mere reordering does not
    // look like a new answer.
    answers.sort();
    return m_eventID + QLatin1Char('|') + answers.join(QLatin1Char(',')) + QLatin1Char('|') +
           QString::number(m_app.noResponse().value(m_eventID).size());
}

// With 8 members and 3 guests going the line starts with 11. Five invited guests, three going and
// one waiting, then add " · 5 invited, 3 going, 1 waiting".
QString TrainingGuestsSummary::summaryLine(const GuestInvitationSheet& sheet) {
    const GuestPlaces& places = sheet.places;
    QString line = QString::number(places.teamMembersGoing + places.guestsGoing) + " of " +
                   counted(places.maxPlayers, QStringLiteral("spot"), QStringLiteral("spots")) + QStringLiteral(" taken");
    // An invitation with an empty guest list reads the same as none at all: "no guests invited".
    if (sheet.invitation && !sheet.invitation->guests.isEmpty()) {
        const auto& guests = sheet.invitation->guests;
        const auto count = [&](GuestInviteeStatus status) {
            return std::count_if(guests.cbegin(), guests.cend(), [&](const auto& g) { return g.status == status; });
        };
        line += QString::fromUtf8(" · ") + QString::number(guests.size()) + " invited, " +
                QString::number(count(GuestInviteeStatus::going)) + " going";
        // The waiting part is dropped at zero to keep the line short.
        if (const auto waiting = count(GuestInviteeStatus::waitlisted); waiting > 0)
            line += ", " + QString::number(waiting) + " waiting";
    } else {
        line += QString::fromUtf8(" · no guests invited");
    }
    return line;
}

// Runs directly on the store's signal without queuing. That signal covers the whole store, so a
// change to another training's sheet also leads here and redraws the same content.
void TrainingGuestsSummary::render() {
    for (QWidget* child : m_places->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    const auto sheets = m_app.guestInvitations();
    // The area stays hidden until a sheet for this training is in the store. As the quiet load
    // reports no failure, a first load that fails leaves just the title row.
    m_places->setVisible(sheets.contains(m_eventID));
    if (!sheets.contains(m_eventID))
        return;
    const GuestInvitationSheet sheet = sheets.value(m_eventID);
    m_places->layout()->addWidget(new PlacesMeter(sheet.places, 6, std::nullopt, m_places));
    m_places->layout()->addWidget(guestsInspectorText(summaryLine(sheet), [] { return BC::Typography::caption(); },
                                                      BC::Desktop::Colors::textSecondary, m_places,
                                                      QStringLiteral("training-guests-summary-line")));
}
