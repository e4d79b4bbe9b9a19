#pragma once
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The signed-in person, as the bootstrap and the account requests answer it ("user").
struct Account {
    QString id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> image;
    std::optional<QString> organizationId;
    // "ADMIN" marks a club administrator, whom the coach checks treat as coach of every team.
    std::optional<QString> role;
    bool isCoach = false;
    std::optional<QDateTime> emailVerified;
    std::optional<QString> pendingEmail;

    bool operator==(const Account&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &Account::id), coding::field("name", &Account::name),
        coding::field("email", &Account::email), coding::field("image", &Account::image),
        coding::field("organizationId", &Account::organizationId), coding::field("role", &Account::role),
        coding::field("isCoach", &Account::isCoach), coding::field("emailVerified", &Account::emailVerified),
        coding::field("pendingEmail", &Account::pendingEmail));
};
