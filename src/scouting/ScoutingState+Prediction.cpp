/*
 * Predicts the next touch from the rally's last touch, the serving side and the player in its
 * first slot.
 */
#include "scouting/ScoutingState.h"

std::optional<ScoutTouchPrediction> ScoutingState::nextTouch() const {
    if (!setInProgress())
        return std::nullopt;
    // Stays empty before a rally's first touch.
    std::optional<ScoutTouch> last;
    if (current->rallyStart < touches.size())
        last = touches.constLast();
    const SideCourt& serving = current->court(current->servingSide);
    std::optional<ScoutPlayer> server;
    if (!serving.lineup.slots_.isEmpty())
        server = serving.lineup.slots_.constFirst();
    return ScoutTouch::prediction(last, current->servingSide, server);
}
