// Invitations and the web sign-in. The under-18s' unclaimed place has a claim link and a
// player QR code, shown to the coach on the roster; whoever opens one sees whose place it
// offers and takes it over. A web sign-in started in a browser can be looked at and
// approved.
#include "Routes.h"

#include "api/WebSignIn.h"
#include "api/contracts/RequestBodies.h"
#include "api/contracts/Success.h"
#include "records/PlayerQR.h"

#include <QRandomGenerator>

namespace devbackend {

namespace {

constexpr qint64 kValidDays = 7;

struct Invitation {
    QString token;
    QString kind; // "claim" or "qr"
    QString teamId;
    QString placeUserId;
    QDateTime expiresAt;
    std::optional<QDateTime> claimedAt;
    std::optional<QString> reservedEmail;
    bool operator==(const Invitation&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("token", &Invitation::token), coding::field("kind", &Invitation::kind),
        coding::field("teamId", &Invitation::teamId), coding::field("placeUserId", &Invitation::placeUserId),
        coding::field("expiresAt", &Invitation::expiresAt), coding::field("claimedAt", &Invitation::claimedAt),
        coding::field("reservedEmail", &Invitation::reservedEmail));
};

struct InvitationsState {
    QList<Invitation> invitations;
    bool operator==(const InvitationsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("invitations", &InvitationsState::invitations));
};

struct CodeBody {
    QString code;
    static constexpr auto coding = coding::fields(coding::field("code", &CodeBody::code));
};

struct EmailBody {
    QString email;
    static constexpr auto coding = coding::fields(coding::field("email", &EmailBody::email));
};

struct ClaimedUser {
    struct User {
        QString id;
        static constexpr auto coding = coding::fields(coding::field("id", &User::id));
    };
    User user;
    static constexpr auto coding = coding::fields(coding::field("user", &ClaimedUser::user));
};

struct AccountReply {
    Account user;
    static constexpr auto coding = coding::fields(coding::field("user", &AccountReply::user));
};

QString randomToken() {
    QString token;
    for (int i = 0; i < 4; ++i)
        token += QString::number(QRandomGenerator::system()->generate64() | (quint64(1) << 63), 36);
    return token;
}

class InvitationsArea : public AreaWith<InvitationsState> {
public:
    QString name() const override { return QStringLiteral("invitations"); }

    void seed(DemoWorld& world, const QDateTime& now) override {
        for (DemoTeam& team : world.teams)
            for (TeamMember& member : team.members) {
                if (!member.user.isUnclaimed)
                    continue;
                const Invitation claim{randomToken(), QStringLiteral("claim"), team.id, member.userId,
                                       now.addDays(kValidDays), std::nullopt, std::nullopt};
                const Invitation qr{randomToken(), QStringLiteral("qr"), team.id, member.userId,
                                    now.addDays(kValidDays), std::nullopt, std::nullopt};
                state.invitations << claim << qr;
                member.claimLink = TeamMemberClaimLink{claim.token, claim.expiresAt, std::nullopt, std::nullopt,
                                                       std::nullopt};
                member.claimLinkStatus = InvitationStatus{claim.expiresAt, std::nullopt, std::nullopt};
                member.qrInvitation = PlayerQRInvitation{qr.token, QUrl(QStringLiteral("brindlefield://player-qr/") + qr.token),
                                                         qr.expiresAt, std::nullopt, std::nullopt};
                member.qrInvitationStatus = InvitationStatus{qr.expiresAt, std::nullopt, std::nullopt};
            }
    }

    Invitation* find(const QString& kind, const QString& token) {
        for (Invitation& invitation : state.invitations)
            if (invitation.kind == kind && invitation.token == token)
                return &invitation;
        return nullptr;
    }

    static QString statusOf(const Invitation& invitation, const QDateTime& now) {
        if (invitation.claimedAt)
            return QStringLiteral("CLAIMED");
        if (!(now < invitation.expiresAt))
            return QStringLiteral("EXPIRED");
        return QStringLiteral("VALID");
    }

    PlayerQRLanding landing(const DemoWorld& world, const Invitation& invitation, const QDateTime& now) const {
        PlayerQRLanding answer;
        answer.status = statusOf(invitation, now);
        const DemoTeam* team = world.team(invitation.teamId);
        answer.teamId = invitation.teamId;
        answer.teamName = team ? std::optional(team->name) : std::nullopt;
        answer.organizationName = world.organization.name;
        if (team)
            for (const TeamMember& member : team->members)
                if (member.userId == invitation.placeUserId)
                    answer.playerName = member.user.name;
        return answer;
    }

    // The claim link's refusal, or none while it can still be used.
    static std::optional<ServerReply> claimRefusal(const Invitation* invitation, const QDateTime& now) {
        if (!invitation)
            return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
        const QString status = statusOf(*invitation, now);
        if (status == u"CLAIMED")
            return DevBackend::error(409, QStringLiteral("ClaimLinkClaimed"));
        if (status == u"EXPIRED")
            return DevBackend::error(410, QStringLiteral("ClaimLinkExpired"));
        return std::nullopt;
    }

    ServerReply reserve(DevBackend& backend, Call& call) {
        Invitation* invitation = find(QStringLiteral("claim"), call.param(0));
        if (auto refusal = claimRefusal(invitation, backend.now()))
            return *refusal;
        const auto body = DevBackend::body<EmailBody>(call.request);
        const QString email = body ? body->email.trimmed().toLower() : QString();
        if (!email.contains(u'@'))
            return DevBackend::error(400, QStringLiteral("InvalidEmail"));
        if (invitation->reservedEmail && *invitation->reservedEmail != email)
            return DevBackend::error(409, QStringLiteral("ClaimEmailAlreadyReserved"));
        invitation->reservedEmail = email;
        return DevBackend::reply(EmailBody{email});
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "claim/{}", [this, b](Call& call) {
            const Invitation* invitation = find(QStringLiteral("claim"), call.param(0));
            if (!invitation)
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            return DevBackend::reply(landing(b->world(), *invitation, b->now()));
        }, DevBackend::Access::publicRoute);
        backend.on("POST", "claim/{}/email", [this, b](Call& call) { return reserve(*b, call); },
                   DevBackend::Access::publicRoute);
        // One path, two uses: without credentials it reserves an address, with them it
        // hands the place to the signed-in account.
        backend.on("POST", "claim/{}", [this, b](Call& call) {
            const auto token = call.request.bearer();
            if (!token)
                return reserve(*b, call);
            if (!b->accessTokens.contains(*token))
                return DevBackend::error(401, QStringLiteral("Unauthorized"));
            const QString account = b->accessTokens.value(*token);
            Invitation* invitation = find(QStringLiteral("claim"), call.param(0));
            if (auto refusal = claimRefusal(invitation, b->now()))
                return *refusal;
            const DemoPerson* person = b->world().person(account);
            if (invitation->reservedEmail && (!person || person->email != invitation->reservedEmail))
                return DevBackend::error(409, QStringLiteral("ClaimEmailAlreadyReserved"));
            if (b->world().member(invitation->teamId, account))
                return DevBackend::error(409, QStringLiteral("AlreadyMember"));
            if (!b->world().takeOverPlace(invitation->teamId, invitation->placeUserId, account))
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            invitation->claimedAt = b->now();
            return DevBackend::reply(ClaimedUser{{account}});
        }, DevBackend::Access::publicRoute);

        backend.on("GET", "player-qr/{}", [this, b](Call& call) {
            const Invitation* invitation = find(QStringLiteral("qr"), call.param(0));
            if (!invitation)
                return DevBackend::error(404, QStringLiteral("PlayerQRNotFound"));
            return DevBackend::reply(landing(b->world(), *invitation, b->now()));
        }, DevBackend::Access::publicRoute);
        backend.on("POST", "player-qr/{}", [this, b](Call& call) {
            Invitation* invitation = find(QStringLiteral("qr"), call.param(0));
            if (!invitation)
                return DevBackend::error(404, QStringLiteral("PlayerQRNotFound"));
            const QString status = statusOf(*invitation, b->now());
            if (status != u"VALID")
                return DevBackend::error(409, status == u"EXPIRED" ? QStringLiteral("PlayerQRExpired")
                                                                   : QStringLiteral("PlayerQRClaimed"));
            if (b->world().member(invitation->teamId, call.accountID))
                return DevBackend::error(409, QStringLiteral("AlreadyMember"));
            if (!b->world().takeOverPlace(invitation->teamId, invitation->placeUserId, call.accountID))
                return DevBackend::error(404, QStringLiteral("PlayerQRNotFound"));
            invitation->claimedAt = b->now();
            return DevBackend::reply(AccountReply{b->world().account(call.accountID)});
        });

        backend.on("POST", "web-sign-in/inspect", [b](Call& call) {
            const auto body = DevBackend::body<CodeBody>(call.request);
            if (!body || body->code.trimmed().isEmpty())
                return DevBackend::error(404, QStringLiteral("WebSignInNotFound"));
            return DevBackend::reply(WebSignIn::Inspection{QStringLiteral("Firefox on Linux"), b->now().addSecs(600)});
        });
        backend.on("POST", "web-sign-in/approve", [b](Call& call) {
            const auto body = DevBackend::body<WebSignInApproval>(call.request);
            if (!body || body->code.trimmed().isEmpty())
                return DevBackend::error(404, QStringLiteral("WebSignInNotFound"));
            b->announce(QStringLiteral("A web sign-in was approved by %1.").arg(call.accountID));
            return DevBackend::reply(APIContracts::Success{true});
        });
    }
};

} // namespace

std::unique_ptr<Area> makeInvitationsArea() {
    return std::make_unique<InvitationsArea>();
}

} // namespace devbackend
