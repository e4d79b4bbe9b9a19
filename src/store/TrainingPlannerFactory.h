#pragma once
// The planner store of a training, made from the central store's session.
#include "records/Event.h"

#include <memory>
#include <optional>
#include <utility>

class AppStore;
class TrainingPlannerStore;

// A new planner store for a training of the active team, with this account's draft file
// for the training; none before the bootstrap, without an active team or for another
// team's event. An expired session reported by the planner ends the session only while
// the team scope is still the one it was made in.
std::shared_ptr<TrainingPlannerStore> makeTrainingPlanner(AppStore& store, const Event& training);

// The training the drill library plans for: the earliest coming training of the
// central store's events (true), else the latest past one (false).
std::optional<std::pair<Event, bool>> trainingForPlanning(const AppStore& store);
