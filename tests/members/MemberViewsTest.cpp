// The coach's member screens offscreen: the roster's rows, filter and search, the member
// page with its removal, and the add-player sheet's rules.
#include "account/AccountFixture.h"

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCTextField.h"
#include "design/RecoveryView.h"
#include "members/AddPlayerSheet.h"
#include "members/MemberEmailSection.h"
#include "members/PlayerQRSection.h"
#include "members/RosterModel.h"
#include "members/TeamMemberView.h"
#include "members/TeamRosterView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSignalSpy>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Builds one member in wire form. The membership id is the user id with "m-" in front ("u2" gives
// "m-u2"), so the two differ and a lookup or signal that uses the wrong one shows up in a test.
QJsonObject rosterEntry(const QString& userId, const QJsonValue& name, const QString& role = "PLAYER",
                        const QString& status = "ACTIVE", bool unclaimed = false, bool guest = false) {
    QJsonObject user{{"id", userId}, {"isGuest", guest}, {"isUnclaimed", unclaimed}};
    // A null name leaves the key out of the JSON altogether instead of sending an explicit null.
    if (!name.isNull())
        user.insert("name", name);
    return QJsonObject{{"id", "m-" + userId}, {"userId", userId}, {"role", role}, {"status", status}, {"user", user}};
}

// Runs the JSON through the wire decoder, so the pure functions under test get members in the
// shape decoding gives them, not hand-filled structs.
TeamMember decoded(const QJsonObject& json) {
    return coding::decodeJson<TeamMember>(json, coding::wire());
}

TEST(RosterModel, RowDetailsFollowRoleAndState) {
    struct Case {
        QJsonObject member;
        QString detail;
    };
    QJsonObject seven = rosterEntry("a", "A");
    seven.insert("jerseyNumber", 7);
    QJsonObject guestTwelve = rosterEntry("b", "B", "PLAYER", "ACTIVE", true, true);
    guestTwelve.insert("jerseyNumber", 12);
    // Held and numbered at once: the expected detail is "Player · On hold", so the hold takes the
    // place of #4 instead of standing beside it.
    QJsonObject heldNumber = rosterEntry("c", "C", "PLAYER", "ON_HOLD");
    heldNumber.insert("jerseyNumber", 4);
    // Zero is a number that was given, so "#0" is expected. Testing the value for truth instead of
    // for presence would drop it.
    QJsonObject zero = rosterEntry("d", "D");
    zero.insert("jerseyNumber", 0);
    // Two parts make a detail: who the member is, then a hold or a number if there is one.
    // guestTwelve is flagged both unclaimed and guest and must read "Guest", so the guest flag is
    // weighed before the unclaimed one.
    const QList<Case> cases{
        {seven, "Player \u00b7 #7"},
        {rosterEntry("e", "E", "COACH"), "Coach"},
        {rosterEntry("f", "F", "PLAYER", "ON_HOLD", true), "Unclaimed player \u00b7 On hold"},
        {guestTwelve, "Guest \u00b7 #12"},
        {heldNumber, "Player \u00b7 On hold"},
        {zero, "Player \u00b7 #0"},
        {rosterEntry("g", "G", "ASSISTANT_COACH"), "Assistant Coach"},
        // A guest's place is a guest's (the server marks it so), never one on hold.
        {rosterEntry("h", "H", "PLAYER", "GUEST", false, true), "Guest"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roster::rowDetail(decoded(c.member)), c.detail) << c.detail.toStdString();
}

// The member page's Status says what the place is: active, a guest's, or on hold.
TEST(TeamMemberFacts, TheStatusOfAGuestReadsGuest) {
    struct Case {
        QJsonObject member;
        QString status;
    };
    // The last two rows share the guest flag and differ in status: GUEST reads "Guest", ACTIVE
    // reads "Active". The word comes from the status of the place, not from the user's flag.
    const Case cases[] = {
        {rosterEntry("a", "A"), "Active"},
        {rosterEntry("b", "B", "PLAYER", "ON_HOLD"), "On hold"},
        {rosterEntry("c", "C", "PLAYER", "GUEST", false, true), "Guest"},
        {rosterEntry("d", "D", "PLAYER", "ACTIVE", false, true), "Active"},
    };
    for (const Case& c : cases) {
        // The check below reads the last fact, so Status has to stay at the end of the list. The
        // emptiness assertion comes first because last() may not be called on an empty list.
        const QList<TeamMemberView::Fact> facts = TeamMemberView::facts(decoded(c.member));
        ASSERT_FALSE(facts.isEmpty());
        EXPECT_EQ(facts.last(), (TeamMemberView::Fact{"Status", c.status})) << c.status.toStdString();
    }
}

TEST(RosterModel, FilterAndSearch) {
    QJsonObject withEmail = rosterEntry("e", "  ");
    QJsonObject user = withEmail["user"].toObject();
    user.insert("email", "zoe.k@example.test");
    withEmail.insert("user", user);
    // Each member brings its own edge: a diacritic, a coach, a lower-case status, a missing name
    // on a held unclaimed place, an unclaimed guest, and a blank name with an e-mail.
    const QList<TeamMember> members{decoded(rosterEntry("a", "Åsa Lind")), decoded(rosterEntry("b", "Bo", "COACH")),
                                    decoded(rosterEntry("c", "Cy", "PLAYER", "active")),
                                    decoded(rosterEntry("d", QJsonValue::Null, "PLAYER", "ON_HOLD", true)),
                                    decoded(rosterEntry("g", "Gus", "PLAYER", "ACTIVE", true, true)), decoded(withEmail)};
    // Joins the ids in the order returned, so one comparison checks both who is kept and that the
    // roster's order survives the filter.
    auto ids = [&](const QString& filter, const QString& query) {
        QStringList list;
        for (const TeamMember& m : roster::filtered(members, filter, query))
            list << m.userId;
        return list.join(',');
    };
    EXPECT_EQ(ids("ALL", ""), "a,b,c,d,g,e");
    EXPECT_EQ(ids("ACTIVE", ""), "a,b,g,e"); // "active" in lower case is not Active
    EXPECT_EQ(ids("ON_HOLD", ""), "d");
    EXPECT_EQ(ids("UNCLAIMED", ""), "d"); // the unclaimed guest is a guest
    EXPECT_EQ(ids("ALL", "ASA"), "a");    // case and diacritics ignored
    EXPECT_EQ(ids("ALL", "team"), "d");   // "Team member"
    EXPECT_EQ(ids("ALL", "ZOE.K"), "e");  // by the e-mail
    EXPECT_EQ(ids("ALL", " "), "a,d");    // a single space, as typed
    // Filter and search must both hold: "Asa" finds a, but a is active and not on hold, so nothing
    // is left.
    EXPECT_EQ(ids("ON_HOLD", "Asa"), "");
}

TEST(AddPlayerDraft, RulesOfAdd) {
    struct Case {
        QString name, jersey, email;
        bool canSave;
    };
    // The name must hold something besides spaces, and its length is counted untrimmed: a space
    // plus 100 letters makes 101 and is refused. The jersey is trimmed, must be digits alone and
    // lie from 1 to 99, so " 7 " and "07" pass while "+7" and "100" do not. A blank e-mail counts
    // as none; any other needs one @, something before it, and a domain with text on both sides of
    // a dot.
    const QList<Case> cases{
        {"", "", "", false},
        {"   ", "", "", false},
        {QString(100, u'a'), "", "", true},
        {QString(101, u'a'), "", "", false},
        {" " + QString(100, u'a'), "", "", false},
        {"Al", " 7 ", "", true},
        {"Al", "07", "", true},
        {"Al", "99", "", true},
        {"Al", "0", "", false},
        {"Al", "100", "", false},
        {"Al", "+7", "", false},
        {"Al", "-7", "", false},
        {"Al", "7a", "", false},
        {"Al", "", "a@b.co", true},
        {"Al", "", "a@b", false},
        {"Al", "", "a@.bc", false},
        {"Al", "", "@b.co", false},
        {"Al", "", "a@@b.co", false},
        {"Al", "", "a b@c.de", false},
        {"Al", "", "   ", true},
    };
    for (const Case& c : cases) {
        AddPlayerDraft draft{c.name, {}, c.jersey, c.email, std::nullopt};
        EXPECT_EQ(draft.canSave(), c.canSave) << c.name.toStdString() << "|" << c.jersey.toStdString() << "|"
                                              << c.email.toStdString();
    }
    // Starts with an e-mail that blocks saving, so the change to true further down can come only
    // from picking the guest. Picking also replaces the typed name with the guest's.
    AddPlayerDraft draft{"Typed", {}, {}, "bad@", std::nullopt};
    EXPECT_FALSE(draft.canSave());
    draft.toggleGuest(PredefinedGuest{"g1", "Gus"});
    EXPECT_EQ(draft.name, "Gus");
    EXPECT_TRUE(draft.canSave()); // a conversion sends no e-mail
    // Editing the name does not undo the choice: toggling the same guest again still takes it
    // back, and the name is cleared instead of returning to "Typed" or keeping "Gustav".
    draft.name = "Gustav";
    draft.toggleGuest(PredefinedGuest{"g1", "Gus"});
    EXPECT_EQ(draft.name, "");
    EXPECT_FALSE(draft.guest);
    // Having changes is looser than being savable: a name of spaces cannot be added, yet it counts
    // as something typed.
    const AddPlayerDraft spaces{"  ", {}, {}, {}, std::nullopt};
    EXPECT_TRUE(spaces.hasChanges());
}

// Signs in as coach of team t1 and answers the roster and removal requests from the fields below.
// A test shapes the roster by changing `members` before the load that should see it.
class MemberViews : public AccountViewTest {
protected:
    // Tests address these by position in the store: index 1 is u2 and index 3 is u4, the unclaimed
    // player. Inserting an entry before them would shift those checks.
    QJsonArray members{rosterEntry("u1", "Me", "COACH"), rosterEntry("u2", "Bo"), rosterEntry("u3", "Cy"),
                       rosterEntry("u4", "Di", "PLAYER", "ACTIVE", true)};
    // Looked up when the request arrives, so it has to be set before the view that loads the
    // roster is made.
    bool holdRoster = false;
    // Kept as a replaceable function so a test can have one removal refused and the next accepted
    // without registering the route again.
    std::function<FakeReply(const HTTPRequest&)> removal = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"success", true}});
    };

    void SetUp() override {
        AccountViewTest::SetUp();
        // The routes are in place before signing in, so a request set off by the sign-in already
        // finds its answer. The handler captures the fixture and reads `members` afresh on each
        // request.
        transport->on("GET", storetest::kApi + "teams/t1/members", [this](const HTTPRequest&) {
            const FakeReply reply = FakeReply::json(200, QJsonObject{{"members", members}});
            return holdRoster ? storetest::held(reply) : reply;
        });
        transport->on("DELETE", storetest::kApi + "teams/t1/members/*", [this](const HTTPRequest& r) { return removal(r); });
        signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user()));
    }

    // Gives null when no descendant has both this type and this name. Hidden widgets are found as
    // well, which is why visibility is checked separately.
    template <typename T>
    T* find(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }
};

TEST_F(MemberViews, RosterListsSearchesAndOpensMembers) {
    // Holding the reply freezes the screen in its loading state long enough to look at it.
    holdRoster = true;
    TeamRosterView view(*store);
    view.resize(700, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Once the request is held, the loading state is stable: Add is disabled and the bar is shown
    // until release() lets the reply through.
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    auto* add = find<BCButton>(&view, "roster-add-player");
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(find<QWidget>(&view, "roster-loading")->isVisible());
    transport->release();
    // The store is loaded first and the view follows, so settle() has to run before the widgets
    // are read again.
    ASSERT_TRUE(waitFor([&] { return store->rosterLoaded(); }));
    settle();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(find<QWidget>(&view, "roster-loading")->isVisible());
    auto shownIDs = [&] {
        QStringList ids;
        for (const TeamRosterView::Row& row : view.shownRows())
            ids << row.userId;
        return ids;
    };
    EXPECT_EQ(shownIDs(), (QStringList{"u1", "u2", "u3", "u4"}));
    QListView* list = view.list();
    ASSERT_EQ(list->model()->rowCount(), 4);
    // The spoken text of a row joins the name, the mark for the signed-in user and the role
    // detail.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), "Me, You, Coach");

    QSignalSpy opened(&view, &TeamRosterView::memberRequested);
    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the centre of row 2 can be clicked without mapping.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    ASSERT_EQ(opened.size(), 1);
    // The signal carries the user id "u3", not the membership id "m-u3"; the member page is looked
    // up by the same id.
    EXPECT_EQ(opened.at(0).at(0).toString(), "u3");

    find<QComboBox>(&view, "roster-filter")->setCurrentIndex(3); // Unclaimed
    settle();
    EXPECT_EQ(shownIDs(), QStringList{"u4"});
    // The Unclaimed filter is still set here, so the search narrows a list of one down to none.
    view.setQuery("nobody");
    settle();
    EXPECT_TRUE(find<QWidget>(&view, "roster-no-matches")->isVisible());
    EXPECT_TRUE(shownIDs().isEmpty());
}

// The shown rows follow each thing they are built from, once built: a rename, a player's
// cover arriving, a search and the search taken back.
TEST_F(MemberViews, RosterRowsFollowRenamesCoversAndSearchOnceBuilt) {
    TeamRosterView view(*store);
    view.resize(700, 900);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.shownRows().size() == 4; }));
    settle();
    // Reads the shown rows anew on each call and returns a copy, so a check made after a change
    // cannot see a row from before it.
    const auto row = [&](const QString& userID) -> std::optional<TeamRosterView::Row> {
        for (const TeamRosterView::Row& r : view.shownRows())
            if (r.userId == userID)
                return r;
        return std::nullopt;
    };
    // Edits a copy and hands the whole list back, since the view is to react to the store's
    // setter. Index 1 is u2.
    QList<TeamMember> renamed = store->teamMembers();
    renamed[1].user.name = QStringLiteral("Bob");
    store->setTeamMembers(renamed);
    settle();
    ASSERT_TRUE(row("u2"));
    EXPECT_EQ(row("u2")->name, "Bob");

    const QUrl cover(QStringLiteral("https://example.test/covers/u3.jpg"));
    // Covers are keyed by user id and arrive apart from the roster, so a row already built has to
    // pick its picture up afterwards.
    store->setPlayerCovers({{QStringLiteral("u3"), cover}});
    settle();
    ASSERT_TRUE(row("u3"));
    EXPECT_EQ(row("u3")->imageURL, std::optional<QUrl>(cover));

    // "bob" does not occur in the old name "Bo", so the single hit shows that the search works on
    // the renamed row.
    view.setQuery("bob");
    settle();
    ASSERT_EQ(view.shownRows().size(), 1);
    view.setQuery("");
    settle();
    EXPECT_EQ(view.shownRows().size(), 4);
}

// Return in the sheet's name field presses "Add" once a name is typed.
TEST_F(MemberViews, ReturnInTheAddPlayerSheetPressesAdd) {
    AddPlayerSheet sheet(*store);
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    int added = 0;
    // Counts clicks of the button itself, so Return has to go through it to be seen. The sheet is
    // the context object, which ends the connection when the sheet goes.
    QObject::connect(sheet.confirmButton(), &QAbstractButton::clicked, &sheet, [&] { ++added; });
    auto* name = qobject_cast<QLineEdit*>(find<BCTextField>(&sheet, "player-name")->input());
    ASSERT_TRUE(name);
    QTest::keyClick(name, Qt::Key_Return); // no name yet: "Add" is disabled
    EXPECT_EQ(added, 0);
    QTest::keyClicks(name, "Ada");
    // Lets the button's enabled state catch up with the typed name before Return is pressed again.
    settle();
    ASSERT_TRUE(sheet.confirmButton()->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(added, 1);
}

// A click where a person clicks: on what lies at that point of `in`.
void memberViewsClickAt(QWidget* in, QPoint point) {
    // QTest delivers a click straight to the widget it is given, passing over any child on top.
    // childAt() finds the child a real pointer would hit, or null on bare ground, where `in` takes
    // the click itself. The point is then mapped into the target's own coordinates.
    QWidget* hit = in->childAt(point);
    QWidget* target = hit ? hit : in;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(in, point));
}

// A click anywhere in a field of the sheet (its text, the padding of its box, its label) puts
// the typing in that field, whichever field had it before.
TEST_F(MemberViews, AClickInAFieldOfTheAddPlayerSheetTypesThere) {
    AddPlayerSheet sheet(*store);
    sheet.open();
    // QApplication::focusWidget() is null while no window is active, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* name = find<BCTextField>(&sheet, "player-name");
    auto* jersey = find<BCTextField>(&sheet, "player-jersey");
    auto* email = find<BCTextField>(&sheet, "player-email");
    ASSERT_EQ(QApplication::focusWidget(), name->input());
    // Each spot yields the widget to click in and a point in that widget's coordinates, worked out
    // when used, after the sheet has been laid out.
    const struct {
        const char* what;
        std::function<std::pair<QWidget*, QPoint>(BCTextField*)> at;
    } spots[] = {
        {"its text", [](BCTextField* f) { return std::pair{f->input(), f->input()->rect().center()}; }},
        {"the box's padding", [](BCTextField* f) { return std::pair{f->body(), QPoint(4, 4)}; }},
        {"the box's lower edge",
         [](BCTextField* f) { return std::pair{f->body(), QPoint(f->body()->width() / 2, f->body()->height() - 3)}; }},
        {"its label", [](BCTextField* f) { return std::pair{static_cast<QWidget*>(f), QPoint(8, 4)}; }},
    };
    for (const auto& spot : spots)
        for (BCTextField* target : {jersey, email, name}) {
            // The focus is first moved to a different field (to the e-mail when the name is the
            // target, otherwise to the name). Without that, a click that did nothing could pass
            // because the field already had the focus.
            SCOPED_TRACE(target->objectName().toStdString() + " at " + spot.what);
            (target == name ? email : name)->input()->setFocus(Qt::TabFocusReason);
            const auto [widget, point] = spot.at(target);
            memberViewsClickAt(widget, point);
            EXPECT_EQ(QApplication::focusWidget(), target->input());
        }

    // The player of the faulty save: each value lands in its own field.
    name->setText(QString());
    memberViewsClickAt(name->body(), QPoint(4, 4));
    // The keys go to whichever widget has the focus, not to the field by name. If a click failed
    // to move it, the text would land in the wrong field and the comparisons at the end would show
    // it.
    QTest::keyClicks(QApplication::focusWidget(), "Quinn Harper");
    memberViewsClickAt(jersey->body(), QPoint(4, 4));
    QTest::keyClicks(QApplication::focusWidget(), "21");
    memberViewsClickAt(email->body(), QPoint(email->body()->width() - 4, 4));
    QTest::keyClicks(QApplication::focusWidget(), "quinn@example.test");
    EXPECT_EQ(name->text(), "Quinn Harper");
    EXPECT_EQ(jersey->text(), "21");
    EXPECT_EQ(email->text(), "quinn@example.test");
}

// A roster already loaded opens without building its loading bar or either empty state (each
// would be made and polished hidden); one is made the first time it shows, and hides again.
TEST_F(MemberViews, ARosterThatIsThereBuildsNoWaitingOrEmptyState) {
    // Loads before the view exists, so the view finds the roster ready when it is constructed and
    // has no reason to wait.
    testsupport::await(store->loadRoster());
    ASSERT_TRUE(store->rosterLoaded());
    TeamRosterView view(*store);
    view.resize(700, 900);
    view.show();
    settle();
    ASSERT_FALSE(view.shownRows().isEmpty());
    for (const char* name : {"roster-loading", "roster-empty", "roster-no-matches"})
        EXPECT_EQ(view.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    view.setQuery("nobody");
    settle();
    // The pointer is used again after the search is cleared, so this state must be hidden then and
    // not deleted.
    auto* noMatches = find<QWidget>(&view, "roster-no-matches");
    ASSERT_TRUE(noMatches);
    EXPECT_TRUE(noMatches->isVisible());
    view.setQuery(QString());
    settle();
    EXPECT_FALSE(noMatches->isVisible());
    EXPECT_TRUE(view.list()->isVisible());
}

// The list never scrolls inside the screen's page: it shows every row, however long the roster
// and however large the text, and the page scrolls to its last one.
TEST_F(MemberViews, TheRosterListShowsAllItsRowsAndThePageScrolls) {
    members = {};
    for (int i = 0; i < 14; ++i)
        members.append(rosterEntry(QStringLiteral("m%1").arg(i), QStringLiteral("Member %1").arg(i)));
    testsupport::await(store->loadRoster());
    struct Case {
        BC::DynamicTypeSize size;
        QSize window;
    };
    // One ordinary case, and one with the largest text in a smaller window, where the rows are
    // tallest and the room is least.
    for (const Case c : {Case{BC::DynamicTypeSize::large, {700, 900}}, Case{BC::DynamicTypeSize::accessibility5, {612, 520}}}) {
        SCOPED_TRACE(int(c.size));
        // The type size belongs to a shared instance, not to the view. It is set before the view
        // is built and put back to large after the loop, so later tests do not inherit it.
        BCEnvironment::instance().setTypeSize(c.size);
        TeamRosterView view(*store);
        view.resize(c.window);
        view.show();
        settle();
        QListView* list = view.list();
        ASSERT_EQ(list->model()->rowCount(), 14);
        // A maximum of 0 means the list has nothing of its own to scroll.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
        const QRect last = list->visualRect(list->model()->index(13, 0));
        // QRect::bottom() is the last pixel inside the rectangle, hence the minus one: in a
        // viewport 700 high, a row from 650 with height 50 has bottom 699 and just fits.
        EXPECT_LE(last.bottom(), list->viewport()->height() - 1);
        // An empty rectangle has bottom -1 and would pass the check above, so the row must also
        // have a height.
        EXPECT_GT(last.height(), 0);
        // The page round it scrolls to the last row instead.
        QScrollArea* page = nullptr;
        // Climbs from the list's parent to the nearest scroll area around it, stopping at the
        // first one found.
        for (QWidget* up = list->parentWidget(); up && !page; up = up->parentWidget())
            page = qobject_cast<QScrollArea*>(up);
        ASSERT_TRUE(page);
        EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(MemberViews, EmptyAndFailedRosters) {
    // Zero members is still a successful load: rosterLoaded() turns true and the empty state
    // replaces the roster section.
    members = {};
    TeamRosterView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return store->rosterLoaded(); }));
    settle();
    EXPECT_TRUE(find<QWidget>(&view, "roster-empty")->isVisible());
    EXPECT_FALSE(find<QWidget>(&view, "roster-section")->isVisible());
    // Takes over the route from the fixture's handler, so the next load fails and the error view
    // has to appear.
    transport->on("GET", storetest::kApi + "teams/t1/members", [](const HTTPRequest&) { return storetest::offline(); });
    testsupport::await(store->loadRoster());
    settle();
    auto* error = find<RecoveryView>(&view, "roster-error");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
}

TEST_F(MemberViews, MemberPageShowsTheMemberAndRemovesIt) {
    // Replaces u2's plain entry before the load. The position, other positions and number feed the
    // facts compared further down.
    QJsonObject bo = rosterEntry("u2", "Bo");
    bo.insert("jerseyNumber", 7);
    bo.insert("position", "SETTER");
    bo.insert("secondaryPositions", QJsonArray{"LIBERO", "OUTSIDE"});
    members[1] = bo;
    testsupport::await(store->loadRoster());

    TeamMemberView missing(*store, "m-u2"); // the membership id finds nobody
    missing.show();
    settle();
    EXPECT_TRUE(find<QWidget>(&missing, "member-unavailable"));
    EXPECT_FALSE(find<BCButton>(&missing, "member-remove")->isVisible());

    // u1 is the signed-in coach, whose own page offers no removal.
    TeamMemberView own(*store, "u1");
    own.show();
    settle();
    EXPECT_FALSE(find<BCButton>(&own, "member-remove")->isVisible());

    TeamMemberView page(*store, "u2");
    page.show();
    settle();
    EXPECT_EQ(find<QLabel>(&page, "member-subtitle")->text(), "Registered team member");
    // The list is compared whole, so the order of the facts counts as well as their wording: codes
    // such as "SETTER" become words, and two further positions are joined with "and".
    const QList<TeamMemberView::Fact> facts = TeamMemberView::facts(store->teamMembers().at(1));
    EXPECT_EQ(facts, (QList<TeamMemberView::Fact>{{"Role", "Player"}, {"Position", "Setter"},
                                                   {"Also plays", "Libero and Outside hitter"}, {"Jersey", "#7"},
                                                   {"Status", "Active"}}));
    EXPECT_TRUE(find<QComboBox>(&page, "member-birth-year"));

    // The first attempt is refused by the server. The page must then show the error and the store
    // must still hold its four members.
    removal = [](const HTTPRequest&) { return storetest::serverError(409, "LastCoach"); };
    // Asking for the removal only presents the alert; the request waits for the alert's own
    // button.
    page.confirmRemoval();
    ASSERT_TRUE(page.presentedAlert());
    EXPECT_TRUE(page.presentedAlert()->informativeText().contains("Team t1"));
    BCAlert::button(page.presentedAlert(), "Remove from team")->click();
    ASSERT_TRUE(waitFor([&] { return find<RecoveryView>(&page, "member-remove-error") != nullptr; }));
    EXPECT_EQ(store->teamMembers().size(), 4);

    removal = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); };
    // Set up before the second attempt so the dismissal cannot slip by before anyone listens. A
    // successful removal both closes the page and shortens the roster from four to three.
    QSignalSpy dismissed(&page, &TeamMemberView::dismissRequested);
    ASSERT_TRUE(waitFor([&] { return find<RecoveryView>(&page, "member-remove-error") != nullptr; }));
    page.confirmRemoval();
    ASSERT_TRUE(waitFor([&] { return page.presentedAlert() && page.presentedAlert()->isVisible(); }));
    BCAlert::button(page.presentedAlert(), "Remove from team")->click();
    ASSERT_TRUE(waitFor([&] { return dismissed.size() == 1; }));
    EXPECT_EQ(store->teamMembers().size(), 3);
}

TEST_F(MemberViews, BirthYearIsSavedFromThePicker) {
    // Echoes the request's body, so the reply holds just what was sent; the year the store ends up
    // with is the one the picker sent.
    transport->on("PATCH", storetest::kApi + "teams/t1/members/u2", [](const HTTPRequest& r) {
        return FakeReply::json(200, FakeTransport::bodyObject(r));
    });
    testsupport::await(store->loadRoster());
    TeamMemberView page(*store, "u2");
    page.show();
    settle();
    // A stored year far in the past must still be on offer, so 1900 is the last entry. With no
    // stored year the list has 81 entries.
    EXPECT_EQ(TeamMemberView::birthYears(2026, 1900).last(), 1900);
    EXPECT_EQ(TeamMemberView::birthYears(2026, std::nullopt).size(), 81);
    auto* picker = find<QComboBox>(&page, "member-birth-year");
    ASSERT_TRUE(picker);
    const int index = picker->findData(qint64(2010));
    // findData() gives -1 when nothing matches, so asking for more than 0 rules out both a missing
    // year and the first entry.
    ASSERT_GT(index, 0);
    picker->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to stand in for that choice.
    emit picker->activated(index);
    ASSERT_TRUE(waitFor([&] { return store->teamMembers().at(1).birthYear == 2010; }));
}

TEST_F(MemberViews, SignInEmailIsCheckedSavedAndLockedByAWaitingLink) {
    transport->on("PATCH", storetest::kApi + "teams/t1/members/u4", [](const HTTPRequest& r) {
        return FakeReply::json(200, FakeTransport::bodyObject(r));
    });
    // A fifth member whose claim link already has an e-mail pending. That address is then shown as
    // plain text on the member's page.
    QJsonObject locked = rosterEntry("u5", "Eve", "PLAYER", "ACTIVE", true);
    locked.insert("claimLink", QJsonObject{{"token", "t"}, {"expiresAt", "2026-03-09T00:00:00Z"},
                                           {"pendingEmail", "eve@example.test"}});
    members.append(locked);
    testsupport::await(store->loadRoster());

    TeamMemberView page(*store, "u4");
    page.show();
    settle();
    auto* section = find<MemberEmailSection>(&page, "member-email-section");
    ASSERT_TRUE(section);
    auto* field = find<BCTextField>(section, "member-email");
    auto* save = find<BCButton>(section, "member-email-save");
    EXPECT_FALSE(save->isVisible()); // nothing typed, nothing stored
    // A half-typed address brings up the warning and disables Save, though the button is now on
    // show.
    field->setText("di@example.");
    settle();
    EXPECT_TRUE(find<QLabel>(section, "member-email-invalid"));
    EXPECT_FALSE(save->isEnabled());
    field->setText(" di@example.test ");
    settle();
    EXPECT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(waitFor([&] { return store->teamMembers().at(3).user.email == QString("di@example.test"); }));
    settle();
    auto* hint = find<QLabel>(section, "member-email-sign-in-hint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "They can sign in with di@example.test to join.");
    // Once the field and the stored address agree there is nothing to save, so the button hides
    // again.
    EXPECT_FALSE(save->isVisible());

    TeamMemberView waiting(*store, "u5");
    waiting.show();
    settle();
    auto* lockedText = find<QLabel>(&waiting, "member-email-locked");
    ASSERT_TRUE(lockedText);
    EXPECT_TRUE(lockedText->isVisible());
    EXPECT_EQ(lockedText->text(), "eve@example.test");
}

// Reads a shown code back with a QR decoder, as a phone's camera would.
QString decodedQR(const QImage& picture) {
    // Needs the external zbarimg tool. Without it the returned text cannot equal a link, so the
    // comparison fails and prints the reason.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        return QStringLiteral("<zbarimg missing: install zbar-tools>");
    // The directory and the picture in it are deleted when this goes out of scope, so it must
    // outlive the process that reads the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    picture.save(path);
    QProcess p;
    // --raw prints the bare contents without the code type in front, and -q drops the summary. The
    // trailing newline is trimmed below.
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    p.waitForFinished(20'000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(PlayerQRState, LinkQRAndExpiryBoundaries) {
    // A fixed time is handed to stateOf(), so the limits can be tested to the second whatever the
    // real clock says.
    const QDateTime now(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    // Makes an unclaimed player whose invitation runs out `secondsLeft` after now; `claimed` marks
    // that invitation as used at now.
    auto withQR = [&](qint64 secondsLeft, bool claimed = false) {
        TeamMember m = decoded(rosterEntry("u", "U", "PLAYER", "ACTIVE", true));
        m.qrInvitation = PlayerQRInvitation{"t", QUrl("brindlefield://player-qr/t"), now.addSecs(secondsLeft),
                                            claimed ? std::optional(now) : std::nullopt, std::nullopt};
        return m;
    };
    // Up to and including 3600 seconds left it is a QR; one second more makes it a link. With 0
    // left it has run out, so the moment of expiry no longer counts as valid.
    EXPECT_EQ(PlayerQRSection::stateOf(withQR(3600), now), PlayerQRSection::State::qr);
    EXPECT_EQ(PlayerQRSection::stateOf(withQR(3601), now), PlayerQRSection::State::link);
    EXPECT_EQ(PlayerQRSection::stateOf(withQR(0), now), PlayerQRSection::State::none);
    // The invitation still has 60 seconds but is already claimed, so it is passed over, and the
    // separate status with two hours left decides the state.
    TeamMember statusOnly = withQR(60, true);
    statusOnly.qrInvitationStatus = InvitationStatus{now.addSecs(7200), std::nullopt, std::nullopt};
    EXPECT_EQ(PlayerQRSection::stateOf(statusOnly, now), PlayerQRSection::State::statusLink);
    TeamMember joined = decoded(rosterEntry("j", "J"));
    EXPECT_EQ(PlayerQRSection::stateOf(joined, now), PlayerQRSection::State::reset);
    EXPECT_EQ(PlayerQRSection::confirmation(PlayerQRAction::revoke, false).message,
              "The current QR will stop working. The player will need the new QR.");
}

TEST_F(MemberViews, PlayerQRIsShownAndReadsBackAsItsLink) {
    const QString link = "brindlefield://player-qr/tok-123";
    // The expiry is 1800 seconds ahead, within the 3600 that count as a QR and not a link. `link`
    // is captured by value, so the handler owns its copy.
    transport->on("POST", storetest::kApi + "teams/t1/members/u4/qr-invitation", [this, link](const HTTPRequest&) {
        return FakeReply::json(201, QJsonObject{{"qrInvitation", QJsonObject{{"token", "tok-123"}, {"url", link},
                                                                            {"expiresAt", now.addSecs(1800).toUTC().toString(Qt::ISODate)}}}});
    });
    testsupport::await(store->loadRoster());
    TeamMemberView page(*store, "u4");
    page.show();
    settle();
    auto* section = page.findChild<PlayerQRSection*>("player-qr-section");
    ASSERT_TRUE(section);
    auto* show = find<BCButton>(section, "qr-coach-show");
    ASSERT_TRUE(show);
    show->click();
    // The code exists only after the reply has come back, so the wait has to come before the
    // optional is read.
    ASSERT_TRUE(waitFor([&] { return section->shownCode().has_value(); }));
    // Compares what a decoder reads from the picture, so a code that is drawn but unreadable fails
    // too.
    EXPECT_EQ(decodedQR(*section->shownCode()), link);
    EXPECT_TRUE(find<BCButton>(section, "qr-coach-revoke"));
}

} // namespace
