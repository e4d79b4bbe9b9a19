// Team Points of a training and its groups: the award entry's rules, the awards screen in
// each state, the award sheet in both modes, and the groups screen with its share menu.
#include "EventViewFixture.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextField.h"
#include "design/ScreenContent.h"
#include "design/views/ShareMenuButton.h"
#include "events/ui/EventViewSupport.h"
#include "design/BCRefusal.h"
#include "events/ui/PointAwardSheet.h"
#include "events/ui/PointAwardsView.h"
#include "events/ui/TrainingGroupsView.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

using namespace eventviewtest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The points are what the lineup says of the player, separate from an award. Tests that only need
// someone in the list leave them at 0.
QJsonObject playerJson(const QString& id, const QString& name, qint64 points = 0) {
    return QJsonObject{{"id", id}, {"name", name}, {"points", points}};
}

// Without `raw` the key is left out altogether rather than sent as null or 0, so a reader can tell
// "raw points unknown" from "0 raw points". PrefillTakesTheSavedPoints covers the same difference
// on the parsed type.
QJsonObject awardJson(const QString& user, std::optional<qint64> raw, qint64 bonus, qint64 finalPoints) {
    QJsonObject award{{"userId", user}, {"appliedBonus", bonus}, {"finalPoints", finalPoints}};
    if (raw)
        award.insert("rawPoints", *raw);
    return award;
}

// With the defaults this is an entry made by preset, without a reason. When `custom` is true the
// number counts from `customPoints`, and `points` only remembers the preset behind it.
PointAwardEntry entry(qint64 points, bool custom = false, QString customPoints = {}, QString reason = {}) {
    return PointAwardEntry{points, custom, std::move(customPoints), std::move(reason)};
}

// Two answers are checked for each entry: which number it stands for, and whether that number may
// be saved. They part for custom 4 and 101, which parse to a number and are still refused because
// a custom number has to lie in 5 to 100. Text that is no plain whole number, such as "+12" or
// "12.0", gives no number at all. A correction also allows preset 0, but needs a reason of 3 to
// 500 characters.
TEST(PointAwardEntryTest, SavesOnlyPointsInRangeForTheWayTheyWereEntered) {
    struct Case {
        const char* name;
        PointAwardEntry entry;
        bool correction;
        std::optional<qint64> selected;
        bool canSave;
    };
    // Six characters that trim to three, the shortest reason accepted. Its counterpart "   ab" is
    // five characters long and trims to two, so the length has to be taken after trimming.
    const QString reason3 = "  abc ";
    const QList<Case> cases{
        {"preset 2", entry(2), false, 2, true},
        {"preset 0 in award mode", entry(0), false, 0, false},
        {"preset 0 in correction mode", entry(0, false, {}, "Typo in the log"), true, 0, true},
        {"custom 4", entry(2, true, "4"), false, 4, false},
        {"custom 5", entry(2, true, "5"), false, 5, true},
        {"custom 100", entry(2, true, "100"), false, 100, true},
        {"custom 101", entry(2, true, "101"), false, 101, false},
        {"custom with a plus sign", entry(2, true, "+12"), false, std::nullopt, false},
        {"custom with spaces around", entry(2, true, " 12 "), false, 12, true},
        {"custom decimal", entry(2, true, "12.0"), false, std::nullopt, false},
        {"custom empty", entry(2, true, ""), false, std::nullopt, false},
        {"custom beyond 64 bits", entry(2, true, "99999999999999999999"), false, std::nullopt, false},
        {"custom sign only", entry(2, true, "-"), false, std::nullopt, false},
        {"correction, reason of two letters", entry(1, false, {}, "ab"), true, 1, false},
        {"correction, three spaces and two letters", entry(1, false, {}, "   ab"), true, 1, false},
        {"correction, three characters after trimming", entry(1, false, {}, reason3), true, 1, true},
        {"correction, 500 characters", entry(1, false, {}, QString(500, 'x')), true, 1, true},
        {"correction, 501 characters", entry(1, false, {}, QString(501, 'x')), true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry.selectedPoints(), c.selected);
        EXPECT_EQ(c.entry.canSave(c.correction), c.canSave);
    }
}

// Raw points decide the prefill, and where they are unknown the final points less the bonus stand
// in. A result among the presets selects that preset, so 4 - 1 = 3 gives preset 3. A larger one
// goes into the custom field, so 9 - 2 = 7 gives custom "7" with the preset left at its default of
// 2.
TEST(PointAwardEntryTest, PrefillTakesTheSavedPoints) {
    struct Case {
        const char* name;
        std::optional<PointAward> saved;
        PointAwardEntry expected;
    };
    const QList<Case> cases{
        {"no award", std::nullopt, entry(2)},
        {"raw 3", PointAward{"u1", 3, 0, 3}, entry(3)},
        {"raw 12", PointAward{"u1", 12, 0, 12}, entry(2, true, "12")},
        {"no raw, final 9, bonus 2", PointAward{"u1", std::nullopt, 2, 9}, entry(2, true, "7")},
        {"no raw, final 4, bonus 1", PointAward{"u1", std::nullopt, 1, 4}, entry(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointAwardEntry::prefilled(c.saved), c.expected);
    }
}

// Sets up one event, "e1", with a lineup, awards and replaceable server replies. The replies are
// members that the routes look up at each request, so a test can swap one halfway through and the
// next request gets the new answer. Tests sign in first, then either open a screen with show() or
// load the store and build a sheet on `host` themselves.
class TeamPointsViewTest : public EventViewTest {
protected:
    // The order is deliberately not the sorted one: "Anna 10" stands before "Anna 9", and the
    // lower-case "bea" comes last. A screen that kept the lineup's order or compared plain
    // characters would therefore be noticed.
    QJsonArray players{playerJson("u2", "Anna 10", 4), playerJson("u3", "Anna 9", 7), playerJson("u4", "Chris", 1),
                       playerJson("u5", "bea", 2)};
    QJsonArray awards;
    // Reads `players` when the request comes in, so changing the array and loading again is enough
    // to serve another lineup. The awards reply below works alike.
    std::function<FakeReply(const HTTPRequest&)> lineupReply = [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"players", players}});
    };
    std::function<FakeReply(const HTTPRequest&)> awardsReply = [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"awards", awards}});
    };
    // Echoes the points it was sent and adds a bonus of 1, so a save of 12 comes back as 13 final
    // points. That lets a test tell the server's result from the number that was typed.
    std::function<FakeReply(const HTTPRequest&)> pointWrite = [](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"award", awardJson(body["userId"].toString(), body["points"].toInteger(),
                                                                   1, body["points"].toInteger() + 1)}});
    };
    // Empty until a test sets it. Calling an empty std::function throws, so a test that generates
    // groups has to assign a reply first.
    std::function<FakeReply(const HTTPRequest&)> groupsReply;
    // Parent of the screens and sheets: whatever a test does not delete itself is destroyed along
    // with this widget.
    QWidget host;

    // The base runs first, so that its own setup can't replace the `details` reply assigned here.
    // That reply takes the event's id from the last part of the path and so answers for whichever
    // event is asked.
    void SetUp() override {
        EventViewTest::SetUp();
        host.resize(700, 900);
        // Team Points are given for a training that has begun: this one was the evening before.
        details = [](const HTTPRequest& r) {
            return FakeReply::json(200, detail(event(r.url.path().section('/', -1), "t1", "2026-03-01T18:00:00Z")));
        };
    }
    // The routes capture `this` and forward to the reply members instead of copying them, which is
    // what makes a later assignment take effect. A first award (POST) and a correction (PATCH)
    // share `pointWrite`.
    void signIn(const QString& role = "COACH") {
        signInAs(role);
        transport->on("GET", kApi + "events/e1/teams", [this](const HTTPRequest& r) { return lineupReply(r); });
        transport->on("GET", kApi + "events/e1/points", [this](const HTTPRequest& r) { return awardsReply(r); });
        transport->on("POST", kApi + "events/e1/points", [this](const HTTPRequest& r) { return pointWrite(r); });
        transport->on("PATCH", kApi + "events/e1/points", [this](const HTTPRequest& r) { return pointWrite(r); });
        transport->on("POST", kApi + "events/e1/teams", [this](const HTTPRequest& r) { return groupsReply(r); });
    }
    // The new screen takes the host's current size, so a test that wants another width resizes
    // `host` before calling this. settle() runs before the return, but replies may still be on
    // their way, so callers wait for the model state they need.
    template <typename View>
    View* show() {
        // Qt keeps a child hidden when it is created after its parent was shown, hence the
        // explicit show() on the view as well as on the host.
        auto* view = new View(*store, "e1", &host);
        view->resize(host.size());
        view->show(); // also when the host already shows
        host.show();
        settle();
        return view;
    }
    // Asks whether `w` would be visible if `root` were, so the result doesn't depend on the window
    // really being on screen. `w` must not be null.
    bool shown(QWidget* root, QWidget* w) const { return w->isVisibleTo(root); }
};

// ---- Team Points list ------------------------------------------------------------------

TEST_F(TeamPointsViewTest, TheListWaitsForBothLoadsAndShowsEachFailureAboveWhatItHas) {
    signIn();
    // The awards answer is held back until transport->release(), which leaves a stretch in which
    // only the lineup has arrived.
    awardsReply = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"awards", QJsonArray{}}})); };
    auto* view = show<PointAwardsView>();
    // Wait for the lineup to reach the store before looking at the screen. Without this the
    // loading state would prove nothing, as it could just mean that neither reply had come.
    ASSERT_TRUE(waitFor([&] { return store->trainingPlayers().contains("e1"); }));
    settle();
    EXPECT_EQ(view->model().content, PointAwardsView::Content::loading) << "the lineup alone is not enough";
    EXPECT_EQ(view->windowTitle(), "Team Points");
    transport->release();
    ASSERT_TRUE(waitFor([&] { return view->model().content == PointAwardsView::Content::list; }));

    // Both fail on a refresh: both errors, the lineup's first, above the list that stays.
    lineupReply = [](const HTTPRequest&) { return offline(); };
    awardsReply = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    await(view->load());
    settle();
    // findChildren also returns blocks that are hidden, so only the visible ones are collected.
    // The comparison below then checks their titles and their order together.
    const auto blocks = view->findChildren<eventsui::RecoveryBlock*>();
    QStringList visible;
    for (auto* block : blocks)
        if (shown(view, block))
            visible << block->title();
    EXPECT_EQ(visible, (QStringList{"Attendees couldn’t refresh", "Awards couldn’t refresh"}));
    EXPECT_EQ(view->model().content, PointAwardsView::Content::list);

    // Without any lineup, a failure stands alone: no progress, no list.
    store->editTrainingPlayers([](auto& map) { map.remove("e1"); });
    settle();
    // The awards are still in the store here, yet without a lineup there are no rows to put them
    // on, so only the errors remain.
    EXPECT_EQ(view->model().content, PointAwardsView::Content::errorsOnly);
    EXPECT_FALSE(shown(view, view->findChild<BCProgressBar*>()));
}

TEST_F(TeamPointsViewTest, RowsSortByNameAndShowTheFirstSavedAward) {
    // Three edge cases in one reply: an award of 0, which still counts as an award; two awards for
    // u4, of which the first must win; and an award for someone outside the lineup, who must get
    // no row.
    awards = QJsonArray{awardJson("u3", 0, 0, 0), awardJson("u4", 10, 2, 12), awardJson("u4", 1, 0, 1),
                        awardJson("stranger", 5, 0, 5)};
    signIn();
    auto* view = show<PointAwardsView>();
    ASSERT_TRUE(waitFor([&] { return view->model().content == PointAwardsView::Content::list; }));
    settle();
    const auto rows = findAll(view, "award-player-");
    QStringList ids;
    for (QWidget* row : rows)
        ids << row->objectName();
    // Digits compare as numbers and letters without regard to case: 9 comes before 10, and "bea"
    // before "Chris".
    EXPECT_EQ(ids, (QStringList{"award-player-u3", "award-player-u2", "award-player-u5", "award-player-u4"}))
        << "Anna 9, Anna 10, bea, Chris";
    // Anna 9 holds an award of 0 points, so her row offers a correction. Testing the points
    // instead of the presence of an award would offer a first award here.
    EXPECT_EQ(find<QWidget>(view, "award-player-u3")->accessibleName(), "Correct Team Points for Anna 9");
    EXPECT_EQ(find<QWidget>(view, "award-player-u2")->accessibleName(), "Award Team Points for Anna 10");
    // Returns an empty string for a row without the label, so a missing label fails the comparison
    // instead of crashing the test.
    const auto savedText = [&](const QString& id) {
        auto* label = find<QWidget>(view, "award-player-" + id)->findChild<QLabel*>("award-saved");
        return label ? label->text() : QString();
    };
    EXPECT_EQ(savedText("u3"), "0 saved") << "no plus sign before zero";
    EXPECT_EQ(savedText("u4"), "+12 saved") << "the first award of the user";
    auto* section = view->findChild<SurfaceSection*>();
    ASSERT_NE(section, nullptr);
    // The header counts the players in the lineup, not the four awards; the two numbers are equal
    // here, but the stranger's award adds no row above.
    EXPECT_EQ(section->header()->title(), "Going · 4");
}

TEST_F(TeamPointsViewTest, AnEmptyLineupSaysNoOneIsGoing) {
    players = QJsonArray();
    // An award without a matching player must not keep the screen from counting as empty: the
    // lineup alone decides.
    awards = QJsonArray{awardJson("u9", 3, 0, 3)};
    signIn();
    auto* view = show<PointAwardsView>();
    ASSERT_TRUE(waitFor([&] { return view->model().content == PointAwardsView::Content::empty; }));
    settle();
    auto* empty = view->findChild<BCEmptyState*>();
    EXPECT_TRUE(shown(view, empty));
    EXPECT_EQ(empty->titleLabel()->text(), "No one going yet");
}

// In both cases the screen can't get what it needs, once because of the role and once because the
// event's detail fails to load. `blocked` then carries the sentence to show, and the content has
// to leave the loading state, or the progress bar would stay for good.
TEST_F(TeamPointsViewTest, AViewerTheLoadsRefuseSeesWhyInsteadOfLoadingForever) {
    struct Case {
        const char* name;
        QString role;
        bool detailFails;
        QString expected;
    };
    const QList<Case> cases{
        {"a player", "PLAYER", false, "You don’t have access to this action. Refresh and try again."},
        {"a failed detail", "COACH", true, "Try again when you’re connected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Set after restart() and before signIn(), so the screen's first request for the detail
        // already fails. Nothing in this loop puts the reply back, so a case added after this one
        // has to set its own.
        if (c.detailFails)
            details = [](const HTTPRequest&) { return offline(); };
        signIn(c.role);
        auto* view = show<PointAwardsView>();
        ASSERT_TRUE(waitFor([&] { return view->model().blocked.has_value(); }));
        settle();
        EXPECT_EQ(*view->model().blocked, c.expected);
        EXPECT_NE(view->model().content, PointAwardsView::Content::loading);
        EXPECT_FALSE(shown(view, view->findChild<BCProgressBar*>()));
        // The view was built on the current store, so it goes before the next round calls
        // restart().
        delete view;
    }
}

// ---- Award sheet -----------------------------------------------------------------------

TEST_F(TeamPointsViewTest, TheAwardSheetMakesAFirstAwardAndConfirmsWhatWasSaved) {
    signIn();
    // With all three loads finished first, the list opens with its rows in place and the click
    // below has something to hit.
    await(store->loadEventDetail("e1"));
    await(store->loadTrainingPlayers("e1"));
    await(store->loadPointAwards("e1"));
    auto* list = show<PointAwardsView>();
    QTest::mouseClick(find<QWidget>(list, "award-player-u2"), Qt::LeftButton);
    settle();
    // The sheet belongs to the list that presented it; the cast gives null when nothing or another
    // kind of sheet is open.
    auto* sheet = qobject_cast<PointAwardSheet*>(list->presentedSheet());
    ASSERT_NE(sheet, nullptr);
    settle();
    EXPECT_EQ(sheet->title(), "Award Team Points");
    auto* presets = sheet->findChild<BCSegmentedControl*>();
    ASSERT_NE(presets, nullptr);
    // A first award has no 0 among its presets. The correction test finds 0 as the first option
    // instead.
    EXPECT_EQ(presets->options(), (QVariantList{qint64(1), qint64(2), qint64(3), qint64(4)}));
    auto* save = sheet->saveButton();
    EXPECT_EQ(save->title(), "Award 2 Team Points");

    // A custom number beyond the limit keeps the button off; 100 turns it on.
    sheet->findChild<QCheckBox*>()->setChecked(true);
    settle();
    auto* custom = find<BCTextField>(sheet, "custom-team-points");
    EXPECT_TRUE(custom->isVisibleTo(sheet));
    EXPECT_FALSE(presets->isEnabled());
    // An empty custom field stands for no number, which the title shows as 0. The preset 2 chosen
    // before must not shine through, or the button would offer points nobody entered.
    EXPECT_EQ(save->title(), "Award 0 Team Points");
    EXPECT_FALSE(save->isEnabled());
    custom->setText("101");
    settle();
    EXPECT_FALSE(save->isEnabled());
    custom->setText("12");
    settle();
    EXPECT_TRUE(save->isEnabled());
    // Follow the number: 12 is sent, `pointWrite` adds its bonus of 1, and the sheet confirms 13.
    // The confirmation therefore has to come from the reply and not from the entry.
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return sheet->model().confirmed.has_value(); }));
    settle();
    EXPECT_EQ(find<QLabel>(sheet, "award-confirmed")->text(), "+13 Team Points saved");
    EXPECT_EQ(sheet->title(), "Correct Team Points") << "the store now holds the award";
    // The note is found by its text among all labels, and it must be visible too, since a hidden
    // label with the same text would also be returned.
    bool bonus = false;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        bonus = bonus || (label->text() == "Includes +1 from a Squad Card." && label->isVisibleTo(sheet));
    EXPECT_TRUE(bonus);
    const auto posts = transport->matching("POST", kApi + "events/e1/points");
    ASSERT_EQ(posts.size(), 1);
    // Compares the whole body, so an extra key fails too: a first award sends no reason, and it
    // sends the typed 12 rather than the 13 that includes the bonus.
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]), (QJsonObject{{"userId", "u2"}, {"points", 12}}));
    settle();
    // The list behind the sheet was not reloaded by the test; its row changes because both read
    // the same store.
    EXPECT_EQ(find<QWidget>(list, "award-player-u2")->accessibleName(), "Correct Team Points for Anna 10");
}

// Before the training begins the list says that Team Points come once it has started, and the
// sheet says the same where it says what to do, its save greyed with that reason.
TEST_F(TeamPointsViewTest, BeforeTheTrainingBeginsTheScreensSayPointsComeOnceItHasStarted) {
    const QString notYet = "You can award Team Points once the training has started.";
    signIn();
    await(store->loadEventDetail("e1"));
    await(store->loadTrainingPlayers("e1"));
    await(store->loadPointAwards("e1"));
    auto* list = show<PointAwardsView>();
    // One list lives through both rounds, so the note also has to disappear when the date changes.
    // "To come" must run first, because the POST count adds up over the rounds: 0 after the first,
    // 1 after the second.
    for (const bool begun : {false, true}) {
        SCOPED_TRACE(begun ? "begun" : "to come");
        // Moves only the event's date in the store, to an hour after or an hour before the
        // fixture's `now`, without another request.
        store->editDetails([&](auto& map) { map["e1"].event.date = now.addSecs(begun ? -3600 : 3600); });
        settle();
        ASSERT_EQ(list->model().content, PointAwardsView::Content::list);
        auto* note = find<QLabel>(list, "team-points-not-yet");
        EXPECT_EQ(note->isVisibleTo(list), !begun);
        if (!begun) {
            EXPECT_EQ(note->text(), notYet);
        }
        auto* sheet = new PointAwardSheet(*store, "e1", TrainingPlayer{"u2", "Anna 10", 4}, &host);
        sheet->show();
        settle();
        EXPECT_EQ(sheet->saveButton()->isEnabled(), begun);
        // An enabled button must carry no reason at all, hence the comparison with std::nullopt
        // and not with an empty text.
        EXPECT_EQ(BCRefusal::reason(sheet->saveButton()), begun ? std::nullopt : std::optional(notYet));
        bool said = false;
        for (QLabel* label : sheet->findChildren<QLabel*>())
            said = said || (label->text() == notYet && label->isVisibleTo(sheet));
        EXPECT_EQ(said, !begun) << "said in the form, not only on the greyed button";
        // Calls save() directly, past the greyed button. The sheet has to refuse by itself, which
        // the count of 0 POSTs confirms.
        sheet->save();
        ASSERT_TRUE(waitFor([&] { return !sheet->model().saving; }));
        EXPECT_EQ(transport->matching("POST", kApi + "events/e1/points").size(), begun ? 1 : 0);
        // Closing may already delete the sheet. The QPointer turns null in that case, and deleting
        // null does nothing; otherwise the sheet is deleted here.
        const QPointer<PointAwardSheet> held(sheet);
        sheet->close();
        settle();
        delete held.data();
    }
}

TEST_F(TeamPointsViewTest, ACorrectionNeedsAReasonAndAFailureOffersARetry) {
    awards = QJsonArray{awardJson("u4", 3, 0, 3)};
    signIn();
    await(store->loadEventDetail("e1"));
    await(store->loadTrainingPlayers("e1"));
    await(store->loadPointAwards("e1"));
    // Nothing tells the sheet which mode to take: it finds u4's award in the store and opens as a
    // correction.
    auto* sheet = new PointAwardSheet(*store, "e1", TrainingPlayer{"u4", "Chris", 1}, &host);
    sheet->show();
    settle();
    EXPECT_EQ(sheet->title(), "Correct Team Points");
    auto* presets = sheet->findChild<BCSegmentedControl*>();
    EXPECT_EQ(presets->options().first(), QVariant(qint64(0))) << "a correction may go to zero";
    EXPECT_EQ(presets->selection(), QVariant(qint64(3))) << "prefilled from the raw points";
    auto* reason = find<BCTextField>(sheet, "correction-reason");
    EXPECT_TRUE(reason->isVisibleTo(sheet));
    auto* save = sheet->saveButton();
    EXPECT_EQ(save->title(), "Save correction");
    EXPECT_FALSE(save->isEnabled());
    // Five characters, of which two are left after trimming, so the reason is still too short.
    reason->setText("   ab");
    settle();
    EXPECT_FALSE(save->isEnabled());
    reason->setText("Counted twice");
    // Start from the sheet's current entry so that the typed reason is carried along. A newly made
    // entry would wipe it and turn the button off again.
    PointAwardEntry changed = sheet->entry();
    changed.points = 0;
    sheet->setEntry(changed);
    settle();
    EXPECT_TRUE(save->isEnabled());

    // The PATCH route was registered in signIn(), but it looks up `pointWrite` at each request, so
    // this failure reaches the very next save.
    pointWrite = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return sheet->model().error.has_value(); }));
    settle();
    EXPECT_EQ(save->title(), "Retry save");
    bool titled = false;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        titled = titled || (label->text() == "Correction not saved" && label->isVisibleTo(sheet));
    EXPECT_TRUE(titled);
    EXPECT_EQ(sheet->entry().reason, "Counted twice") << "the entries stay";

    // Replaces the failing reply so that the same save() call now works as the retry. It returns 0
    // final points for the 0 that was sent, which is shown without a plus sign.
    pointWrite = [](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"award", awardJson("u4", body["points"].toInteger(), 0, 0)}});
    };
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return sheet->model().confirmed.has_value(); }));
    settle();
    EXPECT_EQ(find<QLabel>(sheet, "award-confirmed")->text(), "0 Team Points saved") << "no plus after a correction";
    // last() picks the retry, since the failed attempt is a recorded request as well.
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("PATCH", kApi + "events/e1/points").last())["reason"],
              "Counted twice");
}

// The presets never highlight a number beside a custom one: a saved 5 shows under
// "More than 4 points" with no segment chosen, and leaving the switch brings the preset back.
TEST_F(TeamPointsViewTest, ACustomNumberLeavesNoPresetHighlighted) {
    // 5 is one above the highest preset, so the sheet opens with the switch on and "5" in the
    // custom field.
    awards = QJsonArray{awardJson("u4", 5, 0, 5)};
    signIn();
    await(store->loadEventDetail("e1"));
    await(store->loadTrainingPlayers("e1"));
    await(store->loadPointAwards("e1"));
    auto* sheet = new PointAwardSheet(*store, "e1", TrainingPlayer{"u4", "Chris", 1}, &host);
    sheet->show();
    settle();
    auto* presets = sheet->findChild<BCSegmentedControl*>();
    auto* custom = find<BCTextField>(sheet, "custom-team-points");
    ASSERT_TRUE(presets && custom);
    EXPECT_TRUE(sheet->findChild<QCheckBox*>()->isChecked());
    EXPECT_EQ(custom->text(), "5");
    EXPECT_EQ(presets->selectedIndex(), -1) << "no preset beside the custom 5";
    sheet->findChild<QCheckBox*>()->setChecked(false);
    settle();
    // The prefill leaves the preset at 2 when it puts a number into the custom field, and that 2
    // is what shows once the switch is off.
    EXPECT_EQ(presets->selection(), QVariant(qint64(2)));
    EXPECT_EQ(sheet->saveButton()->title(), "Save correction");
    sheet->findChild<QCheckBox*>()->setChecked(true);
    settle();
    EXPECT_EQ(presets->selectedIndex(), -1);
    // Switching back and forth only changes which of the two numbers counts; neither is cleared.
    EXPECT_EQ(sheet->entry().selectedPoints(), 5) << "the typed number is kept";
}

TEST_F(TeamPointsViewTest, AnAwardRefusedAsAlreadySavedTurnsTheSheetIntoACorrection) {
    signIn();
    await(store->loadEventDetail("e1"));
    await(store->loadTrainingPlayers("e1"));
    await(store->loadPointAwards("e1"));
    auto* sheet = new PointAwardSheet(*store, "e1", TrainingPlayer{"u2", "Anna 10", 4}, &host);
    sheet->show();
    settle();
    // Plays someone else's award arriving first: the store still knows of none when the sheet
    // saves, and only with the refusal does the server begin to list one.
    pointWrite = [this](const HTTPRequest&) {
        awards = QJsonArray{awardJson("u2", 4, 0, 4)};
        return serverError(409, "PointsAlreadyAwarded");
    };
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return sheet->model().error.has_value(); }));
    settle();
    EXPECT_EQ(sheet->title(), "Correct Team Points");
    EXPECT_TRUE(sheet->model().correction);
    // The refusal itself carries no points, so the 4 has to come from reading the awards again.
    EXPECT_EQ(sheet->model().savedFinalPoints, 4);
}

// ---- Groups ----------------------------------------------------------------------------

TEST_F(TeamPointsViewTest, TheGroupsScreenSeedsTheSelectionAndExplainsWhatItCantDo) {
    // Three more players make seven, an odd number, so that pairs can't come out even.
    players.append(playerJson("u6", "Dora", 3));
    players.append(playerJson("u7", "Emil", 3));
    players.append(playerJson("u8", "Fay", 3));
    signIn();
    auto* view = show<TrainingGroupsView>();
    ASSERT_TRUE(waitFor([&] { return view->selectedIDs().size() == 7; })) << "a first lineup selects everyone";
    settle();
    EXPECT_EQ(view->windowTitle(), "Groups");
    EXPECT_TRUE(view->model().oddPairs);
    auto* generate = find<BCButton>(view, "generate-groups");
    EXPECT_TRUE(generate->isEnabled());
    // The warning is about pairs only. Seven players don't divide by three either, and still it
    // goes away.
    view->setSize(3);
    settle();
    EXPECT_FALSE(view->model().oddPairs);

    // "Clear selection" empties it: everyone stands among the excluded, in lineup order.
    const auto lineup = store->trainingPlayers().value("e1");
    // With everyone selected this clears the selection; called again with no one selected, it
    // selects everyone.
    view->toggleAll(lineup);
    settle();
    EXPECT_TRUE(view->selectedIDs().isEmpty());
    EXPECT_FALSE(generate->isEnabled());
    auto* excluded = find<SurfaceSection>(view, "group-excluded");
    EXPECT_TRUE(excluded->isVisibleTo(view));
    EXPECT_EQ(excluded->header()->title(), "Excluded · 7");
    // "Anna 10" comes first in the lineup, whereas a list sorted by name would begin with "Anna
    // 9".
    EXPECT_EQ(view->model().excluded.first(), "Anna 10");
    view->toggleAll(lineup);
    EXPECT_EQ(view->selectedIDs().size(), 7);

    // A row's click toggles that player.
    QTest::mouseClick(find<QWidget>(view, "group-player-u4"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->selectedIDs().contains("u4"));
    // Chris has exactly 1 point, which checks the singular as well as the state spoken for the
    // row.
    EXPECT_EQ(find<QWidget>(view, "group-player-u4")->accessibleName(), "Chris, not selected, 1 point");

    // Over 100 selected: the limit note and no button.
    QJsonArray many;
    // 101 players is one more than the limit. Their ids are all new, so the count of 101 below
    // also shows that the six players selected before are no longer in the selection.
    for (int i = 0; i < 101; ++i)
        many.append(playerJson(QString("p%1").arg(i), QString("Player %1").arg(i)));
    players = many;
    await(view->loadLineup());
    view->toggleAll(store->trainingPlayers().value("e1"));
    settle();
    EXPECT_EQ(view->selectedIDs().size(), 101);
    EXPECT_TRUE(view->model().overLimit);
    EXPECT_FALSE(generate->isEnabled());
}

TEST_F(TeamPointsViewTest, GeneratedGroupsShowAsCardsAndShareAsText) {
    signIn();
    // The ids 7, 8 and 9 differ from the positions 1, 2 and 3, so a card titled by its position
    // would be noticed. One pair and two single players cover both kinds of card.
    groupsReply = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"groups", QJsonArray{
            QJsonObject{{"id", 7}, {"players", QJsonArray{playerJson("u2", "Anna 10", 4), playerJson("u3", "Anna 9", 7)}}},
            QJsonObject{{"id", 8}, {"players", QJsonArray{playerJson("u4", "Chris", 1)}}},
            QJsonObject{{"id", 9}, {"players", QJsonArray{playerJson("u5", "bea", 2)}}}}}});
    };
    auto* view = show<TrainingGroupsView>();
    ASSERT_TRUE(waitFor([&] { return view->selectedIDs().size() == 4; }));
    settle();
    EXPECT_FALSE(view->shareButton()->isVisibleTo(view)) << "nothing to share yet";
    view->generate();
    ASSERT_TRUE(waitFor([&] { return view->model().groups.size() == 3; }));
    settle();
    auto* generate = find<BCButton>(view, "generate-groups");
    EXPECT_EQ(generate->title(), "Regenerate groups");
    const auto cards = findAll(view, "group-card");
    ASSERT_EQ(cards.size(), 3);
    QStringList firstCard;
    for (QLabel* label : cards.first()->findChildren<QLabel*>())
        firstCard << label->text();
    EXPECT_TRUE(firstCard.contains("Group 7")) << firstCard.join('|').toStdString();
    // The sum of the players' own points: 4 for Anna 10 and 7 for Anna 9.
    EXPECT_TRUE(firstCard.contains("11 Team Points"));
    QStringList single;
    for (QLabel* label : cards.at(1)->findChildren<QLabel*>())
        single << label->text();
    EXPECT_TRUE(single.contains("Unpaired"));

    // Shared as text with the event's title, through "Copy" and "E-mail…".
    ShareMenuButton* share = view->shareButton();
    EXPECT_TRUE(share->isVisibleTo(view));
    const QString expected = "Event e1\nGroup 7: Anna 10, Anna 9\nGroup 8: Chris\nGroup 9: bea";
    share->copyAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    QUrl mailed;
    // Catches the URL instead of handing it to the system, so no mail program opens during the
    // test.
    share->setOpenURL([&](QUrl url) { mailed = url; });
    share->emailAction()->trigger();
    EXPECT_EQ(mailed.scheme(), "mailto");
    // The decoded query is for reading the subject. In the encoded one a line break may not appear
    // as such, so the breaks between the groups have to be escaped.
    EXPECT_TRUE(mailed.query(QUrl::FullyDecoded).contains("subject=Event e1"));
    EXPECT_FALSE(mailed.query(QUrl::FullyEncoded).contains("\n"));

    // Changing the size drops the groups and the share item.
    view->setSize(4);
    settle();
    EXPECT_TRUE(view->model().groups.isEmpty());
    EXPECT_FALSE(share->isVisibleTo(view));
    EXPECT_EQ(generate->title(), "Generate groups");
}

TEST_F(TeamPointsViewTest, AFailedGenerationShowsWhyAndTheGenerationOutlivesTheScreen) {
    signIn();
    groupsReply = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    auto* view = show<TrainingGroupsView>();
    ASSERT_TRUE(waitFor([&] { return view->selectedIDs().size() == 4; }));
    view->generate();
    ASSERT_TRUE(waitFor([&] { return view->model().generationError.has_value(); }));
    settle();
    bool shownBlock = false;
    // Recovery blocks for other failures may sit in the view too, so both the title and the
    // visibility are compared.
    for (auto* block : view->findChildren<eventsui::RecoveryBlock*>())
        shownBlock = shownBlock || (block->title() == "Groups not generated" && block->isVisibleTo(view));
    EXPECT_TRUE(shownBlock);

    // A generation still running when the screen closes ends without touching it.
    groupsReply = [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"groups", QJsonArray{
            QJsonObject{{"id", 1}, {"players", QJsonArray{playerJson("u2", "A"), playerJson("u3", "B")}}},
            QJsonObject{{"id", 2}, {"players", QJsonArray{playerJson("u4", "C"), playerJson("u5", "D")}}}}}}));
    };
    view->generate();
    // Waits until the store has marked the event as generating. Deleting the view earlier could
    // miss the case, because the request might not have started.
    ASSERT_TRUE(waitFor([&] { return store->generatingGroups().contains("e1"); }));
    delete view;
    transport->release();
    // The mark has to clear without the screen, which shows that the running generation belongs to
    // the store; otherwise the event would stay marked as busy.
    ASSERT_TRUE(waitFor([&] { return store->generatingGroups().isEmpty(); }));
}

// ---- Both screens in a narrow pane at the largest text size ------------------------------

// The texts of `root` a person sees cut, by the label's own measure.
QStringList cutLabels(QWidget* root) {
    // Returns the texts themselves, so a failing test names the labels that are cut. Hidden and
    // empty labels are skipped, as nobody sees them cut.
    QStringList cut;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty() && !testsupport::ui::labelTextFits(label))
            cut << label->text();
    return cut;
}

// The pane an event's screen gets beside the sidebar in the smallest window, and a little
// less: each row narrows to what its wrapping texts need, so the page keeps to the pane and no
// text is cut.
TEST_F(TeamPointsViewTest, BothScreensFitANarrowPaneAtTheLargestTextSize) {
    // The award puts a "saved" label beside a name, and the player added below has a long name
    // with a hyphen, so the rows have little room to spare.
    awards = QJsonArray{awardJson("u3", 12, 0, 12)};
    players.append(playerJson("u6", "Maximiliane Oberhollenzer-Brandstätter", 11));
    signIn();
    // The text size is one setting for the whole process. The guard puts it back even when an
    // ASSERT leaves the test early, so later tests don't run with huge text.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const int width : {612, 560}) {
        SCOPED_TRACE(width);
        // Has to come before show(), which gives each new view the host's size.
        host.resize(width, 900);
        {
            auto* view = show<PointAwardsView>();
            ASSERT_TRUE(waitFor([&] { return view->model().content == PointAwardsView::Content::list; }));
            settle();
            // Comparing the joined names with an empty string makes a failure print what was too
            // wide, which a plain count would not.
            EXPECT_EQ(testsupport::ui::widePages(view).join(", ").toStdString(), "") << "Team Points";
            EXPECT_EQ(cutLabels(view).join(", ").toStdString(), "") << "Team Points";
            delete view;
        }
        auto* view = show<TrainingGroupsView>();
        ASSERT_TRUE(waitFor([&] { return view->model().rows.has_value(); }));
        settle();
        EXPECT_EQ(testsupport::ui::widePages(view).join(", ").toStdString(), "") << "Groups";
        EXPECT_EQ(cutLabels(view).join(", ").toStdString(), "") << "Groups";
        delete view;
    }
}

} // namespace
