/*
 * Turns the form's input into a draft that is stored and queued. The check made while numbers are
 * typed and the one made on creation share the same roster building, so both refuse the same
 * input. Creation settles the roster and the names first, then fills a record, writes it and
 * queues it. Roster refusals keep their own wording and number, while errors from the later steps
 * are replaced by one general sentence.
 */
#include "scouting/lists/NewScoutDraft.h"

#include "base/JerseyNumber.h"
#include "scouting/ScoutRecord+VideoRead.h"

#include <variant>

namespace scoutlists {

namespace {

const QString newScoutTooFew = QStringLiteral("Give at least six players a jersey number.");
const QString newScoutSaveFailure = QString::fromUtf8("The scout couldn’t be saved on this computer.");

// Spaces and tabs only, as typed into one-line fields.
QString newScoutTrimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    // Other white space stops the trimming: a tab, "Home", a space and a line break lose only the
    // tab, because the line break at the end is not blank here. A text of blanks alone ends with
    // both positions equal and gives an empty string.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Wider than the trimming above: QString::trimmed drops line breaks too, so a name holding only a
// line break still counts as blank and gets the default.
bool newScoutIsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

namespace {

// The roster entries of the numbered candidates, or the refusal of the first number that
// can't be one (past the range, or worn twice).
std::variant<QList<ScoutRosterEntry>, NewScoutFailure>
newScoutEntries(const QList<ScoutRosterCandidate>& candidates) {
    QList<ScoutRosterEntry> roster;
    // The same set goes into each call, since a number can be a duplicate only against those
    // before it. The order of the candidates therefore decides which refusal is met first.
    QSet<qint64> used;
    for (const ScoutRosterCandidate& candidate : candidates) {
        try {
            // An empty result leaves the candidate out without refusing the roster.
            if (const auto entry = candidate.rosterEntry(used))
                roster.append(*entry);
        } catch (const ScoutRosterCandidate::Failure& failure) {
            const QString number = QString::number(failure.number);
            // Any kind other than invalidNumber is worded as a duplicate, so a further kind would
            // need its own branch here.
            if (failure.kind == ScoutRosterCandidate::Failure::Kind::invalidNumber)
                return NewScoutFailure(JerseyNumber::refusal(), failure.number);
            return NewScoutFailure(QStringLiteral("Two players wear #") + number + u'.', failure.number);
        }
    }
    return roster;
}

} // namespace

std::optional<NewScoutFailure> newScoutNumberRefusal(const QList<ScoutRosterCandidate>& candidates) {
    auto entries = newScoutEntries(candidates);
    if (auto* failure = std::get_if<NewScoutFailure>(&entries))
        return *failure;
    // The count comes after the numbers: with six players of whom two wear 7, the answer is the
    // duplicate, not the missing player. Five good entries are refused, six pass.
    if (std::get<QList<ScoutRosterEntry>>(entries).size() < 6)
        return NewScoutFailure(newScoutTooFew);
    return std::nullopt;
}

QList<ScoutRosterEntry> newScoutRoster(const QList<ScoutRosterCandidate>& candidates) {
    auto entries = newScoutEntries(candidates);
    if (auto* failure = std::get_if<NewScoutFailure>(&entries))
        throw *failure;
    const QList<ScoutRosterEntry> roster = std::get<QList<ScoutRosterEntry>>(std::move(entries));
    if (roster.size() < 6)
        throw NewScoutFailure(newScoutTooFew);
    return roster;
}

MatchScoutDraft createNewScout(MatchScoutLibrary& library, const Team& team, const QString& eventID,
                               const NewScoutInput& input, const std::optional<MatchScoutDocument>& videoRead,
                               const std::optional<QDateTime>& startDate) {
    // Comes first so that a refused roster throws before anything is written.
    const QList<ScoutRosterEntry> roster = newScoutRoster(input.candidates);
    QString own = newScoutTrimmed(input.ownName);
    if (newScoutIsBlank(own))
        own = team.name;
    QString opponent = newScoutTrimmed(input.opponentName);
    if (newScoutIsBlank(opponent))
        opponent = QStringLiteral("Opponent");
    // The names are entered as own and opponent but stored as home and away. With the own side
    // away, own name "Reds" and no opponent given, home becomes "Opponent" and away "Reds".
    const bool home = input.ownSide == ScoutSide::home;
    const QString homeName = home ? own : opponent;
    const QString awayName = home ? opponent : own;

    ScoutRecord record;
    if (videoRead) {
        try {
            record = makeScoutRecordFromVideoRead(*videoRead, input.ownSide, homeName, awayName, roster);
        } catch (...) {
            throw NewScoutFailure(newScoutSaveFailure);
        }
    } else {
        record.ownSide = input.ownSide;
        record.homeName = homeName;
        record.awayName = awayName;
        record.rules = SetRules{25, 15, 5, 2};
        record.roster = roster;
    }
    const QString competition = newScoutTrimmed(input.competition);
    // A blank competition is passed on as absent, not as an empty text.
    const std::optional<QString> kept =
        newScoutIsBlank(competition) ? std::nullopt : std::optional<QString>(competition);

    MatchScoutDraft written;
    try {
        written = library.store().create(team.id, eventID, record, startDate, kept);
    } catch (...) {
        throw NewScoutFailure(newScoutSaveFailure);
    }
    MatchScoutDraft queued;
    try {
        queued = library.queueSave(written);
    } catch (...) {
        // An error while removing is swallowed so that the caller still gets the NewScoutFailure
        // below.
        try {
            library.store().remove(written);
        } catch (...) {
            // Nothing more can be done here; the next list shows what stayed.
        }
        throw NewScoutFailure(newScoutSaveFailure);
    }
    // Reached only when the draft is both stored and queued. The caller gets the draft as
    // queueSave returned it, not the one first written.
    library.scheduleRetry(false);
    return queued;
}

} // namespace scoutlists
