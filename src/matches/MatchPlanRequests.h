#pragma once
// The client's match-plan requests: each builds one request, awaits the client and
// returns the reply's named field. Nothing is kept here; the store applies the results.
#include "matches/MatchPlan.h"
#include "matches/MatchPlanContracts.h"

#include <QCoro/QCoroTask>

class MobileAPI;

namespace MatchPlanRequests {

// MatchPlan::apiPath + "/cards/" + the card identifier, percent-encoded (or throwing).
QString cardPath(const QString& eventID, const QString& cardID);

QCoro::Task<MatchPlan::Card> createMatchPlanCard(MobileAPI* api, QString eventID, MatchPlan::CardInput input);
QCoro::Task<MatchPlan::Card> duplicateMatchPlanCard(MobileAPI* api, QString eventID, QString cardID);
// Any success counts; the reply's "deleted" is not looked at.
QCoro::Task<void> deleteMatchPlanCard(MobileAPI* api, QString eventID, QString cardID);
QCoro::Task<QList<MatchPlan::Opponent>> matchPlanOpponents(MobileAPI* api, QString teamID);
QCoro::Task<std::optional<MatchPlan::OpponentSuggestion>> matchPlanOpponentSuggestion(MobileAPI* api,
                                                                                     QString eventID);
QCoro::Task<QList<MatchPlan::CopySource>> matchPlanCopySources(MobileAPI* api, QString eventID);
QCoro::Task<MatchPlan> updateMatchPlanNumber(MobileAPI* api, QString eventID, std::optional<QString> matchNumber);
QCoro::Task<MatchPlan> shareMatchPlan(MobileAPI* api, QString eventID);
QCoro::Task<MatchPlan> unshareMatchPlan(MobileAPI* api, QString eventID);

} // namespace MatchPlanRequests
