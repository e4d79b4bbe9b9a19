// Cover photos: a player shares a JPEG (with the crop's focus) on their own page and may
// remove it; teammates load it by the path the share answered, which carries a random key
// so that nobody can guess it.
#include "PlayerCoversRoutes.h"

#include "players/PlayerCover.h"

#include <QUuid>

namespace devbackend {

namespace {

// Keeps one list of stored pictures, and the routes, the two account hooks and the path lookup all
// work on it. An upload passes the caller check, then the checks on type, size, leading bytes and
// headers, and only then replaces the pair's earlier entry. The answer is a path built from team,
// user and key, which the public GET takes apart again to find the bytes. Other code gets the same
// path through playerCoverPath, which finds the area by name.
struct StoredCover {
    QString teamId;
    QString userId;
    QString key;
    double focusX = 0.5;
    double focusY = 0.5;
    QByteArray jpeg;
    bool operator==(const StoredCover&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("teamId", &StoredCover::teamId), coding::field("userId", &StoredCover::userId),
        coding::field("key", &StoredCover::key), coding::field("focusX", &StoredCover::focusX),
        coding::field("focusY", &StoredCover::focusY), coding::field("jpeg", &StoredCover::jpeg));
};

struct PlayerCoversState {
    QList<StoredCover> covers;
    bool operator==(const PlayerCoversState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("covers", &PlayerCoversState::covers));
};

// Gives nothing for a missing header, for text that is no number and for a value outside 0 to 1,
// so the caller handles one failure case. "0.25" gives 0.25, "1.2" gives nothing.
std::optional<double> coverFocus(const ServerRequest& request, const QString& name) {
    const auto text = request.header(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !(value >= 0 && value <= 1))
        return std::nullopt;
    return value;
}

class PlayerCoversArea : public AreaWith<PlayerCoversState>, public AccountKept, public PlaceClaimed {
public:
    // A reset place's cover on the team is the new account's.
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // The key stays, but the path contains the user id, so a path handed out under the place's
        // id answers 404 from here on and must be asked for again.
        for (StoredCover& cover : state.covers)
            if (cover.teamId == teamId && cover.userId == placeId)
                cover.userId = accountId;
    }

    QString name() const override { return QStringLiteral("playerCovers"); }

    // A deleted account's photos go.
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        state.covers.removeIf([&](const StoredCover& c) { return c.userId == accountId; });
    }

    // The pointer leads into state.covers, so use it before anything adds or removes entries. Null
    // means the pair has no cover.
    const StoredCover* cover(const QString& team, const QString& user) const {
        for (const StoredCover& stored : state.covers)
            if (stored.teamId == team && stored.userId == user)
                return &stored;
        return nullptr;
    }

    // Must keep the shape of the GET route below: team, user and key are read back from it by
    // position.
    static QString pathOf(const StoredCover& stored) {
        return QStringLiteral("/api/mobile/teams/") + stored.teamId + QStringLiteral("/players/") + stored.userId +
               QStringLiteral("/cover/") + stored.key;
    }

    // Stores the backend before registering, because refusal reads m_backend on each upload and
    // removal.
    void addRoutes(DevBackend& backend) override {
        m_backend = &backend;
        backend.on("POST", "teams/{}/players/{}/cover", [this](Call& call) {
            if (auto refused = refusal(call))
                return *refused;
            const ServerRequest& request = call.request;
            if (request.header(QStringLiteral("Content-Type")).value_or(QString()) != u"image/jpeg")
                return DevBackend::error(415, QStringLiteral("UnsupportedMediaType"));
            // A body of exactly the maximum size still passes.
            if (request.body.size() > PlayerCover::maximumCoverBytes)
                return DevBackend::error(413, QStringLiteral("CoverTooLarge"));
            // Only the leading bytes are compared; the picture is not decoded.
            if (!request.body.startsWith(QByteArray("\xff\xd8\xff", 3)))
                return DevBackend::error(400, QStringLiteral("InvalidImage"));
            const auto x = coverFocus(request, QStringLiteral("x-cover-focus-x"));
            const auto y = coverFocus(request, QStringLiteral("x-cover-focus-y"));
            // Tests whether the focus values are present, not their size, so a focus of 0 is
            // accepted.
            if (!x || !y || request.header(QStringLiteral("x-share-with-team")).value_or(QString()) != u"true")
                return DevBackend::error(400, QStringLiteral("InvalidCoverHeaders"));
            // Runs after the last check, so a refused upload leaves the earlier cover in place.
            // Without it the lookup would keep finding the old entry, which comes first in the
            // list.
            remove(call.param(0), call.param(1));
            // The values follow the order in which the fields are declared. Id128 writes the key
            // as 32 hex digits without braces or dashes, and each upload gets a new one, so the
            // previous path stops working.
            StoredCover stored{call.param(0), call.param(1), QUuid::createUuid().toString(QUuid::Id128), *x, *y,
                               request.body};
            state.covers.append(stored);
            return DevBackend::reply(PlayerCoverResponse{pathOf(stored)});
        });
        backend.on("DELETE", "teams/{}/players/{}/cover", [this](Call& call) {
            if (auto refused = refusal(call))
                return *refused;
            // Removing a cover that doesn't exist changes nothing and gets the same empty answer.
            remove(call.param(0), call.param(1));
            return DevBackend::reply(PlayerCoverResponse{});
        });
        // Pictures are fetched without the session's token: the random key is the access.
        backend.on(
            "GET", "teams/{}/players/{}/cover/{}",
            [this](Call& call) {
                const StoredCover* stored = cover(call.param(0), call.param(1));
                // A wrong or outdated key gets the same answer as a missing cover.
                if (!stored || stored->key != call.param(2))
                    return DevBackend::error(404, QStringLiteral("NotFound"));
                return ServerReply::text(200, stored->jpeg, "image/jpeg");
            },
            DevBackend::Access::publicRoute);
    }

private:
    // Only the player shares or removes their own cover, in a team they belong to.
    std::optional<ServerReply> refusal(const Call& call) const {
        // Membership is tested first: someone outside the team gets 404 for any player, while a
        // member naming another player gets 403.
        if (!m_backend->world().member(call.param(0), call.accountID))
            return DevBackend::error(404, QStringLiteral("NotFound"));
        if (call.param(1) != call.accountID)
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        return std::nullopt;
    }

    void remove(const QString& team, const QString& user) {
        state.covers.removeIf([&](const StoredCover& stored) { return stored.teamId == team && stored.userId == user; });
    }

    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makePlayerCoversArea() {
    return std::make_unique<PlayerCoversArea>();
}

std::optional<QString> playerCoverPath(const DevBackend& backend, const QString& teamId, const QString& userId) {
    // The name must match what name() returns. The cast gives null if no such area is found, and
    // the result is then empty.
    const auto* area = dynamic_cast<const PlayerCoversArea*>(backend.area(QStringLiteral("playerCovers")));
    const StoredCover* stored = area ? area->cover(teamId, userId) : nullptr;
    if (!stored)
        return std::nullopt;
    return PlayerCoversArea::pathOf(*stored);
}

} // namespace devbackend
