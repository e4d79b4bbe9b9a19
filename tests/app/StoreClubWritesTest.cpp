// The store's changes to the club, its referee duty board and its licence register:
// rights and guards, the requests they send, the reloads after them, and keys that are
// given back whatever happened while a change was under way.
#include "store/StoreFixture.h"

#include "app/ui/DesktopSidebar.h"
#include "support/ui/ViewFixture.h"

#include "base/async/Cancellation.h"
#include "club/RefereeInputs.h"
#include "store/StoreSupport.h"

#include <QLocale>

using storetest::bootstrapBody;
using storetest::FakeReply;
using storetest::FakeTransport;
using storetest::held;
using storetest::kApi;
using storetest::offline;
using storetest::serverError;
using storetest::StoreTest;
using storetest::team;
using storetest::user;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Runs the task to its end and turns its outcome into a value: the exception it threw, or null if
// it finished. Tests can then expect a failure or a success in one line, and an expected failure
// does not end the test body.
std::exception_ptr failureOf(QCoro::Task<void> task) {
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A success gives an empty string, so comparing with an expected message also fails when the
// change went through unexpectedly.
QString textOf(std::exception_ptr failure) {
    return failure ? APIError::userMessage(failure) : QString();
}

// The reply to a load of the club. `canEdit` is the flag the guard on club changes reads; the
// lists stay empty because the tests look at requests and keys, not at rows.
QJsonObject clubBody(bool canEdit = true) {
    return QJsonObject{{"organization", QJsonObject{{"id", "o1"}, {"name", "Harbour VC"}}},
                       {"canEdit", canEdit},
                       {"teams", QJsonArray{}},
                       {"administrators", QJsonArray{}},
                       {"people", QJsonArray{}}};
}

// Answers both the creation of a team and a change of its coaches; the tests never look at the row
// that comes back.
QJsonObject teamRowBody(const QString& id) {
    return QJsonObject{{"team", QJsonObject{{"id", id}, {"name", "Team"}, {"coaches", QJsonArray{}}, {"memberCount", 0}}}};
}

// The open count is 3 although no match is listed, so a badge count of 0 in a test cannot come
// from the reply itself.
QJsonObject boardBody(bool canEdit = true) {
    return QJsonObject{{"organization", QJsonObject{{"id", "o1"}, {"name", "Harbour VC"}}},
                       {"canEdit", canEdit},
                       {"matches", QJsonArray{}},
                       {"openCount", 3},
                       {"matchEvents", QJsonArray{}}};
}

// Without a name the holder object stays empty: the key is left out, not sent as null.
QJsonObject licenceBody(const QString& id, std::optional<QString> name) {
    QJsonObject holder;
    if (name)
        holder.insert("name", *name);
    return QJsonObject{{"id", id}, {"holder", holder}, {"teams", QJsonArray{}}, {"level", "C"}, {"state", "VALID"},
                       {"dutyCount", 0}};
}

QJsonObject registerBody(QJsonArray licences) {
    return QJsonObject{{"organization", QJsonObject{{"id", "o1"}, {"name", "Harbour VC"}}},
                       {"canEdit", true},
                       {"licences", licences},
                       {"people", QJsonArray{}}};
}

// The match sits under a "match" key. A 200 reply without that key counts as unreadable, which
// ARefusedOrUnreadableReplyReloadsNothing relies on.
QJsonObject matchBody(const QString& id) {
    return QJsonObject{{"match", QJsonObject{{"id", id}, {"date", "2025-03-08"}, {"time", "15:00"}, {"title", "Home game"},
                                             {"duties", QJsonArray{}}}}};
}

// An administrator signed in with two teams, and a backend that answers the loads of club, board
// and register. Creating a team and changing its coaches can be held back through `hold`, so that
// a test can act while a change is under way.
class ClubWrites : public StoreTest {
protected:
    // The routes are set before the sign-in because the start already loads from them, the duty
    // board among others. Tests therefore take a request count first and compare with it
    // afterwards, instead of expecting absolute numbers.
    void SetUp() override {
        StoreTest::SetUp();
        quietTeam("t1");
        quietTeam("t2");
        quietEvents();
        transport->on("GET", kApi + "club", [](const HTTPRequest&) { return FakeReply::json(200, clubBody()); });
        transport->on("GET", kApi + "club/referee-duties", [](const HTTPRequest&) { return FakeReply::json(200, boardBody()); });
        // The rows are read when the request arrives, so a test can fill `licences` after the
        // set-up and then load.
        transport->on("GET", kApi + "club/referee-licences",
                      [this](const HTTPRequest&) { return FakeReply::json(200, registerBody(licences)); });
        transport->on("POST", kApi + "club/teams", [this](const HTTPRequest&) {
            const FakeReply reply = FakeReply::json(200, teamRowBody("new"));
            return hold ? held(reply) : reply;
        });
        // The wildcard also takes the longer coach paths, such as club/teams/t2/coaches/p1.
        transport->on("PUT", kApi + "club/teams/*", [this](const HTTPRequest&) {
            const FakeReply reply = FakeReply::json(200, teamRowBody("t"));
            return hold ? held(reply) : reply;
        });
        // The second team is what the team switch test moves to; the ADMIN role makes this an
        // administrator's session.
        signIn(bootstrapBody({team("t1", "COACH"), team("t2", "COACH")}, QString("t1"), user("u1", QString("ADMIN"))));
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    }

    // The start leaves no club in the store, so a test that changes the club calls this first. A
    // failed ASSERT returns from this helper alone, not from the test that called it.
    void loadClub() {
        await(store->loadClub());
        ASSERT_TRUE(store->club());
    }

    // Looked at when a request arrives. Turning it off lets later requests through but does not
    // free replies already held; that takes `transport->release()`.
    bool hold = false;
    // What the next load of the register brings; changing it does not touch a register the store
    // already holds.
    QJsonArray licences;
};

// The administrator's sidebar shows the board the start loaded; it asks for one only when
// none is held.
TEST_F(ClubWrites, TheSidebarAsksForTheDutyBoardOnlyWhenNoneIsHeld) {
    testsupport::ui::resetEnvironment();
    // The loop variable hides the `held` function of storetest inside this test.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "none held");
        if (held)
            await(store->loadRefereeDuties());
        else
            store->setRefereeDuties(std::nullopt);
        // Checks the starting state, as a board left from the start or from the first round would
        // make the second round pass or fail for the wrong reason.
        ASSERT_EQ(bool(store->refereeDuties()), held);
        // Counted after the round's own load, so that what is added later comes from the sidebar.
        const int before = sent("GET", "club/referee-duties");
        DesktopSidebar sidebar(*store);
        sidebar.resize(260, 700);
        sidebar.show();
        testsupport::ui::settle();
        // The sidebar's load has to end while the sidebar is still alive and before the board is
        // checked below.
        ASSERT_TRUE(spinUntil([&] { return !store->refereeDutiesLoading(); }));
        EXPECT_EQ(sent("GET", "club/referee-duties"), before + (held ? 0 : 1));
        EXPECT_TRUE(store->refereeDuties());
    }
}

// Two ways to be refused: no club loaded at all, and a loaded club that is read-only. Both have to
// stop before a request goes out and before a key is taken; a key left behind would block the next
// change of the same kind.
TEST_F(ClubWrites, ClubChangesNeedAnEditableClub) {
    const auto before = transport->requests.size();
    EXPECT_EQ(textOf(failureOf(store->createClubTeam("A"))), "You don’t have access to this action. Refresh and try again.");
    Club readOnly;
    readOnly.canEdit = false;
    store->setClub(readOnly);
    EXPECT_TRUE(failureOf(store->addCoach("t1", "p1")));
    EXPECT_TRUE(failureOf(store->changeAdministrator("p1", "PUT")));
    EXPECT_EQ(transport->requests.size(), before);
    EXPECT_TRUE(store->clubWrites().isEmpty());
}

TEST_F(ClubWrites, CreatingATeamTrimsItsNameAndReloadsTheClub) {
    loadClub();
    const int loads = sent("GET", "club");
    // A name of nothing but white space is trimmed to an empty one and still sent: the store does
    // not refuse it but leaves that to the server.
    EXPECT_FALSE(failureOf(store->createClubTeam("  \n ")));
    // An ASSERT, because `first()` below needs at least one matching request.
    ASSERT_EQ(sent("POST", "club/teams"), 1);
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", kApi + "club/teams").first()),
              (QJsonObject{{"name", ""}}));
    EXPECT_EQ(sent("GET", "club"), loads + 1);

    // Just the ends are trimmed; the space inside "Damen 2" stays.
    EXPECT_FALSE(failureOf(store->createClubTeam(" Damen 2 ")));
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", kApi + "club/teams").last()).value("name").toString(),
              "Damen 2");
    EXPECT_TRUE(store->clubWrites().isEmpty());
}

// Each running change holds a key in `clubWrites`: "team" for a creation, "coach-" and the team's
// identifier for a coach. A second change with a key already held is refused, while different keys
// do not get in each other's way.
TEST_F(ClubWrites, OneChangePerKeyAtATime) {
    loadClub();
    hold = true;
    // The task starts running at the call, not at the await, so the request goes out while the
    // test carries on.
    auto first = store->createClubTeam("A");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_EQ(store->clubWrites(), AppStore::IdSet{"team"});
    // A second creation is refused without a request; coach changes of two teams and an
    // identifier that needs encoding run side by side (the key keeps the raw identifier).
    EXPECT_EQ(textOf(failureOf(store->createClubTeam("B"))), "A change is already being saved.");
    EXPECT_EQ(sent("POST", "club/teams"), 1);
    auto coachA = store->addCoach("a b/c", "p1");
    auto coachB = store->addCoach("t2", "p1");
    // The held creation and the two coach changes make three.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 3; }));
    EXPECT_EQ(store->clubWrites(), (AppStore::IdSet{"team", "coach-a b/c", "coach-t2"}));
    EXPECT_EQ(sent("PUT", "club/teams/a%20b%2Fc/coaches/p1"), 1);
    // Another person but the same team: the key names the team alone, so this is refused as well.
    EXPECT_EQ(textOf(failureOf(store->addCoach("t2", "p2"))), "A change is already being saved.");

    hold = false;
    transport->release();
    // Awaited after the release, since awaiting a held change earlier would wait for a reply that
    // this same test still has to let go.
    await(std::move(first));
    await(std::move(coachA));
    await(std::move(coachB));
    EXPECT_TRUE(store->clubWrites().isEmpty());
}

// Covers two kinds of failure: a reply with an error status, and a 200 reply whose body lacks the
// confirmation the store looks for. Neither may count as done, so neither reloads the club.
TEST_F(ClubWrites, AFailedChangeGivesItsKeyBackAndReloadsNothing) {
    loadClub();
    transport->on("PUT", kApi + "club/administrators/p1",
                  [](const HTTPRequest&) { return serverError(409, "LastAdministrator"); });
    transport->on("DELETE", kApi + "club/administrators/p2",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"id", "p2"}}); }); // no flag
    const int loads = sent("GET", "club");
    EXPECT_TRUE(failureOf(store->changeAdministrator("p1", "PUT")));
    EXPECT_EQ(textOf(failureOf(store->changeAdministrator("p2", "DELETE"))), "Please try again.");
    EXPECT_EQ(sent("GET", "club"), loads);
    EXPECT_TRUE(store->clubWrites().isEmpty());
}

// A switch of team ends the wait for a change as a cancellation, not as an ordinary error, even
// though the server answered it with success.
TEST_F(ClubWrites, AChangeEndingAfterATeamSwitchIsCancelledAndGivesItsKeyBack) {
    loadClub();
    hold = true;
    auto creating = store->createClubTeam("A");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // Taken before the switch, so the comparison below shows that neither the switch nor the late
    // reply loads the club again.
    const int loads = sent("GET", "club");
    await(store->selectTeam(store->bootstrap()->teams.at(1)));
    ASSERT_EQ(store->activeTeam()->id, "t2");
    // Needed for the last creation of this test, which would otherwise be held too, with nobody
    // left to release it.
    hold = false;
    transport->release();
    const std::exception_ptr failure = failureOf(std::move(creating));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(storesupport::isCancelled(failure));
    EXPECT_EQ(sent("GET", "club"), loads);
    // The key went back: the same change can be made again.
    EXPECT_TRUE(store->clubWrites().isEmpty());
    EXPECT_FALSE(failureOf(store->createClubTeam("A")));
}

// The counterpart of the team switch: here the key must not be given back. Signing out has already
// cleared the old session's keys, so a "team" key present when the old change ends belongs to
// someone else. Removing it by name would allow a second change beside the one still running.
TEST_F(ClubWrites, AChangeEndingAfterASignOutLeavesTheNewSessionsKeyAlone) {
    loadClub();
    hold = true;
    auto old = store->createClubTeam("A");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    store->resetToSignedOut();
    EXPECT_TRUE(store->clubWrites().isEmpty());
    // The next session's change of the same key is under way when the old one ends.
    store->setClubWrites({"team"});
    transport->release();
    EXPECT_TRUE(failureOf(std::move(old)));
    EXPECT_EQ(store->clubWrites(), AppStore::IdSet{"team"});
}

// --- Referee duties -------------------------------------------------------------------

class RefereeWrites : public ClubWrites {
protected:
    // Puts a fresh board into the store, even where the start has already loaded one or the test
    // has taken it away.
    void loadBoard() {
        await(store->loadRefereeDuties());
        ASSERT_TRUE(store->refereeDuties());
    }
    // Path and query of the latest request without the API prefix. Call it right after the await
    // in question, as any later request takes its place.
    QString lastPath() const { return FakeTransport::routeKey(transport->requests.last()).mid(kApi.size()); }
};

TEST_F(RefereeWrites, CandidatesQuery) {
    store->setRefereeDuties(std::nullopt); // the one the start loaded
    // `failureOf` takes a task without a result, while this one returns a list, so the exception
    // is caught here by hand.
    EXPECT_EQ(textOf([&] {
                  try {
                      await(store->refereeDutyCandidates("2025-03-08", "15:00", RefereeDutyRole::scorer, std::nullopt));
                  } catch (...) {
                      return std::current_exception();
                  }
                  return std::exception_ptr();
              }()),
              "You don’t have access to this action. Refresh and try again.");
    loadBoard();
    // The wildcard at the end is there for the query that follows the path.
    transport->on("GET", kApi + "club/referee-duties/candidates*", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"candidates", QJsonArray{QJsonObject{
            {"licenceId", "L1"}, {"holder", QJsonObject{{"name", "Anna"}}}, {"level", "C"}, {"warnings", QJsonArray{"LEVEL_TOO_LOW"}}}}}});
    });
    struct Row {
        RefereeDutyRole role;
        std::optional<RefereeLicenceLevel> level;
        QString query;
    };
    // `minLevel` goes out when a level is given and the role takes one. The scorer has level A
    // here and the query still ends at role=SCORER; the first referee has no level, so there is
    // nothing to add.
    for (const Row& row : {Row{RefereeDutyRole::secondReferee, RefereeLicenceLevel::c, "role=SECOND_REFEREE&minLevel=C"},
                           Row{RefereeDutyRole::scorer, RefereeLicenceLevel::a, "role=SCORER"},
                           Row{RefereeDutyRole::firstReferee, std::nullopt, "role=FIRST_REFEREE"},
                           Row{RefereeDutyRole::lineJudge, RefereeLicenceLevel::bl, "role=LINE_JUDGE&minLevel=BL"}}) {
        const QList<RefereeDutyCandidate> found = await(store->refereeDutyCandidates("2025-03-08", "15:00", row.role, row.level));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().warnings, QList<RefereeDutyWarning>{RefereeDutyWarning::levelTooLow});
        EXPECT_EQ(lastPath(), "club/referee-duties/candidates?date=2025-03-08&time=15:00&" + row.query);
    }
    // Text that is not a day or a time cannot add to the query.
    await(store->refereeDutyCandidates("2025-03-08&role=A", "15:00", RefereeDutyRole::scorer, std::nullopt));
    // The & and = inside the date arrive as %26 and %3D, so they remain part of the date and the
    // role asked for is still the scorer.
    EXPECT_TRUE(lastPath().contains("%26role%3DA&time=15:00&role=SCORER")) << lastPath().toStdString();
}

TEST_F(RefereeWrites, CreatingAMatchSendsEveryKeyAndReloadsTheBoards) {
    loadBoard();
    transport->on("POST", kApi + "club/referee-duties", [](const HTTPRequest&) { return FakeReply::json(200, matchBody("m1")); });
    RefereedMatchInput input;
    input.date = "2025-03-08";
    input.time = "15:00";
    input.title = "  Home game\n";
    // Blank optional text becomes null, unlike a team's name, which is sent empty.
    input.hall = "   ";
    // Three duties in a fixed order: first referee with level C, second referee with level D,
    // scorer without one. The indexes below depend on that order.
    input.duties = RefereedMatchInput::defaultDuties();
    input.duties[2].minLevel = RefereeLicenceLevel::b; // a scorer never sends one
    input.duties[0].licenceId = "L1";
    const int boards = sent("GET", "club/referee-duties");
    EXPECT_FALSE(failureOf(store->createRefereedMatch(input)));
    const QJsonObject body = FakeTransport::bodyObject(transport->matching("POST", kApi + "club/referee-duties").first());
    // The comparison is exact, so a missing value has to be sent as an explicit null; leaving its
    // key out would fail here. The order of keys does not matter, the order of duties does. The
    // duties' identifiers are null because none has been saved yet.
    EXPECT_EQ(body, (QJsonObject{{"date", "2025-03-08"}, {"time", "15:00"}, {"title", "Home game"}, {"hall", QJsonValue::Null},
                                 {"eventId", QJsonValue::Null}, {"forTeamId", QJsonValue::Null},
                                 {"duties", QJsonArray{
                                     QJsonObject{{"id", QJsonValue::Null}, {"role", "FIRST_REFEREE"}, {"minLevel", "C"}, {"licenceId", "L1"}},
                                     QJsonObject{{"id", QJsonValue::Null}, {"role", "SECOND_REFEREE"}, {"minLevel", "D"}, {"licenceId", QJsonValue::Null}},
                                     QJsonObject{{"id", QJsonValue::Null}, {"role", "SCORER"}, {"minLevel", QJsonValue::Null}, {"licenceId", QJsonValue::Null}}}}}));
    // The register was never loaded: only the board is reloaded.
    EXPECT_EQ(sent("GET", "club/referee-duties"), boards + 1);
    EXPECT_EQ(sent("GET", "club/referee-licences"), 0);
    EXPECT_TRUE(store->refereeDutyWrites().isEmpty());

    // With the register loaded both are reloaded; a change of an encoded identifier.
    await(store->loadRefereeLicences());
    // The identifier "m 1/2" has to fill a single path segment, so its space becomes %20 and its
    // slash %2F.
    transport->on("PUT", kApi + "club/referee-duties/m%201%2F2", [](const HTTPRequest&) { return FakeReply::json(200, matchBody("m 1/2")); });
    EXPECT_FALSE(failureOf(store->updateRefereedMatch("m 1/2", input)));
    EXPECT_EQ(sent("GET", "club/referee-duties"), boards + 2);
    // One load from the line that fetched the register, one from the reload after the update.
    EXPECT_EQ(sent("GET", "club/referee-licences"), 2);
}

TEST_F(RefereeWrites, ARefusedOrUnreadableReplyReloadsNothing) {
    loadBoard();
    // A success status with nothing usable in it: the store reports a failure and leaves the board
    // as it is.
    transport->on("POST", kApi + "club/referee-duties", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    transport->on("DELETE", kApi + "club/referee-duties/m1", [](const HTTPRequest&) { return serverError(400, "InvalidDutyMatch"); });
    const int boards = sent("GET", "club/referee-duties");
    const RefereedMatchInput empty;
    EXPECT_EQ(textOf(failureOf(store->createRefereedMatch(empty))), "Please try again.");
    EXPECT_TRUE(failureOf(store->deleteRefereedMatch("m1")));
    EXPECT_EQ(sent("GET", "club/referee-duties"), boards);
    EXPECT_TRUE(store->refereeDutyWrites().isEmpty());

    // A board the account cannot edit refuses every write and shows no badge.
    RefereeDuties readOnly = *store->refereeDuties();
    // A changed copy of the loaded board is put back, so the right to edit is the one thing that
    // differs.
    readOnly.canEdit = false;
    store->setRefereeDuties(readOnly);
    // The loaded board says 3 open duties; the count drops to 0 because of `canEdit` alone.
    EXPECT_EQ(store->openRefereeDutyCount(), 0);
    // The same call failed with the server's error before. The access message shows that the guard
    // now answers first, without asking the server.
    EXPECT_EQ(textOf(failureOf(store->deleteRefereedMatch("m1"))), "You don’t have access to this action. Refresh and try again.");
}

// The key belongs to the match: m1 and m2 are deleted side by side, and a second delete of m1 is
// refused. The identifier in the reply fits neither match, and both deletes still succeed.
TEST_F(RefereeWrites, ASecondWriteOfTheSameMatchIsRefusedWhileTheFirstRuns) {
    loadBoard();
    transport->on("DELETE", kApi + "club/referee-duties/*",
                  [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"id", "x"}})); });
    auto first = store->deleteRefereedMatch("m1");
    auto other = store->deleteRefereedMatch("m2");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 2; }));
    EXPECT_EQ(textOf(failureOf(store->deleteRefereedMatch("m1"))), "A change is already being saved.");
    transport->release();
    await(std::move(first));
    await(std::move(other));
    EXPECT_TRUE(store->refereeDutyWrites().isEmpty());
}

// Building the input for an edit from an existing match: links are reduced to their identifiers,
// and each duty keeps its own identifier, so an edited duty can be told from a new one.
TEST(RefereedMatchInput, FromAMatchAndDefaults) {
    RefereeDuties::Match match;
    match.id = "m1";
    match.date = "2025-03-08";
    match.time = "15:00";
    match.title = "Game";
    match.event = RefereeDuties::LinkedEvent{"e1", "Game", std::nullopt};
    RefereeDuties::Duty first{"d1", RefereeDutyRole::firstReferee, RefereeLicenceLevel::c,
                              RefereeDuties::Assignee{"L1", std::nullopt, std::nullopt, RefereeLicenceLevel::c}, {}, {}, {}};
    // The match gives its scorer a minimum level on purpose; the input built from it has to drop
    // that level, as checked below.
    RefereeDuties::Duty scorer{"d2", RefereeDutyRole::scorer, RefereeLicenceLevel::b, std::nullopt, {}, {}, {}};
    match.duties = {first, scorer};
    const RefereedMatchInput input(match);
    EXPECT_EQ(input.eventId, "e1");
    EXPECT_FALSE(input.forTeamId);
    ASSERT_EQ(input.duties.size(), 2);
    EXPECT_EQ(input.duties[0].dutyId, "d1");
    EXPECT_EQ(input.duties[0].licenceId, "L1");
    EXPECT_EQ(input.duties[0].minLevel, RefereeLicenceLevel::c);
    EXPECT_FALSE(input.duties[1].minLevel);
    EXPECT_FALSE(input.duties[1].licenceId);
    // Two calls never give equal lists, even with the same roles and levels. To find out whether
    // duties were changed, compare with a list kept from before, not with a new call.
    EXPECT_NE(RefereedMatchInput::defaultDuties(), RefereedMatchInput::defaultDuties());
    // "Scorer" is also a licence level, but not one that can be asked for as a minimum.
    EXPECT_FALSE(RefereedMatchInput::Role::minimumLevelChoices().contains(RefereeLicenceLevel::scorer));
}

// --- Referee licences -----------------------------------------------------------------

class LicenceWrites : public ClubWrites {
protected:
    // The rows are set first, because the route reads them when the load's request arrives.
    void loadRegister(QJsonArray rows) {
        licences = rows;
        await(store->loadRefereeLicences());
        ASSERT_TRUE(store->refereeLicences());
    }
    // Gives the licences' identifiers in the register's order, not the holders' names. The
    // register has to be loaded, as it is used here without a check.
    QStringList holders() const {
        // The register comes back by value: keep it alive while walking its licences.
        const std::optional<RefereeLicences> register_ = store->refereeLicences();
        QStringList names;
        for (const auto& licence : register_->licences)
            names << licence.id;
        return names;
    }
};

TEST_F(LicenceWrites, ASavedLicenceIsMergedAndTheRegisterSortedByHolder) {
    // No register is loaded at this point, and that alone is enough to refuse the creation before
    // a request is sent.
    const RefereeLicenceInput nobody;
    EXPECT_EQ(textOf(failureOf(store->createRefereeLicence(nobody))),
              "You don’t have access to this action. Refresh and try again.");
    EXPECT_EQ(sent("POST", "club/referee-licences"), 0);

    loadRegister({licenceBody("bert", "Bert"), licenceBody("a10", "Anna 10"), licenceBody("blank", "   ")});
    // A load keeps the server's order.
    EXPECT_EQ(holders(), (QStringList{"bert", "a10", "blank"}));
    // The route for loading still answers with the three rows from above, so "a2" can get into the
    // register by merging this reply and not by a reload.
    transport->on("POST", kApi + "club/referee-licences",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"licence", licenceBody("a2", "Anna 2")}}); });
    RefereeLicenceInput input;
    input.holderName = "  Anna 2 ";
    input.holderEmail = " \n";
    // An empty number goes out as null, just like the blank e-mail address.
    input.number = "";
    input.level = RefereeLicenceLevel::d;
    EXPECT_FALSE(failureOf(store->createRefereeLicence(input)));
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", kApi + "club/referee-licences").first()),
              (QJsonObject{{"holderId", QJsonValue::Null}, {"holderName", "Anna 2"}, {"holderEmail", QJsonValue::Null},
                           {"level", "D"}, {"number", QJsonValue::Null}, {"validUntil", QJsonValue::Null}}));
    // Anna 2 before Anna 10 (digits by value), the blank name sorts as "Unnamed".
    EXPECT_EQ(holders(), (QStringList{"a2", "a10", "bert", "blank"}));

    // An edit replaces its licence in place, and a new name moves it.
    transport->on("PUT", kApi + "club/referee-licences/bert",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"licence", licenceBody("bert", "Aaron")}}); });
    // The input still says "Anna 2" while the reply says "Aaron". That "bert" moves to the front
    // shows that the server's licence is merged, not what was typed: Aaron, Anna 2, Anna 10,
    // Unnamed.
    EXPECT_FALSE(failureOf(store->updateRefereeLicence("bert", input)));
    EXPECT_EQ(holders(), (QStringList{"bert", "a2", "a10", "blank"}));
    EXPECT_TRUE(store->refereeLicenceWrites().isEmpty());
}

TEST_F(LicenceWrites, RemovingTakesOutEveryLicenceWithTheIdentifier) {
    // Two rows share the identifier "x/1"; both have to go, and "y" has to stay.
    loadRegister({licenceBody("x/1", "Bert"), licenceBody("y", "Anna"), licenceBody("x/1", "Carl")});
    // The reply names another identifier. What gets removed follows the identifier that was asked
    // for, not the one that comes back.
    transport->on("DELETE", kApi + "club/referee-licences/x%2F1",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"id", "something else"}}); });
    EXPECT_FALSE(failureOf(store->deleteRefereeLicence("x/1")));
    EXPECT_EQ(holders(), QStringList{"y"});
}

// Additions share one key, since a new licence has no identifier to tell them apart; an edit has a
// key of its own. That is why the second addition is refused while the edit of L1 is sent.
TEST_F(LicenceWrites, TwoQuickAdditionsAndAFailedEdit) {
    loadRegister({licenceBody("L1", "Anna")});
    transport->on("POST", kApi + "club/referee-licences",
                  [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"licence", licenceBody("L2", "Ben")}})); });
    transport->on("PUT", kApi + "club/referee-licences/L1", [](const HTTPRequest&) { return offline(); });
    const RefereeLicenceInput input;
    auto adding = store->createRefereeLicence(input);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_EQ(textOf(failureOf(store->createRefereeLicence(input))), "A change is already being saved.");
    // An edit of another licence goes through at the same time (and fails on its own).
    EXPECT_EQ(textOf(failureOf(store->updateRefereeLicence("L1", input))), "Try again when you’re connected.");
    // Neither the addition still under way nor the failed edit shows in the register: it changes
    // once a reply has arrived.
    EXPECT_EQ(holders(), QStringList{"L1"});
    transport->release();
    await(std::move(adding));
    EXPECT_EQ(holders(), (QStringList{"L1", "L2"}));
    EXPECT_TRUE(store->refereeLicenceWrites().isEmpty());
}

// --- The club model ---------------------------------------------------------------------

TEST(ClubModel, CoachLineAndPeopleOutsideATeam) {
    // A fixed locale, as the joining words and the comma before "and" depend on it.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    Club::TeamRow row;
    EXPECT_EQ(row.coachNames(english), "No coach yet");
    row.coaches = {Club::Person{"a", QString("Anna")}};
    EXPECT_EQ(row.coachNames(english), "Anna");
    // The spaces around the name are kept on purpose: names are joined as they are, hence the
    // double space in the expected text.
    row.coaches.append(Club::Person{"b", QString(" Ben ")});
    EXPECT_EQ(row.coachNames(english), "Anna and  Ben ");
    // A coach without a name still takes a place in the line, as "Unnamed".
    row.coaches = {Club::Person{"a", QString("Anna")}, Club::Person{"n", std::nullopt}, Club::Person{"c", QString("Carl")}};
    EXPECT_EQ(row.coachNames(english), "Anna, Unnamed, and Carl");

    Club club;
    // "a" has another name here than among the coaches and is left out all the same, because
    // people are matched by identifier. "b" is listed twice.
    club.people = {Club::Member{"a", QString("Other name"), false}, Club::Member{"b", std::nullopt, true},
                   Club::Member{"b", std::nullopt, true}, Club::Member{"c", QString("Carl"), false}};
    // Of the four people, "a" and "c" are coaches, which leaves both entries of "b": duplicates
    // are not merged. The coach "n" is not among the people and changes nothing.
    const QList<Club::Member> rest = club.peopleExcluding(row.coaches);
    ASSERT_EQ(rest.size(), 2);
    EXPECT_EQ(rest[0].id, "b");
    EXPECT_EQ(rest[1].id, "b");
    EXPECT_EQ(club.peopleExcluding({}).size(), 4);
}

} // namespace
