// Every section's screen in the window's stack, against the development backend as the club's
// coach: the stack shows the screen's title and subtitle, and the screen shows neither again.
#include "support/devbackend/DevBackendViewTest.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/DestinationScreens.h"
#include "design/BCSegmentedControl.h"
#include "design/ScreenContent.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::timesShown;
using testsupport::ui::waitFor;

namespace {

class ScreenHeadersTest : public devbackendtest::DevBackendViewTest {
protected:
    ScreenHeadersTest() : DevBackendViewTest(QDateTime(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC)) {}
};

} // namespace

TEST_F(ScreenHeadersTest, EverySectionShowsItsTitleAndSubtitleOnce) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    int subtitles = 0;
    const QList<DesktopSection> sections = DesktopRootView::allowedSections(*store);
    EXPECT_TRUE(sections.contains(DesktopSection::clubHallTimes));
    for (const DesktopSection section : sections) {
        SCOPED_TRACE(DesktopSections::rawValue(section).toStdString());
        AppStack stack(*store, [&] { return sectionScreen(section, *store); });
        stack.resize(1280, 860);
        stack.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
        // What the screen loads on appearing, and what that load starts in turn.
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(waitFor([&] { settle(); return !requestsInFlight(); }, std::chrono::seconds(10)));
        settle();
        // Every section is headed by its name.
        EXPECT_FALSE(find<QLabel>(&stack, "appStack-title")->text().isEmpty());
        EXPECT_TRUE(find<QLabel>(&stack, "appStack-title")->isVisibleTo(&stack));
        for (const char* line : {"appStack-title", "appStack-subtitle"}) {
            const QString text = find<QLabel>(&stack, line)->text();
            if (text.isEmpty())
                continue;
            subtitles += QByteArray(line) == "appStack-subtitle";
            // The drills' source list heads its first section "Drills" under the title too.
            const int heading = section == DesktopSection::drills && QByteArray(line) == "appStack-title" ? 1 : 0;
            EXPECT_EQ(timesShown(&stack, text), 1 + heading) << line << ": " << text.toStdString();
        }
    }
    // The walk met the screens that have a subtitle.
    EXPECT_GT(subtitles, 3);
}

// The toolbar over a section's page: its controls stand apart, none touching the next.
TEST_F(ScreenHeadersTest, ToolbarControlsKeepAGapBetweenThem) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    for (const DesktopSection section :
         {DesktopSection::attendance, DesktopSection::clubHallTimes, DesktopSection::clubBenchmarks}) {
        SCOPED_TRACE(DesktopSections::rawValue(section).toStdString());
        AppStack stack(*store, [&] { return sectionScreen(section, *store); });
        stack.resize(1280, 860);
        stack.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(waitFor([&] { settle(); return !requestsInFlight(); }, std::chrono::seconds(10)));
        settle();
        QWidget* page = stack.topScreen();
        ASSERT_TRUE(page);
        // The controls of the page's top band (its toolbar), left to right.
        QList<QRect> controls;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // A segmented control is one control: its segments touch by design.
            const auto inSegmented = [page](const QWidget* w) {
                for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
                    if (qobject_cast<const BCSegmentedControl*>(p))
                        return true;
                return false;
            };
            if (!w->isVisible() || inSegmented(w) ||
                !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                  qobject_cast<BCSegmentedControl*>(w)))
                continue;
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            const QRect rect(w->mapTo(page, QPoint()), w->size());
            if (rect.top() < 60)
                controls.append(rect);
        }
        ASSERT_GE(controls.size(), 2);
        std::sort(controls.begin(), controls.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        for (qsizetype i = 1; i < controls.size(); ++i)
            EXPECT_GE(controls[i].left() - (controls[i - 1].right() + 1), 6)
                << "controls at " << controls[i - 1].left() << " and " << controls[i].left();
    }
}

// The player's match pane: its "Match" title heads the page's centred column, in line with
// the sections under it, not alone in the pane's corner; wider, it follows the column.
TEST_F(ScreenHeadersTest, TheMatchPaneTitleHeadsItsCentredColumn) {
    signIn(QStringLiteral("ana@brindlecot.test"));
    AppStack stack(*store, [&] { return sectionScreen(DesktopSection::matches, *store); });
    stack.resize(1280, 860);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    AppStack* pane = nullptr;
    StudioScreenContent* content = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        pane = stack.topScreen() ? stack.topScreen()->findChild<AppStack*>() : nullptr;
        content = pane ? pane->findChild<StudioScreenContent*>() : nullptr;
        return content && content->isVisible() && !requestsInFlight();
    }, std::chrono::seconds(10)));
    for (const int width : {1280, 1900}) {
        SCOPED_TRACE(width);
        stack.resize(width, 860);
        auto* title = find<QLabel>(pane, "appStack-title");
        ASSERT_EQ(title->text(), "Match");
        QWidget* column = content->column();
        // The pane lays itself out in steps (its scroll bar may come and go, the bar's margins
        // follow the column's move): on a busy machine they take more than a pass or two.
        waitFor([&] {
            settle();
            return title->mapTo(&stack, QPoint()).x() ==
                   column->mapTo(&stack, QPoint()).x() + column->layout()->contentsMargins().left();
        });
        const int columnLeft = column->mapTo(&stack, QPoint()).x();
        ASSERT_GT(columnLeft - pane->mapTo(&stack, QPoint()).x(), 40) << "the column stands centred in the pane";
        EXPECT_EQ(title->mapTo(&stack, QPoint()).x(), columnLeft + column->layout()->contentsMargins().left());
        EXPECT_LE(title->mapTo(&stack, QPoint(title->width(), 0)).x(), columnLeft + column->width());
    }
}
