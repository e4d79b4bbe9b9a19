#pragma once
// Secret-store jobs run on a thread of their own. Opening the keyring's session (its key
// exchange) costs the first job several milliseconds of CPU that the window's thread would
// otherwise spend while the first window waits to paint. The secret-store library keeps its
// connection on the thread that first opened it, and QtKeychain runs its jobs one at a time
// in the order they were started with a queue that belongs to one thread: so every job of the
// program is made, run and deleted on this one thread, and callers see only its outcome.
#include "base/async/SharedTask.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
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

// How an item reaches the store: `run` itself, or what a test puts around it.
using Runner =
    std::function<QCoro::Task<std::optional<Outcome>>(Request, std::optional<std::chrono::milliseconds>)>;

// One item of the store as this program last read or wrote it. The first read asks the store
// and later reads answer from memory (a read made while that first one is still out waits for
// its answer instead of asking again, unless a write started meanwhile); a write of what the
// item is known to hold (or a removal of an item known to be absent) asks nothing. Anything
// that leaves the item's content in doubt (a failure, a store that did not answer in time)
// forgets it, so the next read asks again and the next write writes. A write of what the newest
// write still out is writing waits for that one instead of writing it again. The bytes are kept
// only in this process's memory.
class RememberedItem {
public:
    RememberedItem(QString service, QString key, std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                   Runner runner = run);

    // The store's outcome of a read (EntryNotFound for an absent item), or nothing when the
    // store did not answer within the timeout.
    QCoro::Task<std::optional<Outcome>> read();
    // Writes `data`, or removes the item when there is none. An absent item removed is a
    // success (NoError).
    QCoro::Task<std::optional<Outcome>> write(std::optional<QByteArray> data);

private:
    struct Known {
        bool known = false;
        std::optional<QByteArray> data; // none: the item is absent
        quint64 writes = 0;             // writes started, so a read or write overtaken by a later one leaves memory be
        SharedTask<std::optional<Outcome>> reading; // the read out at the store, if any
        quint64 readingAfter = 0;                   // `writes` when it was started
        SharedTask<std::optional<Outcome>> writing; // the newest write, while it is out
        std::optional<QByteArray> writingData;
    };
    static QCoro::Task<std::optional<Outcome>> store(std::shared_ptr<Known> known, Runner runner, Request request,
                                                     std::optional<std::chrono::milliseconds> timeout, quint64 stamp,
                                                     std::optional<QByteArray> data);
    static QCoro::Task<std::optional<Outcome>> ask(std::shared_ptr<Known> known, Runner runner, Request request,
                                                   std::optional<std::chrono::milliseconds> timeout);
    QString m_service;
    QString m_key;
    std::optional<std::chrono::milliseconds> m_timeout;
    Runner m_runner;
    std::shared_ptr<Known> m_known = std::make_shared<Known>();
};

// Tells the other thread that a job has finished.
class FinishedRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void finished();
};

} // namespace keyring
