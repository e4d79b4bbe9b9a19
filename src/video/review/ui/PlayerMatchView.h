#pragma once
// A player's page for one match: the Rally Check entry, the match's videos, the
// published scouts with a picker, and the chosen scout's statistics and own touches,
// each of which can jump the page's player (pinned above the page) to its moment in the
// video. The page follows the match's realtime changes and reloads when the window
// becomes active, on refresh (F5) and when the Rally Check closes.
#include "base/async/Cancellation.h"
#include "design/BCPresentation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <memory>

class AppStore;
class BCViewTasks;
class MatchVideoPlayerView;
class PlaybackEngine;
class PlayerMatchStore;
class QDialog;
class QVBoxLayout;
class StudioScreenContent;
class TrainingVideoPlayback;
class VideoStreamSession;
struct MatchVideo;
namespace RallyCheck {
struct Check;
}
namespace PlayerMatch {
struct Scout;
}
namespace playermatch {
class PlaybackVideo;
}

class PlayerMatchView : public QWidget {
    Q_OBJECT
public:
    // `engine` plays the video (tests script one); by default the media player.
    PlayerMatchView(AppStore& store, QString eventID, QWidget* parent = nullptr, PlaybackEngine* engine = nullptr);
    ~PlayerMatchView() override;

    PlayerMatchStore* match() const;
    TrainingVideoPlayback& playback() const;
    // The Rally Check sheet while it is open.
    QDialog* rallyCheckSheet() const { return m_rallyCheckSheet.current(); }
    bool checkingRallies() const { return m_checkingRallies.value(); }
    // Plays the Rally Check screen's video (tests script one); by default the media player.
    std::function<PlaybackEngine*()> rallyCheckEngine;

    // The open rallies: those with a question still asked and not answered by the player.
    static qsizetype openRallyCount(const RallyCheck::Check& check);

    // "1:35 · 1920x1080", "Still uploading", …
    static QString videoStatusText(const MatchVideo& video);
    // "Newest · Scouted in the app · 3 Mar, 18:40".
    static QString scoutLabel(const PlayerMatch::Scout& scout, bool newest);
    // "Home vs Away · 25:20 · scouted by Kim".
    static QString scoutDetailLine(const PlayerMatch::Scout& scout);

    // "Start checking" / "Watch Rally by Rally": stops the page's player and opens the sheet.
    void startRallyCheck();
    // The reload every trigger runs (realtime change, window active, refresh, sheet closed).
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    QWidget* rallyCheckSection();
    QWidget* videosSection();
    QWidget* scoutSection();
    void stopPlayer();
    QString accountID() const;
    QCoro::Task<void> follow(CancellationToken token);
    QDialog* makeRallyCheckSheet();

    AppStore& m_store;
    const QString m_eventID;
    std::unique_ptr<VideoStreamSession> m_streams;
    QPointer<TrainingVideoPlayback> m_playback;
    std::unique_ptr<playermatch::PlaybackVideo> m_player;
    QPointer<PlayerMatchStore> m_match;
    QWidget* m_bar = nullptr;
    MatchVideoPlayerView* m_playerView = nullptr;
    QWidget* m_loadingPage = nullptr;
    StudioScreenContent* m_content = nullptr;
    QWidget* m_sections = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    bool m_renderQueued = false;
    bool m_leaving = false;
    BCViewTasks* m_tasks = nullptr;
    QProperty<bool> m_checkingRallies{false};
    QPropertyNotifier m_checkingNotifier;
    BCFlagPresentation m_rallyCheckSheet;
};
