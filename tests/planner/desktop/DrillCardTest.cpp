// The Drills grid's cards copy their outline and backdrop from a picture kept for cards that
// look alike. What a card shows must still follow the appearance, its selection and its size
// exactly as drawing it in place does.
#include "design/BCEnvironment.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "support/ui/ViewFixture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

PlannerContracts::LibraryDrill drillCardDrill() {
    PlannerContracts::LibraryDrill drill;
    drill.id = QStringLiteral("d1");
    drill.name = QStringLiteral("Serve and cover");
    drill.scope = QStringLiteral("TEAM");
    drill.drillContent = DrillContent::make();
    DrillContent::Marker player;
    player.x = 0.3;
    player.y = 0.7;
    drill.drillContent.phases.first().markers << player;
    drill.defaultDurationMin = 15;
    drill.fit = PlannerContracts::DrillFit{QStringLiteral("ok"), {}, 6, 8};
    drill.runCount = 3;
    return drill;
}

// One window filling below its children, as the grid does: a card straight on it (copied from
// the kept picture) and the same card on a see-through holder (drawn in place, as its holder
// fills nothing).
struct DrillCardPair {
    QWidget window;
    DesktopDrillCard* copied = nullptr;
    QWidget* holder = nullptr;
    DesktopDrillCard* drawn = nullptr;

    DrillCardPair(bool selected, QSize size) {
        window.setAutoFillBackground(true);
        window.resize(2 * size.width() + 80, size.height() + 20);
        copied = new DesktopDrillCard(drillCardDrill(), selected, true, &window);
        copied->setGeometry(QRect(QPoint(10, 10), size));
        holder = new QWidget(&window);
        holder->setGeometry(QRect(QPoint(size.width() + 30, 10), size));
        drawn = new DesktopDrillCard(drillCardDrill(), selected, true, holder);
        drawn->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        testsupport::ui::settle();
    }
    QImage copiedPicture() { return window.grab(copied->geometry()).toImage(); }
    QImage drawnPicture() { return window.grab(holder->geometry()).toImage(); }
};

class DrillCardTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ui::resetEnvironment(); }
    void TearDown() override { BCEnvironment::instance().setPreferredAppearance(QString()); }
};

} // namespace

TEST_F(DrillCardTest, ACopiedCardShowsWhatDrawingItInPlaceShows) {
    struct Step {
        const char* appearance;
        bool selected;
        QSize size;
    };
    // Each step changes one thing against the one before, so a picture kept for the step
    // before would show.
    const Step steps[] = {
        {"light", false, QSize(300, 190)}, {"dark", false, QSize(300, 190)}, {"dark", true, QSize(300, 190)},
        {"dark", true, QSize(261, 204)},   {"light", true, QSize(261, 204)}, {"light", false, QSize(261, 204)},
    };
    QImage before;
    for (const Step& step : steps) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(step.appearance));
        testsupport::ui::settle();
        DrillCardPair pair(step.selected, step.size);
        const QImage copied = pair.copiedPicture();
        EXPECT_EQ(copied, pair.drawnPicture()) << step.appearance << " selected " << step.selected << " "
                                               << step.size.width() << "x" << step.size.height();
        EXPECT_NE(copied, before) << "the step changes what the card shows";
        before = copied;
        // A card resized after it painted shows its new size as well.
        const QSize wider = step.size + QSize(17, 0);
        pair.copied->resize(wider);
        pair.holder->resize(wider);
        pair.drawn->resize(wider);
        testsupport::ui::settle();
        EXPECT_EQ(pair.copiedPicture(), pair.drawnPicture()) << "resized to " << wider.width();
    }
}
