// The Drills grid's cards copy their outline and backdrop, and the band across the top with its
// diagram, from pictures kept for cards that look alike, and a card leaving the view shows a
// drill coming into it. What a card shows must still follow the appearance, its selection, its
// size and its drill exactly as a card drawn in place and built for its drill does, on a screen
// of one or two pixels to a point.
#include "design/BCEnvironment.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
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

namespace {

// Sixty drills of every look a card has: short and cut names, a mnemonic sign, right to left
// and an emoji, half and full courts with players in other places, each fit and none.
QList<PlannerContracts::LibraryDrill> drillGridDrills() {
    const QStringList fits{"ok", "short", "size"};
    const QStringList names{QStringLiteral("Drill %1"), QStringLiteral("A rather long drill name %1 that is cut"),
                            QStringLiteral("Pass & move %1"),
                            QStringLiteral("\u05d4\u05d2\u05e9\u05d4 \u05d5\u05db\u05d9\u05e1\u05d5\u05d9 %1"),
                            QStringLiteral("Bump \U0001F3D0 set %1")};
    QList<PlannerContracts::LibraryDrill> drills;
    for (int d = 0; d < 60; ++d) {
        PlannerContracts::LibraryDrill drill = drillCardDrill();
        drill.id = QStringLiteral("d%1").arg(d);
        drill.name = names[d % names.size()].arg(d);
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
    return drills;
}

// The grid in a scroll area as the catalogue shows it.
struct DrillGridPane {
    QScrollArea area;
    DesktopDrillGrid* grid = nullptr;

    DrillGridPane(const QList<PlannerContracts::LibraryDrill>& drills, std::optional<QString> selected, bool showsFit,
                  Qt::LayoutDirection direction = Qt::LeftToRight, bool shortFit = false) {
        area.setLayoutDirection(direction);
        area.setWidgetResizable(true);
        grid = new DesktopDrillGrid(&area);
        area.setWidget(grid);
        area.resize(720, 500);
        area.show();
        grid->setDrills(drills, std::move(selected), showsFit, shortFit);
        testsupport::ui::settle();
    }
    // The part of the grid the area shows, in the grid.
    QRect shown() const { return QRect(grid->mapFrom(area.viewport(), QPoint()), area.viewport()->size()); }
};

} // namespace

// The grid draws its cards itself: each card in view shows what a card widget built for its
// drill shows (diagram, texts whole or cut, fit badge, outline of the chosen one), in both
// appearances, right to left, at a larger text size and without fits (the appearance and the
// text size changed while the grid shows), at the top of the grid, halfway and at its end.
TEST_F(DrillCardTest, TheGridDrawsEachCardAsACardBuiltForItsDrillShowsIt) {
    const QList<PlannerContracts::LibraryDrill> drills = drillGridDrills();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Case {
        const char* appearance;
        Qt::LayoutDirection direction;
        BC::DynamicTypeSize size;
        std::optional<QString> selected;
        bool showsFit;
        bool shortFit = false; // a morning training's "Fits"
    };
    const Case cases[] = {
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::large, std::nullopt, true},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::large, QStringLiteral("d2"), true, true},
        {"dark", Qt::LeftToRight, BC::DynamicTypeSize::large, QStringLiteral("d1"), true},
        {"light", Qt::RightToLeft, BC::DynamicTypeSize::large, QStringLiteral("d2"), true},
        {"dark", Qt::RightToLeft, BC::DynamicTypeSize::xxxLarge, QStringLiteral("d3"), true},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::xxxLarge, QStringLiteral("d4"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.appearance) + (c.direction == Qt::RightToLeft ? " right to left" : "") + " size " +
                     std::to_string(int(c.size)) + (c.showsFit ? "" : " without fits"));
        // The grid shows before the appearance and the text size change: it follows both.
        DrillGridPane pane(drills, c.selected, c.showsFit, c.direction, c.shortFit);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(c.appearance));
        BCEnvironment::instance().setTypeSize(c.size);
        testsupport::ui::settle();
        QScrollBar* bar = pane.area.verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            testsupport::ui::settle();
            int compared = 0;
            for (const auto& drill : drills) {
                const QRect card = pane.grid->cardRect(drill.id);
                if (!pane.shown().contains(card))
                    continue;
                ++compared;
                QWidget holder;
                holder.setLayoutDirection(c.direction);
                holder.setAutoFillBackground(true);
                holder.resize(card.size());
                DesktopDrillCard built(drill, c.selected == drill.id, c.showsFit, &holder, c.shortFit);
                built.setGeometry(QRect(QPoint(), card.size()));
                holder.show();
                testsupport::ui::settle();
                EXPECT_TRUE(pane.grid->grab(card).toImage() == holder.grab().toImage())
                    << drill.id.toStdString() << " at " << value;
            }
            EXPECT_GT(compared, 0) << "at " << value;
        }
    }
}

// Each card is an accessible child of the grid, named as its widget was, selected while its
// drill is chosen, the stop's focusable (and focused while the grid has the keyboard), in
// view or off it; the focus child follows the keyboard, the selection the choice.
TEST_F(DrillCardTest, TheGridsCardsAreItsAccessibleChildren) {
    const QList<PlannerContracts::LibraryDrill> drills = drillGridDrills();
    DrillGridPane pane(drills, QStringLiteral("d2"), true);
    DesktopDrillGrid* grid = pane.grid;
    pane.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.area));
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(self);
    ASSERT_EQ(self->childCount(), drills.size());
    const auto check = [&](bool focused) {
        for (int i = 0; i < drills.size(); ++i) {
            const QString& id = drills[i].id;
            SCOPED_TRACE(id.toStdString() + (focused ? " focused" : ""));
            QAccessibleInterface* card = self->child(i);
            ASSERT_TRUE(card);
            EXPECT_EQ(card->text(QAccessible::Name), DesktopDrillCard::accessibilityText(drills[i], true));
            EXPECT_EQ(card->role(), QAccessible::Client);
            EXPECT_EQ(card->parent(), self);
            EXPECT_EQ(self->indexOfChild(card), i);
            const QRect rect = grid->cardRect(id);
            EXPECT_EQ(card->rect(), QRect(grid->mapToGlobal(rect.topLeft()), rect.size()));
            const QAccessible::State state = card->state();
            EXPECT_EQ(bool(state.selected), id == "d2");
            EXPECT_EQ(bool(state.focusable), id == "d2");
            EXPECT_EQ(bool(state.focused), focused && id == "d2");
            EXPECT_EQ(bool(state.offscreen), !pane.shown().intersects(rect));
            QAccessibleActionInterface* actions = card->actionInterface();
            ASSERT_TRUE(actions);
            EXPECT_EQ(actions->actionNames(),
                      id == "d2" ? QStringList{QAccessibleActionInterface::setFocusAction()} : QStringList{});
        }
    };
    grid->clearFocus();
    check(false);
    const QRect third = grid->cardRect(drills[3].id);
    EXPECT_EQ(self->childAt(grid->mapToGlobal(third.center()).x(), grid->mapToGlobal(third.center()).y()), self->child(3));
    // The stop's action gives the grid the keyboard, on that card.
    self->child(2)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    testsupport::ui::settle();
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(self->focusChild(), self->child(2));
    check(true);

    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(self->focusChild(), self->child(3));
    grid->setDrills(drills, QStringLiteral("d3"), true);
    EXPECT_TRUE(self->child(3)->state().selected);
    EXPECT_FALSE(self->child(2)->state().selected);
}

// A click on a card chooses its drill; only a press on the stop's card takes the keyboard, and
// a release off the pressed card chooses nothing. The pointer is a hand over a card, and a
// card's lines tell their whole text in a tip. Return and Space open the keyboard's card, and
// the grid is one stop of the Tab order.
TEST_F(DrillCardTest, TheGridAnswersThePointerAndTheKeysForItsCards) {
    const QList<PlannerContracts::LibraryDrill> drills = drillGridDrills();
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    DrillGridPane pane(drills, QStringLiteral("d1"), true);
    pane.area.setParent(&window);
    pane.area.show();
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(before);
    column->addWidget(&pane.area);
    column->addWidget(after);
    window.resize(760, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DesktopDrillGrid* grid = pane.grid;
    QStringList chosen;
    QObject::connect(grid, &DesktopDrillGrid::drillClicked, grid, [&](const QString& id) { chosen << id; });
    const auto centre = [&](int index) { return grid->cardRect(drills[index].id).center(); };

    // Tab goes from the button before to the grid, on the stop's card, then on past it.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->keyboardDrill(), QStringLiteral("d1"));
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(chosen, (QStringList{"d1", "d1"}));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    chosen.clear();

    // A click on another card chooses it and leaves the keyboard where it was.
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre(4));
    EXPECT_EQ(chosen, QStringList{"d4"});
    EXPECT_TRUE(after->hasFocus());
    // A press on the stop's card takes the keyboard there.
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(chosen, (QStringList{"d4", "d1"}));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->keyboardDrill(), QStringLiteral("d1"));
    // A press on a card let go off it, or between cards, chooses nothing.
    chosen.clear();
    QTest::mousePress(grid, Qt::LeftButton, {}, centre(5));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cardRect(drills[5].id).bottomRight() + QPoint(4, 4));
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(DesktopDrillGrid::margin / 2, centre(0).y()));
    EXPECT_TRUE(chosen.isEmpty());

    // The hand over a card, the arrow between cards.
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        return grid->cursor().shape();
    };
    EXPECT_EQ(moveTo(centre(2)), Qt::PointingHandCursor);
    EXPECT_EQ(moveTo(QPoint(DesktopDrillGrid::margin / 2, centre(0).y())), Qt::ArrowCursor);

    // The name of a card tells its whole text where the card cuts it.
    const PlannerContracts::LibraryDrill& cut = drills[1];
    const std::optional<DesktopDrillGrid::CardLook> look = grid->cardLook(cut.id);
    ASSERT_TRUE(look);
    ASSERT_NE(look->nameText, cut.name) << "the name is cut";
    const QPoint onName = grid->cardRect(cut.id).topLeft() + look->name.center();
    QHelpEvent help(QEvent::ToolTip, onName, grid->mapToGlobal(onName));
    QApplication::sendEvent(grid, &help);
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return QToolTip::text() == cut.name; }))
        << QToolTip::text().toStdString();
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
