// A narrow table: at the largest text in a window too small for its columns, the columns a
// table folds take no place of their own and their texts stand under the column they fold
// under, so every column it keeps shows without a sideways scroll; where there is room again
// (a wider window, the normal text size) every column has its own place again. Rows made
// taller so, a cell's control the keyboard reaches below the view comes into view with its row.
#include "design/BCDesktopTable.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace desktop_table_narrow_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// How the column the others fold under shows its cells: a text, or a widget over an empty item.
enum class Host { text, widget };
// How a folded column shows its cells: a text, or a widget (a badge) whose item names it.
enum class Folded { text, widget };

struct NarrowCase {
    const char* name;
    Host host;
    Folded folded;
};

void PrintTo(const NarrowCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopTableNarrowTest : public ViewTest, public ::testing::WithParamInterface<NarrowCase> {
protected:
    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        ViewTest::TearDown();
    }
};

// Shows `table`, filling `window`, at `size`: true once it is on screen and laid out.
bool showAt(QWidget& window, QTableWidget* table, QSize size) {
    window.resize(size);
    table->setGeometry(window.rect());
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    settle();
    return exposed;
}

// The drawn texts of the table's rows, simplified.
QStringList rowTexts(QTableWidget* table) {
    QStringList texts;
    for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(table->viewport()))
        texts << drawn.text.simplified();
    return texts;
}

TEST_P(DesktopTableNarrowTest, FoldedColumnsStandUnderTheirHostWhereTheColumnsDoNotFit) {
    const NarrowCase c = GetParam();
    QWidget window;
    auto* table = new QTableWidget(3, 5, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Licence"), QStringLiteral("Number"),
                                      QStringLiteral("State"), QStringLiteral("Duties")});
    QList<QLabel*> hostWidgets;
    QList<QLabel*> foldedWidgets;
    for (int row = 0; row < 3; ++row) {
        const QString name = QStringLiteral("Referee %1").arg(row);
        auto* host = new QTableWidgetItem(c.host == Host::text ? name : QString());
        host->setData(Qt::UserRole, QString::number(row));
        table->setItem(row, 0, host);
        if (c.host == Host::widget) {
            auto* label = new QLabel(name);
            hostWidgets << label;
            table->setCellWidget(row, 0, label);
        }
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Level B")));
        table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("%1-4711").arg(row)));
        const QString state = QStringLiteral("Valid");
        auto* stateItem = new QTableWidgetItem(c.folded == Folded::text ? state : QString());
        if (c.folded == Folded::widget) {
            stateItem->setData(Qt::AccessibleTextRole, state);
            auto* badge = new QLabel(state);
            foldedWidgets << badge;
            table->setCellWidget(row, 3, badge);
        }
        table->setItem(row, 3, stateItem);
        auto* duties = new QTableWidgetItem(QString::number(row + 3));
        duties->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 4, duties);
    }
    BCDesktopTable* kit = BCDesktopTable::install(table, {.rowLines = 1,
                                                          .fitRowsToContents = true,
                                                          .columnWidths = {{0, 160}, {1, 110}, {2, 120}, {3, 110}, {4, 70}},
                                                          .keptColumns = 1,
                                                          .narrowFolds = {{2, 0}, {3, 0}}});
    QSignalSpy went(kit, &BCDesktopTable::narrowChanged);
    ASSERT_TRUE(showAt(window, table, QSize(620, 320)));
    QHeaderView* header = table->horizontalHeader();
    // At the normal size every column has its place, and the table does not fold.
    EXPECT_FALSE(kit->isNarrow());
    for (int column = 0; column < 5; ++column)
        EXPECT_FALSE(header->isSectionHidden(column)) << column;

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    ASSERT_TRUE(kit->isNarrow());
    EXPECT_EQ(went.size(), 1);
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_TRUE(header->isSectionHidden(3));
    // The columns it keeps end in the view: nothing scrolls in sideways.
    EXPECT_LE(header->length(), table->viewport()->width());
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    // The folded texts are drawn whole under the name, a bare figure under its column's title,
    // on as few lines as they fit on.
    const QStringList drawn = rowTexts(table);
    const auto drawnLine = [&drawn](const QString& line) {
        return std::any_of(drawn.begin(), drawn.end(), [&line](const QString& text) {
            return text == line || text.startsWith(line + QStringLiteral(" \u00B7 ")) ||
                   text.endsWith(QStringLiteral(" \u00B7 ") + line);
        });
    };
    EXPECT_TRUE(drawnLine(QStringLiteral("Number: 0-4711"))) << drawn.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(drawnLine(QStringLiteral("Valid"))) << drawn.join(QStringLiteral(" | ")).toStdString();
    // A folded column's widgets go with it; a widget over the name stands above the lines.
    for (QLabel* badge : foldedWidgets)
        EXPECT_FALSE(badge->isVisible());
    for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(table->viewport())) {
        if (!text.text.startsWith(QStringLiteral("Number: ")))
            continue;
        const int row = table->rowAt(int(text.line.center().y()));
        ASSERT_GE(row, 0);
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        EXPECT_TRUE(cell.contains(text.ink.toAlignedRect().center())) << "the line stands in its own row's name cell";
        if (c.host == Host::widget) {
            EXPECT_LE(hostWidgets.at(row)->geometry().bottom(), text.ink.top()) << "the name's widget covers its line";
        }
    }
    // The row is tall enough for the name and its lines.
    const QFontMetrics metrics(table->font());
    EXPECT_GE(table->rowHeight(0), metrics.height() + 2 * QFontMetrics(BC::Typography::caption()).height());

    // Room again: every column has its place, the lines go.
    window.resize(1400, 320);
    table->setGeometry(window.rect());
    settle();
    EXPECT_FALSE(kit->isNarrow());
    EXPECT_FALSE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(3));
    EXPECT_GT(header->sectionSize(2), 0);
    EXPECT_FALSE(rowTexts(table).join(QLatin1Char(' ')).contains(QStringLiteral("Number:")));
    for (QLabel* badge : foldedWidgets)
        EXPECT_TRUE(badge->isVisible());
    // Narrow once more in the small window, wide at the normal size.
    window.resize(620, 320);
    table->setGeometry(window.rect());
    settle();
    EXPECT_TRUE(kit->isNarrow());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
    EXPECT_FALSE(kit->isNarrow());
    EXPECT_FALSE(header->isSectionHidden(2));
}

// A control in a row under the view's edge, reached by the keyboard, comes into view with its
// row; sideways the table stays where it was, the control in view.
TEST_F(DesktopTableNarrowTest, ACellsControlTheKeyboardReachesComesIntoViewWithItsRow) {
    QWidget window;
    auto* table = new QTableWidget(12, 3, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("More")});
    QList<QLineEdit*> notes;
    for (int row = 0; row < 12; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Player %1").arg(row)));
        // In a cell of its own, as a screen lays a control out at its own size in its cell.
        auto* cell = new QWidget;
        auto* note = new QLineEdit(QStringLiteral("note %1").arg(row), cell);
        note->setGeometry(4, 4, 120, 24);
        notes << note;
        table->setCellWidget(row, 1, cell);
    }
    BCDesktopTable::install(table, {.columnWidths = {{0, 160}, {1, 200}, {2, 400}}, .keptColumns = 1});
    ASSERT_TRUE(showAt(window, table, QSize(420, 260)));
    QScrollBar* sideways = table->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    notes.last()->setFocus(Qt::TabFocusReason);
    settle();
    const QRect row = table->visualRect(table->model()->index(11, 1));
    EXPECT_GE(row.top(), 0);
    EXPECT_LE(row.bottom(), table->viewport()->height());
    EXPECT_TRUE(table->viewport()->rect().contains(
        notes.last()->mapTo(table->viewport(), notes.last()->rect().center())));
    EXPECT_EQ(sideways->value(), 0) << "the table scrolled sideways to a control in view";
}

// Narrow with its last column folded, the column the others fold under is the stretched one: it
// takes what the others leave, yet never less than the widgets in its cells (a menu of
// positions), and a wrapping column gives way to it.
TEST_F(DesktopTableNarrowTest, TheStretchedHostKeepsItsCellWidgetsWhole) {
    QWidget window;
    auto* table = new QTableWidget(3, 4, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Position"), QStringLiteral("Came"), QString()});
    QList<QWidget*> menus;
    for (int row = 0; row < 3; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Guest number %1 of the pool").arg(row)));
        auto* cell = new QWidget;
        new QLabel(QStringLiteral("Outside hitter"), cell);
        cell->setMinimumWidth(300);
        menus << cell;
        table->setCellWidget(row, 1, cell);
        table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("3 of 5")));
        table->setItem(row, 3, new QTableWidgetItem(QString()));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    BCDesktopTable* kit = BCDesktopTable::install(table, {.rowLines = 2,
                                                          .fitRowsToContents = true,
                                                          .columnWidths = {{0, 220}, {1, 150}, {2, 140}, {3, 320}},
                                                          .wrapColumns = {0},
                                                          .keptColumns = 1,
                                                          .narrowFolds = {{2, 1}, {3, 0}}});
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    ASSERT_TRUE(showAt(window, table, QSize(620, 420)));
    settle();
    ASSERT_TRUE(kit->isNarrow());
    QHeaderView* header = table->horizontalHeader();
    EXPECT_GE(header->sectionSize(1), 300) << "the host is narrower than the widgets in its cells";
    EXPECT_LE(header->length(), table->viewport()->width());
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    for (QWidget* menu : menus)
        EXPECT_GE(menu->width(), 300);
}

INSTANTIATE_TEST_SUITE_P(Cells, DesktopTableNarrowTest,
                         ::testing::Values(NarrowCase{"texts", Host::text, Folded::text},
                                           NarrowCase{"badgesUnderTexts", Host::text, Folded::widget},
                                           NarrowCase{"textsUnderAWidget", Host::widget, Folded::text},
                                           NarrowCase{"badgesUnderAWidget", Host::widget, Folded::widget}),
                         [](const ::testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

} // namespace desktop_table_narrow_test
