#include "scouting/library/DraftJournal.h"

#include "base/Hashing.h"
#include "base/JsonFiles.h"
#include "scouting/library/DraftChange.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray headerMark = QByteArrayLiteral("brindlecot-draft-journal 1 ");

QByteArray checksum(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
}

// A folder's entries (a new or renamed file) survive a power cut only once the folder is synced.
bool syncFolder(const QString& file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

struct StepFailure {
    QString message;
};

} // namespace

struct DraftJournal::PathState {
    QByteArray baseHash;
    std::unique_ptr<QFile> file; // open for appending once the journal is started
    bool folderUnsynced = false;
    bool failed = false;
    quint64 lastAppended = 0; // not yet synced
};

std::optional<DraftJournal::Stamp> DraftJournal::stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Stamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 quint64(info.st_ino)};
}

QByteArray DraftJournal::hashOf(QByteArrayView fileBytes) {
    return QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex();
}

QByteArray DraftJournal::header(QByteArrayView draftFileHash) {
    return headerMark + draftFileHash.toByteArray() + '\n';
}

QByteArray DraftJournal::line(QByteArrayView change) {
    QByteArray out;
    out.reserve(change.size() + 18);
    out.append(checksum(change)).append(' ').append(change).append('\n');
    return out;
}

std::optional<QList<QByteArray>> DraftJournal::changes(QByteArrayView journal, QByteArrayView draftFileHash) {
    const QByteArray expected = header(draftFileHash);
    if (!journal.startsWith(expected))
        return std::nullopt;
    QList<QByteArray> out;
    qsizetype at = expected.size();
    while (at < journal.size()) {
        const qsizetype end = journal.indexOf('\n', at);
        if (end < 0)
            break; // cut off before its end
        const QByteArrayView text = journal.sliced(at, end - at);
        if (text.size() < 17 || text.at(16) != ' ')
            break;
        const QByteArrayView change = text.sliced(17);
        if (checksum(change) != text.first(16))
            break;
        out.append(change.toByteArray());
        at = end + 1;
    }
    return out;
}

DraftJournal::DraftJournal(QObject* parent) : QObject(parent) {
    qRegisterMetaType<DraftJournal::Stamp>();
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(std::chrono::seconds(10));
    connect(&m_quiet, &QTimer::timeout, this, &DraftJournal::quiet);
    m_thread = std::thread([this] { run(); });
}

DraftJournal::~DraftJournal() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

quint64 DraftJournal::push(Step step) {
    quint64 sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        sequence = ++m_next;
        step.sequence = sequence;
        m_steps.push_back(std::move(step));
    }
    m_wake.notify_one();
    m_quiet.start();
    return sequence;
}

quint64 DraftJournal::begin(const QString& draftPath, const QByteArray& draftFileBytes) {
    return push(Step{Step::Kind::begin, 0, draftPath, draftFileBytes, std::nullopt, std::nullopt});
}

quint64 DraftJournal::append(const QString& draftPath, const QByteArray& change) {
    return push(Step{Step::Kind::append, 0, draftPath, change, std::nullopt, std::nullopt});
}

quint64 DraftJournal::appendChange(const QString& draftPath, const MatchScoutDraft& before,
                                   const MatchScoutDraft& after) {
    return push(Step{Step::Kind::append, 0, draftPath, {}, after, before});
}

quint64 DraftJournal::fold(const QString& draftPath, const MatchScoutDraft& draft) {
    return push(Step{Step::Kind::fold, 0, draftPath, {}, draft, std::nullopt});
}

quint64 DraftJournal::remove(const QString& draftPath) {
    return push(Step{Step::Kind::remove, 0, draftPath, {}, std::nullopt, std::nullopt});
}

quint64 DraftJournal::finishedThrough() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void DraftJournal::waitFor(quint64 sequence) {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished >= sequence; });
}

void DraftJournal::waitForAll() {
    quint64 last = 0;
    {
        std::lock_guard lock(m_mutex);
        last = m_next;
    }
    waitFor(last);
}

void DraftJournal::run() {
    std::map<QString, PathState> paths;
    while (true) {
        std::deque<Step> steps;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_steps.empty(); });
            if (m_steps.empty() && m_stopping)
                break;
            steps.swap(m_steps);
        }
        // The group: every step taken at once, the appends synced together.
        quint64 last = 0;
        const auto fail = [&](const QString& path, PathState& state, const QString& message, quint64 sequence) {
            state.failed = true;
            state.file.reset();
            emit failed(path, message, sequence);
        };
        const auto syncAppends = [&] {
            for (auto& [path, state] : paths) {
                if (!state.lastAppended)
                    continue;
                const quint64 sequence = state.lastAppended;
                state.lastAppended = 0;
                if (!state.file)
                    continue;
                if (::fdatasync(state.file->handle()) != 0)
                    fail(path, state, QStringLiteral("The journal could not be synced"), sequence);
                else if (state.folderUnsynced) {
                    if (syncFolder(path + QStringLiteral(".journal")))
                        state.folderUnsynced = false;
                    else
                        fail(path, state, QStringLiteral("The folder could not be synced"), sequence);
                }
            }
        };
        for (Step& step : steps) {
            PathState& state = paths[step.path];
            const QString journal = journalPath(step.path);
            if (step.kind != Step::Kind::append)
                syncAppends();
            try {
                switch (step.kind) {
                case Step::Kind::begin:
                    state.file.reset();
                    state.baseHash = hashOf(step.bytes);
                    state.failed = false;
                    break;
                case Step::Kind::append: {
                    if (state.failed || state.baseHash.isEmpty()) {
                        emit failed(step.path, QStringLiteral("An earlier change could not be kept"), step.sequence);
                        break;
                    }
                    if (step.before && step.draft)
                        step.bytes = DraftChange::encode(*step.before, *step.draft);
                    if (beforeWrite)
                        beforeWrite(journal);
                    if (!state.file) {
                        auto file = std::make_unique<QFile>(journal);
                        if (!openUserOnlyFile(*file, QIODevice::WriteOnly | QIODevice::Truncate))
                            throw StepFailure{file->errorString()};
                        const QByteArray top = header(state.baseHash);
                        if (file->write(top) != top.size())
                            throw StepFailure{file->errorString()};
                        state.file = std::move(file);
                        state.folderUnsynced = true;
                    }
                    const QByteArray text = line(step.bytes);
                    if (state.file->write(text) != text.size() || !state.file->flush())
                        throw StepFailure{state.file->errorString()};
                    state.lastAppended = step.sequence;
                    break;
                }
                case Step::Kind::fold: {
                    const QByteArray bytes = coding::encode(*step.draft, coding::file());
                    try {
                        // Synced before it replaces the old file.
                        writeFileAtomically(step.path, bytes, [this, &step] {
                            if (beforeWrite)
                                beforeWrite(step.path);
                        });
                    } catch (const FileError& error) {
                        throw StepFailure{error.message};
                    }
                    // The new file must be on disk before the journal that led to it goes.
                    if (!syncFolder(step.path))
                        throw StepFailure{QStringLiteral("The folder could not be synced")};
                    state.file.reset();
                    QFile::remove(journal);
                    state.baseHash = hashOf(bytes);
                    state.failed = false;
                    state.lastAppended = 0;
                    emit folded(step.path, stampOf(step.path).value_or(Stamp{}), step.sequence);
                    break;
                }
                case Step::Kind::remove:
                    state.file.reset();
                    QFile::remove(journal);
                    if (QFileInfo::exists(step.path) && !QFile::remove(step.path))
                        throw StepFailure{QStringLiteral("Could not remove the file")};
                    paths.erase(step.path);
                    break;
                }
            } catch (const StepFailure& failure) {
                fail(step.path, paths[step.path], failure.message, step.sequence);
            } catch (const std::exception& error) {
                fail(step.path, paths[step.path], QString::fromUtf8(error.what()), step.sequence);
            } catch (...) {
                fail(step.path, paths[step.path], QStringLiteral("The change could not be kept"), step.sequence);
            }
            last = step.sequence;
        }
        syncAppends();
        {
            std::lock_guard lock(m_mutex);
            m_finished = std::max(m_finished, last);
        }
        m_done.notify_all();
        emit finished(last);
    }
}
