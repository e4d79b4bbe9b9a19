#pragma once
// Pure edits of a court diagram that keep it one scene across its phases: markers with
// one cross-phase key are one player or object, every written position is clamped into
// the court space, and paths attached to markers follow them.
#include "planner/diagram/DrillContent.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace DiagramEditing {

struct Ghost {
    QString markerID;
    QString kind;
    DrillContent::Point from;
    DrillContent::Point to;
    bool operator==(const Ghost&) const = default;
};

enum class ArrowType { run, serve, pass, set, attack, free };
QList<ArrowType> allArrowTypes();
QString rawValue(ArrowType type);
QString title(ArrowType type);
ArrowType arrowType(const DrillContent::MovementPath& path);

QString crossPhaseKey(const DrillContent::Marker& marker);
void moveMarkers(const QMap<QString, DrillContent::Point>& targets, int phaseIndex, DrillContent& content);
void alignMarkers(const QSet<QString>& ids, int phaseIndex, DrillContent& content);
void distributeMarkers(const QSet<QString>& ids, int phaseIndex, DrillContent& content);
void addMarker(const DrillContent::Marker& marker, double x, double y, DrillContent& content);
void deleteMarker(const QString& key, DrillContent& content);
void setPinned(bool pinned, const QSet<QString>& markerIDs, int phaseIndex, DrillContent& content);
// The longest text a note marker keeps; setNoteText cuts there.
inline constexpr qsizetype kLongestNoteText = 200;
// The longest phase name and drill title the diagram's fields take, in characters as people count them.
inline constexpr qsizetype kLongestPhaseName = 60;
inline constexpr qsizetype kLongestDrillTitle = 120;
void setNoteText(const QString& text, const QString& markerID, int phaseIndex, DrillContent& content);
void placeBall(int phaseIndex, const QString& id, double x, double y, DrillContent& content);
std::optional<int> addPhase(int after, const QString& id, DrillContent& content);
// The transitions a phase keeps, in milliseconds; setTransition limits to them.
inline constexpr qint64 kShortestTransitionMs = 100;
inline constexpr qint64 kLongestTransitionMs = 10000;
// The transition setTransition stores for `ms`: within the limits, to the nearest tenth of a second.
qint64 keptTransition(qint64 ms);
void setTransition(qint64 ms, int phaseIndex, DrillContent& content);
void reattachPaths(DrillContent::Phase& phase, bool halfCourt);
void setArrowType(ArrowType type, DrillContent::MovementPath& path);
void toggleCurve(DrillContent::MovementPath& path, bool halfCourt);
void setBend(double bend, DrillContent::MovementPath& path, bool halfCourt);
QList<Ghost> ghosts(const DrillContent::Phase& previous, const DrillContent::Phase& current, bool halfCourt);

} // namespace DiagramEditing
