/*
 * Pairs the device list with the current session's identifier, so the entry of this device can be
 * found by comparing identifiers.
 */
#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QString>

namespace APIContracts {

// The account's signed-in devices (GET "sessions").
struct Sessions {
    QList<DeviceSession> sessions;
    QString currentSessionId;

    static constexpr auto coding = coding::fields(coding::field("sessions", &Sessions::sessions),
                                                  coding::field("currentSessionId", &Sessions::currentSessionId));
};

} // namespace APIContracts
