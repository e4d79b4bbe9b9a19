#pragma once
// The one-line status of voice input on the scouting screen: preparing the speech
// model, asking for or refused the microphone, listening with the latest words, or
// failed with a way to try again.
#include "scouting/voice/VoiceInput.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>
#include <functional>

class BCButton;
class BCPendingIndicator;
class BCSymbolLabel;
class BCTextLabel;
class QProgressBar;
class RallyListeningPulse;

class ScoutVoiceStrip : public QWidget {
    Q_OBJECT
public:
    ScoutVoiceStrip(VoiceInput* voice, std::function<void()> turnOn, QWidget* parent = nullptr);

    // The last 24 heard words joined by single spaces.
    static QString recentWords(const QList<SpokenWord>& transcript);
    // The progress as a whole per-cent figure in the current locale's form ("43%", "43 %").
    static QString percentText(double progress);

    QSize minimumSizeHint() const override;
    // The waveform's effect while listening.
    RallyListeningPulse* listeningPulse() const { return m_pulse; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitTexts();

    QPointer<VoiceInput> m_voice;
    std::function<void()> m_turnOn;
    QPropertyNotifier m_stateNotifier;
    QPropertyNotifier m_transcriptNotifier;

    BCSymbolLabel* m_symbol;
    BCTextLabel* m_text;
    QProgressBar* m_progress;
    BCTextLabel* m_percent;
    BCTextLabel* m_languageNotice; // the speech is heard in another language than the scout's
    BCPendingIndicator* m_spinner;
    BCButton* m_tryAgain;
    RallyListeningPulse* m_pulse;
    QString m_fullText;
    bool m_cutAtHead = false;
};
