#pragma once
// Saving a record two people may edit. The save lays only what this person changed (against
// the record as their editor opened it) over the record as it is saved now: a field left as
// opened keeps the other's change, and a field both changed to different values is asked
// about, one question per field.
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

enum class ClashChoice { keepMine, keepTheirs, cancel };

// One field both changed: its name as the question says it ("level") and both values shown.
struct FieldClash {
    QString field;
    QString theirs;
    QString mine;
    bool operator==(const FieldClash&) const = default;
};

// Asks the person about one clash; the editor's answer to a question box.
using ClashAsker = std::function<QCoro::Task<ClashChoice>(FieldClash)>;

template <typename T>
struct RecordField {
    QString name;
    std::function<bool(const T&, const T&)> same;
    std::function<void(T& into, const T& from)> take;
    std::function<QString(const T&)> shown;
};

// A field that is one member of the record.
template <typename T, typename V>
RecordField<T> recordField(QString name, V T::*member, std::function<QString(const V&)> shown) {
    return {std::move(name), [member](const T& a, const T& b) { return a.*member == b.*member; },
            [member](T& into, const T& from) { into.*member = from.*member; },
            [member, shown = std::move(shown)](const T& r) { return shown(r.*member); }};
}

template <typename T>
struct RecordMerge {
    // The saved record with this person's changes over it; a clash holds their own value.
    T merged;
    // Indexes into the fields of those both changed to different values.
    QList<qsizetype> clashes;
    // Nothing of this person's differs from what is saved: there is nothing to send.
    bool unchanged = false;
};

template <typename T>
RecordMerge<T> mergeRecord(const T& opened, const T& mine, const T& saved, const QList<RecordField<T>>& fields) {
    RecordMerge<T> merge{saved, {}, true};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const RecordField<T>& field = fields.at(i);
        if (field.same(mine, opened))
            continue;
        field.take(merge.merged, mine);
        if (!field.same(mine, saved)) {
            merge.unchanged = false;
            if (!field.same(saved, opened))
                merge.clashes.append(i);
        }
    }
    return merge;
}

// The record to send once every clash is answered; none when the person cancels. Keep
// theirs takes the saved value back into the merged record.
template <typename T>
QCoro::Task<std::optional<T>> settleRecord(T opened, T mine, T saved, QList<RecordField<T>> fields, ClashAsker ask) {
    RecordMerge<T> merge = mergeRecord(opened, mine, saved, fields);
    for (const qsizetype index : std::as_const(merge.clashes)) {
        const RecordField<T>& field = fields.at(index);
        const ClashChoice choice = co_await ask(FieldClash{field.name, field.shown(saved), field.shown(mine)});
        if (choice == ClashChoice::cancel)
            co_return std::nullopt;
        if (choice == ClashChoice::keepTheirs)
            field.take(merge.merged, saved);
    }
    co_return std::optional<T>(std::move(merge.merged));
}

// Every field the same in both records.
template <typename T>
bool sameRecord(const T& a, const T& b, const QList<RecordField<T>>& fields) {
    return std::all_of(fields.cbegin(), fields.cend(), [&](const RecordField<T>& field) { return field.same(a, b); });
}
