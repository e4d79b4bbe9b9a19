// Items laid out as the words of a sentence: one line where they fit, further lines where
// the width runs out, and a least height that keeps every line for the layouts above.
#include "design/BCWordFlow.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QSplitter>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

class WordFlowTest : public ViewTest {
protected:
    // Three fixed 100×30 words with a gap of 10, and a wrapping text after them.
    void SetUp() override {
        ViewTest::SetUp();
        flow = new BCWordFlow(10, &row);
        for (int i = 0; i < 3; ++i) {
            auto* word = new QWidget(&row);
            word->setFixedSize(100, 30);
            flow->addWidget(word);
            words.append(word);
        }
    }

    QWidget row;
    BCWordFlow* flow = nullptr;
    QList<QWidget*> words;
};

TEST_F(WordFlowTest, ItemsBreakOntoANewLineWhereTheWidthRunsOut) {
    struct Case {
        int width;
        bool trailing;
        QList<QPoint> at;
        int height;
        int lineGap = -1; // -1: the items' gap
    };
    const QList<Case> cases{
        {320, false, {{0, 0}, {110, 0}, {220, 0}}, 30},
        {319, false, {{0, 0}, {110, 0}, {0, 40}}, 70},
        {100, false, {{0, 0}, {0, 40}, {0, 80}}, 110},
        // Trailing, each line stands at the end of the width.
        {250, true, {{40, 0}, {150, 0}, {150, 40}}, 70},
        // Lines closer than the items on a line.
        {100, false, {{0, 0}, {0, 34}, {0, 68}}, 98, 4},
        {319, false, {{0, 0}, {110, 0}, {0, 34}}, 64, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        flow->setTrailing(c.trailing);
        flow->setLineGap(c.lineGap);
        EXPECT_EQ(flow->heightForWidth(c.width), c.height);
        flow->setGeometry(QRect(0, 0, c.width, c.height));
        for (int i = 0; i < words.size(); ++i)
            EXPECT_EQ(words.at(i)->pos(), c.at.at(i)) << "word " << i;
    }
    EXPECT_EQ(flow->sizeHint(), QSize(320, 30));
}

TEST_F(WordFlowTest, ATextWiderThanALineWrapsOnItAndTheLeastHeightKeepsEveryLine) {
    auto* text = new QLabel(QStringLiteral("A caption long enough to need several lines in a narrow row"), &row);
    text->setWordWrap(true);
    flow->addWidget(text);
    // Under a layout that asks no height for a width, as a splitter's or scroll area's does.
    QSplitter window(Qt::Vertical);
    window.addWidget(&row);
    window.addWidget(new QWidget);
    window.setChildrenCollapsible(false);
    window.resize(160, 600);
    window.setSizes({1, 599});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    settle();
    EXPECT_LE(text->width(), row.width());
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the caption shows whole";
    EXPECT_GE(row.height(), text->geometry().bottom() + 1) << "the row keeps the caption's last line";
    EXPECT_GT(flow->minimumSize().height(), 4 * 30);
    row.setParent(nullptr);
}

} // namespace

namespace {

// A toolbar's gap grows as its buttons do with the text, up to twice the normal gap; a flow not
// asked to keeps its gap.
TEST_F(WordFlowTest, ASpacingThatGrowsWithTheTextFollowsTheTextSize) {
    struct Case {
        BC::DynamicTypeSize size;
        bool grows;
        int gap;
    };
    const QList<Case> cases{
        {BC::DynamicTypeSize::large, true, 10},
        {BC::DynamicTypeSize::xxxLarge, true, 13},
        {BC::DynamicTypeSize::accessibility5, true, 20},
        {BC::DynamicTypeSize::accessibility5, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.size));
        BCEnvironment::instance().setTypeSize(c.size);
        flow->setSpacingGrowsWithText(c.grows);
        flow->setGeometry(QRect(0, 0, 1000, 30));
        EXPECT_EQ(words.at(1)->x() - (words.at(0)->x() + 100), c.gap);
    }
    // Changed while the flow shows, the gap follows.
    flow->setSpacingGrowsWithText(true);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    flow->setGeometry(QRect(0, 0, 1000, 30));
    EXPECT_EQ(words.at(1)->x() - 100, 10);
}

} // namespace
