#pragma once
// The court diagram of one drill: its participant slots and the phases of markers,
// movement paths and ink that animate it. Positions are normalised court units: x
// across the 9 m court, y along it (9 m on a half court, 18 m on a full one). Every
// text code (modes, kinds, ball actions, positions) is open and written back unchanged.
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <optional>

struct DrillContent {
    struct Court {
        QString mode = QStringLiteral("FULL"); // "HALF" is a half court; anything else a full one
        QString orientation = QStringLiteral("DEFAULT");
        bool showPositionOverlay = false;
        bool operator==(const Court&) const = default;
        static constexpr auto coding = coding::fields(coding::field("mode", &Court::mode),
                                                      coding::field("orientation", &Court::orientation),
                                                      coding::field("showPositionOverlay", &Court::showPositionOverlay));
    };

    struct Slot {
        QString id;
        std::optional<QString> position;
        std::optional<QString> label;
        bool operator==(const Slot&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Slot::id), coding::field("position", &Slot::position),
                           coding::field("label", &Slot::label));
    };

    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
        static constexpr auto coding = coding::fields(coding::field("x", &Point::x), coding::field("y", &Point::y));
    };

    struct Marker {
        QString id;
        QString kind = QStringLiteral("participant");
        std::optional<QString> participantSlotId;
        std::optional<QString> label;
        double x = 0.5;
        double y = 0.5;
        std::optional<bool> pinned;
        bool operator==(const Marker&) const = default;
        // One player or object across the phases: "slot:" + slot for a participant
        // marker with a slot, else "marker:" + id.
        QString crossPhaseKey() const;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Marker::id), coding::field("kind", &Marker::kind),
            coding::field("participantSlotId", &Marker::participantSlotId), coding::field("label", &Marker::label),
            coding::field("x", &Marker::x), coding::field("y", &Marker::y), coding::field("pinned", &Marker::pinned));
    };

    struct MovementPath {
        QString id;
        QList<Point> points;
        std::optional<QString> label;
        std::optional<QString> kind;       // "run" or "ball"; anything else counts as a run
        std::optional<QString> ballAction; // "serve", "pass", "set", "attack", "free"
        std::optional<QString> fromMarkerId;
        std::optional<QString> toMarkerId;
        bool operator==(const MovementPath&) const = default;
        // The text shown at the path: a ball path's action, capitalised, else its label.
        std::optional<QString> displayLabel() const;
        static constexpr auto coding = coding::fields(
            coding::field("id", &MovementPath::id), coding::field("points", &MovementPath::points),
            coding::field("label", &MovementPath::label), coding::field("kind", &MovementPath::kind),
            coding::field("ballAction", &MovementPath::ballAction),
            coding::field("fromMarkerId", &MovementPath::fromMarkerId),
            coding::field("toMarkerId", &MovementPath::toMarkerId));
    };

    struct InkStroke {
        QString id;
        QList<Point> points;
        QString color;
        double width = 0;
        bool operator==(const InkStroke&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &InkStroke::id), coding::field("points", &InkStroke::points),
                           coding::field("color", &InkStroke::color), coding::field("width", &InkStroke::width));
    };

    struct Phase {
        QString id;
        std::optional<QString> label;
        QList<Marker> markers;
        QList<MovementPath> movementPaths;
        QList<InkStroke> inkStrokes;
        std::optional<qint64> transitionMs;
        bool operator==(const Phase&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Phase::id), coding::field("label", &Phase::label),
            coding::field("markers", &Phase::markers), coding::field("movementPaths", &Phase::movementPaths),
            coding::field("inkStrokes", &Phase::inkStrokes), coding::field("transitionMs", &Phase::transitionMs));
    };

    struct Playback {
        qint64 transitionMs = 700;
        bool operator==(const Playback&) const = default;
        static constexpr auto coding = coding::fields(coding::field("transitionMs", &Playback::transitionMs));
    };

    qint64 version = 2;
    Court court;
    QList<Slot> participantSlots;
    QList<Phase> phases;
    Playback playback;

    bool operator==(const DrillContent&) const = default;

    // A new document: a full court and one empty phase "Phase 1" with a fresh identifier.
    static DrillContent make();
    bool isHalfCourt() const { return court.mode == QStringLiteral("HALF"); }

    static constexpr auto coding = coding::fields(
        coding::field("version", &DrillContent::version), coding::field("court", &DrillContent::court),
        coding::field("participantSlots", &DrillContent::participantSlots),
        coding::field("phases", &DrillContent::phases), coding::field("playback", &DrillContent::playback));
};

// A fresh identifier for a new element: upper-case UUID text.
QString newDiagramID();
