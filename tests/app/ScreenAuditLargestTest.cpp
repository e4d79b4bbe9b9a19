// The audit's checks of the largest text in the smallest window, each against a small main window
// laid out as a faulty screen was and as it should be: a table's columns past its view, a table
// scrolling in a scrolling page, a header the page scrolls away, a pane scrolling with no bar, a
// text a word a line, a text starting with a separator, a toolbar in four rows.
#include "ScreenAudit.h"

#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

// The type size belongs to one shared BCEnvironment, not to a window, so a case that sets it would
// otherwise leave it changed for the tests that run next.
class ScreenAuditLargest : public ViewTest {
protected:
    // Runs even when an ASSERT has ended the test early, so the size goes back to large after a
    // failure too.
    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        ViewTest::TearDown();
    }
};

// The table asks for columns times columnWidth pixels: 6 by 260 is 1560, past a 1000 px window,
// while 6 by 120 is 720 and fits. It is returned without a parent, so the caller must put it in a
// layout or a widget that owns it.
QTableWidget* figuresTable(int rows, int columns, int columnWidth) {
    auto* table = new QTableWidget(rows, columns);
    QStringList titles;
    // Only the last column is "Where", so a fault that names it can only be about the column
    // farthest right.
    for (int column = 0; column < columns; ++column)
        titles << (column == columns - 1 ? QStringLiteral("Where") : QStringLiteral("Col %1").arg(column));
    table->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows; ++r)
        for (int column = 0; column < columns; ++column)
            table->setItem(r, column, new QTableWidgetItem(QString::number(r * 10 + column)));
    BCDesktopTable::Options options;
    for (int column = 0; column < columns; ++column)
        options.columnWidths.append({column, columnWidth});
    // The install matters to the audit: checkLargestRows passes over a table for which
    // BCDesktopTable::of gives nothing.
    BCDesktopTable::install(table, options);
    return table;
}

QLabel* wrapped(const QString& text, int width) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // A fixed width, since the window's layout would otherwise stretch the label and undo the line
    // breaks a case depends on.
    label->setFixedWidth(width);
    return label;
}

// A toolbar of eight buttons, `perRow` a row.
QWidget* toolbar(int perRow) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("hall-toolbar"));
    auto* grid = new QGridLayout(bar);
    // Fills row by row: with perRow 2, button 5 goes to row 2, column 1, and eight buttons make
    // four rows; with perRow 4 they make two. perRow must not be 0.
    for (int i = 0; i < 8; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("Act %1").arg(i)), i / perRow, i % perRow);
    return bar;
}

// A page that scrolls down, holding `inside` under a tall text.
QScrollArea* scrollingPage(QWidget* inside, int above) {
    auto* page = new QScrollArea;
    // The content takes the view's width but never shrinks below its minimum height, so the page
    // scrolls down once the text and `inside` need more height than the view has.
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* tall = new QLabel(QStringLiteral("Season"));
    tall->setMinimumHeight(above);
    column->addWidget(tall);
    column->addWidget(inside);
    page->setWidget(content);
    return page;
}

// Each case builds one page in its own window and expects either no largest fault or exactly one.
// Most faulty layouts have a near twin that must pass, so a check that is too eager fails here as
// well as one that misses.
TEST_F(ScreenAuditLargest, FaultsEachLayoutThatFailsTheLargestTextInTheSmallestWindow) {
    struct Case {
        const char* name;
        // A function rather than a widget, so the page is built inside the loop, after the case's
        // type size is set.
        std::function<QWidget*()> build; // the window's page
        BC::DynamicTypeSize size = BC::DynamicTypeSize::accessibility5;
        QSize window{1000, 640};
        // Only a part of the fault's line, so the pixel counts that follow it may differ with the
        // fonts.
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"columns past the view", [] { return figuresTable(4, 6, 260); }, BC::DynamicTypeSize::accessibility5, {1000, 640},
         QStringLiteral("\"Where\" (")},
        {"columns in view", [] { return figuresTable(4, 6, 120); }, BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
        {"the figure it names in view",
         [] {
             QTableWidget* table = figuresTable(4, 6, 260);
             // Column 1 spans about 260 to 520 px, in view, so the columns past the view are no
             // fault here.
             table->setProperty("bc.figureColumns", QVariantList{1});
             return table;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
        {"the figure it names past the view",
         [] {
             QTableWidget* table = figuresTable(4, 6, 260);
             // Column 5 starts at about 1300 px, past the 1000 px window.
             table->setProperty("bc.figureColumns", QVariantList{5});
             return table;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("\"Where\" (")},
        {"sorted column past a matrix's view",
         [] {
             QTableWidget* table = figuresTable(4, 12, 160);
             // Turned on only after the items are in, as a sorting table can move a row while it
             // is being filled.
             table->setSortingEnabled(true);
             table->sortByColumn(11, Qt::DescendingOrder);
             return table;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("which it is sorted by")},
        {"a matrix scrolls sideways", [] { return figuresTable(4, 12, 160); }, BC::DynamicTypeSize::accessibility5,
         {1000, 640}, {}},
        {"at the normal text", [] { return figuresTable(4, 6, 260); }, BC::DynamicTypeSize::large, {1000, 640}, {}},
        {"in a larger window", [] { return figuresTable(4, 6, 260); }, BC::DynamicTypeSize::accessibility5, {1280, 800},
         {}},
        {"a table scrolling in a scrolling page",
         [] {
             QTableWidget* table = figuresTable(40, 3, 100);
             // Forty rows do not fit in 300 px, so the table scrolls; with the 500 px text above
             // it, the page must scroll too.
             table->setFixedHeight(300);
             return scrollingPage(table, 500);
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("inside the page")},
        {"a header scrolling away with the page",
         [] {
             QTableWidget* table = figuresTable(30, 3, 100);
             // Tall enough for all 30 rows and the header, so the table itself has nothing to
             // scroll and only the page moves.
             table->setFixedHeight(30 * table->verticalHeader()->defaultSectionSize() + 120);
             return scrollingPage(table, 200);
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("header scrolls away with the page")},
        {"a table whose page does not scroll",
         [] {
             QTableWidget* table = figuresTable(40, 3, 100);
             return table;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
        {"a pane scrolling with no bar",
         [] {
             auto* pane = new QScrollArea;
             pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto* wide = new QLabel(QStringLiteral("Court"));
             wide->setMinimumSize(1600, 100);
             pane->setWidget(wide);
             return pane;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("scrolls") + QStringLiteral(" ")},
        {"a text a word a line", [] { return wrapped(QStringLiteral("From a pack"), 40); },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("\"From\" / \"a\" / \"pack\"")},
        {"a text on one line", [] { return wrapped(QStringLiteral("From a pack"), 600); },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
        {"a text starting with a separator", [] { return wrapped(QStringLiteral("· entered by hand"), 600); },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("starts with a separator")},
        {"a line starting with a separator",
         [] {
             QLabel* label = wrapped(QStringLiteral("Referees entered by hand · cup matches"), 10);
             // Measured in the label's own font with 2 px to spare: the words before the separator
             // fit, the separator does not, and so it starts the second line.
             label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Referees entered by hand ")) + 2);
             return label;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("line \"· cup matches\"")},
        {"a separator following a title on its line",
         [] {
             auto* line = new QWidget;
             auto* row = new QHBoxLayout(line);
             row->addWidget(new QLabel(QStringLiteral("Referee duties")));
             row->addWidget(new QLabel(QStringLiteral("· entered by hand")));
             // Takes up the spare width, so the second label stays right beside the title.
             row->addStretch(1);
             return line;
         },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
        {"a separator between texts", [] { return wrapped(QStringLiteral("Referees · entered by hand"), 900); },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
        {"a toolbar in four rows",
         [] { return toolbar(2); },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, QStringLiteral("stand in 4 rows")},
        {"a toolbar in two rows",
         [] { return toolbar(4); },
         BC::DynamicTypeSize::accessibility5, {1000, 640}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before build(), as some builders measure row heights or text while they run.
        BCEnvironment::instance().setTypeSize(c.size);
        auto window = std::make_unique<QMainWindow>();
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        column->addWidget(c.build(), 1);
        window->setCentralWidget(central);
        window->resize(c.window);
        window->show();
        // An unshown window would prove nothing: checkLargestRows skips widgets that are not
        // visible, so the cases without a fault would pass unchecked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();
        // A new auditor for each case, since faults gather in it.
        screenaudit::Auditor auditor;
        auditor.screen = QSize(1280, 800);
        auditor.audit(window.get(), QStringLiteral("test"), QString::fromLatin1(c.name));
        QStringList faults;
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == Check::largest)
                faults << f.line();
        if (c.faultHolds.isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        } else {
            // Stops the test here, because first() below needs a fault to read.
            ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(faults.first().contains(c.faultHolds)) << faults.first().toStdString();
        }
    }
}

} // namespace
