// Status lines, team scout lines, video read summaries and the AI draft file import.
#include "base/coding/Coding.h"
#include "scouting/ScoutRecord+VideoRead.h"
#include "scouting/lists/ScoutListTexts.h"
#include "scouting/lists/VideoReadFile.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// `sync` is created only for a server copy or at least one pending operation, so a draft with
// neither has no sync state at all. `conflicts` has an effect only together with `server`, because
// the flag sits on the server's copy.
MatchScoutDraft textsDraft(MatchScoutDraft::Status status, std::optional<QString> error, bool server, bool conflicts,
                           int pending) {
    MatchScoutDraft draft;
    draft.status = status;
    draft.lastSyncError = std::move(error);
    if (server || pending > 0) {
        MatchScoutDraftSync sync;
        if (server) {
            PrivateMatchScout copy;
            copy.hasConflicts = conflicts;
            sync.server = copy;
        }
        // Default operations are enough, as the status rows vary only in how many are pending.
        for (int i = 0; i < pending; ++i)
            sync.pending.append(MatchScoutDraftSync::Operation{});
        draft.sync = sync;
    }
    return draft;
}

// Without a skill the key is left out entirely; it is not written as null.
QJsonObject textsTouch(qint64 set, qint64 rally, std::optional<QString> skill) {
    QJsonObject touch{{"setNumber", set},   {"rallyIndex", rally}, {"touchIndex", 0},
                      {"side", "home"},     {"quality", "+"}};
    if (skill)
        touch.insert("skill", *skill);
    return touch;
}

// `version` is a parameter so that a test can send 2 in an otherwise valid document and see it
// refused.
QByteArray textsDocument(const QJsonArray& touches, int version = 1) {
    const QJsonObject document{{"version", version},
                               {"ownSide", "home"},
                               {"teams", QJsonObject{{"home", QJsonObject{{"name", "Lions"}, {"players", QJsonArray()}}},
                                                     {"away", QJsonObject{{"name", "Hawks"}, {"players", QJsonArray()}}}}},
                               {"touches", touches}};
    return QJsonDocument(document).toJson();
}

} // namespace

TEST(ScoutListTexts, StatusLineTakesTheFirstRuleThatApplies) {
    using S = MatchScoutDraft::Status;
    struct Row {
        MatchScoutDraft draft;
        const char* text;
    };
    // The rows go from the strongest rule down. The first has a conflict, an error and a pending
    // operation at once, and the conflict wins; in the second the error wins over the synced
    // status. A plain draft counts as synchronized only with a server copy and nothing pending: a
    // copy with two operations pending is still waiting, and so is a draft with no copy and no
    // operations.
    const Row rows[] = {
        {textsDraft(S::synced, QString("Offline"), true, true, 1), "Choose a version · both are kept"},
        {textsDraft(S::synced, QString("Offline"), true, false, 0), "Saved locally · Offline"},
        {textsDraft(S::synced, std::nullopt, true, false, 0), "Done and saved for the team"},
        {textsDraft(S::queued, std::nullopt, false, false, 1), "Done, waiting to reach the team"},
        {textsDraft(S::draft, std::nullopt, true, false, 0), "Private · synchronized on your devices"},
        {textsDraft(S::draft, std::nullopt, true, false, 2), "Saved locally · waiting to synchronize"},
        {textsDraft(S::draft, std::nullopt, false, false, 0), "Saved locally · waiting to synchronize"},
        {textsDraft(S::draft, std::nullopt, false, false, 1), "Saved locally · waiting to synchronize"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(scoutlists::statusText(row.draft), QString::fromUtf8(row.text));
}

TEST(ScoutListTexts, TeamScoutLineNamesItsSourceAndScores) {
    PlayerMatch::Scout scout;
    scout.source = PlayerMatch::Source::dvw;
    EXPECT_EQ(scoutlists::teamScoutDetail(scout), QString::fromUtf8("DataVolley · no score"));
    scout.source = PlayerMatch::Source::vsm;
    // Sets are listed in order as home:away, so {1, 25, 20} and {2, 23, 25} read 25:20, 23:25.
    scout.setScores = {{1, 25, 20}, {2, 23, 25}};
    EXPECT_EQ(scoutlists::teamScoutDetail(scout), QString::fromUtf8("VolleyStation · 25:20, 23:25"));
    scout.source = PlayerMatch::Source::app;
    // The scores of the previous step are still set, so the check covers the source's prefix
    // alone.
    EXPECT_TRUE(scoutlists::teamScoutDetail(scout).startsWith("Scouted in the app · "));
}

TEST(ScoutListTexts, SummaryCountsSkilledTouchesAndTheirRallies) {
    QJsonArray touches;
    // A rally is identified by set and rally number together. The seven touches fall into (1,1),
    // (1,2), (1,3) and (2,1), hence 4 rallies: rally 1 of the second set is not merged with rally
    // 1 of the first.
    for (auto [set, rally] : {std::pair{1, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 3}, {1, 3}, {2, 1}})
        touches.append(textsTouch(set, rally, QString("A")));
    // A touch without a skill, in a rally of its own, must raise neither count. Were it included,
    // the summary would say 5 rallies and 8 touches.
    touches.append(textsTouch(3, 9, std::nullopt));
    const auto document = scoutlists::decodeVideoRead(textsDocument(touches));
    // The locale is passed in, so the expected text does not depend on the machine's settings.
    EXPECT_EQ(scoutlists::videoReadSummary(document, QLocale(QLocale::English)),
              QString::fromUtf8("4 Rallies · 7 Touches"));
    const auto single = scoutlists::decodeVideoRead(textsDocument({textsTouch(1, 1, QString("S"))}));
    EXPECT_EQ(scoutlists::videoReadSummary(single, QLocale(QLocale::English)), QString::fromUtf8("1 Rally · 1 Touch"));
}

TEST(ScoutListTexts, VideoReadNeedsOneTouchWithASkill) {
    // Two kinds of failure are kept apart: a well-formed document in which no touch has a skill
    // gives `VideoReadFailure`, while a text that is not JSON, lacks required keys or has another
    // version gives `DecodeError`.
    EXPECT_THROW(scoutlists::decodeVideoRead(textsDocument({textsTouch(1, 1, std::nullopt)})),
                 ScoutRecord::VideoReadFailure);
    EXPECT_THROW(scoutlists::decodeVideoRead(textsDocument({})), ScoutRecord::VideoReadFailure);
    // One touch with a skill is enough, even between touches without one.
    EXPECT_NO_THROW(scoutlists::decodeVideoRead(
        textsDocument({textsTouch(1, 1, std::nullopt), textsTouch(1, 1, QString("R")), textsTouch(1, 2, std::nullopt)})));
    EXPECT_THROW(scoutlists::decodeVideoRead("not json"), coding::DecodeError);
    EXPECT_THROW(scoutlists::decodeVideoRead("{\"touches\": []}"), coding::DecodeError);
    EXPECT_THROW(scoutlists::decodeVideoRead(textsDocument({textsTouch(1, 1, QString("A"))}, 2)), coding::DecodeError);
}

TEST(ScoutListTexts, VideoReadFileIsCappedAndReadOffTheMainThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("read.json");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(textsDocument({textsTouch(1, 1, QString("A"))}));
    // Closing flushes the buffered bytes; without it the reader could find an empty or partial
    // file.
    file.close();
    const auto document = testsupport::await(scoutlists::readVideoRead(good));
    EXPECT_EQ(document.teams.home.name, "Lions");

    // The read's failure surfaces in `await`, so the whole wait is wrapped for the check below.
    const auto missing = [&] { (void)testsupport::await(scoutlists::readVideoRead(dir.filePath("none.json"))); };
    EXPECT_THROW(missing(), scoutlists::VideoReadFileError);

    // A sparse file one byte over the cap is refused before its bytes are read.
    const QString huge = dir.filePath("huge.json");
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Growing the file by `resize` sets its size without writing the content, which keeps the test
    // quick whatever the cap is.
    ASSERT_TRUE(big.resize(scoutlists::maxVideoReadBytes + 1));
    big.close();
    try {
        (void)testsupport::await(scoutlists::readVideoRead(huge));
        ADD_FAILURE() << "a file over the cap was read";
    } catch (const scoutlists::VideoReadFileError& error) {
        // A missing file raises the same exception type, so the kind is what proves the size was
        // the reason.
        EXPECT_EQ(error.kind, scoutlists::VideoReadFileError::Kind::tooLarge);
    }
}
