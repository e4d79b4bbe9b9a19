#pragma once
#include <optional>
// Making a new scout of a match: the roster from the numbered candidates, the record
// (by hand or from a video read), the draft written on the device, its first save
// queued and synchronisation started at once.
#include "records/Team.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/roster/ScoutRosterCandidate.h"

#include <QString>
#include <exception>

namespace scoutlists {

struct NewScoutInput {
    ScoutSide ownSide = ScoutSide::home;
    QString ownName;
    QString opponentName;
    QString competition;
    QList<ScoutRosterCandidate> candidates;
};

// Why a new scout was not made, worded for the sheet.
class NewScoutFailure : public std::exception {
public:
    explicit NewScoutFailure(QString text, std::optional<qint64> number = std::nullopt)
        : text(std::move(text)), number(number) {}
    QString text;
    std::optional<qint64> number; // the jersey number refused, for the form to mark its fields
    const char* what() const noexcept override { return "NewScoutFailure"; }
};

// Why the candidates' numbers can't make a roster (one past 1–99, one worn twice, with the
// number; fewer than six numbered players), or nothing: what the form tells while they are typed.
std::optional<NewScoutFailure> newScoutNumberRefusal(const QList<ScoutRosterCandidate>& candidates);

// The team's roster of a new scout; throws NewScoutFailure.
QList<ScoutRosterEntry> newScoutRoster(const QList<ScoutRosterCandidate>& candidates);

// Throws NewScoutFailure. When the first save cannot be queued, the draft just written
// is removed again, so a second attempt does not leave a silent duplicate behind.
MatchScoutDraft createNewScout(MatchScoutLibrary& library, const Team& team, const QString& eventID,
                               const NewScoutInput& input, const std::optional<MatchScoutDocument>& videoRead,
                               const std::optional<QDateTime>& startDate);

} // namespace scoutlists
