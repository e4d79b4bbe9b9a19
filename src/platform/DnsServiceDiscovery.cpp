/*
 * Runs Avahi's C client on the Qt event loop, to advertise one service or look one up by name. The
 * library is loaded on first use into a table of function pointers, and a poll table maps its
 * descriptors and timeouts to QSocketNotifier and QTimer. Static callbacks turn Avahi's events
 * into queued signals, since a slot may free the Avahi object whose callback is still running. A
 * publication adds its entry group once the client is running and makes a new client after a
 * disconnect. A finder goes from client to browser to resolver and reports at most one outcome per
 * search.
 */
#include "platform/DnsServiceDiscovery.h"

#include <QLibrary>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

// ---- the Avahi poll API on the Qt event loop -------------------------------------------------

struct AvahiWatch {
    int fd;
    AvahiWatchCallback callback;
    void* userdata;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    // The event being delivered; it is set before the callback, because Avahi may ask for it
    // through watchGetEvents() while handling it.
    AvahiWatchEvent lastEvent = AvahiWatchEvent(0);
};

// Avahi leaves this type for the poll implementation to define. The timer is allocated apart from
// it, so that a timeout can be freed while its timer is still emitting.
struct AvahiTimeout {
    AvahiTimeoutCallback callback;
    void* userdata;
    QTimer* timer = nullptr;
};

namespace {

// The Avahi client library, opened when the program first publishes or looks for a
// service (its start loads nothing for it) and kept open; only its headers are used when
// building. Without it every use fails as when the daemon is not running.
struct DnssdAvahiLibrary {
    decltype(&::avahi_age) age = nullptr;
    decltype(&::avahi_strerror) strerror = nullptr;
    decltype(&::avahi_address_snprint) addressSnprint = nullptr;
    decltype(&::avahi_client_new) clientNew = nullptr;
    decltype(&::avahi_client_free) clientFree = nullptr;
    decltype(&::avahi_client_errno) clientErrno = nullptr;
    decltype(&::avahi_client_get_state) clientGetState = nullptr;
    decltype(&::avahi_entry_group_new) entryGroupNew = nullptr;
    decltype(&::avahi_entry_group_free) entryGroupFree = nullptr;
    decltype(&::avahi_entry_group_add_service) entryGroupAddService = nullptr;
    decltype(&::avahi_entry_group_commit) entryGroupCommit = nullptr;
    decltype(&::avahi_service_browser_new) serviceBrowserNew = nullptr;
    decltype(&::avahi_service_browser_free) serviceBrowserFree = nullptr;
    decltype(&::avahi_service_resolver_new) serviceResolverNew = nullptr;
    decltype(&::avahi_service_resolver_free) serviceResolverFree = nullptr;
    bool loaded = false;
};

// Loads on the first call and returns the same table from then on. A failed load is kept too, so a
// library installed later goes unnoticed until the program is started again.
const DnssdAvahiLibrary& dnssdAvahi() {
    // The handles live as long as the program; the libraries stay loaded after them.
    static QLibrary clientLibrary(QStringLiteral("avahi-client"), 3);
    static QLibrary commonLibrary(QStringLiteral("avahi-common"), 3);
    static const DnssdAvahiLibrary loaded = [] {
        DnssdAvahiLibrary lib;
        QLibrary* client = &clientLibrary;
        QLibrary* common = &commonLibrary;
        if (!client->load() || !common->load())
            return DnssdAvahiLibrary();
        // Casts the symbol to the type of the field it fills and tells whether it was found; the
        // && chain below stops at the first missing name.
        const auto resolve = [](QLibrary* from, auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(from->resolve(name));
            return function != nullptr;
        };
        lib.loaded = resolve(common, lib.age, "avahi_age") && resolve(common, lib.strerror, "avahi_strerror") &&
                     resolve(common, lib.addressSnprint, "avahi_address_snprint") &&
                     resolve(client, lib.clientNew, "avahi_client_new") &&
                     resolve(client, lib.clientFree, "avahi_client_free") &&
                     resolve(client, lib.clientErrno, "avahi_client_errno") &&
                     resolve(client, lib.clientGetState, "avahi_client_get_state") &&
                     resolve(client, lib.entryGroupNew, "avahi_entry_group_new") &&
                     resolve(client, lib.entryGroupFree, "avahi_entry_group_free") &&
                     resolve(client, lib.entryGroupAddService, "avahi_entry_group_add_service") &&
                     resolve(client, lib.entryGroupCommit, "avahi_entry_group_commit") &&
                     resolve(client, lib.serviceBrowserNew, "avahi_service_browser_new") &&
                     resolve(client, lib.serviceBrowserFree, "avahi_service_browser_free") &&
                     resolve(client, lib.serviceResolverNew, "avahi_service_resolver_new") &&
                     resolve(client, lib.serviceResolverFree, "avahi_service_resolver_free");
        // A partly filled table is swapped for an empty one, so all pointers are null when loaded
        // is false; avahiError() relies on that when it tests strerror.
        return lib.loaded ? lib : DnssdAvahiLibrary();
    }();
    return loaded;
}

// A client of the daemon, or none with the error that kept it from being made.
// `waitForDaemon`: made while the daemon is away too, connecting once it is back.
AvahiClient* dnssdClientNew(const AvahiPoll* poll, AvahiClientCallback callback, void* userdata, int* error,
                            bool waitForDaemon = false) {
    // Without the library the caller gets the code of a stopped daemon, so daemonUnreachable()
    // answers true in both cases once avahiError() has wrapped it.
    if (!dnssdAvahi().loaded) {
        *error = AVAHI_ERR_NO_DAEMON;
        return nullptr;
    }
    return dnssdAvahi().clientNew(poll, waitForDaemon ? AVAHI_CLIENT_NO_FAIL : AvahiClientFlags(0), callback,
                                  userdata, error);
}

// Only the IN and OUT bits count here; with neither set, both notifiers are off and the watch
// stays silent until the next update.
void updateWatch(AvahiWatch* w, AvahiWatchEvent events) {
    w->read->setEnabled(events & AVAHI_WATCH_IN);
    w->write->setEnabled(events & AVAHI_WATCH_OUT);
}

// Makes two notifiers, as a QSocketNotifier watches a single kind of event. They start out
// enabled, so updateWatch() has to follow to leave on just what Avahi asked for.
AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void* userdata) {
    auto* w = new AvahiWatch{fd, callback, userdata};
    w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    // The callback may free the watch: nothing of it is touched afterwards.
    QObject::connect(w->read, &QSocketNotifier::activated, w->read, [w] {
        w->lastEvent = AVAHI_WATCH_IN;
        w->callback(w, w->fd, AVAHI_WATCH_IN, w->userdata);
    });
    QObject::connect(w->write, &QSocketNotifier::activated, w->write, [w] {
        w->lastEvent = AVAHI_WATCH_OUT;
        w->callback(w, w->fd, AVAHI_WATCH_OUT, w->userdata);
    });
    updateWatch(w, events);
    return w;
}

AvahiWatchEvent watchGetEvents(AvahiWatch* w) {
    return w->lastEvent;
}

// May run inside the activated signal of one of these notifiers. deleteLater() keeps that notifier
// alive until control is back in the event loop, while the watch goes at once; disabling and
// disconnecting come first so that no later activation reaches a lambda holding the freed pointer.
void watchFree(AvahiWatch* w) {
    for (QSocketNotifier* n : {w->read, w->write}) {
        n->setEnabled(false);
        n->disconnect();
        n->deleteLater();
    }
    delete w;
}

// Starts or moves the timeout or, with a null time, switches it off; creation and update share it.
void armTimeout(AvahiTimeout* t, const struct timeval* tv) {
    if (!tv) {
        t->timer->stop();
        return;
    }
    const AvahiUsec age = dnssdAvahi().age(tv); // negative while tv lies ahead
    // The age is in microseconds and the timer takes milliseconds, so the rest is rounded up: 300
    // microseconds ahead gives (300 + 999) / 1000 = 1 ms, where plain division would give 0. A
    // time already reached gives 0, which fires on the next pass of the event loop.
    t->timer->start(age >= 0 ? 0 : int((-age + 999) / 1000));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback, void* userdata) {
    auto* t = new AvahiTimeout{callback, userdata};
    t->timer = new QTimer;
    // An Avahi timeout fires once and then waits for an update, whereas a QTimer repeats by
    // default.
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    armTimeout(t, tv);
    return t;
}

void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv) {
    armTimeout(t, tv);
}

// As with watchFree(), this may be called from the timeout's own callback, so the timer is deleted
// later and the struct now. The lambda touches nothing of it after the callback returns.
void timeoutFree(AvahiTimeout* t) {
    t->timer->stop();
    t->timer->disconnect();
    t->timer->deleteLater();
    delete t;
}

// The order is set by AvahiPoll: its userdata, unused here, then the watch functions, then those
// for timeouts. Clients keep using the table while they exist, hence the static storage.
const AvahiPoll qtPoll = {nullptr, watchNew, updateWatch, watchGetEvents, watchFree,
                          timeoutNew, timeoutUpdate, timeoutFree};

PlatformError avahiError(int code) {
    return PlatformError(QStringLiteral("Avahi"), code, dnssdAvahi().strerror ? QString::fromUtf8(dnssdAvahi().strerror(code)) : QStringLiteral("Avahi can’t be used."));
}

} // namespace

namespace dnssd {

// Walks the chain by rethrowing each error, the way to look inside an exception_ptr. A
// PlatformError that doesn't match leads to the one beneath it; a null pointer or another
// exception type ends the walk with false.
bool daemonUnreachable(std::exception_ptr error) {
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const PlatformError& e) {
            if (e.errorDomain() == QLatin1String("Avahi") && e.errorCode() == AVAHI_ERR_NO_DAEMON)
                return true;
            error = e.underlyingError();
        } catch (...) {
            return false;
        }
    }
    return false;
}

// Owns the client handle; null stands for a client still being made. Freeing an Avahi client also
// frees its groups, browsers and resolvers, so those have to be freed or forgotten before this is
// destroyed.
struct Client {
    AvahiClient* client = nullptr;
    ~Client() {
        if (client)
            dnssdAvahi().clientFree(client);
    }
};

// Static functions, because Avahi takes plain function pointers; the publication or finder comes
// back through userdata.
struct Callbacks {
    static void publicationClient(AvahiClient*, AvahiClientState state, void* userdata) {
        static_cast<ServicePublication*>(userdata)->clientChanged(int(state));
    }

    static void group(AvahiEntryGroup*, AvahiEntryGroupState state, void* userdata) {
        auto* self = static_cast<ServicePublication*>(userdata);
        QPointer<ServicePublication> guard(self);
        // Report from the event loop: a slot may withdraw, which frees the group we are inside.
        auto emitLater = [guard](void (ServicePublication::*signal)()) {
            QMetaObject::invokeMethod(
                guard.data(), [guard, signal] { if (guard) (guard.data()->*signal)(); }, Qt::QueuedConnection);
        };
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            emitLater(&ServicePublication::established);
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            emitLater(&ServicePublication::collision);
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            emitLater(&ServicePublication::failed);
            break;
        // Uncommitted and registering are steps on the way and need no report.
        default:
            break;
        }
    }

    // Only the loss of the client matters here. m_done lets the first outcome win, so a failure
    // after a result stays silent.
    static void finderClient(AvahiClient*, AvahiClientState state, void* userdata) {
        auto* self = static_cast<ServiceFinder*>(userdata);
        if (state == AVAHI_CLIENT_FAILURE && !self->m_done) {
            self->m_done = true;
            QPointer<ServiceFinder> guard(self);
            QMetaObject::invokeMethod(
                self, [guard] { if (guard) emit guard->failed(); }, Qt::QueuedConnection);
        }
    }

    // An instance is announced once per interface and protocol, so one seen over IPv4 and IPv6
    // gives two events; the first match starts the resolver, and m_resolver then turns the others
    // away. Having listed all known instances without a match is no failure: the browser keeps
    // waiting for the name.
    static void browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                       const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* userdata) {
        auto* self = static_cast<ServiceFinder*>(userdata);
        if (self->m_done || self->m_resolver)
            return;
        if (event == AVAHI_BROWSER_FAILURE) {
            self->m_done = true;
            QPointer<ServiceFinder> guard(self);
            QMetaObject::invokeMethod(
                self, [guard] { if (guard) emit guard->failed(); }, Qt::QueuedConnection);
            return;
        }
        if (event != AVAHI_BROWSER_NEW || QString::fromUtf8(name) != self->m_name)
            return;
        // Resolves on the interface and protocol the instance was seen on, but accepts an address
        // of either family.
        self->m_resolver = dnssdAvahi().serviceResolverNew(self->m_client->client, interface, protocol, name, type, domain,
                                                      AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), resolve, self);
    }

    // Counts only for the resolver now held and while no outcome is known. Success and failure
    // both end the search, so m_done is set before the event is looked at. Nothing is freed here,
    // inside the resolver's own callback; stop() does that.
    static void resolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                        const char*, const char*, const char*, const char*, const AvahiAddress* address, uint16_t port,
                        AvahiStringList*, AvahiLookupResultFlags, void* userdata) {
        auto* self = static_cast<ServiceFinder*>(userdata);
        if (self->m_resolver != resolver || self->m_done)
            return;
        self->m_done = true;
        QPointer<ServiceFinder> guard(self);
        if (event != AVAHI_RESOLVER_FOUND || !address) {
            QMetaObject::invokeMethod(
                self, [guard] { if (guard) emit guard->failed(); }, Qt::QueuedConnection);
            return;
        }
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        dnssdAvahi().addressSnprint(text, sizeof text, address);
        // Converted now, because the queued call runs after this callback has returned, when the
        // address pointer may no longer be valid.
        const QHostAddress host(QString::fromLatin1(text));
        QMetaObject::invokeMethod(
            self, [guard, host, port] { if (guard) emit guard->found(host, port); }, Qt::QueuedConnection);
    }
};

// ---- publication ------------------------------------------------------------------------------

ServicePublication::ServicePublication(QObject* parent) : QObject(parent) {}

// Avahi's callbacks hold a plain pointer to this object, so the group and client must be gone
// before it is.
ServicePublication::~ServicePublication() {
    withdraw();
}

// Replaces whatever was published before. Returning normally doesn't mean the name is registered:
// that goes on in the event loop and is told by the signals.
void ServicePublication::publish(const QString& name, const QString& type, quint16 port) {
    withdraw();
    m_name = name;
    m_type = type;
    m_port = port;
    auto client = std::make_unique<Client>();
    int error = 0;
    m_client = std::make_unique<Client>(); // callbacks during creation see an empty holder and wait
    client->client = dnssdClientNew(&qtPoll, Callbacks::publicationClient, this, &error);
    if (!client->client) {
        m_client.reset();
        throw avahiError(error);
    }
    m_client = std::move(client);
    // A running state reported during creation was passed over by clientChanged(), so it is asked
    // for here. If the daemon isn't ready yet, clientChanged() adds the service later.
    if (dnssdAvahi().clientGetState(m_client->client) == AVAHI_CLIENT_S_RUNNING && !m_group)
        addService();
}

// The group goes before the client, which would otherwise free it and leave m_group dangling. With
// nothing published this does nothing.
void ServicePublication::withdraw() {
    if (m_group) {
        dnssdAvahi().entryGroupFree(static_cast<AvahiEntryGroup*>(m_group));
        m_group = nullptr;
    }
    m_client.reset();
}

void ServicePublication::clientChanged(int state) {
    if (!m_client || !m_client->client)
        return; // still being created; publish() adds the service once it returns
    QPointer<ServicePublication> guard(this);
    // The test of m_group keeps a repeated running state from adding the service twice.
    if (state == AVAHI_CLIENT_S_RUNNING && !m_group) {
        addService();
    } else if (state == AVAHI_CLIENT_FAILURE) {
        // The daemon went away (stopped, restarted): the service is published again once it is
        // back, from the event loop (the client may not be freed inside its own callback).
        if (dnssdAvahi().clientErrno(m_client->client) == AVAHI_ERR_DISCONNECTED) {
            QMetaObject::invokeMethod(
                this, [guard] { if (guard) guard->waitForDaemon(); }, Qt::QueuedConnection);
            return;
        }
        // Errors other than a disconnect are final: no new client is made for them.
        QMetaObject::invokeMethod(
            this, [guard] { if (guard) emit guard->failed(); }, Qt::QueuedConnection);
    }
}

// Swaps the dead client for one that can wait. Name, type and port are still in the members, so
// addService() can repeat the registration without the caller.
void ServicePublication::waitForDaemon() {
    if (!m_client)
        return; // withdrawn meanwhile
    // The old client's entry group goes with it.
    if (m_group) {
        dnssdAvahi().entryGroupFree(static_cast<AvahiEntryGroup*>(m_group));
        m_group = nullptr;
    }
    m_client.reset();
    emit interrupted();
    auto client = std::make_unique<Client>();
    int error = 0;
    m_client = std::make_unique<Client>(); // callbacks during creation see an empty holder and wait
    // The last argument lets the client exist with no daemon; clientChanged() then hears the
    // running state once the daemon is back.
    client->client = dnssdClientNew(&qtPoll, Callbacks::publicationClient, this, &error, true);
    if (!client->client) {
        m_client.reset();
        emit failed();
        return;
    }
    m_client = std::move(client);
    if (dnssdAvahi().clientGetState(m_client->client) == AVAHI_CLIENT_S_RUNNING && !m_group)
        addService();
}

// Needs a running client and no group yet, which its callers check.
void ServicePublication::addService() {
    QPointer<ServicePublication> guard(this);
    auto* group = dnssdAvahi().entryGroupNew(m_client->client, Callbacks::group, this);
    if (!group) {
        QMetaObject::invokeMethod(
            this, [guard] { if (guard) emit guard->failed(); }, Qt::QueuedConnection);
        return;
    }
    // Stored before the service is added, so withdraw() can free the group whatever comes of the
    // calls below.
    m_group = group;
    const QByteArray name = m_name.toUtf8();
    const QByteArray type = m_type.toUtf8();
    // Unspecified interface and protocol mean all of them; the null domain and host stand for the
    // daemon's defaults, and the last null ends an empty list of TXT entries.
    int result = dnssdAvahi().entryGroupAddService(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                               name.constData(), type.constData(), nullptr, nullptr, m_port,
                                               nullptr);
    // The group is not announced until it is committed, and only a successful add is.
    if (result >= 0)
        result = dnssdAvahi().entryGroupCommit(group);
    if (result < 0) {
        // A name already taken on this host can show up here as a result code; a conflict found on
        // the network after the commit comes through Callbacks::group().
        const bool collision = result == AVAHI_ERR_COLLISION;
        QMetaObject::invokeMethod(
            this,
            [guard, collision] {
                if (!guard)
                    return;
                if (collision)
                    emit guard->collision();
                else
                    emit guard->failed();
            },
            Qt::QueuedConnection);
    }
}

// ---- finding ---------------------------------------------------------------------------------------

ServiceFinder::ServiceFinder(QObject* parent) : QObject(parent) {}

ServiceFinder::~ServiceFinder() {
    stop();
}

void ServiceFinder::find(const QString& name, const QString& type) {
    stop();
    m_name = name;
    m_type = type;
    // Has to follow stop(), which sets it; left true, it would make the callbacks ignore the new
    // search.
    m_done = false;
    auto client = std::make_unique<Client>();
    int error = 0;
    client->client = dnssdClientNew(&qtPoll, Callbacks::finderClient, this, &error);
    if (!client->client)
        throw avahiError(error);
    m_client = std::move(client);
    const QByteArray typeBytes = type.toUtf8();
    m_browser = dnssdAvahi().serviceBrowserNew(m_client->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                          typeBytes.constData(), "local", AvahiLookupFlags(0), Callbacks::browse, this);
    if (!m_browser) {
        // Read before the reset, which frees the client that holds the code.
        const int code = dnssdAvahi().clientErrno(m_client->client);
        m_client.reset();
        throw avahiError(code);
    }
}

// Frees in the reverse order of creation, because the client takes its browser and resolver with
// it. m_done then stays true until the next find().
void ServiceFinder::stop() {
    if (m_resolver) {
        dnssdAvahi().serviceResolverFree(static_cast<AvahiServiceResolver*>(m_resolver));
        m_resolver = nullptr;
    }
    if (m_browser) {
        dnssdAvahi().serviceBrowserFree(static_cast<AvahiServiceBrowser*>(m_browser));
        m_browser = nullptr;
    }
    m_client.reset();
    m_done = true;
}

} // namespace dnssd
