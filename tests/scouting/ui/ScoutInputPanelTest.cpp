// The entry bar on the scouting screen: its edit and insert lines, the marks of a
// drafted touch, the player menu and the zone grids.
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "ScoutingScreenFixture.h"
#include "support/ui/TextChecks.h"

#include "design/BCButton.h"
#include "scouting/ui/ScoutPlayerPicker.h"
#include "scouting/ui/ScoutingUiKit.h"

#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

// The texts a line shows, in order.
QStringList inputPanelShownTexts(QWidget* line) {
    QStringList out;
    for (QLabel* label : line->findChildren<QLabel*>())
        if (label->isVisibleTo(line) && !label->text().isEmpty())
            out.append(label->text());
    return out;
}

// The player menu as "section:" and "[x] label" lines.
QStringList inputPanelMenuLines(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out.append(a->text() + QLatin1Char(':'));
        else
            out.append((a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + a->text());
    }
    return out;
}

ScoutingAction inputPanelDraftedTouch(ScoutSide side, ScoutSkill skill, std::optional<qint64> player,
                                      std::optional<qint64> timeMs,
                                      QList<GuessedField> guessed) {
    ScoutTouchInput input;
    input.id = QUuid::createUuid();
    input.side = side;
    input.skill = skill;
    input.quality = ScoutQuality::ok;
    if (player)
        input.player = ScoutPlayer{*player, std::nullopt};
    input.videoTimeMs = timeMs;
    input.guessed = guessed;
    return ScoutingAction::touch(input);
}

} // namespace

TEST_F(ScoutingScreenTest, TheEntryBarShowsTheCorrectionAndTheInsertItIsIn) {
    show(started());
    key('#');
    key(Qt::Key_Return);
    key('+');
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(log(), "set Sh1# Sh1+");
    auto* editLine = find<QWidget>(screen, "scoutEditLine");
    auto* insertLine = find<QWidget>(screen, "scoutInsertLine");
    auto* confirm = find<ScoutEntryButton>(screen, "scoutConfirm");
    EXPECT_FALSE(editLine->isVisibleTo(screen));
    EXPECT_FALSE(insertLine->isVisibleTo(screen));
    EXPECT_FALSE(confirm->isEnabled()); // a new touch confirms only at its last step
    // Greyed, it says the step the touch waits for, as the hint does.
    EXPECT_FALSE(screen->inputPanel()->hintDetail().isEmpty());
    EXPECT_EQ(confirm->accessibleDescription(), screen->inputPanel()->hintDetail());

    // Correcting the second serve: the edit line names its rally and place.
    const QUuid second = workspace->session().state().touches.at(1).id;
    workspace->editTouch(second);
    settle();
    ASSERT_TRUE(editLine->isVisibleTo(screen));
    EXPECT_EQ(inputPanelShownTexts(editLine), QStringList{"Editing Rally 2 \u00b7 Touch 1"});
    EXPECT_FALSE(find<QWidget>(screen, "scoutEditSuggestedPlayer")->isVisibleTo(screen));
    EXPECT_EQ(hint(), "Serve \u00b7 #1 P1 | Correct, then Confirm");
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(confirm->accessibleDescription(), "Saves the corrected Touch");
    EXPECT_EQ(find<BCButton>(screen, "scoutEditCancel")->toolTip(),
              "Discard the changes and enter the next Touch (Esc)");
    EXPECT_FALSE(find<ScoutEntryButton>(screen, "scoutSkill-S")->isOutlined()); // no outline in a correction

    // Escape is the edit line's Cancel: entry goes on at the end.
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(workspace->touchEdit());
    EXPECT_FALSE(workspace->selectedTouchID());
    EXPECT_FALSE(editLine->isVisibleTo(screen));
    EXPECT_EQ(log(), "set Sh1# Sh1+");

    // A forgotten rally after the first serve.
    workspace->startRallyInsert(workspace->session().state().touches.at(0).id);
    settle();
    ASSERT_TRUE(insertLine->isVisibleTo(screen));
    const QStringList insertTexts = inputPanelShownTexts(insertLine);
    ASSERT_FALSE(insertTexts.isEmpty());
    EXPECT_EQ(insertTexts.first(), "Adding to Rally 1 of set 1 after Touch 1");
    const bool holds = workspace->rallyInsert()->holdsPoint;
    EXPECT_EQ(insertTexts.contains("Open"), holds);
    EXPECT_EQ(find<BCButton>(screen, "scoutInsertDone")->toolTip(),
              holds ? "Choose who won the Rally, then enter at the end again (Esc)"
                    : "Enter Touches at the end of the match again (Esc)");
}

TEST_F(ScoutingScreenTest, TheEntryBarMarksADraftedTouch) {
    ScoutRecord record = workspaceRecord();
    record.readFromVideo = true;
    record.actions = {
        ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home),
        inputPanelDraftedTouch(ScoutSide::home, ScoutSkill::serve, 1, 727000, {GuessedField::quality}),
        inputPanelDraftedTouch(ScoutSide::away, ScoutSkill::reception, 12, std::nullopt, {GuessedField::player}),
        inputPanelDraftedTouch(ScoutSide::away, ScoutSkill::set, std::nullopt, std::nullopt, {GuessedField::player}),
        inputPanelDraftedTouch(ScoutSide::home, ScoutSkill::set, std::nullopt, std::nullopt, {GuessedField::player}),
    };
    show(open(newDraft(record)));
    auto* editLine = find<QWidget>(screen, "scoutEditLine");
    const auto touches = workspace->session().state().touches;

    // Quality read from the video: the mark follows whether the skill still matches.
    workspace->editTouch(touches.at(0).id);
    settle();
    EXPECT_EQ(inputPanelShownTexts(editLine),
              (QStringList{"Editing Rally 1 \u00b7 Touch 1 \u00b7 12:07", "Read from the video"}));
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutSkill-S")->isChosen());
    EXPECT_EQ(hint(), "Serve \u00b7 #1 P1 | Choose the Quality, or Confirm for Ok");
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutConfirm")->isEnabled());
    key('a');
    settle();
    EXPECT_EQ(inputPanelShownTexts(editLine).value(1), "Read as Serve");
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutSkill-S")->isOutlined()); // the read skill keeps its outline
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutSkill-A")->isChosen());
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutQuality-Kill")); // the words follow the skill
    key(Qt::Key_Escape);
    settle();

    // Only the player guessed: "Uncertain", and no video time gives two parts.
    workspace->editTouch(touches.at(1).id);
    settle();
    EXPECT_EQ(inputPanelShownTexts(editLine).mid(0, 2),
              (QStringList{"Editing Rally 1 \u00b7 Touch 2", "Uncertain"}));
    EXPECT_EQ(hint(), "Reception \u00b7 #12 | Correct, then Confirm");
    EXPECT_FALSE(find<QWidget>(screen, "scoutEditSuggestedPlayer")->isVisibleTo(screen));
    key(Qt::Key_Escape);
    settle();

    // Our touch without a player: the lineup and the positions suggest one, marked with "?".
    workspace->editTouch(touches.at(3).id);
    settle();
    ASSERT_TRUE(workspace->touchEdit());
    EXPECT_EQ(workspace->touchEdit()->playerIsSuggested, true);
    EXPECT_TRUE(find<QWidget>(screen, "scoutEditSuggestedPlayer")->isVisibleTo(screen));
    EXPECT_EQ(hint(), "Set \u00b7 #1 P1? | Correct, then Confirm");
    // Each mark carries its symbol.
    QStringList symbols;
    for (BCSymbolLabel* symbol : editLine->findChildren<BCSymbolLabel*>())
        if (symbol->isVisibleTo(screen))
            symbols << symbol->symbol();
    EXPECT_TRUE(symbols.contains("person.fill.questionmark"));
    EXPECT_TRUE(symbols.contains("questionmark.circle.fill"));
}

TEST_F(ScoutingScreenTest, ThePlayerMenuGroupsTheCourtAndTheRest) {
    // Before the first set nobody is on court: one untitled list.
    show(open(newDraft()));
    screen->setSheet(std::nullopt);
    settle();
    auto* picker = find<ScoutPlayerPicker>(screen, "scoutPlayerPicker");
    EXPECT_EQ(inputPanelMenuLines(picker->playerMenu()),
              (QStringList{"[ ] #1 P1", "[ ] #2 P2", "[ ] #3 P3", "[ ] #4 P4", "[ ] #5 P5", "[ ] #6 P6", "[ ] #7 P7",
                           "[ ] #8 P8"}));
    // (The whole bar waits for the set; the menu itself is on.)
    EXPECT_TRUE(picker->isEnabledTo(screen->inputPanel()));
    EXPECT_EQ(picker->toolTip(), "Choose the player, or type the number");

    // Our team without a roster offers nobody: the menu is off.
    ScoutRecord empty = workspaceRecord();
    empty.roster.clear();
    show(open(newDraft(empty)));
    EXPECT_FALSE(find<ScoutPlayerPicker>(screen, "scoutPlayerPicker")->isEnabledTo(screen->inputPanel()));
}

TEST_F(ScoutingScreenTest, ThePlayerMenuOfEachTeamInASet) {
    show(started());
    auto* picker = find<ScoutPlayerPicker>(screen, "scoutPlayerPicker");
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_EQ(inputPanelMenuLines(picker->playerMenu()),
              (QStringList{"On court:", "[x] #1 P1", "[ ] #2 P2", "[ ] #3 P3", "[ ] #4 P4", "[ ] #5 P5", "[ ] #6 P6",
                           "Bench:", "[ ] #7 P7", "[ ] #8 P8"}));

    // The opponent's reception: their lineup, then "Others" ending in "No number".
    key('#');
    key(Qt::Key_Return);
    key('+');
    key('1');
    key('5');
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(workspace->pending().side, ScoutSide::away);
    EXPECT_EQ(inputPanelMenuLines(picker->playerMenu()),
              (QStringList{"On court:", "[ ] #11", "[ ] #12", "[ ] #13", "[ ] #14", "[ ] #15", "[ ] #16", "Others:",
                           "[x] No number"}));

    // Choosing a player enters it; choosing it again keeps it; "No number" removes it.
    const auto pick = [&](const QString& label) {
        for (QAction* a : picker->playerMenu()->actions())
            if (a->text() == label) {
                a->trigger();
                settle();
                return;
            }
        FAIL() << label.toStdString();
    };
    pick("#12");
    EXPECT_EQ(hint(), "Reception \u00b7 #12 | Choose the Quality");
    pick("#12");
    EXPECT_EQ(hint(), "Reception \u00b7 #12 | Choose the Quality");
    EXPECT_TRUE(inputPanelMenuLines(picker->playerMenu()).contains("[x] #12"));
    pick("No number");
    EXPECT_EQ(hint(), "Reception \u00b7 no number | Choose the Quality");
    EXPECT_TRUE(inputPanelMenuLines(picker->playerMenu()).contains("[x] No number"));
}

TEST_F(ScoutingScreenTest, TheZoneGrids) {
    show(started());
    auto* zones = find<QWidget>(screen, "scoutZonePickers");
    // Each grid reads 4 3 2 / 7 8 9 / 5 6 1 from the net back.
    for (const QString caption : {"From", "To"}) {
        auto* grid = find<QAbstractButton>(zones, "scout" + caption + "Zone-4")->parentWidget()->findChild<QGridLayout*>();
        ASSERT_TRUE(grid);
        QStringList rows;
        for (int r = 0; r < 3; ++r) {
            QStringList row;
            for (int c = 0; c < 3; ++c)
                row.append(static_cast<QAbstractButton*>(grid->itemAtPosition(r, c)->widget())->text());
            rows.append(row.join(' '));
        }
        EXPECT_EQ(rows, (QStringList{"4 3 2", "7 8 9", "5 6 1"})) << caption.toStdString();
        EXPECT_EQ(find<QAbstractButton>(zones, "scout" + caption + "Zone-5")->accessibleName(), caption + " Zone 5");
    }
    const auto bold = [zones](const char* caption) {
        for (QLabel* label : zones->findChildren<QLabel*>())
            if (label->text() == caption)
                return label->font().bold();
        return false;
    };
    EXPECT_TRUE(zones->isEnabled());
    EXPECT_EQ(zones->toolTip(), "Click a Zone, or type it after the Quality");

    key('#');
    settle();
    ASSERT_EQ(workspace->step().value, ScoutingStep::startZone);
    EXPECT_TRUE(bold("From"));
    EXPECT_FALSE(bold("To"));
    auto* from1 = find<ScoutEntryButton>(zones, "scoutFromZone-1");
    from1->click();
    settle();
    EXPECT_TRUE(from1->isChecked());
    // The chosen zone is drawn as a chosen entry button (the rally colour, white text),
    // the others at rest; all at a size a pointer hits.
    EXPECT_TRUE(from1->isChosen());
    EXPECT_FALSE(find<ScoutEntryButton>(zones, "scoutFromZone-2")->isChosen());
    EXPECT_GE(from1->height(), 32);
    EXPECT_GE(from1->width(), 36);
    EXPECT_FALSE(bold("From"));
    EXPECT_TRUE(bold("To"));
    from1->click(); // clicking the chosen zone keeps it
    settle();
    EXPECT_TRUE(from1->isChecked());
    EXPECT_EQ(workspace->pending().startZone, 1);

    key(Qt::Key_Return); // the ace is in; a reception has no zones
    key('r');
    settle();
    EXPECT_FALSE(zones->isEnabled());
    EXPECT_EQ(zones->toolTip(), "Only serves and attacks have Zones");
}

// The screen as the app shows it, in a page that scrolls, at the largest text size in the
// smallest window and at 1280×800, and at the usual size in the smallest window: the page
// takes no more than its width (the entry pane goes under the video, the remote's button into
// the More menu), and every entry button is as high as its symbol and word ask, each whole
// and none drawn into another. Also with the text made the largest while the screen shows:
// the toolbar's tools, the video's transport and the entry row's hint then take rows of their
// own as at a start at that size (they stayed on the rows of the usual size, their texts cut).
TEST_F(ScoutingScreenTest, TheWorkspaceFitsANarrowPageAndItsEntryButtonsGrowWithTheText) {
    struct Case {
        const char* name;
        BC::DynamicTypeSize size;
        QSize page;
        bool switchedWhileShown = false;
    };
    const Case cases[] = {
        {"largest text, smallest window", BC::DynamicTypeSize::accessibility5, {600, 525}},
        {"largest text, 1280x800", BC::DynamicTypeSize::accessibility5, {892, 640}},
        {"usual text, smallest window", BC::DynamicTypeSize::large, {756, 525}},
        {"largest text switched to while it shows, 1280x800", BC::DynamicTypeSize::accessibility5, {892, 640}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.switchedWhileShown ? BC::DynamicTypeSize::large : c.size);
        parts = ScoutingScreenParts::standard();
        show(started());
        QWidget* taken = window->takeCentralWidget();
        ASSERT_EQ(taken, screen);
        auto* page = new QScrollArea;
        page->setWidgetResizable(true);
        page->setFrameShape(QFrame::NoFrame);
        page->setWidget(screen);
        window->setCentralWidget(page);
        settle();
        window->resize(c.page + QSize(0, window->menuBar()->height()));
        settle();
        if (c.switchedWhileShown) {
            BCEnvironment::instance().setTypeSize(c.size);
            settle();
        }
        EXPECT_LE(screen->width(), page->viewport()->width());
        // The remote whole on the toolbar, or offered by the More menu.
        auto* remote = find<BCButton>(screen, "scoutUseRemote");
        QAction* remoteItem = nullptr;
        for (QAction* action : screen->moreMenu()->actions())
            if (action->objectName() == "scoutUseRemoteAction")
                remoteItem = action;
        ASSERT_TRUE(remoteItem);
        EXPECT_NE(remote->isVisibleTo(screen), remoteItem->isVisible());
        if (remote->isVisibleTo(screen)) {
            EXPECT_GE(remote->width(), remote->minimumSizeHint().width());
            // Its title on one line: a row too narrow for that offers it in the menu instead.
            EXPECT_GE(remote->width(), remote->sizeHint().width());
            EXPECT_EQ(remote->height(), remote->sizeHint().height());
        }
        QList<QPair<QString, QRect>> placed;
        for (ScoutEntryButton* button : screen->inputPanel()->findChildren<ScoutEntryButton*>()) {
            if (!button->isVisibleTo(screen))
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            // A zone keeps its fixed size; the others their hint's height.
            const bool fixed = button->minimumHeight() == button->maximumHeight();
            EXPECT_GE(button->height(), fixed ? button->minimumHeight() : button->sizeHint().height());
            EXPECT_EQ(testsupport::ui::cutTexts(button), QStringList());
            const QRect rect(button->mapTo(screen, QPoint()), button->size());
            for (const auto& [other, at] : std::as_const(placed))
                EXPECT_FALSE(rect.intersects(at)) << "over " << other.toStdString();
            placed.append({button->objectName(), rect});
        }
        for (QLabel* label : find<QWidget>(screen, "scoutStepHint")->findChildren<QLabel*>())
            EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
        // At the accessibility sizes the tools stand under the score and the hint under Confirm,
        // and the tools' titles are in the text size's font.
        const auto top = [&](const char* id) { return find<QWidget>(screen, id)->mapTo(screen, QPoint()).y(); };
        const auto bottom = [&](const char* id) { return top(id) + find<QWidget>(screen, id)->height(); };
        const bool large = BCEnvironment::instance().isAccessibilitySize();
        EXPECT_EQ(top("scoutTheater") >= bottom("scoutClose"), large);
        EXPECT_EQ(top("scoutStepHint") >= bottom("scoutConfirm"), large);
        EXPECT_EQ(find<QWidget>(screen, "scoutTheater")->font().pixelSize(),
                  BCButtonStyle::labelFont(BCButton::Size::small).pixelSize());
        // The empty touch log's note, over its list, whole within the list as it is now.
        auto* note = find<QLabel>(screen, "scoutTouchLogEmpty");
        ASSERT_TRUE(note->isVisibleTo(screen));
        EXPECT_TRUE(testsupport::ui::labelTextFits(note));
        EXPECT_GE(note->parentWidget()->height(), note->height());
        window.reset();
        settle();
    }
}

// The entry bar at the largest text size in the app's page of a 1440×900 window, opened at
// that size and switched to it from the usual size while it shows. Switched, the entry pane
// takes the width a first show gives it (it kept the usual size's: the teams and Confirm no
// longer held on their row and the hint wrapped), so both lay the bar out alike; and narrowed
// to its least width, where the hint wraps, the page gives the bar the height its rows then ask
// (it was given its usual height, and the hint, Confirm and the zones' last row were squeezed).
TEST_F(ScoutingScreenTest, TheEntryBarFollowsATextSizeChangedWhileItShows) {
    struct Laid {
        int entryWidth = 0;
        QSize panel;
        QMap<QString, QRect> buttons;
    };
    const auto entryBarWhole = [this] {
        ScoutInputPanel* panel = screen->inputPanel();
        EXPECT_GE(panel->height(), panel->heightForWidth(panel->width()));
        for (ScoutEntryButton* button : panel->findChildren<ScoutEntryButton*>()) {
            if (!button->isVisibleTo(screen))
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            const bool fixed = button->minimumHeight() == button->maximumHeight();
            EXPECT_GE(button->height(), fixed ? button->minimumHeight() : button->sizeHint().height());
        }
        for (QLabel* label : find<QWidget>(screen, "scoutStepHint")->findChildren<QLabel*>())
            EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
    };
    const auto openAt = [&](bool switched) {
        BCEnvironment::instance().setTypeSize(switched ? BC::DynamicTypeSize::large : BC::DynamicTypeSize::accessibility5);
        parts = ScoutingScreenParts::standard();
        // A player named at length: at the entry pane's least width the hint wraps beside the player menu.
        ScoutRecord record = workspaceRecord();
        record.homeName = QStringLiteral("First Team");
        record.awayName = QStringLiteral("Tigers");
        for (ScoutRosterEntry& entry : record.roster) {
            entry.firstName = QStringLiteral("Ana");
            entry.lastName = QStringLiteral("Kova\u010devi\u0107");
        }
        auto ws = open(newDraft(record));
        ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
        show(std::move(ws));
        auto* page = new QScrollArea;
        page->setWidgetResizable(true);
        page->setFrameShape(QFrame::NoFrame);
        page->setWidget(window->takeCentralWidget());
        window->setCentralWidget(page);
        window->resize(QSize(1052, 797) + QSize(0, window->menuBar()->height()));
        settle();
        if (switched) {
            BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
            settle();
        }
        Laid laid;
        laid.entryWidth = screen->inputPanel()->parentWidget()->width();
        laid.panel = screen->inputPanel()->size();
        for (ScoutEntryButton* button : screen->inputPanel()->findChildren<ScoutEntryButton*>())
            if (button->isVisibleTo(screen))
                laid.buttons.insert(button->objectName(), QRect(button->mapTo(screen->inputPanel(), QPoint()), button->size()));
        return laid;
    };
    const Laid fresh = openAt(false);
    {
        SCOPED_TRACE("opened at the largest text");
        EXPECT_EQ(testsupport::ui::cutTexts(screen->inputPanel()), QStringList());
        entryBarWhole();
    }
    window.reset();
    settle();
    const Laid switched = openAt(true);
    {
        SCOPED_TRACE("switched to the largest text while it shows");
        EXPECT_EQ(switched.entryWidth, fresh.entryWidth);
        EXPECT_EQ(switched.panel, fresh.panel);
        EXPECT_EQ(switched.buttons, fresh.buttons);
        EXPECT_EQ(testsupport::ui::cutTexts(screen->inputPanel()), QStringList());
        entryBarWhole();
    }
    {
        SCOPED_TRACE("the entry pane narrowed to its least width");
        auto* panes = qobject_cast<QSplitter*>(screen->inputPanel()->parentWidget()->parentWidget());
        ASSERT_TRUE(panes);
        const QList<int> sizes = panes->sizes();
        const int least = std::max(panes->widget(1)->minimumWidth(), panes->widget(1)->minimumSizeHint().width());
        panes->setSizes({sizes[0] + sizes[1] - least, least});
        settle();
        ASSERT_EQ(panes->widget(1)->width(), least);
        const QLabel* title = find<QWidget>(screen, "scoutStepHint")->findChildren<QLabel*>().value(0);
        ASSERT_TRUE(title);
        ASSERT_GT(title->height(), title->fontMetrics().height() * 3 / 2) << "the hint wraps";
        entryBarWhole();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}
