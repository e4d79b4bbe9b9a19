// One season of the demo club through the event screens, against the development
// backend on a loopback port: a player answers a training, the coach records an answer
// and a guest, then creates, edits, moves and deletes events.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCAlert.h"
#include "design/BCFeedback.h"
#include "events/ui/AddGuestView.h"
#include "events/ui/AttendanceView.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/HallClosureNoteView.h"
#include "events/ui/ResponseSheet.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Runs one long scenario through the event views and the store against a backend whose world can
// be read directly, so a step can be checked both in what the store holds and in what the backend
// kept. The training found while the player is signed in is used again by the coach, and the event
// the coach creates is later edited and deleted, so the steps cannot be reordered freely. Saves
// and loads are followed by a wait of at most ten seconds that keeps the event loop turning. The
// fixed instant is handed to the fixture and also dates the new event.
const QDateTime kEventsE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class EventsEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    EventsEndToEndTest() : DevBackendViewTest(kEventsE2ENow) {}

    // The training the demo club put in a closed hall.
    Event nextTraining() const {
        // Takes the first match in the store's order; a training without a closure is passed over,
        // because the last step needs a hall to move away from.
        for (const Event& event : store->events())
            if (event.type == u"TRAINING" && event.hallClosure)
                return event;
        // With no match the caller gets a default event and stops on its empty id.
        return {};
    }

    // Returns the view once the store holds both the detail and the attendees for this id; entries
    // already there satisfy the wait. The wait is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value, so after a timeout the caller still gets the view.
    std::unique_ptr<EventDetailView> openEvent(const QString& id) {
        auto view = std::make_unique<EventDetailView>(*store, id);
        view->resize(700, 900);
        view->show();
        EXPECT_TRUE(waitFor([&] { settle(); return store->details().contains(id) && store->attendees().contains(id); }, std::chrono::seconds(10)));
        settle();
        return view;
    }
};

TEST_F(EventsEndToEndTest, ASeasonIsAnsweredRecordedEditedMovedAndDeleted) {
    // 1–2. A player opens a training and answers "Maybe" with a reason.
    signIn("ana@brindlecot.test");
    const QString playerID = store->bootstrap()->user.id;
    // This is a copy taken before anything is answered or moved. Later checks use its id to read
    // the current state from the store and the backend.
    const Event training = nextTraining();
    ASSERT_FALSE(training.id.isEmpty());
    {
        auto view = openEvent(training.id);
        // No member is named, so this is the player's own answer. The selection starts empty and
        // is filled by select() below.
        ResponseDraft own{QUuid::createUuid(), training.id, training.title, std::nullopt, std::nullopt,
                          store->responseStatus(training), QString(), std::nullopt, false, std::nullopt};
        // The sheet lives on the stack but has the view as parent. It is declared after the view,
        // so it is destroyed first and leaves the parent; the other way round, the parent would
        // try to delete a stack object.
        ResponseSheet sheet(*store, own, {}, view.get());
        sheet.open();
        sheet.select(ResponseStatus::maybe);
        sheet.setReason("Late from work");
        sheet.save();
        // Saving also ends when it fails, so the error is checked separately afterwards.
        ASSERT_TRUE(waitFor([&] { settle(); return !sheet.isSaving(); }, std::chrono::seconds(10)));
        EXPECT_FALSE(sheet.error()) << sheet.error().value_or("").toStdString();
        const devbackend::DemoResponse* saved = backend->world().response(training.id, playerID);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->status, ResponseStatus::maybe);
        EXPECT_EQ(saved->reason, "Late from work");
        EXPECT_EQ(store->responseStatus(training), ResponseStatus::maybe);
        EXPECT_EQ(store->details().value(training.id).viewerRsvp->reason, "Late from work");
    }

    // 3. The coach records an answer for a member and adds a guest.
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    AttendanceView attendance(*store, training.id);
    attendance.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->attendees().contains(training.id); }, std::chrono::seconds(10)));
    settle();
    QString waitingID;
    // The loop does not stop at a hit, so the last member without an answer is used. Guests are
    // left out because the step records an answer for a member.
    for (const AttendanceEntry& entry : attendance.visibleEntries())
        if (!entry.response && !entry.user.isGuest)
            waitingID = entry.user.id;
    ASSERT_FALSE(waitingID.isEmpty()) << "someone has not answered yet";
    attendance.tapMember(waitingID);
    ASSERT_TRUE(attendance.responseSheet());
    attendance.responseSheet()->select(ResponseStatus::going);
    attendance.responseSheet()->save();
    // The view gives up its sheet when the save is done, so a null sheet marks the end. The
    // backend is then asked whether the answer arrived.
    ASSERT_TRUE(waitFor([&] { settle(); return !attendance.responseSheet(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(backend->world().response(training.id, waitingID));
    EXPECT_EQ(backend->world().response(training.id, waitingID)->status, ResponseStatus::going);

    attendance.addGuest();
    ASSERT_TRUE(attendance.guestSheet());
    // The spaces around the name are deliberate: the list is searched for "Robin Guest" without
    // them.
    attendance.guestSheet()->setName("  Robin Guest ");
    attendance.guestSheet()->add();
    ASSERT_TRUE(waitFor([&] { settle(); return !attendance.guestSheet(); }, std::chrono::seconds(10)));
    bool guestListed = false;
    // One matching entry is enough. It must be a guest and must already count as going, though no
    // answer was chosen for it.
    for (const AttendanceEntry& entry : attendance.visibleEntries())
        guestListed = guestListed || (entry.user.isGuest && entry.user.name == "Robin Guest" && entry.response &&
                                      entry.response->status == ResponseStatus::going);
    EXPECT_TRUE(guestListed);

    // 4. The coach creates an event, edits it, moves the closed-hall training and deletes the new event.
    EventDraft draft(*store->activeTeam(), std::nullopt, kEventsE2ENow);
    draft.title = "Beach session";
    // Three days after the fixed instant is 14 March 2026, 10:00 UTC.
    draft.date = kEventsE2ENow.addDays(3);
    EventEditorView creator(*store, draft);
    creator.save();
    ASSERT_TRUE(waitFor([&] { settle(); return !creator.isSaving(); }, std::chrono::seconds(10)));
    ASSERT_FALSE(creator.error()) << creator.error().value_or("").toStdString();
    QString createdID;
    // The draft does not tell the new event's id, so it is looked up by the title given above.
    for (const Event& e : store->events())
        if (e.title == "Beach session")
            createdID = e.id;
    ASSERT_FALSE(createdID.isEmpty());

    auto created = openEvent(createdID);
    created->openEditor();
    ASSERT_TRUE(created->editor());
    created->editor()->setLocation("Sand courts");
    created->editor()->save();
    ASSERT_TRUE(waitFor([&] { settle(); return !created->editor(); }, std::chrono::seconds(10)));
    EXPECT_EQ(backend->world().event(createdID)->location, "Sand courts");

    {
        auto moved = openEvent(training.id);
        // Confirms the closure is still in place, so that its absence after the move is a real
        // change.
        ASSERT_TRUE(store->details().value(training.id).event.hallClosure);
        EXPECT_NO_FATAL_FAILURE(find<BCBanner>(moved.get(), "hallClosureNote"));
        moved->openHallMove();
        // The sheet belongs to the view. Use this pointer only until an option is clicked; after
        // that the view is asked whether it still has one.
        HallMoveSheet* sheet = moved->hallMoveSheet();
        ASSERT_TRUE(sheet);
        // The optional tells "not loaded yet" from "loaded"; a loaded list could still be empty,
        // which the check on the rows covers.
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->options().has_value(); }, std::chrono::seconds(10)));
        const auto rows = sheet->findChildren<QPushButton*>("hallMoveOption");
        ASSERT_FALSE(rows.isEmpty());
        rows.first()->click();
        ASSERT_TRUE(waitFor([&] { settle(); return !moved->hallMoveSheet(); }, std::chrono::seconds(10)));
        EXPECT_FALSE(store->details().value(training.id).event.hallClosure);
        EXPECT_FALSE(backend->world().event(training.id)->hallClosure);
        EXPECT_EQ(store->details().value(training.id).event.location, "North Hall, court B");
    }

    bool dismissed = false;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(created.get(), &EventDetailView::dismissRequested, &context, [&] { dismissed = true; });
    created->confirmDelete();
    ASSERT_TRUE(created->deleteQuestion());
    // confirmDelete() only raises the question; the deletion starts with this click.
    BCAlert::button(created->deleteQuestion(), "Delete event")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return dismissed; }, std::chrono::seconds(10)));
    EXPECT_FALSE(backend->world().event(createdID));
    for (const Event& e : store->events())
        EXPECT_NE(e.id, createdID);
}

} // namespace
