// The audit's checks of rows at the largest text in the smallest window, each against a small
// main window laid out as a faulty screen was and as it should be: a list whose rows scroll
// sideways, a table whose row buttons stand past its view.
#include "ScreenAuditCase.h"

#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

using ScreenAuditLists = ViewTest;

// A list of three rows, each a widget `rowWidth` wide (0: as wide as the list).
QListWidget* rowsList(int rowWidth) {
    auto* list = new QListWidget;
    list->setFixedWidth(400);
    for (int i = 0; i < 3; ++i) {
        auto* item = new QListWidgetItem(list);
        auto* row = new QLabel(QStringLiteral("Set 1 · Rally %1").arg(i + 1));
        item->setSizeHint(QSize(rowWidth > 0 ? rowWidth : 380, 40));
        list->setItemWidget(item, row);
    }
    return list;
}

// A table of a name and a cell of buttons, its columns `nameWidth` and 300 wide, the name
// named its figure (as a screen that lets its row actions scroll in does).
QTableWidget* buttonsTable(int nameWidth) {
    auto* table = new QTableWidget(2, 2);
    table->setFixedWidth(600);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QString()});
    for (int row = 0; row < 2; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Guest %1").arg(row)));
        auto* cell = new QWidget;
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QPushButton(QStringLiteral("Remove")));
        line->addStretch(1);
        table->setCellWidget(row, 1, cell);
    }
    BCDesktopTable::install(table, {.columnWidths = {{0, nameWidth}, {1, 300}}});
    // Its figure is the name: the figures' check leaves the buttons' column to this one.
    table->setProperty("bc.figureColumns", QVariantList{0});
    return table;
}

TEST_F(ScreenAuditLists, FaultsRowsThatScrollSidewaysAtTheLargestText) {
    struct Case {
        const char* name;
        std::function<QWidget*()> build;
        BC::DynamicTypeSize size = BC::DynamicTypeSize::accessibility5;
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"a list's rows wider than its view", [] { return rowsList(800); }, BC::DynamicTypeSize::accessibility5,
         QStringLiteral("they scroll sideways")},
        {"a list's rows in its view", [] { return rowsList(0); }, BC::DynamicTypeSize::accessibility5, {}},
        {"wide rows at the normal text", [] { return rowsList(800); }, BC::DynamicTypeSize::large, {}},
        {"a row's button past the table's view", [] { return buttonsTable(500); }, BC::DynamicTypeSize::accessibility5,
         QStringLiteral("\"Remove\" (")},
        {"a row's button in the table's view", [] { return buttonsTable(120); }, BC::DynamicTypeSize::accessibility5, {}},
    };
    // The text size goes back to the normal one for the tests after this one.
    const auto normalAfter = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.size);
        const std::unique_ptr<QMainWindow> window = screenaudit::shownMainWindow(c.build(), QSize(1000, 640));
        ASSERT_TRUE(window);
        screenaudit::expectCaseFault(
            window.get(), QSize(1280, 800), c.name, [](const screenaudit::Fault& f) { return f.check == Check::largest; },
            c.faultHolds);
    }
}

} // namespace
