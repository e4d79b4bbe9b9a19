#pragma once
// Editing a card's attack arrows by pointer on the half court: drag on empty court to draw
// an arrow from where the attacker hits to where the ball lands, grab an arrow to move it,
// grab an end of the selected arrow to re-aim it, switch it between main and secondary and
// delete it. The gesture logic lives in a model without widgets; the view draws it and
// hands every change of the list back to its owner (the card editor) at once.
#include "matches/MatchPlan.h"

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

class AttackDirectionChipStrip;
class AttackDirectionsCourt;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

class AttackDirectionsEditorModel {
public:
    using Arrow = MatchPlan::AttackDirection;
    using Point = Arrow::Point;

    static constexpr double hitRadius = 22;       // view points, inclusive
    static constexpr double shortestArrow = 0.04; // court units
    static constexpr int mostArrows = 30;

    struct Draw {
        Point from;
        Point to;
        bool operator==(const Draw&) const = default;
    };
    struct Move {
        QString id;
        Point start;
        Arrow original;
        bool operator==(const Move&) const = default;
    };
    struct End {
        QString id;
        bool isFrom = false;
        bool operator==(const End&) const = default;
    };
    using Drag = std::variant<Draw, Move, End>;

    explicit AttackDirectionsEditorModel(QList<Arrow> directions = {});

    // The owner's list; every change of the model writes it whole.
    const QList<Arrow>& directions() const { return m_directions; }
    void setDirections(QList<Arrow> directions) { m_directions = std::move(directions); }
    const std::optional<QString>& selectedID() const { return m_selectedID; }
    const std::optional<Drag>& drag() const { return m_drag; }

    std::optional<int> selectedIndex() const;
    bool hasMainArrow() const;
    Arrow::Emphasis newEmphasis() const;
    // The list the court shows: while drawing a long enough stroke, with its preview.
    QList<Arrow> displayedDirections() const;
    // The id of that preview.
    static QString draftID() { return QStringLiteral("draft"); }
    bool atLimit() const { return m_directions.size() >= mostArrows; }

    // A view location (court view coordinates) as a court point: clamped onto the court,
    // kept to thousandths.
    static Point courtPoint(const QPointF& location, double side);

    // The gesture: `start` is where it began, `location` where it is now. Each returns
    // whether the list was written.
    bool dragChanged(const QPointF& start, const QPointF& location, double side);
    bool dragEnded(const QPointF& location, double side);
    // The controls under the court.
    void chipPressed(int index);
    bool setEmphasis(int index, Arrow::Emphasis emphasis);
    bool remove(int index);

    // Makes the id of a new arrow (a lower-case UUID unless replaced).
    void setIDMaker(std::function<QString()> maker) { m_makeID = std::move(maker); }

private:
    std::optional<Drag> beginDrag(const QPointF& start, double side);
    bool replace(const QString& id, const Arrow& arrow);

    QList<Arrow> m_directions;
    std::optional<QString> m_selectedID;
    std::optional<Drag> m_drag;
    std::function<QString()> m_makeID;
};

class AttackDirectionsEditor : public QWidget {
    Q_OBJECT
public:
    explicit AttackDirectionsEditor(QList<MatchPlan::AttackDirection> directions, QWidget* parent = nullptr);

    AttackDirectionsEditorModel& model() { return m_model; }
    const QList<MatchPlan::AttackDirection>& directions() const { return m_model.directions(); }
    // A change of the owner's list from outside.
    void setDirections(QList<MatchPlan::AttackDirection> directions);
    AttackDirectionsCourt* court() const { return m_court; }
    // The arrows' chips under the court.
    AttackDirectionChipStrip* chips() const { return m_chips; }

    // Pointer input in the court area's coordinates (the mouse handlers call these).
    void pointerMoved(const QPointF& start, const QPointF& location);
    void pointerReleased(const QPointF& location);

signals:
    void directionsChanged(const QList<MatchPlan::AttackDirection>& directions);

private:
    void written(bool changed);
    void refresh();
    void rebuildRows();

    AttackDirectionsEditorModel m_model;
    QWidget* m_area = nullptr;
    AttackDirectionsCourt* m_court = nullptr;
    QWidget* m_hint = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QScrollArea* m_chipsScroll = nullptr;
    AttackDirectionChipStrip* m_chips = nullptr;
    QWidget* m_controls = nullptr; // the selected arrow's emphasis and delete
    QWidget* m_limit = nullptr;
    // What the rows were built for.
    QList<MatchPlan::AttackDirection> m_rowsDirections;
    std::optional<QString> m_rowsSelection;
    bool m_rowsBuilt = false;
};
