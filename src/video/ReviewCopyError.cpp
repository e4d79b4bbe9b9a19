/*
 * Builds the errors of a failed review copy and their texts. Each factory creates the error for
 * its kind, sets the fields that kind needs and ends with finish(), which renders description()
 * once into the bytes that what() returns. For a failed export, code() condenses an exception
 * chain into the kind of text that description() appends in brackets.
 */
#include "video/ReviewCopyError.h"

#include "platform/PlatformError.h"

#include <QLocale>
#include <QStringList>

ReviewCopyError::ReviewCopyError(Kind kind) : m_kind(kind) {}

// Must run last in a factory: description() reads the fields, so a value set afterwards would be
// missing from what(). The bytes live in a member because what() returns a pointer into them.
void ReviewCopyError::finish() {
    m_what = description().toUtf8();
}

ReviewCopyError ReviewCopyError::noVideo(QString fileName) {
    ReviewCopyError error(Kind::noVideo);
    error.m_fileName = std::move(fileName);
    error.finish();
    return error;
}

ReviewCopyError ReviewCopyError::unreadable(QString fileName) {
    ReviewCopyError error(Kind::unreadable);
    error.m_fileName = std::move(fileName);
    error.finish();
    return error;
}

ReviewCopyError ReviewCopyError::notEnoughSpace(qint64 needed, qint64 available) {
    ReviewCopyError error(Kind::notEnoughSpace);
    error.m_needed = needed;
    error.m_available = available;
    error.finish();
    return error;
}

ReviewCopyError ReviewCopyError::exportFailed(std::optional<QString> code) {
    ReviewCopyError error(Kind::exportFailed);
    error.m_code = std::move(code);
    error.finish();
    return error;
}

ReviewCopyError ReviewCopyError::tooLarge() {
    ReviewCopyError error(Kind::tooLarge);
    error.finish();
    return error;
}

QString ReviewCopyError::byteCountText(qint64 bytes) {
    // Below 1000 the exact count is shown, also for 0; from there on one decimal is kept, so
    // 1500000 reads "1.5 MB".
    if (bytes < 1000)
        return bytes == 1 ? QStringLiteral("1 byte") : QString::number(bytes) + QStringLiteral(" bytes");
    return QLocale(QLocale::English, QLocale::UnitedStates).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString ReviewCopyError::description() const {
    switch (m_kind) {
    case Kind::noVideo:
        return m_fileName + QStringLiteral(" has no video. Remove it from the list and try again.");
    case Kind::unreadable:
        return m_fileName +
               QStringLiteral(" can't be read. Reconnect the card or camera, then import the files again.");
    case Kind::notEnoughSpace:
        return QStringLiteral("Not enough free space. The Review Copy needs about ") + byteCountText(m_needed) +
               QStringLiteral(" and ") + byteCountText(m_available) +
               QStringLiteral(" are free. Free up space on this computer and try again.");
    case Kind::exportFailed: {
        QString text = QStringLiteral(
            "The Review Copy couldn't be made. Check the files and free space, then import them again.");
        if (m_code)
            text += QStringLiteral(" (Error ") + *m_code + u')';
        return text;
    }
    case Kind::tooLarge:
        return QStringLiteral("The Review Copy would exceed the 12 GiB upload limit. Choose 720p, remove "
                              "unrelated files, or split the match into shorter Match Videos.");
    }
    return {};
}

QString ReviewCopyError::code(const std::exception_ptr& error) {
    QStringList levels;
    std::exception_ptr current = error;
    // Walks from the outer error inwards: a chain A 1, B 2, C 3, D 4 gives "A 1 · B 2 · C 3". A
    // null pointer ends the walk, so a null start gives an empty string.
    while (current && levels.size() < 3) {
        try {
            std::rethrow_exception(current);
        } catch (const ErrorIdentity& identity) {
            levels << identity.errorDomain() + u' ' + QString::number(identity.errorCode());
            current = identity.underlyingError();
            continue;
        } catch (...) {
        }
        // Reached when the exception is no ErrorIdentity; the levels gathered before it are the
        // result.
        break;
    }
    return levels.join(QStringLiteral(" · "));
}
