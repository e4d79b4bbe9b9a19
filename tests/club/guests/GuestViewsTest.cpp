// Guest mode's views on the in-memory transport, found by identifier: the invitations tab
// with its cards, answers and failures, the ranks and the ranks-unlocked greeting, the
// tabs of the guest root, and leaving a team's guests.
#include "../../store/StoreFixture.h"
#include "club/guests/GuestInvitationCard.h"
#include "club/guests/GuestInvitesView.h"
#include "club/guests/GuestRanksView.h"
#include "club/guests/GuestRootView.h"
#include "club/guests/GuestTeamsSection.h"
#include "club/guests/GuestViewSupport.h"
#include "account/ProfileView.h"
#include "base/coding/Coding.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCRows.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonDocument>
#include <QSettings>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QAbstractButton>
#include <QTest>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

// The two flags vary independently: inPool decides whether a team is listed and can be left,
// leaderboardUnlocked whether it counts for Ranks. The "Team " prefix keeps names from the guest
// home apart from the bootstrap's "Boot g1".
QJsonObject guestViewsTeam(const QString& id, bool inPool, bool unlocked) {
    return QJsonObject{{"id", id}, {"name", "Team " + id}, {"inPool", inPool}, {"leaderboardUnlocked", unlocked}};
}

// Without a viewerStatus the event counts as unanswered and becomes a card on the invitations tab;
// with "YES" it goes under what is coming up.
QJsonObject guestViewsEvent(const QString& id, bool invited, std::optional<QString> viewerStatus = std::nullopt) {
    QJsonObject event{{"id", id},       {"title", "Training " + id}, {"type", "TRAINING"},
                      {"date", "2026-03-05T18:00:00Z"}, {"location", "North Hall"}, {"invited", invited},
                      {"waitlisted", false}};
    // An unanswered event leaves the key out altogether instead of sending null.
    if (viewerStatus)
        event.insert("viewerStatus", *viewerStatus);
    return event;
}

// Open and taken places add up to the 12 of maxPlayers: the default open = 3 gives going = 9 and
// the "3 spots left" the card test expects. Keep open between 0 and 12, or going turns negative.
QJsonObject guestViewsInvitation(const QString& status, int open = 3) {
    return QJsonObject{{"message", "Bring indoor shoes"},
                       {"coachName", "Lea"},
                       {"status", status},
                       {"ended", false},
                       {"places", QJsonObject{{"maxPlayers", 12}, {"going", 12 - open}, {"openPlaces", open}}}};
}

// Matches a label's whole text, not a part of it. isVisibleTo(root) skips labels hidden by
// themselves or by a parent below root, so a text that exists but is hidden does not count.
bool guestViewsShows(const QWidget* root, const QString& text) {
    for (const BCTextLabel* label : root->findChildren<BCTextLabel*>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    return false;
}

// The fixture is a small server: the JSON members are its data and the Handler members its
// replies. Both are read when a request arrives, so a test changes them between two loads and the
// next request sees the change, with no route registered again.
class GuestViewsTest : public StoreTest {
protected:
    // By default g1 is in the pool with its board unlocked and g2 is neither, so each list that
    // filters teams has one to show and one to leave out.
    QJsonArray teams{guestViewsTeam("g1", true, true), guestViewsTeam("g2", false, false)};
    QJsonArray events{guestViewsEvent("e1", true), guestViewsEvent("e2", true, "YES")};
    // Builds the body from teams and events on each call. Assigning those members changes nothing
    // on screen until the store loads the home again.
    Handler home = [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"teams", teams}, {"events", events}}); };
    QJsonObject invitation = guestViewsInvitation("INVITED");
    QJsonArray going{QJsonObject{{"firstName", "Anna"}}, QJsonObject{{"firstName", "Ben"}}};
    // Any status other than "YES" counts as declined. The result is also written to invitation, so
    // a later GET of e1 agrees with the reply to the PUT.
    Handler answer = [this](const HTTPRequest& r) {
        const QString status = FakeTransport::bodyObject(r)["status"].toString() == "YES" ? "GOING" : "DECLINED";
        invitation = guestViewsInvitation(status);
        return FakeReply::json(200, QJsonObject{{"invitation", invitation}});
    };
    // Replies with the same board for whichever team is asked. Mia and Noor tie at 12 points so
    // that the order of equal scores can be checked, and Noor is both viewer and guest.
    Handler leaderboard = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"leaderboard", QJsonArray{
            QJsonObject{{"id", "p1"}, {"firstName", "Mia"}, {"totalPoints", 12}, {"isGuest", false}, {"isViewer", false}},
            QJsonObject{{"id", "p2"}, {"firstName", "Noor"}, {"totalPoints", 12}, {"isGuest", true}, {"isViewer", true}},
            QJsonObject{{"id", "p3"}, {"firstName", "Ola"}, {"totalPoints", 4}, {"isGuest", true}, {"isViewer", false}}}}});
    };
    Handler leave = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); };

    // The base class goes first because the lines after it use its store and support directory.
    // The defaults go to a file there, since the greeting records the teams it has celebrated and
    // must start each test with none.
    void SetUp() override {
        StoreTest::SetUp();
        store->setSetupDefaults(std::make_shared<QSettings>(support.filePath("defaults.ini"), QSettings::IniFormat));
        testsupport::ui::resetEnvironment();
        // The announcer is shared by the whole process, so texts of an earlier test would
        // otherwise still be in the list when a test reads its last entry.
        BCAnnouncer::instance().clear();
    }
    // Views on the test's stack are gone by now, while the store and transport still exist.
    // Dialogs and held replies have to be dealt with before the base class takes those down.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        settle();
        // Letting one reply go can make its receiver send another request that is held in turn,
        // hence the loop. The limit of 20 rounds keeps a test that holds every reply from hanging
        // here.
        for (int round = 0; round < 20 && transport->heldCount() > 0; ++round) {
            transport->release();
            settle();
        }
        StoreTest::TearDown();
    }

    // Registers the routes, then starts the store, because start() already needs the bootstrap
    // reply. Pass false for loadHome when the view under test should make the first home request
    // itself.
    void signInAsGuest(bool loadHome = true) {
        QJsonObject body = bootstrapBody({});
        // A guest team in a bootstrap built from an empty argument is what makes the account
        // guest-only, which is asserted below. Its name differs from the home's on purpose, so a
        // test can tell which source a view shows.
        body.insert("guestTeams", QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Boot g1"}}});
        transport->on("GET", kApi + "bootstrap", [body](const HTTPRequest&) { return FakeReply::json(200, body); });
        // The route calls the member through this instead of registering its present value, which
        // is what lets a test assign a new home, answer, leaderboard or leave after signing in.
        transport->on("GET", kApi + "guest", [this](const HTTPRequest& r) { return home(r); });
        transport->on("GET", kApi + "guest/events/*", [this](const HTTPRequest& r) {
            // The last path segment is the event's id: a path ending in guest/events/e1 gives
            // "e1".
            const QString id = r.url.path().section('/', -1);
            QJsonObject detail = guestViewsEvent(id, true);
            detail.insert("going", going);
            // Just e1 has an invitation; details of other events come without that key.
            if (id == "e1")
                detail.insert("invitation", invitation);
            return FakeReply::json(200, detail);
        });
        transport->on("PUT", kApi + "guest/events/*", [this](const HTTPRequest& r) { return answer(r); });
        transport->on("GET", kApi + "guest/teams/*", [this](const HTTPRequest& r) { return leaderboard(r); });
        transport->on("DELETE", kApi + "guest/teams/*", [this](const HTTPRequest& r) { return leave(r); });
        storeTokens();
        await(store->start());
        ASSERT_TRUE(store->isGuestOnly());
        if (loadHome)
            await(store->loadGuestHome());
        // Forgets the requests of the sign-in, so the sizes and last entries that tests read start
        // from the view's own traffic.
        transport->requests.clear();
    }
};

TEST_F(GuestViewsTest, TheInvitesTabListsTheTeamsThePendingCardAndWhatIsComingUp) {
    signInAsGuest();
    GuestInvitesView view(*store, {});
    view.resize(600, 900);
    view.show();
    settle();
    EXPECT_EQ(find<QWidget>(&view, "guest-teams")->findChildren<BCTextLabel*>().first()->text(), "Team g1")
        << "only teams whose guest pool the guest is in";
    // Of the two invited events e1 has no answer yet and gets the card, while e2 was answered
    // "YES" and is expected under coming up.
    ASSERT_EQ(view.cards().size(), 1);
    auto* card = find<GuestInvitationCard>(&view, "guest-invitation-e1");
    EXPECT_EQ(card->surfaceStyle(), BCSurfaceStyle::featured);
    EXPECT_TRUE(find<QWidget>(&view, "guest-coming-up-e2")->isVisibleTo(&view));
    EXPECT_FALSE(find<QWidget>(&view, "guest-invites-empty")->isVisibleTo(&view));
    EXPECT_FALSE(find<QWidget>(&view, "guest-invites-loading")->isVisibleTo(&view));
    EXPECT_TRUE(find<QWidget>(&view, "guest-visibility-note")->isVisibleTo(&view));
    EXPECT_TRUE(find<QWidget>(&view, "guest-profile-button")->isVisibleTo(&view));

    // Once answered, the event moves to "Coming up" and no "Invited" section is left.
    events = QJsonArray{guestViewsEvent("e1", true, "YES"), guestViewsEvent("e2", true, "YES")};
    // The view is not told about the new events directly; it has to follow the store's reloaded
    // home.
    await(store->loadGuestHome());
    settle();
    EXPECT_TRUE(view.cards().isEmpty());
    EXPECT_FALSE(find<QWidget>(&view, "guest-invited")->isVisibleTo(&view));
    EXPECT_TRUE(find<QWidget>(&view, "guest-coming-up-e1")->isVisibleTo(&view));

    // Only a home with no events at all is empty.
    events = QJsonArray{};
    await(store->loadGuestHome());
    settle();
    EXPECT_TRUE(find<QWidget>(&view, "guest-invites-empty")->isVisibleTo(&view));
}

// The profile button is the guest's round avatar: its keyboard focus is a round ring round
// the circle. The ring round its square stood in the square's corners, touching the circle.
TEST_F(GuestViewsTest, TheProfileButtonRingsItsFocusRound) {
    // Photographs the window with and without focus on the button and compares the two images, so
    // whatever differs is the ring and the background does not matter.
    signInAsGuest();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new GuestInvitesView(*store, {});
    layout->addWidget(view);
    window.resize(600, 900);
    window.show();
    window.activateWindow();
    // A widget gets real keyboard focus, and so paints its ring, just in an active window; without
    // this wait both images could be the same.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    auto* button = find<QAbstractButton>(view, "guest-profile-button");
    const QRect body(button->mapTo(&window, QPoint()), button->size());
    ASSERT_EQ(body.width(), body.height()) << "a round button";
    // Leaves 6 pixels on each side for a ring drawn outside the button. For the same reason the
    // grab is taken from the window, as one of the button would cut the ring off.
    const QRect around = body.adjusted(-6, -6, 6, 6);
    const auto grab = [&] { return window.grab(around).toImage().convertToFormat(QImage::Format_RGB32); };
    // Focus is given with the Tab reason, as a keyboard user would bring it, since controls may
    // show a ring for that and none for a mouse click.
    button->setFocus(Qt::TabFocusReason);
    settle();
    const QImage focused = grab();
    button->clearFocus();
    settle();
    const QImage plain = grab();
    const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme(button));
    // A pixel belongs to the ring if focus changed it and its red, green and blue together differ
    // from the ring colour by less than 90. The margin accepts smoothed edges that blend with the
    // background.
    const auto isRing = [&](QPoint at) {
        const QColor c = focused.pixelColor(at);
        return focused.pixel(at) != plain.pixel(at) &&
               std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green()) + std::abs(c.blue() - ring.blue()) < 90;
    };
    // Where the circle meets the middle of each side, the ring lies just outside it.
    const int r = body.width() / 2;
    // The image starts 6 pixels outside the button, so the circle's centre moves by 6. With a
    // button 40 wide, r is 20, the centre is (26, 26) and the upward search covers y = 6 down to
    // 1, still inside the image. This equates image pixels with widget coordinates, as at a device
    // pixel ratio of 1.
    const QPoint centre(6 + r, 6 + r);
    int sides = 0;
    for (const QPoint step : {QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)}) {
        bool found = false;
        for (int d = r; d <= r + 5 && !found; ++d)
            found = isRing(centre + step * d);
        // Adds 1 for a side where a ring pixel was found, so 4 means all directions, however many
        // pixels each has.
        sides += found;
    }
    EXPECT_EQ(sides, 4) << "the ring shows on every side";
    // In the square's corners, outside the circle, nothing is drawn.
    int corners = 0;
    // Each patch is 5 by 5 pixels around a point 4 in from the image's corner, so it covers 2 to 6
    // on both axes. With a 40 wide button its nearest pixel (6, 6) is about 28 from the centre,
    // beyond the 25 the search above reaches, so a round ring leaves it unchanged.
    for (const QPoint corner : {QPoint(4, 4), QPoint(around.width() - 5, 4), QPoint(4, around.height() - 5),
                                QPoint(around.width() - 5, around.height() - 5)})
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                corners += focused.pixel(corner + QPoint(dx, dy)) != plain.pixel(corner + QPoint(dx, dy));
    EXPECT_EQ(corners, 0) << "the ring stands in the square's corners";
}

TEST_F(GuestViewsTest, AFailedFirstLoadShowsTheErrorWithARetryAndNoProgress) {
    // Replaced before signing in, so that the load inside signInAsGuest is the one that fails and
    // the view opens on a store without a home.
    home = [](const HTTPRequest&) { return serverError(500, "Oops"); };
    signInAsGuest();
    GuestInvitesView view(*store, {});
    view.resize(600, 900);
    view.show();
    settle();
    auto* error = find<RecoveryView>(&view, "guest-invites-error");
    EXPECT_TRUE(error->isVisibleTo(&view));
    EXPECT_FALSE(find<QWidget>(&view, "guest-invites-loading")->isVisibleTo(&view));
    EXPECT_TRUE(find<QWidget>(&view, "guest-teams")->isVisibleTo(&view)) << "the bootstrap's guest teams";
    // With no home loaded, the name can come from the bootstrap alone.
    EXPECT_TRUE(guestViewsShows(&view, "Boot g1"));

    // The server recovers first, then the retry is triggered through the error view itself. The
    // card's arrival proves that a new request was made.
    home = [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"teams", teams}, {"events", events}}); };
    error->retryPressed();
    ASSERT_TRUE(waitFor([&] { settle(); return view.cards().size() == 1; }));
    // After a good load the error view no longer exists under that name, which is stricter than
    // being hidden.
    EXPECT_EQ(view.findChild<RecoveryView*>("guest-invites-error"), nullptr);
}

TEST_F(GuestViewsTest, TheCardShowsTheMessagePlacesAndWhoIsComingAndSendsTheAnswer) {
    signInAsGuest();
    GuestInvitationCard card(*store, store->guestHome()->events.first(), true, true);
    card.resize(500, 700);
    card.show();
    settle();
    auto* message = find<GuestMessageBubble>(&card, "guest-invitation-message");
    // The bubble splits its text into a bold name and a plain remainder that keeps its leading
    // space; the accessible label joins them into one sentence.
    EXPECT_EQ(message->boldRun(), "Lea:");
    EXPECT_EQ(message->plainRun(), " Bring indoor shoes");
    EXPECT_EQ(BCAccessible::label(message), "Message from Lea: Bring indoor shoes");
    EXPECT_EQ(find<BCTextLabel>(&card, "guest-invitation-spots")->text(), "3 spots left");
    EXPECT_EQ(find<BCTextLabel>(&card, "guest-invitation-coming")->text(), "Coming: Anna, Ben");
    EXPECT_FALSE(find<QWidget>(&card, "guest-answer-status")->isVisibleTo(&card)) << "invited: no status line";

    auto* yes = find<BCButton>(&card, "guest-answer-yes");
    auto* no = find<BCButton>(&card, "guest-answer-no");
    EXPECT_EQ(yes->variant(), BCButton::Variant::secondary);
    // base copies the default handler before answer is replaced, otherwise the new one would call
    // itself without end. The reply is worked out when the request arrives and then held, which
    // gives time to look at the buttons while the answer is under way.
    answer = [this, base = answer](const HTTPRequest& r) { return held(base(r)); };
    yes->click();
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    // The pressed button shows the progress and stays enabled; being pending is told apart from
    // being disabled.
    EXPECT_TRUE(yes->isPending());
    EXPECT_TRUE(yes->isEnabled());
    EXPECT_FALSE(no->isEnabled()) << "the other answer waits";
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last())["status"].toString(), "YES");
    transport->release();
    // Waits for the button and for the store's set of events being answered, because the checks
    // after it need both to have finished.
    ASSERT_TRUE(waitFor([&] { settle(); return !yes->isPending() && store->guestAnswering().isEmpty(); }));
    EXPECT_EQ(BCAnnouncer::instance().announcements().last(), QString::fromUtf8("You’re in"));
    EXPECT_EQ(yes->variant(), BCButton::Variant::primary);
    EXPECT_TRUE(guestViewsShows(&card, QString::fromUtf8("You’re in")));

    // Pressing the selected answer again sends nothing; a refused answer shows its text.
    const qsizetype before = transport->requests.size();
    // The count is taken before the click and compared after settling, so a request sent in
    // response would show up.
    yes->click();
    settle();
    EXPECT_EQ(transport->requests.size(), before);
    // Uses the other answer, since the selected one sends nothing. The refusal must leave "yes" as
    // it was.
    answer = [](const HTTPRequest&) { return serverError(409, "InvitationEnded"); };
    no->click();
    ASSERT_TRUE(waitFor([&] { settle(); return card.error().has_value(); }));
    EXPECT_TRUE(find<QWidget>(&card, "guest-answer-error")->isVisibleTo(&card));
    EXPECT_EQ(yes->variant(), BCButton::Variant::primary) << "the answer on record stays selected";

    // A cancelled answer says nothing and clears the earlier error.
    answer = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(CancelledError())); };
    // The error of the refused answer is still set at this point, so finding none afterwards shows
    // that the new attempt cleared it and that the cancellation did not set another.
    no->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !no->isPending() && store->guestAnswering().isEmpty(); }));
    settle();
    EXPECT_FALSE(card.error().has_value());
}

TEST_F(GuestViewsTest, AnAnswerTheStoreSavesForAnotherViewDisablesBothButtons) {
    signInAsGuest();
    GuestInvitationCard card(*store, store->guestHome()->events.first(), false, false);
    card.show();
    settle();
    // Puts e1 in the store's set directly, as if another view had sent an answer. This card has
    // sent none, so its buttons are disabled but neither turns pending.
    store->editGuestAnswering([](auto& set) { set.insert("e1"); });
    settle();
    EXPECT_FALSE(find<BCButton>(&card, "guest-answer-yes")->isEnabled());
    EXPECT_FALSE(find<BCButton>(&card, "guest-answer-no")->isEnabled());
    EXPECT_FALSE(find<BCButton>(&card, "guest-answer-yes")->isPending());
    // The set is emptied first, so that the buttons are enabled again when their layout at large
    // text is checked.
    store->editGuestAnswering([](auto& set) { set.clear(); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility2);
    settle();
    auto* yes = find<BCButton>(&card, "guest-answer-yes");
    auto* no = find<BCButton>(&card, "guest-answer-no");
    EXPECT_TRUE(no->isEnabled());
    // Stacked means that the lower edge of "yes" lies above the upper edge of "no"; side by side
    // the two would overlap in height.
    EXPECT_LT(yes->geometry().bottom(), no->geometry().top()) << "stacked at accessibility sizes";
}

TEST_F(GuestViewsTest, StatusLinesFollowTheInvitationOrElseTheViewersAnswer) {
    signInAsGuest();
    // Each row gives what the server knows and what the card must show. New rows need a line,
    // because it is dereferenced below. The row with just a viewer answer covers an event without
    // an invitation, and the ended one keeps its status but loses its buttons.
    const struct {
        std::optional<QJsonObject> invitation;
        std::optional<QString> viewer;
        std::optional<QString> line;
        bool buttons;
    } rows[] = {
        {guestViewsInvitation("MAYBE"), std::nullopt, QString("Maybe"), true},
        {guestViewsInvitation("DECLINED"), std::nullopt, QString("Not today"), true},
        {[] { QJsonObject w = guestViewsInvitation("WAITLISTED"); return w; }(), std::nullopt,
         QString::fromUtf8("Waitlist #1 · you move up when a spot opens"), true},
        {std::nullopt, QString("NO"), QString("Not today"), true},
        {[] { QJsonObject e = guestViewsInvitation("GOING"); e.insert("ended", true); return e; }(), std::nullopt,
         QString::fromUtf8("You’re in"), false},
    };
    for (const auto& row : rows) {
        // Names the row's expected line in a failure message, as all rows share the same checks.
        SCOPED_TRACE(row.line.value_or("none").toStdString());
        QJsonObject detail = guestViewsEvent("e9", true);
        detail.insert("going", QJsonArray{});
        if (row.invitation)
            detail.insert("invitation", *row.invitation);
        if (row.viewer)
            detail.insert("viewerStatus", *row.viewer);
        // Stores the detail under the event's id, where the card for e9 looks it up. The same JSON
        // is decoded again below as the plain event, so the two cannot disagree.
        store->editGuestEvents([&](auto& map) {
            map.insert("e9", coding::decode<GuestEventDetail>(QJsonDocument(detail).toJson(), coding::wire()));
        });
        GuestEvent event = coding::decode<GuestEvent>(QJsonDocument(detail).toJson(), coding::wire());
        GuestInvitationCard card(*store, event, false, false);
        card.show();
        settle();
        EXPECT_TRUE(guestViewsShows(&card, *row.line));
        EXPECT_EQ(find<QWidget>(&card, "guest-answer-yes")->isVisibleTo(&card), row.buttons);
        // The note that the event has ended and the answer buttons exclude each other, so a single
        // flag checks both.
        EXPECT_EQ(find<QWidget>(&card, "guest-invitation-ended")->isVisibleTo(&card), !row.buttons);
    }
}

TEST_F(GuestViewsTest, RanksNumberThePlacesAndMarkTheViewerAndGuests) {
    // The default g2 is locked; both teams need an unlocked board here for there to be a choice.
    teams = QJsonArray{guestViewsTeam("g1", true, true), guestViewsTeam("g2", true, true)};
    signInAsGuest();
    GuestRanksView view(*store, std::nullopt);
    view.resize(600, 800);
    view.show();
    // The view asks for the board on its own, so the test waits for the three rows instead of
    // loading anything.
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChildren<BCRankRow*>().size() == 3; }));
    EXPECT_TRUE(view.teamMenu()->isVisibleTo(&view)) << "two leaderboard teams: the Team menu";
    EXPECT_EQ(view.teamMenu()->currentText(), "Team g1");
    // With no team given the view starts on the first one, and the request has to agree with the
    // name in the menu.
    EXPECT_EQ(transport->requests.last().url.path(), kApi + "guest/teams/g1/leaderboard");
    auto* first = find<BCRankRow>(&view, "guest-rank-p1");
    auto* second = find<BCRankRow>(&view, "guest-rank-p2");
    EXPECT_EQ(first->rank(), 1);
    EXPECT_EQ(second->rank(), 2) << "equal points keep the server's order";
    // Noor is viewer and guest at once: the two marks do not exclude each other.
    EXPECT_TRUE(second->isCurrentUser());
    EXPECT_TRUE(second->isGuest());
    EXPECT_FALSE(first->isGuest());

    // Another team's board fails: the old board stays under an error with a retry.
    leaderboard = [](const HTTPRequest&) { return serverError(409, "LeaderboardLocked"); };
    view.selectTeam("g2");
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<RecoveryView*>("guest-ranks-error") != nullptr; }));
    EXPECT_EQ(transport->requests.last().url.path(), kApi + "guest/teams/g2/leaderboard");
    // The three rows are still those of g1, since the reply for g2 carried none.
    EXPECT_EQ(view.findChildren<BCRankRow*>().size(), 3);
}

TEST_F(GuestViewsTest, AFixedTeamOutsideTheHomeShowsTheEmptyStateAndLoadsNothing) {
    signInAsGuest();
    // The home has g1 and g2, so a fixed "elsewhere" matches no team and the view must not ask the
    // server for it.
    GuestRanksView view(*store, QString("elsewhere"));
    view.show();
    settle();
    EXPECT_TRUE(find<QWidget>(&view, "guest-ranks-empty")->isVisibleTo(&view));
    EXPECT_EQ(transport->count("GET", kApi + "guest/teams/elsewhere/leaderboard"), 0);

    // A fixed team of the home loads even while its leaderboard is locked.
    GuestRanksView locked(*store, QString("g2"));
    locked.show();
    ASSERT_TRUE(waitFor([&] { settle(); return locked.findChildren<BCRankRow*>().size() == 3; }));
    // A fixed team leaves nothing to choose, so its name stands in a label and the menu is hidden.
    EXPECT_FALSE(locked.teamMenu()->isVisibleTo(&locked));
    EXPECT_EQ(find<BCTextLabel>(&locked, "guest-ranks-team-name")->text(), "Team g2");
}

TEST_F(GuestViewsTest, TheRootAddsRanksAndGreetsEachNewlyReachedTeamOnce) {
    // The board starts locked so that the unlocking happens while the root is showing.
    teams = QJsonArray{guestViewsTeam("g1", true, false)};
    signInAsGuest(false);
    {
        // The block destroys this root before the second is made, so what the second one knows
        // must come from the saved defaults and not from a live object.
        GuestRootView root(*store);
        root.resize(800, 700);
        root.show();
        ASSERT_TRUE(waitFor([&] { settle(); return store->guestHome().has_value(); }));
        settle();
        EXPECT_EQ(root.tabs()->count(), 2) << "Invites and Profile";
        EXPECT_FALSE(root.unlock());

        teams = QJsonArray{guestViewsTeam("g1", true, true), guestViewsTeam("g2", true, true)};
        // Both teams become unlocked in one load, which queues two greetings: g1 first, then g2.
        await(store->loadGuestHome());
        settle();
        ASSERT_EQ(root.tabs()->count(), 3);
        EXPECT_EQ(root.tabs()->tabText(1), "Ranks");
        ASSERT_TRUE(root.unlock());
        EXPECT_EQ(root.unlock()->id, "g1");
        EXPECT_EQ(BCAnnouncer::instance().announcements().last(), "Ranks unlocked");
        // Later closes the greeting for g1 and leaves the tab alone; Open, used for g2 below, goes
        // to Ranks. Both have to record their team.
        root.unlockCard()->laterButton()->click();
        settle();
        ASSERT_TRUE(root.unlock()) << "the second team is greeted at once";
        EXPECT_EQ(root.unlock()->id, "g2");
        EXPECT_EQ(root.selection(), GuestRootView::GuestTab::invites);
        root.unlockCard()->openButton()->click();
        settle();
        EXPECT_FALSE(root.unlock());
        EXPECT_EQ(root.selection(), GuestRootView::GuestTab::ranks);
    }
    // Celebrated teams are remembered for the account on this computer.
    GuestRootView again(*store);
    again.show();
    // The first root's own load and the reload above make two requests for the home, so a third
    // shows that the new root has loaded its own. Without this wait the missing greeting below
    // would prove nothing.
    ASSERT_TRUE(waitFor([&] { settle(); return transport->count("GET", kApi + "guest") >= 3; }));
    settle();
    EXPECT_FALSE(again.unlock());
    EXPECT_EQ(store->setupDefaults().value("guestRanksUnlocked.u1").toStringList(), (QStringList{"g1", "g2"}));
}

TEST_F(GuestViewsTest, TheGreetingHoldsTheFocusAndEscapeAnswersLater) {
    teams = QJsonArray{guestViewsTeam("g1", true, true)};
    signInAsGuest(false);
    GuestRootView root(*store);
    root.resize(800, 700);
    root.show();
    root.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so every
    // focus check below depends on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // The root loads the home by itself here, and the card appears once g1 arrives with its board
    // unlocked.
    ASSERT_TRUE(waitFor([&] { settle(); return root.unlockCard() != nullptr; }));
    settle();
    BCButton* open = root.unlockCard()->openButton();
    BCButton* later = root.unlockCard()->laterButton();
    EXPECT_EQ(QApplication::focusWidget(), open) << "the focus starts on the card";
    // Tab and Shift+Tab go round the card's two buttons, never to the tabs behind it.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        BCButton* lands;
    } steps[] = {{Qt::Key_Tab, Qt::NoModifier, later},
                 {Qt::Key_Tab, Qt::NoModifier, open},
                 {Qt::Key_Backtab, Qt::ShiftModifier, later},
                 {Qt::Key_Backtab, Qt::ShiftModifier, open}};
    // Each key goes to the widget that has the focus, so a step starts where the one before it
    // ended: open, later, open, later, open. The order of the rows matters.
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), step.lands) << QApplication::focusWidget()->objectName().toStdString();
    }
    // A focus given behind the card comes back to it.
    root.tabs()->tabBar()->setFocus(Qt::OtherFocusReason);
    // Lets the event loop run before the check, so a focus handed back through a queued event has
    // arrived.
    settle();
    EXPECT_EQ(QApplication::focusWidget(), open);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(root.unlock()) << "Escape answers Later";
    EXPECT_EQ(root.selection(), GuestRootView::GuestTab::invites);
    // Escape must also record g1 as celebrated, or the same greeting would return with the next
    // root.
    EXPECT_EQ(store->setupDefaults().value("guestRanksUnlocked.u1").toStringList(), QStringList{"g1"});
    const QWidget* overlay = root.findChild<QWidget*>(QStringLiteral("ranks-unlocked-overlay"));
    // Accepts an overlay that was deleted as well as one that is merely hidden.
    EXPECT_TRUE(!overlay || !overlay->isVisible());
}

TEST_F(GuestViewsTest, LeavingATeamsGuestsIsConfirmedAndAFailureStaysBelowTheList) {
    // g1 and g3 are in the pool with different board states, which shows that leaving does not
    // depend on the board. g2 has an unlocked board but no pool place and gets no button.
    teams = QJsonArray{guestViewsTeam("g1", true, true), guestViewsTeam("g2", false, true),
                       guestViewsTeam("g3", true, false)};
    signInAsGuest();
    GuestTeamsSection section(*store);
    section.resize(500, 500);
    section.show();
    settle();
    EXPECT_TRUE(find<BCButton>(&section, "leave-guests-g1")->isVisibleTo(&section));
    EXPECT_TRUE(find<BCButton>(&section, "leave-guests-g3")->isVisibleTo(&section));
    EXPECT_TRUE(section.findChildren<BCButton*>("leave-guests-g2").isEmpty()) << "not in g2's pool";
    // Dividers stand between rows, so two listed teams have one.
    EXPECT_EQ(section.findChildren<BCDivider*>().size(), 1);

    // Dismissing the confirmation sends nothing.
    find<BCButton>(&section, "leave-guests-g1")->click();
    settle();
    // Asserted because the confirmation is dereferenced on the next lines.
    ASSERT_TRUE(section.confirmation());
    EXPECT_EQ(section.confirmation()->text(), QString::fromUtf8("Leave Team g1’s guests?"));
    BCAlert::button(section.confirmation(), "Cancel")->click();
    settle();
    EXPECT_FALSE(section.leaving());
    EXPECT_EQ(transport->count("DELETE", kApi + "guest/teams/g1"), 0);

    // The failure is held back so that the state during the leave can be seen before the error
    // arrives.
    leave = [](const HTTPRequest&) { return held(serverError(500, "Oops")); };
    find<BCButton>(&section, "leave-guests-g1")->click();
    settle();
    BCAlert::button(section.confirmation(), "Leave")->click();
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    EXPECT_FALSE(find<BCButton>(&section, "leave-guests-g3")->isEnabled()) << "one leave at a time";
    transport->release();
    ASSERT_TRUE(waitFor([&] { settle(); return find<QWidget>(&section, "guest-teams-error")->isVisibleTo(&section); }));
    // The failed leave has to give the other team's button back, or the guest could not try again.
    EXPECT_TRUE(find<BCButton>(&section, "leave-guests-g3")->isEnabled());

    // A home without pool teams shows no section at all.
    teams = QJsonArray{guestViewsTeam("g2", false, true)};
    await(store->loadGuestHome());
    settle();
    // findChild without a name returns a descendant widget to stand for the section's content.
    EXPECT_FALSE(section.findChild<QWidget*>()->isVisibleTo(&section));
}

TEST_F(GuestViewsTest, TheProfileOfAGuestOnlyAccountListsItsGuestTeamsToLeave) {
    signInAsGuest();
    ProfileView profile(*store, {});
    profile.resize(600, 900);
    profile.show();
    settle();
    // The same section as in the test above, now found inside the profile, which has to include it
    // for an account with guest teams alone.
    auto* section = find<GuestTeamsSection>(&profile, "guest-teams-section");
    EXPECT_TRUE(section->isVisibleTo(&profile));
    EXPECT_TRUE(find<BCButton>(&profile, "leave-guests-g1")->isVisibleTo(&profile));
}

} // namespace

// The greeting shows its whole message at the largest text, in a window taller than the card
// (where it stands in the middle) and in windows shorter than it (where it scrolls), also as
// the window is narrowed while it shows.
TEST_F(GuestViewsTest, TheGreetingKeepsItsWholeMessageInAShortWindow) {
    teams = QJsonArray{guestViewsTeam("g1", true, true)};
    signInAsGuest(false);
    // Set before the root is built, so the greeting is laid out at the largest text from the
    // start.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    GuestRootView root(*store);
    root.resize(1400, 1400);
    root.show();
    ASSERT_TRUE(waitFor([&] { settle(); return root.unlockCard() != nullptr; }));
    settle();
    auto* message = root.findChild<QWidget*>(QStringLiteral("ranks-unlocked-message"));
    ASSERT_TRUE(message);
    const QWidget* card = root.unlockCard();
    // Both centres are compared in the root's coordinates; the tolerance of 2 allows for halves
    // lost in whole-number geometry.
    const QPoint middle = card->mapTo(&root, card->rect().center());
    EXPECT_NEAR(middle.x(), root.width() / 2, 2);
    EXPECT_NEAR(middle.y(), root.height() / 2, 2) << "a card that fits stands in the middle";
    // One root is resized through all sizes while the card stays open, narrower and then wider
    // again, so the message's wrapping has to be worked out anew each time.
    for (const QSize size : {QSize(1000, 600), QSize(760, 560), QSize(1000, 640)}) {
        root.resize(size);
        settle();
        // heightForWidth gives the height the wrapped text needs at its present width; a smaller
        // widget would cut lines off.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()))
            << size.width() << "×" << size.height() << ": " << message->width() << " wide";
    }
    // The environment is shared by the process, so the text size is put back here.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}
