#pragma once
#include "api/AccountRecords.h"
#include "base/coding/Coding.h"

#include <QList>
#include <QString>

namespace APIContracts {

// The account's device sessions (GET "sessions"). `currentSessionId` names the session
// that asked; it need not match any listed one.
struct Sessions {
    QList<DeviceSession> sessions;
    QString currentSessionId;

    bool operator==(const Sessions&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("sessions", &Sessions::sessions),
                       coding::field("currentSessionId", &Sessions::currentSessionId));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Sessions);
