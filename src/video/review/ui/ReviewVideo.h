#pragma once
// Plays the match video of one review result at the moment that matters: three seconds
// before its focused touch (or before the rally's first timed touch), from the best video
// of its match (a review copy on this computer, a downloaded one, or the signed stream).
// One scouting video model serves every result, so a result of the same video only seeks
// and streamed segments stay cached between results. The newest request wins.
// Main thread only.
#include "video/ReviewResult.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCTextLabel;
class MatchVideoPlayerView;
class PlaybackEngine;
class QStackedWidget;
class ScoutVideoModel;

class ReviewVideo : public QObject {
    Q_OBJECT
public:
    // The store may be absent (views without one show notices only); it must outlive this.
    explicit ReviewVideo(AppStore* store, QObject* parent = nullptr, PlaybackEngine* engine = nullptr);
    ~ReviewVideo() override;

    static constexpr auto noTimeText =
        "This result has no video time. Touches get one when they’re scouted against the match’s video.";
    static constexpr auto noVideoText = "There’s no video of this match on this device or online yet.";

    ScoutVideoModel& model() const { return *m_model; }
    bool preparing() const { return m_preparing; }
    const std::optional<QString>& notice() const { return m_notice; }
    const std::optional<QString>& source() const { return m_source; }
    // The player has a video to show.
    bool playable() const;

    // Where a result starts, in milliseconds; none without any timed touch.
    static std::optional<qint64> startMs(const ReviewResult& result, bool wholeRally);
    // Plays `result`; a newer play or stop voids this one at its next wait.
    QCoro::Task<void> play(ReviewResult result, bool wholeRally);
    void stop();

Q_SIGNALS:
    void changed();

private:
    void setPreparing(bool preparing);
    void setNotice(std::optional<QString> notice);
    void startAt(qint64 ms);
    bool current(const QUuid& id) const { return m_requestID == id; }

    QPointer<AppStore> m_store;
    ScoutVideoModel* m_model;
    bool m_preparing = false;
    std::optional<QString> m_notice;
    std::optional<QString> m_source;
    QUuid m_requestID = QUuid::createUuid();
};

// The review video's picture: the match video player when a video is loaded, otherwise a
// black 16:9 panel with the loading overlay or the notice.
class ReviewVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit ReviewVideoSurface(ReviewVideo& video, QWidget* parent = nullptr);

    MatchVideoPlayerView* player() const { return m_player; }
    BCTextLabel* noticeLabel() const { return m_notice; }
    QWidget* loadingOverlay() const { return m_loading; }
    bool showsPlayer() const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<ReviewVideo> m_video;
    QStackedWidget* m_states;
    QWidget* m_placeholder;
    MatchVideoPlayerView* m_player;
    BCTextLabel* m_notice;
    QWidget* m_loading;
};
