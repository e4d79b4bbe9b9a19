#pragma once
// Why a review copy could not be made; `description()` is the sentence a job shows.
#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

class ReviewCopyError : public std::exception {
public:
    enum class Kind { noVideo, unreadable, notEnoughSpace, exportFailed, tooLarge };

    static ReviewCopyError noVideo(QString fileName);
    static ReviewCopyError unreadable(QString fileName);
    static ReviewCopyError notEnoughSpace(qint64 needed, qint64 available);
    static ReviewCopyError exportFailed(std::optional<QString> code);
    static ReviewCopyError tooLarge();

    // Largest review copy the upload accepts: 12 GiB.
    static constexpr qint64 uploadLimitBytes = 12884901888;

    Kind kind() const { return m_kind; }
    const QString& fileName() const { return m_fileName; }
    qint64 needed() const { return m_needed; }
    qint64 available() const { return m_available; }
    const std::optional<QString>& code() const { return m_code; }

    QString description() const;
    const char* what() const noexcept override { return m_what.constData(); }
    bool operator==(const ReviewCopyError& other) const {
        return m_kind == other.m_kind && m_fileName == other.m_fileName && m_needed == other.m_needed &&
               m_available == other.m_available && m_code == other.m_code;
    }

    // The code text of a failed export: "domain code" for the error and up to two
    // underlying errors, joined with " · ". Uses PlatformError's chain.
    static QString code(const std::exception_ptr& error);

    // A byte count as a file size ("1.2 GB", decimal units).
    static QString byteCountText(qint64 bytes);

private:
    explicit ReviewCopyError(Kind kind);
    void finish();

    Kind m_kind;
    QString m_fileName;
    qint64 m_needed = 0;
    qint64 m_available = 0;
    std::optional<QString> m_code;
    QByteArray m_what;
};
