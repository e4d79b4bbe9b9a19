// At the smallest window (1000×640, the sidebar at its least) the member tables keep their
// figures and row actions in view: free text gives way, and a pane beside the table narrows
// or goes below before a count or a button scrolls sideways out of reach or is cut.
#include "support/devbackend/DevBackendViewTest.h"

#include "members/DesktopClubTeamsView.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kMemberTablesNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kMemberTablesWait = std::chrono::seconds(10);
// The content pane of a 1000×640 window beside the sidebar at its least width.
constexpr QSize kMemberTablesPane(1000 - 220, 640 - 52);

class MemberTablesAtSmallest : public devbackendtest::DevBackendViewTest {
protected:
    MemberTablesAtSmallest() : DevBackendViewTest(kMemberTablesNow) {}
};

// Every column lies wholly within the table's view, with no sideways scroll to reach one.
void memberTablesExpectAllColumnsInView(const QTableView* table) {
    const QHeaderView* header = table->horizontalHeader();
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        SCOPED_TRACE(table->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionViewportPosition(column), 0);
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), table->viewport()->width() + 1);
    }
}

TEST_F(MemberTablesAtSmallest, GuestsKeepEveryRowActionWholeAndInView) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopGuestsView guests(*store);
    guests.resize(kMemberTablesPane);
    guests.show();
    ASSERT_TRUE(waitFor([&] { return guests.model().content == DesktopGuestsView::Content::loaded; }, kMemberTablesWait));
    auto* table = guests.findChild<QTableWidget*>(QStringLiteral("mac-guests-table"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitFor([&] { settle(); return table->rowCount() > 0 && table->cellWidget(0, 4); }, kMemberTablesWait));
    settle();
    memberTablesExpectAllColumnsInView(table);
    int buttons = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        for (QAbstractButton* button : table->cellWidget(row, 4)->findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            ++buttons;
            EXPECT_GE(button->width(), button->sizeHint().width()) << "its title is cut";
            const QRect place(button->mapTo(table->viewport(), QPoint(0, 0)), button->size());
            EXPECT_GE(place.left(), 0);
            EXPECT_LE(place.right(), table->viewport()->width());
        }
    EXPECT_GE(buttons, 2 * table->rowCount());
}

TEST_F(MemberTablesAtSmallest, TeamsKeepTheMemberCountsInViewBesideOrAboveTheAdministrators) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopClubTeamsView teams(*store);
    teams.resize(kMemberTablesPane);
    teams.show();
    ASSERT_TRUE(waitFor([&] { settle(); return teams.model().content == DesktopClubTeamsView::Content::loaded; },
                        kMemberTablesWait));
    auto* table = teams.findChild<QTableWidget*>(QStringLiteral("macClubTeams-table"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitFor([&] { settle(); return table->rowCount() > 0; }, kMemberTablesWait));
    settle();
    memberTablesExpectAllColumnsInView(table);
}

TEST_F(MemberTablesAtSmallest, TheRosterShowsEveryColumnWhereTheEmptyInspectorGivesWay) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRosterView roster(*store);
    roster.resize(kMemberTablesPane);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kMemberTablesWait));
    settle();
    settle();
    EXPECT_FALSE(roster.inspectorPane()->isVisible()) << "an inspector with nobody to show keeps half the width";
    const DesktopRosterTable* table = roster.table();
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        SCOPED_TRACE(table->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        const QRect cell = table->cellRect(0, column);
        EXPECT_GE(cell.left(), 0);
        EXPECT_LE(cell.right() + 1, table->viewport()->width() + 1);
    }
}

} // namespace
