#pragma once
// The backend's realtime change channel (Phoenix channel frames over a WebSocket):
// a screen follows topics and is called back, without data, on every join and
// broadcast; the channel reconnects after min(2^n, 30) seconds.
#include "api/MatchUpdatesCredentials.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace MatchUpdates {

using OnChange = std::function<QCoro::Task<void>()>;
using CredentialsSource = std::function<QCoro::Task<Credentials>()>;
using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

// The server refused a frame (a reply with status "error"). Retried like a lost
// connection: a refused join must not end live updates for good.
class RefusedError : public std::exception {
public:
    const char* what() const noexcept override { return "The realtime service refused the request."; }
};

struct Options {
    std::chrono::milliseconds keepAliveInterval{20000};
    qint64 maxIncomingMessage = 1 << 20; // about 1 MiB
    Sleep sleep;                          // between attempts; sleepFor by default
};

// Credentials from a client that someone else owns, such as the store's: `client` gives
// it while the caller is there, or nothing once it is gone, which ends the channel as
// cancelled.
CredentialsSource credentialsFrom(std::function<MobileAPI*()> client);

// Runs until `token` is cancelled, or calls back once and ends when the session
// can no longer be used (expired, or access refused when fetching credentials).
QCoro::Task<void> run(CredentialsSource credentials, QStringList topics, OnChange onChange, CancellationToken token,
                      Options options = {});

// One connection: joins, then reads until the socket closes or fails. Throws the failure.
QCoro::Task<void> listen(Credentials credentials, CredentialsSource refresh, QStringList topics, OnChange onChange,
                         CancellationToken token, Options options);

// The socket address: <url>/realtime/v1/websocket?apikey=…&vsn=1.0.0, "wss" unless
// the service is on loopback over http. None when no address can be formed.
std::optional<QUrl> socketURL(const Credentials& credentials);

// Frames.
QJsonObject joinFrame(const QString& topic, int position, const QString& accessToken);
QJsonObject accessTokenFrame(const QString& topic, int position, const QString& accessToken);
QJsonObject heartbeatFrame();

// What a received message means.
enum class Incoming { ignore, change, refused, closed };
Incoming classify(const QByteArray& message);

std::chrono::milliseconds reconnectDelay(int attempt);

} // namespace MatchUpdates
