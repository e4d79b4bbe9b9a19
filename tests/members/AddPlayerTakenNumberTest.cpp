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

// The number was free on the roster the sheet knew, and taken meanwhile: the server's refusal
// marks the jersey field, which takes the keyboard once the form greyed while sending is
// enabled again; a refusal naming no field gives the keyboard back to the field that had it.
TEST_F(AddPlayerTakenNumberSheet, ARefusalGivesTheKeyboardToTheFieldItNames) {
    const struct {
        const char* what;
        QJsonObject answer;
        const char* field;      // gets the keyboard back
        const char* fieldError; // the mark on the jersey field, or none
    } cases[] = {
        {"the number taken meanwhile", QJsonObject{{"error", "JerseyNumberTaken"}}, "player-jersey",
         "Another player already wears that number."},
        {"a refusal that names no field", QJsonObject{{"error", "Something"}}, "player-name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->setTeamMembers({takenNumberMember("u7", "Ben", 9)});
        transport->on("POST", storetest::kApi + "teams/t1/members",
                      [answer = c.answer](const HTTPRequest&) { return FakeReply::json(409, answer); });
        AddPlayerSheet sheet(*store);
        sheet.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        auto* name = sheet.findChild<BCTextField*>("player-name");
        auto* jersey = sheet.findChild<BCTextField*>("player-jersey");
        ASSERT_TRUE(name && jersey);
        QTest::keyClicks(qobject_cast<QLineEdit*>(name->input()), "Ada");
        QTest::keyClicks(qobject_cast<QLineEdit*>(jersey->input()), "7");
        name->input()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(sheet.confirmButton()->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget* expected = sheet.findChild<BCTextField*>(QString::fromLatin1(c.field))->input();
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == expected; }))
            << "the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        EXPECT_EQ(jersey->isInvalid(), *c.fieldError != 0);
        if (*c.fieldError) {
            EXPECT_EQ(jersey->message()->shownText(), QString::fromUtf8(c.fieldError));
        }
        // Another number takes the mark away.
        QTest::keyClick(jersey->input(), Qt::Key_Backspace);
        QTest::keyClicks(jersey->input(), "8");
        EXPECT_FALSE(jersey->isInvalid());
        sheet.closeWithoutAsking();
        settle();
    }
}
