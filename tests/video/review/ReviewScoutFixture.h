#pragma once
// Scout documents written compactly for the review tests: a rally is a list of touch
// codes such as "uS#7" (ours, serve, perfect, number 7) or "tR-" (theirs, reception,
// negative, no number); "?" stands for a missing skill or quality.
#include "scouting/MatchScoutDocument.h"
#include "video/review/ReviewMatch.h"

#include <QStringList>

namespace reviewtest {

MatchScoutDocument::Touch touch(const QString& code, qint64 set, qint64 rally, qint64 index, ScoutSide ownSide);

struct RallySpec {
    RallySpec(qint64 set, qint64 rallyIndex, QStringList touches, std::optional<char> winner = std::nullopt,
              std::optional<qint64> videoStartMs = std::nullopt)
        : set(set), rallyIndex(rallyIndex), touches(std::move(touches)), winner(winner), videoStartMs(videoStartMs) {}
    qint64 set = 1;
    qint64 rallyIndex = 0;
    QStringList touches;
    std::optional<char> winner; // 'u' or 't'
    std::optional<qint64> videoStartMs;
};

MatchScoutDocument document(const QList<RallySpec>& rallies, ScoutSide ownSide = ScoutSide::home);
ReviewMatch match(const QString& scoutID, const MatchScoutDocument& document);

// A full match: `sets` sets of `ralliesPerSet` rallies of 3 to 12 touches with both sides,
// every skill and quality, numbers 1 to 14 and video times, drawn from `seed`.
MatchScoutDocument realSizedMatch(quint32 seed, int sets = 4, int ralliesPerSet = 45);

} // namespace reviewtest
