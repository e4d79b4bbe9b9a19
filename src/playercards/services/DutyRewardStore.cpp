/*
 * Loads a team's duties and posts rewards for them. A successful reward updates the matching held
 * duty from the answer without fetching the list again, while a duty that was already rewarded
 * triggers a full load before the error reaches the caller. Counts are worked out from the held
 * list on each call.
 */
#include "playercards/services/DutyRewardStore.h"

#include "api/APIError.h"

#include <QPointer>

DutyRewardStore::DutyRewardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QString DutyRewardStore::path(const QString& teamID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/duty-rewards");
}

QCoro::Task<void> DutyRewardStore::load() {
    auto read = [](DutyRewardStore* store) -> QCoro::Task<void> {
        QPointer<DutyRewardStore> guard(store);
        // Not named path, because such a local would hide the static function that builds it.
        const QString listPath = path(store->teamID());
        const auto list = co_await store->getJson<DutyRewards::List>(listPath);
        if (!guard)
            co_return;
        // The duties are set before the flag, so an observer of m_loaded already finds them. A
        // failed load changes neither.
        guard->m_duties = list.duties;
        guard->m_loaded = true;
    };
    auto operation = read(this);
    co_await perform(std::move(operation));
}

QCoro::Task<DutyRewards::Reward> DutyRewardStore::give(DutyRewards::Duty duty, PlayerCards::RewardKind kind,
                                                       qint64 amount, QString note) {
    QPointer<DutyRewardStore> self(this);
    const QString givePath = path(teamID());
    const DutyRewards::Give body{duty.duty, duty.id, kind, amount, DutyRewards::normalizedNote(note)};
    DutyRewards::Given given;
    // A coroutine cannot co_await inside a catch handler, so the handler only sets this flag and
    // the reload follows after it.
    bool alreadyRewarded = false;
    try {
        given = co_await sendJson<DutyRewards::Given>(givePath, QStringLiteral("POST"), body);
    } catch (const APIError& error) {
        // All three must match. A 409 with a different code, for instance, is rethrown unchanged.
        if (error.kind() != APIError::Kind::server || error.status() != 409 || error.code() != u"DutyAlreadyRewarded")
            throw;
        alreadyRewarded = true;
    }
    if (alreadyRewarded) {
        if (self)
            co_await load();
        // The caught exception is gone by now, so an equal one is built. It comes after the
        // reload, so the caller handles it with the list already refreshed.
        throw APIError::server(409, QStringLiteral("DutyAlreadyRewarded"));
    }
    if (self) {
        // Works on a copy taken after the answer and assigns it back only when the duty is found.
        // If a load has meanwhile dropped that duty, m_duties stays as it is and the reward is
        // still returned.
        auto list = m_duties.value();
        for (auto& entry : list) {
            if (entry.id == duty.id) {
                entry.status = DutyRewards::Status::rewarded;
                entry.reward = given.reward;
                entry.rewardedByTeam.reset();
                m_duties = list;
                break;
            }
        }
    }
    DutyRewards::Reward reward = given.reward;
    co_return reward;
}

qsizetype DutyRewardStore::count(DutyRewards::Filter filter) const {
    const auto list = m_duties.value();
    return std::count_if(list.begin(), list.end(),
                         [filter](const DutyRewards::Duty& duty) { return DutyRewards::includes(filter, duty); });
}
