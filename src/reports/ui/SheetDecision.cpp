/*
 * Runs a dialog's request as a kept coroutine task and reports the outcome only while the dialog
 * still exists.
 */
#include "reports/ui/SheetDecision.h"

#include "api/APIError.h"
#include "reports/ReportTasks.h"

void sendSheetDecision(QPointer<QDialog> sheet, std::function<QCoro::Task<void>()> send,
                       std::function<void(std::optional<QString>)> finished) {
    // The coroutine frame keeps its own parameters, so they outlive the suspension; captures would
    // be lost with the temporary lambda.
    reportTasks().keep([](QPointer<QDialog> shown, std::function<QCoro::Task<void>()> request,
                          std::function<void(std::optional<QString>)> done) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await request();
        } catch (...) {
            failure = std::current_exception();
        }
        // The QPointer turns null once the dialog is destroyed, so neither `accept` nor `done`
        // runs then.
        if (!shown)
            co_return;
        if (failure) {
            done(APIError::userMessage(failure));
            co_return;
        }
        shown->accept();
        done(std::nullopt);
    }(std::move(sheet), std::move(send), std::move(finished)));
}
