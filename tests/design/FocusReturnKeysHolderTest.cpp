// A screen that holds the keyboard itself for keys of its own (scouting: its typed codes) is no
// Tab stop, only its tools are: a sheet opened from it gives the keyboard back to the screen,
// where those keys are taken, not to its first tool, where Return would press the tool.
#include "design/BCButton.h"
#include "design/BCFocusReturn.h"
#include "design/BCPresentation.h"
#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class FocusReturnKeysHolderTest : public testsupport::ui::ViewTest {};

// The parent must already have a layout, since the screen is added to it here. The screen owns its
// layout and the tool, so deleting the screen takes the tool with it.
QWidget* keysHolderScreen(QWidget* parent) {
    auto* screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("keys-screen"));
    screen->setProperty("bc.typedKeys", true);
    // ClickFocus lacks the Tab bit, so Tab passes over the screen, while a click or setFocus() can
    // still give it the keyboard.
    screen->setFocusPolicy(Qt::ClickFocus);
    screen->setLayout(new QVBoxLayout);
    auto* tool = new BCButton(QStringLiteral("Undo"), QString(), BCButtonStyle::Variant::secondary,
                              BCButtonStyle::Size::medium, false, false, {}, screen);
    tool->setObjectName(QStringLiteral("keys-tool"));
    screen->layout()->addWidget(tool);
    parent->layout()->addWidget(screen);
    return screen;
}

// Turns a null widget into readable text, so a failed check prints who held the keyboard.
QString keysHolderFocusName(const QWidget* w) {
    return w ? w->objectName() : QStringLiteral("no focus");
}

TEST_F(FocusReturnKeysHolderTest, TheScreenThatHoldsItsKeysGetsTheKeyboardBack) {
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt ? "the screen rebuilt while the sheet was open" : "the same screen");
        QWidget window;
        window.setLayout(new QVBoxLayout);
        auto* split = new QSplitter(Qt::Horizontal, &window);
        window.layout()->addWidget(split);
        auto* sidebar = new QWidget;
        sidebar->setLayout(new QVBoxLayout);
        sidebar->layout()->addWidget(new QLineEdit(sidebar));
        auto* content = new QWidget;
        content->setLayout(new QVBoxLayout);
        split->addWidget(sidebar);
        split->addWidget(content);
        QPointer<QWidget> screen = keysHolderScreen(content);
        // Declared before the presentation, which is given its address: locals go in reverse
        // order, so the flag outlives it.
        QProperty<bool> open{false};
        BCFlagPresentation sheet(&window, &open, [] {
            auto* s = new BCSheet(QStringLiteral("Fix score"));
            s->setContent(new QLineEdit);
            return s;
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        screen->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(window.focusWidget(), screen.data());
        open = true;
        // Read straight after the flag is set, with no event loop between: the sheet has to be
        // there at once.
        QPointer<BCSheet> shown = qobject_cast<BCSheet*>(sheet.current());
        ASSERT_TRUE(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        if (rebuilt) {
            // Deleting through the QPointer also clears it. The new screen has the same object
            // names but another address, and the checks below compare with the new one.
            delete screen;
            screen = keysHolderScreen(content);
        }
        testsupport::ui::settle();
        shown->accept();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Polled, as the keyboard may come back only some turns of the event loop after the window
        // is active.
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return window.focusWidget() == screen.data(); }))
            << keysHolderFocusName(window.focusWidget()).toStdString();
        testsupport::ui::settle();
        // Checked again after settling, so a later move on to "keys-tool" fails too.
        EXPECT_EQ(keysHolderFocusName(window.focusWidget()).toStdString(), "keys-screen");
    }
}

} // namespace
