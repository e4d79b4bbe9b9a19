#pragma once
// The account's scout drafts as files: <base>/MatchScouts/H(origin)/N(account)/
// N(team)/N(event)/<UPPER-UUID>.json, user-only, each written atomically.
// No draft is kept in memory: every operation reads or writes the files.
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QSettings;

class MatchScoutDraftStore {
public:
    enum class Failure { locked, wrongAccount };
    class Error : public std::exception {
    public:
        explicit Error(Failure failure) : failure(failure) {}
        Failure failure;
        const char* what() const noexcept override;
        bool operator==(const Error& other) const { return failure == other.failure; }
    };

    // A draft file that is kept but cannot be used (unreadable, undecodable,
    // misnamed or of another account).
    struct Unreadable {
        QString path;
        QString reason;
        bool operator==(const Unreadable&) const = default;
    };

    using Clock = std::function<QDateTime()>;

    // Touches nothing on disk. `deviceID` names this installation to the server.
    MatchScoutDraftStore(QString baseDirectory, QString origin, QString accountID, QString deviceID,
                         Clock now = [] { return QDateTime::currentDateTimeUtc(); });

    // A random identifier of this installation, made once and kept in the settings.
    static QString installationID(QSettings& settings);

    const QString& root() const { return m_root; }
    const QString& accountID() const { return m_accountID; }
    const PrivateMatchScout::Device& sourceDevice() const { return m_device; }

    QList<MatchScoutDraft> drafts(const QString& teamID, const QString& eventID) const;
    QList<MatchScoutDraft> allDrafts() const;
    // The draft files the last listing had to pass over.
    QList<Unreadable> unreadable() const { return m_unreadable; }

    MatchScoutDraft create(const QString& teamID, const QString& eventID, const ScoutRecord& record,
                           const std::optional<QDateTime>& startDate, const std::optional<QString>& competition) const;
    // The editor's save: refuses a stored copy that is no longer a draft, keeps the
    // stored sync state and published scout, settles documentRevision and editID.
    MatchScoutDraft save(const MatchScoutDraft& draft) const;
    // What save() would write, without writing it (the same refusal when locked).
    MatchScoutDraft prepareSave(const MatchScoutDraft& draft) const;
    // The plain write: stamps updatedAt, never lowers remoteCreateAttempted.
    MatchScoutDraft write(const MatchScoutDraft& draft) const;
    void remove(const MatchScoutDraft& draft) const;
    QString fileURL(const MatchScoutDraft& draft) const;

    std::optional<bool> rallyCallsAvailable() const;
    void saveRallyCallsAvailable(bool available) const;

    // Called after a file's bytes are written and before it replaces the old one.
    std::function<void(const QString& path)> beforeReplace;

private:
    QString accountFolder() const;
    QString eventFolder(const QString& teamID, const QString& eventID) const;
    QList<MatchScoutDraft> listFolder(const QString& folder) const;
    std::optional<MatchScoutDraft> storedCopy(const QString& path) const;
    void ensureFolder(const QString& folder) const;
    void writeFile(const QString& path, const QByteArray& bytes) const;
    MatchScoutDraft writeChecked(MatchScoutDraft copy) const;

    QString m_base;
    QString m_root;
    QString m_accountID;
    PrivateMatchScout::Device m_device;
    Clock m_now;
    mutable QList<Unreadable> m_unreadable;
    // The last files written or read with what they decode to: a file whose bytes
    // are unchanged is not decoded again (a long scout's file is large, and every
    // change reads it back). Shared by copies of the store; main thread only.
    struct DecodedFile {
        QByteArray bytes;
        MatchScoutDraft draft;
    };
    std::optional<MatchScoutDraft> cachedDecode(const QString& path, const QByteArray& bytes) const;
    void rememberDecode(const QString& path, const QByteArray& bytes, const MatchScoutDraft& draft) const;
    std::shared_ptr<QList<std::pair<QString, DecodedFile>>> m_decoded =
        std::make_shared<QList<std::pair<QString, DecodedFile>>>();
};
