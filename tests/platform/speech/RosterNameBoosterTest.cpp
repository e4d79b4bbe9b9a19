/*
 * Checks how heard words are matched to a list of names, first through the similarity measure
 * alone and then through rescore, which turns tokens into proposed replacements. A proposal pairs
 * the heard text with a name, and its flag is false when the two already agree.
 */
#include "platform/speech/RosterNameBooster.h"

#include <gtest/gtest.h>

using speech::RosterNameBooster;
using speech::TokenTiming;
using speech::VocabularyReplacement;

namespace {

QList<TokenTiming> heard(std::initializer_list<std::pair<const char*, double>> words) {
    QList<TokenTiming> tokens;
    // The leading space marks each token as a word of its own. Times stay zero because these cases
    // vary only text and confidence.
    for (auto [w, confidence] : words)
        tokens.append({QStringLiteral(" ") + QString::fromUtf8(w), 0, 0, 0, confidence});
    return tokens;
}

} // namespace

TEST(RosterNameBooster, SimilarityIsOnLettersWithoutCaseOrMarks) {
    EXPECT_DOUBLE_EQ(RosterNameBooster::similarity("Jon as", "Jonas"), 1.0);
    EXPECT_DOUBLE_EQ(RosterNameBooster::similarity("LÉA", "lea"), 1.0);
    // Two of the longer word's six letters have to go, which leaves 1 - 2/6, about 0.67.
    EXPECT_DOUBLE_EQ(RosterNameBooster::similarity("hannah", "anna"), 1.0 - 2.0 / 6.0);
    EXPECT_DOUBLE_EQ(RosterNameBooster::similarity("", ""), 0.0);
}

TEST(RosterNameBooster, ProposesNamesThatAreCloseAndHeardClearly) {
    // In the last row "lea" equals Lea, while Lena is one letter off, 1 - 1/4 = 0.75, so Lea takes
    // the word although Lena is listed first.
    struct Row {
        const char* what;
        QStringList terms;
        QList<TokenTiming> tokens;
        QList<VocabularyReplacement> expected;
    } const rows[] = {
        {"two words make a name",
         {"Jonas"},
         heard({{"jon", 0.9}, {"as", 0.9}, {"kill", 0.9}}),
         {{"jon as", QString("Jonas"), true}}},
        {"a near miss",
         {"Anna"},
         heard({{"serve", 0.9}, {"anne", 0.8}, {"ace", 0.9}}),
         {{"anne", QString("Anna"), true}}},
        {"the name as heard is kept", {"Anna"}, heard({{"Anna", 0.9}}), {{"Anna", QString("Anna"), false}}},
        {"too far", {"Jonas"}, heard({{"jack", 0.9}, {"kill", 0.9}}), {}},
        {"unsure words", {"Anna"}, heard({{"anne", 0.1}}), {}},
        {"names under three letters", {"Bo"}, heard({{"bo", 0.9}}), {}},
        {"the best proposal takes a word first",
         {"Lena", "Lea"},
         heard({{"lea", 0.9}}),
         {{"lea", QString("Lea"), true}}},
    };
    for (const auto& r : rows) {
        RosterNameBooster booster(r.terms);
        const auto output = booster.rescore({}, r.tokens, {});
        // Words without any proposal still give an output, with an empty list.
        ASSERT_TRUE(output) << r.what;
        EXPECT_EQ(output->replacements, r.expected) << r.what;
    }
    RosterNameBooster booster({"Anna"});
    EXPECT_FALSE(booster.rescore({}, {}, {})); // nothing heard, no output
}
