#pragma once
// Errors that name a domain and an integer code, with the error beneath them, the way
// platform errors travel. Error tracking reports an error as its "domain (code)" chain.
#include <QByteArray>
#include <QString>
#include <exception>

class ErrorIdentity {
public:
    virtual ~ErrorIdentity() = default;
    virtual QString errorDomain() const = 0;
    virtual qint64 errorCode() const = 0;
    // The error that caused this one, or null.
    virtual std::exception_ptr underlyingError() const { return nullptr; }
};

class PlatformError : public std::exception, public ErrorIdentity {
public:
    PlatformError(QString domain, qint64 code, QString description = {}, std::exception_ptr underlying = nullptr);

    QString errorDomain() const override { return m_domain; }
    qint64 errorCode() const override { return m_code; }
    std::exception_ptr underlyingError() const override { return m_underlying; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_domain;
    qint64 m_code;
    QString m_description;
    std::exception_ptr m_underlying;
    QByteArray m_what;
};
