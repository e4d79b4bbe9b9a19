#pragma once
// A save that merges before it sends (base/FieldMerge.h): what it settled may be the record
// as saved now, and then there is nothing to send.
#include "base/FieldMerge.h"

#include <algorithm>

// Every field the same in both records.
template <typename T>
bool sameRecord(const T& a, const T& b, const QList<fieldmerge::Field<T>>& fields) {
    return std::all_of(fields.cbegin(), fields.cend(), [&](const fieldmerge::Field<T>& field) { return field.same(a, b); });
}
