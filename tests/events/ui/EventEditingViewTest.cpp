// The coach's flows from the event screen: the actions menu, the editor, the hall move
// and the deletion; and the attendees preview.
#include "EventViewFixture.h"

#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCSheet.h"
#include "events/HallMove.h"
#include "events/ui/AddGuestView.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/HallClosureNoteView.h"
#include "support/ui/FormChecks.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QComboBox>
#include <QLocale>
#include <QDateTimeEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace eventviewtest;
using testsupport::await;
using testsupport::spinUntil;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Makes one entry of an attendance reply. The response's id differs from the user's: user "d" gets
// response "r-d", and the rows on screen are named after the response, as in "event-attendee-r-d".
QJsonObject eventEditingAttendee(const QString& id, const QString& name, const QString& status) {
    return QJsonObject{{"id", "r-" + id}, {"status", status}, {"user", QJsonObject{{"id", id}, {"name", name}, {"isGuest", false}}}};
}

// These tests drive the coach's flows through the view's own actions and dialogs, and check them
// on the store and on the requests the fake transport recorded. The members below are the server's
// state: the handlers read them when a request arrives, so a test can change them while a view or
// an editor is open.
class EventEditingViewTest : public EventViewTest {
protected:
    QJsonObject shown = event("e1", "t1", "2026-03-03T18:00:00Z", "GAME");
    // The order is mixed on purpose for sorting. Aaron would lead by name but answered MAYBE, so
    // he comes after the three YES answers, and "Anna 10" would precede "Anna 2" if digits were
    // compared as text. The expected order starts with d, c, a.
    QJsonArray answered{eventEditingAttendee("a", "Zoe", "YES"), eventEditingAttendee("b", "Aaron", "MAYBE"),
                        eventEditingAttendee("c", "Anna 10", "YES"), eventEditingAttendee("d", "Anna 2", "YES"),
                        eventEditingAttendee("e", "Nick", "NO")};
    QJsonArray hallOptions;
    // Read when the DELETE arrives, so it must be set before the deletion is confirmed. A held
    // reply stays out until transport->release().
    bool holdDelete = false;

    void SetUp() override {
        EventViewTest::SetUp();
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance") || path.endsWith("/attendees"))
                return FakeReply::json(200, QJsonObject{{"attendees", answered}, {"noResponse", QJsonArray{}}});
            if (path.endsWith("/hall-move"))
                return FakeReply::json(200, QJsonObject{{"note", shown["hallClosure"]}, {"options", hallOptions}});
            return FakeReply::json(200, detail(shown, viewerStatus));
        };
        transport->on("DELETE", storetest::kApi + "events/e1", [this](const HTTPRequest&) {
            const FakeReply reply = FakeReply::json(200, QJsonObject{{"success", true}});
            return holdDelete ? storetest::held(reply) : reply;
        });
        // The announcer is one shared instance, so announcements from an earlier test would
        // otherwise still be there when a test looks for "Event saved".
        BCAnnouncer::instance().clear();
    }
    std::unique_ptr<EventDetailView> open() {
        auto view = std::make_unique<EventDetailView>(*store, "e1");
        view->resize(700, 900);
        view->show();
        // An ASSERT cannot be used in a function that returns a value, so a load that never ends
        // is recorded as a failure here and the test goes on. The wait covers the attendees too,
        // because they come with a request of their own.
        EXPECT_TRUE(waitFor([&] {
            settle();
            return store->details().contains("e1") && store->attendees().contains("e1");
        }));
        settle();
        return view;
    }
    static QStringList actionTitles(const EventDetailView& view) {
        QStringList titles;
        for (QAction* a : view.eventActions())
            titles << a->text();
        return titles;
    }
    // Gives null when the menu does not offer the title. Callers trigger the result directly, so
    // the signed-in role and the event must be ones that have the action.
    static QAction* action(const EventDetailView& view, const QString& title) {
        for (QAction* a : view.eventActions())
            if (a->text() == title)
                return a;
        return nullptr;
    }
    // Changes only what the server will answer. Call it before open(), or load the event again
    // afterwards. The closure runs from 2 to 4 March, around the event on 3 March.
    void withHallClosure() {
        shown.insert("type", "TRAINING");
        shown.insert("hallClosure", QJsonObject{{"id", "c1"}, {"place", "Hall <b>A</b>"}, {"reason", "Floor works"},
                                                {"startsOn", "2026-03-02"}, {"endsOn", "2026-03-04"}});
    }
};

TEST_F(EventEditingViewTest, APlayerSeesThreeAttendeesAndTheCountLinkButNoCoachParts) {
    signInAs("PLAYER");
    auto view = open();
    // Going first, names by value (Anna 2 before Anna 10); the first three of five.
    const auto rows = findAll(view.get(), "event-attendee-");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->objectName(), "event-attendee-r-d");
    EXPECT_EQ(rows[1]->objectName(), "event-attendee-r-c");
    EXPECT_EQ(rows[2]->objectName(), "event-attendee-r-a");
    auto* link = find<QPushButton>(view.get(), "event-attendance-link");
    // The link counts all five answers, the NO included, although only three rows are shown.
    EXPECT_EQ(link->accessibleName(), "View all 5 responses");
    // The view does not open the attendance screen itself. It emits a request whose first argument
    // names the destination, and whoever holds the view acts on it.
    QSignalSpy asked(view.get(), &EventDetailView::destinationRequested);
    link->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(0).toString(), "attendance");
    EXPECT_FALSE(view->actionsButton()->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "event-coach-tools")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QWidget>(view.get(), "event-match-section")->isVisibleTo(view.get()));
}

TEST_F(EventEditingViewTest, TheEventsColumnTakesItsWholeWidthInAWidePane) {
    signInAs("PLAYER");
    auto view = open();
    // The pane has to be wider than the column's maximum width; in a narrower one the column could
    // not reach that maximum and there would be no room left over to share.
    view->resize(1250, 900);
    settle();
    QWidget* column = find<QWidget>(view.get(), "event-column");
    EXPECT_EQ(column->width(), column->maximumWidth());
    // Centred: the room left over lies evenly on both sides.
    const int left = column->mapTo(view.get(), QPoint(0, 0)).x();
    // The tolerance allows for rounding: 351 px left over, for example, can only be split into 175
    // and 176.
    EXPECT_NEAR(left, view->width() - left - column->width(), 2);
}

TEST_F(EventEditingViewTest, TheEditorsFieldsShareOneEdgeItsDateReadsAsTextAndItsPickerIsThemed) {
    signInAs("COACH");
    auto view = open();
    action(*view, "Edit event")->trigger();
    settle();
    EventEditorView* editor = view->editor();
    ASSERT_TRUE(editor);
    // Positions and widths mean something only once the window is shown and laid out, so the
    // comparison of edges waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    settle();
    QWidget* form = find<QWidget>(editor, "event-title")->parentWidget();
    // Fields may sit at different depths in the form. Mapping each one's corner to the form puts
    // them all in the same coordinates.
    const auto left = [&](QWidget* w) { return w->mapTo(form, QPoint(0, 0)).x(); };
    auto* date = find<QDateTimeEdit>(editor, "event-date");
    for (QWidget* field : {static_cast<QWidget*>(date), find<QWidget>(editor, "event-location"),
                           find<QWidget>(editor, "event-rsvp-reminder")})
        EXPECT_EQ(left(field), left(find<QWidget>(editor, "event-title"))) << field->objectName().toStdString();
    // Not "2026-03-03 19:00": the weekday and the month in words.
    const QDateTime starts = date->dateTime();
    // The month is looked up in the default locale, so the check holds in whatever language the
    // tests run.
    EXPECT_TRUE(date->text().contains(QLocale().toString(starts.date(), QStringLiteral("MMM")))) << date->text().toStdString();
    EXPECT_FALSE(date->text().contains(starts.toString(QStringLiteral("yyyy-MM-dd"))));
    // Hour and minute, never seconds, whatever the locale's short time pattern holds.
    EXPECT_FALSE(date->displayFormat().contains(QLatin1Char('s'))) << date->displayFormat().toStdString();
    // Accepts endings such as "19:00", "7.30" or "7:00 p.m.". The pattern is anchored only at the
    // end, so "19:00:00" would match by its last two parts, which is why seconds are ruled out
    // through the display format above.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d{1,2}[:.]\\d{2}( ?[AaPp]\\.?[Mm]\\.?)?$")).match(date->text()).hasMatch())
        << date->text().toStdString();
    QCalendarWidget* calendar = date->calendarWidget();
    ASSERT_TRUE(calendar);
    // Weekends in the text colour, as every other day (not Qt's red).
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        EXPECT_EQ(calendar->weekdayTextFormat(day).foreground().color(), BC::Colors::ink.resolve(BCColorScheme::light));
    // This is the object name Qt itself gives the button inside QCalendarWidget.
    auto* next = calendar->findChild<QToolButton*>("qt_calendar_nextmonth");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->icon().isNull());
    // A sheet can be set to refuse dismissal. The refusal is lifted first so that done() closes
    // the editor before the test ends.
    editor->setDismissRefused(false);
    editor->done(QDialog::Rejected);
}

TEST_F(EventEditingViewTest, ATrainingWithoutAPlanShowsItsPlaceNotesAndAttendees) {
    shown.insert("type", "TRAINING");
    shown.insert("location", "Hall A");
    shown.insert("description", "Bring both shirts");
    signInAs("PLAYER");
    auto view = open();
    EXPECT_TRUE(find<QWidget>(view.get(), "event-card")->isVisibleTo(view.get()));
    // A hidden label still holds its text, so the text and the visibility are checked separately,
    // here and for the notes.
    EXPECT_EQ(find<QLabel>(view.get(), "event-card-place")->text(), "Hall A");
    EXPECT_TRUE(find<QWidget>(view.get(), "event-card-place")->isVisibleTo(view.get()));
    EXPECT_EQ(find<QLabel>(view.get(), "event-description")->text(), "Bring both shirts");
    EXPECT_TRUE(find<QWidget>(view.get(), "event-description-block")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QWidget>(view.get(), "event-attendees-section")->isVisibleTo(view.get()));
    EXPECT_EQ(findAll(view.get(), "event-attendee-").size(), 3);
}

TEST_F(EventEditingViewTest, ASingleResponseIsCountedInTheSingular) {
    // The list is replaced before open(), because the view asks for the attendees as it loads.
    // With one answer the label loses both the "all" and the plural.
    answered = QJsonArray{eventEditingAttendee("a", "Zoe", "YES")};
    signInAs("PLAYER");
    auto view = open();
    EXPECT_EQ(find<QPushButton>(view.get(), "event-attendance-link")->accessibleName(), "View 1 response");
}

TEST_F(EventEditingViewTest, TheActionsMenuFollowsTheNoteAndTheEventsWrites) {
    signInAs("COACH");
    auto view = open();
    EXPECT_EQ(find<QPushButton>(view.get(), "event-attendance-link")->accessibleName(), "Manage attendance");
    EXPECT_TRUE(find<QWidget>(view.get(), "event-coach-tools")->isVisibleTo(view.get()));
    EXPECT_TRUE(view->actionsButton()->isVisibleTo(view.get()));
    EXPECT_EQ(actionTitles(*view), (QStringList{"Edit event", "Delete event"}));
    // Puts the event's id into the store's saving set without sending anything, as if a write were
    // running. The actions button stays disabled until the set is empty again.
    store->editSaving([](auto& set) { set.insert("e1"); });
    settle();
    EXPECT_FALSE(view->actionsButton()->isEnabled());
    store->setSaving({});
    settle();
    EXPECT_TRUE(view->actionsButton()->isEnabled());

    withHallClosure();
    // withHallClosure() changed only the reply, so the store has to load the event again. The open
    // view then follows the store: the menu grows from two actions to four without the screen
    // being reopened.
    await(store->loadEventDetail("e1"));
    settle();
    // An upcoming training also offers its free places to guests.
    EXPECT_EQ(actionTitles(*view),
              (QStringList{"Edit event", "Move to a free hall time", QString::fromUtf8("Invite guests…"), "Delete event"}));
    auto* note = find<BCBanner>(view.get(), "hallClosureNote");
    EXPECT_EQ(note->titleLabel()->text(), "Hall <b>A</b> closed");
    EXPECT_EQ(note->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->messageLabel()->text().endsWith("Nothing is cancelled until you do."));
    // 44 is the length of the expected sentence, so only the end of the message is compared and
    // the days and the reason before it are left out. With false as the last argument the message
    // tells the reader what the coach does, unlike the coach's own note above.
    EXPECT_EQ(HallClosureNoteView::message({"c", "Gym", "Works", "2026-03-02", "2026-03-02"}, false).right(44),
              "Your coach moves the training or cancels it.");
}

TEST_F(EventEditingViewTest, DeletingAsksFirstThenLeavesTheScreenOrShowsWhyNot) {
    signInAs("COACH");
    auto view = open();
    QSignalSpy dismissed(view.get(), &EventDetailView::dismissRequested);
    // trigger() returns while the question is still open, which lets the test read it and press
    // its buttons.
    action(*view, "Delete event")->trigger();
    ASSERT_TRUE(view->deleteQuestion());
    EXPECT_EQ(view->deleteQuestion()->text(), "Delete this event?");
    BCAlert::button(view->deleteQuestion(), "Cancel")->click();
    settle();
    EXPECT_EQ(transport->count("DELETE", storetest::kApi + "events/e1"), 0);

    // Holding the reply keeps the deletion under way long enough to check the state in between:
    // the progress shown and the actions button disabled.
    holdDelete = true;
    // The cancelled question has to be gone first, so that the one found after confirmDelete() is
    // surely the new one.
    ASSERT_TRUE(waitFor([&] { settle(); return !view->deleteQuestion(); }));
    view->confirmDelete();
    ASSERT_TRUE(view->deleteQuestion());
    BCAlert::button(view->deleteQuestion(), "Delete event")->click();
    // One held reply means that the request has reached the transport. If it never does, the
    // failure prints the view's own deletion error.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; })) << view->deleteError().value_or("").toStdString();
    settle();
    EXPECT_TRUE(view->isDeleting());
    EXPECT_TRUE(find<QWidget>(view.get(), "event-deleting")->isVisibleTo(view.get()));
    EXPECT_FALSE(view->actionsButton()->isEnabled());
    transport->release();
    // The view does not close itself: after the server's success it asks to be dismissed, once,
    // and by then the store has dropped the event's detail.
    ASSERT_TRUE(waitFor([&] { return dismissed.size() == 1; }));
    EXPECT_FALSE(store->details().contains("e1"));
}

// The hall closure's "Cancel Training…" asks what the training's preview asks, not the
// general deletion question, and its yes cancels the training as the deletion does.
// A training's plan fills the page under the event and keeps its top (the planner's toolbar)
// in view: in a page of the stack too short for the card and the hall closure note above the
// plan, the event scrolls inside its own part and the page does not scroll; with room, the
// event shows whole. The note's height is taken at the width it has, not at its narrowest.
TEST_F(EventEditingViewTest, ATrainingsPlanKeepsItsTopInViewUnderTheEventInAnyPage) {
    signInAs("COACH");
    withHallClosure();
    // A plain widget with a minimum height is enough, since the test looks only at where the plan
    // lies and not at what it shows.
    EventDetailView::setPlanPreviewBuilder([](AppStore&, const Event&, QWidget* parent) -> QWidget* {
        auto* plan = new QWidget(parent);
        plan->setObjectName("plan");
        plan->setMinimumHeight(150);
        return plan;
    });
    // The builder is static, so it is cleared on every way out of the test, a failed ASSERT
    // included.
    const auto reset = qScopeGuard([] { EventDetailView::setPlanPreviewBuilder({}); });
    struct Case {
        int height;
        bool eventScrolls;
    };
    // With 150 px kept for the plan, a page of 900 leaves at most 750 for the event and one of 420
    // at most 270. The first has to show the card and the note whole, the second has to scroll
    // them.
    for (const Case& c : {Case{900, false}, Case{420, true}}) {
        SCOPED_TRACE(c.height);
        QScrollArea page; // as the stack shows each screen
        page.setFrameShape(QFrame::NoFrame);
        page.setWidgetResizable(true);
        auto* view = new EventDetailView(*store, "e1");
        // The scroll area takes ownership of the view, so each pass deletes its view together with
        // the page.
        page.setWidget(view);
        page.resize(700, c.height);
        page.show();
        ASSERT_TRUE(waitFor([&] {
            settle();
            const auto* plan = view->findChild<QWidget*>("plan");
            // The plan and the closure note are both waited for, because each takes height and the
            // measurements below would be wrong without either.
            return plan && plan->isVisibleTo(view) && view->findChild<BCBanner*>("hallClosureNote");
        }));
        settle();
        // A maximum of 0 means that the page has nothing to scroll.
        EXPECT_EQ(page.verticalScrollBar()->maximum(), 0);
        auto* plan = find<QWidget>(view, "plan");
        // The plan's rectangle is taken in the viewport's coordinates, so contains() demands that
        // the whole plan is visible and not only its top edge.
        const QRect shown(plan->mapTo(page.viewport(), QPoint()), plan->size());
        EXPECT_TRUE(page.viewport()->rect().contains(shown)) << shown.y() << " " << shown.height();
        EXPECT_EQ(find<QScrollArea>(view, "event-part")->verticalScrollBar()->maximum() > 0, c.eventScrolls);
    }
}

TEST_F(EventEditingViewTest, TheHallClosuresCancelAsksToCancelTheTrainingThenCancelsIt) {
    withHallClosure();
    signInAs("COACH");
    auto view = open();
    QSignalSpy dismissed(view.get(), &EventDetailView::dismissRequested);
    auto* note = find<BCBanner>(view.get(), "hallClosureNote");
    // qobject_cast passes a null through, so the ASSERT below covers both a button that was not
    // found and a widget of another kind.
    auto* cancel = qobject_cast<QAbstractButton*>(testsupport::ui::byAccessibleName(note, QString::fromUtf8("Cancel Training…")));
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The cancellation has its own question, separate from the deletion's, and only that one may
    // be open after the click.
    ASSERT_TRUE(view->cancelQuestion());
    EXPECT_FALSE(view->deleteQuestion());
    EXPECT_EQ(view->cancelQuestion()->text(), "Cancel this training?");
    EXPECT_EQ(view->cancelQuestion()->informativeText(),
              QString::fromUtf8("Players hear it’s cancelled. Its responses and plan are deleted with it."));
    // The menu's "Delete event" waits while the question is open.
    view->confirmDelete();
    EXPECT_FALSE(view->deleteQuestion());
    // Escape keeps the training: the question has its Cancel ("Keep Training"), which Escape
    // chooses; the lone destructive answer once was Qt's Escape button.
    QPointer<QMessageBox> question = view->cancelQuestion();
    QTest::keyClick(question, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { settle(); return !question || !question->isVisible(); }));
    settle();
    EXPECT_EQ(transport->count("DELETE", storetest::kApi + "events/e1"), 0);
    EXPECT_EQ(dismissed.size(), 0);
    // Asking a second time also shows that Escape left the button usable. The single DELETE
    // counted at the end then belongs to this answer alone.
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(view->cancelQuestion());
    BCAlert::button(view->cancelQuestion(), "Cancel Training")->click();
    ASSERT_TRUE(waitFor([&] { return dismissed.size() == 1; }));
    EXPECT_EQ(transport->count("DELETE", storetest::kApi + "events/e1"), 1);
}

TEST_F(EventEditingViewTest, AFailedDeletionStaysWithItsTextAndItsRetryAsksAgain) {
    signInAs("COACH");
    auto view = open();
    // The mark makes the store treat the event as being written, so the deletion fails with a
    // sentence of its own and needs no server error.
    store->editEventWrites([](auto& set) { set.insert("e1"); }); // another change of the event runs
    // deleteEvent() goes straight to the deletion, while confirmDelete() asks first. The retry
    // button takes the second way, so a repeated deletion needs a new yes.
    view->deleteEvent();
    ASSERT_TRUE(waitFor([&] { settle(); return view->deleteError().has_value(); }));
    EXPECT_EQ(*view->deleteError(), "A change is already being saved.");
    auto* block = find<eventsui::RecoveryBlock>(view.get(), "event-delete-error");
    EXPECT_TRUE(block->isVisibleTo(view.get()));
    block->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return view->deleteQuestion() != nullptr; }));
    BCAlert::button(view->deleteQuestion(), "Cancel")->click();
}

// Every dialog of the event screens: where the focus starts, and what Return presses. A sheet
// opens on its first field, never on Cancel; Return never presses a destructive button.
TEST_F(EventEditingViewTest, EveryDialogStartsOnItsFirstFieldAndReturnNeverDestroys) {
    signInAs("COACH");
    auto view = open();
    // One row for each dialog. `open` brings the dialog up and returns it; `typed` is used for
    // sheets only and stays empty for questions.
    struct Case {
        const char* name;
        std::function<QDialog*()> open;
        QString focused;     // the accessible name or text of the focused control
        QString returnPress; // the button Return presses (a sheet's after typing into its field)
        QString typed = {};  // typed into a sheet's first field before Return
    };
    // The functions run one at a time in the loop below, so each row can count on the dialogs of
    // the previous one being closed. The typed text is needed where Save would otherwise be
    // refused: a new event has no title yet, and an existing one has no changes until " renamed"
    // is added.
    const Case cases[] = {
        {"New event", [&]() -> QDialog* { return EventEditorView::openNewEvent(*store, view.get()); }, "Title", "Save",
         "Training"},
        {"Edit event",
         [&]() -> QDialog* {
             action(*view, "Edit event")->trigger();
             return view->editor();
         },
         "Title", "Save", " renamed"},
        {"Discard event changes?",
         [&]() -> QDialog* {
             action(*view, "Edit event")->trigger();
             // Without a change, reject() would have nothing to ask about. This row therefore has
             // two dialogs open, the editor and its question.
             view->editor()->setLocation("Hall B");
             view->editor()->reject();
             return view->editor()->discardQuestion();
         },
         "Cancel", "Cancel"},
        {"Delete this event?",
         [&]() -> QDialog* {
             view->confirmDelete();
             return view->deleteQuestion();
         },
         "Cancel", "Cancel"},
        {"Add guest",
         [&]() -> QDialog* {
             auto* sheet = new AddGuestView(*store, listed(), view.get());
             // Nothing else here deletes this sheet once it is closed, so it has to delete itself.
             sheet->setAttribute(Qt::WA_DeleteOnClose);
             sheet->open();
             return sheet;
         },
         "Guest name", "Add", "Ada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QDialog> dialog = c.open();
        ASSERT_TRUE(dialog);
        // QApplication::focusWidget() is only set while one of the application's windows is
        // active, so the focus can be read only after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(dialog->isAncestorOf(focused));
        // Questions and sheets are judged differently: a question must start on its safe button
        // and Return must press it, while a sheet must start in a text field and Return must press
        // its default button.
        if (auto* box = qobject_cast<QMessageBox*>(dialog.data())) {
            ASSERT_TRUE(box->defaultButton());
            EXPECT_EQ(box->defaultButton()->text(), c.returnPress);
            EXPECT_EQ(qobject_cast<QAbstractButton*>(focused)->text(), c.focused);
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) == QMessageBox::DestructiveRole) {
                    // In a dialog, an autoDefault button takes Return when it has the focus. With
                    // this off, tabbing to the destructive button and pressing Return does not
                    // choose it.
                    EXPECT_FALSE(static_cast<QPushButton*>(b)->autoDefault()) << b->text().toStdString();
                }
            }
            QTest::keyClick(focused, Qt::Key_Return);
            settle();
            EXPECT_EQ(transport->count("DELETE", storetest::kApi + "events/e1"), 0);
        } else {
            EXPECT_TRUE(qobject_cast<QLineEdit*>(focused)) << focused->metaObject()->className();
            EXPECT_EQ(focused->accessibleName(), c.focused);
            auto* sheet = qobject_cast<BCSheet*>(dialog.data());
            ASSERT_TRUE(sheet && sheet->defaultButton());
            EXPECT_EQ(sheet->defaultButton()->text(), c.returnPress);
            int pressed = 0;
            // Counts presses and not results, so the check holds whether or not the save that
            // follows succeeds.
            QObject::connect(sheet->defaultButton(), &QAbstractButton::clicked, sheet, [&] { ++pressed; });
            QTest::keyClicks(focused, c.typed);
            settle();
            QTest::keyClick(focused, Qt::Key_Return);
            EXPECT_EQ(pressed, 1);
            settle();
        }
        // Close whatever is still open before the next row.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                // A sheet with edits could refuse to close or ask again. Lifting the refusal and
                // calling done() closes it without a question.
                if (auto* sheet = qobject_cast<BCSheet*>(d))
                    sheet->setDismissRefused(false);
                d->done(QDialog::Rejected);
            }
        // The view's pointers must be empty before the next row, or that row could be handed the
        // old editor or question.
        ASSERT_TRUE(waitFor([&] { settle(); return !view->editor() && !view->deleteQuestion(); }));
    }
}

TEST_F(EventEditingViewTest, TheEditorSavesOnlyValidChangesAndAsksBeforeDroppingThem) {
    signInAs("COACH");
    // The new title is written into `shown` as well, so a later load of the event agrees with what
    // was saved.
    transport->on("PATCH", storetest::kApi + "events/e1", [this](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        shown.insert("title", body["title"]);
        QJsonObject saved = shown;
        return FakeReply::json(200, QJsonObject{{"event", saved}});
    });
    auto view = open();
    action(*view, "Edit event")->trigger();
    settle();
    EventEditorView* editor = view->editor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->confirmButton()->isEnabled()); // unchanged, and it says so
    EXPECT_EQ(testsupport::ui::shownRefusal(editor, editor->confirmButton()), "No changes to save.");
    // The title is compared without its outer spaces, so "  Event e1  " equals "Event e1" and
    // counts as no change.
    editor->setTitle("  Event e1  ");                     // surrounding spaces are no change
    EXPECT_FALSE(editor->hasChanges());
    editor->setLocation("Hall B ");
    EXPECT_TRUE(editor->hasChanges());
    // The changed location still stands, but a blank title alone is enough to keep Save disabled:
    // a save needs both a change and valid fields.
    editor->setTitle("   ");
    EXPECT_FALSE(editor->confirmButton()->isEnabled());
    EXPECT_EQ(find<QLabel>(editor, "event-validation")->text(), "Enter an event title.");
    EXPECT_TRUE(find<QLabel>(editor, "event-validation")->isVisibleTo(editor));
    EXPECT_EQ(testsupport::ui::shownRefusal(editor, editor->confirmButton()), "Enter an event title.");

    // Cancel with changes asks first.
    editor->reject();
    ASSERT_TRUE(editor->discardQuestion());
    EXPECT_EQ(editor->discardQuestion()->text(), "Discard event changes?");
    BCAlert::button(editor->discardQuestion(), "Cancel")->click();
    settle();
    ASSERT_TRUE(view->editor());
    // The window's close button asks the same, and keeps the edits when cancelled.
    editor->close();
    settle();
    ASSERT_TRUE(editor->discardQuestion());
    EXPECT_TRUE(editor->isVisible());
    BCAlert::button(editor->discardQuestion(), "Cancel")->click();
    settle();
    ASSERT_TRUE(view->editor());
    EXPECT_EQ(find<QLineEdit>(editor, "event-location")->text(), "Hall B ");

    editor->setTitle("Final");
    ASSERT_TRUE(editor->confirmButton()->isEnabled());
    editor->save();
    ASSERT_TRUE(waitFor([&] { settle(); return !view->editor(); }));
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Event saved"));
    const auto patch = transport->matching("PATCH", storetest::kApi + "events/e1");
    // Two cancelled attempts to leave came before this save, and neither of them may have sent
    // anything.
    ASSERT_EQ(patch.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(patch.first())["title"], "Final");
    // The location goes out as it was typed, with its trailing space.
    EXPECT_EQ(FakeTransport::bodyObject(patch.first())["location"], "Hall B ");
    EXPECT_EQ(store->details().value("e1").event.title, "Final");
}

// Another coach saves the event while this editor is open: what they saved stays unless this
// editor changed the same field, and then the editor asks which value to keep.
TEST_F(EventEditingViewTest, ASaveKeepsAnotherCoachsSaveAndAsksWhereBothChangedOneField) {
    signInAs("COACH");
    shown.insert("location", "Hall A");
    // Each saved field is copied into `shown`, so the server's event moves on with each save and
    // the later rows start from the result of the earlier ones.
    transport->on("PATCH", storetest::kApi + "events/e1", [this](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        for (const char* key : {"title", "type", "date", "location", "description", "rsvpReminderMinutesBefore"})
            shown.insert(key, body[key]);
        return FakeReply::json(200, QJsonObject{{"event", shown}});
    });
    auto view = open();
    const auto edit = [&] {
        action(*view, "Edit event")->trigger();
        settle();
        return view->editor();
    };
    const auto patches = [&] { return transport->matching("PATCH", storetest::kApi + "events/e1"); };

    // Sam saves the location; Ben, whose editor opened before, changes only the description.
    EventEditorView* ben = edit();
    ASSERT_TRUE(ben);
    // Changing the reply while the editor is open acts as the other coach's save. The editor still
    // holds "Hall A", so the save has to learn of the new value before its PATCH is built.
    shown.insert("location", "Sam Gym");
    find<QPlainTextEdit>(ben, "event-description")->setPlainText("Bring both shirts");
    ben->save();
    ASSERT_TRUE(waitFor([&] { settle(); return !view->editor(); }));
    ASSERT_EQ(patches().size(), 1);
    // The editor opened with "Hall A" and Ben left it alone, while the server now has "Sam Gym".
    // Only one side changed the field, so that side's value is sent and no question is needed.
    EXPECT_EQ(FakeTransport::bodyObject(patches().last())["location"], "Sam Gym");
    EXPECT_EQ(FakeTransport::bodyObject(patches().last())["description"], "Bring both shirts");
    EXPECT_EQ(store->details().value("e1").event.location, "Sam Gym");

    // Both change the location: nothing is sent before Ben chooses, Cancel keeps his edit in
    // the sheet, and the value chosen is the one saved.
    struct Choice {
        const char* answer;
        const char* theirs;
        const char* saved;
    };
    for (const Choice& choice : {Choice{"Cancel", "Tom Gym", nullptr}, Choice{"Keep theirs", "Kim Gym", "Kim Gym"},
                                 Choice{"Keep mine", "Lea Gym", "Ben Gym"}}) {
        SCOPED_TRACE(choice.answer);
        // After "Cancel" the editor is still open, and the next row goes on with it. After "Keep
        // theirs" it has closed, so the last row opens a new one.
        ben = view->editor() ? view->editor() : edit();
        ASSERT_TRUE(ben);
        // The first and last rows start with an unchanged editor and set "Ben Gym". The middle row
        // finds that edit still there from the cancelled save.
        if (!ben->hasChanges())
            ben->setLocation("Ben Gym");
        shown.insert("location", choice.theirs);
        const auto sent = patches().size();
        ben->save();
        ASSERT_TRUE(waitFor([&] { settle(); return ben->clashQuestion() && ben->clashQuestion()->isVisible(); }));
        QMessageBox* question = ben->clashQuestion();
        EXPECT_EQ(question->text(), "Someone else changed the location");
        EXPECT_TRUE(question->informativeText().contains(QString::fromUtf8("“%1”").arg(choice.theirs)));
        EXPECT_TRUE(question->informativeText().contains(QString::fromUtf8("“Ben Gym”")));
        // The question stands before the request: while it is open, the number of PATCH requests
        // must be the same as before save().
        EXPECT_EQ(patches().size(), sent);
        BCAlert::button(question, choice.answer)->click();
        if (!choice.saved) {
            // Cancelling has to end the saving state too. Otherwise the editor would stay open
            // with an edit that could not be saved again.
            ASSERT_TRUE(waitFor([&] { settle(); return !ben->isSaving(); }));
            EXPECT_EQ(view->editor(), ben);
            EXPECT_EQ(ben->draft().location, "Ben Gym");
            EXPECT_TRUE(ben->confirmButton()->isEnabled());
            EXPECT_EQ(patches().size(), sent);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { settle(); return !view->editor(); }));
        ASSERT_EQ(patches().size(), sent + 1);
        // "Keep theirs" sends "Kim Gym" and gives up Ben's edit; "Keep mine" sends "Ben Gym" over
        // the server's "Lea Gym".
        EXPECT_EQ(FakeTransport::bodyObject(patches().last())["location"], choice.saved);
        // The description dates from Ben's first save. It must survive both answers, since the
        // clash concerns the location alone.
        EXPECT_EQ(FakeTransport::bodyObject(patches().last())["description"], "Bring both shirts");
        EXPECT_EQ(store->details().value("e1").event.location, choice.saved);
    }
}

// At the largest text the editor's labels stand above their fields, so each field takes the
// sheet's width and shows what it holds ("First T", "Train" and "1 day" were cut beside their
// labels in a 520 px sheet).
TEST_F(EventEditingViewTest, AtTheLargestTextTheFieldsTakeTheSheetsWidth) {
    // The text size belongs to a shared environment, so it is put back on every way out of the
    // test. The guard stands before the change so that no failure can come between them.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signInAs("COACH");
    EventDraft draft(teamNamed("t1"), std::nullopt, now);
    draft.title = QStringLiteral("First Team training");
    EventEditorView editor(*store, draft);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    settle();
    QWidget* title = find<QWidget>(&editor, "event-title");
    QWidget* form = title->parentWidget();
    for (const char* name : {"event-title", "event-date", "event-location"}) {
        QWidget* field = find<QWidget>(&editor, name);
        // A field may be up to 34 px narrower than the form, 2 * 16 plus 2. In a form 520 px wide
        // it must measure at least 486, which leaves no room for a label beside it.
        EXPECT_GE(field->width(), form->width() - 2 * 16 - 2) << name << " is " << field->width() << " of " << form->width();
        // The width must also reach the field's own size hint, which grows with the text size.
        EXPECT_GE(field->width(), field->sizeHint().width()) << name;
    }
}

TEST_F(EventEditingViewTest, ANewEventsReminderFollowsItsTypeUntilOneIsPicked) {
    signInAs("COACH");
    EventDraft draft(teamNamed("t1"), std::nullopt, now);
    // This editor is never shown. The checks use isVisibleTo(), which works for a window that is
    // not on screen, where isVisible() would be false for each label.
    EventEditorView editor(*store, draft);
    EXPECT_FALSE(editor.confirmButton()->isEnabled());
    // Title empty: no message in the danger colour yet, only the reason Save waits.
    EXPECT_FALSE(find<QLabel>(&editor, "event-validation")->isVisibleTo(&editor));
    EXPECT_EQ(testsupport::ui::shownRefusal(&editor, editor.confirmButton()), "Enter an event title.");
    // The note under the form says what saving does: a match has no response rules to use.
    const auto note = [&] { return find<BCTextLabel>(&editor, "event-note")->text(); };
    EXPECT_EQ(note(), QString::fromUtf8("Creates one event for this team. Training uses the team’s existing "
                                        "automatic response rules."));
    editor.setType("GAME");
    // The reminder follows the type as long as nobody has picked one: 2880 minutes are two days
    // for a match, 1440 are one day for a training.
    EXPECT_EQ(editor.draft().rsvpReminderMinutesBefore, 2880);
    EXPECT_EQ(note(), "Creates one event for this team.");
    editor.setType("TRAINING");
    EXPECT_EQ(editor.draft().rsvpReminderMinutesBefore, 1440);
    // Choosing no reminder is a choice as well. After it, the switch to GAME must not bring the
    // 2880 minutes back.
    editor.setReminder(std::nullopt);
    editor.setType("GAME");
    EXPECT_FALSE(editor.draft().rsvpReminderMinutesBefore);
    EXPECT_EQ(responseReminderLabel(std::nullopt), "Off");
    // 10080 minutes are 7 * 24 * 60, a whole week. A part of an hour is dropped, so 150 minutes
    // read as 2 hours and not as 2.5.
    EXPECT_EQ(responseReminderLabel(10080), "1 week before");
    EXPECT_EQ(responseReminderLabel(150), "2 hours before");
    EXPECT_EQ(responseReminderLabel(600), "10 hours before");
    // One character over the limit, the shortest title that must be refused for its length.
    editor.setTitle(QString(151, 'x'));
    EXPECT_EQ(find<QLabel>(&editor, "event-validation")->text(), "Keep the title within 150 characters.");
}

TEST_F(EventEditingViewTest, TheHallMoveListsFreeTimesAndMovesOrLeavesForTheEditor) {
    signInAs("COACH");
    withHallClosure();
    hallOptions = QJsonArray{QJsonObject{{"hallId", "h1"}, {"hallSectionId", "s1"}, {"place", "Hall B"},
                                         {"startTime", "19:00"}, {"endTime", "20:30"}, {"freeFrom", "18:00"},
                                         {"freeUntil", "22:00"}}};
    // The move is refused with a 409, so the test follows the case in which the time was taken
    // between listing and choosing.
    transport->on("POST", storetest::kApi + "events/e1/hall-move",
                  [](const HTTPRequest&) { return storetest::serverError(409, "HallTimeTaken"); });
    auto view = open();
    view->openHallMove();
    HallMoveSheet* sheet = view->hallMoveSheet();
    ASSERT_TRUE(sheet);
    // The options have no value until the reply is in, which keeps a list that is still loading
    // apart from one that arrived empty.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->options().has_value(); }));
    const auto rows = sheet->findChildren<QPushButton*>("hallMoveOption");
    ASSERT_EQ(rows.size(), 1);
    rows.first()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->error().has_value() && !sheet->moving(); }));
    EXPECT_EQ(*sheet->error(), "That time was just taken. Choose another one.");
    // The first request came with opening the sheet, the second after the refusal, so the list
    // under the error is a new one and not the one with the lost time.
    EXPECT_EQ(transport->count("GET", storetest::kApi + "events/e1/hall-move"), 2); // reloaded under the sentence

    hallOptions = {};
    shown.remove("hallClosure");
    sheet->otherTimeOrPlace();
    // The sheet gives way to the editor here. `sheet` must not be used after this wait, since the
    // view no longer holds it.
    ASSERT_TRUE(waitFor([&] { settle(); return view->editor() != nullptr; }));
    EXPECT_FALSE(view->hallMoveSheet());
    view->editor()->reject();
}

// A closure's days: day and abbreviated month in the locale's order, one day or a range.
TEST(HallClosureDays, DayAndMonthInTheLocalesOrder) {
    // The default locale belongs to the whole process, so it is kept here and set back at the end.
    // The checks are EXPECTs, which let a failing test still reach that last line.
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(HallTimes::dayRangeText("2026-12-22", "2026-12-22"), "Dec 22");
    // The range crosses into a new year, and the text still names no year.
    EXPECT_EQ(HallTimes::dayRangeText("2026-12-22", "2027-01-03"), QString::fromUtf8("Dec 22 – Jan 3"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(HallTimes::dayRangeText("2026-12-22", "2026-12-22"), "22 Dec");
    // A day that cannot be read is shown as it came, and because both ends are equal it appears
    // once and not as a range.
    EXPECT_EQ(HallTimes::dayRangeText("not a day", "not a day"), "not a day");
    QLocale::setDefault(was);
}

} // namespace
