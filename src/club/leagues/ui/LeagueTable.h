#pragma once
// The league table: zone badges, dashed rules where a zone starts, the own team and the next
// opponent marked. With a selection action every line is a button ("league-row-<rank>").
#include "club/leagues/TeamLeague.h"
#include "design/BCSurface.h"

#include <functional>

class LeagueTable : public BCSurface {
    Q_OBJECT
public:
    using Select = std::function<void(const TeamLeague::TeamRef&)>;
    explicit LeagueTable(const TeamLeague& league, Select onSelect = {}, QWidget* parent = nullptr);

    // The spoken label of a line.
    static QString spokenLabel(const TeamLeague::Row& row, TeamLeague::Zone zone, bool isNextOpponent);
    // Whether a line is the next fixture's opponent.
    static bool isNextOpponent(const TeamLeague& league, const TeamLeague::Row& row);
    // The dashed rules drawn, by line (tests read them).
    QList<bool> dashedRules() const { return m_dashed; }

private:
    QList<bool> m_dashed;
};
