// The development backend's club: the overview, the referee licence register and the duty
// board, served to the club's administrator (the demo coach) and refused to a player, and
// consistent with one another and with each person's own licences and duties.
#include "DevBackendFixture.h"

#include "api/contracts/ClubOrganization.h"
#include "club/RefereeModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

// Gives each test a fresh backend with the seeded demo club, so changes made in one test are not
// seen in the next. Sign-in codes are read back from the lines the backend prints.
class DevBackendClub : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<DevBackend>(devbackendtest::printingInto(printed));
    }
    // The code is handed over as a callback, so it is looked up in the printed lines when the
    // client asks for it and not before the sign-in has begun.
    APIContracts::Bootstrap signIn(Client& client, const QString& email) {
        return client.signIn(email, [&] { return printed.codeFor(email); });
    }
    // Declared before the backend and therefore destroyed after it, since the backend prints into
    // it for as long as it lives.
    PrintedLines printed;
    std::unique_ptr<DevBackend> backend;
};

TEST_F(DevBackendClub, TheAdministratorSeesTheClubItsLicencesAndItsDuties) {
    Client coach(backend->origin());
    const auto boot = signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    EXPECT_EQ(boot.user.role, "ADMIN");
    // Fatal on failure, because the organization is dereferenced just below.
    ASSERT_TRUE(boot.organization);

    const Club club = await(coach.api->get<Club>("club"));
    EXPECT_EQ(club.organization, *boot.organization);
    EXPECT_TRUE(club.canEdit);
    ASSERT_EQ(club.teams.size(), 2);
    for (const Club::TeamRow& row : club.teams) {
        ASSERT_EQ(row.coaches.size(), 1) << row.name.toStdString();
        EXPECT_EQ(row.coaches.first().id, boot.user.id);
        EXPECT_GT(row.memberCount, 1);
    }
    // The first team has exactly one coach, checked above, so leaving that list out must shorten
    // the club's people by one. This also shows that the coach is counted among the people.
    EXPECT_EQ(club.peopleExcluding(club.teams.first().coaches).size(), club.people.size() - 1);

    const RefereeDuties board = await(coach.api->get<RefereeDuties>("club/referee-duties"));
    const RefereeLicences register_ = await(coach.api->get<RefereeLicences>("club/referee-licences"));
    EXPECT_TRUE(board.canEdit);
    ASSERT_FALSE(board.matches.isEmpty());
    // The duties are tallied by hand: one without an assignee adds to the open count, the others
    // add to the count of the licence that holds them. A board of two matches with three duties
    // each and four assignees would give open 2. Both tallies are then compared with what the
    // backend reports.
    qint64 open = 0;
    QHash<QString, qint64> assigned;
    for (const auto& match : board.matches) {
        EXPECT_EQ(match.duties.size(), 3);
        EXPECT_EQ(QDate::fromString(match.date, Qt::ISODate).isValid(), true) << match.date.toStdString();
        for (const auto& duty : match.duties) {
            if (duty.assignee)
                ++assigned[duty.assignee->licenceId];
            else
                ++open;
        }
    }
    EXPECT_EQ(board.openCount, open);
    // Every linked game is among the games a match can be linked to.
    for (const auto& match : board.matches) {
        ASSERT_TRUE(match.event);
        EXPECT_TRUE(std::any_of(board.matchEvents.cbegin(), board.matchEvents.cend(),
                                [&](const RefereeDuties::MatchEvent& e) { return e.id == match.event->id; }));
    }
    // Every licence counts the duties the board gives it.
    ASSERT_EQ(register_.licences.size(), 3);
    // value() yields 0 for a licence that was never tallied, so a licence without duties is
    // checked too and must report 0.
    for (const auto& licence : register_.licences)
        EXPECT_EQ(licence.dutyCount, assigned.value(licence.id)) << licence.id.toStdString();
    EXPECT_EQ(register_.licences.first().holder.userId, boot.user.id);
}

TEST_F(DevBackendClub, APlayerManagesNoClub) {
    Client player(backend->origin());
    const auto boot = signIn(player, QStringLiteral("ana@brindlecot.test"));
    EXPECT_FALSE(boot.user.role);
    // Club serves as the result type for all three paths, although two of them answer with
    // something else. That does not matter here, as a refused request throws instead of returning
    // a value.
    for (const char* path : {"club", "club/referee-duties", "club/referee-licences"}) {
        try {
            await(player.api->get<Club>(QString::fromLatin1(path)));
            ADD_FAILURE() << path;
        } catch (const APIError& error) {
            // Either form of refusal counts: the client's own access-denied kind, or an error that
            // carries the status 403.
            EXPECT_TRUE(error.kind() == APIError::Kind::accessDenied || error.status() == 403) << path;
        }
    }
}

} // namespace

namespace {

// Sends a JSON body (or none) and reads the JSON reply; a refused request throws APIError.
QJsonObject clubSend(Client& client, const QString& path, const QString& method,
                     const std::optional<QJsonObject>& body = std::nullopt) {
    // No body and an empty body are different requests: std::nullopt leaves this unset, while an
    // empty QJsonObject is sent as the two characters {}.
    std::optional<QByteArray> bytes;
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const HTTPResult result = await(client.api->send(path, method, bytes));
    // A reply that is not a JSON object becomes an empty object, and lookups in it give undefined
    // values or empty strings. The caller's expectations then fail; nothing crashes on the way.
    return QJsonDocument::fromJson(result.data).object();
}

// The error a request fails with; a failure of the test when it succeeds.
APIError clubRefusal(Client& client, const QString& path, const QString& method,
                     const std::optional<QJsonObject>& body = std::nullopt) {
    try {
        clubSend(client, path, method, body);
    } catch (const APIError& error) {
        // Returned by value, so callers can compare the whole error or just its kind after the
        // exception is gone.
        return error;
    }
    ADD_FAILURE() << method.toStdString() << ' ' << path.toStdString() << " was accepted";
    // The failure is already recorded. This value is here because the function must return
    // something, and the caller's own comparison runs on with it.
    return APIError::invalidResponse();
}

// Hands back a copy, so the result stays usable after the register is read again. An unknown id
// gives an empty optional: tests check for that after a removal, and dereference the result where
// the licence must exist.
std::optional<RefereeLicences::Licence> clubLicence(const RefereeLicences& register_, const QString& id) {
    for (const auto& licence : register_.licences)
        if (licence.id == id)
            return licence;
    return std::nullopt;
}

// Days are counted from today on this machine, because the backend in these tests runs on the real
// date. clubDay(-1) is yesterday, which makes a licence expired, and clubDay(30) lies ahead. The
// ISO form is padded, so such strings also sort by date.
QString clubDay(int days) {
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

// Every key is present in the body, with null for a value that is not given. A holder is named
// either by holderId, for someone in the club, or by holderName, for someone outside it; passing
// null for both builds a request that must be refused.
QJsonObject clubLicenceBody(const QJsonValue& holderId, const QJsonValue& holderName, const QString& level,
                            const QJsonValue& number, const QJsonValue& validUntil) {
    return QJsonObject{{"holderId", holderId}, {"holderName", holderName}, {"holderEmail", QJsonValue::Null},
                       {"level", level},       {"number", number},         {"validUntil", validUntil}};
}

// A null id asks for a new line, while the id of an existing line keeps that line and changes it.
// A null licenceId leaves the duty open, and a null minLevel asks for no particular level.
QJsonObject clubDutyLine(const QString& role, const QJsonValue& minLevel, const QJsonValue& licenceId,
                         const QJsonValue& id = QJsonValue::Null) {
    return QJsonObject{{"id", id}, {"role", role}, {"minLevel", minLevel}, {"licenceId", licenceId}};
}

// Each match built here is for team-first. Hall and linked event are null unless given, and the
// order of the duties array is the order in which tests later read the lines back.
QJsonObject clubMatchBody(const QString& date, const QString& time, const QString& title, const QJsonArray& duties,
                          const QJsonValue& hall = QJsonValue::Null, const QJsonValue& eventId = QJsonValue::Null) {
    return QJsonObject{{"date", date},   {"time", time},       {"title", title},  {"hall", hall},
                       {"eventId", eventId}, {"forTeamId", "team-first"}, {"duties", duties}};
}

TEST_F(DevBackendClub, TheAdministratorAddsATeamACoachAndAnotherAdministrator) {
    Client admin(backend->origin());
    const auto boot = signIn(admin, QString::fromLatin1(DemoWorld::coachEmail));

    // The spaces around the name are deliberate: the backend trims them, so the reply must say
    // "Beach Four".
    const QJsonObject created = clubSend(admin, "club/teams", "POST", QJsonObject{{"name", "  Beach Four "}});
    const QString team = created["team"].toObject()["id"].toString();
    EXPECT_EQ(created["team"].toObject()["name"], "Beach Four");

    // A first-team player becomes the new team's coach, then a club administrator.
    const QJsonObject coached = clubSend(admin, "club/teams/" + team + "/coaches/player-ana", "PUT");
    EXPECT_EQ(coached["team"].toObject()["coaches"].toArray().size(), 1);
    const QJsonObject made = clubSend(admin, "club/administrators/player-ana", "PUT");
    EXPECT_EQ(made, (QJsonObject{{"id", "player-ana"}, {"isAdministrator", true}}));

    // The same variable is assigned again further down. The iterators row and ana point into its
    // lists, so they may be used only until then.
    Club club = await(admin.api->get<Club>("club"));
    const auto row = std::find_if(club.teams.cbegin(), club.teams.cend(), [&](const Club::TeamRow& r) { return r.id == team; });
    ASSERT_NE(row, club.teams.cend());
    EXPECT_EQ(row->coachNames(), QStringLiteral("Ana Kovač"));
    // The team was created empty, so this one member is the player who was made its coach:
    // coaching a team gives a place in it.
    EXPECT_EQ(row->memberCount, 1);
    ASSERT_EQ(club.administrators.size(), 2);
    EXPECT_EQ(club.administrators.at(1).id, "player-ana");
    const auto ana = std::find_if(club.people.cbegin(), club.people.cend(), [](const Club::Member& m) { return m.id == "player-ana"; });
    ASSERT_NE(ana, club.people.cend());
    EXPECT_TRUE(ana->isAdministrator);

    // Either may now step down, but not both.
    EXPECT_FALSE(clubSend(admin, "club/administrators/" + boot.user.id, "DELETE")["isAdministrator"].toBool());
    // She signs in after she was made an administrator and after the coach stepped down, so she is
    // now the only one left. That is why her own removal is refused with LastAdministrator.
    Client ana_(backend->origin());
    signIn(ana_, QStringLiteral("ana@brindlecot.test"));
    EXPECT_EQ(clubRefusal(ana_, "club/administrators/player-ana", "DELETE"), APIError::server(409, "LastAdministrator"));
    // The refused removal changed nothing: she can still edit the club.
    EXPECT_TRUE(await(ana_.api->get<Club>("club")).canEdit);
    // The coach still sees the club (a coach of its teams) but no longer changes it.
    club = await(admin.api->get<Club>("club"));
    EXPECT_FALSE(club.canEdit);
    EXPECT_EQ(clubRefusal(admin, "club/teams", "POST", QJsonObject{{"name", "Beach Five"}}).kind(),
              APIError::Kind::accessDenied);
}

TEST_F(DevBackendClub, ClubChangesAreRefusedAsTheServerWould) {
    Client admin(backend->origin());
    signIn(admin, QString::fromLatin1(DemoWorld::coachEmail));
    // Every request here must be refused and so leaves the club as it was, which keeps the rows
    // independent of one another although they share one backend. The whole error is compared,
    // both status and code, so a refusal for the wrong reason fails as well.
    const struct {
        const char* method;
        QString path;
        std::optional<QJsonObject> body;
        APIError expected;
    } cases[] = {
        {"POST", "club/teams", QJsonObject{{"name", "   "}}, APIError::server(400, "InvalidTeamName")},
        {"POST", "club/teams", QJsonObject{{"name", QString(101, u'x')}}, APIError::server(400, "InvalidTeamName")},
        {"POST", "club/teams", QJsonObject{}, APIError::server(400, "InvalidTeamName")},
        // The place that waits for its player has no account to coach or administer with.
        {"PUT", "club/teams/team-u18/coaches/place-mila", std::nullopt, APIError::server(400, "MemberCannotCoach")},
        {"PUT", "club/administrators/place-mila", std::nullopt, APIError::server(400, "PersonCannotAdminister")},
        {"PUT", "club/teams/team-none/coaches/player-ana", std::nullopt, APIError::server(404, "NotFound")},
        {"PUT", "club/teams/team-first/coaches/nobody", std::nullopt, APIError::server(404, "NotFound")},
        {"PUT", "club/administrators/nobody", std::nullopt, APIError::server(404, "NotFound")},
        {"DELETE", "club/administrators/nobody", std::nullopt, APIError::server(404, "NotFound")},
        {"DELETE", "club/administrators/coach-sam", std::nullopt, APIError::server(409, "LastAdministrator")},
        // The club goes only once its teams have gone, with the code the client knows.
        {"DELETE", "organization", QJsonObject{}, APIError::server(409, "OrganizationHasTeams")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clubRefusal(admin, c.path, QString::fromLatin1(c.method), c.body), c.expected)
            << c.method << ' ' << c.path.toStdString();

    // A player changes nothing of the club, whatever the request.
    Client player(backend->origin());
    signIn(player, QStringLiteral("ben@brindlecot.test"));
    // Some of these rows name a duty that does not exist, and all are sent with an empty object as
    // the body. The answer must still be access denied, not NotFound or a complaint about a field,
    // so the backend has to check the person before it looks at ids or content.
    const struct {
        const char* method;
        const char* path;
    } closed[] = {
        {"POST", "club/teams"},
        {"PUT", "club/teams/team-first/coaches/player-ben"},
        {"PUT", "club/administrators/player-ben"},
        {"GET", "club/referee-duties/candidates?date=2030-01-01&time=10:00&role=SCORER"},
        {"POST", "club/referee-duties"},
        {"DELETE", "club/referee-duties/nothing"},
        {"POST", "club/referee-licences"},
        {"PUT", "club/referee-licences/licence-1"},
        {"DELETE", "club/referee-licences/licence-1"},
    };
    for (const auto& c : closed)
        EXPECT_EQ(clubRefusal(player, QString::fromLatin1(c.path), QString::fromLatin1(c.method), QJsonObject{}).kind(),
                  APIError::Kind::accessDenied)
            << c.method << ' ' << c.path;
    // Read through the administrator's session, which can see the club; the two teams are the
    // seeded ones.
    EXPECT_EQ(await(admin.api->get<Club>("club")).teams.size(), 2) << "nothing was added";
}

// The club keeps an administrator with a place in one of its teams: removing a member or an
// administrator is refused when it would leave none, and allowed once another one reaches it.
TEST_F(DevBackendClub, NoChangeLeavesTheClubWithoutAnAdministratorInATeam) {
    // The coach starts as the club's only administrator with a place in both teams. Ben and Grace
    // are made coaches of one team each, so that each of them can remove a member from that team.
    Client sam(backend->origin());
    signIn(sam, QString::fromLatin1(DemoWorld::coachEmail));
    clubSend(sam, "club/teams/team-first/coaches/player-ben", "PUT");
    clubSend(sam, "club/teams/team-u18/coaches/player-grace", "PUT");
    Client ben(backend->origin());
    signIn(ben, QStringLiteral("ben@brindlecot.test"));
    Client grace(backend->origin());
    signIn(grace, QStringLiteral("grace@brindlecot.test"));
    // An empty optional marks a step that must succeed; a filled one holds the exact refusal
    // expected.
    const std::optional<APIError> allowed;
    const APIError stranded = APIError::server(409, "LastAdministrator");
    // The rows build on each other and must run in this order. After the first, the coach's last
    // place is in team-first, so removing her from there is refused. Once Ben is an administrator
    // with a place in that team, the same request passes. From then on she is an administrator
    // without a team, which is why Ben cannot step down although two administrators are listed.
    const struct {
        const char* what;
        // A reference, so each step is sent with the session of the person who asks; the clients
        // are declared earlier and outlive the table.
        Client& by;
        const char* method;
        const char* path;
        std::optional<APIError> refusal;
    } steps[] = {
        {"the administrator leaves one of her two teams", grace, "DELETE", "teams/team-u18/members/coach-sam", allowed},
        {"and would leave her last", ben, "DELETE", "teams/team-first/members/coach-sam", stranded},
        {"Ben becomes administrator", sam, "PUT", "club/administrators/player-ben", allowed},
        {"now she may leave it", ben, "DELETE", "teams/team-first/members/coach-sam", allowed},
        // Two administrators, but only Ben has a team.
        {"Ben may not step down", ben, "DELETE", "club/administrators/player-ben", stranded},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.refusal)
            EXPECT_EQ(clubRefusal(step.by, QString::fromLatin1(step.path), QString::fromLatin1(step.method)), *step.refusal);
        else
            EXPECT_NO_THROW(clubSend(step.by, QString::fromLatin1(step.path), QString::fromLatin1(step.method)));
    }
}

TEST_F(DevBackendClub, TheRegisterKeepsAddedChangedAndRemovedLicences) {
    Client admin(backend->origin());
    signIn(admin, QString::fromLatin1(DemoWorld::coachEmail));

    // A holder from outside the club, by name; a scorer's licence needs no expiry.
    const QJsonObject added = clubSend(admin, "club/referee-licences", "POST",
                                       clubLicenceBody(QJsonValue::Null, "Rita Vance", "SCORER", "S-1", QJsonValue::Null));
    const QString id = added["licence"].toObject()["id"].toString();
    EXPECT_EQ(added["licence"].toObject()["holder"].toObject()["name"], "Rita Vance");
    // Without an expiry date the scorer's licence still counts as valid, unlike a C licence, for
    // which a null date is refused below.
    EXPECT_EQ(added["licence"].toObject()["state"], "VALID");

    // Changed to a club player's expired D licence.
    const QJsonObject changed = clubSend(admin, "club/referee-licences/" + id, "PUT",
                                         clubLicenceBody("player-ben", QJsonValue::Null, "D", QJsonValue::Null, clubDay(-1)));
    const QJsonObject licence = changed["licence"].toObject();
    // The change replaces holder, level, number and date, but the licence keeps its id, so
    // whatever refers to it still finds it.
    EXPECT_EQ(licence["id"], id);
    EXPECT_EQ(licence["holder"].toObject()["userId"], "player-ben");
    EXPECT_EQ(licence["state"], "EXPIRED");
    EXPECT_EQ(licence["teams"].toArray(), QJsonArray{"First Team"});
    // The licence was added with the number S-1. Sending null clears it, and the reply then leaves
    // the key out altogether instead of carrying a null.
    EXPECT_FALSE(licence.contains("number"));

    RefereeLicences register_ = await(admin.api->get<RefereeLicences>("club/referee-licences"));
    // Three seeded licences and the one added above.
    ASSERT_EQ(register_.licences.size(), 4);
    EXPECT_EQ(clubLicence(register_, id)->level, RefereeLicenceLevel::d);

    // Removing the coach's licence opens the duty it held.
    const RefereeDuties before = await(admin.api->get<RefereeDuties>("club/referee-duties"));
    EXPECT_EQ(clubSend(admin, "club/referee-licences/licence-1", "DELETE"), (QJsonObject{{"id", "licence-1"}}));
    const RefereeDuties after = await(admin.api->get<RefereeDuties>("club/referee-duties"));
    // Exactly one more: the coach's licence held a single duty, which stays on the board without
    // an assignee.
    EXPECT_EQ(after.openCount, before.openCount + 1);
    register_ = await(admin.api->get<RefereeLicences>("club/referee-licences"));
    EXPECT_EQ(register_.licences.size(), 3);
    EXPECT_FALSE(clubLicence(register_, QStringLiteral("licence-1")));

    // Each row with an invalid body spoils one thing and keeps the rest valid, so the error code
    // tells which check refused it. The date 2030-2-1 is a real day but not padded, which is
    // enough to refuse it. The last two rows depend on licence-1 having been removed above: a
    // well-formed request for it now finds nothing.
    const struct {
        const char* method;
        QString path;
        QJsonObject body;
        APIError expected;
    } cases[] = {
        {"POST", "club/referee-licences", clubLicenceBody(QJsonValue::Null, QJsonValue::Null, "C", "1", clubDay(90)),
         APIError::server(400, "InvalidLicenceHolder")},
        {"POST", "club/referee-licences", clubLicenceBody("nobody", QJsonValue::Null, "C", "1", clubDay(90)),
         APIError::server(400, "InvalidLicenceHolder")},
        {"POST", "club/referee-licences", clubLicenceBody(QJsonValue::Null, QString(101, u'n'), "C", "1", clubDay(90)),
         APIError::server(400, "InvalidLicenceHolder")},
        {"POST", "club/referee-licences", clubLicenceBody("player-ben", QJsonValue::Null, "Z", "1", clubDay(90)),
         APIError::server(400, "InvalidLicenceLevel")},
        {"POST", "club/referee-licences", clubLicenceBody("player-ben", QJsonValue::Null, "C", QString(41, u'1'), clubDay(90)),
         APIError::server(400, "InvalidLicenceNumber")},
        {"POST", "club/referee-licences", clubLicenceBody("player-ben", QJsonValue::Null, "C", "1", QJsonValue::Null),
         APIError::server(400, "InvalidLicenceDate")},
        {"POST", "club/referee-licences", clubLicenceBody("player-ben", QJsonValue::Null, "C", "1", "2030-2-1"),
         APIError::server(400, "InvalidLicenceDate")},
        {"PUT", "club/referee-licences/licence-1", clubLicenceBody("player-ben", QJsonValue::Null, "C", "1", clubDay(90)),
         APIError::server(404, "NotFound")},
        {"DELETE", "club/referee-licences/licence-1", QJsonObject{}, APIError::server(404, "NotFound")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clubRefusal(admin, c.path, QString::fromLatin1(c.method), c.body), c.expected)
            << c.method << ' ' << QJsonDocument(c.body).toJson(QJsonDocument::Compact).toStdString();
    // Still the three from before the table, so no refused request left a licence behind.
    EXPECT_EQ(await(admin.api->get<RefereeLicences>("club/referee-licences")).licences.size(), 3);
}

TEST_F(DevBackendClub, TheDutyBoardOffersCandidatesAndKeepsMatches) {
    Client admin(backend->origin());
    signIn(admin, QString::fromLatin1(DemoWorld::coachEmail));
    // Thirty days ahead. The first query expects no warning for the coach at 15:00, so nothing
    // seeded may occupy him then.
    const QString day = clubDay(30);

    // A second referee of at least C: the coach's C fits; the D and the J are too low.
    const QJsonArray second = clubSend(admin, "club/referee-duties/candidates?date=" + day +
                                                  "&time=15:00&role=SECOND_REFEREE&minLevel=C", "GET")["candidates"].toArray();
    // Licences that do not fit are not left out: all three come back, the fitting one first and
    // the others after it with a warning that gives the reason.
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second.at(0).toObject()["licenceId"], "licence-1");
    EXPECT_TRUE(second.at(0).toObject()["warnings"].toArray().isEmpty());
    for (int i : {1, 2})
        EXPECT_EQ(second.at(i).toObject()["warnings"].toArray(), QJsonArray{"LEVEL_TOO_LOW"});

    // Kept for two checks: the counts after the match is added, and the whole board at the end of
    // the test.
    const RefereeDuties before = await(admin.api->get<RefereeDuties>("club/referee-duties"));
    // One line with a referee and one without, so adding this match must raise the number of open
    // duties by one and not by two.
    const QJsonArray lines{clubDutyLine("FIRST_REFEREE", "C", "licence-1"), clubDutyLine("SCORER", QJsonValue::Null, QJsonValue::Null)};
    const QJsonObject created = clubSend(admin, "club/referee-duties", "POST",
                                         clubMatchBody(day, "15:00", " Cup: Harbour – Northside ", lines, "Main hall"));
    const QJsonObject match = created["match"].toObject();
    const QString id = match["id"].toString();
    // The title was sent with a space at each end and comes back trimmed.
    EXPECT_EQ(match["title"], "Cup: Harbour – Northside");
    EXPECT_EQ(match["duties"].toArray().at(0).toObject()["assignee"].toObject()["licenceId"], "licence-1");

    RefereeDuties board = await(admin.api->get<RefereeDuties>("club/referee-duties"));
    EXPECT_EQ(board.matches.size(), before.matches.size() + 1);
    EXPECT_EQ(board.openCount, before.openCount + 1);
    // The coach is taken at that time now.
    const QJsonArray scorers = clubSend(admin, "club/referee-duties/candidates?date=" + day + "&time=15:00&role=SCORER",
                                        "GET")["candidates"].toArray();
    ASSERT_EQ(scorers.size(), 3);
    // The same licence led the earlier list. With a duty at 15:00 on that day it is still offered,
    // but drops to the last place.
    EXPECT_EQ(scorers.last().toObject()["licenceId"], "licence-1");

    // A change keeps the line it names and makes a new one for the other.
    const QString kept = match["duties"].toArray().at(0).toObject()["id"].toString();
    // The first line carries the id of an existing duty and a null licence, so that duty stays and
    // loses its referee. The second has no id, so it becomes a new duty, and the former scorer
    // line, which is not named, goes.
    const QJsonArray changedLines{clubDutyLine("FIRST_REFEREE", "C", QJsonValue::Null, kept),
                                  clubDutyLine("LINE_JUDGE", "J", "licence-3")};
    const QJsonObject changed = clubSend(admin, "club/referee-duties/" + id, "PUT",
                                         clubMatchBody(day, "16:30", "Cup final", changedLines));
    const QJsonArray duties = changed["match"].toObject()["duties"].toArray();
    ASSERT_EQ(duties.size(), 2);
    EXPECT_EQ(duties.at(0).toObject()["id"], kept);
    // An open duty has no assignee key at all, so the test asks whether the key exists and not
    // whether it is null.
    EXPECT_FALSE(duties.at(0).toObject().contains("assignee"));
    // Both lines stand in second place, yet the ids must differ: lines are matched by id and not
    // by position.
    EXPECT_NE(duties.at(1).toObject()["id"], match["duties"].toArray().at(1).toObject()["id"]);
    EXPECT_EQ(changed["match"].toObject()["time"], "16:30");
    const RefereeLicences register_ = await(admin.api->get<RefereeLicences>("club/referee-licences"));
    // The duty count in the register follows the board at once, without a change to the licence
    // itself.
    EXPECT_EQ(clubLicence(register_, QStringLiteral("licence-3"))->dutyCount, 1);

    const QJsonArray one{clubDutyLine("SCORER", QJsonValue::Null, QJsonValue::Null)};
    // Nine lines are too many for one match, and an empty list is too few; both are refused with
    // the same code.
    QJsonArray nine;
    for (int i = 0; i < 9; ++i)
        nine.append(clubDutyLine("LINE_JUDGE", QJsonValue::Null, QJsonValue::Null));
    // Day and time share one error code, so the impossible 30 February and the time "3 pm" both
    // give InvalidDutyDate. An unknown role is a bad request, while an unknown licence, event or
    // match is NotFound.
    const struct {
        const char* method;
        QString path;
        QJsonObject body;
        APIError expected;
    } cases[] = {
        {"POST", "club/referee-duties", clubMatchBody("2030-02-30", "15:00", "Cup", one), APIError::server(400, "InvalidDutyDate")},
        {"POST", "club/referee-duties", clubMatchBody(day, "3 pm", "Cup", one), APIError::server(400, "InvalidDutyDate")},
        {"POST", "club/referee-duties", clubMatchBody(day, "15:00", "  ", one), APIError::server(400, "InvalidDutyMatch")},
        {"POST", "club/referee-duties", clubMatchBody(day, "15:00", QString(121, u't'), one),
         APIError::server(400, "InvalidDutyMatch")},
        {"POST", "club/referee-duties", clubMatchBody(day, "15:00", "Cup", one, QString(101, u'h')),
         APIError::server(400, "InvalidDutyHall")},
        {"POST", "club/referee-duties", clubMatchBody(day, "15:00", "Cup", QJsonArray()), APIError::server(400, "InvalidDutyRoles")},
        {"POST", "club/referee-duties", clubMatchBody(day, "15:00", "Cup", nine), APIError::server(400, "InvalidDutyRoles")},
        {"POST", "club/referee-duties",
         clubMatchBody(day, "15:00", "Cup", QJsonArray{clubDutyLine("UMPIRE", QJsonValue::Null, QJsonValue::Null)}),
         APIError::server(400, "InvalidDutyRole")},
        {"POST", "club/referee-duties",
         clubMatchBody(day, "15:00", "Cup", QJsonArray{clubDutyLine("SCORER", QJsonValue::Null, "licence-none")}),
         APIError::server(404, "NotFound")},
        {"POST", "club/referee-duties", clubMatchBody(day, "15:00", "Cup", one, QJsonValue::Null, "event-none"),
         APIError::server(404, "NotFound")},
        {"PUT", "club/referee-duties/duty-match-none", clubMatchBody(day, "15:00", "Cup", one), APIError::server(404, "NotFound")},
        {"DELETE", "club/referee-duties/duty-match-none", QJsonObject{}, APIError::server(404, "NotFound")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clubRefusal(admin, c.path, QString::fromLatin1(c.method), c.body), c.expected)
            << c.method << ' ' << QJsonDocument(c.body).toJson(QJsonDocument::Compact).toStdString();
    // Asking for candidates checks the role and the day just as adding a match does, and refuses
    // them with the same codes.
    EXPECT_EQ(clubRefusal(admin, "club/referee-duties/candidates?date=" + day + "&time=15:00&role=UMPIRE", "GET"),
              APIError::server(400, "InvalidDutyRole"));
    EXPECT_EQ(clubRefusal(admin, "club/referee-duties/candidates?date=soon&time=15:00&role=SCORER", "GET"),
              APIError::server(400, "InvalidDutyDate"));

    EXPECT_EQ(clubSend(admin, "club/referee-duties/" + id, "DELETE"), (QJsonObject{{"id", id}}));
    board = await(admin.api->get<RefereeDuties>("club/referee-duties"));
    // The whole board is compared, so the removed match may leave no trace and none of the refused
    // requests may have added one. The open count agrees as well: it rose by one with the match,
    // stayed there after the change, which opened one line and filled the other, and falls back
    // now.
    EXPECT_EQ(board, before);
}


// The path names no person: whose licences come back depends on the session of the client passed
// in. The same holds for the duties below.
QList<OwnRefereeLicence> clubOwnLicences(Client& client) {
    return await(client.api->get<OwnRefereeLicenceList>("me/referee-licences")).licences;
}
QList<OwnRefereeDuty> clubOwnDuties(Client& client) {
    return await(client.api->get<OwnRefereeDutyList>("me/referee-duties")).duties;
}
// The ids keep the order of the reply, so comparing this list with an expected one also checks the
// sorting.
QStringList clubOwnDutyIDs(Client& client) {
    QStringList ids;
    for (const OwnRefereeDuty& duty : clubOwnDuties(client))
        ids << duty.id;
    return ids;
}

TEST_F(DevBackendClub, EachPersonReadsTheirOwnLicencesAndDutiesFromTheClub) {
    Client coach(backend->origin());
    const QString coachID = signIn(coach, QString::fromLatin1(DemoWorld::coachEmail)).user.id;
    // All the sessions stay open on one backend, so each change the coach makes can be read at
    // once by the person it concerns.
    Client ana(backend->origin()), ben(backend->origin()), chloe(backend->origin());
    signIn(ana, QStringLiteral("ana@brindlecot.test"));
    signIn(ben, QStringLiteral("ben@brindlecot.test"));
    signIn(chloe, QStringLiteral("chloe@brindlecot.test"));

    // The seeded register and board: the coach holds the C licence and the next game's
    // first referee; the two players their own licences and no duty; anyone else nothing.
    const RefereeLicences register_ = await(coach.api->get<RefereeLicences>("club/referee-licences"));
    const RefereeDuties board = await(coach.api->get<RefereeDuties>("club/referee-duties"));
    const auto seeded = clubLicence(register_, QStringLiteral("licence-1"));
    // Guards both the licence and its date, which are dereferenced below. The expected expiry is
    // taken from the register and not written out here.
    ASSERT_TRUE(seeded && seeded->validUntil);
    EXPECT_EQ(clubOwnLicences(coach), (QList<OwnRefereeLicence>{{"licence-1", RefereeLicenceLevel::c, "C-10442",
                                                                 seeded->validUntil, RefereeLicenceState::valid}}));
    ASSERT_FALSE(board.matches.isEmpty());
    // A reference into board, which is const and lives to the end of the test, so it can serve in
    // the later checks too.
    const RefereeDuties::Match& next = board.matches.first();
    ASSERT_FALSE(next.duties.isEmpty());
    ASSERT_TRUE(next.duties.first().assignee);
    EXPECT_EQ(next.duties.first().assignee->licenceId, "licence-1");
    // Plain string comparison works because ISO dates are padded and run from year to day.
    // Yesterday is allowed as the lower bound.
    EXPECT_GE(next.date, clubDay(-1));
    EXPECT_EQ(clubOwnDuties(coach), (QList<OwnRefereeDuty>{{next.duties.first().id, RefereeDutyRole::firstReferee,
                                                             next.date, next.time, next.title, next.hall}}));

    // Kept to show at the end that changes to other people's licences leave hers alone.
    const QList<OwnRefereeLicence> anas = clubOwnLicences(ana);
    ASSERT_EQ(anas.size(), 1);
    EXPECT_EQ(anas.first().id, "licence-2");
    EXPECT_EQ(anas.first().state, RefereeLicenceState::refresherDue);
    EXPECT_TRUE(clubOwnDuties(ana).isEmpty());
    EXPECT_TRUE(clubOwnLicences(chloe).isEmpty());
    EXPECT_TRUE(clubOwnDuties(chloe).isEmpty());

    // The administrator gives the coach a second, expired licence and puts the coach's and
    // Ben's licences on three more matches: two to come (added latest first) and one past.
    const QString expired =
        clubSend(coach, "club/referee-licences", "POST",
                 clubLicenceBody(coachID, QJsonValue::Null, "B", "B-7", clubDay(-2)))["licence"].toObject()["id"].toString();
    // The match on day 61 is added before the one on day 60. A list in order of creation would
    // therefore come out the wrong way round, and the checks below would notice.
    const QJsonObject later = clubSend(coach, "club/referee-duties", "POST",
                                       clubMatchBody(clubDay(61), "10:00", "Cup final",
                                                     QJsonArray{clubDutyLine("FIRST_REFEREE", "C", expired),
                                                                clubDutyLine("LINE_JUDGE", QJsonValue::Null, "licence-3")},
                                                     "Dome"))["match"].toObject();
    const QJsonObject sooner = clubSend(coach, "club/referee-duties", "POST",
                                        clubMatchBody(clubDay(60), "18:00", "Cup semi-final",
                                                      QJsonArray{clubDutyLine("SCORER", QJsonValue::Null, "licence-1")}))["match"]
                                   .toObject();
    clubSend(coach, "club/referee-duties", "POST",
             clubMatchBody(clubDay(-3), "18:00", "Friendly", QJsonArray{clubDutyLine("FIRST_REFEREE", "D", "licence-1")}));
    // Picks the id the backend gave to a line, by its position in the duties array that was sent.
    const auto dutyID = [](const QJsonObject& match, int line) {
        return match["duties"].toArray().at(line).toObject()["id"].toString();
    };

    EXPECT_EQ(clubOwnLicences(coach),
              (QList<OwnRefereeLicence>{{"licence-1", RefereeLicenceLevel::c, "C-10442", seeded->validUntil,
                                         RefereeLicenceState::valid},
                                        {expired, RefereeLicenceLevel::b, "B-7", clubDay(-2), RefereeLicenceState::expired}}));
    // The coming duties by day, the past match left out, Ben's line judge not among them.
    const QList<OwnRefereeDuty> coachs = clubOwnDuties(coach);
    // The seeded duty and the two coming ones. The match three days ago is also assigned to the
    // coach's licence, but must not appear.
    ASSERT_EQ(coachs.size(), 3);
    EXPECT_EQ(coachs.at(0).id, next.duties.first().id);
    // This match was sent without a hall, so the duty has none either.
    EXPECT_EQ(coachs.at(1), (OwnRefereeDuty{dutyID(sooner, 0), RefereeDutyRole::scorer, clubDay(60), "18:00",
                                            "Cup semi-final", std::nullopt}));
    // This duty hangs on the expired licence, the others on licence-1. A person's duties are
    // gathered over all their licences, and an expired one does not drop its duty from the list.
    EXPECT_EQ(coachs.at(2), (OwnRefereeDuty{dutyID(later, 0), RefereeDutyRole::firstReferee, clubDay(61), "10:00",
                                            "Cup final", "Dome"}));
    // Ben holds the second line of the later match, and the coach the first, so one match gives
    // each of them just their own line.
    EXPECT_EQ(clubOwnDutyIDs(ben), QStringList{dutyID(later, 1)});
    EXPECT_EQ(clubOwnLicences(ben).size(), 1);
    EXPECT_TRUE(clubOwnDuties(chloe).isEmpty());
    EXPECT_EQ(clubOwnLicences(ana), anas);

    // A licence that leaves the register takes its duties with it; one that changes
    // holder moves its duties to the new holder.
    clubSend(coach, "club/referee-licences/licence-1", "DELETE");
    // The seeded duty and the one on day 60 went with licence-1. The one on day 61 remains because
    // it is held by the coach's other licence.
    EXPECT_EQ(clubOwnDutyIDs(coach), QStringList{dutyID(later, 0)});
    // Nothing on the board is touched here: only the holder of licence-3 changes.
    clubSend(coach, "club/referee-licences/licence-3", "PUT",
             clubLicenceBody("player-chloe", QJsonValue::Null, "J", QJsonValue::Null, clubDay(400)));
    EXPECT_TRUE(clubOwnDuties(ben).isEmpty());
    EXPECT_TRUE(clubOwnLicences(ben).isEmpty());
    // The duty id is the one Ben had, so the duty itself moved and no new one was made.
    EXPECT_EQ(clubOwnDutyIDs(chloe), QStringList{dutyID(later, 1)});
    ASSERT_EQ(clubOwnLicences(chloe).size(), 1);
    EXPECT_EQ(clubOwnLicences(chloe).first().id, "licence-3");
}

// Runs outside the fixture because it needs its own options and two backends, one after the other,
// on the same folder.
TEST(DevBackendClubData, TheDataFolderKeepsTheClubsChanges) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintedLines printed;
    DevBackend::Options options;
    options.dataFolder = folder.path();
    // Both backends print into the same object, which outlives them, so the codes for both
    // sign-ins can be read from it.
    options.print = [&printed](const QString& line) { printed.lines << line; };
    const QString coach = QString::fromLatin1(DemoWorld::coachEmail);
    {
        // The inner block ends this backend before the second starts, so what the second one knows
        // of the changes must come from the folder. The client is declared later and is therefore
        // gone before the backend it talks to.
        DevBackend first(options);
        Client admin(first.origin());
        admin.signIn(coach, [&] { return printed.codeFor(coach); });
        clubSend(admin, "club/teams", "POST", QJsonObject{{"name", "Beach Four"}});
        clubSend(admin, "club/referee-licences", "POST",
                 clubLicenceBody(QJsonValue::Null, "Rita Vance", "SCORER", QJsonValue::Null, QJsonValue::Null));
    }
    DevBackend second(options);
    // A new client on the new origin, signed in from the start; nothing is carried over from the
    // first session.
    Client admin(second.origin());
    admin.signIn(coach, [&] { return printed.codeFor(coach); });
    // The added team is read back as the last one, behind the seeded teams, so the order is kept
    // as well as the name.
    EXPECT_EQ(await(admin.api->get<Club>("club")).teams.last().name, "Beach Four");
    const RefereeLicences register_ = await(admin.api->get<RefereeLicences>("club/referee-licences"));
    // Three seeded licences and the added one: starting again on a used folder neither loses the
    // change nor seeds the register twice.
    ASSERT_EQ(register_.licences.size(), 4);
    EXPECT_EQ(register_.licences.last().holder.name, "Rita Vance");
}

} // namespace
