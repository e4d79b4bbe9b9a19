#pragma once
// The views the scouting screen embeds but does not own the making of: the touch
// log, the rally check strip, the voice strip, the winner prompt, the Rally Call
// field, the theater stage, the video panel and the video itself. One factory:
// standard() makes the application's views; placeholders() gives named stand-ins
// (tests that look at the screen alone). A part reports a modal of its own through
// ScoutingModalKey.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QProperty>
#include <QWidget>
#include <functional>

class ScoutingVideo;
class VoiceInput;

struct ScoutingScreenParts {
    std::function<QWidget*(ScoutingWorkspace&)> touchLog;
    std::function<QWidget*(ScoutingWorkspace&, const ScoutingWorkspace::RallyCheck&)> rallyCheckStrip;
    // Hands the shown strip the current rally; without it the strip is made again.
    std::function<void(QWidget* strip, const ScoutingWorkspace::RallyCheck&)> updateRallyCheckStrip;
    std::function<QWidget*(VoiceInput&, std::function<void()> turnOn)> voiceStrip;
    std::function<QWidget*(ScoutingWorkspace&, const ScoutingWorkspace::WinnerQuestion&)> winnerPrompt;
    std::function<QWidget*(ScoutingWorkspace&)> rallyCallField;
    std::function<QWidget*(ScoutingWorkspace&, VoiceInput&, QProperty<bool>* touchLog, std::function<void()> turnOnVoice)>
        theaterStage;
    // `stage` (theater mode) is shown inside the panel, which then fills the content area.
    std::function<QWidget*(ScoutingVideo&, const QString& eventID, bool fills, QWidget* stage)> videoPanel;
    std::function<ScoutingVideo*(QObject* parent)> video;

    // The rally views of the scout; the video and its panel stay the unloaded form
    // until a player exists (theater mode then shows the stage over an empty picture).
    static ScoutingScreenParts standard();
    static ScoutingScreenParts placeholders();
};

// A stand-in for an embedded view: its name, and a switch for its own modal.
class ScoutingPartPlaceholder : public QWidget {
    Q_OBJECT
public:
    ScoutingPartPlaceholder(const QString& identifier, const QString& title, QWidget* parent = nullptr);
    void setModalOpen(bool open);
};
