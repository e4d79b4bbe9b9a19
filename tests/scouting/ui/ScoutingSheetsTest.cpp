// The set setup, substitution, correction and draft lineup sheets, the done and
// delete confirmations, and the toolbar's state.
#include "ScoutingScreenFixture.h"

#include "scouting/ui/ScoutCorrectionSheet.h"
#include "scouting/ui/ScoutDraftLineupSheet.h"
#include "scouting/ui/ScoutSetupSheet.h"
#include "scouting/ui/ScoutSubstitutionSheet.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFormLayout.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "support/ui/FormChecks.h"
#include "support/ui/TextChecks.h"
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"
#include "scouting/remote/RemotePhone.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "scouting/voice/VoiceInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

ScoutingAction sheetsAce(qint64 server, bool guessed) {
    ScoutTouchInput input;
    input.id = QUuid::createUuid();
    input.side = ScoutSide::home;
    input.skill = ScoutSkill::serve;
    input.quality = ScoutQuality::perfect;
    input.player = ScoutPlayer{server, std::nullopt};
    if (guessed)
        input.guessed = QList<GuessedField>{GuessedField::quality};
    return ScoutingAction::touch(input);
}

QStringList shownLabels(QWidget* w) {
    QStringList out;
    for (QLabel* label : w->findChildren<QLabel*>())
        if (label->isVisibleTo(w) && !label->text().isEmpty())
            out.append(label->text());
    return out;
}

bool sheetShows(QWidget* sheet, const QString& text) {
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(sheet))
            return true;
    return false;
}

} // namespace

// "Later" (to add the video first) keeps the lineup chosen: the set's sheet opens on it again.
TEST_F(ScoutingScreenTest, LaterKeepsTheChosenLineup) {
    show(open(newDraft()));
    auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    for (int p = 1; p <= 6; ++p)
        choose(find<QComboBox>(sheet, "scoutLineup-home-" + QString::number(p)), "#" + QString::number(p) + " P" +
                                                                                     QString::number(p));
    const ScoutSixNumbers chosen = sheet->ownFields()->numbers();
    sheet->cancelButton()->click();
    settle();
    EXPECT_FALSE(screen->currentSheet());
    screen->setSheet(ScoutingScreen::Sheet::setup);
    settle();
    sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ownFields()->numbers(), chosen);
    EXPECT_TRUE(find<BCButton>(sheet, "scoutStartSet")->isEnabled());

    // Back, and the scout opened again from the device: the lineup is still there, also read
    // from the file the draft is written to.
    sheet->cancelButton()->click();
    settle();
    const MatchScoutDraft kept = stored(workspace->draft());
    window.reset();
    workspace.reset();
    settle();
    ASSERT_TRUE(kept.setAsideLineup);
    EXPECT_EQ(coding::decode<MatchScoutDraft>(coding::encode(kept, coding::file()), coding::file()), kept);
    show(open(kept));
    sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ownFields()->numbers(), chosen);
    EXPECT_TRUE(find<BCButton>(sheet, "scoutStartSet")->isEnabled());
}

TEST_F(ScoutingScreenTest, SetSetupStartsWithPlaceholdersAndTheLibero) {
    show(open(newDraft()));
    auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    auto* start = find<BCButton>(sheet, "scoutStartSet");
    EXPECT_FALSE(start->isEnabled());
    // Greyed, it says why beside the lineup.
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, start),
              std::optional<QString>("Choose a player for each of the six positions."));
    for (int p = 1; p <= 6; ++p)
        choose(find<QComboBox>(sheet, "scoutLineup-home-" + QString::number(p)), "#" + QString::number(p) + " P" +
                                                                                     QString::number(p));
    // A player stands in one position only.
    EXPECT_FALSE(comboOptions(find<QComboBox>(sheet, "scoutLineup-home-1")).contains("#2 P2"));
    EXPECT_TRUE(start->isEnabled());
    // The opponent's numbers are 1 to 99; typed but switched off, they are not used.
    auto* knows = find<QCheckBox>(sheet, "scoutKnowsOpponent");
    knows->setChecked(true);
    settle();
    EXPECT_FALSE(start->isEnabled());
    QLineEdit* first = sheet->opponentFields()->field(1);
    // Every key stays: a number the field can't take greys Start set with its reason.
    for (const char* typed : {"123", "0"}) {
        first->selectAll();
        QTest::keyClicks(first, typed);
        EXPECT_EQ(first->text(), typed);
        settle();
        EXPECT_FALSE(start->isEnabled());
        EXPECT_EQ(testsupport::ui::shownRefusal(sheet, start),
                  std::optional<QString>("Jersey number must be between 1 and 99."));
    }
    knows->setChecked(false);
    settle();
    EXPECT_TRUE(start->isEnabled());
    // The libero replaces P6 unless told otherwise, and goes in with the set.
    auto* libero = sheet->findChildren<QComboBox*>().at(6);
    // Its field starts at the positions' edge, its label in their column.
    EXPECT_EQ(libero->mapTo(sheet, QPoint()).x(), find<QComboBox>(sheet, "scoutLineup-home-1")->mapTo(sheet, QPoint()).x());
    ASSERT_EQ(libero->accessibleName(), "Libero");
    EXPECT_EQ(comboOptions(libero), (QStringList{"No libero", "#7 P7", "#8 P8"}));
    choose(libero, "#7 P7");
    start->click();
    settle();
    EXPECT_FALSE(screen->currentSheet());
    EXPECT_EQ(log(), "set libIn");
    const auto current = *workspace->session().state().current;
    QList<qint64> away;
    for (const auto& p : current.away.lineup.slots_)
        away.append(p.number);
    EXPECT_EQ(away, (QList<qint64>{-1, -2, -3, -4, -5, -6}));
    EXPECT_EQ(current.home.lineup.slots_.at(5).number, 7);
}

TEST_F(ScoutingScreenTest, SetSetupStartsTheSetWithReturnInTheOpponentsNumbers) {
    show(open(newDraft()));
    auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    for (int p = 1; p <= 6; ++p)
        choose(find<QComboBox>(sheet, "scoutLineup-home-" + QString::number(p)), "#" + QString::number(p) + " P" +
                                                                                     QString::number(p));
    auto* knows = find<QCheckBox>(sheet, "scoutKnowsOpponent");
    knows->setFocus();
    QTest::keyClick(knows, Qt::Key_Space);
    settle();
    for (int p = 1; p <= 5; ++p)
        QTest::keyClicks(sheet->opponentFields()->field(p), QString::number(10 + p));
    // One number missing: Return leaves the sheet as it is.
    QLineEdit* last = sheet->opponentFields()->field(6);
    ASSERT_TRUE(knows->isChecked());
    ASSERT_FALSE(find<BCButton>(sheet, "scoutStartSet")->isEnabled());
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    settle();
    EXPECT_EQ(screen->currentSheet(), sheet);
    EXPECT_EQ(log(), "");
    QTest::keyClicks(last, "16");
    QTest::keyClick(last, Qt::Key_Return);
    settle();
    EXPECT_FALSE(screen->currentSheet());
    const auto current = *workspace->session().state().current;
    QList<qint64> away;
    for (const auto& p : current.away.lineup.slots_)
        away.append(p.number);
    EXPECT_EQ(away, (QList<qint64>{11, 12, 13, 14, 15, 16}));
}

TEST_F(ScoutingScreenTest, SetSetupPrefillsFromTheLastSetsStart) {
    struct Case {
        QList<qint64> away; // the opponent's lineup the last set started with
        bool starterLeft;   // #3 has left the roster since
        QStringList own;
        bool knows;
        QStringList opponent;
    };
    const Case cases[] = {
        {{11, 12, 13, 14, 15, 16}, false, {"#1 P1", "#2 P2", "#3 P3", "#4 P4", "#5 P5", "#6 P6"}, true,
         {"11", "12", "13", "14", "15", "16"}},
        {{-1, -2, -3, -4, -5, -6}, true, {"#1 P1", "#2 P2", "Choose", "#4 P4", "#5 P5", "#6 P6"}, false,
         {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knows);
        auto ws = started(c.away);
        ws->substitute(ScoutSide::home, 2, 7); // the next set starts from the lineup the last one started with
        ws->endSet(ScoutSide::home);
        ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
        ASSERT_EQ(ws->session().state().sets.size(), 1);
        if (c.starterLeft) {
            MatchScoutDraft draft = ws->draft();
            draft.record.roster.removeAt(2);
            ws->replaceDraft(draft);
        }
        show(std::move(ws));
        auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowTitle(), "Set 2 lineup");
        // One set finished: the side that did not serve first in set 1 serves first now.
        EXPECT_EQ(find<ScoutSegmented>(sheet, "scoutFirstServer")->value(), int(ScoutSide::away));
        QStringList own;
        for (int p = 1; p <= 6; ++p)
            own.append(find<QComboBox>(sheet, "scoutLineup-home-" + QString::number(p))->currentText());
        EXPECT_EQ(own, c.own);
        EXPECT_EQ(find<QCheckBox>(sheet, "scoutKnowsOpponent")->isChecked(), c.knows);
        QStringList opponent;
        for (int p = 1; p <= 6; ++p)
            opponent.append(sheet->opponentFields()->field(p)->text());
        EXPECT_EQ(opponent, c.opponent);
        window.reset();
    }
}

TEST_F(ScoutingScreenTest, SetSetupDrawsOnlyTheChosenFirstServerAsChosen) {
    // Set 2 suggests the side that received first in set 1; a click chooses the other.
    struct Case {
        const char* name;
        bool click; // choose our own team instead of the suggestion
        int chosen; // index of the option that must look chosen
    };
    const Case cases[] = {{"the opponent, as suggested", false, 1}, {"our team, clicked", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = started({11, 12, 13, 14, 15, 16});
        ws->endSet(ScoutSide::home);
        show(std::move(ws));
        auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
        ASSERT_TRUE(sheet);
        auto* server = find<ScoutSegmented>(sheet, "scoutFirstServer");
        if (c.click)
            QTest::mouseClick(server->option(0), Qt::LeftButton);
        settle();
        ASSERT_EQ(server->value(), int(c.click ? ScoutSide::home : ScoutSide::away));
        QAbstractButton* chosen = server->option(c.chosen);
        QAbstractButton* other = server->option(1 - c.chosen);
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_FALSE(other->isChecked());
        // A choice is never the sheet's default command, which is drawn in the full tint.
        for (int i = 0; i < server->count(); ++i) {
            const auto* push = qobject_cast<QPushButton*>(server->option(i));
            EXPECT_TRUE(!push || !push->isDefault()) << i;
        }
        // The chosen option alone is drawn on the thumb.
        const QRect chosenArea(chosen->mapTo(server, QPoint()), chosen->size());
        const QRect otherArea(other->mapTo(server, QPoint()), other->size());
        EXPECT_TRUE(chosenArea.contains(server->thumbRect().center().toPoint()));
        EXPECT_FALSE(otherArea.contains(server->thumbRect().center().toPoint()));
        window.reset();
    }
}

TEST_F(ScoutingScreenTest, SetSetupShowsARefusalAndStaysOpen) {
    auto ws = open(newDraft());
    show(std::move(ws));
    auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    for (int p = 1; p <= 6; ++p)
        choose(find<QComboBox>(sheet, "scoutLineup-home-" + QString::number(p)), "#" + QString::number(p) + " P" +
                                                                                     QString::number(p));
    find<QCheckBox>(sheet, "scoutKnowsOpponent")->setChecked(true);
    // Two fields with one number: the reason shows beside their lineup while typing, and
    // Start set greys with it.
    for (int p = 1; p <= 6; ++p)
        QTest::keyClicks(sheet->opponentFields()->field(p), p == 6 ? "3" : QString::number(p).toLatin1().constData());
    settle();
    auto* startSet = find<BCButton>(sheet, "scoutStartSet");
    EXPECT_FALSE(startSet->isEnabled());
    EXPECT_TRUE(sheetShows(sheet, "A lineup needs six different players."));
    startSet->click();
    settle();
    EXPECT_EQ(screen->currentSheet(), sheet);
    EXPECT_EQ(log(), "");
    // Mended, the reason goes and the set starts.
    QLineEdit* sixth = sheet->opponentFields()->field(6);
    sixth->selectAll();
    QTest::keyClicks(sixth, "6");
    settle();
    EXPECT_FALSE(sheetShows(sheet, "A lineup needs six different players."));
    EXPECT_TRUE(startSet->isEnabled());
}

TEST_F(ScoutingScreenTest, SubstitutionSheet) {
    show(started());
    screen->setSheet(ScoutingScreen::Sheet::substitution);
    settle();
    auto* sheet = qobject_cast<ScoutSubstitutionSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->side(), ScoutSide::home);
    auto* apply = find<BCButton>(sheet, "scoutApplySubstitution");
    // Apply greys with the row it waits for, in the order of the rows.
    const auto refusal = [&] { return testsupport::ui::shownRefusal(sheet, apply); };
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(refusal(), "Choose who leaves.");
    auto boxes = sheet->findChildren<QComboBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(comboOptions(boxes[0]).first(), "Choose");
    EXPECT_EQ(comboOptions(boxes[0]).at(1), "P1 \u00b7 #1");
    EXPECT_EQ(comboOptions(boxes[1]), (QStringList{"Choose", "#7 P7", "#8 P8"}));
    choose(boxes[0], "P3 \u00b7 #3");
    EXPECT_EQ(refusal(), "Choose who comes on.");
    choose(boxes[1], "#8 P8");
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(refusal(), QString());
    apply->click();
    settle();
    EXPECT_FALSE(screen->currentSheet());
    EXPECT_EQ(log(), "set sub");

    // Libero out without a libero: the text says so and Apply stays off.
    screen->setSheet(ScoutingScreen::Sheet::substitution);
    settle();
    sheet = qobject_cast<ScoutSubstitutionSheet*>(screen->currentSheet());
    auto* change = sheet->findChildren<ScoutSegmented*>().at(1);
    change->option(2)->click();
    settle();
    EXPECT_TRUE(sheetShows(sheet, "No libero is on court."));
    EXPECT_FALSE(find<BCButton>(sheet, "scoutApplySubstitution")->isEnabled());
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, find<BCButton>(sheet, "scoutApplySubstitution")),
              "No libero is on court.");
    // Libero in offers the back row only; the opponent's number is typed, 1 to 99.
    change->option(1)->click();
    sheet->findChildren<ScoutSegmented*>().at(0)->option(1)->click();
    settle();
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, find<BCButton>(sheet, "scoutApplySubstitution")),
              QString::fromUtf8("Enter the libero\u2019s shirt number."));
    auto* replaces = sheet->findChildren<QComboBox*>().at(0);
    EXPECT_EQ(comboOptions(replaces), (QStringList{"Choose", "P5 \u00b7 #15", "P6 \u00b7 #16"}));
    auto* number = sheet->findChildren<QLineEdit*>().at(0);
    // Every key stays; a number outside 1 to 99 (or no number) says so and applies nothing.
    for (const char* typed : {"100", "0"}) {
        number->selectAll();
        QTest::keyClicks(number, typed);
        EXPECT_EQ(number->text(), typed);
        settle();
        EXPECT_EQ(testsupport::ui::shownRefusal(sheet, find<BCButton>(sheet, "scoutApplySubstitution")),
                  "Jersey number must be between 1 and 99.");
    }
    EXPECT_EQ(replaces->findText("P3 \u00b7 #13"), -1);
}

TEST_F(ScoutingScreenTest, CorrectionSheetRotatesAndRefusesASecondEnd) {
    show(started());
    screen->setSheet(ScoutingScreen::Sheet::correction);
    settle();
    auto* sheet = qobject_cast<ScoutCorrectionSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rotationLine(ScoutSide::home), "Rotation 1 \u00b7 #1 #2 #3 #4 #5 #6");
    sheet->rotate(ScoutSide::home, false);
    settle();
    EXPECT_EQ(sheet->rotationLine(ScoutSide::home), "Rotation 6 \u00b7 #6 #1 #2 #3 #4 #5");
    sheet->rotate(ScoutSide::home, true);
    settle();
    EXPECT_EQ(sheet->rotationLine(ScoutSide::home), "Rotation 1 \u00b7 #1 #2 #3 #4 #5 #6");

    // A lineup with one number twice is refused and the fix stays open.
    sheet->fixLineup(ScoutSide::away);
    settle();
    ScoutLineupFix* fix = sheet->lineupFix();
    ASSERT_TRUE(fix);
    QLineEdit* p2 = fix->fields()->field(2);
    p2->selectAll();
    QTest::keyClicks(p2, "11");
    fix->save();
    settle();
    EXPECT_TRUE(fix->isVisible());
    EXPECT_TRUE(sheetShows(fix, "A lineup needs six different players."));
    fix->reject();

    sheet->endSet(ScoutSide::home);
    settle();
    EXPECT_FALSE(screen->currentSheet());
    screen->setSheet(ScoutingScreen::Sheet::correction);
    settle();
    sheet = qobject_cast<ScoutCorrectionSheet*>(screen->currentSheet());
    sheet->endSet(ScoutSide::away);
    settle();
    EXPECT_EQ(screen->currentSheet(), sheet);
    EXPECT_FALSE(workspace->failure().value_or(QString()).isEmpty());
}

TEST_F(ScoutingScreenTest, DraftLineupSaveNeedsARallyWithTouches) {
    auto ws = started();
    ScoutingWorkspace::RallyCheck empty;
    empty.setNumber = 1;
    empty.rallyNumber = 1;
    ScoutDraftLineupSheet sheet(*ws, empty);
    sheet.show();
    settle();
    for (int p = 1; p <= 6; ++p)
        choose(find<QComboBox>(&sheet, "scoutDraftLineup-" + QString::number(p)),
               "#" + QString::number(p) + " P" + QString::number(p));
    EXPECT_FALSE(find<BCButton>(&sheet, "scoutDraftLineupSave")->isEnabled());
    // The position picker shows once a row has a player; the libero code is not offered.
    auto* role = find<QComboBox>(&sheet, "scoutDraftLineupPosition-1");
    EXPECT_TRUE(role->isVisibleTo(&sheet));
    EXPECT_EQ(comboOptions(role),
              (QStringList{"No Position", "Outside hitter", "Opposite", "Setter", "Middle blocker", "Universal"}));
}

// A greyed Save says why, beside the players: at once for a rally that can take no lineup,
// after a choice for a place left without a player.
TEST_F(ScoutingScreenTest, DraftLineupSaveSaysWhyItIsGreyed) {
    auto ws = started();
    ScoutingWorkspace::RallyCheck empty;
    empty.setNumber = 1;
    empty.rallyNumber = 1;
    ScoutDraftLineupSheet bare(*ws, empty);
    bare.show();
    settle();
    auto* bareSave = find<BCButton>(&bare, "scoutDraftLineupSave");
    EXPECT_FALSE(bareSave->isEnabled());
    EXPECT_EQ(BCRefusal::reason(bareSave), QString("This Rally has no Touches to start a lineup at."));
    EXPECT_EQ(find<BCFieldMessage>(&bare, "scoutDraftLineupRefusal")->shownText(), BCRefusal::reason(bareSave));

    ScoutRecord record = workspaceRecord();
    record.readFromVideo = true;
    record.actions = {ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home), sheetsAce(1, true)};
    auto video = open(newDraft(record));
    const auto rally = video->currentRallyCheck();
    ASSERT_TRUE(rally);
    ScoutDraftLineupSheet sheet(*video, *rally);
    sheet.show();
    settle();
    auto* save = find<BCButton>(&sheet, "scoutDraftLineupSave");
    auto* line = find<BCFieldMessage>(&sheet, "scoutDraftLineupRefusal");
    ASSERT_TRUE(save->isEnabled());
    EXPECT_EQ(line->shownText(), "");
    choose(find<QComboBox>(&sheet, "scoutDraftLineup-3"), "Choose");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(BCRefusal::reason(save), QString("Choose a player for each of the six places."));
    EXPECT_EQ(line->shownText(), "Choose a player for each of the six places.");
    choose(find<QComboBox>(&sheet, "scoutDraftLineup-3"), "#3 P3");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(line->shownText(), "");
}

TEST_F(ScoutingScreenTest, DraftLineupPrefillsAndSavesThePositions) {
    ScoutRecord record = workspaceRecord();
    record.readFromVideo = true;
    ScoutingAction serve = sheetsAce(1, true);
    record.actions = {ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home), serve};
    auto ws = open(newDraft(record));
    const auto rally = ws->currentRallyCheck();
    ASSERT_TRUE(rally);
    ScoutDraftLineupSheet sheet(*ws, *rally);
    sheet.show();
    settle();
    EXPECT_EQ(sheet.windowTitle(), "Lions lineup");
    QStringList players, positions;
    for (int p = 1; p <= 6; ++p) {
        players.append(find<QComboBox>(&sheet, "scoutDraftLineup-" + QString::number(p))->currentText());
        positions.append(find<QComboBox>(&sheet, "scoutDraftLineupPosition-" + QString::number(p))->currentText());
    }
    EXPECT_EQ(players, (QStringList{"#1 P1", "#2 P2", "#3 P3", "#4 P4", "#5 P5", "#6 P6"}));
    EXPECT_EQ(positions, (QStringList{"Setter", "Outside hitter", "Middle blocker", "Opposite", "Outside hitter",
                                      "Middle blocker"}));
    // #7, the libero, comes in for #6 and keeps no position; #1's position is taken away.
    choose(find<QComboBox>(&sheet, "scoutDraftLineup-6"), "#7 P7");
    EXPECT_EQ(find<QComboBox>(&sheet, "scoutDraftLineupPosition-6")->currentText(), "No Position");
    choose(find<QComboBox>(&sheet, "scoutDraftLineupPosition-1"), "No Position");
    auto* save = find<BCButton>(&sheet, "scoutDraftLineupSave");
    ASSERT_TRUE(save->isEnabled());
    save->click();
    settle();
    EXPECT_FALSE(ws->failure());
    EXPECT_FALSE(sheet.isVisible());
    QMap<qint64, std::optional<QString>> roles;
    for (const auto& entry : ws->draft().record.roster)
        roles.insert(entry.player.number, entry.position);
    EXPECT_EQ(roles.value(1), std::nullopt);
    EXPECT_EQ(roles.value(2), QString("OUTSIDE"));
    EXPECT_EQ(roles.value(7), std::nullopt); // was LIBERO: saved without a position
}

TEST_F(ScoutingScreenTest, DoneConfirmationTexts) {
    using DC = ScoutingWorkspace::DoneCheck;
    DC missing;
    missing.kind = DC::Kind::touchesWithoutPlayer;
    missing.touchesWithoutPlayer = 1;
    auto c = ScoutingScreen::doneConfirmation(missing);
    EXPECT_EQ(c.title, "Choose the missing players first");
    EXPECT_TRUE(c.button.isEmpty());
    EXPECT_EQ(c.message, "1 of your team\u2019s Touches has no player. Choose one before marking done. Review the "
                         "Uncertain Touches in the Touch log.");
    DC issues;
    issues.uncertainTouches = 2;
    issues.ralliesWithoutTouches = 1;
    c = ScoutingScreen::doneConfirmation(issues);
    EXPECT_EQ(c.button, "Mark done anyway");
    EXPECT_EQ(c.message, "2 Uncertain Touches aren\u2019t checked yet. 1 point has no Touches yet. Review them in the "
                         "Touch log first, or mark done now and reopen it later to correct it.");
    c = ScoutingScreen::doneConfirmation(std::nullopt);
    EXPECT_EQ(c.title, "Mark this scout done?");
    EXPECT_EQ(c.button, "Mark done");
}

TEST_F(ScoutingScreenTest, ToolbarFollowsTheScout) {
    show(started());
    EXPECT_TRUE(find<QWidget>(screen, "scoutScore")->isVisibleTo(screen));
    EXPECT_FALSE(find<QWidget>(screen, "scoutAIDraftStatus")->isVisibleTo(screen)); // entered by hand
    EXPECT_TRUE(find<BCButton>(screen, "scoutUseRemote")->isEnabled());
    EXPECT_TRUE(find<BCButton>(screen, "scoutUndo")->isEnabled());
    EXPECT_TRUE(find<BCButton>(screen, "scoutVoice")->isVisibleTo(screen));

    // The remote of another account's scout does not start.
    account = QStringLiteral("someone-else");
    screen->refresh();
    EXPECT_FALSE(find<BCButton>(screen, "scoutUseRemote")->isEnabled());
    screen->startRemote();
    EXPECT_FALSE(screen->remoteHost());
    EXPECT_FALSE(screen->sheet());
    // For the own account an unavailable network shows the fixed sentence in the pairing sheet.
    account = QStringLiteral("u1");
    screen->startRemote();
    settle();
    EXPECT_EQ(screen->sheet(), ScoutingScreen::Sheet::remote);
    EXPECT_EQ(screen->remoteStartFailure(), "The Scouting Remote isn\u2019t available on this device.");
    screen->setSheet(std::nullopt); // closing the pairing before a phone joined ends the host
    settle();
    EXPECT_FALSE(screen->remoteHost());

    // Delete asks first; the delete confirmation carries its texts.
    screen->setConfirmingDelete(true);
    settle();
    auto* box = qobject_cast<QMessageBox*>(screen->currentConfirmation());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Delete this scout?");
    EXPECT_EQ(box->informativeText(), "The team\u2019s copy and the copy on this computer are removed.");
    EXPECT_TRUE(BCAlert::button(box, "Delete scout"));
    EXPECT_FALSE(screen->controls().has_value());
    screen->setConfirmingDelete(false);
    settle();
    EXPECT_EQ(dismissed, 0);

    // The back button leaves: video stopped, dismissed.
    find<BCButton>(screen, "scoutClose")->click();
    EXPECT_EQ(dismissed, 1);
    EXPECT_GE(video->stops, 1);
}

TEST_F(ScoutingScreenTest, TheToolbarAndStatusViewsFollowTheSets) {
    // Before the first set: no score, no serving ball, "Start set 1" without "Fix score".
    show(open(newDraft()));
    screen->setSheet(std::nullopt);
    settle();
    auto* score = find<QWidget>(screen, "scoutScore");
    EXPECT_EQ(shownLabels(score).first(), "No set yet");
    EXPECT_EQ(score->accessibleName(), "No set started");
    EXPECT_FALSE(find<BCButton>(screen, "scoutUndo")->isEnabled()); // nothing to undo yet
    auto* next = find<BCButton>(screen, "scoutNextSet");
    EXPECT_EQ(next->text(), "Start set 1");
    const auto fixScoreShown = [this] {
        for (BCButton* b : screen->findChildren<BCButton*>())
            if (b->text() == "Fix score" && b->isVisibleTo(screen))
                return true;
        return false;
    };
    EXPECT_FALSE(fixScoreShown());
    EXPECT_FALSE(find<QLabel>(screen, "scoutSetOver")->isVisibleTo(screen));

    // A set ended: the set-over line, "Next set" and "Fix score".
    workspace->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    workspace->endSet(ScoutSide::away);
    settle();
    EXPECT_EQ(find<QLabel>(screen, "scoutSetOver")->text(), "Set 1 is over \u00b7 Bears won 0:0");
    EXPECT_EQ(next->text(), "Next set");
    EXPECT_TRUE(fixScoreShown());
    next->click();
    settle();
    EXPECT_EQ(screen->sheet(), ScoutingScreen::Sheet::setup);
    screen->setSheet(std::nullopt);
    settle();

    // Marking done swaps the More menu's items; theater hides the score.
    QMenu* more = screen->moreMenu();
    const auto moreShows = [more](const QString& title) {
        for (QAction* a : more->actions())
            if (a->text() == title)
                return a->isVisible();
        return false;
    };
    EXPECT_TRUE(moreShows("Mark scout done\u2026"));
    EXPECT_FALSE(moreShows("Reopen to correct"));
    MatchScoutDraft done = workspace->draft();
    done.status = MatchScoutDraft::Status::queued;
    workspace->replaceDraft(done);
    settle();
    EXPECT_FALSE(moreShows("Mark scout done\u2026"));
    EXPECT_TRUE(moreShows("Reopen to correct"));
    EXPECT_FALSE(find<BCButton>(screen, "scoutVoice")->isEnabled());
    EXPECT_FALSE(find<BCButton>(screen, "scoutUndo")->isEnabled());
    screen->setTheater(true);
    settle();
    EXPECT_FALSE(score->isVisibleTo(screen));
}

TEST_F(ScoutingScreenTest, TheAIDraftStatusCountsCheckedRallies) {
    struct Case {
        QList<bool> guessed; // one ace per rally, its quality guessed or not
        QString count;
        int value;
        int maximum;
    };
    const Case cases[] = {
        {{}, "0 of 0 Rallies checked", 0, 1},
        {{false, true, false}, "2 of 3 Rallies checked", 2, 3},
        {{true, true, false, false, false, false}, "4 of 6 Rallies checked", 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        ScoutRecord record = workspaceRecord();
        record.readFromVideo = true;
        record.actions = {ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home)};
        for (bool g : c.guessed)
            record.actions.append(sheetsAce(1, g));
        show(open(newDraft(record)));
        auto* status = find<QWidget>(screen, "scoutAIDraftStatus");
        ASSERT_TRUE(status->isVisibleTo(screen));
        EXPECT_EQ(shownLabels(status),
                  (QStringList{"AI draft", c.count, "Not in Reports until you mark it done"}));
        auto* bar = status->findChild<QProgressBar*>();
        EXPECT_EQ(bar->value(), c.value);
        EXPECT_EQ(bar->maximum(), c.maximum);
        // A done scout read from video shows no draft status.
        MatchScoutDraft done = workspace->draft();
        done.status = MatchScoutDraft::Status::synced;
        workspace->replaceDraft(done);
        settle();
        EXPECT_FALSE(status->isVisibleTo(screen));
        window.reset();
    }
}

// A listener that cannot start, with the error the network listener raises beneath its own.
class RefusingListener : public ScoutingRemoteListener {
public:
    explicit RefusingListener(std::exception_ptr beneath) : m_beneath(std::move(beneath)) {}
    void start(const QString&) override {
        throw PlatformError(QStringLiteral("Brindlecot.ScoutingRemote"), 1, QStringLiteral("failed"), m_beneath);
    }
    void stop() override {}

private:
    std::exception_ptr m_beneath;
};

TEST_F(ScoutingScreenTest, ARemoteThatCannotStartNamesAMissingServiceDiscoveryDaemon) {
    struct Case {
        const char* name;
        std::exception_ptr beneath;
        QString text;
    };
    const Case cases[] = {
        {"no daemon", std::make_exception_ptr(PlatformError(QStringLiteral("Avahi"), -26, QStringLiteral("Daemon not running"))),
         QString::fromUtf8("The Scouting Remote couldn’t start. Check that the Avahi daemon (avahi-daemon), this "
                           "computer’s service discovery, is running and try again.")},
        {"other", std::make_exception_ptr(PlatformError(QStringLiteral("QAbstractSocket"), 8, QStringLiteral("in use"))),
         QString::fromUtf8("The Scouting Remote couldn’t start. Check that this computer is on a network and try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remoteTransport.makeListener = [beneath = c.beneath]() -> std::shared_ptr<ScoutingRemoteListener> {
            return std::make_shared<RefusingListener>(beneath);
        };
        show(started());
        find<BCButton>(screen, "scoutUseRemote")->click();
        settle();
        EXPECT_EQ(screen->remoteStartFailure(), c.text);
        window.reset();
        settle();
    }
}

TEST_F(ScoutingScreenTest, ARemotePhoneTakesTheEntryBarsPlaceUntilACorrection) {
    auto network = InMemoryScoutingRemoteNetwork::make();
    remoteTransport = network->transport();
    show(started());
    find<BCButton>(screen, "scoutUseRemote")->click();
    settle();
    ASSERT_TRUE(screen->remoteHost());
    EXPECT_EQ(screen->sheet(), ScoutingScreen::Sheet::remote);
    EXPECT_FALSE(find<BCButton>(screen, "scoutUseRemote")->isVisibleTo(screen));
    const ScoutingRemotePairing pairing = screen->remoteHost()->pairing();
    const auto panelShown = [this] {
        auto* panel = screen->findChild<QWidget*>("scoutRemoteStatus");
        return panel && panel->isVisibleTo(screen);
    };

    // A phone joins: the pairing sheet closes by itself and the panel replaces the entry bar.
    auto phone = std::make_unique<remotefx::RemotePhone>(network->transport(), pairing);
    phone->hello(pairing, QStringLiteral("u1"), QUuid::createUuid(), QStringLiteral("Anna\u2019s phone"));
    settle();
    ASSERT_EQ(screen->remoteHost()->state().kind, ScoutingRemoteHost::State::connected);
    EXPECT_FALSE(screen->sheet());
    EXPECT_TRUE(screen->remoteHost()); // closing the sheet with a phone on keeps the host
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(screen->inputPanel()->isVisibleTo(screen));

    // A correction brings the entry bar back while the phone stays connected.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    key('#');
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(log(), "set Sh1#");
    workspace->editTouch(workspace->session().state().touches.first().id);
    settle();
    EXPECT_TRUE(screen->inputPanel()->isVisibleTo(screen));
    EXPECT_FALSE(panelShown());
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(screen->inputPanel()->isVisibleTo(screen));

    // The phone drops out: the panel stands above the entry bar.
    phone.reset();
    settle();
    ASSERT_EQ(screen->remoteHost()->state().kind, ScoutingRemoteHost::State::interrupted);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(screen->inputPanel()->isVisibleTo(screen));

    // A scout that is done keeps no host.
    MatchScoutDraft done = workspace->draft();
    done.status = MatchScoutDraft::Status::synced;
    workspace->replaceDraft(done);
    settle();
    EXPECT_FALSE(screen->remoteHost());
    EXPECT_FALSE(network->hasListener(pairing.serviceName));
}

namespace {

// The failure view of the pairing sheet, with its text; empty when it shows none.
QString pairingFailureText(ScoutingScreen* screen) {
    QDialog* dialog = screen->currentSheet();
    auto* failure = dialog ? dialog->findChild<QWidget*>("scoutRemoteFailure") : nullptr;
    if (!failure)
        return {};
    for (QLabel* label : failure->findChildren<QLabel*>())
        if (label->text().contains("Scouting Remote session"))
            return label->text();
    return {};
}

} // namespace

// The remote's end never takes the place of a sheet being filled in: the sheet stays with what
// was chosen, and the end is said once the sheet is closed.
TEST_F(ScoutingScreenTest, TheRemotesEndWaitsForTheOpenSheet) {
    struct Case {
        const char* name;
        ScoutingScreen::Sheet sheet;
        QString box;    // the field filled in
        QString choice; // what was chosen there
    };
    const QList<Case> cases{
        {"substitution", ScoutingScreen::Sheet::substitution, {}, "P3 \u00b7 #3"},
        {"set lineup", ScoutingScreen::Sheet::setup, "scoutLineup-home-1", "#7 P7"},
    };
    const QString ended = ScoutingRemoteHost::leaseEndedText("Anna\u2019s phone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = InMemoryScoutingRemoteNetwork::make();
        std::shared_ptr<ScoutingRemoteListener> listener;
        const ScoutingRemoteTransport inner = network->transport();
        remoteTransport = {[&listener, inner] {
                               listener = inner.makeListener();
                               return listener;
                           },
                           inner.connect};
        show(started());
        find<BCButton>(screen, "scoutUseRemote")->click();
        settle();
        ASSERT_TRUE(screen->remoteHost());
        const ScoutingRemotePairing pairing = screen->remoteHost()->pairing();
        auto phone = std::make_unique<remotefx::RemotePhone>(network->transport(), pairing);
        phone->hello(pairing, QStringLiteral("u1"), QUuid::createUuid(), QStringLiteral("Anna\u2019s phone"));
        settle();
        ASSERT_FALSE(screen->sheet());

        screen->setSheet(c.sheet);
        settle();
        QPointer<QDialog> sheet = screen->currentSheet();
        ASSERT_TRUE(sheet);
        QComboBox* box = c.box.isEmpty() ? sheet->findChildren<QComboBox*>().at(0) : find<QComboBox>(sheet, c.box);
        choose(box, c.choice);
        phone.reset();
        settle();
        ASSERT_EQ(screen->remoteHost()->state().kind, ScoutingRemoteHost::State::interrupted);
        listener->onFailure(ended); // the session ends while the sheet is open
        settle();
        EXPECT_EQ(screen->sheet(), c.sheet);
        EXPECT_EQ(screen->currentSheet(), sheet.data());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(box->currentText(), c.choice);

        sheet->reject();
        settle();
        EXPECT_EQ(screen->sheet(), ScoutingScreen::Sheet::remote);
        EXPECT_EQ(pairingFailureText(screen), ended);
        window.reset();
        settle();
    }
}

// A phone's "bye" ends the session and its pairing; the computer says the phone ended it.
TEST_F(ScoutingScreenTest, APhoneThatSaysByeIsSaidToHaveEndedTheSession) {
    auto network = InMemoryScoutingRemoteNetwork::make();
    remoteTransport = network->transport();
    show(started());
    find<BCButton>(screen, "scoutUseRemote")->click();
    settle();
    ASSERT_TRUE(screen->remoteHost());
    const ScoutingRemotePairing pairing = screen->remoteHost()->pairing();
    remotefx::RemotePhone phone(network->transport(), pairing);
    phone.hello(pairing, QStringLiteral("u1"), QUuid::createUuid(), QStringLiteral("Anna\u2019s phone"));
    settle();
    ASSERT_FALSE(screen->sheet());

    phone.say(ScoutingRemoteRequest::bye());
    settle();
    EXPECT_FALSE(network->hasListener(pairing.serviceName)) << "the pairing is over";
    EXPECT_EQ(screen->sheet(), ScoutingScreen::Sheet::remote);
    EXPECT_EQ(pairingFailureText(screen),
              QString::fromUtf8("Anna’s phone ended the Scouting Remote session. Start a new pairing to connect it "
                                "again."));
    // "Try again" makes a new pairing; Cancel leaves no host.
    find<BCButton>(screen->currentSheet(), "scoutRemoteRetry")->click();
    settle();
    ASSERT_TRUE(screen->remoteHost());
    EXPECT_EQ(screen->remoteHost()->state().kind, ScoutingRemoteHost::State::waiting);
    EXPECT_NE(screen->remoteHost()->pairing(), pairing);
    screen->currentSheet()->reject();
    settle();
    EXPECT_FALSE(screen->remoteHost());
}

TEST_F(ScoutingScreenTest, ListeningStopsWhenRallyCallsGoAndWhenTheScoutIsDone) {
    show(started());
    auto* voiceButton = find<BCButton>(screen, "scoutVoice");
    const auto listening = [this] { return screen->voice().state().kind == VoiceInput::State::Case::listening; };
    voiceButton->click();
    settle();
    ASSERT_TRUE(listening());
    EXPECT_TRUE(voiceButton->isChecked());

    // The server stops offering Rally Calls: listening ends and the toggle goes.
    library->setRallyCallsAvailable(false);
    settle();
    EXPECT_FALSE(screen->voice().state().isActive());
    EXPECT_FALSE(voiceButton->isVisibleTo(screen));

    // Marking done stops it too; reopening does not start it again.
    library->setRallyCallsAvailable(true);
    settle();
    voiceButton->click();
    settle();
    ASSERT_TRUE(listening());
    MatchScoutDraft done = workspace->draft();
    done.status = MatchScoutDraft::Status::queued;
    workspace->replaceDraft(done);
    settle();
    EXPECT_FALSE(screen->voice().state().isActive());
    MatchScoutDraft reopened = workspace->draft();
    reopened.status = MatchScoutDraft::Status::draft;
    workspace->replaceDraft(reopened);
    settle();
    EXPECT_FALSE(screen->voice().state().isActive());
    EXPECT_EQ(transcriber.starts, 2);
}

// The screen's check whether Rally Calls are offered is still on its way when a Rally
// Call's send finds them not offered: the check's late "offered" brings neither the toggle
// back nor the sends. The screen runs the driver once its check has landed; a Rally Call
// still waiting then shows what the driver took the answer for.
TEST_F(ScoutingScreenTest, ALateOfferedCheckGivesWayToASendThatFoundRallyCallsGone) {
    transport->on("GET", kApi + "rally-calls", [](const HTTPRequest&) {
        FakeReply offered = FakeReply::json(200, QJsonObject{{"available", true}});
        offered.hold = true;
        return offered;
    });
    show(started());
    ASSERT_TRUE(testsupport::ui::waitFor([this] { return transport->count("GET", kApi + "rally-calls") == 1; }));
    auto* voiceButton = find<BCButton>(screen, "scoutVoice");
    ASSERT_TRUE(voiceButton->isVisibleTo(screen));

    rallyCallReplies.push_back(FakeReply::json(503, QJsonObject{{"error", "Not offered"}}));
    workspace->bindableOpenRallyCall().setValue({TimedWord{QStringLiteral("serve"), 1000}});
    key('.');
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !voiceButton->isVisibleTo(screen); }));
    const auto waiting = QUuid::createUuid();
    workspace->changeRallyCalls([&](QList<RallyCall>& calls) {
        RallyCall call;
        call.id = waiting;
        call.words = {TimedWord{QStringLiteral("serve"), 2000}};
        calls.append(call);
    });
    const auto state = [&] { return workspace->draft().rallyCalls->last().state; };
    settle();
    ASSERT_EQ(state(), RallyCall::State::waiting);

    transport->release();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return state() != RallyCall::State::waiting; }));
    EXPECT_EQ(state(), RallyCall::State::failed);
    EXPECT_EQ(rallyCallRequests, 1);
    EXPECT_FALSE(voiceButton->isVisibleTo(screen));
    EXPECT_EQ(library->rallyCallsAvailable(), false);
    EXPECT_EQ(library->store().rallyCallsAvailable(), false);
}

TEST_F(ScoutingScreenTest, DeletingTheScoutLeavesTheScreen) {
    serveDrafts();
    show(started());
    screen->setConfirmingDelete(true);
    settle();
    auto* box = qobject_cast<QMessageBox*>(screen->currentConfirmation());
    ASSERT_TRUE(box);
    BCAlert::button(box, "Delete scout")->click();
    EXPECT_TRUE(testsupport::ui::waitFor([this] { return dismissed > 0; }));
    EXPECT_EQ(dismissed, 1);
    EXPECT_GE(video->stops, 1);
    EXPECT_FALSE(workspace->failure());
}

// A screen shown in light and switched to dark paints its set-end warning and its failure line
// in the dark colours.
TEST_F(ScoutingScreenTest, TheWarningAndTheFailureFollowASwitchToTheDarkAppearance) {
    show(open(newDraft(setEndOverrunRecord())));
    workspace->awardPoint(ScoutSide::home);
    workspace->bindableFailure().setValue(QStringLiteral("Choose the player first."));
    settle();
    QWidget* row = nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>("scoutSetEndWarning"))
        if (w->isVisibleTo(screen))
            row = w;
    ASSERT_TRUE(row);
    auto* failure = testsupport::ui::find<QLabel>(screen, "scoutFailure");
    ASSERT_TRUE(failure->isVisibleTo(screen));

    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    const QImage shot = window->grab().toImage();
    const auto area = [&](QWidget* w) { return QRect(w->mapTo(window.get(), QPoint()), w->size()); };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    // The warning's tint over what is under it: its corner, outside the rounded shape, shows that.
    const QRect warning = area(row);
    const QColor under = shot.pixelColor(warning.topLeft());
    const QColor tint = BC::Colors::warning.resolve(BCColorScheme::dark);
    const QColor expected = QColor::fromRgbF(under.redF() * 0.85f + tint.redF() * 0.15f,
                                             under.greenF() * 0.85f + tint.greenF() * 0.15f,
                                             under.blueF() * 0.85f + tint.blueF() * 0.15f);
    const QColor painted = testsupport::ui::backgroundOf(shot, warning.adjusted(4, 4, -4, -4));
    EXPECT_TRUE(near(painted, expected)) << painted.name().toStdString() << " " << expected.name().toStdString();
    const QColor fill = testsupport::ui::backgroundOf(shot, area(failure).adjusted(4, 2, -4, -2));
    EXPECT_EQ(fill, BC::Assets::notGoing.resolve(BCColorScheme::dark)) << fill.name().toStdString();
    BCEnvironment::instance().setPreferredAppearance(QString());
}

TEST_F(ScoutingScreenTest, SetEndWarningRowsReviewAndKeep) {
    const ScoutRecord record = setEndOverrunRecord();
    show(open(newDraft(record)));
    workspace->awardPoint(ScoutSide::home);
    settle();
    const auto issues = workspace->setEndWarnings();
    ASSERT_EQ(issues.size(), 1);
    const auto rows = [this] {
        QList<QWidget*> shown;
        for (QWidget* w : screen->findChildren<QWidget*>("scoutSetEndWarning"))
            if (w->isVisibleTo(screen))
                shown.append(w);
        return shown;
    };
    ASSERT_EQ(rows().size(), 1);
    QWidget* row = rows().first();
    EXPECT_EQ(shownLabels(row), QStringList{"Set 1 ended at 10:12, before the rules end it: set 2 starts there."});
    QStringList buttons;
    for (BCButton* b : row->findChildren<BCButton*>())
        buttons.append(b->text());
    EXPECT_EQ(buttons, (QStringList{"Review", "Keep"})); // "Fix score" only for the set being played

    for (BCButton* b : row->findChildren<BCButton*>())
        if (b->text() == "Review")
            b->click();
    settle();
    ASSERT_TRUE(workspace->selectedTouch());
    EXPECT_EQ(workspace->selectedTouch()->setNumber, 1);
    workspace->bindableSelectedTouchID().setValue(std::nullopt);
    settle();

    for (BCButton* b : rows().first()->findChildren<BCButton*>())
        if (b->text() == "Keep")
            b->click();
    settle();
    EXPECT_TRUE(rows().isEmpty());
}

// The sheets' sections are forms: one measured at its preferred width between measuring the
// width it is given and placing its rows (a scroll area sizing its content may ask) still gives
// a wrapping row the lines it takes at its width, beside its label and across the section.
TEST(ScoutFormSectionTest, AWrappingRowKeepsItsLinesWhenMeasuredAtAnotherWidth) {
    for (const bool labelled : {true, false}) {
        SCOPED_TRACE(labelled ? "beside a label" : "across the section");
        ScoutFormSection section(QStringLiteral("End the set"));
        auto* text = new QLabel(QStringLiteral("The set ends with the score as it stands, and the next set starts "
                                               "from the lineups chosen for it."));
        text->setWordWrap(true);
        if (labelled)
            section.addRow(QStringLiteral("Score"), text);
        else
            section.addRow(text);
        section.addRow(QStringLiteral("Set"), new QLineEdit);
        section.show();
        settle();
        QFormLayout* form = section.form();
        const int narrow = form->sizeHint().width() / 2;
        form->invalidate();
        const int height = form->heightForWidth(narrow);
        (void)form->heightForWidth(form->sizeHint().width());
        form->setGeometry(QRect(0, 0, narrow, height));
        ASSERT_GT(text->heightForWidth(text->width()), text->sizeHint().height()) << "the text wraps at that width";
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }
}

// The sheets' choices (the set's first server, the substitution's team and change, the
// correction's serving side) are the kit's control: one Tab stop on the option chosen, and at an
// accessibility text size a menu with that choice, whose arrows choose another and report it once.
TEST_F(ScoutingScreenTest, TheSheetsChoicesAreOneTabStopAndAMenuAtLargeText) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Case {
        const char* title;
        ScoutingScreen::Sheet sheet;
    };
    const Case cases[] = {{"First server", ScoutingScreen::Sheet::setup},
                          {"Team", ScoutingScreen::Sheet::substitution},
                          {"Change", ScoutingScreen::Sheet::substitution},
                          {"Serving", ScoutingScreen::Sheet::correction}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        show(started());
        screen->setSheet(c.sheet);
        settle();
        QDialog* sheet = screen->currentSheet();
        ASSERT_TRUE(sheet);
        ScoutSegmented* choice = nullptr;
        for (ScoutSegmented* candidate : sheet->findChildren<ScoutSegmented*>())
            if (candidate->title() == QLatin1String(c.title))
                choice = candidate;
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->accessibleName(), c.title);
        const int first = choice->selectedIndex();
        ASSERT_GE(first, 0);
        QList<int> stops;
        for (int i = 0; i < choice->count(); ++i)
            if (choice->option(i)->focusPolicy() & Qt::TabFocus)
                stops << i;
        EXPECT_EQ(stops, QList<int>{first});

        QSignalSpy changes(choice, &ScoutSegmented::valueChanged);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
        settle();
        ASSERT_TRUE(choice->isMenuLayout());
        QComboBox* menu = choice->menu();
        ASSERT_TRUE(menu && menu->isVisible());
        EXPECT_EQ(menu->currentIndex(), first);
        const bool last = first == choice->count() - 1;
        const int next = last ? first - 1 : first + 1;
        menu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(menu, last ? Qt::Key_Up : Qt::Key_Down);
        settle();
        EXPECT_EQ(choice->value(), choice->options().at(next).toInt());
        EXPECT_EQ(changes.count(), 1);
        window.reset();
        settle();
    }
}

// A jersey number goes from 1 to 99 in every sheet of a scout where one is typed, as on the
// team's roster, with the roster's sentence beside the field and the sheet's button greyed.
TEST_F(ScoutingScreenTest, EverySheetTakesAJerseyNumberFrom1To99) {
    struct Typed {
        QWidget* sheet = nullptr;
        QLineEdit* field = nullptr;
        QAbstractButton* button = nullptr;
    };
    // The substitution sheet for the opponent: a substitution with #11 leaving, or a libero.
    const auto opponentChange = [&](bool libero) {
        show(started());
        screen->setSheet(ScoutingScreen::Sheet::substitution);
        settle();
        auto* sheet = qobject_cast<ScoutSubstitutionSheet*>(screen->currentSheet());
        if (libero)
            sheet->findChildren<ScoutSegmented*>().at(1)->option(1)->click();
        sheet->findChildren<ScoutSegmented*>().at(0)->option(1)->click();
        settle();
        if (!libero) {
            auto* leaves = sheet->findChildren<QComboBox*>().at(0);
            leaves->setCurrentIndex(1);
            emit leaves->activated(1);
        }
        return Typed{sheet, sheet->findChildren<QLineEdit*>().at(0), find<BCButton>(sheet, "scoutApplySubstitution")};
    };
    const struct {
        const char* sheet;
        std::function<Typed()> open;
    } sheets[] = {
        {"set setup, the opponent's lineup",
         [&] {
             show(open(newDraft()));
             auto* sheet = qobject_cast<ScoutSetupSheet*>(screen->currentSheet());
             for (int p = 1; p <= 6; ++p)
                 choose(find<QComboBox>(sheet, "scoutLineup-home-" + QString::number(p)),
                        "#" + QString::number(p) + " P" + QString::number(p));
             find<QCheckBox>(sheet, "scoutKnowsOpponent")->setChecked(true);
             settle();
             return Typed{sheet, sheet->opponentFields()->field(1), find<BCButton>(sheet, "scoutStartSet")};
         }},
        {"Fix lineup… of the opponent",
         [&] {
             show(started());
             screen->setSheet(ScoutingScreen::Sheet::correction);
             settle();
             auto* sheet = qobject_cast<ScoutCorrectionSheet*>(screen->currentSheet());
             sheet->fixLineup(ScoutSide::away);
             settle();
             ScoutLineupFix* fix = sheet->lineupFix();
             return Typed{fix, fix->fields()->field(2), fix->confirmButton()};
         }},
        {"the opponent's substitution, who comes on", [&] { return opponentChange(false); }},
        {"the opponent's libero", [&] { return opponentChange(true); }},
    };
    const std::string outside = "Jersey number must be between 1 and 99.";
    const struct {
        const char* typed;
        bool taken;
    } numbers[] = {{"0", false}, {"00", false}, {"100", false}, {"1", true}, {"99", true}, {"07", true}};
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.sheet);
        const Typed typed = s.open();
        ASSERT_TRUE(typed.sheet && typed.field && typed.button);
        for (const auto& n : numbers) {
            SCOPED_TRACE(n.typed);
            typed.field->selectAll();
            QTest::keyClicks(typed.field, n.typed);
            settle();
            ASSERT_EQ(typed.field->text(), n.typed);
            const std::string shown =
                testsupport::ui::shownRefusal(typed.sheet, typed.button).value_or(QString()).toStdString();
            if (n.taken) {
                EXPECT_NE(shown, outside);
            } else {
                EXPECT_EQ(shown, outside);
                EXPECT_FALSE(typed.button->isEnabled());
            }
        }
    }
}

// A scout kept with the opponent's #0 from before the range: Fix lineup… shows it and saves it
// as it stands, while a #0 typed in a scout that has none is refused.
TEST_F(ScoutingScreenTest, FixLineupKeepsTheNumber0AScoutHoldsFromBefore) {
    ScoutRecord record = workspaceRecord();
    ScoutLineup own, theirs;
    for (qint64 n : {1, 2, 3, 4, 5, 6})
        own.slots_.append(ScoutPlayer{n, QStringLiteral("m%1").arg(n)});
    for (qint64 n : {0, 12, 13, 14, 15, 16})
        theirs.slots_.append(ScoutPlayer{n, std::nullopt});
    record.actions = {ScoutingAction::startSet(own, theirs, ScoutSide::home)};
    show(open(newDraft(record)));
    screen->setSheet(ScoutingScreen::Sheet::correction);
    settle();
    auto* sheet = qobject_cast<ScoutCorrectionSheet*>(screen->currentSheet());
    ASSERT_TRUE(sheet);
    sheet->fixLineup(ScoutSide::away);
    settle();
    ScoutLineupFix* fix = sheet->lineupFix();
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->fields()->field(1)->text(), "0");
    EXPECT_TRUE(fix->confirmButton()->isEnabled());
    // Retyped, it is still the player the scout holds.
    fix->fields()->field(1)->selectAll();
    QTest::keyClicks(fix->fields()->field(1), "0");
    settle();
    EXPECT_TRUE(fix->confirmButton()->isEnabled());
    fix->save();
    settle();
    EXPECT_EQ(workspace->failure(), std::nullopt);
    EXPECT_EQ(workspace->session().state().current->away.lineup.slots_.first().number, 0);
}
