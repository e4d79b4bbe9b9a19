#pragma once
// What a scouting screen hands to the "Scout" menu and to the scouting keys: the
// workspace, the video, the voice input, the theater flags and whether entry and
// video commands may run now. The screen withdraws them while one of its sheets,
// confirmations or a part's modal is open, which turns every scouting key off.
#include "scouting/ScoutingShortcut.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class ScoutingVideo;
class ScoutingWorkspace;
class TaskKeeper;
class VoiceInput;

class QAction;

struct ScoutingControls {
    ScoutingWorkspace* workspace = nullptr;
    ScoutingVideo* video = nullptr;
    bool inputsEnabled = false;
    bool videoEnabled = false;
    VoiceInput* voice = nullptr;
    QProperty<bool>* theater = nullptr;
    QProperty<bool>* theaterTouchLog = nullptr;
    // Keeps the voice toggle running after the key that started it.
    TaskKeeper* tasks = nullptr;
    // The screen's own commands (its More menu's: substitution, corrections, the remote,
    // reopening, marking done, deleting), listed in the window's Scout menu too.
    QList<QAction*> screenActions;

    // Runs a shortcut's action now; refusals land in the workspace's failure text.
    void perform(const ScoutingShortcut& shortcut) const;
    // Whether an action may run now.
    bool isEnabled(const ScoutingShortcut::Action& action) const;
};

// The scouting screens that publish controls. The focused one is the visible
// screen in the active window; the menu and the keys ask for it at key time.
namespace ScoutingControlsRegistry {
using Provider = std::function<std::optional<ScoutingControls>()>;
void add(QWidget* screen, Provider provider);
void remove(QWidget* screen);
// The controls of the focused screen, with that screen; none without one.
std::optional<ScoutingControls> focused(QWidget** screen = nullptr);
} // namespace ScoutingControlsRegistry
