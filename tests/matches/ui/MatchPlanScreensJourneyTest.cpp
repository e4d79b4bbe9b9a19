// The match plan's life through its screens on the development backend: a coach starts a
// plan for the demo match, writes "Serve targets", keeps a card with two players and two
// arrows (edited, duplicated, moved, one deleted), numbers and shares the plan; a player reads
// it, also with the backend gone; the coach withdraws and deletes it.
#include "support/devbackend/DevBackendSession.h"
#include "support/ui/ViewFixture.h"

#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCRows.h"
#include "design/BCTextLabel.h"
#include "design/views/DisclosureRow.h"
#include "matches/ui/AttackDirectionsCourt.h"
#include "matches/ui/AttackDirectionsEditor.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/MatchPlanView.h"
#include "matches/ui/OpponentPlayerCardView.h"
#include "matches/ui/StartMatchPlanSheet.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The session's clock, the backend's own clock and the test's search for upcoming matches share
// this moment, so which demo match counts as upcoming does not depend on the day the test runs.
const QDateTime kScreensNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// The session base supplies the store, the backend and the sign-in, while the fixture adds one
// plan screen and short ways to drive it. A menu action, a confirmation and a wait on the store
// usually follow each other, because writes finish asynchronously.
class MatchPlanScreensJourney : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    MatchPlanScreensJourney() : DevBackendSession(kScreensNow) {}
    // Both calls of start() use this folder, which is how the second backend still has the plan
    // that was written through the first one.
    QTemporaryDir data;
    std::unique_ptr<MatchPlanView> view;

    void SetUp() override { testsupport::ui::resetEnvironment(); }
    // The view works on the session's store, so it is destroyed here while that store still
    // exists.
    void TearDown() override {
        view.reset();
        settle();
    }
    // Can be called again after the backend has been reset: the journey does so to bring the
    // server back with the same clock and the same data folder.
    void start() {
        devbackend::DevBackend::Options options;
        options.today = kScreensNow.date();
        options.zone = QTimeZone::utc();
        options.print = [this](const QString& line) { printed.lines << line; };
        options.now = [] { return kScreensNow; };
        options.dataFolder = data.path();
        backend = std::make_unique<devbackend::DevBackend>(options);
    }
    // Picks the first active member of the first team who is not a coach and has an email address.
    // The result is an empty string when there is no such member.
    QString playerEmail() const {
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return *world.person(member.userId)->email;
        return {};
    }
    // Replaces the current screen with a new one for the event. The wait needs both conditions:
    // before a load has begun nothing is marked as loading either, so the entry in the store shows
    // that there is something to draw. A failed assertion here leaves only this helper, not the
    // calling test.
    void openScreen(const QString& eventID) {
        view.reset();
        view = std::make_unique<MatchPlanView>(*store, eventID);
        view->resize(700, 1600);
        view->show();
        ASSERT_TRUE(waitFor([&] { return !store->loadingMatchPlans().contains(eventID) && store->matchPlans().contains(eventID); }));
        settle();
    }
    // False both for a widget that is hidden below the view and for one that does not exist, so a
    // negative check accepts either.
    bool shown(const QString& id) const {
        auto* w = view->findChild<QWidget*>(id);
        return w && w->isVisibleTo(view.get());
    }
    // The menu is rebuilt first so that its items match the plan's present state. An item the menu
    // does not offer gives nullptr.
    QAction* action(const QString& menuID, const QString& actionID) {
        auto* menu = find<BCRowMenu>(view.get(), menuID);
        menu->rebuildMenu();
        for (QAction* a : menu->menu()->actions())
            if (a->objectName() == actionID)
                return a;
        return nullptr;
    }
    // Buttons are found by their visible text. A text that matches none presses nothing, and the
    // caller's next wait then shows it.
    void confirm(const QString& button) {
        ASSERT_TRUE(view->confirmation());
        for (QAbstractButton* b : view->confirmation()->buttons())
            if (b->text() == button)
                b->click();
        settle();
    }
    // value() gives a default entry for an unknown event, so the result can be empty for an event
    // never loaded as well as for one without a plan.
    std::optional<MatchPlan> plan(const QString& eventID) const { return store->matchPlans().value(eventID).plan; }
    QStringList cardIDs(const QString& eventID) const {
        QStringList ids;
        // plan() returns a temporary, and the loop would otherwise run over cards that are
        // destroyed with it. The named copy keeps them alive.
        const MatchPlan kept = *plan(eventID);
        for (const auto& card : kept.cards)
            ids << card.id;
        return ids;
    }
    // Waits combine this with the expected result, because the screen's menus are disabled while a
    // write for the event is still running.
    bool idle(const QString& eventID) const { return !store->matchPlanWrites().contains(eventID); }
};

TEST_F(MatchPlanScreensJourney, StartWriteShareReadOfflineWithdrawDelete) {
    start();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    QString eventID;
    int upcoming = 0;
    // The counter is the last condition, so only upcoming matches of the active team raise it. The
    // first makes it 1, the second makes it 2 and sets the ID, and a third makes it 3 and changes
    // nothing.
    for (const Event& event : backend->world().events)
        if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date > kScreensNow &&
            ++upcoming == 2)
            eventID = event.id; // the first upcoming match already has its plan
    ASSERT_FALSE(eventID.isEmpty());

    // 1. The event's entry offers the start; the sheet starts the plan against a new opponent.
    await(store->loadMatchPlan(eventID));
    MatchPlanEntry::setStartSheetBuilder([](AppStore& s, const QString& id, QWidget* parent) -> QDialog* {
        return new StartMatchPlanSheet(s, id, parent);
    });
    auto entry = std::make_unique<MatchPlanEntry>(*store, eventID);
    entry->show();
    settle();
    ASSERT_EQ(entry->form(), MatchPlanEntry::Form::start);
    entry->row()->click();
    ASSERT_TRUE(entry->startSheet());
    auto* sheet = static_cast<StartMatchPlanSheet*>(entry->startSheet());
    // The sheet gets its options asynchronously, so typing waits until they are there.
    ASSERT_TRUE(waitFor([&] { return sheet->options().has_value(); }));
    QTest::keyClicks(find<QLineEdit>(sheet, "matchPlanNewOpponent"), "Harbour Owls");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return entry->form() == MatchPlanEntry::Form::plan; }));
    // The builder belongs to the class and not to this entry, so it is cleared to keep it from
    // reaching later tests.
    MatchPlanEntry::setStartSheetBuilder({});
    entry.reset();
    openScreen(eventID);
    EXPECT_EQ(find<BCTextLabel>(view.get(), "matchPlanOpponent")->text(), "Harbour Owls");

    // 2. "Serve targets".
    view->editSection(MatchPlan::SectionKey::serveTargets);
    ASSERT_TRUE(view->sectionSheet());
    view->sectionSheet()->setText("Serve targets: zone 1");
    view->sectionSheet()->save();
    ASSERT_TRUE(waitFor([&] { return !view->sectionSheet(); }));
    EXPECT_EQ(plan(eventID)->section(MatchPlan::SectionKey::serveTargets)->text, "Serve targets: zone 1");

    // 3. A card with two players and two arrows, edited, duplicated, moved and one deleted.
    settle();
    find<BCButton>(view.get(), "addMatchPlanCard")->click();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    MatchPlanCardEditor* editor = view->cardEditor();
    editor->setPlayersText("#15 Berg OH, #3 MB");
    settle();
    AttackDirectionsEditor* arrows = editor->directionsEditor();
    const double side = arrows->court()->side();
    // The points below are derived from the court's side length, so the court must have been laid
    // out at a usable size before any arrow is drawn.
    ASSERT_GT(side, 50);
    const auto at = [side](double x, double y) { return MatchPlan::AttackDirection::viewPoint({x, y}, side); };
    // Draws one arrow per pass: it begins at (0.2, 0.1) and then at (0.8, 0.1), and both end at
    // (0.5, 0.9). The drawing order matters, since the first arrow is expected to be the main one
    // and the second secondary.
    for (const double x : {0.2, 0.8}) {
        arrows->pointerMoved(at(x, 0.1), at(x, 0.1));
        arrows->pointerReleased(at(0.5, 0.9));
    }
    settle();
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->cardEditor() && plan(eventID)->cards.size() == 1; }));
    // A copy taken before the edits. Its ID stays valid for finding menus, but later values such
    // as the label have to be read from the store again.
    const MatchPlan::Card card = plan(eventID)->cards.first();
    EXPECT_EQ(card.players.size(), 2);
    EXPECT_EQ(card.attackDirections.size(), 2);
    EXPECT_EQ(card.attackDirections[0].emphasis, MatchPlan::AttackDirection::Emphasis::main);
    EXPECT_EQ(card.attackDirections[1].emphasis, MatchPlan::AttackDirection::Emphasis::secondary);

    settle();
    action("matchPlanCardActions-" + card.id, "editMatchPlanCard-" + card.id)->trigger();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    view->cardEditor()->setLabel("  Outside hitters ");
    view->cardEditor()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->cardEditor() && idle(eventID); }));
    EXPECT_EQ(plan(eventID)->card(card.id)->label, QString("Outside hitters"));

    settle();
    action("matchPlanCardActions-" + card.id, "duplicateMatchPlanCard-" + card.id)->trigger();
    ASSERT_TRUE(waitFor([&] { return plan(eventID)->cards.size() == 2 && idle(eventID); }));
    // The source was the only card, so its copy is last: card, copy. Moving the copy up gives
    // copy, card, and deleting it leaves the original alone.
    const QString copy = cardIDs(eventID).last();
    settle();
    action("matchPlanCardActions-" + copy, "moveMatchPlanCardUp-" + copy)->trigger();
    ASSERT_TRUE(waitFor([&] { return cardIDs(eventID).first() == copy && idle(eventID); }));
    settle();
    action("matchPlanCardActions-" + copy, "deleteMatchPlanCard-" + copy)->trigger();
    confirm("Delete card");
    ASSERT_TRUE(waitFor([&] { return cardIDs(eventID) == QStringList{card.id} && idle(eventID); }));

    // 4. The match number and the share.
    settle();
    view->editNumber();
    ASSERT_TRUE(view->numberSheet());
    QTest::keyClicks(view->numberSheet()->field(), "104");
    view->numberSheet()->save();
    ASSERT_TRUE(waitFor([&] { return !view->numberSheet(); }));
    settle();
    find<BCButton>(view.get(), "shareMatchPlan")->click();
    ASSERT_TRUE(waitFor([&] { return plan(eventID)->sharedAt.has_value(); }));
    EXPECT_EQ(plan(eventID)->matchNumber, QString("104"));

    // 5. A player reads it, then again with the backend gone.
    view.reset();
    signIn(playerEmail());
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    openScreen(eventID);
    EXPECT_FALSE(shown("matchPlanActions"));
    EXPECT_TRUE(shown("matchPlanSection-serveTargets"));
    EXPECT_EQ(view->findChildren<OpponentPlayerCardView*>().size(), 1);
    view.reset();
    backend.reset();
    // With the backend gone and the loaded plans emptied, what the screen shows next can only come
    // from the copy kept on this computer while the player read the shared plan.
    store->setMatchPlans({});
    openScreen(eventID);
    EXPECT_TRUE(shown("matchPlanOffline"));
    EXPECT_TRUE(shown("matchPlanSection-serveTargets"));

    // 6. The coach withdraws and deletes it.
    view.reset();
    start();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openScreen(eventID);
    action("matchPlanActions", "unshareMatchPlan")->trigger();
    confirm("Unshare");
    ASSERT_TRUE(waitFor([&] { return !plan(eventID)->sharedAt && idle(eventID); }));
    settle();
    bool dismissed = false;
    QObject::connect(view.get(), &MatchPlanView::dismissRequested, [&] { dismissed = true; });
    action("matchPlanActions", "deleteMatchPlan")->trigger();
    confirm("Delete plan");
    // The screen asks to be closed once the deletion has gone through, so this signal marks the
    // end of the write.
    ASSERT_TRUE(waitFor([&] { return dismissed; }));
    EXPECT_FALSE(plan(eventID));
}

} // namespace
