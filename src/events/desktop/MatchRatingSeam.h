#pragma once
// How the desktop event screens open a player's rating sheet for a match. The match
// ratings area installs its sheet; until then the sheet says the screen is not there yet.
#include <QString>
#include <functional>

class AppStore;
class QDialog;
class QWidget;

namespace desktopevents {

// Builds the rating sheet of the match `eventID` (not yet opened), parented to `parent`.
using RatingSheetBuilder = std::function<QDialog*(AppStore&, const QString& eventID, QWidget* parent)>;
void setRatingSheetBuilder(RatingSheetBuilder builder);
// Builds and opens the sheet; it deletes itself when closed.
QDialog* openRatingSheet(AppStore& store, const QString& eventID, QWidget* parent);

} // namespace desktopevents
