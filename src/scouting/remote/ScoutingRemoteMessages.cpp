/*
 * Turns remote messages into wire text and back. A message type whose value is a variant hands
 * that variant to the coding library in one piece, and the library picks the alternative; Input
 * and Video code their single payload under the key "_0". The four functions at the end are the
 * entry points and share one wire configuration, so both directions agree on the form.
 */
#include "scouting/remote/ScoutingRemoteMessages.h"

ScoutingRemoteInput ScoutingRemoteInput::decode(coding::Reader& r) {
    // The type is taken from the member itself, so an alternative added to the variant is decoded
    // without a change here.
    return {r.single<decltype(value)>()};
}

void ScoutingRemoteInput::encode(coding::Writer& w) const {
    w.single(value);
}

ScoutingRemoteRequest::Input ScoutingRemoteRequest::Input::decode(coding::Reader& r) {
    return {r.req<ScoutingRemoteInput>("_0")};
}

void ScoutingRemoteRequest::Input::encode(coding::Writer& w) const {
    w.set("_0", _0);
}

ScoutingRemoteRequest::Video ScoutingRemoteRequest::Video::decode(coding::Reader& r) {
    return {r.req<ScoutingVideoCommand>("_0")};
}

void ScoutingRemoteRequest::Video::encode(coding::Writer& w) const {
    w.set("_0", _0);
}

ScoutingRemoteRequest ScoutingRemoteRequest::decode(coding::Reader& r) {
    return {r.single<decltype(value)>()};
}

void ScoutingRemoteRequest::encode(coding::Writer& w) const {
    w.single(value);
}

ScoutingRemoteEvent ScoutingRemoteEvent::decode(coding::Reader& r) {
    return {r.single<decltype(value)>()};
}

void ScoutingRemoteEvent::encode(coding::Writer& w) const {
    w.single(value);
}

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
