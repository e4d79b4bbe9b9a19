#pragma once
// The WebSocket under the realtime change channel, made by the realtime socket library
// (libbrindlecot-realtime-socket.so) when a screen first follows a scout: the program links
// no Qt WebSockets, and its start does not load it. A plain interface: no meta-object
// crosses into the library.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class RealtimeSocketCore {
public:
    // Called on the thread the core lives on.
    struct Events {
        std::function<void(QByteArray)> message;
        std::function<void()> connected, disconnected;
        std::function<void(QString)> failed;
    };

    virtual ~RealtimeSocketCore() = default;
    virtual void open(const QUrl& url) = 0;
    // Closes as "going away" unless already unconnected.
    virtual void close() = 0;
    // The bytes queued for the text message; fewer than its UTF-8 size: not sent.
    virtual qint64 sendText(const QString& text) = 0;
};

// What the library exports (a C name, resolved by the channel).
using MakeRealtimeSocketCore = RealtimeSocketCore* (*)(qint64 maxMessage, RealtimeSocketCore::Events events);
