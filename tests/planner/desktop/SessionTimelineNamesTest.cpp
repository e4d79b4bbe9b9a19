// The session timeline's block names at the smallest window: the demo plan's names show whole,
// on two lines where a block is narrow, and only a block too short for two lines elides.
#include "PlannerFixture.h"
#include "planner/desktop/DesktopSessionTimeline.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <gtest/gtest.h>

namespace {

TrainingBlock sessionTimelineNamesBlock(const QString& id, const QString& title, qint64 minutes) {
    TrainingBlock block = TrainingBlock::make(title);
    block.id = id;
    block.durationMin = minutes;
    return block;
}

// The title as the block paints it: its runs in the block's own font, one per line.
QStringList sessionTimelineNamesDrawn(SessionTimelineBlock* button) {
    QStringList lines;
    for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(button))
        if (drawn.font == button->font())
            lines << drawn.text;
    return lines;
}

class SessionTimelineNamesTest : public ::testing::Test {
protected:
    SessionTimelineNamesTest() : planner(sessionTimelineNamesBlock("transition", "Transition attack", 20)) {}
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        QList<TrainingBlock> blocks = planner.store->blocks();
        blocks << sessionTimelineNamesBlock("warm-up", "Pepper warm-up", 15)
               << sessionTimelineNamesBlock("serve-receive", "Serve receive to target", 25)
               << sessionTimelineNamesBlock("wash", "Wash drill six on six", 20);
        planner.store->commit(blocks);
    }
    plannertest::Planner planner;
    const QDateTime start{QDate(2026, 3, 10), QTime(18, 0)};
};

TEST_F(SessionTimelineNamesTest, TheDemoPlansNamesShowWholeAtTheSmallestWindow) {
    // The width the trainings preview gives the timeline in a 1000×640 main window, beside the
    // sidebar and the trainings list: a track of 361 px.
    DesktopSessionTimeline timeline(planner.store, start);
    timeline.resize(393, 200);
    timeline.show();
    testsupport::ui::settle();
    const QList<SessionTimelineBlock*> buttons = timeline.blockButtons();
    ASSERT_EQ(buttons.size(), 4);
    for (SessionTimelineBlock* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        const QStringList lines = sessionTimelineNamesDrawn(button);
        EXPECT_EQ(lines.join(QLatin1Char(' ')).replace(QStringLiteral("- "), QStringLiteral("-")).toStdString(),
                  button->text().toStdString())
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_LE(lines.size(), 2);
        EXPECT_EQ(testsupport::ui::cutTexts(button).join(", ").toStdString(), "");
        EXPECT_EQ(testsupport::ui::overlappingTexts(button).join(", ").toStdString(), "");
        EXPECT_TRUE(button->toolTip().isEmpty());
        EXPECT_TRUE(button->accessibleName().startsWith(button->text() + QStringLiteral(", ")));
    }
    // The blocks keep their order on the row and stay within the track.
    for (qsizetype i = 1; i < buttons.size(); ++i)
        EXPECT_GT(buttons[i]->x(), buttons[i - 1]->geometry().right());
    EXPECT_LE(buttons.last()->geometry().right(), buttons.last()->parentWidget()->width());
}

TEST_F(SessionTimelineNamesTest, ABlockTooShortForItsNameOnTwoLinesElidesItAndKeepsItWhole) {
    DesktopSessionTimeline timeline(planner.store, start);
    timeline.resize(200, 200);
    timeline.show();
    testsupport::ui::settle();
    const QList<SessionTimelineBlock*> buttons = timeline.blockButtons();
    ASSERT_EQ(buttons.size(), 4);
    SessionTimelineBlock* serve = buttons[2];
    const QStringList lines = sessionTimelineNamesDrawn(serve);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.join('|').toStdString();
    EXPECT_EQ(serve->toolTip(), "Serve receive to target");
    EXPECT_EQ(serve->accessibleName(), "Serve receive to target, 25 minutes");
    EXPECT_EQ(testsupport::ui::overlappingTexts(serve).join(", ").toStdString(), "");
}

} // namespace
