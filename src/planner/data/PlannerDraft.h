#pragma once
// A training's planner state on this computer: the plan as edited, its undo and redo
// history, whether edits are unsynced and the server plan they started from. One JSON
// file per server, account, team and training, written whole and atomically, and beside
// it a journal of the changes since (<file>.journal), taken in when the file is read.
#include "planner/data/PlannerContracts.h"

#include <QList>
#include <exception>
#include <functional>
#include <QString>
#include <optional>

struct PlannerDraft {
    PlannerContracts::Snapshot current;
    QList<PlannerContracts::Snapshot> undo; // oldest first
    QList<PlannerContracts::Snapshot> redo; // next to redo last
    bool dirty = false;
    std::optional<PlannerContracts::Snapshot> base;
    bool operator==(const PlannerDraft&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("current", &PlannerDraft::current), coding::field("undo", &PlannerDraft::undo),
        coding::field("redo", &PlannerDraft::redo), coding::field("dirty", &PlannerDraft::dirty),
        coding::field("base", &PlannerDraft::base));
};

// One change of a draft as a line of compact JSON, for the draft's journal: each snapshot
// of the draft after it (the history, the plan, the server's) is one of the draft before
// (by its place in undo, current, redo and base, in that order), or the blocks of a new
// one, each a block of the plan before (by its place) or written out. A commit gives a
// change of about one block, whatever the length of the history.
namespace PlannerDraftChange {
// What a change may build from references to the draft before: an undo or redo list of
// at most this many snapshots (the store keeps 100 steps of history), and a new snapshot
// of at most as many blocks of the plan before as it holds. A few bytes never stand for
// a draft far larger than any the planner writes.
inline constexpr qsizetype listLimit = 256;
QByteArray encode(const PlannerDraft& before, const PlannerDraft& after);
// `before` with `change` applied; throws (coding::DecodeError, std::runtime_error) when
// the text does not fit `before` or is not a change.
PlannerDraft apply(const PlannerDraft& before, QByteArrayView change);
} // namespace PlannerDraftChange

// Thrown by load() when the stored draft could not be read or decoded and was set aside
// beside the drafts, so that the next write starts afresh; `keptAt` is where it is now.
struct PlannerDraftSetAside : std::exception {
    explicit PlannerDraftSetAside(QString keptAt) : keptAt(std::move(keptAt)) {}
    QString keptAt;
    const char* what() const noexcept override { return "The local draft was set aside."; }
};

// The changes of a draft's journal that load() could not read (a damaged line and every
// whole line after it), copied aside beside the drafts: `lost` of `total` changes. A last
// line that a kill cut off mid-write was never answered as kept: no loss, nothing set aside.
struct PlannerJournalSetAside {
    QString keptAt;
    int lost = 0;
    int total = 0;
    bool operator==(const PlannerJournalSetAside&) const = default;
};

// Where the planner store keeps its draft.
class PlannerDraftStorage {
public:
    virtual ~PlannerDraftStorage() = default;
    // What the last load() set aside of the draft's journal; none when it read it whole.
    virtual std::optional<PlannerJournalSetAside> journalSetAside() const { return std::nullopt; }
    // None when nothing was stored; throws when the stored draft can't be read or decoded
    // (PlannerDraftSetAside when it was moved out of the way).
    virtual std::optional<PlannerDraft> load() = 0;
    // Replaces the stored draft; throws when it can't be written.
    virtual void save(const PlannerDraft& draft) = 0;
    // Replaces the stored draft without holding up the caller (main thread only); `done`
    // runs later on the main thread with the write's failure or none, so it must check
    // that what it touches still exists. A draft handed over while an earlier one still
    // waits replaces it: only the latest is written and answered. Here: a plain save(),
    // answered at once.
    virtual void saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done);
};

class FilePlannerDraftStorage : public PlannerDraftStorage {
public:
    // `appSupport`/TrainingPlanner/<origin>-<account>-<team>-<event>.json, each key in
    // base64 with "/" as "_".
    FilePlannerDraftStorage(const QString& appSupport, const QString& origin, const QString& accountID,
                            const QString& teamID, const QString& eventID);
    // A draft handed to the writer is on disk before its storage goes.
    ~FilePlannerDraftStorage() override { waitForBackgroundWrites(); }
    const QString& path() const { return m_path; }
    // Removes every draft of one account on one server (journals and copies set aside
    // included), as when the account is deleted; the other accounts' stay.
    static void removeAccountDrafts(const QString& appSupport, const QString& origin, const QString& accountID);
    // Waits for a background write of the same file first. A journal of the file that holds
    // whole lines past its changes that can be read is set aside first (journalSetAside()).
    std::optional<PlannerDraft> load() override;
    std::optional<PlannerJournalSetAside> journalSetAside() const override { return m_journalSetAside; }
    void save(const PlannerDraft& draft) override;
    // Writes on a writer thread, one write of a file at a time: the change from the draft
    // last written as a line of the journal (synced), or, once the journal is long, the
    // whole file, after which the journal goes.
    void saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) override;
    // Waits until no background write of this file runs or waits.
    void waitForBackgroundWrites() const;
    // The encoded draft as the file holds it.
    static QByteArray encode(const PlannerDraft& draft);
    static QString journalPath(const QString& draftPath) { return draftPath + QStringLiteral(".journal"); }
    // A journal's first line names the SHA-256 of the file it continues; each line after
    // it is a checksum, a space and a change. Reading stops at the first damaged line.
    static QByteArray journalHeader(QByteArrayView fileBytes);
    static QByteArray journalLine(QByteArrayView change);
    // The changes of `journal` when it continues the file of these bytes; none otherwise.
    static std::optional<QList<QByteArray>> journalChanges(QByteArrayView journal, QByteArrayView fileBytes);
    // Changes after which the journal is folded into the whole file.
    static constexpr int foldAfterChanges = 64;
    // Runs on the writing thread before bytes of this draft reach the disk, told the file
    // and how many (tests: a nearly full disk). Throwing FileError refuses the write.
    std::function<void(const QString& path, qsizetype bytes)> beforeWriteOf;

private:
    QString m_path;
    std::optional<PlannerJournalSetAside> m_journalSetAside;
};

// A draft kept in memory, for tests and previews; `failSaves`/`failLoads` make the
// calls throw.
class MemoryPlannerDraftStorage : public PlannerDraftStorage {
public:
    std::optional<PlannerDraft> stored;
    bool failSaves = false;
    bool failLoads = false;
    int saves = 0;
    // What load() says it set aside of a journal.
    std::optional<PlannerJournalSetAside> setAside;
    std::optional<PlannerJournalSetAside> journalSetAside() const override { return setAside; }
    std::optional<PlannerDraft> load() override;
    void save(const PlannerDraft& draft) override;
};
