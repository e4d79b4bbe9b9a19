// Table screens at the smallest window (1000×640, the sidebar at its least), against the
// development backend's demo club: every design table that has rows keeps all its columns in
// view, with no sideways scroll to reach a figure, a status or a row action.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCDesktopTable.h"
#include "reports/desktop/DesktopRanksView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"
#include "video/review/ui/DesktopVideoReviewsView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kTablesWalkNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr QSize kTablesWalkPane(1000 - 220, 640 - 52);

class TablesAtSmallestWalk : public devbackendtest::DevBackendViewTest {
protected:
    TablesAtSmallestWalk() : DevBackendViewTest(kTablesWalkNow) {}
};

QList<QTableView*> tablesWalkShownTables(QWidget* view) {
    QList<QTableView*> shown;
    for (QTableView* table : view->findChildren<QTableView*>())
        if (table->isVisible() && table->model() && table->model()->rowCount() > 0 && BCDesktopTable::of(table))
            shown.append(table);
    return shown;
}

TEST_F(TablesAtSmallestWalk, EveryTableKeepsItsColumnsInView) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const struct {
        const char* name;
        std::function<QWidget*(AppStore&)> make;
    } screens[] = {
        {"Ranks", [](AppStore& s) { return new DesktopRanksView(s); }},
        {"Video reviews", [](AppStore& s) { return new DesktopVideoReviewsView(s); }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        std::unique_ptr<QWidget> view(screen.make(*store));
        view->resize(kTablesWalkPane);
        view->show();
        // Loaded: its tables have rows and stop changing for a moment.
        waitFor([&] { settle(); return !tablesWalkShownTables(view.get()).isEmpty(); }, std::chrono::seconds(5));
        settle();
        const QList<QTableView*> tables = tablesWalkShownTables(view.get());
        EXPECT_FALSE(tables.isEmpty());
        for (QTableView* table : tables) {
            const QHeaderView* header = table->horizontalHeader();
            QStringList out;
            for (int column = 0; column < header->count(); ++column)
                if (!header->isSectionHidden(column) &&
                    header->sectionViewportPosition(column) + header->sectionSize(column) > table->viewport()->width() + 1)
                    out.append(table->model()->headerData(column, Qt::Horizontal).toString());
            EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << table->objectName().toStdString();
            EXPECT_TRUE(out.isEmpty()) << table->objectName().toStdString() << ": " << out.join(", ").toStdString();
        }
    }
}

} // namespace
