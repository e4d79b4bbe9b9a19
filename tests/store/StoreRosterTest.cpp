// The coach's roster in the store: loading, order, the member writes with their marks,
// invitations, e-mails and birth years, and deleting the account, a team or the club.
#include "StoreFixture.h"

#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include <QJsonDocument>

using namespace storetest;
using storesupport::isServerError;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// The membership id differs from the user id on purpose: u2 gets the membership m-u2. A call that
// uses the wrong one then misses its route or is refused. Members are unclaimed unless a test says
// otherwise.
QJsonObject rosterMember(const QString& userId, const QString& name, bool unclaimed = true) {
    return QJsonObject{{"id", "m-" + userId},
                       {"userId", userId},
                       {"role", "PLAYER"},
                       {"status", "ACTIVE"},
                       {"user", QJsonObject{{"id", userId}, {"name", name}, {"isGuest", false}, {"isUnclaimed", unclaimed}}}};
}

// Awaits a task and returns its exception, or null if it succeeded; a result is thrown away. QCoro
// tasks start at once, so the call may already have been refused when it gets here, but the
// exception appears only at the await. That also allows passing in a task started earlier.
template <typename T>
std::exception_ptr rosterFailureOf(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

bool denied(const std::exception_ptr& e) {
    return storesupport::isAPIError(e, APIError::Kind::accessDenied);
}

// A member without a name shows up as an empty string, so the list keeps its length and positions.
QStringList names(const QList<TeamMember>& members) {
    QStringList list;
    for (const TeamMember& m : members)
        list << m.user.name.value_or(QString());
    return list;
}

// The fake roster server of team t1. Loads answer with the members array as it is when the request
// arrives, and writes echo their body, so the store gets back what it sent. The two hold flags
// keep such replies back until the transport releases them.
class Roster : public TeamData {
protected:
    // Bo is unclaimed, Cy is claimed and u1 is the signed-in user. The tests rely on this order
    // when they look at index 0 for Bo.
    QJsonArray members{rosterMember("u2", "Bo"), rosterMember("u3", "Cy", false), rosterMember("u1", "Me", false)};
    bool holdRoster = false;
    bool holdWrites = false;

    void SetUp() override {
        TeamData::SetUp();
        transport->on("GET", kApi + "teams/t1/members", [this](const HTTPRequest&) {
            const FakeReply reply = FakeReply::json(200, QJsonObject{{"members", members}});
            return holdRoster ? held(reply) : reply;
        });
        // A test that needs another answer for one member registers the full path, which then
        // replies in place of this pattern.
        transport->on("PATCH", kApi + "teams/t1/members/*", [this](const HTTPRequest& r) {
            QJsonObject body = FakeTransport::bodyObject(r);
            if (body.contains("secondaryPositions"))
                body.insert("secondaryPositions", body["secondaryPositions"]);
            const FakeReply reply = FakeReply::json(200, body);
            return holdWrites ? held(reply) : reply;
        });
    }

    // The usual start of a roster test: signed in as coach, list loaded, log emptied. Clearing
    // comes last, so that later counts and zero checks see the test's own requests only.
    void coachWithRoster() {
        signInAs("COACH");
        await(store->loadRoster());
        ASSERT_EQ(store->teamMembers().size(), members.size());
        transport->requests.clear();
    }
};

// A player sends no request for the roster. For a coach, the two later parts hold a load back and
// let a write, then a team switch, overtake it.
TEST_F(Roster, LoadsOnlyForACoachAndDropsStaleAnswers) {
    signInAs("PLAYER");
    await(store->loadRoster());
    EXPECT_EQ(sent("GET", "teams/t1/members"), 0);
    EXPECT_FALSE(store->rosterLoading());
    restart();
    coachWithRoster();
    EXPECT_EQ(names(store->teamMembers()), (QStringList{"Bo", "Cy", "Me"})); // the server's order
    EXPECT_TRUE(store->rosterLoaded());

    // A load that began before a write drops its answer; the write stands.
    members = QJsonArray{rosterMember("u2", "Bo")};
    // The reply is built before it is held, so the one in flight already contains the list with Bo
    // alone.
    holdRoster = true;
    auto loading = store->loadRoster();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->rosterLoading());
    await(store->updateBirthYear("u2", 2008));
    transport->release();
    await(std::move(loading));
    // Three members remain although the late answer listed one. It was read before the write and
    // would have undone the birth year. Dropping it still has to end the loading state, as the
    // last check shows.
    EXPECT_EQ(store->teamMembers().size(), 3);
    EXPECT_EQ(store->teamMembers().at(0).birthYear, 2008);
    EXPECT_FALSE(store->rosterLoading());

    // After a team switch the old team's answer is dropped.
    auto late = store->loadRoster();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The roster is still being held here, so the answer for t1 arrives after t2 has become active
    // and must not fill t2's list.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    await(std::move(late));
    EXPECT_TRUE(store->teamMembers().isEmpty());
    EXPECT_FALSE(store->rosterLoaded());
}

// Loaded means that an answer has come, not that there are members. An empty list sets it, and a
// later failure sets the error without taking it back.
TEST_F(Roster, AnEmptyAnswerIsLoadedAndAFailureKeepsTheList) {
    members = {};
    signInAs("COACH");
    await(store->loadRoster());
    EXPECT_TRUE(store->rosterLoaded());
    EXPECT_TRUE(store->teamMembers().isEmpty());
    transport->on("GET", kApi + "teams/t1/members", [](const HTTPRequest&) { return offline(); });
    await(store->loadRoster());
    EXPECT_EQ(store->rosterError(), QString("Try again when you\u2019re connected."));
    EXPECT_TRUE(store->rosterLoaded());
}

TEST_F(Roster, OrderIsByNameThenEmailThenTeamMember) {
    // Builds a member with just the two fields that the order reads.
    auto named = [](std::optional<QString> name, std::optional<QString> email = std::nullopt) {
        TeamMember m;
        m.user.name = name;
        m.user.email = email;
        return m;
    };
    // Numbers inside names compare by value. Character by character, "Player 10" would come before
    // "Player 9".
    EXPECT_TRUE(AppStore::rosterOrder(named("Player 9"), named("Player 10")));
    EXPECT_FALSE(AppStore::rosterOrder(named("Player 10"), named("Player 9")));
    // Case is ignored; by character code the capital B would come first.
    EXPECT_TRUE(AppStore::rosterOrder(named("anna"), named("Bert")));
    EXPECT_TRUE(AppStore::rosterOrder(named("  ", "ada@example.test"), named("Bea")));
    EXPECT_TRUE(AppStore::rosterOrder(named("Sam"), named(std::nullopt)));   // "Team member"
    // With neither name nor e-mail the member sorts under the fallback label, after Sam and before
    // Zed.
    EXPECT_FALSE(AppStore::rosterOrder(named("Zed"), named(std::nullopt)));
}

// Covers the whole path of a new player: the checks before sending, the trimmed body, the place in
// the list and the translated refusal.
TEST_F(Roster, AddingAPlayerChecksTrimsAndPlacesByName) {
    coachWithRoster();
    QJsonObject sentBody;
    transport->on("POST", kApi + "teams/t1/members", [&](const HTTPRequest& r) {
        // Keeps the last body that was sent, for the checks further down.
        sentBody = FakeTransport::bodyObject(r);
        if (sentBody.value("email").toString() == "taken@example.test")
            return serverError(409, "EmailAlreadyRegistered");
        return FakeReply::json(201, QJsonObject{{"member", rosterMember("u9", sentBody.value("name").toString())}});
    });
    struct Refused {
        QString name, jersey, email, text;
    };
    // The limits from just outside: 101 characters for a name, 0 and 100 for a jersey number.
    // Signs and letters are refused too, so "+7" fails although it could be read as 7.
    const QList<Refused> refused{
        {"Al", "", "al@x", "Enter a valid email address."},
        {"   ", "", "", "Enter a name up to 100 characters."},
        {QString(101, u'a'), "", "", "Enter a name up to 100 characters."},
        {"Al", "0", "", "Jersey number must be between 1 and 99."},
        {"Al", "100", "", "Jersey number must be between 1 and 99."},
        {"Al", "+7", "", "Jersey number must be between 1 and 99."},
        {"Al", "7a", "", "Jersey number must be between 1 and 99."},
        {"Al", "-3", "", "Jersey number must be between 1 and 99."},
    };
    for (const Refused& row : refused)
        EXPECT_TRUE(isServerError(rosterFailureOf(store->addPlayer(row.name, std::nullopt, row.jersey, row.email)), 400, row.text))
            << row.name.toStdString() << " " << row.jersey.toStdString();
    // All the refusals above came from the store itself; not one request left it.
    EXPECT_EQ(transport->requests.size(), 0);

    // Blanks around the values are removed. The jersey number stays text, so " 07 " becomes "07"
    // and keeps its zero, and an e-mail of blanks is left out of the body.
    const TeamMember added = await(store->addPlayer(" Al ", QString("SETTER"), " 07 ", "   "));
    EXPECT_EQ(sentBody["name"], "Al");
    EXPECT_EQ(sentBody["position"], "SETTER");
    EXPECT_EQ(sentBody["jerseyNumber"], "07");
    EXPECT_FALSE(sentBody.contains("email")) << QJsonDocument(sentBody).toJson().toStdString();
    EXPECT_EQ(added.userId, "u9");
    // The new member is placed by name, ahead of Bo, and not appended.
    EXPECT_EQ(names(store->teamMembers()), (QStringList{"Al", "Bo", "Cy", "Me"}));
    // Exactly 100 characters are still accepted. A missing position and jersey number are sent as
    // empty strings, unlike the e-mail, which is omitted.
    await(store->addPlayer(QString(100, u'z'), std::nullopt, "", ""));
    EXPECT_EQ(sentBody["jerseyNumber"], "");
    EXPECT_EQ(sentBody["position"], "");

    // The server's code is replaced by a text that tells the coach what to do instead; the status
    // stays 409.
    EXPECT_TRUE(isServerError(rosterFailureOf(store->addPlayer("Tam", std::nullopt, "", "taken@example.test")), 409,
                              "This email already belongs to another account. Invite them with their Player QR or an "
                              "invite link instead."));
    // The marks are gone after a refusal as well as after a success. One left behind would block
    // the next creation.
    EXPECT_TRUE(store->rosterWrites().isEmpty());
}

// New players share one mark, so a second creation is refused while the first runs. Converting a
// guest does not wait for it.
TEST_F(Roster, ASecondCreationWaitsButAnotherGuestConverts) {
    coachWithRoster();
    transport->on("POST", kApi + "teams/t1/members", [](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        // A body with guestUserId is a conversion and keeps the guest's id. Without it the server
        // makes up a new user, here u9.
        const QString id = body.contains("guestUserId") ? body["guestUserId"].toString() : QString("u9");
        return held(FakeReply::json(201, QJsonObject{{"member", rosterMember(id, "New")}}));
    });
    auto first = store->addPlayer("Al", std::nullopt, "", "");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(isServerError(rosterFailureOf(store->addPlayer("Bo", std::nullopt, "", "")), 409, "A player is already being added."));
    auto guest = store->convertGuest("g1", std::nullopt, std::nullopt, "");
    // Two held requests, the first creation and the conversion. The refused creation in between
    // added none.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 2; }));
    transport->release();
    await(std::move(first));
    await(std::move(guest));
    // The three from the start, plus u9 and g1.
    EXPECT_EQ(store->teamMembers().size(), 5);
    EXPECT_TRUE(store->rosterWrites().isEmpty());
}

TEST_F(Roster, PositionsAreCheckedOrderedAndTakenFromTheAnswer) {
    coachWithRoster();
    // Position codes are matched exactly, so lower case is refused before anything is sent.
    EXPECT_TRUE(denied(rosterFailureOf(store->updatePositions("u2", QString("setter"), {}))));
    EXPECT_TRUE(denied(rosterFailureOf(store->updatePositions("m-u2", QString("SETTER"), {})))); // the membership id
    EXPECT_EQ(transport->requests.size(), 0);

    // The secondary list is cleaned up first: SETTER goes because it is the main position, the
    // second LIBERO goes as a duplicate, and the rest is put into a fixed order. That leaves
    // OUTSIDE, LIBERO whatever the order of input.
    await(store->updatePositions("u2", QString("SETTER"), {"LIBERO", "SETTER", "OUTSIDE", "LIBERO"}));
    const auto patches = transport->matching("PATCH", kApi + "teams/t1/members/u2");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(patches.at(0)),
              (QJsonObject{{"position", "SETTER"}, {"secondaryPositions", QJsonArray{"OUTSIDE", "LIBERO"}}}));
    EXPECT_EQ(store->teamMembers().at(0).position, QString("SETTER"));
    EXPECT_EQ(store->teamMembers().at(0).secondaryPositions, (QList<QString>{"OUTSIDE", "LIBERO"}));

    transport->on("PATCH", kApi + "teams/t1/members/u2", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"position", "MIDDLE"}, {"secondaryPositions", QJsonArray{}}});
    });
    // No position is sent as an explicit null, which clears it. The server answers MIDDLE all the
    // same, and the store takes the answer over its own request.
    await(store->updatePositions("u2", std::nullopt, {}));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()),
              (QJsonObject{{"position", QJsonValue::Null}, {"secondaryPositions", QJsonArray{}}}));
    EXPECT_EQ(store->teamMembers().at(0).position, QString("MIDDLE"));
    // The answer held only the positions. It is merged into the member, whose other fields stay.
    EXPECT_EQ(store->teamMembers().at(0).userId, "u2");
}

// A held e-mail change keeps u2 busy. Every other kind of write tried on that member is refused
// meanwhile, and the mark is cleared when the first one ends.
TEST_F(Roster, OneMemberTakesOneWriteAtATime) {
    coachWithRoster();
    holdWrites = true;
    auto email = store->saveMemberEmail("u2", QString("bo@example.test"));
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    const QString busy = "A change to this member is already in progress.";
    EXPECT_TRUE(isServerError(rosterFailureOf(store->updateBirthYear("u2", 2000)), 409, busy));
    EXPECT_TRUE(isServerError(rosterFailureOf(store->writePlayerQR("u2", PlayerQRAction::create)), 409, busy));
    // Blocked by the same running write, but the invite link has a text of its own.
    EXPECT_TRUE(isServerError(rosterFailureOf(store->createClaimLink("u2")), 409, "An invite link change is already in progress."));
    EXPECT_TRUE(isServerError(rosterFailureOf(store->removeMember("u2")), 409, busy));
    transport->release();
    await(std::move(email));
    EXPECT_TRUE(store->rosterWrites().isEmpty());
    EXPECT_EQ(store->teamMembers().at(0).user.email, QString("bo@example.test"));

    // A write that outlives a team switch is cancelled and leaves the new team alone.
    auto late = store->updateBirthYear("u2", 2001);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    // Writes are still held, so this one ends only after the switch. Its caller gets a
    // cancellation, and the list of t2 stays empty.
    EXPECT_TRUE(storesupport::isCancelled(rosterFailureOf(std::move(late))));
    EXPECT_TRUE(store->teamMembers().isEmpty());
}

TEST_F(Roster, RemovingAMemberClearsUnansweredLists) {
    coachWithRoster();
    EXPECT_TRUE(denied(rosterFailureOf(store->removeMember("u1")))); // oneself
    // Two members who have not answered e1, so that the removal of one can be told from clearing
    // the whole list.
    store->setNoResponse({{"e1", {Attendee::Member{"u2", "Bo", {}, {}}, Attendee::Member{"u3", "Cy", {}, {}}}}});
    // Status 200 alone does not count as removed: with success false the store reports an invalid
    // response, keeps all three members and clears its mark.
    transport->on("DELETE", kApi + "teams/t1/members/u3", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"success", false}});
    });
    EXPECT_TRUE(storesupport::isAPIError(rosterFailureOf(store->removeMember("u3")), APIError::Kind::invalidResponse));
    EXPECT_EQ(store->teamMembers().size(), 3);
    EXPECT_TRUE(store->rosterWrites().isEmpty());
    transport->on("DELETE", kApi + "teams/t1/members/u2", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"success", true}});
    });
    await(store->removeMember("u2"));
    EXPECT_EQ(names(store->teamMembers()), (QStringList{"Cy", "Me"}));
    // Removing u2 also takes them out of the unanswered list of e1; u3 stays in it.
    ASSERT_EQ(store->noResponse().value("e1").size(), 1);
    EXPECT_EQ(store->noResponse().value("e1").at(0).id, "u3");
}

// Di has a link that expired on 1 March, which cannot be revoked. A new one replaces it and can.
TEST_F(Roster, InviteLinksAreIssuedAndRevokedOnlyWhileLive) {
    members = QJsonArray{rosterMember("u2", "Bo")};
    QJsonObject withLink = rosterMember("u4", "Di");
    withLink.insert("claimLink", QJsonObject{{"token", "old"}, {"expiresAt", "2026-03-01T00:00:00Z"},
                                             {"pendingEmail", "di@example.test"}});
    // toObject() returns a copy, so the changed user has to be put back into the member. The
    // address equals the link's pendingEmail, which marks it as one that was only waiting for
    // confirmation.
    QJsonObject user = withLink["user"].toObject();
    user.insert("email", "di@example.test");
    withLink.insert("user", user);
    members.append(withLink);
    coachWithRoster();
    // The link expired yesterday: nothing to revoke.
    EXPECT_TRUE(denied(rosterFailureOf(store->writeClaimLink("u4", AppStore::ClaimLinkWrite::revoke))));
    EXPECT_EQ(transport->requests.size(), 0);

    transport->on("POST", kApi + "teams/t1/members/u4/claim-link", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"claimLink", QJsonObject{{"token", "new"}, {"expiresAt", "2026-03-09T00:00:00Z"}}}});
    });
    const TeamMemberClaimLink link = await(store->createClaimLink("u4"));
    EXPECT_EQ(link.token, "new");
    const TeamMember di = store->teamMembers().at(1);
    EXPECT_EQ(di.claimLink, link);
    EXPECT_EQ(di.user.email, std::nullopt); // the old link's waiting address went with it
    // Issuing a link sets the status along with the link, and revoking must clear both.
    ASSERT_TRUE(di.claimLinkStatus);

    transport->on("DELETE", kApi + "teams/t1/members/u4/claim-link", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"success", true}});
    });
    // The same call was refused above. It goes through now because the new link runs until 9
    // March. A revocation returns no link.
    EXPECT_EQ(await(store->writeClaimLink("u4", AppStore::ClaimLinkWrite::revoke)), std::nullopt);
    EXPECT_EQ(store->teamMembers().at(1).claimLink, std::nullopt);
    EXPECT_EQ(store->teamMembers().at(1).claimLinkStatus, std::nullopt);
}

// Sharing and creating use the same request and differ only in the shared flag. The reset is for
// claimed players and also has to reload the roster.
TEST_F(Roster, PlayerQRActionsAndTheReset) {
    coachWithRoster();
    QJsonObject qr{{"token", "q1"}, {"url", "https://example.test/player-qr/q1"}, {"expiresAt", "2026-03-09T00:00:00Z"}};
    // The pattern covers the POST for the invitation as well as the one for the reset, so both
    // return the token q1.
    transport->on("POST", kApi + "teams/t1/members/*", [qr](const HTTPRequest&) {
        return FakeReply::json(201, QJsonObject{{"qrInvitation", qr}});
    });
    await(store->sharePlayerQR("u2"));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"shared", true}}));
    await(store->createPlayerQR("u2"));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"shared", false}}));
    EXPECT_EQ(store->teamMembers().at(0).qrInvitation->token, "q1");
    // Claimed players get no QR, unclaimed ones no reset; Cy has no confirmed e-mail.
    EXPECT_TRUE(denied(rosterFailureOf(store->createPlayerQR("u3"))));
    EXPECT_TRUE(denied(rosterFailureOf(store->resetPlayerQR("u2"))));

    transport->on("DELETE", kApi + "teams/t1/members/u2/qr-invitation", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"ok", true}});
    });
    EXPECT_EQ(await(store->writePlayerQR("u2", PlayerQRAction::revoke)), std::nullopt);
    EXPECT_EQ(store->teamMembers().at(0).qrInvitation, std::nullopt);
    EXPECT_EQ(store->teamMembers().at(0).qrInvitationStatus, std::nullopt);

    // The reset answers only after the roster was reloaded (not loaded while it runs).
    transport->requests.clear();
    // Holds the roster load but not the POST. One held request therefore means that the reset
    // itself was answered and its reload is under way.
    holdRoster = true;
    auto reset = store->resetPlayerQR("u3");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_FALSE(store->rosterLoaded());
    // Until the reload is done, u3 stays marked as being written and the roster counts as not
    // loaded.
    EXPECT_TRUE(store->rosterWrites().contains("u3"));
    transport->release();
    EXPECT_EQ(await(std::move(reset)).token, "q1");
    EXPECT_TRUE(store->rosterLoaded());
    EXPECT_EQ(sent("POST", "teams/t1/members/u3/qr-reset"), 1);
}

TEST_F(Roster, MemberEmailIsNormalisedCheckedAndItsRefusalsTranslated) {
    coachWithRoster();
    // An address of blanks means none and is sent as null, which removes it. Otherwise the blanks
    // and line breaks around it are cut off.
    await(store->saveMemberEmail("u2", QString("   ")));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"email", QJsonValue::Null}}));
    await(store->saveMemberEmail("u2", QString(" bo@example.test\n")));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"email", "bo@example.test"}}));
    transport->requests.clear();
    EXPECT_TRUE(isServerError(rosterFailureOf(store->saveMemberEmail("u2", QString("bo@example."))), 400, "Enter a valid email address."));
    // Cy is claimed, so the store refuses the change itself, without asking the server.
    EXPECT_TRUE(denied(rosterFailureOf(store->saveMemberEmail("u3", QString("cy@example.test")))));
    EXPECT_EQ(transport->requests.size(), 0);

    struct Row {
        int status;
        QString code;
        int becomes;
        QString text;
    };
    // What the server sends and what the caller gets. Known codes become readable texts, and the
    // 422 for a bad address becomes the same 400 that the local check gives. An unknown code
    // passes through unchanged.
    const QList<Row> rows{
        {409, "ClaimLinkEmailPending", 409,
         "An invite link is waiting for its email to be confirmed. Revoke or replace the link to change the email."},
        {422, "InvalidEmail", 400, "Enter a valid email address."},
        {409, "MemberEmailNotEditable", 409, "Only unclaimed players can get a sign-in email."},
        {409, "SomethingElse", 409, "SomethingElse"},
    };
    for (const Row& row : rows) {
        transport->on("PATCH", kApi + "teams/t1/members/u2",
                      [row](const HTTPRequest&) { return serverError(row.status, row.code); });
        EXPECT_TRUE(isServerError(rosterFailureOf(store->saveMemberEmail("u2", QString("x@example.test"))), row.becomes, row.text))
            << row.code.toStdString();
    }
    // The server's spelling is stored, not the one that was typed.
    transport->on("PATCH", kApi + "teams/t1/members/u2",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"email", "BO@example.test"}}); });
    await(store->saveMemberEmail("u2", QString("bo@example.test")));
    EXPECT_EQ(store->teamMembers().at(0).user.email, QString("BO@example.test"));
    transport->on("PATCH", kApi + "teams/t1/members/u2", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    await(store->saveMemberEmail("u2", QString("bo@example.test")));
    // An answer without an e-mail means that there is none now. The address just sent is not kept
    // in its place.
    EXPECT_EQ(store->teamMembers().at(0).user.email, std::nullopt);
}

TEST_F(Roster, BirthYearStoresTheServersYear) {
    coachWithRoster();
    await(store->updateBirthYear("u2", std::nullopt));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"birthYear", QJsonValue::Null}}));
    transport->on("PATCH", kApi + "teams/t1/members/u2",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"birthYear", 2007}}); });
    await(store->updateBirthYear("u2", 2008));
    // The year sent was 2008, but the server's answer of 2007 is what the roster shows.
    EXPECT_EQ(store->teamMembers().at(0).birthYear, 2007);
}

TEST(MemberInput, EmailsAndCodes) {
    // One @ with something before it, a dot in the domain with something on both sides, and no
    // blanks anywhere. The last row has a no-break space, which counts as a blank too.
    const QList<std::pair<QString, bool>> emails{
        {"a@b.co", true},  {"a@b.", false},   {"a@.b", false},   {"@b.co", false}, {"a@@b.co", false},
        {"a b@c.de", false}, {"a@bc", false}, {"a@b.c.d", true}, {"a\u00a0@b.co", false}};
    for (const auto& [text, valid] : emails)
        EXPECT_EQ(isValidEmail(text), valid) << text.toStdString();
    // Keeps decimal digits of any script and turns them into ASCII. The half sign and the Roman
    // twelve have a numeric value but are not decimal digits, so they go, while Arabic-Indic three
    // and four become 34. The last row starts with a digit outside the 16-bit range, which QString
    // stores as two units, so the text must be read by code point.
    const QList<std::pair<QString, QString>> codes{
        {"12 34-56", "123456"}, {"abc", ""}, {"1\u00bd2", "12"}, {"\u216b7", "7"}, {"\u0663\u0664", "34"},
        {QString::fromUcs4(U"\U0001D7D9" "0"), "10"}};
    for (const auto& [typed, digits] : codes)
        EXPECT_EQ(deletionCodeDigits(typed), digits) << typed.toStdString();
}

// Gives the deletion tests a suite name of their own and keeps the roster's fake routes.
class Deletion : public Roster {};

TEST_F(Deletion, TheAccountGoesOnlyWhenReady) {
    signInAs("COACH");
    QJsonObject body;
    transport->on("DELETE", kApi + "account", [&](const HTTPRequest& r) {
        body = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"deleted", true}});
    });
    transport->on("POST", kApi + "account/deletion-code",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"email", "u1@example.test"}}); });
    EXPECT_EQ(await(store->sendDeletionCode()), "u1@example.test");
    // Separators are removed before sending, so the body holds 123456.
    await(store->deleteAccount("12-34 56"));
    EXPECT_EQ(body, (QJsonObject{{"code", "123456"}}));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_TRUE(store->accountDeleted());
    // The stored item goes with the account; only the signed-out state and the accountDeleted mark
    // are left.
    EXPECT_FALSE(storage->item);
    EXPECT_TRUE(denied(rosterFailureOf(store->deleteAccount("1"))));
    // The second call came after the sign-out and was refused by the store, so the server saw one
    // deletion in all.
    EXPECT_EQ(transport->count("DELETE", kApi + "account"), 1);
}

TEST_F(Deletion, ATeamDeletionReloadsAndMarksTheLastTeam) {
    signInAs("COACH");
    // Read by the handler at each request; turning it on later makes the next deletion the one
    // that empties the club.
    bool empty = false;
    transport->on("DELETE", kApi + "teams/t2", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"deleted", true}, {"organizationEmpty", empty}});
    });
    await(store->deleteTeam(teamNamed("t2"), QString("Club"), "1 2"));
    // The club still has teams, so nothing is marked. The bootstrap request shows that the store
    // reloads after the deletion.
    EXPECT_EQ(store->deletedLastTeam(), std::nullopt);
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
    empty = true;
    // With its last team gone the user has no team to start with, and the server answers the
    // reload with this code. The store then goes to onboarding.
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return serverError(409, "OnboardingRequired"); });
    transport->on("GET", kApi + "auth/me", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"user", QJsonObject{}}}); });
    await(store->deleteTeam(teamNamed("t2"), std::nullopt, "9"));
    // Keeps the team's name and the club name given by the caller, which is absent this time.
    EXPECT_EQ(store->deletedLastTeam(), (DeletedLastTeam{"Team t2", std::nullopt}));
    EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);
    transport->on("DELETE", kApi + "organization", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"deleted", true}}); });
    await(store->deleteOrganization());
    // Deleting the organization settles the matter, so the mark is cleared.
    EXPECT_EQ(store->deletedLastTeam(), std::nullopt);
}

TEST_F(Deletion, AFailedReloadAfterADeletedTeamGoesToRecovery) {
    signInAs("COACH");
    transport->on("DELETE", kApi + "teams/t2", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"deleted", true}, {"organizationEmpty", false}});
    });
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return serverError(500, "Internal"); });
    // Returns without an exception although the reload fails. Reporting an error here would
    // suggest that the team still exists.
    await(store->deleteTeam(teamNamed("t2"), std::nullopt, "123456")); // the deletion itself succeeded
    EXPECT_EQ(store->phase(), AppStore::Phase::recovery);
    // The failed reload does not cause the deletion to be sent again.
    EXPECT_EQ(transport->count("DELETE", kApi + "teams/t2"), 1);
}

TEST_F(Deletion, HandingOverNeedsACoachedTeamAndUsesTheUserID) {
    signInAs("COACH");
    // The user coaches no team t9, so its members are not even requested.
    EXPECT_TRUE(denied(rosterFailureOf(store->fetchTeamMembers("t9"))));
    const QList<TeamMember> listed = await(store->fetchTeamMembers("t1"));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(store->teamMembers().isEmpty()); // listing stores nothing
    transport->requests.clear();
    // The path has to name the user id u2. The membership id m-u2 would lead to another route, and
    // the search for the PATCH below would find nothing.
    await(store->makeCoach(listed.at(0), "t1"));
    const auto patches = transport->matching("PATCH", kApi + "teams/t1/members/u2");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(patches.at(0)), (QJsonObject{{"role", "COACH"}}));
    EXPECT_EQ(sent("GET", "teams/t1/members"), 1); // the active team's roster is reloaded
    EXPECT_EQ(store->teamMembers().size(), 3);
    // The fixture's pattern covers t1 only, so the other team needs a route of its own.
    transport->on("PATCH", kApi + "teams/t2/members/*",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"role", "COACH"}}); });
    await(store->makeCoach(listed.at(0), "t2"));
    // The count has not moved: t2 is not the active team, so no roster on display needs a reload.
    EXPECT_EQ(sent("GET", "teams/t1/members"), 1);
}

} // namespace
