// Opponent cards of a match plan: create, save against a revision, duplicate, delete and
// move. The plan is never reloaded after a card write: each request hands back a change
// that is applied to the plan held when its reply arrives.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include "matches/MatchPlanRequests.h"

using namespace storesupport;


// Sends opponent card requests and applies their results to the plan in memory and its device
// copy. The request methods (create, save, duplicate, delete, reorder) only talk to the server and
// return a change, a function that edits a plan. The write methods pass such a request to
// runMatchPlanCardWrite, which checks rights, allows one write per event and runs the change, so a
// request method called on its own leaves the held plan as it was. The scope captured before the
// request decides whether the reply still counts: if it has changed, the write ends in
// ScopeChanged.
QCoro::Task<void> AppStore::runMatchPlanCardWrite(QString eventID,
                                                  std::function<QCoro::Task<MatchPlanChange>()> operation) {
    const auto plans = matchPlans();
    const auto found = plans.constFind(eventID);
    // An entry without a plan is refused like a missing one. A plan that restoreOfflineMatchPlan
    // put in the map has no manage right, so it is refused here too.
    if (found == plans.cend() || !found->canManage || !found->plan)
        throw APIError::accessDenied();
    // Whole-plan and section writes use the same mark, so any of them still running for this event
    // makes a card write fail with 409.
    if (matchPlanWrites().contains(eventID))
        throw APIError::server(409, matchPlanBusy());
    const QUuid captured = scope();
    // Nothing suspends between the check above and this insert, so a second call on the same
    // thread cannot pass the check in between.
    editMatchPlanWrites([&](IdSet& set) { set.insert(eventID); });
    // The failure is kept, not thrown on at once, so that the write mark is cleared after success
    // and failure alike.
    std::exception_ptr failure;
    try {
        MatchPlanChange change = co_await guarded(operation());
        if (scope() != captured)
            throw ScopeChanged();
        // The change goes onto the plan held now: a load may have replaced it meanwhile.
        auto entry = matchPlans().value(eventID);
        // If no plan is held any more, the change is dropped and the write still counts as done.
        if (entry.plan) {
            change(*entry.plan);
            // The time never runs backwards: with 12:05 in the plan and 12:03 on the clock, 12:05
            // stays.
            entry.plan->updatedAt = std::max(entry.plan->updatedAt, m_now());
            const std::optional<MatchPlan> kept = entry.plan;
            // The entry is a copy, so the change shows only once it is put back into the map.
            editMatchPlans([&](auto& map) { map.insert(eventID, entry); });
            storeOfflineMatchPlan(kept, eventID);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    endMatchPlanFlag(MatchPlanFlag::writes, eventID, captured);
    if (!failure)
        co_return;
    // An expired session is handled only for the scope that sent the request, but the caller gets
    // the error in both cases.
    if (scope() == captured)
        handleSessionExpiry(failure);
    std::rethrow_exception(failure);
}

// The runner passes on only a change, so the card travels beside it through a shared pointer that
// the lambda fills before it returns the change.
QCoro::Task<MatchPlan::Card> AppStore::writeMatchPlanCard(
    QString eventID, std::function<QCoro::Task<MatchPlanCardResult<MatchPlan::Card>>()> operation) {
    auto result = std::make_shared<std::optional<MatchPlan::Card>>();
    // A coroutine lambda reads its captures from the closure, not from its own frame. The closure
    // must therefore outlive the request, which runMatchPlanCardWrite ensures by holding it as a
    // by-value parameter.
    const std::function<QCoro::Task<MatchPlanChange>()> run = [operation, result]() -> QCoro::Task<MatchPlanChange> {
        // outside the store: the lambda holds its own pointers and touches nothing of it
        MatchPlanCardResult<MatchPlan::Card> answer = co_await operation();
        *result = answer.first;
        co_return answer.second;
    };
    co_await guarded(runMatchPlanCardWrite(eventID, run));
    // The card is set by now, because a failed operation would have thrown out of the await above.
    MatchPlan::Card card = **result;
    co_return card;
}

// Works like writeMatchPlanCard, but an empty person is a normal result here and needs no check.
QCoro::Task<std::optional<MatchPlan::Person>> AppStore::writeMatchPlanCardRevision(
    QString eventID, std::function<QCoro::Task<MatchPlanCardResult<std::optional<MatchPlan::Person>>>()> operation) {
    auto result = std::make_shared<std::optional<MatchPlan::Person>>();
    const std::function<QCoro::Task<MatchPlanChange>()> run = [operation, result]() -> QCoro::Task<MatchPlanChange> {
        // outside the store: the lambda holds its own pointers and touches nothing of it
        MatchPlanCardResult<std::optional<MatchPlan::Person>> answer = co_await operation();
        *result = answer.first;
        co_return answer.second;
    };
    co_await guarded(runMatchPlanCardWrite(eventID, run));
    std::optional<MatchPlan::Person> person = *result;
    co_return person;
}

QCoro::Task<void> AppStore::writeMatchPlanCards(QString eventID,
                                                std::function<QCoro::Task<MatchPlanChange>()> operation) {
    co_await guarded(runMatchPlanCardWrite(eventID, operation));
}

QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>
AppStore::createMatchPlanCard(QString eventID, MatchPlan::CardInput input) {
    if (!m_api)
        throw CancelledError();
    MatchPlan::Card card = co_await guarded(MatchPlanRequests::createMatchPlanCard(m_api.get(), eventID, input));
    // Captures by value, since the change runs after this coroutine has ended.
    MatchPlanChange change = [card](MatchPlan& plan) {
        plan.cards.append(card);
        plan.applyPlayers(card.players);
    };
    co_return MatchPlanCardResult<MatchPlan::Card>{card, change};
}

// With `opened`, the card is first read from the server and merged if its revision moved on;
// without it, the input goes out as given against baseRevision.
QCoro::Task<AppStore::MatchPlanCardResult<std::optional<MatchPlan::Person>>>
AppStore::saveMatchPlanCard(QString eventID, QString cardID, MatchPlan::CardInput input, qint64 baseRevision,
                            std::optional<MatchPlan::CardInput> opened, fieldmerge::Asker ask) {
    if (!m_api)
        throw CancelledError();
    const QString path = MatchPlanRequests::cardPath(eventID, cardID);
    if (opened) {
        // Only the fields this coach changed go over the card as saved now; where another coach
        // changed one of them too, `ask` decides.
        const QUuid captured = scope();
        const std::optional<MatchPlan> current = co_await guarded(matchPlanNow(eventID));
        if (current)
            for (const MatchPlan::Card& now : current->cards)
                if (now.id == cardID && now.revision != baseRevision) {
                    input = co_await guarded(fieldmerge::settle(
                        fieldmerge::merge(MatchPlan::CardInput::mergeFields(), *opened, input,
                                          MatchPlan::CardInput::fromCard(now)),
                        ask));
                    if (scope() != captured)
                        throw ScopeChanged();
                    // The merged input builds on this revision, so the save must name it and not
                    // the one the editor opened.
                    baseRevision = now.revision;
                    break;
                }
    }
    const MatchPlanContracts::CardSave body{input, baseRevision};
    MatchPlanContracts::CardSaved saved =
        co_await guarded(m_api->requestWith<MatchPlanContracts::CardSaved>(path, QStringLiteral("PUT"), body));
    const MatchPlan::Card card = saved.card;
    MatchPlanChange change = [cardID, card](MatchPlan& plan) {
        // A card that has left the held plan meanwhile is not added back.
        for (MatchPlan::Card& held : plan.cards)
            if (held.id == cardID) {
                held = card;
                break;
            }
        plan.applyPlayers(card.players);
    };
    co_return MatchPlanCardResult<std::optional<MatchPlan::Person>>{saved.changedInMeantimeBy, change};
}

QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>> AppStore::duplicateMatchPlanCard(QString eventID,
                                                                                              QString cardID) {
    if (!m_api)
        throw CancelledError();
    MatchPlan::Card copy = co_await guarded(MatchPlanRequests::duplicateMatchPlanCard(m_api.get(), eventID, cardID));
    MatchPlanChange change = [cardID, copy](MatchPlan& plan) {
        // The copy goes right behind its original: duplicating A in A, B, C gives A, copy, B, C.
        // If the original is gone, the copy goes last.
        for (qsizetype i = 0; i < plan.cards.size(); ++i)
            if (plan.cards[i].id == cardID) {
                plan.cards.insert(i + 1, copy);
                return;
            }
        plan.cards.append(copy);
    };
    co_return MatchPlanCardResult<MatchPlan::Card>{copy, change};
}

QCoro::Task<AppStore::MatchPlanChange> AppStore::deleteMatchPlanCard(QString eventID, QString cardID) {
    if (!m_api)
        throw CancelledError();
    co_await guarded(MatchPlanRequests::deleteMatchPlanCard(m_api.get(), eventID, cardID));
    MatchPlanChange change = [cardID](MatchPlan& plan) {
        plan.cards.removeIf([&](const MatchPlan::Card& card) { return card.id == cardID; });
    };
    co_return change;
}

// Sends the complete order of ids. Unlike the other changes, this one replaces the whole card list
// with the one in the reply.
QCoro::Task<AppStore::MatchPlanChange> AppStore::reorderMatchPlanCards(QString eventID, QList<QString> cardIDs) {
    if (!m_api)
        throw CancelledError();
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/cards");
    const MatchPlanContracts::Reorder body{cardIDs};
    MatchPlanContracts::Cards answer =
        co_await guarded(m_api->requestWith<MatchPlanContracts::Cards>(path, QStringLiteral("PUT"), body));
    QList<MatchPlan::Card> cards = answer.cards;
    MatchPlanChange change = [cards](MatchPlan& plan) { plan.cards = cards; };
    co_return change;
}

QCoro::Task<void> AppStore::moveMatchPlanCard(QString eventID, QString cardID, int offset) {
    const auto entry = matchPlans().value(eventID);
    if (!entry.plan)
        co_return;
    QList<QString> ids;
    for (const MatchPlan::Card& card : entry.plan->cards)
        ids.append(card.id);
    const qsizetype from = ids.indexOf(cardID);
    if (from < 0)
        co_return;
    // With four cards, moving index 1 by 5 gives 6, cut to 3; moving index 0 by -1 stays at 0 and
    // sends nothing. The card was found, so the list has at least one entry and the upper bound is
    // not below 0.
    const qsizetype to = std::clamp<qsizetype>(from + offset, 0, ids.size() - 1);
    if (to == from)
        co_return;
    ids.move(from, to);
    const std::function<QCoro::Task<MatchPlanChange>()> operation = [this, eventID, ids] {
        return reorderMatchPlanCards(eventID, ids);
    };
    co_await guarded(writeMatchPlanCards(eventID, operation));
}
