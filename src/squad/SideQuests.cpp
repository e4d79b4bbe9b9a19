/*
 * Holds the logic behind the side-quest models: wording for packs, selection over a board's packs
 * and progress, and access to the settings switches by quest. Pack titles build on unit here and
 * on the shared quest and medal names.
 */
#include "squad/SideQuests.h"

namespace SideQuests {

QString unit(Quest quest, qint64 count) {
    const bool one = count == 1;
    switch (quest) {
    case Quest::scout:
        return one ? QStringLiteral("answer") : QStringLiteral("answers");
    case Quest::helper:
        return one ? QStringLiteral("duty") : QStringLiteral("duties");
    case Quest::driver:
        return one ? QStringLiteral("drive") : QStringLiteral("drives");
    case Quest::referee:
        return one ? QStringLiteral("match") : QStringLiteral("matches");
    }
    return {};
}

// A medal takes precedence over the step: helper with gold gives "Helper Gold", while helper at
// step 1 without a medal gives "Helper · 1 duty".
QString Pack::title() const {
    if (medal)
        return SideQuests::title(quest) + u' ' + displayName(*medal);
    return SideQuests::title(quest) + QStringLiteral(" · ") + QString::number(step) + u' ' + unit(quest, step);
}

QList<Pack> Board::unopenedPacks() const {
    QList<Pack> out;
    for (const Pack& pack : packs)
        if (!pack.isOpened())
            out.append(pack);
    return out;
}

// Quests without a next step are skipped, so the result is empty when none has one. Counts 3 of 5
// and 9 of 10 leave 2 and 1, so the second wins.
std::optional<std::pair<Progress, qint64>> Board::nearestStep() const {
    std::optional<std::pair<Progress, qint64>> nearest;
    for (const Progress& progress : quests) {
        if (!progress.next)
            continue;
        const qint64 remainder = progress.next->at - progress.count;
        // The strict comparison keeps the earlier quest on a tie.
        if (!nearest || remainder < nearest->second)
            nearest = std::pair{progress, remainder};
    }
    return nearest;
}

bool Settings::isOn(Quest quest) const {
    switch (quest) {
    case Quest::scout: return scout;
    case Quest::helper: return helper;
    case Quest::driver: return driver;
    case Quest::referee: return referee;
    }
    return false;
}

// A value outside the four quests changes nothing, matching isOn, which returns false for it.
void Settings::setOn(Quest quest, bool on) {
    switch (quest) {
    case Quest::scout: scout = on; break;
    case Quest::helper: helper = on; break;
    case Quest::driver: driver = on; break;
    case Quest::referee: referee = on; break;
    }
}

} // namespace SideQuests
