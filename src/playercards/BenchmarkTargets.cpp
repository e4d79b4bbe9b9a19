/*
 * Names target scopes and converts them to and from their flat JSON keys. The decoder and encoder
 * must agree on the scope words and on the extra key that goes with each.
 */
#include "playercards/BenchmarkTargets.h"

#include "records/Positions.h"

BC_CODING_INSTANTIATE(PlayerCards::BenchmarkTargets);
BC_CODING_INSTANTIATE(PlayerCards::TargetOverrideList);

namespace PlayerCards {

QString TargetScope::title() const {
    switch (kind) {
    case Kind::position:
        return positionName(position);
    case Kind::ageGroup:
        return QStringLiteral("Under ") + QString::number(underAge);
    case Kind::team:
        return QStringLiteral("Everyone");
    case Kind::clubGroup:
        return QStringLiteral("Club standard");
    }
    return {};
}

TargetScope TargetScope::decode(coding::Reader& r) {
    // The word is read first because it decides which further key is required: "position" needs
    // "position", "ageGroup" needs "underAge", the others need none.
    const auto word = r.req<QString>("scope");
    if (word == QLatin1String("position"))
        return forPosition(r.req<QString>("position"));
    if (word == QLatin1String("ageGroup"))
        return forAgeGroup(r.req<qint64>("underAge"));
    if (word == QLatin1String("clubGroup"))
        return clubGroup();
    // Also takes the plain "team" word. An unknown word ends up here and is written as "team" when
    // encoded again.
    return team();
}

void TargetScope::encode(coding::Writer& w) const {
    // Writes only the key that belongs to the kind, so a leftover position or age never reaches
    // the output.
    switch (kind) {
    case Kind::position:
        w.set("scope", QStringLiteral("position"));
        w.set("position", position);
        return;
    case Kind::ageGroup:
        w.set("scope", QStringLiteral("ageGroup"));
        w.set("underAge", underAge);
        return;
    case Kind::team:
        w.set("scope", QStringLiteral("team"));
        return;
    case Kind::clubGroup:
        w.set("scope", QStringLiteral("clubGroup"));
        return;
    }
}

} // namespace PlayerCards
