// The reports and a video review at 1280×800 and in the smallest window the program
// allows: what a coach needs stays in its pane (reachable by scrolling within it or
// wrapped), and the video review keeps its title on whole lines and its video wide.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/Navigation.h"
#include "app/ui/DesktopSection.h"
#include "design/BCEnvironment.h"
#include "design/BCKeptColumn.h"
#include "reports/desktop/DesktopReportDetail.h"
#include "reports/desktop/ReportGrid.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "video/review/ui/ReviewStepBuilder.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/review/ui/VideoReviewScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using shelltest::ShellTest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class SmallWindowTest : public ShellTest {
protected:
    // The sizes a person meets: 1280×800 and the smallest the main window takes.
    QList<QSize> sizes() {
        const QSize smallest = app->mainWindow()->minimumSize();
        EXPECT_GE(smallest.width(), 800) << "the main window sets the smallest size it is laid out for";
        return {QSize(1280, 800), smallest.expandedTo(QSize(800, 500))};
    }
    void resizeTo(QSize size) {
        app->mainWindow()->resize(size);
        settle();
        settle();
        ASSERT_EQ(app->mainWindow()->size(), size);
    }
    void signInAsCoach() {
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    }
};

// Whether all of `w` shows within `pane`: no ancestor up to `pane` cuts it.
bool wholeIn(const QWidget* w, const QWidget* pane) {
    if (!w->isVisible())
        return false;
    const QRect whole(w->mapTo(pane, QPoint()), w->size());
    QRect shown = whole;
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        shown &= QRect(up->mapTo(pane, QPoint()), up->size());
        if (up == pane)
            break;
    }
    return shown == whole;
}

// Whether `band` shows what `drawn` shows, but for the smoothing of the letters' edges.
bool looksAlike(const QImage& bandImage, const QImage& drawnImage) {
    const QImage band = bandImage.convertToFormat(QImage::Format_RGB32);
    const QImage drawn = drawnImage.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(band.size(), drawn.size());
    if (band.size() != drawn.size() || band.isNull())
        return false;
    int differing = 0;
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x) {
            const QColor a = band.pixelColor(x, y), b = drawn.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                ++differing;
        }
    return differing < band.width() * band.height() / 50;
}

// The nearest area that scrolls `widget`.
QScrollArea* scrollerOf(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

TEST_F(SmallWindowTest, TheBoxScoreScrollsSidewaysInItsPaneAndTheNoticeKeepsItsButton) {
    signInAsCoach();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    find<QToolButton>(main, "macSidebar-reports")->click();
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "reportNoticeChoose").isEmpty(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "boxScore").isEmpty(); }, std::chrono::seconds(10)));
    for (const QSize size : sizes()) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        resizeTo(size);
        auto* detail = find<QWidget>(main, "reportDetail");
        ASSERT_LE(detail->mapTo(detail->window(), QPoint()).x() + detail->width(), size.width());
        auto* body = find<QScrollArea>(detail, "reportBody");
        // The pane itself never scrolls sideways: the notices wrap in its width.
        EXPECT_EQ(body->horizontalScrollBar()->maximum(), 0) << "the pane is wider than its window";
        for (QWidget* choose : findAll(detail, "reportNoticeChoose")) {
            body->ensureVisible(0, choose->mapTo(body->widget(), QPoint()).y(), 0, choose->height());
            settle();
            EXPECT_TRUE(wholeIn(choose, body->viewport())) << "the notice's button is out of the pane";
        }
        // Every column of the box score comes into the pane by scrolling the table sideways.
        auto* grid = find<ReportGridView>(detail, "boxScore");
        QScrollArea* tables = nullptr; // the nearest area that scrolls it
        for (QWidget* w = grid->parentWidget(); w && !tables; w = w->parentWidget())
            tables = qobject_cast<QScrollArea*>(w);
        ASSERT_TRUE(tables);
        EXPECT_LE(tables->width(), body->viewport()->width());
        QStringList reached;
        for (int row = 0; row < grid->model().header.size(); ++row)
            for (int column = 0; column < grid->model().header.at(row).size(); ++column) {
                const QString title = grid->model().header.at(row).at(column).text;
                if (title != u"BE" && title != u"Pts" && title != QString::fromUtf8("+/−"))
                    continue;
                const QRect cell = grid->headerRect(row, column).toAlignedRect();
                tables->ensureVisible(grid->mapTo(tables->widget(), cell.center()).x(),
                                      grid->mapTo(tables->widget(), cell.center()).y(), cell.width() / 2 + 1, 0);
                const QPoint inBody = grid->mapTo(body->widget(), cell.center());
                body->ensureVisible(inBody.x(), inBody.y(), 0, cell.height());
                settle();
                const QRect shown(grid->mapTo(tables->viewport(), cell.topLeft()), cell.size());
                const QRect shownInPane(grid->mapTo(body->viewport(), cell.topLeft()), cell.size());
                if (tables->viewport()->rect().contains(shown) && body->viewport()->rect().contains(shownInPane))
                    reached << title;
            }
        EXPECT_EQ(reached.join(u' '), QString::fromUtf8("BE Pts +/−"));
        // Scrolled to its last column, the table keeps its players' names in place.
        if (tables->horizontalScrollBar()->maximum() == 0)
            continue;
        tables->horizontalScrollBar()->setValue(tables->horizontalScrollBar()->maximum());
        settle();
        BCKeptColumn* kept = BCKeptColumn::of(tables);
        ASSERT_TRUE(kept) << "the box score keeps no column";
        ASSERT_TRUE(kept->isShowing()) << "the names scrolled away";
        const int lines = int(grid->model().lines.size());
        ASSERT_GT(lines, 0);
        // The shirt numbers and the names.
        const QRect names = grid->valueRect(0, 0).united(grid->valueRect(lines - 1, 1)).toAlignedRect().adjusted(2, 0, -2, 0);
        EXPECT_GE(kept->keptWidth(), grid->mapTo(tables->widget(), names.topRight()).x());
        // The band stands over the viewport's leading edge; it shows the content unscrolled.
        const QPoint inBand = grid->mapTo(tables->widget(), names.topLeft()) + QPoint(0, tables->widget()->y()) +
                              tables->viewport()->pos() - kept->pos();
        EXPECT_TRUE(looksAlike(kept->grab(QRect(inBand, names.size())).toImage(), grid->grab(names).toImage()))
            << "the band does not show the names as the table draws them";
        tables->horizontalScrollBar()->setValue(0);
    }
}

// The point differential's two tables stand side by side in one sideways band: scrolled, the
// sources keep their names at the leading edge until the players' table arrives, whose names
// push them out and stay there in turn; no table's rows stand beside the other's names.
TEST_F(SmallWindowTest, ThePointDifferentialsTwoTablesEachKeepTheirNamesAsTheyScroll) {
    signInAsCoach();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    find<QToolButton>(main, "macSidebar-reports")->click();
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "report-point-differential").isEmpty(); }, std::chrono::seconds(10)));
    find<QToolButton>(main, "report-point-differential")->click();
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "pointPlayers").isEmpty(); }, std::chrono::seconds(10)));
    resizeTo(sizes().last());
    settle();
    auto* sources = find<ReportGridView>(main, "pointSources");
    auto* players = find<ReportGridView>(main, "pointPlayers");
    QScrollArea* tables = scrollerOf(sources);
    ASSERT_TRUE(tables);
    ASSERT_EQ(scrollerOf(players), tables) << "the two tables scroll as one band";
    QScrollBar* sideways = tables->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the tables fit the smallest window's pane";
    BCKeptColumn* kept = BCKeptColumn::of(tables);
    ASSERT_TRUE(kept) << "the tables keep no names";
    QWidget* content = tables->widget();
    // A table's names (its first column, all its lines) in the content's coordinates, from the
    // table's leading edge.
    const auto names = [&](ReportGridView* grid) {
        const int lines = int(grid->model().lines.size());
        const QRectF rect = grid->valueRect(0, 0).united(grid->valueRect(lines - 1, 0));
        const QPoint at = grid->mapTo(content, QPoint(0, int(rect.top())));
        return QRect(at, QSize(int(std::ceil(rect.right())), int(rect.height())));
    };
    const QRect sourceNames = names(sources);
    const QRect playerNames = names(players);
    const int playersAt = playerNames.left();
    ASSERT_EQ(sourceNames.left(), 0);
    // What the band shows for `rect`'s lines.
    const auto band = [&](const QRect& rect) {
        const QPoint at(0, rect.top() + content->y() + tables->viewport()->y() - kept->y());
        return kept->grab(QRect(at, QSize(kept->keptWidth(), rect.height()))).toImage();
    };
    for (const int value : {sideways->maximum() / 3, 2 * sideways->maximum() / 3, sideways->maximum()}) {
        SCOPED_TRACE(value);
        sideways->setValue(value);
        settle();
        ASSERT_TRUE(kept->isShowing()) << "the names scrolled away";
        ASSERT_GT(kept->keptWidth(), 0);
        if (playersAt - value >= 0) {
            // The sources' names, their ends where the players' table arrives, which shows whole.
            EXPECT_LE(kept->keptWidth(), playersAt - value) << "the band covers the players' names";
            const int from = sourceNames.right() + 1 - kept->keptWidth();
            EXPECT_TRUE(looksAlike(band(sourceNames),
                                   content->grab(QRect(QPoint(from, sourceNames.top()),
                                                       QSize(kept->keptWidth(), sourceNames.height())))
                                       .toImage()))
                << "the band does not show the sources' names";
        } else {
            EXPECT_EQ(kept->keptWidth(), playerNames.width());
            EXPECT_TRUE(looksAlike(band(playerNames), content->grab(playerNames).toImage()))
                << "the band does not show the players' names";
        }
    }
    sideways->setValue(0);
}

// Right to left, the point differential's tables still read from the left, as their grids lay
// out their columns: unscrolled, the band of tables shows the sources' names whole, and scrolled
// sideways it keeps them at its left edge, where they start.
TEST_F(SmallWindowTest, RightToLeftTheReportTablesOpenOnTheirNamesAndKeepThemWhereTheyStart) {
    app.reset();
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
    launch();
    signInAsCoach();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->isRightToLeft());
    find<QToolButton>(main, "macSidebar-reports")->click();
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "report-point-differential").isEmpty(); }, std::chrono::seconds(10)));
    find<QToolButton>(main, "report-point-differential")->click();
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "pointPlayers").isEmpty(); }, std::chrono::seconds(10)));
    resizeTo(sizes().last());
    settle();
    auto* sources = find<ReportGridView>(main, "pointSources");
    QScrollArea* tables = scrollerOf(sources);
    ASSERT_TRUE(tables);
    QScrollBar* sideways = tables->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the tables fit the smallest window's pane";
    const int lines = int(sources->model().lines.size());
    ASSERT_GT(lines, 0);
    const QRect names = sources->valueRect(0, 0).united(sources->valueRect(lines - 1, 0)).toAlignedRect().adjusted(2, 0, -2, 0);
    const auto shownInPane = [&] {
        settle();
        return QRect(sources->mapTo(tables->viewport(), names.topLeft()), names.size());
    };
    // Unscrolled, the sources' names show whole in the pane, at its left.
    sideways->setValue(0);
    const QRect start(shownInPane().translated(tables->viewport()->pos()));
    EXPECT_TRUE(tables->viewport()->geometry().contains(QRect(start.left(), tables->viewport()->y(), start.width(), 1)))
        << "unscrolled, the sources' names lie out of the pane";
    // A step sideways, before the players' table arrives at the edge: the band keeps the sources'
    // names at the edge they lay at.
    sideways->setValue(std::min(40, sideways->maximum()));
    settle();
    BCKeptColumn* kept = BCKeptColumn::of(tables);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->isShowing()) << "the names scrolled away";
    EXPECT_EQ(kept->x(), tables->viewport()->x()) << "the band stands away from where the names start";
    EXPECT_GE(kept->keptWidth(), start.right() + 1 - tables->viewport()->x()) << "the band keeps less than the names";
}

TEST_F(SmallWindowTest, RanksAtTheLargestTextKeepTheirNamesInViewAsTheFiguresScroll) {
    app.reset();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    launch();
    signInAsCoach();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    resizeTo(sizes().last());
    main->select(DesktopSection::ranks);
    ASSERT_TRUE(waitFor([&] {
        auto* table = main->findChild<QTableWidget*>(QStringLiteral("ranksTable"));
        return table && table->isVisible() && table->rowCount() > 2;
    }, std::chrono::seconds(10)));
    settle();
    auto* table = find<QTableWidget>(main, "ranksTable");
    QScrollBar* sideways = table->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the figures fit beside the names";
    BCKeptColumn* kept = BCKeptColumn::of(table);
    ASSERT_TRUE(kept);
    const int half = table->viewport()->width() / 2;
    ASSERT_GT(kept->wholeWidth(), half) << "the rank and the name fit half the table: nothing to narrow";
    sideways->setValue(sideways->maximum());
    settle();
    ASSERT_TRUE(kept->isShowing()) << "the names scrolled away";
    QHeaderView* header = table->horizontalHeader();
    EXPECT_LE(kept->keptWidth(), half);
    EXPECT_GT(kept->keptWidth(), header->sectionSize(0)) << "only the rank is kept";
    const int row = 2;
    QWidget* cell = table->cellWidget(row, 1);
    ASSERT_TRUE(cell);
    auto* name = cell->findChild<BCTextLabel*>();
    ASSERT_TRUE(name);
    const QPoint onName((header->sectionSize(0) + kept->keptWidth()) / 2,
                        header->height() + table->rowViewportPosition(row) + table->rowHeight(row) / 2);
    QHelpEvent help(QEvent::ToolTip, onName, kept->mapToGlobal(onName));
    QCoreApplication::sendEvent(kept, &help);
    EXPECT_TRUE(waitFor([&] { return QToolTip::isVisible() && QToolTip::text() == name->text(); }))
        << "the cut name is not whole on hover: " << QToolTip::text().toStdString();
    QToolTip::hideText();
    const int scrolled = sideways->value();
    QTest::mouseClick(kept, Qt::LeftButton, {}, onName);
    settle();
    EXPECT_EQ(table->currentRow(), row);
    EXPECT_EQ(sideways->value(), scrolled) << "the click moved the figures";
}

// At the largest text size in the smallest window, the club's Benchmarks and Referees and the
// Scouting section lay their pages out in the pane's width: nothing asks the pane to scroll
// sideways or cuts a page, their toolbars wrap instead.
TEST_F(SmallWindowTest, BenchmarksRefereesAndScoutingFitThePaneAtTheLargestTextSize) {
    app.reset();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    launch();
    signInAsCoach();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    resizeTo(sizes().last());
    // Each section with what shows once it has loaded.
    const std::pair<DesktopSection, const char*> sections[] = {
        {DesktopSection::clubBenchmarks, "club-benchmarks-matrix"},
        {DesktopSection::clubReferees, "refereed-match-"},
        {DesktopSection::scouting, "videoReviewStart"},
    };
    for (const auto& [section, loaded] : sections) {
        SCOPED_TRACE(DesktopSections::rawValue(section).toStdString());
        main->select(section);
        ASSERT_TRUE(waitFor([&] { return main->shown() == section; }));
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* w : findAll(main, QString::fromLatin1(loaded)))
                if (w->isVisible())
                    return true;
            return false;
        }, std::chrono::seconds(10)));
        // The referees' licences are in (their loading line is gone).
        if (section == DesktopSection::clubReferees) {
            ASSERT_TRUE(waitFor([&] { return !find<QWidget>(main, "referees-state")->isVisible(); },
                                std::chrono::seconds(10)));
        }
        settle();
        for (QScrollArea* area : main->detailStack()->findChildren<QScrollArea*>()) {
            if (!area->isVisible() || !area->widgetResizable() || !area->widget() ||
                area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                continue;
            EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width())
                << testsupport::ui::identifiers(area).join(u' ').left(120).toStdString();
        }
    }
}

TEST_F(SmallWindowTest, AVideoReviewKeepsItsEditorItsTitleOnOneLineAndAWideVideo) {
    signInAsCoach();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    AppStack::openDestination(main->detailStack()->rootContent(),
                              Destination::withID(Destination::Case::videoReview, "review-demo-1"));
    ASSERT_TRUE(waitFor([&] { return !findAll(main, "reviewResult-").isEmpty(); }, std::chrono::seconds(10)));
    auto* review = qobject_cast<VideoReviewScreen*>(find<QWidget>(main, "videoReview"));
    ASSERT_TRUE(review);
    ASSERT_TRUE(waitFor([&] { return review->reviewStore()->selectedResult().has_value(); }));
    for (const QSize size : sizes()) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        resizeTo(size);
        EXPECT_LE(review->mapTo(review->window(), QPoint()).x() + review->width(), size.width())
            << "the review is wider than its pane";
        const QList<QWidget*> commands{review->wholeRallyButton(), review->pinButton(),     review->hideButton(),
                                       review->previousButton(),   review->nextButton(), review->noteEditor()};
        for (QWidget* command : commands)
            EXPECT_TRUE(wholeIn(command, review)) << command->objectName().toStdString();
        // The rally's title reads on one line.
        BCTextLabel* title = review->resultTitleLabel();
        ASSERT_FALSE(title->text().isEmpty());
        EXPECT_LT(title->height(), 2 * title->fontMetrics().lineSpacing()) << title->text().toStdString();
        // The video takes the column's width at 16:9, not a strip of it (a strip showed it
        // 284 px wide; the smallest window leaves the column about 370).
        ReviewVideoSurface* video = review->videoSurface();
        EXPECT_GE(std::min(video->width(), video->height() * 16 / 9), 360) << video->width() << "×" << video->height();
        // The filter's editor shows whole: at the side, or in the results column's place.
        if (review->editorShared()) {
            auto* pane = find<BCSegmentedControl>(review, "reviewSidePane");
            ASSERT_TRUE(pane->isVisible());
            pane->segment(1)->click();
            settle();
        }
        auto* editor = find<QScrollArea>(review, "reviewEditor");
        EXPECT_TRUE(wholeIn(editor, review)) << "the filter's editor is cut";
        EXPECT_LE(review->stepBuilder()->width(), editor->viewport()->width()) << "the filter's editor is cut";
        if (review->editorShared()) {
            find<BCSegmentedControl>(review, "reviewSidePane")->segment(0)->click();
            settle();
            EXPECT_TRUE(wholeIn(review->results(), review));
        }
    }
}

} // namespace
