#pragma once
// One drawing of each thing a drill puts on its court (a player's disc in its side's colour,
// a ball, a cone, a ball cart, a note, a stroke of ink), shared by every picture of a drill
// from the smallest thumbnail to the court editor, so a drill reads the same wherever it
// shows. Sizes follow the picture's player radius; colours come from the diagram palette in
// the scheme given, so a dark window draws them dark.
//
// One stacking rule: notes lowest, then balls, cones and carts, players on top; a ball (or
// cone) lying on a player's disc is drawn above it at the disc's edge, ringed, so neither
// hides the other.
//
// One rule for notes and ink: pictures that write on their players (initials, names) show
// them; the small pictures without text (cards, thumbnails, a run sheet's row) leave them
// out, where a note would be an unreadable speck and ink would bury the arrows.
//
// Each drawing can be recorded where it lands (the painter's own transform applied), which
// is how a picture tells the audit where it drew its discs.
#include "design/BrindleTokens.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/diagram/DrillContent.h"

#include <QList>
#include <QPointF>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <functional>

class QPainter;

namespace drillmarks {

// A ball's, cone's or cart's radius to the player radius of the same picture.
inline constexpr double objectShare = 0.6;
// How far past a player's edge a ball lying on him is drawn, in ball radii.
inline constexpr double besideShare = 0.35;

enum class Detail {
    plain,   // small pictures: no text, no notes, no ink
    written, // large pictures: initials in the discs, notes and ink
};
inline bool showsNotesAndInk(Detail detail) { return detail == Detail::written; }

// 0: notes, 1: balls, cones and any other object, 2: players.
int layer(const QString& kind);
// The markers in drawing order: by layer, the stored order kept within one.
QList<DrillContent::Marker> layered(QList<DrillContent::Marker> markers);

struct Placed {
    DrillContent::Marker marker;
    QPointF centre;     // where its drawing is centred
    bool beside = false; // moved to the edge of the player it lies on
};
// The markers in drawing order with where each is drawn: `at` gives a marker's place in
// the picture, `playerRadius` its players' radius. A ball, cone or cart whose drawing would
// overlap a player's disc moves out from the disc's centre to its edge and is drawn after
// the players. Notes are kept only when `notes` is set.
QList<Placed> arrange(const QList<DrillContent::Marker>& markers, const std::function<QPointF(const DrillContent::Marker&)>& at,
                      double playerRadius, bool notes);
// Where a thing overlapping a disc of `radius` at `disc` is drawn instead of `centre`.
QPointF besideDisc(QPointF disc, double radius, QPointF centre, double objectRadius);

// Where a picture showing `sight` holds a thing of half-size `extent` centred at `centre`:
// there when it fits whole, else the nearest place inside that does.
QPointF heldInSight(QPointF centre, QSizeF extent, const QRectF& sight);

// Where every drawing below is recorded when a log is given: in the painter's device
// coordinates (its world transform applied).
using Log = QList<DrillPaintedMark>;

struct Player {
    bool farSide = false;
    bool open = false;   // a slot nobody is cast on
    bool fillIn = false; // cast on a related position: a dashed ring round the disc
    QString text;        // initials or a position, drawn only when it fits the detail
};
void paintPlayer(QPainter& painter, QPointF centre, double radius, const Player& player, Detail detail,
                 BCColorScheme scheme, Log* log = nullptr, DrillContent::Point point = {});
// A ball, cone or cart of a picture whose players have `playerRadius`.
void paintObject(QPainter& painter, QPointF centre, double playerRadius, const QString& kind, bool beside,
                 BCColorScheme scheme, Log* log = nullptr, DrillContent::Point point = {});

double noteFontSize(double playerRadius);
// The card a note draws centred on `centre`: its text on at most two lines, at most `maxWidth` wide.
QRectF noteCard(QPointF centre, const QString& text, double playerRadius, double maxWidth = 220);
void paintNote(QPainter& painter, QPointF centre, const QString& text, double playerRadius, bool selected,
               BCColorScheme scheme, Log* log = nullptr, DrillContent::Point point = {}, double maxWidth = 220);

// Ink in the palette's ink colour (a stroke's stored colour is not used), as wide as the
// picture's players are large; a selected stroke wider and dashed.
double inkWidth(double playerRadius);
QPen inkPen(double playerRadius, bool selected, BCColorScheme scheme);
void paintInk(QPainter& painter, const QPolygonF& line, double playerRadius, bool selected, BCColorScheme scheme);

// Everything of one phase that is not the court or an arrow, in the stacking order: the
// players (with their open slots, fit rings and text), balls, cones, carts and, in written
// pictures, ink under them and notes lowest.
struct Phase {
    const DrillContent::Phase* phase = nullptr;
    bool half = false;
    std::function<QPointF(DrillContent::Point)> map;
    double playerRadius = 4;
    Detail detail = Detail::plain;
    std::function<Player(const DrillContent::Marker&)> player; // the side is set by the court
    std::function<QString(const QString&)> noteText;            // what a note's card reads; its label without
};
void paintPhase(QPainter& painter, const Phase& what, BCColorScheme scheme, Log* log = nullptr);

// The marks a picture answers for the audit: its court in the widget, the phase's markers it
// shows and what it drew of them, its drawings moved by `offset` into the widget.
DrillPictureMarks pictureMarks(QRectF court, bool landscape, const DrillContent::Phase* phase, Detail detail,
                               const Log& painted, QPointF offset = {});

} // namespace drillmarks
