/*
 * Gathers the videos a match can be scouted with, plays the chosen one and tells scouting when the
 * picture starts, stops or jumps. refresh() lists local jobs and server videos as options;
 * select() opens one from a local copy, original files, a saved copy or a stream, and records it
 * as the association. A stream link expires, so select() leaves renew() waiting to select the same
 * option again. m_epoch changes with each selection and stop, which lets a coroutine that resumes
 * late see that it has been overtaken. Errors end up in m_failure, while cancellation stays silent
 * or is passed on.
 */
#include "scouting/ui/ScoutVideoModel.h"

#include "api/APIError.h"
#include "api/URLSessionTransport.h"
#include "base/TypedNumber.h"
#include "base/Uuids.h"
#include "base/async/Sleep.h"
#include "scouting/rally/ScoutTheaterView.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "video/ReviewCopyDownloads.h"
#include "video/FfmpegReviewCopyMaker.h"
#include "video/HLSPlaybackCache.h"
#include "video/MatchVideoSource.h"
#include "video/PlayerMatchReadURL.h"
#include "video/player/CompositePlaybackEngine.h"
#include "video/player/MediaPlayerEngine.h"
#include "video/ui/MatchVideoJobRow.h"
#include "api/contracts/RetryableError.h"

#include <QFileInfo>
#include <cmath>

namespace {

// The player's engine as theater mode's picture source.
class PlaybackTheaterSource final : public TheaterVideoSource {
public:
    explicit PlaybackTheaterSource(TrainingVideoPlayback* playback) : m_playback(playback) {}
    void setVideoOutput(QObject* output) override { m_playback->showPicture(output); }
    void releaseVideoOutput(QObject* output) override { m_playback->releasePicture(output); }

private:
    // Borrowed. The model holds this adapter as a member and the playback as its QObject child, so
    // the adapter is destroyed first.
    TrainingVideoPlayback* m_playback;
};

// Rethrows to get the type back, so the pointer must not be null; refresh() calls it after testing
// for an error. Anything but an APIError counts as not denied.
bool isAccessDenied(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.kind() == APIError::Kind::accessDenied;
    } catch (...) {
        return false;
    }
}

// A label of nothing but spaces counts as missing. One that is used is returned untrimmed.
QString labelOf(const MatchVideo& video) {
    if (video.cameraLabel && !video.cameraLabel->trimmed().isEmpty())
        return *video.cameraLabel;
    return QStringLiteral("Match video");
}

} // namespace

// The prefix keeps job ids and server video ids in separate ranges, so the two kinds can share one
// list without clashing.
QString ScoutVideoModel::Option::id() const {
    if (const auto* job = std::get_if<QUuid>(&kind))
        return QStringLiteral("local-") + uuidText(*job);
    return QStringLiteral("remote-") + std::get<QString>(kind);
}

ScoutVideoModel::ScoutVideoModel(AppStore* store, QObject* parent, PlaybackEngine* engine)
    : ScoutingVideo(parent), sleep(sleepFor), compose(composition), m_store(store),
      // Camera files play as one video: the player's engine takes composites.
      m_playback(new TrainingVideoPlayback(new CompositePlaybackEngine(engine ? engine : new MediaPlayerEngine), this)) {
    VideoStreamSession* streams = &m_streams;
    m_playback->streamAddress = [streams](QUrl url) { return streams->playbackURL(url); };
    // Without a cache the count is unknown, which is not the same as zero bytes, so nothing is
    // returned.
    m_playback->transferredBytes = [streams]() -> std::optional<qint64> {
        if (HLSPlaybackCache* cache = streams->cache())
            return cache->takeServedBytes();
        return std::nullopt;
    };
    // Scouting hears of every start, stop, rate change and jump of the picture.
    connect(m_playback, &TrainingVideoPlayback::stateChanged, this, [this] {
        // The playback also reports changes that scouting's clock does not care about. Comparing
        // with the last known values calls moved() just for a real start, stop or rate change,
        // while playbackChanged goes out each time.
        const bool playingNow = m_playback->playing();
        const double rateNow = rate();
        if (playingNow != m_wasPlaying || rateNow != m_lastRate) {
            m_wasPlaying = playingNow;
            m_lastRate = rateNow;
            moved();
        }
        emit playbackChanged();
    });
    // Positions also advance in normal play, which is no jump. They count as a move only while a
    // seek is under way.
    connect(&m_playback->engine(), &PlaybackEngine::positionChanged, this, [this] {
        if (m_playback->seeking())
            moved();
    });
}

ScoutVideoModel::~ScoutVideoModel() {
    m_liveness.end();
    // The renewal waits until shortly before the link expires (hours, maybe): it ends with
    // the model, not then.
    cancelRenewal();
}

std::optional<QString> ScoutVideoModel::failure() const {
    return m_playback->failure();
}

double ScoutVideoModel::currentSeconds() const {
    return m_playback->position();
}

TheaterVideoSource* ScoutVideoModel::theaterSource() {
    if (!m_theater)
        m_theater = std::make_unique<PlaybackTheaterSource>(m_playback);
    return m_theater.get();
}

// Without a store there are no jobs to look through, so only the remote id held by the association
// itself can be given.
std::optional<QString> ScoutVideoModel::linkedVideoID() const {
    if (m_store)
        return recordingID(m_store->matchVideos());
    return association().remoteVideoID;
}

// Describes a server video as an option. Only a ready one can be selected, and only for a ready
// one is a saved copy looked up, which needs a grant. Processing is tested before uploading, so a
// video to which both apply reads "Preparing playback".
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
    // Account, team and event must all be known and all agree. While one of them is not loaded, no
    // grant matches.
    const auto boot = store.bootstrap();
    const auto team = store.activeTeam();
    return boot && team && eventID && grant.accountID == boot->user.id && grant.teamID == team->id &&
           grant.eventID == *eventID;
}

// Finds the grant under which saved copies of the current event may be used, or nothing. A missing
// store, event or stored session all give nothing instead of an error.
QCoro::Task<std::optional<LocalVideoGrant>> ScoutVideoModel::offlineGrant() {
    if (!m_store || !m_eventID)
        co_return std::nullopt;
    // The store can go away during the awaits below, so it is held weakly and tested after them.
    // The event id is copied so that the search keeps to one match even if another is opened
    // meanwhile.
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
    // The phase is read again because it may have changed during the await. In recovery there is
    // no loaded account or team to compare, so the event alone selects the grant.
    const bool recovering = store->phase() == AppStore::Phase::recovery;
    for (const LocalVideoGrant& grant : grants)
        if (recovering ? grant.eventID == *eventID : grantMatches(grant, *store, eventID))
            co_return std::optional<LocalVideoGrant>(grant);
    co_return std::nullopt;
}

// Works in two steps. The linked video's own status gives the message if it is uploading or
// failed; otherwise the question is whether the associated remote video is in the list at all.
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
            // Any other status gives no message here and leaves the decision to the test below.
            break;
        }
    }
    // An association with a local job has no remote id, so an empty server list clears the message
    // in that case instead of reporting a missing copy.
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

// Rebuilds both option lists for an event. Local jobs are read first and the original files are
// published at once, so they can be chosen while the server is still being asked.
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
    // Decides how each job can play: by its copy if that file exists, else by its originals, else
    // not at all. A playable job with video id v1 hides v1 from the remote options. A job without
    // files is skipped before its id is noted, so its uploaded video stays on offer.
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
    // Jobs with a finished copy come before those that have just their originals.
    local << withOriginals;

    QList<MatchVideo> server;
    // The error is carried out of the handler because C++ allows no co_await inside a catch block,
    // and the handling below has to wait.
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
        // A refusal by the server withdraws the event's offline grant and leaves the list empty. A
        // retryable error keeps the grant and lists the videos saved under it. Other errors just
        // give an empty list.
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
    // Reads m_remoteVideos, so it has to come after the new list is set.
    updateAvailability();
    set(m_originalOptions, originals + remote);
    set(m_options, local + remote);
}

// Opens a local file or, for select(), a stream address. The result is left in m_failure, which
// callers test before they record an association; on failure the title is cleared as well.
QCoro::Task<void> ScoutVideoModel::playFile(QUrl url, QString title) {
    releaseScopedAccess();
    co_await m_liveness.guard(m_playback->load(url));
    m_playback->setLoops(false);
    set(m_playingTitle, m_playback->failure() ? std::optional<QString>() : std::optional<QString>(title));
    set(m_failure, m_playback->failure());
}

// Opens an option and links it to the match once it plays. An option that is not ready returns
// before anything changes, so the current picture carries on.
QCoro::Task<void> ScoutVideoModel::select(Option option) {
    if (!option.isReady)
        co_return;
    cancelRenewal();
    // Marks this selection. Whoever selects or stops later replaces m_epoch, and the comparisons
    // after the awaits then fail for this one.
    const QUuid epoch = QUuid::createUuid();
    m_epoch = epoch;
    set(m_loading, true);
    set(m_failure, std::optional<QString>());
    if (const auto* jobID = std::get_if<QUuid>(&option.kind)) {
        const QUuid id = *jobID;
        // The file is looked for again, since it may have been removed after the options were
        // listed. The job's original files are the second choice.
        const auto copy = m_store ? m_store->matchVideos().reviewCopyURL(id) : std::nullopt;
        if (copy && QFileInfo::exists(*copy)) {
            co_await playFile(QUrl::fromLocalFile(*copy), option.title);
            if (!m_failure)
                setAssociation({id, std::nullopt});
        } else {
            const auto job = m_store ? m_store->matchVideos().job(id) : std::nullopt;
            // Two different messages follow from this: no job or no bookmarks means the files are
            // gone, while bookmarks that can't be resolved give the source failure text.
            const auto files = job && job->sourceBookmarks ? m_store->matchVideos().resolveSources(id) : std::nullopt;
            if (files && m_eventID) {
                QList<QUrl> urls;
                for (const QString& file : *files)
                    urls << QUrl::fromLocalFile(file);
                const QString eventID = *m_eventID;
                // This starts an epoch of its own and records the association itself, so nothing
                // is linked here.
                co_await openOriginals(urls, option, eventID);
            } else {
                set(m_failure, std::optional<QString>(!job || !job->sourceBookmarks
                                                          ? QString::fromUtf8(goneText)
                                                          : QString::fromUtf8(MatchVideoStore::SourceFailure().what())));
            }
        }
        set(m_loading, false);
        co_return;
    }
    const QString videoID = std::get<QString>(option.kind);
    const std::optional<LocalVideoGrant> grant = co_await m_liveness.guard(offlineGrant());
    // A saved copy is preferred to the stream. It needs no link and no renewal, because a local
    // file does not expire.
    if (grant && m_store) {
        std::optional<QString> saved;
        std::exception_ptr lookup;
        try {
            saved = co_await m_liveness.guard(m_store->reviewCopies().savedCopy(videoID, *grant));
        } catch (...) {
            lookup = std::current_exception();
        }
        // A failed lookup ends the selection with its message instead of going on to the stream.
        // remoteOption() is more lenient and merely describes such a video as online.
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
        // Taken as a cancellation below, so a missing store ends the selection without a message.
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
    // Another choice or a stop came while the link was being fetched. Loading it now would push
    // that later choice out of the player.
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
    // A later choice or a stop during the load owns the player now: this one renews nothing.
    if (!m_failure && m_epoch == epoch) {
        setAssociation({std::nullopt, videoID});
        // Shared between m_renewal, through which the wait can be cancelled, and the token that
        // the waiting task checks.
        auto source = std::make_shared<CancellationSource>();
        m_renewal = source;
        const QPointer<ScoutVideoModel> self(this);
        const auto wait = renewalWait(expiresAt, now());
        const CancellationToken token = source->token();
        // The task is handed to m_keeper because select() finishes without awaiting it. It holds
        // the model through a QPointer, so waiting does not keep the model alive.
        m_keeper.keep(renew(self, option, epoch, wait, sleep, token));
    }
    set(m_loading, false);
}

// Renews 30 seconds before expiry, but never sooner than one second from now. A link with 10
// minutes left waits 570000 ms. One with 20 seconds left gives -10000 and waits 1000 ms, so links
// that are about to expire can't cause a reload loop without pause.
std::chrono::milliseconds ScoutVideoModel::renewalWait(const QDateTime& expiresAt, const QDateTime& now) {
    const qint64 ms = now.msecsTo(expiresAt) - 30000;
    return std::chrono::milliseconds(std::max<qint64>(ms, 1000));
}

// Opens the linked video again unless one is loaded without failure. It walks a copy of the
// options, because m_options can be replaced while select() is waiting, and stops at the first
// match.
QCoro::Task<void> ScoutVideoModel::resumeAssociated() {
    if (m_playback->duration() > 0 && !m_playback->failure())
        co_return;
    const QList<Option> options = m_options;
    for (const Option& option : options) {
        if (isAssociated(option)) {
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

// Waits, then selects the same option again to get a fresh link. Its arguments are taken by value
// because it goes on after the select() that started it has returned. The select() in here starts
// the next renewal, so the chain lasts as long as the stream is in use.
QCoro::Task<void> ScoutVideoModel::renew(QPointer<ScoutVideoModel> self, Option option, QUuid epoch,
                                         std::chrono::milliseconds wait, Sleep sleeper, CancellationToken cancel) {
    try {
        co_await sleeper(wait, cancel);
    } catch (const CancelledError&) {
        co_return;
    }
    // All three can happen during the wait: the model is gone, another video was chosen or
    // playback stopped, or the wait was cancelled just as it ended.
    if (!self || self->m_epoch != epoch || cancel.isCancelled())
        co_return;
    TrainingVideoPlayback& player = self->playback();
    // Read before the reload, which replaces what the player holds. Position and speed are put
    // back afterwards, and playback resumes only if it was running and the reload did not fail.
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

// The renewal is voided first, or it could bring the stream back after the unload. The streams are
// closed once the player no longer uses them.
void ScoutVideoModel::stop() {
    voidRenewal();
    releaseScopedAccess();
    m_playback->unload();
    m_streams.close();
}

// Both steps are needed. Cancelling ends a renewal that is asleep, and the new epoch stops a
// select() that still waits for its link and has no renewal to cancel yet.
void ScoutVideoModel::voidRenewal() {
    m_epoch = QUuid::createUuid();
    cancelRenewal();
}

// The option's kind decides which id of the association is compared, so a job never matches
// through its uploaded video.
bool ScoutVideoModel::isAssociated(const Option& option) const {
    const ScoutVideoAssociation linked = association();
    if (const auto* job = std::get_if<QUuid>(&option.kind))
        return linked.localJobID && *linked.localJobID == *job;
    return linked.remoteVideoID && *linked.remoteVideoID == std::get<QString>(option.kind);
}

void ScoutVideoModel::releaseScopedAccess() {
    // File access on this platform needs no start or stop; the list says what is held.
    set(m_scoped, QList<QUrl>());
}

// Probes the files in turn and lists them as segments of one video, in the given order.
QCoro::Task<CompositeSource> ScoutVideoModel::composition(QList<QUrl> files) {
    const FfmpegReviewCopyMaker prober;
    CompositeSource source;
    // One file after another: the first unreadable one ends it with its error.
    for (const QUrl& url : files) {
        const QString path = url.toLocalFile();
        const FfmpegReviewCopyMaker::Probe probe = co_await prober.probe(path, CancellationToken());
        // The first file alone can set the picture size, and it does so only if it has video.
        if (source.segments.isEmpty() && probe.hasVideo)
            source.uprightSize = probe.uprightSize();
        // Seconds become whole milliseconds by rounding: 12.3456 s is stored as 12346.
        source.segments << CompositeSource::Segment{url, qint64(std::llround(probe.duration * 1000)), probe.hasVideo,
                                                    probe.hasAudio};
    }
    co_return source;
}

// Plays original files as one video. With a local option they must be that job's files and follow
// its order; with a remote option or none, they play in import order and are not compared with
// anything.
QCoro::Task<void> ScoutVideoModel::openOriginals(QList<QUrl> files, std::optional<Option> option, QString eventID) {
    // A stream renewal still pending would otherwise replace these files later.
    voidRenewal();
    set(m_loading, true);
    set(m_failure, std::optional<QString>());
    releaseScopedAccess();
    QList<MatchVideoSource> sources;
    for (const QUrl& url : files)
        sources << MatchVideoSource::picked(url);
    QList<QUrl> ordered;
    for (const MatchVideoSource& source : MatchVideoSource::importOrder(sources))
        ordered << source.url;

    std::optional<QUuid> jobID;
    if (option && option->isLocal())
        jobID = std::get<QUuid>(option->kind);
    if (jobID) {
        const auto job = m_store ? m_store->matchVideos().job(*jobID) : std::nullopt;
        // Names are compared as multisets: the same files, each as often as the camera has it.
        QStringList picked;
        for (const QUrl& url : ordered)
            picked << url.fileName();
        QStringList expected = job ? QStringList(job->sourceNames) : QStringList();
        // Sorting copies makes the order of picking irrelevant. For a job with a, b and b, picking
        // b, a and b is accepted, while a and b alone is refused because one b is missing.
        QStringList sortedPicked = picked;
        std::sort(sortedPicked.begin(), sortedPicked.end());
        std::sort(expected.begin(), expected.end());
        // A job that is gone or belongs to another event is refused with the same message as files
        // that don't fit.
        if (!job || job->eventID != eventID || sortedPicked != expected) {
            set(m_failure, std::optional<QString>(QString::fromUtf8(mismatchText)));
            set(m_loading, false);
            co_return;
        }
        // The camera's order.
        QList<QUrl> cameraOrder;
        // Each match is taken out of the list, so two files of the same name fill two places
        // instead of the first one filling both. As the names were found equal above, each name
        // finds a file and none is left over.
        QList<QUrl> remaining = ordered;
        for (const QString& name : job->sourceNames) {
            for (qsizetype i = 0; i < remaining.size(); ++i) {
                if (remaining[i].fileName() == name) {
                    cameraOrder << remaining.takeAt(i);
                    break;
                }
            }
        }
        QList<QString> paths;
        for (const QUrl& url : cameraOrder)
            paths << url.toLocalFile();
        try {
            // Makes the files just picked the job's sources, so a later selection resolves to
            // them. The store can be used without a test here because the job was found through
            // it.
            m_store->matchVideos().replaceSources(*jobID, paths);
        } catch (...) {
            // The originals still play; the bookmarks stay as they were.
        }
        ordered = cameraOrder;
    }
    set(m_scoped, ordered);

    // The measuring below does not go through m_liveness, so the model may be gone when it
    // returns. self is therefore tested before any member is touched. The copied function stays
    // valid for the whole call.
    QPointer<ScoutVideoModel> self(this);
    const Compose measure = compose;
    CompositeSource source;
    std::exception_ptr error;
    try {
        source = co_await measure(ordered);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        if (!isCancellation(error))
            set(m_failure, std::optional<QString>(QString::fromUtf8(unreadablePrefix) +
                                                  MatchVideoJobRow::errorDescription(error)));
        set(m_loading, false);
        co_return;
    }
    co_await m_liveness.guard(m_playback->loadComposition(source));
    m_playback->setLoops(false);
    set(m_playingTitle, std::optional<QString>(QString::fromUtf8(originalsTitle)));
    // Files opened without an option belong to no listed video, so the former link is cleared.
    // Otherwise the link follows the option's kind.
    if (!option)
        setAssociation({std::nullopt, std::nullopt});
    else if (jobID)
        setAssociation({*jobID, std::nullopt});
    else
        setAssociation({std::nullopt, std::get<QString>(option->kind)});
    set(m_loading, false);
}

// Adds a waiting job for the files, refreshes the options so that it shows up there, then opens
// the files. A job needs a team id, so without an active team nothing is created.
QCoro::Task<void> ScoutVideoModel::addCamera(QList<QUrl> files, QString eventID) {
    const auto team = m_store ? m_store->activeTeam() : std::nullopt;
    if (!team) {
        set(m_failure, std::optional<QString>(QStringLiteral("Choose a team first.")));
        co_return;
    }
    set(m_failure, std::optional<QString>());
    QList<MatchVideoSource> sources;
    for (const QUrl& url : files)
        sources << MatchVideoSource::picked(url);
    QList<QUrl> ordered;
    for (const MatchVideoSource& source : MatchVideoSource::importOrder(sources))
        ordered << source.url;
    MatchVideoImportRequest request;
    request.eventID = eventID;
    request.teamID = team->id;
    request.sources = ordered;
    QList<MatchVideoJob> eventJobs;
    for (const MatchVideoJob& job : m_store->matchVideos().jobs())
        if (job.eventID == eventID)
            eventJobs << job;
    // The loaded server videos count only if they belong to this event. Otherwise the label is
    // worked out from the local jobs alone.
    request.cameraLabel =
        nextCameraLabel(eventJobs, m_eventID == eventID ? m_remoteVideos : QList<MatchVideo>());
    request.quality = ReviewCopyQuality::p720;
    QUuid jobID;
    try {
        jobID = m_store->matchVideos().addWaitingJob(request);
    } catch (...) {
        set(m_failure, std::optional<QString>(MatchVideoJobRow::errorDescription(std::current_exception())));
        co_return;
    }
    QPointer<ScoutVideoModel> self(this);
    co_await refresh(eventID);
    if (!self)
        co_return;
    std::optional<Option> option;
    // Looks up the new job among the refreshed options. If it is not listed, the files still open,
    // but without being linked to the job.
    for (const Option& candidate : std::as_const(m_options)) {
        if (candidate.isLocal() && std::get<QUuid>(candidate.kind) == jobID) {
            option = candidate;
            break;
        }
    }
    co_await openOriginals(ordered, option, eventID);
}

// Proposes a label that no numbered camera has yet. Jobs labelled "Camera 1" and "Camera 4" plus a
// server video "Sideline" make three videos, so the number starts at 4; "Camera 4" raises it to 5
// and the result is "Camera 5".
QString ScoutVideoModel::nextCameraLabel(const QList<MatchVideoJob>& eventJobs, const QList<MatchVideo>& serverVideos) {
    QStringList labels;
    QSet<QString> uploaded;
    for (const MatchVideoJob& job : eventJobs) {
        labels << job.cameraLabel;
        if (job.videoID)
            uploaded.insert(*job.videoID);
    }
    // A video that was uploaded from a job is counted once, through the job. Unlabelled server
    // videos count as well, though their empty label can't raise the number.
    qsizetype videos = eventJobs.size();
    for (const MatchVideo& video : serverVideos) {
        if (uploaded.contains(video.id))
            continue;
        ++videos;
        labels << video.cameraLabel.value_or(QString());
    }
    // With no videos at all this gives "Camera 1".
    qint64 number = videos + 1;
    const QString prefix = QStringLiteral("camera ");
    for (const QString& label : std::as_const(labels)) {
        // Typed labels count as well: "camera 4 " is the same to a reader as "Camera 4".
        const QString plain = label.simplified();
        if (!plain.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Read as every typed number is: digits only, at most 15, so one past it is in range.
        if (const std::optional<qint64> used = TypedNumber::whole(QStringView(plain).mid(prefix.size())); used && *used > 0)
            number = std::max(number, *used + 1);
    }
    return QStringLiteral("Camera ") + QString::number(number);
}

// Saves a server video for offline use. A local option, a video no longer in the list or a missing
// grant all end in the same message before any loading starts.
QCoro::Task<void> ScoutVideoModel::downloadReviewCopy(Option option) {
    std::optional<MatchVideo> video;
    std::optional<LocalVideoGrant> grant;
    if (!option.isLocal()) {
        const QString videoID = std::get<QString>(option.kind);
        for (const MatchVideo& candidate : std::as_const(m_remoteVideos))
            if (candidate.id == videoID && !video)
                video = candidate;
        if (video)
            grant = co_await m_liveness.guard(offlineGrant());
    }
    if (!video || !grant || !m_store) {
        set(m_failure, std::optional<QString>(QString::fromUtf8(reconnectText)));
        co_return;
    }
    set(m_loading, true);
    set(m_failure, std::optional<QString>());
    QPointer<AppStore> store = m_store;
    std::exception_ptr error;
    try {
        // The video and the grant are copies held by this coroutine, so a refresh that replaces
        // m_remoteVideos does not disturb the download.
        co_await m_liveness.guard(store->reviewCopies().download(*video, *grant));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (!isCancellation(error))
            set(m_failure, std::optional<QString>(APIError::userMessage(error)));
        set(m_loading, false);
        co_return;
    }
    // Builds the options again, so that the video just downloaded can read "Saved for offline".
    if (m_eventID) {
        const QString eventID = *m_eventID;
        co_await refresh(eventID);
    }
    set(m_loading, false);
}
