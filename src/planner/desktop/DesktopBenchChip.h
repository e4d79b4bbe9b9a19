#pragma once
// A player on the bench: avatar, name and position in one small row. A click asks the
// host to place the player; a drag of at least 4 points reports the pointer's window
// location on every move and once more where it is released. It keeps no state beyond
// the gesture in progress.
#include "planner/data/PlannerContracts.h"

#include <QWidget>
#include <functional>
#include <optional>

class DesktopBenchChip : public QWidget {
    Q_OBJECT
public:
    DesktopBenchChip(PlannerContracts::Participant player, bool compact, std::function<void()> place,
                     std::function<void(QPointF windowPoint)> drag, std::function<void(QPointF windowPoint)> drop,
                     QWidget* parent = nullptr);

    const PlannerContracts::Participant& player() const { return m_player; }
    // The name shown: the first name in the compact form, else the whole name.
    static QString shownName(const PlannerContracts::Participant& player, bool compact);
    // The abbreviated position; empty without one or for "UNIVERSAL".
    static QString positionLabel(const PlannerContracts::Participant& player);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Return and Space place the player as a click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF windowPoint(QPointF global) const;

    const PlannerContracts::Participant m_player;
    std::function<void()> m_place;
    std::function<void(QPointF)> m_drag;
    std::function<void(QPointF)> m_drop;
    std::optional<QPointF> m_pressedAt; // global
    bool m_dragging = false;
};
