#pragma once
// The look of one court-diagram marker: a player disc with initials and a caption, an open
// slot (a player marker nobody is cast on yet) with its position, a note card, a cone, a
// ball or a ball cart. It only paints, centred on the marker's view point;
// where it stands and how it takes the pointer belong to the court canvas.
#include "design/BrindleTokens.h"
#include "planner/data/PlannerContracts.h"
#include "planner/desktop/DrillMarks.h"

#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

struct DiagramMarkerToken {
    enum class Look { player, openSlot, note, cone, ball, cart };

    DrillContent::Marker marker;
    std::optional<PlannerContracts::Participant> player;
    QString playsAs;
    QString slotTag; // an open slot's position ("S", "OH"), or empty
    bool selected = false;
    bool hovered = false;
    bool fillIn = false;
    bool farSide = false;
    bool beside = false; // a ball or cone drawn at the edge of the player it lies on
    double radius = 16;  // points

    Look look() const;
    // The area the token paints around `centre` (a player's caption row included).
    QRectF bounds(QPointF centre) const;
    // Drawn by the drill painter, each drawing recorded in `log` when one is given.
    void paint(QPainter& painter, QPointF centre, BCColorScheme scheme, drillmarks::Log* log = nullptr) const;
};
