// The calendar screen and its summary pane, offscreen against the in-memory transport.
#include "CalendarItemTable.h"
#include "DesktopFixture.h"
#include "support/ScopedSystemZone.h"
#include "support/ui/TextChecks.h"
#include <QTest>

#include "base/DateFieldFormat.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopEventSummary.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/EventEditorView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QHeaderView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>

using namespace desktoptest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The table's own options for its cells, as it gives them to its delegate.
struct CalendarTableAccess : QTableView {
    using QTableView::initViewItemOption;
};
// The stock item delegate, with its option setup open to the test.
struct CalendarStockDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

class DesktopCalendarViewTest : public DesktopTest {
protected:
    std::unique_ptr<DesktopCalendarView> view;

    void SetUp() override {
        DesktopTest::SetUp();
        // now: 2 March 2026, 08:00 at UTC+1.
        upcoming = {dated("e1", "2026-03-03T18:00:00Z"), dated("e2", "2026-03-05T18:00:00Z", "GAME"),
                    dated("e3", "2026-03-20T18:00:00Z")};
    }
    void TearDown() override {
        view.reset();
        DesktopTest::TearDown();
    }
    void show() {
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(1000, 800);
        view->show();
        settle();
    }
    QString text(const QString& name) { return find<QLabel>(view.get(), name)->text(); }
    QString cell(int row, int column) {
        return view->table()->model()->index(row, column).data().toString();
    }
    bool detailsLoaded(const QStringList& ids) {
        for (const QString& id : ids)
            if (!store->details().contains(id))
                return false;
        return true;
    }
};

// The Date cell: the abbreviated weekday, day and month in the text colour, and below it the
// time in the smaller, muted style.
TEST_F(DesktopCalendarViewTest, TheDateCellShowsTheDayAboveAMutedTime) {
    signIn("PLAYER");
    show();
    ASSERT_EQ(view->table()->model()->rowCount(), 3);
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-03-05T18:00:00Z"), Qt::ISODate);
    EXPECT_EQ(cell(1, DesktopCalendarTableModel::date), shortWeekdayDayMonthText(start) + "\n" + shortTimeText(start));
    const QRect r = view->table()->cellRect(1, DesktopCalendarTableModel::date);
    const QImage img = view->table()->viewport()->grab().toImage();
    const auto darkest = [&](int top, int bottom) {
        QColor best = Qt::white;
        for (int y = top; y < bottom; ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < qGray(best.rgb()))
                    best = QColor(img.pixel(x, y));
        return best;
    };
    const QColor day = darkest(r.top(), r.center().y());
    const QColor time = darkest(r.center().y() + 1, r.bottom());
    const QColor ink = BC::Colors::ink.resolve(), muted = BC::Colors::muted.resolve();
    EXPECT_LT(std::abs(qGray(day.rgb()) - qGray(ink.rgb())), 24) << day.name().toStdString();
    EXPECT_LT(std::abs(qGray(time.rgb()) - qGray(muted.rgb())), 24) << time.name().toStdString();
    // The first column's text stands in from the table's edge (the table has no frame).
    int firstInk = r.right();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x < firstInk; ++x)
            if (qGray(img.pixel(x, y)) < 160)
                firstInk = x;
    EXPECT_GE(firstInk - r.left(), 8) << "the date starts " << firstInk - r.left() << " px from the edge";
}

// A Date text cut short to its column stays inside the column in every locale: an Arabic
// day elided in a left-to-right table once grew past its width as drawn (the letter before
// the ellipsis lost its joined form) and ran over the cell's margin to the next column's
// icon. The Date column is narrowed as a person drags its edge; the next cell's margin
// before its icon shows nothing but the row's background.
TEST_F(DesktopCalendarViewTest, TheDateTextsStayInsideTheirColumnWhenCutShort) {
    upcoming = {dated("e1", "2026-09-30T10:30:00Z"), dated("e2", "2026-12-30T18:00:00Z", "GAME"),
                dated("e3", "2026-11-25T21:45:00Z"), dated("e4", "2026-03-03T18:00:00Z"),
                dated("e5", "2026-08-05T08:15:00Z")};
    signIn("PLAYER");
    show();
    DesktopCalendarTable* table = view->table();
    ASSERT_EQ(table->model()->rowCount(), 5);
    QWidget* header = table->header();
    const int strip = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // Where the Date column's edge is dragged to, in the header's own coordinates (its title
    // stands over its cells, a pixel further right when right to left).
    const auto dragDateEdge = [&](int width) {
        const bool rtl = header->isRightToLeft();
        const QRect date = table->cellRect(0, DesktopCalendarTableModel::date).translated(rtl ? 1 : 0, 0);
        const int edge = rtl ? date.left() : date.right();
        const int y = header->height() / 2;
        const int to = rtl ? edge + date.width() - width : edge - date.width() + width;
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header, QPoint(to, y));
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(to, y));
        settle();
        return table->columnWidth(DesktopCalendarTableModel::date);
    };
    // The rows whose Date text reaches into the next cell, as the screen shows them.
    const auto leaking = [&] {
        QStringList rows;
        const bool rtl = table->isRightToLeft();
        const QImage image = table->viewport()->grab().toImage();
        const qreal density = image.devicePixelRatio();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QRect cell = table->cellRect(row, DesktopCalendarTableModel::date);
            // The next cell's margin before its icon.
            const QRect next = rtl ? QRect(cell.left() - strip, cell.top(), strip, cell.height())
                                   : QRect(cell.right() + 1, cell.top(), strip, cell.height());
            // Whole rows of pixels only (one shared with the next row blends both), but the pixel
            // the two columns share: a Date text drawn there reaches into the next cell.
            const QRect pixels(
                QPoint(int(rtl ? std::ceil(next.left() * density) : std::floor(next.left() * density)),
                       int(std::ceil(next.top() * density))),
                QPoint(int(rtl ? std::ceil((next.right() + 1) * density)
                               : std::floor((next.right() + 1) * density)) -
                           1,
                       int(std::floor((next.bottom() + 1) * density)) - 1));
            // A row the viewport's edge cuts is read once scrolled in: its pixels past the edge
            // are none of the grab's.
            if (!image.rect().contains(pixels))
                continue;
            // The row's own look at each x (a selected row's fill has its edges) is that of the
            // row's top line, which no text reaches.
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    if (image.pixel(x, y) != image.pixel(x, pixels.top())) {
                        rows << QStringLiteral("%1 (x %2)")
                                    .arg(table->model()->index(row, 0).data().toString().replace(u'\n', u' '))
                                    .arg(x);
                        y = pixels.bottom();
                        break;
                    }
        }
        return rows;
    };
    struct Case {
        const char* locale;
        Qt::LayoutDirection direction;
        BC::DynamicTypeSize size;
    };
    const Case cases[] = {{"ar_EG", Qt::LeftToRight, BC::DynamicTypeSize::large},
                          {"ar_EG", Qt::LeftToRight, BC::DynamicTypeSize::accessibility5},
                          {"ar_EG", Qt::RightToLeft, BC::DynamicTypeSize::large},
                          {"de_DE", Qt::LeftToRight, BC::DynamicTypeSize::large},
                          {"de_DE", Qt::LeftToRight, BC::DynamicTypeSize::accessibility5}};
    // The direction is the application's: put back for the tests after this one, also on a failure.
    const struct LeftToRightAfter {
        ~LeftToRightAfter() { qApp->setLayoutDirection(Qt::LeftToRight); }
    } leftToRightAfter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.direction == Qt::RightToLeft ? " right-to-left" : "") +
                     " size " + std::to_string(int(c.size)));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        qApp->setLayoutDirection(c.direction);
        BCEnvironment::instance().setTypeSize(c.size);
        view->update();
        settle();
        ASSERT_TRUE(waitFor([&] {
            settle();
            return table->isRightToLeft() == (c.direction == Qt::RightToLeft);
        }));
        for (int width = 100; width >= 60; width -= 1) {
            ASSERT_EQ(dragDateEdge(width), width);
            table->setSelectedRow(-1); // the selected row's fill has rounded ends
            settle();
            const QStringList rows = leaking();
            EXPECT_TRUE(rows.isEmpty()) << "at " << width << " wide: " << rows.join(", ").toStdString();
        }
    }
}

// The same at the densities of scaled screens, where the lines' widths round differently:
// the case above runs again in a program of its own on a screen of 1.25, 1.5 and 2 pixels
// per point (the scale is the screen's from the start, as on a user's desktop).
TEST(DesktopCalendarDensityTest, TheDateTextsStayInsideTheirColumnOnScaledScreens) {
    for (const char* scale : {"1.25", "1.5", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral(
                "--gtest_filter=DesktopCalendarViewTest.TheDateTextsStayInsideTheirColumnWhenCutShort")});
        ASSERT_TRUE(run.waitForFinished(-1));
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        // The case ran (a filter that matched nothing would pass too).
        EXPECT_TRUE(output.contains(
            "[       OK ] DesktopCalendarViewTest.TheDateTextsStayInsideTheirColumnWhenCutShort"))
            << output.toStdString();
    }
}

// While a team's first list is on its way no count is known, so the subtitle says nothing
// rather than "Nothing to answer".
TEST_F(DesktopCalendarViewTest, TheSubtitleWaitsForTheTeamsFirstList) {
    signIn("PLAYER");
    show();
    const auto listed = events;
    events = [listed](const HTTPRequest& r) {
        FakeReply reply = listed(r);
        reply.hold = true;
        return reply;
    };
    QCoro::Task<void> switching = store->selectTeam(teamNamed("t2"));
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() > 0; }));
    settle();
    EXPECT_EQ(view->subtitle(), "");
    EXPECT_EQ(view->property("navigationSubtitle").toString(), "");
    events = listed;
    transport->release();
    await(std::move(switching));
    EXPECT_TRUE(waitFor([&] { return !view->property("navigationSubtitle").toString().isEmpty(); }));
}

TEST_F(DesktopCalendarViewTest, ListsTheMonthCountsAnswersAndFollowsTheFilter) {
    signIn("PLAYER");
    show();
    EXPECT_EQ(view->subtitle(), "2 events in the next two weeks need your response");
    EXPECT_EQ(view->property("navigationSubtitle").toString(), view->subtitle());
    // A player's calendar never makes the coach's period, New event, nor Load earlier events.
    EXPECT_FALSE(view->findChild<QWidget*>("macCalendar-period"));
    EXPECT_FALSE(view->findChild<QWidget*>("macCalendar-newEvent"));
    EXPECT_FALSE(view->findChild<QWidget*>("macCalendar-loadEarlier"));
    ASSERT_EQ(view->table()->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, DesktopCalendarTableModel::event), "Event e1");
    EXPECT_EQ(cell(0, DesktopCalendarTableModel::response), "No response");
    // The first row is selected and shown in the pane.
    EXPECT_EQ(view->selection(), "e1");
    ASSERT_TRUE(view->summary());
    EXPECT_EQ(text("macEventSummary-title"), "Event e1");

    // The details of the rows arrive one after another; the counts follow.
    ASSERT_TRUE(waitFor([&] { settle(); return detailsLoaded({"e1", "e2", "e3"}); }));
    settle();
    EXPECT_EQ(cell(0, DesktopCalendarTableModel::going), "1");
    EXPECT_EQ(cell(0, DesktopCalendarTableModel::notGoing), "0");
    EXPECT_EQ(view->table()->model()->index(0, DesktopCalendarTableModel::maybe).data(Qt::AccessibleTextRole).toString(),
              "0 Maybe");
    // A count is in the locale shown, in its digits, and follows it when it changes.
    {
        const struct LocaleAfter {
            QLocale locale;
            ~LocaleAfter() { QLocale::setDefault(locale); }
        } localeAfter{QLocale()};
        QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
        ASSERT_NE(QLocale().toString(1), "1");
        EXPECT_EQ(cell(0, DesktopCalendarTableModel::going), QLocale().toString(1));
        QLocale::setDefault(localeAfter.locale);
        EXPECT_EQ(cell(0, DesktopCalendarTableModel::going), "1");
    }

    // Matches only: the selection moves to the first listed match, which has a plan.
    view->setFilter("GAME");
    settle();
    EXPECT_EQ(view->table()->model()->rowCount(), 1);
    EXPECT_EQ(view->selection(), "e2");
    EXPECT_TRUE(find<QPushButton>(view.get(), "macEventSummary-matchPlan")->isVisibleTo(view.get()));
    EXPECT_FALSE(view->findChild<QWidget*>("macEventSummary-attendance")) << "a coach's only";

    // Sorting by title and back; the context menu and a double-click open the event.
    QStringList opened;
    QObject::connect(view.get(), &DesktopCalendarView::destinationRequested, view.get(),
            [&](const QString& d, const QString& id) { opened << d + ":" + id; });
    std::unique_ptr<QMenu> menu(view->contextMenuFor({"e2"}, nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->text(), "Open event");
    menu->actions().constFirst()->trigger();
    EXPECT_TRUE(std::unique_ptr<QMenu>(view->contextMenuFor({}, nullptr))->actions().isEmpty());
    // A double-click and Return on the current row give one answer: the event opens.
    const QPoint row = view->table()->cellRect(0, 0).center();
    QTest::mouseClick(view->table()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(view->table()->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(opened, (QStringList{"event:e2", "event:e2"}));
    view->table()->chooseRow(0);
    view->table()->setFocus();
    QTest::keyClick(view->table(), Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{"event:e2", "event:e2", "event:e2"}));

    // A filter without rows after the load: the placeholder names the type.
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    await(store->loadEvents());
    settle();
    auto* region = find<QWidget>(view.get(), "macCalendar-empty");
    EXPECT_TRUE(region->isVisibleTo(view.get()));
    EXPECT_EQ(static_cast<BCEmptyState*>(region)->titleLabel()->text(), "No upcoming events");
    EXPECT_EQ(static_cast<BCEmptyState*>(region)->messageLabel()->text(), "No events of this type.");
    EXPECT_TRUE(find<QWidget>(view.get(), "macCalendar-noSelection")->isVisibleTo(view.get()));
}

// The table keeps its cells' texts between paints. After each change it draws exactly what a
// calendar opened afresh on the same events draws: no old title, elision, font or colour.
TEST_F(DesktopCalendarViewTest, AfterAChangeTheTableDrawsWhatAFreshCalendarDraws) {
    upcoming[0]["title"] = "Long evening session with the whole first team and the youth squad";
    upcoming[0]["location"] = "Riverside Sports Hall, North Entrance";
    signIn("PLAYER");
    struct Case {
        const char* name;
        std::function<void()> onStore; // a change of the data or the environment, made once
        std::function<void(DesktopCalendarView&)> onView; // made on the old view and on the fresh one
    };
    auto& environment = BCEnvironment::instance();
    const QString appearance = environment.preferredAppearance();
    std::optional<testsupport::ScopedSystemZone> zone;
    // The locale is the application's: put back for the tests after this one, also on a failure.
    const struct LocaleAfter {
        QLocale locale;
        ~LocaleAfter() { QLocale::setDefault(locale); }
    } localeAfter{QLocale()};
    const Case cases[] = {
        {"an event renamed",
         [&] {
             upcoming[0]["title"] = "Renamed session";
             await(store->loadEvents());
         },
         {}},
        {"a narrower title column", {},
         [](DesktopCalendarView& v) { v.table()->setColumnWidth(DesktopCalendarTableModel::event, 90); }},
        {"a narrower window", {}, [](DesktopCalendarView& v) { v.resize(700, 800); }},
        {"a larger font", {},
         [](DesktopCalendarView& v) {
             QFont font = v.table()->font();
             if (font.pixelSize() > 0)
                 font.setPixelSize(font.pixelSize() * 3 / 2);
             else
                 font.setPointSizeF(font.pointSizeF() * 1.5);
             v.table()->setFont(font);
         }},
        {"the other scheme",
         [&] { environment.setPreferredAppearance(environment.colorScheme() == BCColorScheme::dark ? "light" : "dark"); },
         {}},
        // The Date texts are formatted once per event in the zone and the locale shown.
        {"another time zone", [&] { zone.emplace("Asia/Tokyo"); }, {}},
        {"another locale",
         [] { QLocale::setDefault(QLocale(QLocale().language() == QLocale::French ? "de_DE" : "fr_FR")); }, {}},
    };
    show();
    // The rows as painted (the header's height may follow the font differently).
    const auto painted = [](DesktopCalendarView& v) {
        v.table()->clearFocus();
        settle();
        DesktopCalendarTable* table = v.table();
        const int rows = table->model()->rowCount();
        const QRect listed(0, 0, table->viewport()->width(), table->cellRect(rows - 1, 0).bottom() + 1);
        return table->viewport()->grab().toImage().copy(listed);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = painted(*view);
        if (c.onStore)
            c.onStore();
        if (c.onView)
            c.onView(*view);
        const QImage after = painted(*view);
        auto fresh = std::make_unique<DesktopCalendarView>(*store);
        fresh->resize(view->size());
        for (const Case& applied : cases) {
            if (applied.onView)
                applied.onView(*fresh);
            if (&applied == &c)
                break;
        }
        fresh->show();
        const QImage expected = painted(*fresh);
        EXPECT_NE(after, before); // the change shows at all
        EXPECT_EQ(after, expected);
    }
    environment.setPreferredAppearance(appearance);
}

// The cells beside the Date draw their background and icon without the item style's own
// drawing where it would draw nothing: every cell, in each state a cell is drawn in, in both
// appearances, draws exactly what the stock item delegate draws. An unselected cell's
// background draws nothing at all (hovered or not), which is what lets the cells leave it out.
TEST_F(DesktopCalendarViewTest, TheCellsDrawWhatTheItemStyleDrawsInEveryState) {
    upcoming[0].insert("hallClosure", QJsonObject{{"id", "h1"}, {"place", "Main hall"}, {"reason", "Floor works"},
                                                  {"startsOn", "2026-03-03"}, {"endsOn", "2026-03-03"}});
    upcoming[1]["title"] = "A match with a title far too long to fit in its column, cut short at its end";
    signIn("PLAYER");
    show();
    // The options the calendar's cells are drawn with, as the kit's item table gives them.
    QTableView* table = calendarItemTable(view->table()->model(), view->table()->parentWidget());
    table->setGeometry(view->table()->geometry());
    table->stackUnder(view->table());
    table->show();
    settle();
    ASSERT_EQ(table->model()->rowCount(), 3);
    auto& environment = BCEnvironment::instance();
    const QString appearance = environment.preferredAppearance();
    const struct AppearanceAfter {
        QString appearance;
        ~AppearanceAfter() { BCEnvironment::instance().setPreferredAppearance(appearance); }
    } appearanceAfter{appearance};
    CalendarStockDelegate stock;
    const QStyle::State states[] = {QStyle::State_Enabled | QStyle::State_Active,
                                    QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver,
                                    QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected,
                                    QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected |
                                        QStyle::State_MouseOver,
                                    QStyle::State_Enabled | QStyle::State_Selected, QStyle::State_Enabled};
    int icons = 0;
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        environment.setPreferredAppearance(QString::fromLatin1(scheme));
        settle();
        QStyleOptionViewItem base;
        (table->*(&CalendarTableAccess::initViewItemOption))(&base);
        for (int row = 0; row < table->model()->rowCount(); ++row)
            for (int column = DesktopCalendarTableModel::event; column < DesktopCalendarTableModel::columnCount_;
                 ++column) {
                const QModelIndex index = table->model()->index(row, column);
                icons += !index.data(Qt::DecorationRole).value<QIcon>().isNull();
                for (const QStyle::State state : states) {
                    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column) + " state " +
                                 std::to_string(int(state)));
                    QStyleOptionViewItem option = base;
                    option.rect = QRect(QPoint(0, 0), table->visualRect(index).size());
                    option.index = index;
                    option.state = state;
                    const auto drawn = [&](const QAbstractItemDelegate& delegate) {
                        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
                        image.fill(Qt::transparent);
                        QPainter painter(&image);
                        delegate.paint(&painter, option, index);
                        return image;
                    };
                    EXPECT_EQ(drawn(*table->itemDelegate()), drawn(stock));
                    if (state & QStyle::State_Selected)
                        continue;
                    // The background the cells leave out: nothing on a transparent picture.
                    QImage background(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
                    background.fill(Qt::transparent);
                    QImage empty = background;
                    {
                        QPainter painter(&background);
                        QStyleOptionViewItem bare = option;
                        stock.initStyleOption(&bare, index);
                        bare.text.clear();
                        bare.icon = QIcon();
                        bare.features &= ~QStyleOptionViewItem::HasDecoration;
                        table->style()->drawControl(QStyle::CE_ItemViewItem, &bare, &painter, table);
                    }
                    EXPECT_EQ(background, empty);
                }
            }
    }
    // The icons of the Event, Your response and Where columns were among the cells drawn.
    EXPECT_GE(icons, 2 * (2 * 3 + 1));
}

TEST_F(DesktopCalendarViewTest, ACoachSwitchesToThePastAndBackAndAfterATeamSwitchThePastLoadsAgain) {
    pastPages[""] = page({dated("p1", "2026-02-20T18:00:00Z"), dated("p2", "2026-02-27T18:00:00Z", "GAME")},
                         QString("next"));
    pastPages["next"] = page({dated("p0", "2026-02-10T18:00:00Z")});
    pastPagesT2[""] = page({dated("q1", "2026-02-21T18:00:00Z", "TRAINING", "t2")});
    signIn("COACH");
    show();
    EXPECT_TRUE(find<QWidget>(view.get(), "macCalendar-period")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QWidget>(view.get(), "macCalendar-newEvent")->isVisibleTo(view.get()));
    // The controls made when first shown are reached by Tab where they stand: New event after
    // the type, the period before it, Load earlier events (below) after the table.
    const auto nextStop = [&](const QWidget* from) {
        for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if (!from->isAncestorOf(w) && w->isVisibleTo(view.get()) && (w->focusPolicy() & Qt::TabFocus))
                return w->objectName();
        return QString();
    };
    EXPECT_EQ(nextStop(find<QWidget>(view.get(), "macCalendar-type")), "macCalendar-newEvent");
    // And the period, one stop, before the type, as the bar shows it.
    EXPECT_EQ(nextStop(find<QWidget>(view.get(), "macCalendar-upcoming")), "macCalendar-type");
    view->newEvent();
    ASSERT_TRUE(view->editor());
    EXPECT_EQ(view->editor()->draft().type, "TRAINING");
    EXPECT_FALSE(view->editor()->draft().eventID);
    view->editor()->close();
    settle();
    view->sortBy(desktopevents::CalendarSortKey::title);

    QTest::mouseClick(find<QAbstractButton>(view.get(), "macCalendar-past"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return store->pastEventsLoaded(); }));
    settle();
    EXPECT_EQ(view->subtitle(), "Past events");
    EXPECT_EQ(view->sortOrder(), (desktopevents::CalendarSort{desktopevents::CalendarSortKey::date, false}));
    ASSERT_EQ(view->table()->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, DesktopCalendarTableModel::event), "Event p2");
    EXPECT_EQ(view->selection(), "p2");
    ASSERT_TRUE(view->summary());
    EXPECT_FALSE(view->summary()->editable());
    EXPECT_FALSE(view->findChild<QWidget*>("macEventSummary-form"));
    auto* earlier = find<BCButton>(view.get(), "macCalendar-loadEarlier");
    EXPECT_TRUE(earlier->isVisibleTo(view.get()));
    EXPECT_EQ(nextStop(view->table()), "macCalendar-loadEarlier");
    QTest::mouseClick(earlier, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return view->table()->model()->rowCount() == 3; }));
    EXPECT_FALSE(earlier->isVisibleTo(view.get()));

    // Another team: the listed past period loads again, for that team.
    await(store->selectTeam(teamNamed("t2")));
    ASSERT_TRUE(waitFor([&] { settle(); return pastRequests("t2") == 1 && store->pastEventsLoaded(); }));
    settle();
    ASSERT_EQ(view->table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, DesktopCalendarTableModel::event), "Event q1");

    view->setShowingPast(false);
    settle();
    EXPECT_EQ(view->sortOrder(), (desktopevents::CalendarSort{desktopevents::CalendarSortKey::date, true}));
    EXPECT_NE(view->subtitle(), "Past events");
}

// The window's one Refresh (F5, Ctrl+R) reloads the calendar and the chosen event's detail
// wherever the focus is: here in a field beside the calendar, as the sidebar's would be. A
// training another person moved then shows its new time.
TEST_F(DesktopCalendarViewTest, TheWindowsRefreshReloadsTheListAndTheDetailWhereverTheFocusIs) {
    signIn("COACH");
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    view = std::make_unique<DesktopCalendarView>(*store);
    layout->addWidget(view.get());
    // The fixture owns the view, not the window, however the test ends.
    const auto release = qScopeGuard([&] {
        layout->removeWidget(view.get());
        view->setParent(nullptr);
    });
    window.resize(1200, 800);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    ASSERT_TRUE(view->selection());
    const QString chosen = *view->selection();
    const auto listed = [&]() -> QDateTime {
        for (const Event& e : store->events())
            if (e.id == chosen)
                return e.date;
        return {};
    };
    const QList<std::pair<QKeySequence, QString>> keys{{QKeySequence(Qt::Key_F5), "2026-03-03T19:00:00Z"},
                                                       {QKeySequence(Qt::CTRL | Qt::Key_R), "2026-03-03T20:00:00Z"}};
    for (const auto& [key, moved] : keys) {
        SCOPED_TRACE(key.toString().toStdString());
        // Moved by the coach elsewhere, an hour later each time.
        for (QJsonObject& e : upcoming)
            if (e["id"].toString() == chosen)
                e.insert("date", moved);
        elsewhere->setFocus();
        QTest::keySequence(elsewhere, key);
        const QDateTime want = QDateTime::fromString(moved, Qt::ISODate);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return listed() == want && store->details().contains(chosen) && store->details()[chosen].event.date == want;
        }));
    }
}

// An empty calendar tells each role where events come from: a coach makes them, a player's
// come from the coach; a filter without rows names the type for both.
TEST_F(DesktopCalendarViewTest, TheEmptyCalendarSpeaksToTheRoleThatReadsIt) {
    struct Case {
        const char* role;
        const char* filter;
        const char* message;
    };
    const Case cases[] = {
        {"COACH", "ALL", "Events you create appear here."},
        {"PLAYER", "ALL", "Events your coach creates appear here."},
        {"COACH", "GAME", "No events of this type."},
        {"PLAYER", "GAME", "No events of this type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.filter);
        restart();
        upcoming.clear();
        signIn(c.role);
        show();
        view->setFilter(c.filter);
        auto* region = find<QWidget>(view.get(), "macCalendar-empty");
        ASSERT_TRUE(waitFor([&] { settle(); return region->isVisibleTo(view.get()); }));
        EXPECT_EQ(static_cast<BCEmptyState*>(region)->titleLabel()->text(), "No upcoming events");
        EXPECT_EQ(static_cast<BCEmptyState*>(region)->messageLabel()->text(), c.message);
    }
}

TEST_F(DesktopCalendarViewTest, AFailedLoadOfAnEmptyListOffersTryAgain) {
    const QList<QJsonObject> listed = upcoming;
    upcoming.clear();
    signInAs("PLAYER");
    routes();
    transport->on("GET", kApi + "events?limit=50*", [](const HTTPRequest&) { return offline(); });
    // The start's own load failed, and so does the calendar's as it appears.
    testsupport::await(store->loadEvents());
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->eventsError().has_value(); }));
    settle();
    EXPECT_TRUE(find<QWidget>(view.get(), "macCalendar-error")->isVisibleTo(view.get()));
    EXPECT_EQ(static_cast<BCEmptyState*>(find<QWidget>(view.get(), "macCalendar-error"))->messageLabel()->text(),
              QString::fromUtf8("Try again when you’re connected."));
    upcoming = listed;
    transport->on("GET", kApi + "events?limit=50*", [this](const HTTPRequest& r) { return events(r); });
    QTest::mouseClick(find<BCButton>(view.get(), "macCalendar-retry"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return view->table()->model()->rowCount() == 3; }));
    EXPECT_TRUE(view->table()->isVisibleTo(view.get()));
}

// A first list still coming says so under its rows; a later page that fails says why and
// offers Try again, which brings the rest.
TEST_F(DesktopCalendarViewTest, AListStillComingSaysSoUnderItsRowsAndAFailedPageOffersTryAgain) {
    signIn("PLAYER");
    show();
    QList<QJsonObject> first;
    for (int i = 0; i < 12; ++i)
        first.append(dated(QString("s%1").arg(i), QStringLiteral("2026-03-%1T18:00:00Z").arg(i + 3, 2, 10, QLatin1Char('0')),
                           "TRAINING", "t2"));
    const QJsonObject last = dated("s12", "2026-03-28T18:00:00Z", "TRAINING", "t2");
    upcoming = first;
    upcoming.append(last);
    const auto firstPage = [first] {
        QJsonArray listed;
        for (const QJsonObject& e : first)
            listed.append(e);
        return FakeReply::json(200, page(listed, QString("c1")));
    };
    events = [firstPage](const HTTPRequest& r) {
        return r.url.query(QUrl::FullyEncoded).contains("cursor") ? held(offline()) : firstPage();
    };
    QCoro::Task<void> switching = store->selectTeam(teamNamed("t2"));
    ASSERT_TRUE(waitFor([&] { settle(); return view->table()->model()->rowCount() == 12; }));
    auto* more = find<BCTextLabel>(view.get(), "macCalendar-more");
    auto* retry = find<BCButton>(view.get(), "macCalendar-moreRetry");
    EXPECT_TRUE(more->isVisibleTo(view.get()));
    EXPECT_EQ(more->text(), QString::fromUtf8("Loading more events…"));
    EXPECT_FALSE(retry->isVisibleTo(view.get()));
    EXPECT_EQ(view->subtitle(), ""); // the fortnight it counts is not all in
    // No type is "none" before its pages are all in.
    view->setFilter("GAME");
    settle();
    EXPECT_TRUE(view->table()->isVisibleTo(view.get()));
    EXPECT_TRUE(more->isVisibleTo(view.get()));
    view->setFilter("ALL");
    settle();

    transport->release();
    await(std::move(switching));
    settle();
    EXPECT_EQ(view->table()->model()->rowCount(), 12);
    EXPECT_EQ(more->text(), QString::fromUtf8("Not every event could load. Try again when you’re connected."));
    EXPECT_TRUE(retry->isVisibleTo(view.get()));

    events = [firstPage, last](const HTTPRequest& r) {
        return r.url.query(QUrl::FullyEncoded).contains("cursor") ? FakeReply::json(200, page({last})) : firstPage();
    };
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return view->table()->model()->rowCount() == 13; }));
    EXPECT_FALSE(more->isVisibleTo(view.get()));
    EXPECT_FALSE(retry->isVisibleTo(view.get()));
}

TEST_F(DesktopCalendarViewTest, TheRatingBannerOpensTheSheetOfTheMatch) {
    pendingRatings = {QJsonObject{{"event", QJsonObject{{"id", "m1"}, {"title", "U18 vs. Falcons"},
                                                        {"date", "2026-02-28T18:00:00Z"}, {"teamId", "t1"}}},
                                  {"blocking", true}}};
    signIn("PLAYER");
    // The lock phrase counts days on the store's clock, not the wall clock.
    store->setNow([] { return QDateTime::fromString("2026-03-02T07:00:00Z", Qt::ISODate); });
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return !store->pendingMatchRatings().isEmpty(); }));
    settle();
    EXPECT_TRUE(find<QWidget>(view.get(), "macCalendar-ratingBanner")->isVisibleTo(view.get()));
    EXPECT_EQ(text("macCalendar-ratingTitle"), QString::fromUtf8("Rate your match “U18 vs. Falcons”"));
    EXPECT_EQ(text("macCalendar-ratingMessage"), "Your responses wait for this rating.");
    // The designed button, not a stock grey one, in the banner and in the locked pane.
    QTest::mouseClick(find<BCButton>(view.get(), "macCalendar-rateMatch"), Qt::LeftButton);
    ASSERT_TRUE(view->ratingSheet());
    EXPECT_EQ(view->ratingSheet()->property("eventID").toString(), "m1");

    // The blocked training's pane shows the lock instead of the form.
    ASSERT_TRUE(waitFor([&] { settle(); return view->summary() && find<QLabel>(view.get(), "macEventSummary-lock")->isVisibleTo(view.get()); }));
    EXPECT_EQ(text("macEventSummary-lock"),
              QString::fromUtf8("Rate Saturday’s match vs Falcons to respond to this training."));
    EXPECT_TRUE(find<BCButton>(view.get(), "macEventSummary-rateMatch")->isVisibleTo(view.get()));
}

// A coach's own rating is read by the team: the banner does not point the coach to a coach.
TEST_F(DesktopCalendarViewTest, TheRatingBannerTellsACoachTheTeamSeesTheReflection) {
    pendingRatings = {QJsonObject{{"event", QJsonObject{{"id", "m1"}, {"title", "U18 vs. Falcons"},
                                                        {"date", "2026-02-28T18:00:00Z"}, {"teamId", "t1"}}},
                                  {"blocking", false}}};
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return !store->pendingMatchRatings().isEmpty(); }));
    settle();
    EXPECT_EQ(text("macCalendar-ratingMessage"), QString::fromUtf8("Your team sees your reflection; it takes a minute."));
}

// At the largest text size the rows grow; the table above the summary keeps room for its
// header and two whole rows (three at the other sizes), so that the calendar fits the smallest
// window with no page scrolling round the table.
TEST_F(DesktopCalendarViewTest, TheTableKeepsRoomForTwoRowsAtTheLargestTextSize) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signIn("PLAYER");
    show();
    ASSERT_EQ(view->table()->model()->rowCount(), 3);
    ASSERT_TRUE(view->summary());
    DesktopCalendarTable* table = view->table();
    const auto twoRowsShow = [&] {
        settle();
        return table->cellRect(1, 0).top() >= 0 && table->cellRect(1, 0).bottom() < table->viewport()->height();
    };
    EXPECT_TRUE(waitFor(twoRowsShow)) << "rows " << table->rowHeight() << " high, viewport "
                                      << table->viewport()->height();
}

// A coach's calendar at the largest text, in the page the smallest window gives it (612×457 under
// the title): the page stands still and the table scrolls by itself under it, its header in view
// and its bar shown; the toolbar's two lines and the compact rows leave room for two whole rows
// over the event's pane, whether a row's place and counts share a line or take one each. A match
// to rate puts its banner, many lines high at that size, over the event's pane, which scrolls by
// itself, and so does the past's Load earlier events; at the normal size the banner stands over
// the table and the button under it.
TEST_F(DesktopCalendarViewTest, AtTheLargestTextTheCoachsPageStandsStillAndTheTableScrollsUnderIt) {
    const struct SizeAfter {
        ~SizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } sizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (int i = 3; i < 8; ++i)
        upcoming.append(dated(QStringLiteral("e%1").arg(i + 1), QStringLiteral("2026-03-%1T18:00:00Z").arg(21 + i)));
    struct Case {
        const char* name;
        QString place;
        bool rating = false;
        bool past = false; // the past period, with earlier events to load
    };
    QJsonArray past;
    for (int day = 10; day < 18; ++day) {
        QJsonObject event = dated(QStringLiteral("p%1").arg(day), QStringLiteral("2026-02-%1T18:00:00Z").arg(day));
        event["location"] = QStringLiteral("Riverside Sports Hall");
        past.append(event);
    }
    pastPages[""] = page(past, QStringLiteral("next"));
    pastPages["next"] = page({dated("p0", "2026-02-01T18:00:00Z")});
    for (const Case& c : {Case{"places beside the counts", QStringLiteral("Gym")},
                          Case{"places over the counts", QStringLiteral("Riverside Sports Hall")},
                          Case{"a match to rate", QStringLiteral("Riverside Sports Hall"), true},
                          Case{"the past, earlier events to load", QStringLiteral("Riverside Sports Hall"), false, true}}) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
        for (QJsonObject& event : upcoming)
            event["location"] = c.place;
        pendingRatings = QJsonArray();
        if (c.rating)
            pendingRatings = {QJsonObject{{"event", QJsonObject{{"id", "m1"}, {"title", "U18 vs. Falcons"},
                                                                {"date", "2026-02-28T18:00:00Z"}, {"teamId", "t1"}}},
                                          {"blocking", false}}};
        signIn("COACH");
        // The page the window's stack holds each screen in.
        QScrollArea page;
        page.setFrameShape(QFrame::NoFrame);
        page.setWidgetResizable(true);
        view = std::make_unique<DesktopCalendarView>(*store);
        page.setWidget(view.get());
        page.resize(612, 457);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        DesktopCalendarTable* table = view->table();
        ASSERT_TRUE(waitFor([&] {
            settle();
            return table->isCompact() && store->details().size() >= 2;
        }));
        if (c.past) {
            view->setShowingPast(true);
            ASSERT_TRUE(waitFor([&] {
                settle();
                const QWidget* earlier = view->findChild<QWidget*>(QStringLiteral("macCalendar-loadEarlier"));
                return earlier && earlier->isVisibleTo(view.get()) && table->model()->rowCount() == 8;
            }));
        }
        settle();
        const QWidget* add = find<QWidget>(view.get(), "macCalendar-newEvent");
        const QWidget* period = find<QWidget>(view.get(), "macCalendar-period");
        ASSERT_GT(add->y(), period->geometry().bottom()) << "the toolbar takes two lines";
        EXPECT_EQ(page.verticalScrollBar()->maximum(), 0) << "the page scrolls round the table: the view asks "
                                                           << view->minimumSizeHint().height();
        EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(table->verticalScrollBar()->isVisible()) << "the table shows the bar it scrolls by";
        EXPECT_GE(table->header()->mapTo(&page, QPoint()).y(), 0);
        int whole = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            whole += table->cellRect(row, 0).top() >= 0 && table->cellRect(row, 0).bottom() < table->viewport()->height();
        EXPECT_GE(whole, 2) << "rows " << table->rowHeight() << " high in " << table->viewport()->height();
        const QWidget* pane = find<QWidget>(view.get(), "macCalendar-detailScroll");
        EXPECT_GE(pane->height(), pane->minimumHeight());
        EXPECT_LE(pane->mapTo(&page, QPoint(0, pane->height())).y(), 457);
        if (c.past) {
            const QWidget* earlier = find<QWidget>(view.get(), "macCalendar-loadEarlier");
            EXPECT_TRUE(pane->isAncestorOf(earlier)) << "over the event's pane";
            EXPECT_GE(earlier->mapTo(view.get(), QPoint()).y(), table->mapTo(view.get(), QPoint(0, table->height())).y());
            BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
            settle();
            EXPECT_TRUE(earlier->isVisibleTo(view.get()));
            EXPECT_FALSE(pane->isAncestorOf(earlier)) << "under the table, in its region";
        }
        if (c.rating) {
            const QWidget* banner = find<QWidget>(view.get(), "macCalendar-ratingBanner");
            ASSERT_TRUE(waitFor([&] { settle(); return banner->isVisibleTo(view.get()); }));
            EXPECT_TRUE(pane->isAncestorOf(banner)) << "over the event's pane";
            BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
            settle();
            EXPECT_TRUE(banner->isVisibleTo(view.get()));
            EXPECT_FALSE(pane->isAncestorOf(banner));
            EXPECT_LT(banner->mapTo(view.get(), QPoint()).y(), table->mapTo(view.get(), QPoint()).y())
                << "over the table";
        }
        page.takeWidget();
        view.reset();
        settle();
    }
}

// The coach's toolbar keeps its controls at the trailing end on one line where they fit, and
// flows onto a second line in a narrow pane at the largest text size: the calendar asks no
// more than the smallest window's pane, and no control leaves it.
TEST_F(DesktopCalendarViewTest, TheToolbarFlowsOntoASecondLineWhereItsControlsDoNotFit) {
    signIn("COACH");
    view = std::make_unique<DesktopCalendarView>(*store);
    QWidget page; // in a page, as the stack holds it
    view->setParent(&page);
    page.resize(1000, 800);
    view->resize(1000, 800);
    page.show();
    struct Case {
        BC::DynamicTypeSize size;
        int width;
        bool oneLine;
    };
    for (const Case c : {Case{BC::DynamicTypeSize::large, 1000, true}, Case{BC::DynamicTypeSize::accessibility5, 600, false},
                         Case{BC::DynamicTypeSize::large, 600, true}}) {
        SCOPED_TRACE(QStringLiteral("size %1, %2 wide").arg(int(c.size)).arg(c.width).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        settle();
        EXPECT_LE(view->minimumSizeHint().width(), 600);
        view->resize(c.width, 800);
        settle();
        const QWidget* period = find<QWidget>(view.get(), "macCalendar-period");
        const QWidget* type = find<QWidget>(view.get(), "macCalendar-type");
        const QWidget* add = find<QWidget>(view.get(), "macCalendar-newEvent");
        for (const QWidget* w : {period, type, add}) {
            EXPECT_GE(w->x(), 0) << w->objectName().toStdString();
            EXPECT_LE(w->geometry().right(), c.width) << w->objectName().toStdString();
        }
        EXPECT_EQ(add->y() <= period->geometry().bottom(), c.oneLine);
        // The last control ends at the trailing margin.
        EXPECT_EQ(add->geometry().right() + 1, c.width - 20);
    }
    view->setParent(nullptr); // the fixture deletes it
}

// A coach's period is one Tab stop before the type: Tab reaches the chosen period, the arrows
// walk to the other without choosing it (stopping at either end), and Space chooses as a click
// does, listing that period.
TEST_F(DesktopCalendarViewTest, ThePeriodIsOneStopWalkedByArrowsAndChosenBySpace) {
    pastPages[""] = page({dated("p1", "2026-02-20T18:00:00Z")});
    signIn("COACH");
    show();
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    find<QComboBox>(view.get(), "macCalendar-type")->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focused;
        bool past;
    } const steps[] = {
        {Qt::Key_Tab, Qt::ShiftModifier, "macCalendar-upcoming", false},
        {Qt::Key_Right, Qt::NoModifier, "macCalendar-past", false},
        {Qt::Key_Right, Qt::NoModifier, "macCalendar-past", false},
        {Qt::Key_Space, Qt::NoModifier, "macCalendar-past", true},
        {Qt::Key_Tab, Qt::NoModifier, "macCalendar-type", true},
        {Qt::Key_Tab, Qt::ShiftModifier, "macCalendar-past", true},
        {Qt::Key_Left, Qt::NoModifier, "macCalendar-upcoming", true},
        {Qt::Key_Left, Qt::NoModifier, "macCalendar-upcoming", true},
        {Qt::Key_Space, Qt::NoModifier, "macCalendar-upcoming", false},
    };
    auto* period = find<BCSegmentedControl>(view.get(), "macCalendar-period");
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        settle();
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), step.focused);
        EXPECT_EQ(view->subtitle() == "Past events", step.past);
        EXPECT_EQ(period->selection(), QVariant(step.past));
    }
    EXPECT_TRUE(waitFor([&] { settle(); return store->pastEventsLoaded(); }));
}

// The period is named "Period" to assistive technologies. At the accessibility text sizes it
// is a menu, also when the size changes while the screen shows: Tab reaches it before the type,
// it shows the chosen period and the arrows choose from it.
TEST_F(DesktopCalendarViewTest, ThePeriodIsANamedMenuAtTheAccessibilitySizes) {
    pastPages[""] = page({dated("p1", "2026-02-20T18:00:00Z")});
    signIn("COACH");
    struct Case {
        const char* name;
        BC::DynamicTypeSize size;
        bool beforeShown; // the size is in effect when the screen is made, else set once it shows
        bool menu;
    };
    for (const Case c : {Case{"large", BC::DynamicTypeSize::large, true, false},
                         Case{"accessibility1 from the start", BC::DynamicTypeSize::accessibility1, true, true},
                         Case{"accessibility5 once shown", BC::DynamicTypeSize::accessibility5, false, true}}) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.beforeShown ? c.size : BC::DynamicTypeSize::large);
        show();
        BCEnvironment::instance().setTypeSize(c.size);
        settle();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        auto* period = find<BCSegmentedControl>(view.get(), "macCalendar-period");
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(period);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->text(QAccessible::Name), "Period");
        EXPECT_EQ(period->isMenuLayout(), c.menu);
        auto* type = find<QComboBox>(view.get(), "macCalendar-type");
        type->setFocus(Qt::TabFocusReason);
        QTest::keyClick(type, Qt::Key_Tab, Qt::ShiftModifier);
        QWidget* stop = QApplication::focusWidget();
        ASSERT_TRUE(stop);
        if (!c.menu) {
            EXPECT_EQ(stop->objectName(), "macCalendar-upcoming");
        } else {
            ASSERT_EQ(stop, period->menu());
            EXPECT_EQ(period->menu()->currentText(), "Upcoming");
            // Its value is the chosen period; its title is its name.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(period->menu())->text(QAccessible::Value), "Upcoming");
            EXPECT_EQ(period->menu()->accessibleName(), "Period");
            QTest::keyClick(stop, Qt::Key_Down);
            settle();
            EXPECT_EQ(view->subtitle(), "Past events");
            EXPECT_EQ(period->menu()->currentText(), "Past");
            QTest::keyClick(stop, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), type);
        }
        view.reset();
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        settle();
    }
}

class DesktopEventSummaryTest : public DesktopTest {};

// The description shows three lines of the text size the pane shows, also after a change.
TEST_F(DesktopEventSummaryTest, TheDescriptionShowsThreeLinesAtTheTextSizeShown) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("PLAYER");
    Event shown = listed("e1");
    shown.description = QStringLiteral("Bring both shirts, the knee pads and a bottle of water. We meet in the hall "
                                       "at a quarter to six, warm up together and play two sets against the second "
                                       "team before the coach talks through Saturday's match.");
    DesktopEventSummary pane(*store, shown, true);
    pane.resize(900, 700);
    pane.show();
    settle();
    auto* description = find<QLabel>(&pane, "macEventSummary-description");
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        const int line = QFontMetrics(BC::Typography::callout()).lineSpacing();
        EXPECT_TRUE(waitFor([&] {
            settle();
            return description->height() >= 3 * line && description->height() < 4 * line;
        })) << description->height() << " high for lines of " << line;
        // What does not fit is cut with "…", never half a line at the top or bottom.
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    }
    EXPECT_TRUE(description->text().endsWith(u'\u2026')) << description->text().toStdString();
}

// The pane of an event with no closure and no description, neither locked nor failed to save,
// holds only what it shows. A closure and a description the event gains later show in their
// places: the closure under the place, the description under the answers.
TEST_F(DesktopEventSummaryTest, HoldsOnlyWhatItShowsAndPlacesWhatTheEventGainsLater) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("COACH");
    Event plain = listed("e1");
    plain.location = QStringLiteral("Main hall");
    DesktopEventSummary pane(*store, plain, true);
    pane.resize(900, 700);
    pane.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    settle();
    // (The refusal's line too: its error's symbol is made with an error.)
    for (const QWidget* part : pane.findChildren<QWidget*>())
        EXPECT_TRUE(part->isVisibleTo(&pane)) << part->metaObject()->className() << " "
                                              << part->objectName().toStdString();

    Event gained = plain;
    gained.hallClosure = HallClosureNote{"h1", "Main hall", "Floor works", "2026-03-03", "2026-03-03"};
    gained.description = QStringLiteral("Bring both shirts.");
    pane.setEvent(gained);
    settle();
    const auto top = [&](const char* name) {
        const QWidget* part = find<QWidget>(&pane, name);
        EXPECT_TRUE(part->isVisibleTo(&pane)) << name;
        return part->mapTo(&pane, QPoint()).y();
    };
    EXPECT_GT(top("hallClosureNote"), top("macEventSummary-location"));
    EXPECT_GT(top("macEventSummary-answers"), top("hallClosureNote"));
    EXPECT_GT(top("macEventSummary-description"), top("macEventSummary-answers"));
    EXPECT_GT(top("macEventSummary-event"), top("macEventSummary-description"));
    EXPECT_EQ(find<QLabel>(&pane, "macEventSummary-description")->text(), "Bring both shirts.");
    // A coach's Attendance stands after Open event and is reached by Tab after it.
    const QWidget* open = find<QWidget>(&pane, "macEventSummary-event");
    const QWidget* attendance = find<QWidget>(&pane, "macEventSummary-attendance");
    EXPECT_GT(attendance->x(), open->x());
    QWidget* next = open->nextInFocusChain();
    while (next && next != open && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, attendance);
}

// The pane's links are as wide and tall as the stock flat button of their title measures in
// every font, also when the font changes under a pane that shows them.
TEST_F(DesktopEventSummaryTest, TheLinksMeasureAsStockButtonsInEveryFont) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z", "GAME")};
    signIn("COACH");
    DesktopEventSummary pane(*store, listed("e1"), true);
    pane.resize(900, 700);
    pane.show();
    settle();
    for (const int pixels : {14, 30, 9, 14}) {
        SCOPED_TRACE(pixels);
        QFont font = pane.font();
        font.setPixelSize(pixels);
        pane.setFont(font);
        settle();
        for (const char* name : {"macEventSummary-event", "macEventSummary-attendance", "macEventSummary-matchPlan"}) {
            SCOPED_TRACE(name);
            auto* link = find<QPushButton>(&pane, name);
            ASSERT_EQ(link->font().pixelSize(), pixels);
            QPushButton stock(link->text());
            stock.setFlat(true);
            stock.setFont(link->font());
            EXPECT_EQ(link->sizeHint(), stock.sizeHint());
            EXPECT_GE(link->width(), stock.sizeHint().width()) << "laid out whole";
        }
    }
}

// A locked training's pane holds the lock and no hidden editor; once the match is rated the
// editor shows under the lock's place, reached by Tab after the links as in any other pane.
TEST_F(DesktopEventSummaryTest, ALockedPaneMakesTheEditorOnceTheEventTakesAnAnswer) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("PLAYER");
    PendingMatchRating rating;
    rating.event = {"m1", "U18 vs. Falcons", QDateTime::fromString("2026-02-28T18:00:00Z", Qt::ISODate),
                    std::nullopt, "t1"};
    rating.blocking = true;
    store->setPendingMatchRatings({rating});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new DesktopEventSummary(*store, listed("e1"), true, &window);
    layout->addWidget(pane);
    window.resize(900, 500);
    window.show();
    settle();
    EXPECT_TRUE(find<QWidget>(pane, "macEventSummary-lock")->isVisibleTo(pane));
    EXPECT_FALSE(pane->findChild<QWidget*>("macEventSummary-reason"));

    store->setPendingMatchRatings({});
    ASSERT_TRUE(waitFor([&] { settle(); return pane->findChild<QWidget*>("macEventSummary-reason"); }));
    settle();
    EXPECT_FALSE(find<QWidget>(pane, "macEventSummary-lock")->isVisibleTo(pane));
    for (const char* name : {"macEventSummary-YES", "macEventSummary-reason", "macEventSummary-save"}) {
        EXPECT_TRUE(find<QWidget>(pane, name)->isVisibleTo(pane)) << name;
    }
    EXPECT_EQ(find<QWidget>(pane, "macEventSummary-reason")->accessibleName(), "Reason (optional)");
    const auto nextStop = [&](const QWidget* from) {
        for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if (w->isVisibleTo(&window) && (w->focusPolicy() & Qt::TabFocus))
                return w->objectName();
        return QString();
    };
    EXPECT_EQ(nextStop(find<QWidget>(pane, "macEventSummary-event")), "macEventSummary-YES");
    EXPECT_EQ(nextStop(find<QWidget>(pane, "macEventSummary-NO")), "macEventSummary-reason");
    EXPECT_EQ(nextStop(find<QWidget>(pane, "macEventSummary-reason")), "macEventSummary-save");
}

// The pane fits the calendar's page in the smallest window at the largest text size: below
// the width its two columns need side by side, the form goes under the summary, and back.
TEST_F(DesktopEventSummaryTest, TheFormGoesUnderTheSummaryWhereTheColumnsDoNotFitSideBySide) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("PLAYER");
    // In a page, as the calendar holds it (a window of its own keeps its layout's least size).
    QWidget page;
    page.resize(1200, 700);
    DesktopEventSummary pane(*store, listed("e1"), true, &page);
    pane.resize(1200, 700);
    page.show();
    struct Case {
        BC::DynamicTypeSize size;
        int width;
        bool stacked;
    };
    for (const Case c : {Case{BC::DynamicTypeSize::large, 1200, false}, Case{BC::DynamicTypeSize::accessibility5, 600, true},
                         Case{BC::DynamicTypeSize::large, 800, false}, Case{BC::DynamicTypeSize::accessibility5, 1200, false}}) {
        SCOPED_TRACE(QStringLiteral("size %1, %2 wide").arg(int(c.size)).arg(c.width).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        settle();
        EXPECT_LE(pane.minimumSizeHint().width(), 600);
        pane.resize(c.width, 700);
        settle();
        // The height it asks at that width, as the calendar's splitter gives it.
        pane.resize(c.width, std::max(700, pane.minimumSizeHint().height()));
        settle();
        EXPECT_EQ(pane.isStacked(), c.stacked);
        const QWidget* form = find<QWidget>(&pane, "macEventSummary-form");
        const QWidget* title = find<QWidget>(&pane, "macEventSummary-title");
        EXPECT_LE(form->geometry().right(), pane.width());
        if (c.stacked) {
            EXPECT_GT(form->y(), title->mapTo(&pane, QPoint()).y() + title->height());
        } else {
            EXPECT_GT(form->x(), title->mapTo(&pane, QPoint()).x() + title->width());
        }
        for (const QLabel* label : pane.findChildren<QLabel*>())
            if (label->isVisibleTo(&pane) && !label->text().isEmpty()) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
        for (const char* name : {"macEventSummary-save", "macEventSummary-NO"}) {
            const QWidget* button = find<QWidget>(&pane, name);
            EXPECT_LE(button->mapTo(&pane, QPoint(button->width(), 0)).x(), pane.width()) << name;
        }
    }
}

TEST_F(DesktopEventSummaryTest, SavesTheOwnAnswerAndExplainsAFailure) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    failingDetails.insert("e1"); // no detail at first
    signIn("COACH");
    Event listedEvent = listed("e1");
    listedEvent.location = "  ";
    DesktopEventSummary pane(*store, listedEvent, true);
    pane.resize(900, 400);
    pane.show();
    settle();
    // Nothing chosen and no detail yet: nothing to save; no location line for blanks.
    EXPECT_FALSE(pane.canSave());
    const QWidget* location = pane.findChild<QWidget*>("macEventSummary-location");
    EXPECT_TRUE(!location || !location->isVisibleTo(&pane));
    pane.choose(ResponseStatus::maybe);
    EXPECT_FALSE(pane.canSave()) << "the detail is not loaded yet";
    failingDetails.clear();
    await(store->loadEventDetail("e1"));
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    settle();
    EXPECT_TRUE(pane.canSave());
    EXPECT_EQ(find<QLabel>(&pane, "macEventSummary-answers")->text(), "1 going");
    EXPECT_TRUE(find<QPushButton>(&pane, "macEventSummary-attendance")->isVisibleTo(&pane));

    // The answer chosen by the pane shows on the picker's thumb.
    auto* picker = find<BCSegmentedControl>(&pane, "macEventSummary-picker");
    EXPECT_EQ(picker->selectedIndex(), 1);
    EXPECT_TRUE(find<QAbstractButton>(&pane, "macEventSummary-MAYBE")->isChecked());

    QTest::keyClicks(find<QLineEdit>(&pane, "macEventSummary-reason"), "Late");
    QTest::mouseClick(find<BCButton>(&pane, "macEventSummary-save"), Qt::LeftButton);
    EXPECT_TRUE(pane.isSaving());
    EXPECT_EQ(find<BCButton>(&pane, "macEventSummary-save")->text(), QString::fromUtf8("Saving…"));
    // Greyed while it saves: a click on another answer changes nothing.
    EXPECT_FALSE(picker->isEnabled());
    QTest::mouseClick(find<QAbstractButton>(&pane, "macEventSummary-NO"), Qt::LeftButton);
    EXPECT_EQ(pane.choice(), ResponseStatus::maybe);
    ASSERT_TRUE(waitFor([&] { settle(); return !pane.isSaving(); }));
    const HTTPRequest* write = lastWrite();
    ASSERT_TRUE(write);
    EXPECT_EQ(write->method, "PUT");
    EXPECT_EQ(FakeTransport::bodyObject(*write), (QJsonObject{{"status", "MAYBE"}, {"reason", "Late"}}));
    ASSERT_TRUE(waitFor([&] { settle(); return !store->loadingDetails().contains("e1"); }));
    settle();
    EXPECT_EQ(store->responseStatus(listed("e1")), ResponseStatus::maybe);
    EXPECT_FALSE(pane.canSave()) << "the saved answer is what is entered";
    pane.setReason("Late ");
    EXPECT_TRUE(pane.canSave()) << "a trailing space is a change";

    rsvp = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    pane.choose(ResponseStatus::notGoing);
    pane.save();
    ASSERT_TRUE(waitFor([&] { settle(); return !pane.isSaving(); }));
    settle();
    EXPECT_EQ(pane.error(), QString::fromUtf8("You’re still marked as maybe. That didn’t work. Refresh and try again."));
    EXPECT_EQ(find<QLabel>(&pane, "macEventSummary-error")->text(), *pane.error());
    EXPECT_EQ(pane.choice(), ResponseStatus::notGoing);
}

TEST_F(DesktopEventSummaryTest, TheSavedReasonFillsTheFormWhenTheDetailArrivesAfterThePaneAppears) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    viewerStatus = QString("MAYBE");
    viewerReason = "Late from work";
    failingDetails.insert("e1"); // the pane appears before its detail
    signIn("PLAYER");
    DesktopEventSummary pane(*store, listed("e1"), true);
    pane.resize(900, 400);
    pane.show();
    settle();
    ASSERT_FALSE(store->details().contains("e1"));
    failingDetails.clear();
    await(store->loadEventDetail("e1"));
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1") && !store->loadingDetails().contains("e1"); }));
    settle();
    auto* reason = find<QLineEdit>(&pane, "macEventSummary-reason");
    EXPECT_EQ(reason->text(), "Late from work");
    EXPECT_EQ(pane.reason(), "Late from work");
    EXPECT_FALSE(pane.canSave());
    EXPECT_FALSE(find<BCButton>(&pane, "macEventSummary-save")->isEnabled());

    // An edit is kept when the detail loads again.
    QTest::keyClicks(reason, "!");
    await(store->loadEventDetail("e1"));
    settle();
    EXPECT_EQ(reason->text(), "Late from work!");
    EXPECT_TRUE(pane.canSave());
}

// Going starts without the reason saved with Not going, and is saved without it; Maybe and Not
// going show it; a reason typed here stays with every choice.
TEST_F(DesktopEventSummaryTest, TheSavedReasonGoesWithItsAnswerATypedOneStays) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    viewerStatus = QString("NO");
    viewerReason = "Sick";
    signIn("PLAYER");
    await(store->loadEventDetail("e1"));
    DesktopEventSummary pane(*store, listed("e1"), true);
    pane.resize(900, 400);
    pane.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    settle();
    auto* reason = find<QLineEdit>(&pane, "macEventSummary-reason");
    ASSERT_EQ(reason->text(), "Sick");
    const struct {
        const char* segment;
        const char* shown;
    } untouched[] = {{"YES", ""}, {"MAYBE", "Sick"}, {"NO", "Sick"}, {"YES", ""}};
    for (const auto& step : untouched) {
        QTest::mouseClick(find<QAbstractButton>(&pane, QStringLiteral("macEventSummary-") + step.segment), Qt::LeftButton);
        settle();
        EXPECT_EQ(reason->text(), step.shown) << step.segment;
        EXPECT_EQ(pane.reason(), step.shown) << step.segment;
    }
    // Going is saved without the reason of Not going.
    QTest::mouseClick(find<BCButton>(&pane, "macEventSummary-save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !pane.isSaving(); }));
    ASSERT_TRUE(lastWrite());
    EXPECT_EQ(FakeTransport::bodyObject(*lastWrite())["reason"].toString(), "");

    // Typed: kept whatever is chosen.
    QTest::keyClicks(reason, "Late");
    for (const char* segment : {"MAYBE", "NO", "YES"}) {
        QTest::mouseClick(find<QAbstractButton>(&pane, QStringLiteral("macEventSummary-") + segment), Qt::LeftButton);
        settle();
        EXPECT_EQ(reason->text(), "Late") << segment;
    }
}

// The answer's choices are one group walked by the arrows, each chosen by Space, as the event
// page's segments are; Tab leaves the group for the reason.
TEST_F(DesktopEventSummaryTest, TheAnswersAreWalkedByArrowsAndChosenBySpace) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("PLAYER");
    await(store->loadEventDetail("e1"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new DesktopEventSummary(*store, listed("e1"), true, &window);
    layout->addWidget(pane);
    window.resize(900, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    settle();
    auto* going = find<QAbstractButton>(pane, "macEventSummary-YES");
    going->setFocus();
    struct Step {
        Qt::Key key;
        const char* focused;
        std::optional<ResponseStatus> chosen;
    } const steps[] = {
        {Qt::Key_Right, "macEventSummary-MAYBE", std::nullopt},
        {Qt::Key_Space, "macEventSummary-MAYBE", ResponseStatus::maybe},
        {Qt::Key_Right, "macEventSummary-NO", ResponseStatus::maybe},
        {Qt::Key_Space, "macEventSummary-NO", ResponseStatus::notGoing},
        {Qt::Key_Left, "macEventSummary-MAYBE", ResponseStatus::notGoing},
        {Qt::Key_Down, "macEventSummary-NO", ResponseStatus::notGoing},
        {Qt::Key_Up, "macEventSummary-MAYBE", ResponseStatus::notGoing},
        {Qt::Key_Tab, "macEventSummary-reason", ResponseStatus::notGoing},
    };
    std::optional<ResponseStatus> before = pane->choice();
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), step.key);
        settle();
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), step.focused);
        EXPECT_EQ(pane->choice(), step.chosen ? step.chosen : before);
    }
}

// The answer is one Tab stop after the links, named "Your response": Tab reaches the chosen
// answer (the first with none), goes on to the reason and Shift+Tab comes back to it. At the
// accessibility text sizes it is a menu showing the chosen answer, and the arrows choose from it
// as a click on a segment does.
TEST_F(DesktopEventSummaryTest, TheAnswerIsOneNamedStopAndAMenuAtTheAccessibilitySizes) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    struct Case {
        const char* name;
        BC::DynamicTypeSize size;
        std::optional<QString> saved; // the viewer's answer on the server
        const char* stop; // the segment Tab lands on, or nullptr for the menu
        QString menuText; // the menu's text as Tab reaches it
        ResponseStatus chosen; // after Down (the menu) or Down then Space (the segments)
    };
    const Case cases[] = {
        {"no answer", BC::DynamicTypeSize::large, std::nullopt, "macEventSummary-YES", {}, ResponseStatus::maybe},
        {"maybe", BC::DynamicTypeSize::large, QString("MAYBE"), "macEventSummary-MAYBE", {}, ResponseStatus::notGoing},
        // The arrows stop at the last segment.
        {"not going", BC::DynamicTypeSize::xxxLarge, QString("NO"), "macEventSummary-NO", {}, ResponseStatus::notGoing},
        {"maybe, largest text", BC::DynamicTypeSize::accessibility5, QString("MAYBE"), nullptr, "Maybe",
         ResponseStatus::notGoing},
        {"no answer, accessibility1", BC::DynamicTypeSize::accessibility1, std::nullopt, nullptr, "",
         ResponseStatus::going},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.size);
        viewerStatus = c.saved;
        signIn("PLAYER");
        await(store->loadEventDetail("e1"));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* pane = new DesktopEventSummary(*store, listed("e1"), true, &window);
        layout->addWidget(pane);
        window.resize(1400, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
        settle();
        auto* picker = find<BCSegmentedControl>(pane, "macEventSummary-picker");
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(picker);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->text(QAccessible::Name), "Your response");
        const bool menu = !c.stop;
        ASSERT_EQ(picker->isMenuLayout(), menu);

        auto* open = find<QPushButton>(pane, "macEventSummary-event");
        open->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open, Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        ASSERT_TRUE(stop);
        if (menu) {
            ASSERT_EQ(stop, picker->menu());
            EXPECT_EQ(picker->menu()->accessibleName(), "Your response");
            EXPECT_EQ(picker->menu()->currentText(), c.menuText);
        } else {
            EXPECT_EQ(stop->objectName(), c.stop);
        }
        QTest::keyClick(stop, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(pane, "macEventSummary-reason"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), stop);
        // In the menu Down chooses; on the segments it walks, and Space chooses.
        const std::optional<ResponseStatus> before = pane->choice();
        QTest::keyClick(stop, Qt::Key_Down);
        settle();
        if (!menu) {
            EXPECT_EQ(pane->choice(), before);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            settle();
        }
        EXPECT_EQ(pane->choice(), c.chosen);
        EXPECT_EQ(picker->selection(), QVariant(int(c.chosen)));
        // As a click does: Save response is offered for an answer other than the saved one.
        EXPECT_EQ(find<BCButton>(pane, "macEventSummary-save")->isEnabled(), c.chosen != store->responseStatus(listed("e1")));
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        settle();
    }
}

// The answers are never cut: where the pane is too narrow for them beside the summary, the form
// goes under it, at every text size below the menu's.
TEST_F(DesktopEventSummaryTest, TheAnswersStayWholeAtEveryWidth) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("PLAYER");
    await(store->loadEventDetail("e1"));
    DesktopEventSummary pane(*store, listed("e1"), true);
    pane.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    auto* picker = find<BCSegmentedControl>(&pane, "macEventSummary-picker");
    struct Case {
        BC::DynamicTypeSize size;
        int width;
    };
    for (const Case c : {Case{BC::DynamicTypeSize::large, 900}, Case{BC::DynamicTypeSize::large, 560},
                         Case{BC::DynamicTypeSize::large, 500}, Case{BC::DynamicTypeSize::xxxLarge, 900},
                         Case{BC::DynamicTypeSize::xxxLarge, 640}}) {
        SCOPED_TRACE(QStringLiteral("size %1, %2 wide").arg(int(c.size)).arg(c.width).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        settle();
        pane.resize(c.width, 600);
        settle();
        ASSERT_FALSE(picker->isMenuLayout());
        EXPECT_GE(picker->width(), picker->sizeHint().width()) << (pane.isStacked() ? "stacked" : "side by side");
        for (int i = 0; i < picker->segmentCount(); ++i)
            EXPECT_GE(picker->segment(i)->width(), picker->segment(i)->sizeHint().width())
                << picker->segment(i)->text().toStdString();
    }
}

TEST_F(DesktopEventSummaryTest, AFailedDetailLoadShowsItsErrorWithARetry) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    failingDetails.insert("e1");
    signIn("PLAYER");
    Event shown = listed("e1");
    shown.description = "Bring <i>both</i> shirts %1";
    DesktopEventSummary pane(*store, shown, true);
    pane.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->detailErrors().contains("e1"); }));
    settle();
    auto* error = find<eventsui::RecoveryBlock>(&pane, "macEventSummary-detailError");
    EXPECT_TRUE(error->isVisibleTo(&pane));
    EXPECT_FALSE(pane.canSave());
    auto* description = find<QLabel>(&pane, "macEventSummary-description");
    EXPECT_EQ(description->text(), "Bring <i>both</i> shirts %1");
    EXPECT_EQ(description->textFormat(), Qt::PlainText);

    failingDetails.clear();
    ASSERT_TRUE(error->retryButton());
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    settle();
    EXPECT_FALSE(error->isVisibleTo(&pane));
    EXPECT_TRUE(find<QLabel>(&pane, "macEventSummary-answers")->isVisibleTo(&pane));
}

} // namespace

// The pane's reason keeps to the answer sheet's limit: a long paste saves what fits, counted beside it.
TEST_F(DesktopEventSummaryTest, TheReasonStopsAtItsLimit) {
    upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
    signIn("COACH");
    await(store->loadEventDetail("e1"));
    DesktopEventSummary pane(*store, listed("e1"), true);
    pane.resize(900, 400);
    pane.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1"); }));
    pane.choose(ResponseStatus::maybe);
    auto* reason = find<QLineEdit>(&pane, "macEventSummary-reason");
    reason->setFocus();
    QGuiApplication::clipboard()->setText(QString(10000, u'w'));
    QTest::keySequence(reason, QKeySequence::Paste);
    EXPECT_EQ(reason->text(), QString(500, u'w'));
    EXPECT_EQ(pane.reason(), QString(500, u'w'));
    EXPECT_EQ(find<QLabel>(&pane, "macEventSummary-reason-count")->text(), "500/500");
    QTest::mouseClick(find<BCButton>(&pane, "macEventSummary-save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !pane.isSaving(); }));
    ASSERT_TRUE(lastWrite());
    EXPECT_EQ(FakeTransport::bodyObject(*lastWrite())["reason"].toString(), QString(500, u'w'));
}

// Save response greys the form while it saves; the keyboard comes back when it is enabled again:
// to Save while there is still something to save (the save failed), else to the answer chosen.
TEST_F(DesktopEventSummaryTest, SaveResponseGivesTheKeyboardBack) {
    struct Case {
        const char* role;
        bool fails;
        ResponseStatus choice;
        const char* expected;
    };
    const auto echo = rsvp;
    for (const Case& c : {Case{"COACH", false, ResponseStatus::maybe, "macEventSummary-MAYBE"},
                          Case{"PLAYER", true, ResponseStatus::notGoing, "macEventSummary-save"}}) {
        SCOPED_TRACE(c.role);
        upcoming = {dated("e1", "2026-03-03T18:00:00Z")};
        rsvp = echo;
        if (c.fails)
            rsvp = [](const HTTPRequest&) { return serverError(500, "Broken"); };
        signIn(c.role);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* pane = new DesktopEventSummary(*store, listed("e1"), true, &window);
        layout->addWidget(pane);
        window.resize(900, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        await(store->loadEventDetail("e1"));
        ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("e1") && !store->loadingDetails().contains("e1"); }));
        pane->choose(c.choice);
        settle();
        auto* save = find<BCButton>(pane, "macEventSummary-save");
        ASSERT_TRUE(save->isEnabled());
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { settle(); return !pane->isSaving() && !store->loadingDetails().contains("e1"); }));
        EXPECT_TRUE(waitFor([&] { return window.focusWidget() && window.focusWidget()->objectName() == c.expected; }))
            << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "no focus");
    }
}
