// Where the keyboard goes when a sheet closes and the control that opened it is no more: in a
// window of two panes (a sidebar with the team switcher, and the content), it stays in the
// content, on the control the screen names, the rebuilt control's stand-in or the nearest
// control left; never on the sidebar.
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
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class FocusReturnRuleTest : public testsupport::ui::ViewTest {};

BCButton* focusRuleButton(const QString& id, QWidget* parent) {
    auto* button = new BCButton(id, QString(), BCButtonStyle::Variant::secondary, BCButtonStyle::Size::medium,
                                false, false, {}, parent);
    button->setObjectName(id);
    parent->layout()->addWidget(button);
    return button;
}

QString focusRuleName(const QWidget* w) {
    return w ? w->objectName() : QStringLiteral("no focus");
}

TEST_F(FocusReturnRuleTest, TheKeyboardStaysInThePaneItWasIn) {
    enum class Change { rowRebuiltAsOther, rowsRemoved, namedStandIn, namedNoneYet };
    struct Case {
        const char* name;
        Change change;
        QString expected;
    };
    const QList<Case> cases{
        // The row's opener is rebuilt as another control: the nearest one left takes it.
        {"rebuilt as another control", Change::rowRebuiltAsOther, "row-remove"},
        // The whole list went: the content's first control left, not the team switcher.
        {"its list removed", Change::rowsRemoved, "content-new"},
        // The screen knows where the keyboard belongs: the block the sheet added.
        {"the stand-in the screen names", Change::namedStandIn, "added-block"},
        // A stand-in named but not (yet) there: the rule goes on as without one.
        {"a named stand-in that is not there", Change::namedNoneYet, "row-edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* split = new QSplitter(Qt::Horizontal, &window);
        layout->addWidget(split);
        auto* sidebar = new QWidget;
        sidebar->setLayout(new QVBoxLayout);
        focusRuleButton(QStringLiteral("team-switcher"), sidebar);
        auto* content = new QWidget;
        content->setLayout(new QVBoxLayout);
        split->addWidget(sidebar);
        split->addWidget(content);
        focusRuleButton(QStringLiteral("content-new"), content);
        auto* rows = new QWidget(content);
        rows->setLayout(new QVBoxLayout);
        content->layout()->addWidget(rows);
        QPointer<QWidget> rowsGuard = rows;
        QPointer<BCButton> opener = focusRuleButton(QStringLiteral("row-edit"), rows);
        QPointer<BCButton> added;
        QProperty<bool> open{false};
        opener->setAction([&] { open = true; });
        BCFlagPresentation sheet(&window, &open, [] {
            auto* s = new BCSheet(QStringLiteral("Edit"));
            s->setContent(new QLineEdit);
            return s;
        });
        if (c.change == Change::namedStandIn || c.change == Change::namedNoneYet)
            sheet.setFocusStandIn([&] { return added.data(); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QPointer<BCSheet> shown = qobject_cast<BCSheet*>(sheet.current());
        ASSERT_TRUE(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        switch (c.change) {
        case Change::rowRebuiltAsOther:
            delete opener;
            focusRuleButton(QStringLiteral("row-remove"), rows);
            break;
        case Change::rowsRemoved:
            delete rowsGuard;
            break;
        case Change::namedStandIn:
            added = focusRuleButton(QStringLiteral("added-block"), content);
            break;
        case Change::namedNoneYet:
            break;
        }
        testsupport::ui::settle();
        shown->accept();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return focusRuleName(window.focusWidget()) == c.expected; }))
            << focusRuleName(window.focusWidget()).toStdString();
        // And it stays there: nothing moves it on to the sidebar afterwards.
        testsupport::ui::settle();
        EXPECT_EQ(focusRuleName(window.focusWidget()), c.expected);
    }
}

// An action that greys its form while it works gives the keyboard back when the form is enabled
// again: to the control acted on, else to the one the screen names.
TEST_F(FocusReturnRuleTest, AGreyedFormGivesTheKeyboardBack) {
    for (const bool actedOnStaysGreyed : {false, true}) {
        SCOPED_TRACE(actedOnStaysGreyed ? "the control stays greyed" : "the control is enabled again");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* split = new QSplitter(Qt::Horizontal, &window);
        layout->addWidget(split);
        auto* sidebar = new QWidget;
        sidebar->setLayout(new QVBoxLayout);
        focusRuleButton(QStringLiteral("team-switcher"), sidebar);
        auto* form = new QWidget;
        form->setLayout(new QVBoxLayout);
        split->addWidget(sidebar);
        split->addWidget(form);
        BCButton* choice = focusRuleButton(QStringLiteral("choice"), form);
        BCButton* save = focusRuleButton(QStringLiteral("save"), form);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        save->setFocus();
        BCFocusReturn back;
        back.setStandIn([&]() -> QWidget* { return save->isEnabled() ? nullptr : choice; });
        back.remember(&window);
        form->setEnabled(false);
        testsupport::ui::settle();
        save->setEnabled(!actedOnStaysGreyed);
        form->setEnabled(true);
        back.restore();
        const QString expected = actedOnStaysGreyed ? QStringLiteral("choice") : QStringLiteral("save");
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return focusRuleName(window.focusWidget()) == expected; }))
            << focusRuleName(window.focusWidget()).toStdString();
    }
}

// While the rule waits for a greyed control, the person may put the keyboard anywhere, also on
// the control Qt had handed it to in another pane: that is their choice, and neither the hold
// nor the control coming back takes it away again.
TEST_F(FocusReturnRuleTest, APersonsMoveWhileTheRuleWaitsIsKept) {
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "a click" : "Shift+Tab");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* split = new QSplitter(Qt::Horizontal, &window);
        layout->addWidget(split);
        auto* sidebar = new QWidget;
        sidebar->setLayout(new QVBoxLayout);
        BCButton* switcher = focusRuleButton(QStringLiteral("team-switcher"), sidebar);
        auto* content = new QWidget;
        content->setLayout(new QVBoxLayout);
        split->addWidget(sidebar);
        split->addWidget(content);
        focusRuleButton(QStringLiteral("content-new"), content);
        auto* form = new QWidget(content);
        form->setLayout(new QVBoxLayout);
        content->layout()->addWidget(form);
        BCButton* save = focusRuleButton(QStringLiteral("save"), form);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        save->setFocus();
        BCFocusReturn back;
        back.remember(&window);
        // Greyed while it works, and the keyboard handed to the sidebar meanwhile.
        form->setEnabled(false);
        switcher->setFocus(Qt::OtherFocusReason);
        back.restore();
        // The nearest control of the pane holds it while Save is greyed.
        ASSERT_EQ(focusRuleName(window.focusWidget()), QStringLiteral("content-new"));
        if (byClick)
            QTest::mouseClick(switcher, Qt::LeftButton, {}, switcher->rect().center());
        else
            QTest::keyClick(window.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focusRuleName(window.focusWidget()), QStringLiteral("team-switcher"));
        form->setEnabled(true);
        // Until the rule has stopped looking (its look every tick is a timer of the window's).
        EXPECT_TRUE(testsupport::ui::waitFor(
            [&] { return window.findChildren<QTimer*>(Qt::FindDirectChildrenOnly).isEmpty(); }));
        EXPECT_EQ(focusRuleName(window.focusWidget()), QStringLiteral("team-switcher"));
    }
}

// The control holding the keyboard for the time being may stop being a stop while the rule
// waits (a scroll area is one only while its page holds no control, as a screen's data comes):
// the keyboard then goes on to the nearest control, never left on what Tab no longer reaches.
TEST_F(FocusReturnRuleTest, AHoldThatStopsBeingAStopGivesTheKeyboardOn) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* split = new QSplitter(Qt::Horizontal, &window);
    layout->addWidget(split);
    auto* sidebar = new QWidget;
    sidebar->setLayout(new QVBoxLayout);
    BCButton* switcher = focusRuleButton(QStringLiteral("team-switcher"), sidebar);
    auto* content = new QWidget;
    content->setLayout(new QVBoxLayout);
    split->addWidget(sidebar);
    split->addWidget(content);
    // A part of the page that is a stop while it holds no control of its own.
    auto* part = new QWidget(content);
    part->setObjectName(QStringLiteral("loading-part"));
    part->setFocusPolicy(Qt::StrongFocus);
    part->setLayout(new QVBoxLayout);
    content->layout()->addWidget(part);
    auto* form = new QWidget(content);
    form->setLayout(new QVBoxLayout);
    content->layout()->addWidget(form);
    BCButton* save = focusRuleButton(QStringLiteral("save"), form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    save->setFocus();
    BCFocusReturn back;
    back.remember(&window);
    form->setEnabled(false);
    switcher->setFocus(Qt::OtherFocusReason);
    back.restore();
    ASSERT_EQ(focusRuleName(window.focusWidget()), QStringLiteral("loading-part"));
    // Its control comes: the part is no stop any more.
    focusRuleButton(QStringLiteral("part-control"), part)->show();
    part->setFocusPolicy(Qt::NoFocus);
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return focusRuleName(window.focusWidget()) == "part-control"; }))
        << focusRuleName(window.focusWidget()).toStdString();
}

} // namespace

namespace {

// A picker in a form between two buttons, in a window of two panes as the main window's.
struct ValueForm {
    QWidget window;
    QWidget* content = nullptr;
    QWidget* form = nullptr;
    BCButton* sidebarRow = nullptr;
    ValueForm() {
        auto* layout = new QVBoxLayout(&window);
        auto* split = new QSplitter(Qt::Horizontal, &window);
        layout->addWidget(split);
        auto* sidebar = new QWidget;
        sidebar->setLayout(new QVBoxLayout);
        sidebarRow = focusRuleButton(QStringLiteral("sidebar-row"), sidebar);
        content = new QWidget;
        content->setLayout(new QVBoxLayout);
        split->addWidget(sidebar);
        split->addWidget(content);
        focusRuleButton(QStringLiteral("content-first"), content);
        build();
        window.resize(400, 300);
        window.show();
    }
    // The form as a view builds it anew: its controls are new ones with the old names.
    void build() {
        form = new QWidget;
        form->setObjectName(QStringLiteral("form"));
        form->setLayout(new QVBoxLayout);
        focusRuleButton(QStringLiteral("form-before"), form);
        focusRuleButton(QStringLiteral("form-picker"), form);
        focusRuleButton(QStringLiteral("form-after"), form);
        content->layout()->addWidget(form);
    }
    QWidget* picker() const { return form->findChild<QWidget*>(QStringLiteral("form-picker")); }
};

} // namespace

// A view builds its form anew for the value its picker took: however the old form goes, the
// keyboard ends on the new picker, never on the control Qt handed it to.
TEST_F(FocusReturnRuleTest, AControlBuiltAnewForItsValueKeepsTheKeyboard) {
    enum class Old { hiddenThenDeletedLater, deletedAtOnce, takenOutOfTheWindow, replacedAtTheNextPass };
    const struct {
        const char* name;
        Old old;
    } cases[] = {
        {"hidden, deleted later", Old::hiddenThenDeletedLater},
        {"deleted at once", Old::deletedAtOnce},
        {"taken out of the window", Old::takenOutOfTheWindow},
        {"still shown, deleted at the next pass (a table's cell)", Old::replacedAtTheNextPass},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValueForm w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        w.picker()->setFocus(Qt::TabFocusReason);
        BCFocusReturn::keepAcross(w.content, [&] {
            QWidget* old = w.form;
            switch (c.old) {
            case Old::hiddenThenDeletedLater:
                old->hide();
                old->deleteLater();
                break;
            case Old::deletedAtOnce:
                delete old;
                break;
            case Old::takenOutOfTheWindow:
                old->hide();
                old->setParent(nullptr);
                old->deleteLater();
                break;
            case Old::replacedAtTheNextPass:
                old->deleteLater();
                break;
            }
            w.build();
        });
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == w.picker(); }))
            << focusRuleName(QApplication::focusWidget()).toStdString();
    }
}

// A box greyed while its change is saved: Qt hands the keyboard on, and it comes back once the
// box is enabled again, unless the person put it elsewhere meanwhile or acted where Qt put it
// (a key pressed there goes on from there).
TEST_F(FocusReturnRuleTest, AControlGreyedWhileItSavesGetsTheKeyboardBack) {
    enum class Meanwhile { nothing, movedElsewhere, keyWhereQtPutIt };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        const char* expected;
    } cases[] = {
        {"left where Qt put it", Meanwhile::nothing, "form-picker"},
        {"the person moved it elsewhere", Meanwhile::movedElsewhere, "content-first"},
        {"the person pressed a key where Qt put it", Meanwhile::keyWhereQtPutIt, "form-after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValueForm w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        QWidget* picker = w.picker();
        picker->setFocus(Qt::TabFocusReason);
        BCFocusReturn::setEnabledKeepingKeyboard(picker, false);
        ASSERT_EQ(focusRuleName(QApplication::focusWidget()), "form-after");
        if (c.meanwhile == Meanwhile::movedElsewhere)
            w.content->findChild<QWidget*>(QStringLiteral("content-first"))->setFocus(Qt::MouseFocusReason);
        if (c.meanwhile == Meanwhile::keyWhereQtPutIt)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        BCFocusReturn::setEnabledKeepingKeyboard(picker, true);
        EXPECT_EQ(focusRuleName(QApplication::focusWidget()), c.expected);
    }
}
