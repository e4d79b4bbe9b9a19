/*
 * Gives a match plan its behaviour: reading typed players, showing them as short text, turning
 * cards into editable input and back into coded data, and placing attack arrows on a drawn court.
 * Typed text goes through graphemes() and jerseyWordValue() into PlayerInput::parse(), whose
 * players belong in a CardInput; fromCard() makes the same input from a stored card, and
 * mergeFields() tells how two inputs are compared and merged. Arrow ends are fractions of the
 * court, converted to view coordinates only for drawing and hit distance. Lookups return copies,
 * so changing a result does not change the plan.
 */
#include "matches/MatchPlan.h"

#include "api/contracts/NonBlank.h"
#include "records/Positions.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The number is always there, and a blank name or position is left out without a double space: 7,
// "Ana" and "SETTER" give "#7 Ana S", 7 alone gives "#7".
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
    // The lookup is case-sensitive, and a position without a label is returned as it came, so an
    // unknown one still shows.
    return labels.value(position, position);
}

QString MatchPlan::OpponentPlayer::displayText() const {
    return playerText(jerseyNumber, name, position);
}

QString MatchPlan::PlayerInput::displayText() const {
    return playerText(jerseyNumber, name, position);
}

namespace {

// The text's user-perceived characters, each a run of UTF-16 units.
QStringList graphemes(const QString& text) {
    // Splitting by grapheme keeps a letter and its combining accent together as one entry, which
    // matters to callers that count characters. Empty text gives an empty list.
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

bool isSeparator(const QString& character) {
    return character == u"," || character == u";" || character == u"\n";
}

// White space by the character's first code point; a carriage return with its line feed
// is one such character.
bool isWhitespace(const QString& character) {
    return !character.isEmpty() && character.at(0).isSpace();
}

// "#7", "07", "+7", "-0": one or two ASCII characters reading as a whole number >= 0.
std::optional<qint64> jerseyWordValue(const QStringList& characters) {
    // The sign counts towards the two characters, so "+7" passes and "+12" is refused. The largest
    // possible value is 99, and the sum below can't overflow.
    if (characters.isEmpty() || characters.size() > 2)
        return std::nullopt;
    QString word = characters.join(QString());
    for (QChar c : word)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    if (word.startsWith(u'+') || word.startsWith(u'-'))
        word.remove(0, 1);
    // A sign with no digit after it is not a number.
    if (word.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : word) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // "-0" reads as 0; any other signed "-" word is negative and refused.
    if (characters.first() == u"-" && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

// One entry without a valid number refuses the whole text, so a caller never gets part of a list.
// Empty text is valid and gives no players. "#7 Ana Lee; 12" gives number 7 named "Ana Lee",
// unless positionCode() knows "Lee", and number 12 without a name.
std::optional<QList<MatchPlan::PlayerInput>> MatchPlan::PlayerInput::parse(const QString& text) {
    QList<QList<QStringList>> entries; // entries of words of characters
    QList<QStringList> words;
    QStringList word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    // Closes the open word first, or the last word before a separator would run into the next
    // entry. Entries without words are dropped, so "7,,8" and a trailing comma are accepted.
    const auto endEntry = [&] {
        endWord();
        if (!words.isEmpty())
            entries.append(words);
        words.clear();
    };
    for (const QString& character : graphemes(text)) {
        if (isSeparator(character))
            endEntry();
        else if (isWhitespace(character))
            endWord();
        else
            word.append(character);
    }
    // The last entry usually has no separator behind it and has to be closed here.
    endEntry();

    QList<PlayerInput> players;
    for (QList<QStringList> entry : entries) {
        // Entries and words are stored only when not empty, so takeFirst() and first() always have
        // something to return.
        QStringList jersey = entry.takeFirst();
        // The sign is optional but has to touch the number: in "# 7" the first word is "#" alone,
        // nothing remains to read, and the text is refused.
        if (jersey.first() == u"#")
            jersey.removeFirst();
        const auto number = jerseyWordValue(jersey);
        if (!number)
            return std::nullopt;
        PlayerInput player;
        player.jerseyNumber = *number;
        if (!entry.isEmpty()) {
            // Only the last word is tried as a position, after the number has been taken off. In
            // an entry of a number and a known code, the code becomes the position and the name
            // stays unset.
            if (auto code = positionCode(entry.last().join(QString()))) {
                player.position = *code;
                entry.removeLast();
            }
        }
        QStringList nameWords;
        for (const QStringList& w : entry)
            nameWords.append(w.join(QString()));
        player.name = nonBlank(nameWords.join(u' '));
        players.append(player);
    }
    return players;
}

QString MatchPlan::PlayerInput::summary(const QList<PlayerInput>& players) {
    QStringList texts;
    for (const auto& player : players)
        texts << player.displayText();
    return texts.join(QStringLiteral(", "));
}

// Writes name and position even when they are unset, as null, so that the object always has all
// three keys.
void MatchPlan::CardInput::CompletePlayer::encode(coding::Writer& w) const {
    w.set("jerseyNumber", player.jerseyNumber);
    w.optOrNull("name", player.name);
    w.optOrNull("position", player.position);
}

MatchPlan::CardInput::CompletePlayer MatchPlan::CardInput::CompletePlayer::decode(coding::Reader& r) {
    return {r.flat<PlayerInput>()};
}

// Players lose their ids here, as input describes them by number, name and position alone.
MatchPlan::CardInput MatchPlan::CardInput::fromCard(const Card& card) {
    CardInput input{card.label, {}, card.notes, card.block, card.attackDirections};
    for (const auto& player : card.players)
        input.players.append(PlayerInput{player.jerseyNumber, player.name, player.position});
    return input;
}

QList<fieldmerge::Field<MatchPlan::CardInput>> MatchPlan::CardInput::mergeFields() {
    // A label goes trimmed, or as none when nothing is left: compared as it is sent.
    const auto sentLabel = [](const CardInput& input) {
        const QString trimmed = input.label.value_or(QString()).trimmed();
        return trimmed;
    };
    // A missing label, an empty one and one of spaces are equal here, and " Left " equals "Left",
    // so such differences make no conflict. Merging copies the label untrimmed; encode() trims it.
    fieldmerge::Field<CardInput> label{
        QStringLiteral("label"),
        [sentLabel](const CardInput& a, const CardInput& b) { return sentLabel(a) == sentLabel(b); },
        [](CardInput& to, const CardInput& from) { to.label = from.label; },
        [sentLabel](const CardInput& input) { return fieldmerge::quoted(sentLabel(input)); }};
    const auto arrows = [](const QList<AttackDirection>& list) {
        return list.isEmpty() ? QStringLiteral("no arrows")
               : list.size() == 1 ? QStringLiteral("1 arrow")
                                  : QString::number(list.size()) + QStringLiteral(" arrows");
    };
    return {label,
            fieldmerge::member(QStringLiteral("players"), &CardInput::players,
                               [](const QList<PlayerInput>& players) { return fieldmerge::quoted(PlayerInput::summary(players)); }),
            fieldmerge::member(QStringLiteral("notes"), &CardInput::notes, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("block"), &CardInput::block, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("attack directions"), &CardInput::attackDirections, arrows)};
}

// A label that is blank after trimming is written as null. `completePlayers` selects the form of
// the players in which unset values are written as null too.
void MatchPlan::CardInput::encode(coding::Writer& w, bool completePlayers) const {
    std::optional<QString> trimmed;
    if (label && !label->trimmed().isEmpty())
        trimmed = label->trimmed();
    w.optOrNull("label", trimmed);
    if (completePlayers) {
        QList<CompletePlayer> complete;
        for (const auto& player : players)
            complete.append({player});
        w.set("players", complete);
    } else {
        w.set("players", players);
    }
    w.set("notes", notes);
    w.set("block", block);
    w.set("attackDirections", attackDirections);
}

MatchPlan::CardInput MatchPlan::CardInput::decode(coding::Reader& r) {
    // The values follow the member order of CardInput. Notes and block are both strings, so
    // swapping them would compile and mix up the two texts.
    return {r.opt<QString>("label"), r.req<QList<PlayerInput>>("players"), r.req<QString>("notes"),
            r.req<QString>("block"), r.req<QList<AttackDirection>>("attackDirections")};
}

// The court is a square within a square view: margins of 6% left and right, 4% above and 8% below.
// For a side of 500 it starts at (30, 20) and measures 440 each way.
QRectF MatchPlan::AttackDirection::courtRect(double side) {
    return QRectF(0.06 * side, 0.04 * side, 0.88 * side, 0.88 * side);
}

// Maps fractions from 0 to 1 onto the court: (0.5, 0.5) at a side of 500 gives (250, 240).
QPointF MatchPlan::AttackDirection::viewPoint(const Point& point, double side) {
    const QRectF court = courtRect(side);
    return QPointF(court.left() + point.x * court.width(), court.top() + point.y * court.height());
}

// Distance from a point to the arrow's line segment, in view units. The point is projected onto
// the line, and `t` is cut to 0 to 1 so that beyond an end the distance to that end counts. For a
// segment from (0, 0) to (10, 0) and the point (13, 4), `t` is cut from 1.3 to 1 and the distance
// is 5.
double MatchPlan::AttackDirection::distance(const QPointF& p, double side) const {
    const QPointF s = viewPoint(from, side);
    const QPointF d = viewPoint(to, side) - s;
    const double squared = QPointF::dotProduct(d, d);
    double t = 0;
    // An arrow whose ends coincide has no direction; `t` stays 0, which avoids a division by zero
    // and measures to that single point.
    if (squared > 0)
        t = std::clamp(QPointF::dotProduct(p - s, d) / squared, 0.0, 1.0);
    const QPointF off = p - (s + t * d);
    return std::hypot(off.x(), off.y());
}

namespace {

// One axis of a shift: both ends move by the same offset, cut at the court's edges.
std::pair<double, double> shifted(double a, double b, double delta) {
    // Ends at 0.2 and 0.7 moved by 0.5 have only 0.3 of room, so they stop at 0.5 and 1. Moved by
    // -0.5 they stop at 0 and 0.5. Using one offset for both ends keeps the arrow's length.
    const double offset = std::min(1 - std::max(a, b), std::max(delta, -std::min(a, b)));
    // Three decimals keep repeated moves from piling up long fractions; each end is rounded on its
    // own.
    const auto rounded = [](double v) { return std::round(1000 * v) / 1000; };
    return {rounded(a + offset), rounded(b + offset)};
}

} // namespace

// The axes are cut separately, so an arrow pushed against one edge still slides along it. Id and
// emphasis carry over with the copy.
MatchPlan::AttackDirection MatchPlan::AttackDirection::moved(double dx, double dy) const {
    AttackDirection arrow = *this;
    std::tie(arrow.from.x, arrow.to.x) = shifted(from.x, to.x, dx);
    std::tie(arrow.from.y, arrow.to.y) = shifted(from.y, to.y, dy);
    return arrow;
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

// Keeps the plan's order of sections and leaves out those whose text is missing or blank.
QList<MatchPlan::Section> MatchPlan::filledSections() const {
    QList<Section> filled;
    for (const auto& s : sections) {
        if (nonBlank(s.text))
            filled.append(s);
    }
    return filled;
}

// Refreshes the players on all cards from the given list, matched by id. A player not in the list
// stays as it is, and no card gains or loses one.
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
    // 0.0 and -0.0 compare equal but differ in their bits, and equal values must have equal
    // hashes, so both are hashed as 0.0.
    return qHash(v == 0.0 ? 0.0 : v, seed);
}
} // namespace

size_t qHash(const MatchPlan::Person& person, size_t seed) {
    return qHashMulti(seed, person.id, person.name);
}

size_t qHash(const MatchPlan::Opponent& opponent, size_t seed) {
    // The has_value() flag keeps a missing value apart from an empty string, which value_or()
    // alone would hash alike. The hashes below do the same for their optional fields.
    return qHashMulti(seed, opponent.id, opponent.name, opponent.samsTeamUuid.value_or(QString()),
                      opponent.samsTeamUuid.has_value());
}

size_t qHash(const MatchPlan::OpponentPlayer& player, size_t seed) {
    return qHashMulti(seed, player.id, player.jerseyNumber, player.name.value_or(QString()),
                      player.name.has_value(), player.position.value_or(QString()),
                      player.position.has_value());
}

size_t qHash(const MatchPlan::AttackDirection::Point& point, size_t seed) {
    // The hash of x is the seed for y, so the order counts and swapped coordinates don't simply
    // cancel out to the same hash.
    return hashDouble(point.y, hashDouble(point.x, seed));
}

size_t qHash(const MatchPlan::AttackDirection& arrow, size_t seed) {
    return qHashMulti(seed, arrow.id, arrow.from, arrow.to, int(arrow.emphasis));
}

size_t qHash(const MatchPlan::PlayerInput& player, size_t seed) {
    return qHashMulti(seed, player.jerseyNumber, player.name.value_or(QString()), player.name.has_value(),
                      player.position.value_or(QString()), player.position.has_value());
}
