/*
 * Turns a filter sentence into query items, into readable words and into a hash, and adapts it
 * when the kind changes. Serve, reception and attack are the kinds that carry filters; for others
 * the text is just the title and a change of kind drops the filters. A new field that takes part
 * in equality should be considered in the query, the text and the hash alike.
 */
#include "reports/ReportSentence.h"

#include <QHash>
#include <QStringList>

namespace Report {

namespace {

// The display word of a skill as a sentence reads it out.
QString sentenceSkillLabel(ScoutSkill skill) {
    switch (skill) {
    case ScoutSkill::serve: return QStringLiteral("Serve");
    case ScoutSkill::reception: return QStringLiteral("Reception");
    case ScoutSkill::set: return QStringLiteral("Set");
    case ScoutSkill::attack: return QStringLiteral("Attack");
    case ScoutSkill::block: return QStringLiteral("Block");
    case ScoutSkill::dig: return QStringLiteral("Dig");
    case ScoutSkill::freeball: return QStringLiteral("Free ball");
    }
    return {};
}

// The quality symbols joined by single spaces, in the list's order (repeats kept).
QString sentenceQualitySymbols(const QList<ScoutQuality>& qualities) {
    QStringList symbols;
    symbols.reserve(qualities.size());
    for (ScoutQuality quality : qualities)
        symbols.append(coding::raw(quality));
    return symbols.join(u' ');
}

// Both with and text rely on this test, so they agree on which kinds keep their filters.
bool sentenceHasSentenceReport(Kind kind) {
    return kind == Kind::serve || kind == Kind::reception || kind == Kind::attack;
}

} // namespace

// The quality part is left out when the list is empty, which means any quality, so the text never
// ends in a space.
QString Sentence::Step::text() const {
    QString out = team == Team::us ? QStringLiteral("our") : QStringLiteral("their");
    out += u' ' + sentenceSkillLabel(skill).toLower();
    if (!qualities.isEmpty())
        out += u' ' + sentenceQualitySymbols(qualities);
    return out;
}

QString groupWord(Sentence::Group group) {
    switch (group) {
    case Sentence::Group::player: return QStringLiteral("player");
    case Sentence::Group::match: return QStringLiteral("match");
    case Sentence::Group::set: return QStringLiteral("set");
    case Sentence::Group::startZone: return QStringLiteral("start Zone");
    case Sentence::Group::endZone: return QStringLiteral("landing Zone");
    case Sentence::Group::rotation: return QStringLiteral("rotation");
    }
    return {};
}

// An after step counts as a filter even when its own quality list is empty, because it still
// restricts which touches are counted.
bool Sentence::isPlain() const {
    return !player && qualities.isEmpty() && !after && groupBy == Group::player;
}

// Reception is not offered the two zone groupings; the rest keep the order of allGroups.
QList<Sentence::Group> Sentence::groupChoices() const {
    QList<Group> choices;
    for (Group group : allGroups) {
        if (kind == Kind::reception && (group == Group::startZone || group == Group::endZone))
            continue;
        choices.append(group);
    }
    return choices;
}

// Moving to a kind without a sentence report returns a fresh sentence, so player, qualities, after
// step and grouping are all lost. Otherwise the filters carry over.
Sentence Sentence::with(Kind newKind) const {
    if (!sentenceHasSentenceReport(newKind))
        return Sentence(newKind);
    Sentence copy = *this;
    copy.kind = newKind;
    // The new kind must already be set, since groupChoices reads it. An attack sentence grouped by
    // endZone that becomes reception falls back to player; switching back to attack does not
    // restore the zone.
    if (!copy.groupChoices().contains(copy.groupBy))
        copy.groupBy = Group::player;
    return copy;
}

// Lists are sent as repeated items with the same name, one for each quality, so two qualities give
// two "quality" items. The grouping is sent even when it is the default, and playerName is not
// sent at all. The kind is not checked here.
QList<QueryItem> Sentence::queryItems() const {
    QList<QueryItem> items;
    items.append({QStringLiteral("skill"), coding::raw(kind)});
    if (player)
        items.append({QStringLiteral("player"), *player});
    for (ScoutQuality quality : qualities)
        items.append({QStringLiteral("quality"), coding::raw(quality)});
    if (after) {
        items.append({QStringLiteral("afterTeam"), coding::raw(after->team)});
        items.append({QStringLiteral("afterSkill"), coding::raw(after->skill)});
        for (ScoutQuality quality : after->qualities)
            items.append({QStringLiteral("afterQuality"), coding::raw(quality)});
    }
    items.append({QStringLiteral("groupBy"), coding::raw(groupBy)});
    return items;
}

QString Sentence::text() const {
    if (!sentenceHasSentenceReport(kind))
        return title(kind);
    QStringList groups;
    // The plural is a plain "s" on the lower-case title, which suits the three kinds that get this
    // far: "serves", "receptions", "attacks".
    groups.append(title(kind).toLower() + u's');
    // The wording depends on playerName, not on the player key.
    groups.append(QStringLiteral("of ") + playerName.value_or(QStringLiteral("everyone")));
    if (!qualities.isEmpty())
        groups.append(QStringLiteral("with ") + sentenceQualitySymbols(qualities));
    if (after)
        groups.append(QStringLiteral("after ") + after->text());
    groups.append(QStringLiteral("by ") + groupWord(groupBy));
    return groups.join(u' ');
}

// Each element is folded into the running hash, so the order of qualities matters, just as it does
// in list equality.
size_t qHash(const Sentence::Step& step, size_t seed) {
    size_t hash = qHashMulti(seed, int(step.team), int(step.skill), step.qualities.size());
    for (ScoutQuality quality : step.qualities)
        hash = qHashMulti(hash, int(quality));
    return hash;
}

size_t qHash(const Sentence& sentence, size_t seed) {
    // A null and an empty QString compare equal and hash alike, so the has_value flags are what
    // tell an absent player or name from an empty one.
    size_t hash = qHashMulti(seed, int(sentence.kind), sentence.player.has_value(),
                             sentence.player.value_or(QString()), sentence.playerName.has_value(),
                             sentence.playerName.value_or(QString()), sentence.qualities.size());
    for (ScoutQuality quality : sentence.qualities)
        hash = qHashMulti(hash, int(quality));
    hash = qHashMulti(hash, sentence.after.has_value(), int(sentence.groupBy));
    // The running hash is passed on as the seed, so the result depends on the step as well as on
    // everything mixed in before it.
    if (sentence.after)
        hash = qHash(*sentence.after, hash);
    return hash;
}

} // namespace Report
