#include "app/ui/DestinationScreens.h"

#include "app/ui/PlaceholderScreen.h"
#include "events/ui/AttendanceView.h"
#include "events/ui/EventDetailView.h"

#include <QVariant>

// The screens of these destinations and sections arrive with their own areas; until
// then each opens the placeholder. The destination stays on the screen for inspection.
QWidget* destinationScreen(const Destination& destination, AppStore& store) {
    QWidget* screen = nullptr;
    if (destination.kind() == Destination::Case::event) {
        screen = new EventDetailView(store, destination.identifier());
    } else if (destination.kind() == Destination::Case::attendance) {
        screen = new AttendanceView(store, destination.identifier());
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
