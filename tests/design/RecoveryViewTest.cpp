// Recovery views: one retry per press, the pending title, and a retry that outlives the view.
#include "design/RecoveryView.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// A retry that waits until the test opens the gate.
struct Gate : QObject {
    Q_OBJECT
public:
    // Counts retries started, while finished counts those that got past the gate; a difference
    // between them means a retry is still waiting.
    int runs = 0;
    int finished = 0;
    // Resumes only a retry that is already waiting: a signal isn't remembered, so opening before
    // the press has no effect on a later run.
    void open() { emit opened(); }
    // A lambda coroutine reads its captures from the closure, not from the coroutine frame, so
    // whoever runs the retry must keep the closure alive until the last increment.
    RecoveryRetry retry() {
        return [this]() -> QCoro::Task<void> {
            ++runs;
            co_await qCoro(this, &Gate::opened);
            ++finished;
        };
    }
signals:
    void opened();
};

class RecoveryViewTest : public testsupport::ui::ViewTest {};

TEST_F(RecoveryViewTest, PlainViewRunsOneRetryAndShowsItWhileItRuns) {
    Gate gate;
    RecoveryView view("Devices need attention", "", gate.retry());
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.banner()->titleLabel()->text(), "Devices need attention");
    EXPECT_EQ(view.banner()->tone(), BCBanner::Tone::danger);
    EXPECT_EQ(view.button()->title(), "Try again");

    QTest::mouseClick(view.button(), Qt::LeftButton);
    // Arrives while the first retry waits at the gate, so it must not start another.
    QTest::mouseClick(view.button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(gate.runs, 1);
    EXPECT_EQ(view.button()->title(), "Trying again…");
    EXPECT_TRUE(view.button()->isPending());
    gate.open();
    settle();
    EXPECT_EQ(gate.finished, 1);
    EXPECT_EQ(view.button()->title(), "Try again");
    EXPECT_FALSE(view.button()->isPending());
    // Ready for the next press after a (failed) retry.
    QTest::mouseClick(view.button(), Qt::LeftButton);
    // Checked without settle(), so the press has to start the retry directly.
    EXPECT_EQ(gate.runs, 2);
    gate.open();
    settle();
}

TEST_F(RecoveryViewTest, StudioViewDisablesItsButtonAndRetryOutlivesTheView) {
    Gate gate;
    // On the heap so that it can be deleted while its retry is still waiting.
    auto* view = new StudioRecoveryView("Plan not loaded", "Try again when you’re connected.", gate.retry());
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->messageLabel()->text(), "Try again when you’re connected.");
    EXPECT_GE(view->button()->height(), 44);
    QTest::mouseClick(view->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(view->button()->text(), "Trying again…");
    EXPECT_FALSE(view->button()->isEnabled());
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse a
    // second run.
    view->retryPressed();
    EXPECT_EQ(gate.runs, 1);
    delete view;
    gate.open();
    settle();
    EXPECT_EQ(gate.finished, 1);
}

} // namespace

#include "RecoveryViewTest.moc"
