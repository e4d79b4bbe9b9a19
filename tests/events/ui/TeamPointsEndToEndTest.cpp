// A coach's training tools and the desktop match screens against the development backend on
// a loopback port: the match plans section selects the next match with its status, Team Points
// are awarded and corrected on a past training, pairs are generated and copied, and a player
// opens "My matches".
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCButton.h"
#include "design/BCTextField.h"
#include "design/views/ShareMenuButton.h"
#include "events/ui/PointAwardSheet.h"
#include "events/ui/PointAwardsView.h"
#include "events/ui/TrainingGroupsView.h"
#include "matches/ui/DesktopMatchList.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "matches/ui/DesktopMyMatchesView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kTeamPointsE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class TeamPointsEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    TeamPointsEndToEndTest() : DevBackendViewTest(kTeamPointsE2ENow) {}
};

TEST_F(TeamPointsEndToEndTest, ACoachPreparesAMatchAwardsPointsAndMakesPairs) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);

    // 1. "Match plans": the next match is selected, its status listed.
    auto plans = std::make_unique<DesktopMatchPlansView>(*store);
    plans->resize(1200, 800);
    plans->show();
    ASSERT_TRUE(waitFor([&] { settle(); return plans->selection().has_value(); }, std::chrono::seconds(10)));
    QString nextMatch;
    for (const Event& event : store->events())
        if (event.type == "GAME" && nextMatch.isEmpty())
            nextMatch = event.id;
    EXPECT_EQ(*plans->selection(), nextMatch);
    ASSERT_TRUE(waitFor([&] { settle(); return store->matchPlans().contains(nextMatch); }, std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(DesktopMatchPlansView::planStatus(*store, nextMatch).has_value());
    ASSERT_TRUE(plans->editor());
    plans.reset();

    // 2. Team Points on the latest past training: a correction with a reason.
    await(store->loadPastEvents(false));
    QString training;
    for (const Event& event : store->pastEvents())
        if (event.type == "TRAINING" && training.isEmpty())
            training = event.id;
    ASSERT_FALSE(training.isEmpty());
    auto awards = std::make_unique<PointAwardsView>(*store, training);
    awards->resize(700, 900);
    awards->show();
    ASSERT_TRUE(waitFor([&] { settle(); return awards->model().content == PointAwardsView::Content::list; },
                        std::chrono::seconds(10)));
    // The demo coach already gave points at this training: the first attendee's are corrected.
    const QList<TrainingPlayer> lineup = store->trainingPlayers().value(training);
    ASSERT_FALSE(lineup.isEmpty());
    const TrainingPlayer player = lineup.first();
    auto* sheet = new PointAwardSheet(*store, training, player, awards.get());
    sheet->show();
    settle();
    const auto saved = PointAwardSheet::savedAward(*store, training, player.id);
    ASSERT_TRUE(saved) << "the demo seeds the last two weeks' awards";
    find<BCTextField>(sheet, "correction-reason")->setText("Came late after all");
    PointAwardEntry entry = sheet->entry();
    entry.custom = false;
    entry.points = 4;
    sheet->setEntry(entry);
    settle();
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    sheet->save();
    // The confirmation is drawn by the render queued after the answer: wait for the words.
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto* confirmed = sheet->findChild<QLabel*>("award-confirmed");
        return confirmed && confirmed->text() == "4 Team Points saved";
    }, std::chrono::seconds(10)));
    EXPECT_EQ(PointAwardSheet::savedAward(*store, training, player.id)->finalPoints, 4);
    awards.reset();

    // 3. Pairs for the training, copied as text.
    auto groups = std::make_unique<TrainingGroupsView>(*store, training);
    groups->resize(700, 900);
    groups->show();
    ASSERT_TRUE(waitFor([&] { settle(); return groups->selectedIDs().size() == lineup.size(); }, std::chrono::seconds(10)));
    groups->generate();
    ASSERT_TRUE(waitFor([&] { settle(); return !groups->model().groups.isEmpty(); }, std::chrono::seconds(10)));
    groups->shareButton()->copyAction()->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(store->details().value(training).event.title + "\nGroup 1: ")) << copied.toStdString();
    qsizetype members = 0;
    for (const TrainingGroup& group : groups->model().groups) {
        EXPECT_LE(group.players.size(), 2);
        members += group.players.size();
    }
    EXPECT_EQ(members, lineup.size());
}

TEST_F(TeamPointsEndToEndTest, APlayerOpensMyMatches) {
    signIn("ana@brindlecot.test");
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    QStringList pages;
    auto view = std::make_unique<DesktopMyMatchesView>(*store, [&](const QString& id) -> QWidget* {
        pages << id;
        return new QWidget;
    });
    view->resize(1000, 700);
    view->show();
    ASSERT_TRUE(waitFor([&] { settle(); return view->matches().has_value() || view->error().has_value(); },
                        std::chrono::seconds(10)));
    ASSERT_FALSE(view->error()) << view->error()->toStdString();
    if (view->matches()->isEmpty()) {
        EXPECT_EQ(view->detailState(), DesktopMyMatchesView::Detail::empty);
        return;
    }
    EXPECT_EQ(view->selection(), view->matches()->first().id);
    EXPECT_EQ(pages, QStringList{view->matches()->first().id}) << "the first match's page";
}

} // namespace
