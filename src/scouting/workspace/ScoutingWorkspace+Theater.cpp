// Theater mode: the last entered, the next and the last failed Rally Call.
#include "scouting/workspace/ScoutingWorkspace.h"

ScoutingWorkspace::Theater ScoutingWorkspace::theater() const {
    const ScoutingState state = session().state();
    QHash<QUuid, ScoutTouch> byID;
    for (const auto& touch : state.touches)
        if (!byID.contains(touch.id))
            byID.insert(touch.id, touch);
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    Theater out;
    for (qsizetype i = calls.size() - 1; i >= 0 && !out.lastEntered; --i) {
        const RallyCall& call = calls.at(i);
        if (call.state != RallyCall::State::applied)
            continue;
        QList<ScoutTouch> touches;
        for (const QUuid& id : call.touchIDs)
            if (byID.contains(id))
                touches.append(byID.value(id));
        if (!touches.isEmpty())
            out.lastEntered = Theater::Entered{call, touches.first().rallyNumber, touches};
    }
    for (const auto& call : calls)
        if (call.isPending()) {
            std::optional<qint64> rally;
            if (state.current && !state.current->result)
                rally = state.current->rallyNumber;
            out.next = Theater::Waiting{call, rally};
            break;
        }
    const QList<RallyCall> failed = failedRallyCalls();
    if (!failed.isEmpty()) {
        std::optional<qint64> rally;
        for (const auto& point : state.pointsWithoutTouches)
            if (point.rallyCall == failed.last().id) {
                rally = point.rallyNumber;
                break;
            }
        out.failed = Theater::Waiting{failed.last(), rally};
    }
    return out;
}
