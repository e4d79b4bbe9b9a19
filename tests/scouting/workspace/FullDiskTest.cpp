// A disk that refuses every write while the person goes on scouting: what was typed
// stays in memory, the message stays up while nothing reaches the disk, and once the
// disk has room again everything typed is in the files a fresh start reads.
#include "WorkspaceFixture.h"

#include "base/JsonFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <atomic>

using namespace wsfx;

namespace {

const QString fullDiskNotSaved = QStringLiteral("Couldn’t save on this computer. ");

QStringList fullDiskCallTexts(const std::optional<QList<RallyCall>>& calls) {
    QStringList out;
    for (const RallyCall& call : calls.value_or(QList<RallyCall>{})) {
        QStringList words;
        for (const TimedWord& word : call.words)
            words.append(word.text);
        out.append(words.join(u' '));
    }
    return out;
}

} // namespace

TEST_F(WorkspaceTest, WhatIsTypedOnAFullDiskIsWrittenOnceTheDiskHasRoom) {
    auto full = journaledOnAFullDisk();
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away);
    ASSERT_EQ(ws->failure(), std::nullopt);

    *full = true;
    QStringList typed;
    for (int i = 0; i < 4; ++i) {
        const QString text = QStringLiteral("%1 serve error").arg(9 - i);
        typed.append(text);
        // The opponent serves, the own team wins the point with a touch typed by hand,
        // then serves itself into the net: the call's answer.
        enter(*ws, ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::error);
        rallyCallReplies.push_back(rallyAnswer(serveErrorAnswer()));
        QList<TimedWord> words;
        for (const QString& word : text.split(u' '))
            words.append(TimedWord{word, 1000 * (i + 1)});
        ws->closeRallyCall(words);
        testsupport::await(ws->waitForRallyCalls());
        ASSERT_TRUE(testsupport::spinUntil([&] { return ws->failure().has_value(); })) << i;
        EXPECT_TRUE(ws->failure()->startsWith(fullDiskNotSaved)) << i;
    }
    ASSERT_EQ(fullDiskCallTexts(ws->draft().rallyCalls), typed);
    const QList<ScoutingAction> typedActions = ws->session().actions();

    // Typing goes on while the disk is still full: the message stays all along.
    QCoreApplication::sendPostedEvents();
    enter(*ws, ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::error);
    EXPECT_TRUE(ws->failure().value_or(QString()).startsWith(fullDiskNotSaved));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ws->failure().value_or(QString()).startsWith(fullDiskNotSaved));

    // Room again: the next change writes everything, and the message goes with it.
    *full = false;
    ws->undo();
    ASSERT_EQ(ws->session().actions(), typedActions);
    library->store().journal()->waitForAll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ws->failure(), std::nullopt);

    // A fresh start reads every touch and every call's words.
    MatchScoutDraftStore fresh(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                               QStringLiteral("DEVICE-1"));
    const QList<MatchScoutDraft> listed = fresh.drafts(draft.teamID, draft.eventID);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(fullDiskCallTexts(listed.first().rallyCalls), typed);
    EXPECT_EQ(describe(listed.first().record.actions), describe(typedActions));
    EXPECT_EQ(listed.first().rallyCalls, ws->draft().rallyCalls);
}

// A nearly full disk: a write larger than the room left fails, small ones fit. The whole
// file (and its copy) never fits again, the journal's lines do: every call typed reaches
// the disk through them, including the ones typed after a line was refused.
TEST_F(WorkspaceTest, OnANearlyFullDiskTheCallsReachTheDiskLineByLine) {
    library.reset();
    makeLibrary(true);
    // A scout whose file is large beside the lines of its changes, as a match's is.
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away);
    // A long scout, as a match's is: its file is large beside the lines of its changes.
    // (Each side serves into the net in turn: the set stays level and goes on.)
    for (int i = 0; i < 75; ++i) {
        enter(*ws, ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::error);
        enter(*ws, ScoutSide::home, ScoutSkill::serve, 1, ScoutQuality::error);
    }
    library->store().foldAll(true);
    ASSERT_EQ(ws->failure(), std::nullopt);

    // Room for less than the file as it is now: it only grows, so the whole file never fits.
    const qint64 room = QFileInfo(library->store().fileURL(draft)).size();
    ASSERT_GT(room, 16000);
    auto refuseNext = std::make_shared<std::atomic<bool>>(false);
    auto refusedWhole = std::make_shared<std::atomic<int>>(0);
    library->store().journal()->beforeWriteOf = [room, refuseNext, refusedWhole](const QString& path,
                                                                                 qsizetype bytes) {
        if (bytes > room) {
            if (!path.endsWith(QStringLiteral(".journal")))
                ++*refusedWhole;
            throw FileError(path, QStringLiteral("No space left on device"));
        }
        if (refuseNext->exchange(false))
            throw FileError(path, QStringLiteral("No space left on device"));
    };

    QStringList typed;
    for (int i = 0; i < 8; ++i) {
        const QString text = QStringLiteral("%1 serve error").arg(9 - i);
        typed.append(text);
        // One small line is refused too (the disk filled up for a moment): the changes
        // after it still reach the disk, and carry it along.
        if (i == 2)
            *refuseNext = true;
        enter(*ws, ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::error);
        rallyCallReplies.push_back(rallyAnswer(serveErrorAnswer()));
        QList<TimedWord> words;
        for (const QString& word : text.split(u' '))
            words.append(TimedWord{word, 1000 * (i + 1)});
        ws->closeRallyCall(words);
        testsupport::await(ws->waitForRallyCalls());
        QCoreApplication::sendPostedEvents();
        // What quiet time folds (the whole file) is refused as the disk would.
        library->store().foldAll(true);
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_EQ(fullDiskCallTexts(ws->draft().rallyCalls), typed);
    EXPECT_GT(refusedWhole->load(), 0);
    library->store().journal()->waitForAll();

    // A fresh start (the program killed: nothing more is written) reads every call's words.
    MatchScoutDraftStore fresh(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                               QStringLiteral("DEVICE-1"));
    const QList<MatchScoutDraft> listed = fresh.drafts(draft.teamID, draft.eventID);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(fullDiskCallTexts(listed.first().rallyCalls), typed);
    EXPECT_EQ(describe(listed.first().record.actions), describe(ws->session().actions()));
}

// Ten Rally Calls typed while the disk refuses every write, the quiet time and the queue
// for the server passing meanwhile (they too find the disk full). Then room returns and
// nothing more is typed: the person's Try again, the next quiet time or quitting writes
// what was typed, and a start with the network off shows all of it.
struct RoomBackRow {
    const char* name;
    // Returns once room is back and the program did what it does on its own.
    std::function<void(WorkspaceTest&, std::unique_ptr<ScoutingWorkspace>&)> then;
    bool stillOpen; // the workspace is there to say the message went
};

class FullDiskRoomBack : public WorkspaceTest, public ::testing::WithParamInterface<int> {
public:
    MatchScoutLibrary& lib() { return *library; }
    void quit(std::unique_ptr<ScoutingWorkspace>& ws) {
        ws.reset();
        library.reset();
    }
};

static const QList<RoomBackRow>& roomBackRows() {
    static const QList<RoomBackRow> rows{
        {"Try again", [](WorkspaceTest&, std::unique_ptr<ScoutingWorkspace>& ws) { ws->retrySave(); }, true},
        {"the next quiet time",
         [](WorkspaceTest& test, std::unique_ptr<ScoutingWorkspace>& ws) {
             auto& self = static_cast<FullDiskRoomBack&>(test);
             // Quiet time is 10 s: shortened, it comes as soon as the events run.
             self.lib().store().journal()->setQuietDelay(std::chrono::milliseconds(0));
             EXPECT_TRUE(testsupport::spinUntil([&] { return !ws->notSaved(); }));
         },
         true},
        {"quitting", [](WorkspaceTest& test, std::unique_ptr<ScoutingWorkspace>& ws) {
             static_cast<FullDiskRoomBack&>(test).quit(ws);
         }, false},
    };
    return rows;
}

TEST_P(FullDiskRoomBack, WhatWasTypedIsWrittenOnceRoomReturns) {
    const RoomBackRow& row = roomBackRows().at(GetParam());
    SCOPED_TRACE(row.name);
    auto full = journaledOnAFullDisk();
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    ASSERT_EQ(ws->failure(), std::nullopt);
    EXPECT_FALSE(ws->notSaved());

    *full = true;
    QStringList typed;
    for (int i = 0; i < 10; ++i) {
        // The own server and the opponent's serve into the net in turn: 5:5.
        const bool own = i % 2 == 0;
        const QString text = own ? QStringLiteral("%1 serve error").arg(1 + i / 2) : QStringLiteral("them serve error");
        typed.append(text);
        rallyCallReplies.push_back(rallyAnswer(own ? serveErrorAnswer() : serveErrorAnswer("opponent", 12)));
        testsupport::await(ws->closeTypedRallyCall(text));
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(ws->failure().value_or(QString()).startsWith(fullDiskNotSaved)) << i;
        EXPECT_TRUE(ws->notSaved()) << i; // the message offers Try again
    }
    ASSERT_EQ(fullDiskCallTexts(ws->draft().rallyCalls), typed);
    ASSERT_EQ(score(*ws).toStdString(), "5:5 r11");
    const QList<ScoutingAction> typedActions = ws->session().actions();
    const std::optional<QList<RallyCall>> typedCalls = ws->draft().rallyCalls;
    // Meanwhile the queue for the server and the quiet time's fold find the disk full too.
    library->queueKept(false);
    library->store().foldAll(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ws->notSaved());

    *full = false;
    row.then(*this, ws);
    if (row.stillOpen) {
        library->store().journal()->waitForAll();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(ws->notSaved());
        EXPECT_EQ(ws->failure(), std::nullopt);
        EXPECT_EQ(ws->session().actions(), typedActions);
    }

    // The next start, with the network off, reads only the disk.
    MatchScoutDraftStore fresh(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                               QStringLiteral("DEVICE-1"));
    const QList<MatchScoutDraft> listed = fresh.drafts(draft.teamID, draft.eventID);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(fullDiskCallTexts(listed.first().rallyCalls).join(u'|').toStdString(), typed.join(u'|').toStdString());
    EXPECT_EQ(listed.first().rallyCalls, typedCalls);
    EXPECT_EQ(describe(listed.first().record.actions).toStdString(), describe(typedActions).toStdString());
    ws.reset();
    library.reset();
    makeLibrary(true);
    auto again = open(listed.first());
    EXPECT_EQ(score(*again).toStdString(), "5:5 r11");
}

INSTANTIATE_TEST_SUITE_P(Rows, FullDiskRoomBack, ::testing::Range(0, int(roomBackRows().size())));
