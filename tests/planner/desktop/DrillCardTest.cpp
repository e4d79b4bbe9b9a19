// The Drills grid's cards copy their outline and backdrop, and the band across the top with its
// diagram, from pictures kept for cards that look alike, and a card leaving the view shows a
// drill coming into it. What a card shows must still follow the appearance, its selection, its
// size and its drill exactly as a card drawn in place and built for its drill does, on a screen
// of one or two pixels to a point.
#include "design/BCEnvironment.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "support/ui/ViewFixture.h"

#include <QImage>
#include <QLabel>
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

    DrillCardPair(bool selected, QSize size, const PlannerContracts::LibraryDrill& drill = drillCardDrill()) {
        window.setAutoFillBackground(true);
        window.resize(2 * size.width() + 80, size.height() + 20);
        copied = new DesktopDrillCard(drill, selected, true, &window);
        copied->setGeometry(QRect(QPoint(10, 10), size));
        holder = new QWidget(&window);
        holder->setGeometry(QRect(QPoint(size.width() + 30, 10), size));
        drawn = new DesktopDrillCard(drill, selected, true, holder);
        drawn->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        testsupport::ui::settle();
    }
    // What the window shows of the area on a screen of `ratio` pixels to a point.
    QImage picture(QRect area, int ratio) {
        QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        window.render(&image, QPoint(), QRegion(area));
        return image;
    }
    QImage copiedPicture(int ratio = 1) { return picture(copied->geometry(), ratio); }
    QImage drawnPicture(int ratio = 1) { return picture(holder->geometry(), ratio); }
};

class DrillCardTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ui::resetEnvironment(); }
    void TearDown() override { BCEnvironment::instance().setPreferredAppearance(QString()); }
};

} // namespace

TEST_F(DrillCardTest, ACopiedCardShowsWhatDrawingItInPlaceShows) {
    // The diagrams of the steps: the card's drill as it is, or one thing of its court changed.
    enum class Court { asIs, playerMoved, half, run, ball, cone, none };
    const auto drillFor = [](Court court) {
        PlannerContracts::LibraryDrill drill = drillCardDrill();
        DrillContent::Phase& phase = drill.drillContent.phases.first();
        DrillContent::MovementPath path;
        path.points = {{0.2, 0.3}, {0.6, 0.5}, {0.7, 0.9}};
        DrillContent::Marker cone;
        cone.kind = QStringLiteral("cone");
        cone.x = 0.8;
        cone.y = 0.2;
        switch (court) {
        case Court::asIs:
            break;
        case Court::playerMoved:
            phase.markers.first().x = 0.55;
            break;
        case Court::half:
            drill.drillContent.court.mode = QStringLiteral("HALF");
            break;
        case Court::run:
            phase.movementPaths << path;
            break;
        case Court::ball:
            path.kind = QStringLiteral("ball");
            phase.movementPaths << path;
            break;
        case Court::cone:
            phase.markers << cone;
            break;
        case Court::none:
            drill.drillContent.phases.clear();
            break;
        }
        return drill;
    };
    struct Step {
        const char* appearance;
        bool selected;
        QSize size;
        Court court;
    };
    // Each step changes one thing against the one before, so a picture kept for the step
    // before would show.
    const Step steps[] = {
        {"light", false, QSize(300, 190), Court::asIs},       {"dark", false, QSize(300, 190), Court::asIs},
        {"dark", true, QSize(300, 190), Court::asIs},         {"dark", true, QSize(261, 204), Court::asIs},
        {"light", true, QSize(261, 204), Court::asIs},        {"light", false, QSize(261, 204), Court::asIs},
        {"light", false, QSize(261, 204), Court::playerMoved}, {"light", false, QSize(261, 204), Court::half},
        {"light", false, QSize(261, 204), Court::run},        {"light", false, QSize(261, 204), Court::ball},
        {"dark", false, QSize(261, 204), Court::cone},        {"dark", false, QSize(261, 204), Court::none},
    };
    for (const int ratio : {1, 2}) {
        QImage before;
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.appearance) + (step.selected ? " selected " : " ") +
                         std::to_string(step.size.width()) + "x" + std::to_string(step.size.height()) + " court " +
                         std::to_string(int(step.court)) + " at " + std::to_string(ratio) + "x");
            BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(step.appearance));
            testsupport::ui::settle();
            DrillCardPair pair(step.selected, step.size, drillFor(step.court));
            const QImage copied = pair.copiedPicture(ratio);
            EXPECT_TRUE(copied == pair.drawnPicture(ratio));
            EXPECT_NE(copied, before) << "the step changes what the card shows";
            before = copied;
            // A card resized after it painted shows its new size as well.
            const QSize wider = step.size + QSize(17, 0);
            pair.copied->resize(wider);
            pair.holder->resize(wider);
            pair.drawn->resize(wider);
            testsupport::ui::settle();
            EXPECT_TRUE(pair.copiedPicture(ratio) == pair.drawnPicture(ratio)) << "resized to " << wider.width();
        }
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

// A card's texts show what a plain label of the same text, font, colour and size shows:
// short and cut names, repeated lengths, texts a line drawing must leave to the label (a
// mnemonic sign, right to left), in both appearances and at one and two pixels to a point.
TEST_F(DrillCardTest, ACardsTextsShowWhatALabelShows) {
    const QStringList names{QStringLiteral("Serve and cover"),
                            QStringLiteral("A rather long drill name that the card has to cut at its end"),
                            QStringLiteral("Pass & move"), QStringLiteral("\u05d4\u05d2\u05e9\u05d4 \u05d5\u05db\u05d9\u05e1\u05d5\u05d9"),
                            QStringLiteral("Bump \U0001F3D0 set")};
    for (const char* appearance : {"light", "dark"})
        for (const int ratio : {1, 2})
            for (const QString& name : names) {
                SCOPED_TRACE(name.toStdString() + " " + appearance + " at " + std::to_string(ratio) + "x");
                BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
                testsupport::ui::settle();
                PlannerContracts::LibraryDrill drill = drillCardDrill();
                drill.name = name;
                QWidget window;
                window.setAutoFillBackground(true);
                window.resize(300, 210);
                auto* card = new DesktopDrillCard(drill, false, true, &window);
                card->setGeometry(10, 10, 261, 190);
                window.show();
                testsupport::ui::settle();
                const QList<QLabel*> lines = card->findChildren<QLabel*>();
                ASSERT_FALSE(lines.isEmpty());
                for (QLabel* line : lines) {
                    QLabel plain(line->text(), &window);
                    plain.setTextFormat(Qt::PlainText);
                    plain.setFont(line->font());
                    plain.setForegroundRole(line->foregroundRole());
                    plain.setGeometry(QRect(QPoint(0, 0), line->size()));
                    plain.show();
                    testsupport::ui::settle();
                    const auto picture = [ratio](QWidget* w) {
                        QImage image(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(ratio);
                        image.fill(Qt::transparent);
                        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                        return image;
                    };
                    EXPECT_TRUE(picture(line) == picture(&plain)) << line->text().toStdString();
                }
            }
}
