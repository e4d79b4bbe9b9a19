#pragma once
// The development backend: the loopback test backend grown into a whole server with a
// generated club (see DemoWorld) that keeps what the application sends. It serves the
// authentication service under "/auth/v1/" and the API under "/api/mobile/", on
// 127.0.0.1 only.
//
// Each area of the API (events, answers, squad…) is an Area of its own file, listed in
// Routes.cpp: it adds its routes and may keep state of its own, seeded from the demo
// world and saved with it.
#include "CodeGuard.h"
#include "DemoWorld.h"
#include "server/ErrorCodes.h"
#include "server/TestBackend.h"

#include "base/coding/Coding.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTimeZone>
#include <QUrlQuery>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace devbackend {

using devserver::ServerReply;
using devserver::ServerRequest;

class DevBackend;

// One request matched to a route: the decoded path parameters in order, the query and,
// for routes that need a session, the signed-in account and its device session.
struct Call {
    const ServerRequest& request;
    QStringList params;
    QUrlQuery query;
    QString accountID;
    QString sessionID;

    const QString& param(int index) const { return params.at(index); }
};

// An area of the API. `seed` fills its own state (and may add to the world) for a fresh
// world; `save` and `load` carry that state through the data file (areas without state
// keep the defaults).
class Area {
public:
    virtual ~Area() = default;
    virtual QString name() const = 0;
    virtual void addRoutes(DevBackend& backend) = 0;
    virtual void seed(DemoWorld&, const QDateTime& /*now*/) {}
    virtual QJsonValue save() const { return QJsonValue(); }
    virtual void load(const QJsonValue&) {}
};

// An area whose state is one coded struct.
template <class State>
class AreaWith : public Area {
public:
    State state;
    QJsonValue save() const override { return coding::encodeJson(state, coding::wire()); }
    void load(const QJsonValue& value) override { state = coding::decodeJson<State>(value, coding::wire()); }
};

// An area whose state is one coded struct for each club: `state` holds the demo club's, and
// the club a call is for while `ForClub` serves it (the areas answer one call at a time).
// Each club of its own starts empty. Stored as the demo club's state with the others under
// "ownClubs", so a data file from before clubs of their own reads as it was.
template <class State>
class ClubAreaWith : public Area {
public:
    State state;

    // While alive, `state` is the club's own (none or the demo club's: as it is).
    class ForClub {
    public:
        ForClub(ClubAreaWith& area, const DemoWorld& world, const QString& clubId) : m_area(area) {
            if (!clubId.isEmpty() && clubId != world.organization.id) {
                m_id = clubId;
                std::swap(m_area.state, m_area.m_ownClubs[clubId]);
            }
        }
        ~ForClub() {
            if (!m_id.isEmpty())
                std::swap(m_area.state, m_area.m_ownClubs[m_id]);
        }
        ForClub(const ForClub&) = delete;
        ForClub& operator=(const ForClub&) = delete;

    private:
        ClubAreaWith& m_area;
        QString m_id;
    };

    // Every club's state, the one in `state` first.
    template <class Visit>
    void eachClub(Visit visit) {
        visit(state);
        for (auto& [id, own] : m_ownClubs)
            visit(own);
    }

    QJsonValue save() const override {
        QJsonValue value = coding::encodeJson(state, coding::wire());
        if (m_ownClubs.empty() || !value.isObject())
            return value;
        QJsonObject object = value.toObject();
        QJsonObject own;
        for (const auto& [id, clubState] : m_ownClubs)
            own.insert(id, coding::encodeJson(clubState, coding::wire()));
        object.insert(QStringLiteral("ownClubs"), own);
        return object;
    }
    void load(const QJsonValue& value) override {
        QJsonObject object = value.toObject();
        const QJsonObject own = object.take(QStringLiteral("ownClubs")).toObject();
        state = coding::decodeJson<State>(own.isEmpty() ? value : QJsonValue(object), coding::wire());
        m_ownClubs.clear();
        for (auto it = own.begin(); it != own.end(); ++it)
            m_ownClubs[it.key()] = coding::decodeJson<State>(it.value(), coding::wire());
    }

private:
    std::map<QString, State> m_ownClubs;
};

// What the backend's connections may take: four bodies of the largest size being received
// at once (of which requests without a session take half), ten seconds for a head, two
// minutes for a body and for an idle connection, and 256 connections.
inline devserver::ConnectionLimits defaultConnectionLimits() {
    devserver::ConnectionLimits limits;
    limits.bodyBudget = 128 * 1024 * 1024;
    limits.strangerBudget = 64 * 1024 * 1024;
    limits.headTimeoutMs = 10 * 1000;
    limits.bodyTimeoutMs = 120 * 1000;
    limits.idleTimeoutMs = 120 * 1000;
    limits.maxConnections = 256;
    return limits;
}

class DevBackend : public devserver::TestBackend {
public:
    static constexpr qint64 kSignInCodeLifetimeSeconds = 10 * 60;

    struct Options {
        QDate today = QDate::currentDate();
        QTimeZone zone = QTimeZone::systemTimeZone();
        // Empty: everything stays in memory. Otherwise the world is read from and written
        // to "world.json" in this folder (created user-only).
        QString dataFolder;
        // Where the one-time codes and other notices go (nothing by default).
        std::function<void(const QString&)> print;
        // The next e-mailed code; six random digits unless set. A sign-in code expires
        // kSignInCodeLifetimeSeconds after it was sent.
        std::function<QString()> makeCode;
        // How often codes go out and how many wrong tries count, for the sign-in, e-mail
        // change and deletion codes alike, measured on `now`.
        CodeLimits codeLimits;
        // The clock of time stamps written by the backend; the wall clock unless set.
        std::function<QDateTime()> now;
        // Whether the servers keep each request for the caller to read (tests do; the program
        // does not, or every body it was sent would stay in memory).
        bool keepRequests = true;
        // Bodies past this size are answered 413 (an upload part is 5 MiB, a resumable
        // chunk 16 MiB).
        qint64 bodyLimit = 32 * 1024 * 1024;
        // Across connections, the bytes of bodies being received take at most bodyBudget, and
        // those of requests without a session's token strangerBudget of it (a request past it
        // is answered 503 with "Retry-After"); heads and bodies must
        // arrive in time (408), idle connections close, and connections past the cap are
        // answered 503 at once.
        devserver::ConnectionLimits connections = defaultConnectionLimits();
        // The loopback port to listen on; 0 picks a free one. A given port that is
        // taken makes the constructor throw.
        quint16 port = 0;
    };

    DevBackend();
    explicit DevBackend(Options options);
    ~DevBackend() override;

    DemoWorld& world() { return m_world; }
    const DemoWorld& world() const { return m_world; }
    QDateTime now() const;
    // The zone the demo world's events are planned in.
    QTimeZone zone() const { return m_options.zone; }
    QString dataFile() const;
    // The last code e-mailed to an address (what the log printed), if any.
    std::optional<QString> lastCode(const QString& email) const;

    enum class Access { publicRoute, signedIn };
    using Handler = std::function<ServerReply(Call&)>;
    // Whether the caller may ask this of the thing its path names, decided from the path and
    // the caller alone (the call has no body): the refusal, or none to go on. A route's rights
    // are decided before its body is read, and again before its handler runs.
    using Rights = std::function<std::optional<ServerReply>(const Call&)>;
    // A handler with the rights it needs (an area's access helpers make them).
    struct Guarded {
        Rights rights;
        Handler handler;
    };
    // A route under "/api/mobile/": `pattern` is a path such as "events/{}/rsvp/{}"
    // where each "{}" matches one segment, handed to the handler decoded.
    void on(const QString& method, const QString& pattern, Handler handler, Access access = Access::signedIn);
    void on(const QString& method, const QString& pattern, Guarded guarded, Access access = Access::signedIn);
    // The rights of every signed-in route whose pattern starts with `family` (such as
    // "teams/{}" or "my-reports/{}"), decided before the route's own.
    void rightsFor(const QString& family, Rights rights);
    // Whether the account is one of an anonymous sign-up (no address): its bodies count as a
    // stranger's against the connections' budget.
    bool isAnonymous(const QString& accountID) const;
    // Every route under "/api/mobile/" as registered: its method, pattern and access.
    struct RouteInfo {
        QString method;
        QString pattern;
        Access access;
    };
    std::vector<RouteInfo> routes() const;
    // Answers a request to "/api/mobile/…" as a connection's would be (tests sweeping every
    // route ask many at once without a socket each).
    ServerReply answer(const ServerRequest& request) { return dispatch(request); }

    // Writes the world to the data file (when there is one) once the request being answered
    // has its answer: the writes of one turn of the event loop are one write, which the
    // answer does not wait for. Called after every successful request that is not a GET.
    void save();
    // The pending write, at once (the backend going also writes it).
    void writeNow();

    std::pair<QString, QString> issue(const QString& accountID) override;

    // A line on the backend's output.
    void announce(const QString& text) const { print(text); }
    // The limits of every e-mailed code, keyed by purpose and address.
    CodeGuard& codeGuard() { return m_codeGuard; }
    // The sign-in codes held now, sent and neither used nor forgotten.
    qsizetype signInCodeCount() const { return qsizetype(m_codes.size()); }
    // Makes a one-time code, prints "<what> for <email>: <code>" as a real service
    // would e-mail it, and returns it.
    QString mailCode(const QString& what, const QString& email);
    // The answer to a try or a code asked for while the guard locks the key until `until`:
    // the authentication service's and the API's, both with "Retry-After" in seconds.
    ServerReply signInLocked(const QDateTime& until) const;
    ServerReply codesLocked(const QDateTime& until) const;

    // Rules that may refuse an answer to an event (e.g. a match still to rate); the
    // first refusal is the reply.
    using AnswerRule = std::function<std::optional<ServerReply>(const Event&, const QString& userId)>;
    void addAnswerRule(AnswerRule rule) { m_answerRules.push_back(std::move(rule)); }
    std::optional<ServerReply> answerRefusal(const Event& event, const QString& userId) const {
        for (const AnswerRule& rule : m_answerRules)
            if (auto refusal = rule(event, userId))
                return refusal;
        return std::nullopt;
    }

    // The area of that name, if any (tests reach an area's switches through it).
    Area* area(const QString& name) const;
    // Every area that also is a T (one of the interfaces areas share, Routes.h).
    template <class T>
    QList<T*> areasAs() const {
        QList<T*> found;
        for (const auto& area : m_areas)
            if (auto* as = dynamic_cast<T*>(area.get()))
                found.append(as);
        return found;
    }

    // A fresh identifier with the given prefix, unique in this world.
    QString newID(const QString& prefix);

    template <class T>
    static ServerReply reply(const T& value, int status = 200) {
        ServerReply answer;
        answer.status = status;
        answer.body = coding::encode(value, coding::wire());
        answer.headers = {{"Content-Type", "application/json"}};
        return answer;
    }
    // For Rights: none when `allowed`, else the refusal (404 "NotFound" unless told otherwise).
    static std::optional<ServerReply> refuseUnless(bool allowed, int status = 404,
                                                   const QString& code = QStringLiteral("NotFound")) {
        if (allowed)
            return std::nullopt;
        return error(status, code);
    }
    static ServerReply error(int status, const QString& code) {
        devBackendNoteErrorCode(status, code);
        return ServerReply::error(status, code);
    }
    // The request's body read as T, or none when it does not decode.
    template <class T>
    static std::optional<T> body(const ServerRequest& request) {
        try {
            return coding::decode<T>(request.body, coding::wire());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The answer to a request to "/api/mobile/…" decided from its head alone, before any body
    // is read: 401 without a session's token where one is needed, and the refusal of the
    // route's rights (public for the tests' sweeps, as answer() is).
    std::optional<ServerReply> answerHead(const ServerRequest& head) override;

private:
    struct Pattern {
        QString method;
        QStringList segments;
        Access access;
        Handler handler;
        Rights rights;
    };
    struct Family {
        QStringList segments;
        Rights rights;
    };
    // The route the request's method and path match (later registrations win) and its
    // decoded parameters; none when no route matches.
    const Pattern* match(const ServerRequest& request, QStringList& params) const;
    // The signed-in caller's account and session, or the refusal (401); the rights of the
    // route for it, or their refusal.
    std::optional<ServerReply> admit(const Pattern& pattern, Call& call) const;
    // The refusal of the rights of the route's family (in the order they were given), then of
    // its own; none for a public route.
    std::optional<ServerReply> rightsRefusal(const Pattern& pattern, const Call& call) const;
    ServerReply dispatch(const ServerRequest& request);
    void addAuthServiceRoutes();
    void load();
    void print(const QString& text) const;
    bool m_writePending = false;

    Options m_options;
    DemoWorld m_world;
    std::vector<std::unique_ptr<Area>> m_areas;
    std::vector<Pattern> m_patterns;
    std::vector<Family> m_families;
    std::vector<AnswerRule> m_answerRules;
    // The sign-in code last sent to an address. A code is good for a few tries and a few
    // minutes: six digits are quickly guessed otherwise, even on loopback by other users.
    struct SentCode {
        QString code;
        QDateTime sentAt;
    };
    std::map<QString, SentCode> m_codes; // by e-mail
    QDateTime m_codesSwept;
    // Forgets the codes past their lifetime, at most once a minute: asking costs nothing later.
    void forgetStaleCodes();
    CodeGuard m_codeGuard;
};

} // namespace devbackend
