#pragma once
// The screens that areas built apart reach through seams: the sheet that starts a match
// plan from an event's match plan entry, and the match rating sheet of the desktop calendar
// and its summary pane. Installed once at start-up, before any window is built.
void installScreenSeams();

class AppStore;
// The player of the report touches sheet: the review video over the signed-in store.
// Installed once the store exists; `nullptr` takes it back.
void installReviewVideoSeam(AppStore* store);

// The guest leaderboard the team header opens for a guest team, over the signed-in store.
// Installed once the store exists; `nullptr` takes it back.
void installGuestRanksSeam(AppStore* store);
