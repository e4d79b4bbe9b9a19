/*
 * Rotates a copy of a lineup, leaving the original unchanged, and checks a lineup's shirt numbers.
 */
#include "scouting/ScoutLineup.h"
#include <QSet>

ScoutLineup ScoutLineup::rotated() const {
    ScoutLineup out = *this;
    // takeFirst() requires a non-empty list.
    if (!out.slots_.isEmpty())
        out.slots_.append(out.slots_.takeFirst());
    return out;
}

bool ScoutLineup::isValid() const {
    if (slots_.size() != 6)
        return false;
    // Duplicates collapse: 1, 2, 3, 4, 5, 5 leaves five numbers and fails.
    QSet<qint64> numbers;
    for (const auto& p : slots_)
        numbers.insert(p.number);
    return numbers.size() == 6;
}
