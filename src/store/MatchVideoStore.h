#pragma once
// The store of match video jobs, as far as the central store drives it: bind it to
// an account and stop it at sign-out. Uploads and job files arrive with the match
// video area, which replaces this class.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class MatchVideoStore : public QObject {
    Q_OBJECT
public:
    struct Job {
        QUuid id;
        std::optional<QString> videoID;
        bool operator==(const Job&) const = default;
    };

    using QObject::QObject;

    const QList<Job>& jobs() const { return m_jobs; }
    const std::optional<QString>& accountID() const { return m_accountID; }

    // Binds the store to `accountID`; nothing happens for the account it already serves.
    void switchAccount(QString accountID);
    // Forgets the account and every job.
    void reset();

Q_SIGNALS:
    void jobsChanged();

protected:
    void setJobs(QList<Job> jobs);

private:
    std::optional<QString> m_accountID;
    QList<Job> m_jobs;
};
