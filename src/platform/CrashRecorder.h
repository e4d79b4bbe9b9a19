#pragma once
// Leaves a record of a fatal signal for the next start to deliver as a crash diagnostic.
// The handler only writes to a file opened at installation (no allocation, no locks).
#include "platform/Diagnostics.h"

#include <QString>
#include <optional>

class CrashRecorder {
public:
    // Reads (and then clears) the record an earlier run left at `path`, and arms the handlers
    // for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP so that a crash of this process
    // leaves its own record there. Arms once per process; later calls only return nothing.
    static std::optional<CrashDiagnostic> install(const QString& path, const QString& applicationVersion);

    static bool isInstalled();

    // Turns a record's text into a diagnostic; nothing for text that is not a record.
    static std::optional<CrashDiagnostic> parseRecord(QByteArrayView record);

    // The largest record read back; anything longer is cut (frames past it are lost).
    static constexpr qsizetype maxRecordBytes = 256 * 1024;
};
