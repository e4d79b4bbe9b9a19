// Who may do what on the development backend: a new account's own team is in no club,
// and a video review is changed only by its author or a coach of its team.
#include "DevBackendFixture.h"

#include "events/EventDraft.h"
#include "squad/SideQuests.h"
#include "video/ReviewDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

// "" when the call succeeds, "denied" for a 403, the server's code otherwise.
template <class Task>
std::string refusalOf(Task&& task) {
    try {
        await(std::forward<Task>(task));
        return {};
    } catch (const APIError& error) {
        if (error.kind() == APIError::Kind::accessDenied)
            return "denied";
        return error.code().toStdString();
    }
}

QCoro::Task<void> call(MobileAPI& api, QString path, const char* method, std::optional<QByteArray> body = {}) {
    co_await api.send(std::move(path), QString::fromLatin1(method), std::move(body));
}

class DevBackendRights : public ::testing::Test {
protected:
    Client& signedIn(const QString& email) {
        clients.push_back(std::make_unique<Client>(backend.origin()));
        Client& client = *clients.back();
        try {
            client.signIn(email, [&] { return printed.codeFor(email); });
        } catch (const APIError&) {
            // A new address has no team yet: its bootstrap asks for onboarding.
        }
        return client;
    }

    PrintedLines printed;
    DevBackend backend{devbackendtest::printingInto(printed)};
    std::vector<std::unique_ptr<Client>> clients;
};

} // namespace

// A new account's first team makes a club of its own, as a real sign-up does, which its coach
// runs: every club section answers him with his club alone (its team, himself, its halls,
// licences and groups), what he adds there stays in it, and neither club reaches the other.
TEST_F(DevBackendRights, ANewAccountsFirstTeamMakesAClubOfItsOwnThatItsCoachRuns) {
    const auto json = [](MobileAPI& api, const QString& path, const char* method = "GET",
                         std::optional<QByteArray> body = {}) {
        const HTTPResult result = await(api.send(path, QString::fromLatin1(method), std::move(body)));
        return QJsonDocument::fromJson(result.data).object();
    };
    Client& stranger = signedIn(QStringLiteral("stranger@example.test"));
    await(call(*stranger.api, QStringLiteral("onboarding"), "POST",
               QJsonDocument(QJsonObject{{"teamName", "Beach Four"}}).toJson()));
    const auto boot = await(stranger.api->bootstrap<APIContracts::Bootstrap>());
    ASSERT_EQ(boot.teams.size(), 1);
    ASSERT_TRUE(boot.organization);
    EXPECT_EQ(boot.organization->name, "Beach Four");
    EXPECT_NE(boot.organization->id, backend.world().organization.id);
    EXPECT_EQ(json(*stranger.api, QStringLiteral("auth/me")).value("user").toObject().value("organizationId").toString(),
              boot.organization->id);

    for (const char* path : {"club", "club/referee-licences", "club/referee-duties", "club/hall-times",
                             "organization/club-groups"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(refusalOf(call(*stranger.api, QString::fromLatin1(path), "GET")), "");
    }
    const Club own = await(stranger.api->get<Club>("club"));
    EXPECT_EQ(own.organization.name, "Beach Four");
    EXPECT_TRUE(own.canEdit);
    ASSERT_EQ(own.teams.size(), 1);
    EXPECT_EQ(own.teams.first().id, boot.teams.first().id);
    ASSERT_EQ(own.people.size(), 1);
    EXPECT_EQ(own.people.first().id, boot.user.id);
    EXPECT_TRUE(json(*stranger.api, QStringLiteral("club/referee-licences")).value("licences").toArray().isEmpty());
    EXPECT_TRUE(json(*stranger.api, QStringLiteral("club/referee-duties")).value("matchEvents").toArray().isEmpty())
        << "the demo club's games are not his";
    const QJsonObject plan = json(*stranger.api, QStringLiteral("club/hall-times"));
    EXPECT_TRUE(plan.value("halls").toArray().isEmpty());
    EXPECT_EQ(plan.value("teams").toArray().size(), 1);
    EXPECT_TRUE(json(*stranger.api, QStringLiteral("organization/club-groups")).value("groups").toArray().isEmpty());

    // What he adds stays in his club.
    EXPECT_EQ(refusalOf(call(*stranger.api, QStringLiteral("club/halls"), "POST",
                             QJsonDocument(QJsonObject{{"name", "Dune Court"},
                                                       {"address", ""},
                                                       {"sections", QJsonArray{QJsonObject{{"name", "Court 1"}}}}})
                                 .toJson())),
              "");
    EXPECT_EQ(refusalOf(call(*stranger.api, QStringLiteral("organization/club-groups"), "POST",
                             QJsonDocument(QJsonObject{{"name", "Sand"}}).toJson())),
              "");
    EXPECT_EQ(json(*stranger.api, QStringLiteral("club/hall-times")).value("halls").toArray().size(), 1);

    // The demo club counts neither him nor his team nor what he added, and its administrator
    // cannot reach into his club, nor he into the demo club.
    Client& coach = signedIn(QString::fromLatin1(DemoWorld::coachEmail));
    const Club club = await(coach.api->get<Club>("club"));
    EXPECT_EQ(club.organization.id, backend.world().organization.id);
    EXPECT_EQ(club.teams.size(), 2);
    for (const Club::Member& person : club.people)
        EXPECT_NE(person.id, boot.user.id);
    for (const QJsonValue hall : json(*coach.api, QStringLiteral("club/hall-times")).value("halls").toArray())
        EXPECT_NE(hall.toObject().value("name").toString(), "Dune Court");
    for (const QJsonValue group : json(*coach.api, QStringLiteral("organization/club-groups")).value("groups").toArray())
        EXPECT_NE(group.toObject().value("name").toString(), "Sand");
    EXPECT_EQ(refusalOf(call(*coach.api,
                           QStringLiteral("club/teams/%1/coaches/%2").arg(boot.teams.first().id, club.people.first().id),
                           "PUT")),
              "NotFound")
        << "the administrator cannot reach into a team outside the club";
    EXPECT_EQ(refusalOf(call(*stranger.api,
                             QStringLiteral("club/teams/%1/coaches/%2").arg(club.teams.first().id, boot.user.id), "PUT")),
              "NotFound")
        << "nor the new club's into the demo club's";
}

// A review is read by the whole team; only its author or a coach of the team replaces or
// deletes it.
TEST_F(DevBackendRights, AReviewIsChangedOnlyByItsAuthorOrACoach) {
    Client& coach = signedIn(QString::fromLatin1(DemoWorld::coachEmail));
    Client& ana = signedIn(QStringLiteral("ana@brindlecot.test"));
    Client& ben = signedIn(QStringLiteral("ben@brindlecot.test"));
    const auto demo = await(coach.api->get<VideoReview>(QStringLiteral("video-reviews/review-demo-1")));
    ASSERT_TRUE(backend.world().member(demo.teamId, backend.world().accountForEmail("ben@brindlecot.test").value()));

    const VideoReviewInput input{QStringLiteral("Our blocks"), demo.scoutIds, {}};
    const QByteArray body = coding::encode(input, coding::wire());
    const auto made = [&](Client& author) {
        return await(author.api->requestWith<VideoReview>(QStringLiteral("teams/%1/video-reviews").arg(demo.teamId),
                                                           QStringLiteral("POST"), input));
    };
    struct Case {
        const char* what;
        Client* author; // none: the coach's demo review
        Client* changer;
        std::string expected;
    };
    const Case cases[] = {
        {"a player, the coach's review", nullptr, &ana, "denied"},
        {"a player, a teammate's review", &ana, &ben, "denied"},
        {"its author", &ana, &ana, ""},
        {"a coach, a player's review", &ana, &coach, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = c.author ? made(*c.author).id : demo.id;
        const QString path = QStringLiteral("video-reviews/") + id;
        EXPECT_EQ(refusalOf(call(*c.changer->api, path, "PUT", body)), c.expected) << "replace";
        EXPECT_EQ(refusalOf(call(*c.changer->api, path, "DELETE")), c.expected) << "delete";
        const std::string read = refusalOf(coach.api->get<VideoReview>(path));
        EXPECT_EQ(read, c.expected.empty() ? "NotFound" : "") << "the review is gone only when it was allowed";
    }
    EXPECT_EQ(await(coach.api->get<VideoReview>(QStringLiteral("video-reviews/review-demo-1"))), demo)
        << "the coach's review is as it was";
}

// A team's guests, to someone outside the team, answer as for a team that does not exist;
// a member who does not coach is refused.
TEST_F(DevBackendRights, GuestsOfATeamOutsideAnswerAsOfNoTeam) {
    Client& stranger = signedIn(QStringLiteral("stranger@example.test"));
    Client& ana = signedIn(QStringLiteral("ana@brindlecot.test"));
    const QString team = backend.world().teamsOf(*backend.world().accountForEmail("ana@brindlecot.test")).first()->id;
    const struct {
        const char* what;
        Client* caller;
        QString team;
        std::string expected;
    } cases[] = {
        {"outside, a real team", &stranger, team, "NotFound"},
        {"outside, an invented team", &stranger, QStringLiteral("team-invented"), "NotFound"},
        {"a player of the team", &ana, team, "denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(call(*c.caller->api, QStringLiteral("teams/%1/guests").arg(c.team), "GET")), c.expected);
    }
}

// A crest is the picture it says it is, and its address is not to be guessed: a page sent as a
// PNG is refused, two crests have unrelated addresses, and one is served with its type alone.
// Another team's opponents are not found, as an invented team's are: the answer tells nothing
// of which teams there are.
TEST_F(DevBackendRights, ACrestIsAPictureAtAnAddressNoOneGuesses) {
    Client& coach = signedIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QString crest = QStringLiteral("teams/team-first/player-cards/crest");
    const auto upload = [&](const QByteArray& bytes, const QString& type) {
        return coach.api->send(crest, QStringLiteral("POST"), bytes, {{QStringLiteral("Content-Type"), type}});
    };
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0');
    EXPECT_EQ(refusalOf(upload("<html><script>alert(1)</script></html>", QStringLiteral("image/png"))), "InvalidImage");
    EXPECT_EQ(refusalOf(upload(png, QStringLiteral("image/jpeg"))), "InvalidImage") << "not the type it says";
    QStringList addresses;
    for (int i = 0; i < 2; ++i) {
        const HTTPResult sent = await(upload(png, QStringLiteral("image/png")));
        addresses << QJsonDocument::fromJson(sent.data).object().value("crestImage").toString();
    }
    ASSERT_NE(addresses[0], addresses[1]);
    for (const QString& address : addresses)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("/crest/crest-[0-9a-f]{32}$")).match(address).hasMatch())
            << address.toStdString();
    const QString path = addresses[1].mid(QStringLiteral("/api/mobile/").size());
    const HTTPResult served = await(coach.api->send(path, QStringLiteral("GET")));
    EXPECT_EQ(served.data, png);
    EXPECT_EQ(served.header(QStringLiteral("X-Content-Type-Options")), "nosniff");

    Client& kira = signedIn(QStringLiteral("kira@brindlecot.test")); // a player of the other team
    EXPECT_EQ(refusalOf(call(*kira.api, QStringLiteral("teams/team-first/opponents"), "GET")), "NotFound");
    EXPECT_EQ(refusalOf(call(*kira.api, QStringLiteral("teams/team-invented/opponents"), "GET")), "NotFound");
    EXPECT_EQ(refusalOf(call(*kira.api, QStringLiteral("teams/team-u18/opponents"), "GET")), "denied")
        << "her own team's, which a coach reads";
}

// A team made today has no history: its side quests stand at nothing, with no packs dated
// before the account existed (the demo's teams keep the season it invents for them).
TEST_F(DevBackendRights, ANewTeamStartsWithNoSideQuestProgress) {
    Client& stranger = signedIn(QStringLiteral("new.coach@example.test"));
    await(call(*stranger.api, QStringLiteral("onboarding"), "POST",
               QJsonDocument(QJsonObject{{"teamName", "Beach Four"}}).toJson()));
    const auto boot = await(stranger.api->bootstrap<APIContracts::Bootstrap>());
    ASSERT_EQ(boot.teams.size(), 1);
    const auto board = await(
        stranger.api->get<SideQuests::Board>("teams/" + boot.teams.first().id + "/side-quests"));
    ASSERT_FALSE(board.quests.isEmpty());
    for (const SideQuests::Progress& progress : board.quests)
        EXPECT_EQ(progress.count, 0) << coding::raw(progress.quest).toStdString();
    EXPECT_TRUE(board.packs.isEmpty());

    Client& coach = signedIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto demo = await(coach.api->get<SideQuests::Board>("teams/team-first/side-quests"));
    qint64 invented = 0;
    for (const SideQuests::Progress& progress : demo.quests)
        invented += progress.count;
    EXPECT_GT(invented, 0) << "the demo's own teams keep their season";
}

// A team made today is served what every team starts with: player cards with the default
// Benchmarks and their settings (the backend knew only the demo's teams: "This isn't available
// anymore"), and the drill library for its trainings.
TEST_F(DevBackendRights, ANewTeamHasPlayerCardsAndTheDrillLibrary) {
    Client& stranger = signedIn(QStringLiteral("new.coach@example.test"));
    await(call(*stranger.api, QStringLiteral("onboarding"), "POST",
               QJsonDocument(QJsonObject{{"teamName", "Beach Four"}}).toJson()));
    const auto boot = await(stranger.api->bootstrap<APIContracts::Bootstrap>());
    ASSERT_EQ(boot.teams.size(), 1);
    const QString team = boot.teams.first().id;
    const HTTPResult benchmarks =
        await(stranger.api->send("teams/" + team + "/player-cards/benchmarks", QStringLiteral("GET")));
    EXPECT_FALSE(QJsonDocument::fromJson(benchmarks.data).object().value("benchmarks").toArray().isEmpty());
    EXPECT_EQ(refusalOf(call(*stranger.api, "teams/" + team + "/player-cards/settings", "GET")), "");

    EventDraft draft(boot.teams.first(), std::nullopt, QDateTime::currentDateTimeUtc());
    draft.title = QStringLiteral("Tuesday training");
    const HTTPResult made = await(stranger.api->send(QStringLiteral("events"), QStringLiteral("POST"),
                                                     coding::encode(draft.body(), coding::wire())));
    const QString eventID = QJsonDocument::fromJson(made.data).object().value("event").toObject().value("id").toString();
    ASSERT_FALSE(eventID.isEmpty()) << made.data.toStdString();
    const HTTPResult found =
        await(stranger.api->send("events/" + eventID + "/training-plan/library/search", QStringLiteral("GET")));
    qsizetype drills = 0;
    for (const QJsonValue& section : QJsonDocument::fromJson(found.data).object().value("sections").toArray())
        drills += section.toObject().value("drills").toArray().size();
    EXPECT_GT(drills, 0) << found.data.left(300).toStdString();
}
