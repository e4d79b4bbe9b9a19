// A coach's road through the desktop Player cards section on the development backend:
// set up the team's Benchmarks and card, run a Test Day, then correct, reward and review.
#include "design/BCButton.h"
#include "DesktopCardsFixture.h"
#include "design/BCAlert.h"
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopHomeChallengesBanner.h"
#include "playercards/desktop/DesktopPlayerCardCrestRow.h"
#include "playercards/desktop/DesktopPlayerCardResults.h"
#include "playercards/desktop/DesktopPlayerCardSetup.h"
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "playercards/desktop/DesktopTestDayCorrectionSheet.h"
#include "playercards/desktop/DesktopTestDaySheet.h"
#include "playercards/services/HomeChallengeStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "playercards/services/TestDayStore.h"
#include "support/Await.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Walks a coach through the Player cards view by its menus, sheets and buttons, and checks the
// stores behind it. The first test is one chain: the values typed on its Test Day are those later
// corrected in the results, found again through the day's id and the first player's id. After a
// step that saves, the test polls with settle() and a condition on the store or the widget, and
// goes on only once that holds. The second test compares one Test Day's results before and after a
// guest becomes a member. The limit below is for each wait, not for a whole test.
constexpr auto kJourneyWait = std::chrono::seconds(20);

class PlayerCardsJourneyTest : public desktopcardstest::DesktopCardsTest {
protected:
    // Reduces the list to its ids in order, so that indexOf gives a Benchmark's place on the card.
    QList<QString> ids(const QList<Benchmark>& list) const {
        QList<QString> out;
        for (const Benchmark& b : list)
            out << b.id;
        return out;
    }
    // Returns a copy of the first Benchmark with exactly this name, or nothing while the card has
    // none. A copy kept by a test does not follow later changes, so the waits call this again on
    // each poll. It reads through view, which must be set first.
    std::optional<Benchmark> named(const QString& name) const {
        for (const Benchmark& b : view->cards()->benchmarks())
            if (b.name == name)
                return b;
        return std::nullopt;
    }
    // Matches the whole text of an entry. The null for no match lets a wait treat a missing entry
    // as not there yet.
    QAction* action(QMenu* menu, const QString& text) const {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Kept in the fixture so that named() can reach it. It is destroyed with the fixture object,
    // after TearDown has read the form faults and before the members of the base classes.
    std::unique_ptr<DesktopPlayerCardsView> view;
    QTemporaryDir files;
};

} // namespace

TEST_F(PlayerCardsJourneyTest, ACoachSetsUpRunsAndReviews) {
    signInAsCoach();
    std::optional<QString> pickedFile;
    // The crest row asks this chooser in place of the file dialog.
    view = std::make_unique<DesktopPlayerCardsView>(*store);
    view->resize(1400, 900);
    view->show();
    // The steps below read the settings, the catalogue, the roster, the Targets and the club
    // layers, so all of them must be there first. setupPage() is tested before the rest because
    // targets() is reached through it.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return view->setupPage() && view->cards()->settings() && !view->cards()->catalog().isEmpty() &&
               store->rosterLoaded() && view->setupPage()->targets() && view->cards()->clubLayers();
    }, kJourneyWait));
    DesktopPlayerCardSetup* setup = view->setupPage();
    PlayerCardStore* cards = view->cards();

    // 1. Add a catalogue Benchmark, move it, hide it and show it again; override a club Benchmark.
    const qsizetype before = cards->benchmarks().size();
    QMenu* add = setup->addBenchmarkMenu();
    QAction* catalogue = nullptr;
    // Leaves out the entries that are not catalogue items: separators, the custom one and those
    // that show a hidden Benchmark again. If the items that remain are all disabled, catalogue
    // stays null and the branch below frees one.
    for (QAction* a : add->actions())
        if (a->isEnabled() && !a->isSeparator() && a->text() != "Custom Benchmark…" && !a->text().startsWith("Show ")) {
            catalogue = a;
            break;
        }
    // Every catalogue item is on the demo team's card: archive one first so it can be added again.
    if (!catalogue) {
        // A team's own one: a club Benchmark is hidden for the team, not archived.
        const QList<Benchmark> held = cards->benchmarks();
        // Copied out of the list, since its name is still needed after archiving has taken it off
        // the card.
        const Benchmark first = *std::find_if(held.cbegin(), held.cend(), [](const Benchmark& b) { return !b.clubBenchmark; });
        setup->confirmArchive(first);
        ASSERT_TRUE(setup->archiveConfirmation());
        BCAlert::button(setup->archiveConfirmation(), "Archive")->click();
        ASSERT_TRUE(waitFor([&] { settle(); return cards->benchmarks().size() == before - 1; }, kJourneyWait));
        // Asks for the menu again on each poll, so that catalogue ends up as the entry that is
        // enabled now and not one read before the archiving.
        ASSERT_TRUE(waitFor([&] {
            settle();
            catalogue = action(setup->addBenchmarkMenu(), first.name);
            return catalogue && catalogue->isEnabled();
        }, kJourneyWait));
    }
    // Counted again because the branch above may have archived one. With 6 Benchmarks at the
    // start, archiving leaves 5, count is 5, and adding one brings the card back to 6.
    const qsizetype count = cards->benchmarks().size();
    catalogue->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return cards->benchmarks().size() == count + 1; }, kJourneyWait));
    const Benchmark added = cards->benchmarks().last();
    QMenu* rowMenu = setup->contextMenuFor({added.id}, setup);
    // An added Benchmark goes to the end of the card, so it has nowhere lower to go.
    EXPECT_FALSE(action(rowMenu, "Move Down")->isEnabled());
    action(rowMenu, "Move Up")->trigger();
    // The added Benchmark stood at index count, the last of count + 1. One step up is count - 1:
    // with a count of 5, from index 5 to 4.
    ASSERT_TRUE(waitFor([&] { settle(); return ids(cards->benchmarks()).indexOf(added.id) == count - 1; }, kJourneyWait));

    const Benchmark club = *named("Wall sit");
    ASSERT_TRUE(club.clubBenchmark);
    setup->contextMenuFor({club.id}, setup)->actions().last()->trigger(); // "Hide for This Team…"
    // Hiding a club Benchmark asks through the same confirmation as archiving, but its button says
    // Hide.
    ASSERT_TRUE(setup->archiveConfirmation());
    BCAlert::button(setup->archiveConfirmation(), "Hide")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !named("Wall sit"); }, kJourneyWait));
    QAction* again = nullptr;
    // The entry appears only after the menu has taken in the hiding. The last poll leaves it in
    // again, ready to trigger.
    ASSERT_TRUE(waitFor([&] {
        settle();
        again = action(setup->addBenchmarkMenu(), "Show Wall sit Again");
        return again != nullptr;
    }, kJourneyWait));
    again->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return named("Wall sit").has_value(); }, kJourneyWait));

    setup->activate(club.id); // a club Benchmark opens its team values
    // The cast gives null both when no sheet is open and when a different kind is, so the
    // assertion below covers the two.
    auto* values = qobject_cast<DesktopBenchmarkOverrideSheet*>(setup->presentedSheet().data());
    ASSERT_TRUE(values);
    values->targetField()->selectAll();
    QTest::keyClicks(values->targetField(), "80");
    values->saveButton()->click();
    // Waits for the sheet to close as well as for the value, because the next step reads its
    // editor from the same presentedSheet().
    ASSERT_TRUE(waitFor([&] { settle(); return named("Wall sit")->teamTarget == 80 && !setup->presentedSheet(); },
                        kJourneyWait));
    // The team's 80 must also stand in the clubBenchmark part, not only in the Benchmark's
    // resulting teamTarget, and the row must carry its mark for an own value.
    EXPECT_EQ(named("Wall sit")->clubBenchmark->teamTarget, 80.0);
    EXPECT_TRUE(find<QWidget>(setup, "player-card-own-value-" + club.id));

    // 2. A custom Benchmark, then a position Target and an age-group Target for it.
    setup->openEditor(std::nullopt);
    auto* editor = qobject_cast<DesktopBenchmarkEditor*>(setup->presentedSheet().data());
    ASSERT_TRUE(editor);
    // An empty form cannot be saved. The button is checked again once name, unit and Target are
    // filled in.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    QTest::keyClicks(editor->nameField(), "Block jump");
    QTest::keyClicks(editor->unitField(), "cm");
    editor->targetField()->selectAll();
    QTest::keyClicks(editor->targetField(), "300");
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return named("Block jump").has_value() && !setup->presentedSheet(); },
                        kJourneyWait));
    const Benchmark custom = *named("Block jump");
    EXPECT_EQ(custom.teamTarget, 300);
    // The new Benchmark is selected, and the inspector shows its Targets.
    ASSERT_TRUE(waitFor([&] { settle(); return setup->targetsView() != nullptr; }, kJourneyWait));
    DesktopBenchmarkTargetsView* targets = setup->targetsView();
    ASSERT_TRUE(waitFor([&] { settle(); return targets->model().targets.has_value(); }, kJourneyWait));
    targets->addTarget(TargetScope::forPosition(QStringLiteral("SETTER")));
    targets->addTarget(TargetScope::forAgeGroup(16));
    // Only the two scoped Targets count here. The team Target of 300 is not one of them, which is
    // why the label below says "2 more".
    ASSERT_TRUE(waitFor([&] { settle(); return setup->targets()->overrideCount(custom.id) == 2; }, kJourneyWait));
    ASSERT_TRUE(waitFor([&] { settle(); return setup->findChild<QWidget*>("player-card-more-targets-" + custom.id); },
                        kJourneyWait));
    EXPECT_EQ(setup->findChild<QWidget*>("player-card-more-targets-" + custom.id)->accessibleName(), "2 more Targets");

    // 3. A PNG crest, then none; another colourway.
    const QString crest = files.filePath("crest.png");
    {
        // The block around this file closes it at its end, so the bytes are on disk before
        // upload() reads the path.
        QFile f(crest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAANklEQVR4nGO4udKEJMSAzBGx6cGKsGvApRpNDwMxqpH1MBCpGq5nVAPNNJAcceQkDXISH5EIAGr2I5i5K/DUAAAAAElFTkSuQmCC"));
    }
    DesktopPlayerCardCrestRow* row = setup->crestRow();
    row->upload(crest);
    // The end of saving does not tell how it ended, so the crest itself is checked too.
    ASSERT_TRUE(waitFor([&] { settle(); return !row->isSaving() && row->showsCrest(); }, kJourneyWait));
    // A copy taken while the crest is set. The settings no longer have it after the removal, and
    // the check below needs to know that it was there.
    const auto uploaded = cards->settings()->crestImage;
    row->removeButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !row->isSaving() && !row->showsCrest(); }, kJourneyWait));
    EXPECT_FALSE(cards->settings()->crestImage);
    EXPECT_TRUE(uploaded);
    setup->chooseColourway(QStringLiteral("luminous"));
    // Saved, then shown by its name.
    ASSERT_TRUE(waitFor([&] { settle(); return cards->settings()->colourway == "luminous"; }, kJourneyWait));
    // The result of this wait is left unused on purpose: on a timeout the check below fails and
    // prints the name that was shown instead.
    waitFor([&] { settle(); return setup->colourwayName() == "Brindlecot blue"; }, kJourneyWait);
    EXPECT_EQ(setup->colourwayName(), "Brindlecot blue");
    EXPECT_FALSE(setup->alert());

    // 4. A Test Day without one player: values recorded, finished after the confirmation.
    view->openTestDay();
    // A QPointer, because the sheet is deleted when the Test Day finishes, and its turning null is
    // what the wait after the confirmation looks for.
    QPointer<DesktopTestDaySheet> sheet = view->testDaySheet();
    ASSERT_TRUE(sheet);
    // At least three players are needed: one is left out and two get values.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->attendeeBoxes().size() >= 3 && !sheet->attendees().isEmpty(); },
                        kJourneyWait));
    QCheckBox* away = sheet->attendeeBoxes().last();
    const QString awayID = away->property("memberID").toString();
    away->click();
    // With one box unticked the selection is no longer complete, so the button offers to select
    // all.
    EXPECT_EQ(sheet->selectionButton()->text(), "Select All");
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording(); }, kJourneyWait));
    // A copy, since the day's id is still compared in the results after the sheet has gone.
    const TestDay day = *view->testDays()->testDay();
    EXPECT_FALSE(std::any_of(day.attendees.begin(), day.attendees.end(), [&](const Member& m) { return m.id == awayID; }));
    QString firstPlayer;
    int typed = 0;
    for (const Member& m : day.attendees) {
        // The value fields come with the sheet's next render.
        DesktopTestDayValueField* field = nullptr;
        // The assignment inside the condition keeps the field that the last poll found.
        ASSERT_TRUE(waitFor([&] { settle(); return (field = sheet->valueField(m.id)) != nullptr; }, kJourneyWait));
        field->field()->setFocus();
        // The first player gets 9 and the second 10. The loop stops after two, which the bottom
        // text must then report as "2 of", whatever the number of attendees.
        QTest::keyClicks(field->field(), QString::number(9 + typed));
        QTest::keyClick(field->field(), Qt::Key_Return);
        if (firstPlayer.isEmpty())
            firstPlayer = m.id;
        if (++typed == 2)
            break;
    }
    // Return only starts a save. The sheet must have none under way before its count is read and
    // the day is finished.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->savesInFlight() == 0; }, kJourneyWait));
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->bottomText().startsWith("2 of "); }, kJourneyWait));
    // The setup previews the first player's card while the Test Day still runs.
    setup->setPreviewPlayer(firstPlayer);
    ASSERT_TRUE(waitFor([&] { settle(); return setup->model().previewCard.has_value(); }, kJourneyWait));
    // Makes sure the preview does not name this Test Day yet. Otherwise the check after finishing
    // would pass without any refresh.
    ASSERT_FALSE(setup->model().previewCard->lastTestDay && setup->model().previewCard->lastTestDay->id == day.id);
    sheet->finishButton()->click();
    ASSERT_TRUE(sheet->finishConfirmation());
    EXPECT_EQ(sheet->finishConfirmation()->text(), "Finish this Test Day?");
    BCAlert::button(sheet->finishConfirmation(), "Finish Test Day")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet; }, kJourneyWait));
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto list = view->results()->testDays();
        return std::any_of(list.begin(), list.end(), [&](const TestDaySummary& s) { return s.id == day.id; });
    }, kJourneyWait));
    // The preview follows the finished Test Day, as the results do.
    EXPECT_TRUE(waitFor([&] {
        settle();
        const auto card = setup->model().previewCard;
        return card && card->lastTestDay && card->lastTestDay->id == day.id;
    }, kJourneyWait)) << "the setup's preview still shows the card from before the Test Day";

    // 5. In the results: one value corrected, a reward rule set, one Home Challenge confirmed.
    view->setPage(DesktopPlayerCardsView::Page::results);
    DesktopPlayerCardResults* results = view->resultsPage();
    auto* chooser = find<QComboBox>(results, "player-card-results-test-day");
    ASSERT_TRUE(waitFor([&] { settle(); return chooser->findData(day.id) >= 0; }, kJourneyWait));
    const int index = chooser->findData(day.id);
    chooser->setCurrentIndex(index);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it itself.
    emit chooser->activated(index);
    // Results of another Test Day may already be loaded, so the id has to match too.
    ASSERT_TRUE(waitFor([&] { settle(); return view->results()->results() && view->results()->results()->testDay.id == day.id; },
                        kJourneyWait));
    results->select(firstPlayer);
    results->correct(firstPlayer);
    QPointer<DesktopTestDayCorrectionSheet> correction = results->correctionSheet();
    ASSERT_TRUE(correction);
    const TestDayResults grid = *view->results()->results();
    // Takes the first Benchmark in the grid for which the first player has an entry, since the
    // typing step did not note which one its field belonged to. An empty id means that no value
    // arrived.
    const QString measured = [&] {
        for (const Benchmark& b : grid.benchmarks)
            if (grid.entry(firstPlayer, b.id))
                return b.id;
        return QString();
    }();
    ASSERT_FALSE(measured.isEmpty());
    QLineEdit* value = correction->field(measured);
    ASSERT_TRUE(value);
    value->selectAll();
    // Differs from the 9 typed on the Test Day, so the save is a real change and must leave
    // exactly one correction on the entry.
    QTest::keyClicks(value, "10.5");
    ASSERT_TRUE(correction->saveButton()->isEnabled());
    correction->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !correction; }, kJourneyWait));
    const auto corrected = view->results()->results()->entry(firstPlayer, measured);
    ASSERT_TRUE(corrected);
    EXPECT_EQ(corrected->value, 10.5);
    EXPECT_EQ(corrected->corrections.size(), 1);

    ASSERT_TRUE(waitFor([&] { settle(); return results->findChild<DesktopBenchmarkRewardsView*>() != nullptr; },
                        kJourneyWait));
    DesktopBenchmarkRewardsView* rewards = results->findChild<DesktopBenchmarkRewardsView*>();
    ASSERT_TRUE(waitFor([&] { settle(); return rewards->model().rewards.has_value(); }, kJourneyWait));
    // A copy of the list, so its first id still names the same Benchmark after the save has
    // changed the model.
    const auto open = rewards->model().unrewarded;
    ASSERT_FALSE(open.isEmpty());
    rewards->save(open.first().id, RewardKind::squadTokens, 5);
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto r = rewards->model().rewards;
        return r && r->reward(open.first().id) && r->reward(open.first().id)->kind == RewardKind::squadTokens;
    }, kJourneyWait));

    DesktopHomeChallengesBanner* banner = results->banner();
    ASSERT_TRUE(waitFor([&] { settle(); return banner->isShowingBanner(); }, kJourneyWait));
    // Counted before confirming, because the wait below expects exactly one fewer.
    const qsizetype waiting = banner->challenges()->pending().size();
    find<BCButton>(banner, "mac-home-challenges-review")->click();
    QPointer<DesktopHomeChallengeReviewSheet> review = banner->reviewSheet();
    ASSERT_TRUE(review);
    // A row is selected first so that the button has a challenge to confirm.
    review->table()->selectRow(0);
    review->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return banner->challenges()->pending().size() == waiting - 1; }, kJourneyWait));
    // The sheet may have closed itself after the confirmation. Only one that is still open is
    // closed by its button.
    if (review)
        review->doneButton()->click();
    settle();
}

// A finished Test Day keeps the players it had: the guest the coach makes a member later
// that day is not counted as away from it.
TEST_F(PlayerCardsJourneyTest, APastTestDayCountsThePlayersItHad) {
    signInAsCoach();
    view = std::make_unique<DesktopPlayerCardsView>(*store);
    view->resize(1400, 900);
    view->show();
    view->setPage(DesktopPlayerCardsView::Page::results);
    DesktopPlayerCardResults* results = view->resultsPage();
    ASSERT_TRUE(results);
    auto* summary = find<QLabel>(results, "player-card-results-summary");
    ASSERT_TRUE(waitFor([&] { settle(); return view->results()->results() && !summary->text().isEmpty(); },
                        kJourneyWait));
    // A copy, because loading the day again replaces the store's results.
    const TestDayResults before = *view->results()->results();
    const QString shownBefore = summary->text();
    // Shows that the summary holds a real count, so that comparing it at the end means something.
    EXPECT_TRUE(shownBefore.contains(" tested")) << shownBefore.toStdString();

    const TeamMember noor =
        testsupport::await(store->convertGuest(QStringLiteral("guest-noor"), std::nullopt, std::nullopt, QString()));
    // The guest must really have become an active member, or the unchanged rows below would prove
    // nothing.
    EXPECT_EQ(noor.status, "ACTIVE");
    // Loads the same day again by its id, so that the comparison uses results fetched after the
    // conversion.
    testsupport::await(view->results()->load(before.testDay.id));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return view->results()->results() && view->results()->results()->testDay.id == before.testDay.id;
    }, kJourneyWait));
    const TestDayResults after = *view->results()->results();
    EXPECT_EQ(after.rows.size(), before.rows.size());
    // The equal row count alone would not notice the new member taking another player's place, so
    // each row's id is checked as well.
    for (const auto& row : after.rows)
        EXPECT_NE(row.member.id.toStdString(), "guest-noor");
    EXPECT_EQ(summary->text().toStdString(), shownBefore.toStdString());
}
