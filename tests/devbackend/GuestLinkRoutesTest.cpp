// A guest's sign-in link on the development backend: the team's coach issues it as a player
// QR link, whoever opens it signs in as that guest, once; a link used, replaced, run out,
// unknown or asked for by someone else is refused.
#include "DevBackendFixture.h"

#include "events/GuestPool.h"
#include "events/GuestWire.h"
#include "records/PlayerQR.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

// The demo club's walk-in guest: in the first team's pool, without an account.
const QString kGuestLinkTeam = QStringLiteral("team-first");
// The same id is expected as the user id after the claim: the guest's record becomes the account
// instead of a new person being made.
const QString kGuestLinkGuest = QStringLiteral("guest-walk-in");

// "" when the call succeeds, "denied" for a 403, the server's code otherwise.
template <class Task>
std::string guestLinkRefusal(Task&& task) {
    // Awaits the call and drops its result, so tasks of different result types fit. An exception
    // other than APIError is not turned into text and fails the test.
    try {
        await(std::forward<Task>(task));
        return {};
    } catch (const APIError& error) {
        if (error.kind() == APIError::Kind::accessDenied)
            return "denied";
        return error.code().toStdString();
    }
}

// Sends a raw request where a test needs to choose path, method and body itself. Path and body are
// taken by value so that they live in the coroutine while it is suspended; the client is a
// reference and must outlive the task.
QCoro::Task<void> guestLinkCall(MobileAPI& api, QString path, const char* method, std::optional<QByteArray> body = {}) {
    co_await api.send(std::move(path), QString::fromLatin1(method), std::move(body));
}

// Holds one backend and as many clients as a test needs, each with its own session. Member order
// matters: options() runs while the backend is being initialised and uses the printed lines and
// the clock, so both are declared before it. The clients come last and are therefore destroyed
// before the backend they talk to.
class GuestLinkRoutes : public ::testing::Test {
protected:
    PrintedLines printed;
    QDateTime clock{QDate(2026, 3, 11), QTime(10, 0), QTimeZone::utc()};
    DevBackend backend{options()};
    std::vector<std::unique_ptr<Client>> clients;

    DevBackend::Options options() {
        DevBackend::Options result = devbackendtest::printingInto(printed);
        result.today = clock.date();
        result.zone = QTimeZone::utc();
        // Captures the fixture and reads its clock on each call, so a test moves the backend's
        // time by assigning to that member.
        result.now = [this] { return clock; };
        return result;
    }

    // A client that has not signed in: the one that opens a link.
    Client& newcomer() {
        // Held by unique_ptr so that references handed out earlier stay valid when the vector
        // grows.
        clients.push_back(std::make_unique<Client>(backend.origin()));
        return *clients.back();
    }
    // Makes a new client on each call, even for an address used before. The sign-in code is looked
    // up in the backend's printed lines through a callback.
    Client& signedIn(const QString& email) {
        Client& client = newcomer();
        try {
            client.signIn(email, [&] { return printed.codeFor(email); });
        } catch (const APIError&) {
            // A new address has no team yet: its bootstrap asks for onboarding.
        }
        return client;
    }
    Client& coach() { return signedIn(QString::fromLatin1(DemoWorld::coachEmail)); }

    // The guest is fixed and only the team varies, so passing another team asks for a guest who is
    // not in its pool. The shared flag decides how long the link lasts: seven days when true,
    // fifteen minutes when false.
    QCoro::Task<PlayerQRInvitation> issue(Client& by, bool shared, QString team = kGuestLinkTeam) {
        GuestWire::LinkBody body;
        body.shared = shared;
        const auto reply = co_await by.api->requestWith<GuestWire::GuestLinkIssued>(
            QStringLiteral("teams/") + team + QStringLiteral("/guests/") + kGuestLinkGuest + QStringLiteral("/link"),
            QStringLiteral("POST"), body);
        co_return reply.guestLink;
    }

    // Opens the link as a newcomer would, whatever its landing said.
    std::string openedBy(Client& opener, const QString& token) {
        // The landing is made up as VALID instead of fetched, so a link whose landing is revoked,
        // expired or not found can still be tried, and the result is the claim's own refusal.
        PlayerQRLanding landing;
        landing.status = QStringLiteral("VALID");
        return guestLinkRefusal(opener.api->claimPlayerQR(token, landing));
    }
};

} // namespace

TEST_F(GuestLinkRoutes, WhoeverOpensTheLinkSignsInAsTheGuestOnce) {
    Client& sam = coach();
    const PlayerQRInvitation link = await(issue(sam, true));
    // The form the application opens: a player QR link.
    EXPECT_EQ(sam.api->linkToken(link.url, QStringLiteral("player-qr")), std::optional(link.token))
        << link.url.toString().toStdString();
    EXPECT_EQ(link.expiresAt, clock.addDays(7)) << "a link to send lasts the days an invitation does";
    // Turns the stored invitations into JSON and searches it for the token's bytes.
    EXPECT_FALSE(QJsonDocument(backend.area(QStringLiteral("invitations"))->save().toObject())
                     .toJson()
                     .contains(link.token.toUtf8()))
        << "the token itself is kept nowhere";

    Client& phone = newcomer();
    // Looking at the landing does not use the link up; the claim that follows still succeeds.
    const PlayerQRLanding landing = await(phone.api->playerQRLanding(link.token));
    EXPECT_EQ(landing.status, "VALID");
    EXPECT_EQ(landing.playerName, "Wren Walker");
    EXPECT_EQ(landing.teamName, "First Team");
    await(phone.api->claimPlayerQR(link.token, landing));
    // The phone never signed in by e-mail, so this answer shows that the claim itself opened the
    // session. The team appears under guestTeams and not under teams: she has an account but is no
    // member.
    const auto boot = await(phone.api->bootstrap<APIContracts::Bootstrap>());
    EXPECT_EQ(boot.user.id, kGuestLinkGuest) << "the guest's trainings and answers stay hers";
    EXPECT_EQ(boot.user.name, "Wren Walker");
    EXPECT_FALSE(boot.user.email) << "she confirms an address afterwards";
    EXPECT_TRUE(boot.teams.isEmpty());
    ASSERT_TRUE(boot.guestTeams);
    ASSERT_EQ(boot.guestTeams->size(), 1);
    EXPECT_EQ(boot.guestTeams->first().id, kGuestLinkTeam);

    const auto pool = await(sam.api->get<GuestPool>(QStringLiteral("teams/") + kGuestLinkTeam + QStringLiteral("/guests")));
    // The coach's view of the same claim: the pool entry now has an account, which is also why
    // asking for another link is refused.
    const auto entry = std::find_if(pool.guests.cbegin(), pool.guests.cend(),
                                    [](const GuestPoolMember& g) { return g.id == kGuestLinkGuest; });
    ASSERT_NE(entry, pool.guests.cend());
    EXPECT_TRUE(entry->hasAccount);
    EXPECT_EQ(guestLinkRefusal(issue(sam, true)), "GuestCannotBeClaimed") << "she signs in with her account now";

    // One use: the next to open it is refused and stays nobody.
    EXPECT_EQ(await(newcomer().api->playerQRLanding(link.token)).status, "CLAIMED");
    // A used link still has a landing, which reports CLAIMED, while trying to claim it is an error
    // with a code of its own.
    Client& late = newcomer();
    EXPECT_EQ(openedBy(late, link.token), "QrInvitationClaimed");
    EXPECT_EQ(guestLinkRefusal(late.api->bootstrap<APIContracts::Bootstrap>()), "OnboardingRequired");
}

// The cases share one backend and clock and run in the order listed, each issuing its link only
// when the loop reaches it. The removal has to stay last, because the cases before it issue links
// for that guest.
TEST_F(GuestLinkRoutes, ALinkReplacedRunOutUnknownOrOfAGuestGoneIsRefused) {
    Client& sam = coach();
    const struct {
        const char* what;
        std::function<QString()> link; // issues what the case opens
        std::string landing;           // its status, or the code of its refusal
        std::string opened;
    } cases[] = {
        {"replaced by a newer one",
         [&] {
             const QString first = await(issue(sam, true)).token;
             await(issue(sam, true));
             return first;
         },
         "REVOKED", "QrInvitationRevoked"},
        {"run out",
         [&] {
             const PlayerQRInvitation scanned = await(issue(sam, false));
             EXPECT_EQ(scanned.expiresAt, clock.addSecs(15 * 60)) << "a QR is scanned there and then";
             // Moves time to the exact moment of expiry, from 10:00 to 10:15, so the link must
             // already count as run out at expiresAt and not just after it. The clock stays there
             // for the later cases.
             clock = scanned.expiresAt;
             return scanned.token;
         },
         "EXPIRED", "QrInvitationExpired"},
        {"never issued", [] { return QStringLiteral("k3j4h5g6f7d8s9a0"); }, "ClaimLinkNotFound", "ClaimLinkNotFound"},
        {"of a guest the coach removed",
         [&] {
             // The link is issued while the guest still exists; removing her then has to revoke
             // it, with the same answers as a replaced link.
             const QString token = await(issue(sam, true)).token;
             await(guestLinkCall(*sam.api,
                                 QStringLiteral("teams/") + kGuestLinkTeam + QStringLiteral("/guests/") + kGuestLinkGuest,
                                 "DELETE"));
             return token;
         },
         "REVOKED", "QrInvitationRevoked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString token = c.link();
        Client& opener = newcomer();
        std::string status;
        // A known link returns a landing with a status, while an unknown token throws. Both end up
        // in one string so the table can hold either.
        try {
            const PlayerQRLanding landing = await(opener.api->playerQRLanding(token));
            status = landing.status.toStdString();
            EXPECT_FALSE(landing.playerName) << "a link that cannot be used names nobody";
        } catch (const APIError& error) {
            status = error.code().toStdString();
        }
        EXPECT_EQ(status, c.landing);
        EXPECT_EQ(openedBy(opener, token), c.opened);
    }
    EXPECT_FALSE(backend.world().person(kGuestLinkGuest)) << "nobody became the guest";
}

TEST_F(GuestLinkRoutes, OnlyTheTeamsCoachIssuesTheLinkAndOnlySomeoneSignedOutOpensIt) {
    Client& stranger = signedIn(QStringLiteral("stranger@example.test"));
    // A new address has no team, so onboarding creates one and makes the stranger a coach
    // elsewhere. That allows the two refusals below to differ: a team that is not theirs, then
    // their own team with a guest it does not have.
    await(guestLinkCall(*stranger.api, QStringLiteral("onboarding"), "POST",
                        QJsonDocument(QJsonObject{{"teamName", "Beach Four"}}).toJson()));
    const QString ownTeam = await(stranger.api->bootstrap<APIContracts::Bootstrap>()).teams.first().id;
    EXPECT_EQ(guestLinkRefusal(issue(stranger, true)), "NotFound") << "another club's coach";
    EXPECT_EQ(guestLinkRefusal(issue(stranger, true, ownTeam)), "GuestNotFound") << "another team's guest";
    EXPECT_EQ(guestLinkRefusal(issue(signedIn(QStringLiteral("ben@brindlecot.test")), true)), "denied")
        << "a player of the team";

    // Someone signed in keeps their own account: the link is refused and still works.
    Client& sam = coach();
    const PlayerQRInvitation link = await(issue(sam, true));
    // Posts to the link directly on a client that already has a session, first the coach who
    // issued it and then an outsider; both get the same refusal.
    EXPECT_EQ(guestLinkRefusal(guestLinkCall(*sam.api, QStringLiteral("player-qr/") + link.token, "POST", "{}")),
              "AlreadySignedIn");
    EXPECT_EQ(guestLinkRefusal(guestLinkCall(*stranger.api, QStringLiteral("player-qr/") + link.token, "POST", "{}")),
              "AlreadySignedIn");
    // Neither refused attempt may spend the link, so someone signed out still finds it valid.
    EXPECT_EQ(await(newcomer().api->playerQRLanding(link.token)).status, "VALID");
    // The coach's session must still belong to the coach and not have switched to the guest.
    EXPECT_EQ(await(sam.api->bootstrap<APIContracts::Bootstrap>()).user.id, "coach-sam");
}
