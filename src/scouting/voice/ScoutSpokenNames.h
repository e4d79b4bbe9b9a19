#pragma once
#include "scouting/ScoutRecord.h"

#include <QStringList>

// The roster's first names as the voice input listens for them: trimmed of
// spaces and tabs, blank ones skipped, and of names equal but for case only the
// first, in roster order.
QStringList spokenNames(const ScoutRecord& record);
