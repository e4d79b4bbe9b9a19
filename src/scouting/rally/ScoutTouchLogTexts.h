#pragma once
// What the touch log says about a touch, a Rally Call and a point without touches.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QString>
#include <variant>

namespace ScoutTouchLogTexts {

struct TouchRow {
    QString code;           // skill code + quality mark
    QString playerLine;
    QString detailLine;
    std::optional<QString> uncertainty; // also the question mark's help text
    QString accessibleLabel;
    bool operator==(const TouchRow&) const = default;
};
TouchRow touchRow(const ScoutingWorkspace& workspace, const ScoutTouch& touch);

struct RallyCallStatus {
    QString symbol;                // empty while sending (a spinner instead)
    std::optional<QString> text;
    bool operator==(const RallyCallStatus&) const = default;
};
RallyCallStatus rallyCallStatus(const ScoutingWorkspace& workspace, const RallyCall& call);
// What became of a failed call's point.
QString failedPointText(const ScoutingWorkspace& workspace, const RallyCall& call);
QString pointText(const ScoutingWorkspace& workspace, const PointWithoutTouches& point);
// "Rally Call: <words>. <status or Entered>".
QString rallyCallAccessibleLabel(const RallyCall& call, const RallyCallStatus& status);

// Entered, and made no touch ("point us", words nothing was read from): it stands in the log
// on its own, saying what it did, and can be deleted there.
bool madeNoTouch(const RallyCall& call);

// The normal list: every call once. Open calls newest first, then the touches newest first
// with every applied call right above the newest of its touches still in the scout; a call
// that made no touch, or none of whose touches is left, stands above the calls said before
// it. An entry
// points into the lists given to entries() (a long scout's touches are not copied), so
// those must outlive it.
struct Entry {
    std::variant<const RallyCall*, const ScoutTouch*> value;
    QUuid id() const;
    const RallyCall* call() const;
    const ScoutTouch* touch() const;
};
QList<Entry> entries(const QList<RallyCall>& rallyCalls, const QList<ScoutTouch>& touches);
// Entries of temporary lists would point at nothing.
QList<Entry> entries(const QList<RallyCall>&&, const QList<ScoutTouch>&) = delete;
QList<Entry> entries(const QList<RallyCall>&, const QList<ScoutTouch>&&) = delete;
QList<Entry> entries(const QList<RallyCall>&&, const QList<ScoutTouch>&&) = delete;

} // namespace ScoutTouchLogTexts
