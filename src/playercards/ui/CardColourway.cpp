/*
 * Builds each palette once, on first use, as a function-local static, so the references handed out
 * stay valid until the program's statics are destroyed. The list behind all() is filled from those
 * four accessors, and resolve() searches that list for a stored key. The facet path and the tier
 * colours and names are worked out afresh on each call and share no state with the palettes.
 */
#include "playercards/ui/CardColourway.h"

#include "design/BrindleTokens.h"

#include <QHash>

namespace {

QColor cardColourwayHex(quint32 value) { return BC::hex(value, 1); }

PlayerCardColourway makeCardColourway(const char* id, const char* name, quint32 ground, quint32 lift, quint32 foil,
                                      quint32 foilDeep) {
    return {QString::fromUtf8(id), QString::fromUtf8(name), cardColourwayHex(ground), cardColourwayHex(lift),
            cardColourwayHex(foil), cardColourwayHex(foilDeep)};
}

} // namespace

const PlayerCardColourway& PlayerCardColourway::navyGold() {
    static const PlayerCardColourway c = makeCardColourway("navy-gold", "Navy & Gold", 0x08142F, 0x1B3370, 0xF0C548, 0xB98A1E);
    return c;
}

const PlayerCardColourway& PlayerCardColourway::bordeauxCream() {
    static const PlayerCardColourway c =
        makeCardColourway("bordeaux", "Bordeaux & Cream", 0x2A0814, 0x6B1A33, 0xF3E2C2, 0xC7AE84);
    return c;
}

const PlayerCardColourway& PlayerCardColourway::forestLime() {
    static const PlayerCardColourway c = makeCardColourway("forest", "Forest & Lime", 0x071F17, 0x17503A, 0xC8F25B, 0x86B02A);
    return c;
}

const PlayerCardColourway& PlayerCardColourway::luminous() {
    // Resolved against the dark scheme once and then kept, so this palette does not follow a later
    // switch between light and dark.
    static const PlayerCardColourway c{QStringLiteral("luminous"),         QStringLiteral("Brindlecot blue"),
                                       BC::Brand::navy.resolve(BCColorScheme::dark), BC::Brand::blue.resolve(BCColorScheme::dark),
                                       BC::Brand::cyan.resolve(BCColorScheme::dark), BC::Brand::sky.resolve(BCColorScheme::dark)};
    return c;
}

const QList<PlayerCardColourway>& PlayerCardColourway::all() {
    // The list holds copies, so an entry equals its accessor's palette but has another address;
    // compare palettes by value.
    static const QList<PlayerCardColourway> list{navyGold(), bordeauxCream(), forestLime(), luminous()};
    return list;
}

const PlayerCardColourway& PlayerCardColourway::resolve(const QString& key) {
    for (const PlayerCardColourway& c : all())
        if (c.id == key)
            return c;
    // "forest" finds the third entry, while "Forest" matches nothing and lands here.
    return navyGold();
}

size_t qHash(const PlayerCardColourway& c, size_t seed) {
    // Hashes the same six fields that equality compares, so equal palettes hash alike; a field
    // added to the struct belongs here too.
    return qHashMulti(seed, c.id, c.name, c.ground.rgba(), c.lift.rgba(), c.foil.rgba(), c.foilDeep.rgba());
}

QPainterPath CardFacets::path(const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(0, 0);
    // A moveTo straight after another replaces it, so the outline starts here. At 100 × 100 it
    // runs (80, 0), (38, 54), (0, 27), (0, 0).
    path.moveTo(0.8 * w, 0);
    path.lineTo(0.38 * w, 0.54 * h);
    path.lineTo(0, 0.27 * h);
    path.lineTo(0, 0);
    path.closeSubpath();
    path.moveTo(w, 0.46 * h);
    // Replaces the move before it likewise: (55, 100), (100, 100), (100, 46) at 100 × 100.
    path.moveTo(0.55 * w, h);
    path.lineTo(w, h);
    path.lineTo(w, 0.46 * h);
    path.closeSubpath();
    return path;
}

namespace PlayerCards {

std::array<QColor, 4> cardColours(Tier tier) {
    const auto make = [](quint32 a, quint32 b, quint32 c, quint32 d) {
        return std::array<QColor, 4>{BC::hex(a, 1), BC::hex(b, 1), BC::hex(c, 1), BC::hex(d, 1)};
    };
    switch (tier) {
    case Tier::bronze: return make(0xF3C3A0, 0xB06A3B, 0xF7D6BD, 0x8A4E2A);
    case Tier::silver: return make(0xF4F6FA, 0xA9B2C2, 0xFFFFFF, 0x8C95A6);
    case Tier::gold: return make(0xFFE9A3, 0xD9A934, 0xFFF2C4, 0xB8861B);
    }
    // Reached only by a value outside the three tiers, which gets the bronze colours, as tierName
    // gives it the bronze name.
    return make(0xF3C3A0, 0xB06A3B, 0xF7D6BD, 0x8A4E2A);
}

QString tierName(Tier tier) {
    switch (tier) {
    case Tier::bronze: return QStringLiteral("bronze");
    case Tier::silver: return QStringLiteral("silver");
    case Tier::gold: return QStringLiteral("gold");
    }
    return QStringLiteral("bronze");
}

} // namespace PlayerCards
