// Making a new scout: the roster's refusals, the record and the draft written and queued,
// and a failed first save that leaves no draft behind.
#include "../library/LibraryFixture.h"
#include "scouting/lists/NewScoutDraft.h"

namespace {

using namespace libfx;

// The position in `numbers` becomes the user ID, so {1, nullopt, 2} gives m0 wearing 1, m1 without
// a number and m2 wearing 2. Tests use these IDs to tell which candidate ended up where.
QList<ScoutRosterCandidate> newDraftCandidates(QList<std::optional<qint64>> numbers) {
    QList<ScoutRosterCandidate> candidates;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        ScoutRosterCandidate c;
        c.userID = QStringLiteral("m%1").arg(i);
        c.name = QStringLiteral("Player %1 Last").arg(i);
        c.jersey = numbers[i];
        c.position = QStringLiteral("SETTER");
        candidates.append(c);
    }
    return candidates;
}

class NewScoutDraftTest : public LibraryTest {
protected:
    Team team{};
    void SetUp() override {
        LibraryTest::SetUp();
        team.id = QStringLiteral("t1");
        team.name = QStringLiteral("Lions");
    }
    // A new scout queues its first save at once: let that run out, so that no save is
    // left waiting on an event loop that never turns again.
    void TearDown() override {
        // Runs before the base teardown, while the library can still be asked. Both flags are
        // checked because a retry may be requested and not yet running.
        EXPECT_TRUE(testsupport::spinUntil([&] { return !library->retryRunning() && !library->retryRequested(); }));
        LibraryTest::TearDown();
    }
};

} // namespace

TEST(NewScoutRoster, ReportsTheFirstFailingCandidate) {
    struct Row {
        QList<std::optional<qint64>> numbers;
        const char* text;
        std::optional<qint64> number; // the number the form marks
    };
    // A number outside 1 to 99 is refused as the team's roster refuses it.
    const char* outside = "Jersey number must be between 1 and 99.";
    // The range and duplicate checks run together, candidate by candidate, so the earliest
    // offender decides. In {1, 1, 100, ...} the second 1 at index 1 fails before 100 at index 2 is
    // looked at; in {1, 100, 1, ...} the 100 at index 1 fails before the repeated 1. The second
    // row has seven candidates but five numbers, so it is the numbered ones that count towards
    // six.
    const Row rows[] = {
        {{1, 2, 3, 4, 5}, "Give at least six players a jersey number.", std::nullopt},
        {{1, 2, 3, 4, 5, std::nullopt, std::nullopt}, "Give at least six players a jersey number.", std::nullopt},
        {{1, 2, 100, 4, 5, 6}, outside, 100},
        {{1, 2, -3, 4, 5, 6}, outside, -3},
        {{1, 2, 3, 0, 5, 6}, outside, 0},
        {{7, 2, 3, 4, 5, 7}, "Two players wear #7.", 7},
        {{1, 1, 100, 4, 5, 6}, "Two players wear #1.", 1},
        {{1, 100, 1, 4, 5, 6}, outside, 100},
    };
    for (const Row& row : rows) {
        // Returning normally is the failure here: the call has to throw, and an exception of
        // another type escapes the catch and fails the test as well.
        try {
            (void)scoutlists::newScoutRoster(newDraftCandidates(row.numbers));
            ADD_FAILURE() << row.text;
        } catch (const scoutlists::NewScoutFailure& failure) {
            EXPECT_EQ(failure.text, QString::fromUtf8(row.text));
            EXPECT_EQ(failure.number, row.number) << row.text;
        }
    }
    // Ten candidates, six of them numbered: those without a number are dropped and the order of
    // the rest is kept. m2, third in the input, therefore comes second in the roster, right after
    // m0.
    const auto roster = scoutlists::newScoutRoster(newDraftCandidates(
        {1, std::nullopt, 2, 3, std::nullopt, 4, 5, std::nullopt, 6, std::nullopt}));
    // An assertion that stops the test, since the next lines index into the roster.
    ASSERT_EQ(roster.size(), 6);
    EXPECT_EQ(roster[1].player.number, 2);
    EXPECT_EQ(roster[1].player.teamMemberID, QString("m2"));
}

TEST_F(NewScoutDraftTest, WritesTheDraftAndQueuesItsFirstSave) {
    // The own side is away, so the own name belongs in `awayName`. It holds nothing but whitespace
    // and falls back to the team's name, Lions; the opponent's name is trimmed to Hawks and goes
    // to the home side. A competition of blanks ends up unset, not as an empty text.
    scoutlists::NewScoutInput input;
    input.ownSide = ScoutSide::away;
    input.ownName = QStringLiteral("  \t ");
    input.opponentName = QStringLiteral("\tHawks ");
    input.competition = QStringLiteral("   ");
    input.candidates = newDraftCandidates({1, 2, 3, 4, 5, 6});
    const QDateTime start(QDate(2026, 3, 3), QTime(18, 0), Qt::UTC);
    const MatchScoutDraft draft = scoutlists::createNewScout(*library, team, "e1", input, std::nullopt, start);
    EXPECT_EQ(draft.record.homeName, "Hawks");
    EXPECT_EQ(draft.record.awayName, "Lions");
    EXPECT_EQ(draft.record.ownSide, ScoutSide::away);
    EXPECT_EQ(draft.record.rules, (SetRules{25, 15, 5, 2}));
    EXPECT_TRUE(draft.record.actions.isEmpty());
    EXPECT_FALSE(draft.record.readFromVideo);
    EXPECT_EQ(draft.status, MatchScoutDraft::Status::draft);
    EXPECT_EQ(draft.documentRevision, 0);
    EXPECT_TRUE(draft.editID);
    EXPECT_EQ(draft.createdAt, draft.updatedAt);
    EXPECT_EQ(draft.startDate, start);
    EXPECT_FALSE(draft.competition);
    EXPECT_EQ(draft.accountID, "u1");
    // Exactly one operation, a save, is queued: creating the scout must not queue a second one.
    EXPECT_EQ(kinds(stored(draft)), QList<Kind>{Kind::save});
    // The first save may still be requested, be running or have reached the server by now.
    // Accepting any of the three keeps the check independent of timing.
    EXPECT_TRUE(library->retryRequested() || library->retryRunning() || !server.calls.isEmpty());
}

TEST_F(NewScoutDraftTest, VideoReadGivesAReadRecordAndRefusesOneWithoutSkills) {
    MatchScoutDocument read;
    read.ownSide = ScoutSide::home;
    // The touch has a set, a rally and a side but no skill yet, which is the one thing that
    // changes between the two attempts below.
    MatchScoutDocument::Touch touch;
    touch.setNumber = 1;
    touch.rallyIndex = 1;
    touch.side = ScoutSide::home;
    read.touches = {touch};
    scoutlists::NewScoutInput input;
    input.candidates = newDraftCandidates({1, 2, 3, 4, 5, 6});
    try {
        (void)scoutlists::createNewScout(*library, team, "e1", input, read, std::nullopt);
        ADD_FAILURE() << "a video read without skills made a scout";
    } catch (const scoutlists::NewScoutFailure& failure) {
        EXPECT_EQ(failure.text, QString::fromUtf8("The scout couldn’t be saved on this computer."));
    }
    // A refused read must leave nothing in the store, or the user would find a scout that was
    // reported as not saved.
    EXPECT_TRUE(store().drafts("t1", "e1").isEmpty());
    read.touches[0].skill = ScoutSkill::serve;
    const MatchScoutDraft draft = scoutlists::createNewScout(*library, team, "e1", input, read, std::nullopt);
    EXPECT_EQ(draft.record.readFromVideo, true);
    EXPECT_EQ(draft.record.homeName, "Lions");
    // Neither the input nor the read names a team here, so the own side takes the team's name and
    // the other side the fixed word Opponent.
    EXPECT_EQ(draft.record.awayName, "Opponent");
}

TEST_F(NewScoutDraftTest, AFailedFirstSaveLeavesNoDraftBehind) {
    int writes = 0;
    // The hook lets the first write through and throws on the second. At that point creation has
    // already put something on disk, so the test covers the clean-up and not just an early stop.
    store().beforeReplace = [&writes](const QString&) {
        if (++writes == 2)
            throw std::runtime_error("disk full");
    };
    scoutlists::NewScoutInput input;
    input.candidates = newDraftCandidates({1, 2, 3, 4, 5, 6});
    try {
        (void)scoutlists::createNewScout(*library, team, "e1", input, std::nullopt, std::nullopt);
        ADD_FAILURE() << "the failed save was reported as made";
    } catch (const scoutlists::NewScoutFailure& failure) {
        EXPECT_EQ(failure.text, QString::fromUtf8("The scout couldn’t be saved on this computer."));
    }
    // Two exactly: the failed write is not tried again, and the clean-up makes no further write
    // that passes through this hook.
    EXPECT_EQ(writes, 2);
    // The hook refers to the local `writes`, so it must be gone before this function returns; the
    // teardown still lets queued saves run.
    store().beforeReplace = {};
    EXPECT_TRUE(store().drafts("t1", "e1").isEmpty());
    // A second attempt makes exactly one scout.
    (void)scoutlists::createNewScout(*library, team, "e1", input, std::nullopt, std::nullopt);
    EXPECT_EQ(store().drafts("t1", "e1").size(), 1);
}
