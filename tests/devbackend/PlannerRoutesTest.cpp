// The training planner against the development backend: the demo plan of an upcoming
// training, edits saved with one request, a server that fails and recovers, the drill
// library and categories, and what a second coach store and a player then see.
#include "DevBackendFixture.h"
#include "PlannerRoutes.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::nextTrainingOf;
using devbackendtest::signedInAPI;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Waits for the load before returning, so a caller can read blocks at once; whether the load
// worked is for the caller to check with loaded(). Each call gets its own empty draft storage, so
// two stores share no unsent edits and can agree only through the backend. The store is handed a
// raw pointer to the API, so the caller's shared pointer has to outlive it.
std::shared_ptr<TrainingPlannerStore> plannerFor(const std::shared_ptr<MobileAPI>& api, const QString& event,
                                                 const QString& team) {
    auto store = TrainingPlannerStore::make(event, team, api.get(), std::make_shared<MemoryPlannerDraftStorage>(), [] {});
    await(store->load());
    return store;
}

// Counts the plan saves for one training since the backend started, from every client, so callers
// compare a count before and after. The path is percent-decoded before the search because the
// event id may be escaped in it.
int plannerPuts(const DevBackend& backend, const QString& event) {
    int n = 0;
    for (const auto& request : backend.requests)
        if (request.method == "PUT" && request.path.endsWith("/training-plan") &&
            QUrl::fromPercentEncoding(request.path.toUtf8()).contains(event))
            ++n;
    return n;
}

} // namespace

TEST(DevBackendPlanner, ACoachPlansATrainingWithTheLibrary) {
    // Declared before the backend, which prints into it, so that it is destroyed after it.
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const DemoWorld& world = backend.world();
    const DemoTeam& team = world.teams.first();
    const QString training = nextTrainingOf(world, team.id);
    ASSERT_FALSE(training.isEmpty());
    // Ends up as the first active member who is no coach and has an email; the isEmpty() test
    // stops later members from replacing it. Step 6 signs in with it.
    QString playerEmail;
    for (const TeamMember& member : team.members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && playerEmail.isEmpty())
            playerEmail = *world.person(member.userId)->email;
    auto coachAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);

    // 1. The demo plan: four blocks, one a full-court drill of several phases.
    auto coach = plannerFor(coachAPI, training, team.id);
    ASSERT_TRUE(coach->loaded()) << coach->error().value_or("").toStdString();
    EXPECT_TRUE(coach->canManage());
    ASSERT_EQ(coach->blocks().size(), 4);
    // Held in one local list, so begin() and end() belong to the same container whatever blocks()
    // returns.
    const auto demo = coach->blocks();
    EXPECT_TRUE(std::any_of(demo.begin(), demo.end(), [](const TrainingBlock& b) {
        return !b.drillContent.isHalfCourt() && b.drillContent.phases.size() > 1;
    }));

    // 2. A new block with a length and two Going players, one moved: one PUT.
    await(coach->loadParticipants());
    ASSERT_GE(coach->participants().size(), 2);
    const auto first = coach->participants()[0];
    const auto second = coach->participants()[1];
    coach->addBlock(QStringLiteral("Serve and cover"));
    // Relies on addBlock selecting the block it makes. The id is kept because steps 3 and 4 come
    // back to this block after the selection may have moved.
    const QString added = *coach->selectedBlockID();
    coach->setDuration(15, added);
    const auto marker = coach->placeParticipant(first.id, 0.3, 0.7);
    ASSERT_TRUE(marker);
    ASSERT_TRUE(coach->placeParticipant(second.id, 0.6, 0.7));
    // Moves the first player's marker from (0.3, 0.7) to (0.4, 0.8). The numbers are the target
    // position, not an offset: the saved x is expected to be 0.4, not 0.7.
    coach->updatePhase(coach->selectedPhaseID(), TrainingPlannerStore::moveMarker(*marker, 0.4, 0.8));
    // Taken right before the flush, so adding the block, setting its length, placing two players
    // and moving one must all travel in a single request.
    const int putsBefore = plannerPuts(backend, training);
    await(coach->flushPendingSave());
    EXPECT_EQ(plannerPuts(backend, training), putsBefore + 1);
    const QJsonObject sent = backend.requests.last().json();
    const QJsonObject block = sent["blocks"].toArray().last().toObject();
    EXPECT_EQ(block["title"], "Serve and cover");
    EXPECT_EQ(block["durationMin"], 15);
    EXPECT_EQ(block["playerAssignments"].toArray().size(), 2);
    const QJsonObject moved = block["drillContent"]["phases"][0]["markers"][0].toObject();
    EXPECT_EQ(moved["x"].toDouble(), 0.4);
    EXPECT_EQ(coach->saveState(), TrainingPlannerStore::SaveState::saved);

    // 3. The server fails with 503, then recovers: the plan is kept, then saved.
    auto* switches = devbackend::plannerSwitches(backend);
    ASSERT_TRUE(switches);
    // Fails one save only: the first flush below uses it up, and the second succeeds without the
    // test resetting anything.
    switches->failCount = 1;
    coach->setDuration(20, added);
    await(coach->flushPendingSave());
    EXPECT_EQ(coach->saveState(), TrainingPlannerStore::SaveState::offline);
    EXPECT_TRUE(coach->draft().dirty);
    EXPECT_EQ(coach->blocks().last().durationMin, 20);
    // No edit is made between the two flushes, so what is sent here is the draft the failed save
    // left dirty, still with the length of 20.
    await(coach->flushPendingSave());
    EXPECT_EQ(coach->saveState(), TrainingPlannerStore::SaveState::saved);
    EXPECT_FALSE(coach->draft().dirty);

    // 4. The library: search, add, swap and pin.
    await(coach->searchLibrary({}));
    ASSERT_TRUE(coach->librarySearch());
    const auto sections = coach->librarySearch()->sections;
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].kind, "fits");
    EXPECT_EQ(sections[1].kind, "needs-other-positions");
    ASSERT_FALSE(sections[0].drills.isEmpty());
    const QString drill = sections[0].drills.first().id;
    const auto blocksBefore = coach->blocks().size();
    EXPECT_TRUE(await(coach->addBlockFromLibrary(drill)));
    EXPECT_EQ(coach->blocks().size(), blocksBefore + 1);
    // Read before the swap, because the swapped-in block takes the same place under a new id.
    const QString swapped = coach->blocks().first().id;
    EXPECT_TRUE(await(coach->swapBlock(swapped, drill)));
    EXPECT_NE(coach->blocks().first().id, swapped);
    await(coach->flushPendingSave());
    const auto pinned = await(coach->pinBlock(added));
    ASSERT_TRUE(pinned);
    // The demo blocks hold places 0 to 3 and the block from step 2 holds 4. The library block was
    // appended after it and the swap replaced place 0 without shifting the rest.
    EXPECT_EQ(coach->blocks()[4].sourceLibraryDrillId, pinned->id);
    EXPECT_FALSE(coach->operationError());

    // 5. Categories: created, renamed and deleted; a drill filed; a drill added.
    const QString base = QStringLiteral("events/") + MobileAPI::pathSegment(training) + "/training-plan";
    // The category requests go straight through the API, past the store, which is why the store
    // has to call loadCategories() before its list is checked.
    const auto created = coding::decode<PlannerContracts::CreatedCategory>(
        await(coachAPI->send(base + "/categories", "POST", QByteArray(R"({"label":"  Libero work  "})"))).data,
        coding::wire());
    // The label was sent with two spaces on either side; the backend trims them.
    EXPECT_EQ(created.category.label, "Libero work");
    const QString category = MobileAPI::pathSegment(created.category.id);
    const auto renamed = coding::decode<PlannerContracts::CreatedCategory>(
        await(coachAPI->send("drill-categories/" + category, "PATCH", QByteArray(R"({"label":"Defense work"})"))).data,
        coding::wire());
    EXPECT_EQ(renamed.category.label, "Defense work");
    // The JSON body takes the category id as it is, while the paths use the form made by
    // pathSegment.
    const QByteArray filing = QStringLiteral(R"({"categoryIds":["%1"]})").arg(created.category.id).toUtf8();
    const auto filed = coding::decode<PlannerContracts::SavedDrill>(
        await(coachAPI->send("library-drills/" + MobileAPI::pathSegment(drill), "PATCH", filing)).data, coding::wire());
    ASSERT_TRUE(filed.drill.categories);
    EXPECT_EQ(filed.drill.categories->first().label, "Defense work");
    await(coachAPI->send("drill-categories/" + category, "DELETE"));
    await(coach->loadCategories());
    const auto categories = coach->categories();
    EXPECT_TRUE(std::none_of(categories.begin(), categories.end(),
                             [&](const auto& c) { return c.id == created.category.id; }));
    // Deleting the category leaves the drill that was filed under it in the library, still usable
    // as a block.
    EXPECT_TRUE(await(coach->addBlockFromLibrary(drill)));

    // 6. A new store agrees with the server; a player sees the plan read-only.
    await(coach->flushPendingSave());
    auto again = plannerFor(coachAPI, training, team.id);
    EXPECT_EQ(again->blocks(), coach->blocks());
    ASSERT_FALSE(playerEmail.isEmpty());
    auto playerAPI = signedInAPI(backend, printed, playerEmail);
    auto player = plannerFor(playerAPI, training, team.id);
    ASSERT_TRUE(player->loaded());
    EXPECT_FALSE(player->canManage());
    EXPECT_TRUE(player->isRunning());
    EXPECT_FALSE(player->canEdit());
    EXPECT_EQ(player->blocks(), coach->blocks());
    // The checks above cover what the player's store allows. This request skips the store, so it
    // is the backend itself that must refuse the write.
    EXPECT_THROW(await(playerAPI->send(base, "PUT", QByteArray(R"({"blocks":[]})"))), APIError);
}

// The guest is added through the API before the store is made, so the name can reach the bench
// only from the backend's participants.
TEST(DevBackendPlanner, AGuestAddedByNameIsOnTheBenchByThatName) {
    PrintedLines printed;
    DevBackend::Options options;
    options.print = [&printed](const QString& line) { printed.lines << line; };
    DevBackend backend(options);
    const DemoTeam& team = backend.world().teams.first();
    const QString training = nextTrainingOf(backend.world(), team.id);
    ASSERT_FALSE(training.isEmpty());
    auto coachAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const HTTPResult added = await(coachAPI->send(QStringLiteral("events/") + training + QStringLiteral("/guests"),
                                                  QStringLiteral("POST"), QByteArray(R"({"name":"Lena Park"})")));
    // Integer division accepts any 2xx status: 200 and 201 both give 2, while 404 gives 4. The
    // response body is printed on failure.
    ASSERT_EQ(added.status / 100, 2) << added.data.toStdString();

    auto coach = plannerFor(coachAPI, training, team.id);
    await(coach->loadParticipants());
    const auto bench = coach->participants();
    EXPECT_TRUE(std::any_of(bench.begin(), bench.end(), [](const PlannerContracts::Participant& p) {
        return p.name == QStringLiteral("Lena Park");
    }));
}

// Two coaches with the same plan open: one changes a block's length, the other renames it.
// Both edits reach the server; where both change the length, the second is asked.
TEST(DevBackendPlanner, TwoCoachesEditingOneBlockKeepBothEdits) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const DemoTeam& team = backend.world().teams.first();
    const QString training = nextTrainingOf(backend.world(), team.id);
    ASSERT_FALSE(training.isEmpty());
    // Both sessions use the same coach account; what makes them two coaches here is a separate API
    // and store for each. Both stores load before either edits, so Ben's copy is out of date once
    // Sam saves.
    auto samAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto benAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto sam = plannerFor(samAPI, training, team.id);
    auto ben = plannerFor(benAPI, training, team.id);
    ASSERT_TRUE(sam->loaded() && ben->loaded());
    const QString first = sam->blocks().first().id;
    // A block without a length counts as 0. Later lengths are offsets from this one: starting at
    // 10, Sam saves 20 and then 30 while Ben tries 25, so the result shows whose edit was kept.
    const qint64 length = sam->blocks().first().durationMin.value_or(0);

    sam->setDuration(length + 10, first);
    await(sam->flushPendingSave());
    // Ben's store still has the old length at this point. He changes only the title, so his save
    // must merge with Sam's length without asking and without putting the old one back.
    ben->setTitle(QStringLiteral("Ben's warm-up"), first);
    await(ben->flushPendingSave());
    EXPECT_EQ(ben->saveState(), TrainingPlannerStore::SaveState::saved);
    // A store loaded afresh shows what the backend holds, independent of what Ben's store believes
    // it saved.
    auto fresh = plannerFor(samAPI, training, team.id);
    EXPECT_EQ(fresh->blocks().first().title, "Ben's warm-up");
    EXPECT_EQ(fresh->blocks().first().durationMin, length + 10);
    EXPECT_EQ(ben->blocks(), fresh->blocks()) << "Ben's screen shows what the server holds";

    // Sam's next save brings Ben's name onto his screen.
    sam->setText(QStringLiteral("Short and sharp"), TrainingPlannerStore::TextField::objective, first);
    await(sam->flushPendingSave());
    EXPECT_EQ(sam->blocks().first().title, "Ben's warm-up");

    // Both change the length: Ben is asked, and keeps Sam's.
    sam->setDuration(length + 20, first);
    await(sam->flushPendingSave());
    // Ben's last save brought him length + 10. Sam has since stored length + 20 and Ben now wants
    // length + 5, so both sides differ from the value they started from and neither can win
    // silently.
    ben->setDuration(length + 5, first);
    await(ben->flushPendingSave());
    // Sam's new objective also differs from Ben's copy but raises no question, since Ben did not
    // touch that field.
    ASSERT_EQ(ben->mergeQuestions().size(), 1);
    EXPECT_EQ(ben->mergeQuestions().first().field, PlannerMerge::Field::duration);
    EXPECT_EQ(plannerFor(samAPI, training, team.id)->blocks().first().durationMin, length + 20)
        << "nothing is sent before the answer";
    // Answering returns nothing to await, and the save that follows runs by itself, so the test
    // spins until the state says saved.
    ben->answerMergeQuestion(PlannerMerge::Keep::there);
    ASSERT_TRUE(spinUntil([&] { return ben->saveState() == TrainingPlannerStore::SaveState::saved; }));
    // Copies the list, because the store it comes from is gone at the end of this statement.
    const auto held = plannerFor(benAPI, training, team.id)->blocks();
    EXPECT_EQ(held.first().durationMin, length + 20);
    EXPECT_EQ(held.first().objective, "Short and sharp");
    EXPECT_EQ(ben->blocks(), held);
}
