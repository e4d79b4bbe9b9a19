/*
 * Exercises the named actions and traits that BCAccessible attaches to widgets. Each test sets
 * something through the static calls and reads it back, mostly through the interface QAccessible
 * hands out, as an assistive technology would, and partly through actionNames and performAction.
 * The interface has to be queried after the traits are set, because setting them can change what
 * Qt returns for the widget. The action lambdas write to locals of the test, and their effects
 * show which action ran.
 */
#include "design/BCAccessible.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QFrame>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class AccessibleActionsTest : public ViewTest {};

// Gives null both when the widget has no interface and when its interface offers no actions, so
// callers assert on the result before using it. Qt owns the interface, so nothing is deleted here.
QAccessibleActionInterface* actionsOf(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->actionInterface() : nullptr;
}

TEST_F(AccessibleActionsTest, NamedActionsAreOfferedAndRunByName) {
    QWidget row;
    row.setAccessibleName("Rally Call: ace");
    // Qt already made its plain interface for the row; ours must take its place.
    ASSERT_NE(QAccessible::queryAccessibleInterface(&row), nullptr);
    QStringList ran;
    BCAccessible::setActions(&row, {{"Play in the video", [&] { ran << "play"; }},
                                    {"Move to Bears", [&] { ran << "move"; }}});
    QAccessibleActionInterface* actions = actionsOf(&row);
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains("Play in the video"));
    EXPECT_TRUE(actions->actionNames().contains("Move to Bears"));
    // The localized name is the given name itself: callers pass text that is ready to be shown.
    EXPECT_EQ(actions->localizedActionName("Move to Bears"), "Move to Bears");
    actions->doAction("Move to Bears");
    actions->doAction("Play in the video");
    // An unknown name is ignored, which is why two runs are expected below rather than three.
    actions->doAction("Nothing of the sort");
    // The order is that of the doAction calls, not of the list, so a mix-up between the two
    // actions would show.
    EXPECT_EQ(ran, QStringList({"move", "play"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&row)->text(QAccessible::Name), "Rally Call: ace");

    // A new list replaces the old one; an empty list removes them.
    BCAccessible::setActions(&row, {{"Move to Eagles", [&] { ran << "eagles"; }}});
    EXPECT_FALSE(BCAccessible::actionNames(&row).contains("Move to Bears"));
    EXPECT_TRUE(BCAccessible::performAction(&row, "Move to Eagles"));
    EXPECT_FALSE(BCAccessible::performAction(&row, "Move to Bears"));
    EXPECT_EQ(ran.last(), "eagles");
    BCAccessible::setActions(&row, {});
    EXPECT_FALSE(BCAccessible::actionNames(&row).contains("Move to Eagles"));
}

// A plain container's traits reach assistive technologies: combined, it is one element.
TEST_F(AccessibleActionsTest, APlainContainersTraitsAreRead) {
    QWidget group;
    auto* first = new QPushButton("Lions", &group);
    new QPushButton("Bears", &group);
    ASSERT_EQ(QAccessible::queryAccessibleInterface(&group)->childCount(), 2);
    BCAccessible::setCombined(&group);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&group)->childCount(), 0);
    // Taking the trait away has to bring both buttons back, not just stop hiding later ones.
    BCAccessible::setCombined(&group, false);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&group)->childCount(), 2);
    // A widget of a richer kind keeps Qt's own interface.
    BCAccessible::setSelected(first, true);
    EXPECT_NE(QAccessible::queryAccessibleInterface(first)->actionInterface(), nullptr);
}

TEST_F(AccessibleActionsTest, AButtonKeepsItsPressBeforeItsNamedActions) {
    QPushButton button("Keep");
    int pressed = 0;
    int named = 0;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(&button, &QPushButton::clicked, &context, [&] { ++pressed; });
    BCAccessible::setActions(&button, {{"Play in the video", [&] { ++named; }}});
    QAccessibleActionInterface* actions = actionsOf(&button);
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    // Asserted because first() needs a non-empty list. It is a lower bound, as Qt's button may
    // offer more, such as setting the focus.
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.first(), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(names.count("Play in the video"), 1);
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction("Play in the video");
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(named, 1);
}

TEST_F(AccessibleActionsTest, AnActionMayReplaceTheListWhileItRuns) {
    QWidget cell;
    int runs = 0;
    // Declared before it is assigned so that the lambda can name itself through the reference.
    std::function<void()> again;
    again = [&] {
        ++runs;
        // Replaces the list that holds the function now running. The run must survive that, and
        // the new entry must not run within the same call, so runs stays at 1.
        BCAccessible::setActions(&cell, {{"Move to Opponent", again}});
    };
    BCAccessible::setActions(&cell, {{"Move to Our team", again}});
    EXPECT_TRUE(BCAccessible::performAction(&cell, "Move to Our team"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(BCAccessible::actionNames(&cell).count("Move to Opponent"), 1);
}

// A child is found at its place among the children its parent hands out; an interface that is
// not one of them (the parent itself, a child's child) or none is at -1, as Qt's own answer.
TEST_F(AccessibleActionsTest, AChildIsFoundAtItsPlaceAmongItsParentsChildren) {
    QWidget group;
    auto* lions = new QPushButton("Lions", &group);
    auto* bears = new QPushButton("Bears", &group);
    auto* box = new QFrame(&group);
    // Its parent is the box, so the group has three children at 0, 1 and 2 and this one is at -1.
    auto* eagles = new QPushButton("Eagles", box);
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(&group);
    ASSERT_NE(parent, nullptr);
    const struct {
        const char* name;
        QWidget* widget;
        int index;
    } cases[] = {{"the first", lions, 0},          {"the second", bears, 1},       {"the third", box, 2},
                 {"a child's child", eagles, -1}, {"the parent itself", &group, -1}, {"none", nullptr, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* child = c.widget ? QAccessible::queryAccessibleInterface(c.widget) : nullptr;
        EXPECT_EQ(BCAccessible::indexOfChild(*parent, child), c.index);
        EXPECT_EQ(BCAccessible::indexOfChild(*parent, child), parent->indexOfChild(child));
    }
}

} // namespace
