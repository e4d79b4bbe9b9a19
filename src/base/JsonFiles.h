#pragma once
// Whole-file JSON storage: written atomically (temporary file, then replace),
// read whole. A file that does not decode is reported, never touched here.
#include "base/coding/Coding.h"

#include <QByteArray>
#include <QString>
#include <exception>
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

// Who may read what is written: the umask's default, or the user alone (files 0600,
// every folder made for them 0700), for files that hold a team's private data.
enum class FileAccess { standard, userOnly };

// Creates `folder` and its missing parents; throws FileError when it cannot.
void makeFolders(const QString& folder, FileAccess access);
// A working folder of this user alone: made with its parents, then refused (FileError)
// unless it is a real folder, not a link, owned by this user; left at 0700.
void makePrivateFolder(const QString& folder);

// Creates missing parent folders; throws FileError when the data cannot be
// written completely (the old file, if any, is then left as it was).
void writeFileAtomically(const QString& path, QByteArrayView data, FileAccess access = FileAccess::standard);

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
template <class T>
void writeJsonFile(const QString& path, const T& value, coding::Context context,
                   FileAccess access = FileAccess::standard) {
    writeFileAtomically(path, coding::encode(value, context), access);
}
