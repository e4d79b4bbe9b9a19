#pragma once
#include <QHashFunctions>
#include <QtGlobal>

// A set end that the replayed log does not agree with: play went on after the
// rules ended the set, or a new set started before the old one ended.
struct SetEndIssue {
    struct Kind {
        enum class Case { ralliesAfterEnd, endedEarly };
        Case kind = Case::endedEarly;
        qint64 rallies = 0; // ralliesAfterEnd only

        static Kind ralliesAfterEnd(qint64 n) { return {Case::ralliesAfterEnd, n}; }
        static Kind endedEarly() { return {Case::endedEarly, 0}; }
        bool isRalliesAfterEnd() const { return kind == Case::ralliesAfterEnd; }
        bool operator==(const Kind&) const = default;
    };

    qint64 setNumber = 0;
    qint64 homeScore = 0;
    qint64 awayScore = 0;
    Kind kind;
    qint64 nextRally = 0;

    bool operator==(const SetEndIssue&) const = default;
};

inline size_t qHash(const SetEndIssue& issue, size_t seed = 0) {
    return qHashMulti(seed, issue.setNumber, issue.homeScore, issue.awayScore, int(issue.kind.kind),
                      issue.kind.rallies, issue.nextRally);
}
