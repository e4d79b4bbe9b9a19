#pragma once
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// Access to one event's local videos: the server confirmed, at `verifiedAt`, that the
// account may act as coach of the event's team.
struct LocalVideoGrant {
    QString accountID;
    QString teamID;
    QString eventID;
    QString eventTitle;
    QDateTime verifiedAt;

    // How long after the confirmation a grant opens local material.
    static constexpr std::chrono::seconds freshnessWindow{86400};

    // A confirmation within this time of the stored one keeps the stored grant as it is: every
    // start confirms each listed event again, and restamping them would rewrite the keyring item
    // on every start. The window then runs from a confirmation at most this much older.
    static constexpr std::chrono::seconds renewalInterval{3600};

    QString id() const { return accountID + u':' + teamID + u':' + eventID; }

    // Fresh for `sessionAccountID` at `now`: same account, not dated in the future and
    // confirmed less than the window ago (exactly the window is stale).
    bool isFresh(const std::optional<QString>& sessionAccountID, const QDateTime& now) const;

    bool operator==(const LocalVideoGrant&) const = default;

    static constexpr auto coding = coding::fields(coding::field("accountID", &LocalVideoGrant::accountID),
                                                  coding::field("teamID", &LocalVideoGrant::teamID),
                                                  coding::field("eventID", &LocalVideoGrant::eventID),
                                                  coding::field("eventTitle", &LocalVideoGrant::eventTitle),
                                                  coding::field("verifiedAt", &LocalVideoGrant::verifiedAt));
};

// The grants and the account they are bound to; one item per backend server.
struct LocalVideoAccessState {
    std::optional<QString> sessionAccountID;
    QList<LocalVideoGrant> grants;

    bool operator==(const LocalVideoAccessState&) const = default;

    // Kept with the file date form (seconds since 2001-01-01Z).
    static constexpr auto coding =
        coding::fields(coding::field("sessionAccountID", &LocalVideoAccessState::sessionAccountID),
                       coding::field("grants", &LocalVideoAccessState::grants));
};
