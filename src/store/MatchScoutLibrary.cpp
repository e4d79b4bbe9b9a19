/*
 * Records retry requests as a count and a flag; stopping clears only the flag.
 */
#include "store/MatchScoutLibrary.h"

MatchScoutLibrary::MatchScoutLibrary(MatchScoutDraftStore store, ResolveLocalVideo resolveLocalVideo)
    : m_store(std::move(store)), m_resolve(std::move(resolveLocalVideo)) {}

void MatchScoutLibrary::scheduleRetry(bool) {
    ++m_retryRequests;
    m_retryPending = true;
}

void MatchScoutLibrary::stop() {
    // Generations taken before the stop no longer match.
    m_generation = QUuid::createUuid();
    m_retryPending = false;
}
