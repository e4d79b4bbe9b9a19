// The player picker's choices: the own roster with names, or the opponent's
// numbers seen so far; players on court first.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <map>

QString ScoutingWorkspace::PlayerChoice::identity() const {
    // The word cannot clash with a real choice, since a number's text consists of digits and
    // perhaps a minus sign.
    return number ? QString::number(*number) : QStringLiteral("none");
}

QList<ScoutingWorkspace::PlayerChoice> ScoutingWorkspace::playerChoices() const {
    const ScoutRecord& record = m_draft.value().record;
    // The side of the pending touch decides which list is built, so the choices change when that
    // side changes.
    const ScoutSide side = pending().side;
    QSet<qint64> onCourt;
    if (const auto& current = entrySession().state().current)
        for (const auto& player : current->court(side).lineup.slots_)
            onCourt.insert(player.number);

    // The map holds one entry per number and sorts them ascending, whatever the order of roster or
    // log. If the roster repeats a number, the later entry's name stays.
    std::map<qint64, std::optional<QString>> names;
    if (side == record.ownSide) {
        for (const auto& entry : record.roster) {
            std::optional<QString> name;
            // A first name of blanks counts as missing, and then the last name gets its turn. With
            // neither, the label is the number alone.
            if (entry.firstName && !entry.firstName->trimmed().isEmpty())
                name = entry.firstName;
            else if (entry.lastName && !entry.lastName->trimmed().isEmpty())
                name = entry.lastName;
            names[entry.player.number] = name;
        }
    } else {
        const ScoutingState& state = session().state();
        const ScoutingState::Roster registered = state.players.value(side);
        // Placeholder players of a set begun without a lineup have negative numbers and must not
        // be offered.
        for (auto it = registered.cbegin(); it != registered.cend(); ++it)
            if (it.key() >= 1)
                names[it.key()] = std::nullopt;
        // Numbers found only on logged touches are added too; one already registered just meets
        // its own entry again.
        for (const auto& action : session().actions())
            if (const auto* t = action.as<ScoutingAction::Touch>();
                t && t->input.side == side && t->input.player && t->input.player->number >= 1)
                names[t->input.player->number] = std::nullopt;
    }
    // Splitting the sorted map keeps each group in number order: 3, 5 and 7 with 3 and 7 on court
    // come out as 3, 7, 5.
    QList<PlayerChoice> on;
    QList<PlayerChoice> off;
    for (const auto& [number, name] : names) {
        PlayerChoice choice;
        choice.number = number;
        choice.label = QStringLiteral("#") + QString::number(number);
        if (name)
            choice.label += QStringLiteral(" ") + *name;
        choice.onCourt = onCourt.contains(number);
        (choice.onCourt ? on : off).append(choice);
    }
    QList<PlayerChoice> out = on + off;
    // Only the opponent's touches get a choice without a number, and it comes last.
    if (side != record.ownSide)
        out.append(PlayerChoice{std::nullopt, QStringLiteral("No number"), false});
    return out;
}
