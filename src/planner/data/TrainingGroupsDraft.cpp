/*
 * Keeps the inputs for generating groups and the single request that may run for them.
 * setCandidates() has to come first; beginGeneration() then hands out a token, which the caller
 * gives back with the answer or the failure. A changed input drops the stored token, so a late
 * reply to an earlier request no longer matches and is ignored.
 */
#include "planner/data/TrainingGroupsDraft.h"

#include "base/NameOrder.h"

#include <QStringList>
#include <algorithm>

void TrainingGroupsDraft::clearOutcome() {
    groups.clear();
    generation.reset();
    generationError.reset();
}

void TrainingGroupsDraft::setCandidates(QList<TrainingPlayer> players) {
    const QCollator collator = nameCollator();
    // Sorting first, with the id deciding between equal names, lets the same players arriving in
    // another order compare equal below and keep the groups.
    std::stable_sort(players.begin(), players.end(), [&](const TrainingPlayer& a, const TrainingPlayer& b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    if (players != candidates)
        clearOutcome();
    candidates = players;
    QSet<QString> ids;
    for (const auto& p : candidates)
        ids.insert(p.id);
    // The first load selects everyone; later ones keep the choice among those still present. With
    // a, b and c selected, a reload of b, c and d leaves b and c selected and d not.
    selectedIDs = hasLoadedCandidates ? (selectedIDs & ids) : ids;
    hasLoadedCandidates = true;
    candidatesAreCurrent = true;
}

void TrainingGroupsDraft::setSelected(const QString& id, bool isSelected) {
    if (std::none_of(candidates.begin(), candidates.end(), [&](const auto& p) { return p.id == id; }))
        return;
    // Setting what is already set must not drop the groups.
    if (selectedIDs.contains(id) == isSelected)
        return;
    if (isSelected)
        selectedIDs.insert(id);
    else
        selectedIDs.remove(id);
    clearOutcome();
}

void TrainingGroupsDraft::selectAll(bool selected) {
    QSet<QString> wanted;
    if (selected)
        for (const auto& p : candidates)
            wanted.insert(p.id);
    if (wanted == selectedIDs)
        return;
    selectedIDs = wanted;
    clearOutcome();
}

void TrainingGroupsDraft::setSize(qint64 wanted) {
    if (wanted < 2 || wanted > 4 || wanted == size)
        return;
    size = wanted;
    clearOutcome();
}

// Blocks new requests until setCandidates() runs again. With `keeping`, players outside it leave
// both the list and the selection at once; without it both stay as they are.
void TrainingGroupsDraft::markCandidatesStale(const std::optional<QSet<QString>>& keeping) {
    candidatesAreCurrent = false;
    if (keeping) {
        candidates.removeIf([&](const TrainingPlayer& p) { return !keeping->contains(p.id); });
        selectedIDs &= *keeping;
    }
    clearOutcome();
}

std::optional<TrainingGroupsDraft::Generation> TrainingGroupsDraft::beginGeneration() {
    // Needs current candidates, 2 to 100 selected players and no request still running.
    if (!candidatesAreCurrent || selectedIDs.size() < 2 || selectedIDs.size() > 100 || generation)
        return std::nullopt;
    // The fresh id tells apart two requests with equal inputs: after the size goes from 2 to 3 and
    // back, an answer to the first request is still refused.
    generation = Generation{QUuid::createUuid(), size, selectedIDs};
    generationError.reset();
    return generation;
}

void TrainingGroupsDraft::finishGeneration(const QList<TrainingGroup>& answer, const Generation& request) {
    if (!generation || !(*generation == request) || !candidatesAreCurrent)
        return;
    groups = answer;
    generation.reset();
    generationError.reset();
}

// Earlier groups stay, since the inputs they came from are unchanged. Without a message the
// request just ends, with no error to show.
void TrainingGroupsDraft::failGeneration(const std::optional<QString>& message, const Generation& request) {
    if (!generation || !(*generation == request))
        return;
    generation.reset();
    generationError = message;
}

QString trainingGroupLine(const TrainingGroup& group) {
    QStringList names;
    for (const auto& p : group.players)
        names << p.name;
    return QStringLiteral("Group ") + QString::number(group.id) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

QString trainingGroupsShareText(const QString& title, const QList<TrainingGroup>& groups) {
    QStringList lines{title};
    for (const auto& g : groups)
        lines << trainingGroupLine(g);
    return lines.join(QLatin1Char('\n'));
}
