// The Drills section laid out in panes of the widths people give it, at the normal and the
// largest text size, as the main window scrolls it: its columns stand side by side where
// they fit, else the detail goes under the grid, else the sources go above it, and the page
// is never wider than its pane; the sources' titles show whole or end in an ellipsis.
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DrillSourceRows.h"
#include "planner/store/DrillLibraryStore.h"
#include "support/devbackend/DevBackendViewTest.h"
#include "PlannerFixture.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kLayoutNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class DrillCatalogLayoutTest : public devbackendtest::DevBackendViewTest {
protected:
    DrillCatalogLayoutTest() : DevBackendViewTest(kLayoutNow) {}

    // The section in `area`, as the main window scrolls it, in a pane `width` wide inside its
    // scroll bar; once its catalog shows its grid and a drill's detail.
    DesktopDrillCatalog* showInPane(QScrollArea& area, int width) {
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        auto* view = new DesktopDrillsView(*store);
        area.setWidget(view);
        area.resize(width + area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area), 800);
        area.show();
        const bool shown = waitFor([&] {
            settle();
            return view->catalog() && view->catalog()->state() == "grid" && view->catalog()->detail();
        }, std::chrono::seconds(10));
        EXPECT_TRUE(shown) << "the catalog shows no grid and detail";
        return shown ? view->catalog() : nullptr;
    }
};

QRect inCatalog(QWidget* widget, QWidget* catalog) {
    return QRect(widget->mapTo(catalog, QPoint(0, 0)), widget->size());
}

struct PaneCase {
    const char* name;
    BC::DynamicTypeSize size;
    int width;
    bool sourcesBeside;
    bool detailBeside;
};

// The pane of a wide window; the smallest window (1000×640), whose sidebar leaves 756 at the
// normal size and 600 at the largest; and the largest size in a 1440×900 and a 1280×800 window.
const PaneCase kPanes[] = {
    {"normal, wide", BC::DynamicTypeSize::large, 1300, true, true},
    {"normal, smallest window", BC::DynamicTypeSize::large, 756, true, false},
    {"largest, 1440 window", BC::DynamicTypeSize::accessibility5, 1040, true, false},
    {"largest, 1280 window", BC::DynamicTypeSize::accessibility5, 880, false, false},
    {"largest, smallest window", BC::DynamicTypeSize::accessibility5, 600, false, false},
};

TEST_F(DrillCatalogLayoutTest, TheColumnsStackRatherThanWidenThePane) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    for (const PaneCase& pane : kPanes) {
        SCOPED_TRACE(pane.name);
        BCEnvironment::instance().setTypeSize(pane.size);
        QScrollArea area;
        DesktopDrillCatalog* catalog = showInPane(area, pane.width);
        ASSERT_TRUE(catalog);
        auto* sources = find<QWidget>(catalog, "macDrillsSources");
        auto* grid = find<QWidget>(catalog, "macDrillsGrid");
        settle();
        EXPECT_EQ(testsupport::ui::widePages(&area), QStringList());
        const QRect shownSources = inCatalog(sources, catalog);
        const QRect shownGrid = inCatalog(grid, catalog);
        const QRect shownDetail = inCatalog(catalog->detail(), catalog);
        for (const QRect& part : {shownSources, shownGrid, shownDetail})
            EXPECT_LE(part.right(), area.viewport()->width());
        EXPECT_FALSE(shownSources.intersects(shownGrid));
        EXPECT_FALSE(shownGrid.intersects(shownDetail));
        EXPECT_FALSE(shownSources.intersects(shownDetail));
        if (pane.sourcesBeside)
            EXPECT_LE(shownSources.right(), shownGrid.left());
        else
            EXPECT_LE(shownSources.bottom(), shownGrid.top());
        if (pane.detailBeside) {
            EXPECT_LE(shownGrid.right(), shownDetail.left());
        } else {
            EXPECT_LE(shownGrid.bottom(), shownDetail.top());
            // Under the grid the detail shows all it holds, and the page scrolls down to it.
            auto* inner = catalog->detail()->findChild<QScrollArea*>();
            ASSERT_TRUE(inner);
            EXPECT_EQ(inner->verticalScrollBar()->maximum(), 0);
            EXPECT_GE(grid->height(), catalog->grid()->cardHeight()) << "a row of cards";
        }
        // The filters fold as words do: a filter starts a line only when it finds no room after
        // the one before it.
        auto* filterBar = find<QWidget>(catalog, "macDrillsFilterBar");
        QList<QWidget*> filters;
        for (auto* filter : filterBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (filter->objectName().startsWith("macDrillsFilter-") && filter->isVisible())
                filters << filter;
        std::sort(filters.begin(), filters.end(), [](QWidget* a, QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        ASSERT_GT(filters.size(), 1);
        int gap = 0; // as the line shows it, between two of its filters
        for (qsizetype i = 1; i < filters.size(); ++i)
            if (filters[i]->y() == filters[i - 1]->y())
                gap = filters[i]->x() - filters[i - 1]->geometry().right() - 1;
        const int lineEnd = filterBar->width() - filterBar->layout()->contentsMargins().right();
        for (qsizetype i = 1; i < filters.size(); ++i)
            if (filters[i]->y() > filters[i - 1]->y()) {
                EXPECT_GT(filters[i - 1]->geometry().right() + 1 + gap + filters[i]->width(), lineEnd)
                    << filters[i]->objectName().toStdString() << " fits after " << filters[i - 1]->objectName().toStdString();
            }
        // Every source and category row draws its title whole, or ends it in an ellipsis and
        // carries it whole as its tool tip.
        for (auto* row : catalog->findChildren<QToolButton*>()) {
            if (!row->objectName().startsWith("macDrillsSource-") && !row->objectName().startsWith("macDrillsCategory-"))
                continue;
            SCOPED_TRACE(row->objectName().toStdString());
            const QString title = row->accessibleName().isEmpty() ? row->text() : row->accessibleName();
            EXPECT_EQ(testsupport::ui::cutTexts(row), QStringList());
            for (const auto& drawn : testsupport::ui::drawnTexts(row))
                if (drawn.text != title) {
                    EXPECT_TRUE(drawn.text.endsWith(QChar(0x2026))) << drawn.text.toStdString();
                    EXPECT_EQ(row->toolTip(), title);
                }
        }
    }
}

// The text size changed while the section shows (from the settings): the columns that fitted
// beside the grid at the normal size go above and under it at the largest.
TEST_F(DrillCatalogLayoutTest, ALargerTextSizeStacksTheShownColumns) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QScrollArea area;
    DesktopDrillCatalog* catalog = showInPane(area, 880);
    ASSERT_TRUE(catalog);
    auto* sources = find<QWidget>(catalog, "macDrillsSources");
    auto* grid = find<QWidget>(catalog, "macDrillsGrid");
    ASSERT_LE(inCatalog(sources, catalog).right(), inCatalog(grid, catalog).left());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    EXPECT_TRUE(waitFor([&] {
        settle();
        return inCatalog(sources, catalog).bottom() <= inCatalog(grid, catalog).top() &&
               inCatalog(grid, catalog).bottom() <= inCatalog(catalog->detail(), catalog).top();
    }));
    EXPECT_EQ(testsupport::ui::widePages(&area), QStringList());
}

// The section's labels and source rows keep their measures for the program (each visit makes
// them anew): at each text size, and after the text size or the font changes under a shown
// catalogue, they measure as a label or a stock button made afresh with their text and font does.
TEST_F(DrillCatalogLayoutTest, KeptMeasuresFollowTheTextSizeAndTheFont) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto check = [](DesktopDrillCatalog* catalog) {
        for (const char* name : {"macDrillName", "macDrillSummary"}) {
            SCOPED_TRACE(name);
            auto* label = find<QLabel>(catalog, name);
            QLabel fresh(label->text());
            fresh.setTextFormat(Qt::PlainText);
            fresh.setWordWrap(label->wordWrap());
            fresh.setFont(label->font());
            EXPECT_EQ(label->sizeHint(), fresh.sizeHint());
            EXPECT_EQ(label->minimumSizeHint(), fresh.minimumSizeHint());
            for (const int width : {120, 320})
                EXPECT_EQ(label->heightForWidth(width), fresh.heightForWidth(width)) << width;
        }
        QList<DrillSourceRow*> rows;
        for (QToolButton* button : catalog->findChildren<QToolButton*>())
            if (auto* row = dynamic_cast<DrillSourceRow*>(button))
                rows << row;
        ASSERT_FALSE(rows.isEmpty());
        for (DrillSourceRow* row : rows) {
            SCOPED_TRACE(row->title().toStdString());
            // A row asks what a stock button showing the title (or its first letters) asks.
            const auto buttonHint = [row](const QString& text) {
                QToolButton plain;
                plain.setCheckable(true);
                plain.setAutoRaise(true);
                plain.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                plain.setIcon(row->icon());
                plain.setFont(row->font());
                plain.setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
                return plain.sizeHint();
            };
            const QSize whole = buttonHint(row->title());
            EXPECT_EQ(row->sizeHint(), whole);
            EXPECT_EQ(row->minimumSizeHint(),
                      QSize(std::min(whole.width(), buttonHint(row->title().left(3) + QChar(0x2026)).width()),
                            whole.height()));
        }
    };
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        QScrollArea area;
        DesktopDrillCatalog* catalog = showInPane(area, 1300);
        ASSERT_TRUE(catalog);
        check(catalog);
        if (size != BC::DynamicTypeSize::large)
            continue;
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
        settle();
        check(catalog);
        // Another font at the same size (its symbols as large as before).
        QFont bold = catalog->font();
        bold.setBold(true);
        catalog->setFont(bold);
        settle();
        check(catalog);
    }
}

} // namespace

namespace {

// A search that leaves the chosen drill out chooses the first one it shows: the detail (and its
// "Add to …") never stands for a drill the grid no longer shows.
// The stack's pages besides the grid as the catalogue makes them, in a stack of their own.
void addStatePages(QStackedWidget& pages) {
    pages.addWidget(new BCEmptyState(QStringLiteral("Drills couldn\u2019t load"), QString(" "),
                                     QStringLiteral("exclamationmark.triangle"),
                                     new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
                                                  BCButton::Variant::secondary, BCButton::Size::medium)));
    auto* loading = new QWidget;
    auto* column = new QVBoxLayout(loading);
    column->addStretch(1);
    column->addWidget(new BCProgressBar(QStringLiteral("Loading drills\u2026"), std::nullopt));
    column->addStretch(1);
    pages.addWidget(loading);
    pages.addWidget(new BCEmptyState(QStringLiteral("No trainings yet"),
                                     QStringLiteral("Schedule a training to browse drills and see who fits."),
                                     QStringLiteral("figure.volleyball")));
    pages.addWidget(new BCEmptyState(QStringLiteral("No matching drills"), QStringLiteral("Try another search, filter or source."),
                                     QStringLiteral("line.3.horizontal.decrease.circle")));
    pages.addWidget(new BCEmptyState(QStringLiteral("No drills yet"),
                                     QStringLiteral("Pin a block in a training, or save it to the library."),
                                     QStringLiteral("books.vertical")));
    pages.ensurePolished();
}

// A catalogue that shows its grid (after its loading page) makes none of its empty or failed
// pages, and lays out as one that has them all: its stack keeps the least size, size hint and height for a width they give it, at
// the normal and the largest text size.
TEST_F(DrillCatalogLayoutTest, TheStatePagesAreMadeWhenFirstShownAndKeepTheirRoom) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        QScrollArea area;
        DesktopDrillCatalog* catalog = showInPane(area, 1300);
        ASSERT_TRUE(catalog);
        for (const char* page : {"macDrillsError", "macDrillsNoTrainings", "macDrillsNoMatch", "macDrillsNoDrills"})
            EXPECT_FALSE(catalog->findChild<QWidget*>(page)) << page;
        auto* grid = find<QWidget>(catalog, "macDrillsGrid");
        auto* stack = qobject_cast<QStackedWidget*>(grid->parentWidget());
        ASSERT_TRUE(stack);
        QStackedWidget pages;
        addStatePages(pages);
        ASSERT_GT(pages.minimumSizeHint().height(), grid->minimumSizeHint().height());
        EXPECT_EQ(stack->minimumSizeHint(), pages.minimumSizeHint().expandedTo(grid->minimumSizeHint()));
        EXPECT_EQ(stack->sizeHint(), pages.sizeHint().expandedTo(grid->sizeHint()));
        ASSERT_TRUE(pages.hasHeightForWidth());
        EXPECT_TRUE(stack->hasHeightForWidth());
        for (const int width : {160, 420, 900})
            EXPECT_EQ(stack->heightForWidth(width), std::max(pages.heightForWidth(width), grid->minimumSizeHint().height()))
                << width;
    }
}

// Each page shows its texts the first time the catalogue needs it: while the library loads,
// with no training to browse for, and for a search nothing matches.
TEST_F(DrillCatalogLayoutTest, TheStatePagesShowTheirTextsWhenFirstNeeded) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto library = DrillLibraryStore::make(api.get(), store->activeTeam()->id, [] {});
    DesktopDrillCatalog catalog(*store, library);
    catalog.resize(1300, 800);
    catalog.show();
    settle();
    ASSERT_EQ(catalog.state(), "loading");
    auto* loading = catalog.findChild<BCProgressBar*>();
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->isVisible());
    const auto labels = loading->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->isVisible() && label->text() == "Loading drills\u2026";
    }));

    bool done = false;
    [](std::shared_ptr<DrillLibraryStore> store, bool& finished) -> QCoro::Task<void> {
        co_await store->load({});
        finished = true;
    }(library, done);
    ASSERT_TRUE(waitFor([&] { settle(); return done; }));
    ASSERT_EQ(catalog.state(), "noTrainings");
    auto* none = find<BCEmptyState>(&catalog, "macDrillsNoTrainings");
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->titleLabel()->text(), "No trainings yet");
    EXPECT_EQ(none->messageLabel()->text(), "Schedule a training to browse drills and see who fits.");
    EXPECT_FALSE(catalog.findChild<QWidget*>("macDrillsNoMatch"));

    QScrollArea area;
    DesktopDrillCatalog* shown = showInPane(area, 1300);
    ASSERT_TRUE(shown);
    QTest::keyClicks(shown->searchField(), "zzzz no such drill");
    ASSERT_TRUE(waitFor([&] { settle(); return shown->state() == "noMatch"; }));
    auto* noMatch = find<BCEmptyState>(shown, "macDrillsNoMatch");
    EXPECT_TRUE(noMatch->isVisible());
    EXPECT_EQ(noMatch->titleLabel()->text(), "No matching drills");
    EXPECT_EQ(noMatch->messageLabel()->text(), "Try another search, filter or source.");
}

// The "No drills yet" and failed pages, made the first time the catalogue needs them: over a
// server whose library for the training holds no drills, and over one whose library fails.
TEST_F(DrillCatalogLayoutTest, TheEmptyAndFailedPagesShowWhenFirstNeeded) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    struct Case {
        const char* name;
        int status; // the library search's
        const char* state;
        const char* page;
        QString title;
        std::optional<QString> message; // none: the library's error
        bool retries;
    };
    const Case cases[] = {
        {"no drills", 200, "noDrills", "macDrillsNoDrills", QStringLiteral("No drills yet"),
         QStringLiteral("Pin a block in a training, or save it to the library."), false},
        {"failed", 500, "error", "macDrillsError", QStringLiteral("Drills couldn\u2019t load"), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plannertest::Planner server{TrainingBlock::make(QStringLiteral("Warm-up"))};
        const int status = c.status;
        server.transport->on("GET", "/api/mobile/events/e1/training-plan/library/search*", [status](const HTTPRequest&) {
            return status == 200 ? testsupport::FakeReply::json(200, QJsonObject{{"sections", QJsonArray{}}})
                                 : testsupport::FakeReply::json(status, QJsonObject{});
        });
        server.transport->on("GET", "/api/mobile/events/e1/training-plan/categories", [](const HTTPRequest&) {
            return testsupport::FakeReply::json(200, QJsonObject{{"categories", QJsonArray{}}});
        });
        server.transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                             [](const HTTPRequest&) {
                                 return testsupport::FakeReply::json(200, QJsonObject{{"participants", QJsonArray{}}});
                             });
        const auto library = DrillLibraryStore::make(server.api.get(), QStringLiteral("t1"), [] {});
        DesktopDrillCatalog catalog(*store, library);
        catalog.resize(1300, 800);
        catalog.show();
        settle();
        EXPECT_FALSE(catalog.findChild<QWidget*>(c.page)) << "made before it was needed";

        Event training;
        training.id = QStringLiteral("e1");
        training.title = QStringLiteral("Training");
        training.type = QStringLiteral("TRAINING");
        training.teamId = QStringLiteral("t1");
        training.date = kLayoutNow.addDays(1);
        bool done = false;
        [](std::shared_ptr<DrillLibraryStore> drills, Event event, bool& finished) -> QCoro::Task<void> {
            co_await drills->load(std::make_pair(event, true));
            finished = true;
        }(library, training, done);
        ASSERT_TRUE(waitFor([&] { settle(); return done; }));
        ASSERT_EQ(catalog.state(), c.state);
        auto* page = find<BCEmptyState>(&catalog, c.page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        const QString message = c.message.value_or(library->error().value_or(QString()));
        EXPECT_FALSE(message.trimmed().isEmpty());
        EXPECT_EQ(page->messageLabel()->text(), message);
        auto* retry = page->findChild<QWidget*>(QStringLiteral("macDrillsRetry"));
        EXPECT_EQ(retry && retry->isVisible(), c.retries);
    }
}

TEST_F(DrillCatalogLayoutTest, ASearchThatLeavesTheChosenDrillOutChoosesOneItShows) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QScrollArea area;
    DesktopDrillCatalog* catalog = showInPane(area, 1300);
    ASSERT_TRUE(catalog);
    DesktopDrillGrid* grid = catalog->grid();
    ASSERT_GE(grid->drills().size(), 3);
    const auto shownDrill = [&] { return catalog->detail() ? catalog->detail()->drillID() : QString(); };
    ASSERT_TRUE(waitFor([&] { settle(); return !shownDrill().isEmpty(); }));
    ASSERT_NE(shownDrill(), grid->drills().last().id);

    // A search that shows only another drill: the detail shows that one.
    const PlannerContracts::LibraryDrill other = grid->drills().last();
    QLineEdit* search = catalog->searchField();
    search->setFocus();
    QTest::keyClicks(search, other.name);
    const QString before = shownDrill();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !grid->drills().isEmpty() &&
               std::none_of(grid->drills().cbegin(), grid->drills().cend(),
                            [&](const PlannerContracts::LibraryDrill& d) { return d.id == before; });
    })) << "the search still shows the chosen drill";
    EXPECT_TRUE(waitFor([&] {
        settle();
        return std::any_of(grid->drills().cbegin(), grid->drills().cend(),
                           [&](const PlannerContracts::LibraryDrill& d) { return d.id == shownDrill(); });
    })) << "the detail shows " << shownDrill().toStdString() << ", which the grid no longer shows";
}

// The grid is one Tab stop, the chosen drill's card; the arrows, End and Home choose another
// drill and take the keyboard to its card (scrolled into view), and the detail follows.
TEST_F(DrillCatalogLayoutTest, TheGridIsOneStopWalkedByTheArrowsAndTheDetailFollows) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QScrollArea area;
    DesktopDrillCatalog* catalog = showInPane(area, 1300);
    ASSERT_TRUE(catalog);
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    DesktopDrillGrid* grid = catalog->grid();
    ASSERT_GE(grid->drills().size(), 3);
    ASSERT_GE(grid->columnCount(), 2);
    const auto shownDrill = [&] { return catalog->detail() ? catalog->detail()->drillID() : QString(); };
    ASSERT_TRUE(waitFor([&] { settle(); return !shownDrill().isEmpty(); }));
    // The grid's own stops: itself, standing for the stop's card, and nothing inside it.
    const auto stops = [&] {
        QStringList ids;
        if (grid->focusPolicy() & Qt::TabFocus)
            ids << grid->stopDrill();
        for (const QWidget* inside : grid->findChildren<QWidget*>())
            if (inside->isVisibleTo(grid) && (inside->focusPolicy() & Qt::TabFocus))
                ids << inside->objectName();
        return ids;
    };
    EXPECT_EQ(stops(), QStringList{shownDrill()});
    grid->setFocus(Qt::TabFocusReason);
    const auto indexOf = [&](const QString& id) {
        for (int i = 0; i < grid->drills().size(); ++i)
            if (grid->drills().at(i).id == id)
                return i;
        return -1;
    };
    const int start = indexOf(shownDrill());
    const auto focusedDrill = [&] {
        return QApplication::focusWidget() == grid ? grid->keyboardDrill().value_or(QString()) : QString();
    };
    auto* pane = catalog->findChild<QScrollArea*>(QStringLiteral("macDrillsGrid"));
    ASSERT_TRUE(pane);
    const auto inView = [&](const QString& id) {
        const QRect card = grid->cardRect(id);
        return QRect(grid->mapFrom(pane->viewport(), QPoint()), pane->viewport()->size()).contains(card);
    };
    struct Step {
        Qt::Key key;
        int to;
    };
    const int last = int(grid->drills().size()) - 1;
    const int across = grid->columnCount();
    // A page: the lines of cards the pane shows, on in the same column no further than its last.
    const int page = std::max(1, pane->viewport()->height() / grid->cardHeight()) * across;
    const int pageDown = std::min(page, last / across * across);
    ASSERT_GT(pageDown, 0) << "the library reaches past its first line";
    for (const Step& step : {Step{Qt::Key_Right, start + 1}, Step{Qt::Key_Left, start},
                             Step{Qt::Key_Down, std::min(start + across, last)}, Step{Qt::Key_End, last},
                             Step{Qt::Key_Home, 0}, Step{Qt::Key_PageDown, pageDown}, Step{Qt::Key_PageUp, 0}}) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), step.key);
        const QString id = grid->drills().at(step.to).id;
        EXPECT_TRUE(waitFor([&] { settle(); return shownDrill() == id && focusedDrill() == id; }))
            << "detail " << shownDrill().toStdString() << ", keyboard on " << focusedDrill().toStdString();
        EXPECT_EQ(stops(), QStringList{id});
        EXPECT_TRUE(inView(id)) << "the keyboard's card scrolled into view";
    }
}

} // namespace
