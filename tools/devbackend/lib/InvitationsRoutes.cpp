// Invitations and the web sign-in. The under-18s' unclaimed place has a claim link and a
// player QR code, shown to the coach on the roster; whoever opens one sees whose place it
// offers and takes it over. A web sign-in started in a browser can be looked at and
// approved.
#include "Routes.h"
#include "TextRules.h"

#include "api/EmailAddress.h"
#include "events/GuestHome.h"
#include "events/GuestInvitationSheet.h"
#include "events/GuestPool.h"
#include "events/GuestWire.h"
#include "events/TextLength.h"

#include "api/WebSignIn.h"
#include "api/contracts/MemberContracts.h"
#include "api/contracts/RequestBodies.h"
#include "api/contracts/Success.h"
#include "records/PlayerQR.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace devbackend {

namespace {

// Stands in for the maximum until a training has a sent invitation; from then on offerOf passes
// that invitation's own maxPlayers instead. seedGuest also writes it into the demo invitation.
constexpr qint64 kTrainingPlaces = 14;

// A coach's offer of a training's free places (14, or the maximum of the invitation sent):
// the other teams' players of the club are the candidates, nothing is sent yet.
GuestInvitationSheet guestInvitationSheet(const DemoWorld& world, const Event& event,
                                          qint64 places = kTrainingPlaces) {
    // The event must belong to a team: teamId is dereferenced from here on without a test, so
    // callers check the training or its invitation first.
    GuestInvitationSheet sheet;
    // Answers are split in two: a member of the team counts here, someone who is not a member but
    // has a place that may answer counts in guestsGoing below. A "going" from anyone else is in
    // neither sum and takes no place.
    qint64 going = 0;
    for (const DemoResponse& response : world.responsesTo(event.id))
        if (response.status == ResponseStatus::going && world.member(*event.teamId, response.userId))
            ++going;
    qint64 guestsGoing = 0;
    for (const DemoResponse& response : world.responsesTo(event.id))
        if (response.status == ResponseStatus::going && !world.member(*event.teamId, response.userId) &&
            world.answerer(*event.teamId, response.userId))
            ++guestsGoing;
    // With 14 places, 9 team players and 3 guests going, 14 - 9 - 3 leaves 2 open. When the coach
    // lowers the maximum below the number already going, say 10 with 12 going, the difference is
    // -2 and std::max turns it into 0, so nobody sees a negative count.
    sheet.places = GuestPlaces{places, going, guestsGoing, std::max<qint64>(0, places - going - guestsGoing)};
    // The maximum counts every player of the training, the team's and the guests.
    sheet.draft = GuestInvitationSheet::Draft{places,
                                              QStringLiteral("We have free places at ") + event.title +
                                                  QStringLiteral(". Want to join us?")};
    // Players of the club's other teams only: another club's are not the coach's to see.
    for (const DemoTeam* other : clubTeamsOf(world, *event.teamId)) {
        const DemoTeam& team = *other;
        if (team.id == *event.teamId)
            continue;
        for (const TeamMember& member : team.members) {
            // Places that are not active are left out here, and so are coaches, who are not
            // offered as players.
            if (member.status != u"ACTIVE" || member.role == u"COACH")
                continue;
            // A player of this team too (a player of two teams) is no guest of it, nor is one
            // listed already for a team of hers before.
            if (world.member(*event.teamId, member.userId) ||
                std::any_of(sheet.candidates.cbegin(), sheet.candidates.cend(),
                            [&](const GuestCandidate& c) { return c.id == member.userId; }))
                continue;
            GuestCandidate candidate;
            candidate.id = member.userId;
            candidate.name = member.user.name.value_or(QStringLiteral("Player"));
            // The value is copied into the pool entry once the player is invited. There it makes
            // the sign-in link route refuse them and the share route pick the link to the event
            // instead of the one that installs the app.
            candidate.hasAccount = true;
            candidate.team = GuestCandidate::TeamRef{team.id, team.name};
            candidate.position = member.position;
            sheet.candidates.append(candidate);
        }
    }
    return sheet;
}

// Shared by claim links, by player QR links marked as shared and by guest sign-in links marked as
// shared, so a change here moves all three.
constexpr qint64 kValidDays = 7;
// A QR is scanned in person, there and then: it lasts minutes, well inside the hour after
// which the coach's screen would take it for a link to share.
constexpr qint64 kQRValidSeconds = 15 * 60;

// One token that offers one place. Both kinds sit in the same list, so a lookup has to match the
// kind as well as the token. Unclaimed invitations are removed when replaced or withdrawn, while
// claimed ones stay, so that opening a used link can still say that it was used.
struct Invitation {
    QString token;
    QString kind; // "claim" or "qr"
    QString teamId;
    // Holds the user id of the place the link was issued for. followClaim rewrites it to the
    // account's id, after which landing finds the player under the new id.
    QString placeUserId;
    QDateTime expiresAt;
    // Once set it outranks the expiry in statusOf, and the removals for a new or withdrawn link
    // skip the entry.
    std::optional<QDateTime> claimedAt;
    // The normalised address that reserve stored for a claim link. While it is set, the claim
    // route accepts just an account with the same address. QR invitations are created without one,
    // and no code here sets it on them.
    std::optional<QString> reservedEmail;
    bool operator==(const Invitation&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("token", &Invitation::token), coding::field("kind", &Invitation::kind),
        coding::field("teamId", &Invitation::teamId), coding::field("placeUserId", &Invitation::placeUserId),
        coding::field("expiresAt", &Invitation::expiresAt), coding::field("claimedAt", &Invitation::claimedAt),
        coding::field("reservedEmail", &Invitation::reservedEmail));
};

// A training's sent guest invitation.
struct SentGuestInvitation {
    // There is one entry per training: the route that sends looks with sentTo before it appends,
    // and a second sending updates the first entry. sentTo returns the first match, so a duplicate
    // would be ignored.
    QString eventId;
    GuestInvitationSheet::Invitation invitation;
    bool operator==(const SentGuestInvitation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("eventId", &SentGuestInvitation::eventId),
                                                  coding::field("invitation", &SentGuestInvitation::invitation));
};

// A team's guest pool: everyone the team's invitations reached.
struct PoolGuest {
    // The team and the guest's id form the key together. The same person may be in the pools of
    // several teams, each with their own counters and position.
    QString teamId;
    GuestPoolMember guest;
    bool operator==(const PoolGuest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &PoolGuest::teamId), coding::field("guest", &PoolGuest::guest));
};

// A guest's sign-in link, opened as a player QR link. Only the digest of its token is kept:
// the token itself is in the link the coach hands over, and nowhere else.
struct GuestLink {
    // SHA-256 of the token in hexadecimal, 64 characters. Since the token cannot be read back from
    // it, a link that the coach has lost can't be shown again and has to be replaced by a new one.
    QString digest;
    QString teamId;
    QString guestId;
    QDateTime expiresAt;
    std::optional<QDateTime> claimedAt;
    // Set when a newer link replaces this one. A link can also read as revoked without it, because
    // guestLinkStatus looks at the guest's pool entry each time it is asked.
    std::optional<QDateTime> revokedAt;
    bool operator==(const GuestLink&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("digest", &GuestLink::digest), coding::field("teamId", &GuestLink::teamId),
        coding::field("guestId", &GuestLink::guestId), coding::field("expiresAt", &GuestLink::expiresAt),
        coding::field("claimedAt", &GuestLink::claimedAt), coding::field("revokedAt", &GuestLink::revokedAt));
};

// Everything the area remembers between calls. The roster's copies of a link, on the team member,
// live in the world instead, so code that changes an invitation has to change both.
struct InvitationsState {
    QList<Invitation> invitations;
    QList<SentGuestInvitation> guestInvitations;
    QList<PoolGuest> guestPool;
    QList<GuestLink> guestLinks;
    bool operator==(const InvitationsState&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("invitations", &InvitationsState::invitations),
        coding::field("guestInvitations", &InvitationsState::guestInvitations).orDefault(),
        coding::field("guestPool", &InvitationsState::guestPool).orDefault(),
        coding::field("guestLinks", &InvitationsState::guestLinks).orDefault());
};

struct CodeBody {
    QString code;
    static constexpr auto coding = coding::fields(coding::field("code", &CodeBody::code));
};

// Serves as the request and the reply of a reservation; the reply carries the address in its
// normalised form, which may differ from what was typed.
struct EmailBody {
    QString email;
    static constexpr auto coding = coding::fields(coding::field("email", &EmailBody::email));
};

// The reply of a claim names just the account's id, nested as user.id, where the QR routes answer
// with the whole account through AccountReply.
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

// Joins four 64-bit numbers from the system's generator, written in base 36. Setting the top bit
// keeps each at 2^63 or more, which lies between 36^12 and 36^13, so each takes exactly 13
// characters and a token has 52. That leaves 63 random bits in each part, 252 in all. Digits and
// lower-case letters need no escaping in a link.
QString invitationToken() {
    QString token;
    for (int i = 0; i < 4; ++i)
        token += QString::number(QRandomGenerator::system()->generate64() | (quint64(1) << 63), 36);
    return token;
}

// The same token must give the same text each time, as guestLinkFor finds a link by digesting what
// it was given and comparing. Changing the hash or the encoding would make the links already
// stored impossible to find.
QString invitationsTokenDigest(const QString& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Compares every character, so that how long a wrong token took says nothing of the right one.
bool invitationsSameDigest(const QString& a, const QString& b) {
    // Returning early is fine for the length: both sides are digests of 64 characters, so their
    // length says nothing of their content.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all pairs. 'a' and 'b' are 0x61 and 0x62, whose XOR is 0x03;
    // once a bit is set, no later OR clears it, so one differing pair anywhere keeps the result
    // from being 0.
    char16_t differs = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differs |= a[i].unicode() ^ b[i].unicode();
    return differs == 0;
}

// Holds the routes and the state behind them, and lets other areas reach the guest pool and follow
// a claimed place through its two interfaces. Several helpers return pointers into the lists of
// the state; such a pointer holds until an entry is added to or removed from that list, so look it
// up again after either.
class InvitationsArea : public AreaWith<InvitationsState>, public GuestPools, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("invitations"); }

    // The place's links (so a used one still names its player), its pool entry and its
    // places on the team's guest invitations are the account's.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // Claimed and unclaimed invitations of both kinds are rewritten in place. Nothing is added
        // or removed, so a pointer to an invitation held across a claim still points to the same
        // one.
        for (Invitation& invitation : state.invitations)
            if (invitation.teamId == teamId && invitation.placeUserId == placeId)
                invitation.placeUserId = accountId;
        // The test for the team keeps the other teams' invitations as they are, since the id
        // belongs to a place of this team alone.
        for (SentGuestInvitation& sent : state.guestInvitations)
            if (eventOfTeam(world, sent.eventId, teamId))
                followClaimIn(sent.invitation, placeId, accountId);
        for (PoolGuest& entry : state.guestPool)
            if (entry.teamId == teamId && entry.guest.id == placeId)
                entry.guest.id = accountId;
    }

    // Hands out a copy: changing it does not change the pool. Code that has to change an entry
    // goes through poolGuest, which returns a pointer.
    std::optional<GuestPoolMember> pooled(const QString& teamId, const QString& guestId) const override {
        for (const PoolGuest& entry : state.guestPool)
            if (entry.teamId == teamId && entry.guest.id == guestId)
                return entry.guest;
        return std::nullopt;
    }

    QList<GuestPoolMember> poolOf(const QString& teamId) const override {
        QList<GuestPoolMember> pool;
        for (const PoolGuest& entry : state.guestPool)
            if (entry.teamId == teamId)
                pool.append(entry.guest);
        return pool;
    }

    // Ignores case, so "wren walker" finds "Wren Walker", but it does not trim or compare parts of
    // a name. Names are not unique in a pool; of two guests with the same name the one added first
    // is returned.
    std::optional<GuestPoolMember> pooledNamed(const QString& teamId, const QString& name) const override {
        for (const PoolGuest& entry : state.guestPool)
            if (entry.teamId == teamId && entry.guest.name.compare(name, Qt::CaseInsensitive) == 0)
                return entry.guest;
        return std::nullopt;
    }

    // Makes sure the guest is in the team's pool and counts this training once. Call it before
    // storing the guest's response to the training: a stored response counts as already asked, and
    // the counter would then stay as it is.
    void putOnTraining(const DemoWorld& world, const QDateTime& now, const Event& training,
                       const GuestPoolMember& guest) override {
        const QString teamId = training.teamId.value_or(QString());
        // Already asked to this training: by an invitation, or put on it before.
        const bool asked = invitationOf(training.id, guest.id).second || world.response(training.id, guest.id);
        PoolGuest* entry = poolGuest(teamId, guest.id);
        if (!entry) {
            // The caller's details are kept, but the counter and the date start afresh. From 0,
            // the increment below brings a guest new to the pool to 1 for this first training.
            GuestPoolMember added = guest;
            added.invitedTrainings = 0;
            added.addedAt = now;
            state.guestPool.append(PoolGuest{teamId, added});
            // Taken after the append, because appending may move the list's entries.
            entry = &state.guestPool.last();
        }
        if (!asked)
            entry->guest.invitedTrainings = entry->guest.invitedTrainings.value_or(0) + 1;
    }

    // Removing a guest who is not in the pool does nothing, so callers need not look first. The
    // entry's absence is also what makes the guest's unused sign-in links read as revoked.
    void leavePool(const QString& teamId, const QString& guestId) override {
        state.guestPool.removeIf([&](const PoolGuest& e) { return e.teamId == teamId && e.guest.id == guestId; });
    }

    void becameMember(const DemoWorld& world, const QDateTime& now, const QString& teamId,
                      const QString& guestId) override {
        // A member is no longer a guest, so both traces go: the pool entry and the invitations to
        // trainings still ahead. Invitations to trainings that have begun keep the name as a
        // record.
        leavePool(teamId, guestId);
        leaveUpcomingInvitations(world, now, teamId, guestId);
    }

    // The guest is taken off the invitations of the team's trainings that have not begun.
    void leaveUpcomingInvitations(const DemoWorld& world, const QDateTime& now, const QString& teamId,
                                  const QString& guestId) {
        // An invitation whose event the world no longer knows is skipped. A training that starts
        // at this very moment counts as begun, because the comparison is strict.
        for (SentGuestInvitation& sent : state.guestInvitations) {
            const Event* event = world.event(sent.eventId);
            if (event && event->teamId == teamId && now < event->date)
                sent.invitation.guests.removeIf([&](const GuestInvitationSheet::Invitee& g) { return g.id == guestId; });
        }
    }

    // Gives each unclaimed place a claim link and a QR, stored twice: in the state, where the
    // routes look tokens up, and on the team member, where the roster reads them. The world is
    // changed here, which is why it is not const.
    void seed(DemoWorld& world, const QDateTime& now) override {
        seedGuest(world, now);
        for (DemoTeam& team : world.teams)
            for (TeamMember& member : team.members) {
                if (!member.user.isUnclaimed)
                    continue;
                const Invitation claim{invitationToken(), QStringLiteral("claim"), team.id, member.userId,
                                       now.addDays(kValidDays), std::nullopt, std::nullopt};
                // Lasts the full seven days, as a shared player link does, and not the minutes of
                // a QR issued by the coach later.
                const Invitation qr{invitationToken(), QStringLiteral("qr"), team.id, member.userId,
                                    now.addDays(kValidDays), std::nullopt, std::nullopt};
                state.invitations << claim << qr;
                member.claimLink = TeamMemberClaimLink{claim.token, claim.expiresAt, std::nullopt, std::nullopt,
                                                       std::nullopt};
                // The status repeats the link's dates without its token.
                member.claimLinkStatus = InvitationStatus{claim.expiresAt, std::nullopt, std::nullopt};
                member.qrInvitation = PlayerQRInvitation{qr.token, QUrl(QStringLiteral("brindlefield://player-qr/") + qr.token),
                                                         qr.expiresAt, std::nullopt, std::nullopt};
                member.qrInvitationStatus = InvitationStatus{qr.expiresAt, std::nullopt, std::nullopt};
            }
    }

    // The demo guest is in the first team's guest pool and invited to its next training.
    void seedGuest(const DemoWorld& world, const QDateTime& now) {
        // Needs the demo world to contain the guest's account, as the result of the lookup is
        // dereferenced at once.
        const DemoPerson* guest = world.person(*world.accountForEmail(QString::fromLatin1(DemoWorld::guestEmail)));
        // Without a team that has this person as a guest there is no pool to fill, so the function
        // ends and the guests and the invitation below are not seeded either.
        const QList<const DemoTeam*> teams = world.guestTeamsOf(guest->id);
        if (teams.isEmpty())
            return;
        const QString teamId = teams.first()->id;
        // The one seeded guest with both an account and the app: invitations go out as push, and
        // the counter of 1 matches the invitation added at the end.
        GuestPoolMember member;
        member.id = guest->id;
        member.name = guest->name;
        member.hasAccount = true;
        member.hasApp = true;
        member.invitedTrainings = 1;
        member.attendedTrainings = 1;
        member.addedAt = now.addDays(-14);
        state.guestPool.append(PoolGuest{teamId, member});
        // Two guests who came before and have no app: invitations reach them by WhatsApp.
        const std::pair<const char*, const char*> withoutApp[] = {{"guest-malik", "Malik Osei"},
                                                                  {"guest-lena", "Lena Brandt"}};
        for (const auto& [id, name] : withoutApp) {
            GuestPoolMember offline;
            offline.id = QString::fromLatin1(id);
            offline.name = QString::fromLatin1(name);
            // offerOf turns a hasApp of false into the WhatsApp channel. The reminder route then
            // leaves these two out of its count.
            offline.hasApp = false;
            offline.invitedTrainings = 2;
            offline.attendedTrainings = 1;
            offline.addedAt = now.addDays(-30);
            state.guestPool.append(PoolGuest{teamId, offline});
        }
        // A walk-in guest without an account: the one a coach gives a sign-in link.
        GuestPoolMember walkIn;
        // hasApp is left unset here, and offerOf treats unset like false, so this guest is reached
        // by WhatsApp too.
        walkIn.id = QStringLiteral("guest-walk-in");
        walkIn.name = QStringLiteral("Wren Walker");
        walkIn.invitedTrainings = 2;
        walkIn.attendedTrainings = 1;
        walkIn.addedAt = now.addDays(-7);
        state.guestPool.append(PoolGuest{teamId, walkIn});
        // Takes the first training of the team that lies ahead, in the order of world.events, and
        // returns after it. The result is the next training by date as long as the events are in
        // date order.
        for (const Event& event : world.events) {
            if (event.teamId != teamId || event.type != u"TRAINING" || event.date <= now)
                continue;
            SentGuestInvitation sent{event.id, {}};
            sent.invitation.id = QStringLiteral("guest-invitation-") + event.id;
            sent.invitation.maxPlayers = kTrainingPlaces;
            sent.invitation.message = QStringLiteral("We have free places at ") + event.title +
                                      QStringLiteral(". Want to join us?");
            sent.invitation.sentAt = now.addDays(-1);
            sent.invitation.guests.append(GuestInvitationSheet::Invitee{
                guest->id, guest->name, GuestInviteeStatus::invited, std::nullopt, GuestChannel::push, false});
            state.guestInvitations.append(sent);
            return;
        }
    }

    // The kind is part of the key, so a claim link's token is not accepted where a QR is expected,
    // nor the other way round. Returns null for an unknown token, which claimRefusal takes as it
    // is.
    Invitation* find(const QString& kind, const QString& token) {
        for (Invitation& invitation : state.invitations)
            if (invitation.kind == kind && invitation.token == token)
                return &invitation;
        return nullptr;
    }

    // The order of the tests matters: a link that was used and has since run out reads CLAIMED,
    // because being used is what the person opening it needs to know.
    static QString statusOf(const Invitation& invitation, const QDateTime& now) {
        if (invitation.claimedAt)
            return QStringLiteral("CLAIMED");
        // The end itself is outside the valid time: a link that expires at 10:15:00 is valid at
        // 10:14:59 and expired at 10:15:00.
        if (!(now < invitation.expiresAt))
            return QStringLiteral("EXPIRED");
        return QStringLiteral("VALID");
    }

    // What someone who opens a link is shown. It describes used and expired links as well, with
    // the names, and leaves it to the caller to refuse them; guestLanding, for guests' links,
    // names nobody unless the link is valid.
    PlayerQRLanding landing(const DemoWorld& world, const Invitation& invitation, const QDateTime& now) const {
        PlayerQRLanding answer;
        answer.status = statusOf(invitation, now);
        const DemoTeam* team = world.team(invitation.teamId);
        answer.teamId = invitation.teamId;
        answer.teamName = team ? std::optional(team->name) : std::nullopt;
        // The team's club, where it has one.
        if (const Club::Organization* club = team ? world.club(world.clubIdOf(*team)) : nullptr)
            answer.organizationName = club->name;
        // Finds the player by the id on the invitation. If the place has left the team, the name
        // stays unset and the rest of the answer is still given.
        if (team)
            for (const TeamMember& member : team->members)
                if (member.userId == invitation.placeUserId)
                    answer.playerName = member.user.name;
        return answer;
    }

    // The claim link's refusal, or none while it can still be used.
    static std::optional<ServerReply> claimRefusal(const Invitation* invitation, const QDateTime& now) {
        // Accepts null so that the result of find can be passed straight in. Once this returns no
        // refusal, the caller may dereference the invitation.
        if (!invitation)
            return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
        const QString status = statusOf(*invitation, now);
        if (status == u"CLAIMED")
            return DevBackend::error(409, QStringLiteral("ClaimLinkClaimed"));
        if (status == u"EXPIRED")
            return DevBackend::error(410, QStringLiteral("ClaimLinkExpired"));
        return std::nullopt;
    }

    // Sets an address aside for a claim link. The link is judged before the body is read, so a
    // used link answers 409 even if the address is malformed.
    ServerReply reserve(DevBackend& backend, Call& call) {
        Invitation* invitation = find(QStringLiteral("claim"), call.param(0));
        if (auto refusal = claimRefusal(invitation, backend.now()))
            return *refusal;
        const auto body = DevBackend::body<EmailBody>(call.request);
        // A missing body and an address that cannot be normalised end in the same refusal.
        // Comparing normalised forms lets a plain text comparison below decide whether two
        // addresses are the same.
        const auto address = body ? EmailAddress::normalised(body->email) : std::nullopt;
        if (!address)
            return DevBackend::error(400, QStringLiteral("InvalidEmail"));
        const QString email = *address;
        // The first address stands. Sending the same one again succeeds and changes nothing, so a
        // repeated request does no harm, while a different one gets 409.
        if (invitation->reservedEmail && *invitation->reservedEmail != email)
            return DevBackend::error(409, QStringLiteral("ClaimEmailAlreadyReserved"));
        invitation->reservedEmail = email;
        return DevBackend::reply(EmailBody{email});
    }

    // The team's own guests come first (reached in the app, or by WhatsApp without it), then
    // the club's other players.
    GuestInvitationSheet offerOf(const DemoWorld& world, const Event& event) {
        // Once an invitation was sent, its maximum decides the free places, so the sheet agrees
        // with what the guests are told by invitationState.
        const SentGuestInvitation* sent = sentTo(event.id);
        GuestInvitationSheet sheet =
            guestInvitationSheet(world, event, sent ? sent->invitation.maxPlayers : kTrainingPlaces);
        // The pool's entries become candidates with their counters and their channel, which the
        // club's other players do not have here.
        QList<GuestCandidate> own;
        for (const PoolGuest& entry : state.guestPool) {
            if (entry.teamId != *event.teamId)
                continue;
            GuestCandidate candidate;
            candidate.id = entry.guest.id;
            candidate.name = entry.guest.name;
            candidate.hasAccount = entry.guest.hasAccount;
            candidate.position = entry.guest.position;
            candidate.attendedTrainings = entry.guest.attendedTrainings;
            candidate.invitedTrainings = entry.guest.invitedTrainings.value_or(0);
            // An entry that says nothing about the app is treated as being without it, as the
            // message then goes out through the coach and does not depend on an app.
            candidate.channel = entry.guest.hasApp.value_or(false) ? GuestChannel::push : GuestChannel::whatsApp;
            candidate.emailUnsubscribed = entry.guest.emailUnsubscribed;
            own.append(candidate);
        }
        // A player of another team who joined the pool is listed once, as the team's guest.
        sheet.candidates.removeIf([&](const GuestCandidate& c) {
            return std::any_of(own.cbegin(), own.cend(), [&](const GuestCandidate& o) { return o.id == c.id; });
        });
        // The removal above must come first: it compares with the pool's guests alone, and after
        // joining the lists it would remove those as well.
        sheet.candidates = own + sheet.candidates;
        return sheet;
    }

    SentGuestInvitation* sentTo(const QString& eventId) {
        for (SentGuestInvitation& sent : state.guestInvitations)
            if (sent.eventId == eventId)
                return &sent;
        return nullptr;
    }

    // The offer together with what was sent so far. Guests already invited stay among the
    // candidates; the invitation's own list shows who they are.
    GuestInvitationSheet sheetOf(const DemoWorld& world, const Event& event) {
        GuestInvitationSheet sheet = offerOf(world, event);
        if (const SentGuestInvitation* sent = sentTo(event.id))
            sheet.invitation = sent->invitation;
        return sheet;
    }

    // The coach's training, or the refusal.
    static std::optional<ServerReply> coachedTraining(DevBackend& backend, Call& call, const Event*& event) {
        // An unknown event is passed on as an empty team id, so that it meets the same refusal as
        // a team the caller doesn't coach. The next use of event relies on that refusal having
        // returned.
        event = backend.world().event(call.param(0));
        if (auto refusal = nonCoachRefusal(backend.world(), event ? event->teamId.value_or(QString()) : QString(),
                                           call.accountID))
            return refusal;
        // Asked after the check for the coach, so that someone else learns nothing about the kind
        // of event.
        if (event->type != u"TRAINING")
            return DevBackend::error(400, QStringLiteral("NotATraining"));
        return std::nullopt;
    }

    // Returns the entry itself, so that callers can change it, or null when the guest is not in
    // this team's pool.
    PoolGuest* poolGuest(const QString& teamId, const QString& guestId) {
        for (PoolGuest& entry : state.guestPool)
            if (entry.teamId == teamId && entry.guest.id == guestId)
                return &entry;
        return nullptr;
    }

    void addGuestInvitationRoutes(DevBackend& backend) {
        // The handlers run long after this function has returned. They therefore capture the
        // pointer by value, and the backend and this area must outlive the routes.
        DevBackend* b = &backend;
        backend.on("POST", "events/{}/guest-invitation", [this, b](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedTraining(*b, call, event))
                return *refusal;
            const auto body = DevBackend::body<GuestInvitationDraft::Request>(call.request);
            // One refusal covers all bad input: nobody chosen, a message that is blank or not an
            // acceptable note, or a maximum outside 1 to 100. So 1 and 100 pass, 0 and 101 do not.
            if (!body || body->guestIds.isEmpty() || body->message.trimmed().isEmpty() ||
                !TextRules::isNote(body->message, GuestInvitationDraft::maxMessageLength) || body->maxPlayers < 1 ||
                body->maxPlayers > 100)
                return DevBackend::error(400, QStringLiteral("InvalidGuestInvitation"));
            const GuestInvitationSheet offer = offerOf(b->world(), *event);
            QList<GuestCandidate> chosen;
            // All the ids are resolved before anything is stored. If the third of three is
            // unknown, the request ends in 404 and the first two have not been invited either.
            // Looking in the offer also keeps out people whom this coach was not offered.
            for (const QString& id : body->guestIds) {
                const auto found = std::find_if(offer.candidates.cbegin(), offer.candidates.cend(),
                                                [&](const GuestCandidate& c) { return c.id == id; });
                if (found == offer.candidates.cend())
                    return DevBackend::error(404, QStringLiteral("GuestNotFound"));
                chosen.append(*found);
            }
            SentGuestInvitation* sent = sentTo(event->id);
            if (!sent) {
                // Only the first sending creates the entry with its id and date. A later one
                // reuses it, replaces the maximum and the message for everybody, and adds the
                // guests who are new.
                state.guestInvitations.append(SentGuestInvitation{event->id, {}});
                sent = &state.guestInvitations.last();
                sent->invitation.id = b->newID(QStringLiteral("guest-invitation"));
                sent->invitation.sentAt = b->now();
            }
            sent->invitation.maxPlayers = body->maxPlayers;
            sent->invitation.message = body->message;
            for (const GuestCandidate& candidate : chosen) {
                // A guest who is on the invitation keeps their entry with its answer and place on
                // the waiting list. The flag also guards the counter below, so an id sent twice in
                // one request is counted once.
                const bool already = std::any_of(sent->invitation.guests.cbegin(), sent->invitation.guests.cend(),
                                                 [&](const auto& g) { return g.id == candidate.id; });
                if (!already)
                    sent->invitation.guests.append(GuestInvitationSheet::Invitee{
                        candidate.id, candidate.name, GuestInviteeStatus::invited, std::nullopt, candidate.channel,
                        false});
                // Reached by players from the club's other teams, as the team's own guests have an
                // entry already. Being invited is what brings a player into the pool.
                if (!poolGuest(*event->teamId, candidate.id)) {
                    GuestPoolMember member;
                    member.id = candidate.id;
                    member.name = candidate.name;
                    member.hasAccount = candidate.hasAccount;
                    member.hasApp = candidate.channel != GuestChannel::whatsApp;
                    // Starts at 0 because the increment just below counts this training.
                    member.invitedTrainings = 0;
                    member.addedAt = b->now();
                    state.guestPool.append(PoolGuest{*event->teamId, member});
                }
                // Looked up again because the append may have moved the entries. Guests who were
                // on the invitation before are not counted a second time.
                if (PoolGuest* entry = poolGuest(*event->teamId, candidate.id); entry && !already)
                    entry->guest.invitedTrainings = entry->guest.invitedTrainings.value_or(0) + 1;
            }
            return DevBackend::reply(sheetOf(b->world(), *event));
        });
        backend.on("POST", "events/{}/guest-invitation/remind", [this, b](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedTraining(*b, call, event))
                return *refusal;
            SentGuestInvitation* sent = sentTo(event->id);
            if (!sent)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // A reminder reaches the guests still invited in the app or by e-mail; WhatsApp
            // guests are reached by the coach's own message only.
            qint64 reminded = 0;
            // Each true condition adds 1. With three guests still invited, one of them on
            // WhatsApp, the answer is 2; guests who have answered or are waiting are left alone.
            for (const auto& guest : sent->invitation.guests)
                reminded += guest.status == GuestInviteeStatus::invited && guest.channel != GuestChannel::whatsApp;
            // Counts the reminders sent, not the guests reached, so it goes up even when nobody
            // was left to remind.
            ++sent->invitation.reminders;
            return DevBackend::reply(GuestWire::Reminded{reminded});
        });
        backend.on("GET", "events/{}/guest-invitation/guests/{}/share", [this, b](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedTraining(*b, call, event))
                return *refusal;
            const SentGuestInvitation* sent = sentTo(event->id);
            // Looks at the invitation and not at the pool, so that only someone invited to this
            // very training can be given a message about it.
            const bool invited = sent && std::any_of(sent->invitation.guests.cbegin(), sent->invitation.guests.cend(),
                                                     [&](const auto& g) { return g.id == call.param(1); });
            if (!invited)
                return DevBackend::error(404, QStringLiteral("GuestNotFound"));
            // A guest without an account gets the link that installs the app and signs them in;
            // one with an account the link to the invitation. Links are never logged.
            const PoolGuest* entry = poolGuest(*event->teamId, call.param(1));
            // The guest may be on the invitation but no longer in the pool, after being removed
            // there. Without an entry they are treated as having no account.
            const bool hasAccount = entry && entry->guest.hasAccount;
            GuestShare share;
            share.kind = hasAccount ? GuestShare::Kind::answer : GuestShare::Kind::install;
            share.url = hasAccount ? QUrl(QStringLiteral("brindlefield://guest/events/") + event->id)
                                   : QUrl(QStringLiteral("brindlefield://guest/join/") + invitationToken());
            // The text ready to send is the coach's message, an empty line and the link.
            share.text = sent->invitation.message + QStringLiteral("\n\n") + share.url.toString();
            return DevBackend::reply(GuestWire::GuestShareResult{share});
        });
        // A team the caller is not in answers as one that does not exist.
        const auto coached = [b](Call& call) -> std::optional<ServerReply> {
            // Copied into each of the handlers below, which is why it captures the pointer and
            // nothing local.
            return nonCoachRefusal(b->world(), call.param(0), call.accountID);
        };
        backend.on("GET", "teams/{}/guests", [this, coached](Call& call) {
            if (auto refusal = coached(call))
                return *refusal;
            GuestPool pool;
            pool.guests = poolOf(call.param(0));
            return DevBackend::reply(pool);
        });
        backend.on("PATCH", "teams/{}/guests/{}", [this, coached](Call& call) {
            if (auto refusal = coached(call))
                return *refusal;
            PoolGuest* entry = poolGuest(call.param(0), call.param(1));
            if (!entry)
                return DevBackend::error(404, QStringLiteral("GuestNotFound"));
            const auto body = DevBackend::body<GuestWire::GuestPositionBody>(call.request);
            if (!body)
                return DevBackend::error(400, QStringLiteral("InvalidBody"));
            // A missing position, an empty one and one of blanks all clear the field: "  " trims
            // to nothing and is stored as unset, while " Goal " is stored as "Goal".
            const QString position = body->position.value_or(QString()).trimmed();
            entry->guest.position = position.isEmpty() ? std::nullopt : std::optional(position);
            // Answers with the stored value, so the caller sees the trimmed text or that the
            // position is now unset.
            return DevBackend::reply(GuestWire::Updated{{entry->guest.position}});
        });
        backend.on("DELETE", "teams/{}/guests/{}", [this, coached](Call& call) {
            if (auto refusal = coached(call))
                return *refusal;
            // Takes away the pool entry alone. That is enough to end the guest's unused sign-in
            // links, as guestLinkStatus needs the entry to call one valid.
            const qsizetype removed = state.guestPool.removeIf(
                [&](const PoolGuest& e) { return e.teamId == call.param(0) && e.guest.id == call.param(1); });
            if (removed == 0)
                return DevBackend::error(404, QStringLiteral("GuestNotFound"));
            return DevBackend::reply(APIContracts::Success{true});
        });
        // A guest with an account signs in with it: a sign-in link is refused. Any other
        // guest gets a new one-use link (the token is never logged).
        backend.on("POST", "teams/{}/guests/{}/link", [this, coached, b = &backend](Call& call) {
            if (auto refusal = coached(call))
                return *refusal;
            // Tested here because issueGuestLink does not look at the pool itself: a link for
            // someone without an entry would read as revoked from the start.
            const PoolGuest* entry = poolGuest(call.param(0), call.param(1));
            if (!entry)
                return DevBackend::error(404, QStringLiteral("GuestNotFound"));
            if (entry->guest.hasAccount)
                return DevBackend::error(409, QStringLiteral("GuestCannotBeClaimed"));
            // The body is optional. Without one, or with shared false, the link is a QR for
            // minutes; with shared true it lasts days.
            const auto body = DevBackend::body<GuestWire::LinkBody>(call.request);
            return DevBackend::reply(GuestWire::GuestLinkIssued{
                issueGuestLink(*b, call.param(0), call.param(1), body && body->shared)});
        });
    }

    // The guest's own invitation to an event, or none.
    std::pair<SentGuestInvitation*, GuestInvitationSheet::Invitee*> invitationOf(const QString& eventId,
                                                                                const QString& guestId) {
        // Both pointers are set or both are null, so callers can test the invitee alone and then
        // use the sent invitation as well.
        SentGuestInvitation* sent = sentTo(eventId);
        if (!sent)
            return {nullptr, nullptr};
        for (GuestInvitationSheet::Invitee& invitee : sent->invitation.guests)
            if (invitee.id == guestId)
                return {sent, &invitee};
        return {nullptr, nullptr};
    }

    // How an invitation looks to the guest at this moment. The places are worked out anew from the
    // responses on each call and not stored, so an answer by anyone else shows up the next time.
    GuestInvitationState invitationState(const DemoWorld& world, const Event& event,
                                         const SentGuestInvitation& sent, const GuestInvitationSheet::Invitee& invitee,
                                         const QDateTime& now) const {
        GuestInvitationState answer;
        answer.message = sent.invitation.message;
        if (const DemoTeam* team = world.team(*event.teamId))
            for (const TeamMember& member : team->members)
                if (member.role == u"COACH" && member.status == u"ACTIVE") {
                    answer.coachName = member.user.name.value_or(QString());
                    // The first active coach in the order of the members gives the name, and the
                    // others are not looked at.
                    break;
                }
        answer.status = invitee.status;
        answer.waitlistPosition = invitee.waitlistPosition;
        // Ended by its own flag or by the training having begun. answer applies the same two
        // conditions before it accepts a reply, so keep them alike.
        answer.ended = sent.invitation.ended || !(now < event.date);
        const GuestPlaces places = guestInvitationSheet(world, event, sent.invitation.maxPlayers).places;
        // The guest sees one sum and not who makes it up: of 14 places with 9 players and 3 guests
        // going, the figures are 14, 12 and 2.
        answer.places = GuestOpenPlaces{places.maxPlayers, places.teamMembersGoing + places.guestsGoing,
                                        places.openPlaces};
        return answer;
    }

    // A training still to come of a team the account is a guest of, on which the coach put
    // her without an invitation: she sees it as every training she is on.
    static bool putOn(const DemoWorld& world, const Event& event, const QString& guestId, const QDateTime& now) {
        // Any response counts here, whatever its status. Once the training begins, this way in
        // closes, while an invited guest can still open the event.
        if (!event.teamId || !(now < event.date) || !world.response(event.id, guestId))
            return false;
        // The response alone is not enough: the account must still be a guest of the team, so
        // someone who has left it no longer sees its trainings.
        const QList<const DemoTeam*> teams = world.guestTeamsOf(guestId);
        return std::any_of(teams.cbegin(), teams.cend(), [&](const DemoTeam* t) { return t->id == *event.teamId; });
    }

    // A team's leaderboard opens to a guest with a first Team Point.
    GuestHome guestHome(const DevBackend& backend, const QString& guestId) {
        // Builds the guest's start page from their teams and from two kinds of events: those with
        // an invitation, past ones included, and coming trainings the coach put them on. Someone
        // with neither gets empty lists, not an error.
        const DemoWorld& world = backend.world();
        GuestHome home;
        for (const DemoTeam* team : world.guestTeamsOf(guestId))
            home.teams.append(GuestTeam{team->id, team->name, poolGuest(team->id, guestId) != nullptr,
                                        teamPointsTotal(backend, team->id, guestId) > 0});
        const QDateTime now = backend.now();
        for (const Event& event : world.events) {
            const auto [sent, invitee] = invitationOf(event.id, guestId);
            if (!invitee && !putOn(world, event, guestId, now))
                continue;
            GuestEvent listed;
            listed.id = event.id;
            listed.title = event.title;
            listed.type = event.type;
            listed.date = event.date;
            listed.location = event.location;
            listed.team = event.team;
            // Stays unset until there is an answer. Going onto the waiting list stores no
            // response, which is why waitlisted is told separately below.
            if (const DemoResponse* response = world.response(event.id, guestId))
                listed.viewerStatus = response->status;
            listed.invited = invitee != nullptr;
            listed.waitlisted = invitee && invitee->status == GuestInviteeStatus::waitlisted;
            home.events.append(listed);
        }
        return home;
    }

    // The two pointers are null for a guest who was put on the training without an invitation; the
    // detail then has no invitation part. The event must have a team.
    GuestEventDetail guestEvent(const DemoWorld& world, const Event& event, const QString& guestId,
                                const SentGuestInvitation* sent, const GuestInvitationSheet::Invitee* invitee,
                                const QDateTime& now) const {
        GuestEventDetail detail;
        detail.id = event.id;
        detail.title = event.title;
        detail.type = event.type;
        detail.date = event.date;
        detail.location = event.location;
        detail.team = event.team;
        if (const DemoResponse* response = world.response(event.id, guestId))
            detail.viewerStatus = response->status;
        // Guests see who is coming by first name: section takes the text before the first space,
        // so "Lena Brandt" becomes "Lena". A response from someone without a place in the team is
        // passed over.
        for (const DemoResponse& response : world.responsesTo(event.id))
            if (response.status == ResponseStatus::going)
                if (const TeamMember* place = world.answerer(*event.teamId, response.userId))
                    detail.going.append(
                        GuestEventDetail::Person{place->user.name.value_or(QString()).section(u' ', 0, 0)});
        if (sent && invitee)
            detail.invitation = invitationState(world, event, *sent, *invitee, now);
        detail.hallClosure = event.hallClosure;
        return detail;
    }

    // The guest's answer: a yes takes an open place or joins the waiting list; a no frees
    // the place.
    ServerReply answer(DevBackend& backend, Call& call) {
        // The refusals come before any change: no such invitation, an unreadable body, an
        // invitation that has ended. An unknown event and one the guest was not invited to give
        // the same 404.
        DemoWorld& world = backend.world();
        const Event* event = world.event(call.param(0));
        const auto [sent, invitee] = event ? invitationOf(event->id, call.accountID)
                                           : std::pair<SentGuestInvitation*, GuestInvitationSheet::Invitee*>{};
        if (!invitee)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        const auto body = DevBackend::body<GuestWire::AnswerBody>(call.request);
        if (!body)
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        if (sent->invitation.ended || !(backend.now() < event->date))
            return DevBackend::error(409, QStringLiteral("InvitationEnded"));
        // A guest who answers gets a guest place in the team, so the coach's lists show them.
        DemoTeam* team = world.team(*event->teamId);
        if (!world.answerer(team->id, call.accountID)) {
            // The place has to exist before a response is stored, because guestInvitationSheet
            // counts a guest's "going" only if the team has a place that may answer. Without it
            // the guest would come but take up no place.
            TeamMember place;
            place.id = team->id + QStringLiteral("-") + call.accountID;
            place.userId = call.accountID;
            place.role = QStringLiteral("PLAYER");
            place.status = QStringLiteral("GUEST");
            place.user.id = call.accountID;
            place.user.name = invitee->name;
            place.user.isGuest = true;
            team->members.append(place);
        }
        DemoResponse response;
        response.eventId = event->id;
        response.userId = call.accountID;
        response.updatedAt = backend.now();
        // Read before the status changes. A second yes from a guest who is going skips both
        // branches, so it neither takes another place nor sends them to the waiting list.
        const bool wasGoing = invitee->status == GuestInviteeStatus::going;
        // Dropped whatever the answer is; the branch for the waiting list sets it again.
        invitee->waitlistPosition.reset();
        if (body->status == GuestAnswer::no) {
            invitee->status = GuestInviteeStatus::declined;
            response.status = ResponseStatus::notGoing;
            world.setResponse(response);
        } else if (!wasGoing) {
            // Counts the others who wait and leaves out the guest who is answering, who may be on
            // the list already. With two others waiting the position is 3.
            qint64 waiting = 0;
            for (const auto& other : sent->invitation.guests)
                waiting += other.status == GuestInviteeStatus::waitlisted && other.id != invitee->id;
            // The invitation's maximum counts the team's players and the guests together.
            const bool room = guestInvitationSheet(world, *event, sent->invitation.maxPlayers).places.openPlaces > 0;
            // Judged before this guest's own yes is stored. With a maximum of 14 and 13 going
            // there is one open place and they get it; with 14 going there is none and they wait.
            if (room) {
                invitee->status = GuestInviteeStatus::going;
                response.status = ResponseStatus::going;
                world.setResponse(response);
            } else {
                // No response is stored here, so a waiting guest takes no place and is not listed
                // as going.
                invitee->status = GuestInviteeStatus::waitlisted;
                invitee->waitlistPosition = waiting + 1;
            }
        }
        invitee->seen = true;
        // The state is worked out after the change, so the places in the reply already include
        // this answer.
        return DevBackend::reply(
            GuestWire::GuestAnswered{invitationState(world, *event, *sent, *invitee, backend.now())});
    }

    void addGuestRoutes(DevBackend& backend) {
        DevBackend* b = &backend;
        backend.on("GET", "guest", [this, b](Call& call) {
            return DevBackend::reply(guestHome(*b, call.accountID));
        });
        backend.on("GET", "guest/events/{}", [this, b](Call& call) {
            const Event* event = b->world().event(call.param(0));
            const auto [sent, invitee] = event ? invitationOf(event->id, call.accountID)
                                               : std::pair<SentGuestInvitation*, GuestInvitationSheet::Invitee*>{};
            // Without an invitation the event opens only through putOn. After this test event is
            // not null, as either way of passing it needs one.
            if (!invitee && !(event && putOn(b->world(), *event, call.accountID, b->now())))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // Opening the event counts as having seen the invitation, so this GET changes the
            // state.
            if (invitee)
                invitee->seen = true;
            return DevBackend::reply(guestEvent(b->world(), *event, call.accountID, sent, invitee, b->now()));
        });
        backend.on("PUT", "guest/events/{}/rsvp", [this, b](Call& call) { return answer(*b, call); });
        // Leaving a team: its guest place, its pool entry and its open invitations go.
        backend.on("DELETE", "guest/teams/{}", [this, b](Call& call) {
            DemoWorld& world = b->world();
            DemoTeam* team = world.team(call.param(0));
            const QList<const DemoTeam*> guestTeams = world.guestTeamsOf(call.accountID);
            // contains compares pointers, which works because the team and the list both refer to
            // the teams held by the same world.
            const bool guest = team && guestTeams.contains(team);
            if (!guest)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // Only a place with the status GUEST is removed, so the route cannot take a player's
            // membership away.
            team->members.removeIf(
                [&](const TeamMember& m) { return m.userId == call.accountID && m.status == u"GUEST"; });
            state.guestPool.removeIf(
                [&](const PoolGuest& e) { return e.teamId == team->id && e.guest.id == call.accountID; });
            // Trainings that have begun keep the guest on their invitation; the helper touches
            // those still ahead.
            leaveUpcomingInvitations(world, b->now(), team->id, call.accountID);
            return DevBackend::reply(APIContracts::Success{true});
        });
    }

    // The coach's unclaimed place of a team, or the refusal.
    static std::optional<ServerReply> coachedPlace(DevBackend& backend, Call& call, TeamMember*& place) {
        // Finds the place by the user id in the path. It does not test whether the place is
        // unclaimed: the routes that issue a link do that themselves, while withdrawing and
        // resetting have their own conditions.
        if (auto refusal = nonCoachRefusal(backend.world(), call.param(0), call.accountID))
            return refusal;
        DemoTeam* team = backend.world().team(call.param(0));
        const auto found = std::find_if(team->members.begin(), team->members.end(),
                                        [&](const TeamMember& m) { return m.userId == call.param(1); });
        if (found == team->members.end())
            return DevBackend::error(404, QStringLiteral("MemberNotFound"));
        // Points into the team's member list, so it holds until a member is added or removed.
        place = &*found;
        return std::nullopt;
    }

    // A new Player QR invitation of the place, a shared player link or a QR; the earlier
    // ones stop working.
    PlayerQRInvitation issueQR(DevBackend& backend, const QString& teamId, TeamMember& place, bool shared) {
        // Removed entries answer as unknown, with 404. Claimed ones are kept, so a used QR still
        // says that it was used.
        state.invitations.removeIf([&](const Invitation& i) {
            return i.kind == u"qr" && i.teamId == teamId && i.placeUserId == place.userId && !i.claimedAt;
        });
        const QDateTime expires = shared ? backend.now().addDays(kValidDays) : backend.now().addSecs(kQRValidSeconds);
        const Invitation qr{invitationToken(), QStringLiteral("qr"), teamId, place.userId, expires, std::nullopt,
                            std::nullopt};
        state.invitations.append(qr);
        const PlayerQRInvitation issued{qr.token, QUrl(QStringLiteral("brindlefield://player-qr/") + qr.token),
                                        qr.expiresAt, std::nullopt, std::nullopt};
        // Keeps the roster's copy in step with the state. Without it the coach would go on seeing
        // the old QR, whose token has just been removed.
        place.qrInvitation = issued;
        place.qrInvitationStatus = InvitationStatus{issued.expiresAt, std::nullopt, std::nullopt};
        return issued;
    }

    // --- Guest sign-in links: a player QR link whose opener signs in as the guest.

    // The link of the token, compared by digest with every link kept.
    GuestLink* guestLinkFor(const QString& token) {
        const QString digest = invitationsTokenDigest(token);
        // Goes on after a match on purpose, so that the time taken does not tell where in the list
        // the link stands.
        GuestLink* found = nullptr;
        for (GuestLink& link : state.guestLinks)
            if (invitationsSameDigest(link.digest, digest))
                found = &link;
        return found;
    }

    // A link stops working once used or replaced, and once its guest is no longer one without
    // an account in the team's pool (made a member, removed, or signed in by another link).
    QString guestLinkStatus(const GuestLink& link, const QDateTime& now) {
        // Must come first: signing in gives the guest an account, and the next test would then
        // report their own used link as revoked.
        if (link.claimedAt)
            return QStringLiteral("CLAIMED");
        const PoolGuest* entry = poolGuest(link.teamId, link.guestId);
        // Comes before the expiry, so a link that was replaced and has since run out reads
        // REVOKED.
        if (link.revokedAt || !entry || entry->guest.hasAccount)
            return QStringLiteral("REVOKED");
        if (!(now < link.expiresAt))
            return QStringLiteral("EXPIRED");
        return QStringLiteral("VALID");
    }

    // Whose link it is, told only while it can still be used.
    PlayerQRLanding guestLanding(const DemoWorld& world, const GuestLink& link, const QDateTime& now) {
        PlayerQRLanding answer;
        answer.status = guestLinkStatus(link, now);
        answer.isGuest = true;
        // Anything but a valid link returns just its status and that it is a guest's, without the
        // names of the guest, the team or the club.
        if (answer.status != u"VALID")
            return answer;
        answer.teamId = link.teamId;
        if (const DemoTeam* team = world.team(link.teamId)) {
            answer.teamName = team->name;
            if (const Club::Organization* club = world.club(world.clubIdOf(*team)))
                answer.organizationName = club->name;
        }
        // The entry needs no test here, because guestLinkStatus answers VALID only when it has
        // found one.
        answer.playerName = poolGuest(link.teamId, link.guestId)->guest.name;
        return answer;
    }

    // A new link for the guest; the earlier ones stop working. A QR is scanned there and
    // then, a link to send lasts the days an invitation does.
    PlayerQRInvitation issueGuestLink(DevBackend& backend, const QString& teamId, const QString& guestId, bool shared) {
        // The caller must have made sure that the guest is in the pool and has no account;
        // otherwise the new link reads as revoked at once.
        const QDateTime now = backend.now();
        const auto ofGuest = [&](const GuestLink& l) { return l.teamId == teamId && l.guestId == guestId; };
        // Only the links replaced last still answer as replaced; older ones are forgotten.
        state.guestLinks.removeIf([&](const GuestLink& l) {
            return ofGuest(l) && !l.claimedAt && (l.revokedAt || !(now < l.expiresAt));
        });
        for (GuestLink& link : state.guestLinks)
            if (ofGuest(link) && !link.claimedAt)
                link.revokedAt = now;
        const QString token = invitationToken();
        const QDateTime expires = shared ? now.addDays(kValidDays) : now.addSecs(kQRValidSeconds);
        // The digest goes into the state and the token into the reply below, so this reply is the
        // one chance to pass the link on.
        state.guestLinks.append(GuestLink{invitationsTokenDigest(token), teamId, guestId, expires, std::nullopt,
                                          std::nullopt});
        return PlayerQRInvitation{token, QUrl(QStringLiteral("brindlefield://player-qr/") + token), expires,
                                  std::nullopt, std::nullopt};
    }

    // The account its opener signed up with a moment ago becomes the guest: it takes the
    // guest's id, so that the trainings, answers and points kept under it stay the guest's.
    ServerReply signInAsGuest(DevBackend& backend, Call& call, GuestLink& link) {
        // Nothing is changed until all the refusals are behind: the link's status, an account that
        // is already somebody, and a guest id that a person already has.
        DemoWorld& world = backend.world();
        const QString status = guestLinkStatus(link, backend.now());
        if (status == u"CLAIMED")
            return DevBackend::error(409, QStringLiteral("QrInvitationClaimed"));
        if (status == u"REVOKED")
            return DevBackend::error(409, QStringLiteral("QrInvitationRevoked"));
        if (status == u"EXPIRED")
            return DevBackend::error(410, QStringLiteral("QrInvitationExpired"));
        const QString from = call.accountID;
        const QString guestId = link.guestId;
        DemoPerson* person = world.person(from);
        // Only an account that is nobody yet: never one with an address, a place or a club.
        const bool nobody = person && !person->email && person->clubId.isEmpty() && !person->role &&
                            world.teamsOf(from).isEmpty() && world.guestTeamsOf(from).isEmpty() &&
                            world.waitingPlaces(from).isEmpty();
        if (!nobody)
            return DevBackend::error(409, QStringLiteral("AlreadySignedIn"));
        // Two people under one id could not be told apart by any lookup, so an id that is in use
        // is refused before the new person takes it.
        if (world.person(guestId))
            return DevBackend::error(409, QStringLiteral("GuestCannotBeClaimed"));
        // Not null, as the link was found valid. Nothing is added to the pool below, so the
        // pointer holds to the end of the function.
        PoolGuest* entry = poolGuest(link.teamId, guestId);
        // From here on the person is found under the guest's id alone. Everything that still names
        // the old id has to follow, which the next two loops do; from keeps the old id for them.
        person->id = guestId;
        person->name = entry->guest.name;
        for (DemoSession& session : world.sessions)
            if (session.accountId == from)
                session.accountId = guestId;
        // Both kinds of token map to an account id. Left as they were, they would name an account
        // that no longer exists, and the person would be signed out right after signing in.
        for (QMap<QString, QString>* tokens : {&backend.accessTokens, &backend.refreshTokens})
            for (auto it = tokens->begin(); it != tokens->end(); ++it)
                if (it.value() == from)
                    it.value() = guestId;
        // Covers the guest's entries in all teams, not just the one that issued the link. Having
        // an account now also makes their other unused links read as revoked.
        for (PoolGuest& pooled : state.guestPool)
            if (pooled.guest.id == guestId) {
                pooled.guest.hasAccount = true;
                pooled.guest.hasApp = true;
            }
        // The guest place that lists the team among the account's guest teams.
        DemoTeam* team = world.team(link.teamId);
        // A guest who has answered before may have a place already, and a second one under the
        // same id would list them twice.
        if (team && !world.answerer(team->id, guestId)) {
            TeamMember place;
            place.id = team->id + QStringLiteral("-") + guestId;
            place.userId = guestId;
            place.role = QStringLiteral("PLAYER");
            place.status = QStringLiteral("GUEST");
            place.user.id = guestId;
            place.user.name = entry->guest.name;
            place.user.isGuest = true;
            team->members.append(place);
        }
        // Marked as used at the end, after the last refusal, so that a refused attempt leaves the
        // link working.
        link.claimedAt = backend.now();
        return DevBackend::reply(AccountReply{world.account(guestId)});
    }

    void addMemberInvitationRoutes(DevBackend& backend) {
        DevBackend* b = &backend;
        backend.on("POST", "teams/{}/members/{}/claim-link", [this, b](Call& call) {
            TeamMember* place = nullptr;
            if (auto refusal = coachedPlace(*b, call, place))
                return *refusal;
            if (!place->user.isUnclaimed)
                return DevBackend::error(409, QStringLiteral("MemberAlreadyClaimed"));
            // A new link replaces the unclaimed earlier ones, and an address reserved on one of
            // those goes with it. Claimed entries stay.
            state.invitations.removeIf([&](const Invitation& i) {
                return i.kind == u"claim" && i.teamId == call.param(0) && i.placeUserId == place->userId && !i.claimedAt;
            });
            const Invitation claim{invitationToken(), QStringLiteral("claim"), call.param(0), place->userId,
                                   b->now().addDays(kValidDays), std::nullopt, std::nullopt};
            state.invitations.append(claim);
            // The roster's copy, which has to change together with the list above.
            place->claimLink = TeamMemberClaimLink{claim.token, claim.expiresAt, std::nullopt, std::nullopt, std::nullopt};
            place->claimLinkStatus = InvitationStatus{claim.expiresAt, std::nullopt, std::nullopt};
            return DevBackend::reply(APIContracts::ClaimMutation{*place->claimLink});
        });
        backend.on("DELETE", "teams/{}/members/{}/claim-link", [this, b](Call& call) {
            TeamMember* place = nullptr;
            if (auto refusal = coachedPlace(*b, call, place))
                return *refusal;
            const qsizetype removed = state.invitations.removeIf([&](const Invitation& i) {
                return i.kind == u"claim" && i.teamId == call.param(0) && i.placeUserId == place->userId && !i.claimedAt;
            });
            // Nothing to withdraw is an error here, also when the link was already claimed, since
            // the removal passes over claimed ones.
            if (removed == 0)
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            place->claimLink.reset();
            place->claimLinkStatus.reset();
            return DevBackend::reply(APIContracts::Success{true});
        });
        backend.on("POST", "teams/{}/members/{}/qr-invitation", [this, b](Call& call) {
            TeamMember* place = nullptr;
            if (auto refusal = coachedPlace(*b, call, place))
                return *refusal;
            if (!place->user.isUnclaimed)
                return DevBackend::error(409, QStringLiteral("MemberAlreadyClaimed"));
            // The body is optional: without it the code is a QR to scan, valid for 15 minutes.
            const auto issue = DevBackend::body<APIContracts::QRInvitationIssue>(call.request);
            const bool shared = issue && issue->shared;
            return DevBackend::reply(APIContracts::QRInvitationIssued{issueQR(*b, call.param(0), *place, shared)}, 201);
        });
        backend.on("DELETE", "teams/{}/members/{}/qr-invitation", [this, b](Call& call) {
            TeamMember* place = nullptr;
            if (auto refusal = coachedPlace(*b, call, place))
                return *refusal;
            // Unlike withdrawing a claim link, this succeeds even if there was nothing to remove,
            // so it can be repeated.
            state.invitations.removeIf([&](const Invitation& i) {
                return i.kind == u"qr" && i.teamId == call.param(0) && i.placeUserId == place->userId && !i.claimedAt;
            });
            place->qrInvitation.reset();
            place->qrInvitationStatus.reset();
            return DevBackend::reply(APIContracts::QRInvitationRevoked{true});
        });
        // A claimed player who never confirmed an e-mail gets the place back as unclaimed,
        // with a fresh Player QR for the new phone.
        backend.on("POST", "teams/{}/members/{}/qr-reset", [this, b](Call& call) {
            TeamMember* place = nullptr;
            if (auto refusal = coachedPlace(*b, call, place))
                return *refusal;
            // A confirmed e-mail gives the player a way back in, so the place is not reset. One
            // that is still unclaimed has nothing to undo and can be given a new QR by the route
            // above.
            if (place->user.isUnclaimed || place->user.emailVerified)
                return DevBackend::error(409, QStringLiteral("MemberCannotBeReset"));
            // Set before the QR is issued. The place keeps its user id, and the new QR is bound to
            // that id.
            place->user.isUnclaimed = true;
            // The reset hands over a QR for the new phone, in person.
            return DevBackend::reply(APIContracts::QRInvitationIssued{issueQR(*b, call.param(0), *place, false)}, 201);
        });
    }

    // The invite link a coach shares is a web link on this origin ("/claim/" and the code):
    // opened in a browser it finds this page, which says to open it with the app. It names
    // the place it offers, never the address reserved for it.
    devserver::ServerReply claimPage(const DevBackend& backend, const devserver::ServerRequest& request) {
        // The code is cut from the path and decoded first, so that a slash written as %2F is
        // caught by the test on the next line as well. A code with a slash is treated as unknown.
        const QString code = QUrl::fromPercentEncoding(request.path.mid(qsizetype(qstrlen("/claim/"))).toUtf8());
        const Invitation* invitation = code.contains(u'/') ? nullptr : find(QStringLiteral("claim"), code);
        // The same judgement as in the app's routes. The page uses just its status and shows one
        // text for all the refusals.
        const auto refusal = claimRefusal(invitation, backend.now());
        QString title;
        QString body;
        if (refusal) {
            title = QStringLiteral("This link no longer works");
            body = QStringLiteral("<p>Ask your coach for a new one.</p>");
        } else {
            const PlayerQRLanding offered = landing(backend.world(), *invitation, backend.now());
            // The names and the code end up inside HTML, so each is escaped where it enters. The
            // title and the body are joined below as they are; anything added to them must be
            // escaped before.
            const QString team = offered.teamName.value_or(QStringLiteral("the team")).toHtmlEscaped();
            const QString link = (QStringLiteral("brindlefield://claim/") + code).toHtmlEscaped();
            title = QStringLiteral("Claim your place in ") + team;
            // Without a known player the sentence is left out, and the link is offered all the
            // same.
            if (offered.playerName)
                body += QStringLiteral("<p>This invite link is for the place of ") + offered.playerName->toHtmlEscaped() +
                        QStringLiteral(" in ") + team + QStringLiteral(".</p>");
            body += QStringLiteral("<p>Open it with the Brindlecot app on this computer: <a href=\"") + link +
                    QStringLiteral("\">Open in Brindlecot</a></p>"
                                   "<p>If the app does not open, start it with the link: <code>brindlecot ") +
                    link + QStringLiteral("</code></p>");
        }
        // Plain markup with no script, style or image. The headers set below forbid loading any,
        // so adding one here means changing the policy too.
        const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                            "<title>") +
                             title + QStringLiteral("</title></head><body><h1>") + title + QStringLiteral("</h1>") + body +
                             QStringLiteral("</body></html>\n");
        // A refused link keeps its 404, 409 or 410 although the browser shows a page, so the
        // status tells the same as the app's routes.
        devserver::ServerReply reply =
            devserver::ServerReply::text(refusal ? refusal->status : 200, page.toUtf8(), "text/html; charset=utf-8");
        // The code is in the address: it goes to no other site, and no copy of it is kept.
        reply.headers += {{"Content-Security-Policy", "default-src 'none'"},
                          {"Referrer-Policy", "no-referrer"},
                          {"Cache-Control", "no-store"},
                          {"X-Content-Type-Options", "nosniff"}};
        return reply;
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        // The handler gets the plain request and not a Call, which is why claimPage cuts the code
        // out of the path itself.
        backend.route(QStringLiteral("GET"), QStringLiteral("/claim/*"),
                      [this, b](const devserver::ServerRequest& request) { return claimPage(*b, request); });
        addGuestInvitationRoutes(backend);
        addGuestRoutes(backend);
        addMemberInvitationRoutes(backend);
        backend.on("GET", "events/{}/guest-invitation", [this, b](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedTraining(*b, call, event))
                return *refusal;
            return DevBackend::reply(sheetOf(b->world(), *event));
        });
        backend.on("GET", "claim/{}", [this, b](Call& call) {
            const Invitation* invitation = find(QStringLiteral("claim"), call.param(0));
            // Only an unknown link is an error. A used or expired one is described with its
            // status, so the app can explain it; the POST routes are where it is refused.
            if (!invitation)
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            return DevBackend::reply(landing(b->world(), *invitation, b->now()));
        }, DevBackend::Access::publicRoute);
        backend.on("POST", "claim/{}/email", [this, b](Call& call) { return reserve(*b, call); },
                   DevBackend::Access::publicRoute);
        // One path, two uses: without credentials it reserves an address, with them it
        // hands the place to the signed-in account.
        backend.on("POST", "claim/{}", [this, b](Call& call) {
            // The route is public, so the account is worked out here from the token and not taken
            // from the call.
            const auto token = call.request.bearer();
            if (!token)
                return reserve(*b, call);
            // Credentials that are not known end in 401. They do not fall back to reserving an
            // address, which is the use without credentials.
            if (!b->accessTokens.contains(*token))
                return DevBackend::error(401, QStringLiteral("Unauthorized"));
            const QString account = b->accessTokens.value(*token);
            Invitation* invitation = find(QStringLiteral("claim"), call.param(0));
            if (auto refusal = claimRefusal(invitation, b->now()))
                return *refusal;
            const DemoPerson* person = b->world().person(account);
            // With an address reserved, an account that has none is refused like one with another
            // address. Without a reservation any signed-in account may go on.
            if (invitation->reservedEmail &&
                (!person || !person->email ||
                 EmailAddress::normalised(*person->email) != EmailAddress::normalised(*invitation->reservedEmail)))
                return DevBackend::error(409, QStringLiteral("ClaimEmailAlreadyReserved"));
            // A member of the team has a place already and can't take a second one. The link stays
            // unused for the person it was meant for.
            if (b->world().member(invitation->teamId, account))
                return DevBackend::error(409, QStringLiteral("AlreadyMember"));
            if (!claimPlace(*b, invitation->teamId, invitation->placeUserId, account))
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            // Set once the place has changed hands, so a claim that was refused can be tried
            // again.
            invitation->claimedAt = b->now();
            return DevBackend::reply(ClaimedUser{{account}});
        }, DevBackend::Access::publicRoute);

        // A player QR link is a member's place or a guest's sign-in; a token of neither is
        // told as a link that no longer works.
        backend.on("GET", "player-qr/{}", [this, b](Call& call) {
            const Invitation* invitation = find(QStringLiteral("qr"), call.param(0));
            if (invitation)
                return DevBackend::reply(landing(b->world(), *invitation, b->now()));
            // The member invitations are searched first, by the token itself; only a token not
            // among them is digested and looked for among the guest links.
            if (const GuestLink* link = guestLinkFor(call.param(0)))
                return DevBackend::reply(guestLanding(b->world(), *link, b->now()));
            return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
        }, DevBackend::Access::publicRoute);
        backend.on("POST", "player-qr/{}", [this, b](Call& call) {
            // This route is not public: both outcomes need the caller's account, one to give it
            // the place, the other to turn it into the guest.
            Invitation* invitation = find(QStringLiteral("qr"), call.param(0));
            if (!invitation) {
                if (GuestLink* link = guestLinkFor(call.param(0)))
                    return signInAsGuest(*b, call, *link);
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            }
            const QString status = statusOf(*invitation, b->now());
            // Expired answers 410, and the one status left besides VALID is CLAIMED, which answers
            // 409.
            if (status != u"VALID")
                return status == u"EXPIRED" ? DevBackend::error(410, QStringLiteral("QrInvitationExpired"))
                                            : DevBackend::error(409, QStringLiteral("QrInvitationClaimed"));
            if (b->world().member(invitation->teamId, call.accountID))
                return DevBackend::error(409, QStringLiteral("AlreadyMember"));
            if (!claimPlace(*b, invitation->teamId, invitation->placeUserId, call.accountID))
                return DevBackend::error(404, QStringLiteral("ClaimLinkNotFound"));
            invitation->claimedAt = b->now();
            // Returns the whole account, read after the claim, so that it reflects the place just
            // taken.
            return DevBackend::reply(AccountReply{b->world().account(call.accountID)});
        });

        backend.on("POST", "web-sign-in/inspect", [b](Call& call) {
            const auto body = DevBackend::body<CodeBody>(call.request);
            if (!body || body->code.trimmed().isEmpty())
                return DevBackend::error(404, QStringLiteral("WebSignInNotFound"));
            // The end is counted from the moment of the call: 600 seconds, ten minutes from now.
            return DevBackend::reply(WebSignIn::Inspection{QStringLiteral("Firefox on Linux"), b->now().addSecs(600)});
        });
        backend.on("POST", "web-sign-in/approve", [b](Call& call) {
            const auto body = DevBackend::body<WebSignInApproval>(call.request);
            if (!body || body->code.trimmed().isEmpty())
                return DevBackend::error(404, QStringLiteral("WebSignInNotFound"));
            // The announcement names the account that approved, and leaves out the code.
            b->announce(QStringLiteral("A web sign-in was approved by %1.").arg(call.accountID));
            return DevBackend::reply(APIContracts::Success{true});
        });
    }
};

} // namespace

// The class is local to this namespace, so this is the way to create the area; the caller owns it
// and has to keep it for as long as its routes are in use.
std::unique_ptr<Area> makeInvitationsArea() {
    return std::make_unique<InvitationsArea>();
}

} // namespace devbackend
