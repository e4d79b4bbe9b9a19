#pragma once
// The views the scouting screen embeds but does not own the making of: the touch
// log, the rally check strip, the voice strip, the winner prompt, the Rally Call
// field, the theater stage, the video panel and the video itself. One factory, so
// the application plugs the real views in; placeholders() stands in for views
// not built yet. Each placeholder can report a modal of its own.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QProperty>
#include <QWidget>
#include <functional>

class ScoutingVideo;
class VoiceInput;

struct ScoutingScreenParts {
    std::function<QWidget*(ScoutingWorkspace&)> touchLog;
    std::function<QWidget*(ScoutingWorkspace&, const ScoutingWorkspace::RallyCheck&)> rallyCheckStrip;
    std::function<QWidget*(VoiceInput&, std::function<void()> turnOn)> voiceStrip;
    std::function<QWidget*(ScoutingWorkspace&, const ScoutingWorkspace::WinnerQuestion&)> winnerPrompt;
    std::function<QWidget*(ScoutingWorkspace&)> rallyCallField;
    std::function<QWidget*(ScoutingWorkspace&, VoiceInput&, QProperty<bool>* touchLog, std::function<void()> turnOnVoice)>
        theaterStage;
    // `stage` (theater mode) is shown inside the panel, which then fills the content area.
    std::function<QWidget*(ScoutingVideo&, const QString& eventID, bool fills, QWidget* stage)> videoPanel;
    std::function<ScoutingVideo*(QObject* parent)> video;

    static ScoutingScreenParts placeholders();
};

// A stand-in for an embedded view: its name, and a switch for its own modal.
class ScoutingPartPlaceholder : public QWidget {
    Q_OBJECT
public:
    ScoutingPartPlaceholder(const QString& identifier, const QString& title, QWidget* parent = nullptr);
    void setModalOpen(bool open);
};
