/*
 * Answers the application's HTTP calls from one DemoWorld held in memory: a sign-in service under
 * /auth/v1 and the mobile API under /api/mobile/. The constructor loads or generates the world,
 * then registers the sign-in routes, the areas' patterns and a catch-all per method that leads to
 * dispatch(). There a request passes match(), then admit(), which settles account and rights, and
 * then its handler; a successful call other than GET asks for a save. The sign-in routes bypass
 * that path, so they check their callers and save by themselves. Sessions live in the world, while
 * the token maps beside it are an index that must change together with them.
 */
#include "DevBackend.h"

#include <QTimer>

#include "Routes.h"

#include "api/EmailAddress.h"
#include "base/JsonFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>

namespace devbackend {

namespace {

// The client learns this key from auth/config and sends it back in the "apikey" header when it
// asks for a code or an anonymous account.
constexpr auto kAnonKey = "devbackend-anon-key";
// Patterns given to on() leave this prefix out; match() cuts it off, with its closing slash,
// before it compares segments.
constexpr auto kApiPrefix = "/api/mobile/";

// 32 random bytes fill exactly eight quint32, so no byte stays uninitialised; a length not
// divisible by four would leave a rest unfilled. Base64 without padding makes 43 characters of
// them.
QString randomToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Padded to six digits, so that a drawn 42 becomes "000042" and every code has the same length.
QString randomCode() {
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

ServerReply sessionReply(const QString& access, const QString& refresh) {
    return ServerReply::json(200, QJsonObject{{"access_token", access},
                                              {"refresh_token", refresh},
                                              {"token_type", "bearer"},
                                              {"expires_in", 3600}});
}

// The sign-in service's error shape, with "error_code" and "msg"; the API's routes answer through
// error() instead.
ServerReply serviceError(int status, const char* code, const char* message) {
    return ServerReply::json(status, QJsonObject{{"error_code", code}, {"msg", message}});
}

// An address, a code and their quotes and names: a body of a sign-in request is never longer.
constexpr qsizetype kLongestAuthBody = 4096;

// Rounded up: a client that waits as long as it is told never comes back before the end.
qint64 devBackendSecondsUntil(const QDateTime& now, const QDateTime& until) {
    // 1500 ms left gives 2499 / 1000 = 2 seconds, and exactly 2000 ms stays 2. A moment already
    // past comes out as 1, never as zero or a negative wait.
    const qint64 milliseconds = now.msecsTo(until);
    return std::max<qint64>(1, (milliseconds + 999) / 1000);
}

} // namespace

DevBackend::DevBackend() : DevBackend(Options()) {}

// The base takes the port before the options are moved from. m_codeGuard reads m_options rather
// than the emptied parameter, so m_options has to be declared ahead of it.
DevBackend::DevBackend(Options options)
    : TestBackend(options.port), m_options(std::move(options)), m_codeGuard(m_options.codeLimits) {
    // mailCode() calls makeCode without a check, so it must be set from here on.
    if (!m_options.makeCode)
        m_options.makeCode = randomCode;
    keepRequests = m_options.keepRequests;
    bodyLimit = m_options.bodyLimit;
    connectionLimits() = m_options.connections;
    // The areas must exist before load(), which hands each one its stored state or has it seed
    // itself.
    m_areas = makeAreas();
    load();
    // An anonymous sign-up's session is a stranger's to the budget: anyone may have many.
    setSignedIn([this](const QString& token) {
        const auto account = accessTokens.constFind(token);
        return account != accessTokens.cend() && !isAnonymous(*account);
    });
    // A team's things, and an event's (the event's team's), are its members' alone: anyone
    // else is answered 404 whether the thing exists or not.
    rightsFor(QStringLiteral("teams/{}"), [this](const Call& call) {
        return outsiderRefusal(m_world, call.param(0), call.accountID);
    });
    // An unknown event, or one without a team, is asked about with an empty team id, so it takes
    // the same way to a refusal as another team's event.
    rightsFor(QStringLiteral("events/{}"), [this](const Call& call) {
        const Event* event = m_world.event(call.param(0));
        return outsiderRefusal(m_world, event ? event->teamId.value_or(QString()) : QString(), call.accountID);
    });

    addAuthServiceRoutes();
    // Areas register after the sign-in routes, and a later area after an earlier one; since
    // match() prefers the latest registration, this order decides which of two equal patterns
    // answers.
    for (const auto& area : m_areas)
        area->addRoutes(*this);
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        route(QString::fromLatin1(method), QString::fromLatin1(kApiPrefix) + u'*',
              [this](const ServerRequest& request) { return dispatch(request); });
}

// A save still waiting for the event loop is dropped with this object, so it is written here. An
// exception leaving a destructor would end the program, hence the catch.
DevBackend::~DevBackend() {
    try {
        writeNow();
    } catch (const std::exception& failure) {
        print(QStringLiteral("The world could not be saved: ") + QString::fromUtf8(failure.what()));
    }
}

// Code lifetimes, locks and session times all read this clock, so an injected one moves them
// together.
QDateTime DevBackend::now() const {
    return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc();
}

// An empty path means that the world lives in memory only; load(), save() and writeNow() all test
// for it.
QString DevBackend::dataFile() const {
    if (m_options.dataFolder.isEmpty())
        return QString();
    return QDir(m_options.dataFolder).filePath(QStringLiteral("world.json"));
}

// Gives the pending code even past its lifetime, until a sweep or a sign-in attempt removes it;
// none once it was used.
std::optional<QString> DevBackend::lastCode(const QString& email) const {
    const auto found = m_codes.find(EmailAddress::forSending(email));
    if (found == m_codes.end())
        return std::nullopt;
    return found->second.code;
}

void DevBackend::print(const QString& text) const {
    if (m_options.print)
        m_options.print(text);
}

// The code is printed, not mailed. Each call makes a new one, so sending a pending code again must
// not go through here.
QString DevBackend::mailCode(const QString& what, const QString& email) {
    const QString code = m_options.makeCode();
    print(QStringLiteral("%1 for %2: %3").arg(what, email, code));
    return code;
}

ServerReply DevBackend::signInLocked(const QDateTime& until) const {
    ServerReply reply = serviceError(429, "over_request_rate_limit", "Too many wrong codes for this address");
    reply.headers.append({"Retry-After", QByteArray::number(devBackendSecondsUntil(now(), until))});
    return reply;
}

// The same Retry-After as signInLocked(), but with the API's error body for codes that API routes
// check.
ServerReply DevBackend::codesLocked(const QDateTime& until) const {
    ServerReply reply = error(429, QStringLiteral("CodeTriesLocked"));
    reply.headers.append({"Retry-After", QByteArray::number(devBackendSecondsUntil(now(), until))});
    return reply;
}

// The pointer stays owned by m_areas; nullptr for an unknown name.
Area* DevBackend::area(const QString& name) const {
    for (const auto& area : m_areas)
        if (area->name() == name)
            return area.get();
    return nullptr;
}

// One counter serves every prefix: after serial 41 come "session-42" and then "account-43". It is
// stored with the world, so a restart goes on counting instead of giving an id twice.
QString DevBackend::newID(const QString& prefix) {
    return prefix + u'-' + QString::number(++m_world.serial);
}

// A stored world is taken as it is, whatever day the options name; the day and zone count only
// when a new one is generated.
void DevBackend::load() {
    const QString file = dataFile();
    if (!file.isEmpty()) {
        const auto stored = readJsonFile<DemoWorld>(file, coding::wire());
        if (stored.status == JsonFile<DemoWorld>::Status::Ok) {
            m_world = *stored.value;
            for (const auto& area : m_areas) {
                // An area the file has no state for is seeded from the loaded world, so a file
                // written before that area existed still loads.
                const auto found = m_world.areas.find(area->name());
                if (found != m_world.areas.end())
                    area->load(found->second);
                else
                    area->seed(m_world, now());
            }
            // The token maps are not stored but rebuilt from the sessions. Skipping revoked ones
            // keeps a logged-out token dead after a restart, and skipping empty ones keeps an
            // empty string from becoming an accepted token.
            for (const DemoSession& session : m_world.sessions)
                if (session.device.status == u"ACTIVE" && !session.accessToken.isEmpty()) {
                    accessTokens.insert(session.accessToken, session.accountId);
                    refreshTokens.insert(session.refreshToken, session.accountId);
                }
            return;
        }
        // Only a missing file leads to a new world. Throwing here ends the constructor, so the
        // destructor never runs and the unreadable file is not overwritten.
        if (stored.status != JsonFile<DemoWorld>::Status::Missing)
            throw FileError(file, QStringLiteral("The stored world cannot be read: ") + stored.message);
    }
    m_world = DemoWorld::generate(m_options.today, m_options.zone);
    for (const auto& area : m_areas)
        area->seed(m_world, now());
    // writeNow() does nothing unless this is set. Calling it directly instead of save() lets a
    // failed first write stop the start rather than just print a message.
    m_writePending = true;
    writeNow();
}

// The zero timer fires once control is back in the event loop, so several calls during one request
// become a single write of the final state.
void DevBackend::save() {
    if (dataFile().isEmpty() || m_writePending)
        return;
    m_writePending = true;
    QTimer::singleShot(0, this, [this] {
        try {
            writeNow();
        } catch (const std::exception& failure) {
            print(QStringLiteral("The world could not be saved: ") + QString::fromUtf8(failure.what()));
        }
    });
}

void DevBackend::writeNow() {
    const QString file = dataFile();
    if (file.isEmpty() || !m_writePending)
        return;
    // Cleared before the work: if the write throws, a flag left set would make save() return early
    // from then on, and no later change would schedule another try.
    m_writePending = false;
    // The areas hold their live state themselves; the copy in m_world.areas is brought up to date
    // just before the write.
    for (const auto& area : m_areas)
        m_world.areas[area->name()] = area->save();
    QDir().mkpath(m_options.dataFolder);
    // Closing the folder to other users first also covers the moment between writing the file and
    // setting its own permissions.
    QFile::setPermissions(m_options.dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeJsonFile(file, m_world, coding::wire());
    // It holds the sessions' tokens.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// Puts the new token pair into the session list and both maps, which have to agree, and asks for a
// save that also carries whatever the caller changed in the world before.
std::pair<QString, QString> DevBackend::issue(const QString& accountID) {
    DemoSession session;
    session.accountId = accountID;
    session.device.id = newID(QStringLiteral("session"));
    session.device.platform = QStringLiteral("DESKTOP");
    session.device.deviceName = QStringLiteral("Linux desktop");
    session.device.status = QStringLiteral("ACTIVE");
    session.device.lastSeenAt = now();
    session.accessToken = randomToken();
    session.refreshToken = randomToken();
    accessTokens.insert(session.accessToken, accountID);
    refreshTokens.insert(session.refreshToken, accountID);
    m_world.sessions.append(session);
    save();
    return {session.accessToken, session.refreshToken};
}

// Sweeps at most once a minute: after one at 12:00:00, a call at 12:00:59 returns and one at
// 12:01:00 sweeps. Expired codes can therefore still be in the map, and the routes check the age
// themselves.
void DevBackend::forgetStaleCodes() {
    const QDateTime at = now();
    // The last test handles a clock set back: without it the negative distance would count as
    // under a minute, and sweeping would pause until the clock caught up.
    if (m_codesSwept.isValid() && m_codesSwept.secsTo(at) < 60 && m_codesSwept <= at)
        return;
    m_codesSwept = at;
    std::erase_if(m_codes, [&](const auto& entry) {
        return at > entry.second.sentAt.addSecs(kSignInCodeLifetimeSeconds);
    });
}

void DevBackend::addAuthServiceRoutes() {
    route("POST", "/auth/v1/otp", [this](const ServerRequest& request) {
        if (request.header("apikey") != QLatin1String(kAnonKey))
            return ServerReply::json(401, QJsonObject{{"msg", "No API key found in request"}});
        // A body no address fits in is refused unread.
        if (request.body.size() > kLongestAuthBody)
            return serviceError(400, "email_address_invalid", "Unable to validate email address: invalid format");
        // Sweeping before the lookup is safe for the iterators below, since nothing after this
        // removes an entry in this handler.
        forgetStaleCodes();
        const auto email = EmailAddress::normalised(request.json().value("email").toString());
        if (!email)
            return serviceError(400, "email_address_invalid", "Unable to validate email address: invalid format");
        const QString key = QStringLiteral("sign-in:") + *email;
        if (const auto until = m_codeGuard.lockedUntil(key, now()))
            return signInLocked(*until);
        if (!m_codeGuard.maySend(key, now()))
            return serviceError(429, "over_email_send_rate_limit",
                                "For security purposes, wait before asking for another code");
        // A code still good is sent again rather than replaced, so that asking for codes
        // (anyone may, for any address) does not spoil the one in the person's inbox.
        const auto pending = m_codes.find(*email);
        const bool resend = pending != m_codes.end() &&
                            now() <= pending->second.sentAt.addSecs(kSignInCodeLifetimeSeconds);
        m_codeGuard.sent(key, now(), !resend);
        if (resend) {
            print(QStringLiteral("Sign-in code for %1: %2").arg(*email, pending->second.code));
            // Sending again starts the lifetime anew, so the same code is good for the full time
            // from now.
            pending->second.sentAt = now();
        } else {
            m_codes[*email] = SentCode{mailCode(QStringLiteral("Sign-in code"), *email), now()};
        }
        if (keepRequests)
            sentCodes << *email;
        // The answer does not tell whether the address has an account; that is looked up only
        // after a code was verified.
        return ServerReply::json(200, QJsonObject{});
    });
    route("POST", "/auth/v1/verify", [this](const ServerRequest& request) {
        if (request.body.size() > kLongestAuthBody)
            return serviceError(403, "otp_expired", "Token has expired or is invalid");
        const QJsonObject body = request.json();
        // Wrong, spent, burnt and stale codes get the same answer, as from the real service.
        const ServerReply refused = serviceError(403, "otp_expired", "Token has expired or is invalid");
        forgetStaleCodes();
        const auto email = EmailAddress::normalised(body.value("email").toString());
        if (!email)
            return refused;
        const QString key = QStringLiteral("sign-in:") + *email;
        // While locked, a code sent before the lock still signs in; any other try is refused
        // with the lock's end, and counts only against the code's own tries.
        const auto locked = m_codeGuard.lockedUntil(key, now());
        // Settled before this try is counted, so the try that brings on a lock still gets the
        // plain refusal and the next one gets the lock's end.
        const ServerReply wrongReply = locked ? signInLocked(*locked) : refused;
        const auto code = m_codes.find(*email);
        // A try without a pending code counts as wrong too.
        if (body.value("type").toString() != u"email" || code == m_codes.end()) {
            m_codeGuard.wrong(key, now());
            return wrongReply;
        }
        // Reached when the sweep was skipped less than a minute ago. A stale code is dropped
        // without counting the try, and at exactly the end of its lifetime a code still passes.
        if (now() > code->second.sentAt.addSecs(kSignInCodeLifetimeSeconds)) {
            m_codes.erase(code);
            return wrongReply;
        }
        if (code->second.code != body.value("token").toString()) {
            if (m_codeGuard.wrong(key, now()))
                m_codes.erase(code); // burnt: only a new code signs in
            return wrongReply;
        }
        m_codes.erase(code); // one use only
        m_codeGuard.passed(key);
        QString account;
        if (const auto known = m_world.accountForEmail(*email)) {
            account = *known;
        } else {
            // A new address gets an account without a team: the application onboards it.
            DemoPerson person;
            person.id = newID(QStringLiteral("account"));
            person.name = email->section(u'@', 0, 0);
            person.email = *email;
            person.emailVerified = now();
            m_world.people.append(person);
            account = person.id;
        }
        if (keepRequests)
            accounts.insert(*email, account);
        // Needs the account's id, so it follows the lookup or creation. It runs at every sign-in,
        // not just the first, because a place may have been named with the address since.
        m_world.offerPlacesNamedWith(*email, account);
        const auto [access, refresh] = issue(account);
        return sessionReply(access, refresh);
    });
    route("POST", "/auth/v1/signup", [this](const ServerRequest& request) {
        if (request.header("apikey") != QLatin1String(kAnonKey))
            return ServerReply::json(401, QJsonObject{{"msg", "No API key found in request"}});
        // Each call makes a new person. Having no email is what marks it as anonymous for
        // isAnonymous().
        DemoPerson person;
        person.id = newID(QStringLiteral("anonymous"));
        person.name = QStringLiteral("Guest");
        m_world.people.append(person);
        const auto [access, refresh] = issue(person.id);
        return sessionReply(access, refresh);
    });
    route("POST", "/auth/v1/token", [this](const ServerRequest& request) {
        ++refreshCount;
        const QString refresh = request.json().value("refresh_token").toString();
        for (DemoSession& session : m_world.sessions) {
            // The empty test matters because a session without tokens would otherwise match a
            // request that names none.
            if (refresh.isEmpty() || session.refreshToken != refresh || session.device.status != u"ACTIVE")
                continue;
            // Leaves before any token changes, so the same refresh token works again once
            // refuseRefresh is off.
            if (refuseRefresh)
                break;
            // Refresh tokens are single-use; the device session stays the same.
            accessTokens.remove(session.accessToken);
            refreshTokens.remove(session.refreshToken);
            session.accessToken = randomToken();
            session.refreshToken = randomToken();
            session.device.lastSeenAt = now();
            accessTokens.insert(session.accessToken, session.accountId);
            refreshTokens.insert(session.refreshToken, session.accountId);
            const ServerReply reply = sessionReply(session.accessToken, session.refreshToken);
            save();
            return reply;
        }
        return serviceError(400, "refresh_token_not_found", "Invalid Refresh Token");
    });
    // The session stays in the world as REVOKED, which also stops its refresh token in the token
    // route. A missing or unknown token gets the same 204.
    route("POST", "/auth/v1/logout", [this](const ServerRequest& request) {
        const auto token = request.bearer();
        if (token) {
            for (DemoSession& session : m_world.sessions)
                if (session.accessToken == *token) {
                    session.device.status = QStringLiteral("REVOKED");
                    refreshTokens.remove(session.refreshToken);
                }
            accessTokens.remove(*token);
            save();
        }
        return ServerReply::text(204, "");
    });
    // Public because a client needs this address and key before it can sign in.
    on("GET", "auth/config", [this](Call&) {
        return ServerReply::json(200, QJsonObject{{"url", origin().toString()}, {"anonKey", kAnonKey}});
    }, Access::publicRoute);
    // The store-review sign-in does not exist here.
    on("POST", "auth/app-review", [](Call&) { return error(401, QStringLiteral("InvalidVerificationCode")); },
       Access::publicRoute);
}

// "{}" stands for one segment, whose decoded text the handler reads with param(), counted from
// zero in path order.
void DevBackend::on(const QString& method, const QString& pattern, Handler handler, Access access) {
    m_patterns.push_back(Pattern{method, pattern.split(u'/'), access, std::move(handler), {}});
}

void DevBackend::on(const QString& method, const QString& pattern, Guarded guarded, Access access) {
    m_patterns.push_back(
        Pattern{method, pattern.split(u'/'), access, std::move(guarded.handler), std::move(guarded.rights)});
}

void DevBackend::rightsFor(const QString& family, Rights rights) {
    m_families.push_back(Family{family.split(u'/'), std::move(rights)});
}

// An account id that no person has counts as anonymous, so it gets no signed-in budget.
bool DevBackend::isAnonymous(const QString& accountID) const {
    const DemoPerson* person = m_world.person(accountID);
    return !person || !person->email || person->email->isEmpty();
}

// Every family the pattern falls under must agree, in order of registration, and then the
// pattern's own rights; the first refusal is the answer.
std::optional<ServerReply> DevBackend::rightsRefusal(const Pattern& pattern, const Call& call) const {
    // A public route's secret is in its path: its handler alone tells who may have it.
    if (pattern.access != Access::signedIn)
        return std::nullopt;
    // Compares the patterns' text, not the request's path: "teams/{}" covers "teams/{}/events" but
    // neither "teams" nor a literal "teams/mine". The size test keeps std::equal from reading past
    // a shorter pattern.
    for (const Family& family : m_families)
        if (pattern.segments.size() >= family.segments.size() &&
            std::equal(family.segments.begin(), family.segments.end(), pattern.segments.begin()))
            if (std::optional<ServerReply> refusal = family.rights(call))
                return refusal;
    if (pattern.rights)
        return pattern.rights(call);
    return std::nullopt;
}

// Gives a pointer into m_patterns, or nullptr. Params are meaningful only with a match, as a
// pattern that failed halfway may leave some behind.
const DevBackend::Pattern* DevBackend::match(const ServerRequest& request, QStringList& params) const {
    if (!request.path.startsWith(QLatin1String(kApiPrefix)))
        return nullptr;
    const QString rest = request.path.mid(int(qstrlen(kApiPrefix)));
    QStringList segments;
    // Split first and decoded after, so an encoded slash stays inside its segment: "teams/a%2Fb"
    // is "teams" and "a/b", not three segments.
    for (const QString& segment : rest.split(u'/'))
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    // Later registrations win, as with route().
    for (auto it = m_patterns.rbegin(); it != m_patterns.rend(); ++it) {
        const Pattern& pattern = *it;
        if (pattern.method != request.method || pattern.segments.size() != segments.size())
            continue;
        params.clear();
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            // An empty segment fits as well: "teams/" matches "teams/{}" with an empty parameter.
            if (pattern.segments[i] == u"{}")
                params.append(segments[i]);
            else
                matches = pattern.segments[i] == segments[i];
        }
        if (matches)
            return &pattern;
    }
    return nullptr;
}

// Fills in the account before asking for rights, which depend on it. The session id stays empty
// when the token belongs to no stored session.
std::optional<ServerReply> DevBackend::admit(const Pattern& pattern, Call& call) const {
    if (pattern.access == Access::signedIn) {
        const auto token = call.request.bearer();
        if (!token || !accessTokens.contains(*token))
            return error(401, QStringLiteral("Unauthorized"));
        call.accountID = accessTokens.value(*token);
        for (const DemoSession& session : m_world.sessions)
            if (session.accessToken == *token)
                call.sessionID = session.device.id;
    }
    return rightsRefusal(pattern, call);
}

// Runs the checks of dispatch() on the head alone. Rights can thus be asked twice for one request
// and must decide from path, query and account, not from the body. An unmatched path is left for
// the routes to answer.
std::optional<ServerReply> DevBackend::answerHead(const ServerRequest& head) {
    QStringList params;
    const Pattern* pattern = match(head, params);
    if (!pattern)
        return std::nullopt;
    Call call{head, params, QUrlQuery(head.query), QString(), QString()};
    return admit(*pattern, call);
}

std::vector<DevBackend::RouteInfo> DevBackend::routes() const {
    std::vector<RouteInfo> found;
    for (const Pattern& pattern : m_patterns)
        found.push_back(RouteInfo{pattern.method, pattern.segments.join(u'/'), pattern.access});
    return found;
}

ServerReply DevBackend::dispatch(const ServerRequest& request) {
    QStringList params;
    const Pattern* pattern = match(request, params);
    if (!pattern)
        return error(404, QStringLiteral("NotFound"));
    Call call{request, params, QUrlQuery(request.query), QString(), QString()};
    if (std::optional<ServerReply> refusal = admit(*pattern, call))
        return *refusal;
    ServerReply reply;
    try {
        reply = pattern->handler(call);
    } catch (const std::exception& failure) {
        // A fault of this backend must not take the application's session down with it.
        // The route is named by its pattern: a path can hold a link's secret.
        print(QStringLiteral("%1 %2 failed: %3")
                  .arg(request.method, pattern->segments.join(u'/'), QString::fromUtf8(failure.what())));
        return error(500, QStringLiteral("InternalError"));
    }
    // Handlers of changing calls need not save themselves; a GET handler that changes the world
    // has to.
    if (request.method != u"GET" && reply.status >= 200 && reply.status < 300)
        save();
    return reply;
}

} // namespace devbackend
