// Every word the development backend reads in a Rally Call can be said: it is in the spoken
// words of its language, which weigh that language's recogniser, and a side word is a side
// word where the voice input groups heard words into Rally Calls.
#include "RallyCallReading.h"

#include "scouting/SpokenScoutingWords.h"

#include <gtest/gtest.h>

namespace {

QString rallyCallSpokenReading(const QString& said) {
    const devbackend::RallyCallReading reading = devbackend::readRallyCall(said.split(u' ', Qt::SkipEmptyParts));
    if (reading.refusal)
        return QStringLiteral("refused");
    QStringList touches;
    for (const RallyCallResult::Touch& touch : reading.result.touches)
        touches << coding::encodeJson(touch.skill, coding::wire()).toString() +
                       coding::encodeJson(touch.quality, coding::wire()).toString();
    QString text = touches.join(u' ');
    if (reading.result.pointWinner)
        text += *reading.result.pointWinner == RallyCallSide::own ? QStringLiteral("|own") : QStringLiteral("|them");
    return text;
}

} // namespace

TEST(RallyCallSpokenWords, EveryWordTheReaderKnowsCanBeSaidInItsLanguage) {
    const struct {
        const char* word;
        const char* language;
        const char* call; // the word in a call, "_" standing for it
        const char* read;
        bool side = false;
    } rows[] = {
        // Side words, named by the point's winner.
        {"us", "en", "point _", "|own", true},
        {"we", "en", "point _", "|own", true},
        {"them", "en", "point _", "|them", true},
        {"they", "en", "point _", "|them", true},
        {"opponent", "en", "point _", "|them", true},
        {"opponents", "en", "point _", "|them", true},
        {"wir", "de", "punkt _", "|own", true},
        {"uns", "de", "punkt _", "|own", true},
        {"gegner", "de", "punkt _", "|them", true},
        // Skill words.
        {"serve", "en", "_", "S!"},
        {"service", "en", "_", "S!"},
        {"reception", "en", "_", "R!"},
        {"pass", "en", "_", "R!"},
        {"set", "en", "_", "E!"},
        {"attack", "en", "_", "A!"},
        {"spike", "en", "_", "A!"},
        {"block", "en", "_", "B!"},
        {"dig", "en", "_", "D!"},
        {"defense", "en", "_", "D!"},
        {"freeball", "en", "_", "F!"},
        {"aufschlag", "de", "_", "S!"},
        {"annahme", "de", "_", "R!"},
        {"zuspiel", "de", "_", "E!"},
        {"angriff", "de", "_", "A!"},
        {"block", "de", "_", "B!"},
        {"abwehr", "de", "_", "D!"},
        {"freeball", "de", "_", "F!"},
        // Quality words.
        {"ace", "en", "serve _", "S#"},
        {"kill", "en", "attack _", "A#"},
        {"perfect", "en", "set _", "E#"},
        {"good", "en", "set _", "E+"},
        {"positive", "en", "set _", "E+"},
        {"ok", "en", "set _", "E!"},
        {"okay", "en", "set _", "E!"},
        {"bad", "en", "set _", "E-"},
        {"negative", "en", "set _", "E-"},
        {"poor", "en", "set _", "E/"},
        {"blocked", "en", "attack _", "A/"},
        {"error", "en", "set _", "E="},
        {"out", "en", "attack _", "A="},
        {"ass", "de", "aufschlag _", "S#"},
        {"perfekt", "de", "zuspiel _", "E#"},
        {"gut", "de", "zuspiel _", "E+"},
        {"positiv", "de", "zuspiel _", "E+"},
        {"ok", "de", "zuspiel _", "E!"},
        {"mittel", "de", "zuspiel _", "E!"},
        {"schlecht", "de", "zuspiel _", "E-"},
        {"negativ", "de", "zuspiel _", "E-"},
        {"geblockt", "de", "angriff _", "A/"},
        {"fehler", "de", "zuspiel _", "E="},
        {"aus", "de", "angriff _", "A="},
        // The point, and the zones a touch starts in and goes to.
        {"point", "en", "_ us", "|own"},
        {"punkt", "de", "_ wir", "|own"},
        {"zone", "en", "serve _ 5", "S!"},
        {"zone", "de", "aufschlag _ 5", "S!"},
        {"to", "en", "serve zone 5 _ 1", "S!"},
        {"nach", "de", "aufschlag _ 1", "S!"},
        // "very" makes the quality after it stronger.
        {"very", "en", "set _ good", "E#"},
        {"sehr", "de", "zuspiel _ gut", "E#"},
    };
    for (const auto& r : rows) {
        const QString word = QString::fromUtf8(r.word);
        const QString call = QString::fromUtf8(r.call).replace(u'_', word);
        EXPECT_EQ(rallyCallSpokenReading(call), QString::fromUtf8(r.read)) << r.call << " with " << r.word;
        EXPECT_TRUE(spokenScoutingWords(QString::fromLatin1(r.language)).contains(word))
            << r.word << " is not said in " << r.language;
        EXPECT_EQ(sideWords().contains(word), r.side) << r.word;
    }
}

// The Rally Call field's example, in the window's language, reads as the Rally it describes:
// our serve good, their reception bad.
TEST(RallyCallSpokenWords, TheFieldsExampleReadsAsItsRally) {
    for (const char* example : {"Serve good, reception them bad, point", "Aufschlag gut, Annahme Gegner schlecht, Punkt"}) {
        const QString said = QString::fromUtf8(example).remove(u',');
        const devbackend::RallyCallReading reading = devbackend::readRallyCall(said.split(u' '));
        ASSERT_FALSE(reading.refusal) << example;
        ASSERT_EQ(reading.result.touches.size(), 2) << example;
        EXPECT_EQ(reading.result.touches[0].side, RallyCallSide::own);
        EXPECT_EQ(reading.result.touches[0].skill, ScoutSkill::serve);
        EXPECT_EQ(reading.result.touches[0].quality, ScoutQuality::positive);
        EXPECT_EQ(reading.result.touches[1].side, RallyCallSide::opponent);
        EXPECT_EQ(reading.result.touches[1].skill, ScoutSkill::reception);
        EXPECT_EQ(reading.result.touches[1].quality, ScoutQuality::negative);
    }
}
