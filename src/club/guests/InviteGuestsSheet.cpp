/*
 * Runs the sheet that invites guests to one training, from loading the draft to reaching guests by
 * WhatsApp. The state lives in QProperty members. Edits, load() and runSend() only write those
 * members, compute() turns them into a Model, and apply() copies the Model into the widgets. The
 * loading and failure pages are built up front, while the editing and sent pages are built the
 * first time the Model asks for them and are only updated or shown after that. Both coroutines can
 * outlive the sheet, so after each wait they go through a QPointer before touching it.
 */
#include "club/guests/InviteGuestsSheet.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "club/guests/GuestViewSupport.h"
#include "club/guests/InviteGuestsParts.h"
#include "club/guests/PlacesMeter.h"
#include "design/BCRefusal.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "events/TextLength.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <limits>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Takes the font as a function pointer and wraps it in a lambda, so the label can ask for the font
// again instead of keeping one QFont. Plain text format matters because some texts hold guest
// names, which a label could otherwise interpret as rich text.
BCTextLabel* inviteText(const QString& text, QFont (*font)(), BCColor color, QWidget* parent = nullptr) {
    auto* label = new BCTextLabel(text, [font] { return font(); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A page of the sheet's scroll area: a column at most 600 wide, padded 20 by 16.
QWidget* inviteColumn(QVBoxLayout*& layout, int spacing) {
    // The page has no parent yet; inviteScroll() hands it to a scroll area. `layout` is an out
    // parameter and returns the inner column's layout, which is where callers add their content.
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 16);
    auto* column = new QWidget(page);
    column->setMaximumWidth(600);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    outer->addWidget(column, 1, Qt::AlignHCenter | Qt::AlignTop);
    return page;
}

QWidget* inviteScroll(QWidget* page) {
    auto* scroll = new QScrollArea;
    // Makes the page follow the width of the viewport. With the horizontal bar switched off,
    // content wider than the viewport could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership and reparents the page to its viewport. apply() relies on
    // this nesting: the page's parent is the viewport, and the viewport's parent is the scroll
    // area that sits in m_pages.
    scroll->setWidget(page);
    return scroll;
}

} // namespace

InviteGuestsSheet* InviteGuestsSheet::present(AppStore& store, const QString& eventID, QWidget* parent,
                                              std::function<void()> closed) {
    auto* sheet = new InviteGuestsSheet(store, eventID, parent);
    // The sheet deletes itself once closed, so the returned pointer is valid only until then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // An empty function is not connected, because calling it would throw std::bad_function_call.
    // QDialog emits finished for accept() and reject() alike, so one connection covers both ways
    // out.
    if (closed)
        QObject::connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    // open() shows the dialog window-modal and returns at once, so the caller gets the sheet while
    // it is still loading.
    sheet->open();
    return sheet;
}

// Static and fed only by its arguments, so the state shown can be worked out without a sheet or a
// store.
InviteGuestsSheet::Model InviteGuestsSheet::compute(const std::optional<GuestInvitationDraft>& draft,
                                                    const std::optional<QString>& loadError, bool sending,
                                                    const std::optional<QString>& sendError,
                                                    const QList<GuestCandidate>& whatsApp, bool showsOtherTeams,
                                                    bool accessibilitySize) {
    Model model;
    // The order decides which page wins. The draft stays set after a send, so the WhatsApp guests
    // must be tested first: with a draft and one such guest the content is `sent`, not `editing`.
    // A draft also wins over a load error, and with none of the three the Model keeps its default,
    // `loading`.
    if (!whatsApp.isEmpty())
        model.content = Content::sent;
    else if (draft)
        model.content = Content::editing;
    else if (loadError)
        model.content = Content::loadFailed;
    model.loadError = loadError;
    model.draft = draft;
    model.sending = sending;
    model.sendError = sendError;
    model.whatsApp = whatsApp;
    model.showsOtherTeams = showsOtherTeams;
    model.stacked = accessibilitySize;
    return model;
}

std::optional<QString> InviteGuestsSheet::messageNote(const std::optional<GuestInvitationDraft>& draft) {
    // Without a draft there is nothing to measure, so there is no note either. The limit is
    // checked with fitsGraphemeLimit() and not with QString::size(), which counts UTF-16 units and
    // so counts many emoji as two or more.
    if (!draft || fitsGraphemeLimit(draft->message, GuestInvitationDraft::maxMessageLength))
        return std::nullopt;
    return tr("Up to ") + QString::number(GuestInvitationDraft::maxMessageLength) + tr(" characters.");
}

// The stepper changes only draft.maxPlayers and leaves draft.places as loaded, so the open places
// are worked out again here. With a maximum of 14, 9 team members and 2 guests, 14 - 11 leaves 3
// open. With a maximum of 10 and 12 going, the result of -2 becomes 0.
GuestPlaces InviteGuestsSheet::editedPlaces(const GuestInvitationDraft& draft) {
    const GuestPlaces& places = draft.places;
    // Saturating: hostile counts never overflow.
    qint64 taken = 0;
    if (__builtin_add_overflow(places.teamMembersGoing, places.guestsGoing, &taken))
        taken = std::numeric_limits<qint64>::max();
    qint64 open = 0;
    // This can overflow only for a negative maximum against a huge `taken`; no places are open
    // then.
    if (__builtin_sub_overflow(draft.maxPlayers, taken, &open))
        open = 0;
    // The counts of those going are passed on unclamped; only the open places are held at zero or
    // above.
    return GuestPlaces{draft.maxPlayers, places.teamMembersGoing, places.guestsGoing, std::max<qint64>(0, open)};
}

InviteGuestsSheet::InviteGuestsSheet(AppStore& store, QString eventID, QWidget* parent)
    : BCSheet(tr("Invite guests"), parent), m_store(store), m_eventID(std::move(eventID)),
      m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   // Reads each input of the Model in one place. A new piece of state that should
                   // affect the widgets has to be read here and passed through compute().
                   return compute(m_draft.value(), m_loadError.value(), m_sending.value(), m_sendError.value(),
                                  m_whatsApp.value(), m_showsOtherTeams.value(),
                                  BCEnvironment::instance().isAccessibilitySize());
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("invite-guests"));
    setMinimumSize(460, 620);
    resize(520, 680);
    cancelButton()->setObjectName(QStringLiteral("invite-guests-close"));
    cancelButton()->setSystemImage(QStringLiteral("xmark"));

    // Created without a parent; setContent() below places it in the sheet.
    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_pages = new QStackedWidget(m_body);
    body->addWidget(m_pages, 1);

    // The loading page must be added first and the failure page second, because apply() selects
    // them by index 0 and 1. The pages built later are selected by widget.
    QVBoxLayout* loadingLayout = nullptr;
    m_loadingPage = inviteColumn(loadingLayout, 20);
    auto* loading = new BCProgressBar(tr("Loading guests…"), std::nullopt);
    loading->setObjectName(QStringLiteral("invite-guests-loading"));
    loadingLayout->addWidget(loading);
    m_pages->addWidget(inviteScroll(m_loadingPage));

    // Stays empty for now. apply() fills m_failedLayout when there is an error to show.
    m_failedPage = inviteColumn(m_failedLayout, 20);
    m_pages->addWidget(inviteScroll(m_failedPage));

    // The send bar sits below m_pages, outside the scroll areas, so it stays in view while the
    // editing page scrolls.
    m_sendBar = new QWidget(m_body);
    auto* bar = new QHBoxLayout(m_sendBar);
    bar->setContentsMargins(20, 12, 20, 12);
    m_send = new BCButton(tr("Invite guests"), QStringLiteral("paperplane"), BCButton::Variant::primary,
                          BCButton::Size::large, true, false, [this] { guestTasks().keep(send()); }, m_sendBar);
    m_send->setObjectName(QStringLiteral("invite-guests-send"));
    setDefaultButton(m_send);
    m_send->setMaximumWidth(600);
    // Full width up to 600 points, centred beyond.
    bar->addStretch(1);
    // Stretch 100 against 1 and 1 gives the button about 98% of the spare width. Once it reaches
    // its maximum of 600, the two outer stretches share the rest equally.
    bar->addWidget(m_send, 100);
    bar->addStretch(1);
    body->addWidget(m_sendBar);
    setContent(m_body);

    // Bound to m_toast, so assigning that property is all that buildSent() does to raise a toast.
    m_toastPresenter = new BCToastPresenter(m_body, QBindable<std::optional<BCToast>>(&m_toast), {});

    QPointer<InviteGuestsSheet> self(this);
    // Shown with no draft, the sheet loads it; a draft loaded once is kept.
    m_tasks->task(QStringLiteral("load"), [self](CancellationToken) -> QCoro::Task<void> {
        if (self && !self->m_draft.value())
            co_await self->load();
    });
    // Must come after the widgets above exist, because apply() uses m_pages, m_sendBar and m_send
    // without null checks.
    m_render.flush();
}

// Also serves as the retry of the failure page. Clearing the error first makes compute() fall back
// to `loading` while no draft is there.
QCoro::Task<void> InviteGuestsSheet::load() {
    m_loadError = std::nullopt;
    QPointer<InviteGuestsSheet> self(this);
    // The store pointer and the event ID are copied into the coroutine frame, so the call below
    // does not depend on members of a sheet that may be deleted during the wait.
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    GuestInvitationSheet sheet;
    bool loaded = false;
    QString failure;
    try {
        sheet = co_await store->loadGuestInvitation(eventID);
        loaded = true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled load is not reported as an error: `failure` stays empty, neither property is
        // set, and the sheet stays on the loading page.
        if (!isCancellation(error))
            failure = APIError::userMessage(error);
    }
    // The sheet may have been closed and deleted during the wait; from here on only `self` may be
    // used.
    if (!self)
        co_return;
    // Setting the draft switches the Model to `editing`; setting the error switches it to
    // `loadFailed`.
    if (loaded)
        self->m_draft = GuestInvitationDraft(sheet);
    else if (!failure.isEmpty())
        self->m_loadError = failure;
}

QCoro::Task<void> InviteGuestsSheet::send() {
    // The second test stops a double click or a retry from sending twice. It works because a QCoro
    // task runs at once up to its first suspension, so m_sending is set below before another click
    // can be handled.
    if (!m_draft.value() || m_sending.value())
        co_return;
    // A copy of the draft as it stands is what is sent.
    const GuestInvitationDraft sent = *m_draft.value();
    // Set before anything is awaited. toggle() and reject() test this flag, and apply() uses it to
    // disable the cancel button and mark the send button as pending.
    m_sending = true;
    // Removes the previous error, so applyEditing() takes its recovery view away while the new
    // attempt runs.
    m_sendError = std::nullopt;
    setDismissRefused(true);
    QPointer<InviteGuestsSheet> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await runSend(self, store, eventID, sent);
}

// Static and with its arguments by value, so the request and its follow-up live entirely in the
// coroutine frame and do not need the sheet to exist. `draft` is the state at the moment of
// sending; stepMaxPlayers() and setMessage() can still change m_draft meanwhile.
QCoro::Task<void> InviteGuestsSheet::runSend(QPointer<InviteGuestsSheet> self, AppStore* store, QString eventID,
                                             GuestInvitationDraft draft) {
    bool sent = false;
    bool cancelled = false;
    QString failure;
    try {
        co_await store->sendGuestInvitation(eventID, draft);
        sent = true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isCancellation(error))
            cancelled = true;
        else
            failure = APIError::userMessage(error);
    }
    // If the sheet is gone there is nobody to tell, and the outcome is dropped.
    if (!self)
        co_return;
    // Reset for every outcome, before the branches, so a failed send can be repeated and the sheet
    // can be closed again.
    self->m_sending = false;
    self->setDismissRefused(false);
    if (sent) {
        // Counted from the sent copy, not from m_draft. One new invitee gives "1 guest invited",
        // three give "3 guests invited".
        const qsizetype count = draft.newInviteeIDs().size();
        BCAnnouncer::announce(count == 1 ? tr("1 guest invited") : QString::number(count) + tr(" guests invited"),
                              self.data());
        const QList<GuestCandidate> whatsApp = draft.whatsAppInvitees();
        // When no guest needs WhatsApp the sheet is finished and closes. Otherwise it stays open:
        // setting m_whatsApp makes compute() choose `sent`.
        if (whatsApp.isEmpty())
            self->accept();
        else
            self->m_whatsApp = whatsApp;
    } else if (cancelled) {
        // The team changed while the invitation was on its way.
        self->accept();
    } else {
        // The draft is untouched, so the editing page keeps the choices and the message, with the
        // error shown below them.
        self->m_sendError = failure;
    }
}

// QDialog routes the Escape key and the window's close button through reject(), so returning early
// keeps the sheet open until the running send has ended.
void InviteGuestsSheet::reject() {
    if (m_sending.value())
        return;
    BCSheet::reject();
}

void InviteGuestsSheet::stepMaxPlayers(qint64 step) {
    // The edits share this pattern: copy the draft, change the copy, assign it back. value()
    // returns a copy, so only the assignment changes the property and notifies what depends on it.
    std::optional<GuestInvitationDraft> draft = m_draft.value();
    if (!draft)
        return;
    // `step` is signed; stepped() decides the resulting maximum.
    draft->maxPlayers = GuestMaxPlayersStepper::stepped(draft->maxPlayers, step);
    m_draft = draft;
}

void InviteGuestsSheet::toggle(const QString& candidateID) {
    std::optional<GuestInvitationDraft> draft = m_draft.value();
    // The selection is frozen while a send is running.
    if (!draft || m_sending.value())
        return;
    draft->toggle(candidateID);
    m_draft = draft;
}

void InviteGuestsSheet::setMessage(const QString& message) {
    std::optional<GuestInvitationDraft> draft = m_draft.value();
    // Stops the loop between field and draft. When applyEditing() writes the text into the field,
    // textChanged calls back here with the same text, and nothing more happens.
    if (!draft || draft->message == message)
        return;
    draft->message = message;
    m_draft = draft;
}

void InviteGuestsSheet::setShowsOtherTeams(bool shown) {
    m_showsOtherTeams = shown;
}

GuestCandidateRow* InviteGuestsSheet::candidateRow(const QString& id) const {
    // Returns null for an unknown ID, and for every ID before the editing page is built. Rows of
    // both lists are in m_rows.
    return m_rows.value(id, nullptr);
}

WhatsAppShareRow* InviteGuestsSheet::shareRow(const QString& id) const {
    // Null until the sent page exists. The row is found by its object name, so the prefix here
    // must match the name the row carries.
    return m_sentPage ? m_sentPage->findChild<WhatsAppShareRow*>(QStringLiteral("guest-share-") + id) : nullptr;
}

void InviteGuestsSheet::apply(const Model& model) {
    // Repeats what send() and runSend() set directly, so the sheet's state always follows the
    // Model when it is applied.
    setDismissRefused(model.sending);
    cancelButton()->setEnabled(!model.sending);
    const bool sentState = model.content == Content::sent;
    // After the send there is nothing left to cancel, so the same button becomes the way to
    // finish.
    cancelButton()->setTitle(sentState ? tr("Done") : tr("Cancel"));
    cancelButton()->setSystemImage(sentState ? QStringLiteral("checkmark") : QStringLiteral("xmark"));
    switch (model.content) {
    case Content::loading:
        m_pages->setCurrentIndex(0);
        break;
    case Content::loadFailed:
        // The recovery view is rebuilt only when the text differs from the one shown.
        // m_shownLoadError survives a retry, so failing again with the same text shows the
        // existing view again.
        if (model.loadError != m_shownLoadError) {
            m_shownLoadError = model.loadError;
            // takeAt() only detaches the item from the layout; the widget and the item each have
            // to be deleted.
            while (QLayoutItem* item = m_failedLayout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            QPointer<InviteGuestsSheet> self(this);
            // Dereferencing is fine here because compute() picks `loadFailed` only when loadError
            // is set.
            auto* recovery = new RecoveryView(tr("Guests couldn’t load"), *model.loadError, [self]() -> QCoro::Task<void> {
                if (self)
                    co_await self->load();
            });
            recovery->setObjectName(QStringLiteral("invite-guests-load-error"));
            m_failedLayout->addWidget(recovery);
        }
        m_pages->setCurrentIndex(1);
        break;
    case Content::editing:
        // Built once, from the first draft. Later drafts change only the state of the existing
        // rows and fields, so the list of candidates is fixed from here on.
        if (!m_editingPage)
            buildEditing(*model.draft);
        applyEditing(model);
        // From the page up to its viewport and then to the scroll area, which is the widget that
        // m_pages holds.
        m_pages->setCurrentWidget(m_editingPage->parentWidget()->parentWidget());
        break;
    case Content::sent:
        if (!m_sentPage)
            buildSent(model.whatsApp);
        m_pages->setCurrentWidget(m_sentPage->parentWidget()->parentWidget());
        break;
    }
    m_sendBar->setVisible(model.content == Content::editing);
    if (model.draft) {
        m_send->setTitle(model.draft->sendTitle());
        const GuestInvitationDraft& draft = *model.draft;
        std::optional<QString> reason;
        // The first reason that applies wins: no guest, then no message, then its length. A
        // message of spaces only counts as empty because it is trimmed. The last branch relies on
        // canSend() failing only for the length once the first two are met.
        if (draft.newInviteeIDs().isEmpty())
            reason = tr("Choose a guest first.");
        else if (draft.message.trimmed().isEmpty())
            reason = tr("Write a message first.");
        else if (!draft.canSend())
            reason = tr("Use up to %1 characters in the message.").arg(GuestInvitationDraft::maxMessageLength);
        // With nothing in the way, `reason` is nullopt and the tooltip is emptied.
        BCRefusal::apply(m_send, reason);
        m_send->setToolTip(reason.value_or(QString()));
    }
    m_send->setPending(model.sending);
}

// Creates the widgets and their connections. Labels made with an empty QString get their text from
// applyEditing(), which apply() calls right afterwards.
void InviteGuestsSheet::buildEditing(const GuestInvitationDraft& draft) {
    QVBoxLayout* column = nullptr;
    m_editingPage = inviteColumn(column, 20);

    // Places card.
    auto* places = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* placesLayout = new QVBoxLayout(places);
    placesLayout->setContentsMargins(16, 16, 16, 16);
    placesLayout->setSpacing(12);
    auto* placesRowWidget = new QWidget(places);
    m_placesRow = new QBoxLayout(QBoxLayout::LeftToRight, placesRowWidget);
    m_placesRow->setContentsMargins(0, 0, 0, 0);
    m_placesRow->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_placesLine = inviteText(QString(), &BC::Typography::headline, BC::Colors::ink);
    m_placesLine->setObjectName(QStringLiteral("invite-guests-places"));
    texts->addWidget(m_placesLine);
    texts->addWidget(inviteText(tr("Max. players"), &BC::Typography::subheadline, BC::Colors::muted));
    m_placesRow->addLayout(texts, 1);
    m_stepper = new GuestMaxPlayersStepper([this](qint64 step) { stepMaxPlayers(step); }, placesRowWidget);
    m_placesRow->addWidget(m_stepper, 0, Qt::AlignLeft);
    placesLayout->addWidget(placesRowWidget);
    m_meter = new PlacesMeter(editedPlaces(draft), 8, std::nullopt, places);
    placesLayout->addWidget(m_meter);
    column->addWidget(places);

    // Guests section.
    auto* guests = new QWidget;
    auto* guestsLayout = new QVBoxLayout(guests);
    guestsLayout->setContentsMargins(0, 0, 0, 0);
    guestsLayout->setSpacing(12);
    m_selected = inviteText(QString(), &BC::Typography::subheadline, BC::Colors::muted);
    m_selected->setObjectName(QStringLiteral("invite-guests-selected"));
    guestsLayout->addWidget(new BCSectionHeader(tr("Guests"), m_selected));
    // Used for both lists. The click handler holds its own copy of the ID, since `candidate` is
    // only a reference into a list that is gone later. IDs have to be unique across both lists: a
    // second insert under the same ID would replace the first row in m_rows, and that row would
    // get no more updates.
    const auto addRow = [this](BCGroupedList* list, const GuestCandidate& candidate) {
        auto* row = new GuestCandidateRow(candidate);
        const QString id = candidate.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { toggle(id); });
        m_rows.insert(candidate.id, row);
        list->addRow(row);
    };
    if (draft.candidates.isEmpty()) {
        auto* note = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* noteLayout = new QVBoxLayout(note);
        noteLayout->setContentsMargins(16, 12, 16, 12);
        auto* text = inviteText(tr("No guests yet. Add one with “Add guest” on a training, or share a Guest link from "
                                   "the Guests list of the desktop app."),
                                &BC::Typography::subheadline, BC::Colors::muted);
        text->setObjectName(QStringLiteral("invite-guests-none"));
        noteLayout->addWidget(text);
        guestsLayout->addWidget(note);
    } else {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        list->setObjectName(QStringLiteral("invite-guests-list"));
        for (const GuestCandidate& candidate : draft.guestCandidates())
            addRow(list, candidate);
        guestsLayout->addWidget(list);
    }
    const QList<GuestCandidate> others = draft.otherTeamCandidates();
    // With no players of other teams the section is not created, and m_otherTeams stays null for
    // applyEditing() to test.
    if (!others.isEmpty()) {
        m_otherTeams = new QWidget;
        m_otherTeams->setObjectName(QStringLiteral("invite-guests-other-teams"));
        auto* otherLayout = new QVBoxLayout(m_otherTeams);
        otherLayout->setContentsMargins(0, 0, 0, 0);
        otherLayout->setSpacing(8);
        // In this block the name `toggle` hides the method toggle(). The handler in addRow is
        // written outside the block and so still calls the method.
        auto* toggle = new BCButton(tr("Players of other teams (") + QString::number(others.size()) + u')',
                                    QStringLiteral("chevron.right"), BCButton::Variant::ghost, BCButton::Size::small,
                                    false, false, {}, m_otherTeams);
        toggle->setObjectName(QStringLiteral("invite-guests-other-teams-toggle"));
        connect(toggle, &BCButton::clicked, this, [this] { setShowsOtherTeams(!m_showsOtherTeams.value()); });
        // Stored as a QAbstractButton, but applyEditing() casts it back with static_cast, so it
        // has to remain a BCButton.
        m_otherTeamsToggle = toggle;
        otherLayout->addWidget(toggle, 0, Qt::AlignLeft);
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const GuestCandidate& candidate : others)
            addRow(list, candidate);
        m_otherTeamsList = list;
        otherLayout->addWidget(list);
        guestsLayout->addWidget(m_otherTeams);
    }
    column->addWidget(guests);

    // Message card.
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    auto* messageBlock = new QWidget(card);
    auto* messageLayout = new QVBoxLayout(messageBlock);
    messageLayout->setContentsMargins(16, 12, 16, 12);
    messageLayout->setSpacing(4);
    auto* caption = inviteText(tr("Message"), &BC::Typography::subheadline, BC::Colors::muted);
    caption->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    messageLayout->addWidget(caption);
    m_message = new GuestMessageField(messageBlock);
    // Filled before the signal is connected, so the initial text does not come back as an edit.
    m_message->setPlainText(draft.message);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] { setMessage(m_message->toPlainText()); });
    messageLayout->addWidget(m_message);
    m_messageNote = inviteText(QString(), &BC::Typography::footnote, BC::Colors::danger);
    m_messageNote->setObjectName(QStringLiteral("invite-guests-message-note"));
    messageLayout->addWidget(m_messageNote);
    cardLayout->addWidget(messageBlock);
    cardLayout->addWidget(new BCDivider(card));
    auto* firstCome = new QWidget(card);
    auto* firstComeLayout = new QVBoxLayout(firstCome);
    firstComeLayout->setContentsMargins(16, 12, 16, 12);
    firstComeLayout->setSpacing(2);
    firstComeLayout->addWidget(inviteText(tr("First come, first served"), &BC::Typography::headline, BC::Colors::ink));
    firstComeLayout->addWidget(inviteText(tr("More yeses than spots go on the waitlist and move up when someone "
                                             "cancels."),
                                          &BC::Typography::subheadline, BC::Colors::muted));
    BCAccessible::setCombined(firstCome);
    cardLayout->addWidget(firstCome);
    column->addWidget(card);

    // An empty place below the cards that applyEditing() fills when a send fails and hides
    // otherwise.
    m_sendErrorSlot = new QWidget;
    m_sendErrorLayout = new QVBoxLayout(m_sendErrorSlot);
    m_sendErrorLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_sendErrorSlot);
    column->addStretch(1);
    m_pages->addWidget(inviteScroll(m_editingPage));
}

// Brings the existing widgets in line with the Model. Needs buildEditing() to have run and
// model.draft to be set.
void InviteGuestsSheet::applyEditing(const Model& model) {
    const GuestInvitationDraft& draft = *model.draft;
    const GuestPlaces places = editedPlaces(draft);
    m_placesLine->setText(places.statusLine());
    // The text and the stepper go one above the other for accessibility text sizes, where a single
    // row would get too tight.
    m_placesRow->setDirection(model.stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_stepper->setValue(draft.maxPlayers);
    m_meter->setPlaces(places);
    m_selected->setText(draft.selectionText());
    // Every row is updated each time, whichever list it is in. A guest missing from draft.invited
    // gets nullopt as invitee, and `sending` is passed along too.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        std::optional<GuestInvitationSheet::Invitee> invitee;
        if (const auto found = draft.invited.constFind(it.key()); found != draft.invited.cend())
            invitee = *found;
        it.value()->setState(invitee, draft.selected.contains(it.key()), model.sending);
    }
    if (m_otherTeams) {
        // Only the list is folded away; the toggle stays visible, and its rows keep their state.
        m_otherTeamsList->setVisible(model.showsOtherTeams);
        BCAccessible::setValue(m_otherTeamsToggle, model.showsOtherTeams ? tr("Expanded") : tr("Collapsed"));
        static_cast<BCButton*>(m_otherTeamsToggle)
            ->setSystemImage(model.showsOtherTeams ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    }
    // Typing has already put the same text into the field, so it is written only when the draft
    // differs. Writing it on every change would interfere with the cursor and the undo history.
    if (m_message->toPlainText() != draft.message)
        m_message->setTextKeepingCursor(draft.message);
    const std::optional<QString> note = messageNote(model.draft);
    m_messageNote->setVisible(note.has_value());
    m_messageNote->setText(note.value_or(QString()));

    // Rebuilt only when the error changes, so typing or choosing guests after a failed send leaves
    // the recovery view in place. A new attempt clears the error, which empties the slot.
    if (model.sendError != m_shownSendError) {
        m_shownSendError = model.sendError;
        while (QLayoutItem* item = m_sendErrorLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (model.sendError) {
            QPointer<InviteGuestsSheet> self(this);
            // The retry goes through send(), so it sends the draft as it stands then, with any
            // edits made since the failure.
            auto* recovery = new RecoveryView(tr("Invitation not sent"), *model.sendError, [self]() -> QCoro::Task<void> {
                if (self)
                    co_await self->send();
            });
            recovery->setObjectName(QStringLiteral("invite-guests-send-error"));
            m_sendErrorLayout->addWidget(recovery);
        }
    }
    m_sendErrorSlot->setVisible(model.sendError.has_value());
}

// Runs once, with the guests of the first `sent` Model; the page is not updated afterwards.
void InviteGuestsSheet::buildSent(const QList<GuestCandidate>& whatsApp) {
    QVBoxLayout* column = nullptr;
    m_sentPage = inviteColumn(column, 16);
    auto* head = new QVBoxLayout;
    head->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::title3(); },
                                          BC::Colors::success),
                        0, Qt::AlignVCenter);
    auto* title = inviteText(tr("Invitations sent"), &BC::Typography::title3, BC::Colors::success);
    title->setObjectName(QStringLiteral("invite-guests-sent"));
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    head->addLayout(titleRow);
    // One guest is addressed by name, as in "Kim has no app. …"; with more, the text speaks of
    // them together and the rows below carry the names.
    const QString explanation =
        whatsApp.size() == 1
            ? whatsApp.first().name +
                  tr(" has no app. Send the message and link by WhatsApp, then enter the answer in Attendance.")
            : tr("These guests have no app. Send each the message and link by WhatsApp, then enter their answers in "
                 "Attendance.");
    auto* text = inviteText(explanation, &BC::Typography::subheadline, BC::Colors::muted);
    text->setObjectName(QStringLiteral("invite-guests-sent-message"));
    head->addWidget(text);
    column->addLayout(head);
    auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    QPointer<InviteGuestsSheet> self(this);
    for (const GuestCandidate& guest : whatsApp)
        list->addRow(new WhatsAppShareRow(m_store, m_eventID, guest, [self] {
            // Every copy raises a new toast.
            if (self)
                self->m_toast = BCToast::make(tr("Copied"), tr("Paste it into WhatsApp."), BCToast::Tone::success);
        }));
    column->addWidget(list);
    column->addStretch(1);
    m_pages->addWidget(inviteScroll(m_sentPage));
}
