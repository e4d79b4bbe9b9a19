// The desktop window's team administration offscreen: the roster table and its inspector,
// the guest pool and its link sheet, the fine board, the club's teams, the deletion pages
// and their code sheet, the invite-link section, the Player QR's tick and the referee
// sections of the profile.
#include "account/AccountFixture.h"
#include "support/ui/FormChecks.h"
#include "support/ui/TextChecks.h"

#include "account/RefereeDutySection.h"
#include "account/RefereeLicenceSection.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "design/views/AvatarView.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "members/DeletionPage.h"
#include "members/DeletionViews.h"
#include "members/DesktopClubTeamsView.h"
#include "club/desktop/DesktopFinesView.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "members/InviteLinkSection.h"
#include "members/PlayerQRSection.h"
#include "members/TeamMemberView.h"
#include "design/views/ShareMenuButton.h"
#include "design/views/DesktopStatePages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QComboBox>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Builds a member as the server sends it. The membership id is "m-" plus the user id, so "u2" has
// the row id "m-u2": the roster selects by the row id, while a member's page is looked up by the
// user id.
QJsonObject adminMember(const QString& userId, const QJsonValue& name, const QString& role = "PLAYER",
                        const QString& status = "ACTIVE", bool unclaimed = false, bool guest = false) {
    QJsonObject user{{"id", userId}, {"isGuest", guest}, {"isUnclaimed", unclaimed}};
    // A null name leaves the key out altogether, which is a different input from a blank name such
    // as "  ".
    if (!name.isNull())
        user.insert("name", name);
    return QJsonObject{{"id", "m-" + userId}, {"userId", userId}, {"role", role}, {"status", status}, {"user", user}};
}

// Decodes through the wire coder, so the rule tests can start from the same JSON builder as the
// tests that load whole screens.
TeamMember adminDecoded(const QJsonObject& json) {
    return coding::decodeJson<TeamMember>(json, coding::wire());
}

// Keeps the order of the rows, so comparing the result with a list checks the sorting as well as
// the filtering.
QStringList adminRowIDs(const QList<desktoproster::Row>& rows) {
    QStringList ids;
    for (const desktoproster::Row& row : rows)
        ids << row.member().userId;
    return ids;
}

// ---- Pure rules ----------------------------------------------------------------------------

TEST(DesktopRosterRules, NamesAccountLabelsAndSubtitle) {
    // The name has three outcomes here: a blank name falls back to the email, no name and no email
    // gives "Team member", and " Al " comes back with its spaces, so trimming decides whether a
    // name is blank but does not change what is shown.
    QJsonObject byEmail = adminMember("e", "  ");
    // toObject() returns a copy, so the changed user has to be inserted into the member again for
    // the email to count.
    QJsonObject user = byEmail["user"].toObject();
    user.insert("email", "zed@example.test");
    byEmail.insert("user", user);
    EXPECT_EQ(desktoproster::rowName(adminDecoded(byEmail)), "zed@example.test");
    EXPECT_EQ(desktoproster::rowName(adminDecoded(adminMember("n", QJsonValue::Null))), "Team member");
    EXPECT_EQ(desktoproster::rowName(adminDecoded(adminMember("s", " Al "))), " Al ");

    // The claim link here is both expired and revoked, yet the expected label is "Invite sent":
    // having been sent a link is what counts, not whether the link still works.
    QJsonObject invited = adminMember("i", "I", "PLAYER", "ACTIVE", true);
    invited.insert("claimLinkStatus", QJsonObject{{"expiresAt", "2020-01-01T00:00:00Z"}, {"revokedAt", "2020-01-01T00:00:00Z"}});
    // A QR invitation that runs until 2099, on a member who has an account: the label must stay
    // "Claimed".
    QJsonObject claimedWithQR = adminMember("c", "C");
    claimedWithQR.insert("qrInvitationStatus", QJsonObject{{"expiresAt", "2099-01-01T00:00:00Z"}});
    struct Case {
        QJsonObject member;
        QString label;
    };
    // The first member is a guest and unclaimed at once, so the row also fixes the precedence:
    // "Guest" wins over "Unclaimed".
    for (const Case& c : QList<Case>{{adminMember("g", "G", "PLAYER", "ACTIVE", true, true), "Guest"},
                                     {claimedWithQR, "Claimed"},
                                     {invited, "Invite sent"},
                                     {adminMember("u", "U", "PLAYER", "ACTIVE", true), "Unclaimed"}})
        EXPECT_EQ(desktoproster::accountLabel(adminDecoded(c.member)), c.label) << c.label.toStdString();

    // Twelve active members, of whom numbers 0, 1 and 2 are unclaimed. The two added next, one on
    // hold and one guest, bring the list to 14, but the subtitle must still say 12.
    QList<TeamMember> team;
    for (int i = 0; i < 12; ++i)
        team << adminDecoded(adminMember(QString::number(i), "P", "PLAYER", "ACTIVE", i < 3));
    team << adminDecoded(adminMember("x", "X", "PLAYER", "ON_HOLD")) << adminDecoded(adminMember("y", "Y", "PLAYER", "ACTIVE", false, true));
    EXPECT_EQ(desktoproster::subtitle(team, true), "12 members \u00b7 3 not claimed yet");
    // The flag decides whether unclaimed members are mentioned; with false the same 14 entries
    // give just the count.
    EXPECT_EQ(desktoproster::subtitle(team, false), "12 members");
    // mid(3, 1) holds member number 3, the first claimed one. With nobody unclaimed the second
    // part is dropped even though the flag is true, and a count of one takes the singular.
    EXPECT_EQ(desktoproster::subtitle(team.mid(3, 1), true), "1 member");
}

TEST(DesktopRosterRules, SearchSortAndLeaderboard) {
    // Three members with gaps on purpose: Zed has a jersey number and a position, amy a number but
    // no position, and Bö neither. The sorts below show where a missing value goes.
    QJsonObject zed = adminMember("z", "Zed");
    zed.insert("jerseyNumber", 9);
    zed.insert("position", "SETTER");
    QJsonObject amy = adminMember("a", "amy");
    amy.insert("jerseyNumber", 2);
    QJsonObject bo = adminMember("b", "Bö");
    const QList<TeamMember> members{adminDecoded(zed), adminDecoded(amy), adminDecoded(bo)};
    auto entry = [](const QString& id, qint64 points, qint64 monthly) {
        Leaderboard::Entry e;
        e.id = id;
        e.totalPoints = points;
        e.monthlyAttendance = monthly;
        return e;
    };
    Leaderboard board;
    // "z" is listed twice and "b" not at all, to show which entry is used for a repeated id and
    // what a member without an entry gets. The next line gives the first "z" entry a sessions
    // count that differs from its monthly attendance (7 against 4).
    board.leaderboard = {entry("z", 1200, 4), entry("z", 5, 5), entry("a", 3, 2)};
    board.leaderboard.first().sessionsAttended = 7;

    using desktoproster::SortKey;
    // A single default comparator, which by the results below means the name in ascending order.
    const QList<desktoproster::SortComparator> byName{{}};
    // Names compare by code point, so capitals come before small letters: "B" is 0x42, "Z" is 0x5A
    // and "a" is 0x61.
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, "", byName)), (QStringList{"b", "z", "a"})); // "Z" < "a"
    const auto rows = desktoproster::rows(members, board, "", byName);
    EXPECT_EQ(rows.at(1).points, 1200);   // the first entry of an id wins
    EXPECT_EQ(rows.at(1).attendance, 7);  // sessions attended when present
    EXPECT_EQ(rows.at(2).attendance, 2);  // else the monthly attendance
    EXPECT_FALSE(rows.at(0).points);
    // Choosing a key that is not the current one starts it ascending: jersey 2, then 9, then the
    // member without a number.
    const auto byJersey = desktoproster::sortedBy(byName, SortKey::jersey);
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, "", byJersey)), (QStringList{"a", "z", "b"}));
    // Choosing the same key again turns the direction round. The whole order is reversed, so the
    // member without a number now comes first.
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, "", desktoproster::sortedBy(byJersey, SortKey::jersey))),
              (QStringList{"b", "z", "a"}));
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, "", desktoproster::sortedBy(byName, SortKey::positions))),
              (QStringList{"b", "a", "z"})); // no position sorts first, ties keep the name order
    // Upper and lower case make no difference to a search: "ZE" finds "Zed".
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, "ZE", byName)), (QStringList{"z"}));
    // The search text is not trimmed. The leading space has to match too, and "Zed" has none
    // before it.
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, " Ze", byName)), QStringList{});
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, board, "Bo", byName)), QStringList{}); // marks count
}

// Names sort by code point also past the first plane: U+FF21 (Ａ) comes before U+1D400 (𝐀), whose
// UTF-16 form starts below it, and both after every name of the lower blocks.
TEST(DesktopRosterRules, NamesSortByCodePointPastTheFirstPlane) {
    // In UTF-16, U+1D400 is the pair D835 DC00, and D835 is less than FF21. Comparing QStrings
    // unit by unit would therefore put "astral" before "wide", the opposite of what is expected
    // here.
    const QList<TeamMember> members{adminDecoded(adminMember("astral", QStringLiteral("\U0001D400 Bold"))),
                                    adminDecoded(adminMember("wide", QStringLiteral("\uFF21 Wide"))),
                                    adminDecoded(adminMember("plain", QStringLiteral("Zed")))};
    const QList<desktoproster::SortComparator> byName{{}};
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, std::nullopt, "", byName)),
              (QStringList{"plain", "wide", "astral"}));
    // Sorting by name while already sorted by name reverses it, so the descending order goes
    // through the same comparison of code points.
    const auto descending = desktoproster::sortedBy(byName, desktoproster::SortKey::name);
    EXPECT_EQ(adminRowIDs(desktoproster::rows(members, std::nullopt, "", descending)),
              (QStringList{"astral", "wide", "plain"}));
}

// Marks count however a name or a search is written: the precomposed letter (U+00EB) and
// "e" + U+0308 find each other, and the plain letter finds neither.
TEST(DesktopRosterRules, ASearchTreatsBothFormsOfAMarkAlike) {
    // The two strings look the same but differ in length: one letter U+00EB against "e" followed
    // by a combining mark. The third member shares the plain letters "Zoe" and must not be found
    // by the marked forms.
    const QString precomposed = QString::fromUtf8("Zo\u00eb Park");
    const QString decomposed = QStringLiteral("Zoe") + QChar(0x0308) + QStringLiteral(" Park");
    const QList<TeamMember> members{adminDecoded(adminMember("pre", precomposed)),
                                    adminDecoded(adminMember("dec", decomposed)),
                                    adminDecoded(adminMember("plain", "Zoe Lind"))};
    const QList<desktoproster::SortComparator> byName{{}};
    struct Case {
        QString search;
        QStringList found;
    };
    // "zo" ends before the marked letter and so finds all three, while "zoe" finds just the
    // unmarked name. That separates ignoring a mark, which is refused, from matching a beginning,
    // which is allowed.
    for (const Case& c : {Case{"zoe", {"plain"}},
                          Case{"ZOE", {"plain"}},
                          Case{QString::fromUtf8("zo\u00eb"), {"dec", "pre"}},
                          Case{QStringLiteral("zoe") + QChar(0x0308), {"dec", "pre"}},
                          Case{QString::fromUtf8("ZO\u00cb"), {"dec", "pre"}},
                          Case{"zo", {"dec", "plain", "pre"}},
                          Case{"park", {"dec", "pre"}}}) {
        SCOPED_TRACE(c.search.toStdString());
        QStringList found = adminRowIDs(desktoproster::rows(members, std::nullopt, c.search, byName));
        // This test is about who is found, so the ids are sorted before the comparison and the
        // expected lists are written in alphabetical order.
        found.sort();
        EXPECT_EQ(found, c.found);
    }
}

TEST(DesktopAdminTexts, GuestsFinesClubAndDeletion) {
    // The guest has no count of invitations yet. Without one, zero attended trainings read "Not
    // invited yet" and one reads "came once".
    GuestPoolMember guest;
    guest.attendedTrainings = 0;
    EXPECT_EQ(desktopguests::attendance(guest), "Not invited yet");
    guest.attendedTrainings = 1;
    EXPECT_EQ(desktopguests::attendance(guest), "came once");
    // An invitation count of zero wins over the one attended training set before: the text changes
    // from "came once" to "Not invited yet".
    guest.invitedTrainings = 0;
    EXPECT_EQ(desktopguests::attendance(guest), "Not invited yet");
    guest.attendedTrainings = 2;
    guest.invitedTrainings = 3;
    EXPECT_EQ(desktopguests::attendance(guest), "came 2 of 3 times");
    EXPECT_EQ(desktopguests::positionLabel(QString("MIDDLE")), "Middle blocker");
    // A position code that has no wording of its own is made readable from its parts: underscores
    // become spaces and each part starts with a capital.
    EXPECT_EQ(desktopguests::positionLabel(QString("BACK_ROW_x")), "Back Row X");
    EXPECT_EQ(desktopguests::positionLabel(std::nullopt), "No position");
    // No pool at all, as before it has loaded, gives an empty subtitle, while a loaded pool
    // without guests says "0 guests". Mixing the two up would announce zero guests during loading.
    GuestPool pool;
    EXPECT_EQ(desktopguests::subtitle(std::nullopt), "");
    EXPECT_EQ(desktopguests::subtitle(pool), "0 guests");
    pool.guests << guest;
    EXPECT_EQ(desktopguests::subtitle(pool), "1 guest");

    EXPECT_EQ(desktopfines::openCaption(0), "Nothing open. Nice work.");
    EXPECT_EQ(desktopfines::openCaption(1), "1 open fine");
    EXPECT_EQ(desktopfines::openCaption(2), "2 open fines");
    // The "-" in the list stands for the separator, so an open fine has four commands and five
    // menu entries. The fine board's test below counts the same five.
    EXPECT_EQ(desktopfines::menuItems(FineBoard::Fine::Status::open).join('|'), "Mark as paid|Edit\u2026|Waive\u2026|-|Delete\u2026");
    EXPECT_EQ(desktopfines::menuItems(FineBoard::Fine::Status::waived), QStringList{"Reopen"});
    // A fine whose payment is pending offers no command at all, unlike a waived one, which can be
    // reopened.
    EXPECT_TRUE(desktopfines::menuItems(FineBoard::Fine::Status::pendingPayment).isEmpty());

    // A new Club cannot be edited, hence "View only". Once canEdit is true that part disappears
    // and just the team count is left.
    Club club;
    EXPECT_EQ(desktopclub::subtitle(std::nullopt, "Club"), "Club");
    EXPECT_EQ(desktopclub::subtitle(club, "Club"), "0 teams \u00b7 View only");
    club.canEdit = true;
    club.teams << Club::TeamRow{"t1", "a", {}, 3};
    EXPECT_EQ(desktopclub::subtitle(club, "Club"), "1 team");
    // This team has a coach with a blank name and the larger member count. Its capital "Z" sorts
    // before "a", so it comes first by name too.
    club.teams << Club::TeamRow{"t2", "Z", {Club::Person{"p", QString("  ")}}, 12};
    EXPECT_EQ(desktopclub::subtitle(club, "Club"), "2 teams");
    EXPECT_EQ(desktopclub::displayName(QString("  ")), "Unnamed");
    EXPECT_EQ(desktopclub::sortedTeams(club.teams, {{}}).first().id, "t2"); // "Z" before "a"
    // The false in the comparator means descending: 12 members come before 3.
    EXPECT_EQ(desktopclub::sortedTeams(club.teams, {{desktopclub::SortKey::members, false}}).first().id, "t2");

    // The title leaves out the person who deletes the team, so it names one fewer than the count
    // passed in: 2 gives "1 member", 12 gives "11 members". Without a count it names no number.
    EXPECT_EQ(DeleteTeamView::playersTitle("X", std::nullopt), "Members lose access to X");
    EXPECT_EQ(DeleteTeamView::playersTitle("X", 2), "1 member loses access to X");
    EXPECT_EQ(DeleteTeamView::playersTitle("X", 1), "0 members lose access to X");
    EXPECT_EQ(DeleteTeamView::playersTitle("X", 12), "11 members lose access to X");
    // The line under the team's name counts everybody, so 12 stays 12 here, where the title above
    // says 11. A missing club name or count is dropped along with its separator.
    EXPECT_EQ(DeleteTeamView::subjectDetail(QString("Club"), 12), "Club \u00b7 12 members");
    EXPECT_EQ(DeleteTeamView::subjectDetail(std::nullopt, 1), "1 member");
    EXPECT_EQ(DeleteTeamView::subjectDetail(std::nullopt, std::nullopt), "");
    // The footnote names the first thing that stands in the way. A new summary cannot be confirmed
    // by email, so that comes up first; afterwards a team without another coach wins over the line
    // about the code, and of two such teams the first is named.
    AccountDeletionSummary summary;
    EXPECT_EQ(DeleteAccountView::footnote(summary), "Confirm your email first.");
    summary.canConfirmByEmail = true;
    EXPECT_EQ(DeleteAccountView::footnote(summary), "We\u2019ll email you a code to confirm it\u2019s you.");
    summary.soleCoachTeams = {{"a", "Alpha"}, {"b", "Beta"}};
    EXPECT_EQ(DeleteAccountView::footnote(summary), "Hand over or delete Alpha first.");
    // The close-club link takes a plain address only.
    EXPECT_EQ(DeleteAccountView::mailURL("help@example.test")->toString(), "mailto:help@example.test");
    // Each text would make a mail link do something other than write to one address: carry a
    // subject, reach a second recipient, or start with a space. For these the function returns no
    // URL.
    for (const QString bad : {"help@example.test?subject=x", "a@b.test,c@d.test", " help@example.test", "not an address"})
        EXPECT_FALSE(DeleteAccountView::mailURL(bad)) << bad.toStdString();

    EXPECT_EQ(ConfirmDeletionSheet::resendLabel(0), "Send a new code");
    // The seconds are padded to two digits, and at zero the countdown disappears from the label,
    // which is then the plain command.
    EXPECT_EQ(ConfirmDeletionSheet::resendLabel(59), "Send a new code in 0:59");
    EXPECT_EQ(ConfirmDeletionSheet::resendLabel(1), "Send a new code in 0:01");
    // With 59.9 seconds left the result is 60, so a countdown does not lose its first second at
    // once. One second past the end gives -1: the value is not held at zero.
    const QDateTime t0(QDate(2026, 3, 2), QTime(8, 0));
    EXPECT_EQ(ConfirmDeletionSheet::remainingSeconds(t0.addMSecs(100), t0.addSecs(60)), 60);
    EXPECT_EQ(ConfirmDeletionSheet::remainingSeconds(t0.addSecs(61), t0.addSecs(60)), -1);

    OwnRefereeLicence licence;
    licence.level = RefereeLicenceLevel::b;
    licence.number = "R-7";
    licence.validUntil = "2027-06-30";
    EXPECT_EQ(RefereeLicenceSection::licenceTitle(licence.level), "B licence");
    EXPECT_TRUE(RefereeLicenceSection::validityText(licence).startsWith("R-7 \u00b7 Valid until "));
    // A date that is not written year first counts as no date. With the number removed as well,
    // nothing but "No expiry date" is left of the line.
    licence.validUntil = "30.06.2027";
    licence.number.reset();
    EXPECT_EQ(RefereeLicenceSection::validityText(licence), "No expiry date");
    EXPECT_EQ(RefereeLicenceSection::licenceTitle(RefereeLicenceLevel::scorer), "Scorer licence");
}

// ---- Screens on the fake transport -------------------------------------------------------------

class DesktopAdmin : public AccountViewTest {
protected:
    // The roster the server returns, read at request time, so a test can replace it before the
    // next load. Cy is on hold and Di unclaimed, which gives the roster's subtitle its two
    // numbers: 3 members, 1 of them not claimed yet.
    QJsonArray members{adminMember("u1", "Me", "COACH"), adminMember("u2", "Bo"), adminMember("u3", "Cy", "PLAYER", "ON_HOLD"),
                       adminMember("u4", "Di", "PLAYER", "ACTIVE", true)};

    // Nobody is signed in here, because the role differs from test to test; each test calls
    // signInAs or signIn itself.
    void SetUp() override {
        AccountViewTest::SetUp();
        transport->on("GET", storetest::kApi + "teams/t1/members", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"members", members}});
        });
        // Bo alone has an entry on the leaderboard. The rows of the others therefore show what a
        // member without points looks like.
        transport->on("GET", storetest::kApi + "teams/t1/leaderboard", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"leaderboard", QJsonArray{QJsonObject{{"id", "u2"}, {"name", "Bo"},
                                                                                           {"totalPoints", 1234},
                                                                                           {"monthlyAttendance", 3},
                                                                                           {"currentStreak", 0}}}},
                                                    {"gamification", QJsonObject{{"viewerTokenBalance", 0},
                                                                                 {"hasPublicBands", false}}}});
        });
    }
    // Gives the user the same role in two teams. The second team lets a test switch teams, and it
    // makes t1 not the club's only team on the deletion page.
    void signInAs(const QString& role) {
        signIn(storetest::bootstrapBody({storetest::team("t1", role), storetest::team("t2", role)}, QString("t1"),
                                        storetest::user()));
    }
    // A board of two fines, one open, one paid.
    void serveFines(const QString& lateTitle = "Late", const QJsonArray& catalog = {}) {
        // The totals match the fines: Bo owes the 500 cents of f1, and the signed-in user has paid
        // the 300 of f2 and owes nothing. From this the summary reads 0 own, 500 open and 300
        // paid.
        const QJsonObject board{
            {"currency", "EUR"},
            {"fines", QJsonArray{QJsonObject{{"id", "f1"}, {"title", lateTitle}, {"quantity", 1}, {"amountCents", 500}, {"unitAmountCents", 500}, {"overdue", false}, {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                             {"status", "OPEN"}, {"issuedAt", "2026-03-01T10:00:00Z"},
                                             {"issuedTo", QJsonObject{{"id", "u2"}, {"name", "Bo"}}}},
                                 QJsonObject{{"id", "f2"}, {"title", "Phone"}, {"quantity", 1}, {"amountCents", 300}, {"unitAmountCents", 300}, {"overdue", false}, {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                             {"status", "PAID"}, {"issuedAt", "2026-03-02T10:00:00Z"},
                                             {"issuedTo", QJsonObject{{"id", "u1"}, {"name", "Me"}}}}}},
            {"members", QJsonArray{QJsonObject{{"userId", "u2"}, {"openCents", 500}, {"paidCents", 0}, {"waivedCents", 0}, {"openCount", 1}},
                                   QJsonObject{{"userId", "u1"}, {"openCents", 0}, {"paidCents", 300}, {"waivedCents", 0}, {"openCount", 0}}}},
            {"viewer", QJsonObject{{"userId", "u1"}, {"openCents", 0}}}};
        // The board is captured by value, because the handler answers requests long after this
        // function has returned. Calling the function again with another title replaces what the
        // route answers.
        transport->on("GET", storetest::kApi + "teams/t1/fines/board", [board](const HTTPRequest&) { return FakeReply::json(200, board); });
        transport->on("GET", storetest::kApi + "teams/t1/fines/catalog*",
                      [catalog](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"items", catalog}}); });
    }
    // Returns null when no child of that type has the name, as findChild does.
    template <typename T>
    T* find(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }
};

// Walks a coach's roster from loading to searching in one view, so the steps build on each other:
// the table's content, the selection with its page, the row menus, the inspector and finally the
// focus order, which is checked with the inspector already hidden.
TEST_F(DesktopAdmin, RosterTableInspectorAndMenus) {
    signInAs("COACH");
    DesktopRosterView view(*store);
    // Wide enough for every column beside the empty inspector.
    view.resize(1100, 700);
    view.show();
    // The leaderboard comes from a request of its own. Waiting for the roster alone could reach
    // the checks on points before they have arrived.
    ASSERT_TRUE(waitFor([&] { return store->rosterLoaded() && store->leaderboard(); }));
    settle();
    DesktopRosterTable* table = view.table();
    // A coach's table has six columns. The teammate's roster tested further down has five.
    ASSERT_EQ(table->model()->columnCount(), 6);
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), "Account");
    EXPECT_EQ(view.property("navigationSubtitle").toString(),
              "3 members \u00b7 1 not claimed yet");
    ASSERT_EQ(table->model()->rowCount(), 4);
    // Bo's row: points with the locale's grouping, sessions from the monthly attendance.
    const QModelIndex bo = table->model()->index(0, 0);
    // Row 0 is Bo because the table starts sorted by name: Bo, Cy, Di, Me.
    EXPECT_EQ(bo.data(DesktopRosterModel::userIdRole).toString(), "u2");
    // Written with the locale's own formatting, so the check holds whichever grouping sign the
    // machine uses for 1234.
    EXPECT_EQ(table->model()->index(0, 5).data().toString(), QLocale().toString(1234));
    // Row 1 is Cy, who has no leaderboard entry: the cell shows a dash, not a zero.
    EXPECT_EQ(table->model()->index(1, 5).data().toString(), "\u2013");

    EXPECT_TRUE(view.findChild<QWidget*>("macRoster-noSelection")->isVisible());
    // Selecting a member shows that member's page: it is looked up by user id, never unavailable.
    view.select("m-u2");
    settle();
    auto* page = qobject_cast<TeamMemberView*>(view.memberPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->memberID(), "u2");
    // Asks the store for the member by the id the page holds. Had the page been given the row id
    // "m-u2", the lookup would come back empty.
    EXPECT_TRUE(TeamMemberView::compute(*store, page->memberID(), {}).member);
    // A QPointer turns null when its widget is destroyed. The check after the next selection thus
    // proves that the old page is gone, not merely hidden.
    QPointer<QWidget> first(page);
    view.select("m-u3");
    settle();
    EXPECT_FALSE(first); // a fresh page for the newly selected member
    ASSERT_TRUE(qobject_cast<TeamMemberView*>(view.memberPage()));
    EXPECT_EQ(qobject_cast<TeamMemberView*>(view.memberPage())->memberID(), "u3");

    // The row menu offers the player page for an active member only; a double click opens any.
    std::unique_ptr<QMenu> active(view.contextMenuFor("m-u2", nullptr));
    // The menu was made without a parent, so the test owns it through the unique_ptr.
    ASSERT_EQ(active->actions().size(), 1);
    EXPECT_EQ(active->actions().first()->text(), "Open player page");
    std::unique_ptr<QMenu> held(view.contextMenuFor("m-u3", nullptr));
    // Cy is on hold. The result is an empty menu, not a null pointer.
    EXPECT_TRUE(held->actions().isEmpty());
    QStringList opened;
    QObject::connect(&view, &DesktopRosterView::destinationRequested, &view,
                     [&](const QString& name, const QString& id) { opened << name + ":" + id; });
    // Three ways in, two of them answered: the menu's action opens u2, openMember opens u3
    // although that member is on hold, and an id that is not on the roster asks for nothing.
    active->actions().first()->trigger();
    view.openMember("m-u3");
    view.openMember("m-gone");
    EXPECT_EQ(opened, (QStringList{"playerPage:u2", "playerPage:u3"}));

    view.toggleInspector();
    settle();
    EXPECT_FALSE(view.inspectorPane()->isVisible());

    // Tab goes from the search to Add member, the inspector's toggle and the table, in the order shown.
    QStringList chain;
    QWidget* at = view.findChild<QWidget*>("macRoster-search");
    // The focus chain is a ring, so the walk needs a limit: it stops at four names or after 200
    // steps. Widgets that are hidden, take no Tab focus or have no name are passed over, and a
    // name met twice counts once.
    for (int i = 0; i < 200 && chain.size() < 4; ++i, at = at->nextInFocusChain())
        if (at->isVisibleTo(&view) && (at->focusPolicy() & Qt::TabFocus) && !at->objectName().isEmpty() &&
            !chain.contains(at->objectName()))
            chain << at->objectName();
    EXPECT_EQ(chain, (QStringList{"macRoster-search", "macRoster-add", "macRoster-inspector", "macRoster-table"}));
    view.setSearch("cy");
    settle();
    // The search ignores case here as well: "cy" leaves Cy's row alone.
    EXPECT_EQ(table->model()->rowCount(), 1);
}

// A column dragged wider leaves the table too little room beside an inspector with nobody to
// show: the inspector gives way as soon as the columns take their new widths, and comes back
// when they give the room back.
TEST_F(DesktopAdmin, AnEmptyInspectorGivesWayToColumnsDraggedWider) {
    signInAs("COACH");
    DesktopRosterView view(*store);
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return store->rosterLoaded() && view.model().content == DesktopRosterView::Content::loaded; }));
    settle();
    ASSERT_TRUE(view.inspectorPane() && view.inspectorPane()->isVisible());
    DesktopRosterTable* table = view.table();
    // Asks the model where the name column is, since the number of columns depends on who looks at
    // the roster.
    const int name = view.tableModel()->sectionOf(DesktopRosterModel::name);
    const int normal = table->columnWidth(name);
    // The window keeps its 1100 points and nothing but the column changes, so the inspector must
    // react to the column's width itself and not to a resize of the view.
    table->setColumnWidth(name, normal + 500);
    settle();
    EXPECT_FALSE(view.inspectorPane()->isVisible());
    // Giving the column its first width back has to bring the inspector back without any other
    // action.
    table->setColumnWidth(name, normal);
    settle();
    EXPECT_TRUE(view.inspectorPane()->isVisible());
}

// A member chosen on a teammate's roster shows as the selected row, as on a coach's, though
// it has no inspector to show the member in; the choice let go shows none.
TEST_F(DesktopAdmin, TheChosenMemberShowsSelectedOnATeammatesRoster) {
    {
        signInAs("PLAYER");
        // A player's roster is read from the teammates route and not from the members route the
        // fixture sets up, so it needs an answer of its own.
        transport->on("GET", storetest::kApi + "teams/t1/teammates", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"members", members}});
        });
        DesktopRosterView view(*store);
        view.resize(1100, 700);
        view.show();
        ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopRosterView::Content::loaded; }));
        settle();
        // Looks the row up by the membership id, because the table's sorting decides where a
        // member stands. Returns -1 when there is no such row.
        const auto rowOf = [&](const QString& id) {
            for (int row = 0; row < view.tableModel()->rowCount(); ++row)
                if (view.tableModel()->index(row, 0).data(DesktopRosterModel::idRole).toString() == id)
                    return row;
            return -1;
        };
        // selectedRow() is also -1 when nothing is selected. Without this check a missing member
        // would compare equal to a missing selection and the test would pass for no reason.
        ASSERT_GE(rowOf("m-u3"), 0);
        view.select(QStringLiteral("m-u3"));
        settle();
        EXPECT_EQ(view.table()->selectedRow(), rowOf("m-u3"));
        view.select(std::nullopt);
        settle();
        EXPECT_EQ(view.table()->selectedRow(), -1);
    }
}

// Begins with the server out of reach, so the first load fails, then lets the same view try again.
// It also checks that a player's roster has no inspector in either state, and that its subtitle
// follows the store.
TEST_F(DesktopAdmin, RosterForAMemberAndAFailedFirstLoad) {
    signInAs("PLAYER");
    transport->on("GET", storetest::kApi + "teams/t1/teammates", [](const HTTPRequest&) { return storetest::offline(); });
    DesktopRosterView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return store->teammatesError().has_value(); }));
    settle();
    EXPECT_EQ(view.model().content, DesktopRosterView::Content::failed);
    EXPECT_TRUE(view.findChild<QWidget*>("macRoster-failed")->isVisible());
    EXPECT_TRUE(view.findChild<QWidget*>("macRoster-retry")->isVisible());
    // A teammate's roster has no inspector: none is made.
    EXPECT_FALSE(view.inspectorPane());
    EXPECT_FALSE(view.findChild<QWidget*>("macRoster-inspectorPane"));
    // Registering the route again replaces the failing answer, so the retry below meets a server
    // that works.
    transport->on("GET", storetest::kApi + "teams/t1/teammates", [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"members", members}});
    });
    view.retry();
    ASSERT_TRUE(waitFor([&] { return store->teammatesLoaded(); }));
    settle();
    // One column fewer than the coach's six. The subtitle likewise says nothing about unclaimed
    // members, although Di is one.
    EXPECT_EQ(view.table()->model()->columnCount(), 5);
    EXPECT_EQ(view.model().subtitle, "3 members");
    EXPECT_FALSE(view.inspectorPane());
    // A teammate gone: the window's subtitle counts again.
    QList<TeamMember> fewer = store->teammates();
    // The last teammate is Di, who counts as active, so the number falls from 3 to 2. Taking out
    // Cy, who is on hold, would have left it at 3.
    fewer.removeLast();
    store->setTeammates(fewer);
    settle();
    EXPECT_EQ(view.property("navigationSubtitle").toString(), "2 members");
}

// A roster that loads at once makes neither its loading nor its failed page, and lays out as
// one that has both: its stack keeps the least size and the size hint they give it, at every
// text size.
TEST_F(DesktopAdmin, TheRosterMakesItsStatePagesWhenFirstShownAndKeepsTheirRoom) {
    signInAs("PLAYER");
    transport->on("GET", storetest::kApi + "teams/t1/teammates", [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"members", members}});
    });
    // The members are in before the roster is made (a screen opened again).
    TeamMember member;
    // Filled in by hand and marked as loaded, so the view finds its rows in the store when it is
    // made and has no reason to show a loading page.
    member.id = QStringLiteral("m-u2");
    member.userId = QStringLiteral("u2");
    member.user.name = QStringLiteral("Bo");
    store->setTeammates({member});
    store->setTeammatesLoaded(true);
    // The text size belongs to one shared environment, not to a view. It is kept here and put back
    // at the end, or the tests that follow would lay out in the last size of the loop.
    const auto before = BCEnvironment::instance().typeSize();
    for (const auto size : {BC::DynamicTypeSize::xSmall, BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DesktopRosterView view(*store);
        view.resize(900, 700);
        view.show();
        const auto* tasks = view.findChild<BCViewTasks*>();
        // Showing the view starts a load even though the rows are there. The checks wait until it
        // is over, so that a page made during that load would be noticed too.
        ASSERT_TRUE(waitFor([&] { return !tasks->isRunning(QStringLiteral("load")); }));
        settle();
        ASSERT_EQ(view.model().content, DesktopRosterView::Content::loaded);
        EXPECT_FALSE(view.findChild<QWidget*>("macRoster-loading"));
        EXPECT_FALSE(view.findChild<QWidget*>("macRoster-failed"));
        // The pages as the roster makes them (each scrolling down in a pane of its own where it
        // is lower than its state), in a stack of their own beside its table.
        QStackedWidget pages;
        // A stack's size hint is the largest of its pages' hints. Building both state pages with
        // the same helpers and the same texts gives the room they would take up, without the view
        // having to make them.
        pages.addWidget(DesktopStatePages::scrolling(DesktopStatePages::centred(
            DesktopStatePages::loadingIndicator(QStringLiteral("Loading roster\u2026"), QStringLiteral("macRoster")))));
        pages.addWidget(DesktopStatePages::scrolling(DesktopStatePages::centred(
            DesktopStatePages::failedState(QStringLiteral("Roster couldn\u2019t load"), QStringLiteral("macRoster"), [] {}),
            {})));
        pages.ensurePolished();
        auto* stack = qobject_cast<QStackedWidget*>(view.table()->parentWidget());
        ASSERT_TRUE(stack);
        // The state pages must need more width than the table. If the table were the wider one,
        // the comparison below would hold even if their room had been forgotten.
        ASSERT_GT(pages.minimumSizeHint().width(), view.table()->minimumSizeHint().width());
        // expandedTo takes the larger value of width and height separately, which is what a stack
        // holding the table and both pages would report.
        EXPECT_EQ(stack->minimumSizeHint(), pages.minimumSizeHint().expandedTo(view.table()->minimumSizeHint()));
        EXPECT_EQ(stack->sizeHint(), pages.sizeHint().expandedTo(view.table()->sizeHint()));
    }
    BCEnvironment::instance().setTypeSize(before);
}

// The Name column starts as wide as its widest name (each row's cell as its size hint gives it),
// wherever that row is (far below the rows in view) and whatever its letters, also after a
// rename; at a larger text size it is measured again in the larger font.
TEST_F(DesktopAdmin, TheNameColumnHoldsItsWidestNameAfterARenameAndAtALargerTextSize) {
    signInAs("PLAYER");
    const QString longest = QStringLiteral("Zoë Wilhelmina Bartholomew Østergaard");
    // 300 short names and one long one at the end. "Ann" sorts before "Zoë", so the widest name is
    // in the last row, far outside a window 600 points high; measuring just the visible rows would
    // miss it.
    members = QJsonArray{};
    for (int i = 0; i < 300; ++i)
        members.append(adminMember(QStringLiteral("u%1").arg(i), QStringLiteral("Ann %1").arg(i)));
    members.append(adminMember("u-last", longest));
    transport->on("GET", storetest::kApi + "teams/t1/teammates", [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"members", members}});
    });
    const auto before = BCEnvironment::instance().typeSize();
    {
        // A scope of its own, so this first view is destroyed before the second one opens on the
        // rows it has loaded.
        DesktopRosterView loading(*store);
        loading.resize(1400, 600);
        loading.show();
        ASSERT_TRUE(waitFor([&] { return loading.model().content == DesktopRosterView::Content::loaded; }));
        settle();
        // Shown before its rows came: the stretched last column gives the name its room,
        // where the name column was wrapped to give room the view already had.
        const int name = loading.tableModel()->sectionOf(DesktopRosterModel::name);
        // The column is as wide as its widest cell but at least 240 points, the lower limit used
        // in each width check of this test.
        EXPECT_EQ(loading.table()->columnWidth(name),
                  std::max(240, loading.table()->sizeHintForColumn(name)));
    }
    // A screen made with its rows in.
    DesktopRosterView view(*store);
    view.resize(1400, 600);
    view.show();
    // Its show asks for the list again: the renames below come once that answer is in, or the
    // answer would bring back the names they replace.
    const auto* tasks = view.findChild<BCViewTasks*>();
    ASSERT_TRUE(tasks);
    ASSERT_TRUE(waitFor([&] { return !tasks->isRunning(QStringLiteral("load")); }));
    settle();
    DesktopRosterTable* table = view.table();
    const int column = view.tableModel()->sectionOf(DesktopRosterModel::name);
    // A function and not a stored number, because the widest cell changes with each rename and
    // with the text size.
    const auto hint = [&] { return table->sizeHintForColumn(column); };
    // The name is drawn after 6 points, the avatar and 10 points, and 6 points before the end.
    const auto room = [&](const QString& name) {
        // Works out the needed width on its own from the font and the avatar, so the table's size
        // hint is checked against something other than itself. The weight matters: a heavier font
        // is wider.
        QFont font = BC::Typography::body();
        font.setWeight(QFont::Medium);
        const double avatar =
            BCAvatar::diameter(AvatarView::sizeStep(24), BC::typeScale(BCEnvironment::instance().typeSize()));
        // Rounded up, since a fraction of a point lost here would accept a column that cuts the
        // last letter.
        return int(std::ceil(6 + avatar + 10 + QFontMetricsF(font).horizontalAdvance(name) + 6));
    };
    // Makes sure the name really needs more than the 240 point minimum. Otherwise the minimum
    // alone would satisfy the width check below.
    ASSERT_GT(room(longest), 240);
    EXPECT_GE(hint(), room(longest));
    EXPECT_EQ(table->columnWidth(column), std::max(240, hint()));

    // Renames make the name longer still, in letters of another script too: the column follows.
    for (const QString& renamed : {longest + QStringLiteral(" von Habsburg"), longest + QStringLiteral(" 山田太郎")}) {
        SCOPED_TRACE(renamed.toStdString());
        QList<TeamMember> teammates = store->teammates();
        // The last teammate in the store is the one with the long name. Writing the list back to
        // the store is all that happens; the view has to notice and measure again.
        teammates.last().user.name = renamed;
        store->setTeammates(teammates);
        settle();
        EXPECT_GE(hint(), room(renamed));
        EXPECT_EQ(table->columnWidth(column), std::max(240, hint()));
    }
    // Taken after the renames, so the comparison further down sees the effect of the text size
    // alone.
    const int normal = table->columnWidth(column);

    // The view stays open while the size changes, so it must measure its column again by itself; a
    // column kept at its old width would cut the larger letters.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::xxLarge);
    settle();
    EXPECT_GE(hint(), room(store->teammates().last().user.name.value_or(QString()))); // in the larger font
    EXPECT_GT(table->columnWidth(column), normal);
    BCEnvironment::instance().setTypeSize(before);
}

// The Positions column starts as wide as its widest cell (the table's own size hint over every
// row), wherever that row is: the main position's pill and each further code count, and a
// change of a member's positions far below the rows in view widens or narrows it again.
TEST_F(DesktopAdmin, ThePositionsColumnHoldsItsWidestCellWhereverThatRowIs) {
    signInAs("PLAYER");
    members = QJsonArray{};
    // 300 members with the same single position, and one at the end without any. Only the last
    // row's positions change during the test, so a change in the column's width can come from
    // nowhere else.
    for (int i = 0; i < 300; ++i) {
        QJsonObject member = adminMember(QStringLiteral("u%1").arg(i), QStringLiteral("Ann %1").arg(i));
        member.insert("position", "LIBERO");
        members.append(member);
    }
    members.append(adminMember("u-last", QStringLiteral("Zed Last")));
    transport->on("GET", storetest::kApi + "teams/t1/teammates", [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"members", members}});
    });
    DesktopRosterView view(*store);
    view.resize(1400, 600);
    view.show();
    const auto* tasks = view.findChild<BCViewTasks*>();
    ASSERT_TRUE(tasks);
    // Two conditions, as for the names: the rows must be in, and the load must be over, or its
    // answer could overwrite the positions set below.
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopRosterView::Content::loaded; }));
    ASSERT_TRUE(waitFor([&] { return !tasks->isRunning(QStringLiteral("load")); }));
    settle();
    DesktopRosterTable* table = view.table();
    const int column = view.tableModel()->sectionOf(DesktopRosterModel::positions);
    const auto hint = [&] { return table->sizeHintForColumn(column); };
    struct Case {
        std::optional<QString> position;
        QList<QString> secondary;
        bool widest; // whether the last row's cell is wider than the column's least width
    };
    // A main position with eight further codes, then four further codes without a main one, then
    // nothing. Ending with the empty case shows that the column becomes narrow again and does not
    // keep the widest value it has had.
    for (const Case& c : QList<Case>{{QStringLiteral("SETTER"), {"OH", "MB", "OPP", "DS", "L", "OH2", "MB2", "S2"}, true},
                                     {std::nullopt, {"OUTSIDE", "MIDDLE", "OPPOSITE", "DEFENSIVE"}, true},
                                     {std::nullopt, {}, false}}) {
        SCOPED_TRACE(c.secondary.join(u' ').toStdString());
        QList<TeamMember> teammates = store->teammates();
        teammates.last().position = c.position;
        teammates.last().secondaryPositions = c.secondary;
        store->setTeammates(teammates);
        settle();
        // Confirms that the changed member is also last in the table's order, and so far below the
        // rows in view.
        ASSERT_EQ(view.tableModel()->rows().last().member().userId, "u-last");
        // 120 points is the column's least width. The first two cases must exceed it and the last
        // must not, so the width check below is exercised on both sides of the limit.
        EXPECT_EQ(hint() > 120, c.widest);
        EXPECT_EQ(table->columnWidth(column), std::max(120, hint()));
    }
}

// Two actions on a guest who has meanwhile disappeared on the server, making her a member and
// removing her, must explain the refusal in terms of the guest list.
TEST_F(DesktopAdmin, AGuestGoneFromThePoolIsMissingFromTheGuestListNotFromAnEvent) {
    signInAs("COACH");
    QJsonArray guests{QJsonObject{{"id", "g1"}, {"name", "Gia"}, {"hasAccount", false}, {"attendedTrainings", 1},
                                  {"addedAt", "2026-01-01T00:00:00Z"}}};
    transport->on("GET", storetest::kApi + "teams/t1/guests", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"guests", guests}, {"organizationGuests", QJsonArray{}}});
    });
    // One answer for both routes: a 404 with the code the server uses for an unknown guest. The
    // pool itself still lists her, as it would for a page loaded earlier.
    const auto gone = [](const HTTPRequest&) { return FakeReply::json(404, QJsonObject{{"error", "GuestNotFound"}}); };
    transport->on("POST", storetest::kApi + "teams/t1/members", gone);
    transport->on("DELETE", storetest::kApi + "teams/t1/guests/g1", gone);
    DesktopGuestsView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopGuestsView::Content::loaded; }));
    settle();
    struct Case {
        const char* button;
        const char* confirm;
    };
    for (const Case& c : {Case{"mac-guest-convert-g1", "Make team member"}, Case{"mac-guest-remove-g1", "Remove"}}) {
        SCOPED_TRACE(c.button);
        view.findChild<QAbstractButton*>(c.button)->click();
        // Both actions ask first. The click above only opens the alert; the request goes out when
        // its button, found by its text, is pressed.
        BCAlert::button(qobject_cast<QMessageBox*>(view.presented().data()), c.confirm)->click();
        ASSERT_TRUE(waitFor([&] { return view.model().actionError.has_value(); }));
        EXPECT_EQ(*view.model().actionError,
                  QString::fromUtf8("That guest isn’t on your guest list any more. Refresh and try again."));
    }
}

// A guest's position combo box stands at its own size at the cell's leading edge, in the
// middle of the row, not stretched over the whole cell the table sizes its widget to.
TEST_F(DesktopAdmin, TheGuestPositionBoxKeepsItsOwnSizeInItsCell) {
    signInAs("COACH");
    // The two rows differ in account, email state and position, so the box is measured both with
    // nothing chosen and with "LIBERO" chosen.
    QJsonArray guests{QJsonObject{{"id", "g1"}, {"name", "Gia"}, {"hasAccount", false}, {"attendedTrainings", 1},
                                  {"addedAt", "2026-01-01T00:00:00Z"}, {"emailUnsubscribed", true}},
                      QJsonObject{{"id", "g2"}, {"name", "Ida"}, {"hasAccount", true}, {"attendedTrainings", 0},
                                  {"addedAt", "2026-01-02T00:00:00Z"}, {"position", "LIBERO"}}};
    transport->on("GET", storetest::kApi + "teams/t1/guests", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"guests", guests}, {"organizationGuests", QJsonArray{}}});
    });
    DesktopGuestsView view(*store);
    view.resize(1200, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopGuestsView::Content::loaded; }));
    settle();
    auto* table = view.findChild<QTableWidget*>();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 2);
    for (int row = 0; row < table->rowCount(); ++row) {
        SCOPED_TRACE(row);
        // The cell may hold the combo box itself or a container around it; either is accepted as
        // long as there is a box inside.
        QWidget* cellWidget = table->cellWidget(row, 1);
        ASSERT_TRUE(cellWidget);
        auto* box = qobject_cast<QComboBox*>(cellWidget);
        if (!box)
            box = cellWidget->findChild<QComboBox*>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->objectName().startsWith("mac-guest-position-g"));
        // visualRect gives the cell in the viewport's coordinates, so the box's corner is mapped
        // to the viewport as well before the two are compared.
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        const QRect shown(box->mapTo(table->viewport(), QPoint()), box->size());
        EXPECT_EQ(shown.size(), box->sizeHint()) << "cell " << cell.width() << "x" << cell.height();
        EXPECT_LE(shown.left() - cell.left(), 8) << "at the cell's leading edge";
        // One point of difference is allowed, since a box and a row whose heights differ by an odd
        // number cannot share an exact centre.
        EXPECT_LE(std::abs(shown.center().y() - cell.center().y()), 1) << "in the middle of the row";
    }
}

// Follows one guest view through loading, a saved position, a choice that changes nothing, and a
// change of team while the new team's answer is held back.
TEST_F(DesktopAdmin, GuestPoolFollowsItsTeamAndSavesPositions) {
    signInAs("COACH");
    QJsonArray guests{QJsonObject{{"id", "g1"}, {"name", "Gia"}, {"hasAccount", false}, {"attendedTrainings", 1},
                                  {"addedAt", "2026-01-01T00:00:00Z"}, {"emailUnsubscribed", true}}};
    transport->on("GET", storetest::kApi + "teams/t1/guests", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"guests", guests}, {"organizationGuests", QJsonArray{}}});
    });
    QList<QByteArray> patches;
    // Answers LIBERO whatever was sent. As the test sends SETTER, the position shown in the end
    // tells whether the view took the server's answer or kept its own choice.
    transport->on("PATCH", storetest::kApi + "teams/t1/guests/g1", [&](const HTTPRequest& r) {
        patches << r.body.value_or(QByteArray());
        return FakeReply::json(200, QJsonObject{{"guest", QJsonObject{{"position", "LIBERO"}}}});
    });
    // The second team's answer is held until release() is called, which keeps the view in its
    // loading state long enough to be checked.
    transport->on("GET", storetest::kApi + "teams/t2/guests", [](const HTTPRequest&) {
        return storetest::held(FakeReply::json(200, QJsonObject{{"guests", QJsonArray{}}}));
    });
    DesktopGuestsView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopGuestsView::Content::loaded; }));
    settle();
    EXPECT_EQ(view.model().subtitle, "1 guest");
    EXPECT_TRUE(find<QWidget>(&view, "mac-guest-emails-off-g1"));
    EXPECT_TRUE(find<QWidget>(&view, "mac-guest-link-g1"));
    // The server's position is the one that stays.
    view.changePosition(view.model().guests.first(), QString("SETTER"));
    ASSERT_TRUE(waitFor([&] { return view.model().guests.first().position == QString("LIBERO"); }));
    ASSERT_EQ(patches.size(), 1);
    // The request must carry what was chosen, even though the answer then says something else.
    EXPECT_EQ(QJsonDocument::fromJson(patches.first()).object()["position"].toString(), "SETTER");
    view.changePosition(view.model().guests.first(), QString("LIBERO")); // unchanged: nothing sent
    settle();
    EXPECT_EQ(patches.size(), 1);

    // Another team: the old team's pool is not shown while the new one loads.
    testsupport::await(store->selectTeam(store->bootstrap()->teams.at(1)));
    settle();
    EXPECT_EQ(view.model().content, DesktopGuestsView::Content::loading);
    // With no pool for the new team the subtitle is empty. "0 guests" would be a claim about a
    // team that has not loaded, and "1 guest" would belong to the old one.
    EXPECT_EQ(view.model().subtitle, "");
    transport->release();
}

// Changes the kind of link while the first request is still open, and checks that the answer to
// the earlier request has no effect once the later one is in.
TEST_F(DesktopAdmin, GuestLinkSheetDropsASupersededRequest) {
    signInAs("COACH");
    int requests = 0;
    transport->on("POST", storetest::kApi + "teams/t1/guests/g1/link", [&](const HTTPRequest& r) {
        ++requests;
        // The request's own "shared" flag decides the answer: the QR link is held back and the
        // shared link comes at once. That puts the two answers in the reverse order of their
        // requests, and the URLs tell them apart.
        const bool shared = QJsonDocument::fromJson(r.body.value_or(QByteArray())).object()["shared"].toBool();
        const QJsonObject link{{"token", "tok"}, {"url", shared ? "https://web.example.test/g/shared" : "https://web.example.test/g/qr"},
                               {"expiresAt", "2026-03-09T08:00:00Z"}};
        const FakeReply reply = FakeReply::json(201, QJsonObject{{"guestLink", link}});
        return shared ? reply : storetest::held(reply);
    });
    GuestPoolMember guest;
    guest.id = "g1";
    guest.name = "Gia";
    // Making the sheet already sends the first request, for the QR link, so it is at work before
    // anything has been pressed.
    DesktopGuestLinkSheet sheet(*store, guest);
    settle();
    EXPECT_TRUE(sheet.working());
    sheet.setShared(true);
    ASSERT_TRUE(waitFor([&] { return sheet.link().has_value(); }));
    EXPECT_EQ(sheet.link()->url.toString(), "https://web.example.test/g/shared");
    transport->release(); // the first (QR) answer arrives late and is dropped
    settle();
    // Two requests, one for each kind of link: dropping the late answer does not lead to asking
    // again.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(sheet.link()->url.toString(), "https://web.example.test/g/shared");
    // The late answer must not touch the sheet's state either, neither set it to working nor leave
    // an error behind.
    EXPECT_FALSE(sheet.working());
    EXPECT_FALSE(sheet.error());
    sheet.copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://web.example.test/g/shared");
}

// Goes through the filters one after another on the same view: owed fines at first, then all of
// them, then the viewer's own. The summary must stay the same throughout.
TEST_F(DesktopAdmin, FineBoardFiltersAndCoachMenu) {
    signInAs("COACH");
    serveFines();
    DesktopFinesView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    settle();
    // The view starts with the owed fines, so of the two on the board just f1 is listed.
    EXPECT_EQ(view.model().fines.size(), 1); // "Open" first
    EXPECT_EQ(view.model().summary, (desktopfines::Summary{0, 500, 300}));
    view.setOwedOnly(false);
    settle();
    ASSERT_EQ(view.model().fines.size(), 2);
    // f2 was issued on 2 March and f1 on 1 March.
    EXPECT_EQ(view.model().fines.first().id, "f2"); // newest first
    view.setMineOnly(true);
    settle();
    // The remaining fine is f2, issued to the signed-in user. It shows although it is paid,
    // because the filter for owed fines is off by now.
    ASSERT_EQ(view.model().fines.size(), 1);
    EXPECT_EQ(view.model().summary, (desktopfines::Summary{0, 500, 300})); // the cards ignore the filters
    std::unique_ptr<QMenu> open(view.contextMenuFor("f1", nullptr));
    // Mark as paid, Edit, Waive and Delete, plus the separator before Delete.
    EXPECT_EQ(open->actions().size(), 5);
    // An id that is not on the board gives an empty menu, not a null pointer.
    std::unique_ptr<QMenu> gone(view.contextMenuFor("f9", nullptr));
    EXPECT_TRUE(gone->actions().isEmpty());
}

// A fine's row names its person as Team totals does: a place's fine that came without a name
// (or with the place's name before a rename) reads the name the totals give her.
TEST_F(DesktopAdmin, AFinesRowNamesItsPersonAsTheTotalsDo) {
    signInAs("COACH");
    // Three fines for the three cases: place-7 comes without a name, place-8 with a name the
    // totals have since changed to "Mia", and "gone" has a name but no line in the totals.
    const QJsonObject board{
        {"currency", "EUR"},
        {"fines", QJsonArray{QJsonObject{{"id", "f1"}, {"title", "Late"}, {"quantity", 1}, {"amountCents", 500},
                                         {"unitAmountCents", 500}, {"overdue", false},
                                         {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                         {"status", "OPEN"}, {"issuedAt", "2026-03-01T10:00:00Z"},
                                         {"issuedTo", QJsonObject{{"id", "place-7"}}}},
                             QJsonObject{{"id", "f2"}, {"title", "Phone"}, {"quantity", 1}, {"amountCents", 300},
                                         {"unitAmountCents", 300}, {"overdue", false},
                                         {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                         {"status", "OPEN"}, {"issuedAt", "2026-03-02T10:00:00Z"},
                                         {"issuedTo", QJsonObject{{"id", "place-8"}, {"name", "Old name"}}}},
                             QJsonObject{{"id", "f3"}, {"title", "Kit"}, {"quantity", 1}, {"amountCents", 200},
                                         {"unitAmountCents", 200}, {"overdue", false},
                                         {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                         {"status", "OPEN"}, {"issuedAt", "2026-03-03T10:00:00Z"},
                                         {"issuedTo", QJsonObject{{"id", "gone"}, {"name", "Former player"}}}}}},
        {"members", QJsonArray{QJsonObject{{"userId", "place-7"}, {"name", "Lena"}, {"openCents", 500},
                                           {"paidCents", 0}, {"waivedCents", 0}, {"openCount", 1}},
                               QJsonObject{{"userId", "place-8"}, {"name", "Mia"}, {"openCents", 300},
                                           {"paidCents", 0}, {"waivedCents", 0}, {"openCount", 1}}}},
        {"viewer", QJsonObject{{"userId", "u1"}, {"openCents", 0}}}};
    transport->on("GET", storetest::kApi + "teams/t1/fines/board",
                  [board](const HTTPRequest&) { return FakeReply::json(200, board); });
    transport->on("GET", storetest::kApi + "teams/t1/fines/catalog*",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"items", QJsonArray{}}}); });
    DesktopFinesView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    settle();
    // Collects the names by fine id, read from the first cell's user data, so the check does not
    // depend on the order of the rows.
    QMap<QString, QString> named;
    for (int row = 0; row < view.table()->rowCount(); ++row)
        if (auto* label = view.table()->cellWidget(row, 1)->findChild<BCTextLabel*>())
            named.insert(view.table()->item(row, 0)->data(Qt::UserRole).toString(), label->text());
    const QMap<QString, QString> expected{{"f1", "Lena"}, {"f2", "Mia"}, {"f3", "Former player"}};
    EXPECT_EQ(named, expected) << "named as in Team totals; a person the totals don't list keeps the fine's name";
    // The same name must appear in the totals themselves, which is what the rows are compared
    // with.
    const auto* total = view.findChild<QWidget*>("macFines-total-place-7");
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->findChild<BCTextLabel*>()->text() == "Lena");
}

// F5 reloads the fines wherever the focus is in their window: in the sidebar that opened
// them as well as in the page.
TEST_F(DesktopAdmin, F5ReloadsTheFinesWhereverTheFocusIsInTheWindow) {
    signInAs("PLAYER");
    serveFines();
    // A window with a sidebar beside the fines, so that the focus can be on a widget that is not
    // inside the fines view.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* sidebar = new QListWidget(&window);
    sidebar->addItems({"Calendar", "Fines"});
    row->addWidget(sidebar);
    auto* view = new DesktopFinesView(*store, &window);
    row->addWidget(view, 1);
    window.resize(1200, 700);
    window.show();
    // Focus and key presses depend on the window being active, so the test cannot go on without
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { return view->model().content == DesktopFinesView::Content::loaded; }));
    const QString board = storetest::kApi + "teams/t1/fines/board";
    // The two places are the sidebar, outside the view, and the fines table, inside it. The table
    // would handle keys of its own first, so both are tried.
    for (QWidget* focused : {static_cast<QWidget*>(sidebar), static_cast<QWidget*>(find<QTableWidget>(view, "macFines-table"))}) {
        ASSERT_TRUE(focused);
        SCOPED_TRACE(focused->metaObject()->className());
        focused->setFocus(Qt::MouseFocusReason);
        // Counted before the key is pressed, so the check asks for one more request than before,
        // whatever the page had loaded until then.
        const int before = transport->count("GET", board);
        QTest::keyClick(focused, Qt::Key_F5);
        EXPECT_TRUE(waitFor([&] { return transport->count("GET", board) == before + 1; }));
        // Lets this reload finish before the next round presses F5, so each round starts with the
        // board at rest.
        ASSERT_TRUE(waitFor([&] { return !store->fineBoardLoading(); }));
    }
}

// The side panel's catalog button is the design kit's, like the designed controls beside it,
// and leads to the catalog.
TEST_F(DesktopAdmin, TheFinesCatalogButtonIsDesignedAndOpensTheCatalog) {
    signInAs("COACH");
    serveFines();
    DesktopFinesView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    settle();
    // Found as a general button first and then cast: the cast gives null if the button is not the
    // design kit's, and the assertion says so.
    auto* catalog = qobject_cast<BCButton*>(find<QAbstractButton>(&view, "macFines-catalog"));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->title(), QString::fromUtf8("Manage catalog\u2026"));
    QStringList asked;
    QObject::connect(&view, &DesktopFinesView::destinationRequested, &view,
                     [&](const QString& name, const QString&) { asked << name; });
    // A real mouse click and not a call to click(), so the button must also be reachable where it
    // is drawn.
    QTest::mouseClick(catalog, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{"fineCatalog"});
}

// A fine's status pill in the table is drawn at its own size at the cell's leading edge, not
// stretched over the whole cell the table sizes its widget to.
TEST_F(DesktopAdmin, FineStatusPillsKeepTheirOwnSizeInTheirCells) {
    signInAs("COACH");
    serveFines();
    DesktopFinesView view(*store);
    view.resize(1300, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    // With the filter off both fines are listed, which gives pills for two statuses, open and
    // paid.
    view.setOwedOnly(false);
    settle();
    const QList<QWidget*> pills = testsupport::ui::findAll(view.table(), "fine-status");
    ASSERT_FALSE(pills.isEmpty());
    for (QWidget* pill : pills) {
        const QSize own = pill->sizeHint();
        // The cell must be clearly wider than the pill. If they were the same size, a stretched
        // pill and a pill of its own size would look alike.
        ASSERT_GT(pill->width(), own.width() + 8) << "the cell is wider than the pill";
        // What the pill paints, on nothing: every painted pixel lies within its own size.
        QImage painted(pill->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        // Only DrawChildren is passed, so the window's background is left out and a pixel the pill
        // did not paint stays transparent.
        pill->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        // Grows to enclose each pixel that has any colour. It starts as a null rectangle, which
        // takes on the first pixel's place when united with it.
        QRect inked;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                if (qAlpha(painted.pixel(x, y)) > 0)
                    inked |= QRect(x, y, 1, 1);
        EXPECT_FALSE(inked.isEmpty());
        // One extra point leaves room for the soft edge of the drawing.
        EXPECT_LE(inked.width(), own.width() + 1);
        EXPECT_LE(inked.height(), own.height() + 1);
        EXPECT_LE(inked.left(), 8) << "at the cell's leading edge";
    }
}

// In the tall table area the empty state keeps its description under its title.
TEST_F(DesktopAdmin, TheFinesEmptyStateHoldsTogether) {
    signInAs("COACH");
    serveFines();
    DesktopFinesView view(*store);
    view.resize(1300, 900);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    // The filter for owed fines is still on. The user's own fine is paid, so the two filters
    // together leave nothing and the empty state appears.
    view.setMineOnly(true);
    settle();
    ASSERT_TRUE(view.model().fines.isEmpty());
    auto* empty = find<BCEmptyState>(&view, "macFines-empty");
    ASSERT_TRUE(empty->isVisible());
    // Title and message are both mapped to the view, so their positions can be compared whatever
    // containers they lie in.
    const QRect title(empty->titleLabel()->mapTo(&view, QPoint(0, 0)), empty->titleLabel()->size());
    const QRect message(empty->messageLabel()->mapTo(&view, QPoint(0, 0)), empty->messageLabel()->size());
    EXPECT_GE(message.top(), title.bottom());
    // At most 16 points between the two: in a tall area a layout that shares out the spare height
    // would push them apart.
    EXPECT_LE(message.top() - title.bottom(), 16);
    // The description's label is no taller than its lines: its text is centred in it.
    EXPECT_LE(message.height(), empty->messageLabel()->heightForWidth(message.width()) + 4);
}

// Changes the text size while the board is on show, so row heights and the amount column must
// follow without the view being made again.
TEST_F(DesktopAdmin, FineRowsAndAmountsGrowWithTheTextSize) {
    signInAs("COACH");
    serveFines();
    DesktopFinesView view(*store);
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    view.setOwedOnly(false);
    settle();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    QTableWidget* table = view.table();
    ASSERT_EQ(table->rowCount(), 2);
    // Taken from the table's font after the change, so the needed width is that of the large
    // digits.
    const QFontMetrics metrics(table->font());
    for (int row = 0; row < table->rowCount(); ++row) {
        SCOPED_TRACE(row);
        // Each cell's widgets fit their row, and the whole amount fits its column.
        for (int column = 0; column < table->columnCount(); ++column) {
            if (QWidget* cell = table->cellWidget(row, column)) {
                EXPECT_GE(table->rowHeight(row), cell->sizeHint().height()) << column;
            }
        }
        // Column 4 holds the amount as a plain item, without a widget of its own, so its width is
        // measured from the text.
        EXPECT_GE(table->columnWidth(4), metrics.horizontalAdvance(table->item(row, 4)->text()) + 6);
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// At the largest text size the fine board's texts beside its table (title, summary cards,
// totals, catalogue) each get the height they need and none lies over another.
TEST_F(DesktopAdmin, FineBoardTextsKeepApartAtTheLargestTextSize) {
    signInAs("COACH");
    serveFines();
    // Set before the view is made, unlike in the test above: this one is about a board laid out in
    // the largest size from the start.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    DesktopFinesView view(*store);
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    view.setOwedOnly(false);
    settle();
    QList<QLabel*> texts;
    // Labels inside the table are left out, since its scrolling may cut or hide them; hidden and
    // empty labels take up no room that matters here.
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !view.table()->isAncestorOf(label))
            texts.append(label);
    ASSERT_FALSE(texts.isEmpty());
    // A label's place is mapped to the view, because the labels have different parents and their
    // own coordinates could not be compared.
    const auto shown = [&](QLabel* label) { return QRect(label->mapTo(&view, QPoint(0, 0)), label->size()); };
    for (QLabel* label : texts) {
        // A wrapping label shows all its text when it is high enough for its width, a label on one
        // line when it is wide enough, hence two different checks.
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        } else {
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        }
        for (QLabel* other : texts) {
            if (other != label) {
                EXPECT_FALSE(shown(label).intersects(shown(other)))
                    << label->text().toStdString() << " / " << other->text().toStdString();
            }
        }
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// Where the pane is too narrow for the fines beside the team's totals (the smallest window,
// the largest text size), the totals lie below them, whole, and the cards stand one above
// another: the page keeps the pane's width. Wide enough, the totals are a column again.
TEST_F(DesktopAdmin, TheFineBoardFitsANarrowPane) {
    signInAs("COACH");
    serveFines();
    // Puts the text size back when the test ends, also when a failed ASSERT returns early; a
    // statement at the end of the test would then be skipped and the next tests would run in the
    // large size.
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    // In a page that scrolls down, as the window's stack shows a screen.
    QScrollArea page;
    page.setWidgetResizable(true);
    page.setFrameShape(QFrame::NoFrame);
    // Without a horizontal scroll bar, anything wider than the page would be cut off with no way
    // to reach it. The view therefore has to fit the width it is given.
    page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* shown = new DesktopFinesView(*store);
    DesktopFinesView& view = *shown;
    // setWidget hands the view over to the scroll area, which deletes it; the reference above
    // stays valid as long as the page lives.
    page.setWidget(shown);
    page.resize(1100, 700);
    page.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    // The middle case is the narrow one. The last keeps its text size and just widens the page, so
    // it shows that the totals return beside the fines and do not stay below once moved.
    const struct {
        BC::DynamicTypeSize size;
        int width;
        bool beside;
    } cases[] = {{BC::DynamicTypeSize::large, 1040, true},
                 {BC::DynamicTypeSize::accessibility5, 600, false},
                 {BC::DynamicTypeSize::accessibility5, 1800, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        // The scroll bar is on view all the time, so its width is added: the part left for the
        // board is then c.width.
        page.resize(c.width + page.verticalScrollBar()->sizeHint().width(), 700);
        settle();
        settle();
        // The larger of the hint and a minimum set explicitly is what the scroll area goes by when
        // it sizes its widget, so both are taken into account.
        EXPECT_LE(view.minimumSizeHint().expandedTo(view.minimumSize()).width(), page.viewport()->width());
        EXPECT_EQ(view.isSideBeside(), c.beside);
        auto* side = find<QScrollArea>(&view, "macFines-side");
        ASSERT_TRUE(side && side->widget());
        EXPECT_LE(side->mapTo(&view, QPoint(side->width(), 0)).x(), c.width);
        if (!c.beside) {
            // The totals have a scroll area of their own. Below the fines it must be as high as
            // its content, so that the page scrolls and not a small pane within it.
            EXPECT_GE(side->viewport()->height(), side->widget()->height()) << "the totals show whole";
        }
        for (QLabel* label : view.findChildren<QLabel*>()) {
            if (label->isVisible() && !view.table()->isAncestorOf(label)) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
        }
    }
}

// The side panel's amounts ("€ 5.00", "€ 0.50 / call") keep to one line, whole, beside or
// under their names at every text size: squeezed beside a name they broke inside the figure.
TEST_F(DesktopAdmin, TheFinesSidePanelKeepsEachAmountOnOneLine) {
    signInAs("COACH");
    serveFines();
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        // A new view for each size, laid out in it from the start.
        DesktopFinesView view(*store);
        // Wide enough for the table's figures beside the totals at the largest text.
        view.resize(1800, 700);
        view.show();
        ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
        settle();
        auto* side = find<QWidget>(&view, "macFines-side");
        int amounts = 0;
        for (BCTextLabel* label : side->findChildren<BCTextLabel*>()) {
            // U+20AC is the euro sign, which marks the labels that show an amount.
            if (!label->isVisible() || !label->text().contains(QChar(0x20AC)))
                continue;
            ++amounts;
            // A line may be drawn in several pieces. Their bottoms are rounded and collected in a
            // set, so pieces on one line count once and a broken amount gives two entries.
            QSet<int> lines;
            for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(label))
                lines.insert(qRound(drawn.line.bottom()));
            EXPECT_EQ(lines.size(), 1) << label->text().toStdString();
            const QStringList cut = testsupport::ui::cutTexts(label);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            // The visible region leaves out what an ancestor cuts off, so a label pushed partly
            // out of its panel fails here even if its own text is whole.
            EXPECT_GE(label->visibleRegion().boundingRect().width(), label->width()) << label->text().toStdString();
        }
        // The board has totals for two people. The count makes sure the loop has found them and
        // did not pass by skipping everything.
        EXPECT_GE(amounts, 2);
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// A fine titled with 80 characters, in words or in one word, wraps or is cut short in the
// table and the catalog: the totals and prices beside it stay in view, in the window's page.
TEST_F(DesktopAdmin, ALongFineTitleHidesNoAmountOfTheSidePanel) {
    signInAs("COACH");
    // leftJustified fills the sentence up to 80 characters but does not shorten a longer one,
    // which is why the length is checked below.
    const QString words = QString("Late for the warm-up before the home match against the league leaders ").leftJustified(80, 'x');
    // One word has no place to wrap at, and "W" is among the widest letters, so this is the harder
    // case for the layout.
    const QString oneWord = QString(80, 'W');
    for (const QString& title : {words, oneWord}) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_EQ(title.size(), 80);
        // The same title goes into the board and into the catalog, so the table and the side panel
        // both have to deal with it.
        serveFines(title, QJsonArray{QJsonObject{{"id", "c1"}, {"title", title}, {"defaultAmountCents", 250},
                                                 {"isActive", true}}});
        QScrollArea page;
        page.setWidgetResizable(true);
        page.setFrameShape(QFrame::NoFrame);
        page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* view = new DesktopFinesView(*store);
        page.setWidget(view);
        page.resize(1000, 640);
        page.show();
        ASSERT_TRUE(waitFor([&] { return view->model().content == DesktopFinesView::Content::loaded; }));
        // The catalog is a request of its own and can come after the board. Its price is one of
        // the amounts counted below.
        ASSERT_TRUE(waitFor([&] { return !view->model().catalog.isEmpty(); }));
        settle();
        settle();
        auto* side = find<QWidget>(view, "macFines-side");
        ASSERT_TRUE(side);
        EXPECT_TRUE(view->isSideBeside());
        // The part of the page on show, from its top left corner. An amount must lie within it
        // without any scrolling.
        const QRect shown(QPoint(0, 0), page.viewport()->size());
        int amounts = 0;
        for (BCTextLabel* label : side->findChildren<BCTextLabel*>()) {
            if (!label->isVisible() || !label->text().contains(QChar(0x20AC)))
                continue;
            ++amounts;
            const QRect at(label->mapTo(page.viewport(), QPoint(0, 0)), label->size());
            EXPECT_TRUE(shown.contains(at)) << label->text().toStdString();
            EXPECT_GE(label->visibleRegion().boundingRect().width(), label->width()) << label->text().toStdString();
            EXPECT_TRUE(testsupport::ui::cutTexts(label).isEmpty()) << label->text().toStdString();
        }
        EXPECT_GE(amounts, 3) << "two totals and the catalog's price";
        // The second pass looks for the title itself in the side panel: there it must wrap, whole
        // and within the panel's width.
        for (BCTextLabel* label : side->findChildren<BCTextLabel*>()) {
            if (label->text() == title) {
                EXPECT_TRUE(testsupport::ui::cutTexts(label).isEmpty()) << "the title wraps whole";
                EXPECT_LE(label->mapTo(side, QPoint(label->width(), 0)).x(), side->width());
            }
        }
    }
}

// The club page of an administrator who is the last one: her own removal is greyed out, a team
// offers just the people who do not coach it yet, and a refused promotion is explained in words.
TEST_F(DesktopAdmin, ClubTeamsAdministratorsAndRefusals) {
    signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user("u1", QString("ADMIN"))));
    // u1 is both the team's coach and the one administrator. u2, with a blank name, is therefore
    // the one person left to choose in either menu.
    const QJsonObject club{{"organization", QJsonObject{{"id", "o"}, {"name", "Club"}}},
                           {"canEdit", true},
                           {"teams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "Team t1"}, {"memberCount", 4},
                                                            {"coaches", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Me"}}}}}}},
                           {"administrators", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Me"}}}},
                           {"people", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Me"}, {"isAdministrator", true}},
                                                 QJsonObject{{"id", "u2"}, {"name", " "}, {"isAdministrator", false}}}}};
    transport->on("GET", storetest::kApi + "club", [club](const HTTPRequest&) { return FakeReply::json(200, club); });
    // The server refuses u2 with a code. The sentence expected at the end is the page's own
    // wording for it.
    transport->on("PUT", storetest::kApi + "club/administrators/u2", [](const HTTPRequest&) {
        return FakeReply::json(400, QJsonObject{{"error", "PersonCannotAdminister"}});
    });
    DesktopClubTeamsView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopClubTeamsView::Content::loaded; }));
    settle();
    EXPECT_EQ(view.model().subtitle, "1 team");
    // The last administrator cannot be removed.
    auto* remove = view.findChild<QAbstractButton*>("clubAdministrator-remove-u1");
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "The club needs at least one administrator.");
    std::unique_ptr<QMenu> menu(view.contextMenuFor("t1", nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    // The team's menu has one entry, which opens a menu of people. u1 already coaches the team and
    // is missing from it, and u2's blank name reads "Unnamed".
    QMenu* coaches = menu->actions().first()->menu();
    ASSERT_EQ(coaches->actions().size(), 1);
    EXPECT_EQ(coaches->actions().first()->text(), "Unnamed");
    // value(0) gives null for an empty menu where first() would not be allowed, so a missing entry
    // ends in the assertion below.
    QAction* make = view.administrators()->makeAdministratorButton()->menu()->actions().value(0);
    ASSERT_TRUE(make);
    make->trigger();
    ASSERT_TRUE(waitFor([&] { return view.actionError().has_value(); }));
    EXPECT_EQ(*view.actionError(), "Only someone who has signed in can become administrator.");
}

// A team row's main action by keys: Return opens its coach candidates below the row, and the
// one chosen is added; where the club is not the person's to edit, Return opens nothing.
TEST_F(DesktopAdmin, ReturnOnATeamRowOffersItsCoachesAtTheRow) {
    signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user("u1", QString("ADMIN"))));
    struct Case {
        bool canEdit;
        QStringList offered;
    };
    // Without the right to edit, the same key must open nothing; an empty list of offers stands
    // for that case.
    for (const Case& c : {Case{true, {"Bo Block"}}, Case{false, {}}}) {
        SCOPED_TRACE(c.canEdit ? "editor" : "view only");
        const QJsonObject club{{"organization", QJsonObject{{"id", "o"}, {"name", "Club"}}},
                               {"canEdit", c.canEdit},
                               {"teams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "Team t1"}, {"memberCount", 4},
                                                                {"coaches", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Me"}}}}}}},
                               {"administrators", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Me"}}}},
                               {"people", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Me"}, {"isAdministrator", true}},
                                                     QJsonObject{{"id", "u2"}, {"name", "Bo Block"}, {"isAdministrator", false}}}}};
        // Registered again in each round, so the second view gets a club that cannot be edited.
        transport->on("GET", storetest::kApi + "club", [club](const HTTPRequest&) { return FakeReply::json(200, club); });
        QStringList added;
        // Records the last part of the path, the id of the person added. The club is captured by
        // value and lends the answer its unchanged team.
        transport->on("PUT", storetest::kApi + "club/teams/t1/coaches/*", [&added, club](const HTTPRequest& request) {
            added << request.url.path().section(u'/', -1);
            return FakeReply::json(200, QJsonObject{{"team", club["teams"].toArray().first()}});
        });
        DesktopClubTeamsView view(*store);
        view.resize(900, 500);
        view.show();
        // The keys go to the focused table, which needs its window to be the active one.
        QApplication::setActiveWindow(&view);
        // The store outlives the views, so in the second round it still holds the first round's
        // club. Comparing canEdit waits for the club that belongs to this case.
        ASSERT_TRUE(waitFor([&] {
            return view.model().content == DesktopClubTeamsView::Content::loaded && store->club() &&
                   store->club()->canEdit == c.canEdit && view.table()->rowCount() == 1;
        }));
        settle();
        QTableWidget* table = view.table();
        table->setFocus();
        ASSERT_TRUE(waitFor([&] { return table->hasFocus(); }));
        // Return acts on the current row, so there has to be one; the column makes no difference
        // to which team is meant.
        table->setCurrentCell(0, 1);
        QTest::keyClick(table, Qt::Key_Return);
        settle();
        // Gives the open menu, or null when there is none, which is the expected result for the
        // club that cannot be edited.
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (c.offered.isEmpty()) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        QStringList offered;
        for (const QAction* action : shown->actions())
            offered << action->text();
        EXPECT_EQ(offered, c.offered);
        // A popup's geometry is in screen coordinates, so the row's lower edge is mapped to the
        // screen too. The menu must start there and not at the mouse pointer.
        const int rowBottom = table->viewport()->mapToGlobal(table->visualRect(table->currentIndex()).bottomLeft()).y();
        EXPECT_LE(std::abs(shown->geometry().top() - rowBottom), 2);
        // The choice is made by keys as well: Down moves to the entry and Return takes it.
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !added.isEmpty(); }));
        EXPECT_EQ(added, QStringList{"u2"});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(DesktopAdmin, ClubTeamsPutTheAdministratorsBelowTheTeamsInANarrowPane) {
    // Where the pane is too narrow for the teams beside the administrators (the smallest
    // window, the largest text size), the administrators lie below the teams: the page keeps
    // the pane's width and the teams' member counts show. Wide enough, they are a column again.
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user("u1", QString("ADMIN"))));
    // A club with one team of 14 members. The count is what a pane too narrow for its columns
    // would hide.
    const QJsonObject club{{"organization", QJsonObject{{"id", "o"}, {"name", "Club"}}},
                           {"canEdit", true},
                           {"teams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "First Team"}, {"memberCount", 14},
                                                            {"coaches", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Sam Whitaker"}}}}}}},
                           {"administrators", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Sam Whitaker"}}}},
                           {"people", QJsonArray{QJsonObject{{"id", "u1"}, {"name", "Sam Whitaker"}, {"isAdministrator", true}},
                                                 QJsonObject{{"id", "u2"}, {"name", "Ana"}, {"isAdministrator", false}}}}};
    transport->on("GET", storetest::kApi + "club", [club](const HTTPRequest&) { return FakeReply::json(200, club); });
    DesktopClubTeamsView view(*store);
    view.resize(1040, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopClubTeamsView::Content::loaded; }));
    // The text size matters as much as the width: 600 points are enough for both columns at the
    // normal size and too few at the largest, where 1040 are enough again.
    const struct {
        BC::DynamicTypeSize size;
        int width;
        bool beside;
    } cases[] = {{BC::DynamicTypeSize::large, 600, true},
                 {BC::DynamicTypeSize::accessibility5, 600, false},
                 {BC::DynamicTypeSize::accessibility5, 1040, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        view.resize(c.width, 700);
        settle();
        settle();
        EXPECT_LE(view.minimumSizeHint().width(), c.width);
        EXPECT_EQ(view.isInspectorBeside(), c.beside);
        QTableWidget* table = view.table();
        // Both areas are mapped to the view, since they have different parents; they must not
        // overlap in either arrangement.
        const QRect inspector(view.inspectorPane()->mapTo(&view, QPoint()), view.inspectorPane()->size());
        const QRect teams(table->mapTo(&view, QPoint()), table->size());
        EXPECT_FALSE(inspector.intersects(teams));
        EXPECT_LE(inspector.right(), c.width);
        if (!c.beside) {
            // Column 2 holds the member count. Its right edge, the position plus the width, has to
            // lie within the viewport, or the count would be reached only by scrolling sideways.
            EXPECT_LE(table->columnViewportPosition(2) + table->columnWidth(2), table->viewport()->width())
                << "the member counts show";
        }
    }
}

// Follows one code sheet from the sent code to the confirmation. Time comes from the fixture's
// clock, so a minute passes by adding to it and calling tick(), without any real waiting.
TEST_F(DesktopAdmin, DeletionCodeSheetCountsDownOnTheStoreClock) {
    signInAs("COACH");
    transport->on("POST", storetest::kApi + "account/deletion-code",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"email", "u1@example.test"}}); });
    QStringList confirmed;
    // Takes the place of the actual deletion: it notes the code it is given and ends, so the test
    // can tell what was confirmed and how often.
    ConfirmDeletionSheet sheet(*store, "Delete account", "delete your account", [&](QString code) -> QCoro::Task<void> {
        confirmed << code;
        co_return;
    });
    ASSERT_TRUE(waitFor([&] { return sheet.email().has_value(); }));
    settle();
    EXPECT_EQ(sheet.resendButton()->text(), "Send a new code in 1:00");
    EXPECT_FALSE(sheet.resendButton()->isEnabled());
    // After 1.5 seconds 58.5 are left, and the label says 0:59: a part of a second counts as a
    // whole one.
    now = now.addMSecs(1500);
    sheet.tick();
    EXPECT_EQ(sheet.resendButton()->text(), "Send a new code in 0:59");
    // Now 60.5 seconds have passed since the code was sent. The minute is over, so the label loses
    // its countdown and the button can be used.
    now = now.addSecs(59);
    sheet.tick();
    EXPECT_EQ(sheet.resendButton()->text(), "Send a new code");
    EXPECT_TRUE(sheet.resendButton()->isEnabled());

    // Every key stays; a text that is no code of six digits greys the button with its reason.
    const struct {
        const char* typed;
        const char* reason;
    } refused[] = {
        {"Code: 12 34", "A code has digits only."},
        {"12345\u00bd6", "A code has digits only."}, // the fraction is no digit
        {"12.3456", "A code has digits only."},
        {"12345", "Enter all 6 digits of the code."},
        {"1234567", "A code has 6 digits; this has 7."},
        {"", "Enter the 6-digit code from your email."},
    };
    for (const auto& r : refused) {
        // setCode puts the text in as if typed, so nothing is taken out of it. Pasting, further
        // down, is treated differently.
        sheet.setCode(QString::fromUtf8(r.typed));
        EXPECT_EQ(sheet.code(), QString::fromUtf8(r.typed));
        EXPECT_FALSE(sheet.deleteButton()->isEnabled()) << r.typed;
        EXPECT_EQ(testsupport::ui::shownRefusal(&sheet, sheet.deleteButton()), QString::fromUtf8(r.reason)) << r.typed;
    }
    // As pasted from the email, with its words and groups: the field reads its six digits.
    for (const char* pasted : {"123 456", "Code: 123 456", "Your code is 12-34-56.", "\u0661\u0662\u0663 456"}) {
        auto* field = testsupport::ui::find<QLineEdit>(&sheet, "deletion-code");
        // Goes through the clipboard and the paste keys, since the clean-up belongs to pasting.
        // The Arabic-Indic digits in the last text must come out as 123.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(pasted));
        // Selecting everything first makes each paste replace the one before, so the field does
        // not add up to twelve digits.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(sheet.code(), "123456") << pasted;
        EXPECT_EQ(field->text(), "123456") << pasted;
        EXPECT_TRUE(sheet.deleteButton()->isEnabled()) << pasted;
    }
    // Return with the six digits typed confirms.
    sheet.open();
    // Return is handled by the sheet's window, so it has to be open and active before the key is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QTest::keyClick(testsupport::ui::find<QLineEdit>(&sheet, "deletion-code"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !confirmed.isEmpty(); }));
    // One entry: Return has confirmed the code once, with the digits the field shows.
    EXPECT_EQ(confirmed, QStringList{"123456"});
}

// The code sheet opens on the short "Sending you a code…"; then the line naming the address
// wraps and a refused code shows its error. At the normal and the largest text size the
// header, the code box, the error, the resend hint and the button each get the height
// they need and none lies over another.
TEST_F(DesktopAdmin, DeletionCodeSheetKeepsItsErrorAndResendHintClearOfTheField) {
    signInAs("COACH");
    transport->on("POST", storetest::kApi + "account/deletion-code", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"email", "a.rather.long.address@example.test"}});
    });
    // Refuses the code, which makes the sheet show its error line, the part whose room is being
    // checked.
    transport->on("DELETE", storetest::kApi + "account",
                  [](const HTTPRequest&) { return FakeReply::json(400, QJsonObject{{"error", "InvalidDeletionCode"}}); });
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        QWidget host;
        host.resize(900, 700);
        host.show();
        auto* sheet = new ConfirmDeletionSheet(
            *store, "Delete account", "delete your account",
            [this](QString code) -> QCoro::Task<void> { co_await store->deleteAccount(code); }, &host);
        sheet->open();
        ASSERT_TRUE(waitFor([&] { return sheet->email().has_value(); }));
        auto* field = testsupport::ui::find<QLineEdit>(sheet, "deletion-code");
        QTest::keyClicks(field, "123456");
        sheet->submit();
        // The error must be there and the deletion over, so the layout is measured in the state
        // the person is left with.
        ASSERT_TRUE(waitFor([&] { return sheet->error().has_value() && !sheet->deleting(); }));
        settle();
        // Places are mapped to the sheet, because the parts do not all have the same parent.
        const auto shown = [&](const QWidget* w) { return QRect(w->mapTo(sheet, QPoint(0, 0)), w->size()); };
        auto* header = testsupport::ui::find<QLabel>(sheet, "deletion-code-header");
        auto* error = testsupport::ui::find<QLabel>(sheet, "deletion-code-error");
        ASSERT_TRUE(error->isVisible());
        EXPECT_GE(header->height(), header->heightForWidth(header->width()));
        EXPECT_GE(error->height(), error->heightForWidth(error->width()));
        EXPECT_GE(field->height(), field->sizeHint().height());
        // The field's parent stands for the whole code box, with its frame, since that is what a
        // neighbour could cover.
        const QList<QWidget*> parts{header, field->parentWidget(), error, sheet->resendButton(), sheet->deleteButton()};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_LE(shown(parts[i]).bottom(), sheet->height()) << i;
            // Starting at i + 1 compares each pair once and no part with itself.
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(shown(parts[i]).intersects(shown(parts[j]))) << i << " / " << j;
        }
        sheet->setDismissRefused(false);
        delete sheet;
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// With a team that has no other coach, the account page must hold back its first step and say what
// to do about the team, the open fine and the club, each in a row of its own.
TEST_F(DesktopAdmin, DeleteAccountPageHoldsBackASoleCoach) {
    signInAs("COACH");
    transport->on("GET", storetest::kApi + "account", [](const HTTPRequest&) {
        // The user is the sole coach of t1, owes 1250 cents there and is the club's sole
        // administrator, so each of the page's special rows has a reason to appear.
        return FakeReply::json(200, QJsonObject{{"email", "u1@example.test"},
                                                {"serviceEmail", "help@example.test"},
                                                {"canConfirmByEmail", true},
                                                {"soleCoachTeams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "Team t1"}}}},
                                                {"openFines", QJsonArray{QJsonObject{{"teamId", "t1"}, {"teamName", "Team t1"},
                                                                                     {"amountCents", 1250}, {"currency", "EUR"}}}},
                                                {"organization", QJsonObject{{"name", "Club"}, {"isSoleAdmin", true}}}});
    });
    DeleteAccountView page(*store);
    page.show();
    ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }));
    settle();
    auto* proceed = page.findChild<QAbstractButton*>("delete-account-continue");
    ASSERT_TRUE(proceed);
    // Confirming by email would be possible; the team without another coach is enough to keep the
    // button disabled.
    EXPECT_FALSE(proceed->isEnabled());
    // The hand-over card and the fine's row carry the team's id in their names, so a page with
    // several teams can be searched for each of them.
    EXPECT_TRUE(page.findChild<QWidget*>("hand-over-card-t1"));
    EXPECT_TRUE(page.findChild<QWidget*>("close-club-email"));
    EXPECT_TRUE(page.findChild<QWidget*>("open-fine-t1"));
    EXPECT_EQ(DeleteAccountView::placePhrase(*store), "your teams"); // two teams

    // The rows' symbols grow with the text in their columns (they kept 16 points in 28), and
    // show whole.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    int symbols = 0;
    // All symbols share one object name, hence the list. Those that are hidden are skipped.
    for (QWidget* symbol : page.findChildren<QWidget*>("deletion-row-symbol")) {
        if (!symbol->isVisible())
            continue;
        ++symbols;
        // 28 points is the width at the normal size; the check uses the same scaling as the text,
        // so a column left at a fixed width fails.
        EXPECT_GE(symbol->width(), int(BC::scaled(28)));
        const QStringList cut = testsupport::ui::cutTexts(symbol);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    // At least one symbol must have been measured, or the loop would pass on a page without any.
    EXPECT_GE(symbols, 1);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(DesktopAdmin, TheAddressesWrapOnlyAfterTheirAtAndDots) {
    // At the largest text size an address is wider than the deletion page in its sheet: the
    // support address, the account's own under its name and in "Your sign-in" wrap after
    // their "@" and dots, never inside a word, and the page keeps the sheet's width. Read
    // aloud, and in the link's tool tip, each is the address as it stands.
    signInAs("COACH");
    // Two different addresses, so the support address cannot be taken for the account's own when
    // the lines are compared. Both have hyphens, where a wrap would not be allowed.
    const QString address = QStringLiteral("club.support-desk@brindlecot-example.test");
    const QString own = QStringLiteral("first.lastname-coach@brindlecot-example.test");
    transport->on("GET", storetest::kApi + "account", [address, own](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"email", own},
                                                {"serviceEmail", address},
                                                {"canConfirmByEmail", true},
                                                {"soleCoachTeams", QJsonArray{}},
                                                {"openFines", QJsonArray{}},
                                                {"organization", QJsonObject{{"name", "Club"}, {"isSoleAdmin", true}}}});
    });
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    // Set before the page is made, so it is laid out at this size from the start. The guard above
    // sets it back even if an assertion ends the test early.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    DeleteAccountView page(*store);
    page.resize(464, 900);
    page.show();
    ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }));
    settle();
    auto* link = page.findChild<BCButton*>("close-club-email");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->accessibleName(), address);
    EXPECT_EQ(link->toolTip(), address);
    EXPECT_LE(page.minimumSizeHint().width(), 464);
    EXPECT_LE(link->width(), 464);
    EXPECT_TRUE(testsupport::ui::cutTexts(link).isEmpty()) << testsupport::ui::cutTexts(link).join(u'\n').toStdString();
    // The drawn runs by the line they lie on (a line may be drawn in several runs).
    const auto shownLines = [](QWidget* widget) {
        // Keyed by the top of each line, rounded. A QMap keeps its keys sorted, so going through
        // it gives the lines from top to bottom.
        QMap<int, QString> byLine;
        for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(widget))
            if (text.text.size() > 1 || text.text.at(0).isPrint()) // past the envelope, a symbol of the icon font
                if (text.text.at(0).category() != QChar::Other_PrivateUse)
                    byLine[qRound(text.line.top())] += text.text;
        QStringList lines;
        // U+200B allows a break and U+2060 forbids one; neither can be seen. They are taken out so
        // that the lines can be compared with the address itself.
        for (const QString& line : std::as_const(byLine))
            lines << QString(line).remove(QChar(0x200B)).remove(QChar(0x2060));
        return lines;
    };
    const auto breaksAfterAtAndDots = [](const QStringList& lines, const QString& text) {
        // An address that fits on one line would leave the loop below with nothing to check.
        EXPECT_GT(lines.size(), 1) << "the address is wider than the page here";
        // Joined again, the lines must give the whole text. Spaces are left out on both sides,
        // because the one at the end of a wrapped line may not be drawn.
        EXPECT_EQ(lines.join(QString()).remove(u' '), QString(text).remove(u' '));
        // Only the lines the address runs on: a sentence after it breaks at its spaces.
        for (qsizetype i = 0; i + 1 < lines.size() && !lines[i].contains(u' '); ++i)
            EXPECT_TRUE(lines[i].endsWith(u'@') || lines[i].endsWith(u'.')) << lines.join(u'|').toStdString();
    };
    breaksAfterAtAndDots(shownLines(link), address);
    auto* subject = page.findChild<QWidget*>("deletion-subject");
    ASSERT_TRUE(subject);
    EXPECT_TRUE(subject->accessibleName().endsWith(QStringLiteral(", ") + own)) << subject->accessibleName().toStdString();
    // The subject has several labels; the one with an "@" is the address.
    QWidget* ownLine = nullptr;
    for (auto* label : subject->findChildren<QLabel*>())
        if (label->text().contains(u'@'))
            ownLine = label;
    ASSERT_TRUE(ownLine);
    breaksAfterAtAndDots(shownLines(ownLine), own);
    // The row is found by what is read aloud, which must hold the address without any break marks
    // in it.
    QWidget* signIn = testsupport::ui::byAccessibleName(&page, QStringLiteral("Your sign-in, ") + own + QStringLiteral(" can\u2019t sign in any more."));
    QWidget* signInLine = nullptr;
    for (auto* label : signIn->findChildren<QLabel*>())
        if (label->text().contains(u'@'))
            signInLine = label;
    ASSERT_TRUE(signInLine);
    // Here a sentence follows the address. The check stops at the first line that contains a
    // space, so the sentence may wrap between its words.
    breaksAfterAtAndDots(shownLines(signInLine), own + QStringLiteral(" can\u2019t sign in any more."));
}

// The page decides by the user's role in the team whether it can be used at all. For a team that
// is not among the account's it shows a refusal instead of the deletion steps.
TEST_F(DesktopAdmin, DeleteTeamPageNeedsACoach) {
    signInAs("COACH");
    DeleteTeamView denied(*store, "t9"); // a team the account does not have
    EXPECT_TRUE(denied.findChild<QWidget*>("delete-team-denied"));
    EXPECT_FALSE(denied.permitted());
    DeleteTeamView page(*store, "t1");
    EXPECT_TRUE(page.permitted());
    // The account has t1 and t2, so deleting t1 would leave the club another team.
    EXPECT_FALSE(page.isClubsOnlyTeam());
    EXPECT_TRUE(page.findChild<QWidget*>("delete-team-continue"));
}

// Takes one link through its life: created, shared, revoked, after which the section offers to
// create one again.
TEST_F(DesktopAdmin, InviteLinkIsCreatedSharedAndRevoked) {
    signInAs("COACH");
    // Seven days from the fixture's clock, not the machine's, so the link is still valid at the
    // time the section goes by.
    const QString expires = now.addDays(7).toUTC().toString(Qt::ISODate);
    // The token contains a slash on purpose; the check of the claim address below depends on it.
    transport->on("POST", storetest::kApi + "teams/t1/members/u4/claim-link", [expires](const HTTPRequest&) {
        return FakeReply::json(201, QJsonObject{{"claimLink", QJsonObject{{"token", "a/b"}, {"expiresAt", expires}}}});
    });
    transport->on("DELETE", storetest::kApi + "teams/t1/members/u4/claim-link",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
    // The section finds its member in the store's roster by user id, so the roster has to be in
    // before the section is made.
    testsupport::await(store->loadRoster());
    InviteLinkSection section(*store, "u4");
    section.show();
    settle();
    auto* create = section.findChild<QAbstractButton*>("invite-link-create");
    ASSERT_TRUE(create);
    create->click();
    // The share button appears once the server has answered, which makes it the sign that the link
    // exists.
    ASSERT_TRUE(waitFor([&] { return section.findChild<ShareMenuButton*>("invite-link-share"); }));
    // The token is one path component of the web origin's claim route.
    EXPECT_EQ(InviteLinkSection::claimURL(QUrl("https://web.example.test"), "a/b").toString(QUrl::FullyEncoded),
              "https://web.example.test/claim/a%2Fb");
    section.confirm(false);
    ASSERT_TRUE(section.presentedAlert());
    BCAlert::button(section.presentedAlert(), "Revoke link")->click();
    // The button to create a link comes back, so a revoked link is no longer offered for sharing.
    ASSERT_TRUE(waitFor([&] { return section.findChild<QAbstractButton*>("invite-link-create"); }));
}

// Moves the clock across two limits of one code: an hour before it ends and the end itself. The
// section changes when tick() is called.
TEST_F(DesktopAdmin, PlayerQRTicksOnTheStoreClock) {
    signInAs("COACH");
    QJsonObject qr = adminMember("u4", "Di", "PLAYER", "ACTIVE", true);
    qr.insert("qrInvitation", QJsonObject{{"token", "t"}, {"url", "brindlefield://player-qr/t"},
                                          {"expiresAt", now.addSecs(3601).toUTC().toString(Qt::ISODate)}});
    // The roster is replaced before it is loaded, because the invitation reaches the section as
    // part of the member.
    members = {adminMember("u1", "Me", "COACH"), qr};
    testsupport::await(store->loadRoster());
    PlayerQRSection section(*store, "u4");
    section.show();
    settle();
    EXPECT_TRUE(section.findChild<QWidget*>("qr-coach-share")); // more than an hour left: a link
    // Exactly 3600 seconds are left now. That no longer counts as more than an hour, so the link
    // gives way to the code.
    now = now.addSecs(1);
    section.tick();
    settle();
    EXPECT_FALSE(section.findChild<QWidget*>("qr-coach-share"));
    EXPECT_TRUE(section.shownCode()); // an hour left: the code to scan
    // This brings the clock to the very moment the code ends, and it already counts as expired
    // then.
    now = now.addSecs(3600);
    section.tick();
    settle();
    EXPECT_FALSE(section.shownCode()); // expired
}

// Both sections are made before the store has anything to show, then filled through the store, so
// the test also covers that they follow its changes.
TEST_F(DesktopAdmin, RefereeSectionsOfTheProfile) {
    signInAs("PLAYER");
    RefereeLicenceSection licences(*store);
    RefereeDutySection duties(*store);
    EXPECT_FALSE(licences.isVisibleTo(nullptr) && licences.shownCount() > 0);
    EXPECT_EQ(duties.shownCount(), 0);
    OwnRefereeLicence scorer;
    scorer.id = "l1";
    scorer.level = RefereeLicenceLevel::scorer;
    // Copies the first licence and changes its id and level, which gives two rows that differ in
    // nothing else.
    OwnRefereeLicence b = scorer;
    b.id = "l2";
    b.level = RefereeLicenceLevel::b;
    store->setOwnRefereeLicences({scorer, b});
    OwnRefereeDuty duty;
    duty.id = "d1";
    duty.role = RefereeDutyRole::secondReferee;
    // A date that cannot be read is shown as it came, and a blank hall is left out together with
    // its separator, which gives "not a day · 18:00" below.
    duty.date = "not a day";
    duty.time = "18:00";
    duty.hall = "  ";
    duty.title = "Cup";
    store->setOwnRefereeDuties({duty});
    settle();
    EXPECT_EQ(licences.title(), "Referee licences");
    EXPECT_TRUE(licences.findChild<QWidget*>("referee-licence-l1"));
    // The tile's minimum width is checked, not its present one, since the section has not been
    // shown and laid out.
    EXPECT_GE(licences.findChild<QWidget*>("referee-licence-l1")->findChild<QWidget*>("referee-tile")->minimumWidth(), 56);
    QWidget* row = duties.findChild<QWidget*>("referee-duty-d1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>("referee-row-detail")->text(), "not a day \u00b7 18:00");
    EXPECT_TRUE(row->findChild<BCBadge*>());
}

} // namespace
