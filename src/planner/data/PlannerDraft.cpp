#include "planner/data/PlannerDraft.h"

#include "base/FileNames.h"
#include "base/JsonFiles.h"

#include <QDir>
#include <QHash>
#include <memory>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

// Writes draft files on a thread of its own. Each file has at most one write running
// and one waiting; a newer draft replaces the waiting one, so a burst of commits ends in
// one or two writes of the latest draft. The pool's end (the program's) waits for the
// writes that run or wait.
class DraftWriter {
public:
    static DraftWriter& shared() {
        static DraftWriter writer;
        return writer;
    }

    // Main thread only.
    void enqueue(const QString& path, const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) {
        QMutexLocker lock(&m_mutex);
        if (!m_receiver)
            m_receiver = std::make_unique<QObject>(); // lives on the main thread, as long as the writer
        m_waiting.insert(path, Job{draft, std::move(done)});
        if (m_busy.contains(path))
            return; // the running write takes it next
        m_busy.insert(path);
        m_pool.start([this, path] { drain(path); });
    }

    void waitFor(const QString& path) {
        QMutexLocker lock(&m_mutex);
        while (m_busy.contains(path))
            m_idle.wait(&m_mutex);
    }

private:
    struct Job {
        PlannerDraft draft;
        std::function<void(std::exception_ptr)> done;
    };

    DraftWriter() { m_pool.setMaxThreadCount(1); }
    ~DraftWriter() { m_pool.waitForDone(); }

    void drain(const QString& path) {
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_mutex);
                const auto found = m_waiting.find(path);
                if (found == m_waiting.end()) {
                    m_busy.remove(path);
                    m_idle.wakeAll();
                    return;
                }
                job = std::move(*found);
                m_waiting.erase(found);
            }
            std::exception_ptr failure;
            try {
                writeFileAtomically(path, FilePlannerDraftStorage::encode(job.draft));
            } catch (...) {
                failure = std::current_exception();
            }
            job.draft = PlannerDraft(); // the bytes go here, not on the receiving thread
            if (job.done)
                QMetaObject::invokeMethod(
                    m_receiver.get(), [done = std::move(job.done), failure] { done(failure); }, Qt::QueuedConnection);
        }
    }

    QMutex m_mutex;
    QWaitCondition m_idle;
    QHash<QString, Job> m_waiting;
    QSet<QString> m_busy;
    std::unique_ptr<QObject> m_receiver; // answers are queued to it
    QThreadPool m_pool;
};

} // namespace

void PlannerDraftStorage::saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) {
    std::exception_ptr failure;
    try {
        save(draft);
    } catch (...) {
        failure = std::current_exception();
    }
    if (done)
        done(failure);
}

FilePlannerDraftStorage::FilePlannerDraftStorage(const QString& appSupport, const QString& origin,
                                                 const QString& accountID, const QString& teamID,
                                                 const QString& eventID) {
    const QStringList keys{fileNameBase64(origin, FileNameBase64::SlashOnly),
                           fileNameBase64(accountID, FileNameBase64::SlashOnly),
                           fileNameBase64(teamID, FileNameBase64::SlashOnly),
                           fileNameBase64(eventID, FileNameBase64::SlashOnly)};
    m_path = QDir(appSupport).filePath(QStringLiteral("TrainingPlanner/") + keys.join(QLatin1Char('-')) +
                                       QStringLiteral(".json"));
}

std::optional<PlannerDraft> FilePlannerDraftStorage::load() {
    waitForBackgroundWrites();
    removeWriteLeftoversOf(m_path); // copies of the draft an interrupted write left
    auto file = readJsonFile<PlannerDraft>(m_path, coding::file());
    switch (file.status) {
    case JsonFile<PlannerDraft>::Status::Missing:
        return std::nullopt;
    case JsonFile<PlannerDraft>::Status::Ok:
        return file.value;
    case JsonFile<PlannerDraft>::Status::Undecodable:
    case JsonFile<PlannerDraft>::Status::Unreadable:
        break;
    }
    // Trying again cannot mend it: it goes out of the way, kept for the user, and the
    // next write starts a new draft. Where it cannot be moved, the failure stands.
    QString aside;
    try {
        aside = setDamagedFileAside(m_path, QDateTime::currentDateTimeUtc());
    } catch (const FileError&) {
        if (file.error)
            throw *file.error;
        throw FileError(m_path, file.message);
    }
    throw PlannerDraftSetAside(aside);
}

QByteArray FilePlannerDraftStorage::encode(const PlannerDraft& draft) { return coding::encode(draft, coding::file()); }

void FilePlannerDraftStorage::save(const PlannerDraft& draft) {
    waitForBackgroundWrites();
    writeFileAtomically(m_path, encode(draft));
}

void FilePlannerDraftStorage::saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) {
    DraftWriter::shared().enqueue(m_path, draft, std::move(done));
}

void FilePlannerDraftStorage::waitForBackgroundWrites() const { DraftWriter::shared().waitFor(m_path); }

std::optional<PlannerDraft> MemoryPlannerDraftStorage::load() {
    if (failLoads)
        throw FileError(QStringLiteral("memory"), QStringLiteral("The draft couldn’t be read."));
    return stored;
}

void MemoryPlannerDraftStorage::save(const PlannerDraft& draft) {
    if (failSaves)
        throw FileError(QStringLiteral("memory"), QStringLiteral("The draft couldn’t be written."));
    ++saves;
    stored = draft;
}
