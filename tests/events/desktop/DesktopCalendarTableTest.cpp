// The calendar's painted table surface against the calendar's item-view table: the same
// header, rows and places from the same model, in every look the screen takes.
#include "CalendarItemTable.h"
#include "DesktopFixture.h"
#include "support/ui/LifetimeChecks.h"
#include "support/ui/TextChecks.h"

#include "design/BCDrawnRows.h"
#include "design/BCEnvironment.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/CalendarCellDelegate.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonObject>
#include <QMap>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QScopeGuard>
#include <QTableView>

using namespace desktoptest;
using testsupport::await;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class DesktopCalendarTableTest : public DesktopTest {
protected:
    std::unique_ptr<DesktopCalendarView> view;

    void SetUp() override {
        DesktopTest::SetUp();
        upcoming = {dated("e1", "2026-03-03T18:00:00Z"), dated("e2", "2026-03-05T18:00:00Z", "GAME"),
                    dated("e3", "2026-03-20T18:00:00Z"), dated("e4", "2026-03-24T18:00:00Z")};
        upcoming[1]["title"] = "A match with a title far too long to fit in its column, cut short at its end";
        upcoming[2]["title"] = QString::fromUtf8("Séance tactique à la salle omnisport");
    }
    void TearDown() override {
        view.reset();
        DesktopTest::TearDown();
    }
    QTableView* table = nullptr;

    // The calendar shown, its surface, and the item table it is held to at its place, under it
    // (the pointer reaches the surface), with its model, sort indicator and selection.
    DesktopCalendarTable* showWithSurface(QSize size = {1000, 800}) {
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(size);
        view->show();
        settle();
        DesktopCalendarTable* surface = view->table();
        table = calendarItemTableBeside(surface);
        table->stackUnder(surface);
        settle();
        return surface;
    }
};

// The header's sections and the rows as the table shows them, with what lies over them (the
// date kept while the rest scrolls sideways).
QImage shown(QWidget* area, const QRect& part) {
    return area->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage headerOf(QTableView* table) {
    return shown(table, table->horizontalHeader()->geometry());
}
QImage headerOf(DesktopCalendarTable* surface) {
    const QRect viewport = surface->viewport()->geometry();
    return shown(surface, QRect(viewport.left(), viewport.top() - surface->headerHeight(), viewport.width(),
                                surface->headerHeight()));
}
QImage rowsOf(QAbstractScrollArea* area) {
    return shown(area, area->viewport()->geometry());
}

TEST_F(DesktopCalendarTableTest, DrawsTheTablesHeaderAndRowsPixelForPixelAtItsPlaces) {
    signIn("PLAYER");
    auto& environment = BCEnvironment::instance();
    const QString appearance = environment.preferredAppearance();
    const BC::DynamicTypeSize typeSize = environment.typeSize();
    const struct LookAfter {
        QString appearance;
        BC::DynamicTypeSize size;
        ~LookAfter() {
            BCEnvironment::instance().setPreferredAppearance(appearance);
            BCEnvironment::instance().setTypeSize(size);
            qApp->setLayoutDirection(Qt::LeftToRight);
        }
    } lookAfter{appearance, typeSize};
    struct Case {
        const char* name;
        int width; // the screen's; narrow enough, the event's title gives way and the table scrolls
        const char* appearance;
        Qt::LayoutDirection direction;
        BC::DynamicTypeSize size;
        const char* selected;
        bool sideways = false; // scrolled sideways to the end: the date stays at the leading edge
    };
    const Case cases[] = {
        {"wide", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, nullptr},
        {"selected", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, "e2"},
        {"dark selected", 1100, "dark", Qt::LeftToRight, BC::DynamicTypeSize::large, "e3"},
        {"narrow", 700, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, nullptr},
        {"narrow scrolled sideways", 640, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, "e2", true},
        // (At the accessibility sizes a table too narrow for its columns goes compact instead:
        // CompactAtTheLargestTextWhereItsColumnsDoNotFit.)
        {"larger text scrolled sideways", 640, "dark", Qt::LeftToRight, BC::DynamicTypeSize::xxxLarge, "e1", true},
        {"right to left", 1100, "light", Qt::RightToLeft, BC::DynamicTypeSize::large, "e1"},
        {"small text", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::xSmall, nullptr},
        {"larger text", 1400, "dark", Qt::LeftToRight, BC::DynamicTypeSize::xxxLarge, "e2"},
        // Wide enough for every column at the largest text (narrower, it goes compact).
        {"largest text", 2400, "light", Qt::LeftToRight, BC::DynamicTypeSize::accessibility5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.setPreferredAppearance(QString::fromLatin1(c.appearance));
        environment.setTypeSize(c.size);
        qApp->setLayoutDirection(c.direction);
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(c.width, 800);
        view->show();
        settle();
        if (c.selected)
            view->select(QString::fromLatin1(c.selected));
        DesktopCalendarTable* surface = view->table();
        surface->clearFocus(); // the ring and the current cell's mark are the keyboard's, not drawn here
        settle();
        QAbstractItemModel* model = surface->model();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->rowCount(), 4);
        if (c.selected) {
            EXPECT_EQ(surface->selectedRow(), QString::fromLatin1(c.selected).mid(1).toInt() - 1);
        }

        QTableView* table = calendarItemTableBeside(surface);
        table->stackUnder(surface);
        const QHeaderView* header = table->horizontalHeader();
        settle();
        if (c.sideways) {
            ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
            table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
            surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->maximum());
            settle();
            EXPECT_GT(surface->keptWidth(), 0);
        }
        EXPECT_EQ(surface->horizontalScrollBar()->value(), table->horizontalScrollBar()->value());

        EXPECT_EQ(surface->rowHeight(), table->rowHeight(0));
        EXPECT_EQ(surface->headerHeight(), header->height());
        ASSERT_EQ(surface->viewport()->size(), table->viewport()->size());
        for (int column = 0; column < model->columnCount(); ++column) {
            SCOPED_TRACE("column " + std::to_string(column));
            EXPECT_EQ(surface->columnWidth(column), table->columnWidth(column));
            for (int row = 0; row < model->rowCount(); ++row)
                EXPECT_EQ(surface->cellRect(row, column), table->visualRect(model->index(row, column)));
        }
        EXPECT_EQ(headerOf(surface), headerOf(table));
        EXPECT_EQ(rowsOf(surface), rowsOf(table));
        view.reset();
    }
}

// At the largest text in a pane too narrow for its columns, the table goes compact rather than
// scroll the answer, the counts and the place out of view: the date with its time and the
// answer's symbol beside it (its words the symbol's tip), the event's title with its place and
// the counts under it, drawn whole; it no longer scrolls sideways. Wide enough, or at the normal
// text, it keeps its columns.
TEST_F(DesktopCalendarTableTest, CompactAtTheLargestTextWhereItsColumnsDoNotFit) {
    signIn("PLAYER");
    const struct SizeAfter {
        ~SizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } sizeAfter;
    const auto directionAfter = qScopeGuard([] { qApp->setLayoutDirection(Qt::LeftToRight); });
    struct Case {
        const char* name;
        int width;
        BC::DynamicTypeSize size;
        bool compact;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    const Case cases[] = {
        {"largest text, narrow", 640, BC::DynamicTypeSize::accessibility5, true},
        {"largest text, narrow, right to left", 640, BC::DynamicTypeSize::accessibility5, true, Qt::RightToLeft},
        {"largest text, wide", 2400, BC::DynamicTypeSize::accessibility5, false},
        {"normal text, narrow", 640, BC::DynamicTypeSize::large, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.size);
        qApp->setLayoutDirection(c.direction);
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(c.width, 900);
        view->show();
        settle();
        DesktopCalendarTable* surface = view->table();
        ASSERT_TRUE(waitFor([&] {
            settle();
            return surface->isCompact() == c.compact;
        })) << "compact: " << surface->isCompact();
        if (!c.compact)
            continue;
        EXPECT_EQ(surface->horizontalScrollBar()->maximum(), 0);
        QAbstractItemModel* model = surface->model();
        const auto cell = [&](int column) { return model->index(0, column).data().toString(); };
        QString drawn; // what its paint draws, run after run (a symbol's run is of another font)
        for (const testsupport::ui::DrawnText& line : testsupport::ui::drawnTexts(surface->viewport()))
            drawn += line.text + QLatin1Char('|');
        drawn.remove(QStringLiteral("|"));
        const QString counts = QStringLiteral("\u2713 %1  ? %2  \u2717 %3")
                                   .arg(cell(DesktopCalendarTableModel::going), cell(DesktopCalendarTableModel::maybe),
                                        cell(DesktopCalendarTableModel::notGoing));
        const QString answer = cell(DesktopCalendarTableModel::response);
        ASSERT_FALSE(answer.isEmpty());
        for (const QString& expected : {cell(DesktopCalendarTableModel::where), counts})
            EXPECT_TRUE(drawn.contains(expected)) << expected.toStdString() << " in " << drawn.toStdString();
        EXPECT_FALSE(drawn.contains(answer)) << "the answer is its symbol, not its words: " << drawn.toStdString();
        // The answer's own symbol, in the first row's Date cell, beside its time.
        const QIcon symbol =
            qvariant_cast<QIcon>(model->index(0, DesktopCalendarTableModel::response).data(Qt::DecorationRole));
        ASSERT_FALSE(symbol.isNull());
        const QRect dateCell = surface->cellRect(0, DesktopCalendarTableModel::date);
        std::optional<QRect> at;
        for (const testsupport::ui::DrawnImage& image : testsupport::ui::drawnImages(surface->viewport())) {
            const QRect place = image.rect.toAlignedRect();
            if (dateCell.contains(place) &&
                image.image.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                    symbol.pixmap(place.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
                at = place;
        }
        ASSERT_TRUE(at) << "the answer's symbol is drawn in the Date cell";
        // Beside the time, on its line, clear of its letters.
        const QString time = cell(DesktopCalendarTableModel::date).section(QLatin1Char('\n'), 1, 1);
        std::optional<QRectF> timeInk;
        for (const testsupport::ui::DrawnText& line : testsupport::ui::drawnTexts(surface->viewport()))
            if (line.text == time && dateCell.contains(line.ink.center().toPoint()))
                timeInk = line.ink;
        ASSERT_TRUE(timeInk) << time.toStdString();
        EXPECT_TRUE(at->top() < timeInk->bottom() && at->bottom() > timeInk->top()) << "on the time's line";
        EXPECT_FALSE(QRectF(*at).intersects(*timeInk)) << "clear of the time";
        // After the time as its digits read, in either direction of the screen.
        EXPECT_GT(at->center().x(), timeInk->center().x()) << "after the time";
        EXPECT_LT(at->left() - timeInk->right(), QFontMetrics(BC::Typography::caption()).averageCharWidth())
            << "just after it";
        // Its words, where a person points at it; elsewhere in the cell, none of them.
        QHelpEvent help(QEvent::ToolTip, at->center(), surface->viewport()->mapToGlobal(at->center()));
        QApplication::sendEvent(surface->viewport(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), answer);
        QToolTip::hideText();
        // And to assistive technologies, the answer's cell says them.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(surface);
        ASSERT_TRUE(table && table->tableInterface());
        QAccessibleInterface* answerCell = table->tableInterface()->cellAt(0, DesktopCalendarTableModel::response);
        ASSERT_TRUE(answerCell);
        EXPECT_EQ(answerCell->text(QAccessible::Name), answer);
    }
}

// Compact, the place and the counts share the line under the title where every row's fit the
// event's cell, and the rows are lower by a line; one place too long for it puts them on lines of
// their own in every row, also when it grows so after the table shows. The rows' lines stack
// as the cells draw them, without the fonts' leading.
TEST_F(DesktopCalendarTableTest, ThePlaceAndTheCountsShareALineWhereEveryRowsFit) {
    const struct SizeAfter {
        ~SizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } sizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const QString longPlace = QStringLiteral("Riverside Community Sports Hall and Swimming Pool, court three");
    struct Case {
        const char* name;
        QString place;          // of the second event, the others in "Gym"
        QString placeLater;     // what the second event's place becomes once the table shows (none: stays)
        bool oneLine;
    };
    const Case cases[] = {
        {"short places", QStringLiteral("Gym"), {}, true},
        {"one place too long", longPlace, {}, false},
        {"a place that grows too long", QStringLiteral("Gym"), longPlace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < upcoming.size(); ++i)
            upcoming[i]["location"] = i == 1 ? c.place : QStringLiteral("Gym");
        signIn("PLAYER");
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(700, 900);
        view->show();
        settle();
        DesktopCalendarTable* surface = view->table();
        ASSERT_TRUE(waitFor([&] {
            settle();
            return surface->isCompact();
        }));
        if (!c.placeLater.isEmpty()) {
            ASSERT_TRUE(surface->rowHeight() < QFontMetrics(calendarDayFont(surface->font())).height() +
                                                   2 * QFontMetrics(BC::Typography::caption()).height())
                << "one line at first";
            upcoming[1]["location"] = c.placeLater;
            await(store->loadEvents());
            settle();
        }
        const int day = QFontMetrics(calendarDayFont(surface->font())).height();
        const int under = QFontMetrics(BC::Typography::caption()).height();
        // No lower than the Date cell's day and time with their room.
        EXPECT_EQ(surface->rowHeight(), c.oneLine ? day + under + 4 : day + 2 * under + 2);
        for (int row = 0; row < surface->model()->rowCount(); ++row)
            EXPECT_LE(surface->cellSizeHint(row, DesktopCalendarTableModel::date).height(), surface->rowHeight()) << row;
        // What the second row draws under its title: one line holding the place and the counts, or two.
        const QRect second = surface->cellRect(1, DesktopCalendarTableModel::event);
        QMap<int, QString> lines; // by the line's top, its runs (a symbol's run is of another font)
        for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(surface->viewport()))
            if (second.contains(text.ink.center().toPoint()) && text.line.top() > second.top() + day / 2)
                lines[qRound(text.line.top())] += text.text;
        const QString place = c.placeLater.isEmpty() ? c.place : c.placeLater;
        ASSERT_EQ(lines.size(), c.oneLine ? 1 : 2) << QStringList(lines.values()).join(u'|').toStdString();
        if (c.oneLine)
            EXPECT_EQ(lines.first(), place + QString::fromUtf8(" \u00B7 \u2713 1  ? 0  \u2717 0"));
        else
            EXPECT_EQ(lines.last(), QString::fromUtf8("\u2713 1  ? 0  \u2717 0"));

        view.reset();
        settle();
    }
}

TEST_F(DesktopCalendarTableTest, ScrolledByRowsItDrawsWhatTheTableDrawsThere) {
    upcoming.clear();
    for (int day = 0; day < 30; ++day)
        upcoming.append(dated(QStringLiteral("d%1").arg(day), QStringLiteral("2026-04-%1T18:00:00Z").arg(day + 1, 2, 10, QLatin1Char('0'))));
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface({1000, 700});
    ASSERT_NE(surface, nullptr);
    surface->clearFocus();
    ASSERT_EQ(surface->verticalScrollBar()->maximum(), table->verticalScrollBar()->maximum());
    ASSERT_GT(table->verticalScrollBar()->maximum(), 5);
    ASSERT_EQ(surface->verticalScrollBar()->pageStep(), table->verticalScrollBar()->pageStep());
    for (const int value : {1, 5, table->verticalScrollBar()->maximum()}) {
        SCOPED_TRACE("scrolled to " + std::to_string(value));
        table->verticalScrollBar()->setValue(value);
        surface->verticalScrollBar()->setValue(value);
        settle();
        for (int row = 0; row < 30; ++row)
            EXPECT_EQ(surface->cellRect(row, 1), table->visualRect(table->model()->index(row, 1)));
        EXPECT_EQ(rowsOf(surface), rowsOf(table));
    }
}

TEST_F(DesktopCalendarTableTest, TellsTheTextsItDrawsWhereItDrawsThemForTheChecksThatReadThem) {
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface({700, 800});
    ASSERT_NE(surface, nullptr);
    const auto read = [&] {
        QVariantList cells;
        EXPECT_TRUE(QMetaObject::invokeMethod(surface, "drawnTextCells", Qt::DirectConnection,
                                              Q_RETURN_ARG(QVariantList, cells)));
        QHash<QString, QVariantMap> byText;
        for (const QVariant& cell : cells)
            byText.insert(cell.toMap().value(QStringLiteral("text")).toString(), cell.toMap());
        return byText;
    };
    const QAbstractItemModel* model = surface->model();
    const QPoint port = surface->viewport()->pos();
    const QModelIndex title = model->index(0, DesktopCalendarTableModel::event);
    const QModelIndex date = model->index(0, DesktopCalendarTableModel::date);
    const QModelIndex where = model->index(0, DesktopCalendarTableModel::where);
    QHash<QString, QVariantMap> cells = read();
    ASSERT_TRUE(cells.contains(title.data().toString()));
    const QVariantMap titleCell = cells.value(title.data().toString());
    EXPECT_EQ(titleCell.value("rect").toRect(),
              surface->cellRect(0, DesktopCalendarTableModel::event).adjusted(1, 1, -1, -1).translated(port));
    EXPECT_EQ(titleCell.value("font").value<QFont>(), title.data(Qt::FontRole).value<QFont>().resolve(surface->font()));
    EXPECT_FALSE(titleCell.contains("color"));
    ASSERT_TRUE(cells.contains(date.data().toString()));
    if (!where.data().toString().isEmpty()) {
        ASSERT_TRUE(cells.contains(where.data().toString()));
        EXPECT_EQ(cells.value(where.data().toString()).value("color").value<QColor>(),
                  where.data(Qt::ForegroundRole).value<QBrush>().color());
    }
    // Scrolled sideways, the date is read where it is kept and a column cut at an edge is left out.
    surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->maximum());
    settle();
    ASSERT_GT(surface->keptWidth(), 0);
    cells = read();
    ASSERT_TRUE(cells.contains(date.data().toString()));
    EXPECT_EQ(cells.value(date.data().toString()).value("rect").toRect().left(), port.x() + 1);
    for (const QVariantMap& cell : std::as_const(cells)) {
        const QRect rect = cell.value("rect").toRect();
        EXPECT_TRUE(surface->viewport()->geometry().contains(rect)) << cell.value("text").toString().toStdString();
    }
}

TEST_F(DesktopCalendarTableTest, AChangeOfTextSizeOrAppearanceWhileShownDrawsWhatTheTableDraws) {
    signIn("PLAYER");
    auto& environment = BCEnvironment::instance();
    const struct LookAfter {
        QString appearance = BCEnvironment::instance().preferredAppearance();
        BC::DynamicTypeSize size = BCEnvironment::instance().typeSize();
        ~LookAfter() {
            BCEnvironment::instance().setPreferredAppearance(appearance);
            BCEnvironment::instance().setTypeSize(size);
        }
    } lookAfter;
    // Wide enough for every column at the sizes switched to (narrower, the accessibility sizes
    // go compact: CompactAtTheLargestTextWhereItsColumnsDoNotFit).
    DesktopCalendarTable* surface = showWithSurface({2400, 800});
    ASSERT_NE(surface, nullptr);
    surface->clearFocus();
    view->select(QStringLiteral("e2"));
    table->setCurrentIndex(table->model()->index(1, 0));
    struct Change {
        const char* appearance;
        BC::DynamicTypeSize size;
    };
    for (const Change& change : {Change{"dark", BC::DynamicTypeSize::large}, Change{"dark", BC::DynamicTypeSize::xxxLarge},
                                 Change{"light", BC::DynamicTypeSize::accessibility3},
                                 Change{"light", BC::DynamicTypeSize::small}}) {
        SCOPED_TRACE(std::string(change.appearance) + " size " + std::to_string(int(change.size)));
        environment.setPreferredAppearance(QString::fromLatin1(change.appearance));
        environment.setTypeSize(change.size);
        settle();
        table->setGeometry(surface->geometry());
        settle();
        EXPECT_EQ(surface->rowHeight(), table->rowHeight(0));
        EXPECT_EQ(surface->headerHeight(), table->horizontalHeader()->height());
        for (int column = 0; column < surface->model()->columnCount(); ++column)
            EXPECT_EQ(surface->columnWidth(column), table->columnWidth(column)) << "column " << column;
        EXPECT_EQ(headerOf(surface), headerOf(table));
        EXPECT_EQ(rowsOf(surface), rowsOf(table));
    }
}

TEST_F(DesktopCalendarTableTest, AnswersWhichRowAndColumnAPointIsIn) {
    signIn("PLAYER");
    const struct LeftToRightAfter {
        ~LeftToRightAfter() { qApp->setLayoutDirection(Qt::LeftToRight); }
    } leftToRightAfter;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        qApp->setLayoutDirection(direction);
        DesktopCalendarTable* surface = showWithSurface();
        QAbstractItemModel* model = surface->model();
        ASSERT_NE(model, nullptr);
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QRect cell = surface->cellRect(row, column);
                for (const QPoint point : {cell.topLeft(), cell.center(), cell.bottomRight()}) {
                    EXPECT_EQ(surface->rowAt(point.y()), row);
                    EXPECT_EQ(surface->columnAt(point.x()), column);
                }
            }
        const QRect last = surface->cellRect(model->rowCount() - 1, 0);
        EXPECT_EQ(surface->rowAt(last.bottom() + 1), -1);
        EXPECT_EQ(surface->rowAt(-1), -1);
        view.reset();
    }
}

TEST_F(DesktopCalendarTableTest, TheKeysMoveTheSelectionAsTheTablesDoAndReturnOpens) {
    upcoming.clear();
    for (int day = 0; day < 30; ++day)
        upcoming.append(dated(QStringLiteral("d%1").arg(day), QStringLiteral("2026-04-%1T18:00:00Z").arg(day + 1, 2, 10, QLatin1Char('0'))));
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface({1000, 700});
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 30);
    ASSERT_LT(table->viewport()->height(), 30 * table->rowHeight(0)); // pages are fewer rows than the list
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{3, Qt::Key_Down, {}},      {3, Qt::Key_Up, {}},         {0, Qt::Key_Up, {}},
                          {29, Qt::Key_Down, {}},     {12, Qt::Key_Home, {}},      {12, Qt::Key_End, {}},
                          {5, Qt::Key_Home, Qt::ControlModifier}, {5, Qt::Key_End, Qt::ControlModifier},
                          {0, Qt::Key_PageDown, {}},  {20, Qt::Key_PageDown, {}},  {28, Qt::Key_PageDown, {}},
                          {20, Qt::Key_PageUp, {}},   {2, Qt::Key_PageUp, {}},     {-1, Qt::Key_PageDown, {}},
                          {-1, Qt::Key_Down, {}},     {-1, Qt::Key_Right, {}},     {-1, Qt::Key_Left, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " key " + std::to_string(c.key));
        if (c.from >= 0)
            table->setCurrentIndex(table->model()->index(c.from, 0));
        else
            table->selectionModel()->clear(), table->setCurrentIndex({});
        QTest::keyClick(table, c.key, c.modifiers);
        const int expected = table->currentIndex().row();
        surface->setSelectedRow(c.from);
        QSignalSpy chosen(surface, &DesktopCalendarTable::rowChosen);
        QTest::keyClick(surface, c.key, c.modifiers);
        EXPECT_EQ(surface->selectedRow(), expected);
        if (expected != c.from) {
            ASSERT_EQ(chosen.size(), 1);
            EXPECT_EQ(chosen[0][0].toInt(), expected);
        } else {
            EXPECT_TRUE(chosen.isEmpty());
        }
        // The row chosen is in view.
        EXPECT_TRUE(surface->viewport()->rect().contains(surface->cellRect(expected, 0)));
    }
    QSignalSpy activated(surface, &DesktopCalendarTable::rowActivated);
    surface->setSelectedRow(7);
    QTest::keyClick(surface, Qt::Key_Return);
    QTest::keyClick(surface, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].toInt(), 7);
    EXPECT_EQ(activated[1][0].toInt(), 7);
}

// Letters typed go to the next event whose cell in the current column starts with them, as
// the item table's search by typing goes.
TEST_F(DesktopCalendarTableTest, TypedLettersGoWhereTheItemTablesSearchGoes) {
    struct Case {
        const char* typed;
        int from; // the row chosen first (none: -1)
        int column; // the current cell's column
    };
    const Case cases[] = {{"a", 0, 1}, {"s", 3, 1}, {"ss", 2, 1}, {"t", 0, 0},
                          {"tu", 1, 0}, {"z", 2, 1}, {"t", -1, 0}, {"m", 0, 0}};
    signIn("PLAYER");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " from " + std::to_string(c.from) + " in " + std::to_string(c.column));
        DesktopCalendarTable* surface = showWithSurface({1100, 600}); // a table of its own: no letters typed before
        ASSERT_NE(surface, nullptr);
        table->selectionModel()->clear();
        table->setCurrentIndex({});
        if (c.from >= 0)
            table->setCurrentIndex(table->model()->index(c.from, c.column));
        table->setFocus();
        QTest::keyClicks(table, QString::fromLatin1(c.typed));
        const QModelIndex expected = table->currentIndex();
        surface->setSelectedRow(c.from);
        surface->setFocus();
        for (int i = 0; i < c.column && c.from >= 0; ++i)
            QTest::keyClick(surface, Qt::Key_Right);
        QTest::keyClicks(surface, QString::fromLatin1(c.typed));
        EXPECT_EQ(surface->selectedRow(), expected.row());
        if (expected.isValid()) {
            EXPECT_EQ(surface->currentColumn(), expected.column());
        }
    }
}

TEST_F(DesktopCalendarTableTest, ThePointerChoosesOpensSortsAndAsksForTheRowMenuInEitherDirection) {
    signIn("PLAYER");
    const struct LeftToRightAfter {
        ~LeftToRightAfter() { qApp->setLayoutDirection(Qt::LeftToRight); }
    } leftToRightAfter;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        qApp->setLayoutDirection(direction);
        DesktopCalendarTable* surface = showWithSurface();
        ASSERT_NE(surface, nullptr);
        QSignalSpy chosen(surface, &DesktopCalendarTable::rowChosen);
        QSignalSpy activated(surface, &DesktopCalendarTable::rowActivated);
        QSignalSpy sorted(surface, &DesktopCalendarTable::sortRequested);
        QSignalSpy menu(surface, &DesktopCalendarTable::rowMenuRequested);

        QTest::mouseClick(surface->viewport(), Qt::LeftButton, {}, surface->cellRect(2, 1).center());
        EXPECT_EQ(surface->selectedRow(), 2);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen[0][0].toInt(), 2);
        QTest::mouseDClick(surface->viewport(), Qt::LeftButton, {}, surface->cellRect(1, 4).center());
        ASSERT_EQ(activated.size(), 1);
        EXPECT_EQ(activated[0][0].toInt(), 1);
        EXPECT_EQ(surface->selectedRow(), 1);

        // Each title sorts its own column, where the header draws it.
        QWidget* header = surface->childAt(surface->contentsRect().topLeft() + QPoint(2, 2));
        ASSERT_NE(header, nullptr);
        for (const int column : {0, 1, 6}) {
            const QRect cell = surface->cellRect(0, column);
            QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(cell.center().x(), surface->headerHeight() / 2));
        }
        ASSERT_EQ(sorted.size(), 3);
        EXPECT_EQ(sorted[0][0].toInt(), 0);
        EXPECT_EQ(sorted[1][0].toInt(), 1);
        EXPECT_EQ(sorted[2][0].toInt(), 6);

        const QPoint at = surface->cellRect(0, 2).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, surface->viewport()->mapToGlobal(at));
        QApplication::sendEvent(surface->viewport(), &click);
        surface->setSelectedRow(2);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(surface->viewport(), &key);
        // Shift+F10 asks as the Menu key does.
        surface->setFocus();
        QTest::keyClick(surface, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_EQ(menu.size(), 3);
        EXPECT_EQ(menu[2], menu[1]);
        EXPECT_EQ(menu[0][0].toInt(), 0);
        EXPECT_EQ(menu[0][1].toPoint(), surface->viewport()->mapToGlobal(at));
        EXPECT_EQ(menu[1][0].toInt(), 2);
        EXPECT_TRUE(surface->cellRect(2, 0).contains(surface->viewport()->mapFromGlobal(menu[1][1].toPoint())));
        // The calendar opened the row's menu at each: closed, the pointer reaches the rows again.
        EXPECT_NE(QApplication::activePopupWidget(), nullptr);
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();

        QTest::mouseMove(surface->viewport(), surface->cellRect(3, 5).center());
        EXPECT_EQ(surface->hoveredRow(), 3);

        // A cell's tip is its model's, at the cell it is asked on (the title, shown whole).
        const QPoint over = surface->cellRect(1, DesktopCalendarTableModel::event).center();
        QHelpEvent help(QEvent::ToolTip, over, surface->viewport()->mapToGlobal(over));
        QApplication::sendEvent(surface->viewport(), &help);
        const QString tip = surface->model()->index(1, DesktopCalendarTableModel::event).data(Qt::ToolTipRole).toString();
        ASSERT_FALSE(tip.isEmpty());
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), tip);
        QToolTip::hideText();
        view.reset();
    }
}

TEST_F(DesktopCalendarTableTest, AssistiveTechnologiesReadTheTableAsTheItemViewGivesItWithARowForEachEvent) {
    upcoming[0].insert("hallClosure", QJsonObject{{"id", "h1"}, {"place", "Main hall"}, {"reason", "Floor works"},
                                                  {"startsOn", "2026-03-03"}, {"endsOn", "2026-03-03"}});
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface();
    ASSERT_NE(surface, nullptr);
    QAccessibleInterface* stock = QAccessible::queryAccessibleInterface(table);
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(surface);
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->role(), QAccessible::Table);
    QAccessibleTableInterface* stockTable = stock->tableInterface();
    QAccessibleTableInterface* table = own->tableInterface();
    ASSERT_NE(stockTable, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), stockTable->rowCount());
    ASSERT_EQ(table->columnCount(), stockTable->columnCount());
    const int rows = table->rowCount(), columns = table->columnCount();
    ASSERT_EQ(own->childCount(), columns + rows);
    int closures = 0;
    for (int column = 0; column < columns; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        EXPECT_EQ(table->columnDescription(column), stockTable->columnDescription(column));
        QAccessibleInterface* title = own->child(column);
        EXPECT_EQ(title->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(title->text(QAccessible::Name), stockTable->columnDescription(column));
        EXPECT_EQ(own->indexOfChild(title), column);
        for (int row = 0; row < rows; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            QAccessibleInterface* cell = table->cellAt(row, column);
            QAccessibleInterface* stockCell = stockTable->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), stockCell->role());
            EXPECT_EQ(cell->text(QAccessible::Name), stockCell->text(QAccessible::Name));
            EXPECT_EQ(cell->text(QAccessible::Description), stockCell->text(QAccessible::Description));
            closures += cell->text(QAccessible::Name).contains(QStringLiteral("Floor works")) ||
                        cell->text(QAccessible::Name).contains(QStringLiteral("closed"), Qt::CaseInsensitive);
            EXPECT_EQ(cell->rect(), QRect(surface->viewport()->mapToGlobal(surface->cellRect(row, column).topLeft()),
                                          surface->cellRect(row, column).size()));
            // The same interface each time, under its row, answering for its place.
            EXPECT_EQ(table->cellAt(row, column), cell);
            QAccessibleInterface* line = own->child(columns + row);
            EXPECT_EQ(line->role(), QAccessible::Row);
            EXPECT_EQ(line->child(column), cell);
            EXPECT_EQ(cell->parent(), line);
            // Each found at its place under its parent, and only there.
            EXPECT_EQ(line->indexOfChild(cell), column);
            EXPECT_EQ(own->indexOfChild(line), columns + row);
            EXPECT_EQ(own->indexOfChild(cell), -1);
            EXPECT_EQ(own->childAt(cell->rect().center().x(), cell->rect().center().y()), line);
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), row);
            EXPECT_EQ(place->columnIndex(), column);
        }
    }
    // The Where cell of the closed hall says so, as the item view's does.
    EXPECT_GE(closures, 1);

    // Choosing a row from there is a person's choice; the state follows the selection.
    QSignalSpy chosen(surface, &DesktopCalendarTable::rowChosen);
    ASSERT_TRUE(table->selectRow(2));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(surface->selectedRow(), 2);
    EXPECT_EQ(table->selectedRows(), QList<int>{2});
    EXPECT_TRUE(table->cellAt(2, 1)->state().selected);
    EXPECT_FALSE(table->cellAt(1, 1)->state().selected);
    EXPECT_EQ(table->selectedCellCount(), columns);
}


// Under the keyboard the kit's table rings itself and marks its current cell (the style's
// focus frame), which Left and Right move along the row, scrolling sideways by whole columns
// as it goes: the surface draws the same pixels and goes to the same cell and scroll.
TEST_F(DesktopCalendarTableTest, UnderTheKeyboardItRingsItselfAndMarksTheCurrentCellAsTheTableDoes) {
    signIn("PLAYER");
    auto& environment = BCEnvironment::instance();
    const struct LookAfter {
        QString appearance = BCEnvironment::instance().preferredAppearance();
        ~LookAfter() {
            BCEnvironment::instance().setPreferredAppearance(appearance);
            qApp->setLayoutDirection(Qt::LeftToRight);
        }
    } lookAfter;
    struct Case {
        const char* name;
        int width;
        const char* appearance;
        Qt::LayoutDirection direction;
        int row;
        QList<Qt::Key> keys;
        bool tableLeavesTheCellCut = false;
    };
    const Case cases[] = {
        {"the date, as chosen", 1100, "light", Qt::LeftToRight, 1, {}},
        {"a column on", 1100, "dark", Qt::LeftToRight, 2, {Qt::Key_Right, Qt::Key_Right}},
        {"back at the first", 1100, "light", Qt::LeftToRight, 0, {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}},
        {"the last and no further", 1100, "light", Qt::LeftToRight, 3, QList<Qt::Key>(8, Qt::Key_Right)},
        {"a row down keeps the column", 1100, "light", Qt::LeftToRight, 0, {Qt::Key_Right, Qt::Key_Down}},
        {"narrow: scrolled sideways to the far cell", 640, "light", Qt::LeftToRight, 1, QList<Qt::Key>(6, Qt::Key_Right)},
        {"narrow: and back", 640, "dark", Qt::LeftToRight, 1,
         QList<Qt::Key>(6, Qt::Key_Right) + QList<Qt::Key>(4, Qt::Key_Left)},
        {"right to left", 1100, "light", Qt::RightToLeft, 1, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}},
        {"right to left, narrow", 640, "light", Qt::RightToLeft, 2, QList<Qt::Key>(6, Qt::Key_Left), true},
        {"right to left, narrow, and back", 640, "dark", Qt::RightToLeft, 2,
         QList<Qt::Key>(6, Qt::Key_Left) + QList<Qt::Key>(6, Qt::Key_Right), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.setPreferredAppearance(QString::fromLatin1(c.appearance));
        qApp->setLayoutDirection(c.direction);
        DesktopCalendarTable* surface = showWithSurface({c.width, 800});
        ASSERT_NE(surface, nullptr);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        const auto drive = [&](QWidget* target) {
            target->setFocus(Qt::OtherFocusReason);
            for (const Qt::Key key : c.keys)
                QTest::keyClick(target, key);
            settle();
        };
        table->selectionModel()->setCurrentIndex(table->model()->index(c.row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        drive(table);
        ASSERT_TRUE(table->hasFocus());
        surface->setSelectedRow(c.row);
        drive(surface);
        ASSERT_TRUE(surface->hasFocus());
        EXPECT_EQ(surface->selectedRow(), table->currentIndex().row());
        EXPECT_EQ(surface->currentColumn(), table->currentIndex().column());
        if (c.tableLeavesTheCellCut) {
            // Right to left, the item table leaves the far cell cut at its edge; the surface
            // brings it in, as it does left to right. The rest is held to the table scrolled there.
            EXPECT_TRUE(surface->viewport()->rect().contains(surface->cellRect(c.row, surface->currentColumn())));
            table->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->value());
        }
        EXPECT_EQ(surface->horizontalScrollBar()->value(), table->horizontalScrollBar()->value());
        table->setFocus(Qt::OtherFocusReason);
        settle();
        const QImage tableHeader = headerOf(table), tableRows = rowsOf(table);
        const QImage tableWhole = shown(table, table->rect());
        surface->setFocus(Qt::OtherFocusReason);
        settle();
        EXPECT_EQ(headerOf(surface), tableHeader);
        EXPECT_EQ(rowsOf(surface), tableRows);
        EXPECT_EQ(shown(surface, surface->rect()), tableWhole);
        // Without the keyboard, neither the ring nor the mark.
        surface->clearFocus();
        settle();
        EXPECT_NE(shown(surface, surface->rect()), tableWhole);
        view.reset();
    }
}

// Assistive technologies find the keyboard on the cell the item table gives them as the keys
// move the selection and the current cell: the one in focus, the only one said to be focused.
TEST_F(DesktopCalendarTableTest, AssistiveTechnologiesFindTheKeyboardOnTheCellTheTableGivesThem) {
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface();
    ASSERT_NE(surface, nullptr);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const auto focused = [](QWidget* target) {
        QAccessibleInterface* part = QAccessible::queryAccessibleInterface(target)->focusChild();
        QAccessibleTableCellInterface* cell = part ? part->tableCellInterface() : nullptr;
        if (!cell || !part->state().focused)
            return std::pair(-1, -1);
        return std::pair(cell->rowIndex(), cell->columnIndex());
    };
    const QList<Qt::Key> keys{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left,
                              Qt::Key_Up,   Qt::Key_End,   Qt::Key_Right, Qt::Key_Home};
    const auto drive = [&](QWidget* target) {
        target->setFocus(Qt::OtherFocusReason);
        settle();
        QList<std::pair<int, int>> cells{focused(target)};
        for (const Qt::Key key : keys) {
            QTest::keyClick(target, key);
            cells.append(focused(target));
        }
        return cells;
    };
    table->selectionModel()->setCurrentIndex(table->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QList<std::pair<int, int>> byTable = drive(table);
    surface->setSelectedRow(0);
    const QList<std::pair<int, int>> bySurface = drive(surface);
    ASSERT_EQ(byTable.size(), bySurface.size());
    for (qsizetype i = 0; i < byTable.size(); ++i) {
        SCOPED_TRACE("after key " + std::to_string(i));
        EXPECT_NE(byTable[i].first, -1);
        EXPECT_EQ(bySurface[i], byTable[i]);
    }
    // Away from the keyboard, no cell is focused.
    surface->clearFocus();
    EXPECT_EQ(focused(surface), std::pair(-1, -1));
}

// A title's edge dragged gives the columns the widths the item table gives them, in either
// direction; the width stays at another text size and across a reload of the rows.
TEST_F(DesktopCalendarTableTest, ATitlesEdgeDraggedGivesTheWidthsTheTableGivesAndTheyStay) {
    signIn("PLAYER");
    const struct LookAfter {
        BC::DynamicTypeSize size = BCEnvironment::instance().typeSize();
        ~LookAfter() {
            BCEnvironment::instance().setTypeSize(size);
            qApp->setLayoutDirection(Qt::LeftToRight);
        }
    } lookAfter;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        qApp->setLayoutDirection(direction);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        DesktopCalendarTable* surface = showWithSurface({1100, 800});
        surface->clearFocus();
        const bool rtl = direction == Qt::RightToLeft;
        // The title's trailing edge, dragged by `by` towards its start, in a header's coordinates.
        const auto drag = [&](QWidget* header, int edge, int by) {
            const int y = header->height() / 2;
            const int to = rtl ? edge + by : edge - by;
            QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge, y));
            QTest::mouseMove(header, QPoint((edge + to) / 2, y));
            QTest::mouseMove(header, QPoint(to, y));
            QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(to, y));
            settle();
        };
        const QHeaderView* tableHeader = table->horizontalHeader();
        const int event = DesktopCalendarTableModel::event;
        drag(tableHeader->viewport(),
             tableHeader->sectionViewportPosition(event) + (rtl ? 0 : tableHeader->sectionSize(event) - 1), 120);
        const QRect title = surface->cellRect(0, event).translated(rtl ? 1 : 0, 0);
        QSignalSpy sorted(surface, &DesktopCalendarTable::sortRequested);
        drag(surface->header(), rtl ? title.left() : title.right(), 120);
        EXPECT_TRUE(sorted.isEmpty()); // a drag is no click on the title
        ASSERT_LT(table->columnWidth(event), 260);
        const auto same = [&](const char* when) {
            SCOPED_TRACE(when);
            // A press on a title gives its table the keyboard; the ring is another test's.
            surface->clearFocus();
            table->clearFocus();
            settle();
            for (int column = 0; column < surface->model()->columnCount(); ++column)
                EXPECT_EQ(surface->columnWidth(column), table->columnWidth(column)) << "column " << column;
            EXPECT_EQ(headerOf(surface), headerOf(table));
            EXPECT_EQ(rowsOf(surface), rowsOf(table));
        };
        same("dragged");
        const int dragged = surface->columnWidth(event);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::xxxLarge);
        settle();
        table->setGeometry(surface->geometry());
        settle();
        same("at a larger text size");
        EXPECT_EQ(surface->columnWidth(event), dragged);
        upcoming[0]["title"] = "Renamed session";
        await(store->loadEvents());
        settle();
        EXPECT_EQ(surface->model()->index(0, event).data().toString(), "Renamed session");
        EXPECT_EQ(surface->columnWidth(event), dragged);
        // A double-click on the date's edge fits it to its title and cells, as on the item table.
        const int date = DesktopCalendarTableModel::date;
        drag(tableHeader->viewport(),
             tableHeader->sectionViewportPosition(date) + (rtl ? 0 : tableHeader->sectionSize(date) - 1), 40);
        const QRect dated = surface->cellRect(0, date).translated(rtl ? 1 : 0, 0);
        drag(surface->header(), rtl ? dated.left() : dated.right(), 40);
        same("the date narrowed");
        const int narrowed = surface->columnWidth(date);
        const QRect fitted = surface->cellRect(0, date).translated(rtl ? 1 : 0, 0);
        QTest::mouseDClick(surface->header(), Qt::LeftButton, {},
                           QPoint(rtl ? fitted.left() : fitted.right(), surface->headerHeight() / 2));
        QTest::mouseDClick(tableHeader->viewport(), Qt::LeftButton, {},
                           QPoint(tableHeader->sectionViewportPosition(date) +
                                      (rtl ? 0 : tableHeader->sectionSize(date) - 1),
                                  tableHeader->height() / 2));
        settle();
        EXPECT_GT(surface->columnWidth(date), narrowed);
        same("the date fitted to its contents");
        view.reset();
    }
}

// A reload of the rows keeps the chosen event chosen and the rows where the person scrolled
// them, as the kit's tables keep both; another event chosen is brought into view.
TEST_F(DesktopCalendarTableTest, AReloadKeepsTheChosenEventAndTheScrollAndAnotherChoiceComesIntoView) {
    upcoming.clear();
    for (int day = 0; day < 30; ++day)
        upcoming.append(dated(QStringLiteral("d%1").arg(day), QStringLiteral("2026-04-%1T18:00:00Z").arg(day + 1, 2, 10, QLatin1Char('0'))));
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface({1000, 700});
    view->select(QStringLiteral("d2"));
    settle();
    QScrollBar* rows = surface->verticalScrollBar();
    ASSERT_GT(rows->maximum(), 5);
    rows->setValue(rows->maximum());
    upcoming[2]["title"] = "Renamed session";
    await(store->loadEvents());
    settle();
    ASSERT_EQ(surface->model()->index(2, DesktopCalendarTableModel::event).data().toString(), "Renamed session");
    EXPECT_EQ(view->selection(), "d2");
    EXPECT_EQ(surface->selectedRow(), 2);
    EXPECT_EQ(rows->value(), rows->maximum());
    view->select(QStringLiteral("d0"));
    settle();
    EXPECT_EQ(surface->selectedRow(), 0);
    EXPECT_TRUE(surface->viewport()->rect().contains(surface->cellRect(0, 0)));
}

// A title pressed shows pressed until the button goes up, as the item table's header shows
// it; let go elsewhere, it asks for no sort.
TEST_F(DesktopCalendarTableTest, ATitlePressedShowsAsTheTablesDoesAndSortsOnlyWhenLetGoOnIt) {
    signIn("PLAYER");
    DesktopCalendarTable* surface = showWithSurface({1100, 800});
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QHeaderView* tableHeader = table->horizontalHeader();
    QSignalSpy sorted(surface, &DesktopCalendarTable::sortRequested);
    for (const int column : {0, 1, 3, 6}) {
        SCOPED_TRACE("column " + std::to_string(column));
        const int y = surface->headerHeight() / 2;
        const QPoint onTable(tableHeader->sectionViewportPosition(column) + tableHeader->sectionSize(column) / 2, y);
        QTest::mousePress(tableHeader->viewport(), Qt::LeftButton, {}, onTable);
        settle();
        const QImage pressed = headerOf(table);
        // Let go over another title: no click (which would move the item header's sort indicator).
        const int other = column == 6 ? 5 : 6;
        QTest::mouseRelease(tableHeader->viewport(), Qt::LeftButton, {},
                            QPoint(tableHeader->sectionViewportPosition(other) + tableHeader->sectionSize(other) / 2, y));
        const QPoint onSurface(surface->cellRect(0, column).center().x(), y);
        QTest::mousePress(surface->header(), Qt::LeftButton, {}, onSurface);
        settle();
        EXPECT_EQ(headerOf(surface), pressed);
        QTest::mouseRelease(surface->header(), Qt::LeftButton, {}, QPoint(surface->cellRect(0, other).center().x(), y));
        settle();
        EXPECT_TRUE(sorted.isEmpty());
        EXPECT_NE(headerOf(surface), pressed);
    }
}


// The table is a surface of drawn rows of the kit, read through that base as every other: a
// row for each event where it is drawn, named as assistive technologies read it, the selected
// row current and the current cell where it rings, in either direction and scrolled sideways;
// walking there chooses the row, and its accessible table stays its own.
TEST_F(DesktopCalendarTableTest, ReadsAsASurfaceOfDrawnRowsAsEveryOtherDrawnSurface) {
    signIn("PLAYER");
    const struct DirectionAfter {
        ~DirectionAfter() { qApp->setLayoutDirection(Qt::LeftToRight); }
    } directionAfter;
    struct Case {
        const char* name;
        int width;
        Qt::LayoutDirection direction;
        int walkTo;
        QList<Qt::Key> keys;
    };
    const Case cases[] = {
        {"left to right, at the date", 1100, Qt::LeftToRight, 1, {}},
        {"a column on and a row down", 1100, Qt::LeftToRight, 2, {Qt::Key_Right, Qt::Key_Down}},
        {"narrow, scrolled sideways to the far cell", 640, Qt::LeftToRight, 2, QList<Qt::Key>(6, Qt::Key_Right)},
        {"right to left", 1100, Qt::RightToLeft, 3, {Qt::Key_Left, Qt::Key_Up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qApp->setLayoutDirection(c.direction);
        DesktopCalendarTable* surface = showWithSurface({c.width, 800});
        ASSERT_NE(surface, nullptr);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        BCDrawnRows* rows = BCDrawnRows::of(surface);
        ASSERT_EQ(rows, static_cast<BCDrawnRows*>(surface));
        EXPECT_EQ(rows->drawnRowsSurface(), surface);
        EXPECT_FALSE(rows->offersRowAccessibles());
        QAccessibleInterface* own = QAccessible::queryAccessibleInterface(surface);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->tableInterface(), nullptr);
        const int count = surface->model()->rowCount();
        const int columns = surface->model()->columnCount();
        ASSERT_EQ(rows->drawnRowCount(), count);
        const QPoint port = surface->viewport()->pos();
        for (int row = 0; row < count; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const QRect cell = surface->cellRect(row, 0);
            EXPECT_EQ(rows->drawnRowRect(row), QRect(port.x(), port.y() + cell.top(), surface->viewport()->width(),
                                                     cell.height()));
            EXPECT_EQ(rows->drawnRowIndex(rows->drawnRowKey(row)), row);
            EXPECT_FALSE(rows->drawnRowName(row).isEmpty());
            EXPECT_EQ(rows->drawnRowName(row), own->child(columns + row)->text(QAccessible::Name));
        }
        EXPECT_EQ(rows->drawnRowIndex(QString::number(count)), -1);

        // Walked to, the row is chosen and the keyboard on it; the keys move the current cell.
        ASSERT_NE(surface->selectedRow(), c.walkTo);
        QSignalSpy chosen(surface, &DesktopCalendarTable::rowChosen);
        rows->walkToDrawnRow(c.walkTo, Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(surface->hasFocus());
        EXPECT_EQ(surface->selectedRow(), c.walkTo);
        EXPECT_EQ(chosen.size(), 1);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(surface, key);
        settle();
        EXPECT_EQ(rows->currentDrawnRow(), surface->selectedRow());
        const QRect current = surface->cellRect(surface->selectedRow(), surface->currentColumn());
        ASSERT_TRUE(surface->viewport()->rect().contains(current));
        EXPECT_EQ(rows->drawnRingRect(), current.translated(port));
        EXPECT_TRUE(rows->drawnRowRect(rows->currentDrawnRow()).contains(rows->drawnRingRect()));
        // What the keyboard's leaving takes away from the rows lies on the current row (the ring
        // round the whole control is drawn over the viewport's edges, not in it).
        const auto inPort = [surface] { return surface->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QImage focused = inPort();
        surface->clearFocus();
        settle();
        EXPECT_TRUE(rows->drawnRingRect().isEmpty());
        EXPECT_EQ(rows->currentDrawnRow(), surface->selectedRow());
        QRect changed;
        const QImage plain = inPort();
        ASSERT_EQ(plain.size(), focused.size());
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != focused.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_TRUE(rows->drawnRowRect(rows->currentDrawnRow()).translated(-port).contains(changed));
        view.reset();
    }
}

// A window closed and deleted reaches the parts of its calendar after the table's own destructor
// has run (QWidget deletes them later): its deactivation, a late click on a title, the pointer on
// a title's edge, a paint. The header then draws and answers nothing of the table's. A table that
// is a window of its own is closed by QWidget's destructor, and its deactivation comes then.
TEST_F(DesktopCalendarTableTest, ItsPartsCallNothingOfTheTableOnceItGoes) {
    signIn("PLAYER");
    for (const bool ownWindow : {false, true})
        for (const auto& [reach, what] : testsupport::ui::headerReaches) {
            SCOPED_TRACE(std::string(what) + (ownWindow ? ", a window of its own" : ", in its screen"));
            view = std::make_unique<DesktopCalendarView>(*store);
            view->resize(1000, 800);
            view->show();
            view->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
            DesktopCalendarTable* surface = view->table();
            ASSERT_TRUE(waitFor([&] { return surface->model() && surface->model()->rowCount() > 0; }));
            std::unique_ptr<DesktopCalendarTable> alone;
            if (ownWindow) {
                alone = std::make_unique<DesktopCalendarTable>();
                alone->setModel(surface->model());
                alone->resize(1000, 400);
                alone->show();
                alone->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(alone.get()));
                surface = alone.get();
            }
            surface->setFocus();
            settle();
            const int y = surface->headerHeight() / 2;
            const QPoint title(surface->cellRect(0, DesktopCalendarTableModel::event).center().x(), y);
            const QPoint edge(surface->cellRect(0, 0).right(), y);
            EXPECT_TRUE(testsupport::ui::headerAnswersNothingWhileGoing(surface, surface->header(), title, edge, reach, [&] {
                if (alone)
                    alone.reset();
                else
                    view.reset();
            }));
        }
}

} // namespace

// Whatever a title's click sorts, the keyboard sorts too: the kit's sort key in a column (the
// date, the event's title) gives the calendar the order a click on that title gives it, and
// again the other way round.
TEST_F(DesktopCalendarTableTest, TheKeyboardSortsByAColumnAsAClickOnItsTitleDoes) {
    signIn("PLAYER");
    using Sorted = std::pair<desktopevents::CalendarSort, std::pair<int, Qt::SortOrder>>;
    const auto sortTwice = [&](bool byKey, int column) {
        DesktopCalendarTable* surface = showWithSurface();
        QList<Sorted> orders;
        for (int time = 0; time < 2; ++time) {
            if (byKey) {
                surface->setFocus();
                QTest::keyClick(surface, Qt::Key_Home);
                for (int step = 0; step < 8 && surface->currentColumn() != column; ++step)
                    QTest::keyClick(surface, surface->currentColumn() < column ? Qt::Key_Right : Qt::Key_Left);
                EXPECT_EQ(surface->currentColumn(), column);
                QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                QWidget* header = surface->childAt(surface->contentsRect().topLeft() + QPoint(2, 2));
                const QRect cell = surface->cellRect(0, column);
                QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(cell.center().x(), surface->headerHeight() / 2));
            }
            settle();
            orders.append({view->sortOrder(), {surface->sortColumn(), surface->sortOrder()}});
        }
        return orders;
    };
    for (const int column : {int(DesktopCalendarTableModel::event), int(DesktopCalendarTableModel::date)}) {
        SCOPED_TRACE(column);
        const QList<Sorted> byPointer = sortTwice(false, column);
        ASSERT_NE(byPointer.first().first, (desktopevents::CalendarSort{})) << "the title's click sorts nothing";
        EXPECT_EQ(sortTwice(true, column), byPointer);
    }
}
