// The development backend's reading of Rally Calls: what each typed or spoken call records,
// in English and in German, with punctuation, number words and side words where they fall.
#include "RallyCallReading.h"

#include <gtest/gtest.h>

namespace {

// "own 7 S ! z1>6 @1, opponent R - @3" ; the point's winner after " | "; a refused call as
// "refused: " and its reason.
std::string rallyCallReadingText(const devbackend::RallyCallReading& reading) {
    if (reading.refusal)
        return "refused: " + reading.refusal->toStdString();
    QStringList touches;
    for (const RallyCallResult::Touch& touch : reading.result.touches) {
        QString text = touch.side == RallyCallSide::own ? QStringLiteral("own") : QStringLiteral("opponent");
        if (touch.player)
            text += QLatin1Char(' ') + QString::number(*touch.player);
        text += QLatin1Char(' ') + coding::encodeJson(touch.skill, coding::wire()).toString();
        text += QLatin1Char(' ') + coding::encodeJson(touch.quality, coding::wire()).toString();
        if (touch.startZone)
            text += QStringLiteral(" z") + QString::number(*touch.startZone);
        if (touch.endZone)
            text += (touch.startZone ? QStringLiteral(">") : QStringLiteral(" >")) + QString::number(*touch.endZone);
        text += QStringLiteral(" @") + QString::number(touch.word);
        touches << text;
    }
    QString text = touches.join(QStringLiteral(", "));
    if (reading.result.pointWinner)
        text += *reading.result.pointWinner == RallyCallSide::own ? QStringLiteral(" | own")
                                                                  : QStringLiteral(" | opponent");
    return text.toStdString();
}

QList<QString> rallyCallReadingWords(const QString& typed) { return typed.split(u' ', Qt::SkipEmptyParts); }

} // namespace

// Each call with the touches and the point it records, or the reason it is refused (the
// development backend answers 422 with that sentence, and the call fails showing it).
TEST(DevBackendRallyCallReading, EachCallRecordsWhatItSays) {
    const struct {
        const char* said;
        const char* read;
    } cases[] = {
        {"7 serve ace", "own 7 S # @1"},
        {"point us", " | own"},
        {"point them", " | opponent"},
        // Commas and full stops keep to their words: three touches, each graded.
        {"7 serve, 2 set, 9 attack kill", "own 7 S ! @1, own 2 E ! @3, own 9 A # @5"},
        {"7 serve,2 set.", "own 7 S ! @1, own 2 E ! @2"},
        // A number names our player again after "them".
        {"7 serve them pass bad 9 attack kill point us",
         "own 7 S ! @1, opponent R - @3, own 9 A # @6 | own"},
        {"seven serve ace", "own 7 S # @1"},
        {"twenty three attack kill", "own 23 A # @2"},
        {"sieben Aufschlag Ass", "own 7 S # @1"},
        {"dreiundzwanzig Angriff Fehler", "own 23 A = @1"},
        // The field's own example: our serve good, their reception bad, a point: ours.
        {"Aufschlag gut, Annahme Gegner schlecht, Punkt", "own S + @0, opponent R - @2 | own"},
        // A point word without a side after touches: the touches say whose it is. The touch that
        // ends the rally; else the last one, won by its side when it went well or is a serve,
        // attack or block said without a grade, lost when it went badly.
        {"Gegner 5 Angriff Punkt", "opponent 5 A ! @2 | opponent"},
        {"7 serve ace point", "own 7 S # @1 | own"},
        {"them serve error Punkt", "opponent S = @1 | own"},
        {"7 serve, them pass good, point", "own 7 S ! @1, opponent R + @3 | opponent"},
        {"9 attack blocked point", "own 9 A / @1 | opponent"},
        {"Punkt 7 Aufschlag", "own 7 S ! @2 | own"},
        {"7 serve, them pass ok, point",
         "refused: \u201cpoint\u201d doesn\u2019t say who won the point: \u201cpass ok\u201d gives it to neither "
         "team."},
        {"2 set Punkt",
         "refused: \u201cPunkt\u201d doesn\u2019t say who won the point: \u201cset\u201d gives it to neither "
         "team."},
        {"Aufschlag sehr gut Punkt wir", "own S # @0 | own"},
        {"Gegner Angriff Fehler Punkt Wir", "opponent A = @1 | own"},
        // A side word next to a number makes it the opponent's player, before or after it.
        {"them 5 attack kill", "opponent 5 A # @2"},
        {"5 them attack kill", "opponent 5 A # @2"},
        {"Gegner 5 Angriff Fehler", "opponent 5 A = @2"},
        {"opponent twelve serve error", "opponent 12 S = @2"},
        {"reception them 4 bad", "opponent 4 R - @0"},
        {"them attack kill", "opponent A # @1"},
        {"them serve error", "opponent S = @1"},
        // A number or zone after the skill is still that touch's.
        {"serve 7 ace", "own 7 S # @0"},
        {"Aufschlag sieben Ass", "own 7 S # @0"},
        {"1 reception zone 5", "own 1 R ! z5 @1"},
        {"attack 9 zone 4 to 1 kill", "own 9 A # z4>1 @0"},
        {"9 attack nach 6", "own 9 A ! >6 @1"},
        {"point to us", " | own"},
        // Players the rules would not let touch the ball are read as said; the scout marks them.
        {"14 block perfect", "own 14 B # @1"},
        // Words that disagree, and words with no touch, are refused by name.
        {"serve ace point them",
         "refused: Its words disagree: \u201cserve ace\u201d gives the point to us, \u201cpoint them\u201d to "
         "them."},
        {"7 attack kill them dig error", "own 7 A # @1, opponent D = @4"},
        {"serve error them reception error",
         "refused: Its words disagree: \u201cserve error\u201d gives the point to them, \u201creception "
         "error\u201d to us."},
        {"serve ace error", "refused: Its words disagree: \u201cace\u201d and \u201cerror\u201d grade one Touch."},
        {"point us point them",
         "refused: Its words disagree: \u201cpoint us\u201d and \u201cpoint them\u201d name different winners."},
        {"7 serve ace 9", "refused: No Touch goes with \u201c9\u201d."},
        {"7 serve zone 12", "refused: \u201czone 12\u201d is no court zone: zones go from 1 to 9."},
        {"zone 5 7 serve", "refused: No Touch goes with \u201czone 5\u201d."},
        // Calls that name no rally do not pass for one.
        {"score 20 15",
         "refused: \u201cscore 20 15\u201d is a score, not a rally: set it with Fix score or rotation\u2026 in the "
         "scout."},
        {"substitution 7 for 2",
         "refused: \u201csubstitution 7 for 2\u201d is a substitution, not a rally: enter it with Substitution or "
         "libero\u2026 in the scout."},
        {"timeout", "refused: \u201ctimeout\u201d is a timeout, not a rally: a scout doesn\u2019t record timeouts."},
        {"them timeout",
         "refused: \u201cthem timeout\u201d is a timeout, not a rally: a scout doesn\u2019t record timeouts."},
        {"Auszeit Gegner",
         "refused: \u201cAuszeit Gegner\u201d is a timeout, not a rally: a scout doesn\u2019t record timeouts."},
        {"xyzzy blah blah", "refused: Nothing in \u201cxyzzy blah blah\u201d names a Touch or a point."},
        {"hello world", "refused: Nothing in \u201chello world\u201d names a Touch or a point."},
        {"Punkt", "refused: \u201cPunkt\u201d doesn\u2019t say who won the point."},
        // Calls that can't be read claim nothing: no touch and no point.
        {"serve zone 12", "refused: \u201czone 12\u201d is no court zone: zones go from 1 to 9."},
        // A number said for the opponent is read as said; the scout decides whether it keeps it.
        {"them 5 attack kill point them", "opponent 5 A # @2 | opponent"},
        {"99 serve ace", "own 99 S # @1"},
        {"them 1 attack kill", "opponent 1 A # @2"},
        // A jersey number goes from 1 to 99, as on the team's roster: a number outside it refuses
        // the call, said as a word or as digits, where a zone outside the court does too.
        {"them 0 attack kill",
         "refused: \u201c0\u201d is no jersey number: jersey numbers go from 1 to 99."},
        {"zero serve ace", "refused: \u201czero\u201d is no jersey number: jersey numbers go from 1 to 99."},
        {"Gegner null Angriff", "refused: \u201cnull\u201d is no jersey number: jersey numbers go from 1 to 99."},
        {"serve 00 ace", "refused: \u201c00\u201d is no jersey number: jersey numbers go from 1 to 99."},
        {"100 serve ace", "refused: \u201c100\u201d is no jersey number: jersey numbers go from 1 to 99."},
        {"them 123 attack kill",
         "refused: \u201c123\u201d is no jersey number: jersey numbers go from 1 to 99."},
    };
    for (const auto& c : cases) {
        const QString said = QString::fromUtf8(c.said);
        EXPECT_EQ(rallyCallReadingText(devbackend::readRallyCall(rallyCallReadingWords(said))), c.read) << c.said;
    }
}

// Words are kept as every stored text is: a control or a text direction override in a word
// refuses the call (read around them, "kill" would grade the serve behind a reversed "ace"), and
// a call of more touches than a rally takes says the limit.
TEST(DevBackendRallyCallReading, WordsFollowTheStoredTextRuleAndACallHoldsAtMostARallysTouches) {
    const QString unkept = QStringLiteral(
        "refused: A Rally Call can\u2019t keep control characters or text direction overrides: type its words again.");
    const struct {
        QList<QString> words;
        std::string read;
    } cases[] = {
        {{"7", "serve", QStringLiteral("\u202Eace") + QChar(0), "kill"}, unkept.toStdString()},
        {{"7", "serve", QStringLiteral("ace\u2066")}, unkept.toStdString()},
        {{"7", "serve", QStringLiteral("a") + QChar(1) + QStringLiteral("ce")}, unkept.toStdString()},
        {{"7", "serve", QStringLiteral("ace")}, "own 7 S # @1"},
        // Letters of every script, and their marks, are words like any other.
        {{QStringLiteral("\u00e9quipe"), "serve", "ace"}, "own S # @1"},
        {QList<QString>(666, QStringLiteral("dig")), "refused: 666 Touches; a Rally Call holds at most 100."},
        {QList<QString>(101, QStringLiteral("dig")), "refused: 101 Touches; a Rally Call holds at most 100."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rallyCallReadingText(devbackend::readRallyCall(c.words)), c.read) << c.words.join(' ').toStdString();
    const QList<QString> hundred(100, QStringLiteral("dig"));
    EXPECT_EQ(devbackend::readRallyCall(hundred).result.touches.size(), 100);
}
