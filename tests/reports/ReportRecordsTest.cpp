// The report records: the three number formatters, the point sums, the flat person
// and zone lines, the strict decoding of report answers, the frame filters, and the
// bodies that choose a counted scout and set the season's days.
#include "reports/ReportFrame.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportSentenceReport.h"
#include "reports/ReportZones.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Report;

namespace {

// Both texts are built from their code points, an en dash and a true minus sign, because neither
// equals the ASCII hyphen that percentText writes for a negative value.
const QString kDash = QString(QChar(0x2013));
const QString kMinus = QString(QChar(0x2212));

// Text that is not a JSON object comes back as an empty object instead of an error, so a mistyped
// literal on the expected side shows up as a comparison with {}.
QJsonObject parse(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// The object is first written out as compact bytes, so a test goes through the byte decoder with
// the wire coding. A refused object throws DecodeError out of here.
template <class T>
T decoded(const QJsonObject& object) {
    return coding::decode<T>(QJsonDocument(object).toJson(QJsonDocument::Compact), coding::wire());
}

// A DecodeError is the one exception taken as a refusal. Anything else passes through and fails
// the test, so an unrelated error cannot look like strict decoding.
template <class T>
bool decodes(const QJsonObject& object) {
    try {
        decoded<T>(object);
        return true;
    } catch (const coding::DecodeError&) {
        return false;
    }
}

QJsonObject season() {
    return {{"name", "2026/27"}, {"startsOn", "2026-07-01"}, {"endsOn", "2027-06-30"}, {"source", "default"}};
}

// The milliseconds in updatedAt are there on purpose, since a later test checks that the 250
// survives decoding.
QJsonObject candidateJson(bool inProgress, QJsonArray setScores = {}) {
    return {{"kind", "scout"},        {"id", "c1"},           {"author", QJsonObject{{"id", "u1"}}},
            {"source", "app"},        {"inProgress", inProgress}, {"hasVideo", false},
            {"hasExactVideoTimes", false}, {"touchCount", 12}, {"setScores", setScores},
            {"updatedAt", "2026-10-01T18:00:00.250Z"}};
}

// Status and counted scout are independent arguments, so a match can be "counted" without naming a
// candidate. Without a candidate the key is left out, not written as null.
QJsonObject matchJson(const QString& id, const QString& status, std::optional<QJsonObject> counted = std::nullopt) {
    QJsonObject match{{"eventId", id}, {"title", "Home vs " + id}, {"date", "2026-10-01T18:00:00Z"},
                      {"status", status}, {"candidateCount", 1}};
    if (counted)
        match.insert("counted", *counted);
    return match;
}

// There is no setNumber here, so the tests built on this frame also show that a missing one is
// accepted.
QJsonObject frameJson(QJsonArray matches = {}) {
    return {{"scope", "season"}, {"season", season()}, {"canChooseScouts", true}, {"matches", matches}};
}

// The figures agree with each other. Points are 5 kills + 2 aces + 1 block = 8, point errors are 1
// attack error + 1 blocked + 1 serve error + 1 reception error = 4, and the efficiency is (5 - 1 -
// 1) / 12 = 0.25. The two dig errors are not part of the 4.
QJsonObject numbersJson() {
    return {{"sets", 3},
            {"attack", QJsonObject{{"kills", 5}, {"errors", 1}, {"blocked", 1}, {"total", 12}}},
            {"serve", QJsonObject{{"aces", 2}, {"errors", 1}, {"total", 10}}},
            {"reception", QJsonObject{{"perfect", 3}, {"positive", 6}, {"errors", 1}, {"total", 9}}},
            {"dig", QJsonObject{{"digs", 4}, {"errors", 2}, {"total", 6}}},
            {"block", QJsonObject{{"points", 1}, {"errors", 0}, {"total", 2}}},
            {"attackEfficiency", 0.25},
            {"points", 8},
            {"pointErrors", 4}};
}

// The line is a parameter so that a test can damage one person's numbers and still wrap them in an
// otherwise complete report.
QJsonObject boxScoreJson(QJsonObject line) {
    QJsonObject box = frameJson();
    box.insert("players", QJsonArray{line});
    box.insert("total", numbersJson());
    return box;
}

// Key and name sit beside the numbers in one flat object. The member id, shirt number and position
// are left out, which makes this the smallest line that must still decode.
QJsonObject personLine() {
    QJsonObject line = numbersJson();
    line.insert("key", "p7");
    line.insert("name", "Ana");
    return line;
}

} // namespace

TEST(ReportFormatting, EfficiencyPercentAndSignedTexts) {
    struct Row {
        std::optional<double> value;
        QString efficiency;
        QString percent;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Percentages round to whole numbers with halves away from zero, so 0.125 becomes 12.5 and
    // then 13%. The efficiency keeps its minus even when the digits round to zero (-0.0004), while
    // the percentage drops it, and negative zero has no sign in either text. A missing, non-finite
    // or huge value gives the dash.
    const std::vector<Row> rows{
        {std::nullopt, kDash, kDash},
        {0.345, ".345", "35%"},
        {0.25, ".250", "25%"},
        {0.0, ".000", "0%"},
        {-0.1, kMinus + ".100", "-10%"},
        {1.0, "1.000", "100%"},
        {-1.5, kMinus + "1.500", "-150%"},
        {-0.0004, kMinus + ".000", "0%"},
        {-0.0, ".000", "0%"},
        {0.456, ".456", "46%"},
        {0.125, ".125", "13%"}, // halves away from zero
        {0.004, ".004", "0%"},
        {0.995, ".995", "100%"},
        {nan, kDash, kDash},
        {inf, kDash, kDash},
        {-inf, kDash, kDash},
        {1e300, kDash, kDash}, // too large for a whole percentage or a sensible efficiency
    };
    for (const Row& row : rows) {
        // The trace puts the row's value into a failure message, because the expectations below
        // are the same two lines for all rows.
        SCOPED_TRACE(row.value ? QString::number(*row.value).toStdString() : std::string("none"));
        EXPECT_EQ(efficiencyText(row.value), row.efficiency);
        EXPECT_EQ(percentText(row.value), row.percent);
    }
    // Zero has no sign, a positive number gets a plus, and a negative one gets the true minus sign
    // and not a hyphen.
    EXPECT_EQ(signedText(0), "0");
    EXPECT_EQ(signedText(12), "+12");
    EXPECT_EQ(signedText(-4), kMinus + "4");
    // The smallest qint64 has no positive counterpart in 64 bits, so a formatter that negates the
    // number before printing it would overflow here.
    EXPECT_EQ(signedText(std::numeric_limits<qint64>::min()), kMinus + "9223372036854775808");
}

TEST(ReportPoints, SumsCountOnlyTheirSourcesAndSaturate) {
    Points column;
    // Of these 18 points the 3 kills are the ones counted as the team's own action. Opponent
    // errors, "other" and a source name the program does not know stay out of the sum.
    column.won = {{"kill", 3}, {"opponentError", 5}, {"other", 1}, {"mystery", 9}};
    // The team's own errors are 2 blocked + 1 serve error = 3; the 4 opponent kills are lost
    // points but not errors.
    column.lost = {{"opponentKill", 4}, {"blocked", 2}, {"serveError", 1}};
    EXPECT_EQ(column.actionPoints(), 3);
    EXPECT_EQ(column.errorPoints(), 3);
    // A source that is missing from the map counts as zero, so answers may leave out sources
    // without points.
    EXPECT_EQ(column.lostCount(LostSource::opponentAce), 0);
    EXPECT_EQ(Points().actionPoints(), 0);
    EXPECT_EQ(Points().errorPoints(), 0);

    // Adding 5 or 1 to the largest qint64 would be signed overflow, which is undefined in C++.
    // Both sums have to stop at the maximum instead.
    Points huge;
    huge.won = {{"kill", std::numeric_limits<qint64>::max()}, {"ace", 5}};
    huge.lost = {{"attackError", std::numeric_limits<qint64>::max()}, {"blocked", 1}};
    EXPECT_EQ(huge.actionPoints(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(huge.errorPoints(), std::numeric_limits<qint64>::max());

    // Raw values match by exact case: "opponentError" is found, "AttackError" with a capital A is
    // not.
    EXPECT_EQ(wonSourceFromRawValue(u"opponentError"), WonSource::opponentError);
    EXPECT_FALSE(lostSourceFromRawValue(u"AttackError"));
    EXPECT_EQ(label(LostSource::blocked), "Blocked attacks");
}

TEST(ReportLines, PersonAndZoneLinesShareOneObjectWithTheirNumbers) {
    const auto line = decoded<PersonLine<Numbers>>(personLine());
    EXPECT_EQ(line.key, "p7");
    EXPECT_EQ(line.id(), "p7");
    // The three keys are absent from the JSON, which reads as an empty optional and is no decoding
    // error.
    EXPECT_FALSE(line.teamMemberId);
    EXPECT_FALSE(line.number);
    EXPECT_FALSE(line.position);
    EXPECT_EQ(line.numbers.attack.kills, 5);
    // Writing is not the mirror image of the input: the absent fields come back as explicit nulls.
    // The numbers are spread over the line itself, so "attack" stands at the top level and no
    // "numbers" object appears.
    const QJsonObject written = parse(coding::encode(line, coding::wire()));
    EXPECT_TRUE(written.value("teamMemberId").isNull());
    EXPECT_TRUE(written.value("number").isNull());
    EXPECT_TRUE(written.value("position").isNull());
    EXPECT_EQ(written.value("attack").toObject().value("kills"), 5);
    EXPECT_FALSE(written.contains("numbers"));

    // Equality has to reach into the nested numbers and also tell an absent position from one that
    // is present but empty.
    PersonLine<Numbers> other = line;
    other.numbers.dig.digs += 1;
    EXPECT_NE(other, line);
    other = line;
    other.position = QString();
    EXPECT_NE(other, line);

    // The qualities are a map keyed by their symbols. A quality without an entry, here the error,
    // counts as zero, and the "?" entry does not stop the line from decoding.
    QJsonObject zone{{"zone", 5}, {"sets", 1}, {"total", 4}, {"qualities", QJsonObject{{"#", 1}, {"?", 3}}}};
    const auto zoneLine = decoded<ZoneLine>(zone);
    EXPECT_EQ(zoneLine.zone, 5);
    EXPECT_EQ(zoneLine.numbers.count(ScoutQuality::perfect), 1);
    EXPECT_EQ(zoneLine.numbers.count(ScoutQuality::error), 0);
    // The zone number has no default, so a line without it is refused although its numbers are
    // complete.
    zone.remove("zone");
    EXPECT_FALSE(decodes<ZoneLine>(zone));
}

TEST(ReportAnswers, DecodeStrictlyAsAWhole) {
    const QJsonObject counted = candidateJson(true);
    struct Row {
        const char* name;
        QJsonObject json;
        bool decodes;
    };
    // Each broken answer below starts from a complete one and is damaged in a single place, so a
    // refusal can have just one cause.
    QJsonObject noPointErrors = personLine();
    noPointErrors.remove("pointErrors");
    QJsonObject noBlocked = personLine();
    // toObject gives a copy, so the changed attack object has to be put back into the line to have
    // an effect.
    QJsonObject attack = noBlocked.value("attack").toObject();
    attack.remove("blocked");
    noBlocked.insert("attack", attack);
    QJsonObject nullSet = boxScoreJson(personLine());
    nullSet.insert("setNumber", QJsonValue::Null);
    QJsonObject noChoose = boxScoreJson(personLine());
    noChoose.remove("canChooseScouts");
    QJsonObject badStatus = boxScoreJson(personLine());
    badStatus.insert("matches", QJsonArray{matchJson("e1", "skipped")});
    QJsonObject badSource = boxScoreJson(personLine());
    // The match keeps a valid status and only the source of its candidate is unknown. One bad
    // value this deep in the matches must still refuse the whole report.
    QJsonObject dvCandidate = counted;
    dvCandidate.insert("source", "xls");
    badSource.insert("matches", QJsonArray{matchJson("e1", "counted", dvCandidate)});
    QJsonObject badDate = boxScoreJson(personLine());
    QJsonObject dated = matchJson("e1", "counted");
    dated.insert("date", "1 Oct 2026");
    badDate.insert("matches", QJsonArray{dated});
    const std::vector<Row> rows{
        {"complete", boxScoreJson(personLine()), true},
        {"null set", nullSet, true},
        {"line without pointErrors", boxScoreJson(noPointErrors), false},
        {"attack without blocked", boxScoreJson(noBlocked), false},
        {"frame without canChooseScouts", noChoose, false},
        {"unknown match status", badStatus, false},
        {"unknown candidate source", badSource, false},
        {"date that is not ISO 8601", badDate, false},
    };
    // The "complete" row matters as much as the broken ones: without it a decoder that refuses
    // everything would pass.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodes<BoxScore>(row.json), row.decodes);
    }
    // An explicit null set decodes to no set number, the same as a missing key.
    EXPECT_FALSE(decoded<BoxScore>(nullSet).frame.setNumber);

    QJsonObject defense = frameJson();
    // The zone's 3 attacks split into 1 dug, 1 dig error and 1 not dug.
    defense.insert("zones", QJsonArray{QJsonObject{{"zone", 6}, {"attacks", 3}, {"dug", 1}, {"digError", 1},
                                                   {"notDug", 1}, {"blocked", 0}, {"noDig", 0}}});
    defense.insert("withoutZone", QJsonObject{{"attacks", 0}, {"dug", 0}, {"digError", 0}, {"notDug", 0}, {"blocked", 0},
                                              {"noDig", 0}});
    defense.insert("total", defense.value("withoutZone"));
    // The total has no digRate key, so the rate is empty and reads as a dash, not as 0%.
    const auto report = decoded<DefenseReport>(defense);
    EXPECT_EQ(percentText(report.total.digRate), kDash);
    EXPECT_EQ(report.zones.first().numbers.dug, 1);
    defense.remove("withoutZone");
    EXPECT_FALSE(decodes<DefenseReport>(defense));

    // A zone map is not built on a frame: it carries its own scope and has no season or matches.
    // The player may be missing, but each count must be there even when it is zero, as removing
    // withoutEnd shows.
    QJsonObject zones{{"skill", "attack"}, {"scope", "match"}, {"start", QJsonArray{}}, {"end", QJsonArray{}},
                      {"withoutStart", 0}, {"withoutEnd", 0}, {"errorsWithoutStart", 0}, {"errorsWithoutEnd", 0},
                      {"total", QJsonObject{{"sets", 0}, {"total", 0}, {"qualities", QJsonObject{}}}}};
    EXPECT_FALSE(decoded<ZoneMap>(zones).player);
    zones.remove("withoutEnd");
    EXPECT_FALSE(decodes<ZoneMap>(zones));

    QJsonObject sideOut = frameJson();
    const QJsonObject line{{"received", 4}, {"sideOuts", 2}, {"firstBallSideOuts", 1}, {"served", 3}, {"breakPoints", 1}};
    // A rotation line is the plain counts plus its rotation number in the same object. The
    // unassigned line has no number, so its id is "none" where rotation 4 has "R4".
    QJsonObject rotation4 = line;
    rotation4.insert("rotation", 4);
    sideOut.insert("rotations", QJsonArray{rotation4});
    sideOut.insert("unassigned", line);
    sideOut.insert("total", line);
    const auto sideOutReport = decoded<SideOutReport>(sideOut);
    EXPECT_EQ(sideOutReport.rotations.first().id(), "R4");
    EXPECT_EQ(sideOutReport.unassigned.id(), "none");
}

TEST(ReportFrames, FiltersAndProgress) {
    // The label takes the last set in the list and names the own score first, giving "set 3 at
    // 12:9". With no set scores it falls back to "the first set".
    QJsonArray scores{QJsonObject{{"setNumber", 1}, {"own", 25}, {"opponent", 20}},
                      QJsonObject{{"setNumber", 2}, {"own", 18}, {"opponent", 25}},
                      QJsonObject{{"setNumber", 3}, {"own", 12}, {"opponent", 9}}};
    const auto running = decoded<Candidate>(candidateJson(true, scores));
    EXPECT_EQ(running.progressLabel(), "set 3 at 12:9");
    EXPECT_EQ(decoded<Candidate>(candidateJson(false)).progressLabel(), "the first set");
    EXPECT_EQ(running.updatedAt.time().msec(), 250);

    // The four matches cover the cases the filters must tell apart: counted and still being
    // scouted (a), waiting for a choice (b), counted without a named candidate (c), and counted
    // with a finished scout (d).
    const auto frame = decoded<Frame>(frameJson(QJsonArray{matchJson("a", "counted", candidateJson(true)),
                                                           matchJson("b", "needsChoice"), matchJson("c", "counted"),
                                                           matchJson("d", "counted", candidateJson(false))}));
    auto ids = [](const QList<Match>& matches) {
        QStringList out;
        for (const Match& m : matches)
            out << m.eventId;
        return out;
    };
    // Counting goes by status alone, so c belongs here without a candidate. The filter for running
    // scouts also needs a candidate that is in progress, which leaves a. All filters keep the
    // order of the frame.
    EXPECT_EQ(ids(frame.countedMatches()), QStringList({"a", "c", "d"}));
    EXPECT_EQ(ids(frame.matchesNeedingChoice()), QStringList({"b"}));
    EXPECT_EQ(ids(frame.matchesStillBeingScouted()), QStringList({"a"}));

    const auto waiting = decoded<Frame>(frameJson(QJsonArray{matchJson("b", "needsChoice")}));
    EXPECT_TRUE(waiting.countedMatches().isEmpty());
    EXPECT_TRUE(waiting.matchesStillBeingScouted().isEmpty());
}

TEST(ReportFrames, ChoiceAndSeasonBodies) {
    // An empty choice writes a null kind and no id key at all. Comparing parsed objects leaves the
    // order of the keys out of the test.
    EXPECT_EQ(parse(coding::encode(Choice{}, coding::wire())), parse(R"({"kind":null})"));
    EXPECT_EQ(parse(coding::encode(Choice{Ref{CandidateKind::draft, "d1"}}, coding::wire())),
              parse(R"({"kind":"draft","id":"d1"})"));
    // Season dates differ from the choice: both keys are written each time, and a day that is not
    // set becomes null.
    EXPECT_EQ(parse(coding::encode(SeasonDates{}, coding::wire())), parse(R"({"startsOn":null,"endsOn":null})"));
    EXPECT_EQ(parse(coding::encode(SeasonDates{QString("2026-08-01"), std::nullopt}, coding::wire())),
              parse(R"({"startsOn":"2026-08-01","endsOn":null})"));
}

TEST(ReportFrames, SeasonDaysAreCalendarDates) {
    EXPECT_EQ(dayText(QDate(2026, 7, 31)), "2026-07-31");
    // Years below 1000 are padded to four digits, so the text keeps the fixed yyyy-MM-dd shape.
    EXPECT_EQ(dayText(QDate(987, 1, 2)), "0987-01-02");
    EXPECT_EQ(dayFromText("2026-07-31"), QDate(2026, 7, 31));
    // Refused are a day that does not exist, missing padding, a short year, other separators, a
    // trailing time, an empty text and full-width digits, which Unicode counts as digits but the
    // format does not.
    for (const char* bad : {"2026-02-30", "2026-7-31", "26-07-31", "2026/07/31", "2026-07-31T00:00", "", "２０２６-07-31"})
        EXPECT_FALSE(dayFromText(QString::fromUtf8(bad))) << bad;
    // A day read and written again is the same day, whatever the zone of the machine.
    for (const char* day : {"2026-01-01", "2026-07-01", "2027-06-30", "2024-02-29"})
        EXPECT_EQ(dayText(*dayFromText(day)), day);
}

TEST(ReportKinds, RawValuesAndSentenceReport) {
    // The raw value has a hyphen and differs from the enumerator's name, which is not accepted in
    // its place.
    EXPECT_EQ(kindFromRawValue(u"point-differential"), Kind::pointDifferential);
    EXPECT_FALSE(kindFromRawValue(u"pointDifferential"));
    // An empty list of rows is a valid report, while a missing list is not.
    QJsonObject report = frameJson();
    report.insert("rows", QJsonArray{});
    report.insert("total", QJsonObject{{"sets", 0}, {"total", 0}, {"qualities", QJsonObject{}}});
    EXPECT_TRUE(decodes<SentenceReport>(report));
    report.remove("rows");
    EXPECT_FALSE(decodes<SentenceReport>(report));
}
