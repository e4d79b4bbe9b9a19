/*
 * Holds the pool and the leaderboard as plain values that compare field by field and list their
 * coded keys in a `coding` table. The pool keeps two separate lists, full members and organization
 * guests, and settingPosition() changes a member by returning a new pool. guestAttendanceText()
 * takes bare numbers and does not depend on the types.
 */
#pragma once
// The coach's guest pool of the active team, and a guest's view of a team's leaderboard.
#include "records/PlayerQR.h"
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct GuestPoolMember {
    QString id;
    QString name;
    bool hasAccount = false;
    // Absent counts as false ("No app").
    std::optional<bool> hasApp;
    qint64 attendedTrainings = 0;
    // Optional, unlike attendedTrainings, so an absent count stays apart from zero;
    // guestAttendanceText() takes a plain number, so a caller has to settle the absent case first.
    std::optional<qint64> invitedTrainings;
    QDateTime addedAt;
    std::optional<PlayerQRInvitation> guestLink;
    std::optional<QString> position;
    std::optional<bool> emailUnsubscribed;
    // Compares the optionals as they are: an absent `hasApp` and a false one are unequal here,
    // though both read as "No app".
    bool operator==(const GuestPoolMember&) const = default;

    // Pairs each key with its member. A field added to the struct joins the comparison by itself,
    // but is coded only once it is listed here too.
    static constexpr auto coding = coding::fields(
        coding::field("id", &GuestPoolMember::id), coding::field("name", &GuestPoolMember::name),
        coding::field("hasAccount", &GuestPoolMember::hasAccount), coding::field("hasApp", &GuestPoolMember::hasApp),
        coding::field("attendedTrainings", &GuestPoolMember::attendedTrainings),
        coding::field("invitedTrainings", &GuestPoolMember::invitedTrainings),
        coding::field("addedAt", &GuestPoolMember::addedAt), coding::field("guestLink", &GuestPoolMember::guestLink),
        coding::field("position", &GuestPoolMember::position),
        coding::field("emailUnsubscribed", &GuestPoolMember::emailUnsubscribed));
};

struct GuestPool {
    // Has no position, and settingPosition() searches `guests` alone, so the identifier of an
    // organization guest changes nothing there unless a member shares it.
    struct OrganizationGuest {
        QString id;
        QString name;
        bool operator==(const OrganizationGuest&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &OrganizationGuest::id), coding::field("name", &OrganizationGuest::name));
    };

    QList<GuestPoolMember> guests;
    QList<OrganizationGuest> organizationGuests;
    bool operator==(const GuestPool&) const = default;

    // The pool with the first guest of that identifier given `position` (none clears it).
    GuestPool settingPosition(const std::optional<QString>& position, const QString& guestID) const;

    static constexpr auto coding = coding::fields(coding::field("guests", &GuestPool::guests),
                                                  coding::field("organizationGuests", &GuestPool::organizationGuests));
};

struct GuestLeaderboard {
    // Carries no rank of its own: its place in the list is the rank, so sorting or filtering the
    // list loses it.
    struct Entry {
        QString id;
        QString firstName;
        qint64 totalPoints = 0;
        // Independent of `isViewer`; a guest looking at the leaderboard can have both set.
        bool isGuest = false;
        bool isViewer = false;
        bool operator==(const Entry&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Entry::id), coding::field("firstName", &Entry::firstName),
            coding::field("totalPoints", &Entry::totalPoints), coding::field("isGuest", &Entry::isGuest),
            coding::field("isViewer", &Entry::isViewer));
    };

    // In ranking order as sent.
    QList<Entry> leaderboard;
    // Lists compare in order, so the same entries ranked differently make an unequal leaderboard.
    bool operator==(const GuestLeaderboard&) const = default;

    static constexpr auto coding = coding::fields(coding::field("leaderboard", &GuestLeaderboard::leaderboard));
};

// "came once", or "came 2 of 5 times" / "came 0 of 1 time" (the plural follows `invited`).
QString guestAttendanceText(qint64 attended, qint64 invited);
