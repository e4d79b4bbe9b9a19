// The guest's own operations (answer, leave, ranks) and the coach's side of guests
// (invitation send, reminder, share, the team's guest pool) against the in-memory transport.
#include "StoreFixture.h"
#include "events/GuestPool.h"
#include "events/GuestShare.h"

#include <QJsonDocument>

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

// A missing body and a body that is no JSON object both come back as an empty object, so a
// comparison with an empty object can't tell "{}" from no body at all.
QJsonObject bodyOf(const HTTPRequest& request) {
    return QJsonDocument::fromJson(request.body.value_or(QByteArray())).object();
}

// The two flags are independent, and the name starts with "Team" where the bootstrap's starts with
// "Boot", so a test can tell which source a name was taken from.
QJsonObject guestTeam(const QString& id, bool inPool, bool unlocked) {
    return QJsonObject{{"id", id}, {"name", "Team " + id}, {"inPool", inPool}, {"leaderboardUnlocked", unlocked}};
}

// The invited flag decides whether the home load goes on to fetch the event's detail: with e1
// invited, "GET guest" is followed by "GET guest/events/e1".
QJsonObject guestEvent(const QString& id, bool invited) {
    return QJsonObject{{"id", id},       {"title", "Training " + id}, {"type", "TRAINING"},
                       {"date", "2026-03-05T18:00:00Z"}, {"invited", invited}, {"waitlisted", false}};
}

QJsonObject invitationState(const QString& status) {
    return QJsonObject{{"message", "Come along"}, {"coachName", "Sam"}, {"status", status}, {"ended", false}};
}

// The message is the marker that tells the replies apart: "sent", "loaded" and "late" show which
// answer filled a sheet. The places add up: 14 less 10 members and 1 guest leaves 3 open.
QJsonObject sheetBody(const QString& message) {
    return QJsonObject{
        {"places", QJsonObject{{"maxPlayers", 14}, {"teamMembersGoing", 10}, {"guestsGoing", 1}, {"openPlaces", 3}}},
        {"draft", QJsonObject{{"maxPlayers", 3}, {"message", message}}},
        {"candidates", QJsonArray{}}};
}

GuestCandidate candidate(const QString& id) {
    GuestCandidate c;
    c.id = id;
    c.name = "Name " + id;
    return c;
}

// Runs the task to its end and hands back whatever it threw, or null when it succeeded. A null
// result is therefore how a refusal that didn't happen shows up in the checks.
std::exception_ptr failureOf(auto task) {
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Null and exceptions of another type both give false, so an expectation built on this fails when
// the call succeeded as well as when it failed in the wrong way.
bool isKind(const std::exception_ptr& e, APIError::Kind kind) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const APIError& error) {
        return error.kind() == kind;
    } catch (...) {
    }
    return false;
}

// A guest-only account: no team of its own, a guest of g1 and g2.
class GuestSide : public StoreTest {
protected:
    // Each team has a different pair of flags, so the two filters can't be confused: the pool
    // holds g1 and g3, while the unlocked leaderboards are those of g1 and g2.
    QJsonObject home{{"teams", QJsonArray{guestTeam("g1", true, true), guestTeam("g2", false, true),
                                          guestTeam("g3", true, false)}},
                     {"events", QJsonArray{guestEvent("e1", true), guestEvent("e2", false)}}};
    // The route calls through this member, so a test can assign a new handler after the sign-in
    // without registering the route again.
    Handler answer = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"invitation", invitationState("GOING")}});
    };
    Handler bootstrap;
    int homeLoads = 0;

    // The routes and the tokens have to be in place before start() runs, because start() already
    // asks for the bootstrap. The request list is emptied at the end, so paths() and the counts
    // begin with the test's own calls.
    void signInAsGuest() {
        QJsonObject body = bootstrapBody({});
        body.insert("guestTeams", QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Boot g1"}},
                                              QJsonObject{{"id", "g2"}, {"name", "Boot g2"}}});
        bootstrap = [body](const HTTPRequest&) { return FakeReply::json(200, body); };
        transport->on("GET", kApi + "guest", [this](const HTTPRequest&) {
            ++homeLoads;
            return FakeReply::json(200, home);
        });
        // Echoes the last path segment as the event's id, so any event can be loaded without a
        // route of its own.
        transport->on("GET", kApi + "guest/events/*", [](const HTTPRequest& r) {
            const QString id = r.url.path().section('/', -1);
            QJsonObject detail = guestEvent(id, true);
            detail.insert("going", QJsonArray{});
            return FakeReply::json(200, detail);
        });
        transport->on("PUT", kApi + "guest/events/*", [this](const HTTPRequest& r) { return answer(r); });
        transport->on("DELETE", kApi + "guest/teams/*",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
        transport->on("GET", kApi + "bootstrap", [this](const HTTPRequest& r) { return bootstrap(r); });
        storeTokens();
        await(store->start());
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
        ASSERT_TRUE(store->isGuestOnly());
        transport->requests.clear();
    }
    // Paths stay percent-encoded, so a test sees what really went out, such as "g%201" for "g 1".
    // The API prefix is cut by length, which fits only requests below kApi.
    QStringList paths() const {
        QStringList list;
        for (const HTTPRequest& r : transport->requests)
            list << r.method + " " + r.url.path(QUrl::FullyEncoded).mid(kApi.size());
        return list;
    }
};

} // namespace

TEST_F(GuestSide, AnAnswerHoldsItsEventUntilTheEventAndTheHomeAreReloaded) {
    signInAsGuest();
    // The held reply keeps the first answer in flight, which is the only time the busy state can
    // be seen.
    answer = [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"invitation", invitationState("WAITLISTED")}}));
    };
    // Not awaited here: the task has to be pending while the second answer is tried, and it is
    // collected after the release.
    auto first = store->answerGuestInvitation("e1", GuestAnswer::yes);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->guestAnswering().contains("e1"));
    // A second answer of the same event is refused at once and sends nothing.
    const std::exception_ptr busy = failureOf(store->answerGuestInvitation("e1", GuestAnswer::no));
    ASSERT_TRUE(busy);
    EXPECT_EQ(APIError::userMessage(busy), "Your answer is already being saved.");
    // Still one PUT after two calls: the second one was turned down before it reached the
    // transport.
    EXPECT_EQ(transport->count("PUT", kApi + "guest/events/e1/rsvp"), 1);
    EXPECT_EQ(bodyOf(transport->requests.last()), (QJsonObject{{"status", "YES"}}));

    // From here the first answer can go on; awaiting it also runs the reloads that follow the PUT.
    transport->release();
    const GuestInvitationState state = await(std::move(first));
    EXPECT_EQ(state.status, GuestInviteeStatus::waitlisted);
    EXPECT_EQ(paths().mid(0, 4), (QStringList{"PUT guest/events/e1/rsvp", "GET guest/events/e1", "GET guest",
                                                "GET guest/events/e1"}))
        << "the event, then the home with its invited event, before the answer returns";
    EXPECT_TRUE(store->guestAnswering().isEmpty());
    EXPECT_TRUE(store->guestHome());

    // "No" is sent as such; a refusal frees the event and reaches the caller.
    answer = [](const HTTPRequest&) { return serverError(409, "InvitationEnded"); };
    // The error code in the 409 reply, not just the status, selects the text: LeaderboardLocked is
    // a 409 too and reads differently.
    const std::exception_ptr ended = failureOf(store->answerGuestInvitation("e1", GuestAnswer::no));
    EXPECT_EQ(APIError::userMessage(ended), "The training has started, so the invitation has ended.");
    // The last request is still the PUT, so a refused answer triggers no reload of the event or
    // the home.
    EXPECT_EQ(bodyOf(transport->requests.last()), (QJsonObject{{"status", "NO"}}));
    EXPECT_TRUE(store->guestAnswering().isEmpty());

    // An identifier that would change the path is never sent.
    const int before = int(transport->requests.size());
    EXPECT_TRUE(failureOf(store->answerGuestInvitation("..", GuestAnswer::yes)));
    EXPECT_EQ(transport->requests.size(), before);
    // The early refusal must not leave ".." behind in the set, or that id would count as busy from
    // then on.
    EXPECT_TRUE(store->guestAnswering().isEmpty());
}

TEST_F(GuestSide, LeavingReloadsTheBootstrapThenTheHomeAndReportsAFailedReload) {
    signInAsGuest();
    // The space checks the encoding of the identifier: it must arrive as "g%201" within one path
    // segment.
    await(store->leaveGuestTeam("g 1"));
    EXPECT_EQ(paths().mid(0, 3), (QStringList{"DELETE guest/teams/g%201", "GET bootstrap", "GET guest"}));

    // The server removed the guest, but the bootstrap can't be read: that failure is
    // reported and the home is not reloaded.
    bootstrap = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    // The counter already includes the reload after the first leave, so the check compares against
    // this value and not against zero.
    const int loads = homeLoads;
    EXPECT_TRUE(failureOf(store->leaveGuestTeam("g2")));
    EXPECT_EQ(homeLoads, loads);
    // A bootstrap that fails during a reload doesn't throw the account out of the running session;
    // only the caller learns of it.
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
}

TEST_F(GuestSide, TheLeaderboardIsReturnedNotKept) {
    signInAsGuest();
    transport->on("GET", kApi + "guest/teams/g1/leaderboard", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"leaderboard", QJsonArray{QJsonObject{
                                                    {"id", "u1"}, {"firstName", "Ada"}, {"totalPoints", 3},
                                                    {"isGuest", true}, {"isViewer", true}}}}});
    });
    // g3 is the team whose leaderboard is locked in the home too; here the server's refusal is
    // turned into the text the guest reads.
    transport->on("GET", kApi + "guest/teams/g3/leaderboard",
                  [](const HTTPRequest&) { return serverError(409, "LeaderboardLocked"); });
    const GuestLeaderboard board = await(store->loadGuestLeaderboard("g1"));
    ASSERT_EQ(board.leaderboard.size(), 1);
    EXPECT_EQ(board.leaderboard.first().totalPoints, 3);
    const std::exception_ptr locked = failureOf(store->loadGuestLeaderboard("g3"));
    EXPECT_EQ(APIError::userMessage(locked), "Ranks unlock with your first Team Point.");
}

TEST_F(GuestSide, TeamNamesAndTheRanksUnlockFollowTheHomeAndThePerAccountMarker) {
    signInAsGuest();
    // Before a home is held: the bootstrap's guest teams, and no unlock is due.
    EXPECT_EQ(store->guestTeamNames(), (QList<QString>{"Boot g1", "Boot g2"}));
    EXPECT_FALSE(store->pendingRanksUnlock());

    // The marker has to be written before the first home load, because later loads no longer read
    // it. The key ends in the account's id, so each account has its own celebrated teams.
    store->setupDefaults().setValue("guestRanksUnlocked.u1", QStringList{"g1"});
    await(store->loadGuestHome());
    EXPECT_EQ(store->guestTeamNames(), (QList<QString>{"Team g1", "Team g3"})) << "only the pool's teams";
    // g1 and g2 are unlocked and g1 is already in the marker, which leaves g2. That g2 is outside
    // the pool doesn't matter: the pool limits the names, not the unlocks.
    ASSERT_TRUE(store->pendingRanksUnlock());
    EXPECT_EQ(store->pendingRanksUnlock()->id, "g2") << "g1 was celebrated, g3 is locked";

    // Marked twice on purpose: a repeated call must not add a second "g2" to the stored list.
    store->markRanksUnlockCelebrated("g2");
    store->markRanksUnlockCelebrated("g2");
    EXPECT_FALSE(store->pendingRanksUnlock());
    EXPECT_EQ(store->setupDefaults().value("guestRanksUnlocked.u1").toStringList(), (QStringList{"g1", "g2"}));

    // A later load keeps the set in memory and does not read the marker again.
    store->setupDefaults().setValue("guestRanksUnlocked.u1", QStringList{});
    await(store->loadGuestHome());
    // The marker was emptied just before this load, so a store that read it again would end up
    // with an empty set and celebrate both teams once more.
    EXPECT_EQ(store->celebratedRanksUnlocks(), (AppStore::IdSet{"g1", "g2"}));
}

TEST_F(GuestSide, AHomeLoadThatSignsTheAccountOutLeavesNoErrorText) {
    signInAsGuest();
    // Both replies are needed to end the session: the 401 makes the client try a token refresh,
    // and the rejected refresh is what signs the account out.
    transport->on("GET", kApi + "guest", [](const HTTPRequest&) { return serverError(401, "Unauthorized"); });
    transport->on("POST", "/auth/v1/token?grant_type=refresh_token",
                  [](const HTTPRequest&) { return FakeReply::json(400, QJsonObject{{"error", "invalid_grant"}}); });
    // The load ends without throwing even though it failed; its outcome is read from the store's
    // state.
    await(store->loadGuestHome());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_EQ(store->authError(), "Your session has expired. Please sign in again.");
    // The sign-out has its own text in authError(), so a second message about the home would
    // report the same cause twice.
    EXPECT_FALSE(store->guestHomeError());
    EXPECT_FALSE(store->guestHomeLoading());
}

namespace {

// Guest operations of a team's coach on event e1 and team t1. Writes and sheet loads go through
// two replaceable handlers whose default messages differ, so a stored sheet shows which of them it
// came from.
class CoachGuests : public TeamData {
protected:
    Handler write = [](const HTTPRequest&) { return FakeReply::json(200, sheetBody("sent")); };
    Handler sheet = [](const HTTPRequest&) { return FakeReply::json(200, sheetBody("loaded")); };

    // The role is a parameter so that the same routes serve the refusal tests, where a request
    // that slipped out would be answered and then be seen in the request list.
    void signIn(const QString& role = "COACH") {
        signInAs(role);
        transport->on("GET", kApi + "events/e1/guest-invitation", [this](const HTTPRequest& r) { return sheet(r); });
        transport->on("GET", kApi + "events/e1/guest-invitation/guests/*", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"share", QJsonObject{{"kind", "ANSWER"},
                                                                          {"url", "https://example.test/g/secret"},
                                                                          {"text", "Join us"}}}});
        });
        for (const char* method : {"POST", "PATCH", "DELETE"}) {
            // The star follows the path without a slash, so this one route takes both the
            // invitation itself and paths below it such as "/remind".
            transport->on(method, kApi + "events/e1/guest-invitation*", [this](const HTTPRequest& r) { return write(r); });
            transport->on(method, kApi + "teams/t1/guests*", [this](const HTTPRequest& r) { return write(r); });
        }
        transport->on("GET", kApi + "teams/t1/guests", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"guests", QJsonArray{}}, {"organizationGuests", QJsonArray{}}});
        });
    }
    // A draft made to show filtering and order at once: all three candidates are selected, written
    // in reverse, and c2 is already invited. What may be sent is c1 and then c3.
    GuestInvitationDraft draft(const QString& message) const {
        GuestInvitationDraft d;
        d.maxPlayers = 2;
        d.message = message;
        d.candidates = {candidate("c1"), candidate("c2"), candidate("c3")};
        d.invited.insert("c2", GuestInvitationSheet::Invitee{});
        d.selected = {"c3", "c2", "c1"};
        return d;
    }
};

} // namespace

TEST_F(CoachGuests, SendingTrimsTheMessageListsOnlyNewGuestsInCandidateOrderAndKeepsTheSheet) {
    signIn();
    const GuestInvitationSheet sent = await(store->sendGuestInvitation("e1", draft("\n  See you there \n")));
    // The reply's message, not the draft's: the sheet returned and stored is the one the server
    // answered with.
    EXPECT_EQ(sent.draft.message, "sent");
    EXPECT_EQ(store->guestInvitations().value("e1"), sent);
    EXPECT_EQ(bodyOf(transport->requests.last()),
              (QJsonObject{{"maxPlayers", 2}, {"message", "See you there"}, {"guestIds", QJsonArray{"c1", "c3"}}}));

    // Drafts that can't be sent are refused before any request.
    GuestInvitationDraft allInvited = draft("Hi");
    allInvited.selected = {"c2"};
    const int before = int(transport->requests.size());
    for (const GuestInvitationDraft& refused : {allInvited, draft(" \n "), draft(QString(501, u'x'))}) {
        const std::exception_ptr failure = failureOf(store->sendGuestInvitation("e1", refused));
        EXPECT_EQ(APIError::userMessage(failure), "Pick at least one guest and write a message.");
    }
    EXPECT_EQ(transport->requests.size(), before);
    // The limit itself is allowed: 500 characters pass, and a refusal would throw out of this
    // await and fail the test.
    await(store->sendGuestInvitation("e1", draft(QString(500, u'x'))));
}

TEST_F(CoachGuests, ATeamSwitchDropsTheSheetAndCancelsTheCaller) {
    signIn();
    // Held so that the team can change between the request and its answer; releasing before the
    // switch would test an ordinary send.
    write = [](const HTTPRequest&) { return held(FakeReply::json(200, sheetBody("late"))); };
    auto pending = store->sendGuestInvitation("e1", draft("Hi"));
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    const std::exception_ptr failure = failureOf(std::move(pending));
    // The caller gets a cancellation and neither a sheet nor an API error, so a screen that has
    // moved on has nothing to show.
    EXPECT_TRUE(storesupport::isCancelled(failure));
    EXPECT_FALSE(store->guestInvitations().contains("e1"));
}

TEST_F(CoachGuests, AReminderReportsItsCountEvenWhenTheSheetReloadFails) {
    signIn();
    // Loads a sheet first, so that there is an old one to keep when the reload after the reminder
    // fails.
    await(store->loadGuestInvitation("e1"));
    write = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"reminded", 4}}); };
    sheet = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    // The 4 comes from the reply to the POST. The reload afterwards gets a 500, which must not
    // turn a reminder that was sent into a failure.
    EXPECT_EQ(await(store->remindGuestInvitation("e1")), 4);
    EXPECT_EQ(transport->count("POST", kApi + "events/e1/guest-invitation/remind"), 1);
    // The POST is the last but one request, since the sheet reload follows it.
    EXPECT_EQ(bodyOf(transport->requests[transport->requests.size() - 2]), QJsonObject{});
    EXPECT_EQ(store->guestInvitations().value("e1").draft.message, "loaded") << "the old sheet stays";

    // The slash in the id must be encoded as "%2F"; sent as it is, it would split the guest's id
    // into two path segments.
    const GuestShare share = await(store->shareGuestInvitation("e1", "g/1"));
    EXPECT_EQ(share.kind, GuestShare::Kind::answer);
    EXPECT_EQ(transport->requests.last().url.path(QUrl::FullyEncoded), kApi + "events/e1/guest-invitation/guests/g%2F1/share");
}

TEST_F(CoachGuests, PoolOperationsSendTheirBodiesAndRefuseAPlayerBeforeAnyRequest) {
    signIn();
    EXPECT_TRUE(await(store->loadGuestPool()).guests.isEmpty());

    // One handler for three methods: PATCH echoes the position it was sent, POST returns a link,
    // and DELETE gets a 204 without a body. For a null position the guest comes back without the
    // field, which the store reads as no position.
    write = [](const HTTPRequest& r) {
        if (r.method == "PATCH") {
            const QJsonValue position = bodyOf(r).value("position");
            return FakeReply::json(200, QJsonObject{{"guest", position.isNull() ? QJsonObject{}
                                                                                : QJsonObject{{"position", position}}}});
        }
        if (r.method == "POST")
            return FakeReply::json(200, QJsonObject{{"guestLink", QJsonObject{{"token", "tok"},
                                                                              {"url", "https://example.test/q/tok"},
                                                                              {"expiresAt", "2026-04-01T10:00:00Z"}}}});
        return FakeReply::text(204, {});
    };
    EXPECT_EQ(await(store->setTeamGuestPosition("g1", QString("Setter"))), std::optional<QString>("Setter"));
    EXPECT_EQ(bodyOf(transport->requests.last()), (QJsonObject{{"position", "Setter"}}));
    EXPECT_EQ(await(store->setTeamGuestPosition("g1", std::nullopt)), std::nullopt);
    // Compared as raw bytes to show that clearing a position sends an explicit null and doesn't
    // leave the key out.
    EXPECT_EQ(transport->requests.last().body, QByteArray(R"({"position":null})"));

    // Both kinds of link use the same path; only the flag in the body differs, so both values are
    // tried.
    for (const bool shared : {true, false}) {
        EXPECT_EQ(await(store->issueGuestLink("g1", shared)).token, "tok");
        EXPECT_EQ(transport->requests.last().url.path(), kApi + "teams/t1/guests/g1/link");
        EXPECT_EQ(bodyOf(transport->requests.last()), (QJsonObject{{"shared", shared}}));
    }
    await(store->removeTeamGuest("g1"));
    EXPECT_EQ(transport->count("DELETE", kApi + "teams/t1/guests/g1"), 1);

    // A player gets no access, and nothing is sent.
    restart();
    // The role belongs to the signed-in session, so the player's part starts from a new one.
    signIn("PLAYER");
    EXPECT_TRUE(isKind(failureOf(store->loadGuestPool()), APIError::Kind::accessDenied));
    EXPECT_TRUE(isKind(failureOf(store->removeTeamGuest("g1")), APIError::Kind::accessDenied));
    EXPECT_TRUE(isKind(failureOf(store->setTeamGuestPosition("g1", std::nullopt)), APIError::Kind::accessDenied));
    EXPECT_TRUE(isKind(failureOf(store->issueGuestLink("g1", true)), APIError::Kind::accessDenied));
    // Counted from zero, with no earlier value to subtract: this relies on the sign-in leaving the
    // request list empty.
    EXPECT_EQ(transport->requests.size(), 0);
}
