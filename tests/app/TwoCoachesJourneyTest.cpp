// Two coaches and two players on one development backend, each with a store of their own. A
// second coach is made coach of the team; both coaches have the same training open in its
// editor and save: edits of different fields are both kept, and where both changed one field
// the second to save is asked which value to keep, and the server holds the one chosen. The
// players' pages of the training show the result.
#include "support/devbackend/DevBackendViewTest.h"

#include "app/ui/ScreenSeams.h"
#include "design/BCAlert.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/EventEditorView.h"
#include "planner/data/PlannerDraft.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kTwoCoachesNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kTwoCoachesWait = std::chrono::seconds(15);

QString twoCoachesLabel(const QWidget* in, const char* name) {
    const auto* label = in->findChild<QLabel*>(QString::fromLatin1(name));
    return label && label->isVisibleTo(in) ? label->text() : QStringLiteral("(not shown)");
}

class TwoCoachesJourney : public devbackendtest::DevBackendViewTest {
protected:
    TwoCoachesJourney() : DevBackendViewTest(kTwoCoachesNow) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        installScreenSeams(); // the training's page shows its plan, as in the application
    }

    // The event as the backend holds it.
    Event held(const QString& id) const {
        for (const Event& event : backend->world().events)
            if (event.id == id)
                return event;
        return {};
    }

    static std::unique_ptr<EventDetailView> openPage(AppStore& of, const QString& id) {
        auto page = std::make_unique<EventDetailView>(of, id);
        page->resize(900, 1000);
        page->show();
        EXPECT_TRUE(waitFor([&] { settle(); return of.details().contains(id); }, kTwoCoachesWait));
        settle();
        return page;
    }

    // A coach's planner of the training, loaded, its draft kept in memory.
    static std::shared_ptr<TrainingPlannerStore> twoCoachesPlanner(AppStore& of, const QString& training,
                                                                   const QString& team) {
        auto planner = TrainingPlannerStore::make(training, team, &of.api(),
                                                  std::make_shared<MemoryPlannerDraftStorage>(), [] {});
        await(planner->load());
        return planner;
    }

    static EventEditorView* openEditor(EventDetailView& page) {
        page.openEditor();
        EXPECT_TRUE(waitFor([&] { settle(); return page.editor() != nullptr; }, kTwoCoachesWait));
        return page.editor();
    }

    static void typeLocation(EventEditorView* editor, const QString& place) {
        auto* field = find<QLineEdit>(editor, "event-location");
        field->selectAll();
        QTest::keyClicks(field, place);
    }

    static void pressSave(EventEditorView* editor) {
        ASSERT_TRUE(waitFor([&] { settle(); return editor->confirmButton()->isEnabled(); }));
        QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    }
};

TEST_F(TwoCoachesJourney, TwoCoachesSaveTheSameTrainingAndNothingIsLostWithoutAQuestion) {
    // Sam, the team's coach, makes Ben coach as well.
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QString teamID = store->activeTeam()->id;
    const QList<TeamMember> members = await(store->fetchTeamMembers(teamID));
    const auto benMember = std::find_if(members.cbegin(), members.cend(),
                                        [](const TeamMember& m) { return m.userId == u"player-ben"; });
    ASSERT_NE(benMember, members.cend());
    await(store->makeCoach(*benMember, teamID));
    const auto ben = signInPerson(QStringLiteral("ben@brindlecot.test"));
    ASSERT_EQ(ben->store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(ben->store->isCoach());
    const auto ana = signInPerson(QStringLiteral("ana@brindlecot.test"));
    const auto chloe = signInPerson(QStringLiteral("chloe@brindlecot.test"));
    ASSERT_EQ(ana->store->phase(), AppStore::Phase::ready);
    ASSERT_EQ(chloe->store->phase(), AppStore::Phase::ready);

    QString training;
    for (const Event& event : backend->world().events)
        if (training.isEmpty() && event.teamId == teamID && event.type == u"TRAINING" && event.date > backend->now())
            training = event.id;
    ASSERT_FALSE(training.isEmpty());
    const Event before = held(training);

    auto samPage = openPage(*store, training);
    auto benPage = openPage(*ben->store, training);

    // Different fields: Sam saves a new place, then Ben, whose editor opened before that save,
    // a new description only. Both are kept.
    EventEditorView* samEditor = openEditor(*samPage);
    EventEditorView* benEditor = openEditor(*benPage);
    ASSERT_TRUE(samEditor && benEditor);
    typeLocation(samEditor, QStringLiteral("Sam Gym"));
    ASSERT_NO_FATAL_FAILURE(pressSave(samEditor));
    ASSERT_TRUE(waitFor([&] { settle(); return !samPage->editor(); }, kTwoCoachesWait));
    ASSERT_EQ(held(training).location, QStringLiteral("Sam Gym"));
    find<QPlainTextEdit>(benEditor, "event-description")->setPlainText(QStringLiteral("Bring both shirts"));
    ASSERT_NO_FATAL_FAILURE(pressSave(benEditor));
    ASSERT_TRUE(waitFor([&] { settle(); return !benPage->editor(); }, kTwoCoachesWait));
    EXPECT_EQ(held(training).location, QStringLiteral("Sam Gym"));
    EXPECT_EQ(held(training).description, QStringLiteral("Bring both shirts"));
    EXPECT_EQ(held(training).title, before.title);
    EXPECT_EQ(held(training).date, before.date);
    EXPECT_EQ(twoCoachesLabel(benPage.get(), "event-card-place"), QStringLiteral("Sam Gym"));

    // The same field: Sam saves one hall, Ben typed another. Ben is asked, naming the place
    // and both values, and nothing is sent before he answers; he keeps his.
    samEditor = openEditor(*samPage);
    benEditor = openEditor(*benPage);
    ASSERT_TRUE(samEditor && benEditor);
    typeLocation(samEditor, QStringLiteral("Hall Two"));
    typeLocation(benEditor, QStringLiteral("Hall Three"));
    ASSERT_NO_FATAL_FAILURE(pressSave(samEditor));
    ASSERT_TRUE(waitFor([&] { settle(); return !samPage->editor(); }, kTwoCoachesWait));
    ASSERT_NO_FATAL_FAILURE(pressSave(benEditor));
    ASSERT_TRUE(waitFor([&] { settle(); return benEditor->clashQuestion() && benEditor->clashQuestion()->isVisible(); },
                        kTwoCoachesWait));
    QMessageBox* question = benEditor->clashQuestion();
    EXPECT_EQ(question->text(), QStringLiteral("Someone else changed the location"));
    EXPECT_TRUE(question->informativeText().contains(QString::fromUtf8("“Hall Two”")));
    EXPECT_TRUE(question->informativeText().contains(QString::fromUtf8("“Hall Three”")));
    EXPECT_EQ(held(training).location, QStringLiteral("Hall Two"));
    QTest::mouseClick(BCAlert::button(question, QStringLiteral("Keep mine")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !benPage->editor(); }, kTwoCoachesWait));
    EXPECT_EQ(held(training).location, QStringLiteral("Hall Three"));
    EXPECT_EQ(held(training).description, QStringLiteral("Bring both shirts"));

    // The training's plan: Sam lengthens the first block, then Ben, whose planner loaded
    // before that save, renames it. Both are kept, and Ben's planner shows what the server
    // holds. Then both rename it (Sam on the plan opened again): Ben is asked, nothing is sent
    // before he answers, and he keeps Sam's name.
    auto samPlan = twoCoachesPlanner(*store, training, teamID);
    auto benPlan = twoCoachesPlanner(*ben->store, training, teamID);
    ASSERT_TRUE(samPlan->loaded() && benPlan->loaded());
    ASSERT_FALSE(samPlan->blocks().isEmpty());
    const QString block = samPlan->blocks().first().id;
    const qint64 length = samPlan->blocks().first().durationMin.value_or(0);
    samPlan->setDuration(length + 10, block);
    await(samPlan->flushPendingSave());
    benPlan->setTitle(QStringLiteral("Ben's warm-up"), block);
    await(benPlan->flushPendingSave());
    EXPECT_EQ(benPlan->saveState(), TrainingPlannerStore::SaveState::saved);
    const auto planHeld = [&] { return twoCoachesPlanner(*store, training, teamID)->blocks(); };
    EXPECT_EQ(planHeld().first().durationMin, length + 10);
    EXPECT_EQ(planHeld().first().title, QStringLiteral("Ben's warm-up"));
    EXPECT_EQ(benPlan->blocks(), planHeld()) << "Ben's planner shows what the server holds";

    samPlan = twoCoachesPlanner(*store, training, teamID); // Sam opens the plan again
    ASSERT_EQ(samPlan->blocks(), planHeld());
    samPlan->setTitle(QStringLiteral("Sam's warm-up"), block);
    await(samPlan->flushPendingSave());
    benPlan->setTitle(QStringLiteral("Ben's rondo"), block);
    await(benPlan->flushPendingSave());
    ASSERT_EQ(benPlan->mergeQuestions().size(), 1);
    EXPECT_EQ(benPlan->mergeQuestions().first().field, PlannerMerge::Field::title);
    EXPECT_EQ(planHeld().first().title, QStringLiteral("Sam's warm-up")) << "nothing is sent before the answer";
    benPlan->answerMergeQuestion(PlannerMerge::Keep::there);
    ASSERT_TRUE(waitFor([&] { settle(); return benPlan->saveState() == TrainingPlannerStore::SaveState::saved; },
                        kTwoCoachesWait));
    EXPECT_EQ(planHeld().first().title, QStringLiteral("Sam's warm-up"));
    EXPECT_EQ(planHeld().first().durationMin, length + 10);
    EXPECT_EQ(benPlan->blocks(), planHeld());

    // The players open the training: the place and the description both coaches left (the
    // notes of a training stand in its plan's preview, which the planner draws), and the plan
    // with both coaches' edits.
    for (const auto* player : {ana.get(), chloe.get()}) {
        SCOPED_TRACE(player->store->bootstrap()->user.id.toStdString());
        auto page = openPage(*player->store, training);
        ASSERT_TRUE(waitFor([&] { settle(); return twoCoachesLabel(page.get(), "event-card-place") == u"Hall Three"; },
                            kTwoCoachesWait))
            << twoCoachesLabel(page.get(), "event-card-place").toStdString();
        EXPECT_EQ(player->store->details().value(training).event.description, QStringLiteral("Bring both shirts"));
        const auto theirPlan = twoCoachesPlanner(*player->store, training, teamID);
        ASSERT_FALSE(theirPlan->blocks().isEmpty());
        EXPECT_EQ(theirPlan->blocks().first().title, QStringLiteral("Sam's warm-up"));
        EXPECT_EQ(theirPlan->blocks().first().durationMin, length + 10);
    }
}

} // namespace
