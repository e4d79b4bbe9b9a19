// A scout record from an automatic reading of the match video: placeholder
// lineups, every touch graded "ok" and marked as guessed, every point held so
// that a rally whose touches are all deleted loses its point too.
#include "scouting/MatchScoutDocument.h"
#include "scouting/ScoutRecord+VideoRead.h"

// One fixed text is enough while Kind has a single case.
const char* ScoutRecord::VideoReadFailure::what() const noexcept {
    return "noTouches";
}

// Walks the touches that have a skill in their given order and cuts them into rallies. For each
// rally the log receives a startSet if the set changed, then the touches, then one awardPoint. The
// running score serves only to guess a winner the reading doesn't name.
ScoutRecord makeScoutRecordFromVideoRead(const MatchScoutDocument& reading, ScoutSide ownSide,
                                         const QString& homeName, const QString& awayName,
                                         const QList<ScoutRosterEntry>& roster,
                                         const std::function<QUuid()>& makeID) {
    // Pointers into reading.touches, valid because the reading stays unchanged during the call.
    QList<const MatchScoutDocument::Touch*> kept;
    for (const auto& t : reading.touches)
        if (t.skill)
            kept.append(&t);
    if (kept.isEmpty())
        throw ScoutRecord::VideoReadFailure::noTouches();

    // Translates the reading's sides into the record's by matching own side to own side. If the
    // reading's own side is home and ownSide is away, home becomes away and away becomes home.
    const auto mapped = [&](ScoutSide side) {
        return side == reading.ownSide ? ownSide : otherSide(ownSide);
    };
    ScoutLineup placeholders;
    // Six different numbers, so the lineup passes ScoutLineup::isValid().
    for (qint64 n = -1; n >= -6; --n)
        placeholders.slots_.append(ScoutPlayer{n, std::nullopt});

    ScoutRecord record;
    record.ownSide = ownSide;
    record.homeName = homeName;
    record.awayName = awayName;
    record.rules = SetRules::standard();
    record.roster = roster;
    record.readFromVideo = true;
    record.scoutEngine = reading.scoutEngine;

    qint64 homePoints = 0;
    qint64 awayPoints = 0;
    qsizetype i = 0;
    std::optional<qint64> previousSet;
    while (i < kept.size()) {
        qsizetype end = i + 1;
        // A rally is an unbroken run with the same set number and rally index. Touches of one
        // rally that are not adjacent would become two rallies with a point each.
        while (end < kept.size() && kept.at(end)->setNumber == kept.at(i)->setNumber &&
               kept.at(end)->rallyIndex == kept.at(i)->rallyIndex)
            ++end;
        const MatchScoutDocument::Touch& first = *kept.at(i);
        if (!previousSet || *previousSet != first.setNumber) {
            homePoints = awayPoints = 0;
            // The set's first kept touch tells who served: its own side if it is a serve,
            // otherwise the other side. A set that opens with a home reception starts with away
            // serving.
            const ScoutSide firstSide = mapped(first.side);
            record.actions.append(ScoutingAction::startSet(
                placeholders, placeholders,
                first.skill == ScoutSkill::serve ? firstSide : otherSide(firstSide)));
            previousSet = first.setNumber;
        }
        std::optional<ScoutSide> winner;
        for (qsizetype k = i; k < end; ++k) {
            const MatchScoutDocument::Touch& t = *kept.at(k);
            ScoutTouchInput in;
            in.id = makeID ? makeID() : QUuid::createUuid();
            in.side = mapped(t.side);
            in.skill = *t.skill;
            in.quality = ScoutQuality::ok;
            in.videoTimeMs = t.videoTimeMs;
            QList<GuessedField> guessed{GuessedField::quality};
            // Only the own side's touches mark the player as guessed.
            if (in.side == ownSide)
                guessed.append(GuessedField::player);
            // The rally's last touch carries the mark for the winner, even when the reading names
            // one.
            if (k == end - 1)
                guessed.append(GuessedField::pointWinner);
            in.guessed = guessed;
            record.actions.append(ScoutingAction::touch(in));
            // A later touch overrides an earlier one, so the last named winner counts.
            if (t.pointWinner)
                winner = mapped(*t.pointWinner);
        }
        // Without a named winner the point goes to the side leading in this set, and to the own
        // side on a tie: at 5-3 home gets it, at 4-4 ownSide does.
        if (!winner) {
            if (homePoints != awayPoints)
                winner = homePoints > awayPoints ? ScoutSide::home : ScoutSide::away;
            else
                winner = ownSide;
        }
        record.actions.append(ScoutingAction::awardPoint(*winner, std::nullopt, true));
        (*winner == ScoutSide::home ? homePoints : awayPoints) += 1;
        i = end;
    }
    return record;
}
