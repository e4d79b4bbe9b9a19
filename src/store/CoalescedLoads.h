#pragma once
// Keyed load coalescing: at most one running chain of loads per key, at most one
// queued follow-up (the latest request wins), and every caller waits for the whole
// chain it joined, follow-ups included. Main thread only.
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class CoalescedLoads {
public:
    using Operation = std::function<QCoro::Task<void>()>;

    CoalescedLoads();

    // Runs `operation` under `key`, or queues it as the follow-up of the running chain.
    // Returns when the chain serving this call has ended. Never throws: operations
    // record their own outcome; an exception escaping one is swallowed so the chain
    // still ends and releases its key.
    QCoro::Task<void> run(QString key, Operation operation);

    // Forgets every running chain without cancelling it: later calls start afresh and
    // an old chain that ends no longer finds (or removes) its entry.
    void reset();
    // The owner is going away: no follow-up starts any more, and later calls do nothing.
    void close();

    bool isRunning(const QString& key) const;

private:
    struct Running;
    struct State {
        QHash<QString, std::shared_ptr<Running>> running;
    };
    static QCoro::Task<void> chain(std::weak_ptr<State> state, QString key,
                                   std::shared_ptr<Running> entry, Operation first);

    std::shared_ptr<State> m_state;
};
