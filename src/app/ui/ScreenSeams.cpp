#include "app/ui/ScreenSeams.h"

#include "events/desktop/MatchRatingSeam.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/MatchRatingSheet.h"
#include "matches/ui/StartMatchPlanSheet.h"

void installScreenSeams() {
    MatchPlanEntry::setStartSheetBuilder([](AppStore& store, const QString& eventID, QWidget* parent) -> QDialog* {
        return new StartMatchPlanSheet(store, eventID, parent);
    });
    desktopevents::setRatingSheetBuilder([](AppStore& store, const QString& eventID, QWidget* parent) -> QDialog* {
        return new MatchRatingSheet(store, eventID, {}, parent);
    });
}
