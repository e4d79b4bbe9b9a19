/*
 * Builds the two full-window screens that follow a deletion. Both constructors call one layout
 * function, which fills the screen and hands back an empty column at the bottom for their buttons.
 * The buttons don't close the screen themselves: they clear a value in the store. The team screen
 * also has a longer path, in which an alert starts a coroutine that locks the buttons, awaits the
 * store's deletion and then unlocks them, with a banner if it failed. Store and screen are held
 * through QPointer in that path, since either may be gone when the await returns.
 */
#include "app/ui/OutcomeScreens.h"

#include "api/APIError.h"
#include "app/ui/ShellTasks.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The round emblem above the title.
class OutcomeEmblem : public QWidget {
public:
    // The fixed square makes the ellipse in paintEvent() a circle. The layout centres the symbol
    // on it.
    OutcomeEmblem(const QString& symbol, QWidget* parent) : QWidget(parent) {
        setFixedSize(104, 104);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* image = new BCSymbolLabel(symbol, [] {
            QFont f;
            f.setPixelSize(44);
            f.setWeight(QFont::DemiBold);
            return f;
        }, BC::Colors::accent, this);
        layout->addWidget(image, 0, Qt::AlignCenter);
    }

protected:
    // A parent paints before its children, so the disc ends up behind the symbol label. The colour
    // is resolved in each paint and not stored.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(BC::Colors::selected.resolve());
        p.drawEllipse(rect());
    }
};

// The shared layout: emblem, title and message in a scrolled column, the actions pinned
// along the bottom, both at most 560 wide.
QVBoxLayout* outcomeLayout(QWidget* screen, const QString& symbol, const QString& title, const QString& message) {
    // The caller gets only the layout of the pinned action column and adds its buttons there;
    // everything above is finished here. All widgets end up owned by the screen through their
    // parents.
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(screen);
    // Lets the content grow to the height of the viewport. The stretches above and below the texts
    // then centre a short message, while a long one scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The last selector reaches the viewport's child, which is the content widget, so the canvas
    // behind shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent; setWidget() below gives it to the scroll area.
    auto* content = new QWidget;
    auto* centred = new QHBoxLayout(content);
    auto* column = new QWidget(content);
    column->setMaximumWidth(560);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 40, 20, 40);
    stack->setSpacing(24);
    stack->addStretch(1);
    stack->addWidget(new OutcomeEmblem(symbol, column), 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* heading = new BCTextLabel(title, [] { return BC::Typography::display(); }, BC::Colors::ink, column);
    heading->setObjectName(QStringLiteral("outcome-title"));
    heading->setTextFormat(Qt::PlainText); // team and club names are the user's text
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setAccessibleName(title);
    auto* body = new BCTextLabel(message, [] { return BC::Typography::callout(); }, BC::Colors::muted, column);
    body->setObjectName(QStringLiteral("outcome-message"));
    body->setTextFormat(Qt::PlainText);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    texts->addWidget(heading);
    texts->addWidget(body);
    stack->addLayout(texts);
    stack->addStretch(1);
    centred->addStretch(1);
    // With stretches of 1, 100 and 1 the column takes nearly all the width until its maximum stops
    // it. Of 510 pixels it gets about 500; of 1000 it gets 560, and the sides share the other 440.
    // The action box below uses the same factors, so both stay aligned.
    centred->addWidget(column, 100);
    centred->addStretch(1);
    scroll->setWidget(content);
    // Only the scroll area stretches, so the actions keep their own height at the bottom edge.
    outer->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    auto* actionsBox = new QWidget(screen);
    actionsBox->setMaximumWidth(560);
    auto* actions = new QVBoxLayout(actionsBox);
    actions->setContentsMargins(20, 12, 20, 8);
    actions->setSpacing(8);
    bottom->addStretch(1);
    bottom->addWidget(actionsBox, 100);
    bottom->addStretch(1);
    outer->addLayout(bottom);
    return actions;
}

} // namespace

AccountDeletedView::AccountDeletedView(AppStore& store, QWidget* parent) : BCCanvas(parent) {
    setObjectName(QStringLiteral("accountDeleted"));
    QVBoxLayout* actions =
        outcomeLayout(this, QStringLiteral("hand.wave.fill"), QStringLiteral("Your account is deleted"),
                      QStringLiteral("Thanks for playing. If you join a team again, you can sign in with any email."));
    QPointer<AppStore> shown(&store);
    m_done = new BCButton(QStringLiteral("Done"), QString(), BCButton::Variant::primary, BCButton::Size::large, true, false,
                          [shown] {
                              if (shown)
                                  shown->setAccountDeleted(false);
                          });
    m_done->setObjectName(QStringLiteral("account-deleted-done"));
    actions->addWidget(m_done);
}

TeamDeletedView::TeamDeletedView(AppStore& store, DeletedLastTeam deleted, QWidget* parent)
    : BCCanvas(parent), m_store(store), m_deleted(std::move(deleted)) {
    setObjectName(QStringLiteral("teamDeleted"));
    // This fallback starts a sentence, so it is capitalised; clubText() has the lower-case one for
    // use inside a sentence. Without a club name the screen reads "Your club has no teams left"
    // and the button "Delete the club too".
    const QString club = m_deleted.clubName.value_or(QStringLiteral("Your club"));
    m_actions = outcomeLayout(this, QStringLiteral("checkmark"), m_deleted.teamName + QStringLiteral(" is deleted"),
                              club + QStringLiteral(" has no teams left. Start a fresh one, or close the club too."));
    QPointer<AppStore> shown(&store);
    m_start = new BCButton(QStringLiteral("Start a new team"), QStringLiteral("plus"), BCButton::Variant::primary,
                           BCButton::Size::large, true, false, [shown] {
                               // Clearing the stored value is all this button does; the club
                               // itself is left alone.
                               if (shown)
                                   shown->setDeletedLastTeam(std::nullopt);
                           });
    m_start->setObjectName(QStringLiteral("start-new-team"));
    m_delete = new BCButton(QStringLiteral("Delete ") + clubText() + QStringLiteral(" too"), QString(),
                            BCButton::Variant::danger, BCButton::Size::large, true, false, [this] { askToDeleteClub(); });
    m_delete->setObjectName(QStringLiteral("delete-club"));
    m_actions->addWidget(m_start);
    m_actions->addWidget(m_delete);
}

QString TeamDeletedView::clubText() const {
    return m_deleted.clubName.value_or(QStringLiteral("the club"));
}

// Does nothing while a deletion runs or the alert is still open, so repeated clicks can't stack
// alerts or send the deletion twice.
void TeamDeletedView::askToDeleteClub() {
    if (m_closing || (m_confirmation && m_confirmation->isVisible()))
        return;
    // An alert that was answered may still exist, hidden. It is released here, before the pointer
    // is given to the new one.
    if (m_confirmation)
        m_confirmation->deleteLater();
    QPointer<TeamDeletedView> self(this);
    m_confirmation = BCAlert::make(
        this, QStringLiteral("Delete ") + clubText() + QStringLiteral("?"),
        QStringLiteral("The club has no teams left. Your account stays, and you can start a new team any time."),
        {{QStringLiteral("Delete club"), BCAlert::Role::destructive,
          [self] {
              // The coroutine is handed to the shell's tasks and not stored in this screen, which
              // may be gone before it finishes.
              if (self)
                  shellTasks().keep(self->closeClub());
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    m_confirmation->setObjectName(QStringLiteral("teamDeleted-confirmation"));
    m_confirmation->open();
}

// The one place that changes m_closing and m_error, so buttons and banner agree with them.
// closeClub() calls it once before the request and once after.
void TeamDeletedView::setState(bool closing, std::optional<QString> error) {
    m_closing = closing;
    m_error = std::move(error);
    m_start->setEnabled(!closing);
    m_delete->setPending(closing);
    // deleteLater() acts only when control is back in the event loop. Taking the old banner out of
    // the layout now keeps it from holding a place beside its successor.
    if (m_banner) {
        m_actions->removeWidget(m_banner);
        m_banner->deleteLater();
    }
    if (m_error) {
        m_banner = new BCBanner(*m_error, std::nullopt, BCBanner::Tone::danger, {}, nullptr, this);
        m_banner->setObjectName(QStringLiteral("teamDeleted-error"));
        // Index 0 puts the error above both buttons.
        m_actions->insertWidget(0, m_banner);
    }
}

QCoro::Task<void> TeamDeletedView::closeClub() {
    // Both pointers are taken before the first suspension. After the co_await, no member may be
    // touched until self has been checked.
    QPointer<TeamDeletedView> self(this);
    QPointer<AppStore> store(&m_store);
    setState(true, std::nullopt);
    std::exception_ptr failure;
    try {
        // The root view leaves this screen once the club is gone; the reload decides the phase.
        co_await store->deleteOrganization();
    } catch (...) {
        // Kept for later because two steps need it: the check for an expired session and the text
        // of the banner.
        failure = std::current_exception();
    }
    // Comes before the check of self on purpose: an expired session concerns the whole app and
    // must be handled even if this screen has gone.
    if (failure && store)
        store->handleSessionExpiry(failure);
    if (!self)
        co_return;
    // Stays empty after a success and after a cancellation, so neither shows a banner.
    std::optional<QString> text;
    if (failure && !storesupport::isCancelled(failure))
        text = APIError::userMessage(failure);
    // Also runs after a success: if the screen is still there, its buttons work again.
    setState(false, text);
}
