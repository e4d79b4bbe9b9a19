// The scouting screen while what was typed is not on this computer's disk: the message
// says so and offers Try again, which writes it once there is room.
#include "ScoutingScreenFixture.h"

#include <QAbstractButton>

using namespace scoutui;
using namespace wsfx;

// Starts a set, fills the pretend disk through a shared flag, adds three home points, then clears
// the flag and clicks the retry button; a second store then reads back what was written.
TEST_F(ScoutingScreenTest, ThePointsTypedOnAFullDiskAreWrittenByTryAgain) {
    auto full = journaledOnAFullDisk();
    const MatchScoutDraft draft = newDraft();
    show(open(draft));
    workspace->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    testsupport::ui::settle();
    // Looked up once and reused below, so the button must exist, hidden, before any save fails.
    auto* retry = testsupport::ui::find<QAbstractButton>(screen, QStringLiteral("scoutFailureRetry"));
    EXPECT_FALSE(retry->isVisibleTo(screen));

    *full = true;
    for (int i = 0; i < 3; ++i)
        workspace->appendPoint(ScoutSide::home);
    testsupport::ui::settle();
    EXPECT_TRUE(failureText().startsWith(QStringLiteral("Couldn’t save on this computer. "))) << failureText().toStdString();
    ASSERT_TRUE(retry->isVisibleTo(screen));
    EXPECT_EQ(retry->text(), QStringLiteral("Try again"));

    *full = false;
    QTest::mouseClick(retry, Qt::LeftButton);
    testsupport::ui::settle();
    EXPECT_EQ(failureText(), QString());
    EXPECT_FALSE(retry->isVisibleTo(screen));
    // Pending writes must finish before another store reads the same folder.
    library->store().journal()->waitForAll();

    MatchScoutDraftStore fresh(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                               QStringLiteral("DEVICE-1"));
    const QList<MatchScoutDraft> listed = fresh.drafts(draft.teamID, draft.eventID);
    // Stops here on an empty list, where first() would be invalid.
    ASSERT_EQ(listed.size(), 1);
    // One set start, then the three points in order, none lost or doubled.
    EXPECT_EQ(describe(listed.first().record.actions), "set pt:h pt:h pt:h");
}
