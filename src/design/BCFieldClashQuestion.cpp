/*
 * Asks which side of a clashing field to keep, as a coroutine that suspends until a message box is
 * answered. The button callbacks and the box's closing signals all report to one shared relay,
 * whose first answer stands and wakes the coroutine.
 */
#include "design/BCFieldClashQuestion.h"

#include "design/BCAlert.h"

#include <QCoro/QCoroSignal>
#include <QMessageBox>
#include <QPointer>
#include <memory>

void BCFieldClashAnswer::answer(ClashChoice chosen) {
    // The first answer wins: after Keep mine, the cancel that follows from the closing box finds
    // done already true and changes nothing.
    if (std::exchange(done, true))
        return;
    // Stored before the signal, because the resumed coroutine reads it.
    choice = chosen;
    emit answered();
}

namespace {

QCoro::Task<ClashChoice> ask(QPointer<QWidget> parent, QString record, FieldClash clash) {
    if (!parent)
        co_return ClashChoice::cancel;
    auto relay = std::make_shared<BCFieldClashAnswer>();
    QMessageBox* box = BCAlert::make(
        parent, QStringLiteral("Someone else changed the %1").arg(clash.field),
        QStringLiteral("While you edited, the %1 was saved as %2. You changed it to %3. Which should the %4 keep?")
            .arg(clash.field, clash.theirs, clash.mine, record),
        {{QStringLiteral("Keep mine"), BCAlert::Role::confirm, [relay] { relay->answer(ClashChoice::keepMine); }},
         {QStringLiteral("Keep theirs"), BCAlert::Role::confirm, [relay] { relay->answer(ClashChoice::keepTheirs); }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, [relay] { relay->answer(ClashChoice::cancel); }}});
    box->setObjectName(QStringLiteral("field-clash-question"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Closed any other way (its window, its parent going): nothing is saved.
    QObject::connect(box, &QObject::destroyed, relay.get(), [relay] { relay->answer(ClashChoice::cancel); },
                     Qt::QueuedConnection);
    // Queued, so a button callback run during the same event gets its answer in before this
    // cancel.
    QObject::connect(box, &QDialog::finished, relay.get(), [relay] { relay->answer(ClashChoice::cancel); },
                     Qt::QueuedConnection);
    box->open();
    // An answer given during open() has already emitted its signal, and awaiting it now would
    // never resume.
    if (!relay->done)
        co_await qCoro(relay.get(), &BCFieldClashAnswer::answered);
    co_return relay->choice;
}

} // namespace

namespace BCFieldClashQuestion {

ClashAsker asker(QWidget* parent, QString record) {
    // Becomes null when the widget is destroyed, so a later call yields cancel without opening a
    // box.
    QPointer<QWidget> guarded(parent);
    return [guarded, record](FieldClash clash) { return ask(guarded, record, std::move(clash)); };
}

} // namespace BCFieldClashQuestion
