#pragma once
// A card's attack arrows on a half court (read-only), and the legend of the two arrow
// styles. The court is a square drawing that scales with the smaller side it is given;
// the geometry it draws with is MatchPlan::AttackDirection's, shared with the editor.
#include "design/BrindleTokens.h"
#include "matches/MatchPlan.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <optional>

class QPainter;

class AttackDirectionsCourt : public QWidget {
public:
    explicit AttackDirectionsCourt(QList<MatchPlan::AttackDirection> directions = {},
                                   std::optional<QString> selectedID = std::nullopt, QWidget* parent = nullptr);

    void setDirections(QList<MatchPlan::AttackDirection> directions, std::optional<QString> selectedID);
    const QList<MatchPlan::AttackDirection>& directions() const { return m_directions; }
    // The arrow a gesture is moving or drawing (none: no gesture). While one moves, what the
    // court draws under it is kept, and a frame copies that and draws the moving arrow and
    // the arrows over it; when the gesture ends, the whole court is drawn again.
    void setMoving(std::optional<QString> id);

    // "Attack directions: 2 main, 1 secondary".
    static QString summary(const QList<MatchPlan::AttackDirection>& directions);
    // Draws the court and the arrows into a square of `side` at the painter's origin.
    static void paint(QPainter& painter, double side, const QList<MatchPlan::AttackDirection>& directions,
                      const std::optional<QString>& selectedID, const QWidget* appearance);

    // The side of the square the widget draws in, and its top-left corner.
    double side() const;
    QPointF origin() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return QSize(240, 240); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where an arrow's shaft was painted, and the outline its pen strokes there once it is
    // painted there again: a drag repaints every other arrow where it was, and dashing the
    // shafts costs more than filling them.
    struct Shaft {
        QPointF from;
        QPointF to;
        double width = 0;
        bool dashed = false;
        QPainterPath outline;
    };
    using Shafts = QHash<QString, Shaft>;

    static void paintCourt(QPainter& painter, double side, BCColorScheme scheme);
    static void paintArrows(QPainter& painter, double side, const QList<MatchPlan::AttackDirection>& directions,
                            const std::optional<QString>& selectedID, BCColorScheme scheme, Shafts* shafts);

    // What lies under the moving arrow (the court and the arrows before it), drawn once into
    // a transparent image of the device's pixels, and what it was drawn for.
    struct Layers {
        QList<MatchPlan::AttackDirection> others;
        qsizetype index = -1;
        std::optional<QString> selectedID;
        QSize pixels;
        qreal ratio = 0;
        QPointF origin;
        double side = 0;
        BCColorScheme scheme = BCColorScheme::light;
        QImage under;
    };
    // Draws a frame over the kept layer; false where it cannot stand in for what it holds
    // (no gesture, or a device that is scaled or turned).
    bool paintLayered(QPainter& painter, BCColorScheme scheme);

    QList<MatchPlan::AttackDirection> m_directions;
    std::optional<QString> m_selectedID;
    Shafts m_shafts;
    std::optional<QString> m_moving;
    Layers m_layers;
};

class AttackDirectionsLegend : public QWidget {
public:
    explicit AttackDirectionsLegend(QWidget* parent = nullptr);
};
