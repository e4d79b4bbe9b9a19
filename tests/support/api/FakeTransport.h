#pragma once
// In-memory HTTPTransport: records every request and answers from scripted routes.
// Routes match "METHOD path" where path is the URL path plus "?query" when present;
// a route registered with a trailing "*" matches by prefix. Unmatched requests get 404.
#include "api/HTTPTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <deque>
#include <exception>
#include <functional>
#include <map>

namespace testsupport {

struct FakeReply {
    int status = 200;
    QByteArray body;
    QMap<QString, QString> headers;
    std::exception_ptr error; // thrown in place of a reply when set
    bool hold = false;        // wait for FakeTransport::release() before answering
    // With hold, stream() hands on the head and this many bytes of the body before the
    // wait (and fails after it when `error` is set).
    qsizetype streamedBeforeHold = 0;

    static FakeReply json(int status, const QJsonValue& value);
    static FakeReply text(int status, QByteArray body);
    static FakeReply failure(std::exception_ptr error);
};

class FakeTransport : public QObject, public HTTPTransport {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const HTTPRequest&)>;

    // Every request to the route gets `handler`'s answer.
    void on(const QString& method, const QString& path, Handler handler);
    // Answers in turn; the last one repeats.
    void queue(const QString& method, const QString& path, QList<FakeReply> replies);

    QList<HTTPRequest> requests;
    QList<QString> downloads; // destinations of download()
    QList<std::optional<qint64>> downloadLimits; // their bounds, in the same order
    int count(const QString& method, const QString& path) const;
    QList<HTTPRequest> matching(const QString& method, const QString& path) const;

    // Answers every held request. A held request whose token is cancelled ends at once
    // with URLError::cancelled.
    void release() { emit released(); }
    int heldCount() const { return m_held; }

    QCoro::Task<HTTPResult> send(HTTPRequest request) override;
    // A 200 body past `maxBytes` fails as the real transport's does, and writes nothing.
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override;
    QCoro::Task<HTTPResult> stream(HTTPRequest request, std::function<void(const HTTPResult&)> head,
                                   std::function<void(const QByteArray&)> body) override;

    static QString routeKey(const HTTPRequest& request);
    static QJsonObject bodyObject(const HTTPRequest& request);

signals:
    void released();

private:
    std::optional<FakeReply> answer(const HTTPRequest& request);
    // A held reply's wait: until release(), or URLError::cancelled once `cancel` fires.
    QCoro::Task<void> holdUntilReleased(CancellationToken cancel);
    static FakeReply notFound();
    struct Route {
        QString method;
        QString path;
        bool prefix = false;
        Handler handler;
    };
    QList<Route> m_routes;
    int m_held = 0;
};

} // namespace testsupport
