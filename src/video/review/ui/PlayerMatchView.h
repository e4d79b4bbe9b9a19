#pragma once
// A player's page for one match: the Rally Check entry, the match's videos, the
// published scouts with a picker, and the chosen scout's own touches, each of which
// can jump the page's player (pinned above the page) to its moment in the video.
#include <QPointer>
#include <QWidget>
#include <memory>

class AppStore;
class MatchVideoPlayerView;
class PlaybackEngine;
class PlayerMatchStore;
class QVBoxLayout;
class StudioScreenContent;
class TrainingVideoPlayback;
class VideoStreamSession;
struct MatchVideo;
namespace PlayerMatch {
struct Scout;
}

class PlayerMatchView : public QWidget {
    Q_OBJECT
public:
    // `engine` plays the video (tests script one); by default the media player.
    PlayerMatchView(AppStore& store, QString eventID, QWidget* parent = nullptr, PlaybackEngine* engine = nullptr);
    ~PlayerMatchView() override;

    PlayerMatchStore* match() const;
    TrainingVideoPlayback& playback() const;

    // "1:35 · 1920x1080", "Still uploading", …
    static QString videoStatusText(const MatchVideo& video);
    // "Newest · Scouted in the app · 3 Mar, 18:40".
    static QString scoutLabel(const PlayerMatch::Scout& scout, bool newest);
    // "Home vs Away · 25:20 · scouted by Kim".
    static QString scoutDetailLine(const PlayerMatch::Scout& scout);

signals:
    // "Start checking" / "Watch Rally by Rally": the page's player is already stopped.
    void rallyCheckRequested(const QString& eventID);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    QWidget* rallyCheckSection();
    QWidget* videosSection();
    QWidget* scoutSection();
    QWidget* touchesSection();
    void stopPlayer();

    AppStore& m_store;
    const QString m_eventID;
    std::unique_ptr<VideoStreamSession> m_streams;
    QPointer<TrainingVideoPlayback> m_playback;
    struct Player;
    std::unique_ptr<Player> m_player;
    QPointer<PlayerMatchStore> m_match;
    QWidget* m_bar = nullptr;
    MatchVideoPlayerView* m_playerView = nullptr;
    QWidget* m_loadingPage = nullptr;
    StudioScreenContent* m_content = nullptr;
    QWidget* m_sections = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    bool m_renderQueued = false;
};
