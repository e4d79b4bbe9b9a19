#pragma once
#include "records/EventPositions.h"
#include "records/TeamMember.h"
#include "api/contracts/Attendee.h"
#include "scouting/ScoutRosterEntry.h"
#include <QMap>
#include <QSet>
#include <exception>

// One person a coach may put on a new scout's roster.
struct ScoutRosterCandidate {
    // Why a candidate cannot become a roster entry; the payload is the number.
    struct Failure : std::exception {
        enum class Kind { invalidNumber, duplicateNumber };
        Kind kind = Kind::invalidNumber;
        qint64 number = 0;

        Failure(Kind k, qint64 n) : kind(k), number(n) {}
        static Failure invalidNumber(qint64 n) { return {Kind::invalidNumber, n}; }
        static Failure duplicateNumber(qint64 n) { return {Kind::duplicateNumber, n}; }
        bool operator==(const Failure& o) const { return kind == o.kind && number == o.number; }
        const char* what() const noexcept override;
    };

    QString userID;
    QString name;
    std::optional<qint64> jersey; // none: not on the roster
    bool isGuest = false;
    bool isCoach = false;
    std::optional<QString> position;

    bool operator==(const ScoutRosterCandidate&) const = default;

    // Active players and coaches, then guests who answered going or maybe,
    // each person once, sorted by name as a file browser sorts.
    static QList<ScoutRosterCandidate> candidates(const QList<TeamMember>& members,
                                                  const QList<Attendee>& attendees,
                                                  const QMap<QString, EventPositions>& positions);

    // The roster entry of a numbered candidate; `usedNumbers` gains the number.
    // A failure leaves `usedNumbers` as it was.
    std::optional<ScoutRosterEntry> rosterEntry(QSet<qint64>& usedNumbers) const;
};

// The opponent named in a match title ("… vs Ridge Hawks"), else the trimmed
// title; none for a blank title.
std::optional<QString> opponentName(const QString& eventTitle);
