#pragma once
// Keeps a whole JSON object as it came, for records the store only holds and
// compares until their own area gives them typed fields.
#include "base/coding/Coding.h"

#include <QJsonObject>

namespace standins {

template <class T>
T decodeObject(coding::Reader& r) {
    if (!r.isObject())
        r.fail(coding::DecodeError::Kind::TypeMismatch, QStringLiteral("Dictionary"),
               QStringLiteral("Expected to decode Dictionary but found another value instead."));
    T value;
    value.body = r.json().toObject();
    return value;
}

} // namespace standins
