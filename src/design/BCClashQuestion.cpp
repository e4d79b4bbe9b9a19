/*
 * Runs a list of clashes as a chain of message boxes and reports the outcome once. The list and
 * callbacks live in a heap object parented to the editor; a button's handler queues either the
 * next question or the end, so the chain advances through the event loop. Ending hands over the
 * outcome, schedules deletion and queues the return of focus. The awaitable form wraps the same
 * chain and waits on a future that the end callback completes.
 */
#include "design/BCClashQuestion.h"

#include "design/BCAlert.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QMessageBox>

BCClashQuestion::BCClashQuestion(QWidget* editor) : QObject(editor), m_editor(editor) {}

BCClashQuestion* BCClashQuestion::ask(QWidget* editor, const QString& record, QList<fieldmerge::Clash> clashes,
                                      std::function<void(const fieldmerge::Clash&, fieldmerge::Keep)> answered,
                                      std::function<void(bool)> finished, const QString& objectName) {
    auto* question = new BCClashQuestion(editor);
    question->m_record = record;
    question->m_objectName = objectName;
    question->m_clashes = std::move(clashes);
    question->m_answered = std::move(answered);
    question->m_finished = std::move(finished);
    // Read before the first box opens, since the box takes the focus. A focus widget in another
    // window is passed over for the editor itself.
    QWidget* focus = QApplication::focusWidget();
    question->m_focus = focus && editor && focus->window() == editor->window() ? focus : editor;
    question->askNext();
    return question;
}

fieldmerge::Asker BCClashQuestion::asker(QWidget* editor, const QString& record, const QString& objectName) {
    const QPointer<QWidget> guard(editor);
    return [guard, record, objectName](QList<fieldmerge::Clash> clashes)
               -> QCoro::Task<std::optional<QList<fieldmerge::Keep>>> {
        // Nothing to ask is a complete answer: an empty list, not the nullopt that means Cancel.
        if (clashes.isEmpty())
            co_return QList<fieldmerge::Keep>();
        if (!guard)
            co_return std::nullopt;
        // Shared with the callbacks, so it stays valid whichever goes first, the question or this
        // coroutine.
        auto answers = std::make_shared<QList<fieldmerge::Keep>>();
        auto complete = std::make_shared<bool>(false);
        // Finished once the questions end, however they end.
        auto ended = std::make_shared<QPromise<void>>();
        ended->start();
        const QFuture<void> end = ended->future();
        ask(
            guard, record, std::move(clashes),
            [answers](const fieldmerge::Clash&, fieldmerge::Keep keep) { answers->append(keep); },
            [complete, ended](bool done) {
                *complete = done;
                ended->finish();
            },
            objectName);
        // What follows reads locals, which live in the coroutine's frame; the lambda's captures
        // live in the lambda and may be gone by then.
        co_await end;
        if (!*complete)
            co_return std::nullopt;
        co_return *answers;
    };
}

BCClashQuestion::~BCClashQuestion() {
    // Taken down with its editor before an answer: the asker hears Cancel on a later turn.
    if (auto finished = std::move(m_finished))
        QMetaObject::invokeMethod(qApp, [finished] { finished(false); }, Qt::QueuedConnection);
}

void BCClashQuestion::askNext() {
    if (m_clashes.isEmpty() || !m_editor) {
        // All clashes answered gives true; an editor gone with clashes left gives false.
        finish(m_clashes.isEmpty());
        return;
    }
    const fieldmerge::Clash clash = m_clashes.constFirst();
    // The next question (or the end) follows once this box has closed.
    const auto answer = [this, clash](fieldmerge::Keep keep) {
        // With clashes A and B, answering A leaves B first for the next askNext. The handler holds
        // its own copy of A, so the removal does not touch what m_answered receives.
        m_clashes.removeFirst();
        if (m_answered)
            m_answered(clash, keep);
        QMetaObject::invokeMethod(this, [this] { askNext(); }, Qt::QueuedConnection);
    };
    QMessageBox* box = BCAlert::make(
        m_editor, QStringLiteral("Someone else changed the %1").arg(clash.name),
        QStringLiteral("While you edited, the %1 was saved as %2. You changed it to %3. Which should the %4 keep?")
            .arg(clash.name, clash.theirs, clash.mine, m_record),
        {{QStringLiteral("Keep mine"), BCAlert::Role::confirm, [answer] { answer(fieldmerge::Keep::mine); }},
         {QStringLiteral("Keep theirs"), BCAlert::Role::confirm, [answer] { answer(fieldmerge::Keep::theirs); }},
         // Nothing is sent and the edits stay in the editor.
         {QStringLiteral("Cancel"), BCAlert::Role::cancel,
          [this] { QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection); }}});
    box->setObjectName(m_objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_box = box;
    box->open();
}

void BCClashQuestion::finish(bool complete) {
    // Moved out before the call, so neither the destructor nor a second finish can report again.
    auto finished = std::move(m_finished);
    m_finished = nullptr;
    // A local copy, as this object may be deleted before the queued lambda runs.
    const QPointer<QWidget> focus = m_focus;
    deleteLater();
    if (finished)
        finished(complete);
    // The keyboard goes back to where it was in the editor, once the editor has taken the
    // answer (a Cancel enables its fields again).
    QMetaObject::invokeMethod(
        qApp,
        [focus] {
            if (!focus || !focus->isVisible() || !focus->isEnabled())
                return;
            // Another modal window in front keeps the keyboard; an editor that is itself in the
            // modal window still gets it.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != focus->window())
                return;
            focus->window()->activateWindow();
            focus->setFocus(Qt::ActiveWindowFocusReason);
        },
        Qt::QueuedConnection);
}
