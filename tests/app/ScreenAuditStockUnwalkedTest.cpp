// Surfaces no walk reaches, built on their own: none of the controls they show is one the stock
// style draws.
#include "ScreenAudit.h"

#include "design/RecoveryView.h"
#include "planner/desktop/TrainingInspectorParts.h"

#include <QCoroTask>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A retry that ends at once and does nothing: both surfaces take one when they are made, and the
// test never presses their buttons.
QCoro::Task<void> noRetry() { co_return; }

struct Surface {
    const char* name;
    // The widget comes back without a parent; adding it to the layout gives it to the window,
    // which deletes it when the pass ends.
    std::function<QWidget*()> make;
};

TEST(ScreenAuditStockUnwalked, NoShownControlIsStock) {
    const QList<Surface> surfaces{
        {"the studio's recovery view", [] { return new StudioRecoveryView("Plan couldn’t load", "Offline.", noRetry); }},
        {"an inspector's notice with its retry",
         [] { return new TrainingAttendanceNotice("Guest not added", "Offline.", noRetry); }},
    };
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(surface.make());
        window->resize(600, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QStringList stock;
        // Goes through nested controls too, and collects them all before the check, so one failure
        // names each stock control of the surface. An empty kind means not stock.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible())
                if (const QString kind = screenaudit::stockKind(w); !kind.isEmpty())
                    stock << kind + QStringLiteral(": ") + screenaudit::describe(w);
        EXPECT_TRUE(stock.isEmpty()) << stock.join(QStringLiteral("\n")).toStdString();
    }
}

} // namespace
