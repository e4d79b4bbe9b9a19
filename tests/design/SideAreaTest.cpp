// A side column's area: beside the main column it scrolls down on its own, below it it is as
// tall as its page, and it is never narrower than what its page needs.
#include "design/BCSideArea.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

class SideAreaTest : public ViewTest {
protected:
    // A window with the area under a header, as a narrow screen lays an inspector out; its page
    // holds a wrapping text and a button that needs its title's width.
    void SetUp() override {
        ViewTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Main column"), &window));
        area = new BCSideArea(&window);
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        text = new QLabel(QStringLiteral("A short note"), page);
        text->setWordWrap(true);
        column->addWidget(text);
        button = new QPushButton(QStringLiteral("A button with a rather long title"), page);
        column->addWidget(button);
        area->setPage(page);
        layout->addWidget(area);
        layout->addStretch(1);
    }

    QWidget window;
    BCSideArea* area = nullptr;
    QWidget* page = nullptr;
    QLabel* text = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(SideAreaTest, ItIsNeverNarrowerThanItsPageAndDrawsNoStopOfItsOwn) {
    const int pageLeast = page->minimumSizeHint().width();
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    // Beside, where it may scroll down, its scroll bar's room is added.
    EXPECT_GE(area->minimumSizeHint().width(), pageLeast + bar);
    area->setBelow(true);
    EXPECT_GE(area->minimumSizeHint().width(), pageLeast);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
}

TEST_F(SideAreaTest, BelowTheMainColumnItIsAsTallAsItsPageAtItsWidthAndFollowsIt) {
    area->setBelow(true);
    window.resize(320, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    const int before = area->height();
    EXPECT_EQ(before, page->heightForWidth(area->width()));
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // The page's text grows to several lines: the area grows with it and shows it whole.
    text->setText(QStringLiteral("A note that runs on for many words, long enough to wrap onto several lines at "
                                 "this narrow width, so that the page it stands on grows taller."));
    settle();
    EXPECT_GT(area->height(), before);
    EXPECT_EQ(area->height(), page->heightForWidth(area->width()));
    EXPECT_GE(page->height(), page->heightForWidth(page->width()));

    // Beside the main column again it keeps no height of its own and scrolls down instead.
    area->setBelow(false);
    EXPECT_FALSE(area->hasHeightForWidth());
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// A page whose least height (taken at its least width, where it wraps the most) is more than its
// height at the width it has, as a column of figures that wrap at a narrow width.
class TallWhenNarrow : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width < 200 ? 600 : 200; }
    QSize sizeHint() const override { return {300, 200}; }
    QSize minimumSizeHint() const override { return {100, 600}; }
};

TEST_F(SideAreaTest, BelowTheMainColumnItNeverScrollsAPageWhoseLeastHeightIsMoreThanItsHeightAtItsWidth) {
    page->layout()->addWidget(new TallWhenNarrow);
    area->setBelow(true);
    window.resize(420, 1400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    // The scroll area makes its page no shorter than its least height: the area is that tall.
    EXPECT_GE(area->viewport()->height(), page->minimumSizeHint().height());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}

} // namespace

// What looks for the side areas of a window (the checks of a screen, a view finding its panes)
// finds them and nothing else: the other scrolling areas of the window are none of them.
TEST_F(SideAreaTest, ItIsFoundAsASideAreaAndNoOtherScrollingAreaIs) {
    auto* other = new QScrollArea(&window);
    window.layout()->addWidget(other);
    EXPECT_EQ(window.findChildren<BCSideArea*>(), QList<BCSideArea*>{area});
    EXPECT_STREQ(area->metaObject()->className(), "BCSideArea");
}
