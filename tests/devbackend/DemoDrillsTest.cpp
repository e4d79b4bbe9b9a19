// The demo library's drills as a coach sees them: players stand where the drill has them,
// apart enough that their names can be read.
#include "DevBackendFixture.h"
#include "planner/store/TrainingPlannerStore.h"

#include <gtest/gtest.h>
#include <cmath>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::nextTrainingOf;
using devbackendtest::signedInAPI;
using testsupport::await;

TEST(DevBackendDemoDrills, SixOnSixStandsInTwoRotations) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const DemoWorld& world = backend.world();
    const DemoTeam& team = world.teams.first();
    // The search for the next training goes by the real clock, and printingInto sets no day of its
    // own, so this test runs on the current date and not on a fixed one.
    const QString training = nextTrainingOf(world, team.id);
    ASSERT_FALSE(training.isEmpty());
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto coach =
        TrainingPlannerStore::make(training, team.id, api.get(), std::make_shared<MemoryPlannerDraftStorage>(), [] {});
    await(coach->load());
    // An empty query asks for the library without a filter; the result is then read from the
    // store.
    await(coach->searchLibrary({}));
    const auto search = coach->librarySearch();
    ASSERT_TRUE(search);
    // Holds a copy, so the drill does not depend on the search result.
    std::optional<PlannerContracts::LibraryDrill> wash;
    for (const auto& section : search->sections)
        for (const auto& drill : section.drills)
            if (drill.name == u"Wash drill six on six")
                wash = drill;
    ASSERT_TRUE(wash);
    const DrillContent& content = wash->drillContent;
    EXPECT_EQ(content.court.mode, "FULL");
    ASSERT_EQ(content.phases.size(), 1);
    const auto& markers = content.phases.first().markers;
    ASSERT_EQ(markers.size(), 12);
    int near = 0;
    for (const auto& marker : markers) {
        EXPECT_GE(marker.x, 0.0);
        EXPECT_LE(marker.x, 1.0);
        // Height 0.5 is the net; a marker exactly on it would count to the far side.
        near += marker.y > 0.5 ? 1 : 0;
    }
    EXPECT_EQ(near, 6) << "six a side";
    // No two players closer than 2.5 m: the names beside their discs stay apart.
    for (qsizetype i = 0; i < markers.size(); ++i)
        for (qsizetype j = i + 1; j < markers.size(); ++j) {
            // Positions are fractions of a court 9 m wide and 18 m long. Markers 0.2 apart across
            // and 0.1 along are 1.8 m apart each way, about 2.55 m in all, which just passes.
            const double across = 9.0 * (markers[i].x - markers[j].x);
            const double along = 18.0 * (markers[i].y - markers[j].y);
            EXPECT_GE(std::hypot(across, along), 2.5) << markers[i].id.toStdString() << " and "
                                                      << markers[j].id.toStdString();
        }
}
