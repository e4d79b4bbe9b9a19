#pragma once
// Secret-store jobs run on a thread of their own. Opening the keyring's session (its key
// exchange) costs the first job several milliseconds of CPU that the window's thread would
// otherwise spend while the first window waits to paint. The secret-store library keeps its
// connection on the thread that first opened it, and QtKeychain runs its jobs one at a time
// in the order they were started with a queue that belongs to one thread: so every job of the
// program is made, run and deleted on this one thread, and callers see only its outcome.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <qt6keychain/keychain.h>

namespace keyring {

enum class Operation { read, write, remove };

struct Request {
    Operation operation = Operation::read;
    QString service;
    QString key;
    QByteArray data; // what a write stores
};

struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QByteArray data; // what a read found
};

// Runs the request on the keyring thread and resumes on the caller's thread with its outcome,
// or with nothing once `timeout` has passed (the job still ends on its thread). Never falls
// back to a plain file.
QCoro::Task<std::optional<Outcome>> run(Request request,
                                        std::optional<std::chrono::milliseconds> timeout = std::nullopt);

// Tells the other thread that a job has finished.
class FinishedRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void finished();
};

} // namespace keyring
