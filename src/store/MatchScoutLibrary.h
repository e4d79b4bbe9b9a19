#pragma once
// The signed-in account's library of match scouts, as far as the central store drives
// it: one per account, a retry of the pending synchronisation, a stop at sign-out.
// Drafts, sync and realtime changes arrive with the scouting area, which replaces it.
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

struct MatchScoutDraftStore {
    QString root;
    QString origin; // absolute string exactly as configured
    QString accountID;
};

class MatchScoutLibrary {
public:
    // Answers a match video job's server video identifier, when known.
    using ResolveLocalVideo = std::function<std::optional<QString>(QUuid jobID)>;

    MatchScoutLibrary(MatchScoutDraftStore store, ResolveLocalVideo resolveLocalVideo);

    const MatchScoutDraftStore& store() const { return m_store; }
    std::optional<QString> resolveLocalVideo(QUuid jobID) const { return m_resolve(jobID); }

    void scheduleRetry(bool delayed);
    // Drops the results of running work and any pending retry; the library stays usable.
    void stop();

    int retryRequests() const { return m_retryRequests; }
    bool retryPending() const { return m_retryPending; }
    const QUuid& generation() const { return m_generation; }

private:
    MatchScoutDraftStore m_store;
    ResolveLocalVideo m_resolve;
    QUuid m_generation = QUuid::createUuid();
    int m_retryRequests = 0;
    bool m_retryPending = false;
};
