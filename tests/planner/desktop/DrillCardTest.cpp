// The Drills grid's cards copy their outline and backdrop from a picture kept for cards that
// look alike, and a card leaving the view shows a drill coming into it. What a card shows must
// still follow the appearance, its selection, its size and its drill exactly as a card drawn
// in place and built for its drill does.
#include "design/BCEnvironment.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "support/ui/ViewFixture.h"

#include <QImage>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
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

// Scrolling shows the cards of rows leaving the view for the drills coming into it; each card
// then shows its new drill (diagram, texts, fit and selection) as a card built for it does.
TEST_F(DrillCardTest, ACardShownForAnotherDrillShowsThatDrill) {
    const QStringList fits{"ok", "short", "size"};
    QList<PlannerContracts::LibraryDrill> drills;
    for (int d = 0; d < 60; ++d) {
        PlannerContracts::LibraryDrill drill = drillCardDrill();
        drill.id = QStringLiteral("d%1").arg(d);
        drill.name = d % 2 ? QStringLiteral("Drill %1").arg(d) : QStringLiteral("A rather long drill name %1 that is cut").arg(d);
        if (d % 4 == 1)
            drill.drillContent.court.mode = QStringLiteral("HALF");
        drill.drillContent.phases.first().markers.first().x = (d % 10) / 10.0;
        drill.defaultDurationMin = 5 + d;
        drill.fit = PlannerContracts::DrillFit{fits[d % 3], {}, 6, 8};
        if (d % 7 == 0)
            drill.fit.reset();
        drill.runCount = d;
        drills << drill;
    }
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* grid = new DesktopDrillGrid(&area);
    area.setWidget(grid);
    area.resize(720, 500);
    area.show();
    grid->setDrills(drills, std::nullopt, true);
    testsupport::ui::settle();

    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    struct Step {
        int value;
        std::optional<QString> selected;
    };
    for (const Step& step : {Step{bar->maximum(), {}}, Step{bar->maximum() / 2, {}}, Step{0, QStringLiteral("d1")},
                             Step{0, QStringLiteral("d2")}}) {
        if (step.selected)
            grid->setDrills(drills, step.selected, true);
        bar->setValue(step.value);
        testsupport::ui::settle();
        int shown = 0;
        for (const auto& drill : drills) {
            DesktopDrillCard* card = grid->card(drill.id);
            if (!card)
                continue;
            ++shown;
            const bool selected = step.selected == drill.id;
            EXPECT_EQ(card->objectName(), "macDrillCard-" + drill.id);
            EXPECT_EQ(card->accessibleName(), DesktopDrillCard::accessibilityText(drill, true)) << drill.id.toStdString();
            EXPECT_EQ(card->selected(), selected) << drill.id.toStdString();
            QWidget holder;
            holder.setAutoFillBackground(true);
            holder.resize(card->size());
            DesktopDrillCard built(drill, selected, true, &holder);
            built.setGeometry(card->rect());
            holder.show();
            testsupport::ui::settle();
            EXPECT_EQ(card->grab().toImage(), built.grab().toImage())
                << drill.id.toStdString() << " at " << step.value;
        }
        EXPECT_GT(shown, 0);
        EXPECT_EQ(area.findChildren<DesktopDrillCard*>(QRegularExpression("^macDrillCard-")).size(), shown)
            << "only the cards of their drills go by their names";
    }
}
