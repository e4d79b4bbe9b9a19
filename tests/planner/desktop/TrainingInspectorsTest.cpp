// The pages of the training workspace's inspector on the in-memory transport: the
// attendance page with its queue of inline answers, the response and guest editors, the
// team generator, the guests page and its summary, and the training's details.
#include "../../events/ui/EventViewFixture.h"
#include "design/BCButton.h"
#include "base/DateFieldFormat.h"
#include "design/BCAlert.h"
#include "design/BCSegmentedControl.h"
#include "design/BCAnnouncer.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/desktop/TrainingAttendanceInspector.h"
#include "planner/desktop/TrainingEventInspector.h"
#include "planner/desktop/TrainingGroupsInspector.h"
#include "planner/desktop/TrainingGuestEditor.h"
#include "design/BCTextField.h"
#include "design/BCRefusal.h"
#include "planner/desktop/TrainingGuestsInspector.h"
#include "planner/desktop/TrainingInspectorParts.h"
#include "planner/desktop/TrainingResponseEditor.h"
#include "support/ManualClock.h"
#include "support/ui/FocusRingChecks.h"
#include "support/ui/RowMenuChecks.h"
#include "support/ui/TextChecks.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace eventviewtest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// A null name leaves the "name" key out of the JSON altogether instead of sending an empty string.
// That is how a nameless member or guest reaches the page, which then shows "Team member" for
// them.
QJsonObject inspectorPerson(const QString& id, std::optional<QString> name, bool guest = false) {
    QJsonObject user{{"id", id}, {"isGuest", guest}};
    if (name)
        user.insert("name", *name);
    return user;
}

} // namespace

// A training of team t1 whose answers live in `people`: each saved answer changes it, so
// the store's reloads see what was saved.
class TrainingInspectorTest : public EventViewTest {
protected:
    // One person as the fake server knows them. Whether status is set decides which list of the
    // attendance reply they land in: attendees with an answer, or noResponse without one.
    struct Person {
        QString id;
        std::optional<QString> name;
        std::optional<QString> status; // wire value; none = no answer
        // Left out of the reply when empty, so a person without a reason has no "reason" key at
        // all.
        QString reason;
        bool guest = false;
    };
    // The default cast gives two Going (Ana and the guest Gus), one Maybe with a reason (Bea) and
    // two people without an answer (Cem, Dov). The counts in the tests are built on this, and one
    // test reaches Bea as people[1], so a new person belongs at the end.
    QList<Person> people{{"u2", QString("Ana"), QString("YES"), {}},
                         {"u3", QString("Bea"), QString("MAYBE"), QString("late")},
                         {"u4", QString("Cem"), std::nullopt, {}},
                         {"u5", QString("Dov"), std::nullopt, {}},
                         {"g1", QString("Gus"), QString("YES"), {}, true}};
    QStringList saves;          // "u4:NO:reason" in the order they reached the server
    QSet<QString> failingSaves; // members whose save the server refuses
    bool holdSaves = false;     // saves wait for the transport's release
    // Sent as it stands in the attendance reply. A test that needs positions fills it before it
    // opens the page, because the page reads them with the attendance.
    QJsonArray positions;
    // Parent of the pages under test. It is a member of the fixture while the pages live in the
    // test bodies, so each page is destroyed first and takes itself off its parent; the host never
    // deletes a page that a unique_ptr or the stack owns.
    QWidget host;

    void SetUp() override {
        EventViewTest::SetUp();
        // Picks the reply by the end of the path, and reads people, players and positions when the
        // request arrives. A test can therefore change them in the middle and see the change with
        // the next load. A path that matches none of the endings gets the detail of e1.
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance") || path.endsWith("/attendees"))
                return attendanceReply();
            if (path.endsWith("/teams"))
                return FakeReply::json(200, QJsonObject{{"players", players}});
            // Each of the three saved guests covers one case against the default cast: "ana"
            // matches the member Ana by name if case is ignored, g1 is already listed as Gus
            // although its name differs here, and Ida is on neither side. Only Ida may be offered
            // in the guest editor.
            if (path.endsWith("/guests"))
                return FakeReply::json(200, QJsonObject{{"guests", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "ana"}},
                                                                             QJsonObject{{"id", "g1"}, {"name", "Old"}},
                                                                             QJsonObject{{"id", "p3"}, {"name", "Ida"}}}}});
            return FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"), viewerStatus));
        };
        // The member's identifier is the last part of the path. The save is noted before it is
        // judged, so `saves` counts attempts, refused ones included: a failed save followed by a
        // retry leaves two entries.
        transport->on("PATCH", kApi + "events/e1/rsvp/*", [this](const HTTPRequest& r) {
            const QString member = r.url.path().section('/', -1);
            const QJsonObject body = FakeTransport::bodyObject(r);
            saves << member + ":" + body["status"].toString() + ":" + body["reason"].toString();
            // A refused save leaves `people` untouched, so any reload after it brings back the
            // earlier answer.
            if (failingSaves.contains(member)) {
                FakeReply refused = serverError(500, "Broken");
                refused.hold = holdSaves;
                return refused;
            }
            // The answer is stored as soon as the request arrives, even when its reply is held
            // back. A held save is thus already known to the server while the page still waits for
            // it, and a reload in between would return the new answer.
            for (Person& p : people)
                if (p.id == member) {
                    p.status = body["status"].toString();
                    p.reason = body["reason"].toString();
                }
            FakeReply saved = FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", body["status"]},
                                                                                   {"reason", body["reason"]},
                                                                                   {"userId", member}}}});
            saved.hold = holdSaves;
            return saved;
        });
        // The host has to be shown, because Qt's isVisible() is true only when every ancestor up
        // to the window is visible too. With a hidden host, each visibility check in these tests
        // would read false.
        host.resize(500, 900);
        host.show();
        // The announcer is one shared instance. Without clearing it, lines spoken in an earlier
        // test would turn up where a test compares the whole list of announcements.
        BCAnnouncer::instance().clear();
    }

    // The lineup the server returns for the team generator, by default the two people who are
    // Going. It is kept apart from `people`, so a test that changes who is Going has to change
    // both.
    QJsonArray players{QJsonObject{{"id", "u2"}, {"name", "Ana"}, {"points", 5}},
                       QJsonObject{{"id", "g1"}, {"name", "Gus"}, {"points", 2}}};

    // Splits the people into answered and waiting in the order of `people`. That order carries
    // through to the page: marking everyone as Going saves u4 before u5.
    FakeReply attendanceReply() const {
        QJsonArray answered, waiting;
        for (const Person& p : people) {
            if (p.status) {
                // The answer has an identifier of its own ("r-u2" for u2), different from the
                // person's, so code that confused the two would not find the person under the
                // identifier the tests ask for.
                QJsonObject row{{"id", "r-" + p.id}, {"status", *p.status}, {"user", inspectorPerson(p.id, p.name, p.guest)}};
                if (!p.reason.isEmpty())
                    row.insert("reason", p.reason);
                answered.append(row);
            } else {
                waiting.append(inspectorPerson(p.id, p.name, p.guest));
            }
        }
        return FakeReply::json(200, QJsonObject{{"attendees", answered}, {"noResponse", waiting}, {"positions", positions}});
    }

    // Opens the page for e1 and returns it once its first load is over. A non-empty showGuests is
    // passed by the tests that look at the guests summary. The wait is checked with EXPECT because
    // googletest's ASSERT macros return without a value and so cannot be used in a function that
    // returns one.
    std::unique_ptr<TrainingAttendanceInspector> openAttendance(std::function<void()> showGuests = {}) {
        auto page = std::make_unique<TrainingAttendanceInspector>(*store, "e1", std::move(showGuests), &host);
        page->resize(480, 880);
        page->show();
        // Three things must hold: the attendance is in the store, its load has ended, and the load
        // of the training's players has ended as well. Stopping at the first could leave a load
        // running that rebuilds the rows underneath the test.
        EXPECT_TRUE(waitFor([&] {
            settle();
            return store->attendees().contains("e1") && !store->loadingAttendance().contains("e1") &&
                   !store->loadingTrainingPlayers().contains("e1");
        }));
        settle();
        return page;
    }

    // Looks the person up afresh and returns a copy, so the entry reflects the page at the moment
    // of the call and stays usable when the rows are rebuilt. An unknown identifier fails the test
    // but still returns an empty entry, since the function has to return something.
    static AttendanceEntry entry(const TrainingAttendanceInspector& page, const QString& id) {
        for (const AttendanceEntry& e : page.entries())
            if (e.user.id == id)
                return e;
        ADD_FAILURE() << "no entry " << id.toStdString();
        return {};
    }

    // The one widget `id` of the rows built last: the rows they replaced go by deleteLater, and
    // until those are deleted both carry the name.
    static QWidget* builtRow(const QWidget* page, const QString& id) {
        waitFor([&] { return testsupport::ui::findAllExact(page, id).size() == 1; });
        return find<QWidget>(page, id);
    }

    // The page and the store each keep their own record of work, so all three must be quiet: no
    // change queued, no save task on the page, and no save for e1 in the store. Each poll settles
    // first, because the queue moves on only while events are processed. It returns false if time
    // runs out, hence the ASSERT_TRUE around the calls.
    bool queueDrained(const TrainingAttendanceInspector& page) {
        return waitFor([&] {
            settle();
            return page.pending().isEmpty() && !page.saveRunning() && !store->saving().contains("e1");
        });
    }
};

// Uses no fixture, since the parts under test need neither a store nor a transport. It therefore
// resets the shared UI environment itself before it builds a widget.
TEST(TrainingInspectorParts, SegmentsNoticeAndPositionNames) {
    testsupport::ui::resetEnvironment();
    QList<ResponseStatus> clicked;
    ResponseSegments segments("m-1-x", ResponseStatus::maybe, [&](ResponseStatus s) { clicked << s; });
    QStringList ids;
    for (ResponseStatus s : ResponseStatuses::allCases) {
        ids << segments.segment(s)->objectName();
        EXPECT_EQ(segments.segment(s)->isChecked(), s == ResponseStatus::maybe);
        EXPECT_EQ(segments.segment(s)->toolTip(), ResponseStatuses::label(s));
    }
    // The names are built from the prefix, the key given to the constructor and the wire value, so
    // notGoing ends in "NO". Other tests find a person's buttons by the same pattern, such as
    // "training-attendance-u4-YES".
    EXPECT_EQ(ids, (QStringList{"training-attendance-m-1-x-YES", "training-attendance-m-1-x-MAYBE",
                                "training-attendance-m-1-x-NO"}));
    segments.segment(ResponseStatus::maybe)->click(); // the shown answer still reports
    segments.segment(ResponseStatus::notGoing)->click();
    EXPECT_EQ(clicked, (QList<ResponseStatus>{ResponseStatus::maybe, ResponseStatus::notGoing}));
    // No answer means that no segment is checked, rather than one taken by default. The empty
    // callback is fine here because none of these segments is clicked.
    ResponseSegments none("u", std::nullopt, {});
    for (ResponseStatus s : ResponseStatuses::allCases)
        EXPECT_FALSE(none.segment(s)->isChecked());

    int retries = 0;
    // The coroutine finishes without suspending, so the first retry is over before the second
    // click and both of them count.
    TrainingAttendanceNotice notice("Guest not added", "", [&]() -> QCoro::Task<void> {
        ++retries;
        co_return;
    });
    notice.retryButton()->click();
    notice.retryButton()->click();
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(find<QLabel>(&notice, "trainingNoticeMessage")->text(), "");

    // The first two codes have a name of their own. The last two show the form made from the code
    // itself: underscores become spaces and each word starts with a capital, so "libero_x" reads
    // "Libero X".
    const QList<std::pair<QString, QString>> names{{"OUTSIDE", "Outside hitter"}, {"MIDDLE", "Middle blocker"},
                                                   {"WING_SPIKER", "Wing Spiker"}, {"libero_x", "Libero X"}};
    for (const auto& [code, spoken] : names)
        EXPECT_EQ(traininginspector::spokenPositionName(code), spoken) << code.toStdString();
}

// With u6 added there are six people: Ana and Gus Going, Bea Maybe, u6 Not going, Cem and Dov
// without an answer. Gus counts twice, once under Going and once as the guest in the coach's line,
// so the two lines together do not add up to the number of people.
TEST_F(TrainingInspectorTest, ACoachSeesGroupsCountsFiltersAndSearch) {
    signInAs("COACH");
    people.append({"u6", std::nullopt, QString("NO"), {}});
    auto page = openAttendance();
    EXPECT_EQ(page->countsLine(), QString::fromUtf8("2 Going · 1 Maybe · 1 Not going"));
    EXPECT_EQ(page->coachCountsLine(), "2 No response · 1 Guest");
    EXPECT_EQ(page->triage(), (QSet<QString>{"u4", "u5"}));
    EXPECT_EQ(page->filterOption(AttendanceFilter::going), "Going (2)");
    EXPECT_EQ(page->filterOption(AttendanceFilter::noResponse), "No response (2)");
    // Five options for a coach; the player's page in the next test has four.
    EXPECT_EQ(find<QComboBox>(page.get(), "training-attendance-filter")->count(), 5);
    EXPECT_EQ(findAll(page.get(), "training-attendance-member-").size(), 6);
    EXPECT_TRUE(find<QPushButton>(page.get(), "training-attendance-all-going")->isVisible());

    // The search reads the shown name only; "Team member" stands for a nameless member.
    page->setSearch("  team ");
    settle();
    // The search text is trimmed and compared without regard to case: "  team " finds "Team
    // member", the name shown for u6, and nobody else.
    EXPECT_EQ(page->visibleEntries().size(), 1);
    EXPECT_EQ(page->visibleEntries().first().user.id, "u6");
    page->setSearch("zzz");
    settle();
    EXPECT_EQ(find<QLabel>(page.get(), "training-attendance-empty")->text(), "No people match this search or response.");
    // The button shown with the empty result clears the search text as well, so all six rows
    // return and search() is empty again.
    find<BCButton>(page.get(), "training-attendance-clear-filters")->click();
    settle();
    EXPECT_EQ(page->visibleEntries().size(), 6);
    EXPECT_EQ(page->search(), "");
}

TEST_F(TrainingInspectorTest, APlayerSeesOnlySavedAnswersWithoutControls) {
    signInAs("PLAYER");
    auto page = openAttendance([] {});
    // The fake server sends a player the same reply as a coach, with Cem and Dov under noResponse.
    // The page itself has to leave them out, which brings five people down to three.
    EXPECT_EQ(page->entries().size(), 3);
    EXPECT_EQ(find<QComboBox>(page.get(), "training-attendance-filter")->count(), 4);
    EXPECT_FALSE(find<QLabel>(page.get(), "training-attendance-coach-counts")->isVisible());
    EXPECT_EQ(find<QLabel>(page.get(), "training-attendance-help")->text(), "Only people with a saved response appear here.");
    EXPECT_TRUE(findAll(page.get(), "training-attendance-u2-").isEmpty());
    // The two controls are absent in different ways: the Add guest button exists but is hidden,
    // while the guests summary is not built at all, even though this test passes a showGuests
    // callback.
    EXPECT_FALSE(page->findChild<QWidget*>("training-attendance-add-guest")->isVisible());
    EXPECT_EQ(page->findChild<QWidget*>("training-guests-summary"), nullptr);
    // Calls the methods directly, past the missing controls. The page must refuse a change from a
    // player by itself: nothing may enter the queue and no draft may open. The change's fields run
    // from the member and the new status and reason to the previous status and reason, and end
    // with whether a toast is shown.
    page->enqueue({QUuid::createUuid(), "u2", "Ana", ResponseStatus::notGoing, {}, ResponseStatus::going, {}, true});
    page->editResponse(entry(*page, "u2"));
    settle();
    EXPECT_TRUE(page->pending().isEmpty());
    EXPECT_FALSE(page->draft());
}

TEST_F(TrainingInspectorTest, InlineAnswersAreSavedInOrderOneAtATimeWithToastAndUndo) {
    signInAs("COACH");
    testsupport::ManualClock clock;
    auto page = openAttendance();
    // Puts the page's waiting on the manual clock, so the toast's time passes only when the test
    // advances it. The lambda holds the clock by reference, which works because the clock is
    // declared before the page and so outlives it.
    page->setSleeper([&](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, std::move(t)); });

    // Not going for Cem opens his reason field; a reason and then a click for Dov save Cem's
    // answer, Cem's reason and Dov's answer in that order.
    holdSaves = true;
    // The saves are already on hold here, so the first one stays on the wire and everything chosen
    // after it has to queue up behind it.
    page->select(ResponseStatus::notGoing, entry(*page, "u4"));
    settle();
    EXPECT_EQ(page->reasonFor(), QString("u4"));
    EXPECT_TRUE(page->reasonField()->isVisible());
    EXPECT_EQ(page->status(entry(*page, "u4")), ResponseStatus::notGoing); // shown at once
    // The counts line follows the shown answers. Cem's unsaved Not going is already in it, where
    // the loaded data would give none. The filter's count below still says 0 for the same answer.
    EXPECT_EQ(page->countsLine(), QString::fromUtf8("2 Going · 1 Maybe · 1 Not going"));
    EXPECT_EQ(page->filterOption(AttendanceFilter::notGoing), "Not going (0)"); // the filter follows saved answers
    page->setReasonText("  ill ");
    // Choosing an answer for someone else commits the open reason first. The queue then holds u4
    // NO without a reason, u4 NO with "ill" (trimmed) and u5 YES. The first is still counted
    // because its reply has not come, and a reason travels as a full answer with its status
    // repeated.
    page->select(ResponseStatus::going, entry(*page, "u5"));
    EXPECT_EQ(page->pending().size(), 3);
    EXPECT_EQ(page->reasonFor(), std::nullopt);
    // From here on new replies are not held, so only the save already on the wire needs a release;
    // the queue then sends the rest by itself. The loop is bounded, so a queue that gets stuck
    // fails the test instead of hanging it.
    holdSaves = false;
    for (int i = 0; i < 40 && transport->heldCount() > 0; ++i) {
        transport->release();
        settle();
    }
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_EQ(saves, (QStringList{"u4:NO:", "u4:NO:ill", "u5:YES:"}));
    ASSERT_TRUE(page->lastChange());
    EXPECT_EQ(page->lastChange()->memberID, "u5"); // the last one with a toast
    // The previous status equals the new one, so only the reason can have changed, and the toast
    // says so instead of naming the answer again.
    EXPECT_EQ(TrainingAttendanceInspector::toastText(InlineResponse{{}, "u4", "Cem", ResponseStatus::notGoing, "ill",
                                                                   ResponseStatus::notGoing, {}, true}),
              QString::fromUtf8("Cem · Reason saved"));
    EXPECT_FALSE(find<QPushButton>(page.get(), "training-attendance-undo")->isVisible()); // Dov had no answer
    // Each of the three saves is announced, the reason's too, which is why Cem's line appears
    // twice.
    EXPECT_EQ(BCAnnouncer::instance().announcements(), (QStringList{"Cem, Not going", "Cem, Not going", "Dov, Going"}));
    // Answered since the last load, Cem and Dov stay in the "No response" group until a reload.
    EXPECT_EQ(page->triage(), (QSet<QString>{"u4", "u5"}));

    // Bea Maybe → Not going shows a toast with Undo; Undo restores Maybe with her reason, without a toast.
    page->select(ResponseStatus::notGoing, entry(*page, "u3"));
    // Not going opens Bea's reason field. Closing it without a commit keeps a second change, for
    // the reason, out of the queue.
    page->cancelReason();
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_EQ(find<QLabel>(page.get(), "training-attendance-toast-text")->text(), QString::fromUtf8("Bea · Not going"));
    auto* undo = find<QPushButton>(page.get(), "training-attendance-undo");
    ASSERT_TRUE(undo->isVisible());
    // Undo takes the toast away at once, before its own save has run. The check after the queue
    // has drained shows that the restoring save puts up no toast either, so an undo cannot itself
    // be undone. Her reason "late" returns together with Maybe.
    undo->click();
    EXPECT_FALSE(page->lastChange());
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_EQ(saves.last(), "u3:MAYBE:late");
    EXPECT_FALSE(page->lastChange());

    // The toast leaves 6 seconds after the newest change.
    page->select(ResponseStatus::going, entry(*page, "u3"));
    ASSERT_TRUE(queueDrained(*page));
    ASSERT_TRUE(page->lastChange());
    // Checks the limit from both sides: after 5 seconds the toast is still there, and one more
    // second makes 6 and removes it. Each advance needs a settle so that the woken task can run.
    clock.advance(std::chrono::seconds(5));
    settle();
    EXPECT_TRUE(page->lastChange());
    clock.advance(std::chrono::seconds(1));
    settle();
    EXPECT_FALSE(page->lastChange());
}

// The queue holds u4 YES, u5 YES and u4 MAYBE when the first is refused. Cem's later MAYBE rested
// on the refused change and is dropped unsent, while Dov's answer goes out as usual. So the server
// sees two saves and not three.
TEST_F(TrainingInspectorTest, AFailedSaveDropsThatMembersChangesKeepsOthersAndRetries) {
    signInAs("COACH");
    auto page = openAttendance();
    failingSaves = {"u4"};
    holdSaves = true;
    page->select(ResponseStatus::going, entry(*page, "u4"));
    page->select(ResponseStatus::going, entry(*page, "u5"));
    page->select(ResponseStatus::maybe, entry(*page, "u4"));
    // Maybe opened a reason field for Cem; it is closed so that no reason is committed in addition
    // to the three changes.
    page->cancelReason();
    holdSaves = false;
    for (int i = 0; i < 40 && transport->heldCount() > 0; ++i) {
        transport->release();
        settle();
    }
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_EQ(saves, (QStringList{"u4:YES:", "u5:YES:"}));
    ASSERT_TRUE(page->failed());
    // The failure keeps the change that was refused, Going, and not the later Maybe that was
    // dropped with it. Retry sends this one again.
    EXPECT_EQ(page->failed()->change.status, ResponseStatus::going);
    EXPECT_EQ(page->status(entry(*page, "u4")), std::nullopt); // back to the saved answer
    auto* notice = find<TrainingAttendanceNotice>(page.get(), "training-attendance-save-error");
    EXPECT_EQ(notice->title(), QString::fromUtf8("Cem’s response wasn’t saved"));

    // The server accepts the member again before the retry. The notice's failure is cleared as the
    // retry starts, and the same answer, u4 YES, goes out a second time.
    failingSaves.clear();
    notice->retryButton()->click();
    settle();
    EXPECT_FALSE(page->failed());
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_EQ(saves.last(), "u4:YES:");
}

// A save task that outlives a reset must not touch the state of the one that follows it. If the
// old task cleared the running mark when it ended, the page would look idle with u5's answer still
// queued, and a further change could start a second save beside the first.
TEST_F(TrainingInspectorTest, AResetMidSaveNeverLetsTheOldTaskEndItsSuccessor) {
    signInAs("COACH");
    auto page = openAttendance();
    holdSaves = true;
    page->select(ResponseStatus::going, entry(*page, "u4"));
    // The reset has to come while the request is under way. A held reply proves that it has
    // reached the server, which is also why u4:YES appears in `saves` although the page drops the
    // change.
    ASSERT_TRUE(waitFor([&] { settle(); return transport->heldCount() > 0; }));
    // Another training resets the page while the save is on the wire …
    page->setEventID("e2");
    settle();
    EXPECT_TRUE(page->pending().isEmpty());
    EXPECT_FALSE(page->saveRunning());
    // … and coming back starts a new queue before the old save has answered.
    page->setEventID("e1");
    settle();
    // Queued directly rather than by a click, so the test does not depend on the rows of e1 having
    // been loaded again. The change has no previous answer and asks for no toast.
    page->enqueue({QUuid::createUuid(), "u5", "Dov", ResponseStatus::maybe, {}, std::nullopt, {}, false});
    EXPECT_TRUE(page->saveRunning());
    holdSaves = false;
    for (int i = 0; i < 40 && transport->heldCount() > 0; ++i) {
        transport->release();
        settle();
        // Checked after every single release, because the wrong state would last only from the end
        // of the old task until the new one finishes. Looking only at the drained queue would miss
        // it.
        EXPECT_TRUE(page->saveRunning() || page->pending().isEmpty()); // never cleared with work left
    }
    ASSERT_TRUE(queueDrained(*page));
    // Each answer was sent once: coming back to e1 does not repeat u4's save, and the late reply
    // to it does not count as a failure for the new queue.
    EXPECT_EQ(saves, (QStringList{"u4:YES:", "u5:MAYBE:"}));
    EXPECT_FALSE(page->failed());
}

TEST_F(TrainingInspectorTest, ReasonsMarkAllGoingAndTheRowMenu) {
    signInAs("COACH");
    auto page = openAttendance();
    // Maybe for Bea who shows Maybe queues nothing and opens her field with the shown reason.
    page->select(ResponseStatus::maybe, entry(*page, "u3"));
    settle();
    EXPECT_TRUE(page->pending().isEmpty());
    EXPECT_EQ(page->reasonText(), "late");
    // Escape keeps the saved reason; Return with only added spaces saves nothing.
    page->setReasonText("changed");
    // The key event goes straight to the field, so the test does not depend on which window or
    // widget has the keyboard.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(page->reasonField(), &escape);
    EXPECT_FALSE(page->reasonFor());
    // Opening the field again shows "late" and not "changed": Escape threw the typed text away
    // instead of keeping it for the next time.
    page->beginReason(entry(*page, "u3"));
    EXPECT_EQ(page->reasonText(), "late");
    page->setReasonText(" late  ");
    // Trimmed, " late  " equals the saved "late", so there is nothing to save. Comparing the raw
    // text would send a needless save.
    page->commitReason();
    EXPECT_TRUE(page->pending().isEmpty());

    QMenu menu;
    page->fillRowMenu(menu, entry(*page, "u3"));
    QStringList items;
    for (QAction* a : menu.actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Edit reason", QString::fromUtf8("Edit response…")}));
    QMenu none;
    // Cem has no answer, so there is nothing to attach a reason to and "Edit reason" is left out.
    // The one remaining item must still be enabled.
    page->fillRowMenu(none, entry(*page, "u4"));
    ASSERT_EQ(none.actions().size(), 1);
    EXPECT_TRUE(none.actions().first()->isEnabled());

    // Mark all Going, narrowed to one person by the search, still covers everyone without an answer.
    page->setSearch("Cem");
    settle();
    find<QPushButton>(page.get(), "training-attendance-all-going")->click();
    ASSERT_TRUE(page->currentAlert());
    EXPECT_EQ(page->currentAlert()->text(), "Mark everyone without a response as Going?");
    BCAlert::button(page->currentAlert(), "Mark as Going")->click();
    // Two changes, for Cem and Dov, although the search leaves only Cem in view: the button works
    // on everyone without an answer and not on the visible rows.
    EXPECT_EQ(page->pending().size(), 2);
    QMenu busy;
    // Ana is not part of the change, yet her last item is disabled too. The response editor stays
    // closed to everybody while anything is in the queue.
    page->fillRowMenu(busy, entry(*page, "u2"));
    EXPECT_FALSE(busy.actions().last()->isEnabled()); // changes are pending
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_EQ(saves, (QStringList{"u4:YES:", "u5:YES:"}));
    EXPECT_FALSE(page->lastChange()); // no toast for these
}

// A coach's rows by keys: each takes the keyboard with its ring, the Menu key and Shift+F10 open
// its menu below it, Return edits the person's response, and the keyboard stays on the person's
// row, or answer, as the rows are built anew.
TEST_F(TrainingInspectorTest, ACoachsRowsTakeTheKeyboardAndOpenTheirMenuAtTheRow) {
    signInAs("COACH");
    auto page = openAttendance();
    // A function and not a pointer, because the rows are rebuilt during the test. Each call
    // fetches the row that exists now; a pointer kept from before could refer to a deleted widget.
    const auto row = [&] { return builtRow(page.get(), "training-attendance-member-u3"); };
    EXPECT_TRUE(testsupport::ui::showsFocusRingOutside(row()));
    for (const bool shiftF10 : {false, true}) {
        SCOPED_TRACE(shiftF10 ? "Shift+F10" : "Menu key");
        EXPECT_TRUE(row()->focusPolicy() & Qt::TabFocus) << "the row takes the keyboard";
        const auto menu = testsupport::ui::openRowMenuByKey(row(), shiftF10);
        EXPECT_TRUE(testsupport::ui::opensBelowRow(menu, row()));
        EXPECT_EQ(menu.items, (QStringList{"Edit reason", QString::fromUtf8("Edit response…")}));
    }
    for (const QString& focused : {QString("training-attendance-member-u3"), QString("training-attendance-u3-NO")}) {
        SCOPED_TRACE(focused.toStdString());
        QWidget* before = find<QWidget>(page.get(), focused);
        before->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return before->hasFocus(); }));
        // The first pass sets the search to "Bea" and the second clears it again, so each pass
        // changes the text and makes the page rebuild its rows. Bea's row stays in the result both
        // times.
        page->setSearch(focused.endsWith("NO") ? QString() : QString("Bea"));
        settle();
        QWidget* after = builtRow(page.get(), focused);
        // Only the two addresses are compared, as the old widget is gone by now. Without this
        // check the focus test below would also pass if the rows had never been rebuilt.
        ASSERT_NE(after, before) << "the rows were built anew";
        EXPECT_TRUE(after->hasFocus()) << QApplication::focusWidget();
    }
    // Return on an answer is the answer's; on the row it edits the person's response, once the
    // answer's save is done (the editor is not offered while a change is on its way).
    QTest::keyClick(builtRow(page.get(), "training-attendance-u3-NO"), Qt::Key_Return);
    ASSERT_TRUE(queueDrained(*page));
    // Bea's stored reason goes along with the new answer. The single entry also shows that the key
    // was taken once, by the answer button, and did not reach the row as well.
    EXPECT_EQ(saves, (QStringList{"u3:NO:late"}));
    EXPECT_FALSE(page->responseEditor());
    row()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return row()->hasFocus(); }));
    QTest::keyClick(row(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { settle(); return page->responseEditor() != nullptr; }));
    EXPECT_EQ(page->responseEditor()->draft().memberID, "u3");
}

TEST_F(TrainingInspectorTest, TheResponseEditorSavesPositionsAndConvertsAGuestByItsOwnName) {
    signInAs("COACH");
    positions = QJsonArray{QJsonObject{{"userId", "u2"}, {"seasonPosition", "SETTER"}, {"position", "SETTER"},
                                       {"secondaryPositions", QJsonArray{}}}};
    QStringList positionBodies;
    // The first position save is refused and later ones succeed. The body is noted before the
    // decision, so a size of 1 means the first attempt.
    transport->on("PUT", kApi + "events/e1/positions/*", [&](const HTTPRequest& r) {
        positionBodies << QString::fromUtf8(QJsonDocument(FakeTransport::bodyObject(r)).toJson(QJsonDocument::Compact));
        if (positionBodies.size() == 1)
            return serverError(500, "Broken");
        return FakeReply::json(200, QJsonObject{{"positions", QJsonObject{{"userId", "u2"}, {"seasonPosition", "SETTER"},
                                                                           {"eventPosition", "LIBERO"}, {"position", "LIBERO"},
                                                                           {"secondaryPositions", QJsonArray{}}}}});
    });
    auto page = openAttendance();
    page->editResponse(entry(*page, "u2"));
    settle();
    TrainingResponseEditor* editor = page->responseEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(page->findChild<QWidget*>("training-attendance-add-guest")->isVisible());
    // With a draft equal to the saved answer there is nothing to send. The steps below change
    // first the status and then the position, to show what enables the button and what blocks it.
    EXPECT_FALSE(find<BCButton>(editor, "training-response-save")->isEnabled()); // nothing changed
    EXPECT_EQ(editor->positionOptions().first(), "Season (S)");
    EXPECT_EQ(editor->positionOptions().at(1), QString::fromUtf8("OH · Outside hitter"));

    // A failed position save keeps the pending position and blocks "Save response".
    editor->select(ResponseStatus::maybe);
    // A position is saved as soon as it is chosen, apart from "Save response". The wait is for
    // that separate request to end, here with the server's refusal.
    editor->choosePosition(QString("LIBERO"));
    ASSERT_TRUE(waitFor([&] { settle(); return !editor->isSaving(); }));
    ASSERT_TRUE(editor->positionError());
    EXPECT_EQ(editor->shownPosition(), QString("LIBERO"));
    EXPECT_FALSE(find<BCButton>(editor, "training-response-save")->isEnabled());
    // Drops the pending position. The event then has no position of its own, so none is shown and
    // the season's applies. The changed status is still in the draft, which is why "Save response"
    // becomes available again.
    find<BCButton>(editor, "training-response-keep-position")->click();
    settle();
    EXPECT_EQ(editor->shownPosition(), std::nullopt);
    EXPECT_TRUE(find<BCButton>(editor, "training-response-save")->isEnabled());
    editor->choosePosition(QString("LIBERO"));
    // isSaving() also turns false after a failure, so the wait additionally asks that no position
    // is pending; only a successful save brings both about.
    ASSERT_TRUE(waitFor([&] { settle(); return !editor->isSaving() && !editor->hasPendingPosition(); }));
    EXPECT_EQ(editor->shownPosition(), QString("LIBERO"));
    EXPECT_TRUE(page->responseEditor()); // stays open
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Position saved"));

    // The Maybe chosen before the failed position save is still in the draft and is sent together
    // with the reason.
    editor->setReason("knee");
    find<BCButton>(editor, "training-response-save")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !page->draft(); }));
    EXPECT_EQ(saves.last(), "u2:MAYBE:knee");

    // A guest shown by e-mail converts with no made-up name; the guest actions ask first.
    people.append({"g2", std::nullopt, QString("YES"), {}, true});
    QJsonObject conversion;
    transport->on("POST", kApi + "teams/t1/members", [&](const HTTPRequest& r) {
        conversion = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"member", QJsonObject{
            {"id", "m9"}, {"userId", "g2"}, {"role", "PLAYER"}, {"status", "ACTIVE"},
            {"user", QJsonObject{{"id", "g2"}, {"isGuest", false}, {"isUnclaimed", true}}}}}});
    });
    // g2 was added after the page had loaded, so the page has to read the attendance again. Six
    // entries, the five from the start and g2, show that the new reply has arrived.
    plannerTasks().keep(page->reload());
    ASSERT_TRUE(waitFor([&] { settle(); return page->entries().size() == 6; }));
    page->editResponse(entry(*page, "g2"));
    settle();
    editor = page->responseEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->findChild<QWidget*>("training-response-event-position")->isVisible());
    find<BCButton>(editor, "training-convert-guest")->click();
    ASSERT_TRUE(editor->currentAlert());
    // The question uses the name shown for a nameless person, "Team member". The request checked
    // below holds only the guest's identifier, so this display text is never stored as somebody's
    // name.
    EXPECT_EQ(editor->currentAlert()->text(), "Convert Team member to team member?");
    BCAlert::button(editor->currentAlert(), "Convert")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !conversion.isEmpty() && !page->draft(); }));
    EXPECT_EQ(conversion, (QJsonObject{{"guestUserId", "g2"}}));
}

// A greyed Add guest says why, under the name once one is typed.
TEST_F(TrainingInspectorTest, TheGuestEditorSaysWhyANameIsRefusedWhileTyping) {
    signInAs("COACH");
    auto page = openAttendance();
    find<QAbstractButton>(page.get(), "training-attendance-add-guest")->click();
    settle();
    TrainingGuestEditor* editor = page->guestEditor();
    ASSERT_TRUE(editor);
    auto* save = find<BCButton>(editor, "training-guest-save");
    auto* reason = find<BCFieldMessage>(editor, "training-guest-name-reason");
    const QString noName = QString::fromUtf8("Enter the guest’s name.");
    // Before anything is typed the two places differ: the button already carries its reason, while
    // the line under the field stays empty so that an untouched form does not open with a
    // complaint.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(BCRefusal::reason(save), noName);
    EXPECT_EQ(reason->shownText(), "");
    auto* name = find<QLineEdit>(editor, "training-guest-name");
    name->setFocus();
    // 101 characters is one more than the limit. keyClicks sends them one at a time as real input,
    // so the message has to follow the typing.
    QTest::keyClicks(name, QString(101, 'a'));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(reason->shownText(), "Enter a name up to 100 characters.");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    // The field is as empty as at the start, but the reason now shows under the name because
    // something has been typed before.
    EXPECT_EQ(reason->shownText(), noName);
    QTest::keyClicks(name, "Ida");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(reason->shownText(), "");
    EXPECT_EQ(BCRefusal::reason(save), std::nullopt);
}

TEST_F(TrainingInspectorTest, TheGuestEditorOffersUnlistedGuestsAndClosesAfterAnAdd) {
    struct NameCase {
        QString name;
        bool accepted;
    };
    // Blank names are refused, and the limit counts the text as typed, with the spaces around it.
    // The last case is 99 letters and two spaces: 101 characters, refused although it would be 99
    // when trimmed. " Ida " passes with its spaces.
    for (const NameCase& c : {NameCase{"   ", false}, NameCase{" Ida ", true}, NameCase{QString(100, 'a'), true},
                              NameCase{QString(101, 'a'), false}, NameCase{" " + QString(99, 'a') + " ", false}})
        EXPECT_EQ(TrainingGuestEditor::nameAccepted(c.name), c.accepted) << c.name.size();

    signInAs("COACH");
    QStringList added;
    // The first attempt is refused and later ones add the guest to `people`, so the reload after a
    // successful add finds g7 among the attendees.
    transport->on("POST", kApi + "events/e1/guests", [&](const HTTPRequest& r) {
        added << FakeTransport::bodyObject(r)["name"].toString();
        if (added.size() == 1)
            return serverError(400, "Enter a guest name up to 100 characters.");
        people.append({"g7", QString("Ida"), QString("YES"), {}, true});
        return FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", "YES"}, {"userId", "g7"}}}});
    });
    auto page = openAttendance();
    find<QAbstractButton>(page.get(), "training-attendance-add-guest")->click();
    settle();
    TrainingGuestEditor* editor = page->guestEditor();
    ASSERT_TRUE(editor);
    // The saved guests come with a request of their own, so the offer is complete only after that
    // load has ended.
    ASSERT_TRUE(waitFor([&] { settle(); return !editor->isLoadingGuests(); }));
    QStringList offered;
    for (const PredefinedGuest& g : editor->offeredGuests())
        offered << g.name;
    EXPECT_EQ(offered, (QStringList{"Ida"})); // "ana" by name, "Old" by identifier
    editor->setName("Ida");
    find<BCButton>(editor, "training-guest-save")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !editor->isSaving(); }));
    // The editor stays open with the name in place after a refusal. Retry can therefore send the
    // same name again without any typing, which gives "Ida" twice in `added`; the success then
    // closes the editor.
    ASSERT_TRUE(editor->error());
    EXPECT_EQ(editor->name(), "Ida");
    find<BCButton>(editor, "trainingNoticeRetry")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !page->addingGuest(); }));
    EXPECT_EQ(added, (QStringList{"Ida", "Ida"}));
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Guest added"));
}

TEST_F(TrainingInspectorTest, TheTeamGeneratorSelectsGeneratesAndFollowsTheAttendance) {
    signInAs("COACH");
    // The points are chosen so that the totals tell the groups apart and reach the singular: Ana
    // and Bea make 5 + 4 = 9, and Gus alone makes 1.
    players = QJsonArray{QJsonObject{{"id", "u2"}, {"name", "Ana"}, {"points", 5}},
                         QJsonObject{{"id", "g1"}, {"name", "Gus"}, {"points", 1}},
                         QJsonObject{{"id", "u3"}, {"name", "Bea"}, {"points", 4}}};
    people[1].status = QString("YES"); // Bea is going too
    QJsonObject request;
    // The groups are fixed and do not depend on the request. The request is kept so that the test
    // can check separately what the page asked for.
    transport->on("POST", kApi + "events/e1/teams", [&](const HTTPRequest& r) {
        request = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"groups", QJsonArray{
            QJsonObject{{"id", 1}, {"players", QJsonArray{players[0], players[2]}}},
            QJsonObject{{"id", 2}, {"players", QJsonArray{players[1]}}}}}});
    });
    TrainingGroupsInspector page(*store, "e1", &host);
    page.show();
    ASSERT_TRUE(waitFor([&] { settle(); return page.lineupIsReady(); }));
    EXPECT_EQ(page.draft().selectedIDs.size(), 3); // the first lineup is selected in full
    EXPECT_EQ(find<QLabel>(&page, "plannerTeamsSelectedCount")->text(), "Players (3/3)");
    EXPECT_EQ(find<QPushButton>(&page, "plannerTeamsSelectAll")->text(), "Clear selection");
    // Three players cannot be split evenly into pairs, hence the hint. The second segment makes
    // the groups three strong, as the request's groupSize confirms, and three players fill one
    // group exactly, so the hint goes.
    EXPECT_TRUE(find<QLabel>(&page, "plannerTeamsOddPairs")->isVisible());
    find<BCSegmentedControl>(&page, "plannerTeamsGroupSize")->segment(1)->click();
    settle();
    EXPECT_TRUE(findAll(&page, "plannerTeamsOddPairs").isEmpty());

    find<BCButton>(&page, "plannerTeamsGenerate")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !page.draft().groups.isEmpty(); }));
    EXPECT_EQ(request["groupSize"].toInt(), 3);
    EXPECT_EQ(request["userIds"].toArray().size(), 3);
    // The search is narrowed to the group first, because every group has a label named
    // plannerTeamsGroupTotal.
    EXPECT_EQ(find<QLabel>(find<QWidget>(&page, "plannerTeamsGroup-1"), "plannerTeamsGroupTotal")->text(), "9 Team Points");
    EXPECT_EQ(find<QLabel>(&page, "plannerTeamsGroup-2-Player-g1")->text(), "Gus");
    // Counts of one say their noun once: a player's points and a group's total.
    EXPECT_EQ(find<QLabel>(find<QWidget>(&page, "plannerTeamsGroup-2"), "plannerTeamsGroupTotal")->text(), "1 Team Point");
    QStringList points;
    // Collects singular and plural alike, since "Team Points" contains "Team Point". The checks
    // below use QStringList::contains, which compares whole strings, so "1 Team Points" does not
    // count as a match for "1 Team Point".
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->isVisibleTo(&page) && label->text().contains("Team Point"))
            points << label->text();
    EXPECT_TRUE(points.contains("1 Team Point")) << points.join(" | ").toStdString();
    EXPECT_FALSE(points.contains("1 Team Points")) << points.join(" | ").toStdString();
    QStringList lonely;
    for (QLabel* label : find<QWidget>(&page, "plannerTeamsGroup-2")->findChildren<QLabel*>())
        lonely << label->text();
    EXPECT_TRUE(lonely.contains("Unpaired"));
    EXPECT_EQ(find<BCButton>(&page, "plannerTeamsGenerate")->text(), "Regenerate groups");

    // Clearing the selection drops the groups and explains why nothing can be generated.
    find<QPushButton>(&page, "plannerTeamsSelectAll")->click();
    settle();
    EXPECT_TRUE(page.draft().groups.isEmpty());
    EXPECT_EQ(find<QLabel>(&page, "plannerTeamsHint")->text(), "Select at least two Going attendees.");
    EXPECT_FALSE(find<BCButton>(&page, "plannerTeamsGenerate")->isEnabled());
    // Selects all three again, so that Bea is selected when she leaves the Going members.
    // Otherwise the last check would hold without proving anything.
    page.toggleSelectAll();

    // Bea leaving the Going members leaves the lineup at once, before the reload.
    people[1].status = QString("NO");
    players = QJsonArray{players[0], players[1]};
    plannerTasks().keep(store->loadAttendance("e1"));
    // Waits for both: two candidates left, and a lineup that is ready again after the attendance
    // changed. The selection is checked after that and must have lost u3 along with the candidate.
    ASSERT_TRUE(waitFor([&] { settle(); return page.draft().candidates.size() == 2 && page.lineupIsReady(); }));
    EXPECT_FALSE(page.draft().selectedIDs.contains("u3"));
}

TEST_F(TrainingInspectorTest, TheGuestsPageRemindsCopiesAndSumsUp) {
    struct Line {
        QJsonArray guests;
        QString text;
    };
    const auto guest = [](const QString& id, const QString& status, const QString& channel = "PUSH",
                          std::optional<int> position = std::nullopt) {
        QJsonObject g{{"id", id}, {"name", "Guest " + id}, {"status", status}, {"channel", channel}};
        if (position)
            g.insert("waitlistPosition", *position);
        return g;
    };
    // The places add up: 5 members and 2 guests Going plus 5 open make 12. They are given apart
    // from the guests, so changing the list of guests does not change the places.
    const auto sheetWith = [](const QJsonArray& guests, bool invitation = true) {
        QJsonObject sheet{{"places", QJsonObject{{"maxPlayers", 12}, {"teamMembersGoing", 5}, {"guestsGoing", 2},
                                                 {"openPlaces", 5}}},
                          {"draft", QJsonObject{{"maxPlayers", 12}, {"message", "Come along"}}},
                          {"candidates", QJsonArray{}}};
        if (invitation)
            sheet.insert("invitation", QJsonObject{{"id", "i1"}, {"maxPlayers", 12}, {"message", "Come & play"},
                                                   {"sentAt", "2026-03-01T17:30:00Z"}, {"reminders", 0},
                                                   {"ended", false}, {"guests", guests}});
        return sheet;
    };
    // "7 of 12" is 5 + 2 from the places and stays the same whatever the list holds. "Invited"
    // counts everyone on the list, so two Going, one waiting and one open make 4. A part that
    // would be zero is left out, as "waiting" is in the second line.
    for (const Line& l : {Line{{guest("a", "GOING"), guest("b", "GOING"), guest("c", "WAITLISTED"), guest("d", "INVITED")},
                               QString::fromUtf8("7 of 12 spots taken · 4 invited, 2 going, 1 waiting")},
                          Line{{guest("a", "GOING"), guest("d", "INVITED")},
                               QString::fromUtf8("7 of 12 spots taken · 2 invited, 1 going")},
                          Line{{}, QString::fromUtf8("7 of 12 spots taken · no guests invited")}}) {
        const auto sheet = coding::decode<GuestInvitationSheet>(QJsonDocument(sheetWith(l.guests)).toJson(), coding::wire());
        EXPECT_EQ(TrainingGuestsSummary::summaryLine(sheet), l.text);
    }
    // Only a count of one uses the singular; zero takes the plural, as "Reminded 0 guests." shows.
    EXPECT_EQ(TrainingGuestsInspector::remindTitle(1), "Remind the open one");
    EXPECT_EQ(TrainingGuestsInspector::remindTitle(3), "Remind the 3 open ones");
    EXPECT_EQ(TrainingGuestsInspector::remindedText(1), "Reminded 1 guest.");
    EXPECT_EQ(TrainingGuestsInspector::remindedText(0), "Reminded 0 guests.");
    const auto waiting = TrainingGuestsInspector::waitlist(coding::decode<GuestInvitationSheet>(
        QJsonDocument(sheetWith({guest("x", "WAITLISTED", "PUSH", 3), guest("y", "WAITLISTED"),
                                 guest("z", "WAITLISTED", "PUSH", 2)}))
            .toJson(),
        coding::wire()));
    QStringList order;
    for (const auto& g : waiting)
        order << g.id;
    // y has no position and comes first, followed by the others in rising order: z with 2, then x
    // with 3. The input order x, y, z makes sure that the list is really sorted.
    EXPECT_EQ(order, (QStringList{"y", "z", "x"}));

    signInAs("COACH");
    // Three open invitations, one for each channel, and one guest by e-mail who is already Going.
    // This separates the two rules tested below: who can be reminded and who has a link to copy.
    const QJsonArray invited{guest("p", "INVITED", "PUSH"), guest("e", "INVITED", "EMAIL"), guest("w", "INVITED", "WHATSAPP"),
                             guest("g", "GOING", "EMAIL")};
    transport->on("GET", kApi + "events/e1/guest-invitation",
                  [&](const HTTPRequest&) { return FakeReply::json(200, sheetWith(invited)); });
    transport->on("POST", kApi + "events/e1/guest-invitation/remind",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"reminded", 2}}); });
    int shares = 0;
    // The first request for a link fails and the second succeeds, so one test covers the error and
    // the recovery from it.
    transport->on("GET", kApi + "events/e1/guest-invitation/guests/*", [&](const HTTPRequest&) {
        if (++shares == 1)
            return serverError(500, "Broken");
        return FakeReply::json(200, QJsonObject{{"share", QJsonObject{{"kind", "ANSWER"}, {"url", "https://example.test/g/e"},
                                                                      {"text", "Come along https://example.test/g/e"}}}});
    });
    // The C locale of a terminal without LANG: its own short time form has seconds.
    QLocale::setDefault(QLocale::c());
    // Built after the default locale is set, since the labels with times are formatted under the
    // locale in force at that moment.
    TrainingGuestsInspector page(*store, "e1", &host);
    page.resize(480, 900);
    page.show();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&page, "training-guest-").isEmpty(); }));
    const QString sent = find<QLabel>(&page, "training-guests-sent")->text();
    // The pattern checks the form, hours and minutes without seconds. The comparison after it
    // checks the value; alone it would also pass if shortTimeText itself returned seconds.
    EXPECT_TRUE(QRegularExpression("^sent \\d{1,2}:\\d{2}$").match(sent).hasMatch()) << sent.toStdString();
    EXPECT_EQ(sent, "sent " + shortTimeText(QDateTime(QDate(2026, 3, 1), QTime(17, 30), QTimeZone::utc())));
    EXPECT_EQ(find<QLabel>(&page, "training-guests-taken")->text(), "7");
    auto* remind = find<QPushButton>(&page, "training-remind-guests");
    EXPECT_TRUE(remind->text().endsWith("Remind the 2 open ones")); // push and e-mail, never WhatsApp
    QStringList copyable;
    for (QWidget* w : findAll(&page, "training-copy-guest-link-"))
        copyable << w->objectName();
    // Guest p is reached by push and has no link to copy, and g has already answered. That leaves
    // the open invitations by e-mail and WhatsApp, while the reminder covers push and e-mail.
    EXPECT_EQ(copyable, (QStringList{"training-copy-guest-link-e", "training-copy-guest-link-w"}));
    remind->click();
    ASSERT_TRUE(waitFor([&] { settle(); return page.notice().has_value(); }));
    EXPECT_EQ(find<QLabel>(&page, "training-guests-notice")->text(), "Reminded 2 guests.");
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Reminded 2 guests."));

    // A known text is put on the clipboard first, so the test can tell that a failed request
    // leaves it alone and neither empties nor overwrites it.
    QGuiApplication::clipboard()->setText("before");
    find<QPushButton>(&page, "training-copy-guest-link-e")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&page, "training-copy-guest-error").isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    find<QPushButton>(&page, "training-copy-guest-link-e")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return find<QPushButton>(&page, "training-copy-guest-link-e")->text().endsWith("Copied"); }));
    // What is copied is the whole message with the link inside it, the share's "text", and not the
    // bare "url". The error from the first attempt has to be gone by then.
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), "Come along https://example.test/g/e");
    EXPECT_TRUE(findAll(&page, "training-copy-guest-error").isEmpty());
    QGuiApplication::clipboard()->clear();
}

TEST_F(TrainingInspectorTest, TheGuestsCardFollowsAnswersAndAddedGuests) {
    signInAs("COACH");
    // The server counts the places from the answers it holds.
    transport->on("GET", kApi + "events/e1/guest-invitation", [&](const HTTPRequest&) {
        qint64 members = 0, guests = 0;
        for (const Person& p : people)
            if (p.status == QString("YES"))
                ++(p.guest ? guests : members);
        return FakeReply::json(200, QJsonObject{{"places", QJsonObject{{"maxPlayers", 14}, {"teamMembersGoing", members},
                                                                       {"guestsGoing", guests},
                                                                       {"openPlaces", 14 - members - guests}}},
                                                {"draft", QJsonObject{{"maxPlayers", 14}, {"message", "Come along"}}},
                                                {"candidates", QJsonArray{}}});
    });
    transport->on("POST", kApi + "events/e1/guests", [&](const HTTPRequest&) {
        people.append({"g7", QString("Ida"), QString("YES"), {}, true});
        return FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", "YES"}, {"userId", "g7"}}}});
    });
    auto page = openAttendance([] {});
    // Returns the text of the first label that is visible within the page, skipping any others of
    // that name. Before there is one it returns an empty text, which matches no expected start, so
    // the waits simply go on polling.
    const auto line = [&] {
        const auto labels = findAll(page.get(), "training-guests-summary-line");
        for (QWidget* w : labels)
            if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisibleTo(page.get()))
                return label->text();
        return QString();
    };
    ASSERT_TRUE(waitFor([&] { settle(); return line().startsWith("2 of 14 spots taken"); })) << line().toStdString();

    // Cem goes: the card counts him once the server has his answer.
    find<QToolButton>(page.get(), "training-attendance-u4-YES")->click();
    // The drained queue only says that the answer is stored. The card's new figures need a further
    // request, which is why a wait follows instead of a direct check.
    ASSERT_TRUE(queueDrained(*page));
    EXPECT_TRUE(waitFor([&] { settle(); return line().startsWith("3 of 14 spots taken"); })) << line().toStdString();

    // A guest added here takes a place too.
    find<QAbstractButton>(page.get(), "training-attendance-add-guest")->click();
    settle();
    TrainingGuestEditor* editor = page->guestEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(waitFor([&] { settle(); return !editor->isLoadingGuests(); }));
    auto* name = find<QLineEdit>(editor, "training-guest-name");
    name->setFocus();
    QTest::keyClicks(name, "Ida");
    find<BCButton>(editor, "training-guest-save")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !page->addingGuest(); }));
    EXPECT_TRUE(waitFor([&] { settle(); return line().startsWith("4 of 14 spots taken"); })) << line().toStdString();
}

TEST_F(TrainingInspectorTest, TheGuestsPageButtonsReadInTheDarkAppearance) {
    // Set before the page is built, so the colours come from building in dark. The tests further
    // down cover a page that is already open when the appearance changes.
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    signInAs("COACH");
    const QJsonObject invited{{"id", "e"}, {"name", "Guest e"}, {"status", "INVITED"}, {"channel", "EMAIL"}};
    const QJsonObject sheet{
        {"places", QJsonObject{{"maxPlayers", 12}, {"teamMembersGoing", 5}, {"guestsGoing", 0}, {"openPlaces", 7}}},
        {"draft", QJsonObject{{"maxPlayers", 12}, {"message", "Come along"}}},
        {"candidates", QJsonArray{}},
        {"invitation", QJsonObject{{"id", "i1"}, {"maxPlayers", 12}, {"message", "Come & play"},
                                   {"sentAt", "2026-03-01T17:30:00Z"}, {"reminders", 0}, {"ended", false},
                                   {"guests", QJsonArray{invited}}}}};
    transport->on("GET", kApi + "events/e1/guest-invitation", [&](const HTTPRequest&) { return FakeReply::json(200, sheet); });
    TrainingGuestsInspector page(*store, "e1", &host);
    page.resize(480, 900);
    host.show();
    page.show();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&page, "training-guest-").isEmpty(); }));
    for (const char* id : {"training-copy-guest-link-e", "training-remind-guests"}) {
        auto* button = find<QPushButton>(&page, id);
        // The text only: the icon before it is drawn in the accent colour.
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        // Icon, a gap of 4 and the title are centred as one block, so the title ends half a block
        // to the right of the middle. With a width of 200, an icon of 16 and a title of 100, the
        // block is 120 wide and the title runs from 60 to 160. The rectangle has to leave the icon
        // out, or its accent colour would be measured as text.
        const QRect text(button->width() / 2 + (button->iconSize().width() + 4 + textWidth) / 2 - textWidth, 0, textWidth,
                         button->height());
        // 4.5 to 1 is the least contrast that WCAG level AA asks for text of normal size.
        EXPECT_GE(testsupport::ui::textContrast(button, text), 4.5) << id << " " << button->text().toStdString();
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// The attendance page built in light and then switched to dark paints the dark colours: the
// toast's card, the chosen answers' fills and glyphs, and the Undo button's text on the card.
TEST_F(TrainingInspectorTest, TheAttendancePageFollowsASwitchToTheDarkAppearance) {
    signInAs("COACH");
    auto page = openAttendance();
    // Gives the page what is looked at later: a toast on the card, and Bea's NO as a chosen answer
    // beside Ana's YES. The reason field it opens is closed again so that only one change is
    // saved.
    page->select(ResponseStatus::notGoing, entry(*page, "u3"));
    page->cancelReason();
    ASSERT_TRUE(queueDrained(*page));
    auto* toast = find<QWidget>(page.get(), "training-attendance-toast");
    ASSERT_TRUE(waitFor([&] { return toast->isVisible(); }));

    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    // Cuts the widget out of a picture of the whole window, so whatever is painted behind it is
    // included. The rectangle is in widget coordinates and the copy works in image pixels; the two
    // agree at a device pixel ratio of 1.
    const auto shown = [&](QWidget* w) {
        QWidget* window = w->window();
        return window->grab().toImage().copy(QRect(w->mapTo(window, QPoint()), w->size()));
    };
    const QImage card = shown(toast);
    // The rectangle is drawn in by 4 on every side, so the card's edge does not take part in
    // finding its background.
    EXPECT_EQ(testsupport::ui::backgroundOf(card, card.rect().adjusted(4, 4, -4, -4)),
              BC::Colors::raised.resolve(BCColorScheme::dark));
    auto* undo = find<QPushButton>(page.get(), "training-attendance-undo");
    EXPECT_GE(testsupport::ui::textContrast(undo, 2), 4.5);

    // One answer button with the two colours it should paint. Both are kept unresolved, because
    // the check needs the ink in its dark and its light form.
    struct Case {
        const char* id;
        BCColor fill;
        BCColor ink;
    };
    // A chosen positive answer, a chosen negative one and one that is not chosen. Ana's NO covers
    // the third case, as her answer is YES.
    const QList<Case> cases{{"training-attendance-u2-YES", BC::Colors::successSurface, BC::Colors::success},
                            {"training-attendance-u3-NO", BC::Colors::dangerSurface, BC::Colors::danger},
                            {"training-attendance-u2-NO", BC::Colors::inset, BC::Colors::subtle}};
    for (const Case& c : cases) {
        const QImage segment = shown(find<QToolButton>(page.get(), c.id));
        EXPECT_EQ(testsupport::ui::backgroundOf(segment, segment.rect()), c.fill.resolve(BCColorScheme::dark)) << c.id;
        // The glyph: the pixel farthest from the fill is nearer the dark ink than the light one.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const QColor fill = c.fill.resolve(BCColorScheme::dark);
        // Starts at the fill, which has distance 0, so any other pixel replaces it. Smoothed edges
        // mix ink and fill, so the farthest pixel is the purest ink there is. A thin glyph may
        // never reach the full ink, which is why the check asks which ink is nearer and not for an
        // exact match.
        QColor glyph = fill;
        for (int y = 0; y < segment.height(); ++y)
            for (int x = 0; x < segment.width(); ++x)
                if (distance(segment.pixelColor(x, y), fill) > distance(glyph, fill))
                    glyph = segment.pixelColor(x, y);
        EXPECT_LT(distance(glyph, c.ink.resolve(BCColorScheme::dark)), distance(glyph, c.ink.resolve(BCColorScheme::light)))
            << c.id;
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// A guest's response editor built in light and switched to dark draws "Remove guest from
// training" as one built in dark does: in the dark danger colour.
TEST_F(TrainingInspectorTest, TheGuestsRemoveButtonFollowsASwitchToTheDarkAppearance) {
    signInAs("COACH");
    people.append({"g2", QString("Gia"), QString("YES"), {}, true});
    // Opens the guest's editor and returns the button once it is visible, as a picture taken
    // earlier would not show it. It is used for both pages, so the two buttons are reached by the
    // same steps.
    const auto removeButton = [&](TrainingAttendanceInspector& page) {
        page.editResponse(entry(page, "g2"));
        settle();
        EXPECT_TRUE(page.responseEditor());
        auto* button = find<BCButton>(page.responseEditor(), "training-remove-guest");
        EXPECT_TRUE(waitFor([&] { settle(); return button->isVisible(); }));
        return button;
    };
    const auto shown = [](QWidget* w) {
        QWidget* window = w->window();
        return window->grab().toImage().copy(QRect(w->mapTo(window, QPoint()), w->size()));
    };
    auto page = openAttendance();
    BCButton* switched = removeButton(*page);
    const QImage light = shown(switched);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    const QImage after = shown(switched);
    // The first page has to go before the second is built: both are children of the same host, and
    // the pictures are cut from the host's window, where the old page could show as well.
    page.reset();
    auto fresh = openAttendance();
    const QImage dark = shown(removeButton(*fresh));
    // Guards the comparison that follows. If the appearance had no effect on the button at all,
    // the switched and the fresh picture would be equal too, and the test would prove nothing.
    EXPECT_NE(light, dark);
    EXPECT_EQ(after, dark);
    // The title: the pixel farthest from the button's fill is nearer the dark danger than the light one.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Drawn in by 3 on every side to keep the button's edge out. What remains is the title on the
    // fill, so the most frequent difference from the fill comes from the letters.
    const QColor fill = testsupport::ui::backgroundOf(after, after.rect().adjusted(3, 3, -3, -3));
    QColor glyph = fill;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (distance(after.pixelColor(x, y), fill) > distance(glyph, fill))
                glyph = after.pixelColor(x, y);
    EXPECT_LT(distance(glyph, BC::Colors::danger.resolve(BCColorScheme::dark)),
              distance(glyph, BC::Colors::danger.resolve(BCColorScheme::light)))
        << glyph.name().toStdString();
    BCEnvironment::instance().setPreferredAppearance(QString());
}

TEST_F(TrainingInspectorTest, TheDetailsPageShowsWhatTheTrainingHasAndTheCoachesLinks) {
    signInAs("COACH");
    // The last two fields say whether the place and the description are expected to have a label
    // on the page.
    struct Case {
        std::optional<QString> location;
        std::optional<QString> description;
        bool place;
        bool text;
    };
    // Text made only of spaces or line breaks counts as missing and gets no label, just like a
    // null one. Text with content is shown as it was entered: " Hall 2 " keeps its outer spaces in
    // the label.
    for (const Case& c : {Case{std::nullopt, std::nullopt, false, false}, Case{QString(" \n "), QString("  "), false, false},
                          Case{QString(" Hall 2 "), QString("Bring shoes"), true, true}}) {
        Event training = listed("e1");
        training.title = "Serve night";
        training.location = c.location;
        training.description = c.description;
        TrainingEventInspector page(*store, training, &host);
        EXPECT_EQ(find<QLabel>(&page, "trainingEventTitle")->text(), "Serve night");
        EXPECT_EQ(!findAll(&page, "trainingEventPlace").isEmpty(), c.place);
        EXPECT_EQ(!findAll(&page, "trainingEventDescription").isEmpty(), c.text);
        if (c.place) {
            EXPECT_TRUE(find<QLabel>(&page, "trainingEventPlace")->text().endsWith(" Hall 2 "));
        }
        EXPECT_EQ(find<QPushButton>(&page, "trainingEventAttendance")->text(), "Manage attendance");
        // isHidden() and not isVisible(), because this page is never shown: isVisible() would be
        // false for each of its widgets, while isHidden() tells only whether the button itself was
        // hidden.
        EXPECT_FALSE(find<QPushButton>(&page, "trainingEventPointAwards")->isHidden());
    }

    // The recording link needs an active COACH membership and a grant for this training and team.
    const Event training = listed("e1");
    const LocalVideoGrant grant{"u1", "t1", "e1", "Training", now};
    // Same user and training, but another team. On its own it gives no link, and in front of the
    // matching grant it must be passed over and not end the search.
    const LocalVideoGrant otherTeam{"u1", "t2", "e1", "Training", now};
    EXPECT_TRUE(TrainingEventInspector::videoGrant(*store, training, {otherTeam, grant}));
    EXPECT_FALSE(TrainingEventInspector::videoGrant(*store, training, {otherTeam}));
    restart();
    signInAs("PLAYER", user("u1", QString("ADMIN")));
    // The store counts an administrator as a coach, so isCoach() alone would not do as the
    // condition for the link. The same grant that worked for the team's coach is refused here,
    // because the membership is that of a player.
    EXPECT_TRUE(store->isCoach());
    EXPECT_FALSE(TrainingEventInspector::videoGrant(*store, training, {grant})); // an admin is no team coach
    restart();
    signInAs("PLAYER");
    // A plain player gets the same button with another title, as they may look at the attendance
    // but not change it, and the link to the point awards is hidden.
    TrainingEventInspector page(*store, training, &host);
    EXPECT_EQ(find<QPushButton>(&page, "trainingEventAttendance")->text(), "View attendance");
    EXPECT_TRUE(find<QPushButton>(&page, "trainingEventPointAwards")->isHidden());
}
