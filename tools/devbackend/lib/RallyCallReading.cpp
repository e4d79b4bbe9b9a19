#include "RallyCallReading.h"

#include "scouting/SpokenScoutingWords.h"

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
    qint64 index; // of the word it came from
};

} // namespace

RallyCallResult readRallyCall(const QList<QString>& words) {
    // Punctuation separates words as spaces do: "serve," is "serve".
    static const QRegularExpression separators(QStringLiteral("[\\s\\p{P}]+"));
    QList<RallyWord> pieces;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (const QString& piece : words[i].toLower().split(separators, Qt::SkipEmptyParts))
            pieces.append({piece, i});

    RallyCallResult result;
    RallyCallSide side = RallyCallSide::own;
    std::optional<qint64> player;
    bool point = false;
    bool stronger = false;
    bool afterSkill = false; // the word before was the last touch's skill
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        const QString& word = pieces[p].text;
        const bool followsSkill = afterSkill;
        afterSkill = false;
        if (const auto number = spokenNumberWithNext(word, p + 1 < pieces.size() ? pieces[p + 1].text : QString())) {
            // A player of ours: the touches after it are ours again.
            player = number->first;
            side = RallyCallSide::own;
            p += number->second - 1;
            continue;
        }
        if (const RallyWordSide named = rallyWordSide(word); named != RallyWordSide::none) {
            const RallyCallSide heard = named == RallyWordSide::own ? RallyCallSide::own : RallyCallSide::opponent;
            if (point) {
                result.pointWinner = heard;
            } else if (followsSkill && !result.touches.isEmpty() &&
                       !(p + 1 < pieces.size() && rallyWordSkill(pieces[p + 1].text))) {
                // "Annahme Gegner schlecht": the side of the touch just named.
                RallyCallResult::Touch& touch = result.touches.last();
                touch.side = heard;
                if (heard == RallyCallSide::opponent) {
                    touch.player.reset();
                    touch.guessed.removeAll(GuessedField::player);
                }
                afterSkill = true; // its quality may follow
            } else {
                side = heard;
            }
            continue;
        }
        if (word == u"point" || word == u"punkt") {
            point = true;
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
            touch.player = side == RallyCallSide::own ? player : std::nullopt;
            touch.skill = *skill;
            if (!touch.player && side == RallyCallSide::own)
                touch.guessed.append(GuessedField::player);
            result.touches.append(touch);
            player.reset();
            afterSkill = true;
            stronger = false;
            continue;
        }
        if (const auto quality = rallyWordQuality(word); quality && !result.touches.isEmpty()) {
            result.touches.last().quality = stronger ? rallyStronger(*quality) : *quality;
            stronger = false;
        }
    }
    return result;
}

} // namespace devbackend
