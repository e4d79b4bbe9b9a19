#pragma once
// The match video beside one open scout: the event's videos as choices (review copies
// on this computer first, then the server's), the chosen one loaded into the scout's
// player, the scout's link to it, and the renewal of a stream link before it expires.
// It is the scouting screen's ScoutingVideo, so touches are stamped with its time.
//
// Confined to the main thread. `epoch` voids a stream answer or renewal of an older
// selection.
#include "base/async/Liveness.h"
#include "base/async/TaskKeeper.h"
#include "scouting/ui/ScoutingVideo.h"
#include "video/LocalVideoGrant.h"
#include "video/MatchVideo.h"
#include "video/MatchVideoJob.h"
#include "video/VideoStreamSession.h"
#include "video/player/CompositeSource.h"
#include "video/player/TrainingVideoPlayback.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <memory>
#include <variant>

#include "store/AppStore.h"

class ScoutVideoModel : public ScoutingVideo {
    Q_OBJECT
public:
    struct Option {
        // A job on this computer, or a server video.
        std::variant<QUuid, QString> kind;
        QString title;
        QString subtitle;
        bool isReady = false;
        bool operator==(const Option&) const = default;
        bool isLocal() const { return std::holds_alternative<QUuid>(kind); }
        QString id() const;
    };

    static constexpr auto goneText = "That video is gone.";

    // The store may be absent (tests of the screen without one): nothing is listed then.
    explicit ScoutVideoModel(AppStore* store, QObject* parent = nullptr, PlaybackEngine* engine = nullptr);
    ~ScoutVideoModel() override;

    TrainingVideoPlayback& playback() const { return *m_playback; }
    // The player's own stream session: streams go through its local proxy.
    VideoStreamSession& streamSession() { return m_streams; }
    AppStore* store() const { return m_store; }
    const QList<Option>& options() const { return m_options; }
    // One entry per job of the event, then the server's videos: where originals may be linked.
    const QList<Option>& originalOptions() const { return m_originalOptions; }
    const std::optional<QString>& playingTitle() const { return m_playingTitle; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& videoFailure() const { return m_failure; }
    const std::optional<QString>& availability() const { return m_availability; }
    const std::optional<QString>& eventID() const { return m_eventID; }
    const QList<MatchVideo>& remoteVideos() const { return m_remoteVideos; }

    // Waits before a renewal; replaceable in tests.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    Sleep sleep;
    // The clock a stream link's expiry is read on: the app's, the one the server's times
    // are compared with everywhere else (the system clock without a store).
    std::function<QDateTime()> now = [this] { return m_store ? m_store->now() : QDateTime::currentDateTimeUtc(); };

    QCoro::Task<void> refresh(QString eventID);
    QCoro::Task<void> select(Option option);
    // Starts the option linked to the scout unless a video already plays without failure.
    QCoro::Task<void> resumeAssociated();
    std::optional<QString> linkedVideoID() const;

    // --- Files on this computer ---------------------------------------------------------
    static constexpr auto mismatchText = "Choose the original files imported for that camera, in the same order.";
    static constexpr auto unreadablePrefix = "Couldn’t read those files. ";
    static constexpr auto reconnectText = "Reconnect to confirm access before downloading this Review Copy.";
    static constexpr auto originalsTitle = "Original files";
    // Measures the files, in order, into one timeline; throws the first unreadable file's
    // error. Replaceable in tests; the default asks ffprobe of each file.
    using Compose = std::function<QCoro::Task<CompositeSource>(QList<QUrl>)>;
    Compose compose;
    static QCoro::Task<CompositeSource> composition(QList<QUrl> files);
    // Plays picked (or bookmarked) camera files as one video, linked to `option`'s video.
    QCoro::Task<void> openOriginals(QList<QUrl> files, std::optional<Option> option, QString eventID);
    // Registers the files as a new camera of the event and opens them at once.
    QCoro::Task<void> addCamera(QList<QUrl> files, QString eventID);
    // The new camera's label: "Camera " and a number past the count of the event's videos
    // (its jobs, those uploaded and given up on this computer too, and the server's videos
    // no job stands for) and past every "Camera n" in use, so labels count up and never repeat.
    static QString nextCameraLabel(const QList<MatchVideoJob>& eventJobs, const QList<MatchVideo>& serverVideos);
    // Saves a server video's review copy for offline scouting; it does not play it.
    QCoro::Task<void> downloadReviewCopy(Option option);
    bool isAssociated(const Option& option) const;
    // The files whose access this model holds while their composition may play.
    const QList<QUrl>& scoped() const { return m_scoped; }
    void releaseScopedAccess();
    // The grant under which this event's downloaded review copies may be used.
    QCoro::Task<std::optional<LocalVideoGrant>> offlineGrant();
    static std::chrono::milliseconds renewalWait(const QDateTime& expiresAt, const QDateTime& now);

    // --- ScoutingVideo --------------------------------------------------------------
    double duration() const override { return m_playback->duration(); }
    std::optional<QString> failure() const override;
    bool isPlaying() const override { return m_playback->playing(); }
    double currentSeconds() const override;
    double rate() const override { return m_playback->playing() ? m_playback->speed() : 0; }
    void seek(double seconds) override { m_playback->seek(seconds); }
    void togglePlayback() override { m_playback->togglePlayback(); }
    void pause() override { m_playback->pause(); }
    void stop() override;
    TheaterVideoSource* theaterSource() override;

Q_SIGNALS:
    void modelChanged();

private:
    template <class T> void set(T& field, T value) {
        if (field == value)
            return;
        field = std::move(value);
        emit modelChanged();
    }
    QCoro::Task<void> playFile(QUrl url, QString title);
    // Ends a pending stream renewal and voids late stream answers.
    void voidRenewal();
    QCoro::Task<Option> remoteOption(MatchVideo video);
    static bool grantMatches(const LocalVideoGrant& grant, const AppStore& store, const std::optional<QString>& eventID);
    void updateAvailability();
    void cancelRenewal();
    static QCoro::Task<void> renew(QPointer<ScoutVideoModel> self, Option option, QUuid epoch,
                                   std::chrono::milliseconds wait, Sleep sleeper, CancellationToken cancel);

    QPointer<AppStore> m_store;
    VideoStreamSession m_streams;
    TrainingVideoPlayback* m_playback;
    QList<Option> m_options;
    QList<Option> m_originalOptions;
    std::optional<QString> m_playingTitle;
    bool m_loading = false;
    std::optional<QString> m_failure;
    std::optional<QString> m_availability;
    std::optional<QString> m_eventID;
    QList<MatchVideo> m_remoteVideos;
    QUuid m_epoch = QUuid::createUuid();
    std::shared_ptr<CancellationSource> m_renewal; // the running renewal's switch
    TaskKeeper m_keeper;
    std::unique_ptr<TheaterVideoSource> m_theater;
    QList<QUrl> m_scoped;
    bool m_wasPlaying = false;
    double m_lastRate = 0;
    Liveness m_liveness;
};
