/*
 * Puts small rows and panes in real windows and follows the keyboard focus through them. The first
 * two tests hand their row to place, which sets it between two line edits and leaves the focus in
 * the first, then send keys through key and compare the focused widget after a press. The last
 * test builds nested panes itself and calls BCPanes::step directly, without keys. The steps build
 * on one another: an expectation holds only from the focus that the steps before it left, so
 * reordering them changes what is tested.
 */
#include "design/BCPanes.h"
#include "design/BCRSVPGroup.h"
#include "design/BCSegmentedControl.h"

#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using testsupport::ui::ViewTest;

namespace {

class OneStopPanesTest : public ViewTest {
protected:
    // A field, the row under test, a field: Tab from the first field shows where the stops are.
    void place(QWidget& window, QWidget* row) {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        layout->addWidget(before);
        // The Tab chain follows the order in which widgets join the window, not the layout. Giving
        // the row its parent here, between the creation of the two edits, is what puts its stops
        // between them.
        row->setParent(&window);
        layout->addWidget(row);
        after = new QLineEdit(&window);
        layout->addWidget(after);
        window.resize(520, 240);
        window.show();
        // Application-wide focus is reported for the active window, so the window has to be active
        // before any test reads focusWidget.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
    }
    // Sends the key to whatever has the focus now, so a run of calls follows the focus as it
    // moves. Something must have the focus already, which place sees to.
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    }
    // Both edits belong to the test's local window and are gone with it; they are null until place
    // has run.
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(OneStopPanesTest, ASegmentedControlIsOneTabStopWalkedByArrowsThatStopAtItsEnds) {
    QWidget window;
    auto* control = BCSegmentedControl::create<int>(QStringLiteral("Lens"), {0, 1, 2}, 1,
                                                    [](const int& i) { return QString::number(i); });
    place(window, control);
    key(Qt::Key_Tab);
    // Fatal on failure, because the presses that follow count from segment 1.
    ASSERT_EQ(QApplication::focusWidget(), control->segment(1)) << "Tab lands on the chosen segment";
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), control->segment(2));
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), control->segment(2)) << "the last segment keeps the keyboard";
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "one stop: Tab leaves the row";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), control->segment(2)) << "back where the arrows left it";
    // From segment 2 the three presses give 1, 0 and 0 again; the spare one tests the stop at the
    // left end.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), control->segment(0));
    key(Qt::Key_Space);
    EXPECT_EQ(control->selectedIndex(), 0);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(OneStopPanesTest, AnRSVPGroupIsOneTabStopOnItsSavedAnswer) {
    QWidget window;
    // Filled by the group's callback, so its size counts the answers reported.
    QList<ResponseStatus> chosen;
    auto* group = new BCRSVPGroup(ResponseStatus::maybe, BCRSVPState::idle(), false,
                                  [&](ResponseStatus s) { chosen.append(s); });
    place(window, group);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), group->option(ResponseStatus::maybe));
    key(Qt::Key_Right);
    QWidget* next = QApplication::focusWidget();
    // Asks just for another widget inside the group, so the test does not depend on the order of
    // the answers.
    EXPECT_TRUE(next != group->option(ResponseStatus::maybe) && group->isAncestorOf(next));
    key(Qt::Key_Space);
    // One report for the arrow and Space together: moving and choosing must not both report.
    ASSERT_EQ(chosen.size(), 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(OneStopPanesTest, PanesAreSteppedInOrderAndGiveBackTheControlTheyLastHad) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* side = new QWidget(&window);
    auto* main = new QWidget(&window);
    // A pane inside a pane: the note's ancestors include both the inspector and the main pane, so
    // a step has to tell which one owns it.
    auto* inspector = new QWidget(main);
    auto* sideLayout = new QVBoxLayout(side);
    auto* first = new QPushButton(QStringLiteral("First"), side);
    auto* second = new QPushButton(QStringLiteral("Second"), side);
    sideLayout->addWidget(first);
    sideLayout->addWidget(second);
    auto* mainLayout = new QVBoxLayout(main);
    auto* field = new QLineEdit(main);
    mainLayout->addWidget(inspector);
    auto* inspectorLayout = new QVBoxLayout(inspector);
    auto* note = new QLineEdit(inspector);
    inspectorLayout->addWidget(note);
    mainLayout->addWidget(field);
    row->addWidget(side);
    row->addWidget(main);
    BCPanes::mark(side);
    BCPanes::mark(main);
    BCPanes::mark(inspector);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Starts on the second button, not the first, so that coming back to it later shows a
    // remembered control and not merely the pane's first one.
    second->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(BCPanes::step(&window, true));
    // The inspector's field comes first in Tab order, yet it is the inspector's, not the main pane's.
    EXPECT_EQ(QApplication::focusWidget(), field);
    ASSERT_TRUE(BCPanes::step(&window, true));
    EXPECT_EQ(QApplication::focusWidget(), note);
    ASSERT_TRUE(BCPanes::step(&window, true));
    EXPECT_EQ(QApplication::focusWidget(), second) << "round again, to the control the pane had last";
    // Backwards from the side pane wraps round to the inspector, the last in the cycle.
    ASSERT_TRUE(BCPanes::step(&window, false));
    EXPECT_EQ(QApplication::focusWidget(), note);

    // A hidden pane is no stop.
    inspector->hide();
    // Hiding the inspector took away the focused note, so the start is set afresh. It also makes
    // the first button the one the side pane had last, which the final step expects in place of
    // the second.
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(BCPanes::step(&window, false));
    EXPECT_EQ(QApplication::focusWidget(), field);
    ASSERT_TRUE(BCPanes::step(&window, false));
    EXPECT_EQ(QApplication::focusWidget(), first);
}

} // namespace
