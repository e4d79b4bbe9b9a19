#pragma once
// Whole-file JSON storage: written atomically (temporary file, then replace),
// read whole. A file that does not decode is reported, never touched here.
#include "base/coding/Coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class FileError : public std::exception {
public:
    FileError(QString path, QString message);
    QString path;
    QString message;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// What the program keeps under its data, cache and state folders is the user's alone:
// every folder it makes there (parents included) 0700, every file it writes 0600. The
// helpers below are the only ways it makes them.
inline constexpr QFileDevice::Permissions userOnlyFolderAccess =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions userOnlyFileAccess = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates `folder` and its missing parents, each 0700; throws FileError when it cannot.
void makeFolders(const QString& folder);
// A working folder of this user alone: made with its parents, then refused (FileError)
// unless it is a real folder, not a link, owned by this user; left at 0700.
void makePrivateFolder(const QString& folder);

// Creates missing parent folders; throws FileError when the data cannot be written
// completely (the old file, if any, is then left as it was). The file is 0600 before a
// byte is written. `beforeReplace` runs once the bytes are written, before the new file
// takes the old one's place.
void writeFileAtomically(const QString& path, QByteArrayView data, const std::function<void()>& beforeReplace = {});

// Puts a file written in full under a temporary name (by another program, say) in the
// place of `path`, in one step: its bytes are flushed to the disk first and the folder
// after the rename, so that after a crash `path` is either the old file or the whole new
// one. Both must be on the same volume. Throws FileError when a step fails (when only the
// folder's sync failed, the file has already taken its place).
void replaceWithWrittenFile(const QString& written, const QString& path);

// Opens `file` for writing in place (a journal), made 0600 when it is created and kept so.
bool openUserOnlyFile(QFile& file, QIODevice::OpenMode mode);

// An atomic write keeps its bytes in a sibling "<file>.XXXXXX" until it takes the file's
// place; a run that ends between the two leaves it behind. These remove such leftovers,
// never one that a write of this run is still making.
// Every leftover in `folder` of a file whose name ends in `suffix` (".json").
void removeWriteLeftovers(const QString& folder, const QString& suffix);
// The leftovers of the file at `path`.
void removeWriteLeftoversOf(const QString& path);

// A damaged file is set aside beside itself as "<base>.damaged-<UTC yyyyMMdd-HHmmss>.<suffix>"
// ("-2", "-3"… when taken), so that nothing reads it as what it was and the user can still
// have it; it is made 0600. Returns the new path; throws FileError when it cannot be renamed.
QString setDamagedFileAside(const QString& path, const QDateTime& now);
// Whether a file name is that of a file set aside as damaged.
bool isSetAsideName(const QString& fileName);

// The file's bytes; none when it does not exist. Throws FileError when it
// exists but cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);

template <class T> struct JsonFile {
    enum class Status { Ok, Missing, Unreadable, Undecodable };
    Status status = Status::Missing;
    std::optional<T> value;                   // set for Ok
    std::optional<coding::DecodeError> error; // set for Undecodable
    QString message;                          // why, for Unreadable and Undecodable

    bool ok() const { return status == Status::Ok; }
};

template <class T> JsonFile<T> readJsonFile(const QString& path, coding::Context context) {
    JsonFile<T> result;
    std::optional<QByteArray> bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError& error) {
        result.status = JsonFile<T>::Status::Unreadable;
        result.message = error.message;
        return result;
    }
    if (!bytes)
        return result;
    try {
        result.value = coding::decode<T>(*bytes, context);
        result.status = JsonFile<T>::Status::Ok;
    } catch (const coding::DecodeError& error) {
        result.status = JsonFile<T>::Status::Undecodable;
        result.error = error;
        result.message = QString::fromUtf8(error.what());
    }
    return result;
}

// Encodes `value` and writes it atomically; throws coding::EncodeError or FileError.
template <class T> void writeJsonFile(const QString& path, const T& value, coding::Context context) {
    writeFileAtomically(path, coding::encode(value, context));
}
