#pragma once
// Texts the lineup sheets share: the six court-position row labels, the label of
// a roster player in every picker, and the playing positions a lineup can name.
#include "scouting/ScoutRosterEntry.h"

#include <QList>
#include <QString>
#include <array>

// "P1 · right back, serves" … "P6 · middle back", in position order.
const std::array<QString, 6>& courtPositionLabels();

// "#", the shirt number, a blank and the names present, trimmed: "#7 Anna Berg", "#7".
QString rosterEntryLabel(const ScoutRosterEntry& entry);

struct ScoutPositionChoice {
    QString code;
    QString name;
};
// The playing positions a draft lineup offers (every known one but the libero), in order.
const QList<ScoutPositionChoice>& scoutPositionChoices();
// The name of a playing position code; an unknown code reads with "_" as blanks, words capitalised.
QString scoutPositionName(const QString& code);
