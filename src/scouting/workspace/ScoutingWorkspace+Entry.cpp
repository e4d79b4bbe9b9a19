// The entry commands: each is the mutation step around one session operation.
#include "scouting/workspace/ScoutingWorkspace.h"

#include "base/JerseyNumber.h"

using Outcome = ScoutingWorkspace::Outcome;

// The playback time is read within the mutation, just before the input goes in. It may be empty,
// and the session gets it as it is.
Outcome ScoutingWorkspace::inputIntoSession(const ScoutingInput& in) {
    return mutate([&] {
        const std::optional<qint64> time = currentVideoTimeMs();
        session().input(in, time);
    });
}

Outcome ScoutingWorkspace::clearPlayer() {
    return mutate([&] { entrySession().clearPlayer(); });
}

// What the session's undo returns is dropped, so the caller learns the result from the outcome of
// the mutation alone.
Outcome ScoutingWorkspace::undo() {
    return mutate([&] {
        (void)session().undo();
        // The undone step may have brought the selected touch. An ID that no longer leads to a
        // touch is cleared, while a selection that still resolves is kept.
        if (!selectedTouch())
            m_selectedTouchID = std::nullopt;
    });
}

Outcome ScoutingWorkspace::appendPoint(ScoutSide side) {
    return mutate([&] { session().append(ScoutingAction::awardPoint(side)); });
}

Outcome ScoutingWorkspace::startSet(const QList<qint64>& home, const QList<qint64>& away, ScoutSide firstServer) {
    return mutate([&] {
        // A stored log may go on after a won match; a new set is not started past one.
        if (!session().state().setInProgress() && session().state().matchWinner())
            throw ScoutingError::matchOver();
        // Only the side that is not this one may come without a lineup. An empty list for the own
        // side goes on to players() unchanged.
        const ScoutSide own = m_draft.value().record.ownSide;
        // With home as the own side, an empty away list becomes -1 to -6. Negative numbers keep
        // placeholders apart from real players: the player picker drops numbers below 1 and
        // lineupState() rejects a court that holds a negative one.
        auto lineup = [&](const QList<qint64>& numbers, ScoutSide side) {
            // Without the opponent's lineup the set starts with placeholder players.
            if (numbers.isEmpty() && side != own)
                return QList<qint64>{-1, -2, -3, -4, -5, -6};
            return numbers;
        };
        // Both lineups are resolved before the append, so a throw for either side leaves no set
        // start in the log.
        const QList<ScoutPlayer> homePlayers = session().players(lineup(home, ScoutSide::home), ScoutSide::home);
        const QList<ScoutPlayer> awayPlayers = session().players(lineup(away, ScoutSide::away), ScoutSide::away);
        session().append(ScoutingAction::startSet(ScoutLineup{homePlayers}, ScoutLineup{awayPlayers}, firstServer));
    });
}

Outcome ScoutingWorkspace::endSet(std::optional<ScoutSide> winner) {
    return mutate([&] { session().endSet(winner); });
}

Outcome ScoutingWorkspace::substitute(ScoutSide side, qint64 out, qint64 in) {
    return mutate([&] {
        // Asked without a set number, setLiberos() looks at the running set only. If 12 came in as
        // libero in this set, bringing 12 in as a substitute is refused; having been libero in an
        // earlier set does not count. Between sets the test is skipped.
        if (session().state().current && setLiberos(side).contains(in))
            throw ScoutingError::liberoAsSubstitute(in);
        // The action carries the whole incoming player but only the number of the one going out,
        // so the lookup has to come before the append.
        const ScoutPlayer player = session().state().player(in, side);
        session().append(ScoutingAction::substitute(side, out, player));
    });
}

Outcome ScoutingWorkspace::liberoIn(ScoutSide side, qint64 libero, qint64 replacing) {
    return mutate([&] {
        // As with a substitution, the state turns the number into a player first; the replaced
        // player stays a plain number.
        const ScoutPlayer player = session().state().player(libero, side);
        session().append(ScoutingAction::liberoIn(side, player, replacing));
    });
}

Outcome ScoutingWorkspace::liberoOut(ScoutSide side) {
    return mutate([&] { session().append(ScoutingAction::liberoOut(side)); });
}

Outcome ScoutingWorkspace::correctScore(qint64 home, qint64 away, std::optional<ScoutSide> servingSide) {
    return mutate([&] { session().append(ScoutingAction::correctScore(home, away, servingSide)); });
}

Outcome ScoutingWorkspace::correctRotation(ScoutSide side, const QList<qint64>& lineup,
                                           std::optional<qint64> rotation) {
    return mutate([&] {
        // Liberos of this set may be named only if they already stand in the current lineup. With
        // liberos 12 and 14 and 14 standing, a lineup with 14 passes and one with 12 throws.
        // Without a running set there is nothing to compare, and the session gets the lineup
        // directly.
        if (const auto& current = session().state().current) {
            const QSet<qint64> off = liberosOffLineup(side, current->court(side).lineup.slots_, current->number);
            for (qint64 n : lineup)
                if (off.contains(n))
                    throw ScoutingError::liberoInLineup(n);
        }
        session().correctRotation(side, lineup, rotation);
    });
}

Outcome ScoutingWorkspace::deleteTouches(const QList<ScoutTouch>& touches) {
    return mutate([&] {
        // Collecting IDs in a set makes a touch listed twice count once, and lets all of them go
        // in one session call.
        QSet<QUuid> ids;
        for (const auto& touch : touches)
            ids.insert(touch.id);
        session().deleteTouches(ids);
        // Selection and open edit are dropped whether or not they belonged to a deleted touch.
        // They come after the deletion, so a throw there leaves both as they were.
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    });
}

Outcome ScoutingWorkspace::insertRally(const QList<ScoutingAction>& actions, const RallyInsert& insert, bool& held) {
    // The caller's flag is written only when the insert returns; if it throws, the flag keeps its
    // earlier value.
    return mutate([&] { held = session().insert(actions, insert.later, insert.heldWinner); });
}

// ---- setup suggestions and touch fixes -------------------------------------------------------

ScoutSide ScoutingWorkspace::suggestedFirstServer() const {
    const ScoutRecord& record = m_draft.value().record;
    std::optional<ScoutSide> first;
    // The oldest set start in the log is the reference for the alternation below, so the search
    // stops at the first one found.
    for (const auto& action : session().actions())
        if (const auto* start = action.as<ScoutingAction::StartSet>()) {
            first = start->firstServer;
            break;
        }
    if (!first)
        return record.ownSide;
    const ScoutingState state = session().state();
    const qint64 finished = state.sets.size();
    // The alternation does not reach the deciding set. With a deciding set number of 5 and four
    // sets in the state, the own side is suggested, as it is before any set has started.
    if (finished + 1 == state.rules.decidingSetNumber)
        return record.ownSide;
    // If home served first in set one, zero sets give home, one gives away and two give home
    // again.
    if (finished % 2 == 0)
        return *first;
    return *first == ScoutSide::home ? ScoutSide::away : ScoutSide::home;
}

std::optional<ScoutingWorkspace::SetupLineups> ScoutingWorkspace::lastStartingLineups() const {
    const QList<ScoutingAction> log = session().actions();
    // Searching from the end finds the newest set start. Its lineup is returned as it was recorded
    // then, without later substitutions, and placeholder numbers are not filtered out.
    for (qsizetype i = log.size() - 1; i >= 0; --i)
        if (const auto* start = log.at(i).as<ScoutingAction::StartSet>()) {
            SetupLineups out;
            for (const auto& p : start->home.slots_)
                out.home.append(p.number);
            for (const auto& p : start->away.slots_)
                out.away.append(p.number);
            return out;
        }
    return std::nullopt;
}

Outcome ScoutingWorkspace::updateTouch(QUuid id, const std::function<void(ScoutTouchInput&)>& change) {
    return mutate([&] {
        // A record without this flag counts as not read from video.
        const bool readFromVideo = m_draft.value().record.readFromVideo.value_or(false);
        session().editTouch(id, readFromVideo, change);
    });
}

Outcome ScoutingWorkspace::keepTouch(QUuid id) {
    return mutate([&] { session().confirmTouch(id); });
}

Outcome ScoutingWorkspace::deleteTouch(QUuid id) {
    return mutate([&] {
        session().deleteTouch(id);
        // The selection is cleared after the deletion, so it stays if the session throws.
        m_selectedTouchID = std::nullopt;
    });
}

std::optional<qint64> ScoutingWorkspace::typedPlayerNumber(ScoutSide side, const QString& text) const {
    // The jersey number rules are asked first. A whole number they turn down is still accepted if
    // the state already lists it for this side, so a player already registered under such a number
    // can be typed.
    if (const auto number = JerseyNumber::typed(text))
        return number;
    const auto whole = TypedNumber::whole(text);
    if (whole && session().state().players.value(side).contains(*whole))
        return whole;
    return std::nullopt;
}
