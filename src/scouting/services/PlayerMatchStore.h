#pragma once
// The store behind a player's page for one match: the event's match videos and
// published scouts, its Rally Check for the viewer, the chosen scout's statistics
// and the viewer's own touches in it; plays a ready match video through the page's
// player and jumps it to one of the touches. Main thread only; one per page.
#include "scouting/PlayerMatchStatistics.h"
#include "scouting/PlayerMatchTouches.h"
#include "scouting/RallyCheck.h"
#include "scouting/services/RallyCheckVideo.h"
#include "video/MatchVideo.h"

#include <QBindable>
#include <QDateTime>
#include <QObject>
#include <QProperty>
#include <QUuid>
#include <exception>
#include <functional>
#include <optional>

class MobileAPI;

class PlayerMatchStore : public QObject {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // The api and the player must outlive the store. Makes no request.
    PlayerMatchStore(QString eventID, MobileAPI* api, MatchVideoPlayer* player, ErrorHandler onError,
                     QObject* parent = nullptr);
    ~PlayerMatchStore() override;

    const QString& eventID() const { return m_eventID; }
    QList<MatchVideo> videos() const { return m_videos.value(); }
    QList<PlayerMatch::Scout> scouts() const { return m_scouts.value(); }
    std::optional<QString> selectedScoutID() const { return m_selectedScoutID.value(); }
    std::optional<PlayerMatch::ScoutDetail> detail() const { return m_detail.value(); }
    std::optional<PlayerMatch::MyTouches> myTouches() const { return m_myTouches.value(); }
    bool loaded() const { return m_loaded.value(); }
    bool loading() const { return m_loading.value(); }
    std::optional<QString> videosError() const { return m_videosError.value(); }
    std::optional<QString> scoutsError() const { return m_scoutsError.value(); }
    std::optional<QString> detailError() const { return m_detailError.value(); }
    std::optional<QString> touchesError() const { return m_touchesError.value(); }
    std::optional<QString> playbackError() const { return m_playbackError.value(); }
    std::optional<QString> jumpError() const { return m_jumpError.value(); }
    std::optional<QString> playingVideoID() const { return m_playingVideoID.value(); }
    std::optional<QString> preparingVideoID() const { return m_preparingVideoID.value(); }
    std::optional<RallyCheck::Check> rallyCheck() const { return m_rallyCheck.value(); }

    QBindable<QList<MatchVideo>> bindableVideos() { return &m_videos; }
    QBindable<QList<PlayerMatch::Scout>> bindableScouts() { return &m_scouts; }
    QBindable<std::optional<QString>> bindableSelectedScoutID() { return &m_selectedScoutID; }
    QBindable<std::optional<PlayerMatch::ScoutDetail>> bindableDetail() { return &m_detail; }
    QBindable<std::optional<PlayerMatch::MyTouches>> bindableMyTouches() { return &m_myTouches; }
    QBindable<bool> bindableLoaded() { return &m_loaded; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QBindable<std::optional<QString>> bindableVideosError() { return &m_videosError; }
    QBindable<std::optional<QString>> bindableScoutsError() { return &m_scoutsError; }
    QBindable<std::optional<QString>> bindableDetailError() { return &m_detailError; }
    QBindable<std::optional<QString>> bindableTouchesError() { return &m_touchesError; }
    QBindable<std::optional<QString>> bindablePlaybackError() { return &m_playbackError; }
    QBindable<std::optional<QString>> bindableJumpError() { return &m_jumpError; }
    QBindable<std::optional<QString>> bindablePlayingVideoID() { return &m_playingVideoID; }
    QBindable<std::optional<QString>> bindablePreparingVideoID() { return &m_preparingVideoID; }
    QBindable<std::optional<RallyCheck::Check>> bindableRallyCheck() { return &m_rallyCheck; }

    // The first listed scout whose id is the selected one.
    std::optional<PlayerMatch::Scout> selectedScout() const;
    // Why the viewer's touches cannot jump to the match video; none when they can or
    // while the touches are not loaded.
    std::optional<QString> jumpUnavailableReason() const;

    // The page load: videos, scouts and Rally Check, then the chosen scout. Returns at
    // once while a load runs.
    QCoro::Task<void> loadSelectedScout();
    // Chooses a listed scout and loads its detail and the viewer's touches.
    QCoro::Task<void> selectScout(QString scoutID);
    // Fetches a stream link for a ready video and starts it at `seconds`.
    QCoro::Task<void> play(MatchVideo video, double seconds);
    // Plays the scout's match video at the touch's video time.
    QCoro::Task<void> jump(PlayerMatch::Touch touch);

    // Overridable in tests: the current time, for the stream link's expiry.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    static QString notReadyText();

signals:
    void videosChanged();
    void scoutsChanged();
    void selectedScoutIDChanged();
    void detailChanged();
    void myTouchesChanged();
    void loadedChanged();
    void loadingChanged();
    void videosErrorChanged();
    void scoutsErrorChanged();
    void detailErrorChanged();
    void touchesErrorChanged();
    void playbackErrorChanged();
    void jumpErrorChanged();
    void playingVideoIDChanged();
    void preparingVideoIDChanged();
    void rallyCheckChanged();

private:
    template <class T> struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    // Every request goes through here: a failure other than a cancellation is
    // reported to the error callback before the operation sees it.
    template <class T> QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> request);
    QCoro::Task<void> runLoad();

    struct Link {
        QString videoID;
        QDateTime expiresAt;
    };

    const QString m_eventID;
    MobileAPI* const m_api;
    MatchVideoPlayer* const m_player;
    const ErrorHandler m_onError;
    std::optional<Link> m_link;
    QUuid m_selectionVersion = QUuid::createUuid();

    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, QList<MatchVideo>, m_videos, &PlayerMatchStore::videosChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, QList<PlayerMatch::Scout>, m_scouts, &PlayerMatchStore::scoutsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_selectedScoutID,
                               &PlayerMatchStore::selectedScoutIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<PlayerMatch::ScoutDetail>, m_detail,
                               &PlayerMatchStore::detailChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<PlayerMatch::MyTouches>, m_myTouches,
                               &PlayerMatchStore::myTouchesChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PlayerMatchStore, bool, m_loaded, false, &PlayerMatchStore::loadedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PlayerMatchStore, bool, m_loading, false, &PlayerMatchStore::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_videosError,
                               &PlayerMatchStore::videosErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_scoutsError,
                               &PlayerMatchStore::scoutsErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_detailError,
                               &PlayerMatchStore::detailErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_touchesError,
                               &PlayerMatchStore::touchesErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_playbackError,
                               &PlayerMatchStore::playbackErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_jumpError,
                               &PlayerMatchStore::jumpErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_playingVideoID,
                               &PlayerMatchStore::playingVideoIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<QString>, m_preparingVideoID,
                               &PlayerMatchStore::preparingVideoIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerMatchStore, std::optional<RallyCheck::Check>, m_rallyCheck,
                               &PlayerMatchStore::rallyCheckChanged)
};
