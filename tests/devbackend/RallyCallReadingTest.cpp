// The development backend's reading of Rally Calls: what each typed or spoken call records,
// in English and in German, with punctuation, number words and side words where they fall.
#include "RallyCallReading.h"

#include <gtest/gtest.h>

namespace {

// "own 7 S !, opponent R -" ; the point's winner after " | ".
std::string rallyCallReadingText(const RallyCallResult& result) {
    QStringList touches;
    for (const RallyCallResult::Touch& touch : result.touches) {
        QString text = touch.side == RallyCallSide::own ? QStringLiteral("own") : QStringLiteral("opponent");
        if (touch.player)
            text += QLatin1Char(' ') + QString::number(*touch.player);
        text += QLatin1Char(' ') + coding::encodeJson(touch.skill, coding::wire()).toString();
        text += QLatin1Char(' ') + coding::encodeJson(touch.quality, coding::wire()).toString();
        text += QStringLiteral(" @") + QString::number(touch.word);
        touches << text;
    }
    QString text = touches.join(QStringLiteral(", "));
    if (result.pointWinner)
        text += *result.pointWinner == RallyCallSide::own ? QStringLiteral(" | own") : QStringLiteral(" | opponent");
    return text.toStdString();
}

QList<QString> rallyCallReadingWords(const QString& typed) { return typed.split(u' ', Qt::SkipEmptyParts); }

} // namespace

TEST(DevBackendRallyCallReading, EachCallRecordsWhatItSays) {
    const struct {
        const char* said;
        const char* read;
    } cases[] = {
        {"7 serve ace", "own 7 S # @1"},
        {"point us", " | own"},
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
        // The field's own example: our serve good, their reception bad, a point.
        {"Aufschlag gut, Annahme Gegner schlecht, Punkt", "own S + @0, opponent R - @2"},
        {"Aufschlag sehr gut Punkt wir", "own S # @0 | own"},
        {"Gegner Angriff Fehler Punkt Wir", "opponent A = @1 | own"},
        {"hello world", ""},
    };
    for (const auto& c : cases) {
        const QString said = QString::fromUtf8(c.said);
        EXPECT_EQ(rallyCallReadingText(devbackend::readRallyCall(rallyCallReadingWords(said))), c.read) << c.said;
    }
}
