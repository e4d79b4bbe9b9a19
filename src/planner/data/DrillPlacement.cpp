/*
 * Casting runs in steps: candidates() finds the best-fitting group of players for one slot, cast()
 * applies it slot by slot so that no player is used twice, and assignments() and rows() turn the
 * resulting entries into block data or display rows. fitNote() reads the same entries to name the
 * players who fill in. Position codes are compared exactly, and name order ignores case and
 * accents. Nothing is kept between calls, so the result depends on the arguments, including the
 * order of the slots.
 */
#include "planner/data/DrillPlacement.h"
#include "base/Counted.h"

#include "api/contracts/NonBlank.h"
#include "planner/data/PlannerText.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <algorithm>

using PlannerContracts::Participant;

namespace DrillPlacement {

namespace {

// Case- and accent-insensitive, locale-free: decomposed, marks dropped, case-folded.
QString foldKey(const QString& text) {
    // Decomposition must come first: it splits "é" into "e" plus a combining mark, and only then
    // can the mark be dropped. "Zoé" and "ZOE" both end up as "zoe".
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    return folded.toCaseFolded();
}

// Sorts by the folded display name, so nameless participants sort under "Team Member". The keys
// are built once per participant rather than in each comparison.
QList<Participant> inNameOrder(QList<Participant> participants) {
    QList<std::pair<QString, Participant>> keyed;
    keyed.reserve(participants.size());
    for (Participant& p : participants)
        keyed.append({foldKey(displayName(p)), std::move(p)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int byName = a.first.compare(b.first, Qt::CaseSensitive);
        if (byName != 0)
            return byName < 0;
        // Equal names fall back to the id, which keeps the order, and so the player cast() picks,
        // independent of the input order.
        return a.second.id < b.second.id;
    });
    QList<Participant> result;
    result.reserve(keyed.size());
    for (auto& entry : keyed)
        result.append(std::move(entry.second));
    return result;
}

// Case-sensitive: "SETTER" is known, "setter" is not.
bool knownPosition(const QString& code) {
    static const QStringList codes{"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL"};
    return codes.contains(code);
}

QString countSentenceVerb(qint64 going) { return going == 1 ? QStringLiteral("is") : QStringLiteral("are"); }

} // namespace

// Fill-in rows are not merged, so two of them can share a role and need the slot id to stay
// distinct. Other rows are merged by role, which makes the role enough.
QString CastRow::id() const {
    if (fillIn)
        return QStringLiteral("fill-") + fillIn->slotID;
    return QStringLiteral("role-") + role;
}

RoleName roleName(const QString& position) {
    if (!knownPosition(position))
        return {position, position};
    const QString singular = position.toLower();
    return {singular, singular + QLatin1Char('s')};
}

// Not symmetric: OUTSIDE may fill in for LIBERO, but a LIBERO is not offered for OUTSIDE. Setter
// and middle have no related position.
QList<QString> relatedPositions(const QString& position) {
    if (position == u"OUTSIDE")
        return {QStringLiteral("OPPOSITE")};
    if (position == u"OPPOSITE" || position == u"LIBERO")
        return {QStringLiteral("OUTSIDE")};
    return {};
}

QString displayName(const Participant& participant) {
    if (const auto name = nonBlank(participant.name))
        return name->trimmed();
    return QStringLiteral("Team Member");
}

// Returns the players of the first tier that matches anyone, in name order, with that tier's fit;
// lower tiers are not mixed in. For SETTER with one UNIVERSAL player and one MIDDLE who has SETTER
// as a secondary position, only the middle comes back, as SECONDARY.
Candidates candidates(const std::optional<QString>& role, const QList<Participant>& among) {
    // A slot without a position, or one open to UNIVERSAL, takes anybody as an exact fit, so its
    // player never counts as a fill-in.
    if (!role || *role == u"UNIVERSAL")
        return {inNameOrder(among), QStringLiteral("EXACT")};
    const QString code = *role;
    const QList<QString> related = relatedPositions(code);
    const auto secondary = [](const Participant& p) { return p.secondaryPositions.value_or(QList<QString>()); };
    using Test = std::function<bool(const Participant&)>;
    // The order of the tiers is the ranking. Universal players count as EXACT but come after
    // secondary matches, and players without a position are preferred to those with an unrelated
    // one.
    const QList<std::pair<QString, Test>> tiers{
        {QStringLiteral("EXACT"), [&](const Participant& p) { return p.position == code; }},
        {QStringLiteral("SECONDARY"), [&](const Participant& p) { return secondary(p).contains(code); }},
        {QStringLiteral("EXACT"), [&](const Participant& p) { return p.position == u"UNIVERSAL"; }},
        {QStringLiteral("RELATED"),
         [&](const Participant& p) {
             if (p.position && related.contains(*p.position))
                 return true;
             const QList<QString> others = secondary(p);
             return std::any_of(others.begin(), others.end(), [&](const QString& s) { return related.contains(s); });
         }},
        {QStringLiteral("ANY"), [](const Participant& p) { return !p.position.has_value(); }},
        {QStringLiteral("ANY"), [](const Participant&) { return true; }},
    };
    for (const auto& [fit, test] : tiers) {
        QList<Participant> tier;
        for (const Participant& p : among)
            if (test(p))
                tier.append(p);
        if (!tier.isEmpty())
            return {inNameOrder(tier), fit};
    }
    // Reached only when there is nobody to choose from, since the last tier accepts everyone.
    return {{}, QStringLiteral("ANY")};
}

// Greedy, in slot order: each slot takes the first candidate still free, and earlier choices are
// not revisited. With slots OUTSIDE then OPPOSITE and only an opposite and a middle going, the
// opposite takes the first slot as RELATED and the middle gets the second as ANY.
QList<CastEntry> cast(const DrillContent& drill, const QList<Participant>& participants) {
    QSet<QString> used;
    QList<Proposal> proposals;
    for (const DrillContent::Slot& slot : drill.participantSlots) {
        QList<Participant> free;
        for (const Participant& p : participants)
            if (!used.contains(p.id))
                free.append(p);
        const Candidates found = candidates(slot.position, free);
        if (!found.participants.isEmpty()) {
            const QString id = found.participants.first().id;
            used.insert(id);
            proposals.append({slot.id, id, found.fit});
        } else {
            // An unfilled slot still gets a proposal, because the loop below pairs slots and
            // proposals by index.
            proposals.append({slot.id, std::nullopt, std::nullopt});
        }
    }
    // For a repeated id the first participant wins, the same one the casting meets first.
    QHash<QString, Participant> byID;
    for (const Participant& p : participants)
        if (!byID.contains(p.id))
            byID.insert(p.id, p);

    QList<CastEntry> entries;
    for (qsizetype i = 0; i < drill.participantSlots.size(); ++i) {
        const DrillContent::Slot& slot = drill.participantSlots[i];
        const Proposal& proposal = proposals[i];
        CastEntry entry;
        entry.slotID = slot.id;
        if (slot.position)
            entry.role = *slot.position;
        else if (const auto label = nonBlank(slot.label))
            entry.role = *label;
        else
            entry.role = QStringLiteral("Player");
        if (proposal.playerID) {
            const auto found = byID.constFind(*proposal.playerID);
            if (found != byID.constEnd()) {
                entry.playerID = found->id;
                entry.name = displayName(*found);
                entry.usual = nonBlank(found->position);
            }
        }
        // An empty fit equals neither text, so an unfilled slot is not a fill-in.
        entry.fillIn = proposal.fit == u"RELATED" || proposal.fit == u"ANY";
        entries.append(entry);
    }
    return entries;
}

// Yields one assignment per slot, in slot order. The fit is reduced to two values: SECONDARY casts
// are written as EXACT, RELATED ones as ANY.
QList<TrainingBlock::Assignment> assignments(const DrillContent& drill, const QList<Participant>& participants) {
    QList<TrainingBlock::Assignment> result;
    for (const CastEntry& entry : cast(drill, participants)) {
        TrainingBlock::Assignment assignment;
        assignment.participantSlotId = entry.slotID;
        assignment.playerId = entry.playerID;
        assignment.labelSnapshot = entry.name;
        if (entry.playerID) {
            assignment.status = QStringLiteral("MATCHED");
            assignment.fit = entry.fillIn ? QStringLiteral("ANY") : QStringLiteral("EXACT");
        } else {
            assignment.status = QStringLiteral("UNFILLED");
        }
        result.append(assignment);
    }
    return result;
}

// Rows keep the order in which their roles first appear. Setter Ann, an open setter slot and Ben
// filling in as setter give two rows: one with Ann and 1 open, one for Ben alone.
QList<CastRow> rows(const QList<CastEntry>& cast) {
    QList<CastRow> result;
    for (const CastEntry& entry : cast) {
        if (entry.fillIn) {
            CastRow row{entry.role, {}, entry, 0};
            if (entry.name)
                row.names.append(*entry.name);
            result.append(row);
            continue;
        }
        // Fill-in rows are skipped here so that a regular player is not added to one of the same
        // role.
        const auto existing = std::find_if(result.begin(), result.end(), [&](const CastRow& row) {
            return row.role == entry.role && !row.fillIn;
        });
        if (existing != result.end()) {
            if (entry.name)
                existing->names.append(*entry.name);
            else
                existing->open += 1;
            continue;
        }
        CastRow row{entry.role, {}, std::nullopt, entry.name ? 0 : 1};
        if (entry.name)
            row.names.append(*entry.name);
        result.append(row);
    }
    return result;
}

// Gives no note when there is no fit or it is "ok". Otherwise each missing position gets a
// passage, such as "Needs 2 setters, 1 is going. Ben (usually middle) fills in as a setter."
std::optional<QString> fitNote(const std::optional<PlannerContracts::DrillFit>& fit, const QList<CastEntry>& cast) {
    using plannertext::number;
    if (!fit || fit->status == u"ok")
        return std::nullopt;
    // Without a missing position the note can only compare the number of slots with the number
    // going.
    if (fit->missing.isEmpty())
        return QStringLiteral("Made for ") + counted(fit->slotCount, QStringLiteral("player"), QStringLiteral("players")) + QStringLiteral(", ") +
               number(fit->going) + QLatin1Char(' ') + countSentenceVerb(fit->going) +
               QStringLiteral(" going. Some spots stay open.");
    QStringList passages;
    for (const PlannerContracts::DrillFit::Missing& missing : fit->missing) {
        const RoleName names = roleName(missing.position);
        QStringList sentences;
        sentences.append(QStringLiteral("Needs ") + number(missing.needed) + QLatin1Char(' ') +
                         (missing.needed == 1 ? names.singular : names.plural) + QStringLiteral(", ") +
                         number(missing.going) + QLatin1Char(' ') + countSentenceVerb(missing.going) +
                         QStringLiteral(" going."));
        const QString article =
            missing.position == u"OUTSIDE" || missing.position == u"OPPOSITE" ? QStringLiteral("an") : QStringLiteral("a");
        for (const CastEntry& entry : cast) {
            if (!entry.fillIn || entry.role != missing.position || !entry.name)
                continue;
            QString sentence = *entry.name;
            if (entry.usual && knownPosition(*entry.usual))
                sentence += QStringLiteral(" (usually ") + roleName(*entry.usual).singular + QLatin1Char(')');
            sentence += QStringLiteral(" fills in as ") + article + QLatin1Char(' ') + names.singular + QLatin1Char('.');
            sentences.append(sentence);
        }
        passages.append(sentences.join(QLatin1Char(' ')));
    }
    return passages.join(QLatin1Char(' '));
}

// One word gives its first two characters, several give the first of the first and last word; an
// absent name gives an empty string.
QString initials(const std::optional<QString>& name) {
    const QStringList pieces = plannertext::words(name.value_or(QString()));
    if (pieces.isEmpty())
        return {};
    if (pieces.size() == 1)
        return plannertext::leadingCharacters(pieces.first(), 2).toUpper();
    return (plannertext::firstCharacter(pieces.first()) + plannertext::firstCharacter(pieces.last())).toUpper();
}

} // namespace DrillPlacement
