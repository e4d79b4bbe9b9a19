#pragma once
// One rally as two lanes, the opponent's above and the own team's below a net line:
// each touch a card in its team's lane, left to right in order of play, joined by
// curves that cross the net where play changes sides (dashed into a touch to check).
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QPointF>
#include <QWidget>

class BCSpringMotion;
class QScrollArea;
class RallyTouchCell;
class RallyWorkspaceWatch;

class RallyLanes : public QWidget {
    Q_OBJECT
public:
    static constexpr int lanesHeight = 104;
    static constexpr int nameColumnWidth = 96;
    static constexpr int netY = 52;

    struct Connector {
        QPointF start;
        QPointF end;
        bool dashed = false;
        bool operator==(const Connector&) const = default;
    };
    // Cell i's frame in the lanes' content: x 100·i, y 0 (opponent) or 60 (own), 78 × 44.
    static QRect cellFrame(int index, bool ownTeam);
    static QList<Connector> connectors(const QList<ScoutTouch>& touches, ScoutSide ownSide);

    RallyLanes(ScoutingWorkspace& workspace, const ScoutingWorkspace::RallyCheck& rally, QWidget* parent = nullptr);

    void setRally(const ScoutingWorkspace::RallyCheck& rally);
    const ScoutingWorkspace::RallyCheck& rally() const { return m_rally; }
    QList<RallyTouchCell*> cells() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // The spring that scrolls to the selected touch (tests move its clock).
    BCSpringMotion* scrollMotion() const { return m_scrollMotion; }

private:
    void refresh();
    void followSelection();

    ScoutingWorkspace& m_workspace;
    ScoutingWorkspace::RallyCheck m_rally;
    QWidget* m_content;
    QScrollArea* m_scroll;
    class RallyLaneNames* m_names;
    QMap<QUuid, RallyTouchCell*> m_cells;
    std::optional<QUuid> m_selected;
    BCSpringMotion* m_scrollMotion;
};
