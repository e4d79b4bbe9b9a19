// Every route of the development backend, asked by each kind of caller for things that are
// not theirs: a coach of another club, a player of the club's other team, a guest, a former
// member, an account without a team, an anonymous one, and the demo club's coach asking for
// another club's things. Each "{}" is filled with a real thing of the right kind (found from
// the segment before it in the world and the areas' state) and with an unknown one, and each
// body is sent empty and malformed. The rule: a team's thing answers 404 to someone outside
// the team whether it exists or not, and before the body is read; a club's section answers
// 403 to who does not run a club and 404 to the administrator of another one. The table is
// made from the route list, so a new route is swept as it is registered.
#include "DevBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>

using devbackend::DemoPerson;
using devbackend::DemoWorld;
using devbackend::DevBackend;

namespace {

// The routes that answer the caller's own things (or none of anyone's) by design, with the
// reason; the sweep lists them and asks nothing of them. Public routes are listed by their
// access.
struct RightsSweepOwn {
    const char* method;
    const char* pattern;
    const char* reason;
};
const RightsSweepOwn kRightsSweepOwn[] = {
    {"GET", "bootstrap", "the caller's account and teams"},
    {"GET", "auth/me", "the caller's account"},
    {"GET", "sessions", "the caller's devices"},
    {"POST", "onboarding", "makes the caller's first team"},
    {"GET", "account/locale", "the caller's setting"},
    {"PUT", "account/locale", "the caller's setting"},
    {"POST", "auth/email", "the caller's address change"},
    {"POST", "auth/email/verify", "the caller's address change"},
    {"GET", "auth/member-takeover", "the places waiting for the caller"},
    {"POST", "auth/member-takeover", "takes a place waiting for the caller"},
    {"GET", "account/calendar-feed", "the caller's feed address"},
    {"GET", "club", "the caller's club"},
    {"POST", "club/teams", "a team of the caller's club"},
    {"GET", "club/referee-licences", "the caller's club"},
    {"POST", "club/referee-licences", "the caller's club"},
    {"GET", "club/referee-duties", "the caller's club"},
    {"GET", "club/referee-duties/candidates", "the caller's club"},
    {"POST", "club/referee-duties", "the caller's club"},
    {"GET", "me/referee-licences", "the caller's licences"},
    {"GET", "me/referee-duties", "the caller's duties"},
    {"GET", "club/hall-times", "the caller's club"},
    {"POST", "club/halls", "the caller's club"},
    {"POST", "club/hall-slots", "the caller's club"},
    {"POST", "club/hall-closures/preview", "the caller's club"},
    {"POST", "club/hall-closures", "the caller's club"},
    {"GET", "organization/club-groups", "the caller's club"},
    {"POST", "organization/club-groups", "the caller's club"},
    {"DELETE", "organization", "the club the caller runs, with its deletion code"},
    {"GET", "events", "the events of the caller's teams"},
    {"POST", "events", "the team is named in the body: its coaches only (403 for anyone else)"},
    {"GET", "guest", "the caller's guest places"},
    {"GET", "rally-calls", "whether rally calls are read at all"},
    {"GET", "notifications/preferences", "the caller's settings"},
    {"PATCH", "notifications/preferences", "the caller's settings"},
    {"PUT", "notifications/devices", "the caller's device"},
    {"DELETE", "notifications/devices/{}",
     "forgets the caller's own registration of that token; the answer is the same for any token"},
    {"GET", "account", "the caller's account"},
    {"POST", "account/deletion-code", "the caller's account"},
    {"DELETE", "account", "the caller's account, with its deletion code"},
    {"POST", "web-sign-in/inspect", "a sign-in the caller's device approves"},
    {"POST", "web-sign-in/approve", "a sign-in the caller's device approves"},
};

constexpr auto kRightsSweepUnknown = "00000000-0000-4000-8000-0000000000aa";

// A thing found in the stored state: its id, the key of the list it is in, the team it
// belongs to (its own or its event's, or an enclosing record's) and the texts it holds.
struct RightsSweepThing {
    QString id;
    QString area;
    QString list;
    QString team;
    QStringList texts;
};

class RightsSweep : public ::testing::Test {
protected:
    struct ServerReplyLike {
        int status;
        QByteArray body;
    };
    struct Role {
        std::string name;
        QString account;
        // Whose things it is asked for: the team's.
        QString target;
        // It runs a club of its own (another one than the things').
        bool runsAClub = false;
        QString token;
        // The records of no team (the club's halls, licences, groups) are its own club's.
        bool clubRecordsAreItsOwn = false;
    };

    void SetUp() override {
        DemoWorld& world = backend.world();
        const QString coach = *world.accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));

        // A coach of another club: a new account whose team made a club of its own, with an
        // event of its own.
        const QString newCoach = person(QStringLiteral("newcoach@example.test"));
        const QString newCoachToken = backend.issue(newCoach).first;
        const QJsonObject made =
            ask(newCoachToken, "POST", "onboarding", QJsonDocument(QJsonObject{{"teamName", "Beach Four"}}).toJson());
        newTeam = made.value("teamId").toString();
        ASSERT_FALSE(newTeam.isEmpty());
        ask(newCoachToken, "POST", "events",
            QJsonDocument(QJsonObject{{"teamId", newTeam},
                                      {"title", "Sand session"},
                                      {"type", "TRAINING"},
                                      {"date", backend.now().addDays(2).toString(Qt::ISODate)},
                                      {"location", ""},
                                      {"description", ""}})
                .toJson());

        const QString firstTeam = QStringLiteral("team-first");
        const QString u18Player = playerOf(QStringLiteral("team-u18"), firstTeam);
        // A former member: a player of the first team no longer in it.
        const QString former = playerOf(firstTeam);
        world.team(firstTeam)->members.removeIf([&](const auto& member) { return member.userId == former; });

        const QString withoutTeam = person(QStringLiteral("newcomer@example.test"));
        DemoPerson anonymous;
        anonymous.id = QStringLiteral("anonymous-sweep");
        anonymous.name = QStringLiteral("Guest");
        world.people.append(anonymous);

        roles = {
            {"other club's coach", newCoach, firstTeam, true, newCoachToken},
            {"other team's player", u18Player, firstTeam, false, {}},
            {"guest", QStringLiteral("guest-noor"), QStringLiteral("team-u18"), false, {}},
            {"former member", former, firstTeam, false, {}},
            {"without team", withoutTeam, firstTeam, false, {}},
            {"anonymous", anonymous.id, firstTeam, false, {}},
            {"demo coach", coach, newTeam, true, {}, true},
        };
        for (Role& role : roles)
            if (role.token.isEmpty())
                role.token = backend.issue(role.account).first;
        things = storedThings();
    }

    QString person(const QString& email) {
        DemoPerson person;
        person.id = backend.newID(QStringLiteral("account"));
        person.name = email.section(u'@', 0, 0);
        person.email = email;
        backend.world().people.append(person);
        return person.id;
    }

    // A player of the team with an account, and in no place of the other team.
    QString playerOf(const QString& team, const QString& notOf = QString()) const {
        for (const auto& member : backend.world().team(team)->members)
            if (member.role == u"PLAYER" && member.status == u"ACTIVE" && !member.user.isUnclaimed &&
                backend.world().person(member.userId) &&
                (notOf.isEmpty() || !backend.world().answerer(notOf, member.userId)))
                return member.userId;
        return {};
    }

    ServerReplyLike answer(const QString& token, const QString& method, const QString& path, const QByteArray& body) {
        devserver::ServerRequest request;
        request.method = method;
        request.path = QStringLiteral("/api/mobile/") + path;
        request.headers = {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}};
        request.body = body;
        const devserver::ServerReply reply = backend.answer(request);
        return {reply.status, reply.body};
    }

    // Whether the route's rights for the caller are decided before the body is read.
    static bool decidedOnHead(const QString& family, bool clubSection, const Role& role) {
        static const std::set<QString> owned{"teams",         "events",      "match-scout-drafts", "match-scouts",
                                             "match-videos",  "video-reviews", "my-reports",       "drill-categories",
                                             "library-drills", "training-blocks"};
        return clubSection ? !role.runsAClub : owned.count(family) > 0;
    }

    // The answer decided from a head that announces a body, if any.
    std::optional<ServerReplyLike> headAnswer(const QString& token, const QString& method, const QString& path) {
        devserver::ServerRequest head;
        head.method = method;
        head.path = QStringLiteral("/api/mobile/") + path;
        head.headers = {{"authorization", "Bearer " + token.toUtf8()}, {"content-length", "1000000"}};
        const std::optional<devserver::ServerReply> reply = backend.answerHead(head);
        if (!reply)
            return std::nullopt;
        return ServerReplyLike{reply->status, reply->body};
    }

    QJsonObject ask(const QString& token, const char* method, const char* path, const QByteArray& body) {
        return QJsonDocument::fromJson(
                   answer(token, QString::fromLatin1(method), QString::fromLatin1(path), body).body)
            .object();
    }

    // Every record with an id in the world and the areas' state.
    std::vector<RightsSweepThing> storedThings() const {
        std::vector<RightsSweepThing> found;
        QString area;
        std::map<QString, QString> eventTeams;
        for (const Event& event : backend.world().events)
            eventTeams[event.id] = event.teamId.value_or(QString());
        // The texts of enclosing records count as the thing's: a session's device is the account's.
        const std::function<void(const QJsonValue&, const QString&, const QString&, const QStringList&)> walk =
            [&](const QJsonValue& value, const QString& list, const QString& team, const QStringList& around) {
                if (value.isArray()) {
                    for (const QJsonValue item : value.toArray())
                        walk(item, list, team, around);
                    return;
                }
                if (!value.isObject())
                    return;
                const QJsonObject object = value.toObject();
                QString own = team;
                if (object.value("teamId").isString())
                    own = object.value("teamId").toString();
                else if (object.value("eventId").isString() && eventTeams.count(object.value("eventId").toString()))
                    own = eventTeams[object.value("eventId").toString()];
                else if (list == u"teams" && object.value("id").isString())
                    own = object.value("id").toString();
                RightsSweepThing thing{object.value("id").toString(), area, list, own, around};
                for (auto it = object.begin(); it != object.end(); ++it)
                    if (it.value().isString())
                        thing.texts << it.value().toString();
                if (!thing.id.isEmpty())
                    found.push_back(thing);
                for (auto it = object.begin(); it != object.end(); ++it)
                    walk(it.value(), it.value().isArray() ? it.key() : list, own, thing.texts);
            };
        QJsonObject world = coding::encodeJson(backend.world(), coding::wire()).toObject();
        world.remove("areas");
        walk(world, QString(), QString(), {});
        for (const devbackend::Area* each : backend.areasAs<devbackend::Area>()) {
            area = each->name();
            walk(each->save(), QString(), QString(), {});
        }
        return found;
    }

    // Real things of the kind the segment names, of the team (or of no team), none of them
    // the caller's own.
    QStringList realOf(const QString& kind, const Role& role) const {
        static const std::set<QString> people{"members", "rsvp", "positions", "players", "coaches", "administrators"};
        const DemoWorld& world = backend.world();
        QStringList ids;
        if (kind == u"teams")
            return {role.target};
        if (kind == u"events") {
            // The latest match (with its plan, scouts and video) and the next training (its
            // plan, points and groups).
            const Event* match = nullptr;
            const Event* training = nullptr;
            for (const Event& event : world.events) {
                if (event.teamId != role.target)
                    continue;
                if (event.type == u"GAME" && (event.date < backend.now() || !match))
                    match = &event;
                if (event.type == u"TRAINING" && (!training || training->date < backend.now()))
                    training = &event;
            }
            for (const Event* event : {match, training})
                if (event)
                    ids << event->id;
            return ids;
        }
        if (people.count(kind)) {
            for (const auto& member : world.team(role.target)->members)
                if (member.userId != role.account)
                    return {member.userId};
            return {};
        }
        // The best named: the area of that name ("my-reports", "myReports"), else a list of that
        // name, else of its last word ("training-blocks", "blocks"); the team's before those of none.
        const QString last = kind.section(u'-', -1);
        QString camel;
        for (const QString& word : kind.split(u'-'))
            camel += camel.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
        const auto score = [&](const RightsSweepThing& thing) {
            if (thing.area == camel && (thing.list == last || thing.list.isEmpty()))
                return 3;
            return thing.list == kind ? 2 : thing.list == last ? 1 : 0;
        };
        int best = 0;
        for (const RightsSweepThing& thing : things)
            best = std::max(best, score(thing));
        QStringList untied;
        for (const RightsSweepThing& thing : things) {
            if (best == 0 || score(thing) != best || thing.texts.contains(role.account))
                continue;
            if (thing.team == role.target)
                ids.append(thing.id);
            else if (thing.team.isEmpty() && !role.clubRecordsAreItsOwn)
                untied.append(thing.id);
        }
        return (ids + untied).mid(0, 1);
    }

    DevBackend backend;
    QString newTeam;
    std::vector<Role> roles;
    std::vector<RightsSweepThing> things;
};

} // namespace

TEST_F(RightsSweep, NoCallerReachesAThingNotTheirsAndOutsidersLearnNothing) {
    std::map<std::pair<QString, QString>, const char*> own;
    for (const RightsSweepOwn& entry : kRightsSweepOwn)
        own[{QString::fromLatin1(entry.method), QString::fromLatin1(entry.pattern)}] = entry.reason;

    std::set<std::pair<QString, QString>> seen;
    std::ostringstream table;
    std::ostringstream faults;
    std::ostringstream listed;
    std::map<std::string, std::string> kinds; // what each "{}" was filled with for the first caller
    for (const DevBackend::RouteInfo& route : backend.routes()) {
        if (!seen.insert({route.method, route.pattern}).second)
            continue;
        const QString line = route.method + u' ' + route.pattern;
        if (route.access == DevBackend::Access::publicRoute) {
            listed << "  " << line.toStdString() << ": public (the secret in its address, or none needed)\n";
            continue;
        }
        if (const auto found = own.find({route.method, route.pattern}); found != own.end()) {
            listed << "  " << line.toStdString() << ": " << found->second << '\n';
            continue;
        }
        const QStringList segments = route.pattern.split(u'/');
        if (!segments.contains(QStringLiteral("{}"))) {
            faults << line.toStdString() << ": names no thing; list it with the reason it is the caller's own\n";
            continue;
        }
        const bool clubSection = segments.first() == u"club" || segments.first() == u"organization";
        table << line.toStdString();
        for (const Role& role : roles) {
            const int expected = clubSection && !role.runsAClub ? 403 : 404;
            // Each "{}" real, each unknown, and (with two or more) the first real and the rest unknown.
            std::vector<QStringList> fills(3);
            std::vector<QStringList> secondReal(1);
            for (qsizetype i = 0; i < segments.size(); ++i) {
                if (segments[i] != u"{}")
                    continue;
                const QString kind = i > 0 ? segments[i - 1] : QString();
                const QStringList real = realOf(kind, role);
                if (&role == &roles.front())
                    kinds[kind.toStdString()] = real.join(QStringLiteral(", ")).toStdString();
                const QString unknown = QString::fromLatin1(kRightsSweepUnknown);
                fills[0] << real.value(0, unknown);
                fills[1] << unknown;
                fills[2] << (fills[2].isEmpty() ? real.value(0, unknown) : unknown);
                secondReal[0] << real.value(1, real.value(0, unknown));
            }
            fills.push_back(secondReal[0]);
            const bool withBody = route.method != u"GET" && route.method != u"DELETE";
            const std::vector<QByteArray> bodies =
                withBody ? std::vector<QByteArray>{"{}", "{"} : std::vector<QByteArray>{QByteArray()};
            std::set<int> answers;
            for (const QStringList& fill : fills) {
                QStringList path = segments;
                qsizetype next = 0;
                for (QString& segment : path)
                    if (segment == u"{}")
                        segment = QString::fromUtf8(QUrl::toPercentEncoding(fill[next++]));
                // Decided from the head alone, so that nothing of a body is read for it: a team's or
                // an owner's thing, and a club's section for who runs no club. (Which of its club's
                // things a club's runner names is read with the request.)
                const auto head = headAnswer(role.token, route.method, path.join(u'/'));
                if (decidedOnHead(segments.first(), clubSection, role) && (!head || head->status != expected))
                    faults << line.toStdString() << " as " << role.name << " (" << path.join(u'/').toStdString()
                           << "), from the head: " << (head ? head->status : 0) << " where " << expected
                           << " is the rule\n";
                for (const QByteArray& body : bodies) {
                    const auto reply = answer(role.token, route.method, path.join(u'/'), body);
                    answers.insert(reply.status);
                    if (reply.status != expected)
                        faults << line.toStdString() << " as " << role.name << " (" << path.join(u'/').toStdString()
                               << ", body " << (body.isEmpty() ? "none" : body.constData()) << "): " << reply.status
                               << " where " << expected << " is the rule\n";
                }
            }
            table << " | " << role.name << ':';
            for (const int status : answers)
                table << ' ' << status << (status == expected ? "" : "!");
        }
        table << '\n';
    }
    std::cout << "Routes answering the caller's own by design:\n" << listed.str() << "\nThe things asked for, by kind:\n";
    for (const auto& [kind, ids] : kinds)
        std::cout << "  " << kind << ": " << (ids.empty() ? "(none in the demo world: an unknown id only)" : ids) << '\n';
    std::cout << "\nThe sweep:\n" << table.str();
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

// "Invite guests › Players of other teams" offers the club's own players only: neither club
// sees the other's, and a player of another club cannot be invited by naming her.
TEST_F(RightsSweep, GuestCandidatesAreTheClubsOwnPlayers) {
    DemoWorld& world = backend.world();
    // A player in the new club's team.
    devbackend::DemoTeam& beach = *world.team(newTeam);
    TeamMember player = beach.members.first();
    player.id = newTeam + QStringLiteral("-player");
    player.userId = person(QStringLiteral("sandy@example.test"));
    player.role = QStringLiteral("PLAYER");
    player.user.id = player.userId;
    player.user.name = QStringLiteral("Sandy");
    beach.members.append(player);
    const Role& newCoach = roles.front();
    const Role& demoCoach = roles.back();

    const auto candidateTeams = [&](const Role& coach, const QString& team) {
        QString training;
        for (const Event& event : world.events)
            if (event.teamId == team && event.type == u"TRAINING" && event.date > backend.now() && training.isEmpty())
                training = event.id;
        const auto reply = answer(coach.token, "GET", "events/" + training + "/guest-invitation", {});
        EXPECT_EQ(reply.status, 200);
        std::set<QString> teams;
        // The players of other teams (the team's own guests name no team).
        for (const QJsonValue candidate :
             QJsonDocument::fromJson(reply.body).object().value("candidates").toArray())
            if (const QJsonValue team = candidate.toObject().value("team"); team.isObject())
                teams.insert(team.toObject().value("id").toString());
        return std::pair{training, teams};
    };
    const auto [demoTraining, demoOffered] = candidateTeams(demoCoach, QStringLiteral("team-first"));
    EXPECT_EQ(demoOffered, std::set<QString>{QStringLiteral("team-u18")}) << "the club's other team only";
    const auto [beachTraining, beachOffered] = candidateTeams(newCoach, newTeam);
    EXPECT_TRUE(beachOffered.empty()) << "a club of one team has nobody to offer";

    const auto invite = [&](const Role& coach, const QString& training, const QString& guest) {
        return answer(coach.token, "POST", "events/" + training + "/guest-invitation",
                      QJsonDocument(QJsonObject{{"guestIds", QJsonArray{guest}},
                                                {"message", "Join us"},
                                                {"maxPlayers", 4}})
                          .toJson())
            .status;
    };
    EXPECT_EQ(invite(newCoach, beachTraining, playerOf(QStringLiteral("team-first"))), 404);
    EXPECT_EQ(invite(demoCoach, demoTraining, player.userId), 404);
}

// Only the uploader ends an upload, as only the uploader sends its parts: a teammate's
// "complete" leaves the coach's upload going.
TEST_F(RightsSweep, OnlyTheUploaderCompletesAnUpload) {
    const Role& demoCoach = roles.back();
    const QString coachToken = demoCoach.token;
    const QString player = backend.issue(playerOf(QStringLiteral("team-first"))).first;
    const QString match = realOf(QStringLiteral("events"), Role{"", demoCoach.account, "team-first", true, {}, false})
                              .first();
    const auto made = answer(coachToken, "POST", "events/" + match + "/match-videos",
                             QJsonDocument(QJsonObject{{"cameraLabel", "Baseline"},
                                                       {"sizeBytes", 1024},
                                                       {"durationSec", 10},
                                                       {"resolution", "720p"}})
                                 .toJson());
    ASSERT_EQ(made.status, 201);
    const QString video = QJsonDocument::fromJson(made.body).object().value("id").toString();

    EXPECT_EQ(answer(player, "POST", "match-videos/" + video + "/complete", R"({"parts":[]})").status, 404);
    const auto parts = answer(coachToken, "POST", "match-videos/" + video + "/part-urls", R"({"partNumbers":[1]})");
    EXPECT_EQ(parts.status, 200) << "the upload still goes on";
    EXPECT_EQ(answer(coachToken, "POST", "match-videos/" + video + "/complete", R"({"parts":[]})").status, 200)
        << "its uploader ends it";
}
