// A jersey number someone on the roster already wears is refused while it is typed, naming
// whose it is, instead of after Add with the backend's refusal.
#include "account/AccountFixture.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCTextLabel.h"
#include "design/BCTextField.h"
#include "members/AddPlayerSheet.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TeamMember takenNumberMember(const QString& id, const QString& name, std::optional<qint64> number) {
    TeamMember member;
    member.id = id;
    member.userId = id;
    member.role = QStringLiteral("PLAYER");
    member.status = QStringLiteral("ACTIVE");
    member.jerseyNumber = number;
    member.user.id = id;
    member.user.name = name;
    return member;
}

} // namespace

TEST(AddPlayerTakenNumber, ANumberTheRosterWearsSaysWhose) {
    AddPlayerDraft draft{QStringLiteral("Ada"), {}, {}, {}, std::nullopt};
    const QList<TeamMember> roster = {takenNumberMember("u1", "Ben", 7), takenNumberMember("u2", "Cy", std::nullopt)};
    const struct {
        const char* jersey;
        std::optional<QString> refusal;
    } cases[] = {
        {"7", QStringLiteral("#7 is Ben\u2019s number.")},
        {" 07 ", QStringLiteral("#7 is Ben\u2019s number.")},
        {"8", std::nullopt},
        {"", std::nullopt},
        {"100", QStringLiteral("Jersey number must be between 1 and 99.")},
    };
    for (const auto& c : cases) {
        draft.jersey = QString::fromUtf8(c.jersey);
        EXPECT_EQ(draft.jerseyRefusal(roster), c.refusal) << c.jersey;
        EXPECT_EQ(draft.canSave(roster), !c.refusal.has_value()) << c.jersey;
    }
}

class AddPlayerTakenNumberSheet : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user()));
    }
};

TEST_F(AddPlayerTakenNumberSheet, AddGreysWithTheReasonBesideTheNumber) {
    store->setTeamMembers({takenNumberMember("u7", "Ben", 7)});
    AddPlayerSheet sheet(*store);
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* name = qobject_cast<QLineEdit*>(sheet.findChild<BCTextField*>("player-name")->input());
    auto* jersey = sheet.findChild<BCTextField*>("player-jersey");
    ASSERT_TRUE(name && jersey);
    QTest::keyClicks(name, "Ada");
    QTest::keyClicks(qobject_cast<QLineEdit*>(jersey->input()), "7");
    settle();
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    // A reason to type another number, in the reason's colour: nothing failed.
    EXPECT_EQ(jersey->message()->shownText(), QStringLiteral("#7 is Ben\u2019s number."));
    EXPECT_FALSE(jersey->isInvalid());
    EXPECT_EQ(jersey->message()->textLabel()->colorToken(), BCRefusal::reasonColor);
    // Ben's number changes under the open sheet: 7 is free again.
    store->setTeamMembers({takenNumberMember("u7", "Ben", 9)});
    settle();
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
    EXPECT_EQ(jersey->message()->shownText(), QString());
}
