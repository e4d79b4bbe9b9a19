#pragma once
// The account's scout drafts as files: <base>/MatchScouts/H(origin)/N(account)/
// N(team)/N(event)/<UPPER-UUID>.json, user-only, each written atomically.
//
// Plain, every write writes the whole file and every read reads it. With the
// journal (useJournal()), the store keeps each draft it wrote or read in memory
// and a write appends only the change to <UPPER-UUID>.json.journal, on a worker
// that syncs changes in groups: a write costs the same however long the scout,
// and never waits on the disk. The journal is folded into the whole file once
// it grows, when nothing was written for a while, on foldAll() and when a draft
// is first read (so a journal left by a crash is taken in on start-up). Reads
// use the memory unless the file changed since this store left it. Every read
// takes in a journal it finds beside a file, plain or not.
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QSettings;
class DraftJournal;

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
    // misnamed or of another account). One that cannot be read or decoded is set
    // aside beside the drafts (its journal with it), so that the match's server copy
    // can take its place; `path` is then where it is kept, and every listing names it
    // until the user removes it.
    struct Unreadable {
        QString path;
        QString reason;
        bool setAside = false;
        // A scout's journal with changes that could not be read: the draft shows without
        // them, and the journal is kept aside at `path`. Of its `changes`, `lostChanges`
        // were lost (0 when that cannot be told).
        bool journal = false;
        int lostChanges = 0;
        int changes = 0;
        bool operator==(const Unreadable&) const = default;
    };

    using Clock = std::function<QDateTime()>;

    // Touches nothing on disk. `deviceID` names this installation to the server.
    MatchScoutDraftStore(QString baseDirectory, QString origin, QString accountID, QString deviceID,
                         Clock now = [] { return QDateTime::currentDateTimeUtc(); });

    // A random identifier of this installation, made once and kept in the settings.
    static QString installationID(QSettings& settings);
    // This computer's name for people, shown beside the versions it saved: its host name, or
    // "Linux computer" when it has none (or only "localhost").
    static QString deviceName(const QString& hostName);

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
    // The person chose which version of the draft goes on: what its damaged journal lost is
    // answered for. The copies of that journal set aside are kept, under a name no listing
    // tells of again ("….journal.answered"), and leave `unreadable`.
    void answerDamagedJournals(const MatchScoutDraft& draft) const;

    std::optional<bool> rallyCallsAvailable() const;
    void saveRallyCallsAvailable(bool available) const;

    // Called after a file's bytes are written and before it replaces the old one.
    std::function<void(const QString& path)> beforeReplace;

    // --- The journal ----------------------------------------------------------------
    // Turns the journal on for this store and its copies (main thread only).
    void useJournal();
    // The worker, when the journal is on: failed() tells of a change not kept
    // (the next write of that draft is whole again), finished() of changes kept.
    DraftJournal* journal() const;
    // The journal step of the last write, removal or fold asked for (0 plain).
    quint64 lastJournalStep() const;
    // The last write() of this draft handed it back while its change did not reach the
    // disk (failed() follows later). Plain writes say so by throwing instead.
    bool lastWriteFailed(const MatchScoutDraft& draft) const;
    // Everything write() handed back of this draft is on disk (journaled store only; false
    // when it holds no such draft). A change the disk refused stays in memory: the next change,
    // quiet time (again and again while the disk refuses it), retryUnsaved() and the last copy
    // of the store going write it again.
    bool keptOnDisk(const MatchScoutDraft& draft) const;
    // Tries every refused change again now; true when nothing is left unsaved.
    bool retryUnsaved() const;
    // The drafts whose journal was taken in when first read (a crash kept changes
    // that may not have been queued yet); each is told once.
    QList<MatchScoutDraft> takeReplayed() const;
    // Folds every draft with changes in its journal; wait() waits until done.
    void foldAll(bool wait = false) const;
    // Changes after which a draft's journal is folded.
    static constexpr int foldAfterChanges = 256;
    // The folder of this account's scouts on this server: only this account's files.
    QString accountFolder() const;

private:
    QString eventFolder(const QString& teamID, const QString& eventID) const;
    QList<MatchScoutDraft> listFolder(const QString& folder) const;
    // Sets a damaged draft file aside and records it (as it is, when that fails).
    void setAside(const QString& path, const QString& reason) const;
    std::optional<MatchScoutDraft> storedCopy(const QString& path) const;
    void ensureFolder(const QString& folder) const;
    void writeFile(const QString& path, const QByteArray& bytes) const;
    MatchScoutDraft writeChecked(MatchScoutDraft copy) const;
    // The draft at `path` with its journal taken in; kept in memory when journaling.
    std::optional<MatchScoutDraft> readDraft(const QString& path, const QByteArray& bytes,
                                             const MatchScoutDraft& decoded) const;
    // The draft in memory for `path`, unless the file changed since.
    std::optional<MatchScoutDraft> remembered(const QString& path) const;
    void remember(const QString& path, const MatchScoutDraft& draft, const QByteArray& fileBytes) const;
    // The file's bytes, the same as coding::encode(draft, coding::file()).
    QByteArray encodeFile(const MatchScoutDraft& draft) const;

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
    // The encoded elements of the last action log and touch list written (the
    // file holds the log up to three times, and an entry changes one element):
    // only elements that differ are encoded again. Compared by value, never by
    // identity, so nothing stale is written. Shared like m_decoded.
    struct EncodedLists;
    std::shared_ptr<EncodedLists> m_encoded;
    struct Journaled;
    std::shared_ptr<Journaled> m_journaled;
};
