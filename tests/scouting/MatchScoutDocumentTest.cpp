// The exchanged scout document: built from a record's log, compared as Unicode
// text, and the published-scout records that carry it.
#include "ScoutFixtures.h"
#include "scouting/MatchScoutDetail.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchScout.h"
#include "scouting/RallyCheck.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace scoutfx;
using Doc = MatchScoutDocument;

namespace {

// A record whose own side is home, with shirts 1 to 6 and 9 on the roster and no away players.
// Roster entries have member ids such as m1; a test that needs an id on a touch sets it on the
// action.
ScoutRecord record(QList<ScoutingAction> actions = {}) {
    ScoutRecord r;
    r.ownSide = H;
    r.homeName = QStringLiteral("Home");
    r.awayName = QStringLiteral("Away");
    r.rules = SetRules::standard();
    for (qint64 n : {1, 2, 3, 4, 5, 6, 9})
        r.roster.append({ScoutPlayer{n, QStringLiteral("m%1").arg(n)}, QStringLiteral("F%1").arg(n),
                         QStringLiteral("L%1").arg(n), std::nullopt});
    r.actions = std::move(actions);
    return r;
}

// The last argument decides whether the record itself goes into the document as appRecord; the two
// empty ones leave out the start date and the competition.
Doc build(const ScoutRecord& r) {
    return Doc::build(r, std::nullopt, std::nullopt, true);
}

QList<qint64> shirtNumbers(const Doc::Team& team) {
    QList<qint64> out;
    for (const auto& p : team.players)
        out.append(p.shirtNumber);
    return out;
}

} // namespace

TEST(DocumentBuild, EmptyLogListsTheRosterAndWritesEmptySetScores) {
    const Doc doc = build(record());
    EXPECT_TRUE(doc.touches.isEmpty());
    ASSERT_TRUE(doc.setScores);
    EXPECT_TRUE(doc.setScores->isEmpty());
    EXPECT_EQ(shirtNumbers(doc.teams.home), (QList<qint64>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(doc.teams.home.players.first().firstName, QStringLiteral("F1"));
    EXPECT_TRUE(doc.teams.away.players.isEmpty());
    EXPECT_EQ(doc.appRecord, record());
    // This field is an optional, so the check is that nothing is stored, not that the stored value
    // is false.
    EXPECT_FALSE(doc.readFromVideo);
    const auto json = QJsonDocument::fromJson(coding::encode(doc, coding::wire())).object();
    // A missing key would also read as an empty array here, so the size says nothing about the
    // key; the contains check after it does.
    EXPECT_EQ(json.value("setScores").toArray().size(), 0);
    EXPECT_TRUE(json.contains("setScores"));
}

TEST(DocumentBuild, PointsWithoutTouchesHeldPointsAndRallies) {
    // Set start, a point to away without touches, a held point on an empty rally,
    // then a rally of three touches ended by a point, then an open rally.
    const Doc doc = build(record({startSet(), ScoutingAction::awardPoint(A), ScoutingAction::awardPoint(H, {}, true),
                                  touch(1, A, "S+", 11), touch(2, H, "R#", 2), touch(3, H, "A!", 4),
                                  ScoutingAction::awardPoint(H), touch(4, H, "S-", 3)}));
    // One entry for the point without touches plus four touches. The held point adds no entry and
    // takes no rally index: the touchless point is rally 0 and the three touches after the held
    // one are rally 1.
    ASSERT_EQ(doc.touches.size(), 5);
    const Doc::Touch& point = doc.touches.at(0);
    EXPECT_EQ(point.side, A);
    EXPECT_EQ(point.setNumber, 1);
    EXPECT_EQ(point.rallyIndex, 0);
    EXPECT_EQ(point.touchIndex, 0);
    EXPECT_EQ(point.pointWinner, A);
    EXPECT_FALSE(point.skill || point.quality || point.playerNumber || point.score || point.rotation);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(doc.touches.at(i).rallyIndex, 1);
        EXPECT_EQ(doc.touches.at(i).touchIndex, i - 1);
        EXPECT_EQ(doc.touches.at(i).pointWinner, H);
        // The score before the rally's point.
        EXPECT_EQ(doc.touches.at(i).score, (Doc::Score{0, 1}));
    }
    EXPECT_EQ(doc.touches.at(1).teamMemberId, std::nullopt); // opponent touch
    EXPECT_EQ(doc.touches.at(2).teamMemberId, std::nullopt); // fixture players carry none
    EXPECT_FALSE(doc.touches.at(4).pointWinner);
    ASSERT_TRUE(doc.setScores);
    // Set 1 stands at 1:1: one point from the touchless award to away, one from the award to home
    // after the third touch. The held point is not counted.
    EXPECT_EQ(*doc.setScores, (QList<PlayerMatch::SetScore>{{1, 1, 1}}));
}

// Both touches are given a player with an id, but the document keeps the id for the own side
// alone: m1 is written, x13 of the opponent is dropped.
TEST(DocumentBuild, OwnTouchesCarryTheMemberAndTheSetterGivesTheRotation) {
    ScoutRecord r = record({startSet(), touch(1, H, "S+", 1), touch(2, A, "R!", 13)});
    r.actions[1].as<ScoutingAction::Touch>()->input.player = ScoutPlayer{1, QStringLiteral("m1")};
    r.actions[2].as<ScoutingAction::Touch>()->input.player = ScoutPlayer{13, QStringLiteral("x13")};
    r.homeSetter = 3; // third in the home lineup
    const Doc doc = build(r);
    ASSERT_EQ(doc.touches.size(), 2);
    EXPECT_EQ(doc.touches.at(0).teamMemberId, QStringLiteral("m1"));
    EXPECT_EQ(doc.touches.at(0).rotation, 3);
    EXPECT_EQ(doc.touches.at(1).teamMemberId, std::nullopt);
    EXPECT_EQ(doc.touches.at(1).rotation, 1); // no away setter: the court's counter
    // Shirt 13 is the one away player with a touch, yet six are listed: they come from the lineup
    // given at the set start, as the record's roster holds home players.
    EXPECT_EQ(shirtNumbers(doc.teams.away), (QList<qint64>{11, 12, 13, 14, 15, 16}));
}

TEST(DocumentBuild, LiberosDuplicatesVideoAndStartDate) {
    ScoutRecord r = record({startSet(), ScoutingAction::liberoIn(A, ScoutPlayer{20, std::nullopt}, 15)});
    // A second entry for shirt 9 replaces the first as a whole: the first name becomes Later and
    // the last name is empty, not the L9 of the earlier entry.
    r.roster.append({ScoutPlayer{9, std::nullopt}, QStringLiteral("Later"), std::nullopt, std::nullopt});
    r.readFromVideo = true;
    // 19:30 at an offset of 3600 seconds is 18:30 in UTC, the form the document stores.
    const QDateTime start(QDate(2025, 3, 8), QTime(19, 30), QTimeZone(3600));
    const Doc doc = Doc::build(r, start, QStringLiteral("Cup"), false);
    EXPECT_EQ(doc.startDate, QStringLiteral("2025-03-08T18:30:00Z"));
    EXPECT_EQ(doc.competition, QStringLiteral("Cup"));
    EXPECT_FALSE(doc.appRecord);
    EXPECT_EQ(doc.readFromVideo, true);
    const auto nine = std::find_if(doc.teams.home.players.cbegin(), doc.teams.home.players.cend(),
                                   [](const Doc::Player& p) { return p.shirtNumber == 9; });
    ASSERT_NE(nine, doc.teams.home.players.cend());
    EXPECT_EQ(nine->firstName, QStringLiteral("Later"));
    EXPECT_EQ(nine->lastName, std::nullopt);
    // Shirt 20 came in as libero for 15 and is flagged true; the others hold no value, which is
    // not the same as false.
    for (const auto& p : doc.teams.away.players)
        EXPECT_EQ(p.isLibero, p.shirtNumber == 20 ? std::optional(true) : std::nullopt) << p.shirtNumber;
    for (const auto& p : doc.teams.home.players)
        EXPECT_FALSE(p.isLibero);
}

// A touch before any set start is refused, and the error leaves build instead of a document with
// the touch left out.
TEST(DocumentBuild, ARejectedActionFailsTheBuild) {
    EXPECT_THROW(build(record({touch(1, H, "S+", 1)})), ScoutingError);
}

// Both spellings of the name are the same text under Unicode, though their code units differ. The
// name is changed in the teams and in the stored record, so the comparison must hold in the nested
// record too. Accents still count: Jose without one is another name.
TEST(DocumentEquality, CanonicallyEquivalentTextIsEqual) {
    Doc a = build(record());
    Doc b = a;
    a.teams.home.name = QStringLiteral("Jos\u00e9");   // precomposed
    b.teams.home.name = QStringLiteral("Jose\u0301");  // combining accent
    a.appRecord->homeName = a.teams.home.name;
    b.appRecord->homeName = b.teams.home.name;
    EXPECT_TRUE(a == b);
    b.teams.home.name = QStringLiteral("Jose");
    EXPECT_FALSE(a == b);

    Doc c = a;
    c.readFromVideo = false;
    EXPECT_FALSE(a == c); // absent differs from false
    Doc d = build(record({startSet(), touch(1, H, "S+", 1), touch(2, A, "R!", 13)}));
    Doc e = d;
    std::swap(e.touches[0], e.touches[1]);
    EXPECT_FALSE(d == e);
}

// The two texts differ in the order of keys at the top level, inside teams and inside settings.
// They are compared as decoded values, so that order has no effect, while the order of touches in
// a document does matter, as the test above shows.
TEST(DocumentEquality, KeyOrderAndSettingOrderDoNotMatter) {
    const QByteArray one =
        R"({"version":1,"ownSide":"home","teams":{"home":{"name":"A","players":[]},"away":{"name":"B","players":[]}},)"
        R"("touches":[],"scoutEngine":{"version":"2","settings":{"a":1,"b":2}}})";
    const QByteArray two =
        R"({"touches":[],"scoutEngine":{"settings":{"b":2,"a":1},"version":"2"},"ownSide":"home","version":1,)"
        R"("teams":{"away":{"players":[],"name":"B"},"home":{"players":[],"name":"A"}}})";
    EXPECT_EQ(coding::decode<Doc>(one, coding::wire()), coding::decode<Doc>(two, coding::wire()));
}

namespace {

// A scout object that the decoder accepts as it is. The tests below change or add a key to see
// what is still read and what is refused.
QJsonObject scoutJson() {
    return QJsonDocument::fromJson(
               R"({"id":"s1","eventId":"e1","source":"app","teams":{"home":"H","away":"A"},)"
               R"("scoutedBy":{"id":"u1"},"hasExactVideoTimes":false,)"
               R"("setScores":[{"setNumber":1,"home":25,"away":20},{"setNumber":2,"home":23,"away":25}],)"
               R"("createdAt":"2024-05-01T18:30:00Z","updatedAt":"2024-05-01T18:30:00.250Z"})")
        .object();
}

// The object is taken by value, so the caller's copy keeps its keys. insert replaces a key that is
// already there, as with source, and adds one that is not, as with reused.
QByteArray with(QJsonObject object, const QString& key, const QJsonValue& value) {
    object.insert(key, value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The scout's fields lie at the top level, beside reused and document. The same object wrapped
// under a scout key is refused near the end.
TEST(MatchScoutDetail, ReadsTheScoutFromItsOwnObject) {
    const auto plain = coding::decode<MatchScoutDetail>(QJsonDocument(scoutJson()).toJson(), coding::wire());
    EXPECT_FALSE(plain.document);
    EXPECT_FALSE(plain.wasReused);
    EXPECT_EQ(plain.scout.setScoreText(), QStringLiteral("25:20, 23:25"));
    EXPECT_EQ(plain.scout.scoutedBy.name, std::nullopt);

    // A default QJsonValue is null, so the key is present with null, and that reads like a missing
    // key. A value of the wrong type, the string "yes" below, is an error and does not count as
    // true.
    EXPECT_FALSE(coding::decode<MatchScoutDetail>(with(scoutJson(), "reused", QJsonValue()), coding::wire()).wasReused);
    const auto reused = coding::decode<MatchScoutDetail>(with(scoutJson(), "reused", true), coding::wire());
    EXPECT_TRUE(reused.wasReused);
    EXPECT_FALSE(plain == reused);
    EXPECT_THROW(coding::decode<MatchScoutDetail>(with(scoutJson(), "reused", "yes"), coding::wire()),
                 coding::DecodeError);

    QJsonObject versionTwo{{"version", 2}};
    // The error is caught by hand because its kind and version are checked, which tell an
    // unsupported version from malformed text. If nothing is thrown, FAIL ends the test.
    try {
        coding::decode<MatchScoutDetail>(with(scoutJson(), "document", versionTwo), coding::wire());
        FAIL() << "a version 2 document must fail the detail";
    } catch (const coding::DecodeError& error) {
        EXPECT_EQ(error.kind, coding::DecodeError::Kind::UnsupportedVersion);
        EXPECT_EQ(error.version, 2);
    }
    const QByteArray nested = QJsonDocument(QJsonObject{{"scout", scoutJson()}}).toJson();
    EXPECT_THROW(coding::decode<MatchScoutDetail>(nested, coding::wire()), coding::DecodeError);
    EXPECT_THROW(coding::decode<MatchScoutDetail>(with(scoutJson(), "source", "DVW"), coding::wire()),
                 coding::DecodeError);
}

TEST(PlayerMatchScout, SetScoreTextAndScoutedMatches) {
    PlayerMatch::Scout scout;
    EXPECT_EQ(scout.setScoreText(), QString());
    // Unknown keys such as extra are skipped and a missing location is allowed, but one date
    // without a time of day fails the whole list.
    const auto matches = coding::decode<APIContracts::ScoutedMatches>(
        R"({"matches":[{"id":"e","title":"T","date":"2024-05-01T18:30:00Z","scoutCount":2,"extra":1}]})",
        coding::wire());
    ASSERT_EQ(matches.matches.size(), 1);
    EXPECT_EQ(matches.matches.first().scoutCount, 2);
    EXPECT_FALSE(matches.matches.first().location);
    EXPECT_THROW(coding::decode<APIContracts::ScoutedMatches>(
                     R"({"matches":[{"id":"e","title":"T","date":"2024-05-01","scoutCount":2}]})", coding::wire()),
                 coding::DecodeError);
}

TEST(RallyCheckRecords, AnswersAndOpenQuestions) {
    // Both questions are open in each payload and just the own answers vary, so what openQuestions
    // returns follows from mine.
    const auto rally = [](const char* mine) {
        return coding::decode<RallyCheck::Rally>(
            QByteArray(R"({"setNumber":1,"rallyNumber":2,"startMs":1000,"endMs":5000,)"
                       R"("scoreBefore":{"home":0,"away":1},"touches":[{"side":"home","videoTimeMs":1200}],)"
                       R"("open":{"winner":true,"end":true},"agreed":{},"mine":)") +
                mine + "}",
            coding::wire());
    };
    EXPECT_EQ(rally("{}").openQuestions(), (QList<RallyCheck::Question>{RallyCheck::Question::winner,
                                                                        RallyCheck::Question::end}));
    // Can't tell counts as an answer: winner is no longer open, and end remains.
    const auto cantTell = rally(R"({"winner":"cantTell"})");
    EXPECT_TRUE(cantTell.mine.winner->isCantTell());
    EXPECT_EQ(cantTell.openQuestions(), QList<RallyCheck::Question>{RallyCheck::Question::end});
    const auto answered = rally(R"({"winner":"away","end":4800})");
    EXPECT_EQ(*answered.mine.winner->get(), RallyCheck::Side::away);
    EXPECT_EQ(*answered.mine.end->get(), 4800);
    EXPECT_EQ(rally(R"({"end":"cantTell"})").mine.end->isCantTell(), true);
    EXPECT_THROW(rally(R"({"winner":"nobody"})"), coding::DecodeError);
    EXPECT_FALSE(answered.touches.first().skill);
    EXPECT_FALSE(QJsonDocument::fromJson(coding::encode(answered.touches.first(), coding::wire()))
                     .object()
                     .contains("skill"));

    EXPECT_FALSE(coding::decode<RallyCheck::Payload>("{}", coding::wire()).rallyCheck);
    EXPECT_FALSE(coding::decode<RallyCheck::Payload>(R"({"rallyCheck":null})", coding::wire()).rallyCheck);

    RallyCheck::AnswerBody body;
    body.question = RallyCheck::Question::end;
    body.rallyStartMs = 1000;
    // The whole text is compared, so it also shows that unset fields leave no key behind: cantTell
    // appears once it is set.
    EXPECT_EQ(coding::encode(body, coding::wire()), QByteArray(R"({"question":"end","rallyStartMs":1000})"));
    body.cantTell = true;
    EXPECT_EQ(QJsonDocument::fromJson(coding::encode(body, coding::wire())).object().value("cantTell"), true);
}

#include "scouting/PlayerMatchStatistics.h"
#include "scouting/PlayerMatchTouches.h"

TEST(PlayerMatchRecords, StatisticsAndTouches) {
    const QJsonObject side = QJsonDocument::fromJson(
        R"({"serve":{"total":10,"aces":2,"errors":1},"attack":{"total":8,"kills":3,"errors":2,"efficiency":-0.125},)"
        R"("reception":{"total":5,"perfect":1,"positive":2,"errors":0},"block":null,"players":[)"
        R"({"playerNumber":7,"playerName":"Ana","totalActions":4,"serves":1,"serveAces":0,"serveErrors":0,)"
        R"("attacks":2,"attackKills":1,"attackErrors":0,"attackEfficiency":0.5,"receptions":1,)"
        R"("receptionPositiveRate":0.5}]})").object();
    QJsonObject scout = scoutJson();
    scout.insert("statistics", QJsonObject{{"home", side}, {"away", side}});
    const auto detail =
        coding::decode<PlayerMatch::ScoutDetail>(QJsonDocument(scout).toJson(), coding::wire());
    // block is null in the text and blocks is missing for the player; both read as no value.
    // Encoding the player again leaves the key out.
    EXPECT_FALSE(detail.statistics.home.block);
    // The efficiency is read from its field, sign included. It is not worked out from the counts
    // beside it, which would give (3 - 2) / 8 = 0.125.
    EXPECT_EQ(detail.statistics.home.attack.efficiency, -0.125);
    EXPECT_FALSE(detail.statistics.home.players.first().blocks);
    EXPECT_EQ(detail.scout.id, QStringLiteral("s1"));
    // The base object has no statistics, and ScoutDetail does not fill in empty ones: it refuses
    // the text.
    EXPECT_THROW(coding::decode<PlayerMatch::ScoutDetail>(QJsonDocument(scoutJson()).toJson(), coding::wire()),
                 coding::DecodeError);
    const QJsonObject player = QJsonDocument::fromJson(coding::encode(detail.statistics.home.players.first(),
                                                                      coding::wire())).object();
    EXPECT_FALSE(player.contains("blocks"));
    auto changed = detail;
    changed.statistics.away.players[0].attackEfficiency = 0.25;
    EXPECT_FALSE(changed == detail);

    const auto mine = coding::decode<PlayerMatch::MyTouches>(
        R"({"scoutId":"s1","source":"dvw","hasExactVideoTimes":false,"reason":"JERSEY_NUMBER_MISSING","touches":[)"
        R"({"setNumber":2,"rallyIndex":14,"touchIndex":3,"skill":"S","quality":"#","score":{"own":3,"opponent":4}},)"
        R"({"setNumber":1,"rallyIndex":0,"touchIndex":0,"skill":"A","quality":"/","score":{"own":0,"opponent":0}},)"
        R"({"setNumber":1,"rallyIndex":1,"touchIndex":0,"skill":"D","quality":null,"score":{"own":0,"opponent":0}}]})",
        coding::wire());
    EXPECT_EQ(mine.reason, PlayerMatch::MyTouches::Reason::jerseyNumberMissing);
    // The id joins set number, rally index and touch index, so touch index 3 of rally index 14 in
    // set 2 is 2-14-3. Touches keep the order of the text, here set 2 before set 1.
    EXPECT_EQ(mine.touches[0].id(), QStringLiteral("2-14-3"));
    // The label depends on skill and quality together: # on a serve is an ace, / on an attack is
    // blocked. With a null quality there is no label.
    EXPECT_EQ(mine.touches[0].qualityLabel(), QStringLiteral("Ace"));
    EXPECT_EQ(mine.touches[1].qualityLabel(), QStringLiteral("Blocked"));
    EXPECT_EQ(mine.touches[2].qualityLabel(), std::nullopt);
    // An unknown reason fails the decoding; it is not read as no reason.
    EXPECT_THROW(coding::decode<PlayerMatch::MyTouches>(
                     R"({"scoutId":"s1","source":"app","hasExactVideoTimes":false,"touches":[],"reason":"OTHER"})",
                     coding::wire()),
                 coding::DecodeError);
    EXPECT_THROW(coding::decode<PlayerMatch::MyTouches>(R"({"scoutId":"s1","source":"app","touches":[]})",
                                                        coding::wire()),
                 coding::DecodeError);
}
