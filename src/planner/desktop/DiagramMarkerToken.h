#pragma once
// The look of one court-diagram marker: a player disc with initials and a caption, an open
// slot (a player marker nobody is cast on yet) with its position, a note card, a cone, a
// ball or a ball cart. It only paints, centred on the marker's view point;
// where it stands and how it takes the pointer belong to the court canvas.
#include "design/BrindleTokens.h"
#include "planner/data/PlannerContracts.h"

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
    double radius = 16; // points

    Look look() const;
    // The area the token paints around `centre` (a player's caption row included).
    QRectF bounds(QPointF centre) const;
    void paint(QPainter& painter, QPointF centre, BCColorScheme scheme) const;
};

// An open slot as every drawing of a drill shows it, large or small: a dashed ring in its
// side's colour round a pale disc of that colour.
void paintOpenSlotDisc(QPainter& painter, QPointF centre, double radius, const QColor& side, double ringWidth);
