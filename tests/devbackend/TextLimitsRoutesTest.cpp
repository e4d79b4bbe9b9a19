// The development backend keeps every free text it stores to the limit the client's field
// holds it to, counted as people count characters: one past the limit is refused with the
// route's own error, the limit itself is stored, however many code units its characters take.
#include "DevBackendFixture.h"

#include "base/coding/Coding.h"
#include "events/EventDraft.h"
#include "events/TextLength.h"
#include "matches/MatchPlanContracts.h"
#include "planner/data/PlannerContracts.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkValueText.h"
#include "scouting/services/PrivateMatchScout.h"
#include "video/MatchVideoBodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;

namespace {

// `n` characters, each an "e" with a combining accent: two code units that count once.
QString textLimitsAccented(qsizetype n) {
    // Three characters come out as six code units, so a limit that counted code units would refuse
    // these texts at about half their allowed length.
    return QStringLiteral("e\u0301").repeated(n);
}

// The error code a request ends with, or "" when it is stored.
std::string textLimitsOutcome(MobileAPI& api, const QString& path, const char* method, const QJsonObject& body) {
    // A stored request gives the empty string and its response is dropped. Only an APIError is
    // turned into a result; any other exception escapes and fails the test that called this.
    try {
        await(api.send(path, QString::fromLatin1(method), QJsonDocument(body).toJson(QJsonDocument::Compact)));
        return {};
    } catch (const APIError& error) {
        return error.code().toStdString();
    }
}

// Turns an encoded request back into an object, so that bodies built from the client's own types
// can sit in the same table as bodies written out by hand. Bytes that do not hold a JSON object
// would give an empty one.
QJsonObject textLimitsJson(const QByteArray& encoded) {
    return QJsonDocument::fromJson(encoded).object();
}

} // namespace

// Sends each body twice, one character past the limit and then exactly at it, so a limit set too
// low fails as surely as one set too high. The rows build on each other through the plans they
// start.
TEST(DevBackendTextLimits, EveryStoredTextKeepsToItsFieldsLimit) {
    // Declared before the backend that prints into it, so it is destroyed after it. The sign-in
    // below takes the same lines.
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const DemoWorld& world = backend.world();
    const QString team = world.teams.first().id;
    // Upcoming events of the first team, by id. Whatever is not a TRAINING counts as a game here.
    QStringList trainings, games;
    for (const Event& event : world.events)
        if (event.teamId == team && event.date > QDateTime::currentDateTimeUtc())
            (event.type == u"TRAINING" ? trainings : games) << event.id;
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    // Matches without a plan yet, for plans started here.
    std::stable_partition(games.begin(), games.end(), [&](const QString& id) {
        // One read per match. Those that answer without a plan move to the front, and both groups
        // keep the order they had, so games[0] and games[1] are the ones to start plans on.
        return !await(api->get<MatchPlanContracts::Read>("events/" + id + "/match-plan")).plan;
    });
    // The rows index trainings[0] and games[0] to games[3], so the test has to stop here when the
    // demo holds fewer.
    ASSERT_GE(trainings.size(), 1);
    ASSERT_GE(games.size(), 4);
    // Checking games[1] is enough for both: after the partition, a match without a plan in second
    // place means the first has none either.
    ASSERT_FALSE(await(api->get<MatchPlanContracts::Read>("events/" + games[1] + "/match-plan")).plan);

    // Only the three texts vary from row to row. A default QString passed for one of them goes out
    // as an empty JSON string, not as null.
    const auto event = [&](const QString& title, const QString& location, const QString& description) {
        return QJsonObject{{"teamId", team},
                           {"title", title},
                           {"type", "TRAINING"},
                           {"date", "2027-01-12T18:00:00.000Z"},
                           {"location", location},
                           {"description", description},
                           {"rsvpReminderMinutesBefore", QJsonValue::Null}};
    };
    const auto scout = [&](const QString& home, const QString& away, const QString& competition) {
        PrivateDraftSave save;
        // New ids on every call, so the body past the limit and the one at it are separate drafts
        // and separate mutations. With shared ids the second could be taken for a repeat of the
        // first.
        save.draftId = QUuid::createUuid();
        save.mutationId = QUuid::createUuid();
        save.document.teams.home.name = home;
        save.document.teams.away.name = away;
        save.document.competition = competition;
        save.sourceDevice = {QStringLiteral("DEVICE"), QStringLiteral("Desktop")};
        return textLimitsJson(coding::encode(save, coding::wire()));
    };
    // Size and duration stay fixed at values the route accepts, which the row at the limit proves.
    // The refusal names all three, so a bad size here would look just like a label that is too
    // long.
    const auto video = [](const QString& camera) {
        MatchVideoCreateRequest body;
        body.cameraLabel = camera;
        body.sizeBytes = 1000;
        body.durationSec = 60;
        return textLimitsJson(coding::encode(body, coding::wire()));
    };
    const QString ok = QStringLiteral("Ok");
    const qsizetype category = PlannerContracts::kLongestCategoryLabel;
    const qsizetype opponent = MatchPlanContracts::kLongestOpponentName;
    const qsizetype number = MatchPlanContracts::kLongestMatchNumber;
    // A complete card with one player and everything else empty, so that only the label or the
    // notes can be the reason for a refusal.
    const auto card = [](const QString& label, const QString& notes) {
        return QJsonObject{{"label", label},
                           {"players", QJsonArray{QJsonObject{{"jerseyNumber", 7}, {"name", "Berg"}, {"position", QJsonValue::Null}}}},
                           {"notes", notes},
                           {"block", ""},
                           {"attackDirections", QJsonArray{}}};
    };
    // The numbers and the unit are the same in both bodies of the row, which leaves the name as
    // the only difference.
    const auto benchmark = [](const QString& name) {
        PlayerCards::Definition definition;
        definition.name = name;
        definition.unit = QStringLiteral("cm");
        definition.direction = PlayerCards::Direction::higher;
        definition.floor = 40;
        definition.teamTarget = 65;
        return textLimitsJson(coding::encode(definition, coding::wire()));
    };
    // One route and one text: `past` must end with `refusal`, `atLimit` must be stored. The
    // refusal is compared with the error's code, which for some routes is a whole sentence.
    struct Row {
        const char* name;
        QString path;
        const char* method;
        QJsonObject past, atLimit;
        std::string refusal;
    };
    // Order matters. "new opponent" starts the plan on games[0] that the card rows add to, and
    // "match number" starts the one on games[1] that "changed match number" patches. The card
    // notes are measured in code units: for a limit of 10, five accented letters fill it and the
    // "x" makes 11. That needs an even limit; with 11, the same text would just fit. The 60 in the
    // category message is written out, so a new limit has to be changed there too.
    const QList<Row> rows{
        {"event title", "events", "POST", event(textLimitsAccented(EventDraft::longestTitle + 1), {}, {}),
         event(textLimitsAccented(EventDraft::longestTitle), {}, {}), "InvalidTitle"},
        {"event location", "events", "POST", event(ok, textLimitsAccented(EventDraft::longestLocation + 1), {}),
         event(ok, textLimitsAccented(EventDraft::longestLocation), {}), "InvalidLocation"},
        {"event description", "events", "POST", event(ok, {}, textLimitsAccented(EventDraft::longestDescription + 1)),
         event(ok, {}, textLimitsAccented(EventDraft::longestDescription)), "InvalidDescription"},
        {"guest name", "events/" + trainings[0] + "/guests", "POST", {{"name", textLimitsAccented(kLongestGuestName + 1)}},
         {{"name", textLimitsAccented(kLongestGuestName)}}, "InvalidName"},
        {"drill category", "events/" + trainings[0] + "/training-plan/categories", "POST",
         {{"label", textLimitsAccented(category + 1)}}, {{"label", textLimitsAccented(category)}},
         "A category name can be up to 60 characters."},
        {"new opponent", "events/" + games[0] + "/match-plan", "POST", {{"opponent", QJsonObject{{"name", textLimitsAccented(opponent + 1)}}}},
         {{"opponent", QJsonObject{{"name", textLimitsAccented(opponent)}}}}, "InvalidMatchPlan"},
        {"match number", "events/" + games[1] + "/match-plan", "POST",
         {{"opponent", QJsonObject{{"name", ok}}}, {"matchNumber", textLimitsAccented(number + 1)}},
         {{"opponent", QJsonObject{{"name", ok}}}, {"matchNumber", textLimitsAccented(number)}}, "InvalidMatchPlan"},
        {"changed match number", "events/" + games[1] + "/match-plan", "PATCH", {{"matchNumber", textLimitsAccented(number + 1)}},
         {{"matchNumber", textLimitsAccented(number)}}, "InvalidMatchPlan"},
        {"camera name", "events/" + games[2] + "/match-videos", "POST", video(textLimitsAccented(kLongestCameraLabel + 1)),
         video(textLimitsAccented(kLongestCameraLabel)), "A match video needs a camera label, a size and a duration."},
        {"scout's home team", "events/" + games[3] + "/match-scout-drafts", "POST",
         scout(textLimitsAccented(kLongestScoutTeamName + 1), ok, ok), scout(textLimitsAccented(kLongestScoutTeamName), ok, ok), "BadRequest"},
        {"scout's away team", "events/" + games[3] + "/match-scout-drafts", "POST",
         scout(ok, textLimitsAccented(kLongestScoutTeamName + 1), ok), scout(ok, textLimitsAccented(kLongestScoutTeamName), ok), "BadRequest"},
        // A card of the plan the rows above started: its label in characters as people count
        // them, its notes and block in UTF-16 units (two a character here, so half of them).
        {"card label", "events/" + games[0] + "/match-plan/cards", "POST",
         card(textLimitsAccented(MatchPlanContracts::kLongestCardLabel + 1), {}),
         card(textLimitsAccented(MatchPlanContracts::kLongestCardLabel), {}), "InvalidMatchPlan"},
        {"card notes", "events/" + games[0] + "/match-plan/cards", "POST",
         card(ok, textLimitsAccented(MatchPlanContracts::kLongestCardText / 2) + QStringLiteral("x")),
         card(ok, textLimitsAccented(MatchPlanContracts::kLongestCardText / 2)), "InvalidMatchPlan"},
        {"benchmark name", "teams/" + team + "/player-cards/benchmarks", "POST",
         benchmark(textLimitsAccented(PlayerCards::kLongestBenchmarkName + 1)),
         benchmark(textLimitsAccented(PlayerCards::kLongestBenchmarkName)),
         QStringLiteral("Enter a name up to %1 characters.").arg(PlayerCards::kLongestBenchmarkName).toStdString()},
        {"club group name", "organization/club-groups", "POST", {{"name", textLimitsAccented(PlayerCards::kLongestGroupName + 1)}},
         {{"name", textLimitsAccented(PlayerCards::kLongestGroupName)}},
         QStringLiteral("Enter a name up to %1 characters.").arg(PlayerCards::kLongestGroupName).toStdString()},
        {"scout's competition", "events/" + games[3] + "/match-scout-drafts", "POST",
         scout(ok, ok, textLimitsAccented(kLongestScoutCompetition + 1)), scout(ok, ok, textLimitsAccented(kLongestScoutCompetition)),
         "BadRequest"},
    };
    for (const Row& row : rows) {
        // Names the row in a failure. The checks are EXPECTs, so one failing row does not hide the
        // ones after it.
        SCOPED_TRACE(row.name);
        // The refused body goes first, so a route that starts a plan still meets a match without
        // one. Stored in the other order, the second request would be about a match that already
        // has its plan.
        EXPECT_EQ(textLimitsOutcome(*api, row.path, row.method, row.past), row.refusal);
        EXPECT_EQ(textLimitsOutcome(*api, row.path, row.method, row.atLimit), "");
    }

    // A category renamed past the limit is refused as a new one is.
    QString created;
    // Looks up the id of the category the "drill category" row stored. QString compares code units
    // without normalising, so this also needs the label to come back with letter and accent still
    // separate.
    const QByteArray list = await(api->send("events/" + trainings[0] + "/training-plan/categories", "GET")).data;
    for (const QJsonValue& c : QJsonDocument::fromJson(list).object().value("categories").toArray())
        if (c.toObject().value("label").toString() == textLimitsAccented(category))
            created = c.toObject().value("id").toString();
    // Without an id the paths below would name no category, and their outcome would say nothing
    // about the limit.
    ASSERT_FALSE(created.isEmpty());
    EXPECT_EQ(textLimitsOutcome(*api, "drill-categories/" + created, "PATCH", {{"label", textLimitsAccented(category + 1)}}),
              "A category name can be up to 60 characters.");
    // The same id takes a short label, which shows that the refusal above came from the length and
    // not from the route or the id.
    EXPECT_EQ(textLimitsOutcome(*api, "drill-categories/" + created, "PATCH", {{"label", ok}}), "");
}

namespace {

// The JSON of `body` with each "@lone@" in it written as a half of a surrogate pair, which no
// QString of the client would send but any other sender may.
QByteArray textRulesJson(const QJsonObject& body) {
    return QJsonDocument(body).toJson(QJsonDocument::Compact).replace("@lone@", "\\ud800");
}

// Takes finished bytes where textLimitsOutcome takes an object, because a body with the lone half
// in it cannot go through QJsonDocument again unchanged.
std::string textRulesOutcome(MobileAPI& api, const QString& path, const QString& method, const QByteArray& body) {
    try {
        await(api.send(path, method, body));
        return {};
    } catch (const APIError& error) {
        return error.code().toStdString();
    }
}

} // namespace

// What is not text a person typed (only invisible characters, a right-to-left override, a
// NUL, half a surrogate pair, a pile of marks on one letter) is refused in every free text
// with the route's own error; names of every script, with marks, joiners and apostrophes,
// are stored.
TEST(DevBackendTextLimits, TextsThatAreNotTextAreRefusedInEveryField) {
    // Eight fields times nine texts, 72 requests in all: 40 to be refused and 32 to be stored.
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const DemoWorld& world = backend.world();
    const QString team = world.teams.first().id;
    QStringList trainings, games;
    for (const Event& event : world.events)
        if (event.teamId == team && event.date > QDateTime::currentDateTimeUtc())
            (event.type == u"TRAINING" ? trainings : games) << event.id;
    // One training and one match are enough. None of these fields needs a match without a plan, so
    // the matches are not sorted as they are above.
    ASSERT_GE(trainings.size(), 1);
    ASSERT_GE(games.size(), 1);
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);

    // The location stays empty because it is not one of the fields tried here.
    const auto event = [&](const QString& title, const QString& description) {
        return QJsonObject{{"teamId", team}, {"title", title}, {"type", "TRAINING"}, {"date", "2027-01-12T18:00:00.000Z"},
                           {"location", ""}, {"description", description}, {"rsvpReminderMinutesBefore", QJsonValue::Null}};
    };
    // Called once for each text, again with new ids, so a draft stored for one name cannot affect
    // the answer to the next.
    const auto scout = [](const QString& home) {
        PrivateDraftSave save;
        save.draftId = QUuid::createUuid();
        save.mutationId = QUuid::createUuid();
        save.document.teams.home.name = home;
        save.document.teams.away.name = QStringLiteral("Ok");
        save.sourceDevice = {QStringLiteral("DEVICE"), QStringLiteral("Desktop")};
        return textLimitsJson(coding::encode(save, coding::wire()));
    };
    const auto benchmark = [](const QString& name) {
        PlayerCards::Definition definition;
        definition.name = name;
        definition.unit = QStringLiteral("cm");
        definition.direction = PlayerCards::Direction::higher;
        definition.floor = 40;
        definition.teamTarget = 65;
        return textLimitsJson(coding::encode(definition, coding::wire()));
    };
    // `body` puts any text into a request that is otherwise valid, and a single refusal stands for
    // every kind of bad text in that field.
    struct Field {
        const char* name;
        QString path;
        const char* method;
        std::function<QJsonObject(const QString&)> body;
        std::string refusal;
    };
    // A benchmark name that is not text gets "InvalidName", while one that is too long gets the
    // sentence with the limit. Club groups and drill categories answer both with the same
    // sentence.
    const QList<Field> fields{
        {"guest name", "events/" + trainings[0] + "/guests", "POST", [](const QString& t) { return QJsonObject{{"name", t}}; },
         "InvalidName"},
        {"event title", "events", "POST", [&](const QString& t) { return event(t, {}); }, "InvalidTitle"},
        {"event description", "events", "POST", [&](const QString& t) { return event(QStringLiteral("Ok"), t); },
         "InvalidDescription"},
        {"answer's reason", "events/" + games[0] + "/rsvp", "PUT",
         [](const QString& t) { return QJsonObject{{"status", "NO"}, {"reason", t}}; }, "InvalidStatus"},
        {"drill category", "events/" + trainings[0] + "/training-plan/categories", "POST",
         [](const QString& t) { return QJsonObject{{"label", t}}; }, "A category name can be up to 60 characters."},
        {"benchmark name", "teams/" + team + "/player-cards/benchmarks", "POST", benchmark, "InvalidName"},
        {"club group name", "organization/club-groups", "POST", [](const QString& t) { return QJsonObject{{"name", t}}; },
         QStringLiteral("Enter a name up to %1 characters.").arg(PlayerCards::kLongestGroupName).toStdString()},
        {"scout's home team", "events/" + games[0] + "/match-scout-drafts", "POST", scout, "BadRequest"},
    };
    // The letter with 5,000 marks is 5001 code units but one character as people count, so a
    // character limit alone would let it through. The emoji hold U+200D, itself invisible, so
    // invisible characters cannot simply be banned: the first text is refused for having nothing
    // else.
    const struct {
        const char* what;
        QString text;
        bool stored;
    } texts[] = {
        {"only invisible characters", QStringLiteral("\u200B\u2060\u3164"), false},
        {"a right-to-left override", QStringLiteral("Ana \u202Egreb"), false},
        {"a NUL", QStringLiteral("Ana") + QChar(0) + QStringLiteral("Berg"), false},
        {"half a surrogate pair", QStringLiteral("Ana @lone@Berg"), false},
        {"5,000 marks on one letter", QStringLiteral("a") + QStringLiteral("\u0301").repeated(5000), false},
        {"accents", QStringLiteral("Zoë Ångström-Núñez"), true},
        {"Chinese", QStringLiteral("王小明"), true},
        {"emoji with joiners", QStringLiteral("Mia \U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 \U0001F3F3\uFE0F\u200D\U0001F308"), true},
        {"an apostrophe", QStringLiteral("Siobhán O'Brien"), true},
    };
    for (const Field& field : fields) {
        for (const auto& text : texts) {
            // Both names are needed to find a failure, since each field meets each text.
            SCOPED_TRACE(std::string(field.name) + ", " + text.what);
            EXPECT_EQ(textRulesOutcome(*api, field.path, QString::fromLatin1(field.method), textRulesJson(field.body(text.text))),
                      text.stored ? std::string() : field.refusal);
        }
    }
}
