#pragma once
// A save that merges before it sends: this person's changes (against the record as their
// editor opened it) laid over the record as saved now, the clashes asked about in between.
// The asking is the editor's (a question box); a store only awaits its answers.
#include "base/FieldMerge.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

struct ClashAnswer {
    int field = -1;
    fieldmerge::Keep keep = fieldmerge::Keep::mine;
    bool operator==(const ClashAnswer&) const = default;
};

// Asks about every clash in turn; none when the person cancels (nothing is to be sent).
using ClashAsker = std::function<QCoro::Task<std::optional<QList<ClashAnswer>>>(QList<fieldmerge::Clash>)>;

// Every field the same in both records.
template <typename T>
bool sameRecord(const T& a, const T& b, const QList<fieldmerge::Field<T>>& fields) {
    return std::all_of(fields.cbegin(), fields.cend(), [&](const fieldmerge::Field<T>& field) { return field.same(a, b); });
}

// The record to send once every clash is answered; none when the person cancels.
template <typename T>
QCoro::Task<std::optional<T>> settleRecord(QList<fieldmerge::Field<T>> fields, T opened, T mine, T saved,
                                           ClashAsker ask) {
    fieldmerge::Merge<T> merge = fieldmerge::merge(std::move(fields), opened, mine, saved);
    if (!merge.clashes.isEmpty()) {
        const std::optional<QList<ClashAnswer>> answers = co_await ask(merge.clashes);
        if (!answers)
            co_return std::nullopt;
        for (const ClashAnswer& answer : *answers)
            merge.answer(answer.field, answer.keep);
    }
    co_return std::optional<T>(std::move(merge.merged));
}
