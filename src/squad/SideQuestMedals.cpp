/*
 * Makes display texts for quests and medals: quest titles are fixed here, while medal names derive
 * from the coding table.
 */
#include "squad/SideQuestMedals.h"

namespace SideQuests {

QString title(Quest quest) {
    switch (quest) {
    case Quest::scout:
        return QStringLiteral("Scout");
    case Quest::helper:
        return QStringLiteral("Helper");
    case Quest::driver:
        return QStringLiteral("Driver");
    case Quest::referee:
        return QStringLiteral("Referee");
    }
    return {};
}

QString displayName(Medal medal) {
    QString text = coding::raw(medal);
    // Indexing an empty string would be out of range.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace SideQuests
