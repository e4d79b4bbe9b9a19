/*
 * Instantiates the coding for the three types that the header declares extern.
 */
#include "playercards/HomeChallenge.h"

BC_CODING_INSTANTIATE(PlayerCards::HomeChallengeList);
BC_CODING_INSTANTIATE(PlayerCards::PendingHomeChallenges);
BC_CODING_INSTANTIATE(PlayerCards::HomeChallengeReviewResult);
