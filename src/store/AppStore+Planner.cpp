// The planner store of a training.
#include "store/TrainingPlannerFactory.h"

#include "planner/store/DrillLibraryStore.h"
#include "planner/store/TrainingPlannerStore.h"
#include "api/APIError.h"
#include "store/AppStore.h"

#include <QPointer>

// Builds the planner of one training, with drafts stored per server address, user, team and
// training, and a callback that reports an expired session to the app store. Without a bootstrap,
// an active team or a training of that team the result is null. trainingForPlanning passes the
// store's events and past events on to its overload.
std::shared_ptr<TrainingPlannerStore> makeTrainingPlanner(AppStore& store, const Event& training) {
    const auto boot = store.bootstrap();
    const auto team = store.activeTeam();
    if (!boot || !team || !training.teamId || *training.teamId != team->id)
        return nullptr;
    MobileAPI& api = store.api();
    auto storage = std::make_shared<FilePlannerDraftStorage>(store.matchScoutRoot(), api.baseURL().toString(),
                                                             boot->user.id, team->id, training.id);
    // The callback can outlive the store, and QPointer then reads as null.
    QPointer<AppStore> central(&store);
    // An expiry reported after the scope has changed is ignored, so an old planner cannot end a
    // newer session.
    const QUuid madeIn = store.scope();
    auto onExpired = [central, madeIn] {
        if (central && central->scope() == madeIn)
            central->handleSessionExpiry(std::make_exception_ptr(APIError::sessionExpired()));
    };
    auto planner = TrainingPlannerStore::make(training.id, team->id, &api, std::move(storage), std::move(onExpired));
    planner->planName = training.title;
    return planner;
}

std::optional<std::pair<Event, bool>> trainingForPlanning(const AppStore& store) {
    return trainingForPlanning(store.events(), store.pastEvents());
}
