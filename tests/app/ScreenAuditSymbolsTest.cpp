// A figure shown as its symbol: the largest text's figures check takes a column given no width
// as shown where its cell's own symbol is drawn in the row and the symbol's tip says its words;
// a symbol of another cell, one that tells nothing, or none at all leaves the figure unshown.
#include "ScreenAuditCase.h"

#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "support/ui/ViewFixture.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditSymbols : public ViewTest {
protected:
    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        ViewTest::TearDown();
    }
};

QIcon going() { return BCIcon::icon(QStringLiteral("checkmark.circle.fill"), 14, QColor(Qt::darkGreen)); }
QIcon notGoing() { return BCIcon::icon(QStringLiteral("minus.circle.fill"), 14, QColor(Qt::darkRed)); }

// Draws `drawn` at `place` and tips `tip` over it.
class SymbolCell : public QWidget {
public:
    QIcon drawn;
    QString tip;
    const QRect place{40, 10, 24, 24};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(QRect(0, 0, 40, 44), Qt::AlignCenter, QStringLiteral("18:00"));
        if (!drawn.isNull())
            drawn.paint(&painter, place);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (!tip.isEmpty() && place.contains(help->pos()))
                QToolTip::showText(help->globalPos(), tip, this, place);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }
};

TEST_F(ScreenAuditSymbols, ACellIsShownAsItsSymbolWhereItsOwnSymbolTellsItsWords) {
    QStandardItemModel model(1, 1);
    auto* answer = new QStandardItem(QStringLiteral("Going"));
    answer->setIcon(going());
    model.setItem(0, 0, answer);
    struct Case {
        const char* name;
        QIcon drawn;
        QString tip;
        QRect band;
        bool shown;
    };
    const Case cases[] = {
        {"its symbol, its words", going(), QStringLiteral("Going"), QRect(0, 0, 200, 44), true},
        {"another cell's symbol", notGoing(), QStringLiteral("Going"), QRect(0, 0, 200, 44), false},
        {"no symbol", QIcon(), QStringLiteral("Going"), QRect(0, 0, 200, 44), false},
        {"its symbol, no tip", going(), QString(), QRect(0, 0, 200, 44), false},
        {"its symbol, other words", going(), QStringLiteral("Not going"), QRect(0, 0, 200, 44), false},
        {"its symbol in another row", going(), QStringLiteral("Going"), QRect(0, 44, 200, 44), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolCell cell;
        cell.drawn = c.drawn;
        cell.tip = c.tip;
        cell.resize(200, 88);
        cell.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
        EXPECT_EQ(screenaudit::shownAsSymbol(&cell, model.index(0, 0), c.band), c.shown);
        EXPECT_FALSE(QToolTip::isVisible()) << "the check leaves no tip behind";
    }
}

// The calendar's columns, an answer with its symbol in each row.
std::unique_ptr<QStandardItemModel> calendarRows(bool symbols) {
    auto model = std::make_unique<QStandardItemModel>(3, 7);
    model->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Event"), QStringLiteral("Your response"),
                                      QStringLiteral("Going"), QStringLiteral("Maybe"), QStringLiteral("Not going"),
                                      QStringLiteral("Where")});
    for (int row = 0; row < 3; ++row) {
        const QStringList cells{QStringLiteral("Tue, Mar %1\n18:00").arg(row + 3), QStringLiteral("Training"),
                                QStringLiteral("Going"), QStringLiteral("1"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("Main hall")};
        for (int column = 0; column < 7; ++column)
            model->setItem(row, column, new QStandardItem(cells[column]));
        if (symbols)
            model->item(row, 2)->setIcon(going());
    }
    return model;
}

// A calendar whose symbols tell nothing when pointed at.
class SilentCalendar : public DesktopCalendarTable {
protected:
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            return true;
        return DesktopCalendarTable::viewportEvent(event);
    }
};

// The walk's check on the calendar gone compact at the largest text in the smallest window: its
// answer, given no width, is shown by its symbol beside the time, which tells the answer's words.
TEST_F(ScreenAuditSymbols, TheLargestTextTakesTheCompactCalendarsAnswerAsShownByItsSymbol) {
    struct Case {
        const char* name;
        bool symbols;
        bool silent;
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"its symbol beside the time", true, false, {}},
        {"an answer with no symbol", false, false, QStringLiteral("\"Your response\" (given no width, its \"Going\" drawn nowhere)")},
        {"a symbol that tells nothing", true, true,
         QStringLiteral("\"Your response\" (given no width, its \"Going\" drawn nowhere)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
        const std::unique_ptr<QStandardItemModel> model = calendarRows(c.symbols);
        auto window = std::make_unique<QMainWindow>();
        DesktopCalendarTable* table = c.silent ? new SilentCalendar : new DesktopCalendarTable;
        table->setModel(model.get());
        window->setCentralWidget(table);
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();
        ASSERT_TRUE(table->isCompact());
        screenaudit::expectCaseFault(
            window.get(), QSize(1280, 800), c.name, [](const screenaudit::Fault& f) { return f.check == Check::largest; },
            c.faultHolds);
    }
}

} // namespace
