// A reward amount or a Target typed wrong stays wholly in view beside its mark, and its reason
// is a line in view, not a tooltip.
#include "DesktopCardsFixture.h"
#include "design/BCTextField.h"
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"

#include <QTest>

using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Feeds refused texts to the number fields of two narrow views and checks what each field and its
// message line show afterwards. The Targets view and the rewards view are built directly on a
// signed-in store and stay alive through the whole table, so a case starts from what the one
// before left in the same field. Each text goes in by keyboard and is committed with Return.
class NarrowNumberFieldsTest : public desktopcardstest::DesktopCardsTest {};

TEST_F(NarrowNumberFieldsTest, ARefusedNumberStaysWholeAndSaysWhyInView) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
    // The cards must be loaded before the views are built: both take their Benchmarks from this
    // store, the Targets view the first of them.
    testsupport::await(cards.load(false));
    const QString memberID = firstPlayerID();
    ASSERT_FALSE(memberID.isEmpty());
    DesktopBenchmarkTargetsView targetsView(cards.benchmarks().first(), &cards, &targets);
    DesktopBenchmarkRewardsView rewardsView(*store, memberID, QStringLiteral("Player"), cards.benchmarks());
    const QString lineRun = teamID + QStringLiteral("-line-run");
    for (QWidget* view : {static_cast<QWidget*>(&targetsView), static_cast<QWidget*>(&rewardsView)}) {
        view->resize(380, 800);
        view->show();
    }
    // The loaded models are not enough for the rewards view. The loop looks its field up by name,
    // so the wait also covers the row for lineRun.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return targetsView.model().targets && rewardsView.model().rewards &&
               rewardsView.findChild<QWidget*>("mac-reward-amount-" + lineRun);
    }, std::chrono::seconds(10)));
    const QString rewardName = "mac-reward-amount-" + lineRun;
    struct Case {
        QWidget* view;
        QString field;
        QString reason;
        QString typed;
    };
    const Case cases[] = {
        {&rewardsView, rewardName, "mac-reward-amount-reason-" + lineRun, "+7"},
        {&rewardsView, rewardName, "mac-reward-amount-reason-" + lineRun, "-1000.5"},
        {&rewardsView, rewardName, "mac-reward-amount-reason-" + lineRun, "0x10"},
        {&targetsView, "player-card-team-target", "player-card-target-reason", "-1000.55"},
        {&targetsView, "player-card-team-target", "player-card-target-reason", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + u' ' + c.typed).toStdString());
        auto* field = find<DesktopCommitField>(c.view, c.field);
        field->setFocus();
        // Without the selection, "-1000.5" would be added to the "+7" of the case before.
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        // The refused text must stay as typed, not fall back to the last accepted number.
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_TRUE(testsupport::ui::showsTextWhole(*field)) << field->width();
        // The reason in view, in a line of its own near the field.
        BCFieldMessage* reason = nullptr;
        // A matching name is not enough. The line must be visible, have text, and share the
        // field's parent, contain the field, or sit in a widget that contains it.
        for (auto* line : c.view->findChildren<BCFieldMessage*>())
            if (line->objectName() == c.reason && line->isVisibleTo(c.view) && !line->shownText().isEmpty() &&
                (line->parentWidget() == field->parentWidget() || line->isAncestorOf(field) ||
                 line->parentWidget()->isAncestorOf(field)))
                reason = line;
        ASSERT_TRUE(reason);
    }
}

} // namespace
