// The deletion pages against the in-memory transport: what they loaded from the server
// (the club's name, the member count) is read again on the window's Refresh.
#include "account/AccountFixture.h"

#include "design/BCRefresh.h"
#include "members/DeletionViews.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <functional>
#include <memory>

using accounttest::AccountViewTest;
using testsupport::FakeReply;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Both handlers below capture the fixture and read these two fields when a request arrives, so a
// test changes what the server holds by assigning a field, without registering the route again.
class DeletionRefresh : public AccountViewTest {
protected:
    QString clubName = QStringLiteral("Old Club");
    QJsonArray teamMembers;

    void SetUp() override {
        AccountViewTest::SetUp();
        transport->on("GET", storetest::kApi + "account", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"email", "u1@example.test"},
                                                    {"serviceEmail", "help@example.test"},
                                                    {"canConfirmByEmail", true},
                                                    {"soleCoachTeams", QJsonArray{}},
                                                    {"openFines", QJsonArray{}},
                                                    {"organization", QJsonObject{{"name", clubName}, {"isSoleAdmin", true}}}});
        });
        transport->on("GET", storetest::kApi + "teams/t1/members", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"members", teamMembers}});
        });
        // One coach (u1) and one player (u2), both active. The handler above is already registered
        // by then, which is fine because it looks at the list at request time.
        for (const QString& id : {QStringLiteral("u1"), QStringLiteral("u2")})
            teamMembers.append(QJsonObject{{"id", "m-" + id},
                                           {"userId", id},
                                           {"role", id == "u1" ? "COACH" : "PLAYER"},
                                           {"status", "ACTIVE"},
                                           {"user", QJsonObject{{"id", id}, {"name", "Name " + id}}}});
        signIn(storetest::bootstrapBody({storetest::team("t1", "COACH"), storetest::team("t2", "COACH")}, QString("t1"),
                                        storetest::user()));
    }
};

// Joins the texts of the labels on show with " | ", so a hidden label does not count as shown. The
// page's window must be visible, or the result is empty. The same string serves as the failure
// message.
QString deletionRefreshTexts(const QWidget* page) {
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    return texts.join(QStringLiteral(" | "));
}

TEST_F(DeletionRefresh, TheWindowsRefreshShowsTheClubTheServerHoldsNow) {
    struct Case {
        const char* page;
        std::function<QWidget*(QWidget*)> make;
    };
    const QList<Case> cases = {
        {"delete account", [this](QWidget* host) { return new DeleteAccountView(*store, host); }},
        {"delete team", [this](QWidget* host) { return new DeleteTeamView(*store, QStringLiteral("t1"), host); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The case before this one left the server's name at "New Club", so it is set back before
        // the next page loads.
        clubName = QStringLiteral("Old Club");
        QWidget window;
        window.resize(900, 900);
        // The page is a child of the window, which destroys it at the end of each round.
        auto* page = c.make(&window);
        page->resize(900, 900);
        window.show();
        // The old name must be on show before the server's name changes. Otherwise the first load
        // could bring "New Club" and the refresh would prove nothing.
        ASSERT_TRUE(waitFor([&] { settle(); return deletionRefreshTexts(page).contains("Old Club"); }))
            << deletionRefreshTexts(page).toStdString();
        clubName = QStringLiteral("New Club");
        QAction* refresh = BCRefresh::command(&window);
        ASSERT_TRUE(refresh);
        refresh->trigger();
        EXPECT_TRUE(waitFor([&] { settle(); return deletionRefreshTexts(page).contains("New Club"); }))
            << deletionRefreshTexts(page).toStdString();
        // A page that showed the new name somewhere but kept the old one elsewhere would pass the
        // wait above; this catches it.
        EXPECT_FALSE(deletionRefreshTexts(page).contains("Old Club")) << deletionRefreshTexts(page).toStdString();
    }
}

} // namespace
