#pragma once
// The look of one court-diagram marker: a player disc with initials and a caption, a note
// card, a cone, a ball or a ball cart. It only paints, centred on the marker's view point;
// where it stands and how it takes the pointer belong to the court canvas.
#include "design/BrindleTokens.h"
#include "planner/data/PlannerContracts.h"

#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

struct DiagramMarkerToken {
    enum class Look { player, note, cone, ball, cart };

    DrillContent::Marker marker;
    std::optional<PlannerContracts::Participant> player;
    QString playsAs;
    bool selected = false;
    bool hovered = false;
    bool fillIn = false;
    bool farSide = false;
    double radius = 16; // points

    Look look() const;
    // The area the token paints around `centre` (a player's caption row included).
    QRectF bounds(QPointF centre) const;
    void paint(QPainter& painter, QPointF centre, BCColorScheme scheme) const;
};
