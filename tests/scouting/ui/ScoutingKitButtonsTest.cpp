// The scouting screen's buttons in each state a scout passes through: every one shown is the
// kit's, and a press on one leaves the keyboard with the scouting keys.
#include "ScoutingScreenFixture.h"

#include "design/BCButton.h"
#include "support/ui/PageChecks.h"

#include <functional>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

TEST_F(ScoutingScreenTest, EveryStateOfTheScreenShowsOnlyTheKitsButtonsAndAPressLeavesTheKeys) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ScoutingWorkspace>()> open;
        std::function<void()> then;
        QStringList shows; // titles of the kit's buttons the state shows (besides the bar's)
        QStringList pressed; // object names of buttons a press on must leave the keyboard where it was
    };
    const auto nothing = [] {};
    // A serve entered by the keys: the Touch a correction or an insert starts from.
    const auto firstTouch = [this] {
        key('#');
        key(Qt::Key_Return);
        settle();
        return workspace->session().state().touches.first().id;
    };
    const Case cases[] = {
        {"before the first set", [this] { return open(newDraft()); }, [this] { screen->setSheet(std::nullopt); },
         {"Start set 1"}, {"scoutClose", "scoutTheater", "scoutMore", "scoutNextSet"}},
        {"a set over",
         [this] { return open(newDraft()); },
         [this] {
             screen->setSheet(std::nullopt);
             workspace->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
             workspace->endSet(ScoutSide::away);
         },
         {"Next set", "Fix score"}, {"scoutNextSet"}},
        {"a set ended past its rules, with a point without Touches",
         [this] { return open(newDraft(setEndOverrunRecord())); },
         [this] { workspace->awardPoint(ScoutSide::home); }, {"Review", "Keep"},
         {"scoutPointMenu", "scoutPlayerPicker"}},
        {"an uncertain Touch to check",
         [this] {
             ScoutRecord record = workspaceRecord();
             ScoutTouchInput guessed;
             guessed.id = QUuid::createUuid();
             guessed.player = ScoutPlayer{1, QStringLiteral("m1")};
             guessed.guessed = QList<GuessedField>{GuessedField::player};
             record.actions = {ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home),
                               ScoutingAction::touch(guessed)};
             return open(newDraft(record));
         },
         nothing, {"1"}, {"scoutReviewUncertain"}},
        {"correcting a Touch",
         [this] { return started(); },
         [this, firstTouch] { workspace->editTouch(firstTouch()); },
         {"Continue Rally", "Cancel"}, {"scoutEditContinueRally", "scoutEditCancel", "scoutUndo"}},
        {"adding a forgotten Rally",
         [this] { return started(); },
         [this, firstTouch] { workspace->startRallyInsert(firstTouch()); },
         {"Done"}, {"scoutInsertDone"}},
        {"a scout marked done",
         [this] { return started(); },
         [this] {
             MatchScoutDraft done = workspace->draft();
             done.status = MatchScoutDraft::Status::queued;
             workspace->replaceDraft(done);
         },
         {"Reopen"}, {"scoutReopen", "scoutClose"}},
    };
    parts = ScoutingScreenParts::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.open());
        c.then();
        settle();
        const QStringList stock = testsupport::ui::stockButtonsShown(window.get(), true);
        EXPECT_TRUE(stock.isEmpty()) << stock.join(", ").toStdString();
        QStringList titles; // of the kit's buttons shown
        for (BCButton* button : screen->findChildren<BCButton*>())
            titles << (button->isVisibleTo(screen) ? button->title() : QString());
        for (const char* bar : {"Back", "Theater"})
            EXPECT_TRUE(titles.contains(QString::fromLatin1(bar))) << bar << " in " << titles.join(" | ").toStdString();
        for (const QString& title : c.shows)
            EXPECT_TRUE(titles.contains(title)) << title.toStdString() << " in " << titles.join(" | ").toStdString();
        // Pressed and let go off it (so nothing runs), a button leaves the keyboard where it was.
        for (const QString& id : c.pressed) {
            SCOPED_TRACE(id.toStdString());
            auto* button = find<QAbstractButton>(screen, id);
            ASSERT_TRUE(button->isVisibleTo(screen));
            ASSERT_TRUE(button->isEnabled());
            screen->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), screen);
            testsupport::ui::pressWithoutClick(button);
            EXPECT_EQ(QApplication::focusWidget(), screen);
        }
        window.reset();
        settle();
    }
}
