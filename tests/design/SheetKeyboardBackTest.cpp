// A sheet whose form greys while it sends gives the keyboard back when the form is enabled
// again: to the control that had it, or to the one the answer names.
#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QComboBox>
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

} // namespace
