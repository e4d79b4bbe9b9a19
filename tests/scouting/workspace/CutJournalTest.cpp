// The program killed just after Rally Calls were entered, and the end of the scout's journal
// lost with it (the disk kept only part of what was written last). Whatever byte the journal
// ends at, the next start never enters a call's touches or point twice: what it reads is a
// state the scout was in, and a call read back as answered is entered once.
#include "WorkspaceFixture.h"

#include <QFile>
#include <QSet>

using namespace wsfx;

namespace {

QList<TimedWord> cutJournalWords(const QString& text, qint64 at) {
    QList<TimedWord> out;
    for (const QString& word : text.split(u' '))
        out.append(TimedWord{word, at});
    return out;
}

// How many touches and points a log holds: each serve error is one of each.
struct CutJournalCount {
    int touches = 0;
    int points = 0;
};

CutJournalCount cutJournalCount(const ScoutingWorkspace& ws) {
    CutJournalCount out;
    out.touches = int(ws.session().state().touches.size());
    if (const auto& current = ws.session().state().current)
        out.points = int(current->homeScore + current->awayScore);
    return out;
}

} // namespace

TEST_F(WorkspaceTest, AJournalCutAtAnyByteOfItsLastTwoLinesNeverEntersACallTwice) {
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft();
    const QString path = library->store().fileURL(draft);
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);

    // Two calls typed: the own server's serve error, then the opponent's ("them serve error").
    rallyCallReplies.push_back(rallyAnswer(serveErrorAnswer("own", 1)));
    rallyCallReplies.push_back(rallyAnswer(serveErrorAnswer("opponent", 12)));
    ws->closeRallyCall(cutJournalWords(QStringLiteral("1 serve error"), 1000));
    testsupport::await(ws->waitForRallyCalls());
    ws->closeRallyCall(cutJournalWords(QStringLiteral("them serve error"), 2000));
    testsupport::await(ws->waitForRallyCalls());
    ASSERT_EQ(describe(ws->session().actions()), "set Sh1= Sa12=");
    ASSERT_EQ(score(*ws), "1:1 r3");
    library->store().journal()->waitForAll();

    // Killed now: the draft file and its journal as they are, nothing folded.
    const QByteArray file = readWholeFile(path).value_or(QByteArray());
    const QByteArray journal = readWholeFile(DraftJournal::journalPath(path)).value_or(QByteArray());
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(journal.endsWith('\n'));
    const qsizetype lastLine = journal.lastIndexOf('\n', journal.size() - 2) + 1;
    const qsizetype lineBefore = journal.lastIndexOf('\n', lastLine - 2) + 1;
    ASSERT_GT(lineBefore, journal.indexOf('\n')); // both are changes, not the header
    ws.reset();
    library.reset();

    // Every cut of the last two lines, read as the next start reads it. The cuts that leave
    // the same whole lines read the same draft: each such draft is started once below.
    const QByteArray hash = DraftJournal::hashOf(file);
    const MatchScoutDraft fileDraft = coding::decode<MatchScoutDraft>(file, coding::file());
    QList<qsizetype> distinct; // a cut of each outcome
    QSet<int> replays;
    for (qsizetype cut = lineBefore; cut <= journal.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "journal cut at byte " << cut << " of " << journal.size());
        const auto taken = DraftJournal::takeIn(journal.first(cut), hash, fileDraft);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->unread, 0); // a cut line is not a lost change
        if (!replays.contains(taken->replayed)) {
            replays.insert(taken->replayed);
            distinct.append(cut);
        }
    }
    ASSERT_EQ(distinct.size(), 3); // neither line, the first of the two, both

    for (const qsizetype cut : std::as_const(distinct)) {
        SCOPED_TRACE(testing::Message() << "journal cut at byte " << cut << " of " << journal.size());
        writeFileAtomically(path, file);
        writeFileAtomically(DraftJournal::journalPath(path), journal.first(cut));
        QFile::remove(DraftJournal::nextJournalPath(path));
        // The next start, with the network off: a call not yet answered waits.
        makeLibrary(true);
        const QList<MatchScoutDraft> listed = library->store().drafts(draft.teamID, draft.eventID);
        ASSERT_EQ(listed.size(), 1);
        auto again = open(listed.first());
        again->advanceRallyCalls();
        QCoreApplication::sendPostedEvents();
        const QString log = describe(again->session().actions());
        EXPECT_TRUE(log == "set" || log == "set Sh1=" || log == "set Sh1= Sa12=") << log.toStdString();
        const CutJournalCount count = cutJournalCount(*again);
        EXPECT_EQ(count.points, count.touches) << log.toStdString();
        // Every call whose touch is in the log is entered, and says so.
        qsizetype applied = 0;
        for (const RallyCall& call : again->draft().rallyCalls.value_or(QList<RallyCall>{}))
            if (call.state == RallyCall::State::applied)
                applied += call.touchIDs.size();
        EXPECT_EQ(applied, count.touches) << log.toStdString();
        again.reset();
        library->store().journal()->waitForAll();
        library.reset();
    }
}
