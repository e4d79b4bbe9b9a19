#pragma once
// The touch log's rows of a Rally Call and of a point without touches: words and
// status, and for a failed call in a draft the ways to fix it.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QWidget>
#include <functional>

class QMenu;

class ScoutRallyCallRow : public QWidget {
    Q_OBJECT
public:
    using Fix = std::function<void(ScoutingWorkspace::RallyWithoutTouches)>;
    ScoutRallyCallRow(ScoutingWorkspace& workspace, RallyCall call, std::optional<PointWithoutTouches> point, Fix fix,
                      QWidget* parent = nullptr);

    const RallyCall& rallyCall() const { return m_call; }
    // The context menu: "Delete Rally Call" for a failed call of a draft, else empty.
    QMenu* contextMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ScoutingWorkspace& m_workspace;
    RallyCall m_call;
    bool m_deletable = false;
};

class ScoutPointWithoutTouchesRow : public QWidget {
    Q_OBJECT
public:
    ScoutPointWithoutTouchesRow(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyWithoutTouches rally,
                                ScoutRallyCallRow::Fix fix, QWidget* parent = nullptr);
};
