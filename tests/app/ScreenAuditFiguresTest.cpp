// The audit's check of a table's figures beside a side pane at the smallest window: a table
// whose last columns run past its view while a pane stands beside it is faulted; the same
// table with the pane below it, or at a larger window, is not.
#include "ScreenAuditCase.h"

#include "design/BCDesktopTable.h"
#include "design/BCSideArea.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditFigures : public ViewTest {};

TEST_F(ScreenAuditFigures, FaultsFiguresPastTheViewWhileASidePaneStandsBeside) {
    struct Case {
        const char* name;
        bool paneBelow;
        QSize screen;
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"pane-beside", false, QSize(1000, 640), QStringLiteral("beside it keeps")},
        {"pane-below", true, QSize(1000, 640), {}},
        {"larger-window", false, QSize(1280, 800), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<QWidget>();
        auto* row = new QBoxLayout(c.paneBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, page.get());
        auto* table = new QTableWidget(3, 4);
        table->setHorizontalHeaderLabels({QStringLiteral("Who"), QStringLiteral("Note"), QStringLiteral("Amount"),
                                          QStringLiteral("Status")});
        for (int r = 0; r < 3; ++r)
            for (int column = 0; column < 4; ++column)
                table->setItem(r, column, new QTableWidgetItem(QString::number(r * 10 + column)));
        BCDesktopTable::install(table, {.columnWidths = {{0, 150}, {1, 150}, {2, 120}, {3, 120}}});
        row->addWidget(table, 1);
        auto* pane = new BCSideArea;
        pane->setPage(new QLabel(QStringLiteral("Team totals")));
        pane->setFixedWidth(290);
        pane->setBelow(c.paneBelow);
        row->addWidget(pane);
        page->resize(c.paneBelow ? 420 : 720, 400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        testsupport::ui::settle();
        screenaudit::expectCaseFault(page.get(), c.screen, c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("side pane")); },
                                     c.faultHolds);
    }
}

} // namespace
