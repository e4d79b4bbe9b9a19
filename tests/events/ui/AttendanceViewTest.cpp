// The attendance screen with its filters and rows, the add-guest sheet, and the coach's
// sections of the response sheet (position, guest removal and conversion).
#include "EventViewFixture.h"

#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "events/ui/AddGuestView.h"
#include "support/ui/FormChecks.h"
#include "events/ui/AttendanceEntryRow.h"
#include "events/ui/AttendanceFilters.h"
#include "events/ui/AttendanceView.h"
#include "events/ui/EventViewSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace eventviewtest;
using testsupport::await;
using testsupport::spinUntil;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Drives the attendance screen and the sheets it opens against a fake transport, checking rows,
// counts, texts and the requests sent. The fixture holds the server's answer as JSON members, and
// its handlers read them when a request arrives, so a test can change the data midway and have the
// next load show it. Tests sign in first, because the role decides what is shown, then open the
// view and wait for the store to finish loading. Writes are checked through the recorded requests
// and the state of the sheet afterwards.
QJsonObject attendanceViewPerson(const QString& id, std::optional<QString> name, std::optional<QString> email,
                                 bool guest = false) {
    QJsonObject user{{"id", id}, {"isGuest", guest}};
    // A missing name or e-mail leaves its key out of the object, which differs from a blank one:
    // u2 has neither key, while g2 carries a name of three spaces.
    if (name)
        user.insert("name", *name);
    if (email)
        user.insert("email", *email);
    return user;
}

class AttendanceViewTest : public EventViewTest {
protected:
    // The answers are listed out of display order on purpose of the sorting check: maybe, yes,
    // yes, no. Zoë and ZOEY differ in accent and case, Gus has a reason of spaces only, and g2 has
    // a blank name beside an e-mail address. Removing by index depends on this order, with Gus at
    // index 1.
    QJsonArray answered{
        QJsonObject{{"id", "r1"}, {"status", "MAYBE"}, {"user", attendanceViewPerson("u3", QString("Zoë"), std::nullopt)}},
        QJsonObject{{"id", "r2"}, {"status", "YES"}, {"reason", "  "},
                    {"user", attendanceViewPerson("g1", QString("Gus"), std::nullopt, true)}},
        QJsonObject{{"id", "r3"}, {"status", "YES"}, {"reason", "after work"},
                    {"user", attendanceViewPerson("u4", QString("ZOEY"), std::nullopt)}},
        QJsonObject{{"id", "r4"}, {"status", "NO"},
                    {"user", attendanceViewPerson("g2", QString("   "), QString("mail@guest.test"), true)}}};
    // People without an answer arrive as bare users, with no status or response identifier around
    // them.
    QJsonArray waiting{attendanceViewPerson("u2", std::nullopt, std::nullopt)};
    // u3 has an event position that differs from the season one, while u4 has a season position
    // alone. The row text and the position picker are checked against these two cases.
    QJsonArray positions{QJsonObject{{"userId", "u3"}, {"seasonPosition", "SETTER"}, {"eventPosition", "LIBERO"},
                                     {"position", "LIBERO"}, {"secondaryPositions", QJsonArray{}}},
                         QJsonObject{{"userId", "u4"}, {"secondaryPositions", QJsonArray{}}, {"seasonPosition", "WING_SPIKER"}}};
    // Tests may replace this handler to fail or empty the list. The default captures the fixture,
    // not copies of the arrays, so later edits to them reach the next reply. The "/attendees" path
    // returns answers only; the other path adds the people without an answer and the positions.
    std::function<FakeReply(const HTTPRequest&)> attendance = [this](const HTTPRequest& r) {
        if (r.url.path().endsWith("/attendees"))
            return FakeReply::json(200, QJsonObject{{"attendees", answered}});
        return FakeReply::json(200, QJsonObject{{"attendees", answered}, {"noResponse", waiting}, {"positions", positions}});
    };
    // Parent of the views under test. As a fixture member it outlives the view that a test body
    // holds in a unique_ptr, so the view is deleted by its own pointer and not a second time by
    // its parent.
    QWidget host;

    void SetUp() override {
        EventViewTest::SetUp();
        // The handler looks up the attendance member on each call, so a test can assign a new one
        // after this point and still have it used.
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance") || path.endsWith("/attendees"))
                return attendance(r);
            // Each previous guest tests one rule: "Old" shares only the identifier g1 with a
            // listed guest, "gus" shares only a name with Gus, and Ida shares neither.
            if (path.endsWith("/guests"))
                return FakeReply::json(200, QJsonObject{{"guests", QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Old"}},
                                                                             QJsonObject{{"id", "p2"}, {"name", "gus"}},
                                                                             QJsonObject{{"id", "p3"}, {"name", "Ida"}}}}});
            return FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"), viewerStatus));
        };
        host.resize(800, 900);
        host.show();
        // The announcer is one shared instance, so an announcement left by an earlier test could
        // otherwise satisfy a later check.
        BCAnnouncer::instance().clear();
    }

    // Returns a view whose first load has succeeded. The wait needs the event's attendees in the
    // store and its loading mark gone; a failing load would not put attendees there, so a test of
    // failures has to build the view itself.
    std::unique_ptr<AttendanceView> open() {
        auto view = std::make_unique<AttendanceView>(*store, "e1", &host);
        view->resize(700, 800);
        view->show();
        EXPECT_TRUE(waitFor([&] { settle(); return store->attendees().contains("e1") && !store->loadingAttendance().contains("e1"); }));
        settle();
        return view;
    }
    // Keeps the order of the visible entries, so comparing the result checks sorting as well as
    // filtering.
    QStringList shownIDs(const AttendanceView& view) const {
        QStringList ids;
        for (const AttendanceEntry& e : view.visibleEntries())
            ids << e.user.id;
        return ids;
    }
    // The chip is found by its raw filter name, which stays the same while the count in its text
    // changes.
    static QString chipText(const QWidget* view, const QString& raw) {
        return find<QPushButton>(view, "attendance-filter-" + raw)->text();
    }
};

TEST_F(AttendanceViewTest, ACoachSeesEveryoneSortedCountedAndSearchable) {
    signInAs("COACH");
    auto view = open();
    // Going, maybe, not going, then no answer; names in the locale's order within each.
    EXPECT_EQ(shownIDs(*view), (QStringList{"g1", "u4", "u3", "g2", "u2"}));
    // Four answers and one person without an answer make 5; Gus and ZOEY make the 2 under Going.
    EXPECT_EQ(chipText(view.get(), "All"), "All 5");
    EXPECT_EQ(chipText(view.get(), "Going"), "Going 2");
    EXPECT_EQ(chipText(view.get(), "No response"), "No response 1");
    EXPECT_EQ(findAll(view.get(), "attendance-member-").size(), 5);

    // Accent- and case-insensitive search of the display name only, taken literally.
    view->setSearch("zoe");
    // Both spellings match "zoe", and ZOEY still comes first because going sorts ahead of maybe.
    EXPECT_EQ(shownIDs(*view), (QStringList{"u4", "u3"}));
    view->setSearch("guest.test"); // the blank name falls back to the e-mail address
    EXPECT_EQ(shownIDs(*view), (QStringList{"g2"}));
    view->setSearch("team");
    EXPECT_EQ(shownIDs(*view), (QStringList{"u2"})); // no name nor e-mail: "Team member"
    // "%1" is a placeholder to QString::arg, so this also shows that the typed text is not treated
    // as one. No name contains it, and the list must be empty.
    view->setSearch("%1");
    settle();
    EXPECT_TRUE(shownIDs(*view).isEmpty());
    EXPECT_EQ(find<QLabel>(view.get(), "attendance-empty")->text(), "No attendees match your search or filter.");

    // Counts stay those of the whole list while a filter is chosen.
    view->setSearch("");
    find<QPushButton>(view.get(), "attendance-filter-Going")->click();
    settle();
    EXPECT_EQ(view->filter(), AttendanceFilter::going);
    EXPECT_EQ(shownIDs(*view), (QStringList{"g1", "u4"}));
    // The one maybe is u3, whom the Going filter hides at this moment; a count taken from the
    // visible rows would read 0.
    EXPECT_EQ(chipText(view.get(), "Maybe"), "Maybe 1");

    // Rows: the secondary lines, the divider rule and the disabled state during a save.
    auto* zoe = find<QPushButton>(view.get(), "attendance-member-u4");
    EXPECT_EQ(zoe->findChild<AttendanceEntryRow*>()->detailText(), "after work");
    auto* gus = find<QPushButton>(view.get(), "attendance-member-g1");
    // Gus's reason is two spaces. It counts as no reason, so the row says "Guest" and not a blank
    // line.
    EXPECT_EQ(gus->findChild<AttendanceEntryRow*>()->detailText(), "Guest");
    view->setFilter(AttendanceFilter::maybe);
    settle();
    // u3 gave no reason and is no guest, so the line tells of the position set for this event,
    // LIBERO in place of SETTER.
    EXPECT_EQ(find<QPushButton>(view.get(), "attendance-member-u3")->findChild<AttendanceEntryRow*>()->detailText(),
              "Position for this event");
    // Rows mark a divider with a dynamic property. Widgets without it return an invalid QVariant,
    // which reads as false and adds 0.
    int dividers = 0;
    for (QWidget* w : view->findChildren<QWidget*>())
        dividers += w->property("divider").toBool() ? 1 : 0;
    EXPECT_EQ(dividers, 0); // one row, no divider above it
    // Marks the event as being saved directly in the store, so the disabled state can be checked
    // without a request in flight. The mark is taken away again at the end.
    store->editSaving([](auto& set) { set.insert("e1"); });
    settle();
    EXPECT_FALSE(find<QPushButton>(view.get(), "attendance-member-u3")->isEnabled());
    store->setSaving({});
}

// The filter chips keep their whole titles: in a narrow screen their row scrolls sideways in a
// strip that shows the chips' whole height, and that keeps no room for a scroll bar it lacks.
TEST_F(AttendanceViewTest, TheFilterChipsScrollSidewaysOnlyInANarrowScreen) {
    signInAs("COACH");
    auto view = open();
    // One view is resized from wide to narrow, so the scroll bar also has to appear on a screen
    // that is already laid out.
    for (const int width : {700, 320}) {
        SCOPED_TRACE(width);
        view->resize(width, 800);
        settle();
        auto* chip = find<QPushButton>(view.get(), "attendance-filter-No response");
        QWidget* row = chip->parentWidget();
        // A scroll area's content sits inside its viewport, so the strip is two parents above the
        // row of chips.
        auto* strip = qobject_cast<QScrollArea*>(row->parentWidget()->parentWidget());
        ASSERT_TRUE(strip);
        // Whether scrolling is needed is worked out from the row's own minimum width. The next
        // check then pins the result: no at 700, yes at 320.
        const bool sideways = row->minimumSizeHint().width() > strip->width();
        EXPECT_EQ(sideways, width < 400) << "the chips fit a wide screen";
        EXPECT_EQ(strip->horizontalScrollBar()->isVisible(), sideways);
        // Maps the chip's bottom edge into the viewport's coordinates; a larger value than the
        // viewport's height would mean the chip is cut off below.
        EXPECT_GE(strip->viewport()->height(), chip->mapTo(strip->viewport(), QPoint(0, chip->height())).y())
            << "the chips show whole";
        EXPECT_EQ(strip->height(), row->sizeHint().height() + (sideways ? strip->horizontalScrollBar()->height() : 0))
            << "as high as the chips, and no band for a scroll bar it lacks";
    }
}

TEST_F(AttendanceViewTest, AMemberSeesOnlyTheAnswersAndCannotEdit) {
    signInAs("PLAYER");
    auto view = open();
    // These are the buttons a coach presses to open a response sheet, so a member has nothing to
    // press.
    EXPECT_TRUE(findAll(view.get(), "attendance-member-").isEmpty());
    EXPECT_TRUE(findAll(view.get(), "attendance-filter-No response").isEmpty());
    // u2 has not answered and is left out, so the count is the four answers and not 5.
    EXPECT_EQ(chipText(view.get(), "All"), "All 4");
    bool footnote = false;
    // isVisibleTo asks whether the label would show if the view were shown, so a label that exists
    // but is hidden does not count.
    for (QLabel* label : view->findChildren<QLabel*>())
        footnote = footnote || (label->text() == "Only people who answered appear here." && label->isVisibleTo(view.get()));
    EXPECT_TRUE(footnote);
    bool addGuest = false;
    for (QAbstractButton* b : view->findChildren<QAbstractButton*>())
        addGuest = addGuest || (b->text() == "Add guest" && b->isVisibleTo(view.get()));
    EXPECT_FALSE(addGuest);
}

TEST_F(AttendanceViewTest, FailuresShowTheirRecoveryAndEmptyListsSayWhy) {
    signInAs("COACH");
    // Set before the view is built, so that its very first load fails.
    attendance = [](const HTTPRequest&) { return storetest::offline(); };
    auto view = std::make_unique<AttendanceView>(*store, "e1", &host);
    view->show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->attendeeErrors().contains("e1"); }));
    settle();
    bool errorShown = false;
    for (auto* block : view->findChildren<eventsui::RecoveryBlock*>())
        errorShown = errorShown || (block->title() == QString::fromUtf8("Attendance couldn’t refresh") && block->isVisibleTo(view.get()));
    EXPECT_TRUE(errorShown);
    // Nothing was loaded before the failure, so the chip counts 0 while the error block stands
    // beside it.
    EXPECT_EQ(chipText(view.get(), "All"), "All 0");

    answered = {};
    waiting = {};
    // Now the server answers with two empty lists and no positions key, which the refresh must
    // accept.
    attendance = [this](const HTTPRequest& r) {
        return FakeReply::json(200, QJsonObject{{"attendees", answered}, {"noResponse", waiting}});
        Q_UNUSED(r);
    };
    await(view->refresh());
    settle();
    // With no search or filter set, an empty list has its own words, unlike the "match your search
    // or filter" text.
    EXPECT_EQ(find<QLabel>(view.get(), "attendance-empty")->text(), "No attendees yet.");
}

TEST_F(AttendanceViewTest, TappingAGuestOpensItsSheetAndConversionSendsOnlyItsOwnName) {
    signInAs("COACH");
    // The reply echoes the guest's identifier from the request, so the new member stands for the
    // same person.
    transport->on("POST", storetest::kApi + "teams/t1/members", [](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"member", QJsonObject{
            {"id", "m1"}, {"userId", body["guestUserId"]}, {"role", "PLAYER"}, {"status", "ACTIVE"},
            {"user", QJsonObject{{"id", body["guestUserId"]}, {"isGuest", false}, {"isUnclaimed", true}}}}}});
    });
    auto view = open();
    // A guest shown by the e-mail address: the draft carries no own name.
    find<QPushButton>(view.get(), "attendance-member-g2")->click();
    settle();
    ASSERT_TRUE(view->responseSheet());
    ResponseSheet* sheet = view->responseSheet();
    EXPECT_EQ(sheet->draft().memberName, "mail@guest.test");
    // The draft starts from the stored answer: "NO" becomes notGoing, and the absent reason
    // becomes an empty string.
    EXPECT_EQ(sheet->draft().previous, ResponseStatus::notGoing);
    EXPECT_EQ(sheet->draft().previousReason, "");
    EXPECT_TRUE(sheet->draft().isGuest);
    // The name shown is only the fallback address, so the draft must record that the guest has no
    // name of their own.
    EXPECT_FALSE(sheet->draft().ownName);
    EXPECT_FALSE(find<QWidget>(sheet, "response-event-position")->isVisibleTo(sheet));
    find<BCButton>(sheet, "convert-guest-button")->click();
    ASSERT_TRUE(sheet->currentAlert());
    EXPECT_EQ(sheet->currentAlert()->text(), "Convert mail@guest.test to team member?");
    BCAlert::button(sheet->currentAlert(), "Convert")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !view->responseSheet(); }));
    const auto post = transport->matching("POST", storetest::kApi + "teams/t1/members");
    ASSERT_EQ(post.size(), 1);
    // The whole body is compared, so a name key holding the address would fail here.
    EXPECT_EQ(FakeTransport::bodyObject(post.first()), (QJsonObject{{"guestUserId", "g2"}}));
}

TEST_F(AttendanceViewTest, ACoachSetsAMembersPositionAndRemovesAGuestWithConfirmation) {
    signInAs("COACH");
    // The reply is held until the test releases it, which leaves time to look at the picker during
    // the write. It returns the position that was sent.
    transport->on("PUT", storetest::kApi + "events/e1/positions/u4", [](const HTTPRequest& r) {
        const QJsonValue position = FakeTransport::bodyObject(r)["position"];
        return storetest::held(FakeReply::json(200, QJsonObject{{"positions", QJsonObject{{"userId", "u4"}, {"secondaryPositions", QJsonArray{}},
                                                                           {"eventPosition", position}, {"position", position}}}}));
    });
    transport->on("DELETE", storetest::kApi + "events/e1/guests/g1",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
    auto view = open();
    view->tapMember("u4");
    settle();
    ResponseSheet* sheet = view->responseSheet();
    ASSERT_TRUE(sheet);
    auto* picker = find<QComboBox>(sheet, "response-event-position");
    ASSERT_TRUE(picker->isVisibleTo(sheet));
    // u4 has a season position but none for the event, so the first entry names the season one.
    EXPECT_EQ(picker->itemText(0), "Season position (Wing Spiker)"); // unknown codes read as words
    // The sheet takes the width its content needs: the picker shows its whole text.
    EXPECT_GE(sheet->width(), 420);
    EXPECT_GE(sheet->width(), sheet->sizeHint().width());
    EXPECT_GE(picker->width(), picker->sizeHint().width());
    EXPECT_EQ(picker->count(), 7);
    EXPECT_EQ(ResponseSheet::positionLabel("MIDDLE"), "Middle blocker");
    sheet->setPosition(QString("LIBERO"));
    // The request must have reached the transport before the release, or there would be no held
    // reply to let go.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_FALSE(picker->isEnabled()); // the store's write is in flight
    transport->release();
    // The store's pending writes are the signal that the save is over; only then are the picker's
    // value and enabled state read.
    ASSERT_TRUE(waitFor([&] { settle(); return store->eventWrites().isEmpty(); }));
    settle();
    EXPECT_EQ(picker->currentData().toString(), "LIBERO");
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Position saved"));
    sheet->close();
    settle();

    view->tapMember("g1");
    settle();
    sheet = view->responseSheet();
    ASSERT_TRUE(sheet);
    // The button has no object name here, so it is found by its text, and the flag tells a missing
    // button from one that was clicked.
    bool removeShown = false;
    for (BCButton* b : sheet->findChildren<BCButton*>())
        if (b->text() == "Remove guest from event" && b->isVisibleTo(sheet)) {
            removeShown = true;
            b->click();
        }
    ASSERT_TRUE(removeShown);
    ASSERT_TRUE(sheet->currentAlert());
    EXPECT_EQ(sheet->currentAlert()->text(), "Remove Gus?");
    // Index 1 is Gus. He leaves the server's list before the removal is confirmed, so a load that
    // follows the deletion no longer returns him.
    answered.removeAt(1);
    BCAlert::button(sheet->currentAlert(), "Remove guest")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !view->responseSheet(); }));
    EXPECT_EQ(transport->count("DELETE", storetest::kApi + "events/e1/guests/g1"), 1);
    // The loop below would pass on an empty list, so the other people must still be there.
    EXPECT_FALSE(view->visibleEntries().isEmpty());
    for (const AttendanceEntry& e : view->visibleEntries())
        EXPECT_NE(e.user.id, "g1");
}

TEST_F(AttendanceViewTest, AddGuestOffersUnlistedPreviousGuestsAndAddsTheTypedName) {
    signInAs("COACH");
    transport->on("POST", storetest::kApi + "events/e1/guests", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", "YES"}, {"userId", "p3"}}}});
    });
    auto view = open();
    view->addGuest();
    settle();
    AddGuestView* sheet = view->guestSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(sheet, "predefined-guest-").isEmpty(); }));
    // g1 is on the event by identifier, "gus" by name in another case: only Ida is offered.
    EXPECT_EQ(sheet->offeredGuests(), (QList<PredefinedGuest>{{"p3", "Ida"}}));
    // Add greys with its reason under the name: none typed, or one too long.
    const auto refusal = [&] { return testsupport::ui::shownRefusal(sheet, sheet->confirmButton()); };
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(refusal(), QString::fromUtf8("Enter the guest’s name."));
    // 100 characters is the longest name accepted: 101 is refused with the length message, and 100
    // enables the button.
    sheet->setName(QString(101, 'a'));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(refusal(), "Enter a guest name up to 100 characters.");
    sheet->setName(QString(100, 'a'));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(refusal(), QString());
    // Three spaces count as no name and get the same message as an empty field.
    sheet->setName("   ");
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(refusal(), QString::fromUtf8("Enter the guest’s name."));
    find<QPushButton>(sheet, "predefined-guest-p3")->click();
    settle();
    EXPECT_EQ(find<QLineEdit>(sheet, "guest-name")->text(), "Ida");
    // One check mark shows that the chosen guest, and no other, is marked.
    EXPECT_EQ(findAll(sheet, "predefined-guest-check").size(), 1);
    sheet->add();
    ASSERT_TRUE(waitFor([&] { settle(); return !view->guestSheet(); }));
    // Picking Ida only fills in the name. The body carries no p3, just what typing "Ida" would
    // send.
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", storetest::kApi + "events/e1/guests").first()),
              (QJsonObject{{"name", "Ida"}}));
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Guest added"));
}

TEST_F(AttendanceViewTest, AFailedAddKeepsTheSheetWithTheServersWordsAsPlainText) {
    signInAs("COACH");
    // The message holds markup and a "%1", so both rich text and placeholder handling would alter
    // it visibly.
    transport->on("POST", storetest::kApi + "events/e1/guests",
                  [](const HTTPRequest&) { return storetest::serverError(422, "<b>%1 name taken</b>"); });
    auto view = open();
    view->addGuest();
    settle();
    AddGuestView* sheet = view->guestSheet();
    sheet->setName("Nia");
    sheet->add();
    // The error appears after the request has failed, so the sheet is read only once it is set.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->error().has_value(); }));
    EXPECT_EQ(*sheet->error(), "<b>%1 name taken</b>");
    auto* block = sheet->findChild<eventsui::RecoveryBlock*>();
    EXPECT_EQ(block->title(), "Guest not added");
    EXPECT_TRUE(block->isVisibleTo(sheet));
    // The typed name stays in the field, so the coach can try again without entering it anew.
    EXPECT_EQ(sheet->name(), "Nia");
    sheet->close();
}

} // namespace
