// The kit's check box: the whole control takes the click, its texts wrap whole words in a
// narrow column at every text size, it draws the box the style draws for a stock one in both
// appearances, and it speaks as a check box with its detail.
#include "design/BCCheckBox.h"
#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// Fixture for tests that change the appearance and the text size on the shared BCEnvironment
// instance, and so have to put both back.
class CheckBoxTest : public ViewTest {
protected:
    // The reset sits here rather than at the end of each test because a failed ASSERT returns from
    // the test early. Without it, a test that stops in dark or at accessibility5 would hand that
    // setting to the next one. The base class tears down last.
    void TearDown() override {
        BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        ViewTest::TearDown();
    }
};

const QString kTitle = QStringLiteral("Teammates answer before the next Rally");
const QString kDetail = QStringLiteral("When they check AI scouting, a Rally the AI is unsure about can’t be skipped.");

// Straight-line distance between two colours over their 0 to 255 channels, with alpha left out:
// (10, 20, 30) and (13, 24, 30) are 5 apart.
double distance(QColor a, QColor b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// A box with the title and the detail, alone in `window`, shown at `width`.
BCCheckBox* shownBox(QWidget& window, int width) {
    // The layout belongs to the window and gives it the box as a child, so the returned pointer is
    // good only while the caller's window lives.
    auto* layout = new QVBoxLayout(&window);
    auto* box = new BCCheckBox(kTitle);
    box->setDetail(kDetail);
    layout->addWidget(box);
    window.resize(width, 200);
    window.show();
    // An ASSERT returns nothing and so can't stand in a function that returns a pointer; a window
    // that isn't exposed is noted and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    return box;
}

TEST_F(CheckBoxTest, AClickAnywhereOnItsTextsTurnsItOnAndOff) {
    QWidget window;
    BCCheckBox* box = shownBox(window, 320);
    QSignalSpy clicked(box, &QAbstractButton::clicked);
    struct Case {
        const char* name;
        QPoint at;
        bool on;
    };
    const QRect title = box->titleRect();
    const QRect detail = box->detailRect();
    // An empty rectangle would still give points to click, and those could hit some other part of
    // the control.
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(detail.isEmpty());
    // The cases run on one box and build on each other: it starts off, so the expected states go
    // on, off, on, off. Adding, dropping or moving a case changes what the later ones and the key
    // press below must expect.
    const Case cases[] = {
        {"the box", box->boxRect().center().toPoint(), true},
        {"the title's end", QPoint(title.right() - 4, title.top() + 4), false},
        {"the detail's last line", QPoint(detail.left() + 10, detail.bottom() - 3), true},
        {"the room right of the box", QPoint(box->width() - 2, box->boxRect().center().toPoint().y()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(box, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(box->isChecked(), c.on);
        // Taking the last entry of an empty list is not allowed, so a click without a signal ends
        // the test here.
        ASSERT_FALSE(clicked.isEmpty());
        // Taking the entry out also empties the spy again after a single signal, so the next click
        // can't pass on an old one.
        EXPECT_EQ(clicked.takeLast().at(0).toBool(), c.on);
    }
    // And the keyboard, as any check box.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckBoxTest, ItsTextsWrapWholeWordsInANarrowColumnAtEveryTextSize) {
    struct Case {
        BC::DynamicTypeSize size;
        int width;
    };
    const Case cases[] = {
        {BC::DynamicTypeSize::large, 220},
        {BC::DynamicTypeSize::xxxLarge, 260},
        {BC::DynamicTypeSize::accessibility5, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.size));
        BCEnvironment::instance().setTypeSize(c.size);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Without margins the column is exactly as wide as the case says.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new BCCheckBox(kTitle);
        box->setDetail(kDetail);
        layout->addWidget(box);
        // A neighbour right under the box, whose top shows whether the box was given room for all
        // its lines.
        auto* below = new QWidget;
        below->setFixedHeight(10);
        layout->addWidget(below);
        // The stretch takes the spare part of the 900 pixels, which the box might otherwise be
        // given on top of its own height.
        layout->addStretch(1);
        window.resize(c.width, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        const QFontMetrics title(BC::Typography::body());
        const QFontMetrics detail(BC::Typography::footnote());
        // More than one line each, every word whole on its line, and nothing under what follows.
        EXPECT_GT(box->titleRect().height(), title.height() * 3 / 2);
        // One and a half line heights tell one line from two: with a line of 20 pixels the bound
        // is 30, which 20 fails and 40 passes.
        EXPECT_GT(box->detailRect().height(), detail.height() * 3 / 2);
        for (const QString& word : kTitle.split(QLatin1Char(' ')))
            EXPECT_LE(title.horizontalAdvance(word), box->titleRect().width()) << word.toStdString();
        EXPECT_LE(box->titleRect().right(), box->width());
        EXPECT_LE(box->detailRect().bottom(), box->height());
        // QRect's bottom is the last row inside: a box at 0 with height 100 ends at 99, and a
        // neighbour laid right after it starts at 100.
        EXPECT_GE(below->y(), box->geometry().bottom());
        // Holds only if the layout neither squeezed nor stretched the box for the width it got.
        EXPECT_EQ(box->height(), box->heightForWidth(box->width()));
        // The box grows with the text, as the stock indicator does.
        EXPECT_EQ(int(box->boxRect().width()), box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box));
    }
}

TEST_F(CheckBoxTest, ItDrawsTheBoxTheStyleDrawsForAStockOneInBothAppearances) {
    for (const char* scheme : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        for (bool on : {false, true}) {
            SCOPED_TRACE(std::string(scheme) + (on ? " on" : " off"));
            QWidget window;
            auto* layout = new QHBoxLayout(&window);
            auto* kit = new BCCheckBox(QStringLiteral("Snap"));
            auto* stock = new QCheckBox(QStringLiteral("Snap"));
            kit->setChecked(on);
            stock->setChecked(on);
            layout->addWidget(kit);
            layout->addWidget(stock);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            settle();
            QStyleOptionButton option;
            // Copies the stock box's rectangle, state and palette, from which the style works out
            // where its indicator lies.
            option.initFrom(stock);
            const QRect stockBox = stock->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, stock);
            const QImage kitImage = kit->grab().toImage();
            const QImage stockImage = stock->grab().toImage();
            // A flat point of the fill (clear of the check's stroke and the rounded corner).
            const QRectF kitBox = kit->boxRect();
            // For a box of 16 pixels at the origin this is (4, 4), above and left of the centre.
            const QPoint kitPoint(int(kitBox.left() + kitBox.width() * 0.3), int(kitBox.top() + kitBox.height() * 0.25));
            const QPoint stockPoint(int(stockBox.left() + stockBox.width() * 0.3), int(stockBox.top() + stockBox.height() * 0.25));
            // A grabbed image counts device pixels while the point is in widget units: at a ratio
            // of 2, (4, 4) is read at (8, 8).
            const QColor kitFill = kitImage.pixelColor(kitPoint * kitImage.devicePixelRatio());
            const QColor stockFill = stockImage.pixelColor(stockPoint * stockImage.devicePixelRatio());
            const QColor tint = BC::Desktop::Colors::tint.resolve(BCEnvironment::instance().colorScheme());
            EXPECT_LT(distance(kitFill, stockFill), 12.0) << kitFill.name().toStdString() << " vs "
                                                          << stockFill.name().toStdString();
            // Checks both ways: a box that is on must be near the tint and one that is off must
            // not. Two boxes that wrongly look alike would pass the comparison above but fail
            // here.
            EXPECT_EQ(distance(kitFill, tint) < 12.0, on) << kitFill.name().toStdString();
            // The title is drawn in the appearance's ink, not the stock palette's text.
            const QColor ink = BC::Colors::ink.resolve(BCEnvironment::instance().colorScheme());
            // Scans the title column by column and stops at the first pixel near the ink. One is
            // enough, as smoothed glyph edges blend into the background and match neither colour.
            bool inked = false;
            const QRect title = kit->titleRect();
            for (int x = title.left(); x <= title.right() && !inked; ++x)
                for (int y = title.top(); y <= title.bottom() && !inked; ++y)
                    inked = distance(kitImage.pixelColor(QPoint(x, y) * kitImage.devicePixelRatio()), ink) < 30.0;
            EXPECT_TRUE(inked);
        }
    }
}

TEST_F(CheckBoxTest, ItSpeaksAsACheckBoxWithItsTitleAndDetail) {
    QWidget window;
    BCCheckBox* box = shownBox(window, 320);
    box->setChecked(true);
    // Qt keeps the interface in its own cache, so the test must not delete it.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::CheckBox);
    EXPECT_TRUE(a11y->state().checked);
    // Name and description are the full strings, however the texts wrap on screen.
    EXPECT_EQ(a11y->text(QAccessible::Name), kTitle);
    EXPECT_EQ(a11y->text(QAccessible::Description), kDetail);
}

} // namespace
