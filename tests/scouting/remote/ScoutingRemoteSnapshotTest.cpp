/*
 * Builds a workspace around a hand-made scouting record, takes a snapshot of it with
 * makeRemoteSnapshot and compares the result with expected values. The cases cover score, court,
 * bench and names, the need for a new set, the quality labels and the half of the court a zone
 * belongs to. State is driven in two ways: by the actions put in the record before the workspace
 * is made, and by desktopInput calls, which move a pending touch from step to step. A snapshot
 * shows one moment, so the tests take a new one after a change. Several cases also check the JSON
 * form, where a missing key has a meaning of its own.
 */
#include "FakeRemoteWorkspace.h"
#include "scouting/remote/ScoutingRemoteSnapshot.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace remotefx;
using Snapshot = ScoutingRemoteSnapshot;
constexpr ScoutSide H = ScoutSide::home;
constexpr ScoutSide A = ScoutSide::away;

// Pads the small test id to twelve digits as the last group of a fixed UUID, so id 1 becomes
// 10000000-0000-4000-8000-000000000001. The same id gives the same UUID in every run, and two
// touches in one record need different ids to be told apart. A player or zone that is not passed
// stays unset.
ScoutingAction touch(int id, ScoutSide side, ScoutSkill skill, ScoutQuality quality, std::optional<qint64> player,
                     std::optional<qint64> start = std::nullopt, std::optional<qint64> end = std::nullopt) {
    ScoutTouchInput in;
    in.id = QUuid(QStringLiteral("10000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    in.side = side;
    in.skill = skill;
    in.quality = quality;
    if (player)
        in.player = ScoutPlayer{*player, std::nullopt};
    in.startZone = start;
    in.endZone = end;
    return ScoutingAction::touch(in);
}

// Reduces players to their numbers in the order given, so that one comparison checks both who is
// listed and in which order.
QList<qint64> numbers(const QList<Snapshot::Player>& players) {
    QList<qint64> out;
    for (const auto& p : players)
        out.append(p.number);
    return out;
}

// Encodes with the same wire settings that the decoding test uses. toObject() gives an empty
// object for anything that is not an object, so a check for a missing key means something only
// beside a check for a present one.
QJsonObject json(const Snapshot& s) {
    return coding::encodeJson(s, coding::wire()).toObject();
}

TEST(ScoutingRemoteSnapshot, BeforeTheFirstSetOnlyTheRosterShows) {
    FakeRemoteWorkspace ws;
    const Snapshot s = makeRemoteSnapshot(ws);
    EXPECT_EQ(s.homeScore, 0);
    EXPECT_EQ(s.awayScore, 0);
    EXPECT_TRUE(s.court.isEmpty());
    EXPECT_TRUE(s.opponentNumbers.isEmpty());
    EXPECT_EQ(numbers(s.bench), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.bench.first().firstName, QStringLiteral("Ann"));
    // Index 2 is player 3, because the bench lists the roster from 1 to 8 here.
    EXPECT_EQ(s.bench[2].firstName, std::nullopt) << "a roster entry without a first name";
    EXPECT_EQ(s.touchCount, 0);
    EXPECT_TRUE(s.needsSetup);
    EXPECT_FALSE(s.isLocked);
    EXPECT_EQ(s.step, ScoutingStep::setup);
    const QJsonObject o = json(s);
    // An unset optional value is left out of the JSON altogether and not written as null.
    for (const char* absent : {"setNumber", "servingSide", "lastTouch", "failure", "zoneHalf"})
        EXPECT_FALSE(o.contains(QLatin1String(absent))) << absent;
    // The step is written as an object whose single key names the case, with an empty object as
    // its value.
    EXPECT_EQ(o.value("step"), QJsonValue(QJsonObject{{"setup", QJsonObject{}}}));
    // Zero and false are real values and must still be written, unlike the unset ones above.
    EXPECT_EQ(o.value("touchCount"), QJsonValue(0));
    EXPECT_EQ(o.value("pending").toObject().value("playerIsPredicted"), QJsonValue(false));
}

TEST(ScoutingRemoteSnapshot, ARunningSetMirrorsScoreCourtAndLastTouch) {
    ScoutRecord r = sampleRecord();
    // A serve error by the home side gives away the point and the serve, which is why 0-1 and an
    // away serve are expected from a single touch.
    r.actions = {startSet(), touch(1, H, ScoutSkill::serve, ScoutQuality::error, 1)};
    // Number 1 now has two roster entries. The first one must go on giving the name, and the
    // second must not turn up on the bench while 1 is on court.
    r.roster.append(rosterEntry(1, QStringLiteral("Second entry for 1")));
    FakeRemoteWorkspace ws(r);
    const Snapshot s = makeRemoteSnapshot(ws);
    EXPECT_EQ(s.setNumber, 1);
    EXPECT_EQ(s.homeScore, 0);
    EXPECT_EQ(s.awayScore, 1);
    EXPECT_EQ(s.servingSide, A);
    EXPECT_EQ(s.touchCount, 1);
    ASSERT_TRUE(s.lastTouch);
    EXPECT_EQ(*s.lastTouch, (Snapshot::Touch{H, 1, ScoutSkill::serve, ScoutQuality::error, {}, {}}));
    EXPECT_EQ(numbers(s.court), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.court[0].firstName, QStringLiteral("Ann")) << "the first roster entry of a number names it";
    EXPECT_EQ(numbers(s.bench), (QList<qint64>{7, 8}));
    // With one rotation 12 moves to the front and 11 goes to the end.
    EXPECT_EQ(s.opponentNumbers, (QList<qint64>{12, 13, 14, 15, 16, 11})) << "the side-out rotated the receivers";
    EXPECT_FALSE(s.needsSetup);
    const QJsonObject last = json(s).value("lastTouch").toObject();
    EXPECT_FALSE(last.contains("startZone"));
    // Qualities travel as short symbols, and an error is written as "=".
    EXPECT_EQ(last.value("quality"), QJsonValue("="));
}

TEST(ScoutingRemoteSnapshot, LiberoStandsInTheReplacedSlotAndUnknownNumbersHaveNoName) {
    ScoutRecord r = sampleRecord();
    // Two odd numbers are planted here: 9 is on court without a roster entry, and -2 is a
    // placeholder in the opponent's lineup.
    r.actions = {ScoutingAction::startSet(lineup({1, 2, 3, 4, 5, 9}), lineup({11, -2, 13, 14, 15, 16}), A),
                 ScoutingAction::liberoIn(H, ScoutPlayer{8, std::nullopt}, 5)};
    FakeRemoteWorkspace ws(r);
    const Snapshot s = makeRemoteSnapshot(ws);
    // Libero 8 takes over index 4, where 5 stood, and the other slots keep their order.
    EXPECT_EQ(numbers(s.court), (QList<qint64>{1, 2, 3, 4, 8, 9}));
    EXPECT_EQ(s.court[4].firstName, QStringLiteral("Ida"));
    EXPECT_EQ(s.court[5].firstName, std::nullopt) << "9 is not on the roster";
    // Of the roster 1 to 8, the players 1, 2, 3, 4 and 8 are on court, which leaves 5, 6 and 7.
    // The replaced player is back on the bench, and 9 is not added, as the bench draws on the
    // roster.
    EXPECT_EQ(numbers(s.bench), (QList<qint64>{5, 6, 7}));
    // Leaving out -2 shortens the list to five, so an index in it is not a fixed place on court.
    EXPECT_EQ(s.opponentNumbers, (QList<qint64>{11, 13, 14, 15, 16})) << "negative placeholders are left out";
}

// After the set that wins the match (the sets to win of its format) no next set is
// needed; after any other finished set one is.
TEST(ScoutingRemoteSnapshot, AWonMatchNeedsNoSetup) {
    // The deciding set number fixes the format: 5 means three sets win the match, 3 means two. At
    // 2-0 a third set must therefore be set up in the first format, while 0-2 ends the match in
    // the second.
    struct Row {
        const char* name;
        qint64 decidingSet;
        QList<ScoutSide> setWinners;
        bool needsSetup;
    } rows[] = {
        {"3 to win, 2-0", 5, {H, H}, true},
        {"3 to win, 3-0", 5, {H, H, H}, false},
        {"3 to win, 2-3", 5, {H, A, A, H, A}, false},
        {"2 to win, 1-1", 3, {H, A}, true},
        {"2 to win, 0-2", 3, {A, A}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh record for each row keeps the sets of one row from counting in the next.
        ScoutRecord r = sampleRecord();
        r.rules.decidingSetNumber = row.decidingSet;
        // The sets hold no touches, so the winner comes from the endSet action alone.
        for (ScoutSide winner : row.setWinners)
            r.actions << startSet() << ScoutingAction::endSet(winner);
        FakeRemoteWorkspace ws(r);
        EXPECT_EQ(makeRemoteSnapshot(ws).needsSetup, row.needsSetup);
    }
}

TEST(ScoutingRemoteSnapshot, LockedScoutsAndBlankNames) {
    ScoutRecord r = sampleRecord();
    r.homeName = QStringLiteral("  \n");
    r.awayName = QStringLiteral(" Herons ");
    FakeRemoteWorkspace ws(r);
    // No set has been started, which would call for setup in a draft. Being locked has to win over
    // that.
    ws.setDraft(false);
    Snapshot s = makeRemoteSnapshot(ws);
    EXPECT_TRUE(s.isLocked);
    EXPECT_FALSE(s.needsSetup);
    EXPECT_EQ(s.homeName, QStringLiteral("Our team"));
    EXPECT_EQ(s.awayName, QStringLiteral(" Herons "));
    r.ownSide = A;
    r.awayName = QString();
    ws.setRecord(r);
    s = makeRemoteSnapshot(ws);
    EXPECT_EQ(s.homeName, QStringLiteral("Opponent"));
    EXPECT_EQ(s.awayName, QStringLiteral("Our team"));
}

TEST(ScoutingRemoteSnapshot, QualityLabelsFollowThePendingSkill) {
    const struct {
        ScoutSkill skill;
        QStringList labels;
    } rows[] = {
        {ScoutSkill::attack, {"Kill", "Positive", "Ok", "Negative", "Blocked", "Error"}},
        {ScoutSkill::serve, {"Ace", "Positive", "Ok", "Negative", "Poor", "Error"}},
        {ScoutSkill::block, {"Stuff block", "Positive", "Ok", "Negative", "Poor", "Error"}},
        {ScoutSkill::dig, {"Perfect", "Positive", "Ok", "Negative", "Poor", "Error"}},
        {ScoutSkill::freeball, {"Perfect", "Positive", "Ok", "Negative", "Poor", "Error"}},
    };
    ScoutRecord r = sampleRecord();
    r.actions = {startSet()};
    FakeRemoteWorkspace ws(r);
    for (const auto& row : rows) {
        // The same workspace is used for all rows. Only the pending skill changes, and no touch is
        // completed in between.
        ws.desktopInput(ScoutingInput::skill(row.skill));
        const Snapshot s = makeRemoteSnapshot(ws);
        ASSERT_EQ(s.pending.skill, row.skill);
        QStringList labels;
        QList<ScoutQuality> order;
        for (const auto& option : s.qualities) {
            labels << option.label;
            order << option.quality;
        }
        EXPECT_EQ(labels, row.labels);
        // The order of qualities is the same for each skill, so a label's index identifies its
        // quality: "Blocked" at index 4 of attack is the poor one.
        EXPECT_EQ(order, (QList<ScoutQuality>{ScoutQuality::perfect, ScoutQuality::positive, ScoutQuality::ok,
                                              ScoutQuality::negative, ScoutQuality::poor, ScoutQuality::error}));
    }
}

TEST(ScoutingRemoteSnapshot, ZoneHalfFollowsStepAndSide) {
    ScoutRecord r = sampleRecord();
    r.actions = {startSet()};
    FakeRemoteWorkspace ws(r);
    // Takes a new snapshot on each call. A missing key comes back as undefined, which differs from
    // a JSON null.
    const auto half = [&] { return json(makeRemoteSnapshot(ws)).value("zoneHalf"); };
    const QJsonValue own(QJsonObject{{"own", QJsonObject{}}});
    const QJsonValue opponent(QJsonObject{{"opponent", QJsonObject{}}});

    // Own serve: player, quality, start zone, end zone.
    ws.desktopInput(ScoutingInput::player(1));
    ws.desktopInput(ScoutingInput::quality(ScoutQuality::positive));
    ASSERT_EQ(makeRemoteSnapshot(ws).step, ScoutingStep::startZone);
    // A serve starts in the server's own half and is aimed at the other, so the half changes
    // between the two zone steps.
    EXPECT_EQ(half(), own);
    ws.desktopInput(ScoutingInput::startZone(1));
    ASSERT_EQ(makeRemoteSnapshot(ws).step, ScoutingStep::endZone);
    EXPECT_EQ(half(), opponent);
    ws.desktopInput(ScoutingInput::endZone(5));
    EXPECT_TRUE(half().isUndefined()) << "no zone at the confirm step";

    // A touch edit shows its own step.
    ws.openTouchEdit(PendingTouch{A, std::nullopt, ScoutSkill::attack, ScoutQuality::ok, {}, {}, false});
    EXPECT_TRUE(half().isUndefined());
}

TEST(ScoutingRemoteSnapshot, AnOpponentTouchSwapsTheHalves) {
    ScoutRecord r = sampleRecord();
    r.actions = {ScoutingAction::startSet(lineup({1, 2, 3, 4, 5, 6}), lineup({11, 12, 13, 14, 15, 16}), A)};
    FakeRemoteWorkspace ws(r);
    const auto half = [&] { return json(makeRemoteSnapshot(ws)).value("zoneHalf"); };
    ws.desktopInput(ScoutingInput::side(A));
    ws.desktopInput(ScoutingInput::skill(ScoutSkill::serve));
    ASSERT_EQ(makeRemoteSnapshot(ws).step, ScoutingStep::quality) << "an opponent touch skips the player";
    ws.desktopInput(ScoutingInput::quality(ScoutQuality::ok));
    ASSERT_EQ(makeRemoteSnapshot(ws).step, ScoutingStep::startZone);
    // Halves are named from the own team's view, so the opponent's serve starts in "opponent" and
    // ends in "own".
    EXPECT_EQ(half(), QJsonValue(QJsonObject{{"opponent", QJsonObject{}}}));
    ws.desktopInput(ScoutingInput::startZone(1));
    ASSERT_EQ(makeRemoteSnapshot(ws).step, ScoutingStep::endZone);
    EXPECT_EQ(half(), QJsonValue(QJsonObject{{"own", QJsonObject{}}}));
}

TEST(ScoutingRemoteSnapshot, EqualityAndReading) {
    ScoutRecord r = sampleRecord();
    r.actions = {startSet()};
    FakeRemoteWorkspace ws(r);
    const Snapshot a = makeRemoteSnapshot(ws);
    EXPECT_EQ(a, makeRemoteSnapshot(ws));
    // Changes one thing in a copy and compares it with the untouched snapshot, so an unequal
    // result can come only from that change.
    const auto differs = [&](auto change) {
        Snapshot b = a;
        change(b);
        return !(a == b);
    };
    // The swaps keep the same elements and alter only their order, which shows that order counts
    // in the comparison.
    EXPECT_TRUE(differs([](Snapshot& b) { std::swap(b.court[0], b.court[1]); }));
    EXPECT_TRUE(differs([](Snapshot& b) { std::swap(b.bench[0], b.bench[1]); }));
    EXPECT_TRUE(differs([](Snapshot& b) { std::swap(b.opponentNumbers[0], b.opponentNumbers[1]); }));
    EXPECT_TRUE(differs([](Snapshot& b) { std::swap(b.qualities[0], b.qualities[1]); }));
    // An empty failure text is still a value and must differ from having no failure.
    EXPECT_TRUE(differs([](Snapshot& b) { b.failure = QString(); }));
    EXPECT_TRUE(differs([](Snapshot& b) { b.pending.playerIsPredicted = !b.pending.playerIsPredicted; }));

    QJsonObject o = json(a);
    EXPECT_EQ(coding::decodeJson<Snapshot>(o, coding::wire()), a);
    // A null for an optional value reads as unset, and an unknown key is ignored. The broken
    // objects below are copied from this one, so their errors come from the one further change
    // each makes.
    o.insert("failure", QJsonValue::Null);
    o.insert("unknownKey", 3);
    EXPECT_EQ(coding::decodeJson<Snapshot>(o, coding::wire()).failure, std::nullopt);
    QJsonObject missing = o;
    // touchCount is required: leaving it out is an error, whereas an optional key may be absent.
    missing.remove("touchCount");
    EXPECT_THROW(coding::decodeJson<Snapshot>(missing, coding::wire()), coding::DecodeError);
    QJsonObject badStep = o;
    // A step must name exactly one case, so two keys are refused.
    badStep.insert("step", QJsonObject{{"quality", QJsonObject{}}, {"player", QJsonObject{}}});
    EXPECT_THROW(coding::decodeJson<Snapshot>(badStep, coding::wire()), coding::DecodeError);
    QJsonObject badSide = o;
    badSide.insert("ownSide", "Home");
    EXPECT_THROW(coding::decodeJson<Snapshot>(badSide, coding::wire()), coding::DecodeError);
}

} // namespace
