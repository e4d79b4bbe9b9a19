// The duty rewards board, its rows and the reward sheet offscreen: the texts and the
// row's parts by status, the sheet's choices, limits and give outcomes on a held give
// operation, and against the loopback development backend a coach rewarding a duty.
#include "support/devbackend/DevBackendViewTest.h"
#include "design/BCComponentKit.h"
#include "design/BCRefusal.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "playercards/ui/DutyIconTile.h"
#include "support/Await.h"
#include "squad/ui/DutyRewardRow.h"
#include "squad/ui/DutyRewardSheet.h"
#include "squad/ui/DutyRewardsView.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using PlayerCards::RewardKind;

namespace {

// The fixed clock of the board tests, and the moment from which the sample duty is dated.
const QDateTime kDutiesNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

// Builds the sample duty. Its id ends up in the widget names, as in duty-reward-d1, and the
// three-part member name shows where just the first name is used. Status, reward and team are set
// independently, so a test can also build a rewarded duty that carries no reward.
DutyRewards::Duty dutyOf(DutyRewards::Status status, std::optional<DutyRewards::Reward> reward = std::nullopt, std::optional<QString> byTeam = std::nullopt) {
    DutyRewards::Duty duty;
    duty.id = QStringLiteral("d1");
    duty.title = QStringLiteral("Washing the kit");
    duty.context = QStringLiteral("Home match");
    duty.at = kDutiesNow.addDays(-3);
    duty.member = {QStringLiteral("m1"), QStringLiteral("Anna Maria Berg")};
    duty.status = status;
    duty.reward = std::move(reward);
    duty.rewardedByTeam = std::move(byTeam);
    return duty;
}

// The amount is fixed at 100 Squad Tokens, which is where the "+100" in the chip checks comes
// from.
DutyRewards::Reward rewardOf(std::optional<QString> by, std::optional<QString> note) {
    DutyRewards::Reward reward;
    reward.kind = RewardKind::squadTokens;
    reward.amount = 100;
    reward.awardedBy = std::move(by);
    reward.note = std::move(note);
    return reward;
}

class DutyRewardPartsTest : public testsupport::ui::EnglishViewTest {};

// A give operation the test releases: it waits for `release`, then throws `failure` if set.
struct HeldGive {
    // Set while a give is waiting and null otherwise. Each call makes a new promise, so one
    // HeldGive can serve several gives in a row.
    std::shared_ptr<QPromise<void>> release;
    std::exception_ptr failure;
    int calls = 0;
    // The arguments of the latest call, kept so that a test can compare them with what the sheet
    // showed.
    RewardKind kind = RewardKind::teamPoints;
    qint64 amount = 0;
    QString note;

    // The returned function points back to this object, so the HeldGive must outlive the sheet
    // that holds it; the tests declare it first. A coroutine lambda's captures live in the
    // function object, not in the coroutine, so that object must also last until a running give
    // ends.
    DutyRewardSheet::Give operation() {
        return [this](RewardKind k, qint64 a, QString n) -> QCoro::Task<void> {
            ++calls;
            kind = k;
            amount = a;
            note = n;
            // The promise must exist before the coroutine suspends, because answer() has nothing
            // to finish until then.
            release = std::make_shared<QPromise<void>>();
            release->start();
            QFuture<void> released = release->future();
            co_await released;
            // Read after the wait, so the outcome is the one given to answer() and need not be
            // known when the give starts.
            if (failure)
                std::rethrow_exception(failure);
        };
    }
    // The failure is stored before the promise finishes, since the resumed coroutine reads it.
    // Calling this without an argument clears an earlier failure and lets the give succeed. The
    // exchange empties the member first, so a second answer finishes nothing, and the local copy
    // keeps the promise alive during finish().
    void answer(std::exception_ptr error = nullptr) {
        failure = error;
        if (const auto held = std::exchange(release, nullptr))
            held->finish();
    }
};

class DutyRewardsBoardTest : public devbackendtest::DevBackendViewTest {
protected:
    DutyRewardsBoardTest() : DevBackendViewTest(kDutiesNow) {}
    // The sheet is a window of its own, so it is looked up among the application's top-level
    // widgets and not below the view. Hidden sheets are skipped, which lets a null result stand
    // for "closed" even if the object still exists.
    static DutyRewardSheet* openSheet() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<DutyRewardSheet*>(w); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }
};

} // namespace

TEST_F(DutyRewardPartsTest, TextsOfRowsBoardAndSheet) {
    struct StatusRow {
        DutyRewards::Duty duty;
        std::optional<QString> line;
    };
    // A line appears when there is a name to give. A reward without a giver, or a rewarded duty
    // without a reward, has none, while another team's reward always has one and falls back to
    // "another team".
    const StatusRow rows[] = {
        {dutyOf(DutyRewards::Status::open), std::nullopt},
        {dutyOf(DutyRewards::Status::rewarded, rewardOf(QStringLiteral("Coach Kim"), std::nullopt)), QStringLiteral("By Coach Kim")},
        {dutyOf(DutyRewards::Status::rewarded, rewardOf(std::nullopt, std::nullopt)), std::nullopt},
        {dutyOf(DutyRewards::Status::rewarded), std::nullopt},
        {dutyOf(DutyRewards::Status::rewardedByAnotherTeam, std::nullopt, QStringLiteral("Second Team")),
         QStringLiteral("Rewarded by Second Team")},
        {dutyOf(DutyRewards::Status::rewardedByAnotherTeam), QStringLiteral("Rewarded by another team")},
    };
    for (const StatusRow& row : rows)
        EXPECT_EQ(DutyRewardRow::statusLine(row.duty), row.line) << row.line.value_or("none").toStdString();

    // The count is printed plainly, without a thousands separator and also when it is 0.
    EXPECT_EQ(DutyRewardsView::filterLabel(DutyRewards::Filter::open, 0), QString::fromUtf8("Open · 0"));
    EXPECT_EQ(DutyRewardsView::filterLabel(DutyRewards::Filter::rewarded, 1234), QString::fromUtf8("Rewarded · 1234"));
    DutyRewards::Reward five;
    five.kind = RewardKind::squadTokens;
    five.amount = 5;
    // The toast uses the first word of the name; a name of one word is used whole.
    EXPECT_EQ(DutyRewardsView::toastMessage(dutyOf(DutyRewards::Status::open), five), "Anna got +5 Squad Tokens");
    DutyRewards::Duty single = dutyOf(DutyRewards::Status::open);
    single.member.name = QStringLiteral("Kim");
    EXPECT_EQ(DutyRewardsView::toastMessage(single, five), "Kim got +5 Squad Tokens");

    EXPECT_EQ(DutyRewardSheet::giveTitle(RewardKind::teamPoints, 1, false), "Give +1 Team Points");
    EXPECT_EQ(DutyRewardSheet::giveTitle(RewardKind::squadTokens, 5, false), "Give +5 Squad Tokens");
    // The last argument asks for the short title, which drops the kind of reward.
    EXPECT_EQ(DutyRewardSheet::giveTitle(RewardKind::squadTokens, 5, true), "Give +5");
    // Spaces before the name are skipped when the first name is taken.
    EXPECT_EQ(DutyRewardSheet::noteHint(QStringLiteral("  Anna Maria Berg")),
              "Anna sees it with the reward on their Player Card.");
    EXPECT_EQ(DutyRewardSheet::noteHint(QString()), " sees it with the reward on their Player Card.");
    // A name made up of spaces has no first word and is kept as it is: its three spaces plus the
    // one before "sees" make four.
    EXPECT_EQ(DutyRewardSheet::noteHint(QStringLiteral("   ")), "    sees it with the reward on their Player Card.");
}

TEST_F(DutyRewardPartsTest, ARowShowsTheButtonTheChipOrNeitherByStatus) {
    int pressed = 0;
    DutyRewardRow open(dutyOf(DutyRewards::Status::open), [&] { ++pressed; });
    ASSERT_TRUE(open.rewardButton());
    EXPECT_EQ(open.rewardButton()->objectName(), "duty-reward-d1");
    EXPECT_EQ(open.rewardButton()->accessibleName(), "Reward Anna Maria Berg");
    // The search goes by the start of the object name, so an empty result means that no status
    // label exists for any duty id.
    EXPECT_TRUE(findAll(&open, "duty-status-").isEmpty());
    open.rewardButton()->click();
    EXPECT_EQ(pressed, 1);

    // The note shows whenever the duty carries one, also without a status line.
    DutyRewardRow rewarded(dutyOf(DutyRewards::Status::rewarded, rewardOf(std::nullopt, QStringLiteral("Thanks!"))), [] {});
    EXPECT_FALSE(rewarded.rewardButton());
    ASSERT_TRUE(rewarded.chip());
    // The visible text is just the amount; the kind of reward is spelled out for screen readers.
    EXPECT_EQ(rewarded.chip()->text(), "+100");
    EXPECT_EQ(rewarded.chip()->accessibleName(), "+100 Squad Tokens");
    EXPECT_EQ(DutyRewardAmountChip::symbol(RewardKind::teamPoints), "chart.bar.fill");
    EXPECT_TRUE(findAll(&rewarded, "duty-status-").isEmpty());
    EXPECT_EQ(find<BCTextLabel>(&rewarded, "duty-note-d1")->text(), QString::fromUtf8("“Thanks!”"));

    // No team name is given here, so the row must fall back to the general wording.
    DutyRewardRow elsewhere(dutyOf(DutyRewards::Status::rewardedByAnotherTeam), [] {});
    EXPECT_FALSE(elsewhere.rewardButton());
    EXPECT_FALSE(elsewhere.chip());
    EXPECT_EQ(find<BCTextLabel>(&elsewhere, "duty-status-d1")->text(), "Rewarded by another team");

    // The chip is as wide as its text needs.
    DutyRewardAmountChip chip({RewardKind::teamPoints, 100});
    // The chip is in no layout, so it has to be given its preferred size before its width means
    // anything.
    chip.resize(chip.sizeHint());
    EXPECT_GE(chip.width(), QFontMetrics(BC::Typography::labelSm()).horizontalAdvance("+100") + 20);

    // At an accessibility size the icon goes and the button stands below the texts.
    open.resize(360, open.sizeHint().height());
    open.show();
    settle();
    EXPECT_TRUE(open.iconTile()->isVisible());
    // The button's position in the side-by-side arrangement, kept for comparison after the type
    // size changes.
    const int beside = open.rewardButton()->y();
    // The type size belongs to the shared environment, not to the row, and reaches the row through
    // it. Events must be processed before the new layout can be measured.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility2);
    settle();
    open.resize(360, open.sizeHint().height());
    settle();
    EXPECT_FALSE(open.iconTile()->isVisible());
    EXPECT_GT(open.rewardButton()->y(), beside);
    // Once stacked, the button starts at the left inset of the row instead of standing at the far
    // side.
    EXPECT_EQ(open.rewardButton()->x(), 16);
}

// A typed amount out of range is shown, so the sheet says why it gives nothing and the button
// neither names nor gives the amount it held before.
TEST_F(DutyRewardPartsTest, ATypedAmountOutOfRangeIsRefusedNotReplaced) {
    // Every key stays as typed ("12.5" never becomes 125).
    for (const auto& [typed, shown] : {std::pair{"0", "0"}, std::pair{"-0", "-0"}, std::pair{"\b", ""},
                                       std::pair{"12.5", "12.5"}, std::pair{"1e3", "1e3"}}) {
        // Each text gets a new sheet and a new counter, so every round starts from the preset
        // amount of 5 and from zero calls.
        HeldGive give;
        DutyRewardSheet sheet(dutyOf(DutyRewards::Status::open), give.operation());
        sheet.show();
        settle();
        auto* stepper = find<QSpinBox>(&sheet, "duty-reward-stepper");
        auto* refused = find<QWidget>(&sheet, "duty-reward-amount-error");
        stepper->setFocus();
        // With the old number selected, the first key replaces it instead of adding to it.
        stepper->selectAll();
        // "\b" is a marker in the table for pressing Backspace, which empties the box. The
        // comparison goes through std::string because comparing two char pointers would compare
        // addresses.
        if (typed == std::string("\b"))
            QTest::keyClick(stepper, Qt::Key_Backspace);
        else
            QTest::keyClicks(stepper, typed);
        EXPECT_EQ(stepper->text(), shown);
        EXPECT_TRUE(refused->isVisible()) << typed;
        EXPECT_EQ(refused->property("text").toString(), "Enter a whole number from 1 to 100.");
        {
            // A typing mistake, not a failure: the kit's reason colour.
            auto* line = qobject_cast<BCTextLabel*>(refused);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->resolvedColor(), BCKit::color(line, BCRefusal::reasonColor)) << typed;
        }
        EXPECT_FALSE(sheet.giveButton()->isEnabled()) << typed;
        // 5 is the amount the sheet opened with, so seeing it here would mean that the title still
        // names the old value.
        EXPECT_FALSE(sheet.giveButton()->title().contains("+5")) << typed;
        // Both ways of submitting are tried, the button and the Return key in the box; neither may
        // start a give while the amount is refused.
        sheet.giveButton()->click();
        QTest::keyClick(stepper, Qt::Key_Return);
        settle();
        EXPECT_EQ(give.calls, 0) << typed;

        // A preset fills the box in place of the refused text: the reason goes, Give is on.
        QTest::mouseClick(find<QAbstractButton>(&sheet, "duty-reward-amount-10"), Qt::LeftButton);
        settle();
        EXPECT_EQ(stepper->cleanText(), "10") << typed;
        EXPECT_FALSE(refused->isVisible()) << typed;
        EXPECT_TRUE(sheet.giveButton()->isEnabled()) << typed;

        // The preset was clicked with the mouse, so the box is focused and selected again before
        // typing.
        stepper->setFocus();
        stepper->selectAll();
        QTest::keyClicks(stepper, "7");
        EXPECT_FALSE(refused->isVisible());
        EXPECT_EQ(sheet.giveButton()->title(), "Give +7 Team Points");
        sheet.giveButton()->click();
        ASSERT_TRUE(waitFor([&] { return give.calls == 1; }));
        EXPECT_EQ(give.amount, 7);
        // The give is still suspended at this point. It is answered and given time to end before
        // the sheet and the HeldGive go out of scope.
        give.answer();
        settle();
    }
}

TEST_F(DutyRewardPartsTest, TheSheetsChoicesAndLimits) {
    HeldGive give;
    DutyRewardSheet sheet(dutyOf(DutyRewards::Status::open), give.operation());
    sheet.show();
    settle();
    // The sheet opens with Team Points and 5, and with the matching preset marked as chosen.
    EXPECT_EQ(sheet.kind(), RewardKind::teamPoints);
    EXPECT_EQ(sheet.amount(), 5);
    EXPECT_TRUE(find<DutyRewardChoiceButton>(&sheet, "duty-reward-amount-5")->isChosen());
    EXPECT_EQ(find<BCTextField>(&sheet, "duty-reward-note")->text(), "");
    EXPECT_TRUE(findAll(&sheet, "duty-reward-error").isEmpty());
    EXPECT_EQ(sheet.giveButton()->title(), "Give +5 Team Points");
    EXPECT_EQ(sheet.giveButton()->accessibleName(), "Give +5 Team Points to Anna Maria Berg");

    auto* stepper = find<QSpinBox>(&sheet, "duty-reward-stepper");
    // Values set from code are clamped to the range of 1 to 100, unlike typed text, which stays in
    // the box and is refused.
    stepper->setValue(0);
    EXPECT_EQ(sheet.amount(), 1);
    stepper->setValue(101);
    EXPECT_EQ(sheet.amount(), 100);
    // 7 is no preset, so none of the choice buttons may stay marked.
    stepper->setValue(7);
    for (int preset : DutyRewardSheet::presets)
        EXPECT_FALSE(find<DutyRewardChoiceButton>(&sheet, "duty-reward-amount-" + QString::number(preset))->isChosen());
    // A preset changes the sheet's amount, the number box and its own mark together.
    find<DutyRewardChoiceButton>(&sheet, "duty-reward-amount-10")->click();
    EXPECT_EQ(sheet.amount(), 10);
    EXPECT_EQ(stepper->value(), 10);
    EXPECT_TRUE(find<DutyRewardChoiceButton>(&sheet, "duty-reward-amount-10")->isChosen());

    // Switching the kind keeps the amount of 10, and the presets take the new kind into their
    // accessible names.
    find<BCSegmentedControl>(&sheet, "duty-reward-kind")->segment(1)->click();
    EXPECT_EQ(sheet.kind(), RewardKind::squadTokens);
    EXPECT_EQ(sheet.giveButton()->title(), "Give +10 Squad Tokens");
    EXPECT_EQ(find<DutyRewardChoiceButton>(&sheet, "duty-reward-amount-3")->accessibleName(), "+3 Squad Tokens");

    // Notes stop at 280 user-perceived characters, however many code points they take.
    auto* field = find<BCTextField>(&sheet, "duty-reward-note");
    // The text is cut in the field itself as well as in the note, so what the user sees is what
    // would be sent.
    field->setText(QString(300, u'a'));
    EXPECT_EQ(sheet.note(), QString(280, u'a'));
    EXPECT_EQ(field->text(), QString(280, u'a'));
    // An "e" followed by a combining accent is two code units but one visible character. Of the
    // 281 pairs, 280 remain, which is 560 units; a limit on units would have stopped at 280.
    const QString accented = QStringLiteral("e\u0301");
    QString composed;
    for (int i = 0; i < 281; ++i)
        composed += accented;
    field->setText(composed);
    EXPECT_EQ(sheet.note().size(), 280 * 2);

    // Narrow: the chips move above the stepper, which then shows its label.
    sheet.resize(700, 700);
    settle();
    // The wide layout is checked first, so the later result is known to come from the change of
    // width.
    EXPECT_FALSE(sheet.amountIsNarrow());
    EXPECT_EQ(stepper->prefix(), "");
    sheet.resize(240, 700);
    settle();
    EXPECT_TRUE(sheet.amountIsNarrow());
    EXPECT_EQ(stepper->prefix(), "Amount: ");

    // At accessibility sizes the button takes its short title, and the kind is picked with
    // separate choice buttons.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
    settle();
    EXPECT_EQ(sheet.giveButton()->title(), "Give +10");
    auto* tokens = find<DutyRewardChoiceButton>(&sheet, "duty-reward-kind-squadTokens");
    EXPECT_TRUE(tokens->isVisible());
    EXPECT_TRUE(tokens->isChosen());
    find<DutyRewardChoiceButton>(&sheet, "duty-reward-kind-teamPoints")->click();
    EXPECT_EQ(sheet.kind(), RewardKind::teamPoints);
    // The two kind buttons exclude each other: choosing one must clear the other.
    EXPECT_FALSE(tokens->isChosen());
}

TEST_F(DutyRewardPartsTest, AGiveThatFailsKeepsTheSheetOpenAndOneThatSucceedsClosesIt) {
    HeldGive give;
    DutyRewardSheet sheet(dutyOf(DutyRewards::Status::open), give.operation());
    // open() shows the dialog without blocking, so the test can go on and drive the sheet while a
    // give is held.
    sheet.open();
    settle();
    find<BCTextField>(&sheet, "duty-reward-note")->setText(QStringLiteral("  Thanks "));
    sheet.giveButton()->click();
    // No waiting is needed: the coroutine runs inside the click up to its first suspension, where
    // the call has already been counted.
    ASSERT_EQ(give.calls, 1);
    EXPECT_EQ(give.note, "  Thanks ") << "the note goes to the board as typed";
    // While a give runs, the sheet cannot be cancelled or dismissed, so its outcome always finds
    // the sheet still open.
    EXPECT_TRUE(sheet.giving());
    EXPECT_TRUE(sheet.giveButton()->isPending());
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());
    EXPECT_TRUE(sheet.isDismissRefused());
    // Called directly, because the pending button might swallow a click and hide a missing guard
    // in submit() itself.
    sheet.submit();
    EXPECT_EQ(give.calls, 1) << "a running give is not started again";

    give.answer(std::make_exception_ptr(APIError::server(500, QStringLiteral("Boom"))));
    // The answer reaches the sheet through the event loop, so each check first lets pending events
    // run.
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet.giving(); }));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.error().has_value());
    EXPECT_TRUE(find<BCBanner>(&sheet, "duty-reward-error")->isVisible());
    // The typed note must survive a failure, so that a second try sends the same text.
    EXPECT_EQ(sheet.note(), "  Thanks ");
    EXPECT_TRUE(sheet.cancelButton()->isEnabled());

    // A cancelled give shows no banner; the press before it removed the old one.
    sheet.giveButton()->click();
    EXPECT_TRUE(findAll(&sheet, "duty-reward-error").isEmpty());
    give.answer(std::make_exception_ptr(CancelledError()));
    // Cancelling ends the give like a failure does, with the sheet open and usable, but it leaves
    // no error behind.
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet.giving(); }));
    EXPECT_FALSE(sheet.error().has_value());
    EXPECT_TRUE(findAll(&sheet, "duty-reward-error").isEmpty());
    EXPECT_TRUE(sheet.isVisible());

    sheet.giveButton()->click();
    // The missing argument matters: it clears the cancellation stored by the previous answer.
    give.answer();
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet.isVisible(); }));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // One call each for the failure, the cancellation and the success; the extra submit() during
    // the first give added none.
    EXPECT_EQ(give.calls, 3);
}

TEST_F(DutyRewardsBoardTest, ACoachRewardsADutyAndItMovesToRewarded) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DutyRewardsView view(*store);
    view.resize(640, 1400);
    view.show();
    // rewards() can still be null before the store exists, so it is tested first. The limit is
    // longer than the default because the data comes from the loopback backend.
    ASSERT_TRUE(waitFor([&] { settle(); return view.rewards() && view.rewards()->loaded(); }, std::chrono::seconds(10)));
    settle();
    DutyRewardStore* rewards = view.rewards();
    // Both counts are taken beforehand and later compared by difference, so the test depends on a
    // minimum of demo data and not on exact numbers.
    const qsizetype open = rewards->count(DutyRewards::Filter::open);
    const qsizetype rewarded = rewards->count(DutyRewards::Filter::rewarded);
    ASSERT_GE(open, 1);
    ASSERT_GE(rewarded, 2) << "the demo has a duty rewarded here and one by the other team";
    auto* filter = find<BCSegmentedControl>(&view, "duty-rewards-filter");
    EXPECT_EQ(filter->segment(0)->text(), DutyRewardsView::filterLabel(DutyRewards::Filter::open, open));
    // Under the Open filter there is one reward button for each open duty. The trailing hyphen in
    // the prefix keeps names such as duty-rewards-filter out of the count.
    EXPECT_EQ(findAll(&view, "duty-reward-").size(), open);
    EXPECT_TRUE(find(&view, "duty-rewards-footer")->isVisible());

    // Copied out of the store, because the original changes when the reward is given. The check
    // above guarantees that the loop finds an open duty.
    DutyRewards::Duty duty;
    for (const DutyRewards::Duty& d : rewards->duties())
        if (d.status == DutyRewards::Status::open) {
            duty = d;
            break;
        }
    find<BCButton>(&view, "duty-reward-" + duty.id)->click();
    ASSERT_TRUE(waitFor([&] { settle(); return openSheet() != nullptr; }));
    DutyRewardSheet* sheet = openSheet();
    EXPECT_EQ(sheet->duty(), duty);
    // Just the kind is changed, so the amount stays at the sheet's default of 5, which the toast
    // and the chip must show later.
    sheet->setKind(RewardKind::squadTokens);
    find<BCTextField>(sheet, "duty-reward-note")->setText(QStringLiteral("Spotless kit"));
    sheet->giveButton()->click();
    // Waits for the sheet to close and also for the view to finish its give, since the counts and
    // the toast are read right afterwards. The sheet pointer is not used again after this.
    ASSERT_TRUE(waitFor([&] { settle(); return openSheet() == nullptr && !view.rewarding(); }, std::chrono::seconds(10)));

    // One duty changes sides: Open loses exactly one and Rewarded gains exactly one.
    EXPECT_EQ(rewards->count(DutyRewards::Filter::open), open - 1);
    EXPECT_EQ(rewards->count(DutyRewards::Filter::rewarded), rewarded + 1);
    ASSERT_TRUE(view.toast());
    EXPECT_EQ(view.toast()->message, DutyRewards::firstName(duty.member.name) + " got +5 Squad Tokens");
    EXPECT_EQ(view.toast()->detail, duty.title + QString::fromUtf8(" · ") + duty.context);
    settle();
    // The filter still shows Open here, so the button of the rewarded duty must be gone from the
    // list.
    EXPECT_TRUE(findAll(&view, "duty-reward-" + duty.id).isEmpty());

    view.setFilter(DutyRewards::Filter::rewarded);
    settle();
    auto* row = find<DutyRewardRow>(&view, "duty-row-" + duty.id);
    ASSERT_TRUE(row->chip());
    // The chip is compared by kind and amount, not by its text, which leaves out the kind.
    EXPECT_EQ(row->chip()->payment(), (PlayerCards::RewardAmount{RewardKind::squadTokens, 5}));
    EXPECT_EQ(find<BCTextLabel>(row, "duty-note-" + duty.id)->text(), QString::fromUtf8("“Spotless kit”"));

    // The server keeps it: a reload lists it under Rewarded with the coach's name.
    testsupport::await(view.refresh());
    settle();
    // Just the start is compared, so the test does not depend on the coach's name in the demo
    // data.
    EXPECT_TRUE(find<BCTextLabel>(&view, "duty-status-" + duty.id)->text().startsWith("By "));
}

TEST_F(DutyRewardsBoardTest, APlayersLoadFailsWithARetryAndNoTeamSendsNothing) {
    signIn("ana@brindlecot.test");
    DutyRewardsView view(*store);
    view.show();
    // The player's load is refused, and the view has to show its recovery panel instead of an
    // empty board.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "duty-rewards-recovery").isEmpty(); },
                        std::chrono::seconds(10)));
    EXPECT_TRUE(find(&view, "duty-rewards-recovery")->isVisible());

    // Without a store a give fails, so a sheet never closes as if it had given.
    DutyRewardsView empty(*store);
    bool threw = false;
    try {
        // await() passes on the exception of the finished task, so the failure arrives here as an
        // ordinary throw. Another exception type would not be caught and would fail the test.
        testsupport::await(empty.give(dutyOf(DutyRewards::Status::open), RewardKind::teamPoints, 5, QString()));
    } catch (const APIError&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
}
