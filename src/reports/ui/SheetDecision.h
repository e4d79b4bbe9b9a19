#pragma once
// A report sheet's decision sent through its store: the request runs to its end even when
// the sheet goes; while the sheet lives, a success closes it (accept) and a failure, a
// cancellation included, hands `finished` the error's text. `finished` runs after either.
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

void sendSheetDecision(QPointer<QDialog> sheet, std::function<QCoro::Task<void>()> send,
                       std::function<void(std::optional<QString> failure)> finished);
