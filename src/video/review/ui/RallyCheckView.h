#pragma once
// Rally Check: a player watches the AI scouting of one match rally by rally on the match
// video and answers, on a dark screen over the video, who won a rally and whether it
// really ended where the scouting ended it. The screen owns its player and its store;
// it opens from the player's match page and closes itself.
#include "scouting/RallyCheck.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class PlaybackEngine;
class QStackedWidget;
class QTimer;
class RallyCheckStore;
class TrainingVideoPlayback;
class TrainingVideoSurface;
class VideoLoadingOverlay;
class VideoStreamSession;
namespace playermatch {
class PlaybackVideo;
}

// The screen's capsule buttons: glass and outline answers, the filled main action, and
// the plain controls on the dark material of the bars.
class RallyCheckButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { glass, outline, filled, material };
    RallyCheckButton(const QString& text, const QString& symbol, Style style, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    void setSymbol(const QString& symbol);
    // A team's dot before the text: filled with the action colour for the own team, white
    // for the other; none by default.
    void setDot(std::optional<bool> ownTeam);
    std::optional<bool> dot() const { return m_dot; }
    // Drawn at 60 % (a row of answers while one is sent).
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The title as drawn at the button's width: whole while it fits, else cut with "…".
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int extrasWidth() const; // the dot and the symbol before the text, with their gaps
    Style m_style;
    QString m_symbol;
    std::optional<bool> m_dot;
    bool m_dimmed = false;
};

class RallyCheckView : public QWidget {
    Q_OBJECT
public:
    // `engine` plays the video (tests script one); by default the media player.
    RallyCheckView(AppStore& app, QString eventID, QWidget* parent = nullptr, PlaybackEngine* engine = nullptr);
    ~RallyCheckView() override;

    const QString& eventID() const { return m_eventID; }
    RallyCheckStore* store() const { return m_store; }
    TrainingVideoPlayback& playback() const { return *m_playback; }
    std::optional<QString> toast() const { return m_toast.value(); }

    // The own team first: home, away when the player's team is home.
    static QList<RallyCheck::Side> sideOrder(RallyCheck::Side ownSide);
    // "Rally 12 · 3 to check", or "Rally 12" with nothing left to check.
    static QString rallyLine(const RallyCheck::Rally& rally, int ralliesLeft);
    // The finished screen's summary for the tokens earned so far.
    static QString finishedSummary(qint64 tokensEarned);
    // The agreement message when the tokens earned rise from `before` to `after`.
    static std::optional<QString> agreementText(qint64 before, qint64 after);
    // Where "Replay ending" plays from: the latest of 4 s before the end, 3 s before the
    // start and 0.
    static qint64 replayStartMs(const RallyCheck::Rally& rally);
    // Where "Back 3 seconds" plays from: 3 s back, never before the rally's start.
    static qint64 backStartMs(qint64 nowMs, const RallyCheck::Rally& rally);
    // The player's time in whole milliseconds; none when it is not a usable number.
    static std::optional<qint64> wholeMilliseconds(double seconds);

    // The buttons' actions.
    void answerFirstSide();
    void answerCantTell();
    void answerSecondSide();
    void answerOver();
    void wentOn();
    void replayEnding();
    void backThreeSeconds();
    void rallyOver();
    void previousRally();
    void nextRally();
    void watchAgain();
    void tryAgain();
    // Ends the agreement message's wait (its timer calls this).
    void clearToast();

    QStackedWidget* pages() const { return m_pages; }
    QTimer* toastTimer() const { return m_toastTimer; }

signals:
    // "Close" or "Done": whoever shows the screen closes it.
    void dismissRequested();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<void> appear();
    void build();
    QWidget* buildMessagePage();
    QWidget* buildFinishedPage();
    QWidget* buildVideoPage();
    void queueRefresh();
    void refresh();
    void refreshVideoPage();
    void timeChanged();
    void tokensChanged();
    void sendWinner(std::optional<RallyCheck::Side> winner);
    void keep(QCoro::Task<void> task);
    void stopPlayer();
    qint64 nowMs() const;

    AppStore& m_app;
    const QString m_eventID;
    std::unique_ptr<VideoStreamSession> m_streams;
    TrainingVideoPlayback* m_playback;
    std::unique_ptr<playermatch::PlaybackVideo> m_video;
    QPointer<RallyCheckStore> m_store;
    QProperty<std::optional<QString>> m_toast;
    qint64 m_shownTokens = 0;
    double m_lastTime = 0;
    bool m_refreshQueued = false;
    BCViewTasks* m_tasks = nullptr;
    QTimer* m_toastTimer = nullptr;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_startingPage = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_messagePage = nullptr;
    BCTextLabel* m_messageTitle = nullptr;
    BCTextLabel* m_messageBody = nullptr;
    RallyCheckButton* m_tryAgain = nullptr;
    QWidget* m_finishedPage = nullptr;
    BCTextLabel* m_summary = nullptr;
    QWidget* m_videoPage = nullptr;
    TrainingVideoSurface* m_surface = nullptr;
    VideoLoadingOverlay* m_loadingOverlay = nullptr;
    QWidget* m_gradient = nullptr;
    QWidget* m_scoreboard = nullptr;
    BCTextLabel* m_setBadge = nullptr;
    BCTextLabel* m_firstTeam = nullptr;
    BCTextLabel* m_score = nullptr;
    BCTextLabel* m_secondTeam = nullptr;
    BCTextLabel* m_rallyLine = nullptr;
    RallyCheckButton* m_replay = nullptr;
    RallyCheckButton* m_previous = nullptr;
    RallyCheckButton* m_next = nullptr;
    QWidget* m_question = nullptr;
    BCTextLabel* m_questionTitle = nullptr;
    BCTextLabel* m_questionSubtitle = nullptr;
    QWidget* m_answers = nullptr;
    RallyCheckButton* m_answerFirst = nullptr;
    RallyCheckButton* m_answerCantTell = nullptr;
    RallyCheckButton* m_answerSecond = nullptr;
    QWidget* m_endBar = nullptr;
    RallyCheckButton* m_rallyOver = nullptr;
    QWidget* m_toastLayer = nullptr;
    BCTextLabel* m_toastLabel = nullptr;
};
