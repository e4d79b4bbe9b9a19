// The club's table screens lead with one primary action each, in the kit's one primary look,
// and the roster's "Add member" opens a sheet titled as the button said.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "members/DesktopClubTeamsView.h"
#include "members/DesktopRosterView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kPrimaryActionsNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kPrimaryActionsWait = std::chrono::seconds(10);

class DesktopPrimaryActions : public devbackendtest::DevBackendViewTest {
protected:
    DesktopPrimaryActions() : DevBackendViewTest(kPrimaryActionsNow) {}
};

// Follows the button from its look to its effect: the loaded roster must hold it as the primary
// variant, and a click must bring up a sheet carrying the same words.
TEST_F(DesktopPrimaryActions, AddMemberIsThePrimaryButtonAndTitlesItsSheet) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRosterView roster(*store);
    roster.resize(1100, 700);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kPrimaryActionsWait));
    // The cast gives null both when no widget has this name and when the widget is not a BCButton,
    // so the one ASSERT covers both.
    auto* add = qobject_cast<BCButton*>(roster.findChild<QWidget*>("macRoster-add"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->variant(), BCButton::Variant::primary);
    EXPECT_EQ(add->text(), QStringLiteral("Add member"));
    add->click();
    // Declared outside the lambda so that the sheet found by the last try is still at hand for the
    // title check. Visibility is part of the condition because a child sheet may exist before it
    // is shown.
    BCSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        sheet = roster.findChild<BCSheet*>();
        return sheet && sheet->isVisible();
    }, kPrimaryActionsWait));
    EXPECT_EQ(sheet->title(), QStringLiteral("Add member"));
    sheet->close();
}

TEST_F(DesktopPrimaryActions, NewTeamIsThePrimaryButton) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopClubTeamsView teams(*store);
    teams.resize(1100, 700);
    teams.show();
    // Unlike the roster test, this one does not wait for loaded content: the button has to be
    // there once the view has settled.
    settle();
    auto* create = qobject_cast<BCButton*>(teams.findChild<QWidget*>("macClubTeams-new"));
    ASSERT_TRUE(create);
    EXPECT_EQ(create->variant(), BCButton::Variant::primary);
}

} // namespace
