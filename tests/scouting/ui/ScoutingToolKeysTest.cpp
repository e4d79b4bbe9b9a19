// The keyboard on the scouting screen's own controls: Return presses a focused tool, a number
// typed after the Quality says why it chose no player, and the screen rings itself while it
// holds the scouting keys.
#include "ScoutingScreenFixture.h"

#include "design/BCButton.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCStockStyle.h"
#include "scouting/ui/ScoutPlayerPicker.h"

#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

TEST_F(ScoutingScreenTest, ReturnOnAFocusedToolPressesItAndConfirmsNoTouch) {
    int videoPresses = 0;
    parts.videoPanel = [&videoPresses](ScoutingVideo&, const QString&, bool, QWidget* stage) -> QWidget* {
        auto* panel = new QWidget;
        auto* column = new QVBoxLayout(panel);
        auto* source = new QToolButton(panel);
        source->setObjectName(QStringLiteral("toolKeysVideoSource"));
        source->setText(QStringLiteral("Video"));
        source->setFocusPolicy(Qt::TabFocus);
        QObject::connect(source, &QToolButton::clicked, panel, [&videoPresses] { ++videoPresses; });
        column->addWidget(source);
        if (stage) {
            stage->setParent(panel);
            column->addWidget(stage);
        }
        return panel;
    };
    show(started());
    key('#');
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(log(), "set Sh1#");

    auto* undo = find<BCButton>(screen, "scoutUndo");
    undo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(undo, Qt::Key_Return);
    settle();
    EXPECT_EQ(log(), "set") << "Return on Undo undoes";
    EXPECT_EQ(failureText(), QString());

    auto* source = find<QToolButton>(screen, "toolKeysVideoSource");
    source->setFocus(Qt::TabFocusReason);
    QTest::keyClick(source, Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(videoPresses, 1);
    EXPECT_EQ(failureText(), QString()) << "no touch confirmed";
    EXPECT_EQ(QApplication::focusWidget(), source);

    auto* theater = find<BCButton>(screen, "scoutTheater");
    theater->setFocus(Qt::TabFocusReason);
    QTest::keyClick(theater, Qt::Key_Return);
    settle();
    EXPECT_TRUE(screen->theater());
    EXPECT_EQ(failureText(), QString());
    EXPECT_EQ(log(), "set");
}

TEST_F(ScoutingScreenTest, ANumberAfterTheQualitySaysWhyNoPlayerIsChosen) {
    show(started());
    struct Case {
        char skill;
        QString said;
        std::optional<qint64> startZone;
    } const cases[] = {
        {'r', QString::fromUtf8("A number after the Quality doesn\u2019t choose the player. Choose the player in the "
                                "player menu (Tab to it, then Space)."),
         std::nullopt},
        {'a', QStringLiteral("A number after the Quality is a zone, not the player. Choose the player in the player "
                             "menu (Tab to it, then Space)."),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        key(QLatin1Char(c.skill));
        key('#');
        settle();
        ASSERT_TRUE(hint().contains("choose the player | Type or pick the player")) << hint().toStdString();
        key('1');
        settle();
        EXPECT_EQ(failureText(), c.said);
        EXPECT_FALSE(workspace->pending().player);
        EXPECT_EQ(workspace->pending().startZone, c.startZone);
    }
    // Once the player is chosen the word goes, and a number goes on being a zone unremarked.
    workspace->input(ScoutingInput::player(1));
    settle();
    EXPECT_EQ(failureText(), QString());
    key('2');
    settle();
    EXPECT_EQ(failureText(), QString());
    EXPECT_EQ(workspace->pending().endZone, 2);
}

// After a Quality the digits cannot choose the player: Tab reaches the player menu and Space
// opens it, whose choice makes the player.
TEST_F(ScoutingScreenTest, ThePlayerMenuIsReachedAndOpenedByTheKeyboard) {
    show(started());
    key('r');
    key('#');
    key('1');
    settle();
    ASSERT_FALSE(workspace->pending().player);
    auto* picker = find<ScoutPlayerPicker>(screen, "scoutPlayerPicker");
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != picker; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), picker) << "Tab does not reach the player menu";
    // The menu opens in a loop of its own: its first player is chosen there.
    bool opened = false;
    QTimer chooser;
    chooser.setInterval(5);
    QObject::connect(&chooser, &QTimer::timeout, picker, [&] {
        if (!picker->playerMenu()->isVisible())
            return;
        opened = true;
        for (QAction* action : picker->playerMenu()->actions())
            if (!action->isSeparator() && action->text().startsWith(QLatin1Char('#'))) {
                action->trigger();
                break;
            }
        picker->playerMenu()->close();
    });
    chooser.start();
    QTest::keyClick(picker, Qt::Key_Space);
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return opened; })) << "Space does not open the player menu";
    chooser.stop();
    settle();
    EXPECT_TRUE(workspace->pending().player);
}

TEST_F(ScoutingScreenTest, TheScreenRingsItselfWhileItHoldsTheScoutingKeys) {
    show(started());
    ASSERT_EQ(QApplication::focusWidget(), screen);
    EXPECT_TRUE(BCInnerFocusRing::ringsItself(screen));
    EXPECT_EQ(BCStockStyle::ringedControl(screen), screen);
    // Its ring is drawn inside its edge while it has the keyboard, and goes with it.
    const auto edgeShown = [this] {
        const QImage image = screen->grab().toImage();
        const int y = image.height() / 2;
        return image.pixelColor(1, y) != image.pixelColor(9, y);
    };
    EXPECT_TRUE(edgeShown());
    find<BCButton>(screen, "scoutUndo")->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_FALSE(edgeShown());
}
