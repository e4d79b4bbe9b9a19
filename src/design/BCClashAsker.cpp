/*
 * Turns the callback-driven question into a coroutine result. The question's callbacks fill a
 * shared relay, whose signal resumes the waiting coroutine; it then returns the collected answers,
 * or none if the run did not complete.
 */
#include "design/BCClashAsker.h"

#include "design/BCClashQuestion.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <memory>

void BCClashAnswers::finish(bool isComplete) {
    // The first call settles the outcome: destroyed also fires after a completed run, and its
    // false is ignored here.
    if (std::exchange(done, true))
        return;
    complete = isComplete;
    emit finished();
}

namespace {

QCoro::Task<std::optional<QList<ClashAnswer>>> askOver(QPointer<QWidget> editor, QString record,
                                                       QList<fieldmerge::Clash> clashes) {
    if (!editor)
        co_return std::nullopt;
    auto relay = std::make_shared<BCClashAnswers>();
    BCClashQuestion* question = BCClashQuestion::ask(
        editor, record, std::move(clashes),
        [relay](const fieldmerge::Clash& clash, fieldmerge::Keep keep) { relay->answers.append({clash.field, keep}); },
        [relay](bool complete) { relay->finish(complete); });
    // The editor going takes the question with it: nothing is saved.
    QObject::connect(question, &QObject::destroyed, relay.get(), [relay] { relay->finish(false); },
                     Qt::QueuedConnection);
    // An empty clash list finishes inside ask, so the signal has already gone out and waiting for
    // it would never end.
    if (!relay->done)
        co_await qCoro(relay.get(), &BCClashAnswers::finished);
    if (!relay->complete)
        co_return std::nullopt;
    co_return std::optional(relay->answers);
}

} // namespace

namespace BCClashAsker {

ClashAsker over(QWidget* editor, QString record) {
    QPointer<QWidget> guarded(editor);
    return [guarded, record](QList<fieldmerge::Clash> clashes) { return askOver(guarded, record, std::move(clashes)); };
}

} // namespace BCClashAsker
