#include "app/ui/PhaseScreens.h"

#include "account/SignInView.h"
#include "app/ui/PlaceholderScreen.h"

namespace PhaseScreens {

QWidget* signIn(AppStore& store) {
    return new SignInView(store);
}
QWidget* accountDeleted(AppStore&) { return new PlaceholderScreen; }
QWidget* memberTakeover(AppStore&) { return new PlaceholderScreen; }
QWidget* guestRoot(AppStore&) { return new PlaceholderScreen; }
QWidget* offlineMatchScouts(AppStore&) { return new PlaceholderScreen; }
QWidget* claimSheet(AppStore&) { return new PlaceholderScreen; }
// The approval screen is not built: nothing here can approve a sign-in.
QWidget* webSignIn(AppStore&, const QString&) { return new PlaceholderScreen; }
QWidget* offlineVideo(AppStore&) { return new PlaceholderScreen; }
QWidget* matchRating(AppStore&, const QString&) { return new PlaceholderScreen; }
QWidget* accountSheet(AppStore&) { return new PlaceholderScreen; }
QWidget* devices(AppStore&) { return new PlaceholderScreen; }
QWidget* deleteAccount(AppStore&) { return new PlaceholderScreen; }
QWidget* deleteTeam(AppStore&, const QString&) { return new PlaceholderScreen; }
QWidget* languagePicker(AppStore&) { return nullptr; }

} // namespace PhaseScreens
