/*
 * Gives the event views a few shared pieces: a recovery view holder, a store lookup, a
 * confirmation question, a progress line and a keeper for coroutines. RecoveryBlock replaces its
 * inner view whole when the message or the retry changes, yet the view's action looks up the
 * stored retry only when it is pressed. The free functions don't depend on one another and leave
 * the store unchanged.
 */
#include "events/ui/EventViewSupport.h"

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

namespace eventsui {

// The function-local static is built on the first call, and all callers share that one keeper.
TaskKeeper& detachedTasks() {
    static TaskKeeper keeper;
    return keeper;
}

std::optional<Event> storedEvent(const AppStore& store, const QString& eventID) {
    // The local variable keeps the container in place while the iterator is used, so constFind and
    // cend refer to the same one.
    const auto details = store.details();
    if (const auto detail = details.constFind(eventID); detail != details.cend())
        return detail->event;
    for (const QList<Event>& list : {store.events(), store.pastEvents()})
        for (const Event& event : list)
            if (event.id == eventID)
                return event;
    return std::nullopt;
}

QMessageBox* askToCancelTraining(QWidget* parent, std::function<void()> cancel) {
    QMessageBox* box = BCAlert::make(
        parent, QStringLiteral("Cancel this training?"),
        QString::fromUtf8("Players hear it’s cancelled. Its responses and plan are deleted with it."),
        {{QStringLiteral("Keep Training"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Cancel Training"), BCAlert::Role::destructive, std::move(cancel)}});
    // The box deletes itself on closing, and open() returns while the question is still up. A
    // caller that keeps the returned pointer needs a QPointer to notice the end.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

RecoveryBlock::RecoveryBlock(const QString& title, QWidget* parent) : RecoveryBlock(title, RecoveryRetry{}, parent) {}

RecoveryBlock::RecoveryBlock(const QString& title, RecoveryRetry retry, QWidget* parent)
    : QWidget(parent), m_title(title), m_retry(std::move(retry)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void RecoveryBlock::setMessage(const QString& message) {
    // An unchanged message keeps the present view, and with it the button a user may be about to
    // press.
    if (message == m_message && m_view)
        return;
    m_message = message;
    rebuild();
}

void RecoveryBlock::setRetry(std::function<void()> retry) {
    // The plain action is wrapped in a coroutine that finishes without suspending, so both kinds
    // of retry go through setRetryTask.
    setRetryTask([retry = std::move(retry)]() -> QCoro::Task<void> {
        if (retry)
            retry();
        co_return;
    });
}

void RecoveryBlock::setRetryTask(RecoveryRetry retry) {
    m_retry = std::move(retry);
    rebuild();
}

// A rebuild replaces the button, so ask again after setMessage or a retry setter instead of
// keeping the pointer.
BCButton* RecoveryBlock::retryButton() const { return m_view ? m_view->button() : nullptr; }

void RecoveryBlock::rebuild() {
    delete m_view;
    // The retry is read when pressed, so a later setRetry reaches a view built earlier.
    QPointer<RecoveryBlock> self(this);
    m_view = new RecoveryView(m_title, m_message, [self]() -> QCoro::Task<void> {
        if (!self || !self->m_retry)
            co_return;
        // This copy lives in the coroutine frame. It keeps the callable and its captures alive if
        // setRetryTask replaces m_retry while the task is suspended.
        RecoveryRetry retry = self->m_retry;
        co_await retry();
    }, this);
    if (m_view->banner()->titleLabel())
        m_view->banner()->titleLabel()->setTextFormat(Qt::PlainText);
    if (m_view->banner()->messageLabel())
        m_view->banner()->messageLabel()->setTextFormat(Qt::PlainText);
    layout()->addWidget(m_view);
}

QWidget* progressLine(const QString& label, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    layout->addWidget(new BCPendingIndicator(BC::Colors::muted, row));
    auto* text = new BCTextLabel(label, [] { return BC::Typography::footnote(); }, BC::Colors::muted, row);
    text->setObjectName("progress-label");
    layout->addWidget(text, 1);
    row->setAccessibleName(label);
    return row;
}

} // namespace eventsui
