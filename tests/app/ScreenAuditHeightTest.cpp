// The audit's check of a page taller than the smallest window while its toolbar scrolls with
// it, on pages that fit, scroll only what is below their toolbar, or scroll the toolbar away;
// a primary button at the foot of the content scrolls with the content and is no toolbar.
#include "ScreenAuditCase.h"

#include "support/ui/ViewFixture.h"

#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditHeight : public ViewTest {};

TEST_F(ScreenAuditHeight, FaultsAPageThatScrollsItsKeyControlsOutOfTheSmallestWindow) {
    struct Case {
        const char* name;
        QSize window;
        int contentHeight;  // what the page's content asks
        bool toolbarInPage; // the toolbar scrolls with the content, else it stands above the page
        bool primary;       // a default button at the content's foot
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"fits", QSize(1000, 640), 400, true, true, {}},
        {"toolbar-scrolls-away", QSize(1000, 640), 900, true, false, QStringLiteral("out of view")},
        {"toolbar-above-the-page", QSize(1000, 640), 900, false, false, {}},
        {"primary-below-the-window", QSize(1000, 640), 900, false, true, {}},
        {"toolbar-and-primary-scroll", QSize(1000, 640), 900, true, true, QStringLiteral("\"Undo\" out of view")},
        {"larger-window", QSize(1280, 800), 1200, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QMainWindow>();
        auto* central = new QWidget(window.get());
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        auto* toolbar = new QWidget;
        toolbar->setObjectName(QStringLiteral("pageToolbar"));
        auto* tools = new QHBoxLayout(toolbar);
        auto* undo = new QToolButton(toolbar);
        undo->setText(QStringLiteral("Undo"));
        tools->addWidget(undo);
        tools->addStretch(1);
        auto* page = new QScrollArea;
        page->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        if (c.toolbarInPage)
            rows->addWidget(toolbar);
        else
            column->addWidget(toolbar);
        auto* body = new QWidget(content);
        body->setMinimumHeight(c.contentHeight);
        rows->addWidget(body, 1);
        if (c.primary) {
            auto* save = new QPushButton(QStringLiteral("Save"), content);
            save->setDefault(true);
            rows->addWidget(save);
        }
        page->setWidget(content);
        column->addWidget(page, 1);
        window->setCentralWidget(central);
        window->resize(c.window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();
        ASSERT_EQ(window->size(), c.window);

        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("px taller than")); },
                                     c.faultHolds);
    }
}

} // namespace
