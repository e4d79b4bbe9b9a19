/*
 * Compares each run of one to three neighbouring words with the roster terms, by letters alone,
 * and weighs the likeness against the recogniser's confidence. Runs that pass the limits become
 * candidates; the strongest are taken first, and later ones that overlap them are dropped. What
 * remains is returned in spoken order. The whole text and the audio samples play no part, only the
 * tokens do.
 */
#include "platform/speech/RosterNameBooster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace speech {

namespace {

// Decomposing first splits "é" into "e" and a mark, and marks, spaces and punctuation are no
// letters: "José O'Neil" becomes "joseoneil". A name heard as two words can so match a term
// written as one.
QString boosterLetters(const QString& text) {
    QString letters;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetter())
            letters.append(c.toLower());
    }
    return letters;
}

qsizetype boosterEditDistance(const QString& a, const QString& b) {
    std::vector<qsizetype> row(static_cast<size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // One row serves the whole table: `diagonal` keeps the value up and to the left, which the
        // write to the row is about to destroy.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] =
                std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

struct BoosterCandidate {
    qsizetype first = 0;
    qsizetype count = 0;
    qsizetype term = 0;
    double combined = 0;
};

} // namespace

RosterNameBooster::RosterNameBooster(QStringList terms) : m_terms(std::move(terms)) {}

double RosterNameBooster::similarity(const QString& heard, const QString& term) {
    const QString a = boosterLetters(heard);
    const QString b = boosterLetters(term);
    const qsizetype longest = std::max(a.size(), b.size());
    // Two texts without letters would otherwise divide zero by zero.
    if (longest == 0)
        return 0;
    // "Jon Smith" against "John Smith" is one insertion over nine letters, so 1 - 1/9, about 0.89.
    return 1.0 - double(boosterEditDistance(a, b)) / double(longest);
}

std::optional<RescoringOutput> RosterNameBooster::rescore(const QString&, const QList<TokenTiming>& tokens,
                                                          std::span<const float>) {
    if (tokens.isEmpty() || m_terms.isEmpty())
        return std::nullopt;
    QStringList words;
    QList<double> confidences;
    for (const TokenTiming& t : tokens) {
        const QString word = t.token.trimmed();
        // Blank tokens are left out of both lists alike, so from here on positions count words,
        // not tokens.
        if (word.isEmpty())
            continue;
        words.append(word);
        confidences.append(t.confidence);
    }

    QList<BoosterCandidate> candidates;
    for (qsizetype first = 0; first < words.size(); ++first) {
        for (qsizetype count = 1; count <= 3 && first + count <= words.size(); ++count) {
            const QString heard = words.mid(first, count).join(u' ');
            double posterior = 0;
            for (qsizetype k = first; k < first + count; ++k)
                posterior += confidences[k];
            posterior /= double(count);
            // The negated test also turns away NaN, and keeps zero from reaching the logarithm.
            if (!(posterior > 0) || std::log(posterior) < minimumLogPosterior)
                continue;
            for (qsizetype t = 0; t < m_terms.size(); ++t) {
                if (boosterLetters(m_terms[t]).size() < minimumTermLength)
                    continue;
                const double sim = similarity(heard, m_terms[t]);
                // With equal weights a similarity of 0.7 and a confidence of 0.3 give 0.5, which
                // is too little; a confidence of 0.5 gives 0.6, which passes.
                const double combined = alpha * sim + (1 - alpha) * posterior;
                if (sim >= minimumSimilarity && combined >= minimumCombined)
                    candidates.append({first, count, t, combined});
            }
        }
    }
    // The best proposals win; a word goes to one proposal at most.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const BoosterCandidate& a, const BoosterCandidate& b) { return a.combined > b.combined; });
    std::vector<bool> taken(static_cast<size_t>(words.size()), false);
    QList<BoosterCandidate> chosen;
    // The stable sort leaves equal scores in the order they were found: earlier word first, then
    // shorter run, then earlier term.
    for (const BoosterCandidate& c : candidates) {
        if (std::any_of(taken.begin() + c.first, taken.begin() + c.first + c.count, [](bool b) { return b; }))
            continue;
        std::fill(taken.begin() + c.first, taken.begin() + c.first + c.count, true);
        chosen.append(c);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const BoosterCandidate& a, const BoosterCandidate& b) { return a.first < b.first; });

    RescoringOutput output;
    for (const BoosterCandidate& c : chosen) {
        const QString heard = words.mid(c.first, c.count).join(u' ');
        const QString& term = m_terms[c.term];
        // A name heard exactly right is still reported, but with shouldReplace false. The
        // comparison minds case, so "anna" is replaced by "Anna".
        output.replacements.append({heard, term, heard != term});
    }
    return output;
}

} // namespace speech
