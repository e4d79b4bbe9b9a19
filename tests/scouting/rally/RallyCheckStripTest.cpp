/*
 * Runs a real check strip over a real workspace and reads back what it shows through the ids of
 * its child widgets. The tests open a draft with open(), hand one rally to show(), then act
 * through buttons or through the workspace. A rally is a snapshot that does not follow the log, so
 * after a touch changes the tests fetch rallyChecks() again and pass the result to setRally().
 * They call settle() before reading the labels after such a change. Some checks use the static
 * header() and removalMessage() instead, which need no widget.
 */
#include "RallyWorkspaceFixture.h"

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyCheckStrip.h"
#include "scouting/rally/SetRallyStrip.h"

#include <QPointer>

using namespace testsupport::ui;
using namespace rallytest;

namespace {

class RallyCheckStripTest : public RallyWorkspaceTest {
protected:
    // Built on *workspace, so it has to be gone before the workspace is.
    std::unique_ptr<RallyCheckStrip> strip;
    // Needs open() first: workspace is null until then. A second call replaces the strip.
    void show(const ScoutingWorkspace::RallyCheck& rally) {
        strip = std::make_unique<RallyCheckStrip>(*workspace, rally);
        strip->resize(1100, 200);
        strip->show();
        settle();
    }
    // The strip goes first because the base class closes and destroys the workspace the strip was
    // built on.
    void TearDown() override {
        strip.reset();
        RallyWorkspaceTest::TearDown();
    }
    QString text(const QString& id) { return find<BCTextLabel>(strip.get(), id)->text(); }
    // isVisibleTo() asks about visibility relative to the strip, so a label inside a hidden
    // container counts as hidden too.
    bool shown(const QString& id) { return find(strip.get(), id)->isVisibleTo(strip.get()); }
};

TEST_F(RallyCheckStripTest, HeaderCountsWhatIsLeftAndNamesTheVideoStretch) {
    ScoutRecord record = rallyRecord();
    record.readFromVideo = true;
    // The first three touches carry this guess and the other four none, which gives the "3 of 7"
    // below.
    const QList<GuessedField> guess{GuessedField::player};
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 61000, guess),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 62500, guess),
          rallyTouch(ScoutSide::away, ScoutSkill::set, ScoutQuality::ok, 13, 63000, guess),
          rallyTouch(ScoutSide::away, ScoutSkill::attack, ScoutQuality::ok, 14, 64000),
          rallyTouch(ScoutSide::home, ScoutSkill::dig, ScoutQuality::ok, 2, 65000),
          rallyTouch(ScoutSide::home, ScoutSkill::set, ScoutQuality::ok, 3, 66000),
          rallyTouch(ScoutSide::home, ScoutSkill::attack, ScoutQuality::perfect, 4, 67000)},
         record);
    // A copy. Its touch ids stay usable after the log changes, so the keepTouch() calls below can
    // go on using it while the strip gets fresh snapshots.
    const auto rally = workspace->rallyChecks().first();
    show(rally);
    EXPECT_EQ(text("scoutRallyTitle"), "Rally 1 of set 1");
    // From the first touch at 61000 ms to the last at 67000 ms.
    EXPECT_EQ(text("scoutRallyVideoStretch"), "1:01 – 1:07");
    EXPECT_EQ(text("scoutRallyToCheck"), "3 of 7 Touches to check");
    EXPECT_TRUE(shown("scoutRallyDecided")); // a kill decides it
    // With the winner fixed by the last touch there is nothing to pick, and the tooltip has to say
    // why.
    EXPECT_FALSE(find(strip.get(), "scoutRallyPoint")->isEnabled());
    EXPECT_EQ(find(strip.get(), "scoutRallyPoint")->toolTip(), "The Quality of its last Touch decides this Rally");
    EXPECT_EQ(text("scoutRallyCheckedCount"), "0 of 1 Rallies checked");
    // The log holds no awardPoint action here. The point in the message is the one the closing
    // attack scores.
    EXPECT_EQ(RallyCheckStrip::removalMessage(rally), "Its 7 Touches and its point are deleted.");

    // Keeping two of the three guesses leaves one, and the text changes form: singular, without
    // the total.
    workspace->keepTouch(rally.touches[0].id);
    workspace->keepTouch(rally.touches[1].id);
    strip->setRally(workspace->rallyChecks().first());
    settle();
    EXPECT_EQ(text("scoutRallyToCheck"), "1 Touch to check");
    workspace->keepTouch(rally.touches[2].id);
    strip->setRally(workspace->rallyChecks().first());
    settle();
    EXPECT_EQ(text("scoutRallyToCheck"), "Checked");
    // The colour changes together with the word, so both are checked.
    EXPECT_EQ(find<BCTextLabel>(strip.get(), "scoutRallyToCheck")->colorToken().light, BC::Colors::success.light);
    EXPECT_EQ(text("scoutRallyCheckedCount"), "1 of 1 Rallies checked");
}

TEST_F(RallyCheckStripTest, AgreedEndShowsFromHalfASecondWithItsSign) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 80000),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 81700)});
    const auto rally = workspace->rallyChecks().first();
    struct Case {
        qint64 endMs;
        std::optional<QString> shown;
    };
    // Differences are taken from the last touch at 81700 ms: 82200 is +500 ms and shows, 82199 is
    // +499 ms and does not, and the same limit holds on the early side with 81200 and 81201. The
    // clock time drops the fraction, so 83400 reads 1:23, while the difference keeps one decimal.
    // An early end is written with the minus sign U+2212, not a hyphen.
    const QList<Case> cases = {{82199, std::nullopt},
                               {82200, QString("Teammates: ends at 1:22 (+0.5 s)")},
                               {83400, QString("Teammates: ends at 1:23 (+1.7 s)")},
                               {81201, std::nullopt},
                               {81200, QString("Teammates: ends at 1:21 (\u22120.5 s)")}};
    for (const Case& c : cases) {
        RallyAgreement end;
        end.question = ::RallyCheck::Question::end;
        // Half a second after the first touch at 80000 ms: the agreement still belongs to this
        // rally, so the starts need not be equal.
        end.rallyStartMs = 80500;
        end.endMs = c.endMs;
        end.answers = 3;
        // Replaces the whole list. The strip has to pick this up by itself, since setRally() is
        // not called in this loop.
        workspace->bindableRallyAgreements().setValue({end});
        EXPECT_EQ(RallyCheckStrip::header(*workspace, rally).agreedEnd, c.shown) << c.endMs;
        // Built in the first round, where no end is shown, and kept for the rest. The later rounds
        // therefore test a living strip that shows, hides and rewords the label.
        if (!strip)
            show(rally);
        settle();
        // The label is the teammates' symbol and the text.
        EXPECT_EQ(shown("scoutRallyAgreedEndSymbol"), c.shown.has_value()) << c.endMs;
        EXPECT_EQ(shown("scoutRallyAgreedEnd"), c.shown.has_value()) << c.endMs;
        if (c.shown) {
            EXPECT_EQ(text("scoutRallyAgreedEnd"), *c.shown);
        }
    }
}

TEST_F(RallyCheckStripTest, AGuessedPointIsKeptAndAgreeingTeammatesThenSettleIt) {
    ScoutRecord record = rallyRecord();
    record.readFromVideo = true;
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 10000);
    ScoutingAction reception = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 11000,
                                          QList<GuessedField>{GuessedField::pointWinner});
    open({serve, reception, ScoutingAction::awardPoint(ScoutSide::home)}, record);
    // Mark the winner as guessed the way a video read leaves it.
    workspace->updateTouch(rallyTouchID(reception), [](ScoutTouchInput& in) {
        // Set on the last touch, because that is where the rally's point is kept.
        in.guessed = QList<GuessedField>{GuessedField::pointWinner};
    });
    const auto rally = workspace->rallyChecks().first();
    RallyAgreement winner;
    winner.question = ::RallyCheck::Question::winner;
    winner.rallyStartMs = 10000;
    // Taken from the rally itself, so the teammates agree with the guessed point whatever it is.
    winner.winner = rally.touches.last().pointWinner;
    winner.answers = 4;
    workspace->bindableRallyAgreements().setValue({winner});
    show(rally);
    const RallyCheckStrip::Header before = RallyCheckStrip::header(*workspace, rally);
    ASSERT_TRUE(rally.touches.last().guessed && rally.touches.last().guessed->contains(GuessedField::pointWinner));
    // The agreement is already bound at this moment, yet the open guess takes precedence over it.
    EXPECT_EQ(before.status, RallyCheckStrip::PointStatus::guessed);
    EXPECT_TRUE(shown("scoutRallyKeepPoint"));
    find<BCButton>(strip.get(), "scoutRallyKeepPoint")->click();
    strip->setRally(workspace->rallyChecks().first());
    settle();
    // Keeping the point was the last open guess, so the list is unset altogether and not left
    // empty.
    EXPECT_FALSE(workspace->rallyChecks().first().touches.last().guessed.has_value()); // the guess is kept
    const auto after = workspace->rallyChecks().first();
    // With the guess gone the same agreement now counts, and its 4 answers give the number in the
    // text below.
    EXPECT_EQ(RallyCheckStrip::header(*workspace, after).status, RallyCheckStrip::PointStatus::settled);
    EXPECT_TRUE(shown("scoutRallySettledByTeam"));
    EXPECT_TRUE(shown("scoutRallySettledSymbol"));
    EXPECT_EQ(text("scoutRallySettledByTeam"), "Settled by 4 teammates");
}

TEST_F(RallyCheckStripTest, ToolTipsNameTheKeysAsThisDesktopWritesThem) {
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 10000);
    ScoutingAction reception =
        rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 11000);
    open({serve, reception, ScoutingAction::awardPoint(ScoutSide::home)});
    show(workspace->rallyChecks().first());
    // The expected texts are literal, so they hold where the modifier key is written as Ctrl. The
    // picker's single tooltip names two keys.
    const std::pair<const char*, QString> rows[] = {
        {"scoutRallyKeepPoint", "The guess is right: keep this Rally’s point as it is (Ctrl+K)"},
        {"scoutRallyPrevious", "Previous Rally (Ctrl+Up)"},
        {"scoutRallyNext", "Next Rally with something to check (Ctrl+Down)"},
        {"scoutRallyPoint", "Who won this Rally (Ctrl+1, Ctrl+2)"},
    };
    for (const auto& [id, tip] : rows)
        EXPECT_EQ(find(strip.get(), id)->toolTip(), tip) << id;
}

TEST_F(RallyCheckStripTest, ThePointPickerIsKeptAcrossChangesAndMadeAnewOnlyForNewNames) {
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 10000);
    ScoutingAction reception = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 11000);
    open({serve, reception, ScoutingAction::awardPoint(ScoutSide::home)});
    show(workspace->rallyChecks().first());
    // A QPointer turns null when its widget is destroyed, so a picker that was rebuilt fails the
    // check below instead of leaving a dangling pointer.
    QPointer<BCSegmentedControl> picker = find<BCSegmentedControl>(strip.get(), "scoutRallyPoint");
    ASSERT_EQ(picker->segmentCount(), 2);
    // The selection is the side as an int in a QVariant, so the expected value needs the same
    // cast.
    EXPECT_EQ(picker->selection(), QVariant(int(ScoutSide::home)));
    picker->segment(1)->click(); // the other team, Bears
    settle();
    strip->setRally(workspace->rallyChecks().first());
    settle();
    // The award has no touch of its own: the winner is stored on the last touch of the rally.
    EXPECT_EQ(touches().last().pointWinner, std::optional<ScoutSide>(ScoutSide::away));
    // The same control (a keyboard user keeps the focus on it), showing the new winner.
    ASSERT_TRUE(picker);
    EXPECT_EQ(find<BCSegmentedControl>(strip.get(), "scoutRallyPoint"), picker.data());
    EXPECT_EQ(picker->selection(), QVariant(int(ScoutSide::away)));
    workspace->selectTouch(rallyTouchID(serve)); // any other change keeps it too
    settle();
    EXPECT_EQ(find<BCSegmentedControl>(strip.get(), "scoutRallyPoint"), picker.data());

    // A renamed team is a new segment label.
    MatchScoutDraft renamed = workspace->draft();
    // Changed on a copy of the draft and handed back through replaceDraft(). Editing the copy
    // alone would not reach the workspace.
    renamed.record.awayName = "Wolves";
    workspace->replaceDraft(renamed);
    settle();
    // Looked up again, because the old picker may be gone once a label changes. The new one has to
    // take over the selection.
    auto* now = find<BCSegmentedControl>(strip.get(), "scoutRallyPoint");
    EXPECT_EQ(now->segment(1)->text(), "Wolves");
    EXPECT_EQ(now->selection(), QVariant(int(ScoutSide::away)));
}

TEST_F(RallyCheckStripTest, FooterActionsAndTheRemovalDialog) {
    // Two rallies: the first ends with the awarded point, the second with the serve error, which
    // needs no award.
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 1000),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 2000),
          ScoutingAction::awardPoint(ScoutSide::home),
          rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::error, 1, 9000)});
    const QList<ScoutingWorkspace::RallyCheck> rallies = workspace->rallyChecks();
    ASSERT_EQ(rallies.size(), 2);
    show(rallies.first());
    auto* set = findAll(strip.get(), "").isEmpty() ? nullptr : strip->findChild<SetRallyStrip*>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->rallies().size(), 2);
    EXPECT_EQ(set->current(), "1.1");
    find<BCButton>(strip.get(), "scoutRallyAddTouch")->click();
    ASSERT_TRUE(workspace->rallyInsert().has_value());
    // The insert is anchored behind the first rally's last touch, not at the end of the log, where
    // the second rally lies.
    EXPECT_EQ(workspace->rallyInsert()->afterTouchID, rallies.first().touches.last().id);

    bool modal = false;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(strip.get(), &RallyCheckStrip::modalOpenChanged, &context, [&](bool open) { modal = open; });
    // The click returns while the dialog is still open, which is what lets the test read it and
    // press its button.
    find<BCButton>(strip.get(), "scoutRallyRemove")->click();
    ASSERT_TRUE(strip->removalDialog());
    EXPECT_TRUE(modal);
    EXPECT_EQ(strip->removalDialog()->text(), "Take Rally 1 out of the scout?");
    // If the informative text is empty, the dialog's text is compared instead. That was just
    // checked to be the question, so the check then fails and prints it.
    EXPECT_EQ(strip->removalDialog()->informativeText().isEmpty() ? strip->removalDialog()->text()
                                                                   : strip->removalDialog()->informativeText(),
              "Its 2 Touches and its point are deleted.");
    BCAlert::button(strip->removalDialog(), "Remove Rally")->click();
    settle();
    EXPECT_FALSE(modal);
    // Three touches were logged and the first rally's two are removed with its point. The second
    // rally's serve stays.
    EXPECT_EQ(touches().size(), 1);
}

TEST_F(RallyCheckStripTest, ADoneScoutDisablesTheFooterAndThePointPicker) {
    // The serve decides nothing, so unlike in the first test it is the synced status that disables
    // the picker.
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 1000)}, rallyRecord(), std::nullopt,
         MatchScoutDraft::Status::synced);
    show(workspace->rallyChecks().first());
    EXPECT_FALSE(find(strip.get(), "scoutRallyNext")->isEnabled());
    EXPECT_FALSE(find(strip.get(), "scoutRallyPoint")->isEnabled());
    // A single touch is named without a number.
    EXPECT_EQ(RallyCheckStrip::removalMessage(workspace->rallyChecks().first()), "Its Touch and its point are deleted.");
}

} // namespace
