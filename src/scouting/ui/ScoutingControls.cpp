/*
 * Turns a scouting shortcut into a call on the workspace, the video, the voice input or the
 * theater flags, and keeps the list of screens that offer such controls. A caller gets the
 * controls from the registry's focused(), may ask isEnabled, then calls perform. perform doesn't
 * consult isEnabled: it repeats only some of the conditions, so a caller that wants the full gate
 * has to ask first. The registry holds providers rather than controls, so each query is answered
 * from the screen's state at that moment.
 */
#include "scouting/ui/ScoutingControls.h"

#include "base/async/TaskKeeper.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/ui/ScoutingVideo.h"
#include "scouting/voice/ScoutSpokenNames.h"
#include "scouting/voice/VoiceInput.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace {

QString controlsDigitAfterQualityText(bool zones) {
    return zones ? QStringLiteral("A number after the Quality is a zone, not the player. Choose the player in the "
                                  "player menu (Tab to it, then Space).")
                 : QStringLiteral("A number after the Quality doesn\u2019t choose the player. Choose the player in the "
                                  "player menu (Tab to it, then Space).");
}

} // namespace

// Answers from the workspace's present state and changes nothing. Most touch and rally commands
// also need a scout read from the video.
bool ScoutingControls::isEnabled(const ScoutingShortcut::Action& action) const {
    using A = ScoutingShortcut::Action;
    // Without a workspace every action is off, even the theater switches that don't use one.
    if (!workspace)
        return false;
    const MatchScoutDraft draft = workspace->draft();
    const bool isDraft = draft.status == MatchScoutDraft::Status::draft;
    const bool videoRead = draft.record.readFromVideo.value_or(false);
    switch (action.kind) {
    case A::input: return inputsEnabled;
    case A::video: return videoEnabled;
    // Still allowed with entry disabled, as long as a touch is being edited.
    case A::switchTeam: return inputsEnabled || workspace->touchEdit().has_value();
    case A::toggleVoice: return voice && isDraft && workspace->library().rallyCallsAvailable() == true;
    case A::closeRallyCall: return inputsEnabled && !workspace->openRallyCall().isEmpty();
    case A::toggleTheater: return theater != nullptr;
    case A::toggleTouchLog: return theater && theaterTouchLog && theater->value();
    case A::previousTouch:
    case A::nextTouch: return workspace->isCheckingDraft();
    case A::replayTouch: {
        if (!videoRead)
            return false;
        // The touch under edit takes precedence over the selected one. Whichever is found must
        // carry a video time, since replaying needs a place to start.
        auto touch = workspace->editedTouch();
        if (!touch)
            touch = workspace->selectedTouch();
        return touch && touch->videoTimeMs.has_value();
    }
    case A::deleteTouch: return videoRead && isDraft && workspace->touchEdit().has_value();
    // Unlike deleting, this is refused while the edit still stands at the player step.
    case A::addTouchAfter:
        return videoRead && isDraft && workspace->touchEdit().has_value() &&
               workspace->step().value != ScoutingStep::player;
    case A::previousRally:
    case A::nextRally: return videoRead && isDraft && workspace->currentRallyCheck().has_value();
    case A::keepPoint: return videoRead && workspace->currentRallyHasGuessedWinner();
    case A::pointToOwnTeam:
    case A::pointToOpponent: return videoRead && workspace->currentRallyNeedsWinner();
    }
    return false;
}

void ScoutingControls::perform(const ScoutingShortcut& shortcut) const {
    using A = ScoutingShortcut::Action;
    using K = ScoutingShortcut::Key;
    if (!workspace)
        return;
    ScoutingWorkspace& ws = *workspace;
    const A& action = shortcut.action;
    switch (action.kind) {
    case A::input: {
        QChar character;
        // Named keys are mapped to the control characters that ScoutingInput parses; a key kind
        // not listed here ends the command before the workspace is touched.
        switch (shortcut.key.kind) {
        case K::character: character = shortcut.key.ch; break;
        case K::return_: character = QLatin1Char('\r'); break;
        case K::delete_: character = QChar(127); break;
        case K::space: character = QLatin1Char(' '); break;
        default: return;
        }
        const auto input = ScoutingInput::fromCharacter(character);
        if (!input)
            return;
        // A number typed once the Quality is chosen is no shirt number: with the panel still
        // asking for the player, the screen says why the player stays unchosen.
        const PendingTouch before = ws.pending();
        // Worked out before the input is applied, because the input may change both the step and
        // the pending touch. Example: own side, Quality chosen, step at player, then 7 is typed:
        // true. The same 7 during a touch edit, or for the opponent's touch, gives false.
        const bool asksPlayer = std::holds_alternative<ScoutingInput::Digit>(input->value) && !ws.touchEdit() &&
                                ws.step().value == ScoutingStep::player && before.quality.has_value() &&
                                before.side == ws.draft().record.ownSide;
        ws.input(*input);
        // A failure set by the input itself is kept rather than overwritten. The wording follows
        // the skill pending before the key.
        if (asksPlayer && !ws.failure() && ws.step().value == ScoutingStep::player)
            ws.bindableFailure().setValue(controlsDigitAfterQualityText(takesZones(before.skill)));
        return;
    }
    case A::video: {
        if (!video || !video->isUsable() || !action.videoValue)
            return;
        // A skip seeks to a target computed from the current position, the skip's seconds and the
        // duration; any other video command toggles playback.
        if (const auto* skip = std::get_if<ScoutingVideoCommand::Skip>(&action.videoValue->value))
            video->seek(ScoutingVideoCommand::skipTarget(video->currentSeconds(), skip->seconds, video->duration()));
        else
            video->togglePlayback();
        return;
    }
    case A::toggleVoice: {
        if (!voice)
            return;
        const QStringList names = spokenNames(ws.draft().record);
        QCoro::Task<void> task = voice->toggle(names);
        if (tasks)
            tasks->keep(std::move(task));
        return;
    }
    case A::closeRallyCall: {
        // A copy, so that the comparison after closing is still against the words that were handed
        // in.
        const QList<TimedWord> words = ws.openRallyCall();
        if (words.isEmpty())
            return;
        // Reads the draft afresh at each call, and a draft without a list counts as 0. With 2
        // calls before, 3 afterwards means the close was accepted, while 2 means it was refused.
        const auto callCount = [&ws] { return ws.draft().rallyCalls.value_or(QList<RallyCall>{}).size(); };
        const qsizetype before = callCount();
        ws.closeRallyCall(words);
        // The heard words are emptied only when they became a Rally Call; a refused
        // close keeps them to be closed again.
        if (callCount() > before && ws.openRallyCall() == words)
            ws.bindableOpenRallyCall().setValue({});
        return;
    }
    case A::toggleTheater:
        if (theater)
            theater->setValue(!theater->value());
        return;
    case A::toggleTouchLog:
        if (theaterTouchLog)
            theaterTouchLog->setValue(!theaterTouchLog->value());
        return;
    case A::switchTeam: ws.switchEntrySide(); return;
    case A::previousRally: ws.checkPreviousRally(); return;
    case A::nextRally: ws.checkNextRally(); return;
    case A::keepPoint: {
        if (!ws.currentRallyHasGuessedWinner())
            return;
        const auto rally = ws.currentRallyCheck();
        if (!rally || rally->touches.isEmpty() || !rally->touches.last().pointWinner)
            return;
        // The guessed winner sits on the rally's last touch, while the rally is named to the
        // session by its first touch's id. Setting the same winner again through mutate is how the
        // guess is confirmed.
        const ScoutSide winner = *rally->touches.last().pointWinner;
        const QUuid first = rally->touches.first().id;
        ws.mutate([&ws, first, winner] { ws.session().setRallyWinner(first, winner); });
        return;
    }
    case A::pointToOwnTeam: ws.setCurrentRallyWinner(ws.draft().record.ownSide); return;
    case A::pointToOpponent: ws.setCurrentRallyWinner(otherSide(ws.draft().record.ownSide)); return;
    case A::previousTouch: ws.stepTouch(-1); return;
    case A::nextTouch: ws.stepTouch(1); return;
    case A::replayTouch: ws.playCurrentTouch(); return;
    case A::deleteTouch: ws.deleteEditedTouch(); return;
    case A::addTouchAfter: ws.saveTouchEditAndInsertAfter(); return;
    }
}

namespace {

struct ScoutingControlsEntry {
    // Becomes null when the widget is destroyed, so a screen that never called remove leaves a
    // stale entry, not a dangling pointer.
    QPointer<QWidget> screen;
    ScoutingControlsRegistry::Provider provider;
};

QList<ScoutingControlsEntry>& scoutingControlsEntries() {
    // Created on first use, so it doesn't depend on the initialization order of other statics.
    static QList<ScoutingControlsEntry> entries;
    return entries;
}

} // namespace

namespace ScoutingControlsRegistry {

void add(QWidget* screen, Provider provider) {
    // Keeps one entry per screen: adding it again replaces its provider and moves it to the end.
    remove(screen);
    scoutingControlsEntries().append({screen, std::move(provider)});
}

void remove(QWidget* screen) {
    auto& entries = scoutingControlsEntries();
    // Also sweeps out entries whose screen is already gone.
    entries.removeIf([screen](const ScoutingControlsEntry& e) { return !e.screen || e.screen == screen; });
}

std::optional<ScoutingControls> focused(QWidget** screen) {
    QWidget* active = QApplication::activeWindow();
    // The first match in order of adding wins. With no active window nothing matches, and the
    // caller's screen pointer is left as it was.
    for (const auto& entry : std::as_const(scoutingControlsEntries())) {
        if (!entry.screen || !entry.screen->isVisible() || entry.screen->window() != active)
            continue;
        if (screen)
            *screen = entry.screen;
        // The search ends here even if the provider returns none, so a screen that withdraws its
        // controls isn't replaced by another, and the caller still learns which screen it was.
        return entry.provider();
    }
    return std::nullopt;
}

} // namespace ScoutingControlsRegistry
