// A disk that refuses every write while the person goes on scouting: what was typed
// stays in memory, the message stays up while nothing reaches the disk, and once the
// disk has room again everything typed is in the files a fresh start reads.
#include "WorkspaceFixture.h"

#include "base/JsonFiles.h"

#include <QJsonArray>
#include <atomic>

using namespace wsfx;

namespace {

const QString fullDiskNotSaved = QStringLiteral("Couldn’t save on this computer. ");

QJsonObject fullDiskServeError() {
    // The own server's serve error: the point goes to the opponent.
    const QJsonObject touch{{"word", 0},       {"side", "own"}, {"player", 1},
                            {"skill", "S"},    {"quality", "="}, {"guessed", QJsonArray()}};
    return QJsonObject{{"touches", QJsonArray{touch}}};
}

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
    library.reset();
    makeLibrary(true);
    const MatchScoutDraft draft = newDraft();
    auto full = std::make_shared<std::atomic<bool>>(false);
    // Both the journal's lines and the whole file's writes go through this.
    library->store().journal()->beforeWrite = [full](const QString& path) {
        if (*full)
            throw FileError(path, QStringLiteral("No space left on device"));
    };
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
        rallyCallReplies.push_back(rallyAnswer(fullDiskServeError()));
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
