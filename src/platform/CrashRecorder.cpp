/*
 * Keeps one crash record per process run in a small text file and turns the previous run's record
 * into a diagnostic. install() reads the old record first, then truncates the file, keeps its
 * descriptor open and arms the handler. On a fatal signal the handler appends the prepared header,
 * the signal number and the frames, then lets the process die. The globals are the only link
 * between install() and the handler, so they must be filled before sigaction() runs. parseRecord()
 * reads the same line format back, so writer and parser must change together.
 */
#include "platform/CrashRecorder.h"

#include "base/JsonFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "brindlecot-crash";
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kMaxFrames = 128;

// Everything the handler touches is prepared before any signal can arrive.
int g_fd = -1;
// The longest header is 16 bytes of magic, 9 of "\nversion ", 400 of version and a newline: 426,
// which fits.
char g_header[512];
size_t g_headerLength = 0;
void* g_frames[kMaxFrames];
std::atomic<bool> g_installed{false};
std::atomic<bool> g_handling{false};
alignas(16) char g_altStack[64 * 1024];

// write() may take only part of the data, so the loop goes on from where it stopped. An
// interrupted call is retried; other errors drop the rest, as a handler has nobody to report to.
void writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// Fills the buffer from its end, since digits come out lowest first: 11 gives '1', then '1'. The
// unsigned subtraction keeps the most negative long from overflowing, and do-while prints 0 as
// "0".
void writeDecimal(int fd, long value) {
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const bool negative = value < 0;
    unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        *--p = '-';
    writeAll(fd, p, static_cast<size_t>(end - p));
}

// The signal stays blocked while its handler runs, so the final raise() takes effect on return.
void onFatalSignal(int sig, siginfo_t*, void*) {
    // A second thread crashing at the same time must not interleave its record with ours.
    if (!g_handling.exchange(true) && g_fd >= 0) {
        writeAll(g_fd, g_header, g_headerLength);
        writeAll(g_fd, "signal ", 7);
        writeDecimal(g_fd, sig);
        writeAll(g_fd, "\nframes\n", 8);
        const int count = ::backtrace(g_frames, kMaxFrames);
        ::backtrace_symbols_fd(g_frames, count, g_fd);
        ::fsync(g_fd);
    }
    // SA_RESETHAND put the default action back: re-raise so the process dies as it would have.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

QByteArray readRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(CrashRecorder::maxRecordBytes);
}

} // namespace

std::optional<CrashDiagnostic> CrashRecorder::install(const QString& path, const QString& applicationVersion) {
    if (g_installed.exchange(true))
        return std::nullopt;

    // Must come before the open() below, whose O_TRUNC empties the file.
    const QByteArray earlier = readRecord(path);
    try {
        makeFolders(QFileInfo(path).absolutePath());
    } catch (const FileError&) {
        // the record is then not kept; the program runs on
    }

    // The record is split by lines, so a line break in the version would end its field early.
    QString version = applicationVersion;
    version.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray header = QByteArray(kMagic) + "\nversion " + version.toUtf8().left(400) + '\n';
    std::memcpy(g_header, header.constData(), static_cast<size_t>(header.size()));
    g_headerLength = static_cast<size_t>(header.size());

    // If this fails, g_fd is -1 and the handler skips the record but still re-raises.
    g_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    // After a stack overflow the normal stack has no room for the handler. sigaltstack() covers
    // only the thread that calls it.
    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);

    return parseRecord(earlier);
}

bool CrashRecorder::isInstalled() {
    return g_installed.load();
}

// An empty record, as a run without a crash leaves, splits into one empty line, fails the magic
// check and gives nothing.
std::optional<CrashDiagnostic> CrashRecorder::parseRecord(QByteArrayView record) {
    const QList<QByteArray> lines = record.toByteArray().split('\n');
    if (lines.isEmpty() || lines.first() != kMagic)
        return std::nullopt;
    CrashDiagnostic crash;
    QStringList frames;
    bool inFrames = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // Tested first, so that a frame's text beginning with "signal " is not taken for a field.
        if (inFrames) {
            if (!line.isEmpty())
                frames.append(QString::fromUtf8(line));
        } else if (line.startsWith("version ")) {
            crash.applicationVersion = QString::fromUtf8(line.mid(8));
        } else if (line.startsWith("signal ")) {
            bool ok = false;
            const qint64 value = line.mid(7).toLongLong(&ok);
            if (ok)
                crash.signal = value;
        } else if (line == "frames") {
            inFrames = true;
        }
    }
    crash.callStackTree = callStackTreeJson(frames);
    return crash;
}
