// A text field of a page holds unsaved text from the person's first key until it is saved or
// holds again what it showed before; leaving the part of the window it stands in asks once,
// puts the text back on Discard, and keeps it with the keyboard on Keep editing. What stands
// outside the part left, or under another page, is no reason to ask.
#include "design/BCAlert.h"
#include "design/BCUnsavedText.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

QString unsavedTextShown(const QWidget* field) {
    return field->property(qobject_cast<const QLineEdit*>(field) ? "text" : "plainText").toString();
}

TEST(UnsavedText, ATypedFieldAsksBeforeItsPageIsLeft) {
    testsupport::ui::resetEnvironment();
    struct Case {
        const char* name;
        bool plain;
    } const cases[] = {{"a line", false}, {"a text edit", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* page = new QWidget(&window);
        auto* other = new QWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        layout->addWidget(other);
        QWidget* field = c.plain ? static_cast<QWidget*>(new QPlainTextEdit(QStringLiteral("Stored"), page))
                                 : new QLineEdit(QStringLiteral("Stored"), page);
        (new QVBoxLayout(page))->addWidget(field);
        BCUnsavedText::watchField(field, QStringLiteral("Notes"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // What the program puts there is nobody's typing.
        field->setProperty(c.plain ? "plainText" : "text", QStringLiteral("From the server"));
        EXPECT_TRUE(BCUnsavedText::holding(page).isEmpty());
        field->setFocus();
        QTest::keyClicks(field, " and more");
        const QString typed = unsavedTextShown(field);
        EXPECT_EQ(BCUnsavedText::holding(page), QList<QWidget*>{field});
        EXPECT_TRUE(BCUnsavedText::holding(other).isEmpty()) << "another part of the window holds nothing";

        // Leaving the other part goes at once.
        bool left = false;
        BCUnsavedText::askBeforeLeaving(&window, other, [&left] { left = true; });
        EXPECT_TRUE(left);

        // Leaving the page asks; Keep editing keeps the text and gives the field the keyboard back.
        left = false;
        other->setFocus();
        BCUnsavedText::askBeforeLeaving(&window, page, [&left] { left = true; });
        QMessageBox* question = BCUnsavedText::question();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), "Discard your changes?");
        EXPECT_EQ(question->informativeText(), QString::fromUtf8("“Notes” isn’t saved."));
        BCAlert::button(question, "Keep editing")->click();
        EXPECT_TRUE(waitFor([&] { settle(); return QApplication::focusWidget() == field; }));
        EXPECT_FALSE(left);
        EXPECT_EQ(unsavedTextShown(field), typed);

        // Discard puts back what it showed before the first key, and goes.
        BCUnsavedText::askBeforeLeaving(&window, page, [&left] { left = true; });
        ASSERT_TRUE(BCUnsavedText::question());
        BCAlert::button(BCUnsavedText::question(), "Discard")->click();
        settle();
        EXPECT_TRUE(left);
        EXPECT_EQ(unsavedTextShown(field), "From the server");
        EXPECT_TRUE(BCUnsavedText::holding(page).isEmpty());

        // Typed again and saved: nothing to ask about. Under another page: not shown.
        QTest::keyClicks(field, "!");
        EXPECT_FALSE(BCUnsavedText::holding(nullptr).isEmpty());
        page->hide();
        EXPECT_TRUE(BCUnsavedText::holding(&window, BCUnsavedText::Reach::shown).isEmpty());
        EXPECT_EQ(BCUnsavedText::holding(&window), QList<QWidget*>{field});
        BCUnsavedText::saved(field);
        EXPECT_TRUE(BCUnsavedText::holding(nullptr).isEmpty());
    }
}

} // namespace
