// Every section's screen in the window's stack, against the development backend as the club's
// coach: the stack shows the screen's title and subtitle, and the screen shows neither again.
#include "support/devbackend/DevBackendViewTest.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/DestinationScreens.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QTest>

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
        for (const char* line : {"appStack-title", "appStack-subtitle"}) {
            const QString text = find<QLabel>(&stack, line)->text();
            if (text.isEmpty())
                continue;
            subtitles += QByteArray(line) == "appStack-subtitle";
            EXPECT_EQ(timesShown(&stack, text), 1) << line << ": " << text.toStdString();
        }
    }
    // The walk met the screens that have a subtitle.
    EXPECT_GT(subtitles, 3);
}
