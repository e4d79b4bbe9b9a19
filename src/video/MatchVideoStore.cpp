// Binding, job files, task keeping, removal and the pause/resume/retry controls.
#include "video/MatchVideoStore.h"

#include "api/APIError.h"
#include "base/FileNames.h"
#include "base/Hashing.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"
#include "base/async/Sleep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <limits>

namespace {

// Both names are part of the layout on disk. After a change, loadJobs() would no longer find the
// jobs already stored.
constexpr auto jobFileName = "job.json";
constexpr auto reviewCopyName = "review-copy.mp4";
// Creates the folder and its missing parents (0700); those there already under `root`
// are narrowed too.
void makePrivateFolder(const QString& root, const QString& folder) {
    makeFolders(folder);
    QString path = QDir::cleanPath(folder);
    const QString top = QDir::cleanPath(root);
    // Climbs from the folder to the root, the root included: for /a and /a/b/c it narrows c, b and
    // a. Both paths are cleaned first, since the comparison is on plain text.
    while (path.startsWith(top) && path.size() >= top.size()) {
        QFile::setPermissions(path, userOnlyFolderAccess);
        if (path == top)
            break;
        path = QFileInfo(path).absolutePath();
    }
}

} // namespace

// The message is built from m_text because the parameter has been moved from by then. This needs
// m_text to be declared before m_what, as members are initialised in the order of their
// declaration.
MatchVideoStore::UploadFailure::UploadFailure(Kind kind, QString text)
    : m_kind(kind), m_text(std::move(text)),
      m_what(kind == Kind::urlsRefused ? QByteArray("The team's storage refused the part addresses.")
                                       : m_text.toUtf8()) {}

// A null keepAlive is replaced by an object that can be called all the same, so keepAliveSession()
// needs no null check.
MatchVideoStore::MatchVideoStore(std::shared_ptr<MobileAPI> api, QString originDirectory, QString temporaryDirectory,
                                 std::shared_ptr<ReviewCopyMaking> maker,
                                 std::shared_ptr<ProcessingKeepAlive> keepAlive, FreeSpace freeSpace,
                                 MatchVideoUploadSettings settings, QObject* parent)
    : QObject(parent), sleep(sleepFor), m_api(std::move(api)), m_originDirectory(std::move(originDirectory)),
      m_temporaryDirectory(std::move(temporaryDirectory)), m_maker(std::move(maker)),
      m_keepAlive(keepAlive ? std::move(keepAlive) : std::make_shared<NoProcessingKeepAlive>()),
      m_freeSpace(std::move(freeSpace)), m_settings(settings) {
    // Without a given function, free space is measured at the parent of the origin folder, on the
    // volume the copies go to.
    if (!m_freeSpace) {
        const QString parentFolder = QFileInfo(m_originDirectory).absolutePath();
        m_freeSpace = [parentFolder] { return volumeFreeBytes(parentFolder); };
    }
}

MatchVideoStore::~MatchVideoStore() {
    // Done in the destructor's body, while the other members still exist. The liveness that guards
    // the awaits ends before the tasks are dropped; keep that order.
    m_liveness.end();
    m_tasks.clear();
}

QString MatchVideoStore::originDirectoryFor(const QString& applicationSupport, const QString& apiOrigin) {
    // The hash gives each API origin its own folder, under a name of fixed length without the
    // slashes and colons of a URL.
    return QDir(applicationSupport).filePath(QStringLiteral("MatchVideos/") + sha256Hex(apiOrigin));
}

QString MatchVideoStore::defaultTemporaryDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // The user's number keeps accounts of one machine apart where they share a temporary folder.
    return QDir(base).filePath(QStringLiteral("BrindleVideoImports-") + QString::number(::getuid()));
}

qint64 MatchVideoStore::volumeFreeBytes(const QString& folder) {
    QString existing = folder;
    // The folder may not have been created yet, so the nearest existing parent stands for its
    // volume.
    while (!existing.isEmpty() && !QFileInfo::exists(existing) && existing != QStringLiteral("/"))
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo storage(existing);
    // An unknown volume counts as having endless room, so a failed query doesn't by itself look
    // like a full disk.
    if (!storage.isValid() || !storage.isReady())
        return std::numeric_limits<qint64>::max();
    return storage.bytesAvailable();
}

// --- Binding -------------------------------------------------------------------------

void MatchVideoStore::switchAccount(QString accountID) {
    // Binds the store to an account: stops the old account's work, loads the new jobs and restarts
    // what was under way. Calling it again with the same account changes nothing, so running
    // uploads go on.
    if (m_accountID == accountID)
        return;
    stopAll();
    m_accountID = std::move(accountID);
    emit accountIDChanged();
    setJobs(loadJobs(*m_accountID)); // one change for the whole rebinding
    // The loop walks a copy because the calls below change m_jobs. For the same reason each job is
    // looked up again by its id.
    const QList<MatchVideoJob> loaded = m_jobs;
    for (const auto& loadedJob : loaded) {
        const MatchVideoJob* current = find(loadedJob.id);
        if (!current)
            continue;
        // A copy that a killed run was writing is no copy, whatever the job's phase.
        ReviewCopyMaking::removePartials(reviewCopyPath(*current));
        switch (current->phase) {
        // These phases wait for the user, so nothing starts by itself.
        case MatchVideoJob::Phase::waiting:
        case MatchVideoJob::Phase::paused:
        case MatchVideoJob::Phase::failed:
            break;
        case MatchVideoJob::Phase::processing:
            resumeReviewCopy(loadedJob.id);
            break;
        case MatchVideoJob::Phase::uploading:
        case MatchVideoJob::Phase::interrupted:
            resumeUpload(loadedJob.id);
            break;
        // A ready job can still have its file if the run ended between saving the phase and
        // removing the copy, or if the removal failed. This finishes the job.
        case MatchVideoJob::Phase::ready:
            removeLocalCopy(loadedJob.id);
            break;
        }
    }
}

void MatchVideoStore::resumeReviewCopy(const QUuid& id) {
    // Earlier temporary copies go first; the sources are then resolved afresh.
    removeTemporarySources(id);
    // The copy is made again from the start: one the run had finished and not yet
    // recorded is not told apart from what an older version left half written.
    if (const auto* found = find(id))
        QFile::remove(reviewCopyPath(*found));
    const auto files = resolveSources(id);
    if (files) {
        updateJob(id, true, [](MatchVideoJob& job) {
            job.processingProgress = 0;
            job.message.reset();
        });
        const QList<QString> paths = *files;
        startTask(id, [this, id, paths](CancellationToken cancel) { return makeReviewCopy(id, paths, std::move(cancel)); });
        return;
    }
    // Without usable sources the job can't go on by itself. Stored bookmarks leave it waiting for
    // another upload; without them only a new import helps.
    updateJob(id, true, [](MatchVideoJob& job) {
        if (job.sourceBookmarks) {
            job.phase = MatchVideoJob::Phase::waiting;
            job.message = QStringLiteral("Preparing was interrupted. Upload again to continue.");
        } else {
            job.phase = MatchVideoJob::Phase::failed;
            job.message = QStringLiteral("Processing was interrupted. Import the files again.");
        }
    });
}

// Leaves the phases in the job files as they are, unlike pause(). That is how switchAccount()
// later knows which jobs to take up again.
void MatchVideoStore::stopAll() {
    m_tasks.clear(); // cancels every task
    for (auto& [id, session] : m_sessions)
        session->end();
    m_sessions.clear();
}

// Unbinds the account in memory only; its job files stay on disk and load again with the next
// switchAccount().
void MatchVideoStore::reset() {
    stopAll();
    setJobs({});
    if (m_accountID) {
        m_accountID.reset();
        emit accountIDChanged();
    }
}

void MatchVideoStore::removeAccount(const QString& accountID) {
    // The bound account is stopped first, since a task still running could save its job and so
    // create the folder again.
    if (m_accountID == accountID)
        reset();
    // The job files are the record of where the temporary copies lie, so they are read before the
    // folder goes.
    for (const MatchVideoJob& job : loadJobs(accountID))
        for (const QUrl& url : job.temporarySources.value_or(QList<QUrl>()))
            if (isTemporaryCopy(url))
                QFile::remove(url.toLocalFile());
    QDir(m_originDirectory + u'/' + fileNameBase64(accountID, FileNameBase64::SlashOnly)).removeRecursively();
}

QList<MatchVideoJob> MatchVideoStore::jobs(const QString& eventID) const {
    QList<MatchVideoJob> result;
    for (const auto& job : m_jobs)
        if (job.eventID == eventID && job.localCopyRemoved != true)
            result << job;
    return result;
}

std::optional<MatchVideoJob> MatchVideoStore::job(const QUuid& id) const {
    // Callers outside get a copy, which stays valid whatever happens to the list.
    if (const auto* found = find(id))
        return *found;
    return std::nullopt;
}

// The pointer leads into m_jobs and holds only until the list changes. Don't keep it across a
// co_await or a call that updates jobs; look the id up again instead.
const MatchVideoJob* MatchVideoStore::find(const QUuid& id) const {
    for (const auto& job : m_jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}

MatchVideoJob* MatchVideoStore::findMutable(const QUuid& id) {
    // Looping over the non-const list detaches it if a copy shares its data, as in
    // switchAccount(). Pointers taken from find() before that then lead into the old data.
    for (auto& job : m_jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}

void MatchVideoStore::setJobs(QList<MatchVideoJob> jobs) {
    m_jobs = std::move(jobs);
    emit jobsChanged();
}

// --- Files ---------------------------------------------------------------------------

QString MatchVideoStore::jobDirectory(const MatchVideoJob& job) const {
    // The account folder is spelled the same way in loadJobs() and removeAccount(). All three must
    // agree, or jobs are saved where they aren't found.
    return m_originDirectory + u'/' + fileNameBase64(job.accountID, FileNameBase64::SlashOnly) + u'/' +
           uuidText(job.id);
}

QString MatchVideoStore::reviewCopyPath(const MatchVideoJob& job) const {
    return jobDirectory(job) + u'/' + QLatin1String(reviewCopyName);
}

std::optional<QString> MatchVideoStore::reviewCopyURL(const QUuid& jobID) const {
    const auto* found = find(jobID);
    // Tells where the copy belongs, not that it is there; reviewCopyExists() looks at the disk.
    if (!found || found->localCopyRemoved == true)
        return std::nullopt;
    return reviewCopyPath(*found);
}

bool MatchVideoStore::reviewCopyExists(const MatchVideoJob& job) const {
    const QFileInfo info(reviewCopyPath(job));
    // isFile() follows links, so a link to a regular file has to be excluded separately.
    return info.exists() && info.isFile() && !info.isSymLink();
}

// Reads one account's jobs, oldest first. Links, plain files and folders without a readable job
// file are skipped, so one damaged job doesn't hide the others.
QList<MatchVideoJob> MatchVideoStore::loadJobs(const QString& accountID) const {
    const QDir folder(m_originDirectory + u'/' + fileNameBase64(accountID, FileNameBase64::SlashOnly));
    QList<MatchVideoJob> result;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            continue;
        const auto file = readJsonFile<MatchVideoJob>(entry.filePath() + u'/' + QLatin1String(jobFileName),
                                                      coding::file());
        // A job's own accountID decides where it is saved. One naming another account would be
        // written to a different folder from the one it was read from.
        if (file.ok() && file.value->accountID == accountID)
            result << *file.value;
    }
    // Entries arrive sorted by name and the sort is stable, so jobs created at the same moment
    // keep the same order at each load.
    std::stable_sort(result.begin(), result.end(),
                     [](const MatchVideoJob& a, const MatchVideoJob& b) { return a.createdAt < b.createdAt; });
    return result;
}

void MatchVideoStore::saveJob(const MatchVideoJob& job) const {
    const QString folder = jobDirectory(job);
    makePrivateFolder(QFileInfo(m_originDirectory).absolutePath(), folder);
    const QByteArray data = coding::encode(job, coding::file());
    // Replacing the file as a whole means that an interrupted save can't leave half a job behind.
    writeFileAtomically(folder + u'/' + QLatin1String(jobFileName), data);
}

void MatchVideoStore::saveQuietly(const QUuid& id) {
    if (const auto* found = find(id)) {
        try {
            saveJob(*found);
        } catch (const std::exception&) {
            // The job in memory keeps the change; the file keeps its previous content.
        }
    }
}

// The single way to change a job in place: it changes the entry, tells the listeners and, if
// asked, saves. For an unknown id it does nothing, so a late result for a deleted job is dropped.
void MatchVideoStore::updateJob(const QUuid& id, bool save, const std::function<void(MatchVideoJob&)>& change) {
    MatchVideoJob* found = findMutable(id);
    if (!found)
        return;
    change(*found);
    emit jobsChanged();
    if (save)
        saveQuietly(id);
}

void MatchVideoStore::updateSourceBookmarks(QList<QByteArray> bookmarks, const QUuid& id) {
    updateJob(id, true, [&](MatchVideoJob& job) { job.sourceBookmarks = std::move(bookmarks); });
}

// Guards each removal of a listed source. Real paths are compared, so a link among the folders
// can't pass for the temporary folder.
bool MatchVideoStore::isTemporaryCopy(const QUrl& url) const {
    if (!url.isLocalFile() || m_temporaryDirectory.isEmpty())
        return false;
    const QFileInfo file(url.toLocalFile());
    const QString folder = QFileInfo(m_temporaryDirectory).canonicalFilePath();
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    // The slash keeps a neighbour such as /tmp/ab from matching /tmp/a. An empty folder path,
    // which Qt returns if the folder doesn't exist, is refused because the prefix would shrink to
    // "/" and match every absolute path.
    return !folder.isEmpty() && (parent == folder || parent.startsWith(folder + u'/'));
}

void MatchVideoStore::removeTemporarySources(const QUuid& id) {
    const auto* found = find(id);
    if (!found || !found->temporarySources)
        return;
    // Only the app's own temporary copies go, whatever the job file lists.
    for (const QUrl& url : *found->temporarySources)
        if (isTemporaryCopy(url))
            QFile::remove(url.toLocalFile());
    updateJob(id, true, [](MatchVideoJob& job) { job.temporarySources.reset(); });
}

std::shared_ptr<ProcessingKeepAliveSession> MatchVideoStore::keepAliveSession(const QUuid& id, const QString& title) {
    // A job has at most one session here. A later call gets the one already running, and its title
    // is then ignored.
    auto it = m_sessions.find(id);
    if (it != m_sessions.end())
        return it->second;
    auto session = m_keepAlive->begin(title);
    m_sessions[id] = session;
    return session;
}

void MatchVideoStore::endSession(const QUuid& id) {
    auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return;
    auto session = it->second;
    // The entry goes before end() is called, while the local pointer keeps the session alive. A
    // second call finds nothing and returns.
    m_sessions.erase(it);
    session->end();
}

void MatchVideoStore::startTask(const QUuid& id, std::function<QCoro::Task<void>(CancellationToken)> work) {
    m_tasks[id] = TaskHandle(std::move(work));
}

void MatchVideoStore::resumeUpload(const QUuid& id) {
    const auto* found = find(id);
    if (!found)
        return;
    // Without the file there is nothing to send, and canRetry() refuses as well, so the text asks
    // for more than another click.
    if (!reviewCopyExists(*found)) {
        updateJob(id, true, [](MatchVideoJob& job) {
            job.phase = MatchVideoJob::Phase::failed;
            job.message = QString::fromUtf8(missingCopyText);
        });
        return;
    }
    updateJob(id, true, [](MatchVideoJob& job) {
        job.phase = MatchVideoJob::Phase::uploading;
        job.message.reset();
    });
    // The old run is cancelled before the new one starts; otherwise two runs could send the same
    // job at once.
    if (auto it = m_tasks.find(id); it != m_tasks.end()) {
        it->second.cancel();
        m_tasks.erase(it);
    }
    startTask(id, [this, id](CancellationToken cancel) { return upload(id, std::move(cancel)); });
}

// --- Removal -------------------------------------------------------------------------

void MatchVideoStore::markReady(const QUuid& id, std::optional<qint64> uploadedBytes) {
    // The phase is saved before the copy is removed. removeLocalCopy() insists on it, and a run
    // that ends in between is completed by the next switchAccount().
    updateJob(id, true, [&](MatchVideoJob& job) {
        job.phase = MatchVideoJob::Phase::ready;
        job.message.reset();
        if (uploadedBytes)
            job.uploadedBytes = uploadedBytes;
    });
    removeLocalCopy(id);
}

void MatchVideoStore::removeLocalCopy(const QUuid& id) {
    const auto* found = find(id);
    if (!found || found->phase != MatchVideoJob::Phase::ready || !reviewCopyURL(id))
        return;
    removeTemporarySources(id);
    // The job is looked up again because removing the temporary sources has updated the list.
    const QString path = reviewCopyPath(*find(id));
    // exists() follows links and is false for one whose target is gone, so links are asked for
    // separately. A file that is already gone counts as removed.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // The job stays ready and unmarked, so it remains in jobs() with this message and the
        // removal can be tried again.
        if (!QFile::remove(path)) {
            updateJob(id, true, [](MatchVideoJob& job) {
                job.message = QStringLiteral("The Review Copy wasn't removed. Try again.");
            });
            return;
        }
    }
    updateJob(id, true, [](MatchVideoJob& job) {
        job.localCopyRemoved = true;
        job.message.reset();
    });
}

// Deletes on the server first and on the device after that. If the server can't be reached, the
// local job survives and the deletion can be repeated.
QCoro::Task<void> MatchVideoStore::deleteJob(QUuid id) {
    const auto* found = find(id);
    if (!found)
        co_return;
    m_tasks.erase(id);
    endSession(id);
    // Copied because the found pointer may no longer hold after the request below.
    const std::optional<QString> videoID = found->videoID;
    if (videoID) {
        try {
            const QString path = QStringLiteral("match-videos/") + MobileAPI::pathSegment(*videoID);
            co_await m_liveness.guard(m_api->send(path, QStringLiteral("DELETE")));
        } catch (const APIError& error) {
            // A 404 means that the server has no such video any more, which is the wanted result,
            // so the local part goes on.
            if (!(error.isServer() && error.status() == 404)) {
                updateJob(id, true, [](MatchVideoJob& job) {
                    job.message = QStringLiteral("The Match Video wasn't deleted. Try again when you're connected.");
                });
                throw;
            }
        } catch (const CancelledError&) {
            throw;
        } catch (...) {
            updateJob(id, true, [](MatchVideoJob& job) {
                job.message = QStringLiteral("The Match Video wasn't deleted. Try again when you're connected.");
            });
            throw;
        }
    }
    // This step saves the job, and saving creates the job's folder if needed. It must therefore
    // come before the folder is removed.
    removeTemporarySources(id);
    if (const auto* still = find(id))
        QDir(jobDirectory(*still)).removeRecursively();
    QList<MatchVideoJob> kept;
    for (const auto& job : m_jobs)
        if (job.id != id)
            kept << job;
    setJobs(std::move(kept));
}

// --- Controls ------------------------------------------------------------------------

void MatchVideoStore::pause(const QUuid& id) {
    const auto* found = find(id);
    using P = MatchVideoJob::Phase;
    if (!found || (found->phase != P::processing && found->phase != P::uploading && found->phase != P::interrupted))
        return;
    // The phase is set before the task is dropped, because a cancelled upload() returns without
    // touching the job.
    updateJob(id, true, [](MatchVideoJob& job) {
        job.phase = P::paused;
        job.message.reset();
    });
    m_tasks.erase(id);
    endSession(id);
}

void MatchVideoStore::resume(const QUuid& id) {
    const auto* found = find(id);
    // A failed job isn't accepted here; it goes through retry().
    if (found && (found->phase == MatchVideoJob::Phase::paused || found->phase == MatchVideoJob::Phase::interrupted))
        resumeUpload(id);
}

bool MatchVideoStore::canRetry(const QUuid& id) const {
    const auto* found = find(id);
    return found && found->phase == MatchVideoJob::Phase::failed && reviewCopyExists(*found);
}

// Starts over with a new server video from the same copy. The parts, byte count and layout belong
// to the old video, so all are cleared together.
void MatchVideoStore::retry(const QUuid& id) {
    if (!canRetry(id))
        return;
    updateJob(id, true, [](MatchVideoJob& job) {
        // A new request id makes this a separate creation for the server, and the empty videoID
        // makes ensureServerVideo() ask for one.
        job.clientRequestID = QUuid::createUuid();
        job.videoID.reset();
        job.partSizeBytes.reset();
        job.partCount.reset();
        job.uploadProtocol.reset();
        job.uploadedBytes.reset();
        job.uploadedParts.clear();
    });
    resumeUpload(id);
}
