#include "scouting/remote/ScoutingRemoteMessages.h"

namespace ScoutingRemoteCoding {

ScoutingRemoteRequest decodeRequest(QByteArrayView message) {
    return coding::decode<ScoutingRemoteRequest>(message, coding::wire());
}

QByteArray encodeRequest(const ScoutingRemoteRequest& request) {
    return coding::encode(request, coding::wire());
}

ScoutingRemoteEvent decodeEvent(QByteArrayView message) {
    return coding::decode<ScoutingRemoteEvent>(message, coding::wire());
}

QByteArray encodeEvent(const ScoutingRemoteEvent& event) {
    return coding::encode(event, coding::wire());
}

} // namespace ScoutingRemoteCoding
