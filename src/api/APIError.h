#pragma once
// The one error type of the backend client and of every store operation.
// Thrown by value; `userMessage` is the single road from any error to a text on screen.
#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class APIError : public std::exception {
public:
    enum class Kind { server, sessionExpired, accessDenied, storage, invalidResponse };

    static APIError server(int status, QString code);
    static APIError sessionExpired() { return APIError(Kind::sessionExpired); }
    static APIError accessDenied() { return APIError(Kind::accessDenied); }
    static APIError storage() { return APIError(Kind::storage); }
    // A `storage` error whose text says that no keyring service is running at all.
    static APIError noKeyring() { return APIError(Kind::storage, 0, QString::fromLatin1(kNoKeyring)); }
    bool isNoKeyring() const { return m_kind == Kind::storage && m_code == QLatin1String(kNoKeyring); }
    // A `storage` error whose text says that the saved session is there but can't be read:
    // trying again reads the same bytes, so only a new sign-in helps.
    static APIError unreadableSession() {
        return APIError(Kind::storage, 0, QString::fromLatin1(kUnreadableSession));
    }
    bool isUnreadableSession() const {
        return m_kind == Kind::storage && m_code == QLatin1String(kUnreadableSession);
    }
    static APIError invalidResponse() { return APIError(Kind::invalidResponse); }

    Kind kind() const { return m_kind; }
    bool isServer() const { return m_kind == Kind::server; }
    // Meaningful for `server` only (0 and "" otherwise, but for `noKeyring` and `unreadableSession`).
    int status() const { return m_status; }
    const QString& code() const { return m_code; }

    // The English sentence a view shows for this error.
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

    bool operator==(const APIError& other) const;

    // Reports `error` to error tracking (source "application") and returns the text to show.
    static QString userMessage(std::exception_ptr error);

    // Error tracking installs itself here at start-up, so neither library waits for the other.
    using Reporter = std::function<void(std::exception_ptr error, const QString& source)>;
    static void setReporter(Reporter reporter);

    // True for a bare identifier: an upper-case first letter, then ASCII letters and digits only.
    static bool isBareIdentifier(const QString& code);

private:
    static constexpr auto kNoKeyring = "NoKeyring";
    static constexpr auto kUnreadableSession = "UnreadableSession";
    explicit APIError(Kind kind, int status = 0, QString code = {});
    Kind m_kind;
    int m_status = 0;
    QString m_code;
    QByteArray m_what;
};
