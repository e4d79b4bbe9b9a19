// The audit's fit check on the screen the windows stand on: a sheet whose frame leaves the
// screen's available area is faulted with the edge it crosses; one within it, and any sheet
// while the audit stands in for another screen's size, is not. A design sheet that grows after
// it shows is walked as it is, so that the check sees what the sheet does.
#include "ScreenAuditCase.h"

#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditOnScreen : public ViewTest {};

TEST_F(ScreenAuditOnScreen, FaultsASheetThatLeavesTheScreen) {
    struct Case {
        const char* name;
        // Places the sheet over `window`, shown, on a screen of `area`.
        std::function<QDialog*(QWidget* window, const QRect& area)> open;
        QSize standsInFor; // the screen size the audit stands in for; empty: the real one
        QString faultHolds; // empty: no fit fault
    };
    const auto planted = [](QWidget* window, int width, int height) {
        auto* sheet = new QDialog(window);
        sheet->setObjectName(QStringLiteral("planted-sheet"));
        sheet->setFixedSize(width, height);
        sheet->show();
        return sheet;
    };
    const Case cases[] = {
        {"within",
         [&](QWidget* window, const QRect& area) {
             QDialog* sheet = planted(window, 300, area.height() / 2);
             sheet->move(area.left() + 40, area.top() + 40);
             return sheet;
         },
         {}, {}},
        {"bottom-below",
         [&](QWidget* window, const QRect& area) {
             QDialog* sheet = planted(window, 300, area.height() / 2);
             sheet->move(area.left() + 40, area.bottom() + 1 - sheet->frameGeometry().height() + 100);
             return sheet;
         },
         {}, QStringLiteral("its bottom 100 px below the screen's")},
        {"left-of",
         [&](QWidget* window, const QRect& area) {
             QDialog* sheet = planted(window, 300, area.height() / 2);
             sheet->move(area.left() - 30, area.top() + 40);
             return sheet;
         },
         {}, QStringLiteral("px left of the screen's")},
        // Measured against a screen the audit stands in for, a sheet's place on the real one says
        // nothing.
        {"stood-in-screen",
         [&](QWidget* window, const QRect& area) {
             QDialog* sheet = planted(window, 300, area.height() / 2);
             sheet->move(area.left() + 40, area.bottom() - 20);
             return sheet;
         },
         QSize(4000, 4000), {}},
        // A design sheet placed for a short page whose next page is tall (a list of teammates
        // after a list of cards).
        {"design-sheet-grows",
         [&](QWidget* window, const QRect& area) {
             auto* sheet = new BCSheet(QStringLiteral("Pick a card"), window);
             sheet->setObjectName(QStringLiteral("growing-sheet"));
             auto* content = new QWidget;
             auto* column = new QVBoxLayout(content);
             auto* page = new QLabel(QStringLiteral("Your cards"), content);
             page->setMinimumSize(400, 100);
             column->addWidget(page);
             sheet->setContent(content);
             sheet->open();
             if (!QTest::qWaitForWindowExposed(sheet))
                 return static_cast<QDialog*>(sheet);
             testsupport::ui::settle();
             page->setMinimumHeight(area.height() * 4 / 5);
             EXPECT_TRUE(QTest::qWaitFor([&] {
                 testsupport::ui::settle();
                 return sheet->height() >= area.height() * 4 / 5;
             })) << "the sheet grows with its page";
             return static_cast<QDialog*>(sheet);
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        const QRect area = window->screen()->availableGeometry();
        window->setGeometry(area.adjusted(0, 0, -area.width() / 4, -area.height() / 4));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QDialog* sheet = c.open(window.get(), area);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        testsupport::ui::settle();

        screenaudit::expectCaseFault(window.get(), c.standsInFor, c.name,
                                     [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::fit; },
                                     c.faultHolds);
    }
}

} // namespace
