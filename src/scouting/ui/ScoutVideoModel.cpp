#include "scouting/ui/ScoutVideoModel.h"

#include "api/APIError.h"
#include "api/URLSessionTransport.h"
#include "base/Uuids.h"
#include "base/async/Sleep.h"
#include "scouting/rally/ScoutTheaterView.h"
#include "store/AppStore.h"
#include "video/PlayerMatchReadURL.h"
#include "api/contracts/RetryableError.h"

#include <QFileInfo>
#include <cmath>

namespace {

// The player's engine as theater mode's picture source.
class PlaybackTheaterSource final : public TheaterVideoSource {
public:
    explicit PlaybackTheaterSource(TrainingVideoPlayback* playback) : m_playback(playback) {}
    void setVideoOutput(QObject* output) override { m_playback->engine().setVideoOutput(output); }

private:
    TrainingVideoPlayback* m_playback;
};

bool isAccessDenied(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.kind() == APIError::Kind::accessDenied;
    } catch (...) {
        return false;
    }
}

QString labelOf(const MatchVideo& video) {
    if (video.cameraLabel && !video.cameraLabel->trimmed().isEmpty())
        return *video.cameraLabel;
    return QStringLiteral("Match video");
}

} // namespace

QString ScoutVideoModel::Option::id() const {
    if (const auto* job = std::get_if<QUuid>(&kind))
        return QStringLiteral("local-") + uuidText(*job);
    return QStringLiteral("remote-") + std::get<QString>(kind);
}

ScoutVideoModel::ScoutVideoModel(AppStore* store, QObject* parent, PlaybackEngine* engine)
    : ScoutingVideo(parent), sleep(sleepFor), m_store(store), m_playback(new TrainingVideoPlayback(engine, this)) {
    VideoStreamSession* streams = &m_streams;
    m_playback->streamAddress = [streams](QUrl url) { return streams->playbackURL(url); };
    // Scouting hears of every start, stop, rate change and jump of the picture.
    connect(m_playback, &TrainingVideoPlayback::stateChanged, this, [this] {
        const bool playingNow = m_playback->playing();
        const double rateNow = rate();
        if (playingNow != m_wasPlaying || rateNow != m_lastRate) {
            m_wasPlaying = playingNow;
            m_lastRate = rateNow;
            moved();
        }
        emit playbackChanged();
    });
    connect(&m_playback->engine(), &PlaybackEngine::positionChanged, this, [this] {
        if (m_playback->seeking())
            moved();
    });
}

ScoutVideoModel::~ScoutVideoModel() {
    m_liveness.end();
}

std::optional<QString> ScoutVideoModel::failure() const {
    return m_playback->failure();
}

double ScoutVideoModel::currentSeconds() const {
    if (m_playback->seeking() || m_playback->isScrubbing())
        return m_playback->time();
    return double(m_playback->engine().position()) / 1000.0;
}

TheaterVideoSource* ScoutVideoModel::theaterSource() {
    if (!m_theater)
        m_theater = std::make_unique<PlaybackTheaterSource>(m_playback);
    return m_theater.get();
}

std::optional<QString> ScoutVideoModel::linkedVideoID() const {
    if (m_store)
        return recordingID(m_store->matchVideos());
    return association().remoteVideoID;
}

QCoro::Task<ScoutVideoModel::Option> ScoutVideoModel::remoteOption(MatchVideo video) {
    const bool ready = video.status == MatchVideo::Status::ready;
    Option option{video.id, labelOf(video), {}, ready};
    if (ready) {
        bool saved = false;
        const auto grant = co_await m_liveness.guard(offlineGrant());
        if (grant && m_store) {
            try {
                saved = (co_await m_liveness.guard(m_store->reviewCopies().savedCopy(video.id, *grant))).has_value();
            } catch (const CancelledError&) {
                throw;
            } catch (...) {
                // No copy to offer: it streams.
            }
        }
        option.subtitle = saved ? QStringLiteral("Saved for offline") : QStringLiteral("Ready online");
    } else if (video.processing == true) {
        option.subtitle = QStringLiteral("Preparing playback");
    } else if (video.status == MatchVideo::Status::uploading) {
        option.subtitle = QStringLiteral("Still uploading");
    } else {
        option.subtitle = QStringLiteral("Video unavailable");
    }
    co_return option;
}

bool ScoutVideoModel::grantMatches(const LocalVideoGrant& grant, const AppStore& store,
                                   const std::optional<QString>& eventID) {
    const auto boot = store.bootstrap();
    const auto team = store.activeTeam();
    return boot && team && eventID && grant.accountID == boot->user.id && grant.teamID == team->id &&
           grant.eventID == *eventID;
}

QCoro::Task<std::optional<LocalVideoGrant>> ScoutVideoModel::offlineGrant() {
    if (!m_store || !m_eventID)
        co_return std::nullopt;
    QPointer<AppStore> store = m_store;
    const std::optional<QString> eventID = m_eventID;
    if (store->phase() == AppStore::Phase::recovery) {
        // Without the account loaded, the stored session stands for it.
        std::optional<SessionTokens> tokens;
        try {
            tokens = co_await m_liveness.guard(store->api().storage().load());
        } catch (const CancelledError&) {
            throw;
        } catch (...) {
            co_return std::nullopt;
        }
        if (!tokens || !store)
            co_return std::nullopt;
    }
    const QList<LocalVideoGrant> grants = co_await m_liveness.guard(store->localVideos().activeGrants());
    if (!store)
        co_return std::nullopt;
    const bool recovering = store->phase() == AppStore::Phase::recovery;
    for (const LocalVideoGrant& grant : grants)
        if (recovering ? grant.eventID == *eventID : grantMatches(grant, *store, eventID))
            co_return std::optional<LocalVideoGrant>(grant);
    co_return std::nullopt;
}

void ScoutVideoModel::updateAvailability() {
    const auto linked = linkedVideoID();
    if (linked) {
        for (const MatchVideo& video : m_remoteVideos) {
            if (video.id != *linked)
                continue;
            if (video.status == MatchVideo::Status::uploading) {
                set(m_availability, std::optional<QString>(QStringLiteral(
                                        "Your linked Review Copy is still uploading. Continue scouting without video.")));
                return;
            }
            if (video.status == MatchVideo::Status::failed) {
                set(m_availability, std::optional<QString>(
                                        QStringLiteral("Your linked Review Copy is unavailable. Your scout is saved.")));
                return;
            }
            break;
        }
    }
    const auto remote = association().remoteVideoID;
    bool listed = false;
    for (const MatchVideo& video : m_remoteVideos)
        listed = listed || (remote && video.id == *remote);
    if (!remote || listed)
        set(m_availability, std::optional<QString>());
    else
        set(m_availability, std::optional<QString>(QStringLiteral(
                                "The linked Review Copy is unavailable on this device. Your scout is saved.")));
}

QCoro::Task<void> ScoutVideoModel::refresh(QString eventID) {
    set(m_eventID, std::optional<QString>(eventID));
    if (!m_store)
        co_return;
    QPointer<AppStore> store = m_store;
    MatchVideoStore& videos = store->matchVideos();
    const QList<MatchVideoJob> eventJobs = videos.jobs(eventID);
    QList<Option> originals;
    for (const MatchVideoJob& job : eventJobs)
        originals << Option{job.id, job.cameraLabel, QStringLiteral("Original files"), true};
    set(m_originalOptions, originals);

    QList<Option> local;
    QList<Option> withOriginals;
    QSet<QString> known;
    for (const MatchVideoJob& job : eventJobs) {
        const auto copy = videos.reviewCopyURL(job.id);
        if (copy && QFileInfo::exists(*copy))
            local << Option{job.id, job.cameraLabel, QStringLiteral("Review Copy on this computer"), true};
        else if (job.sourceBookmarks)
            withOriginals << Option{job.id, job.cameraLabel, QStringLiteral("Original files on this device"), true};
        else
            continue;
        if (job.videoID)
            known.insert(*job.videoID);
    }
    local << withOriginals;

    QList<MatchVideo> server;
    std::exception_ptr error;
    try {
        const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/match-videos");
        server = co_await m_liveness.guard(store->api().get<QList<MatchVideo>>(path));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (isCancellation(error))
            std::rethrow_exception(error);
        server.clear();
        if (isAccessDenied(error)) {
            try {
                co_await m_liveness.guard(store->localVideos().revokeGrant(eventID));
            } catch (const CancelledError&) {
                throw;
            } catch (...) {
            }
        } else if (isRetryableError(error)) {
            // Offline: the review copies downloaded under this event's grant.
            const auto grant = co_await m_liveness.guard(offlineGrant());
            if (grant && store) {
                try {
                    server = co_await m_liveness.guard(store->reviewCopies().savedVideos(*grant));
                } catch (const CancelledError&) {
                    throw;
                } catch (...) {
                    server.clear();
                }
            }
        }
    }
    set(m_remoteVideos, server);
    QList<Option> remote;
    for (const MatchVideo& video : server)
        if (!known.contains(video.id))
            remote << co_await m_liveness.guard(remoteOption(video));
    updateAvailability();
    set(m_originalOptions, originals + remote);
    set(m_options, local + remote);
}

QCoro::Task<void> ScoutVideoModel::playFile(QUrl url, QString title) {
    co_await m_liveness.guard(m_playback->load(url));
    m_playback->setLoops(false);
    set(m_playingTitle, m_playback->failure() ? std::optional<QString>() : std::optional<QString>(title));
    set(m_failure, m_playback->failure());
}

QCoro::Task<void> ScoutVideoModel::select(Option option) {
    if (!option.isReady)
        co_return;
    cancelRenewal();
    const QUuid epoch = QUuid::createUuid();
    m_epoch = epoch;
    set(m_loading, true);
    set(m_failure, std::optional<QString>());
    if (const auto* jobID = std::get_if<QUuid>(&option.kind)) {
        const QUuid id = *jobID;
        const auto copy = m_store ? m_store->matchVideos().reviewCopyURL(id) : std::nullopt;
        if (copy && QFileInfo::exists(*copy)) {
            co_await playFile(QUrl::fromLocalFile(*copy), option.title);
            if (!m_failure)
                setAssociation({id, std::nullopt});
        } else {
            const auto job = m_store ? m_store->matchVideos().job(id) : std::nullopt;
            set(m_failure, std::optional<QString>(!job || !job->sourceBookmarks
                                                      ? QString::fromUtf8(goneText)
                                                      : QString::fromUtf8(MatchVideoStore::SourceFailure().what())));
        }
        set(m_loading, false);
        co_return;
    }
    const QString videoID = std::get<QString>(option.kind);
    const std::optional<LocalVideoGrant> grant = co_await m_liveness.guard(offlineGrant());
    if (grant && m_store) {
        std::optional<QString> saved;
        std::exception_ptr lookup;
        try {
            saved = co_await m_liveness.guard(m_store->reviewCopies().savedCopy(videoID, *grant));
        } catch (...) {
            lookup = std::current_exception();
        }
        if (lookup) {
            if (!isCancellation(lookup))
                set(m_failure, std::optional<QString>(APIError::userMessage(lookup)));
            set(m_loading, false);
            co_return;
        }
        if (saved) {
            co_await playFile(QUrl::fromLocalFile(*saved), option.title);
            if (!m_failure)
                setAssociation({std::nullopt, videoID});
            set(m_loading, false);
            co_return;
        }
    }
    PlayerMatch::ReadURL link;
    std::exception_ptr error;
    try {
        if (!m_store)
            throw CancelledError();
        MobileAPI& api = m_store->api();
        const QString path = QStringLiteral("match-videos/") + MobileAPI::pathSegment(videoID) +
                             QStringLiteral("/read-url?delivery=stream");
        link = co_await m_liveness.guard(api.get<PlayerMatch::ReadURL>(path));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (!isCancellation(error))
            set(m_failure, std::optional<QString>(APIError::userMessage(error)));
        set(m_loading, false);
        co_return;
    }
    if (m_epoch != epoch) {
        set(m_loading, false);
        co_return;
    }
    // A stream link is opened only when it is https (loopback http beside a loopback API):
    // never a local file or another scheme the server names.
    if (!m_store || !URLSessionTransport::isServerGivenURLAllowed(link.readUrl, m_store->api().baseURL())) {
        set(m_failure, std::optional<QString>(APIError::invalidResponse().errorDescription()));
        set(m_loading, false);
        co_return;
    }
    const QUrl readUrl = link.readUrl;
    const QDateTime expiresAt = link.expiresAt;
    co_await playFile(readUrl, option.title);
    if (!m_failure) {
        setAssociation({std::nullopt, videoID});
        auto source = std::make_shared<CancellationSource>();
        m_renewal = source;
        const QPointer<ScoutVideoModel> self(this);
        const auto wait = renewalWait(expiresAt, now());
        const CancellationToken token = source->token();
        m_keeper.keep(renew(self, option, epoch, wait, sleep, token));
    }
    set(m_loading, false);
}

std::chrono::milliseconds ScoutVideoModel::renewalWait(const QDateTime& expiresAt, const QDateTime& now) {
    const qint64 ms = now.msecsTo(expiresAt) - 30000;
    return std::chrono::milliseconds(std::max<qint64>(ms, 1000));
}

QCoro::Task<void> ScoutVideoModel::resumeAssociated() {
    if (m_playback->duration() > 0 && !m_playback->failure())
        co_return;
    const ScoutVideoAssociation linked = association();
    for (const Option& option : m_options) {
        const bool matches = option.isLocal() ? linked.localJobID == std::get<QUuid>(option.kind)
                                              : linked.remoteVideoID == std::get<QString>(option.kind);
        if (matches && option.isReady) {
            co_await select(option);
            co_return;
        }
    }
}

void ScoutVideoModel::cancelRenewal() {
    if (m_renewal)
        m_renewal->cancel();
    m_renewal.reset();
}

QCoro::Task<void> ScoutVideoModel::renew(QPointer<ScoutVideoModel> self, Option option, QUuid epoch,
                                         std::chrono::milliseconds wait, Sleep sleeper, CancellationToken cancel) {
    try {
        co_await sleeper(wait, cancel);
    } catch (const CancelledError&) {
        co_return;
    }
    if (!self || self->m_epoch != epoch || cancel.isCancelled())
        co_return;
    TrainingVideoPlayback& player = self->playback();
    const double time = player.time();
    const bool wasPlaying = player.playing();
    const double speed = player.speed();
    self->m_renewal.reset(); // the reload must not cancel this task
    co_await self->select(option);
    if (!self)
        co_return;
    self->playback().seek(time);
    self->playback().setSpeed(speed);
    if (wasPlaying && !self->m_failure)
        self->playback().togglePlayback();
}

void ScoutVideoModel::stop() {
    m_epoch = QUuid::createUuid();
    cancelRenewal();
    m_playback->unload();
    m_streams.close();
}
