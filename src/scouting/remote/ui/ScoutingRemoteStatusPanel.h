#pragma once
// The bar on the scouting screen that names the phone driving the scout, says
// when the link is being re-established, and offers "Disconnect".
#include "scouting/remote/ScoutingRemoteHost.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>
#include <functional>

class BCButton;
class BCTextLabel;

class ScoutingRemoteStatusPanel : public QWidget {
    Q_OBJECT
public:
    ScoutingRemoteStatusPanel(ScoutingRemoteHost* host, std::function<void()> disconnect, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitDeviceLine();

    QPointer<ScoutingRemoteHost> m_host;
    QPropertyNotifier m_stateNotifier;
    QWidget* m_status;
    BCTextLabel* m_deviceLine;
    BCTextLabel* m_reconnecting;
    BCButton* m_disconnect;
    QString m_deviceText;
};
