// The audit's button text check against buttons whose titles show whole and buttons whose
// titles are cut: a designed button that wraps, and menu buttons beside their indicator.
#include "ScreenAudit.h"

#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "support/ui/ViewFixture.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using V = BCButtonStyle::Variant;
using S = BCButtonStyle::Size;

class ScreenAuditButtons : public ViewTest {};

// The button comes back without a parent; the caller's layout later hands it to the window. The
// menu is a child of the button because `setMenu` does not take ownership, so it is deleted with
// it.
QToolButton* menuToolButton(const QString& title) {
    auto* tool = new QToolButton;
    tool->setText(title);
    tool->setPopupMode(QToolButton::InstantPopup);
    tool->setMenu(new QMenu(tool));
    return tool;
}

TEST_F(ScreenAuditButtons, FaultsEveryCutButtonTitleAndNoWholeOne) {
    struct Case {
        const char* name;
        // Runs only when the window is filled, and gives a new button without a parent on each
        // call.
        std::function<QWidget*()> make;
        bool cut;
    };
    const QString longTitle = QStringLiteral("Delete First Team of the club instead");
    const Case cases[] = {
        {"designed-one-line", [] { return new BCButton(QStringLiteral("Save"), QString(), V::primary, S::medium); },
         false},
        {"designed-wrapped",
         [&] {
             auto* b = new BCButton(longTitle, QString(), V::danger, S::medium);
             // Half the width the button asks for forces the long title to wrap. The height stays
             // free, so the layout can give the extra lines their room.
             b->setFixedWidth(b->sizeHint().width() / 2);
             return b;
         },
         false},
        // Held to one line's height, its second line is cut.
        {"designed-wrapped-held",
         [&] {
             auto* b = new BCButton(longTitle, QString(), V::danger, S::medium);
             b->setFixedSize(b->sizeHint().width() / 2, b->sizeHint().height());
             return b;
         },
         true},
        // A word wider than the button cannot wrap.
        {"designed-narrow",
         [] {
             auto* b = new BCButton(QStringLiteral("Administrators"), QString(), V::secondary, S::medium);
             b->setFixedWidth(b->sizeHint().width() / 2);
             return b;
         },
         true},
        {"menu-tool-whole", [] { return menuToolButton(QStringLiteral("Make administrator")); }, false},
        // Wide enough for its title, not for its title and its indicator.
        {"menu-tool-cut",
         [] {
             QToolButton* tool = menuToolButton(QStringLiteral("Make administrator"));
             // Leaves 8 px beyond the title's own advance: a title of 120 px gets a button of 128
             // px, which the indicator must share.
             tool->setFixedWidth(tool->fontMetrics().horizontalAdvance(tool->text()) + 8);
             return tool;
         },
         true},
        {"menu-designed-whole",
         [] {
             auto* menu = new BCMenuButton(QStringLiteral("Make administrator"));
             menu->setMenu(new QMenu(menu));
             return menu;
         },
         false},
        {"menu-designed-cut",
         [] {
             auto* menu = new BCMenuButton(QStringLiteral("Make administrator"));
             menu->setMenu(new QMenu(menu));
             menu->setFixedWidth(menu->fontMetrics().horizontalAdvance(menu->text()) + 8);
             return menu;
         },
         true},
    };
    // Owns all the buttons once they are in its layout, and deletes them when the test ends.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (const Case& c : cases) {
        QWidget* w = c.make();
        w->setObjectName(QString::fromLatin1(c.name));
        layout->addWidget(w);
    }
    layout->addStretch(1);
    window.resize(600, 800);
    window.show();
    // Stops the test here if the window never shows, since the sizes the audit reads are settled
    // only by a shown layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    // One audit covers the whole window; its faults are then sorted out by object name for each
    // case.
    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("buttons"));
    for (const Case& c : cases) {
        QStringList faults;
        // The space after the name keeps "designed-wrapped" from also taking the faults of
        // "designed-wrapped-held", which would fail a case that expects none. It relies on the
        // fault's widget text having a space right after the object name.
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == screenaudit::Check::text && f.widget.contains(QString::fromLatin1(c.name) + QLatin1Char(' ')))
                faults << f.line();
        // Only whether there is a fault counts, not how many, and a mismatch still lets the
        // remaining cases be checked.
        EXPECT_EQ(!faults.isEmpty(), c.cut) << c.name << ": " << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
