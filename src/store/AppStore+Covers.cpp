// Cover pictures of the active team's players and the picture rule of avatars.
#include "base/PercentEncoding.h"
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"

#include <QUrlQuery>

namespace {

// Fetches cover pictures for the active team and chooses the picture an avatar shows.
// loadPlayerCovers sends the request, coverURLs turns the answered paths into absolute URLs, and
// the result is stored with the time of the attempt. avatarURL later reads those stored covers
// first and falls back to pictureURL. An answer that arrives after the scope has changed is
// dropped.
struct CoversAnswer {
    QMap<QString, QString> covers;
    static constexpr auto coding = coding::fields(coding::field("covers", &CoversAnswer::covers));
};

constexpr qint64 coversFreshSeconds = 240;

} // namespace

QCoro::Task<void> AppStore::loadPlayerCovers(bool force) {
    // A load of this scope is running: everyone waits for that one, forced or not.
    if (m_playerCoversFlight.isRunning() && m_playerCoversScope == scope()) {
        auto join = []() -> QCoro::Task<void> { co_return; };
        co_await guarded(m_playerCoversFlight.run(std::move(join)));
        co_return;
    }
    const std::optional<QDateTime> loadedAt = playerCoversLoadedAt();
    // Covers 239 seconds old are kept; at 240 seconds, or with force, they are loaded again.
    if (!force && loadedAt && loadedAt->secsTo(m_now()) < coversFreshSeconds)
        co_return;
    const std::optional<Team> team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    const std::optional<QString> segment = percentEncodePathSegment(team->id);
    const QString path = QStringLiteral("teams/") + segment.value_or(team->id) + QStringLiteral("/player-covers");
    m_playerCoversFlight.reset();
    m_playerCoversScope = captured;
    QPointer<AppStore> self(this);
    auto load = [self, captured, path]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Stays empty when the request fails, so the covers already stored are left in place.
        std::optional<CoversAnswer> answer;
        try {
            CoversAnswer got = co_await self->guarded(self->apiSend<CoversAnswer>(path, QStringLiteral("GET"), std::nullopt));
            answer = std::move(got);
        } catch (...) {
            // No error text and no session handling: the next attempt waits its interval.
        }
        // The store may be gone or the scope changed after the wait; then neither the covers nor
        // the time is written.
        if (!self || self->scope() != captured)
            co_return;
        if (answer)
            self->setPlayerCovers(self->coverURLs(answer->covers));
        self->setPlayerCoversLoadedAt(self->m_now());
    };
    co_await guarded(m_playerCoversFlight.run(std::move(load)));
}

// Leaves out an entry that fails a check and keeps the rest; without an API the result is empty.
AppStore::IdMap<QUrl> AppStore::coverURLs(const QMap<QString, QString>& covers) const {
    IdMap<QUrl> result;
    if (!m_api)
        return result;
    const QUrl base = m_api->baseURL();
    for (auto it = covers.cbegin(); it != covers.cend(); ++it) {
        const QString& coverPath = it.value();
        if (!coverPath.startsWith(QLatin1String("/api/mobile/teams/")))
            continue;
        const QUrl relative(coverPath, QUrl::StrictMode);
        if (!relative.isValid())
            continue;
        // The path starts with a slash, so it replaces the whole path of the base URL instead of
        // being appended to it.
        const QUrl resolved = base.resolved(relative);
        if (!resolved.isValid() || resolved.host() != base.host())
            continue;
        QUrl absolute(resolved.toString(QUrl::FullyEncoded), QUrl::StrictMode);
        if (!absolute.isValid())
            continue;
        // Starts from the existing query so its items survive: "?v=3" becomes "?v=3&size=avatar".
        QUrlQuery query(absolute);
        query.addQueryItem(QStringLiteral("size"), QStringLiteral("avatar"));
        absolute.setQuery(query);
        if (!absolute.isValid())
            continue;
        result.insert(it.key(), absolute);
    }
    return result;
}

std::optional<QUrl> AppStore::pictureURL(const std::optional<QString>& image) {
    if (!image || image->isEmpty())
        return std::nullopt;
    const QUrl url(*image, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A stored cover wins over the image passed in; without a user ID only the image counts.
std::optional<QUrl> AppStore::avatarURL(const std::optional<QString>& userID,
                                        const std::optional<QString>& image) const {
    if (userID) {
        const IdMap<QUrl> covers = playerCovers();
        const auto found = covers.constFind(*userID);
        if (found != covers.cend())
            return *found;
    }
    return pictureURL(image);
}
