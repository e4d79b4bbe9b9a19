// The Test Day sheet names each attendee's own Target, the one her card is drawn against,
// against the development backend: the first team's Line run has a team Target of 7.6 s and
// a faster one for its setters.
#include "DesktopCardsFixture.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "playercards/desktop/DesktopTestDaySheet.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/TestDayStore.h"
#include "support/Await.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace PlayerCards;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

constexpr auto kTestDayTargetsWait = std::chrono::seconds(20);

class TestDayTargetsTest : public desktopcardstest::DesktopCardsTest {
protected:
    // The text of an attendee's cell in the column headed `header`, as the table shows it.
    static QString shownCell(DesktopTestDaySheet* sheet, const TestDay& day, const QString& memberID,
                             const QString& header) {
        QTableWidget* table = sheet->table();
        int column = -1;
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c) && table->horizontalHeaderItem(c)->text() == header)
                column = c;
        int row = -1;
        for (int r = 0; r < day.attendees.size(); ++r)
            if (day.attendees.at(r).id == memberID)
                row = r;
        if (column < 0 || row < 0 || row >= table->rowCount())
            return {};
        auto* label = qobject_cast<QLabel*>(table->cellWidget(row, column));
        return label ? label->text() : QString();
    }
    static bool showsText(QWidget* root, const QString& text) {
        for (QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root) && label->text() == text)
                return true;
        return false;
    }
};

} // namespace

TEST_F(TestDayTargetsTest, EachAttendeeRowShowsTheTargetHerCardUses) {
    signInAsCoach();
    DesktopPlayerCardsView view(*store);
    view.resize(1400, 900);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.testDays() && view.testDays()->loaded() && store->rosterLoaded(); },
                        kTestDayTargetsWait));
    const QString lineRun = teamID + QStringLiteral("-line-run");
    const QString ana = QStringLiteral("player-ana"); // a setter
    const QString ben = QStringLiteral("player-ben"); // an outside hitter

    // Ana's card, as the server draws it.
    PlayerCardStore cards(&store->api(), teamID, {});
    testsupport::await(cards.loadCard(ana));
    const auto card = cards.card();
    ASSERT_TRUE(card);
    std::optional<double> cardTarget;
    for (const auto& section : card->card.sections)
        for (const auto& row : section.rows)
            if (row.benchmarkId == lineRun)
                cardTarget = row.target;
    ASSERT_EQ(cardTarget, std::optional<double>(7.4));

    view.openTestDay();
    QPointer<DesktopTestDaySheet> sheet = view.testDaySheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->attendees().contains(ana) && sheet->attendees().contains(ben); },
                        kTestDayTargetsWait));
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording() && !sheet->isWorking(); }, kTestDayTargetsWait));
    const TestDay day = *view.testDays()->testDay();
    const auto target = [&](const QString& memberID) { return shownCell(sheet, day, memberID, "Target"); };
    sheet->chooseBenchmark(lineRun);
    ASSERT_TRUE(waitFor([&] { settle(); return !target(ana).isEmpty() && !target(ben).isEmpty(); },
                        kTestDayTargetsWait))
        << target(ana).toStdString();
    EXPECT_EQ(target(ana), formatValue(*cardTarget, "s"));
    EXPECT_EQ(target(ben), formatValue(7.6, "s"));
    // The line under the picker stays the team's.
    EXPECT_TRUE(showsText(sheet, QStringLiteral("Lower is better · Target ") + formatValue(7.6, "s")));

    // Another Benchmark without overrides: every row follows it, Ana's too.
    std::optional<Benchmark> other;
    for (const auto& progress : day.benchmarks)
        if (progress.benchmark.id != lineRun)
            other = progress.benchmark;
    ASSERT_TRUE(other);
    sheet->chooseBenchmark(other->id);
    const QString otherTarget = formatValue(other->teamTarget, other->unit);
    ASSERT_TRUE(waitFor([&] { settle(); return target(ana) == otherTarget; }, kTestDayTargetsWait))
        << target(ana).toStdString();
    EXPECT_EQ(target(ben), otherTarget);
}
