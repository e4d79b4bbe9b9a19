/*
 * Writes the step from one draft to the next as compact JSON and rebuilds the next draft from it.
 * Encoding splits the newer draft into a skeleton with its long parts emptied, list changes
 * against the older draft, and one entry for each exchanged document. Applying decodes the
 * skeleton and fills the emptied parts again with the help of the older draft. Both directions
 * find documents through the same slot names, so the names and the skeleton's structure have to
 * agree. Applying needs an older draft equal to the one used for encoding.
 */
#include "scouting/library/DraftChange.h"

#include "base/Uuids.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

using Document = MatchScoutDocument;

// Every exchanged document a draft holds, under a name that stays the same
// from one change to the next.
struct Slot {
    QString key;
    const Document* document;
};

// The pointers lead into `draft`, so the list may be used only while that draft lives and its
// queue and alternatives stay unchanged. A draft without sync data gives an empty list.
QList<Slot> slotsOf(const MatchScoutDraft& draft) {
    QList<Slot> out;
    if (!draft.sync)
        return out;
    for (const auto& op : draft.sync->pending)
        if (op.document)
            out.append({QStringLiteral("op:") + uuidText(op.id), &*op.document});
    if (draft.sync->server) {
        out.append({QStringLiteral("active"), &draft.sync->server->activeVersion.document});
        const auto& alternatives = draft.sync->server->alternatives;
        for (qsizetype i = 0; i < alternatives.size(); ++i)
            out.append({QStringLiteral("alt:") + QString::number(i), &alternatives[i].document});
    }
    return out;
}

// The writable counterpart of slotsOf: it has to understand each form of name made there. A name
// that fits nothing in this draft gives null, which apply turns into Unusable.
Document* slotIn(MatchScoutDraft& draft, const QString& key) {
    if (!draft.sync)
        return nullptr;
    if (key.startsWith(QLatin1StringView("op:"))) {
        for (auto& op : draft.sync->pending)
            if (op.document && QStringLiteral("op:") + uuidText(op.id) == key)
                return &*op.document;
        return nullptr;
    }
    if (!draft.sync->server)
        return nullptr;
    if (key == QLatin1StringView("active"))
        return &draft.sync->server->activeVersion.document;
    if (key.startsWith(QLatin1StringView("alt:"))) {
        bool ok = false;
        // "alt:2" gives "2" and so index 2, valid only with at least three alternatives; "alt:x"
        // leaves ok false and ends in null.
        const qsizetype index = key.mid(4).toLongLong(&ok);
        auto& alternatives = draft.sync->server->alternatives;
        if (ok && index >= 0 && index < alternatives.size())
            return &alternatives[index].document;
    }
    return nullptr;
}

const Document* findSlot(const QList<Slot>& known, const QString& key) {
    for (const auto& slot : known)
        if (slot.key == key)
            return slot.document;
    return nullptr;
}

// Value equality without the text normalisation of Document::operator==: a
// document taken over must be the very same value.
bool identical(const Document& a, const Document& b) {
    return a.ownSide == b.ownSide && a.startDate == b.startDate && a.competition == b.competition &&
           a.teams == b.teams && a.touches == b.touches && a.appRecord == b.appRecord && a.setScores == b.setScores &&
           a.readFromVideo == b.readFromVideo && a.scoutEngine == b.scoutEngine;
}

// Counts the equal elements at the front: [a, b, c] and [a, b, d, e] give 2. Lists that share one
// buffer need no comparison, so an untouched shared list is cheap however long it is.
template <class T> qsizetype commonPrefix(const QList<T>& a, const QList<T>& b) {
    const qsizetype n = std::min(a.size(), b.size());
    if (a.constData() == b.constData())
        return n;
    qsizetype i = 0;
    while (i < n && a.at(i) == b.at(i))
        ++i;
    return i;
}

// Only the common front is saved: [a, b, c] turned into [a, x, c] gives keep 1 and add [x, c]. A
// change near the front therefore writes nearly the whole list again, while one at the end stays
// small.
template <class T> QJsonObject listChange(const QList<T>& before, const QList<T>& after) {
    const qsizetype keep = commonPrefix(before, after);
    QJsonArray added;
    for (qsizetype i = keep; i < after.size(); ++i)
        added.append(coding::encodeJson(after.at(i), coding::file()));
    return QJsonObject{{QStringLiteral("keep"), qint64(keep)}, {QStringLiteral("add"), added}};
}

template <class T> QList<T> applyList(const QList<T>& before, const QJsonValue& change) {
    if (!change.isObject())
        throw DraftChange::Unusable("a list change is not an object");
    const QJsonObject object = change.toObject();
    const QJsonValue keepValue = object.value(QLatin1StringView("keep"));
    const QJsonValue added = object.value(QLatin1StringView("add"));
    // A keep that is missing or no whole number, such as 2.5, becomes -1 and is refused below. The
    // upper bound has to hold before first(keep), which requires a count within the list.
    const qint64 keep = keepValue.toInteger(-1);
    if (!keepValue.isDouble() || keep < 0 || keep > before.size() || !added.isArray())
        throw DraftChange::Unusable("a list change does not fit the list before it");
    QList<T> out = before.first(keep);
    const QJsonArray items = added.toArray();
    out.reserve(keep + items.size());
    for (const auto& item : items)
        out.append(coding::decodeJson<T>(item, coding::file()));
    return out;
}

const QList<ScoutingAction>& appActions(const Document& document) {
    static const QList<ScoutingAction> none;
    return document.appRecord ? document.appRecord->actions : none;
}

// Tries the shortest form first: "from" for an identical document, then "base" with the
// differences, and "whole" only when the draft before held no document at all.
QJsonObject documentChange(const QString& key, const Document& document, const QList<Slot>& before) {
    QJsonObject change{{QStringLiteral("at"), key}};
    // Most documents stay where they were; then any identical one will do.
    if (const Document* same = findSlot(before, key); same && identical(*same, document)) {
        change.insert(QStringLiteral("from"), key);
        return change;
    }
    // A document may have moved: an alternative "alt:0" that became the active version is written
    // as at "active", from "alt:0".
    for (const auto& slot : before)
        if (identical(*slot.document, document)) {
            change.insert(QStringLiteral("from"), slot.key);
            return change;
        }
    const Slot* base = nullptr;
    // Starting at -1 lets even a document with nothing in common serve as base. The longest shared
    // front of touches and actions together wins, so 40 + 10 beats 45 + 0; on a tie the earlier
    // slot stays.
    qsizetype shared = -1;
    for (const auto& slot : before) {
        const qsizetype common = commonPrefix(slot.document->touches, document.touches) +
                                 commonPrefix(appActions(*slot.document), appActions(document));
        if (common > shared) {
            shared = common;
            base = &slot;
        }
    }
    if (!base) {
        change.insert(QStringLiteral("whole"), coding::encodeJson(document, coding::file()));
        return change;
    }
    Document rest = document;
    rest.touches.clear();
    if (rest.appRecord)
        rest.appRecord->actions.clear();
    change.insert(QStringLiteral("base"), base->key);
    change.insert(QStringLiteral("rest"), coding::encodeJson(rest, coding::file()));
    change.insert(QStringLiteral("touches"), listChange(base->document->touches, document.touches));
    // Written even when the action list is empty, but never without an app record, since apply
    // refuses actions for a document that has none.
    if (document.appRecord)
        change.insert(QStringLiteral("actions"), listChange(appActions(*base->document), document.appRecord->actions));
    return change;
}

} // namespace

QByteArray DraftChange::encode(const MatchScoutDraft& before, const MatchScoutDraft& after) {
    MatchScoutDraft skeleton = after;
    skeleton.record.actions.clear();
    const bool sameCalls = after.rallyCalls == before.rallyCalls;
    if (sameCalls)
        skeleton.rallyCalls.reset();
    const QList<Slot> beforeSlots = slotsOf(before);
    const QList<Slot> afterSlots = slotsOf(after);
    // A blank document stays in each place, so the decoded skeleton has the same slots and apply
    // can find them by name. The names come from `after`, of which the skeleton is a copy, so
    // slotIn finds each one.
    for (const auto& slot : afterSlots)
        *slotIn(skeleton, slot.key) = Document{};

    QJsonArray documents;
    for (const auto& slot : afterSlots)
        documents.append(documentChange(slot.key, *slot.document, beforeSlots));
    QJsonObject out{{QStringLiteral("draft"), coding::encodeJson(skeleton, coding::file())},
                    {QStringLiteral("actions"), listChange(before.record.actions, after.record.actions)},
                    {QStringLiteral("documents"), documents}};
    if (sameCalls)
        out.insert(QStringLiteral("sameRallyCalls"), true);
    return coding::serializeJson(out);
}

MatchScoutDraft DraftChange::apply(const MatchScoutDraft& before, QByteArrayView text) {
    const QJsonValue parsed = coding::parseJson(text);
    if (!parsed.isObject())
        throw Unusable("a change is not an object");
    const QJsonObject change = parsed.toObject();
    MatchScoutDraft next = coding::decodeJson<MatchScoutDraft>(change.value(QLatin1StringView("draft")), coding::file());
    next.record.actions = applyList(before.record.actions, change.value(QLatin1StringView("actions")));
    if (change.value(QLatin1StringView("sameRallyCalls")).toBool())
        next.rallyCalls = before.rallyCalls;

    const QList<Slot> beforeSlots = slotsOf(before);
    const QJsonValue documents = change.value(QLatin1StringView("documents"));
    if (!documents.isArray())
        throw Unusable("a change has no documents");
    // Names already filled: a second entry for one document is refused here, and a document with
    // no entry is caught after the loop, so no blank from the skeleton passes as content.
    QSet<QString> filled;
    for (const auto& item : documents.toArray()) {
        const QJsonObject entry = item.toObject();
        const QString key = entry.value(QLatin1StringView("at")).toString();
        Document* target = slotIn(next, key);
        if (!target || filled.contains(key))
            throw Unusable("a document change names no document of the draft");
        if (entry.contains(QLatin1StringView("from"))) {
            const Document* source = findSlot(beforeSlots, entry.value(QLatin1StringView("from")).toString());
            if (!source)
                throw Unusable("a document change names no document of the draft before");
            *target = *source;
        } else if (entry.contains(QLatin1StringView("whole"))) {
            *target = coding::decodeJson<Document>(entry.value(QLatin1StringView("whole")), coding::file());
        } else {
            const Document* base = findSlot(beforeSlots, entry.value(QLatin1StringView("base")).toString());
            if (!base)
                throw Unusable("a document change names no document of the draft before");
            Document document = coding::decodeJson<Document>(entry.value(QLatin1StringView("rest")), coding::file());
            document.touches = applyList(base->touches, entry.value(QLatin1StringView("touches")));
            if (entry.contains(QLatin1StringView("actions"))) {
                if (!document.appRecord)
                    throw Unusable("a document change adds actions to no app record");
                document.appRecord->actions = applyList(appActions(*base), entry.value(QLatin1StringView("actions")));
            }
            *target = std::move(document);
        }
        filled.insert(key);
    }
    for (const auto& slot : slotsOf(next))
        if (!filled.contains(slot.key))
            throw Unusable("a change leaves a document out");
    return next;
}
