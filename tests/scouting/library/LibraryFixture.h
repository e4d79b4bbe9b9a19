/*
 * Runs a MatchScoutLibrary against fakes, so that tests can read back the drafts, the requests and
 * the waits it asked for. Requests leave through MobileAPI and FakeTransport, whose routes lead to
 * DraftServer::handle; that logs the request, answers with a scripted reply if one is queued, and
 * otherwise changes its map of drafts and encodes the result. SetUp registers the routes and
 * stores a session before restoring it, then makeLibrary builds the library over a store in the
 * temporary folder. The library's callbacks read the fixture's clock, video map and sleep list, so
 * a test steers it by changing those fields.
 */
#pragma once
// A signed-in client over the in-memory transport, a temporary application-support
// folder, and a small private-draft server that answers saves, publications and
// version requests the way the backend does (scripted failures first).
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLError.h"
#include "base/Uuids.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace libfx {

using testsupport::FakeReply;
using testsupport::FakeTransport;
using Kind = MatchScoutDraftSync::Operation::Kind;

// Ends with a slash because handle cuts this many characters off the path:
// "/api/mobile/match-scout-drafts/x" is logged as "match-scout-drafts/x", without a leading slash.
inline const QString kApi = QStringLiteral("/api/mobile/");
inline const QString kOrigin = QStringLiteral("https://api.example.test");

// Numbers run on from `first`: six(1) holds players 1 to 6 and six(11) holds 11 to 16, so the two
// sides of a set share no player.
inline ScoutLineup six(qint64 first) {
    ScoutLineup lineup;
    for (qint64 n = first; n < first + 6; ++n)
        lineup.slots_.append(ScoutPlayer{n, std::nullopt});
    return lineup;
}

// A record whose log replays: a set start and `points` points to home.
inline ScoutRecord scoutRecord(int points = 0, QString homeName = QStringLiteral("Home")) {
    ScoutRecord r;
    r.homeName = std::move(homeName);
    r.awayName = QStringLiteral("Away");
    r.rules = SetRules::standard();
    for (qint64 n = 1; n <= 6; ++n)
        r.roster.append({ScoutPlayer{n, std::nullopt}, std::nullopt, std::nullopt, std::nullopt});
    // The set start has to come before the points, since the log is replayed in order. six(1)
    // names the same players 1 to 6 that were just put in the roster.
    r.actions.append(ScoutingAction::startSet(six(1), six(11), ScoutSide::home));
    for (int i = 0; i < points; ++i)
        r.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
    return r;
}

// A record the engine refuses (a touch before any set).
inline ScoutRecord brokenRecord() {
    ScoutRecord r = scoutRecord();
    ScoutTouchInput input;
    input.id = QUuid::createUuid();
    // Replaces the whole log, so the set start from scoutRecord() is gone too. Names, rules and
    // roster stay as in a good record, which leaves the log as the one reason for a refusal.
    r.actions = {ScoutingAction::touch(input)};
    return r;
}

// The private drafts of one account as the server keeps them.
struct DraftServer {
    struct Draft {
        PrivateMatchScout value;
    };
    // Stamped on new drafts as their author. It equals the user id in the session that SetUp
    // stores; adopting a draft with another author is refused.
    QString account = QStringLiteral("u1");
    // Ordered by id, so the list reply comes in id order and not in order of creation. References
    // into a std::map stay valid while other drafts are added, which lets tests hold on to what
    // make() returns.
    std::map<QUuid, PrivateMatchScout> drafts;
    // Stands still unless a test moves it, so versions made in one test share the same creation
    // time.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    // Replies used before the server's own answer, oldest first: a status, or an exception.
    std::deque<FakeReply> scripted;
    // Runs in step with `calls` for requests that reach handle. The route that deletes published
    // scouts adds to `calls` alone, so after such a request the same index no longer means the
    // same request.
    QList<QJsonObject> bodies;      // every body received, in order
    QList<QString> calls;           // "METHOD path"
    // The active version then stays as it was. For a draft the server has not seen, the saved
    // document ends up in both places: make() puts it in the active version and save() adds it as
    // an alternative.
    bool conflictOnSave = false;    // a save becomes an alternative

    // Takes a new random id on each call, so two versions of the same document still compare as
    // different versions.
    PrivateMatchScout::Version version(const MatchScoutDocument& document, std::optional<QString> video) const {
        PrivateMatchScout::Version v;
        v.id = QUuid::createUuid();
        v.document = document;
        v.videoRecordingId = std::move(video);
        v.sourceDevice = {QStringLiteral("other"), QStringLiteral("Mac")};
        v.createdAt = now;
        return v;
    }

    // Puts the draft in the map at revision 1, replacing one with the same id, and returns a
    // reference to the stored element. Changing the result changes the server's state; a caller
    // that wants a separate copy must take it by value.
    PrivateMatchScout& make(const QUuid& id, const QString& team, const QString& event,
                            const MatchScoutDocument& document) {
        PrivateMatchScout d;
        d.id = id;
        d.authorId = account;
        d.teamId = team;
        d.eventId = event;
        d.revision = 1;
        d.activeVersion = version(document, std::nullopt);
        d.createdAt = now;
        d.updatedAt = now;
        return drafts[id] = d;
    }

    static FakeReply reply(const PrivateMatchScout& d) {
        return FakeReply::json(200, coding::encodeJson(d, coding::wire()));
    }

    // The order matters: the request is logged first, so `calls` also shows requests answered by a
    // script, and the specific paths are tested before the plain GET and DELETE of a draft.
    FakeReply handle(const HTTPRequest& request, const QString& team) {
        const QString path = request.url.path().mid(kApi.size());
        calls.append(request.method + u' ' + path);
        const QJsonObject body = FakeTransport::bodyObject(request);
        bodies.append(body);
        // A scripted reply is used up by one request and leaves the drafts untouched, even if its
        // status reports success.
        if (!scripted.empty()) {
            FakeReply next = scripted.front();
            scripted.pop_front();
            return next;
        }
        const QStringList parts = path.split(u'/');
        // Answers with the whole map, whatever event the path names. QStringList::value gives an
        // empty string for a missing part, so short paths need no length check here.
        if (request.method == "GET" && parts.value(0) == "events")
            return listReply();
        // Two forms save a draft: a request other than GET below events/, and a PUT on the draft
        // itself. The size check keeps longer paths such as match-scout-drafts/<id>/publish out of
        // this branch. The second form has no event to pass on; save uses the event just for
        // creating a draft.
        if (parts.value(0) == "events" || (parts.value(0) == "match-scout-drafts" && request.method == "PUT" && parts.size() == 2))
            return save(body, parts.value(0) == "events" ? parts.value(1) : QString(), team);
        const auto id = parseUuidStrict(parts.value(1));
        // A malformed id and an unknown one get the same 404. The check must precede drafts[*id]
        // below, because operator[] would add an empty draft for an unknown id.
        if (!id || !drafts.count(*id))
            return FakeReply::json(404, QJsonObject{{"error", "NotFound"}});
        PrivateMatchScout& d = drafts[*id];
        if (parts.size() == 3 && parts[2] == "publish") {
            d.revision += 1;
            // Derived from the draft's own id, so publishing again yields the same scout id: a
            // path id starting "6f1c6b0e" gives "scout-6f1c".
            d.publishedScoutId = QStringLiteral("scout-") + parts[1].left(4);
            d.mutationVersionId.reset();
            return FakeReply::json(200, QJsonObject{{"draft", coding::encodeJson(d, coding::wire())},
                                                    {"scout", publishedScout(d)}});
        }
        // Handles match-scout-drafts/<id>/versions/<version>, with or without further parts.
        // DELETE drops an alternative, and another method makes it the active version. Both raise
        // the revision and clear the conflict flag, even if alternatives remain or the version id
        // matched nothing.
        if (parts.size() >= 4 && parts[2] == "versions") {
            const auto versionID = parseUuidStrict(parts[3]);
            d.revision += 1;
            d.mutationVersionId.reset();
            if (request.method == "DELETE") {
                d.alternatives.removeIf([&](const auto& v) { return v.id == versionID; });
            } else {
                for (qsizetype i = 0; i < d.alternatives.size(); ++i)
                    if (d.alternatives[i].id == versionID)
                        std::swap(d.activeVersion, d.alternatives[i]);
                d.mutationVersionId = d.activeVersion.id;
            }
            d.hasConflicts = false;
            return reply(d);
        }
        if (request.method == "GET")
            return reply(d);
        if (request.method == "DELETE") {
            drafts.erase(*id);
            return FakeReply::json(200, QJsonObject{{"success", true}});
        }
        return FakeReply::json(400, QJsonObject{{"error", "BadRequest"}});
    }

    // The body must carry a well-formed draftId, as the parsed value is used without a check. A
    // videoRecordingId that is missing or null leaves the version without a video.
    FakeReply save(const QJsonObject& body, const QString& event, const QString& team) {
        const QUuid id = *parseUuidStrict(body.value("draftId").toString());
        const auto document = coding::decodeJson<MatchScoutDocument>(body.value("document"), coding::wire());
        std::optional<QString> video;
        if (body.value("videoRecordingId").isString())
            video = body.value("videoRecordingId").toString();
        // A new draft starts at revision 1 and is raised below like a known one, so its first save
        // is answered with revision 2.
        if (!drafts.count(id))
            make(id, team, event, document);
        PrivateMatchScout& d = drafts[id];
        auto v = version(document, video);
        if (conflictOnSave) {
            d.alternatives.append(v);
            d.hasConflicts = true;
        } else {
            d.activeVersion = v;
        }
        d.revision += 1;
        // Names the version this save produced, also when it went into the alternatives, so the
        // reply tells the client which version is its own.
        d.mutationVersionId = v.id;
        d.updatedAt = now;
        return reply(d);
    }

    FakeReply listReply() const {
        QJsonArray list;
        for (const auto& [id, d] : drafts)
            list.append(coding::encodeJson(d, coding::wire()));
        return FakeReply::json(200, QJsonObject{{"drafts", list}});
    }

    // publishedScoutId must be set, since it is dereferenced here; the publish branch sets it just
    // before calling. The dates are fixed text, so a test about ordering has to overwrite them.
    static QJsonObject publishedScout(const PrivateMatchScout& d) {
        return QJsonObject{{"id", *d.publishedScoutId},
                           {"eventId", d.eventId},
                           {"source", "app"},
                           {"teams", QJsonObject{{"home", "Home"}, {"away", "Away"}}},
                           {"scoutedBy", QJsonObject{{"id", d.authorId}}},
                           {"hasExactVideoTimes", false},
                           {"setScores", QJsonArray()},
                           {"createdAt", "2026-03-01T10:00:00Z"},
                           {"updatedAt", "2026-03-01T10:00:00Z"}};
    }
};

// Member order matters: members are destroyed in reverse, so the library goes first, while the
// server, clock and lists its callbacks use still exist. The temporary folder, declared first, is
// removed last.
class LibraryTest : public ::testing::Test {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    DraftServer server;
    // A day later than the server's time, so a timestamp shows which side set it. The store reads
    // it through a lambda, so moving it takes effect without a new library.
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    std::map<QUuid, QString> jobVideos;
    // Grows over the whole test; makeLibrary does not clear it, so waits from before a restart
    // stay in it.
    QList<std::chrono::milliseconds> sleeps;
    std::unique_ptr<MatchScoutLibrary> library;

    void SetUp() override {
        ASSERT_TRUE(support.isValid());
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // The patterns are registered for the four methods alike and share one server. The team is
        // fixed to "t1", so drafts created by a save belong to that team.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            transport->on(method, kApi + "match-scout-drafts/*",
                          [this](const HTTPRequest& r) { return server.handle(r, QStringLiteral("t1")); });
            transport->on(method, kApi + "events/*", [this](const HTTPRequest& r) {
                // The team's published scouts are answered here with an empty list and do not
                // reach the draft server, so they appear in neither `calls` nor `bodies`.
                if (r.url.path().endsWith("/match-scouts"))
                    return FakeReply::json(200, QJsonObject{{"scouts", QJsonArray()}});
                return server.handle(r, QStringLiteral("t1"));
            });
        }
        // Logged in the same list as the draft requests, so a test can check the order between
        // deleting a published scout and deleting its draft. Scripted replies do not apply to this
        // route.
        transport->on("DELETE", kApi + "match-scouts/*", [this](const HTTPRequest& r) {
            server.calls.append("DELETE " + r.url.path().mid(kApi.size()));
            return FakeReply::json(200, QJsonObject{{"success", true}});
        });
        // Has to be in storage before restoreSession() below, which signs the client in from it.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl(kOrigin), std::nullopt, storage, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        makeLibrary();
    }

    // May be called again to act as a restart: the new store opens the same folder for the same
    // account and device. The new library is built before the assignment destroys the old one, so
    // a test that means a restart resets `library` first.
    void makeLibrary(bool journaled = false) {
        MatchScoutDraftStore store(support.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"),
                                   [this] { return clock; });
        if (journaled)
            store.useJournal();
        library = std::make_unique<MatchScoutLibrary>(
            std::move(store), api,
            [this](QUuid job) -> std::optional<QString> {
                // find() instead of operator[], so that asking about an unknown job yields no
                // video and adds no entry.
                const auto it = jobVideos.find(job);
                return it == jobVideos.end() ? std::nullopt : std::optional(it->second);
            },
            [this](std::chrono::milliseconds d, CancellationToken token) -> QCoro::Task<void> {
                // Recorded before the cancellation check, so a wait that was already cancelled
                // still shows in the list. No real time passes.
                sleeps.append(d);
                token.throwIfCancelled();
                // A loop that keeps failing ends here instead of spinning on.
                if (sleeps.size() > 12)
                    throw CancelledError();
                co_return;
            });
    }

    // The reference belongs to the current library; fetch it again after a reset or makeLibrary().
    MatchScoutDraftStore& store() { return library->store(); }

    // Creates the draft in the store alone. Nothing is queued for the server until a test calls
    // queueSave.
    MatchScoutDraft newDraft(int points = 0, QString event = QStringLiteral("e1")) {
        return store().create(QStringLiteral("t1"), event, scoutRecord(points), std::nullopt, std::nullopt);
    }

    // Looks at the team, event and id of its argument and nothing else, so a bare draft with these
    // three set is enough to find the current copy. If there is none, the test is marked failed
    // but runs on with the argument.
    MatchScoutDraft stored(const MatchScoutDraft& draft) {
        for (const auto& d : store().drafts(draft.teamID, draft.eventID))
            if (d.id == draft.id)
                return d;
        ADD_FAILURE() << "draft not stored";
        return draft;
    }

    // Gives an empty list both for a draft without sync state and for one whose queue has run
    // empty.
    QList<Kind> kinds(const MatchScoutDraft& draft) {
        QList<Kind> out;
        if (draft.sync)
            for (const auto& op : draft.sync->pending)
                out.append(op.kind);
        return out;
    }

    bool send(const MatchScoutDraft& draft, bool recovering = false) {
        return testsupport::await(library->send(draft, recovering));
    }

    // An edit made in the editor: one more point, saved and queued.
    MatchScoutDraft edit(const MatchScoutDraft& draft) {
        // Starts from the stored copy, not the argument, so sync state written since then is not
        // lost. The point goes to the away side, while scoutRecord() awards home points, which
        // keeps edits apart from the starting content.
        MatchScoutDraft changed = stored(draft);
        changed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
        return library->queueSave(store().save(changed));
    }
};

} // namespace libfx
