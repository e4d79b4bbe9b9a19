// The fine editor when another coach saved the same fine's note meanwhile: the kit's clash
// question names the field and both values, each answer saves what it says (Cancel nothing,
// the sheet still open with the keyboard in it), as the reloaded board shows.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/ui/FineSheets.h"
#include "design/BCAlert.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kClashNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class FineClashQuestion : public devbackendtest::DevBackendViewTest {
protected:
    FineClashQuestion() : DevBackendViewTest(kClashNow) {}
};

// Looks only at the board the store loaded last, so load it first. An id that is not on the board
// gives a default Fine, whose note matches neither side's text.
FineBoard::Fine fineOf(AppStore& store, const QString& id) {
    for (const FineBoard::Fine& fine : store.fineBoard()->fines)
        if (fine.id == id)
            return fine;
    return {};
}

TEST_F(FineClashQuestion, EachAnswerSavesWhatItSaysAndCancelKeepsTheSheet) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    // A second session for the same account with its own store, so its save does not pass through
    // the store the sheet edits with.
    const auto other = signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
    struct Case {
        const char* answer;
        bool mineSaved; // else the other's note stays
        bool closes;    // else the sheet stays open with the edit in it
    };
    const QList<Case> cases{{"Keep mine", true, true}, {"Keep theirs", false, true}, {"Cancel", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both notes carry the answer's name, so a note left by an earlier round can't satisfy a
        // later one.
        const QString theirs = QStringLiteral("Theirs, before ") + QString::fromLatin1(c.answer);
        const QString mine = QStringLiteral("Mine, before ") + QString::fromLatin1(c.answer);
        await(store->loadFineBoard());
        FineBoard::Fine opened;
        // With no break, the last open fine on the board is taken; an empty id afterwards means
        // there was none.
        for (const FineBoard::Fine& fine : store->fineBoard()->fines)
            if (fine.status == FineBoard::Fine::Status::open)
                opened = fine;
        ASSERT_FALSE(opened.id.isEmpty());
        QWidget host;
        host.resize(700, 700);
        host.show();
        // The sheet gets the fine as it stood before the other save, and that stale copy is what
        // makes the later save clash.
        auto* sheet = new EditFineSheet(*store, opened, &host);
        sheet->open();
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->isVisible(); }));
        // The other coach saves a note of their own first.
        await(other->store->loadFineBoard());
        // The quantity goes back unchanged, so the note is the one field the two sides disagree
        // on.
        await(other->store->editFine(fineOf(*other->store, opened.id), opened.quantity, theirs));

        // The sheet may be deleted once it closes, so the checks after the answer go through this
        // pointer, which then turns null.
        QPointer<EditFineSheet> guard(sheet);
        sheet->setNote(mine);
        sheet->save();
        QMessageBox* question = nullptr;
        ASSERT_TRUE(waitFor([&] {
            settle();
            question = sheet->findChild<QMessageBox*>("fine-clash-question");
            return question && question->isVisible();
        }));
        EXPECT_EQ(question->text(), "Someone else changed the note");
        EXPECT_EQ(question->informativeText(),
                  QString::fromUtf8("While you edited, the note was saved as “") + theirs +
                      QString::fromUtf8("”. You changed it to “") + mine +
                      QString::fromUtf8("”. Which should the fine keep?"));
        EXPECT_TRUE(question->isModal());
        BCAlert::button(question, c.answer)->click();
        if (c.closes) {
            ASSERT_TRUE(waitFor([&] { settle(); return !guard || !guard->isVisible(); }));
        } else {
            // Being visible is not enough: focus must also have returned from the question to a
            // widget inside the sheet.
            ASSERT_TRUE(waitFor([&] {
                settle();
                QWidget* focus = QApplication::focusWidget();
                return guard && guard->isVisible() && focus && guard->isAncestorOf(focus);
            }));
            EXPECT_TRUE(guard->hasChanges());
            guard->reject();
        }
        // Reloading makes the check read what was saved. For "Cancel", mineSaved is false, so the
        // note must still be "Theirs, before Cancel".
        await(store->loadFineBoard());
        EXPECT_EQ(fineOf(*store, opened.id).reason.value_or(QString()), c.mineSaved ? mine : theirs);
        if (guard)
            delete guard.data();
    }
}

} // namespace
