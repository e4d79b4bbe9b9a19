#pragma once
// The screens of the root view that other areas provide. Each is built here, in one
// place, so a finished screen replaces its placeholder with a one-line change.
#include "video/LocalVideoGrant.h"

#include <QString>
#include <functional>

class AppStore;
class QWidget;

namespace PhaseScreens {
QWidget* signIn(AppStore& store);
QWidget* accountDeleted(AppStore& store);
QWidget* memberTakeover(AppStore& store);
QWidget* guestRoot(AppStore& store);
// The scouts of a video grant's event while the server cannot be reached; `onClose`
// leaves the screen.
QWidget* offlineMatchScouts(AppStore& store, const LocalVideoGrant& grant, std::function<void()> onClose);
// Sheet contents.
QWidget* claimSheet(AppStore& store);
QWidget* webSignIn(AppStore& store, const QString& code);
// The training attempts of the grant's event kept on this computer.
QWidget* offlineVideo(AppStore& store, const LocalVideoGrant& grant);
QWidget* accountSheet(AppStore& store);
QWidget* devices(AppStore& store);
QWidget* notifications(AppStore& store);
QWidget* deleteAccount(AppStore& store);
QWidget* deleteTeam(AppStore& store, const QString& teamID);
// The language picker of the settings window; null until it exists.
QWidget* languagePicker(AppStore& store);
} // namespace PhaseScreens
