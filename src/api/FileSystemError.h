#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

// A file could not be written, moved or removed.
class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};
