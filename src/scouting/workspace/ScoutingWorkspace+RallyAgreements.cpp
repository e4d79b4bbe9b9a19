// The winner question of a rally insert, and the players' rally agreements
// that settle guessed point winners of a scout read from video.
#include "api/MobileAPI.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/services/ScoutRequests.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QPointer>

std::optional<ScoutingWorkspace::WinnerQuestion> ScoutingWorkspace::rallyInsertWinnerQuestion() const {
    const auto insert = m_rallyInsert.value();
    // There is a question only while an insert is open that asks for the winner and its touch can
    // still be found.
    if (!insert || !insert->asksWinner)
        return std::nullopt;
    const auto touch = rallyInsertTouch();
    if (!touch)
        return std::nullopt;
    return WinnerQuestion{std::nullopt, touch->setNumber, touch->rallyNumber};
}

QCoro::Task<void> ScoutingWorkspace::refreshRallyAgreements() {
    const MatchScoutDraft current = draft();
    // Only a scout read from video and still in draft status asks the server; a missing flag
    // counts as not read from video.
    if (!current.record.readFromVideo.value_or(false) || current.status != MatchScoutDraft::Status::draft)
        co_return;
    // The workspace may be destroyed while the request is awaited. The guarded pointer turns null
    // then, which the check after the wait relies on before it uses any member.
    QPointer<ScoutingWorkspace> self(this);
    const QString path = ScoutRequests::draftPath(m_id) + QStringLiteral("/rally-agreements");
    RallyAgreementList list;
    try {
        list = co_await m_library.api().get<RallyAgreementList>(path);
    } catch (...) {
        co_return; // the previous agreements stay
    }
    if (!self || m_closed)
        co_return;
    // The new list must be stored before it is applied, because agreement() reads it from the
    // member.
    m_rallyAgreements = list.agreements;
    applyRallyAgreements();
}

void ScoutingWorkspace::applyRallyAgreements() {
    for (const RallyCheck& rally : rallyChecks()) {
        if (rally.touches.isEmpty())
            continue;
        const ScoutTouch& last = rally.touches.last();
        // Only a guess on the rally's last touch opens its winner to the players' agreement.
        if (!last.guessed || !last.guessed->contains(GuessedField::pointWinner))
            continue;
        // A last touch that decides the point by its own skill and quality needs no agreement.
        if (ScoutTouch::impliedWinner(last.side, last.skill, last.quality))
            continue;
        const auto agreed = agreement(::RallyCheck::Question::winner, rally);
        if (!agreed || !agreed->winner)
            continue;
        const ScoutSide winner = *agreed->winner;
        const QUuid first = rally.touches.first().id;
        mutate([&] { session().setRallyWinner(first, winner); });
        // Stopping here keeps later rallies from being changed once a failure is set.
        if (failure())
            return;
    }
}

std::optional<RallyAgreement> ScoutingWorkspace::agreement(::RallyCheck::Question question,
                                                           const RallyCheck& rally) const {
    // The earliest time among the touches stands for the rally's start, whatever their order.
    // Without any time, no agreement can be matched.
    std::optional<qint64> start;
    for (const auto& touch : rally.touches)
        if (touch.videoTimeMs)
            start = start ? std::min(*start, *touch.videoTimeMs) : *touch.videoTimeMs;
    if (!start)
        return std::nullopt;
    std::optional<RallyAgreement> best;
    qint64 bestDistance = 0;
    for (const auto& candidate : m_rallyAgreements.value()) {
        if (candidate.question != question)
            continue;
        // For a start at 61500, candidates at 60900 and 62000 lie 600 and 500 away, so the second
        // wins. A distance of exactly 1000 still counts, 1001 does not, and on a tie the earlier
        // one in the list stays.
        const qint64 distance = std::abs(candidate.rallyStartMs - *start);
        if (distance > 1000)
            continue;
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}
