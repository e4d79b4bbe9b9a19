#pragma once
// Bringing two people's edits of one record together before a save. Three states of the
// record: as this person opened it, as they edited it (mine) and as it is saved now (theirs).
// A field only this person changed takes their value, a field only the other changed keeps
// the saved value, and a field both changed to different values is a clash: it holds mine
// until the person answers Keep theirs. So a save never sends back, over another's change,
// a field this person did not touch.
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace fieldmerge {

enum class Keep { mine, theirs };

// One field both sides changed, as the person is asked about it.
struct Clash {
    int field = -1; // the field's place in the record's field list (or the text's clash number)
    QString name;   // the field as the person knows it: "label", "notes"
    QString mine;   // the value as edited here, shown
    QString theirs; // the value as saved now, shown
    bool operator==(const Clash&) const = default;
};

// How a record's field is compared, copied and shown.
template <typename Record>
struct Field {
    QString name;
    std::function<bool(const Record&, const Record&)> same;
    std::function<void(Record& to, const Record& from)> take;
    std::function<QString(const Record&)> shown;
};

// A member compared with ==; `shown` turns its value into what the question quotes.
template <typename Record, typename Value, typename Shown>
Field<Record> member(QString name, Value Record::*field, Shown shown) {
    return Field<Record>{std::move(name),
                         [field](const Record& a, const Record& b) { return a.*field == b.*field; },
                         [field](Record& to, const Record& from) { to.*field = from.*field; },
                         [field, shown](const Record& r) { return QString(shown(r.*field)); }};
}

template <typename Record>
struct Merge {
    QList<Field<Record>> fields;
    Record merged;          // mine laid over the saved record; a clash holds mine until answered
    Record saved;           // the record as saved now
    QList<Clash> clashes;   // unanswered, in the fields' order
    QList<int> changedHere; // the fields this person changed (every clash among them)

    bool changed(int field) const { return changedHere.contains(field); }
    // Settles one clash; Keep::theirs puts the saved value back.
    void answer(int field, Keep keep) {
        if (keep == Keep::theirs && field >= 0 && field < fields.size()) {
            fields[field].take(merged, saved);
            changedHere.removeAll(field);
        }
        clashes.erase(std::remove_if(clashes.begin(), clashes.end(), [field](const Clash& c) { return c.field == field; }),
                      clashes.end());
    }
};

template <typename Record>
Merge<Record> merge(QList<Field<Record>> fields, const Record& opened, const Record& mine, const Record& theirs) {
    Merge<Record> result{std::move(fields), theirs, theirs, {}, {}};
    for (int i = 0; i < result.fields.size(); ++i) {
        const Field<Record>& field = result.fields.at(i);
        if (field.same(mine, opened))
            continue;
        result.changedHere.append(i);
        field.take(result.merged, mine);
        if (!field.same(theirs, opened) && !field.same(theirs, mine))
            result.clashes.append(Clash{i, field.name, field.shown(mine), field.shown(theirs)});
    }
    return result;
}

// Asks the person about clashes: an answer for each, in their order; none when they cancelled.
using Asker = std::function<QCoro::Task<std::optional<QList<Keep>>>(QList<Clash>)>;

// The person cancelled at a clash: nothing is sent, the edits stay in the editor.
class ClashCancelled : public CancelledError {};
bool isClashCancelled(const std::exception_ptr& error);

// The answers to `clashes`, in their order, asking only when there is one; throws
// ClashCancelled when the person cancels or nobody can be asked.
QCoro::Task<QList<Keep>> answersTo(QList<Clash> clashes, Asker ask);

// The merged record once every clash is answered, as answersTo() asks.
template <typename Record>
QCoro::Task<Record> settle(Merge<Record> merge, Asker ask) {
    const QList<Clash> clashes = merge.clashes;
    const QList<Keep> answers = co_await answersTo(clashes, std::move(ask));
    for (qsizetype i = 0; i < clashes.size(); ++i)
        merge.answer(clashes.at(i).field, answers.at(i));
    co_return std::move(merge.merged);
}

// A text as a clash question quotes it: “…” on one line, a long one by its start, "nothing"
// when blank.
QString quoted(const QString& text);

// A longer text merged paragraph by paragraph (its lines): lines only one side changed take
// that side's lines; new lines both sides added at one place are all kept, theirs first (two
// people adding to the end of a text both keep what they added); a line both changed
// differently, or one that grew on both sides, is a clash to answer.
class TextMerge {
public:
    TextMerge(const QString& opened, const QString& mine, const QString& theirs, const QString& name);

    // Unanswered clashes; `field` numbers them within this text.
    QList<Clash> clashes() const;
    void answer(int clash, Keep keep);
    // The merged text; an unanswered clash holds mine.
    QString text() const;
    // True when this person's side changed nothing, so the merged text is the saved one.
    bool unchangedHere() const { return m_unchangedHere; }

private:
    struct Piece {
        QStringList lines;
        bool clash = false;
        QStringList theirs; // a clash's saved lines; `lines` hold mine
        bool answered = false;
        Keep keep = Keep::mine;
    };
    QList<Piece> m_pieces;
    QString m_name;
    bool m_endsWithNewline = false;
    bool m_unchangedHere = false;
};

// The merged text once every clash is answered, as settle() above.
QCoro::Task<QString> settle(TextMerge merge, Asker ask);

// Every field the same in both records: a merge that settled on the record as saved now has
// nothing to send.
template <typename Record>
bool sameRecord(const Record& a, const Record& b, const QList<Field<Record>>& fields) {
    return std::all_of(fields.cbegin(), fields.cend(), [&](const Field<Record>& field) { return field.same(a, b); });
}

} // namespace fieldmerge
