#pragma once
// A URL-loading failure raised by the HTTP stack (no reply at all: no connection,
// time-out, cancelled, TLS). Codes follow the well-known URL error numbering so that
// error tracking and user texts can tell a missing connection from other failures.
// The text never holds the request URL: paths can carry claim codes and tokens.
#include <QByteArray>
#include <QString>
#include <exception>

class URLError : public std::exception {
public:
    enum Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        httpTooManyRedirects = -1007,
        notConnectedToInternet = -1009,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
    };

    URLError(int code, QString description, int underlying = 0);

    int code() const { return m_code; }
    // The HTTP stack's own error number (QNetworkReply::NetworkError), 0 when none.
    int underlying() const { return m_underlying; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    int m_underlying;
    QString m_description;
    QByteArray m_what;
};
