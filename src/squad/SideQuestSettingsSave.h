#pragma once
// Saving a team's side-quest settings as a coach changed them: only what this coach changed
// goes over the settings as saved now, and a setting both changed is asked about.
#include "base/FieldMerge.h"
#include "squad/SideQuests.h"

#include <QCoro/QCoroTask>

class MobileAPI;

namespace SideQuests {

// `path` is the settings' route ("teams/<team>/side-quests/settings"). A cancelled question
// sends nothing and ends with CancelledError; the settings as saved after come back.
QCoro::Task<SettingsPayload> saveSettingsEdit(MobileAPI& api, QString path, Settings opened, Settings mine,
                                              fieldmerge::Asker ask);
// The duty types counted as driving, one field for each duty type.
QCoro::Task<SettingsPayload> saveDrivingEdit(MobileAPI& api, QString path, QList<QString> opened, QList<QString> mine,
                                             fieldmerge::Asker ask);

} // namespace SideQuests
