#include "RallyCallReading.h"

#include "base/JerseyNumber.h"
#include "scouting/SpokenScoutingWords.h"

#include "scouting/ScoutTouch.h"

#include <QRegularExpression>

namespace devbackend {

namespace {

enum class RallyWordSide { none, own, opponent };

RallyWordSide rallyWordSide(const QString& word) {
    static const QSet<QString> own{QStringLiteral("us"), QStringLiteral("we"), QStringLiteral("wir"),
                                   QStringLiteral("uns")};
    static const QSet<QString> opponent{QStringLiteral("them"), QStringLiteral("they"), QStringLiteral("opponent"),
                                        QStringLiteral("opponents"), QStringLiteral("gegner")};
    if (own.contains(word))
        return RallyWordSide::own;
    if (opponent.contains(word))
        return RallyWordSide::opponent;
    return RallyWordSide::none;
}

std::optional<ScoutSkill> rallyWordSkill(const QString& word) {
    static const QHash<QString, ScoutSkill> skills{
        {QStringLiteral("serve"), ScoutSkill::serve},        {QStringLiteral("service"), ScoutSkill::serve},
        {QStringLiteral("aufschlag"), ScoutSkill::serve},    {QStringLiteral("reception"), ScoutSkill::reception},
        {QStringLiteral("pass"), ScoutSkill::reception},     {QStringLiteral("annahme"), ScoutSkill::reception},
        {QStringLiteral("set"), ScoutSkill::set},            {QStringLiteral("zuspiel"), ScoutSkill::set},
        {QStringLiteral("attack"), ScoutSkill::attack},      {QStringLiteral("spike"), ScoutSkill::attack},
        {QStringLiteral("angriff"), ScoutSkill::attack},     {QStringLiteral("block"), ScoutSkill::block},
        {QStringLiteral("dig"), ScoutSkill::dig},            {QStringLiteral("defense"), ScoutSkill::dig},
        {QStringLiteral("abwehr"), ScoutSkill::dig},         {QStringLiteral("freeball"), ScoutSkill::freeball}};
    const auto found = skills.constFind(word);
    return found == skills.cend() ? std::nullopt : std::optional(*found);
}

std::optional<ScoutQuality> rallyWordQuality(const QString& word) {
    static const QHash<QString, ScoutQuality> qualities{
        {QStringLiteral("ace"), ScoutQuality::perfect},      {QStringLiteral("ass"), ScoutQuality::perfect},
        {QStringLiteral("kill"), ScoutQuality::perfect},     {QStringLiteral("perfect"), ScoutQuality::perfect},
        {QStringLiteral("perfekt"), ScoutQuality::perfect},  {QStringLiteral("good"), ScoutQuality::positive},
        {QStringLiteral("gut"), ScoutQuality::positive},     {QStringLiteral("positive"), ScoutQuality::positive},
        {QStringLiteral("positiv"), ScoutQuality::positive}, {QStringLiteral("ok"), ScoutQuality::ok},
        {QStringLiteral("okay"), ScoutQuality::ok},          {QStringLiteral("mittel"), ScoutQuality::ok},
        {QStringLiteral("bad"), ScoutQuality::negative},     {QStringLiteral("schlecht"), ScoutQuality::negative},
        {QStringLiteral("negative"), ScoutQuality::negative}, {QStringLiteral("negativ"), ScoutQuality::negative},
        {QStringLiteral("poor"), ScoutQuality::poor},        {QStringLiteral("blocked"), ScoutQuality::poor},
        {QStringLiteral("geblockt"), ScoutQuality::poor},    {QStringLiteral("error"), ScoutQuality::error},
        {QStringLiteral("fehler"), ScoutQuality::error},     {QStringLiteral("out"), ScoutQuality::error},
        {QStringLiteral("aus"), ScoutQuality::error}};
    const auto found = qualities.constFind(word);
    return found == qualities.cend() ? std::nullopt : std::optional(*found);
}

// "very good" is perfect, "very bad" poor.
ScoutQuality rallyStronger(ScoutQuality quality) {
    switch (quality) {
    case ScoutQuality::positive:
        return ScoutQuality::perfect;
    case ScoutQuality::negative:
        return ScoutQuality::poor;
    default:
        return quality;
    }
}

struct RallyWord {
    QString text; // lower case, no punctuation
    QString said; // as it was typed or heard, without the punctuation around it
    qint64 index; // of the word it came from
};

QString rallyQuoted(const QString& said) { return QStringLiteral("\u201c") + said + QStringLiteral("\u201d"); }

QString rallySideName(RallyCallSide side) {
    return side == RallyCallSide::own ? QStringLiteral("us") : QStringLiteral("them");
}

// The point a touch gives by itself, as the scouting engine would give it.
std::optional<RallyCallSide> rallyImpliedWinner(const RallyCallResult::Touch& touch) {
    const auto winner = ScoutTouch::impliedWinner(touch.side == RallyCallSide::own ? ScoutSide::home : ScoutSide::away,
                                                  touch.skill, touch.quality);
    if (!winner)
        return std::nullopt;
    return *winner == ScoutSide::home ? RallyCallSide::own : RallyCallSide::opponent;
}

// The words of one touch as said, for a reason that names them: "serve ace".
struct RallyTouchWords {
    QString skill;
    std::optional<QString> quality;

    QString said() const { return quality ? skill + QLatin1Char(' ') + *quality : skill; }
};

// The winner a point word gives after a rally's last touch that ended no rally by itself: a
// touch that went well wins it for its side ("Angriff Punkt", "Annahme Gegner schlecht Punkt"
// for the other side). An ungraded serve, attack or block scored; an ungraded other touch, or
// one graded ok, says nothing.
std::optional<RallyCallSide> rallyLastTouchWinner(const RallyCallResult::Touch& touch, const RallyTouchWords& words) {
    const RallyCallSide other = touch.side == RallyCallSide::own ? RallyCallSide::opponent : RallyCallSide::own;
    if (!words.quality) {
        const bool scores =
            touch.skill == ScoutSkill::serve || touch.skill == ScoutSkill::attack || touch.skill == ScoutSkill::block;
        return scores ? std::optional(touch.side) : std::nullopt;
    }
    switch (touch.quality) {
    case ScoutQuality::perfect:
    case ScoutQuality::positive:
        return touch.side;
    case ScoutQuality::negative:
    case ScoutQuality::poor:
    case ScoutQuality::error:
        return other;
    case ScoutQuality::ok:
        break;
    }
    return std::nullopt;
}

struct RallyPendingNumber {
    qint64 value;
    QString said;
};

RallyCallReading rallyRefusal(QString reason) { return RallyCallReading{RallyCallResult{}, std::move(reason)}; }

} // namespace

RallyCallReading readRallyCall(const QList<QString>& words) {
    // Words are read as every stored text is kept: a control or an override is refused, not
    // read around (it would turn the words around where they are shown).
    for (const QString& word : words)
        if (!isRallyCallWord(word))
            return rallyRefusal(rallyCallUnkeptWordsText());
    // Punctuation separates words as spaces do: "serve," is "serve".
    static const QRegularExpression separators(QStringLiteral("[\\s\\p{P}]+"));
    QList<RallyWord> pieces;
    QStringList saidWords;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (const QString& piece : words[i].split(separators, Qt::SkipEmptyParts)) {
            pieces.append({piece.toLower(), piece, i});
            saidWords.append(piece);
        }
    const QString whole = rallyQuoted(saidWords.join(QLatin1Char(' ')));
    const auto textAt = [&](qsizetype p) { return p < pieces.size() ? pieces[p].text : QString(); };

    for (qsizetype p = 0; p < pieces.size(); ++p) {
        const auto outside = spokenOutsideRally(pieces[p].text, textAt(p + 1));
        if (!outside)
            continue;
        switch (*outside) {
        case SpokenOutsideRally::score:
            return rallyRefusal(whole + QStringLiteral(" is a score, not a rally: set it with Fix score or "
                                                       "rotation\u2026 in the scout."));
        case SpokenOutsideRally::substitution:
            return rallyRefusal(whole + QStringLiteral(" is a substitution, not a rally: enter it with Substitution "
                                                       "or libero\u2026 in the scout."));
        case SpokenOutsideRally::timeout:
            return rallyRefusal(whole + QStringLiteral(" is a timeout, not a rally: a scout doesn\u2019t record "
                                                       "timeouts."));
        }
    }

    RallyCallResult result;
    QList<RallyTouchWords> touchWords; // beside result.touches
    RallyCallSide side = RallyCallSide::own;
    std::optional<RallyPendingNumber> pending; // a number waiting for its touch's skill word
    std::optional<QString> pointSaid;          // the point word heard last, until its side follows
    std::optional<QString> sidelessPoint;      // a point word no side followed: the touches decide it
    QString winnerSaid;                        // the words that named the point's winner
    bool stronger = false;
    bool afterSkill = false; // the word before was the last touch's skill
    // The word before was a number: of the last touch (attached) or of the next one (pending).
    enum class RallyLastNumber { none, attached, pending } lastNumber = RallyLastNumber::none;
    std::optional<RallyCallSide> sideOfNextNumber; // a side word right before a number

    for (qsizetype p = 0; p < pieces.size(); ++p) {
        const QString& word = pieces[p].text;
        const QString& said = pieces[p].said;
        const bool followsSkill = afterSkill;
        afterSkill = false;
        const RallyLastNumber numberBefore = lastNumber;
        lastNumber = RallyLastNumber::none;
        const std::optional<RallyCallSide> sideBefore = sideOfNextNumber;
        sideOfNextNumber.reset();

        if (word == u"zone" || word == u"to" || word == u"nach") {
            const auto number = spokenNumberWithNext(textAt(p + 1), textAt(p + 2));
            if (!number)
                continue; // "to" alone is only a word of the sentence
            QStringList named{said};
            for (int k = 1; k <= number->second; ++k)
                named << pieces[p + k].said;
            const QString zoneSaid = rallyQuoted(named.join(QLatin1Char(' ')));
            if (number->first < 1 || number->first > 9)
                return rallyRefusal(zoneSaid + QStringLiteral(" is no court zone: zones go from 1 to 9."));
            if (result.touches.isEmpty())
                return rallyRefusal(QStringLiteral("No Touch goes with ") + zoneSaid + QLatin1Char('.'));
            RallyCallResult::Touch& touch = result.touches.last();
            std::optional<qint64>& zone = word == u"zone" && !touch.startZone ? touch.startZone : touch.endZone;
            if (zone)
                return rallyRefusal(QStringLiteral("Its words disagree: ") + zoneSaid +
                                    QStringLiteral(" is a third zone of one Touch."));
            zone = number->first;
            p += number->second;
            continue;
        }
        if (const auto number = spokenNumberWithNext(word, textAt(p + 1)); number || TypedNumber::whole(word)) {
            QString numberSaid = said;
            if (number && number->second == 2)
                numberSaid += QLatin1Char(' ') + pieces[p + 1].said;
            // A player's number outside the range refuses the call, as a zone outside the court
            // does; digits past what a word says ("100") are a number all the same.
            if (!number || !JerseyNumber::holds(number->first))
                return rallyRefusal(rallyQuoted(numberSaid) +
                                    QStringLiteral(" is no jersey number: jersey numbers go from %1 to %2.")
                                        .arg(JerseyNumber::lowest)
                                        .arg(JerseyNumber::highest));
            p += number->second - 1;
            // "serve 7 ace": the number of the touch it stands in, unless the next word starts
            // the next touch ("7 serve, 9 set").
            const bool startsNext = rallyWordSkill(textAt(p + 1)).has_value();
            if (!startsNext && !result.touches.isEmpty() && !result.touches.last().player) {
                RallyCallResult::Touch& touch = result.touches.last();
                touch.player = number->first;
                touch.guessed.removeAll(GuessedField::player);
                if (sideBefore)
                    touch.side = *sideBefore;
                lastNumber = RallyLastNumber::attached;
                afterSkill = followsSkill; // "Annahme 5 Gegner": the side still names that touch
                continue;
            }
            if (pending)
                return rallyRefusal(QStringLiteral("No Touch goes with ") + rallyQuoted(pending->said) +
                                    QLatin1Char('.'));
            pending = RallyPendingNumber{number->first, numberSaid};
            // A bare number is one of ours: the touches after it are ours again.
            side = sideBefore.value_or(RallyCallSide::own);
            lastNumber = RallyLastNumber::pending;
            continue;
        }
        if (const RallyWordSide named = rallyWordSide(word); named != RallyWordSide::none) {
            const RallyCallSide heard = named == RallyWordSide::own ? RallyCallSide::own : RallyCallSide::opponent;
            if (pointSaid) {
                const QString saidNow = rallyQuoted(*pointSaid + QLatin1Char(' ') + said);
                if (result.pointWinner && *result.pointWinner != heard)
                    return rallyRefusal(QStringLiteral("Its words disagree: ") + winnerSaid + QStringLiteral(" and ") +
                                        saidNow + QStringLiteral(" name different winners."));
                result.pointWinner = heard;
                winnerSaid = saidNow;
                pointSaid.reset();
                continue;
            }
            if (numberBefore == RallyLastNumber::attached) {
                // "attack 5 them kill": the number just read was theirs.
                result.touches.last().side = heard;
                side = heard;
                continue;
            }
            if (numberBefore == RallyLastNumber::pending) {
                side = heard; // "5 them attack": the next touch is theirs, #5
                continue;
            }
            if (spokenNumber(textAt(p + 1))) {
                sideOfNextNumber = heard; // "them 5 attack"
                side = heard;
                continue;
            }
            if (followsSkill && !result.touches.isEmpty() && !rallyWordSkill(textAt(p + 1))) {
                // "Annahme Gegner schlecht": the side of the touch just named.
                RallyCallResult::Touch& touch = result.touches.last();
                touch.side = heard;
                touch.guessed.removeAll(GuessedField::player);
                if (heard == RallyCallSide::own && !touch.player)
                    touch.guessed.append(GuessedField::player);
                afterSkill = true; // its quality may follow
                continue;
            }
            side = heard;
            continue;
        }
        if (word == u"point" || word == u"punkt") {
            pointSaid = said;
            continue;
        }
        if (word == u"very" || word == u"sehr") {
            stronger = true;
            continue;
        }
        if (const auto skill = rallyWordSkill(word)) {
            RallyCallResult::Touch touch;
            touch.word = pieces[p].index;
            touch.side = side;
            if (pending)
                touch.player = pending->value;
            touch.skill = *skill;
            if (!touch.player && side == RallyCallSide::own)
                touch.guessed.append(GuessedField::player);
            result.touches.append(touch);
            touchWords.append(RallyTouchWords{said, std::nullopt});
            pending.reset();
            // A point word names its winner next to it, not a touch later.
            if (pointSaid)
                sidelessPoint = pointSaid;
            pointSaid.reset();
            afterSkill = true;
            stronger = false;
            continue;
        }
        if (const auto quality = rallyWordQuality(word); quality && !result.touches.isEmpty()) {
            const ScoutQuality graded = stronger ? rallyStronger(*quality) : *quality;
            RallyTouchWords& heardWords = touchWords.last();
            if (heardWords.quality && result.touches.last().quality != graded)
                return rallyRefusal(QStringLiteral("Its words disagree: ") + rallyQuoted(*heardWords.quality) +
                                    QStringLiteral(" and ") + rallyQuoted(said) +
                                    QStringLiteral(" grade one Touch."));
            result.touches.last().quality = graded;
            heardWords.quality = said;
            stronger = false;
        }
    }

    if (pending)
        return rallyRefusal(QStringLiteral("No Touch goes with ") + rallyQuoted(pending->said) + QLatin1Char('.'));
    if (pointSaid)
        sidelessPoint = pointSaid;
    if (result.touches.isEmpty() && !result.pointWinner) {
        if (sidelessPoint)
            return rallyRefusal(rallyQuoted(*sidelessPoint) + QStringLiteral(" doesn\u2019t say who won the point."));
        return rallyRefusal(QStringLiteral("Nothing in ") + whole + QStringLiteral(" names a Touch or a point."));
    }
    if (result.touches.size() > kRallyCallMostTouches)
        return rallyRefusal(rallyCallTooManyTouchesText(result.touches.size()));
    // One rally has one winner: every touch that gives a point, and the point words, agree.
    std::optional<std::pair<RallyCallSide, QString>> decided;
    for (qsizetype t = 0; t < result.touches.size(); ++t) {
        const auto winner = rallyImpliedWinner(result.touches[t]);
        if (!winner)
            continue;
        const QString saidNow = rallyQuoted(touchWords[t].said());
        if (decided && decided->first != *winner)
            return rallyRefusal(QStringLiteral("Its words disagree: ") + decided->second +
                                QStringLiteral(" gives the point to ") + rallySideName(decided->first) +
                                QStringLiteral(", ") + saidNow + QStringLiteral(" to ") + rallySideName(*winner) +
                                QLatin1Char('.'));
        if (!decided)
            decided = std::pair{*winner, saidNow};
    }
    // "Punkt" alone after touches: the point of the touch that gives one, else of the last touch
    // as it went; a last touch that says neither leaves the winner unsaid.
    if (sidelessPoint && !result.pointWinner) {
        const std::optional<RallyCallSide> winner =
            decided ? std::optional(decided->first) : rallyLastTouchWinner(result.touches.last(), touchWords.last());
        if (!winner)
            return rallyRefusal(rallyQuoted(*sidelessPoint) + QStringLiteral(" doesn\u2019t say who won the point: ") +
                                rallyQuoted(touchWords.last().said()) + QStringLiteral(" gives it to neither team."));
        result.pointWinner = winner;
    }
    if (decided && result.pointWinner && decided->first != *result.pointWinner)
        return rallyRefusal(QStringLiteral("Its words disagree: ") + decided->second +
                            QStringLiteral(" gives the point to ") + rallySideName(decided->first) +
                            QStringLiteral(", ") + winnerSaid + QStringLiteral(" to ") +
                            rallySideName(*result.pointWinner) + QLatin1Char('.'));
    return RallyCallReading{result, std::nullopt};
}

} // namespace devbackend
