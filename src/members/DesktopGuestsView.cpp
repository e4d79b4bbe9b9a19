/*
 * Shows the active team's guest pool as a table, with row actions to hand out a sign-in link, make
 * a guest a team member, remove a guest or change a position. The view keeps its state in a
 * handful of properties; compute() turns them and the store into a Model, and m_render hands that
 * to apply(), which rebuilds the rows. Requests run as static coroutines that hold a QPointer to
 * their widget and test it again after the wait, since the widget may be gone by then. The view
 * also compares team ids, so that an answer for one team doesn't land on another; the link sheet
 * numbers its requests for the same purpose.
 */
#include "members/DesktopGuestsView.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCClashQuestion.h"
#include "design/BCAlert.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCSegmentedControl.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/views/ShareMenuButton.h"
#include "design/views/DesktopStatePages.h"
#include "members/LinkQRPicture.h"
#include "members/PositionLabels.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QKeyEvent>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace desktopguests {

// Without a pool the subtitle is blank, which is distinct from a loaded pool with no guests: that
// reads "0 guests".
QString subtitle(const std::optional<GuestPool>& pool) {
    if (!pool)
        return {};
    const qsizetype n = pool->guests.size();
    return n == 1 ? QStringLiteral("1 guest") : QString::number(n) + QStringLiteral(" guests");
}

const QStringList& positionCodes() {
    return pickedPositionCodes();
}

QString positionLabel(const std::optional<QString>& code) {
    return pickedPositionLabel(code);
}

// A missing invited count falls back to the attended count, so 3 attended and no invited count is
// worded as 3 of 3. When that leaves 0, there is nothing to count against and a fixed text stands
// in.
QString attendance(const GuestPoolMember& guest) {
    const qint64 invited = guest.invitedTrainings.value_or(guest.attendedTrainings);
    if (invited == 0)
        return QStringLiteral("Not invited yet");
    return guestAttendanceText(guest.attendedTrainings, invited);
}

} // namespace desktopguests

namespace {

// A function-local static, built at first use and not owned by a widget. Work kept here can
// therefore outlast the view or sheet that started it, which is why the coroutines take a QPointer
// instead of a bare this.
TaskKeeper& guestsTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// A row action's failure: a guest the server no longer has is missing from the guest list
// here, not from an event.
QString guestsActionMessage(std::exception_ptr failure) {
    // Worked out first as the fallback: whatever the checks below don't recognise leaves with this
    // text.
    const QString message = APIError::userMessage(failure);
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. The pointer must not be
        // null, so callers come here only once a failure is stored; the final catch keeps other
        // types from escaping.
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.isServer() && error.code() == u"GuestNotFound")
            return QStringLiteral("That guest isn\u2019t on your guest list any more. Refresh and try again.");
    } catch (...) {
    }
    return message;
}

// The bar over the table, a line high at every width: its button's title, which could wrap,
// made the page's height follow its width, and the page took the table's whole height and
// scrolled round it.
class GuestsBar final : public QWidget {
public:
    // An outer layout asks the widget itself, not the layout inside it, so this answer holds even
    // where a child of the bar could trade width for height.
    bool hasHeightForWidth() const override { return false; }
};

// Plain text matters because guest names go through here: a name containing markup characters is
// shown as typed and not interpreted as rich text.
BCTextLabel* guestsText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- The guest link sheet ----------------------------------------------------------------

DesktopGuestLinkSheet::DesktopGuestLinkSheet(AppStore& store, GuestPoolMember guest, QWidget* parent)
    : QDialog(parent), m_store(store), m_guest(std::move(guest)) {
    setObjectName(QStringLiteral("macGuestLinkSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // Ties the sheet to its size hint, so it grows and shrinks by itself when refresh() swaps the
    // progress bar for a picture or a link.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(guestsText(QStringLiteral("Guest link for ") + m_guest.name, [] {
        QFont f = BC::Typography::title3();
        f.setBold(true);
        return f;
    }, BC::Desktop::Colors::text));
    layout->addWidget(guestsText(QStringLiteral("Whoever opens it signs in as ") + m_guest.name +
                                     QStringLiteral(" and confirms their email. Their past trainings stay with them."),
                                 [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
    // "QR to scan now" (false) and "Link to send" (true); usable while a request runs.
    m_mode = BCSegmentedControl::create<bool>(QStringLiteral("Kind"), {false, true}, m_shared, [](const bool& shared) {
        return shared ? QStringLiteral("Link to send") : QStringLiteral("QR to scan now");
    });
    m_mode->setObjectName(QStringLiteral("macGuestLink-kind"));
    m_mode->setSizePolicy(QSizePolicy::Preferred, m_mode->sizePolicy().verticalPolicy());
    // Choosing a segment comes back through setShared(), the same way in as a change made from
    // code, so both start a new request.
    connect(m_mode, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& shared) { setShared(shared.toBool()); });
    layout->addWidget(m_mode, 0, Qt::AlignLeft);
    auto* area = new QWidget;
    m_area = new QVBoxLayout(area);
    m_area->setContentsMargins(0, 0, 0, 0);
    m_area->setSpacing(8);
    layout->addWidget(area);
    m_errorLine = guestsText(QString(), [] { return BC::Typography::callout(); }, BC::Colors::danger);
    m_errorLine->setObjectName(QStringLiteral("macGuestLink-error"));
    layout->addWidget(m_errorLine);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_done = new BCButton(QStringLiteral("Done"), QString(), BCButton::Variant::primary, BCButton::Size::medium);
    m_done->setObjectName(QStringLiteral("macGuestLink-done"));
    connect(m_done, &BCButton::clicked, this, &QDialog::accept);
    bottom->addWidget(m_done);
    layout->addLayout(bottom);
    // Has to come last: issue() calls refresh() at once, and that fills m_area and writes to
    // m_errorLine.
    issue();
}

// Return presses Done wherever the focus is, as a dialog's default button; a focused button takes
// it itself.
void DesktopGuestLinkSheet::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one is masked out before the test.
    // With Shift, Ctrl or another modifier held, the key goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_done) {
        event->accept();
        // A held key sends repeats; these are accepted but don't click, so Return still held down
        // from opening the sheet doesn't close it at once.
        if (!event->isAutoRepeat() && m_done->isEnabled())
            m_done->click(); // closes the sheet
        return;
    }
    QDialog::keyPressEvent(event);
}

DesktopGuestLinkSheet::~DesktopGuestLinkSheet() {
    // A request still running ends unseen.
    ++m_generation;
}

// Brings the control in line first, then the state. If setting the selection signals back here,
// the nested call does the work and the outer one stops at the second test, so one change of mode
// starts one request.
void DesktopGuestLinkSheet::setShared(bool shared) {
    if (m_mode->selection().toBool() != shared)
        m_mode->setSelection(shared);
    if (shared == m_shared)
        return;
    m_shared = shared;
    issue();
}

// Starts a fresh request for the current mode. The old link and error are cleared before
// refresh(), so the sheet doesn't show the other mode's link while it waits.
void DesktopGuestLinkSheet::issue() {
    m_working = true;
    m_error.reset();
    m_link.reset();
    refresh();
    // The incremented number marks this request as the current one. If request 4 is still running
    // when the mode changes, request 5 starts; 4 then comes back, finds 5 in m_generation and
    // leaves the sheet as it is.
    guestsTasks().keep(runIssue(QPointer<DesktopGuestLinkSheet>(this), &m_store, m_guest.id, m_shared, ++m_generation));
}

// The id, the mode and the number are taken by value, so they stay as they were at the start even
// if the sheet changes or closes during the wait.
QCoro::Task<void> DesktopGuestLinkSheet::runIssue(QPointer<DesktopGuestLinkSheet> self, AppStore* store,
                                                  QString guestID, bool shared, quint64 generation) {
    std::optional<PlayerQRInvitation> link;
    std::exception_ptr failure;
    try {
        link = co_await store->issueGuestLink(guestID, shared);
    } catch (...) {
        // Only stored here, so that the test for a replaced request below comes first for failures
        // too, and an outdated error isn't shown.
        failure = std::current_exception();
    }
    // A request that a change of mode (or closing) replaced leaves the sheet alone.
    if (!self || self->m_generation != generation)
        co_return;
    // issue() has cleared both fields, so after this exactly one of the error and the link can be
    // set.
    if (failure)
        self->m_error = APIError::userMessage(failure);
    else
        self->m_link = link;
    self->m_working = false;
    self->refresh();
}

// Does nothing until a link has arrived, which leaves the clipboard's content alone. The text is
// the fully encoded form, the same one that is shown, shared and put in the QR.
void DesktopGuestLinkSheet::copyLink() {
    if (!m_link)
        return;
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(m_link->url.toString(QUrl::FullyEncoded));
}

// Empties the area and builds it again from m_link, m_working, m_shared and m_error. Calling it
// repeatedly is fine, as nothing from the previous round is reused.
void DesktopGuestLinkSheet::refresh() {
    // takeAt() hands the layout item to the caller but does not touch its widget, so both have to
    // be deleted.
    while (QLayoutItem* item = m_area->takeAt(0)) {
        // The button row is a nested layout. Its buttons are children of the area widget and not
        // of that layout, so deleting the layout alone would leave them on screen. One level is
        // enough, since the row holds no further layouts.
        if (item->layout())
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        // For a nested layout widget() is null, and deleting null does nothing; the next line then
        // deletes the layout itself.
        delete item->widget();
        delete item;
    }
    // The label it pointed to has just been deleted, and only the QR branch below sets it again.
    m_qr = nullptr;
    if (!m_link) {
        if (m_working) {
            auto* progress = new BCProgressBar(QString(), std::nullopt);
            progress->setObjectName(QStringLiteral("macGuestLink-progress"));
            m_area->addWidget(progress);
        }
    } else {
        const QString url = m_link->url.toString(QUrl::FullyEncoded);
        if (!m_shared) {
            if (const std::optional<QImage> picture = linkQRPicture(url)) {
                m_qr = new QLabel;
                m_qr->setObjectName(QStringLiteral("macGuestLink-qrImage"));
                m_qr->setAccessibleName(QStringLiteral("Guest QR for ") + m_guest.name);
                // FastTransformation doesn't blend neighbouring pixels, so the edges of the QR's
                // squares stay hard; smooth scaling would blur them to grey. The picture keeps its
                // proportions within 220 by 220.
                m_qr->setPixmap(QPixmap::fromImage(picture->scaled(220, 220, Qt::KeepAspectRatio, Qt::FastTransformation)));
                m_qr->setAlignment(Qt::AlignCenter);
                m_area->addWidget(m_qr);
            }
        } else {
            auto* text = guestsText(url, [] {
                QFont f = BC::Typography::callout();
                f.setFamily(QStringLiteral("monospace"));
                f.setStyleHint(QFont::Monospace);
                return f;
            }, BC::Desktop::Colors::text);
            text->setObjectName(QStringLiteral("macGuestLink-url"));
            text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            m_area->addWidget(text);
            auto* row = new QHBoxLayout;
            auto* copy = new BCButton(QStringLiteral("Copy link"), QStringLiteral("doc.on.doc"), BCButton::Variant::secondary,
                                      BCButton::Size::medium);
            copy->setObjectName(QStringLiteral("macGuestLink-copy"));
            connect(copy, &BCButton::clicked, this, [this] { copyLink(); });
            row->addWidget(copy);
            // The link is read from m_link when the menu asks for it and isn't captured here, so a
            // link cleared in the meantime yields an empty string.
            auto* share = new ShareMenuButton(QStringLiteral("Share"), QStringLiteral("square.and.arrow.up"),
                                              [this] { return m_link ? m_link->url.toString(QUrl::FullyEncoded) : QString(); });
            share->setObjectName(QStringLiteral("macGuestLink-share"));
            row->addWidget(share);
            row->addStretch(1);
            m_area->addLayout(row);
        }
        auto* valid = guestsText(QStringLiteral("Valid until ") + abbreviatedDateShortTimeText(m_link->expiresAt),
                                 [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary);
        valid->setObjectName(QStringLiteral("macGuestLink-validUntil"));
        m_area->addWidget(valid);
    }
    m_errorLine->setText(m_error.value_or(QString()));
    // Hidden when there is no error, so that the blank line takes no room in the sheet.
    m_errorLine->setVisible(m_error.has_value());
}

// ---- The guest pool screen -----------------------------------------------------------------

DesktopGuestsView::Model DesktopGuestsView::compute(const AppStore& store, const State& state) {
    Model model;
    model.loading = state.loading;
    const std::optional<Team> team = store.activeTeam();
    const std::optional<QString> teamID = team ? std::optional<QString>(team->id) : std::nullopt;
    // A pool loaded for another team is not this team's: the screen waits for the new one.
    const std::optional<GuestPool> pool = state.poolTeam == teamID ? state.pool : std::nullopt;
    model.subtitle = desktopguests::subtitle(pool);
    // The order of the tests decides. Someone who isn't a coach gets the coach page and no guest
    // count, whatever is loaded. An error takes the whole page only when there is no pool for this
    // team; otherwise the table stays up. With neither error nor pool no branch applies, and
    // content keeps the value Model starts with.
    if (!store.isCoach()) {
        model.content = Content::coachOnly;
        model.subtitle.clear();
    } else if (state.error && !pool) {
        model.content = Content::failed;
        model.error = *state.error;
    } else if (pool && !pool->guests.isEmpty()) {
        model.content = Content::loaded;
        model.guests = pool->guests;
        // Passed on only here, because the line that shows it sits on the loaded page above the
        // table.
        model.actionError = state.actionError;
    } else if (pool) {
        model.content = Content::empty;
    }
    return model;
}

DesktopGuestsView::DesktopGuestsView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   // Hands compute() a snapshot of the properties, so compute() itself needs no
                   // view and depends only on its arguments.
                   return compute(m_store, State{m_pool.value(), m_poolTeam.value(), m_error.value(),
                                                 m_loads.value() > 0, m_actionError.value()});
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macGuests"));
    setProperty("navigationTitle", QStringLiteral("Guests"));
    setWindowTitle(QStringLiteral("Guests"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* barRow = new GuestsBar;
    auto* bar = new QHBoxLayout(barRow);
    bar->setContentsMargins(16, 12, 16, 12);
    // The title and the subtitle are the window's, which the stack shows.
    bar->addStretch(1);
    m_refresh = new BCButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), BCButton::Variant::secondary,
                             BCButton::Size::small);
    m_refresh->setObjectName(QStringLiteral("macGuests-refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { refresh(); });
    bar->addWidget(m_refresh);
    outer->addWidget(barRow);

    // apply() uses int(Content) as the page index, so the pages must be added in the order of the
    // enum: coaches only, failed, loaded, empty, loading. A page inserted in between would shift
    // the ones after it.
    m_content = new QStackedWidget;
    outer->addWidget(m_content, 1);
    using DesktopStatePages::centred;
    auto* coachOnly = new BCEmptyState(QStringLiteral("Coaches only"), QStringLiteral("The guest list is for coaches."),
                                       QStringLiteral("lock"));
    coachOnly->setObjectName(QStringLiteral("macGuests-coachOnly"));
    m_content->addWidget(centred(coachOnly));
    m_failed = DesktopStatePages::failedState(QStringLiteral("Guests couldn\u2019t load"), QStringLiteral("macGuests"),
                                              [this] { refresh(); });
    m_content->addWidget(centred(m_failed));

    auto* loaded = new QWidget;
    auto* loadedLayout = new QVBoxLayout(loaded);
    loadedLayout->setContentsMargins(0, 12, 0, 0);
    loadedLayout->setSpacing(8);
    m_actionErrorLine = guestsText(QString(), [] { return BC::Typography::callout(); }, BC::Colors::danger);
    m_actionErrorLine->setObjectName(QStringLiteral("macGuests-actionError"));
    m_actionErrorLine->setContentsMargins(20, 0, 20, 0);
    loadedLayout->addWidget(m_actionErrorLine);
    // The column numbers are used as plain indices in the kit's options below and in apply(): 0
    // name, 1 position, 2 attendance, 3 app, 4 actions. Moving a column means changing them all
    // together.
    m_table = new QTableWidget(0, 5);
    m_table->setObjectName(QStringLiteral("mac-guests-table"));
    m_table->setAccessibleName(QStringLiteral("Guests"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Position"), QStringLiteral("Came"), QStringLiteral("App"), QString()});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    // A name over its e-mail note; the position menus and actions take their own height.
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The actions fill what the other columns leave, and at least their buttons' room. Where
    // the columns outgrow a small window, the attendance and then the names wrap, so that the
    // row's buttons keep their titles whole and in view.
    m_tableKit = BCDesktopTable::install(m_table, {.rowLines = 2,
                                                   .minimumRowHeight = 44,
                                                   .fitRowsToContents = true,
                                                   .columnWidths = {{0, 220}, {1, 150}, {2, 140}, {3, 70}, {4, 320}},
                                                   .wrapColumns = {2, 0},
                                                   // The guests' names stay where the rest scrolls.
                                                   .keptColumns = 1,
                                                   // Narrow, the attendance and the app stand under
                                                   // the position, beside the name's own lines.
                                                   .narrowFolds = {{2, 1}, {3, 1}, {4, 0}}});
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Fixed);
    m_table->horizontalHeader()->setMinimumSectionSize(60);
    // Narrow, the row's buttons stand under the name as their symbols, in view with the rest:
    // in their own column they scrolled in sideways.
    connect(m_tableKit, &BCDesktopTable::narrowChanged, this, [this](bool narrow) {
        // Moving the buttons changes how tall the rows need to be. The fit is queued so that it
        // runs from the event loop, after the move and the rest of this signal's handling are
        // done.
        placeRowActions(narrow);
        QMetaObject::invokeMethod(m_tableKit, &BCDesktopTable::fitRows, Qt::QueuedConnection);
    });
    loadedLayout->addWidget(m_table, 1);
    m_content->addWidget(loaded);

    auto* empty = new BCEmptyState(
        QStringLiteral("No guests yet"),
        QStringLiteral("Add a guest with \u201cAdd guest\u201d on a training. They appear here to invite again."),
        QStringLiteral("person.badge.plus"));
    empty->setObjectName(QStringLiteral("macGuests-empty"));
    m_content->addWidget(centred(empty));
    auto* progress = new BCProgressBar(QStringLiteral("Loading guests\u2026"), std::nullopt);
    progress->setObjectName(QStringLiteral("macGuests-loading"));
    m_content->addWidget(centred(progress));

    QPointer<DesktopGuestsView> self(this);
    AppStore* s = &m_store;
    // The name "load" links this task to the setKey() and restart() calls below, so the three
    // strings must stay alike. The key is the active team's id, and each change of team passes the
    // new one on.
    m_tasks->task(
        QStringLiteral("load"), [self, s](CancellationToken) -> QCoro::Task<void> { co_await load(self, s); },
        activeTeamID().value_or(QString()));
    connect(&m_store, &AppStore::activeTeamChanged, this,
            [this] { m_tasks->setKey(QStringLiteral("load"), activeTeamID().value_or(QString())); });
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    // Left to the end because apply() reaches for the table, its kit, the failed page and the
    // refresh button, which must all exist by the first rendering.
    m_render.flush();
}

DesktopGuestsView::~DesktopGuestsView() = default;

std::optional<QString> DesktopGuestsView::activeTeamID() const {
    const std::optional<Team> team = m_store.activeTeam();
    return team ? std::optional<QString>(team->id) : std::nullopt;
}

// Runs through the file's keeper and not through m_tasks, so a change of team doesn't re-key it;
// the comparison of teams in load() deals with a late answer.
void DesktopGuestsView::refresh() {
    guestsTasks().keep(load(QPointer<DesktopGuestsView>(this), &m_store));
}

// Fetches the pool; used by the keyed task, by Refresh and after a removal or conversion. A failed
// load leaves the previous pool in place and only sets the error.
QCoro::Task<void> DesktopGuestsView::load(QPointer<DesktopGuestsView> self, AppStore* store) {
    if (!self)
        co_return;
    // Noted before the wait, to be compared with the active team once the answer is there.
    const std::optional<QString> team = self->activeTeamID();
    // A count and not a flag, because loads can overlap: with two running it goes 2, 1, 0, and the
    // screen counts as loading until the last one is back.
    self->m_loads = self->m_loads.value() + 1;
    self->m_error = std::nullopt;
    std::optional<GuestPool> pool;
    std::exception_ptr failure;
    try {
        pool = co_await store->loadGuestPool();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Lowered before the team test below, so that a dropped answer doesn't leave the screen
    // loading and its Refresh button disabled for good.
    self->m_loads = std::max(0, self->m_loads.value() - 1);
    // The answer for a team that is no longer the active one is dropped.
    if (self->activeTeamID() != team)
        co_return;
    if (failure) {
        // A cancelled load isn't a failure the user needs to read about, so it ends without a
        // message.
        if (!storesupport::isCancelled(failure))
            self->m_error = APIError::userMessage(failure);
        co_return;
    }
    // Both values change as one step. Without the group, something that depends on them could be
    // evaluated in between and see the new pool under the old team's id.
    Qt::beginPropertyUpdateGroup();
    self->m_pool = pool;
    self->m_poolTeam = team;
    Qt::endPropertyUpdateGroup();
}

// The dialogs are opened with open(), which returns at once, so the opening method can't delete
// them afterwards; closing does it instead.
void DesktopGuestsView::present(QWidget* dialog) {
    m_presented = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

// The sheet requests its first link in its constructor, so the request is already under way when
// the sheet appears.
void DesktopGuestsView::openLink(const GuestPoolMember& guest) {
    auto* sheet = new DesktopGuestLinkSheet(m_store, guest, this);
    present(sheet);
    sheet->open();
}

void DesktopGuestsView::confirmRemoval(const GuestPoolMember& guest) {
    QPointer<DesktopGuestsView> self(this);
    AppStore* s = &m_store;
    // The team whose pool the rows came from, fixed now because the answer to the question comes
    // later. Between the two the user may have switched teams, and runRemoval() compares this
    // value with the active team.
    const QString team = m_poolTeam.value().value_or(QString());
    const QString id = guest.id;
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Remove ") + guest.name + QStringLiteral(" from your guests?"),
        QStringLiteral("They get no more invitations from this team. Their answers and Team Points stay."),
        {{QStringLiteral("Remove"), BCAlert::Role::destructive,
          [self, s, team, id] { guestsTasks().keep(runRemoval(self, s, team, id)); }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("macGuests-remove"));
    present(box);
    box->open();
}

// Works like confirmRemoval(), but captures a copy of the whole guest, since the conversion sends
// the name along with the id.
void DesktopGuestsView::confirmConversion(const GuestPoolMember& guest) {
    QPointer<DesktopGuestsView> self(this);
    AppStore* s = &m_store;
    const QString team = m_poolTeam.value().value_or(QString());
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Make ") + guest.name + QStringLiteral(" a team member?"),
        QStringLiteral("They join the roster and keep their Team Points."),
        {{QStringLiteral("Make team member"), BCAlert::Role::confirm,
          [self, s, team, guest] { guestsTasks().keep(runConversion(self, s, team, guest)); }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("macGuests-convert"));
    present(box);
    box->open();
}

// With no active team the comparison also fails, because an empty optional differs from any
// string, so nothing is sent. The test runs again here, and not only at the click, because the
// question may have stayed open through a switch.
QCoro::Task<void> DesktopGuestsView::runRemoval(QPointer<DesktopGuestsView> self, AppStore* store, QString team,
                                                QString guestID) {
    // A guest of the team shown before a team switch is never sent with the new team.
    if (!self || self->activeTeamID() != team)
        co_return;
    self->m_actionError = std::nullopt;
    std::exception_ptr failure;
    try {
        co_await store->removeTeamGuest(guestID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!storesupport::isCancelled(failure))
            self->m_actionError = guestsActionMessage(failure);
        co_return;
    }
    // On success the list is fetched anew and not edited here, so the table shows what the server
    // now holds. load() tests the pointer and the team itself.
    co_await load(self, store);
}

// Takes the same steps as runRemoval(): test the team, clear the old message, send, then either
// report the failure or reload.
QCoro::Task<void> DesktopGuestsView::runConversion(QPointer<DesktopGuestsView> self, AppStore* store, QString team,
                                                   GuestPoolMember guest) {
    if (!self || self->activeTeamID() != team)
        co_return;
    self->m_actionError = std::nullopt;
    std::exception_ptr failure;
    try {
        const std::optional<QString> name = guest.name;
        co_await store->convertGuest(guest.id, name, std::nullopt, QString());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!storesupport::isCancelled(failure))
            self->m_actionError = guestsActionMessage(failure);
        co_return;
    }
    co_await load(self, store);
}

// The guest is the copy from when the row was built, so picking the position it already shows ends
// here and sends nothing.
void DesktopGuestsView::changePosition(const GuestPoolMember& guest, std::optional<QString> position) {
    if (position == guest.position || !m_pool.value())
        return;
    guestsTasks().keep(runPosition(QPointer<DesktopGuestsView>(this), &m_store, m_poolTeam.value().value_or(QString()),
                                   guest, std::move(position)));
}

// Shows the new position at once and settles it afterwards. For a change from A to B the pool
// reads B during the request, goes back to A if it fails, and ends with whatever the store reports
// as saved if it succeeds.
QCoro::Task<void> DesktopGuestsView::runPosition(QPointer<DesktopGuestsView> self, AppStore* store, QString team,
                                                 GuestPoolMember guest, std::optional<QString> position) {
    if (!self || self->activeTeamID() != team || !self->m_pool.value())
        co_return;
    self->m_actionError = std::nullopt;
    // settingPosition() gives back a changed pool, and assigning it to the property is what makes
    // the change visible to the rendering.
    self->m_pool = self->m_pool.value()->settingPosition(position, guest.id);
    std::optional<QString> saved;
    std::exception_ptr failure;
    try {
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("guest"));
        // The store gets the old position as well as the new one, along with the means to ask the
        // user about a clash. The result can therefore differ from the pick, so it is kept in
        // saved and used at the end.
        saved = co_await store->saveGuestPositionEdit(guest.id, guest.position, position, std::move(ask));
    } catch (...) {
        failure = std::current_exception();
    }
    // Compares with the pool's team and not the active one, because the pool is what gets written
    // next. If the same team's pool was reloaded meanwhile, the write still finds the guest by id.
    if (!self || self->m_poolTeam.value() != team || !self->m_pool.value())
        co_return;
    if (failure) {
        // Undoes the early change before looking at the reason, so a cancelled request is rolled
        // back too, just without a message.
        self->m_pool = self->m_pool.value()->settingPosition(guest.position, guest.id);
        if (!storesupport::isCancelled(failure))
            self->m_actionError = guestsActionMessage(failure);
        co_return;
    }
    self->m_pool = self->m_pool.value()->settingPosition(saved, guest.id);
}

namespace {

// A row button: its title beside its symbol where the row has room for it, else its symbol
// alone (the title stays its name and shows as its tool tip).
// Its title whole on one line: the row gives it its whole width, never a wrapped title.
class GuestsRowButton final : public BCButton {
public:
    using BCButton::BCButton;
    // Raises the least width to the full hint while the title shows, so the layout can't squeeze
    // it: a least width of 40 and a hint of 130 give 130. As a symbol alone, the button keeps its
    // ordinary minimum.
    QSize minimumSizeHint() const override {
        const QSize least = BCButton::minimumSizeHint();
        return isIconOnly() ? least : QSize(std::max(least.width(), sizeHint().width()), least.height());
    }
};

BCButton* guestsRowButton(const QString& title, const QString& symbol, BCButton::Variant variant) {
    auto* button = new GuestsRowButton(title, QString(), variant, BCButton::Size::small);
    // The symbol is stored on the button because a titled one normally shows none;
    // guestsRowButtonsAsSymbols() reads it back when the row turns narrow. Only the QR button
    // keeps its symbol next to the title.
    button->setProperty("bc.guestSymbol", symbol);
    button->setProperty("bc.guestShowsSymbol", symbol == u"qrcode");
    if (symbol == u"qrcode")
        button->setSystemImage(symbol);
    return button;
}

// Can be called repeatedly in either direction, as each button's look is set from its stored
// properties and not from how it looked before.
void guestsRowButtonsAsSymbols(QWidget* buttons, bool symbols) {
    for (BCButton* button : buttons->findChildren<BCButton*>()) {
        const bool keepsSymbol = button->property("bc.guestShowsSymbol").toBool();
        button->setSystemImage(symbols || keepsSymbol ? button->property("bc.guestSymbol").toString() : QString());
        button->setIconOnly(symbols);
        // The title becomes the tool tip only where there is none, and on the way back only a tip
        // equal to the title is removed. The guest link's own longer tip thus survives both
        // changes.
        if (symbols && button->toolTip().isEmpty())
            button->setToolTip(button->title());
        else if (!symbols && button->toolTip() == button->title())
            button->setToolTip(QString());
    }
}

} // namespace

// The click handlers capture the guest by value, since the rows' model is replaced at the next
// rendering and a reference into it would dangle.
QWidget* DesktopGuestsView::rowActions(const GuestPoolMember& guest) {
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    // The link is for signing in as this guest, so a guest who already has an account gets no such
    // button.
    if (!guest.hasAccount) {
        BCButton* link = guestsRowButton(QStringLiteral("Guest link\u2026"), QStringLiteral("qrcode"),
                                         BCButton::Variant::ghost);
        link->setObjectName(QStringLiteral("mac-guest-link-") + guest.id);
        link->setToolTip(QStringLiteral("A link or QR that lets ") + guest.name + QStringLiteral(" sign in as this guest"));
        connect(link, &QAbstractButton::clicked, this, [this, guest] { openLink(guest); });
        row->addWidget(link);
    }
    BCButton* convert = guestsRowButton(QStringLiteral("Make team member"), QStringLiteral("person.badge.plus"),
                                        BCButton::Variant::ghost);
    convert->setObjectName(QStringLiteral("mac-guest-convert-") + guest.id);
    connect(convert, &QAbstractButton::clicked, this, [this, guest] { confirmConversion(guest); });
    row->addWidget(convert);
    BCButton* remove = guestsRowButton(QStringLiteral("Remove"), QStringLiteral("trash"), BCButton::Variant::danger);
    remove->setObjectName(QStringLiteral("mac-guest-remove-") + guest.id);
    connect(remove, &QAbstractButton::clicked, this, [this, guest] { confirmRemoval(guest); });
    row->addWidget(remove);
    row->addStretch(1);
    return cell;
}

// Moves each row's buttons between the lines under the name and the holder in the last column.
// Adding a widget to a layout takes it out of its former one, so calling this again for the same
// width leaves no second entry.
void DesktopGuestsView::placeRowActions(bool narrow) {
    for (const RowActions& row : std::as_const(m_rowActions)) {
        if (!row.buttons || !row.holder || !row.nameLines)
            continue;
        guestsRowButtonsAsSymbols(row.buttons, narrow);
        if (narrow)
            row.nameLines->addWidget(row.buttons);
        else
            row.holder->layout()->addWidget(row.buttons);
        // Qt hides a widget when its parent changes, so the buttons have to be shown again after
        // the move.
        row.buttons->show();
    }
}

// Builds the cells of every row anew on each rendering instead of comparing with what is there.
// Pages without guests pass an empty list, which empties the table.
void DesktopGuestsView::apply(const Model& model) {
    setProperty("navigationSubtitle", model.subtitle);
    m_refresh->setEnabled(!model.loading);
    m_content->setCurrentIndex(int(model.content));
    if (model.content == Content::failed) {
        m_failed->messageLabel()->setText(model.error);
        m_failed->messageLabel()->setVisible(true);
    }
    m_actionErrorLine->setText(model.actionError.value_or(QString()));
    m_actionErrorLine->setVisible(model.actionError.has_value());
    // A named object, so it lives until the end of the method and spans the whole rebuild,
    // including the final placing of the buttons.
    const BCDesktopTable::Reload keep(m_tableKit);
    // The old entries refer to cell widgets that are replaced below, so they go first.
    m_rowActions.clear();
    m_table->setRowCount(int(model.guests.size()));
    for (int i = 0; i < model.guests.size(); ++i) {
        const GuestPoolMember& guest = model.guests.at(i);
        auto* nameCell = new QWidget;
        auto* nameRow = new QHBoxLayout(nameCell);
        nameRow->setContentsMargins(6, 0, 6, 0);
        nameRow->setSpacing(8);
        nameRow->addWidget(new BCAvatar(guest.name, std::nullopt, BCAvatar::Size::xs, false));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(guestsText(guest.name, [] {
            QFont f = BC::Typography::body();
            f.setWeight(QFont::Medium);
            return f;
        }, BC::Desktop::Colors::text));
        if (guest.emailUnsubscribed.value_or(false)) {
            auto* off = guestsText(QStringLiteral("Unsubscribed from emails"), [] { return BC::Typography::caption(); },
                                   BC::Desktop::Colors::textSecondary);
            off->setObjectName(QStringLiteral("mac-guest-emails-off-") + guest.id);
            off->setToolTip(guest.name + QStringLiteral(" gets no invitation emails from this team. Push and WhatsApp "
                                                        "invitations still work."));
            lines->addWidget(off);
        }
        nameRow->addLayout(lines, 1);
        nameCell->setAccessibleName(guest.name);
        m_table->setCellWidget(i, 0, nameCell);
        // The holder stays in the last column even while the buttons stand under the name, so that
        // they have a place to return to when the table widens.
        auto* holder = new QWidget;
        auto* holding = new QVBoxLayout(holder);
        holding->setContentsMargins(0, 0, 0, 0);
        QWidget* buttons = rowActions(guest);
        holding->addWidget(buttons);
        // Keeps the three pieces placeRowActions() needs: the buttons and both of their possible
        // homes.
        m_rowActions.append({buttons, holder, lines});

        auto* position = new BCComboBox;
        position->setObjectName(QStringLiteral("mac-guest-position-") + guest.id);
        position->setAccessibleName(QStringLiteral("Position of ") + guest.name);
        position->setAccessibleDescription(desktopguests::positionLabel(guest.position));
        // The invalid QVariant is what marks "no position"; the handler below turns it back into
        // an empty optional.
        position->addItem(QStringLiteral("No position"), QVariant());
        // The separator counts as an item and takes index 1, so the codes start at index 2.
        position->insertSeparator(1);
        for (const QString& code : desktopguests::positionCodes())
            position->addItem(desktopguests::positionLabel(code), code);
        // No position means index 0. findData() gives -1 for a code that isn't in the menu. With
        // five codes at 2 to 6, such a code is added at 7 and marked there, so the box doesn't
        // claim a different position.
        int marked = guest.position ? position->findData(*guest.position) : 0;
        if (marked < 0) {
            // A code outside the menu shows as itself; no item carries it.
            position->addItem(desktopguests::positionLabel(guest.position), *guest.position);
            marked = position->count() - 1;
        }
        position->setCurrentIndex(marked);
        // activated fires only when the user picks something, not for the setCurrentIndex() call
        // above, so building the rows sends no requests. It also fires when the current item is
        // picked again, which changePosition() filters out.
        connect(position, &QComboBox::activated, this, [this, position, guest](int index) {
            const QVariant data = position->itemData(index);
            changePosition(guest, data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
        });
        // The combo box at its own size, at the cell's leading edge and in its middle: a table
        // sizes its cell widget to the whole cell, and the box was stretched over it.
        auto* positionCell = new QWidget;
        positionCell->setObjectName(QStringLiteral("mac-guest-position-cell-") + guest.id);
        auto* positionRow = new QHBoxLayout(positionCell);
        // Room for its focus ring at its trailing side, where a narrow table's view ends.
        positionRow->setContentsMargins(0, 0, 4, 0);
        positionRow->addWidget(position, 0, Qt::AlignLeft | Qt::AlignVCenter);
        positionRow->addStretch(1);
        // Focus given to the cell goes on to the box inside it, as the wrapping widget has nothing
        // to operate.
        positionCell->setFocusProxy(position);
        m_table->setCellWidget(i, 1, positionCell);

        auto* came = new QTableWidgetItem(desktopguests::attendance(guest));
        BCDesktopTable::setForeground(came, BC::Desktop::Colors::textSecondary, m_table);
        m_table->setItem(i, 2, came);
        // An unknown value counts as no app.
        const bool hasApp = guest.hasApp.value_or(false);
        auto* app = new QTableWidgetItem(hasApp ? QStringLiteral("Yes") : QStringLiteral("No"));
        app->setIcon(BCIcon::icon(hasApp ? QStringLiteral("iphone") : QStringLiteral("iphone.slash"), 13,
                                  hasApp ? BC::Colors::success : BC::Desktop::Colors::textSecondary));
        BCDesktopTable::setForeground(app, hasApp ? BC::Colors::success : BC::Desktop::Colors::textSecondary, m_table);
        app->setData(Qt::AccessibleTextRole, hasApp ? QStringLiteral("Has the app") : QStringLiteral("No app"));
        // Under the name (a narrow table), a bare "Yes" would say nothing.
        app->setData(BCDesktopTable::foldedTextRole, QStringLiteral("App: ") + app->text());
        m_table->setItem(i, 3, app);
        m_table->setCellWidget(i, 4, holder);
    }
    // The rows were built in their wide form, with titled buttons in the last column. This brings
    // them in line with the table's present width, for which no narrowChanged signal need come.
    placeRowActions(m_tableKit->isNarrow());
}
