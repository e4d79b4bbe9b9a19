/*
 * Drives the toggle against a transport whose answers are queued in advance and can be held, which
 * lets a test look at the state between a request and its answer. `SetUp` restores a session and
 * builds the store; a test then queues answers, selects a team and shows the view, in that order,
 * since showing starts the load. A click sends a PATCH, and `release` lets held answers go. Most
 * cases concern order: which answer may still change the switch once the team, or the value, has
 * moved on.
 */
#include "store/StoreFixture.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include "design/BCTextLabel.h"
#include "scouting/rally/RallyAnswersRequiredToggle.h"

#include <QCheckBox>
#include <QTest>

using namespace testsupport::ui;
using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

const QString kRallyAnswersPathT1 = storetest::kApi + "teams/t1/rally-check-settings";
const QString kRallyAnswersPathT2 = storetest::kApi + "teams/t2/rally-check-settings";

// With `hold` set the request counts as sent, but its answer waits for `release`.
FakeReply rallyAnswersReply(bool on, bool hold = false) {
    FakeReply reply = FakeReply::json(200, QJsonObject{{"settings", QJsonObject{{"answersRequired", on}}}});
    reply.hold = hold;
    return reply;
}

class RallyAnswersRequiredToggleTest : public EnglishViewTest {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<storetest::ScriptedLocalVideoAccess> access =
        std::make_shared<storetest::ScriptedLocalVideoAccess>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<LocalVideoLibrary> library;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<RallyAnswersRequiredToggle> view;

    void SetUp() override {
        EnglishViewTest::SetUp();
        ASSERT_TRUE(support.isValid());
        // A stored session for u1, which `restoreSession` picks up and renews through the two
        // routes below. They therefore have to be registered before that call.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), QUrl("https://web.example.test"), storage,
                                          transport);
        transport->on("GET", storetest::kApi + "auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // Without a restored session the tests' own requests could not be made as a signed-in
        // user, so setting up stops here.
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        library = std::make_shared<LocalVideoLibrary>(support.path(), "https://api.example.test", access,
                                                      [] { return QDateTime::currentDateTimeUtc(); });
        store = std::make_unique<AppStore>(api, library, nullptr, support.path());
    }
    void TearDown() override {
        // The view was built on `*store` and must go before it.
        view.reset();
        store.reset();
        EnglishViewTest::TearDown();
    }
    void selectTeam(const QString& id) {
        Team team;
        team.id = id;
        team.name = "Team " + id;
        store->setActiveTeam(team);
    }
    void showView() {
        view = std::make_unique<RallyAnswersRequiredToggle>(*store);
        view->resize(500, 120);
        view->show();
        settle();
    }
    QCheckBox* toggle() { return find<QCheckBox>(view.get(), "rallyAnswersRequired"); }
    // A hidden label gives an empty text whatever it still contains, so comparing with "" means
    // that no failure is shown.
    QString failureText() {
        auto* label = find<BCTextLabel>(view.get(), "rallyAnswersRequiredFailure");
        return label->isVisibleTo(view.get()) ? label->text() : QString();
    }
};

TEST_F(RallyAnswersRequiredToggleTest, WithoutATeamItTakesNoSpaceAndSendsNothing) {
    // Restoring the session has already sent requests, so the test compares with this count and
    // not with zero.
    const qsizetype before = transport->requests.size();
    showView();
    EXPECT_EQ(view->sizeHint(), QSize(0, 0));
    EXPECT_FALSE(toggle()->isVisibleTo(view.get()));
    EXPECT_EQ(transport->requests.size(), before);
}

TEST_F(RallyAnswersRequiredToggleTest, LoadsTheTeamsValueAndStaysOffAndDisabledUntilThen) {
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(true, true)});
    selectTeam("t1");
    showView();
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(toggle()->isEnabled());
    transport->release();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    EXPECT_TRUE(toggle()->isChecked());
    // Selecting the team and then showing the view must lead to one load, not two.
    EXPECT_EQ(transport->count("GET", kRallyAnswersPathT1), 1);
}

TEST_F(RallyAnswersRequiredToggleTest, AFailedFirstLoadStaysSilentlyOffAndDisabled) {
    transport->queue("GET", kRallyAnswersPathT1, {storetest::serverError(500, "Oops")});
    selectTeam("t1");
    showView();
    ASSERT_TRUE(waitFor([&] { return transport->count("GET", kRallyAnswersPathT1) == 1; }));
    // The count rises when the request is sent. Settling lets the failure arrive as well, so the
    // checks do not simply see the state before it.
    settle();
    EXPECT_FALSE(toggle()->isEnabled());
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_EQ(failureText(), "");
}

TEST_F(RallyAnswersRequiredToggleTest, SavingShowsTheNewValueAtOnceAndTheServersValueWins) {
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(false)});
    // The server answers a switch to on with off. The click shows on while the answer is held, and
    // off after it, although the save itself succeeded.
    transport->queue("PATCH", kRallyAnswersPathT1, {rallyAnswersReply(false, true)});
    selectTeam("t1");
    showView();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggle()->isChecked());
    // Disabled while saving, so a second click cannot start another save that competes with this
    // one.
    EXPECT_FALSE(toggle()->isEnabled());
    ASSERT_EQ(transport->count("PATCH", kRallyAnswersPathT1), 1);
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("PATCH", kRallyAnswersPathT1).first()),
              (QJsonObject{{"answersRequired", true}}));
    transport->release();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    EXPECT_FALSE(toggle()->isChecked());
}

TEST_F(RallyAnswersRequiredToggleTest, AFailedSaveRestoresThePreviousValueAndShowsItsText) {
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(false)});
    // One answer for each of the two clicks: the first fails at once, the second is held so that
    // the hidden text can be checked before the save is over.
    transport->queue("PATCH", kRallyAnswersPathT1, {storetest::offline(), rallyAnswersReply(true, true)});
    selectTeam("t1");
    showView();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_EQ(failureText(), "Try again when you’re connected.");
    EXPECT_EQ(find<BCTextLabel>(view.get(), "rallyAnswersRequiredFailure")->colorToken().light,
              BC::Assets::notGoing.light);

    QTest::mouseClick(toggle(), Qt::LeftButton);
    settle();
    EXPECT_EQ(failureText(), ""); // a new save hides the text at once
    transport->release();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    EXPECT_TRUE(toggle()->isChecked());
}

// The team changes while t1's save is held, then both answers are let go together. t1's true must
// not reach the switch, which by now stands for t2 and has to end on t2's false.
TEST_F(RallyAnswersRequiredToggleTest, ATeamSwitchReloadsAndDropsTheOldTeamsLateAnswers) {
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(false)});
    transport->queue("PATCH", kRallyAnswersPathT1, {rallyAnswersReply(true, true)});
    transport->queue("GET", kRallyAnswersPathT2, {rallyAnswersReply(false, true)});
    selectTeam("t1");
    showView();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    QTest::mouseClick(toggle(), Qt::LeftButton); // save for t1 held
    settle();
    selectTeam("t2");
    ASSERT_TRUE(waitFor([&] { return transport->count("GET", kRallyAnswersPathT2) == 1; }));
    // The value shown for t1 is dropped at once: until t2's own answer the switch is off and
    // disabled.
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(toggle()->isEnabled());
    transport->release(); // t1's save (true) and t2's load (false) answer
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    // t1's answer may come in after t2's has enabled the switch, so the remaining events run
    // before the final checks.
    settle();
    EXPECT_FALSE(toggle()->isChecked());
    // The save belonged to t1; its state must not stay behind and block the switch for t2.
    EXPECT_FALSE(view->isSaving());
    EXPECT_EQ(view->required(), std::optional<bool>(false));
}

TEST_F(RallyAnswersRequiredToggleTest, ALoadAnsweringAfterANewerSaveIsDropped) {
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(false)});
    selectTeam("t1");
    showView();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    // Shown again: a second load, held; then a save that answers first.
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(false, true)});
    transport->queue("PATCH", kRallyAnswersPathT1, {rallyAnswersReply(true)});
    // Hiding and showing again starts a fresh load, while the value already loaded keeps the
    // switch usable.
    view->hide();
    view->show();
    // The load has to be under way before the click; otherwise it would not be the older of the
    // two requests.
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    QTest::mouseClick(toggle(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !view->isSaving(); }));
    EXPECT_TRUE(toggle()->isChecked());
    transport->release();
    // A count of zero says the answer was let go, not that the view has seen it, hence the
    // settling that follows. The late false was read before the save and must not undo its true.
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 0; }));
    settle();
    EXPECT_TRUE(toggle()->isChecked());
}

// Another coach switched it on meanwhile: F5 in the window shows it on. While a switch of
// this coach is being saved, F5 reads nothing: the save's answer brings the server's value.
TEST_F(RallyAnswersRequiredToggleTest, F5ReadsTheSettingAgainExceptWhileASwitchIsSaved) {
    // Answers are used in order: off for the first load, on for the one F5 starts.
    transport->queue("GET", kRallyAnswersPathT1, {rallyAnswersReply(false), rallyAnswersReply(true)});
    selectTeam("t1");
    showView();
    ASSERT_TRUE(waitFor([&] { return toggle()->isEnabled(); }));
    EXPECT_FALSE(toggle()->isChecked());
    // A window shortcut reacts only in an active window, so the key is sent once activation is
    // confirmed.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(view.get(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return toggle()->isChecked(); })) << "F5 left the setting as first loaded";
    EXPECT_EQ(transport->count("GET", kRallyAnswersPathT1), 2);

    transport->queue("PATCH", kRallyAnswersPathT1, {rallyAnswersReply(false, true)});
    QTest::mouseClick(toggle(), Qt::LeftButton);
    settle();
    // Makes sure F5 really falls within the save; if it were already over, the unchanged count
    // below would prove nothing.
    ASSERT_TRUE(view->isSaving());
    QTest::keyClick(view.get(), Qt::Key_F5);
    settle();
    // Still the first load and the first F5. A read sent now could bring back the value from
    // before the save.
    EXPECT_EQ(transport->count("GET", kRallyAnswersPathT1), 2);
    transport->release();
    ASSERT_TRUE(waitFor([&] { return !view->isSaving(); }));
    EXPECT_FALSE(toggle()->isChecked());
}

TEST(RallyAnswersRequiredPath, IdentifiersArePercentEncodedAndBadOnesRefused) {
    EXPECT_EQ(RallyAnswersRequiredToggle::settingsPath("t1"), "teams/t1/rally-check-settings");
    // The slash becomes %2F and stays inside one path segment; left as it is, it would split the
    // ID in two and address another resource.
    EXPECT_EQ(RallyAnswersRequiredToggle::settingsPath("a/b"), "teams/a%2Fb/rally-check-settings");
    // Percent-encoding leaves dots unchanged, so ".." would remain a step up to the parent path.
    // It is therefore refused, not encoded.
    EXPECT_THROW(RallyAnswersRequiredToggle::settingsPath(".."), APIError);
}

} // namespace
