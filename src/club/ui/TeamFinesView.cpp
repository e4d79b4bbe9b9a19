/*
 * Draws the fine board held by the store and lets a coach act on single fines. Store signals,
 * filter changes and failed actions all lead to scheduleRefresh(), which merges them into one
 * refresh() that throws the body away and builds it anew. Board data is read from the store on
 * each rebuild, while the view itself keeps the filter and the last action error. Coach actions
 * start in a row's menu, some pass through a sheet or alert first, and all end in perform(), whose
 * coroutine may outlive the view.
 */
#include "club/ui/TeamFinesView.h"
#include "design/BCRefresh.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "club/FineMoney.h"
#include "club/ui/ClubViewSupport.h"
#include "club/ui/FineRow.h"
#include "club/ui/FineSheets.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRows.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/AvatarView.h"
#include "design/views/DisclosureRow.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

namespace {

BCTextLabel* teamFinesText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    // The text can be a member's name or an error message, so plain format keeps characters such
    // as < from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

BCSurface* teamFinesSurface() {
    return new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
}

// The menu owns the returned action; callers use it to connect triggered. A destructive item gets
// the danger colour for its icon and a dynamic property of the same name.
QAction* teamFinesItem(QMenu& menu, const QString& title, const QString& symbol, const QString& name,
                       bool destructive = false) {
    QAction* action = menu.addAction(BCIcon::icon(symbol, 14, destructive ? BC::Colors::danger : BC::Colors::ink), title);
    action->setObjectName(name);
    if (destructive)
        action->setProperty("destructive", true);
    return action;
}

// The catalogue link: the whole row takes the click.
class TeamFinesLink : public QWidget {
public:
    TeamFinesLink(QWidget* content, std::function<void()> open) : m_open(std::move(open)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the content to the layout also reparents it, so the link owns it from here on.
        layout->addWidget(content);
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy the row could not be reached with Tab, and keyPressEvent would
        // get no keys.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt keeps sending a drag to the widget where the press began, so the position is tested:
        // letting go outside the row cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space)
            m_open();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_open;
};

} // namespace

// ---- Member totals ---------------------------------------------------------------------

QString MemberTotalRow::spokenSummary(const FineBoard::MemberTotal& member, const QString& currency) {
    // Zero open cents reads "all settled" whatever the count. Otherwise the amount is followed by,
    // for example, " open in 3 fines", with the singular used at a count of exactly 1.
    if (member.openCents == 0)
        return QStringLiteral("all settled");
    return currencyText(member.openCents, currency) + QStringLiteral(" open in ") + QString::number(member.openCount) +
           (member.openCount == 1 ? QStringLiteral(" fine") : QStringLiteral(" fines"));
}

// Builds the row as a line, or as a left-aligned stack at accessibility text sizes. The size is
// read once, so a row keeps its direction until a refresh replaces it.
MemberTotalRow::MemberTotalRow(AppStore* store, const FineBoard::MemberTotal& member, const QString& currency,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("member-total-") + member.userId);
    const bool accessibilitySize = BCEnvironment::instance().isAccessibilitySize();
    const QString name = clubui::personName(member.name);
    auto* container = new QBoxLayout(accessibilitySize ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    container->setContentsMargins(16, 12, 16, 12);
    container->setSpacing(accessibilitySize ? 6 : 12);
    container->addWidget(new AvatarView(store, name, member.image, member.userId, false, 42, this),
                         0, accessibilitySize ? Qt::AlignLeft : Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(teamFinesText(name, [] { return BC::Typography::body(); }, BC::Colors::ink));
    texts->addWidget(teamFinesText(member.openCount != 0 ? tr("%1 open").arg(member.openCount) : tr("All settled"),
                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    // In the line layout the stretch of 1 gives the texts all spare width, which pushes the amount
    // to the right edge. The stack needs no stretch.
    container->addLayout(texts, accessibilitySize ? 0 : 1);
    auto* amount = teamFinesText(member.openCents != 0 ? currencyText(member.openCents, currency) : QString::fromUtf8("–"),
                                 [] { return BC::Typography::headline(); }, BC::Colors::ink);
    // teamFinesText turns wrapping on, and an amount must not break across lines.
    amount->setWordWrap(false);
    amount->setObjectName(QStringLiteral("member-total-amount"));
    if (!accessibilitySize)
        container->addSpacing(8);
    container->addWidget(amount, 0, accessibilitySize ? Qt::AlignLeft : Qt::AlignVCenter);
    BCAccessible::setCombined(this);
    // The spoken name uses the summary instead of the visible texts, because the dash shown for a
    // zero amount means little when read aloud.
    setAccessibleName(tr("%1, %2").arg(name, spokenSummary(member, currency)));
}

// ---- Screen ----------------------------------------------------------------------------

TeamFinesView::TeamFinesView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("teamFinesView"));
    setProperty("navigationTitle", tr("Team fines"));
    setWindowTitle(tr("Team fines"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(20, 4, 20, 0);
    bar->addStretch(1);
    auto* issue = new BCButton(tr("Issue fine"), QStringLiteral("plus"), BCButton::Variant::primary,
                               BCButton::Size::small, false, false, [this] { openIssueSheet(); }, m_toolbar);
    issue->setObjectName(QStringLiteral("issue-fine"));
    bar->addWidget(issue);
    outer->addWidget(m_toolbar);
    auto* content = new ScreenContent(16, 600, false, {}, this);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(16);
    content->addWidget(m_body);
    outer->addWidget(content, 1);

    // The loop compiles because these signals share one signature; a signal with other parameters
    // needs its own connect. Each one goes through scheduleRefresh(), so several firing together
    // cost one rebuild.
    for (auto signal : {&AppStore::fineBoardChanged, &AppStore::fineBoardErrorChanged, &AppStore::fineWritesChanged,
                        &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_store, signal, this, [this] { scheduleRefresh(); });
    AppStore* s = &m_store;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadFineBoard(); });
    // A manual reload is handed to clubTasks(), which does not belong to this view, while the
    // first load is given to the view's own m_tasks. Both capture the store pointer and not the
    // view.
    BCRefresh::provide(this, [s] { clubui::clubTasks().keep(s->loadFineBoard()); });
    // Called directly so the body has content before the first event loop pass. It has to come
    // after m_toolbar and m_bodyLayout are created, since refresh() uses both.
    refresh();
}

void TeamFinesView::setFilter(Filter filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    // The rebuild must be deferred here. The usual caller is the filter picker in the middle of
    // its selectionChanged signal, and refresh() deletes that picker.
    scheduleRefresh();
}

// Merges requests: three calls before control returns to the event loop start one timer and cause
// one rebuild.
void TeamFinesView::scheduleRefresh() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Passing this as the context object drops the pending call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh() so that a change signalled during the rebuild schedules another
        // pass instead of being swallowed.
        m_scheduled = false;
        refresh();
    });
}

// Rebuilds the whole body from the store. Without a board it shows either the load error or a
// progress bar and stops. With a board, a load error is added above the sections and the board
// already held stays visible. Since it deletes widgets at once, it must not be called from a
// signal handler of a widget in the body.
void TeamFinesView::refresh() {
    // Checked on every pass because the coach role can differ after a team change.
    m_toolbar->setVisible(m_store.isCoach());
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        // takeAt() only detaches the item. The widget belongs to m_body, not to the layout, so
        // widget and item are deleted separately; for an item without a widget the first delete
        // acts on null and does nothing.
        delete item->widget();
        delete item;
    }
    AppStore* s = &m_store;
    const auto board = m_store.fineBoard();
    const auto error = m_store.fineBoardError();
    if (!board) {
        if (error) {
            m_bodyLayout->addWidget(new RecoveryView(tr("Fines couldn’t load"), *error,
                                                     [s]() -> QCoro::Task<void> { co_await s->loadFineBoard(); }));
        } else {
            m_bodyLayout->addWidget(new BCProgressBar(tr("Loading fines…"), std::nullopt));
        }
        return;
    }
    m_bodyLayout->addWidget(summaryCard(*board));
    // Stays through later rebuilds until perform() resets it, so a board reload does not hide why
    // the last action failed.
    if (m_actionError) {
        auto* text = teamFinesText(*m_actionError, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
        text->setObjectName(QStringLiteral("fines-action-error"));
        m_bodyLayout->addWidget(text);
    }
    if (error)
        m_bodyLayout->addWidget(new RecoveryView(tr("Fines couldn’t refresh"), *error,
                                                 [s]() -> QCoro::Task<void> { co_await s->loadFineBoard(); }));
    auto* linkSurface = teamFinesSurface();
    auto* linkLayout = new QVBoxLayout(linkSurface);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->addWidget(new DisclosureRow(tr("Fine catalog"),
                                            m_store.isCoach() ? tr("Manage what each fine costs") : tr("What each fine costs"),
                                            QStringLiteral("list.bullet.rectangle"), false, std::nullopt));
    auto* link = new TeamFinesLink(linkSurface, [this] { emit destinationRequested(QStringLiteral("fineCatalog"), QString()); });
    link->setObjectName(QStringLiteral("fine-catalog-link"));
    link->setAccessibleName(tr("Fine catalog"));
    // A card that opens the catalog: the style rings it while it has the focus.
    link->setProperty("bc.focusRing", true);
    m_bodyLayout->addWidget(link);
    m_bodyLayout->addWidget(totalsSection(*board));
    m_bodyLayout->addWidget(finesSection(*board));
}

// Builds the card with the viewer's own balance. The amount comes from board.viewer, but the
// number of fines has to be looked up in the member list.
QWidget* TeamFinesView::summaryCard(const FineBoard& board) const {
    auto* card = teamFinesSurface();
    card->setObjectName(QStringLiteral("fines-summary"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(4);
    const qint64 owed = board.viewer.openCents;
    auto* title = teamFinesText(owed > 0 ? tr("You owe") : tr("You’re all settled"),
                                [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
    auto* amount = teamFinesText(currencyText(owed, board.currency), [] {
        QFont font = BC::Typography::title1();
        font.setBold(true);
        return font;
    }, BC::Colors::ink);
    // Stays 0 when the viewer has no entry in the list, which gives the same line as an entry with
    // no open fines.
    qint64 count = 0;
    for (const FineBoard::MemberTotal& member : board.members)
        if (member.userId == board.viewer.userId) {
            count = member.openCount;
            break;
        }
    // A count of 1 gives "1 open fine", 3 gives "3 open fines", and 0 switches to the other
    // sentence.
    const QString countText = count != 0 ? tr("%1 open %2").arg(count).arg(count == 1 ? tr("fine") : tr("fines"))
                                         : tr("Nothing open. Nice work.");
    auto* countLine = teamFinesText(countText, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    layout->addWidget(title);
    layout->addWidget(amount);
    layout->addWidget(countLine);
    BCAccessible::setCombined(card);
    card->setAccessibleName(QStringList{title->text(), amount->text(), countText}.join(QStringLiteral(", ")));
    return card;
}

QWidget* TeamFinesView::totalsSection(const FineBoard& board) {
    auto* surface = teamFinesSurface();
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (board.members.isEmpty()) {
        layout->addWidget(clubui::rowStyle(teamFinesText(tr("No fines yet."), [] { return BC::Typography::body(); },
                                                         BC::Colors::muted)));
    }
    // Rows keep the order of board.members. A divider precedes every row but the first, so three
    // members get two dividers.
    for (qsizetype i = 0; i < board.members.size(); ++i) {
        if (i > 0)
            layout->addWidget(new BCDivider(nullptr, 64));
        layout->addWidget(new MemberTotalRow(&m_store, board.members[i], board.currency));
    }
    auto* section = new SurfaceSection(tr("Team totals"), {surface});
    section->setObjectName(QStringLiteral("fines-team-totals"));
    return section;
}

// Builds the filter picker and the list of fines below it. Both are new on each refresh, so the
// current m_filter is passed in as the picker's selection; otherwise it would not match the list.
QWidget* TeamFinesView::finesSection(const FineBoard& board) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The picker works on integers: 0 stands for Filter::owed and 1 for Filter::all. The slot
    // below maps them back, so the two places must agree.
    auto* picker = BCSegmentedControl::create<int>(tr("Show fines"), {0, 1}, m_filter == Filter::owed ? 0 : 1,
                                                   [](const int& v) { return v == 0 ? tr("Open") : tr("All"); });
    picker->setObjectName(QStringLiteral("fines-filter"));
    connect(picker, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& value) {
        setFilter(value.toInt() == 0 ? Filter::owed : Filter::all);
    });
    layout->addWidget(picker);
    auto* surface = teamFinesSurface();
    auto* rows = new QVBoxLayout(surface);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Filtering comes first so that the empty check and the dividers count shown rows only. With
    // five fines of which two are outstanding, the Open filter gives two rows and one divider.
    QList<FineBoard::Fine> visible;
    for (const FineBoard::Fine& fine : board.fines)
        if (m_filter == Filter::all || fine.isOutstanding())
            visible.append(fine);
    if (visible.isEmpty()) {
        // The wording depends on the filter, because an empty Open list does not mean that the
        // board has no fines.
        auto* empty = teamFinesText(m_filter == Filter::all ? tr("No fines yet.") : tr("Nothing is open."),
                                    [] { return BC::Typography::body(); }, BC::Colors::muted);
        empty->setObjectName(QStringLiteral("fines-empty"));
        rows->addWidget(clubui::rowStyle(empty));
    }
    const bool coach = m_store.isCoach();
    for (qsizetype i = 0; i < visible.size(); ++i) {
        if (i > 0)
            rows->addWidget(new BCDivider(nullptr, 16));
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("fine-") + visible[i].id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* fineRow = new FineRow(visible[i]);
        auto* padded = new QWidget;
        auto* pad = new QVBoxLayout(padded);
        pad->setContentsMargins(16, 12, 16, 12);
        pad->addWidget(fineRow);
        line->addWidget(padded, 1);
        if (coach)
            line->addWidget(actionsMenu(visible[i]), 0, Qt::AlignTop);
        rows->addWidget(row);
    }
    layout->addWidget(surface);
    return new SurfaceSection(tr("Fines"), {column});
}

// Builds the menu button for one fine. Mark as paid and Reopen act at once, while Edit, Waive and
// Delete first open a sheet or an alert.
QWidget* TeamFinesView::actionsMenu(const FineBoard::Fine& fine) {
    using Status = FineBoard::Fine::Status;
    const QString label = tr("Actions for %1, %2").arg(fine.title, clubui::personName(fine.issuedTo.name));
    // The fine is captured by value. The parameter refers to an element of the local list in
    // finesSection, which is gone by the time the user picks an item.
    auto* menu = new BCRowMenu(label, [this, fine](QMenu& menu) {
        // The status decides the items: an open fine gets four, a paid or waived one gets only
        // Reopen, and a pending payment gets none.
        if (fine.status == Status::open) {
            connect(teamFinesItem(menu, tr("Mark as paid"), QStringLiteral("checkmark.circle"), QStringLiteral("fine-mark-paid")),
                    &QAction::triggered, this, [this, fine] {
                        AppStore* s = &m_store;
                        // The action holds the store and a copy of the fine but no view pointer,
                        // so it can finish after the view has been destroyed.
                        perform([s, fine]() { return s->markFinePaid(fine); });
                    });
            connect(teamFinesItem(menu, tr("Edit"), QStringLiteral("pencil"), QStringLiteral("fine-edit")),
                    &QAction::triggered, this, [this, fine] { openEditSheet(fine); });
            connect(teamFinesItem(menu, tr("Waive"), QStringLiteral("hand.raised"), QStringLiteral("fine-waive")),
                    &QAction::triggered, this, [this, fine] { askWaiveReason(fine); });
            connect(teamFinesItem(menu, tr("Delete"), QStringLiteral("trash"), QStringLiteral("fine-delete"), true),
                    &QAction::triggered, this, [this, fine] { confirmDelete(fine); });
        } else if (fine.status == Status::paid || fine.status == Status::waived) {
            connect(teamFinesItem(menu, tr("Reopen"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("fine-reopen")),
                    &QAction::triggered, this, [this, fine] {
                        AppStore* s = &m_store;
                        perform([s, fine]() { return s->reopenFine(fine); });
                    });
        }
    });
    menu->setObjectName(QStringLiteral("fine-actions-") + fine.id);
    // Disabled while fineWrites() lists this fine, so a second action cannot be started from here
    // meanwhile. fineWritesChanged triggers the rebuild that evaluates this again. A pending
    // payment stays disabled because its menu would be empty.
    menu->setEnabled(!m_store.fineWrites().contains(fine.id) && fine.status != Status::pendingPayment);
    return menu;
}

// Runs one store action and reports how it ended. The previous error is cleared first, so an old
// message does not remain beside a new attempt.
void TeamFinesView::perform(std::function<QCoro::Task<void>()> action) {
    m_actionError.reset();
    scheduleRefresh();
    QPointer<TeamFinesView> self(this);
    // The lambda captures nothing and takes its data as parameters on purpose. Parameters are kept
    // in the coroutine frame, whereas captures would die with this temporary lambda at the end of
    // the statement. Holding action in the frame also keeps its copy of the fine alive until the
    // task ends.
    clubui::clubTasks().keep([](QPointer<TeamFinesView> self, std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await action();
        } catch (...) {
            failure = std::current_exception();
        }
        // Success schedules no refresh here; the view redraws when the store signals a change.
        if (!failure) {
            BCAnnouncer::announce(QStringLiteral("Fine updated"), self);
            co_return;
        }
        // The view may have been destroyed during the await, so self is tested before any member
        // is used. A cancelled action ends silently and is not shown as an error.
        if (!self || storesupport::isCancelled(failure))
            co_return;
        self->m_actionError = APIError::userMessage(failure);
        self->scheduleRefresh();
    }(self, std::move(action)));
}

// open() returns at once, so the sheet lives on the heap and deletes itself when closed. As a
// child of the view it also goes away with it.
void TeamFinesView::openIssueSheet() {
    auto* sheet = new IssueFineSheet(m_store, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    sheet->open();
}

void TeamFinesView::openEditSheet(const FineBoard::Fine& fine) {
    // The sheet takes its own copy, so it edits the fine as it was when the row's menu was built.
    auto* sheet = new EditFineSheet(m_store, fine, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    sheet->open();
}

// Asks before deleting. Only the destructive button carries a callback; Cancel has an empty one
// and changes nothing. The callback copies the fine because the box is opened without waiting, and
// the reference would be stale by the time of the answer.
void TeamFinesView::confirmDelete(const FineBoard::Fine& fine) {
    AppStore* s = &m_store;
    QMessageBox* box = BCAlert::make(
        this, tr("Delete this fine?"),
        tr("It disappears from the board. To pardon a fine and keep it in the history, use Waive instead."),
        {{tr("Delete"), BCAlert::Role::destructive, [this, s, fine] { perform([s, fine]() { return s->deleteFine(fine); }); }},
         {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("fine-delete-alert"));
    m_presented = box;
    box->open();
}

// Builds a small sheet in place to ask for a reason. Nothing is written until the confirm button
// is used, and an empty reason is passed on as it is.
void TeamFinesView::askWaiveReason(const FineBoard::Fine& fine) {
    auto* sheet = new BCSheet(tr("Waive this fine?"), this);
    sheet->setObjectName(QStringLiteral("fine-waive-alert"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QWidget(sheet);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(teamFinesText(tr("It stays on the board as waived and no longer counts as owed. You can reopen it later."),
                                    [] { return BC::Typography::body(); }, BC::Colors::ink));
    auto* reason = new QLineEdit(form);
    reason->setObjectName(QStringLiteral("fine-waive-reason"));
    reason->setPlaceholderText(tr("Reason (optional)"));
    reason->setAccessibleName(tr("Reason (optional)"));
    layout->addWidget(reason);
    sheet->setContent(form);
    AppStore* s = &m_store;
    QPointer<BCSheet> shown(sheet);
    sheet->setConfirm(tr("Waive"), [this, s, fine, reason, shown] {
        // Read into a copy before the sheet is accepted, because closing destroys the line edit
        // while the action may still be running.
        const QString text = reason->text();
        // Does not wait for the result: the action runs to its first suspension and the sheet then
        // closes. A failure therefore appears on the fines screen through m_actionError, not in
        // this sheet.
        perform([s, fine, text]() { return s->waiveFine(fine, text); });
        if (shown)
            shown->accept();
    })->setObjectName(QStringLiteral("fine-waive-confirm"));
    m_presented = sheet;
    sheet->open();
}
