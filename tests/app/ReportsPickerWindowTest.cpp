// The Reports section in the main window at the largest text size: in the smallest window the
// reports' list is the "Report" picker over the report, choosing in it shows that report; a
// window wide enough shows the sidebar again with the same report chosen, and the window
// narrows back to its smallest, the picker with it.
#include "ShellFixture.h"

#include "app/ui/DesktopSection.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "reports/ReportKind.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using shelltest::ShellTest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class ReportsPickerWindowTest : public ShellTest {};

} // namespace

TEST_F(ReportsPickerWindowTest, TheSmallestWindowChoosesInThePickerAndAWideOneInTheSidebar) {
    app.reset();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    launch();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    QWidget* window = app->mainWindow();
    const QSize smallest = window->minimumSize();
    const auto resizeTo = [&](QSize size) {
        window->resize(size);
        return waitFor([&] { settle(); return window->size() == size; });
    };
    ASSERT_TRUE(resizeTo(smallest)) << window->width() << "×" << window->height();
    main->select(DesktopSection::reports);
    const auto title = [&]() -> QString {
        auto* label = main->findChild<BCTextLabel*>(QStringLiteral("reportTitle"));
        return label && label->isVisible() ? label->text() : QString();
    };
    ASSERT_TRUE(waitFor([&] { return !title().isEmpty(); }, std::chrono::seconds(10)));
    auto* picker = find<QComboBox>(main, "macReports-picker");
    auto* sidebar = find<QScrollArea>(main, "macReports-sidebar");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(sidebar->isVisible());

    // The keyboard on the picker, Down: the report after the box score shows.
    const QString serve = Report::title(Report::Kind::serve);
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_TRUE(waitFor([&] { return title().startsWith(serve); }, std::chrono::seconds(10))) << title().toStdString();
    EXPECT_EQ(picker->currentText(), serve);

    // Wide: the sidebar with that report chosen; the smallest again: the picker, the window its smallest.
    ASSERT_TRUE(resizeTo(QSize(1440, 900)));
    EXPECT_TRUE(waitFor([&] { return sidebar->isVisible() && !picker->isVisible(); }));
    auto* row = find<QToolButton>(main, "report-" + Report::rawValue(Report::Kind::serve));
    EXPECT_TRUE(row->isChecked());
    EXPECT_TRUE(resizeTo(smallest)) << "the sidebar holds the window at " << window->width() << " px";
    EXPECT_TRUE(waitFor([&] { return picker->isVisible() && !sidebar->isVisible(); }));
    EXPECT_EQ(picker->currentText(), serve);
    EXPECT_TRUE(title().startsWith(serve));
}
