#pragma once
// The shared vocabulary of a drawn player card: the palettes a team can choose for its
// cards, the two angular facets of the card's ground, and the foil colours of a tier.
#include "playercards/PlayerCard.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <array>

struct PlayerCardColourway {
    QString id;   // stored in the team's card settings
    QString name; // shown where a coach picks one
    QColor ground;
    QColor lift;
    QColor foil;
    QColor foilDeep;

    bool operator==(const PlayerCardColourway&) const = default;

    static const PlayerCardColourway& navyGold();
    static const PlayerCardColourway& bordeauxCream();
    static const PlayerCardColourway& forestLime();
    static const PlayerCardColourway& luminous();
    // The four, in the order a coach is offered them.
    static const QList<PlayerCardColourway>& all();
    // The team's stored key, compared exactly; anything unknown (empty included) is Navy & Gold.
    static const PlayerCardColourway& resolve(const QString& key);
};

size_t qHash(const PlayerCardColourway& colourway, size_t seed = 0);

namespace CardFacets {
// Two closed polygons in a w × h rectangle, placed from (0, 0) whatever the rectangle's
// origin: the top-left quadrilateral and the bottom-right triangle.
QPainterPath path(const QRectF& rect);
} // namespace CardFacets

namespace PlayerCards {
// The four colours of a tier's foil gradient.
std::array<QColor, 4> cardColours(Tier tier);
// "bronze", "silver", "gold".
QString tierName(Tier tier);
} // namespace PlayerCards
