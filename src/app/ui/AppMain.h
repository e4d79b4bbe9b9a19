#pragma once
// The application's start-up, from the QApplication to the end of its event loop: error
// tracking first, then the application (software updates, the origins and the service
// graph, the windows). A second start hands its link to the running instance.
//
// With BRINDLECOT_EXIT_AFTER_FIRST_PAINT set (the start-up benchmarks), it prints
// "first-paint-ms <ms since `started`>" once the main window's first paint has ended (with
// the value "signIn", the sign-in view's; with "calendar", the paint of the calendar whose
// rows in view show their answer counts) and quits.
#include "app/ui/BrindlecotApp.h"

#include <QElapsedTimer>

// Makes the program's settings file (and its folder) this user's alone, as every other
// file the program keeps: 0600 in a 0700 folder, before anything is written to it; and the
// file dialogs' settings file beside it (the last folder visited) 0600 too; and the media
// framework's folder in the cache folder 0700.
void keepSettingsUserOnly();

// `version` is the program's short version (what error reports carry).
int runBrindlecot(int argc, char** argv, QElapsedTimer started, const QString& version,
                  BrindlecotApp::Overrides overrides = {});
