// A sheet asks before it drops what was typed into it, whichever way it is closed, and keeps
// the text when the question is cancelled.
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Takes a sheet through three rounds for each of four ways to leave it: untouched, then with typed
// text and the question answered "Keep editing", then the same text and "Discard". The question is
// found by scanning the application's widgets for a visible message box, so a null result stands
// for "nothing was asked". A guarded pointer to the sheet turns null once the sheet is deleted,
// and that is how each round sees that it closed.
QMessageBox* sheetDiscardQuestion() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

TEST(SheetDiscard, EveryWayToCloseAsksBeforeTypedTextIsDropped) {
    testsupport::ui::resetEnvironment();
    struct Way {
        const char* name;
        std::function<void(BCSheet*, bool& proceeded)> close;
    };
    // Only signing out writes the flag, from its callback. For the other three ways it stays false
    // throughout.
    const Way ways[] = {
        {"Escape", [](BCSheet*, bool&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the sheet's Cancel", [](BCSheet* s, bool&) { s->cancelButton()->click(); }},
        {"the window's close", [](BCSheet* s, bool&) { s->close(); }},
        {"signing out", [](BCSheet* s, bool& proceeded) {
             BCSheet::askBeforeLosingChanges(s->parentWidget(), [&proceeded] { proceeded = true; });
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QWidget host;
        host.resize(600, 400);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const auto openSheet = [&host] {
            auto* sheet = new BCSheet(QStringLiteral("Reason"), &host);
            sheet->setWindowFlag(Qt::Dialog);
            auto* content = new QWidget;
            auto* field = new QLineEdit(QStringLiteral("Late"), content);
            field->setObjectName(QStringLiteral("reason"));
            (new QVBoxLayout(content))->addWidget(field);
            sheet->setContent(content);
            // Closing has to delete the sheet, or the guarded pointer would never turn null and
            // the waits on it would time out.
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
            return QPointer<BCSheet>(sheet);
        };

        // Nothing typed: it closes (or signs out) at once.
        QPointer<BCSheet> sheet = openSheet();
        // The Escape way sends its key to the focus widget, so there must be one before any way
        // runs.
        ASSERT_TRUE(waitFor([&] { return sheet->isVisible() && QApplication::focusWidget(); }));
        bool proceeded = false;
        way.close(sheet, proceeded);
        settle();
        EXPECT_FALSE(sheetDiscardQuestion());
        // Signing out with nothing to lose runs the callback and may leave the sheet open, so it
        // is closed by hand for the wait below.
        if (sheet && std::string(way.name) == "signing out") {
            EXPECT_TRUE(proceeded);
            sheet->reject();
        }
        ASSERT_TRUE(waitFor([&] { return !sheet; }));

        // Typed: it asks, and cancelling keeps the sheet and the text.
        sheet = openSheet();
        ASSERT_TRUE(waitFor([&] { return sheet->isVisible() && QApplication::focusWidget(); }));
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("reason"));
        // Moves the cursor to the end without selecting, so the typing appends and gives "Late
        // again" instead of replacing a selected "Late".
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(" again"));
        EXPECT_TRUE(sheet->hasUnsavedInput());
        // The untouched round left this true for signing out.
        proceeded = false;
        way.close(sheet, proceeded);
        settle();
        QMessageBox* question = sheetDiscardQuestion();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), "Discard your changes?");
        BCAlert::button(question, "Keep editing")->click();
        settle();
        // The field belongs to the sheet, so its text can be read only while the sheet lives.
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FALSE(proceeded);
        EXPECT_EQ(field->text(), "Late again");

        // Asked again and answered "Discard": it closes (and signs out).
        way.close(sheet, proceeded);
        settle();
        question = sheetDiscardQuestion();
        ASSERT_TRUE(question);
        BCAlert::button(question, "Discard")->click();
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
        EXPECT_EQ(proceeded, std::string(way.name) == "signing out");
        settle();
    }
}

} // namespace
