// At the smallest window (1000×640, the sidebar at its least) the member tables keep their
// figures and row actions in view: free text gives way, and a pane beside the table narrows
// or goes below before a count or a button scrolls sideways out of reach or is cut.
#include "support/devbackend/DevBackendViewTest.h"

#include "members/DesktopClubTeamsView.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "store/AppStore.h"
#include "design/BCEnvironment.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <algorithm>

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

// At the largest text in the smallest window (the roster's page 612×501), with nobody chosen
// and with a member chosen: the table goes narrow, its positions, accounts and figures drawn
// whole under the names (each cell's text, a bare figure after its title), so that nothing it
// shows scrolls in sideways; the page round the roster does not scroll, the table scrolls its
// rows under its header by itself and shows two of them at once. There is no room for the
// inspector beside even the narrow table: "Member" shows it in the table's place, and again
// gives the table back. At the normal text the columns stand side by side again.
TEST_F(MemberTablesAtSmallest, AtTheLargestTextTheRosterFoldsItsColumnsUnderTheNamesAndScrollsAlone) {
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    QScrollArea page; // as the window's stack holds a screen
    page.setWidgetResizable(true);
    page.setFrameShape(QFrame::NoFrame);
    auto* roster = new DesktopRosterView(*store);
    page.setWidget(roster);
    page.resize(612, 501);
    page.show();
    ASSERT_TRUE(waitFor([&] { return roster->model().content == DesktopRosterView::Content::loaded; }, kMemberTablesWait));
    DesktopRosterTable* table = roster->table();
    const QAbstractItemModel* model = table->model();
    ASSERT_GE(model->rowCount(), 3);
    auto* member = roster->findChild<QAbstractButton*>(QStringLiteral("macRoster-inspector"));
    ASSERT_TRUE(member);
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a member chosen" : "nobody chosen");
        if (chosen)
            roster->select(model->index(1, 0).data(DesktopRosterModel::idRole).toString());
        settle();
        settle();
        EXPECT_FALSE(roster->inspectorPane() && roster->inspectorPane()->isVisible());
        ASSERT_TRUE(table->isVisible());
        EXPECT_TRUE(table->isNarrow());
        EXPECT_EQ(page.verticalScrollBar()->maximum(), 0) << "the page scrolls round the roster";
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";
        EXPECT_LE(table->cellRect(0, 1).right() + 1, table->viewport()->width()) << "the name stands past the view";
        // What each folded cell says is drawn whole under the name, in its row.
        const QList<testsupport::ui::DrawnText> drawn = testsupport::ui::drawnTexts(table->viewport());
        for (int row = 0; row < 2; ++row)
            for (int column = 2; column < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                SCOPED_TRACE(QStringLiteral("row %1, %2 \"%3\"")
                                 .arg(row)
                                 .arg(model->headerData(column, Qt::Horizontal).toString(), text)
                                 .toStdString());
                EXPECT_EQ(table->columnWidth(column), 0);
                const QRect cell = table->cellRect(row, 1);
                EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const testsupport::ui::DrawnText& line) {
                    return line.text.contains(text) && !line.text.contains(QChar(0x2026)) &&
                           line.line.top() >= cell.top() && line.line.bottom() <= cell.bottom() + 1;
                }));
            }
        const QStringList cut = testsupport::ui::cutTexts(table->viewport());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        EXPECT_GE(table->viewport()->height() / table->rowHeight(), 2)
            << "rows of " << table->rowHeight() << " px in " << table->viewport()->height();
        EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    }
    // "Member": the chosen member's page in the table's place, the page still not scrolling.
    member->click();
    settle();
    settle();
    ASSERT_TRUE(roster->inspectorPane() && roster->inspectorPane()->isVisible());
    EXPECT_FALSE(table->isVisible());
    ASSERT_TRUE(roster->memberPage() && roster->memberPage()->isVisible());
    EXPECT_EQ(page.verticalScrollBar()->maximum(), 0) << "the page scrolls round the member";
    EXPECT_GE(roster->inspectorPane()->width(), 600);
    member->click();
    settle();
    settle();
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(roster->inspectorPane()->isVisible());
    // At the normal text the columns stand side by side again, the member beside them.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
    settle();
    EXPECT_FALSE(table->isNarrow());
    for (int column = 0; column < model->columnCount(); ++column)
        EXPECT_GT(table->columnWidth(column), 0) << column;
    EXPECT_TRUE(roster->inspectorPane()->isVisible());
}

} // namespace
