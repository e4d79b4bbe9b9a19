/*
 * Turns scouted touches into review results. A document is split into rallies with numbered
 * possessions, and for each rally the outcome and a cheap step check run before the chain search,
 * which looks for touches that take the filter's steps in order. A found chain becomes a result
 * for the whole rally, or for its last touch when the filter shows touches. Results of all matches
 * are then reordered so that the pinned ones lead. No state survives a call.
 */
#include "video/review/VideoReviewEngine.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

namespace VideoReviewEngine {

namespace {

using Touch = MatchScoutDocument::Touch;
using Step = ReviewFilter::Step;
using Team = ReviewFilter::Team;

// The possessions the step after `previous` may lie in, given the previous touch's `p`.
bool possessionAllowed(const Step& previous, const Step& next, qint64 p, qint64 candidate) {
    // With the previous touch in possession 2, a step for either team may lie in 2 or 3, a step
    // for the same team as before only in 2, and a step for a different team value only in 3. The
    // last case includes a named team after "either".
    if (next.team == Team::either)
        return candidate == p || candidate == p + 1;
    if (next.team == previous.team)
        return candidate == p;
    return candidate == p + 1;
}

// The chains a filter needs of one rally, each the first (lexicographically) of those that
// end on its touch: every such chain when touches are shown, else only the very first.
// The search skips any branch whose reachable last touches all ended an earlier chain, so
// it stays polynomial however many chains a rally holds. Sets of positions are bit words
// in one flat array per rally.
class ChainSearch {
public:
    // Fills both tables up front, so the search itself only looks up bits. The initialiser list
    // relies on the member order: m_size is set before m_words, and m_words before m_seen.
    ChainSearch(const QList<Step>& steps, const Rally& rally, ScoutSide ownSide, bool firstOnly)
        : m_steps(steps), m_rally(rally), m_firstOnly(firstOnly), m_size(rally.touches.size()),
          m_words((m_size + 63) / 64), m_seen(std::size_t(m_words), 0) {
        const qsizetype n = steps.size();
        // One flag per step and touch, row by row: with 10 touches, step 2 and touch 3 are at
        // index 23.
        m_fits.assign(std::size_t(n * m_size), 0);
        for (qsizetype k = 0; k < n; ++k)
            for (qsizetype j = 0; j < m_size; ++j)
                m_fits[std::size_t(k * m_size + j)] = matches(rally.touches.at(j), steps.at(k), ownSide);
        // ends(k, j): the last touches of the complete chains through touch j at step k.
        m_ends.assign(std::size_t(n * m_size * m_words), 0);
        // Steps run from last to first because the ends of step k are the union of the ends of the
        // touches that may follow at step k + 1, which must be complete by then.
        for (qsizetype k = n - 1; k >= 0; --k) {
            for (qsizetype j = 0; j < m_size; ++j) {
                if (!fits(k, j))
                    continue;
                quint64* ends = endsOf(k, j);
                if (k == n - 1) {
                    // On the last step a chain ends on the touch itself. Touch 70 sets bit 6 of
                    // word 1.
                    ends[j / 64] |= quint64(1) << (j % 64);
                    continue;
                }
                // A touch that fits but has no follower keeps an empty set, so hasUnseen later
                // rejects it as a dead end.
                for (qsizetype c = j + 1; c < m_size; ++c)
                    if (follows(k, j, c)) {
                        const quint64* next = endsOf(k + 1, c);
                        for (qsizetype w = 0; w < m_words; ++w)
                            ends[w] |= next[w];
                    }
            }
        }
    }

    // Tries the starting touches in ascending order, which makes the first chain found for an
    // ending the lexicographically smallest. If touches 0 and 1 both fit step 0 and can both lead
    // to 2 and 3, the result is [0, 2] and [0, 3]; start 1 is skipped because both endings are
    // already seen.
    QList<QList<qint64>> run() {
        QList<qint64> chain;
        for (qsizetype i = 0; i < m_size && !m_done; ++i) {
            if (!fits(0, i) || !hasUnseen(0, i))
                continue;
            chain = {i};
            walk(chain);
        }
        return m_found;
    }

private:
    bool fits(qsizetype k, qsizetype j) const { return m_fits[std::size_t(k * m_size + j)]; }
    // Each step and touch pair owns m_words consecutive words; the pointer is to the first of
    // them.
    quint64* endsOf(qsizetype k, qsizetype j) { return m_ends.data() + (k * m_size + j) * m_words; }
    // Some chain through touch j at step k ends on a touch no earlier chain ended on.
    bool hasUnseen(qsizetype k, qsizetype j) {
        // An empty set gives false, so this check covers dead ends as well as endings already
        // used.
        const quint64* ends = endsOf(k, j);
        for (qsizetype w = 0; w < m_words; ++w)
            if (ends[w] & ~m_seen[std::size_t(w)])
                return true;
        return false;
    }
    // Touch c may take step k + 1 after touch j took step k.
    bool follows(qsizetype k, qsizetype j, qsizetype c) const {
        // The possession rule is applied between neighbouring steps only, on the touches actually
        // chosen, not on the touches skipped between them.
        return fits(k + 1, c) && possessionAllowed(m_steps.at(k), m_steps.at(k + 1), m_rally.possessions.at(j),
                                                   m_rally.possessions.at(c));
    }

    // Extends the chain depth first. The caller has checked that the last touch still leads to an
    // unseen ending, so each call reaches at least one new chain. The chain is shared by all
    // levels: whatever a level appends it must remove again.
    void walk(QList<qint64>& chain) {
        const qsizetype k = chain.size() - 1;
        const qsizetype last = chain.last();
        if (k == m_steps.size() - 1) {
            m_seen[std::size_t(last / 64)] |= quint64(1) << (last % 64);
            m_found.append(chain);
            // With firstOnly the first complete chain stops the loops here and in run().
            m_done = m_firstOnly;
            return;
        }
        for (qsizetype c = last + 1; c < m_size && !m_done; ++c) {
            // hasUnseen is asked again for each candidate because the chains found through earlier
            // candidates have marked more endings as seen.
            if (!follows(k, last, c) || !hasUnseen(k + 1, c))
                continue;
            chain.append(c);
            walk(chain);
            chain.removeLast();
        }
    }

    // Steps and rally are held by reference, so both must outlive the search.
    const QList<Step>& m_steps;
    const Rally& m_rally;
    const bool m_firstOnly;
    const qsizetype m_size;
    // Rounded up to whole 64-bit words: 64 touches need one word, 65 need two, and an empty rally
    // needs none.
    const qsizetype m_words;
    std::vector<char> m_fits;
    std::vector<quint64> m_ends;
    std::vector<quint64> m_seen;
    QList<QList<qint64>> m_found;
    bool m_done = false;
};

// Every step has some touch of the rally that fits it: else no chain can exist.
bool everyStepFits(const QList<Step>& steps, const Rally& rally, ScoutSide ownSide) {
    // Ignores order and possessions, so true does not promise a chain; it only spares results()
    // the tables of a search that cannot succeed.
    for (const Step& step : steps) {
        bool any = false;
        for (const Touch& touch : rally.touches)
            if (matches(touch, step, ownSide)) {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    return true;
}

// Appends every completion of the chain to out without dropping shared endings, so the count can
// grow combinatorially. The chain must already hold a touch for step 0, since last() and step k -
// 1 are read; it is restored before returning.
void extendAll(const QList<Step>& steps, const Rally& rally, ScoutSide ownSide, QList<qint64>& chain,
               QList<QList<qint64>>& out) {
    const qsizetype k = chain.size();
    if (k == steps.size()) {
        out.append(chain);
        return;
    }
    const qsizetype last = chain.last();
    for (qsizetype j = last + 1; j < rally.touches.size(); ++j) {
        if (!possessionAllowed(steps.at(k - 1), steps.at(k), rally.possessions.at(last), rally.possessions.at(j)) ||
            !matches(rally.touches.at(j), steps.at(k), ownSide))
            continue;
        chain.append(j);
        extendAll(steps, rally, ownSide, chain, out);
        chain.removeLast();
    }
}

// Replaces the home or away side by a flag that is true for our own touches.
ReviewTouch reviewTouch(const Touch& touch, ScoutSide ownSide) {
    return ReviewTouch{touch.side == ownSide, touch.playerNumber, touch.skill, touch.quality, touch.videoTimeMs};
}

} // namespace

// Set 2 and rallyIndex 0 of scout "abc" give "abc:2:0". The index stays zero-based here, unlike
// the rallyNumber of a result.
QString rallyKey(const QString& scoutID, qint64 setNumber, qint64 rallyIndex) {
    return scoutID + u':' + QString::number(setNumber) + u':' + QString::number(rallyIndex);
}

// Each part of the step that is set must hold; an unset player and empty skill or quality lists
// accept every touch.
bool matches(const Touch& touch, const Step& step, ScoutSide ownSide) {
    const bool ours = touch.side == ownSide;
    if ((step.team == Team::us && !ours) || (step.team == Team::them && ours))
        return false;
    if (step.player) {
        const ReviewPlayer& player = *step.player;
        // When both sides carry a member id it decides alone, and the shirt numbers are not
        // compared, so a player who changed number still matches.
        if (player.teamMemberId && touch.teamMemberId) {
            if (*player.teamMemberId != *touch.teamMemberId)
                return false;
        } else {
            // With an id missing on either side the shirt number decides, and a touch without a
            // number fails.
            if (!touch.playerNumber || *touch.playerNumber != player.number)
                return false;
            // A step player with a member id is matched by number only among our own touches;
            // otherwise the opponents' number 7 would pass for ours.
            if (player.teamMemberId && !ours)
                return false;
        }
    }
    // A touch with no recorded skill fails as soon as the step lists any skill; quality works the
    // same way below.
    if (!step.skills.isEmpty() && (!touch.skill || !step.skills.contains(*touch.skill)))
        return false;
    if (!step.qualities.isEmpty() && (!touch.quality || !step.qualities.contains(*touch.quality)))
        return false;
    return true;
}

// A rally without a known winner passes only the outcome "any".
bool outcomeAllows(ReviewFilter::Outcome outcome, std::optional<ScoutSide> winner, ScoutSide ownSide) {
    switch (outcome) {
    case ReviewFilter::Outcome::any:
        return true;
    case ReviewFilter::Outcome::weScore:
        return winner && *winner == ownSide;
    case ReviewFilter::Outcome::theyScore:
        return winner && *winner != ownSide;
    }
    return false;
}

// The map's key order puts the rallies in order of set and then rallyIndex, wherever their touches
// stand in the document.
QList<Rally> rallies(const MatchScoutDocument& document) {
    // Group positions first, then copy each touch once into its rally.
    std::map<std::pair<qint64, qint64>, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < document.touches.size(); ++i) {
        const Touch& touch = document.touches.at(i);
        groups[{touch.setNumber, touch.rallyIndex}].append(i);
    }
    QList<Rally> out;
    out.reserve(qsizetype(groups.size()));
    for (auto& [id, positions] : groups) {
        // The stable sort leaves touches with equal touchIndex in document order, which keeps the
        // positions in the chains repeatable.
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            return document.touches.at(a).touchIndex < document.touches.at(b).touchIndex;
        });
        Rally rally;
        rally.setNumber = id.first;
        rally.rallyIndex = id.second;
        rally.touches.reserve(positions.size());
        rally.possessions.reserve(positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const Touch& touch = document.touches.at(positions.at(i));
            // The possession number rises by one whenever the side changes: home, home, away, home
            // gives 0, 0, 1, 2.
            rally.touches.append(touch);
            if (i == 0)
                rally.possessions.append(0);
            else
                rally.possessions.append(rally.possessions.at(i - 1) +
                                         (touch.side == rally.touches.at(i - 1).side ? 0 : 1));
            if (touch.pointWinner)
                rally.winner = touch.pointWinner;
        }
        out.append(std::move(rally));
    }
    return out;
}

// Lists every chain, including those with the same last touch, whereas results() gets at most one
// per ending from ChainSearch. No steps means no chains.
QList<QList<qint64>> chains(const QList<Step>& steps, const Rally& rally, ScoutSide ownSide) {
    QList<QList<qint64>> out;
    if (steps.isEmpty())
        return out;
    QList<qint64> chain;
    for (qsizetype i = 0; i < rally.touches.size(); ++i) {
        if (!matches(rally.touches.at(i), steps.first(), ownSide))
            continue;
        chain = {i};
        extendAll(steps, rally, ownSide, chain, out);
    }
    return out;
}

// Returns at most one result when rallies are shown, and one per distinct last touch when touches
// are shown.
QList<ReviewResult> results(const Rally& rally, const ReviewMatch& match, const ReviewFilter& filter) {
    QList<ReviewResult> out;
    const ScoutSide ownSide = match.document.ownSide;
    if (filter.steps.isEmpty() || !outcomeAllows(filter.outcome, rally.winner, ownSide))
        return out;
    if (!everyStepFits(filter.steps, rally, ownSide))
        return out;
    const bool touchesShown = filter.shows == ReviewFilter::Shows::touches;
    const QList<QList<qint64>> found = ChainSearch(filter.steps, rally, ownSide, !touchesShown).run();
    if (found.isEmpty())
        return out;

    // The fields shared by all results of the rally are filled once and copied for each chain. A
    // rally without a winner leaves won untouched.
    ReviewResult common;
    common.key = rallyKey(match.scoutID, rally.setNumber, rally.rallyIndex);
    common.scoutID = match.scoutID;
    common.eventID = match.eventID;
    common.matchTitle = match.title;
    common.matchDate = match.date;
    common.videoRecordingID = match.videoRecordingID;
    common.setNumber = rally.setNumber;
    common.rallyNumber = rally.rallyIndex + 1;
    common.touches.reserve(rally.touches.size());
    for (const Touch& touch : rally.touches)
        common.touches.append(reviewTouch(touch, ownSide));
    if (rally.winner)
        common.won = *rally.winner == ownSide;
    // The score comes from the first touch, which exists because a chain was found. It is stored
    // with our points first: home 12, away 10 becomes 10 and 12 when we are away.
    if (const auto& score = rally.touches.first().score) {
        common.score = ownSide == ScoutSide::home ? ReviewResult::Score{score->home, score->away}
                                                  : ReviewResult::Score{score->away, score->home};
    }

    if (!touchesShown) {
        common.matched = found.first();
        out.append(std::move(common));
        return out;
    }
    for (const QList<qint64>& chain : found) {
        ReviewResult result = common;
        // focus and matched are positions within the rally, while the key uses the document's
        // touchIndex; the two can differ, so they must not be swapped.
        result.focus = chain.last();
        result.matched = chain;
        result.key = common.key + u':' + QString::number(rally.touches.at(chain.last()).touchIndex);
        out.append(std::move(result));
    }
    return out;
}

// Pinned keys with no matching result are ignored. Both groups keep their incoming order except
// for the sort by pin.
QList<ReviewResult> sortPinned(QList<ReviewResult> results, const QList<QString>& pinned) {
    if (pinned.isEmpty())
        return results;
    QHash<QString, qsizetype> order;
    // A key pinned twice keeps its first place: value() returns the stored position if there is
    // one, so pins a, b, a give a = 0 and b = 1.
    for (qsizetype i = 0; i < pinned.size(); ++i)
        order.insert(pinned.at(i), order.value(pinned.at(i), i));
    QList<ReviewResult> first;
    QList<ReviewResult> rest;
    for (ReviewResult& result : results)
        (order.contains(result.key) ? first : rest).append(std::move(result));
    std::stable_sort(first.begin(), first.end(), [&](const ReviewResult& a, const ReviewResult& b) {
        return order.value(a.key) < order.value(b.key);
    });
    first.append(std::move(rest));
    return first;
}

// A filter without steps asks for nothing and yields no results, not every rally.
QList<ReviewResult> results(const ReviewFilter& filter, const QList<ReviewMatch>& matches) {
    QList<ReviewResult> out;
    if (filter.steps.isEmpty())
        return out;
    for (const ReviewMatch& match : matches)
        for (const Rally& rally : rallies(match.document))
            out.append(results(rally, match, filter));
    return sortPinned(std::move(out), filter.pinned);
}

// The hidden keys are put in a set so that each result needs one lookup, not a scan of the list.
qsizetype visibleCount(const ReviewFilter& filter, const QList<ReviewMatch>& matches) {
    const QSet<QString> hidden(filter.hidden.begin(), filter.hidden.end());
    const QList<ReviewResult> all = results(filter, matches);
    return std::count_if(all.begin(), all.end(), [&](const ReviewResult& r) { return !hidden.contains(r.key); });
}

} // namespace VideoReviewEngine
