/*
 * Runs the page's requests as coroutines and publishes results and error texts through bindable
 * properties. loadSelectedScout() guards runLoad(), which fetches the page's data and passes the
 * chosen scout to selectScout() for its detail and touches. jump() relies on what those loaded and
 * either seeks in the playing video or goes through play(), which fetches a new link. The store
 * may be destroyed while a request is pending, so the coroutines hold a QPointer to it and test it
 * after a wait before they use members again.
 */
#include "scouting/services/PlayerMatchStore.h"

#include "api/MobileAPI.h"
#include "api/URLSessionTransport.h"
#include "base/async/Cancellation.h"
#include "scouting/services/RallyCheckStore.h"
#include "scouting/services/ScoutRequests.h"
#include "video/PlayerMatchReadURL.h"

#include <QPointer>
#include <algorithm>

PlayerMatchStore::PlayerMatchStore(QString eventID, MobileAPI* api, MatchVideoPlayer* player, ErrorHandler onError,
                                   QObject* parent)
    : QObject(parent), m_eventID(std::move(eventID)), m_api(api), m_player(player), m_onError(std::move(onError)) {}

PlayerMatchStore::~PlayerMatchStore() = default;

QString PlayerMatchStore::notReadyText() {
    return QStringLiteral("The Review Copy isn’t ready to watch yet.");
}

// Turns an exception into a stored error, so callers test the value and need no catch. A
// cancellation is also returned as an error; it only skips the callback.
template <class T> QCoro::Task<PlayerMatchStore::Outcome<T>> PlayerMatchStore::attempt(QCoro::Task<T> request) {
    QPointer<PlayerMatchStore> self(this);
    Outcome<T> outcome;
    try {
        T value = co_await std::move(request);
        outcome.value = std::move(value);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    // The callback lives in the store, so self is tested before it is read.
    if (outcome.error && self && m_onError && !isCancellation(outcome.error))
        m_onError(outcome.error);
    co_return outcome;
}

std::optional<PlayerMatch::Scout> PlayerMatchStore::selectedScout() const {
    const auto id = m_selectedScoutID.value();
    if (!id)
        return std::nullopt;
    for (const auto& scout : m_scouts.value())
        if (scout.id == *id)
            return scout;
    return std::nullopt;
}

std::optional<QString> PlayerMatchStore::jumpUnavailableReason() const {
    const auto touches = m_myTouches.value();
    if (!touches)
        return std::nullopt;
    using Reason = PlayerMatch::MyTouches::Reason;
    // The first match wins: a viewer without a jersey number is told so even when the video times
    // are missing too.
    if (touches->reason == Reason::jerseyNumberMissing)
        return QStringLiteral("Set your jersey number in the Team roster to match your touches in this imported "
                              "Match Scout.");
    if (touches->reason == Reason::ownSideUnknown)
        return QStringLiteral("This imported Match Scout’s team names don’t identify your Team. Ask your Coach to "
                              "check the team names.");
    // With exact times only the link to a video matters, so an imported scout can be jumped as
    // well.
    if (touches->hasExactVideoTimes) {
        const auto scout = selectedScout();
        if (scout && scout->videoRecordingId)
            return std::nullopt;
        return QStringLiteral("This Match Scout isn’t linked to a Match Video, so your Touches can’t jump to the "
                              "video.");
    }
    if (touches->source != PlayerMatch::Source::app)
        return QStringLiteral("This Match Scout was imported and has no exact video times, so your Touches can’t "
                              "jump to the video.");
    return QStringLiteral("This Match Scout has no exact video times, so your Touches can’t jump to the video.");
}

QCoro::Task<void> PlayerMatchStore::loadSelectedScout() {
    if (m_loading.value())
        co_return;
    QPointer<PlayerMatchStore> self(this);
    // Set before the first wait, so a second call made meanwhile returns. It stays true until the
    // chosen scout's detail and touches have been answered too.
    m_loading = true;
    co_await runLoad();
    if (self)
        m_loading = false;
}

namespace {
// The id is taken by value, so the coroutine keeps its own copy while the request is pending.
QCoro::Task<QList<MatchVideo>> playerMatchVideos(MobileAPI* api, QString eventID) {
    const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/match-videos");
    QList<MatchVideo> videos = co_await api->get<QList<MatchVideo>>(path);
    co_return videos;
}

QCoro::Task<RallyCheck::Payload> playerMatchRallyCheck(MobileAPI* api, QString eventID) {
    const QString path = RallyCheckStore::checkPath(eventID);
    RallyCheck::Payload payload = co_await api->get<RallyCheck::Payload>(path);
    co_return payload;
}
} // namespace

QCoro::Task<void> PlayerMatchStore::runLoad() {
    QPointer<PlayerMatchStore> self(this);
    // All three start at once; their answers are applied together.
    m_videosError = std::nullopt;
    auto videosTask = attempt(playerMatchVideos(m_api, m_eventID));
    m_scoutsError = std::nullopt;
    auto scoutsTask = attempt(ScoutRequests::matchScouts(m_api, m_eventID));
    auto checkTask = attempt(playerMatchRallyCheck(m_api, m_eventID));
    // The requests are already running, since a QCoro task starts when it is called; these lines
    // only collect the answers. All are collected before one is tested, so a failure does not hold
    // back the others.
    Outcome<QList<MatchVideo>> videos = co_await std::move(videosTask);
    Outcome<QList<PlayerMatch::Scout>> scouts = co_await std::move(scoutsTask);
    Outcome<RallyCheck::Payload> check = co_await std::move(checkTask);
    if (!self)
        co_return;

    // Means that a load has finished, not that it succeeded.
    m_loaded = true;
    // A failed check clears the old one and has no error text of its own.
    m_rallyCheck = check.value ? check.value->rallyCheck : std::nullopt;
    // On failure the earlier list stays, next to the error.
    if (videos.value)
        m_videos = *videos.value;
    else
        m_videosError = APIError::userMessage(videos.error);
    if (!scouts.value) {
        // The earlier scouts, selection and detail also stay, and no scout is loaded.
        m_scoutsError = APIError::userMessage(scouts.error);
        co_return;
    }
    QList<PlayerMatch::Scout> sorted = *scouts.value;
    // Newest first, which makes the first entry the default choice below.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PlayerMatch::Scout& a, const PlayerMatch::Scout& b) {
        return a.createdAt > b.createdAt;
    });
    m_scouts = sorted;

    const auto selected = m_selectedScoutID.value();
    const bool stillListed = selected && std::any_of(sorted.begin(), sorted.end(), [&](const PlayerMatch::Scout& s) {
                                 return s.id == *selected;
                             });
    // A reload keeps the viewer's choice while it is still listed, and loads it again for fresh
    // numbers.
    if (stillListed) {
        const QString id = *selected;
        co_await selectScout(id);
    } else if (!sorted.isEmpty()) {
        const QString id = sorted.first().id;
        co_await selectScout(id);
    } else {
        // A new version makes a selectScout() call that is still waiting drop its answers.
        m_selectionVersion = QUuid::createUuid();
        m_selectedScoutID = std::nullopt;
        m_detail = std::nullopt;
        m_myTouches = std::nullopt;
        m_detailError = std::nullopt;
        m_touchesError = std::nullopt;
    }
}

QCoro::Task<void> PlayerMatchStore::selectScout(QString scoutID) {
    const auto listed = m_scouts.value();
    // An id that is not listed leaves the current selection alone. This is why runLoad() sets
    // m_scouts before it selects.
    if (std::none_of(listed.begin(), listed.end(), [&](const PlayerMatch::Scout& s) { return s.id == scoutID; }))
        co_return;
    QPointer<PlayerMatchStore> self(this);
    const QUuid token = QUuid::createUuid();
    // Each call gets its own version. If the same scout is chosen twice in a row, the id matches
    // for both calls, and only the version tells that the first one is outdated.
    m_selectionVersion = token;
    // Another scout's numbers must not show under the new selection. When the same scout is
    // reloaded, they stay until the new ones arrive, and also if the request fails.
    if (m_selectedScoutID.value() != scoutID) {
        m_detail = std::nullopt;
        m_myTouches = std::nullopt;
    }
    m_selectedScoutID = scoutID;
    m_detailError = std::nullopt;
    m_touchesError = std::nullopt;

    auto detailTask = attempt(ScoutRequests::scoutStatistics(m_api, scoutID));
    auto touchesTask = attempt(ScoutRequests::myTouches(m_api, scoutID));
    Outcome<PlayerMatch::ScoutDetail> detail = co_await std::move(detailTask);
    Outcome<PlayerMatch::MyTouches> touches = co_await std::move(touchesTask);
    if (!self || m_selectionVersion != token || m_selectedScoutID.value() != scoutID)
        co_return;
    if (detail.value)
        m_detail = *detail.value;
    else
        m_detailError = APIError::userMessage(detail.error);
    if (touches.value)
        m_myTouches = *touches.value;
    else
        m_touchesError = APIError::userMessage(touches.error);
}

namespace {
QCoro::Task<PlayerMatch::ReadURL> playerMatchStreamLink(MobileAPI* api, QString videoID) {
    const QString path = RallyCheckStore::readURLPath(videoID);
    PlayerMatch::ReadURL link = co_await api->get<PlayerMatch::ReadURL>(path);
    // The player opens only a link the server may give (https, or plain http to this
    // machine in development).
    if (!URLSessionTransport::isServerGivenURLAllowed(link.readUrl, api->baseURL()))
        throw APIError::invalidResponse();
    co_return link;
}
} // namespace

QCoro::Task<void> PlayerMatchStore::play(MatchVideo video, double seconds) {
    if (video.status != MatchVideo::Status::ready) {
        m_playbackError = notReadyText();
        co_return;
    }
    // One video is prepared at a time. A further call is dropped without an error, and this lasts
    // until the player's load() has returned.
    if (m_preparingVideoID.value())
        co_return;
    QPointer<PlayerMatchStore> self(this);
    m_preparingVideoID = video.id;
    m_playbackError = std::nullopt;
    Outcome<PlayerMatch::ReadURL> link = co_await attempt(playerMatchStreamLink(m_api, video.id));
    if (!self)
        co_return;
    if (!link.value) {
        // m_link and m_playingVideoID are left alone, so they still describe the video played
        // before.
        m_playbackError = APIError::userMessage(link.error);
        m_preparingVideoID = std::nullopt;
        co_return;
    }
    // Kept for jump(), which compares the expiry with now() to decide whether it can seek without
    // a new link.
    m_link = Link{video.id, link.value->expiresAt};
    m_playingVideoID = video.id;
    const QUrl url = link.value->readUrl;
    co_await m_player->load(url, seconds);
    if (self)
        m_preparingVideoID = std::nullopt;
}

QCoro::Task<void> PlayerMatchStore::jump(PlayerMatch::Touch touch) {
    m_jumpError = std::nullopt;
    // Returns without an error text, as jumpUnavailableReason() already offers one for the page.
    if (!touch.videoTimeMs || jumpUnavailableReason())
        co_return;
    const auto scout = selectedScout();
    if (!scout || !scout->videoRecordingId)
        co_return;
    const auto videos = m_videos.value();
    const auto found = std::find_if(videos.begin(), videos.end(),
                                    [&](const MatchVideo& v) { return v.id == *scout->videoRecordingId; });
    // A video that is not in the loaded list gets the same text as one that is not ready.
    if (found == videos.end() || found->status != MatchVideo::Status::ready) {
        m_jumpError = notReadyText();
        co_return;
    }
    const MatchVideo video = *found;
    // Milliseconds to seconds; the cast comes first to keep the fraction, so 12500 gives 12.5.
    const double target = double(*touch.videoTimeMs) / 1000.0;
    // Seeks directly only if this video is the playing one and its link has not expired; a link
    // that expires exactly now counts as expired.
    if (m_playingVideoID.value() == video.id && m_link && m_link->videoID == video.id && m_link->expiresAt > now()) {
        m_player->play(target);
        co_return;
    }
    QPointer<PlayerMatchStore> self(this);
    co_await play(video, target);
    // play() leaves its error text in m_playbackError, so it is copied to show the failure at the
    // jump as well.
    if (self && m_playbackError.value())
        m_jumpError = m_playbackError.value();
}
