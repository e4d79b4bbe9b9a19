#pragma once
// Everything theater mode floats over the match video: the score card and the touch log
// button at the top, and at the bottom a panel that follows the Rally Calls being spoken
// (the last one entered with its touches, the next one on its way, a failed one with its
// fixes, the winner question and the voice line). Drawn dark whatever the appearance.
#include "scouting/voice/VoiceInput.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>
#include <functional>

class BCButton;
class QAbstractButton;
class BCPendingIndicator;
class BCSymbolLabel;
class BCTextLabel;
class QHBoxLayout;
class RallyCallEditor;
class BCClampedText;
class RallyListeningPulse;
class RallyWinnerPrompt;
class ScoutTheaterScore;
class TheaterTouchPill;

class ScoutTheaterStage : public QWidget {
    Q_OBJECT
public:
    ScoutTheaterStage(ScoutingWorkspace& workspace, VoiceInput* voice, bool touchLogShown,
                      std::function<void()> turnOnVoice, QWidget* parent = nullptr);

    // The scouting screen shows or hides the touch log beside theater mode.
    void setTouchLogShown(bool shown);
    bool isTouchLogShown() const { return m_touchLogShown; }
    // The Rally Call editor or a touch editor is open.
    bool isModalOpen() const;
    RallyCallEditor* editor() const { return m_editor; }
    QList<TheaterTouchPill*> pills() const { return m_pills; }
    // The waveform's effect while listening.
    RallyListeningPulse* listeningPulse() const { return m_pulse; }

    // "Loading the speech model · 42 %" and the other voice status texts.
    static QString voiceStatusText(const VoiceInputState& state);
    // The secondary part of the words line: at most 30 words before the last, then a space.
    static QString earlierWords(const QList<TimedWord>& words);
    // The words line as drawn: the earlier words and the last one, cut at the head behind
    // "…" so that the whole takes at most two lines of `width` in `font`.
    struct WordsLine {
        QString earlier;
        QString last;
        bool operator==(const WordsLine&) const = default;
    };
    static WordsLine fitWordsLine(const QString& earlier, const QString& last, const QFont& font, int width);

    void closeHeard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    // The touch log button asks the screen to show the touch log.
    void touchLogRequested();
    void modalOpenChanged(bool open);

private:
    void refresh();
    void refreshPills(const std::optional<ScoutingWorkspace::Theater::Entered>& entered);
    void editWords(const RallyCall& call);
    void reportModal();
    void fitWords();

    ScoutingWorkspace& m_workspace;
    QPointer<VoiceInput> m_voice;
    std::function<void()> m_turnOnVoice;
    bool m_touchLogShown;
    QPropertyNotifier m_voiceState;

    ScoutTheaterScore* m_score;
    BCButton* m_touchLogButton;
    QWidget* m_hud;
    QWidget* m_headline;
    QWidget* m_enteredPart;
    BCTextLabel* m_enteredRally;
    QWidget* m_nextPart;
    BCTextLabel* m_nextStatus;
    BCTextLabel* m_nextRally;
    QWidget* m_pillsRow;
    QHBoxLayout* m_pillsLayout;
    QList<TheaterTouchPill*> m_pills;
    QList<QUuid> m_pillIDs;
    QWidget* m_failedRow;
    BCTextLabel* m_failedTitle;
    BCClampedText* m_failedWords;
    QWidget* m_failedButtons;
    BCButton* m_retry;
    BCButton* m_editWords;
    std::optional<RallyCall> m_failedCall;
    QWidget* m_winnerHost;
    RallyWinnerPrompt* m_winner = nullptr;
    QWidget* m_divider;
    QWidget* m_voiceLine;
    BCSymbolLabel* m_waveform;
    RallyListeningPulse* m_pulse;
    BCTextLabel* m_words;
    QString m_heardEarlier;
    QString m_heardLast;
    BCClampedText* m_voiceStatus;
    QAbstractButton* m_closeHeard;
    BCButton* m_tryAgain;
    QPointer<RallyCallEditor> m_editor;
    bool m_lastModal = false;
};
