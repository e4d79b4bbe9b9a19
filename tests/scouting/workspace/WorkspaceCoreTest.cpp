// The mutation step and the entry commands as tables of operations: each row
// gives the resulting log, score, failure text, draft file and queued save.
#include "WorkspaceFixture.h"

#include "base/JsonFiles.h"
#include "scouting/library/DraftJournal.h"

#include <atomic>

#include "api/APIError.h"

using namespace wsfx;
using Outcome = ScoutingWorkspace::Outcome;

namespace {

// A row runs its operations on a newly opened draft and gives what is left after the last of them.
// In score, "-" means that no set was started, and "r2" that the set is at its second rally.
struct CoreRow {
    const char* name;
    std::function<void(ScoutingWorkspace&)> operations;
    QString log;
    QString score;
    // The failure still showing at the end. One raised earlier and then cleared or replaced does
    // not appear here.
    std::optional<QString> failure;
    // The draft file and the last queued save carry the session's log.
    bool saved;
};

} // namespace

// As with the digit rows, the parameter is an index into the table, so a new row is run without
// further changes.
class WorkspaceCoreTable : public WorkspaceTest, public ::testing::WithParamInterface<int> {};

static const QList<CoreRow>& coreRows() {
    // The rows with saved false are those in which no operation reached the log. A row that ends
    // in a refusal can still be true, because the operations before it were saved.
    static const QList<CoreRow> rows{
        {"start with the opponent's lineup missing",
         [](ScoutingWorkspace& ws) { ws.startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home); }, "set", "0:0 r1",
         std::nullopt, true},
        {"serve ace scores through the reducer",
         [](ScoutingWorkspace& ws) {
             ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
             // A perfect serve is a point by itself: the score goes to 1:0 and the second rally
             // begins with no point action in the log.
             ws.input(ScoutingInput::quality(ScoutQuality::perfect));
             ws.input(ScoutingInput::confirm());
         },
         "set Sh1#", "1:0 r2", std::nullopt, true},
        {"unknown own number stops the set start",
         [](ScoutingWorkspace& ws) { ws.startSet({1, 2, 3, 4, 5, 99}, {}, ScoutSide::home); }, "", "-",
         QStringLiteral("No player of your team wears #99."), false},
        {"point award and undo of it",
         [](ScoutingWorkspace& ws) {
             ws.startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::away);
             ws.awardPoint(ScoutSide::home);
             ws.awardPoint(ScoutSide::away);
             // Undo takes back one action, the point for them. Our point stays, so the score is
             // 1:0 and not 0:0.
             ws.undo();
         },
         "set pt:h", "1:0 r2", std::nullopt, true},
        {"undo on an empty log clears the failure and saves nothing",
         [](ScoutingWorkspace& ws) {
             // Ending a set that was not started fails, which gives the undo a message to clear.
             // With no action to take back, the undo must not write the file either.
             ws.endSet(ScoutSide::home);
             ws.undo();
         },
         "", "-", std::nullopt, false},
        {"a later failure replaces an earlier one",
         [](ScoutingWorkspace& ws) {
             // This fails because no set is running. Its message must be gone once the set start
             // fails for #77.
             ws.awardPoint(ScoutSide::home);
             ws.startSet({1, 2, 3, 4, 5, 77}, {}, ScoutSide::home);
         },
         "", "-", QStringLiteral("No player of your team wears #77."), false},
        {"own substitution needs a registered player; the opponent's does not",
         [](ScoutingWorkspace& ws) {
             ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
             // The opponent has no roster to check against, so #40 may come in. The same number is
             // refused on our side, which leaves one "sub" in the log.
             ws.substitute(ScoutSide::away, 11, 40);
             ws.substitute(ScoutSide::home, 2, 40);
         },
         "set sub", "0:0 r1", QStringLiteral("No player of your team wears #40."), true},
        {"touch input with a quality before a set",
         [](ScoutingWorkspace& ws) {
             ws.input(ScoutingInput::quality(ScoutQuality::ok));
             // Without a set the touch cannot enter the log, so the row expects an empty log and
             // nothing saved.
             ws.input(ScoutingInput::confirm());
         },
         "", "-", QStringLiteral("Start a set first."), false},
        {"score correction and set end",
         [](ScoutingWorkspace& ws) {
             ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
             // The correction sets the score without counting as a rally. Only the point after it
             // does, so 24:20 becomes 25:20 at r2.
             ws.correctScore(24, 20, ScoutSide::home);
             ws.awardPoint(ScoutSide::home);
         },
         "set score pt:h", "25:20 r2", std::nullopt, true},
        {"negative score correction refused",
         [](ScoutingWorkspace& ws) {
             ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
             // The refused correction leaves 0:0 and no "score" in the log, while the set start
             // before it stays saved.
             ws.correctScore(-1, 0, std::nullopt);
         },
         "set", "0:0 r1", QStringLiteral("Scores can’t be negative."), true},
    };
    return rows;
}

TEST_P(WorkspaceCoreTable, OperationsGiveLogStateFileAndQueue) {
    const CoreRow& row = coreRows().at(GetParam());
    SCOPED_TRACE(row.name);
    // The draft as it was before the operations is kept, because the rows that save nothing
    // compare the file with it.
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    row.operations(*ws);
    EXPECT_EQ(describe(ws->session().actions()), row.log);
    EXPECT_EQ(score(*ws), row.score);
    EXPECT_EQ(ws->failure(), row.failure);
    const MatchScoutDraft file = stored(draft);
    if (row.saved) {
        // After a saved change the file, the queued save and the workspace's own draft must all
        // hold the session's log. If one lagged behind, a restart or an upload would lose entries.
        EXPECT_EQ(file.record.actions, ws->session().actions());
        EXPECT_EQ(queuedLog(draft), std::optional(ws->session().actions()));
        EXPECT_EQ(ws->draft().record.actions, ws->session().actions());
    } else {
        EXPECT_EQ(file.record.actions, draft.record.actions);
        // A refused operation must not put an unchanged draft in the queue either.
        EXPECT_EQ(queuedLog(draft), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkspaceCoreTable, ::testing::Range(0, int(coreRows().size())));

TEST_F(WorkspaceTest, PlaceholderOpponentLineupWhenMissing) {
    auto ws = started({});
    const ScoutingState state = ws->session().state();
    const QList<ScoutPlayer> away = state.current->away.lineup.slots_;
    QList<qint64> numbers;
    for (const auto& p : away)
        numbers.append(p.number);
    // Each missing player gets a different negative number, so the slots can be told apart and
    // none is mistaken for a real shirt.
    EXPECT_EQ(numbers, (QList<qint64>{-1, -2, -3, -4, -5, -6}));
}

TEST_F(WorkspaceTest, DoneScoutRefusesEveryChange) {
    MatchScoutDraft draft = newDraft();
    draft.status = MatchScoutDraft::Status::queued;
    // The written draft is taken back from the store, so that the comparison with the file at the
    // end is made with what was really stored.
    draft = library->store().write(draft);
    auto ws = open(draft);
    const QString done = QStringLiteral("This scout is done. Reopen it to make changes.");
    // Changes of different kinds are tried, since each command has to refuse by itself: starting a
    // set, undo, a point, clearing the player and a libero change.
    for (const auto& op : QList<std::function<Outcome()>>{
             [&] { return ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home); },
             [&] { return ws->undo(); },
             [&] { return ws->appendPoint(ScoutSide::home); },
             [&] { return ws->clearPlayer(); },
             [&] { return ws->liberoOut(ScoutSide::home); },
         }) {
        // The message is cleared before each command. Otherwise the one left by the command before
        // would hide a command that refuses silently.
        ws->bindableFailure().setValue(std::nullopt);
        EXPECT_EQ(op(), Outcome::refused);
        EXPECT_EQ(ws->failure(), done);
    }
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    EXPECT_EQ(ws->failure(), done);
    // The log is empty, yet a done scout does not ask for a lineup, because a set could not be
    // started anyway.
    EXPECT_FALSE(ws->needsSetup());
    EXPECT_TRUE(ws->session().actions().isEmpty());
    EXPECT_EQ(stored(draft), draft);
    // Setting the video on a done scout changes nothing.
    ws->setVideo(QStringLiteral("rec"), std::nullopt);
    EXPECT_EQ(ws->draft().videoRecordingID, std::nullopt);
}

TEST_F(WorkspaceTest, OpeningResetsSendingRallyCallsButSavesNothing) {
    MatchScoutDraft draft = newDraft();
    RallyCall sending;
    sending.id = QUuid::createUuid();
    sending.words = {TimedWord{"Aufschlag", 1000}};
    // This is the state a call is left in when the application stops while its request is under
    // way. No request is left that could finish it, so opening has to put it back to waiting.
    sending.state = RallyCall::State::sending;
    draft.rallyCalls = QList<RallyCall>{sending};
    draft = library->store().write(draft);
    library->setRallyCallsAvailable(false);
    auto ws = open(draft);
    EXPECT_EQ(ws->draft().rallyCalls->first().state, RallyCall::State::waiting);
    // The reset lives in memory only; the file still says sending until a change is saved.
    EXPECT_EQ(stored(draft).rallyCalls->first().state, RallyCall::State::sending);

    // Without Rally Calls the list stays absent until the first change makes it present.
    auto plain = open(newDraft());
    // An absent list and an empty one are different values, and merely opening a draft must not
    // turn one into the other.
    EXPECT_EQ(plain->draft().rallyCalls, std::nullopt);
    // The change does nothing to the list, so its presence afterwards comes from the call alone.
    plain->changeRallyCalls([](QList<RallyCall>&) {});
    EXPECT_EQ(plain->draft().rallyCalls, std::optional(QList<RallyCall>{}));
}

TEST_F(WorkspaceTest, OpeningABrokenLogThrows) {
    ScoutRecord record = workspaceRecord();
    ScoutTouchInput input;
    input.id = QUuid::createUuid();
    // A touch with no set before it cannot be replayed. Opening throws instead of showing a log
    // cut short at the bad action.
    record.actions = {ScoutingAction::touch(input)};
    EXPECT_THROW(open(newDraft(record)), ScoutingError);
}

// A crash between two changes loses nothing that was saved: after every change
// the draft file alone opens to the same state.
TEST_F(WorkspaceTest, CrashBetweenChangesLosesNothingSaved) {
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    // The changes run in this order on one workspace, and each needs the state the earlier ones
    // left. The attack error, for example, ends the rally before the substitution.
    const QList<std::function<void()>> changes{
        [&] { ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home); },
        [&] { ws->input(ScoutingInput::quality(ScoutQuality::positive)); ws->input(ScoutingInput::confirm()); },
        [&] { enter(*ws, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok); },
        [&] { enter(*ws, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::error); },
        [&] { ws->substitute(ScoutSide::home, 3, 7); },
        [&] { ws->awardPoint(ScoutSide::away); },
        [&] { ws->undo(); },
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        changes.at(i)();
        // A refused change would leave both sides equal and pass the comparison below, so each
        // step must first be shown to have worked.
        ASSERT_EQ(ws->failure(), std::nullopt) << i;
        auto reopened = open(stored(draft)); // the process died here
        // The reopened state is replayed from the stored log, while the other grew one input at a
        // time. Comparing states as well as actions shows that both ways agree.
        EXPECT_EQ(reopened->session().state(), ws->session().state()) << i;
        EXPECT_EQ(reopened->session().actions(), ws->session().actions()) << i;
    }
    // The awarded point was undone, so the log ends with the substitution.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1+ Ra12! Aa14= sub");
}

// With the draft's journal (as the application keeps drafts) every change is
// on disk once the journal has run and queued for the server once typing
// pauses; a change the disk refuses is shown, and the next change keeps both.
TEST_F(WorkspaceTest, JournaledChangesAreKeptAndAFailedOneIsShown) {
    // The fixture's library is dropped first and built again with the journal turned on. The draft
    // must be created after this, so that it belongs to the new library.
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft();
    // The hook holds its own share of the flag, so the flag lives as long as the hook does. It is
    // atomic because the journal may write on another thread while the test changes it.
    auto failing = std::make_shared<std::atomic<bool>>(false);
    library->store().journal()->beforeWrite = [failing](const QString&) {
        if (*failing)
            throw FileError(QStringLiteral("journal"), QStringLiteral("No space left on device"));
    };
    // Waits for the journal, then reads with a new store over the same folder, so that nothing
    // kept in memory by the library's store can pass for a write. Anything but exactly one draft
    // gives an empty list, which fails the comparison.
    const auto onDisk = [&] {
        library->store().journal()->waitForAll();
        MatchScoutDraftStore fresh(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        const auto listed = fresh.drafts(draft.teamID, draft.eventID);
        return listed.size() == 1 ? listed.first().record.actions : QList<ScoutingAction>{};
    };
    auto ws = open(draft);
    const QList<std::function<void()>> changes{
        [&] { ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home); },
        [&] { ws->input(ScoutingInput::quality(ScoutQuality::positive)); ws->input(ScoutingInput::confirm()); },
        [&] { enter(*ws, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok); },
        [&] { ws->awardPoint(ScoutSide::away); },
        [&] { ws->undo(); },
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        changes.at(i)();
        ASSERT_EQ(ws->failure(), std::nullopt) << i;
        // Calling onDisk() here also lets the journal finish, so the queue checks after it concern
        // the queue alone and not a write still on its way.
        EXPECT_EQ(onDisk(), ws->session().actions()) << i;
        // Queued for the server once the typing pauses.
        EXPECT_NE(queuedLog(stored(draft)), std::optional(ws->session().actions())) << i;
        // Stands in for the pause in typing: up to here the change is on disk, but the queued save
        // does not yet hold the new log.
        library->queueKept(false);
        EXPECT_EQ(queuedLog(stored(draft)), std::optional(ws->session().actions())) << i;
    }

    *failing = true;
    // The call returns before the journal has tried to write, so the outcome can only say that the
    // change is not saved yet.
    EXPECT_EQ(ws->appendPoint(ScoutSide::home), Outcome::appliedNotSaved); // known once it is written
    // The message comes later than the return value, once the journal's write has failed, so the
    // test has to wait for it.
    ASSERT_TRUE(testsupport::spinUntil([&] { return ws->failure().has_value(); }));
    EXPECT_TRUE(ws->failure()->startsWith(QStringLiteral("Couldn’t save on this computer. ")));
    // The session keeps the point although the disk lacks it, so the entry on screen is not lost.
    EXPECT_NE(onDisk(), ws->session().actions());

    *failing = false;
    // The journal now accepts writes, and this change carries the one that failed with it.
    EXPECT_EQ(ws->appendPoint(ScoutSide::away), Outcome::applied);
    EXPECT_EQ(ws->failure(), std::nullopt);
    EXPECT_EQ(onDisk(), ws->session().actions());
    // The "pt:h" from the failed write is there, ahead of the new point. The point for them
    // entered in the loop is missing because the loop undid it.
    EXPECT_EQ(describe(onDisk()), "set Sh1+ Ra12! pt:h pt:a");
}

// A jersey number goes from 1 to 99 for what is typed now; a scout kept with a #0 from before
// (on the roster and in the opponent's lineup) still opens from its file, replays, and takes
// those players by their keys, on either side, and its journal keeps what is typed.
TEST_F(WorkspaceTest, AScoutKeptWithANumber0OpensReplaysAndTakesThatPlayer) {
    library.reset();
    makeLibrary(true);
    ScoutRecord record = workspaceRecord();
    // The last roster entry becomes #0, with a member id like the other own players, so the scout
    // has a #0 on its roster.
    record.roster.last().player = ScoutPlayer{0, QStringLiteral("m0")};
    // Builds a lineup in the order of the numbers given. Own players get a member id and the
    // opponent's do not, as in a scout entered by hand.
    const auto six = [](QList<qint64> numbers, bool own) {
        ScoutLineup lineup;
        for (qint64 n : numbers)
            lineup.slots_.append(ScoutPlayer{n, own ? std::optional(QStringLiteral("m%1").arg(n)) : std::nullopt});
        return lineup;
    };
    // Side and skill keep their defaults, which make this a serve by the home side: the log reads
    // "Sh0!".
    ScoutTouchInput serve;
    serve.id = QUuid::createUuid();
    serve.player = ScoutPlayer{0, QStringLiteral("m0")};
    serve.quality = ScoutQuality::ok;
    // #0 stands first in both lineups, so it is the server on our side and an opponent that can be
    // chosen on theirs.
    record.actions = {ScoutingAction::startSet(six({0, 1, 2, 3, 4, 5}, true), six({0, 11, 12, 13, 14, 15}, false),
                                               ScoutSide::home),
                      ScoutingAction::touch(serve)};
    const MatchScoutDraft draft = newDraft(record);
    library->store().journal()->waitForAll();
    const auto onDisk = [&] {
        library->store().journal()->waitForAll();
        MatchScoutDraftStore fresh(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        const auto listed = fresh.drafts(draft.teamID, draft.eventID);
        return listed.size() == 1 ? std::optional(listed.first()) : std::nullopt;
    };
    // The scout is opened from what a new store reads, not from the draft in memory, so the #0
    // really passes through the file.
    const std::optional<MatchScoutDraft> file = onDisk();
    ASSERT_TRUE(file);
    auto ws = open(*file);
    EXPECT_EQ(describe(ws->session().actions()), "set Sh0!");
    ASSERT_TRUE(ws->session().state().current);
    EXPECT_EQ(ws->session().state().current->away.lineup.slots_.first().number, 0);
    // Their #0 and ours, typed on the keyboard.
    for (ScoutSide side : {ScoutSide::away, ScoutSide::home}) {
        ws->input(ScoutingInput::side(side));
        // Their reception and then our set follow the serve already in the log, so both touches
        // belong to the same rally.
        ws->input(side == ScoutSide::away ? ScoutingInput::skill(ScoutSkill::reception)
                                          : ScoutingInput::skill(ScoutSkill::set));
        ws->input(ScoutingInput::digit(0));
        ASSERT_EQ(ws->failure(), std::nullopt);
        // One digit is enough here: this scout holds a #0, so the 0 is a complete number and does
        // not wait for a second digit.
        ASSERT_TRUE(ws->pending().player);
        EXPECT_EQ(ws->pending().player->number, 0);
        ws->input(ScoutingInput::quality(ScoutQuality::ok));
        ws->input(ScoutingInput::confirm());
        ASSERT_EQ(ws->failure(), std::nullopt);
    }
    EXPECT_EQ(describe(ws->session().actions()), "set Sh0! Ra0! Eh0!");
    // A field of the scout takes the #0 it holds, and no other number outside the range.
    for (ScoutSide side : {ScoutSide::away, ScoutSide::home}) {
        // The same text gives a number or nothing depending on the scout: "0" is 0 here because a
        // #0 is on this side, and absent in the scout without one at the end.
        EXPECT_EQ(ws->typedPlayerNumber(side, QStringLiteral("0")), 0);
        EXPECT_EQ(ws->typedPlayerNumber(side, QStringLiteral("100")), std::nullopt);
        EXPECT_EQ(ws->typedPlayerNumber(side, QStringLiteral("99")), 99);
    }
    const std::optional<MatchScoutDraft> kept = onDisk();
    ASSERT_TRUE(kept);
    // The two touches by a #0 typed now must be in the journal's file as well, not only the serve
    // that was there before.
    EXPECT_EQ(kept->record.actions, ws->session().actions());
    // A scout without one takes no #0.
    EXPECT_EQ(started()->typedPlayerNumber(ScoutSide::away, QStringLiteral("0")), std::nullopt);
}

// A failed write keeps the change in the session and says so; the next change
// writes both.
TEST_F(WorkspaceTest, FailedSaveIsAppliedButNotSavedAndTheNextChangeSavesBoth) {
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ASSERT_EQ(ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home), Outcome::applied);
    // The hook throws while the store is writing, so the save fails and the file keeps its former
    // content.
    library->store().beforeReplace = [](const QString&) { throw APIError::storage(); };
    // This library writes within the call itself, so the outcome and the message are both known on
    // return, unlike with the journal.
    EXPECT_EQ(ws->appendPoint(ScoutSide::home), Outcome::appliedNotSaved);
    ASSERT_TRUE(ws->failure().has_value());
    EXPECT_TRUE(ws->failure()->startsWith(QStringLiteral("Couldn’t save on this computer. ")));
    EXPECT_EQ(describe(ws->session().actions()), "set pt:h");
    // The file still holds the log of the last good save, one point behind the session.
    EXPECT_EQ(describe(stored(draft).record.actions), "set");

    // With the hook removed the store can write again. Nothing tries the failed save anew until
    // something else is saved.
    library->store().beforeReplace = {};
    // Any later save writes the session's log, here the one for the video.
    ws->setVideo(QStringLiteral("rec-1"), std::nullopt);
    EXPECT_EQ(describe(stored(draft).record.actions), "set pt:h");
    // The queued save has caught up too, so the server will get the point that failed at first.
    EXPECT_EQ(queuedLog(draft), std::optional(ws->session().actions()));
    EXPECT_EQ(ws->appendPoint(ScoutSide::away), Outcome::applied);
    // The message of the failed save must go once a change is saved.
    EXPECT_EQ(ws->failure(), std::nullopt);
    EXPECT_EQ(describe(stored(draft).record.actions), "set pt:h pt:a");
    EXPECT_EQ(queuedLog(draft), std::optional(ws->session().actions()));
}

TEST_F(WorkspaceTest, ChangesThatLeaveTheLogWriteNothing) {
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home);
    // Taken after the set start, so that a difference later on can only come from the player
    // choice.
    const MatchScoutDraft before = stored(draft);
    // Choosing a player changes the touch being entered, which is not part of the log until it is
    // confirmed.
    ws->input(ScoutingInput::player(2));
    // The outcome is applied although nothing is written: it tells that the command worked, not
    // that a save took place.
    EXPECT_EQ(ws->clearPlayer(), Outcome::applied);
    EXPECT_EQ(ws->failure(), std::nullopt);
    EXPECT_EQ(ws->session().pending().player, std::nullopt);
    EXPECT_EQ(stored(draft), before);
    // The same video twice saves once.
    ws->setVideo(QStringLiteral("rec-1"), std::nullopt);
    const MatchScoutDraft withVideo = stored(draft);
    EXPECT_EQ(withVideo.videoRecordingID, QStringLiteral("rec-1"));
    ws->setVideo(QStringLiteral("rec-1"), std::nullopt);
    // The whole draft is compared, not only the video id, so other changes made by a second save
    // would show as well.
    EXPECT_EQ(stored(draft), withVideo);
}

TEST_F(WorkspaceTest, DerivedEntryValues) {
    auto ws = started();
    // Own serve: the quality step, then zones on the own and opponent halves.
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    EXPECT_EQ(ws->step(), ScoutingStep::startZone);
    // A serve starts behind our own line and lands with the opponent, so the half to show changes
    // between the two zone steps.
    EXPECT_EQ(ws->zoneHalf(), ScoutCourtGeometry::Half::own);
    ws->input(ScoutingInput::startZone(1));
    EXPECT_EQ(ws->step(), ScoutingStep::endZone);
    EXPECT_EQ(ws->zoneHalf(), ScoutCourtGeometry::Half::opponent);
    ws->input(ScoutingInput::endZone(5));
    ws->input(ScoutingInput::confirm());
    // An opponent dig with a quality is ready to confirm: the player is not asked.
    ws->input(ScoutingInput::side(ScoutSide::away));
    ws->input(ScoutingInput::skill(ScoutSkill::dig));
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    EXPECT_EQ(ws->step(), ScoutingStep::confirm);

    MatchScoutDraft blank = newDraft();
    // A name of spaces alone counts as missing and falls back to "Our team", while " Bears " is
    // shown with its spaces as stored.
    blank.record.homeName = QStringLiteral("  ");
    blank.record.awayName = QStringLiteral(" Bears ");
    // The changed names are written before opening, so the stored draft and the opened one agree.
    auto named = open(library->store().write(blank));
    EXPECT_EQ(named->teamName(ScoutSide::home), "Our team");
    EXPECT_EQ(named->teamName(ScoutSide::away), " Bears ");
    EXPECT_TRUE(named->needsSetup());
}

TEST_F(WorkspaceTest, SelectingAndPlayingTouches) {
    auto ws = started();
    QList<qint64> seeks;
    QList<qint64> plays;
    ws->seekVideo = [&](qint64 t) { seeks.append(t); };
    ws->playVideo = [&](qint64 t) { plays.append(t); };
    // Stands in for the player's clock. A touch takes its video time from here, so the serve below
    // is stamped with 2000.
    ws->currentVideoTimeMs = [] { return std::optional<qint64>(2000); };
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    const QUuid first = ws->session().state().touches.first().id;
    EXPECT_EQ(ws->session().state().touches.first().videoTimeMs, 2000);
    ws->playTouch(first);
    ws->selectTouch(first);
    // Playing starts ahead of the touch to show how it came about. The usual lead of 3000 ms would
    // go below zero from 2000, so it starts at 0. Selecting the touch seeks to 2000 exactly.
    EXPECT_EQ(plays, QList<qint64>{0});
    EXPECT_EQ(seeks, QList<qint64>{2000});
    EXPECT_EQ(ws->selectedTouch()->id, first);
    ws->undo(); // the selected touch is gone with its action
    EXPECT_EQ(ws->selectedTouchID(), std::nullopt);
}

TEST_F(WorkspaceTest, SetupSuggestionsFollowTheLog) {
    auto ws = open(newDraft());
    EXPECT_EQ(ws->suggestedFirstServer(), ScoutSide::home);
    EXPECT_EQ(ws->lastStartingLineups(), std::nullopt);
    ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away);
    // The first server alternates: they serve first in set 1, so we are suggested for set 2, they
    // for set 3 and we for set 4. The last value breaks the pattern: at 2:2 the deciding set
    // follows, and home is suggested although it also began set 4.
    const QList<ScoutSide> expected{ScoutSide::home, ScoutSide::away, ScoutSide::home, ScoutSide::home};
    for (int set = 0; set < 4; ++set) {
        const ScoutSide winner = set % 2 == 0 ? ScoutSide::home : ScoutSide::away;
        // Brings the set to one point short of its end, 24:0, so that the award below finishes it
        // by the rules at 25:0. The winners alternate, so neither side has won the match after
        // four sets.
        ws->correctScore(winner == ScoutSide::home ? 24 : 0, winner == ScoutSide::home ? 0 : 24, winner);
        ws->awardPoint(winner);
        ASSERT_EQ(ws->failure(), std::nullopt);
        EXPECT_EQ(ws->suggestedFirstServer(), expected.at(set)) << set;
        // After the fourth set only the suggestion is checked, and no fifth set is started.
        if (set < 3)
            ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ws->suggestedFirstServer());
    }
    // The lineups come from the log, so they are still known after the last set has ended.
    EXPECT_EQ(ws->lastStartingLineups()->away, (QList<qint64>{11, 12, 13, 14, 15, 16}));
}

// The store reads back what it wrote without decoding it again, but a file that
// changed on disk is decoded afresh.
TEST_F(WorkspaceTest, StoreDecodesAFileChangedOnDisk) {
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home);
    // A second store over the same folder, with another device id, changes the file without the
    // library's own store taking part.
    MatchScoutDraftStore other(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                               QStringLiteral("DEVICE-2"));
    MatchScoutDraft changed = stored(draft);
    changed.competition = QStringLiteral("Cup");
    other.write(changed);
    // The library's store has this draft in memory from its own write. It must notice that the
    // file is no longer the one it wrote, or the edit made elsewhere would stay hidden and be
    // overwritten by the next save.
    EXPECT_EQ(stored(draft).competition, QStringLiteral("Cup"));
    // Saving the same content again still writes the file and keeps one queued save.
    const MatchScoutDraft again = library->saveAndQueue(stored(draft));
    // A new save takes the place of the one waiting instead of joining it, so saving repeatedly
    // does not make the queue grow.
    EXPECT_EQ(again.sync->pending.size(), 1);
    // The edit id in the file is that of the latest save, which shows that the file was written
    // again although the content was the same.
    EXPECT_EQ(stored(draft).editID, again.editID);
}
