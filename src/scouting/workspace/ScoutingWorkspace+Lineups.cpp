// The own lineup at the serve of one rally, and confirming it with the roles.
#include "scouting/workspace/ScoutingWorkspace.h"

// Three sources are tried in turn: the court at the rally's first touch, a rotation correction
// logged before that touch, and six empty places. The flag at the end is true only for the first
// source.
ScoutingWorkspace::LineupState ScoutingWorkspace::lineupState(const RallyCheck& rally) const {
    const ScoutSide own = m_draft.value().record.ownSide;
    const QMap<qint64, QString> roles = rosterPositions();
    if (rally.touches.isEmpty())
        return {QList<std::optional<qint64>>(6), roles, false};
    if (const auto set = session().currentSet(rally.touches.first().id)) {
        const QList<ScoutPlayer> players = courtPlayersWithoutLibero(set->court(own));
        bool usable = true;
        QList<std::optional<qint64>> numbers;
        for (const auto& p : players) {
            // One negative number is enough to reject the court, because placeholders cannot be
            // shown as a known lineup. The search then moves on to the log.
            usable = usable && p.number >= 0;
            numbers.append(p.number);
        }
        if (usable)
            return {numbers, roles, true};
    }
    const QList<ScoutingAction> log = session().actions();
    qsizetype k = -1;
    for (qsizetype i = 0; i < log.size(); ++i)
        if (const auto* t = log.at(i).as<ScoutingAction::Touch>(); t && t->input.id == rally.touches.first().id) {
            k = i;
            break;
        }
    if (k >= 0) {
        std::optional<ScoutLineup> candidate;
        // Walking back from the touch, each older correction of the own side replaces the
        // candidate. For a set start, correction A, correction B and then the touch, A is
        // returned: the correction nearest the set start wins. A candidate is used only once a set
        // start is reached.
        for (qsizetype i = k - 1; i >= 0; --i) {
            const ScoutingAction& a = log.at(i);
            if (const auto* c = a.as<ScoutingAction::CorrectRotation>(); c && c->side == own)
                candidate = c->lineup;
            if (a.is<ScoutingAction::StartSet>() && candidate) {
                QList<std::optional<qint64>> numbers;
                for (const auto& p : candidate->slots_)
                    numbers.append(p.number);
                return {numbers, roles, false};
            }
        }
    }
    return {QList<std::optional<qint64>>(6), roles, false};
}

QSet<qint64> ScoutingWorkspace::setLiberos(ScoutSide side, std::optional<qint64> setNumber) const {
    // With no number given and no set running, the wanted set is 0, and the scan ends at the first
    // set start.
    const qint64 wanted = setNumber ? *setNumber
                                    : (session().state().current ? session().state().current->number : 0);
    // Each set start opens the next set: the n-th start is set n.
    qint64 set = 0;
    QSet<qint64> out;
    for (const ScoutingAction& a : session().actions()) {
        if (a.is<ScoutingAction::StartSet>()) {
            // For set 2, the first start raises the count to 1 and its actions are skipped, the
            // second raises it to 2 and its actions are read, and the third ends the scan.
            if (set == wanted)
                break;
            ++set;
            continue;
        }
        if (set != wanted)
            continue;
        // The log must be read in order, since a substitution counts only if the outgoing player
        // is already known as a libero. After 12 comes in as libero and 14 replaces 12, the result
        // holds both.
        if (const auto* in = a.as<ScoutingAction::LiberoIn>(); in && in->side == side)
            out.insert(in->libero.number);
        // Taking the libero's place makes the incoming player the libero.
        if (const auto* sub = a.as<ScoutingAction::Substitute>(); sub && sub->side == side && out.contains(sub->out))
            out.insert(sub->in.number);
    }
    return out;
}

QSet<qint64> ScoutingWorkspace::liberosOffLineup(ScoutSide side, const QList<ScoutPlayer>& standing,
                                                 qint64 setNumber) const {
    // What remains are liberos of the set who are not standing in the given lineup. Liberos 12 and
    // 14 with 14 standing leave just 12.
    QSet<qint64> out = setLiberos(side, setNumber);
    for (const ScoutPlayer& p : standing)
        out.remove(p.number);
    return out;
}

ScoutingWorkspace::Outcome ScoutingWorkspace::confirmLineup(const QList<qint64>& numbers,
                                                            const QMap<qint64, QString>& positions,
                                                            const RallyCheck& rally) {
    // The first touch is the anchor for everything below, so a rally without touches is refused
    // before anything changes.
    if (rally.touches.isEmpty())
        return Outcome::refused;
    const ScoutSide own = m_draft.value().record.ownSide;
    const ScoutTouch first = rally.touches.first();
    Outcome outcome = mutate([&] {
        // The comparison uses the court at this rally, not the present one, while the liberos come
        // from the rally's whole set, including those who came in later. If no set is found for
        // the touch, the check is skipped and fixLineup() still runs.
        if (const auto set = session().currentSet(first.id)) {
            const QSet<qint64> off =
                liberosOffLineup(own, courtPlayersWithoutLibero(set->court(own)), rally.setNumber);
            for (qint64 n : numbers)
                if (off.contains(n))
                    throw ScoutingError::liberoInLineup(n);
        }
        session().fixLineup(first.id, own, numbers);
    });
    if (outcome == Outcome::refused)
        return outcome;
    // The copy is taken after the mutation. One taken earlier would hold the draft from before the
    // lineup fix, and saving it would write that back.
    MatchScoutDraft copy = draft();
    // Only players in the confirmed lineup are touched. One without a given position loses the old
    // one; everyone else on the roster keeps theirs.
    for (auto& entry : copy.record.roster)
        if (numbers.contains(entry.player.number))
            entry.position = positions.contains(entry.player.number)
                                 ? std::optional(positions.value(entry.player.number))
                                 : std::nullopt;
    // An unchanged roster causes no second save. Of the save's outcomes, only "applied but not
    // saved" replaces the mutation's own.
    if (!(copy.record.roster == draft().record.roster)) {
        const Outcome saved = save(copy);
        if (saved == Outcome::appliedNotSaved)
            outcome = saved;
    }
    // An open touch edit may rest on the old lineup, so its player is suggested anew on a copy,
    // which is then stored back.
    if (auto edit = m_touchEdit.value()) {
        suggestPlayer(*edit);
        m_touchEdit = edit;
    }
    return outcome;
}
