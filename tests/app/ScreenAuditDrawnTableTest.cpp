// The audit's table checks on a table drawn by one surface (the calendar's): each finds on the
// surface the fault it finds on an item-view table, and nothing where the surface has none.
#include "ScreenAuditCase.h"

#include "design/BCFeedback.h"
#include "design/BCSideArea.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditDrawnTable : public ViewTest {};

// The calendar's columns, with `rows` events.
std::unique_ptr<QStandardItemModel> calendarRows(int rows) {
    auto model = std::make_unique<QStandardItemModel>(rows, 7);
    model->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Event"), QStringLiteral("Your response"),
                                      QStringLiteral("Going"), QStringLiteral("Maybe"), QStringLiteral("Not going"),
                                      QStringLiteral("Where")});
    for (int row = 0; row < rows; ++row) {
        const QStringList cells{QStringLiteral("Tue, Mar %1\n18:00").arg(row + 3), QStringLiteral("Training"),
                                QStringLiteral("No response"), QStringLiteral("1"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("Main hall")};
        for (int column = 0; column < 7; ++column)
            model->setItem(row, column, new QStandardItem(cells[column]));
    }
    return model;
}

TEST_F(ScreenAuditDrawnTable, TheTableChecksFindTheirFaultsOnADrawnTable) {
    struct Case {
        const char* name;
        const char* kind; // what the check's faults say
        int rows;
        QSize page;
        std::function<void(DesktopCalendarTable&)> change;
        bool paneBeside = false;
        QSize screen = QSize(1280, 800);
        QString faultHolds = {}; // empty: no fault
    };
    const Case cases[] = {
        {"cells fit", "needs", 4, QSize(1100, 400), {}},
        {"a date cut in a narrowed column", "needs", 1, QSize(1100, 400),
         [](DesktopCalendarTable& t) { t.setColumnWidth(0, 60); }, false, QSize(1280, 800), QStringLiteral("cell 0,0")},
        {"rows shown", "at once", 12, QSize(1100, 400), {}},
        {"a table squeezed to a row", "at once", 12, QSize(1100, 90), {}, false, QSize(1280, 800),
         QStringLiteral("holds 12 rows and shows 1")},
        {"the date kept scrolled sideways", "first columns", 4, QSize(500, 400),
         [](DesktopCalendarTable& t) { t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum()); }},
        // Half the view is less than a line of its text: the date would show no more than its "…".
        {"too narrow to keep the date", "first columns", 4, QSize(60, 400),
         [](DesktopCalendarTable& t) {
             QFont font = t.font();
             font.setPixelSize(48);
             t.setFont(font);
             t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum());
         },
         false,
         QSize(1280, 800), QStringLiteral("loses its first columns")},
        {"figures past the view beside a pane", "side pane", 4, QSize(720, 400), {}, true, QSize(1000, 640),
         QStringLiteral("beside it keeps")},
        {"figures in view beside a pane", "side pane", 4, QSize(1400, 400), {}, true, QSize(1000, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QStandardItemModel> model = calendarRows(c.rows);
        auto page = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(page.get());
        row->setContentsMargins(0, 0, 0, 0);
        auto* table = new DesktopCalendarTable;
        table->setModel(model.get());
        row->addWidget(table, 1);
        if (c.paneBeside) {
            auto* pane = new BCSideArea;
            pane->setPage(new QLabel(QStringLiteral("Team totals")));
            pane->setFixedWidth(290);
            row->addWidget(pane);
        }
        page->resize(c.page);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        testsupport::ui::settle();
        if (c.change)
            c.change(*table);
        testsupport::ui::settle();
        const QString kind = QString::fromLatin1(c.kind);
        screenaudit::expectCaseFault(page.get(), c.screen, c.name,
                                     [&](const screenaudit::Fault& f) { return f.detail.contains(kind); }, c.faultHolds);
    }
}

// A surface that marks, with the keyboard on it, a cell of the last row besides its current cell.
class MarksAStrayCell : public DesktopCalendarTable {
protected:
    void paintEvent(QPaintEvent* event) override {
        DesktopCalendarTable::paintEvent(event);
        if (!hasFocus() || !model())
            return;
        QPainter painter(viewport());
        painter.setPen(QPen(Qt::blue, 2));
        const int last = model()->rowCount() - 1;
        painter.drawRect(cellRect(last, model()->columnCount() - 1).adjusted(2, 2, -3, -3));
    }
};

// The naming check on drawn tables: the cell a table reports focused is the one it marks, as
// the keyboard comes (its ring round the whole table is the table's, with or without a row
// chosen) and as an arrow moves it, where the arrow scrolls the table sideways or the row it
// chooses opens a pane beside it; a table that marks another cell is faulted. The ring and
// drawn rows checks read the ring round the whole table as the table's and the current cell
// inside it as its row's mark.
TEST_F(ScreenAuditDrawnTable, TheFocusChecksFindTheCellADrawnTableMarks) {
    struct Case {
        const char* name;
        QSize page;
        int selected; // none: -1
        bool paneOnChoice = false;
        bool stray = false;
        QString namedFault = {}; // empty: none
        QString ringFault = {};  // of the ring and drawn rows checks; empty: none
    };
    const Case cases[] = {
        {"no row chosen: the table rings itself", QSize(1100, 400), -1},
        {"a row chosen", QSize(1100, 400), 1},
        {"narrow: an arrow scrolls it sideways", QSize(260, 400), 2},
        {"the row an arrow chooses opens or closes a pane beside it", QSize(1100, 400), -1, true},
        {"a row chosen, another cell marked too", QSize(1100, 400), 1, false, true,
         QStringLiteral("focused at"), QStringLiteral("draws its ring at")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QStandardItemModel> model = calendarRows(4);
        auto page = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(page.get());
        row->setContentsMargins(0, 0, 0, 0);
        DesktopCalendarTable* table = c.stray ? new MarksAStrayCell : new DesktopCalendarTable;
        table->setAccessibleName(QStringLiteral("Events"));
        table->setModel(model.get());
        row->addWidget(table, 1);
        if (c.paneOnChoice) {
            auto* pane = new QLabel(QStringLiteral("The event"));
            pane->setFixedWidth(320);
            pane->hide();
            row->addWidget(pane);
            QObject::connect(table, &BCPaintedTable::rowChosen, pane, [pane] { pane->setVisible(!pane->isVisible()); });
        }
        page->resize(c.page);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        table->setSelectedRow(c.selected);
        testsupport::ui::settle();
        screenaudit::expectCaseFault(
            page.get(), QSize(1280, 800), c.name, [](const screenaudit::Fault& f) { return f.check == Check::named; },
            c.namedFault);
        table->setSelectedRow(c.selected);
        testsupport::ui::settle();
        screenaudit::expectCaseFault(
            page.get(), QSize(1280, 800), c.name,
            [](const screenaudit::Fault& f) { return f.check == Check::ring || f.check == Check::drawnRows; },
            c.ringFault);
    }
}

// A surface that leaves the arrows unanswered: its selection never moves.
class DeafToArrows : public DesktopCalendarTable {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
            event->accept();
        else
            DesktopCalendarTable::keyPressEvent(event);
    }
};

// The keys' and the row menu's checks on drawn tables: the arrows must move a selection that
// shows, and a row with a menu the pointer opens opens it from the Menu key and Shift+F10 and
// opens on Return.
TEST_F(ScreenAuditDrawnTable, TheKeysAndRowMenuChecksFindTheirFaultsOnDrawnTables) {
    const std::unique_ptr<QStandardItemModel> model = calendarRows(4);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    const auto surface = [&](DesktopCalendarTable* table, const char* name, bool menu, bool opens) {
        table->setObjectName(QString::fromLatin1(name));
        table->setModel(model.get());
        table->setSelectedRow(0);
        if (menu)
            QObject::connect(table, &DesktopCalendarTable::rowMenuRequested, table, [table](int, const QPoint& at) {
                auto* shown = new QMenu(table);
                shown->setAttribute(Qt::WA_DeleteOnClose);
                shown->addAction(QStringLiteral("Open event"));
                shown->popup(at);
            });
        if (opens)
            QObject::connect(table, &DesktopCalendarTable::rowActivated, table, [] {});
        column->addWidget(table);
    };
    surface(new DesktopCalendarTable, "whole", true, true);
    surface(new DesktopCalendarTable, "noMain", true, false);
    surface(new DeafToArrows, "deaf", false, false);
    window.resize(1000, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("drawn tables"));
    QMap<QString, QStringList> found;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == Check::rowMenu || f.check == Check::keys)
            found[f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1)] << f.line();
    EXPECT_EQ(QStringList(found.keys()), (QStringList{QStringLiteral("deaf"), QStringLiteral("noMain")}));
    const auto says = [&](const char* name, const char* what) {
        const QStringList lines = found.value(QString::fromLatin1(name));
        EXPECT_TRUE(lines.size() == 1 && lines.first().contains(QString::fromUtf8(what))) << name << ": "
                                                                                          << lines.join('\n').toStdString();
    };
    says("noMain", "Return does nothing");
    says("deaf", "the arrows move a current row no one sees");
}

// A name cut to a few letters in a drawn table that fills its view is faulted where an empty
// pane beside it could have given the room, as in an item-view table.
TEST_F(ScreenAuditDrawnTable, AShortElidedCellIsFaultedBesideAnEmptyPane) {
    for (const bool emptyPane : {true, false}) {
        SCOPED_TRACE(emptyPane ? "beside an empty pane" : "alone");
        const std::unique_ptr<QStandardItemModel> model = calendarRows(2);
        model->item(0, 1)->setText(QStringLiteral("Wawrzyniak Magdalena"));
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* table = new DesktopCalendarTable;
        table->setModel(model.get());
        table->setFixedSize(900, 200);
        row->addWidget(table);
        if (emptyPane) {
            auto* pane = new QWidget;
            pane->setFixedSize(300, 200);
            auto* column = new QVBoxLayout(pane);
            column->addWidget(new BCEmptyState(QStringLiteral("No event selected"), std::nullopt, QStringLiteral("calendar")));
            row->addWidget(pane);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        table->setColumnWidth(1, 60); // the least a column keeps: a few letters of the name
        testsupport::ui::settle();
        screenaudit::expectCaseFault(&window, QSize(1280, 800), emptyPane ? "beside-empty-pane" : "alone",
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("letters of")); },
                                     emptyPane ? QStringLiteral("of \"Wawrzyniak Magdalena\" with") : QString());
    }
}

// A drawn table that wraps a title inside a word: "Traini" over "ng", one under the other.
class BreaksItsTitle : public DesktopCalendarTable {
protected:
    void paintEvent(QPaintEvent* event) override {
        DesktopCalendarTable::paintEvent(event);
        QPainter painter(viewport());
        const QRect cell = cellRect(1, 1);
        const int line = fontMetrics().height();
        painter.setClipRect(cell); // as a cell clips what it draws
        painter.fillRect(cell, Qt::white);
        painter.drawText(QRect(cell.left() + 4, cell.top() + 2, cell.width() - 8, line), Qt::AlignLeft, QStringLiteral("Traini"));
        painter.drawText(QRect(cell.left() + 4, cell.top() + 2 + line, cell.width() - 8, line), Qt::AlignLeft,
                         QStringLiteral("ng"));
    }
};

// The check of words broken across lines reads a drawn table's rows against its cells' texts.
TEST_F(ScreenAuditDrawnTable, AWordBrokenInADrawnTablesRowIsFaulted) {
    for (const bool breaks : {true, false}) {
        SCOPED_TRACE(breaks ? "broken" : "whole");
        const std::unique_ptr<QStandardItemModel> model = calendarRows(2);
        DesktopCalendarTable* table = breaks ? new BreaksItsTitle : new DesktopCalendarTable;
        const std::unique_ptr<QWidget> window(table);
        table->setModel(model.get());
        table->resize(1000, 300);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
        testsupport::ui::settle();
        screenaudit::expectCaseFault(table, QSize(1280, 800), breaks ? "broken" : "whole",
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("breaks inside")); },
                                     breaks ? QStringLiteral("\"Traini\" / \"ng\"") : QString());
    }
}

} // namespace
