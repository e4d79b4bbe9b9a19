// The offline scouts screen: the account's drafts of the grant's event, opening under a
// fresh grant only (checked at every opening), and the list reloaded after scouting.
#include "ScoutListViewFixture.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "scouting/lists/ui/OfflineMatchScoutsView.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace listviewtest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::waitFor;

// Sets up the state in which the screen may open a scout: a signed-out style recovery phase plus a
// recent grant for the same account, team and event as the local drafts. Tests then break one
// condition at a time.
class OfflineMatchScoutsViewTest : public ScoutListViewTest {
protected:
    std::unique_ptr<OfflineMatchScoutsView> view;
    LocalVideoGrant grant;
    bool closed = false;

    void SetUp() override {
        ScoutListViewTest::SetUp();
        grant.accountID = "u1";
        grant.teamID = "t1";
        grant.eventID = "e1";
        grant.eventTitle = "Lions vs Ridge Hawks";
        // One hour old, well inside the limit; the expiry test uses 86400 seconds plus one.
        grant.verifiedAt = now.toUTC().addSecs(-3600);
        access->state.sessionAccountID = QString("u1");
        access->state.grants = {grant};
        // Opening works in this phase; the same grant opens nothing once the phase is `ready`.
        store->setPhase(AppStore::Phase::recovery);
    }
    void TearDown() override {
        // The view was built on `*store`, so it goes before the base teardown.
        view.reset();
        ScoutListViewTest::TearDown();
    }

    OfflineMatchScoutsView& showScreen(std::function<void()> onClose = {}) {
        view = std::make_unique<OfflineMatchScoutsView>(*store, grant, std::move(onClose), parts);
        parts.scoutingScreen = {};
        view->resize(600, 700);
        bool loaded = false;
        // Only this first load: `loaded` is gone once this returns, later loads must not write it.
        const auto firstLoad = QObject::connect(view.get(), &OfflineMatchScoutsView::draftsLoaded, view.get(),
                                                [&loaded] { loaded = true; });
        // The signal is connected before the view is shown, so a load that starts on showing
        // cannot finish unnoticed.
        view->show();
        EXPECT_TRUE(waitFor([&] { return loaded; }));
        QObject::disconnect(firstLoad);
        testsupport::ui::settle();
        return *view;
    }
    // The tests read this order as the order on the screen, with row 0 at the top.
    QList<QPushButton*> rows() const {
        QList<QPushButton*> out;
        for (QWidget* w : findAll(view.get(), "scoutOfflineDraft"))
            out.append(qobject_cast<QPushButton*>(w));
        return out;
    }
};

TEST_F(OfflineMatchScoutsViewTest, ListsOnlyThisAccountsDraftsOfTheEventNewestFirst) {
    const MatchScoutDraft older = localDraft(libfx::scoutRecord(0, "Lions"));
    MatchScoutDraft done = localDraft(libfx::scoutRecord(0, "Lions"));
    // Moved 60 seconds after `older`, so that the expected order rests on a clear difference and
    // not on how quickly the two drafts were made.
    done.createdAt = older.createdAt.addSecs(60);
    done.status = MatchScoutDraft::Status::synced;
    scouts().store().write(done);
    // A draft of another event, which must not appear: three drafts are stored and two rows
    // expected.
    localDraft(libfx::scoutRecord(), "e2");
    showScreen();
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->text(), "Lions vs Away");
    EXPECT_EQ(rows()[1]->property("draftID").toString(), older.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(find<BCTextLabel>(view.get(), "scoutOfflineTitle")->text(), "Lions vs Ridge Hawks");
    EXPECT_FALSE(find<BCTextLabel>(view.get(), "scoutOfflineFailure")->isVisibleTo(view.get()));
}

TEST_F(OfflineMatchScoutsViewTest, OpensUnderAFreshGrantAndReloadsAfterScouting) {
    localDraft();
    showScreen();
    QTest::mouseClick(rows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->opened() != nullptr; }));
    EXPECT_EQ(made.size(), 1);
    // The scout is deleted meanwhile; leaving the screen shows the change.
    scouts().store().remove(made[0]);
    // Connected after the first load has finished, so the flag can be set only by a later one.
    bool reloaded = false;
    QObject::connect(view.get(), &OfflineMatchScoutsView::draftsLoaded, view.get(), [&] { reloaded = true; });
    QTest::mouseClick(find<BCButton>(view.get(), "scoutOfflineBack"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return reloaded; }));
    EXPECT_FALSE(view->opened());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(OfflineMatchScoutsViewTest, AnExpiredGrantOrAnotherPhaseOpensNothing) {
    localDraft();
    showScreen();
    // The grant in the access state is aged, while the view was built with the fresh copy in
    // `grant`. The row is still there to click, so the refusal has to come from a check at the
    // moment of opening.
    access->state.grants[0].verifiedAt = now.toUTC().addSecs(-86400 - 1);
    QTest::mouseClick(rows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->failure().has_value(); }));
    EXPECT_EQ(*view->failure(), "Please try again.");
    EXPECT_FALSE(view->opened());
    // The refusal comes before a workspace is made, not after.
    EXPECT_TRUE(made.isEmpty());

    // The grant is made fresh again so that the phase is the one remaining reason to refuse.
    access->state.grants[0].verifiedAt = now.toUTC();
    store->setPhase(AppStore::Phase::ready);
    testsupport::await(view->open(view->drafts()[0]));
    EXPECT_FALSE(view->opened());

    // A later success leaves the last failure shown.
    store->setPhase(AppStore::Phase::recovery);
    testsupport::await(view->open(view->drafts()[0]));
    EXPECT_TRUE(view->opened());
    EXPECT_EQ(view->failure(), QString("Please try again."));
}

TEST_F(OfflineMatchScoutsViewTest, AScoutThatDoesNotReplayShowsTheEngineSentence) {
    localDraft(libfx::brokenRecord());
    showScreen();
    // Awaiting `open` directly means its outcome is already set when the checks run, with no
    // polling.
    testsupport::await(view->open(view->drafts()[0]));
    ASSERT_TRUE(view->failure());
    // The generic sentence belongs to a refused grant; a record that cannot be replayed has to
    // show a text of its own.
    EXPECT_NE(*view->failure(), "Please try again.");
    EXPECT_FALSE(view->opened());
}

TEST_F(OfflineMatchScoutsViewTest, CloseUsesTheCallersWayBackOrAsksToBeDismissed) {
    showScreen([this] { closed = true; });
    QTest::mouseClick(find<BCButton>(view.get(), "scoutOfflineClose"), Qt::LeftButton);
    EXPECT_TRUE(closed);
    view.reset();
    // The second screen has no callback, so the same button must emit `dismissRequested` instead.
    showScreen();
    bool dismissed = false;
    QObject::connect(view.get(), &OfflineMatchScoutsView::dismissRequested, view.get(), [&] { dismissed = true; });
    QTest::mouseClick(find<BCButton>(view.get(), "scoutOfflineClose"), Qt::LeftButton);
    EXPECT_TRUE(dismissed);
}

} // namespace
