#pragma once
// One signed-in device of the account, as the device list answers it.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct DeviceSession {
    QString id;
    QString platform;
    std::optional<QString> deviceName;
    QString status; // only "ACTIVE" may be revoked
    QDateTime lastSeenAt;

    static constexpr auto coding = coding::fields(
        coding::field("id", &DeviceSession::id), coding::field("platform", &DeviceSession::platform),
        coding::field("deviceName", &DeviceSession::deviceName), coding::field("status", &DeviceSession::status),
        coding::field("lastSeenAt", &DeviceSession::lastSeenAt));
};
