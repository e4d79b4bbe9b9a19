/*
 * Holds one account's video jobs and empties them when the account changes.
 */
#include "store/MatchVideoStore.h"

void MatchVideoStore::switchAccount(QString accountID) {
    if (m_accountID == accountID)
        return;
    // Set before setJobs, whose signal lets listeners read the new account.
    m_accountID = std::move(accountID);
    setJobs({});
}

void MatchVideoStore::reset() {
    m_accountID.reset();
    setJobs({});
}

void MatchVideoStore::setJobs(QList<Job> jobs) {
    m_jobs = std::move(jobs);
    emit jobsChanged();
}
