#pragma once
// Finds the rallies or touches of scouted matches that a review filter asks for. Pure
// functions of their arguments; callers that read results often keep them per filter
// and matches (VideoReviewStore does).
#include "video/ReviewResult.h"
#include "video/review/ReviewMatch.h"

#include <QList>

namespace VideoReviewEngine {

struct Rally {
    qint64 setNumber = 0;
    qint64 rallyIndex = 0;
    QList<MatchScoutDocument::Touch> touches; // by touch index
    QList<qint64> possessions;                // one per touch: runs of one side, from 0
    std::optional<ScoutSide> winner;          // of the last touch that names one

    bool operator==(const Rally&) const = default;
};

// Pinned results first in pin order, then the others by match and rally. Hidden results
// are included.
QList<ReviewResult> results(const ReviewFilter& filter, const QList<ReviewMatch>& matches);
// The results whose key is not hidden.
qsizetype visibleCount(const ReviewFilter& filter, const QList<ReviewMatch>& matches);

QList<Rally> rallies(const MatchScoutDocument& document);
QList<ReviewResult> results(const Rally& rally, const ReviewMatch& match, const ReviewFilter& filter);
// Every complete chain of positions in the rally, in ascending lexicographic order.
QList<QList<qint64>> chains(const QList<ReviewFilter::Step>& steps, const Rally& rally, ScoutSide ownSide);
bool matches(const MatchScoutDocument::Touch& touch, const ReviewFilter::Step& step, ScoutSide ownSide);
bool outcomeAllows(ReviewFilter::Outcome outcome, std::optional<ScoutSide> winner, ScoutSide ownSide);
QList<ReviewResult> sortPinned(QList<ReviewResult> results, const QList<QString>& pinned);

// The key of a rally ("scout:set:rallyIndex") and of a touch (the rally key, ":" and the
// document's touch index).
QString rallyKey(const QString& scoutID, qint64 setNumber, qint64 rallyIndex);

} // namespace VideoReviewEngine
