/*
 * Builds the what() text once, at construction, as in "disk (5)", so that what() only returns a
 * stored pointer.
 */
#include "platform/PlatformError.h"

PlatformError::PlatformError(QString domain, qint64 code, QString description, std::exception_ptr underlying)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(description)),
      m_underlying(std::move(underlying)) {
    m_what = (m_domain + QStringLiteral(" (") + QString::number(m_code) + QLatin1Char(')')).toUtf8();
}
