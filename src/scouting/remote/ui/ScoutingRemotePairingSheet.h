#pragma once
// The sheet in which a coach pairs a phone: the pairing link of a waiting host
// as a QR code, what to do, and one failure view with "Try again" for every way
// pairing can fail. It reads the host; it ends the host only when no code can
// be made. The caller hands it a new host or start failure whenever they change.
#include "scouting/remote/ScoutingRemoteHost.h"

#include <QImage>
#include <QPointer>
#include <QPropertyNotifier>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class BCButton;
class BCTextLabel;
class QVBoxLayout;

class ScoutingRemotePairingSheet : public QWidget {
    Q_OBJECT
public:
    // Encodes the link's bytes as a QR code (level M, 8-bit data), one pixel per module.
    using Encoder = std::function<std::optional<QImage>(const QByteArray&)>;

    ScoutingRemotePairingSheet(ScoutingRemoteHost* host, std::optional<QString> startFailure,
                               std::function<void()> retry, std::function<void()> cancel, QWidget* parent = nullptr,
                               Encoder encoder = {});

    void setHost(ScoutingRemoteHost* host);
    void setStartFailure(std::optional<QString> failure);

    // The first that applies: start failure, code failure, the host's failure, its end.
    std::optional<QString> failureText() const;
    // What happened, over the failure text: a start that failed, a phone that did not come
    // back within the lease, or a phone that ended the session.
    QString failureTitle() const;
    const std::optional<QImage>& qrImage() const { return m_qrImage; }

    static std::optional<QImage> encodePairingCode(const QByteArray& bytes);
    static const QString codeFailureText;
    static const QString endedText;

    // 420 to 520 points wide, ideally 460.
    QSize sizeHint() const override { return {460, QWidget::sizeHint().height()}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makePairingCode();
    void refresh();
    QWidget* buildFailure(const QString& title, const QString& text);
    // The host's end as the sheet shows it, unless a start or code failure comes first.
    std::optional<ScoutingRemoteHost::State> hostEnding() const;
    QWidget* buildWaiting();

    QPointer<ScoutingRemoteHost> m_host;
    std::optional<QString> m_startFailure;
    std::function<void()> m_retry;
    std::function<void()> m_cancel;
    Encoder m_encoder;
    std::optional<QImage> m_qrImage;
    std::optional<QString> m_qrFailure;
    QUrl m_codeKey;
    QPropertyNotifier m_stateNotifier;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_shown = nullptr;
    std::optional<std::optional<QString>> m_shownFailure; // what m_shown was built for
    QString m_shownTitle;
    bool m_shownWithImage = false;
    bool m_hostSet = false;
    // The current link's code was held back by a start failure that the caller may
    // clear right after handing over the host.
    bool m_codeHeldByStartFailure = false;
};
