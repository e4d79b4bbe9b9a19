#pragma once

#include "base/coding/Coding.h"

#include <QByteArrayView>

namespace fuzzsupport {

// What decodes must encode and decode again: a reply the client takes in can be written back.
template <class T> void roundTrip(QByteArrayView body) {
    T value;
    try {
        value = coding::decode<T>(body, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}

} // namespace fuzzsupport
