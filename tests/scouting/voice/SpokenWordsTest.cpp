/*
 * Checks the path of a heard word: trimmed and lower-cased into a key for comparing, sorted into
 * rally-end, point and side words, given a time in milliseconds, and replaced by a player's name
 * where a correction matches. It also covers how a timed word is written to and read from JSON,
 * and whether a list of words sounds like a rally call. The cases are mostly tables of input and
 * expected result, with English and German words side by side.
 */
#include "scouting/voice/SpokenWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Marks and spaces go from both ends, in any mixture, and the rest is lower-cased. Those inside a
// word stay, as in "o'neil", and a word of marks alone leaves an empty key.
TEST(SpokenWords, WordKeyTrimsPunctuationAndSpacesButNotLineBreaks) {
    struct Row {
        const char* text;
        const char* key;
    } const rows[] = {
        {"Punkt,", "punkt"},
        {"  \t«Wir!»\u00a0", "wir"},
        {"\u2003Ace\u2026", "ace"},
        {"_under_", "under"},
        {"(Jonas)", "jonas"},
        {"Müller-Lüdenscheidt", "müller-lüdenscheidt"},
        {"o'neil", "o'neil"},
        {"ÄRGER", "ärger"},
        {"\nout\n", "\nout\n"},
        {"...", ""},
        {"-", ""},
        {"", ""},
        {"#7", "7"},  // '#' is punctuation
        {"$5", "$5"}, // '$' is a symbol
        {"\U0001F600", "\U0001F600"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(spokenWordKey(u8(r.text)), u8(r.key)) << r.text;
    // The same trimming without the lower-casing, for words that are shown rather than compared.
    EXPECT_EQ(trimmedSpokenWord(u8(" «Punkt»! ")), u8("Punkt"));
    // A punctuation mark outside the basic plane is trimmed as one character.
    EXPECT_EQ(spokenWordKey(u8("\U00010100ok\U00010100")), u8("ok"));
}

TEST(SpokenWords, WordTests) {
    struct Row {
        const char* text;
        // The point words in this table are rally-end words as well, but not the other way round:
        // "Kill!" ends a rally without being a point word. Words match as a whole, so "Fehlerfrei"
        // is no "Fehler" and "Wirklich" no "wir".
        bool end, point, side;
    } rows[] = {
        {"Punkt,", true, true, false},      {"POINT", true, true, false},
        {"ass", true, false, false},        {"Kill!", true, false, false},
        {"Netzfehler", true, false, false}, {"Aufschlagfehler", true, false, false},
        {"Fehler.", true, false, false},    {"Fehlerfrei", false, false, false},
        {"Wir!", false, false, true},       {"Wirklich", false, false, false},
        {"us", false, false, true},         {"Gegner", false, false, true},
        {"them", false, false, true},       {"They", false, false, true},
        {"opponents", false, false, true},  {"uns", false, false, true},
        {"serve", false, false, false},     {"", false, false, false},
    };
    for (const auto& r : rows) {
        const TimedWord w{u8(r.text), std::nullopt};
        EXPECT_EQ(w.isRallyEndWord(), r.end) << r.text;
        EXPECT_EQ(w.isPointWord(), r.point) << r.text;
        EXPECT_EQ(w.isSideWord(), r.side) << r.text;
    }
}

TEST(SpokenWords, HeardWordsBecomeTrimmedWordsAtAudioTimes) {
    const QList<HeardWord> heard{{"serve", 0.0}, {"Punkt,", 0.25}, {"\u2026", 0.5},
                                 {"-", 0.6},     {"Anna", 0.7495}, {"out", 1.0005}};
    // Seconds become milliseconds and are added to the 15,000 ms start: 0.7495 s is 749.5, rounded
    // to 750, so "Anna" is at 15,750. The words that consist of marks alone drop out, and "Punkt,"
    // loses its comma but keeps its capital.
    const QList<SpokenWord> expected{{"serve", 15000}, {"Punkt", 15250}, {"Anna", 15750}, {"out", 16001}};
    EXPECT_EQ(spokenWordsFromHeard(heard, 15000, {}), expected);

    // Half-way cases go away from zero, negative starts included.
    EXPECT_EQ(spokenWordsFromHeard({{"a", 0.0005}}, 0, {}).at(0).audioTimeMs, 1);
    // -0.5 ms becomes -1, not 0; rounding by adding a half and cutting down would give 0.
    EXPECT_EQ(spokenWordsFromHeard({{"a", -0.0005}}, 0, {}).at(0).audioTimeMs, -1);
    // Hostile times never overflow.
    EXPECT_EQ(spokenWordsFromHeard({{"a", 1e300}}, 5, {}).at(0).audioTimeMs,
              std::numeric_limits<qint64>::max());
    // The sum of start and offset stops at the largest value instead of wrapping round to a
    // negative time.
    EXPECT_EQ(spokenWordsFromHeard({{"a", 1.0}}, std::numeric_limits<qint64>::max(), {}).at(0).audioTimeMs,
              std::numeric_limits<qint64>::max());
    // A time that is not a number counts as no offset, so the word gets the start time.
    EXPECT_EQ(spokenWordsFromHeard({{"a", std::nan("")}}, 7, {}).at(0).audioTimeMs, 7);

    EXPECT_TRUE(spokenWordsFromHeard({}, 0, {{"jon", "Jonas"}}).isEmpty());
}

// A pattern is split into words and compared by their keys with neighbouring heard words; a match
// is replaced by one word, the name. A pattern with a keyword or a number in it is skipped
// altogether, so that calls such as "kill" or "ten" survive a name that sounds alike.
TEST(SpokenWords, NameCorrections) {
    const QList<HeardWord> jonAsKill{{"Jon", 0.1}, {"as", 0.3}, {"kill", 0.5}};
    struct Row {
        const char* what;
        QList<HeardWord> heard;
        // Order matters: "mia lena" first becomes "Milena", which the second correction then finds
        // and turns into "Magdalena". The other way round the second would find nothing.
        QList<NameCorrection> corrections;
        QList<SpokenWord> expected;
    } rows[] = {
        {"two words become the name at the first word's time",
         jonAsKill,
         {{"jon as", "Jonas"}},
         {{"Jonas", 100}, {"kill", 500}}},
        {"pattern keys are trimmed and lower-cased; the name is kept as given",
         jonAsKill,
         {{" JON,\n  \"as\" ", " Jonas "}},
         {{" Jonas ", 100}, {"kill", 500}}},
        {"a keyword in the pattern skips the correction",
         jonAsKill,
         {{"as kill", "Askill"}},
         {{"Jon", 100}, {"as", 300}, {"kill", 500}}},
        {"only the first occurrence is replaced",
         {{"anna", 0}, {"serve", 1}, {"Anna", 2}},
         {{"anna", "Hanna"}},
         {{"Hanna", 0}, {"serve", 1000}, {"Anna", 2000}}},
        {"corrections apply in order, each to the list the earlier ones left",
         {{"mia", 0}, {"lena", 1}},
         {{"mia lena", "Milena"}, {"milena", "Magdalena"}},
         {{"Magdalena", 0}}},
        {"a pattern longer than the list does nothing", {{"jon", 0}}, {{"jon as", "Jonas"}}, {{"jon", 0}}},
        {"an empty pattern does nothing", {{"jon", 0}}, {{" ... ", "Jonas"}, {"", "X"}}, {{"jon", 0}}},
        {"punctuation-only pieces drop out of the pattern",
         {{"jon", 0}, {"as", 1}},
         {{"jon - as", "Jonas"}},
         {{"Jonas", 0}}},
        // A number said is the player's number, however much it sounds like a name.
        {"a number word is never turned into a name",
         {{"ten", 0}, {"serve", 0.5}, {"ace", 1}},
         {{"ten", "Ben"}},
         {{"ten", 0}, {"serve", 500}, {"ace", 1000}}},
        {"nor a German one, a number said in two words or in digits",
         {{"elf", 0}, {"twenty", 0.5}, {"three", 1}, {"7", 1.5}},
         {{"elf", "Elfi"}, {"twenty three", "Tia"}, {"7", "Sven"}},
         {{"elf", 0}, {"twenty", 500}, {"three", 1000}, {"7", 1500}}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(spokenWordsFromHeard(r.heard, 0, r.corrections), r.expected) << r.what;

    // A keyword blocks the pattern wherever it stands, last in "lena out" and first in "to mia".
    // Either of these, if applied, would merge two words and leave seven of the eight.
    for (const char* keyword : {"ass", "lena out", "zone", "we", "Ball!", "to mia"}) {
        const QList<HeardWord> heard{{"ass", 0},  {"lena", 0.1}, {"out", 0.2}, {"zone", 0.3},
                                     {"we", 0.4}, {"ball", 0.5}, {"to", 0.6},  {"mia", 0.7}};
        EXPECT_EQ(spokenWordsFromHeard(heard, 0, {{u8(keyword), "Name"}}).size(), heard.size()) << keyword;
    }
}

TEST(SpokenWords, TimedWordCoding) {
    // A word without a time is written without the field, not with null.
    EXPECT_EQ(coding::encode(TimedWord{"ace", std::nullopt}, coding::file()),
              QByteArray(R"({"text":"ace"})"));
    // Negative video times are valid and keep their sign.
    EXPECT_EQ(coding::encode(TimedWord{"ace", -1500}, coding::file()),
              QByteArray(R"({"text":"ace","videoTimeMs":-1500})"));

    struct Row {
        const char* json;
        // A missing time and a null one both read as none, and unknown fields are passed over. The
        // text is required, and a time must be a whole number: 1.5 and "5" are refused, not
        // rounded or converted. 9007199254740991 is 2^53 - 1, up to which a double holds whole
        // numbers exactly, so it shows a loss of digits in reading.
        std::optional<TimedWord> expected; // none: a decoding error
    } rows[] = {
        {R"({"text":"Punkt","videoTimeMs":null})", TimedWord{"Punkt", std::nullopt}},
        {R"({"text":"Punkt"})", TimedWord{"Punkt", std::nullopt}},
        {R"({"text":"Punkt","videoTimeMs":9007199254740991})", TimedWord{"Punkt", 9007199254740991}},
        {R"({"text":"Punkt","extra":1})", TimedWord{"Punkt", std::nullopt}},
        {R"({"videoTimeMs":5})", std::nullopt},
        {R"({"text":null})", std::nullopt},
        {R"({"text":"a","videoTimeMs":1.5})", std::nullopt},
        {R"({"text":"a","videoTimeMs":"5"})", std::nullopt},
        {R"(["a"])", std::nullopt},
    };
    for (const auto& r : rows) {
        if (r.expected) {
            EXPECT_EQ(coding::decode<TimedWord>(r.json, coding::file()), *r.expected) << r.json;
        } else {
            EXPECT_THROW(coding::decode<TimedWord>(r.json, coding::file()), coding::DecodeError) << r.json;
        }
    }

    // Taking the time away gives the same word as one that never had a time, while a time of 0 is
    // a real time and differs.
    TimedWord word{"a", 1};
    word.videoTimeMs.reset();
    EXPECT_EQ(word, (TimedWord{"a", std::nullopt}));
    EXPECT_NE(word, (TimedWord{"a", 0}));
}

// A number or a roster name can open a call, and so can a side; a score or a point counts without
// any touch. Ordinary speech does not pass, even with several words in it.
TEST(SpokenWords, OnlyWhatReadsAsARallyCallSoundsLikeOne) {
    struct Row {
        const char* heard;
        bool call;
    } const rows[] = {
        {"ten serve ace", true},
        {"Ben serve ace", true},
        {"them serve error", true},
        {"Aufschlag Gegner Fehler", true},
        {"score 20 15", true},
        {"point them", true},
        // A German call heard by an English recogniser: its own words, no call.
        {"i agree poor i'll see all", false},
        {"and then the", false},
        {"", false},
    };
    for (const Row& r : rows) {
        QList<SpokenWord> words;
        // Without SkipEmptyParts the empty text would give one empty word; this way the function
        // is tested with an empty list.
        for (const QString& text : QString::fromUtf8(r.heard).split(u' ', Qt::SkipEmptyParts))
            words.append({text, 0});
        EXPECT_EQ(soundsLikeRallyCall(words, {"Ben", "Anna Lena"}), r.call) << r.heard;
    }
}
