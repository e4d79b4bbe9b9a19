#pragma once
// One touch of the rally being checked, a small card in its team's lane: skill code and
// quality mark, player and video time; selected, still to check or checked by its look.
// A click plays it and loads it for checking; dragging it across the net gives it to the
// other team; a context menu offers the same move and continuing the rally from here.
#include "design/BrindleTokens.h"
#include "scouting/ScoutTouch.h"

#include <QAbstractButton>
#include <QPointer>

class BCSpringMotion;
class QMenu;
class ScoutingWorkspace;

class RallyTouchCell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int cellWidth = 78;
    static constexpr int cellHeight = 44;

    enum class Look { selected, toCheck, checked };
    struct Model {
        QString code;         // skill code
        QString mark;         // quality mark or "·"
        BCColor markColor;
        std::optional<QString> playerLine;
        std::optional<QString> timeLine;
        Look look = Look::checked;
        bool editable = false;
        QString otherTeamName;
        QString spoken;
        bool operator==(const Model& other) const;
    };
    static Model compute(const ScoutingWorkspace& workspace, const ScoutTouch& touch);
    // "#7", "#?" for an own touch without player, none for the opponent's.
    static std::optional<QString> playerMark(const ScoutTouch& touch, ScoutSide ownSide);
    static QString spokenDescription(const ScoutTouch& touch, bool readFromVideo, const QString& teamName,
                                     ScoutSide ownSide);

    RallyTouchCell(ScoutingWorkspace& workspace, const ScoutTouch& touch, double otherLane, QWidget* parent = nullptr);

    const ScoutTouch& touch() const { return m_touch; }
    void setTouch(const ScoutTouch& touch, double otherLane);
    void refresh();
    const Model& model() const { return m_model; }
    double drag() const { return m_drag; }
    // The spring that takes the card back after a drag (tests move its clock).
    BCSpringMotion* dragMotion() const { return m_dragMotion; }

    // The context menu: "Move to <team>" and "Continue Rally from Here".
    QMenu* contextMenu();

    // Where the lanes put the card at rest.
    void setRestPosition(QPoint position);

    // A finished drag of `translation` points downward: moves the touch when more than
    // half-way to the other lane and the scout is editable.
    void endDrag(double translation);
    // A drag in progress: the card follows toward the other lane only.
    void updateDrag(double translation);

    QSize sizeHint() const override { return {cellWidth, cellHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void activate();
    void applyAccessibility();
    void setDrag(double drag);

    ScoutingWorkspace& m_workspace;
    ScoutTouch m_touch;
    double m_otherLane;
    Model m_model;
    QPoint m_rest;
    double m_drag = 0;
    BCSpringMotion* m_dragMotion;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    QPointer<QMenu> m_menu;
};
