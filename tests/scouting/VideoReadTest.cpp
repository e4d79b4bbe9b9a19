// The exchanged document as far as the engine reads it, and a scout built
// from a video reading.
#include "ScoutFixtures.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/ScoutRecord+VideoRead.h"
#include "scouting/ScoutingSession.h"

using namespace scoutfx;
using Act = ScoutingAction;
using Doc = MatchScoutDocument;

namespace {

// Touches built here keep the defaults for the fields not set, such as touchIndex and
// playerNumber. A missing skill, winner or time stays empty, which is what the conversion tests
// below vary.
Doc::Touch readTouch(ScoutSide side, qint64 set, qint64 rally, std::optional<ScoutSkill> skill,
                     std::optional<ScoutSide> winner = std::nullopt,
                     std::optional<qint64> ms = std::nullopt) {
    Doc::Touch t;
    t.side = side;
    t.setNumber = set;
    t.rallyIndex = rally;
    t.skill = skill;
    t.pointWinner = winner;
    t.videoTimeMs = ms;
    t.quality = ScoutQuality::perfect; // never taken over
    return t;
}

// Counts from 1 in each new Ids{}, so the ids a conversion hands out are the same on every run and
// can be written into the expected actions.
struct Ids {
    int n = 0;
    QUuid operator()() { return touchId(++n); }
};

TEST(MatchScoutDocumentForm, VersionGateAndTolerantEngineRun) {
    Doc d;
    d.ownSide = A;
    d.teams.home.name = QStringLiteral("Home");
    d.teams.away.name = QStringLiteral("Away");
    d.touches = {readTouch(A, 1, 0, ScoutSkill::serve, std::nullopt, 1200)};
    d.appRecord = ScoutRecord{};
    d.appRecord->rules = SetRules::standard();
    d.scoutEngine = ScoutEngineRun{QStringLiteral("3"), std::nullopt};
    const QByteArray json = coding::encode(d, coding::wire());
    EXPECT_TRUE(json.startsWith(R"({"appRecord")") || json.contains(R"("version":1)"));
    EXPECT_EQ(coding::decode<Doc>(json, coding::wire()), d);

    // version is compared for UnsupportedVersion alone; the 0 in the other rows is a filler.
    struct Row {
        QByteArray json;
        coding::DecodeError::Kind kind;
        qint64 version;
    } rows[] = {
        {R"({"version":2,"ownSide":1})", coding::DecodeError::Kind::UnsupportedVersion, 2},
        {R"({"version":0})", coding::DecodeError::Kind::UnsupportedVersion, 0},
        {R"({"version":-1})", coding::DecodeError::Kind::UnsupportedVersion, -1},
        {R"({"version":"1"})", coding::DecodeError::Kind::TypeMismatch, 0},
        {R"({"ownSide":"home"})", coding::DecodeError::Kind::KeyNotFound, 0},
        {R"({"version":1,"ownSide":"home","teams":{"home":{"name":"a","players":[]},"away":{"name":"b","players":[]}},"touches":[{"side":"home","setNumber":1,"rallyIndex":0,"touchIndex":0,"skill":"s"}]})",
         coding::DecodeError::Kind::DataCorrupted, 0},
    };
    // The version is judged before the rest: the first row also has a number for ownSide, yet must
    // fail as an unsupported version, not as a type mismatch. In the last row the lower-case s is
    // no skill, since raw values such as S are matched by case.
    for (const auto& r : rows) {
        try {
            coding::decode<Doc>(r.json, coding::wire());
            // Does not end the test, so the remaining rows still run when one document is wrongly
            // accepted.
            ADD_FAILURE() << r.json.constData();
        } catch (const coding::DecodeError& e) {
            EXPECT_EQ(e.kind, r.kind) << r.json.constData();
            if (r.kind == coding::DecodeError::Kind::UnsupportedVersion) {
                EXPECT_EQ(e.version, r.version);
            }
        }
    }
    // The setting holds text where a number belongs. A malformed engine run is dropped by itself,
    // and the document around it still decodes.
    const QByteArray badEngine =
        R"({"version":1,"ownSide":"away","teams":{"home":{"name":"a","players":[]},"away":{"name":"b","players":[]}},"touches":[],"scoutEngine":{"settings":{"x":"y"}}})";
    EXPECT_EQ(coding::decode<Doc>(badEngine, coding::wire()).scoutEngine, std::nullopt);
}

TEST(VideoRead, OneRallyOfSetOne) {
    Doc reading;
    reading.ownSide = A; // the reading's own team is the scout's own team
    reading.scoutEngine = ScoutEngineRun{QStringLiteral("2.0"), std::map<QString, double>{{"gap", 0.3}}};
    // The reading's own side is A and the scout's is H, so sides swap: reading H becomes scout A.
    // The touch without a skill yields no touch action, which leaves three. Two touches name
    // different winners, A and then H; the point goes to the reading's H, which is the scout's A.
    reading.touches = {readTouch(H, 1, 0, ScoutSkill::reception, std::nullopt, 100),
                       readTouch(H, 1, 0, std::nullopt, A), readTouch(H, 1, 0, ScoutSkill::set, H, 900),
                       readTouch(A, 1, 0, ScoutSkill::dig, std::nullopt)};
    const QList<ScoutRosterEntry> roster{{ScoutPlayer{7, QStringLiteral("u7")}, {}, {}, {}}};
    const ScoutRecord r =
        makeScoutRecordFromVideoRead(reading, H, QStringLiteral("Us"), QStringLiteral("Them"), roster, Ids{});
    // The reading's home (the opponent here) received, so the own side served first.
    const ScoutLineup p = lineup({-1, -2, -3, -4, -5, -6});
    ScoutTouchInput first = input(1, A, "R!");
    first.videoTimeMs = 100;
    first.guessed = QList{GuessedField::quality};
    ScoutTouchInput second = input(2, A, "E!");
    second.videoTimeMs = 900;
    second.guessed = QList{GuessedField::quality};
    ScoutTouchInput third = input(3, H, "D!");
    // The own side's touch also marks its player as guessed, because the scout refuses an own
    // touch that has neither a player nor that mark. The opponent's two touches need no such mark.
    third.guessed = QList{GuessedField::quality, GuessedField::player, GuessedField::pointWinner};
    EXPECT_EQ(r.actions, (QList<Act>{Act::startSet(p, p, H), Act::touch(first), Act::touch(second),
                                     Act::touch(third), Act::awardPoint(A, std::nullopt, true)}));
    EXPECT_EQ(r.ownSide, H);
    EXPECT_EQ(r.rules, SetRules::standard());
    EXPECT_EQ(r.roster, roster);
    EXPECT_EQ(r.readFromVideo, true);
    EXPECT_EQ(r.scoutEngine, reading.scoutEngine);
    EXPECT_FALSE(r.homeSetter || r.awaySetter);

    // The scout replays, and its prediction never proposes a placeholder.
    ScoutingSession session(r.initialState(), Ids{});
    session.rebuild(r.actions);
    EXPECT_EQ(session.state().current->awayScore, 1);
    EXPECT_EQ(session.pending().player, std::nullopt);
}

TEST(VideoRead, SetsAndWinnersWithoutAPointWinner) {
    Doc reading;
    reading.ownSide = H;
    // A rally without a winner goes to the side leading in its set, or to the own side at a tie.
    // Rally 0 starts at 0:0 and gives 1:0, rallies 1 and 2 lead to 1:2, so rally 3 goes to away
    // for 1:3. Set 2 counts from 0:0 again; carrying 1:3 over would give its rally to away.
    reading.touches = {
        readTouch(H, 1, 0, ScoutSkill::serve),
        readTouch(A, 1, 0, ScoutSkill::attack),   // no winner: tie → own
        readTouch(A, 1, 1, ScoutSkill::serve, A), // away 1:1
        readTouch(A, 1, 2, ScoutSkill::serve, A), // away leads 1:2
        readTouch(H, 1, 3, ScoutSkill::serve),    // no winner: leader away
        readTouch(A, 2, 0, ScoutSkill::serve),    // set 2, tie → own
        readTouch(H, 2, 0, ScoutSkill::set),
    };
    const ScoutRecord r = makeScoutRecordFromVideoRead(reading, H, {}, {}, {}, Ids{});
    QList<ScoutSide> winners;
    QList<ScoutSide> firstServers;
    for (const auto& a : r.actions) {
        // as<>() gives null for an action of another kind, so touches pass through this loop
        // uncounted.
        if (const auto* p = a.as<Act::AwardPoint>()) {
            EXPECT_EQ(p->held, true);
            winners.append(p->winner);
        }
        if (const auto* s = a.as<Act::StartSet>())
            firstServers.append(s->firstServer);
    }
    EXPECT_EQ(winners, (QList<ScoutSide>{H, A, A, A, H}));
    // Taken from the serve that opens each set: H in set 1, A in set 2.
    EXPECT_EQ(firstServers, (QList<ScoutSide>{H, A}));
}

TEST(VideoRead, ReadingWithoutSkillsFails) {
    Doc reading;
    // Point winners alone are not enough to build a scout from: with no skill there is no touch to
    // log. An empty reading fails the same way.
    reading.touches = {readTouch(H, 1, 0, std::nullopt, H), readTouch(A, 1, 1, std::nullopt, A)};
    EXPECT_THROW(makeScoutRecordFromVideoRead(reading, H, {}, {}, {}), ScoutRecord::VideoReadFailure);
    reading.touches.clear();
    EXPECT_THROW(makeScoutRecordFromVideoRead(reading, H, {}, {}, {}), ScoutRecord::VideoReadFailure);
}

} // namespace
