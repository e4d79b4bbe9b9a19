/*
 * Formats the what() text once, so its pointer stays valid with the error.
 */
#include "api/URLError.h"

URLError::URLError(int code, QString description, int underlying)
    : m_code(code), m_underlying(underlying), m_description(std::move(description)) {
    m_what = QStringLiteral("URL error %1: %2").arg(m_code).arg(m_description).toUtf8();
}
