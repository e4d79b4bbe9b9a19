// A sheet whose form greys while it sends gives the keyboard back when the form is enabled
// again: to the control that had it, or to the one the answer names.
#include "design/BCKeyboardBack.h"
#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

TEST(SheetKeyboardBack, AFormGreyedWhileSendingGivesTheKeyboardBack) {
    testsupport::ui::resetEnvironment();
    const struct {
        const char* what;
        std::function<QWidget*()> make;
        bool named; // the answer names the form's other field
    } cases[] = {
        {"a text field", [] { return new QLineEdit; }, false},
        {"a text area", [] { return new QPlainTextEdit; }, false},
        {"a number field", [] { return new QSpinBox; }, false},
        {"a choice", [] { auto* box = new QComboBox; box->addItems({"One", "Two"}); return box; }, false},
        {"a text field, the answer naming the other field", [] { return new QLineEdit; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BCSheet sheet(QStringLiteral("Edit"));
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        QWidget* control = c.make();
        auto* other = new QLineEdit;
        layout->addWidget(other);
        layout->addWidget(control);
        sheet.setContent(form);
        sheet.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        // Sending: the form and Cancel grey, and the keyboard is nowhere.
        form->setEnabled(false);
        sheet.cancelButton()->setEnabled(false);
        settle();
        ASSERT_FALSE(control->hasFocus());
        // The answer: a refusal.
        if (c.named)
            sheet.returnKeyboardTo(other);
        form->setEnabled(true);
        sheet.cancelButton()->setEnabled(true);
        QWidget* expected = c.named ? other : control;
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == expected; }))
            << "the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        sheet.closeWithoutAsking();
        settle();
    }
}


// A form that is no sheet (an editor in a pane, a popover's form) follows the same rule: greyed
// while it sends, as a whole or field by field (the toolkit then hands the keyboard on to the next
// control), it gives the keyboard back to the control that had it, or to the field the answer
// names; a Save that stays greyed hands it to the first control of the part that greyed; and it
// never takes the keyboard from where the person put it meanwhile.
TEST(FormKeyboardBack, AFormGreyedWhileSendingGivesTheKeyboardBack) {
    testsupport::ui::resetEnvironment();
    enum class Grey { form, fields };
    enum class Had { field, area, number, choice, save };
    const struct {
        const char* what;
        Had had;
        Grey grey;
        bool named = false;   // the answer names the other field
        bool elsewhere = false; // the person clicks the window's other field meanwhile
        bool saveStays = false; // the Save stays greyed after the answer (nothing left to save)
        const char* expected;   // the object name that has the keyboard after the answer
    } cases[] = {
        {"a text field, the form greyed", Had::field, Grey::form, false, false, false, "control"},
        {"a text area, the form greyed", Had::area, Grey::form, false, false, false, "control"},
        {"a number field, the form greyed", Had::number, Grey::form, false, false, false, "control"},
        {"a choice, the form greyed", Had::choice, Grey::form, false, false, false, "control"},
        {"a text field, its fields greyed one by one", Had::field, Grey::fields, false, false, false, "control"},
        {"the answer naming the other field", Had::field, Grey::form, true, false, false, "other"},
        {"the person elsewhere meanwhile", Had::field, Grey::form, false, true, false, "outside"},
        {"the Save pressed, greyed after the answer", Had::save, Grey::form, false, false, true, "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* outside = new QLineEdit(&window);
        outside->setObjectName("outside");
        column->addWidget(outside);
        auto* form = new QWidget(&window);
        column->addWidget(form);
        auto* layout = new QVBoxLayout(form);
        auto* other = new QLineEdit(form);
        other->setObjectName("other");
        layout->addWidget(other);
        QWidget* control = nullptr;
        switch (c.had) {
        case Had::field: control = new QLineEdit(form); break;
        case Had::area: control = new QPlainTextEdit(form); break;
        case Had::number: control = new QSpinBox(form); break;
        case Had::choice: {
            auto* box = new QComboBox(form);
            box->addItems({"One", "Two"});
            control = box;
            break;
        }
        case Had::save: control = new QPushButton("Save", form); break;
        }
        control->setObjectName("control");
        control->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(control);
        auto* cancel = new QPushButton("Cancel", form);
        layout->addWidget(cancel);
        BCKeyboardBack* back = BCKeyboardBack::follow(form);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        // Sending.
        if (c.grey == Grey::form) {
            form->setEnabled(false);
        } else {
            other->setEnabled(false);
            control->setEnabled(false);
        }
        settle();
        ASSERT_FALSE(control->hasFocus());
        if (c.elsewhere)
            outside->setFocus(Qt::MouseFocusReason);
        // The answer.
        if (c.named)
            back->returnTo(other);
        if (c.saveStays)
            control->setEnabled(false);
        form->setEnabled(true);
        other->setEnabled(true);
        if (!c.saveStays)
            control->setEnabled(true);
        settle();
        EXPECT_TRUE(waitFor([&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == c.expected;
        })) << "the keyboard is on "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    }
}

} // namespace
