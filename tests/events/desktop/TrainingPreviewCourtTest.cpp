// The trainings screen's preview of a plan against the development backend: each block's
// card draws its court with the first phase's players, as the planner's thumbnails do.
#include "events/desktop/DesktopEventModels.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/desktop/TrainingPlanner.h"
#include "planner/desktop/DiagramPalette.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QImage>

using devbackend::DemoWorld;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Compares what a training preview paints with what its plan says, by counting coloured pixels on
// the courts. The test builds the preview around a planner for the first upcoming training and
// loads that planner once the preview is on screen. It then walks the planner's blocks, finds the
// matching card by object name and grabs its court as an image. The planner is suspended after the
// last check.
const QDateTime kPreviewNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class TrainingPreviewCourtTest : public devbackendtest::DevBackendViewTest {
protected:
    TrainingPreviewCourtTest() : DevBackendViewTest(kPreviewNow) {}
};

// Pixels of the picture within a few steps of `colour` on every channel.
int pixelsNear(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limit is inclusive on both sides: a red of 200 accepts 192 to 208. All three
            // channels must agree, and alpha is not compared.
            if (std::abs(c.red() - colour.red()) <= 8 && std::abs(c.green() - colour.green()) <= 8 &&
                std::abs(c.blue() - colour.blue()) <= 8)
                ++count;
        }
    return count;
}

} // namespace

TEST_F(TrainingPreviewCourtTest, EachBlockCardShowsItsFirstPhasesPlayersOnTheCourt) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    ASSERT_FALSE(trainings.isEmpty());
    const PlannerSeam seam = PlannerSeam::planned([](QWidget* parent) { return new QWidget(parent); });
    const std::shared_ptr<TrainingPlanner> planner = seam.makeTrainingPlanner(*store, trainings.first());
    ASSERT_TRUE(planner);
    DesktopTrainingPreview preview(*store, trainings.first(), planner, [] {});
    preview.resize(900, 1400);
    preview.show();
    testsupport::await(planner->load());
    // Before the plan loads, 0 courts would equal 0 blocks and end the wait at once, so the block
    // list must also be non-empty.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !planner->blocks().isEmpty() &&
               preview.findChildren<QWidget*>("macTrainingPreview-court").size() == planner->blocks().size();
    }, std::chrono::seconds(10)));

    int withPlayers = 0;
    for (const TrainingPlanner::Block& block : planner->blocks()) {
        auto* card = preview.findChild<QWidget*>("macTrainingPreview-block-" + block.id);
        ASSERT_TRUE(card) << block.id.toStdString();
        auto* court = card->findChild<QWidget*>("macTrainingPreview-court");
        ASSERT_TRUE(court);
        // A block without a first phase keeps 0 here, and the comparison below then demands a
        // court with no player colour.
        int players = 0;
        if (block.firstPhase)
            for (const auto& marker : block.firstPhase->markers)
                players += marker.kind == u"participant";
        // Adds one for a block with players, not the number of players: courts with 6, 0 and 2
        // raise it by 2.
        withPlayers += players > 0;
        const QImage picture = court->grab().toImage();
        const int drawn = pixelsNear(picture, DiagramPalette::playerNear.resolve(BCColorScheme::light)) +
                          pixelsNear(picture, DiagramPalette::playerFar.resolve(BCColorScheme::light));
        // Comparing two booleans makes both mistakes fail: players left off the court, and player
        // colours on a court that has none.
        EXPECT_EQ(drawn > 0, players > 0) << block.id.toStdString() << " players " << players << " drawn " << drawn;
        // The court floor is the planner's own colour, not a card colour of its own.
        EXPECT_GT(pixelsNear(picture, DiagramPalette::courtFloor.resolve(BCColorScheme::light)), 0)
            << block.id.toStdString();
    }
    // Without this, a plan whose courts are all empty would pass the loop and prove nothing about
    // drawing players.
    EXPECT_GT(withPlayers, 0) << "the demo plan puts players on a court";
    planner->suspend();
}
