/*
 * Manages the stored access state: which account is bound and which events it may open offline. An
 * operation takes a turn at gate_, loads the whole state, changes it and saves it whole, keeping
 * the turn until it ends; without that, two overlapping load and save pairs would lose a change.
 * recordGrant adds batching on top, so many grants share one turn. Recordings live under root_, in
 * folders derived from the same account, team and event identifiers.
 */
#include "video/LocalVideoLibrary.h"

#include "base/FileNames.h"
#include "base/Hashing.h"
#include "base/async/WaitUntil.h"

#include <QDir>
#include <algorithm>

namespace {

const char* failureText(LocalVideoLibrary::Failure::Case c) {
    switch (c) {
    case LocalVideoLibrary::Failure::Case::accessDenied:
        return "Reconnect to confirm your Coach access to this Training Event. Your drafts are kept on this "
               "device.";
    case LocalVideoLibrary::Failure::Case::missingVideo:
        return "This recording is missing. Your notes are still on this device.";
    case LocalVideoLibrary::Failure::Case::lowStorage:
        return "Not enough free space to record. Free up space on this computer and try again.";
    case LocalVideoLibrary::Failure::Case::invalidVideo:
        return "The camera didn't return a playable recording. Please try again.";
    }
    return "";
}

[[noreturn]] void deny() {
    throw LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::accessDenied);
}

} // namespace

// The text is fixed at construction, so what() can return a pointer that stays valid as long as
// the exception does.
LocalVideoLibrary::Failure::Failure(Case c) : which(c), text_(failureText(c)) {}

QString LocalVideoLibrary::Failure::errorDescription() const {
    return QString::fromUtf8(text_);
}

// Hashing the origin turns any address into one plain folder name and keeps the recordings of
// different servers apart.
LocalVideoLibrary::LocalVideoLibrary(QString applicationSupport, QString origin,
                                     std::shared_ptr<LocalVideoAccess> access, Clock now)
    : root_(QDir(applicationSupport).filePath(QStringLiteral("TrainingVideos/") + sha256Hex(origin))),
      access_(std::move(access)), now_(std::move(now)), gate_(std::make_shared<SerialGate>()) {}

LocalVideoLibrary::~LocalVideoLibrary() {
    // An operation still waiting (for its turn, the keychain, its batch's holders) ends where
    // it stands instead of resuming into this object; the batch waiting for holders wakes to end.
    m_liveness.end();
    // Set after the liveness has ended, so that the writeGrants this wakes is already cancelled
    // and doesn't go on to use members.
    grantHolds_->libraryGone = true;
}

QCoro::Task<QList<LocalVideoGrant>> LocalVideoLibrary::activeGrants() {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    LocalVideoAccessState state;
    // A failed load reads as no grants, unlike in hasFreshGrant, which passes the failure on.
    try {
        state = co_await guarded(access_->load());
    } catch (...) {
        co_return {};
    }
    if (!state.sessionAccountID)
        co_return {};
    QList<LocalVideoGrant> fresh;
    for (const auto& grant : state.grants) {
        if (grant.isFresh(state.sessionAccountID, now_()))
            fresh.append(grant);
    }
    std::stable_sort(fresh.begin(), fresh.end(), [](const LocalVideoGrant& a, const LocalVideoGrant& b) {
        return a.verifiedAt > b.verifiedAt;
    });
    co_return fresh;
}

// Must run inside a turn the caller already holds, and doesn't take one itself. The reference
// stays valid because the caller's coroutine owns the grant while it waits.
QCoro::Task<void> LocalVideoLibrary::checkFreshGrant(const LocalVideoGrant& grant) {
    const LocalVideoAccessState state = co_await guarded(access_->load());
    if (!state.sessionAccountID || *state.sessionAccountID != grant.accountID)
        deny();
    const QString wanted = grant.id();
    for (const auto& stored : state.grants) {
        // The stored grant's date decides, not the caller's copy: a copy taken before a renewal
        // still passes, and one that was revoked since is refused.
        if (stored.id() == wanted && stored.isFresh(state.sessionAccountID, now_()))
            co_return;
    }
    deny();
}

QCoro::Task<void> LocalVideoLibrary::hasFreshGrant(LocalVideoGrant grant) {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    co_await guarded(checkFreshGrant(grant));
}

QCoro::Task<void> LocalVideoLibrary::activateSession(QString accountID, QSet<QString> coachTeamIDs) {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    LocalVideoAccessState state = co_await guarded(access_->load());
    // Drops this account's grants for teams it no longer coaches; an empty set drops them all.
    // Grants of other accounts stay, but don't open anything while this account is bound.
    state.grants.removeIf([&](const LocalVideoGrant& g) {
        return g.accountID == accountID && !coachTeamIDs.contains(g.teamID);
    });
    state.sessionAccountID = accountID;
    co_await guarded(access_->save(std::move(state)));
}

// Grants that share one write. The callers and writeGrants hold it together, and each caller finds
// its own outcome in its entry.
struct LocalVideoLibrary::GrantBatch {
    struct Grant {
        QString accountID;
        QString teamID;
        QString eventID;
        QString eventTitle;
        std::exception_ptr failure;
    };
    QList<Grant> grants;
    // One task awaited by all callers of the batch. It is set right after the first grant is
    // added, before that call first waits, so later callers find it in place.
    SharedTask<void> written;
};

QCoro::Task<void> LocalVideoLibrary::recordGrant(QString accountID, QString teamID, QString eventID,
                                                 QString eventTitle) {
    std::shared_ptr<GrantBatch> batch = openGrants_;
    const bool opens = !batch;
    if (opens) {
        batch = std::make_shared<GrantBatch>();
        openGrants_ = batch;
    }
    // Entries are only ever appended, so the index stays right while others join. Three calls in a
    // row get 0, 1 and 2, and just the first starts the write.
    const qsizetype index = batch->grants.size();
    batch->grants.append(GrantBatch::Grant{accountID, teamID, eventID, eventTitle, {}});
    // Started after the grant is in: with the gate free the write may run at once.
    if (opens)
        batch->written = SharedTask<void>(writeGrants(batch));
    const SharedTask<void> written = batch->written;
    co_await guarded(written.result());
    if (const std::exception_ptr failure = batch->grants.at(index).failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> LocalVideoLibrary::writeGrants(std::shared_ptr<GrantBatch> batch) {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    // The turn is kept during this wait. A holder that waited for a turn of its own before letting
    // go would therefore block the batch, and the batch would block it.
    if (grantHolds_->count.value() > 0) {
        // Still open to the grants of the loads that hold it.
        const std::shared_ptr<GrantHolds> holds = grantHolds_;
        // Named: a lambda temporary handed straight to a coroutine is destroyed twice by g++ 12.
        std::function<bool()> released = [holds] { return holds->count.value() == 0 || holds->libraryGone.value(); };
        co_await guarded(waitUntil(released));
    }
    // Grants asked for from now on wait for the next turn.
    if (openGrants_ == batch)
        openGrants_.reset();
    // Kept instead of thrown, so that a storage failure can be handed to the entries without
    // replacing a refusal already noted there.
    std::exception_ptr failure;
    try {
        LocalVideoAccessState state = co_await guarded(access_->load());
        bool changed = false;
        for (GrantBatch::Grant& asked : batch->grants) {
            // Only the bound account records grants; a refused one changes nothing.
            if (!state.sessionAccountID || *state.sessionAccountID != asked.accountID) {
                asked.failure = std::make_exception_ptr(Failure(Failure::Case::accessDenied));
                continue;
            }
            const QDateTime now = now_();
            const auto same = [&](const LocalVideoGrant& g) {
                return g.accountID == asked.accountID && g.teamID == asked.teamID && g.eventID == asked.eventID;
            };
            // Exactly one match may be kept as it is; duplicates are always replaced by a single
            // new grant.
            if (std::count_if(state.grants.cbegin(), state.grants.cend(), same) == 1) {
                const LocalVideoGrant& held = *std::find_if(state.grants.cbegin(), state.grants.cend(), same);
                // Confirmed at 10:00:00 and asked again at 10:59:59, 3599 seconds have passed and
                // the grant stays. At 11:00:00 it is 3600 and the grant is stamped anew, as it
                // also is for a new title or a date in the future.
                if (held.eventTitle == asked.eventTitle && held.verifiedAt.isValid() && held.verifiedAt <= now &&
                    held.verifiedAt.secsTo(now) < LocalVideoGrant::renewalInterval.count())
                    continue;
            }
            state.grants.removeIf(same);
            state.grants.append(LocalVideoGrant{asked.accountID, asked.teamID, asked.eventID, asked.eventTitle, now});
            changed = true;
        }
        // When every grant was refused or recent enough, the store isn't written at all.
        if (changed)
            co_await guarded(access_->save(std::move(state)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        for (GrantBatch::Grant& asked : batch->grants)
            if (!asked.failure)
                asked.failure = failure;
}

std::shared_ptr<void> LocalVideoLibrary::holdGrantWrites() {
    const std::shared_ptr<GrantHolds> holds = grantHolds_;
    const quint64 generation = holds->generation;
    holds->count = holds->count.value() + 1;
    // A shared_ptr runs its deleter even for a null pointer, once the last copy is gone. The
    // deleter captures the shared counters rather than the library, so a hold may outlive it.
    return std::shared_ptr<void>(nullptr, [holds, generation](void*) {
        if (holds->generation == generation)
            holds->count = holds->count.value() - 1;
    });
}

void LocalVideoLibrary::releaseGrantHolds() {
    // Makes late deleters of older holds do nothing. With two holds out, the count goes from 2 to
    // 0 here; if both still subtracted, it would reach -2 and the next team's hold would no longer
    // hold anything back.
    ++grantHolds_->generation;
    grantHolds_->count = 0;
}

QCoro::Task<void> LocalVideoLibrary::revokeGrant(QString eventID) {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    LocalVideoAccessState state = co_await guarded(access_->load());
    if (!state.sessionAccountID)
        co_return;
    const QString account = *state.sessionAccountID;
    // Matches the event under any team, but for the bound account alone.
    state.grants.removeIf(
        [&](const LocalVideoGrant& g) { return g.accountID == account && g.eventID == eventID; });
    co_await guarded(access_->save(std::move(state)));
}

QCoro::Task<void> LocalVideoLibrary::detachSession() {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    LocalVideoAccessState state = co_await guarded(access_->load());
    // The grants stay stored. They open again once activateSession binds the same account, as long
    // as it still coaches the team and the window hasn't passed.
    state.sessionAccountID.reset();
    co_await guarded(access_->save(std::move(state)));
}

QCoro::Task<void> LocalVideoLibrary::forgetAccount(QString accountID) {
    auto turn = co_await guarded(SerialGate::enter(gate_));
    // Done before the load, which may throw and end the operation.
    QDir(root_ + u'/' + folderName(accountID)).removeRecursively();
    LocalVideoAccessState state = co_await guarded(access_->load());
    const qsizetype removed =
        state.grants.removeIf([&](const LocalVideoGrant& g) { return g.accountID == accountID; });
    const bool bound = state.sessionAccountID == accountID;
    if (bound)
        state.sessionAccountID.reset();
    if (removed > 0 || bound)
        co_await guarded(access_->save(std::move(state)));
}

// Encoding keeps a "/" or ".." inside an identifier from adding or leaving a folder level.
QString LocalVideoLibrary::folderName(const QString& identifier) {
    return fileNameBase64(identifier, FileNameBase64::UrlSafe);
}

// The account is the outermost level, so forgetAccount can remove its recordings by deleting one
// folder.
QString LocalVideoLibrary::eventFolder(const LocalVideoGrant& grant) const {
    return root_ + u'/' + folderName(grant.accountID) + u'/' + folderName(grant.teamID) + u'/' +
           folderName(grant.eventID);
}
