// The desktop table pages' shared table: Tab leaves it and a ring shows its focus, a reload
// keeps the selected row and the scroll position, the sort indicator starts where asked,
// rows grow with the text size and secondary text stays readable on the selection.
#include "design/BCDesktopTable.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <tuple>
#include <memory>
#include <gtest/gtest.h>

namespace desktop_table_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;
using testsupport::ui::waitFor;

// Rows named by their identifiers; a reload is a model reset.
class IdentifiedRows : public QAbstractTableModel {
public:
    explicit IdentifiedRows(QStringList ids) : m_ids(std::move(ids)) {}
    void setIDs(QStringList ids) {
        beginResetModel();
        m_ids = std::move(ids);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_ids.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::UserRole)
            return m_ids.value(index.row());
        if (role == Qt::DisplayRole)
            return QStringLiteral("Row %1").arg(m_ids.value(index.row()));
        return {};
    }

private:
    QStringList m_ids;
};

QStringList numberedIDs(int from, int count) {
    QStringList ids;
    for (int i = from; i < from + count; ++i)
        ids << QStringLiteral("r%1").arg(i);
    return ids;
}

// A window with a field before the table and a button after it.
struct TablePage {
    explicit TablePage(QTableView* view) : table(view) {
        window.resize(420, 300);
        auto* column = new QVBoxLayout(&window);
        before = new QLineEdit;
        column->addWidget(before);
        column->addWidget(table, 1);
        after = new QPushButton(QStringLiteral("After"));
        column->addWidget(after);
    }
    void show() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    QString selectedID() const {
        const QModelIndexList rows = table->selectionModel()->selectedRows(0);
        return rows.isEmpty() ? QString() : rows.first().data(Qt::UserRole).toString();
    }
    void clickRow(int row) {
        table->scrollTo(table->model()->index(row, 0));
        settle();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
    }
    QWidget window;
    QLineEdit* before = nullptr;
    QTableView* table = nullptr;
    QPushButton* after = nullptr;
};

double desktopTableLuminance(QColor c) {
    return (BCDesktopTable::contrast(c, Qt::black) - 1) / 20; // (L + 0.05) / 0.05 - 1 = 20 L
}

class DesktopTableTest : public ViewTest {
protected:
    void TearDown() override {
        BCEnvironment::instance().setPreferredAppearance(QString());
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        ViewTest::TearDown();
    }
};

// Every table the kit takes on has the one table look: no grid between its cells, whatever it
// was made with.
TEST_F(DesktopTableTest, EveryTableTakesTheOneGridlessLook) {
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        QTableWidget table(3, 2);
        table.setShowGrid(grid);
        BCDesktopTable::install(&table, {});
        table.show();
        settle();
        EXPECT_FALSE(table.showGrid());
    }
}

TEST_F(DesktopTableTest, TabAndShiftTabLeaveTheTableAndItsFocusShowsARing) {
    IdentifiedRows rows(numberedIDs(0, 5));
    auto* table = new QTableView;
    table->setModel(&rows);
    TablePage page(table);
    page.show();
    // A table navigates cells with Tab unless told otherwise.
    table->setTabKeyNavigation(true);
    BCDesktopTable::install(table);
    const QPoint edge(1, table->height() / 2);
    const QColor unfocused = table->grab().toImage().pixelColor(edge);

    table->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitFor([&] { return table->hasFocus(); }));
    settle();
    const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme(table));
    const QColor focused = table->grab().toImage().pixelColor(edge);
    EXPECT_NE(focused, unfocused);
    EXPECT_LT(BCDesktopTable::contrast(focused, ring), 1.3) << focused.name().toStdString();

    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(page.after->hasFocus());
    table->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(page.before->hasFocus());
}

TEST_F(DesktopTableTest, AReloadKeepsTheSelectedRowAndTheScrollPosition) {
    struct Case {
        const char* name;
        // Makes the table, and reloads it with one row more above the others.
        std::function<QTableView*()> make;
        std::function<void(QTableView*)> reload;
    };
    IdentifiedRows model(numberedIDs(10, 60));
    const auto fill = [](QTableWidget* widget, const QStringList& ids) {
        widget->setRowCount(int(ids.size()));
        for (int row = 0; row < ids.size(); ++row) {
            auto* item = new QTableWidgetItem(QStringLiteral("Row ") + ids.at(row));
            item->setData(Qt::UserRole, ids.at(row));
            widget->setItem(row, 0, item);
        }
    };
    const Case cases[] = {
        {"model reset",
         [&] {
             auto* view = new QTableView;
             view->setModel(&model);
             return view;
         },
         [&](QTableView*) { model.setIDs(numberedIDs(9, 61)); }},
        {"cell by cell",
         [&] {
             auto* widget = new QTableWidget(0, 2);
             fill(widget, numberedIDs(10, 60));
             return widget;
         },
         [&](QTableView* view) {
             const BCDesktopTable::Reload keep(BCDesktopTable::of(view));
             fill(static_cast<QTableWidget*>(view), numberedIDs(9, 61));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TablePage page(c.make());
        BCDesktopTable::install(page.table);
        page.show();
        page.clickRow(30);
        ASSERT_EQ(page.selectedID(), "r40");
        QScrollBar* scroll = page.table->verticalScrollBar();
        scroll->setValue(25);
        ASSERT_EQ(scroll->value(), 25);
        c.reload(page.table);
        settle();
        EXPECT_EQ(page.selectedID(), "r40");
        EXPECT_EQ(scroll->value(), 25);
    }
}

TEST_F(DesktopTableTest, TheSortIndicatorStartsWhereTheScreenSays) {
    IdentifiedRows rows(numberedIDs(0, 3));
    auto* table = new QTableView;
    table->setModel(&rows);
    TablePage page(table);
    BCDesktopTable::install(table, {.sortColumn = 1, .sortOrder = Qt::DescendingOrder});
    page.show();
    EXPECT_TRUE(table->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A title's click sorts by its column; the sort key does the same with the keyboard in that
// column: the screen hears the same clicks and the indicator flips alike.
TEST_F(DesktopTableTest, TheSortKeySortsByTheCurrentColumnAsItsTitlesClickDoes) {
    using Sorted = std::tuple<int, int, Qt::SortOrder>; // the title clicked, the indicator's column and order
    const auto sortBy = [](bool byKey, const QList<int>& columns) {
        IdentifiedRows rows(numberedIDs(0, 3));
        QList<Sorted> heard;
        auto* table = new QTableView;
        table->setModel(&rows);
        TablePage page(table);
        BCDesktopTable::install(table, {.sortColumn = 0});
        QHeaderView* header = table->horizontalHeader();
        QObject::connect(header, &QHeaderView::sectionClicked, table, [&](int column) {
            heard.append({column, header->sortIndicatorSection(), header->sortIndicatorOrder()});
        });
        page.show();
        table->setFocus();
        for (const int column : columns) {
            if (byKey) {
                table->setCurrentIndex(rows.index(1, column));
                QTest::keyClick(table, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
            }
            settle();
        }
        return heard;
    };
    const QList<int> columns{1, 1, 0};
    const QList<Sorted> byPointer = sortBy(false, columns);
    ASSERT_EQ(byPointer.size(), columns.size());
    EXPECT_EQ(sortBy(true, columns), byPointer);
}

TEST_F(DesktopTableTest, RowsReachTheTablesFrame) {
    IdentifiedRows rows(numberedIDs(0, 3));
    auto* table = new QTableView;
    table->setModel(&rows);
    TablePage page(table);
    BCDesktopTable::install(table, {.columnWidths = {{0, 60}}});
    page.window.resize(900, 400);
    page.show();
    const QHeaderView* header = table->horizontalHeader();
    const int last = header->count() - 1;
    EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), table->viewport()->width());
}

TEST_F(DesktopTableTest, RowsGrowWithTheTextSize) {
    auto* table = new QTableWidget(3, 2);
    for (int row = 0; row < 3; ++row)
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Two lines\nof text")));
    TablePage page(table);
    const BCDesktopTable::Options options{.rowLines = 2, .rowPadding = 8, .minimumRowHeight = 30};
    BCDesktopTable::install(table, options);
    page.show();
    const int normal = table->rowHeight(1);
    table->hideRow(2); // a row hidden meanwhile comes back at the grown height
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    const int lineHeight = QFontMetrics(table->font()).lineSpacing();
    EXPECT_GE(table->rowHeight(1), 2 * lineHeight + options.rowPadding);
    EXPECT_GT(table->rowHeight(1), normal);
    table->showRow(2);
    EXPECT_EQ(table->rowHeight(2), table->rowHeight(1));
    // New rows come in at the grown height too.
    table->setRowCount(5);
    EXPECT_GE(table->rowHeight(4), 2 * lineHeight + options.rowPadding);
}

// The width a cell's painted text needs, as its delegate measures it at the table's font.
int desktopTableCellNeeds(QTableView* table, int row, int column) {
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.font = table->font();
    option.rect = table->visualRect(table->model()->index(row, column));
    option.widget = table;
    const QModelIndex index = table->model()->index(row, column);
    return table->itemDelegateForIndex(index)->sizeHint(option, index).width();
}

TEST_F(DesktopTableTest, ColumnsAndRowsGrowWithTheTextSizeAndHoldTheirCells) {
    // Columns of texts, of a cell widget whose text wraps, a text that elides by design, and
    // a last column that fills the rest, each measured for the normal size.
    auto* table = new QTableWidget(3, 4);
    table->setHorizontalHeaderLabels({QStringLiteral("Day"), QStringLiteral("Fine"), QStringLiteral("Note"),
                                      QStringLiteral("Actions")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    const QString note = QStringLiteral("A note much longer than its column holds at any size, read in full elsewhere");
    for (int row = 0; row < 3; ++row) {
        auto* day = new QTableWidgetItem(QStringLiteral("Tue 29"));
        day->setData(Qt::UserRole, QString::number(row));
        table->setItem(row, 0, day);
        auto* fine = new BCTextLabel(QStringLiteral("Missed training without notice, the second time this month, "
                                                    "after the reminder in the team chat"),
                                     [] { return BC::Typography::body(); }, BC::Desktop::Colors::text);
        fine->setWordWrap(true);
        table->setCellWidget(row, 1, fine);
        auto* noteItem = new QTableWidgetItem(note);
        noteItem->setToolTip(note);
        table->setItem(row, 2, noteItem);
        if (row == 0)
            continue; // a row as tall as its wrapping text alone
        auto* actions = new QWidget;
        auto* line = new QHBoxLayout(actions);
        line->addWidget(new QPushButton(QStringLiteral("Make team member")));
        line->addWidget(new QPushButton(QStringLiteral("Remove")));
        table->setCellWidget(row, 3, actions);
    }
    TablePage page(table);
    page.window.resize(900, 400);
    const QList<std::pair<int, int>> widths{{0, 80}, {1, 240}, {2, 120}, {3, 300}};
    BCDesktopTable::install(table, {.fitRowsToContents = true, .columnWidths = widths});
    page.show();
    // The normal size keeps the widths it was given.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(table->columnWidth(column), widths.at(column).second) << column;
    auto* fine = static_cast<QLabel*>(table->cellWidget(0, 1));
    EXPECT_GE(fine->height(), fine->heightForWidth(fine->width()));
    const int normalRow = table->rowHeight(0);

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    const double grown = BC::typeScale(BC::DynamicTypeSize::accessibility5);
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(table->columnWidth(column), header->sectionSizeHint(column));
        EXPECT_LE(table->columnWidth(column), std::ceil(widths.at(column).second * grown));
    }
    EXPECT_GE(table->columnWidth(0), desktopTableCellNeeds(table, 0, 0));
    // The elided note grows no more than the text did.
    EXPECT_GT(table->columnWidth(2), 120);
    EXPECT_LT(table->columnWidth(2), desktopTableCellNeeds(table, 0, 2));
    // Every button gets its title's room, and the wrapping text its height.
    for (QPushButton* button : table->cellWidget(1, 3)->findChildren<QPushButton*>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    EXPECT_GE(fine->height(), fine->heightForWidth(fine->width()));
    EXPECT_GT(table->rowHeight(0), normalRow);

    // A width the user drags stays through a change of text size.
    header->resizeSection(1, 500);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
    EXPECT_EQ(table->columnWidth(1), 500);
    EXPECT_EQ(table->columnWidth(0), 80);
}

TEST_F(DesktopTableTest, AColumnOfCellWidgetsIsNeverNarrowerThanTheyNeed) {
    // A row's actions in a column whose width for the normal size is less than its buttons
    // need, stretched or not, in a table narrower than its columns (it scrolls sideways): the
    // column takes the buttons' room, so none is squeezed and cut.
    for (const bool stretched : {true, false}) {
        SCOPED_TRACE(stretched);
        auto* table = new QTableWidget(2, 3);
        table->horizontalHeader()->setStretchLastSection(stretched);
        for (int row = 0; row < 2; ++row) {
            auto* name = new QTableWidgetItem(QStringLiteral("Lena"));
            name->setData(Qt::UserRole, QString::number(row));
            table->setItem(row, 0, name);
            for (const int column : {1, 2}) {
                auto* actions = new QWidget;
                auto* line = new QHBoxLayout(actions);
                line->addWidget(new QPushButton(QStringLiteral("Guest link…")));
                line->addWidget(new QPushButton(QStringLiteral("Make team member")));
                line->addWidget(new QPushButton(QStringLiteral("Remove")));
                table->setCellWidget(row, column, actions);
            }
        }
        TablePage page(table);
        page.window.resize(400, 300);
        BCDesktopTable::install(table, {.fitRowsToContents = true, .columnWidths = {{0, 200}, {1, 120}, {2, 120}}});
        page.show();
        settle();
        for (const int column : {1, 2})
            for (QPushButton* button : table->cellWidget(1, column)->findChildren<QPushButton*>())
                EXPECT_GE(button->width(), button->sizeHint().width()) << column << " " << button->text().toStdString();
    }
}

TEST_F(DesktopTableTest, TheWidestCellWidgetCountsWhereverItsRowIs) {
    // A narrow widget at the top and the widest in the last row; painted cells between them.
    // The column is as wide as the last row's widget needs, and once that widget goes it
    // fits the one left.
    auto* table = new QTableWidget(6, 3);
    for (int row = 0; row < 6; ++row) {
        auto* name = new QTableWidgetItem(QStringLiteral("Lena"));
        name->setData(Qt::UserRole, QString::number(row));
        table->setItem(row, 0, name);
    }
    table->setCellWidget(0, 1, new QPushButton(QStringLiteral("Go")));
    auto* widest = new QPushButton(QStringLiteral("Make every one of them team members"));
    table->setCellWidget(5, 1, widest);
    TablePage page(table);
    page.window.resize(400, 300);
    BCDesktopTable::install(table, {.columnWidths = {{0, 120}, {1, 60}, {2, 80}}});
    page.show();
    settle();
    const int widestNeeds = widest->minimumSizeHint().width();
    EXPECT_GE(table->columnWidth(1), widestNeeds);
    table->removeCellWidget(5, 1);
    BCDesktopTable::of(table)->fitRows();
    EXPECT_LT(table->columnWidth(1), widestNeeds);
    EXPECT_GE(table->columnWidth(1), table->cellWidget(0, 1)->minimumSizeHint().width());
}

TEST_F(DesktopTableTest, WrappingColumnsGiveRoomSoTheLastColumnStaysInView) {
    auto* table = new QTableWidget(2, 3);
    table->setHorizontalHeaderLabels({QStringLiteral("Team"), QStringLiteral("Coach"), QStringLiteral("Members")});
    for (int row = 0; row < 2; ++row) {
        auto* team = new QTableWidgetItem(QStringLiteral("First Team"));
        team->setData(Qt::UserRole, QString::number(row));
        table->setItem(row, 0, team);
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Sam Whitaker")));
        auto* members = new QTableWidgetItem(QStringLiteral("10"));
        members->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 2, members);
    }
    TablePage page(table);
    page.window.resize(620, 400);
    BCDesktopTable::install(table, {.fitRowsToContents = true,
                                    .columnWidths = {{0, 220}, {1, 260}, {2, 80}},
                                    .wrapColumns = {1, 0}});
    page.show();
    EXPECT_EQ(table->columnWidth(1), 260);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    // The member counts end inside the table; the names wrap between words, never inside one.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
    const QFontMetrics metrics(table->font());
    EXPECT_GT(table->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Whitaker")));
    EXPECT_GE(table->rowHeight(0), 2 * metrics.height());
}

// A stretched column of wrapping names narrowed as the window is: its rows grow to the
// lines the names wrap onto, and grow back shorter when it widens.
TEST_F(DesktopTableTest, RowsFollowAStretchedWrappingColumnAsTheWindowNarrows) {
    auto* table = new QTableWidget(2, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("State")});
    table->setWordWrap(true);
    for (int row = 0; row < 2; ++row) {
        auto* name = new QTableWidgetItem(QStringLiteral("Sam Whitaker\nFirst Team, Under 18, Youth"));
        name->setData(Qt::UserRole, QString::number(row));
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Valid")));
    }
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TablePage page(table);
    page.window.resize(700, 400);
    BCDesktopTable::install(table, {.rowLines = 2, .fitRowsToContents = true, .columnWidths = {{1, 90}}});
    page.show();
    const int wide = table->rowHeight(0);
    const auto fits = [&] {
        for (int row = 0; row < 2; ++row)
            if (table->rowHeight(row) < static_cast<QAbstractItemView*>(table)->sizeHintForRow(row))
                return false;
        return true;
    };
    EXPECT_TRUE(fits());
    for (const int width : {500, 330, 240, 160}) {
        page.window.resize(width, 400);
        settle();
        EXPECT_TRUE(waitFor(fits)) << width << " wide: rows of " << table->rowHeight(0) << " for "
                                   << static_cast<QAbstractItemView*>(table)->sizeHintForRow(0);
    }
    EXPECT_GT(table->rowHeight(0), wide);
    page.window.resize(700, 400);
    EXPECT_TRUE(waitFor([&] { return table->rowHeight(0) == wide; })) << table->rowHeight(0);
}

// A screen that closes with its table focused: the table's last events (its focus leaving,
// its viewport and ring going) come while it is destroyed and are left alone. The sanitized
// run reports a member call on the half-destroyed table otherwise.
TEST_F(DesktopTableTest, AFocusedTableClosesWithItsScreen) {
    IdentifiedRows rows(numberedIDs(0, 5));
    auto page = std::make_unique<TablePage>(new QTableView);
    page->table->setModel(&rows);
    QPointer<QTableView> table = page->table;
    BCDesktopTable::install(table, {.columnWidths = {{0, 160}, {1, 160}}, .wrapColumns = {0}});
    page->show();
    table->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitFor([&] { return table->hasFocus(); }));
    page.reset();
    EXPECT_TRUE(table.isNull());
}

TEST_F(DesktopTableTest, SecondaryTextReadsOnTheSelectionInBothAppearances) {
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        auto* table = new QTableWidget(3, 2);
        for (int row = 0; row < 3; ++row) {
            auto* item = new QTableWidgetItem(QStringLiteral("Row"));
            item->setData(Qt::UserRole, QString::number(row));
            table->setItem(row, 0, item);
            table->setCellWidget(row, 1,
                                 new BCTextLabel(QStringLiteral("Issued 3 days ago"),
                                                 [] { return BC::Typography::body(); },
                                                 BC::Desktop::Colors::textSecondary));
        }
        table->setColumnWidth(1, 220);
        TablePage page(table);
        BCDesktopTable::install(table);
        page.show();
        page.clickRow(1);
        settle();
        ASSERT_EQ(page.selectedID(), "1");
        const QImage image = table->viewport()->grab().toImage();
        const QRect cell = table->visualRect(table->model()->index(1, 1));
        const QColor fill = image.pixelColor(cell.right() - 2, cell.top() + 2);
        // The selection is drawn, and the text's darkest (or lightest) pixel reads on it.
        EXPECT_NE(fill, image.pixelColor(table->visualRect(table->model()->index(0, 1)).right() - 2,
                                         table->visualRect(table->model()->index(0, 1)).top() + 2));
        double best = 1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                best = std::max(best, BCDesktopTable::contrast(image.pixelColor(x, y), fill));
        EXPECT_GE(best, 4.5) << "fill " << fill.name().toStdString() << " luminance "
                             << desktopTableLuminance(fill);
        page.window.close();
    }
}

// A table a screen builds before giving it a parent (and which is polished then, as a window
// of its own) takes the colours of the window it is shown in, and follows a switch of
// appearance while it shows: it kept the light base it was built on, under dark-scheme text.
TEST_F(DesktopTableTest, ATableBuiltWithoutAParentFollowsASwitchOfAppearance) {
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
    auto* table = new QTableWidget(2, 1);
    table->ensurePolished();
    BCDesktopTable::install(table);
    TablePage page(table);
    page.show();
    const auto colour = [](const QWidget& widget, QPalette::ColorRole role) {
        return widget.palette().color(QPalette::Active, role).name().toStdString();
    };
    EXPECT_EQ(colour(*table, QPalette::Base), colour(page.window, QPalette::Base));
    const std::string light = colour(*table, QPalette::Base);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    ASSERT_EQ(BCEnvironment::instance().colorScheme(table), BCColorScheme::dark);
    EXPECT_NE(colour(*table, QPalette::Base), light);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::Text})
        EXPECT_EQ(colour(*table, role), colour(page.window, role)) << role;
    // The selection keeps the kit's fill, in the new appearance.
    EXPECT_EQ(colour(*table, QPalette::Highlight), BCDesktopTable::selectionFill(table).name().toStdString());
}

// A table whose columns fit what they show settles: at any width it stops resizing its
// sections once laid out. Fitting the stretched last column to its content resized it, the
// stretch widened it again, and each resize queued the next fit; a column that wraps was
// widened to its width and narrowed again on every fit. Either page used a core while
// nobody touched it.
TEST_F(DesktopTableTest, FittedColumnsSettleAtEveryWidth) {
    struct Case {
        const char* what;
        BCDesktopTable::Options options;
        int stretchedLeast;
    };
    const Case cases[] = {
        {"columns fitted to their content, the last one also given a width",
         {.fitRowsToContents = true, .contentColumns = {{0, 180}, {1, 56}, {2, 84}, {3, 84}}, .columnWidths = {{3, 120}}},
         120},
        {"columns given widths, two of which wrap where the table is narrow",
         {.rowLines = 2,
          .fitRowsToContents = true,
          .contentColumns = {{1, 56}},
          .columnWidths = {{0, 180}, {2, 190}, {3, 150}},
          .wrapColumns = {2, 0}},
         150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* table = new QTableWidget(4, 4);
        table->setWordWrap(true);
        table->setHorizontalHeaderLabels({QStringLiteral("Player"), QStringLiteral("#"), QStringLiteral("Note"),
                                          QStringLiteral("Status")});
        for (int row = 0; row < 4; ++row) {
            auto* name = new QTableWidgetItem(QStringLiteral("Lena Hartmann of the First Team"));
            name->setData(Qt::UserRole, QString::number(row));
            table->setItem(row, 0, name);
            table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("4.5")));
            table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("Late for the warm-up before the match")));
            table->setItem(row, 3, new QTableWidgetItem(QStringLiteral("Paid")));
        }
        TablePage page(table);
        BCDesktopTable::install(table, c.options);
        int resizes = 0;
        QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, table, [&] { ++resizes; });
        page.show();
        for (const int width : {420, 1440, 1600, 300, 900}) {
            page.window.resize(width, 300);
            settle();
            resizes = 0;
            for (int turn = 0; turn < 50; ++turn)
                QCoreApplication::processEvents();
            EXPECT_EQ(resizes, 0) << width;
            // The stretched column still fills the table, and never shows less than it needs.
            EXPECT_GE(table->horizontalHeader()->length(), table->viewport()->width()) << width;
            EXPECT_GE(table->columnWidth(3), c.stretchedLeast) << width;
        }
    }
}

} // namespace desktop_table_test
