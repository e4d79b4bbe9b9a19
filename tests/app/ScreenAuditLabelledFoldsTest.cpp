// The largest-text check of a table's header going up with the page round it, against a table
// gone narrow in a page that scrolls: its header may go where every line it folds under the
// names is labelled by its title, and may not where a folded line is a bare word or a column
// still stands beside the names, which only their titles name.
#include "ScreenAuditCase.h"

#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;

class ScreenAuditLabelledFolds : public testsupport::ui::ViewTest {
protected:
    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        ViewTest::TearDown();
    }
};

// Twelve licences with a state and a level, too wide for the window at the largest text: they
// fold under the names (each column but `standing`, -1: all), each folded text labelled or not.
QWidget* foldedPage(bool labelled, int standing) {
    auto* table = new QTableWidget(12, 3);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("State"), QStringLiteral("Licence")});
    for (int row = 0; row < 12; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Referee %1").arg(row)));
        for (const auto& [column, text] : {std::pair{1, QStringLiteral("Valid")}, std::pair{2, QStringLiteral("Level B")}}) {
            auto* item = new QTableWidgetItem(text);
            if (labelled)
                item->setData(BCDesktopTable::foldedTextRole,
                              table->horizontalHeaderItem(column)->text() + QStringLiteral(": ") + text);
            table->setItem(row, column, item);
        }
    }
    BCDesktopTable::Options options;
    options.rowLines = 2;
    options.fitRowsToContents = true;
    options.columnWidths = {{0, 450}, {1, 450}, {2, 450}};
    for (int column = 1; column < 3; ++column)
        if (column != standing)
            options.narrowFolds.append({column, 0});
    BCDesktopTable::install(table, options);
    // Every row shown: the page alone scrolls.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setMinimumHeight(2000);
    auto* page = new QScrollArea;
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* above = new QLabel(QStringLiteral("Duties"));
    above->setMinimumHeight(300);
    column->addWidget(above);
    column->addWidget(table);
    page->setWidget(content);
    return page;
}

TEST_F(ScreenAuditLabelledFolds, AHeaderGoesUpWithThePageOnlyWhereEveryFoldedLineIsLabelled) {
    const struct {
        const char* name;
        bool labelled;
        int standing;
        const char* faultHolds; // empty: none
    } cases[] = {
        {"every folded line after its title", true, -1, ""},
        {"folded lines as bare words", false, -1, "header scrolls away with the page"},
        {"labelled, a column still beside the names", true, 2, "header scrolls away with the page"},
    };
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMainWindow> window = screenaudit::shownMainWindow(foldedPage(c.labelled, c.standing), {1000, 640});
        ASSERT_TRUE(window);
        ASSERT_TRUE(BCDesktopTable::of(window->findChild<QTableWidget*>())->isNarrow());
        screenaudit::expectCaseFault(
            window.get(), QSize(1280, 800), c.name,
            [](const screenaudit::Fault& f) {
                return f.check == Check::largest && f.line().contains(QStringLiteral("header"));
            },
            QString::fromLatin1(c.faultHolds));
    }
}

} // namespace
