#pragma once
// The one place where a destination, or a desktop section, becomes a screen. Every call
// builds a fresh screen in its initial state; screens read the store themselves.
#include "app/ui/DesktopSection.h"
#include "app/ui/Navigation.h"

class AppStore;
class QWidget;

QWidget* destinationScreen(const Destination& destination, AppStore& store);
QWidget* sectionScreen(DesktopSection section, AppStore& store);
