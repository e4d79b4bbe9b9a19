// The Drills section's own categories against the development backend on a loopback port:
// filtering by them, a coach's new, rename and archive, and what members see.
#include "design/BCEnvironment.h"
#include "design/BCButton.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/store/DrillLibraryStore.h"
#include "design/BCAlert.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QDialog>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kCategoriesNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class DrillCategoriesTest : public devbackendtest::DevBackendViewTest {
protected:
    DrillCategoriesTest() : DevBackendViewTest(kCategoriesNow) {}

    DesktopDrillCatalog& openDrills(DesktopDrillsView& view) {
        view.resize(1300, 800);
        view.show();
        EXPECT_TRUE(waitFor([&] { settle(); return view.catalog() && view.catalog()->state() == "grid"; },
                            std::chrono::seconds(10)));
        return *view.catalog();
    }
    // A category's row in the section, which the render after the categories' answer makes:
    // the library can hold them before the row is there.
    static QToolButton* categoryRow(DesktopDrillCatalog& catalog, const QString& id) {
        const QString name = "macDrillsCategory-" + id;
        EXPECT_TRUE(waitFor([&] { settle(); return catalog.findChild<QToolButton*>(name) != nullptr; },
                            std::chrono::seconds(10)))
            << name.toStdString();
        return find<QToolButton>(&catalog, name);
    }
    static QStringList labels(const QList<PlannerContracts::DrillCategory>& categories) {
        QStringList labels;
        for (const auto& category : categories)
            labels << category.label;
        return labels;
    }
};

TEST(DrillCategoriesOrderTest, SortOrderThenLabelCapitalsFirst) {
    using PlannerContracts::DrillCategory;
    const QList<DrillCategory> all{{"a", "CUSTOM", "k", "beta", std::nullopt, 2},
                                   {"b", "CUSTOM", "k", "alpha", std::nullopt, 2},
                                   {"c", "SKILL", "k", "Serve", std::nullopt, 0},
                                   {"d", "CUSTOM", "k", "Zed", std::nullopt, 2},
                                   {"e", "CUSTOM", "k", "late", std::nullopt, 1}};
    QStringList order;
    for (const auto& category : DesktopDrillCatalog::customCategories(all))
        order << category.label;
    EXPECT_EQ(order, QStringList({"late", "Zed", "alpha", "beta"}));
}

TEST_F(DrillCategoriesTest, ACoachCreatesRenamesAndArchivesCategories) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    DesktopDrillCatalog& catalog = openDrills(view);
    const auto library = view.library();
    const QList<PlannerContracts::DrillCategory> own = DesktopDrillCatalog::customCategories(library->categories());
    ASSERT_FALSE(own.isEmpty());
    const QString ownID = own.first().id;

    // The row filters like the filter bar's menu.
    auto* row = categoryRow(catalog, ownID);
    row->click();
    settle();
    EXPECT_TRUE(library->catalog().categoryIDs.contains(ownID));

    // New: the dialog closes and the category joins the section.
    find<QAbstractButton>(&catalog, "macDrillsNewCategory")->click();
    ASSERT_TRUE(catalog.nameDialog() && catalog.naming());
    auto* field = catalog.nameDialog()->findChild<QLineEdit*>("macDrillsCategoryNameField");
    EXPECT_TRUE(field->text().isEmpty());
    field->setText("  Rotation work ");
    catalog.nameDialog()->findChild<QAbstractButton*>("macDrillsCategoryConfirm")->click();
    EXPECT_FALSE(catalog.naming());
    ASSERT_TRUE(waitFor([&] { settle(); return labels(library->categories()).contains("Rotation work"); }));
    const QList<PlannerContracts::DrillCategory> afterCreate = library->categories();
    const QString createdID = afterCreate[labels(afterCreate).indexOf("Rotation work")].id;
    ASSERT_TRUE(waitFor([&] { settle(); return catalog.findChild<QWidget*>("macDrillsCategory-" + createdID); }));

    // Rename keeps the chosen filter; Cancel changes nothing; a blank name sends nothing.
    QMenu* menu = catalog.categoryMenuFor(own.first());
    menu->findChild<QAction*>("renameCategory")->trigger();
    EXPECT_EQ(catalog.nameDialog()->findChild<QLineEdit*>("macDrillsCategoryNameField")->text(), own.first().label);
    catalog.cancelNaming();
    EXPECT_EQ(labels(library->categories()).count(own.first().label), 1);
    catalog.beginRename(own.first());
    catalog.nameDialog()->findChild<QLineEdit*>("macDrillsCategoryNameField")->setText("   ");
    catalog.confirmNaming();
    settle();
    catalog.beginRename(own.first());
    catalog.nameDialog()->findChild<QLineEdit*>("macDrillsCategoryNameField")->setText("Team picks");
    catalog.confirmNaming();
    ASSERT_TRUE(waitFor([&] { settle(); return labels(library->categories()).contains("Team picks"); }));
    EXPECT_FALSE(labels(library->categories()).contains(own.first().label));
    EXPECT_TRUE(library->catalog().categoryIDs.contains(ownID));
    EXPECT_TRUE(waitFor([&] { settle(); return categoryRow(catalog, ownID)->text() == "Team picks"; },
                        std::chrono::seconds(10)));

    // Archive: confirmed, it leaves the section and the filter.
    catalog.beginArchive(library->categories()[labels(library->categories()).indexOf("Team picks")]);
    ASSERT_TRUE(catalog.archiveQuestion());
    EXPECT_EQ(catalog.archiveQuestion()->text(), "Archive Team picks?");
    BCAlert::button(catalog.archiveQuestion(), "Archive")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !labels(library->categories()).contains("Team picks"); }));
    EXPECT_FALSE(library->catalog().categoryIDs.contains(ownID));
    EXPECT_TRUE(waitFor([&] { settle(); return !catalog.findChild<QWidget*>("macDrillsCategory-" + ownID); }));
}

// A drill archived from its detail leaves the grid and the counts of the sources it was in.
TEST_F(DrillCategoriesTest, AnArchivedDrillLeavesTheSourcesCounts) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    DesktopDrillCatalog& catalog = openDrills(view);
    const auto library = view.library();
    const auto count = [&](const char* source) {
        return find<QToolButton>(&catalog, QStringLiteral("macDrillsSource-") + QLatin1String(source))
            ->property("badge")
            .toInt();
    };
    std::optional<PlannerContracts::LibraryDrill> team;
    for (const auto& drill : library->visibleDrills())
        if (!team && drill.scope == QStringLiteral("TEAM"))
            team = drill;
    ASSERT_TRUE(team);
    // The sources show their counts on the render after the drills' answer.
    ASSERT_TRUE(waitFor([&] { settle(); return count("team") >= 1; }, std::chrono::seconds(10)));
    const int all = count("all");
    const int teams = count("team");
    DesktopDrillGrid* grid = catalog.grid();
    grid->showDrill(team->id);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(team->id).center());
    ASSERT_TRUE(waitFor([&] { settle(); return catalog.detail() && catalog.detail()->canEdit(); }));
    catalog.detail()->confirmArchive();
    ASSERT_TRUE(catalog.detail()->archiveQuestion());
    BCAlert::button(catalog.detail()->archiveQuestion(), "Archive")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return grid->cardRect(team->id).isEmpty(); },
                        std::chrono::seconds(10)));
    EXPECT_TRUE(waitFor([&] { settle(); return count("all") == all - 1 && count("team") == teams - 1; }))
        << count("all") << " of " << all << ", " << count("team") << " of " << teams;
}

// At the largest text size the filters fold onto further lines, also after they are built
// again (a filter chosen): buttons just built are shown by their layout a moment later, and
// were counted as taking no room, which left them squeezed on one line.
TEST_F(DrillCategoriesTest, TheFilterButtonsHoldTheirTitlesWhenBuiltAgainAtTheLargestTextSize) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    DesktopDrillCatalog& catalog = openDrills(view);
    view.resize(1400, 800);
    settle();
    const auto titlesFit = [&] {
        int fitting = 0;
        for (auto* button : catalog.findChildren<BCButton*>())
            if (button->objectName().startsWith("macDrillsFilter-") && button->isVisible()) {
                if (button->width() < button->sizeHint().width())
                    return false;
                ++fitting;
            }
        return fitting > 0;
    };
    EXPECT_TRUE(waitFor([&] { settle(); return titlesFit(); }));
    const auto library = view.library();
    DrillCatalog chosen = library->catalog();
    chosen.fitsOnly = !chosen.fitsOnly;
    library->setCatalog(chosen);
    settle();
    EXPECT_TRUE(titlesFit());
}

// The sort box above the drills shows its whole choice, whichever is chosen and however
// narrow the section: it is as wide as its longest choice and its indicator.
TEST_F(DrillCategoriesTest, TheSortBoxShowsItsWholeChoice) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    DesktopDrillCatalog& catalog = openDrills(view);
    auto* sort = find<QComboBox>(&catalog, "macDrillsSort");
    ASSERT_GT(sort->count(), 1);
    // The filters are built again when the library's next training arrives: each look finds
    // the buttons shown now.
    const auto firstFilter = [&]() -> BCButton* {
        for (auto* button : catalog.findChildren<BCButton*>())
            if (button->objectName().startsWith("macDrillsFilter-") && button->isVisible())
                return button;
        return nullptr;
    };
    // Buttons just placed in a shown line show a moment later.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return firstFilter() != nullptr;
    }));
    // Wide, it ends the filters' line; narrow (the grid's column as wide as the section, the
    // sources above it), it takes a line under them.
    for (const auto& [width, besideFilters] : {std::pair{1400, true}, std::pair{560, false}}) {
        SCOPED_TRACE(width);
        view.resize(width, 800);
        EXPECT_TRUE(waitFor([&] {
            settle();
            BCButton* filter = firstFilter();
            return filter && (sort->geometry().top() < filter->geometry().bottom()) == besideFilters;
        }));
        for (int i = 0; i < sort->count(); ++i) {
            QStyleOptionComboBox option;
            option.initFrom(sort);
            option.currentText = sort->itemText(i);
            const QRect field =
                sort->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, sort);
            EXPECT_GE(field.width(), sort->fontMetrics().horizontalAdvance(sort->itemText(i)))
                << sort->itemText(i).toStdString() << " in " << sort->width();
        }
        EXPECT_LE(sort->geometry().right(), sort->parentWidget()->rect().right());
    }
}

// The filter bar's menus and Clear are the design kit's buttons, not the stock grey ones: a
// menu's click opens its group's categories under it, and a category chosen there filters and
// shows Clear, whose click takes the filters away again.
TEST_F(DrillCategoriesTest, TheFilterMenusAndClearAreDesignedButtons) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    DesktopDrillCatalog& catalog = openDrills(view);
    view.resize(1400, 800);
    const auto library = view.library();
    const auto filters = [&] {
        QList<QAbstractButton*> shown;
        for (auto* button : catalog.findChildren<QAbstractButton*>())
            if (button->objectName().startsWith("macDrillsFilter-") && button->isVisible())
                shown << button;
        return shown;
    };
    ASSERT_TRUE(waitFor([&] { settle(); return !filters().isEmpty(); }));
    for (QAbstractButton* filter : filters()) {
        SCOPED_TRACE(filter->objectName().toStdString());
        auto* designed = qobject_cast<BCButton*>(filter);
        ASSERT_TRUE(designed);
        EXPECT_EQ(designed->buttonSize(), BCButton::Size::small);
    }
    QAbstractButton* first = filters().first();
    QTest::mouseClick(first, Qt::LeftButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); return menu; }));
    EXPECT_GE(menu->geometry().top(), first->mapToGlobal(QPoint(0, first->height())).y() - 1) << "under its button";
    ASSERT_FALSE(menu->actions().isEmpty());
    menu->actions().first()->trigger();
    menu->close();
    ASSERT_TRUE(waitFor([&] { settle(); return !library->catalog().categoryIDs.isEmpty(); }));
    auto* clear = qobject_cast<BCButton*>(find<QAbstractButton>(&catalog, "macDrillsClear"));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->variant(), BCButton::Variant::link);
    EXPECT_TRUE(waitFor([&] { settle(); return clear->isVisible(); }));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { settle(); return library->catalog().categoryIDs.isEmpty(); }));
}

TEST_F(DrillCategoriesTest, MembersFilterButDoNotEdit) {
    signIn("ana@brindlecot.test");
    DesktopDrillsView view(*store);
    DesktopDrillCatalog& catalog = openDrills(view);
    const auto own = DesktopDrillCatalog::customCategories(view.library()->categories());
    ASSERT_FALSE(own.isEmpty());
    auto* row = categoryRow(catalog, own.first().id);
    EXPECT_EQ(row->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(catalog.categoryMenuFor(own.first())->actions().isEmpty());
    EXPECT_FALSE(catalog.findChild<QWidget*>("macDrillsNewCategory"));
    row->click();
    settle();
    EXPECT_TRUE(view.library()->catalog().categoryIDs.contains(own.first().id));
}

} // namespace
