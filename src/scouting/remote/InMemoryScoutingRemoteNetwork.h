#pragma once
// Joins Scouting Remote listeners and connections inside one process by service
// name, so that a host and a remote side run against each other without a
// network. Everything happens synchronously inside the caller's operation: a
// message is delivered inside send(), a new connection handed over inside the
// dialling end's start(). Main thread only.
#include "scouting/remote/ScoutingRemoteTransport.h"

#include <QHash>
#include <QList>
#include <memory>

class InMemoryScoutingRemoteNetwork : public std::enable_shared_from_this<InMemoryScoutingRemoteNetwork> {
public:
    static std::shared_ptr<InMemoryScoutingRemoteNetwork> make(bool reachable = true);

    // When false, every connection attempt fails (listeners still register).
    bool isReachable = true;

    // A transport whose objects are bound to this network (held weakly).
    ScoutingRemoteTransport transport();

    bool hasListener(const QString& serviceName) const { return m_listeners.contains(serviceName); }
    qsizetype openEnds() const { return m_open.size(); }

    class Listener;
    class End;

private:
    InMemoryScoutingRemoteNetwork() = default;
    friend class Listener;
    friend class End;

    QHash<QString, std::shared_ptr<Listener>> m_listeners;
    QList<std::shared_ptr<End>> m_open;
};
