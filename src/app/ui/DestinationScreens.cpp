#include "app/ui/DestinationScreens.h"

#include "app/ui/AppStack.h"
#include "app/ui/PlaceholderScreen.h"
#include "events/ui/EventDetailView.h"
#include "scouting/lists/ui/MatchScoutListView.h"
#include "scouting/rally/RallyAnswersRequiredToggle.h"
#include "scouting/ui/ScoutingScreen.h"

#include <QPointer>

#include <QVariant>

// The screens of these destinations and sections arrive with their own areas; until
// then each opens the placeholder. The destination stays on the screen for inspection.
QWidget* destinationScreen(const Destination& destination, AppStore& store) {
    QWidget* screen = nullptr;
    const auto* route = std::get_if<ScoutingRoute>(&destination.payload());
    const auto workspace = route ? std::dynamic_pointer_cast<ScoutingWorkspace>(route->workspace) : nullptr;
    if (destination.kind() == Destination::Case::event) {
        screen = new EventDetailView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::match) {
        ScoutListParts parts = ScoutListParts::shared();
        parts.openScouting = [](QWidget* from, std::shared_ptr<QObject> workspace) {
            AppStack::openDestination(from, Destination::scouting(ScoutingRoute{std::move(workspace)}));
        };
        parts.rallyAnswersSetting = [](AppStore& shown, QWidget* parent) -> QWidget* {
            return new RallyAnswersRequiredToggle(shown, parent);
        };
        screen = new MatchScoutListView(store, destination.identifier(), parts);
    } else if (destination.kind() == Destination::Case::scouting && workspace) {
        ScoutingScreenEnvironment env;
        env.store = &store;
        env.parts = ScoutingScreenParts::standard();
        auto* scouting = new ScoutingScreen(workspace, std::move(env));
        // Leaving pops the stack that shows the screen.
        QPointer<QWidget> self(scouting);
        scouting->setDismiss([self] {
            for (QWidget* w = self; w; w = w->parentWidget())
                if (auto* stack = qobject_cast<AppStack*>(w)) {
                    stack->pop();
                    return;
                }
        });
        screen = scouting;
    } else {
        const bool ranks = destination.kind() == Destination::Case::ranks;
        screen = new PlaceholderScreen(ranks ? QStringLiteral("Ranks") : QString());
    }
    screen->setProperty("destination", Destination::caseName(destination.kind()));
    screen->setProperty("destinationID", destination.identifier());
    return screen;
}

QWidget* sectionScreen(MacSection section, AppStore&) {
    auto* screen = new PlaceholderScreen(section == MacSection::squad ? QStringLiteral("Squad") : QString());
    screen->setProperty("section", MacSections::rawValue(section));
    return screen;
}
