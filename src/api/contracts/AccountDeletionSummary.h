/*
 * Holds the decoded answer that tells a person what goes with their account: teams, open fines,
 * club and the addresses on file. The nested types each carry their own field table, and the outer
 * table refers to them through its members, so decoding the summary decodes them too. Equality is
 * memberwise throughout, and TeamRef can also serve as a hash key.
 */
#pragma once
#include "base/coding/Coding.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// What deleting the account would touch (GET "account"), shown before confirmation.
struct AccountDeletionSummary {
    struct TeamRef {
        QString id;
        QString name;
        bool operator==(const TeamRef&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &TeamRef::id), coding::field("name", &TeamRef::name));
    };

    struct Organization {
        QString name;
        bool isSoleAdmin = false;
        bool operator==(const Organization&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("name", &Organization::name),
                           coding::field("isSoleAdmin", &Organization::isSoleAdmin));
    };

    struct OpenFine {
        QString teamId;
        QString teamName;
        // A whole number of cents, so 12.50 is held as 1250 with no rounding; it means nothing
        // without `currency`, and fines in different currencies can't be added up.
        qint64 amountCents = 0;
        QString currency;
        bool operator==(const OpenFine&) const = default;
        static constexpr auto coding = coding::fields(coding::field("teamId", &OpenFine::teamId),
                                                      coding::field("teamName", &OpenFine::teamName),
                                                      coding::field("amountCents", &OpenFine::amountCents),
                                                      coding::field("currency", &OpenFine::currency));
    };

    std::optional<QString> email;
    std::optional<QString> serviceEmail;
    bool canConfirmByEmail = false;
    QList<TeamRef> soleCoachTeams;
    QList<OpenFine> openFines;
    // Empty when the answer names no club, which differs from a club where `isSoleAdmin` is false.
    std::optional<Organization> organization;

    bool operator==(const AccountDeletionSummary&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("email", &AccountDeletionSummary::email),
                       coding::field("serviceEmail", &AccountDeletionSummary::serviceEmail),
                       coding::field("canConfirmByEmail", &AccountDeletionSummary::canConfirmByEmail),
                       coding::field("soleCoachTeams", &AccountDeletionSummary::soleCoachTeams),
                       coding::field("openFines", &AccountDeletionSummary::openFines),
                       coding::field("organization", &AccountDeletionSummary::organization));
};
// Pairs with the BC_CODING_INSTANTIATE line for this type in ContractCoding.cpp.
BC_CODING_EXTERN(AccountDeletionSummary);

// Feeds `id`, then `name`.
inline size_t qHash(const AccountDeletionSummary::TeamRef& team, size_t seed = 0) {
    // Must use no field that operator== ignores: equal values have to hash alike, or QSet and
    // QHash lookups miss. Two teams sharing an id but not a name count as different keys.
    return qHashMulti(seed, team.id, team.name);
}
