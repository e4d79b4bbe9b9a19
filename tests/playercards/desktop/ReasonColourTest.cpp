// A value typed wrong says why beside its field in the one colour every reason reads in; only
// a failure (nothing saved) reads in danger.
#include "DesktopCardsFixture.h"
#include "design/BCComponentKit.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"

#include <QTest>
#include <functional>

using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class ReasonColourTest : public desktopcardstest::DesktopCardsTest {};

// The colour a reason line paints its text with: a kit message line or a plain kit label.
QColor reasonColourTestShown(QWidget* line) {
    if (auto* message = qobject_cast<BCFieldMessage*>(line))
        return message->textLabel()->resolvedColor();
    if (auto* label = qobject_cast<BCTextLabel*>(line))
        return label->resolvedColor();
    ADD_FAILURE() << "no text line: " << line->metaObject()->className();
    return {};
}

void reasonColourTestType(QLineEdit* field, const QString& text, bool commit) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    if (commit)
        QTest::keyClick(field, Qt::Key_Return);
    settle();
}

TEST_F(ReasonColourTest, EveryTypedRefusalReadsInTheKitsReasonColour) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    const QString memberID = firstPlayerID();
    ASSERT_FALSE(memberID.isEmpty());
    DesktopBenchmarkTargetsView targetsView(cards.benchmarks().first(), &cards, &targets);
    DesktopBenchmarkRewardsView rewardsView(*store, memberID, QStringLiteral("Player"), cards.benchmarks());
    DesktopBenchmarkEditor editor(QStringLiteral("New Benchmark"), benchmarksheets::startDefinition(std::nullopt),
                                  [](Definition) -> QCoro::Task<void> { co_return; });
    const QString lineRun = teamID + QStringLiteral("-line-run");
    for (QWidget* view : {static_cast<QWidget*>(&targetsView), static_cast<QWidget*>(&rewardsView),
                          static_cast<QWidget*>(&editor)}) {
        view->resize(380, 800);
        view->show();
    }
    ASSERT_TRUE(waitFor([&] {
        settle();
        return targetsView.model().targets && rewardsView.model().rewards &&
               rewardsView.findChild<QWidget*>("mac-reward-amount-" + lineRun);
    }, std::chrono::seconds(10)));
    QTest::keyClicks(editor.nameField(), "Block jump");

    struct Case {
        const char* what;
        QWidget* view;
        QString reason;
        std::function<void()> type;
    };
    const Case cases[] = {
        {"reward amount", &rewardsView, "mac-reward-amount-reason-" + lineRun,
         [&] { reasonColourTestType(find<QLineEdit>(&rewardsView, "mac-reward-amount-" + lineRun), "+7", true); }},
        {"Target", &targetsView, "player-card-target-reason",
         [&] { reasonColourTestType(find<QLineEdit>(&targetsView, "player-card-team-target"), "abc", true); }},
        {"Benchmark Floor above its Target", &editor, "benchmark-editor-refusal",
         [&] {
             reasonColourTestType(editor.floorField(), "12", false);
             reasonColourTestType(editor.targetField(), "10", false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        QWidget* line = nullptr;
        for (auto* w : c.view->findChildren<QWidget*>(c.reason))
            if (w->isVisibleTo(c.view))
                line = w;
        ASSERT_TRUE(line);
        EXPECT_EQ(reasonColourTestShown(line), BCKit::color(line, BCRefusal::reasonColor));
        EXPECT_NE(reasonColourTestShown(line), BCKit::color(line, BC::Colors::danger));
    }
}

} // namespace
