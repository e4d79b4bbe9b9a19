#pragma once
#include "platform/speech/SpeechLibrary.h"

#include <QStringList>

namespace speech {

// Proposes a roster name for one to three heard words whose letters are close
// enough to it and which the recogniser was sure enough of. Names the
// recogniser's dictionary lacks come out as look-alike words; this puts them back.
class RosterNameBooster final : public VocabularyBooster {
public:
    static constexpr qsizetype minimumTermLength = 3;
    static constexpr double minimumSimilarity = 0.65;
    static constexpr double minimumCombined = 0.54;
    static constexpr double minimumLogPosterior = -12.0;
    static constexpr double alpha = 0.5;

    explicit RosterNameBooster(QStringList terms);

    std::optional<RescoringOutput> rescore(const QString& text, const QList<TokenTiming>& tokens,
                                           std::span<const float> samples) override;

    // 1 − edit distance over the longer length, on lower-cased letters without marks.
    static double similarity(const QString& heard, const QString& term);

private:
    QStringList m_terms;
};

} // namespace speech
