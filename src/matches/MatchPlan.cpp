#include "matches/MatchPlan.h"

#include "api/contracts/NonBlank.h"

#include <QHash>
#include <QStringList>

namespace {

QString playerText(qint64 jerseyNumber, const std::optional<QString>& name,
                   const std::optional<QString>& position) {
    QStringList words{u'#' + QString::number(jerseyNumber)};
    if (auto n = nonBlank(name))
        words << *n;
    if (auto p = nonBlank(position))
        words << MatchPlan::positionLabel(*p);
    return words.join(u' ');
}

} // namespace

QString MatchPlan::positionLabel(const QString& position) {
    static const QHash<QString, QString> labels{{"OUTSIDE", "OH"}, {"OPPOSITE", "OPP"}, {"SETTER", "S"},
                                                {"MIDDLE", "MB"},  {"LIBERO", "L"},     {"UNIVERSAL", "U"}};
    return labels.value(position, position);
}

QString MatchPlan::OpponentPlayer::displayText() const {
    return playerText(jerseyNumber, name, position);
}

QString MatchPlan::PlayerInput::displayText() const {
    return playerText(jerseyNumber, name, position);
}

QString MatchPlan::Card::playerSummary() const {
    QStringList texts;
    for (const auto& player : players)
        texts << player.displayText();
    return texts.join(QStringLiteral(" \u00b7 "));
}

std::optional<MatchPlan::Section> MatchPlan::section(SectionKey key) const {
    for (const auto& s : sections) {
        if (s.key == key)
            return s;
    }
    return std::nullopt;
}

std::optional<MatchPlan::Card> MatchPlan::card(const QString& cardID) const {
    for (const auto& c : cards) {
        if (c.id == cardID)
            return c;
    }
    return std::nullopt;
}

QList<MatchPlan::Section> MatchPlan::filledSections() const {
    QList<Section> filled;
    for (const auto& s : sections) {
        if (nonBlank(s.text))
            filled.append(s);
    }
    return filled;
}

void MatchPlan::applyPlayers(const QList<OpponentPlayer>& players) {
    QHash<QString, OpponentPlayer> byID;
    for (const auto& player : players)
        byID.insert(player.id, player); // a later duplicate wins
    for (auto& c : cards) {
        for (auto& player : c.players) {
            const auto found = byID.constFind(player.id);
            if (found != byID.constEnd())
                player = *found;
        }
    }
}

QString MatchPlan::rawValue(SectionKey key) {
    return coding::raw(key);
}

std::optional<MatchPlan::SectionKey> MatchPlan::sectionKey(QStringView raw) {
    return coding::fromRaw<SectionKey>(raw);
}

namespace {
size_t hashDouble(double v, size_t seed) {
    return qHash(v == 0.0 ? 0.0 : v, seed);
}
} // namespace

size_t qHash(const MatchPlan::Person& person, size_t seed) {
    return qHashMulti(seed, person.id, person.name);
}

size_t qHash(const MatchPlan::Opponent& opponent, size_t seed) {
    return qHashMulti(seed, opponent.id, opponent.name, opponent.samsTeamUuid.value_or(QString()),
                      opponent.samsTeamUuid.has_value());
}

size_t qHash(const MatchPlan::OpponentPlayer& player, size_t seed) {
    return qHashMulti(seed, player.id, player.jerseyNumber, player.name.value_or(QString()),
                      player.name.has_value(), player.position.value_or(QString()),
                      player.position.has_value());
}

size_t qHash(const MatchPlan::AttackDirection::Point& point, size_t seed) {
    return hashDouble(point.y, hashDouble(point.x, seed));
}

size_t qHash(const MatchPlan::AttackDirection& arrow, size_t seed) {
    return qHashMulti(seed, arrow.id, arrow.from, arrow.to, int(arrow.emphasis));
}

size_t qHash(const MatchPlan::PlayerInput& player, size_t seed) {
    return qHashMulti(seed, player.jerseyNumber, player.name.value_or(QString()), player.name.has_value(),
                      player.position.value_or(QString()), player.position.has_value());
}
