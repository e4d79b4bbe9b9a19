// The stack that asks only for the page it shows: a taller page out of sight (an empty state,
// a failure) leaves the screen's least height, size hint and height for a width to the page
// shown, where a stock stack asks for its tallest page and made the window's page scroll round
// a list that scrolls itself.
#include "design/BCShownPageStack.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace shown_page_stack_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// A screen in a page that scrolls, as the window's stack holds it: a list that scrolls on its
// own over a stack of a short page (shown) and a tall wrapped note (out of sight).
struct Screen {
    QScrollArea page;
    QWidget* screen = new QWidget;
    QStackedWidget* stack = nullptr;
    QListWidget* list = nullptr;
    QWidget* shortPage = nullptr;
    QLabel* tallPage = nullptr;

    explicit Screen(QStackedWidget* made) : stack(made) {
        page.setWidgetResizable(true);
        auto* column = new QVBoxLayout(screen);
        list = new QListWidget(screen);
        for (int i = 0; i < 40; ++i)
            list->addItem(QStringLiteral("Row %1").arg(i));
        list->setMinimumHeight(60);
        column->addWidget(list, 1);
        shortPage = new QLabel(QStringLiteral("Shown"), stack);
        shortPage->setMinimumHeight(40);
        tallPage = new QLabel(QStringLiteral("Nothing here yet. ").repeated(30), stack);
        tallPage->setWordWrap(true);
        tallPage->setMinimumHeight(600);
        stack->addWidget(shortPage);
        stack->addWidget(tallPage);
        column->addWidget(stack);
        page.setWidget(screen);
        page.resize(300, 400);
        page.show();
        settle();
    }
};

class ShownPageStack : public ViewTest {};

TEST_F(ShownPageStack, OnlyThePageShownCounts) {
    struct Case {
        const char* name;
        std::function<QStackedWidget*()> make;
        bool tallShown;
        bool asksForTheTallPage; // the stack's least height is the tall page's
        bool pageScrolls;        // the window's page scrolls round the list
    };
    const QList<Case> cases{
        {"the kit's stack, the short page shown", [] { return new BCShownPageStack; }, false, false, false},
        {"the kit's stack, the tall page shown", [] { return new BCShownPageStack; }, true, true, true},
        // What the screens had: a stock stack asks for its tallest page, shown or not.
        {"a stock stack, the short page shown", [] { return new QStackedWidget; }, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen(c.make());
        if (c.tallShown) {
            screen.stack->setCurrentWidget(screen.tallPage);
            settle();
        }
        EXPECT_EQ(screen.stack->minimumSizeHint().height() >= 600, c.asksForTheTallPage);
        EXPECT_EQ(screen.page.verticalScrollBar()->maximum() > 0, c.pageScrolls);
        if (!c.pageScrolls) {
            EXPECT_GT(screen.list->verticalScrollBar()->maximum(), 0) << "the list scrolls on its own";
        }
    }
}

// Back from the tall page, the page round the screen stops scrolling without another change.
TEST_F(ShownPageStack, TheLayoutFollowsThePageShown) {
    Screen screen(new BCShownPageStack);
    screen.stack->setCurrentWidget(screen.tallPage);
    settle();
    ASSERT_GT(screen.page.verticalScrollBar()->maximum(), 0);
    screen.stack->setCurrentWidget(screen.shortPage);
    settle();
    EXPECT_EQ(screen.page.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(screen.stack->minimumSizeHint().height(), 40);
}

} // namespace shown_page_stack_test
