#pragma once
#include "api/contracts/Account.h"
#include "base/coding/Coding.h"

#include <QString>
#include <optional>

// The small answers of the account, sign-in and link requests, as the client reads them.
// One definition each, for the client and for the tests that feed them hostile bytes.
namespace AccountReplies {

// The smallest reading of a reply that names an account.
struct UserId {
    QString id;
    bool operator==(const UserId&) const = default;
    static constexpr auto coding = coding::fields(coding::field("id", &UserId::id));
};
// "auth/me" of the session check, and a claim link: the account's identifier only.
struct Identified {
    UserId user;
    bool operator==(const Identified&) const = default;
    static constexpr auto coding = coding::fields(coding::field("user", &Identified::user));
};
// "auth/me" as the store reads it: only the e-mail address.
struct Identity {
    struct User {
        // Read where the answer has it: it says whose teams the computer knew.
        std::optional<QString> id;
        std::optional<QString> email;
        bool operator==(const User&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &User::id), coding::field("email", &User::email));
    };
    User user;
    bool operator==(const Identity&) const = default;
    static constexpr auto coding = coding::fields(coding::field("user", &Identity::user));
};
// An answer with the whole account (a takeover, a player QR claim, the bootstrap as the QR
// claim's probe reads it); it must read, though it is not kept.
struct WithAccount {
    Account user;
    bool operator==(const WithAccount&) const = default;
    static constexpr auto coding = coding::fields(coding::field("user", &WithAccount::user));
};
struct CalendarFeed {
    QString path;
    bool operator==(const CalendarFeed&) const = default;
    static constexpr auto coding = coding::fields(coding::field("path", &CalendarFeed::path));
};
struct EmailRequested {
    QString pendingEmail;
    bool operator==(const EmailRequested&) const = default;
    static constexpr auto coding = coding::fields(coding::field("pendingEmail", &EmailRequested::pendingEmail));
};
struct EmailVerified {
    struct Tokens {
        QString accessToken;
        QString refreshToken;
        bool operator==(const Tokens&) const = default;
        static constexpr auto coding = coding::fields(coding::field("accessToken", &Tokens::accessToken),
                                                      coding::field("refreshToken", &Tokens::refreshToken));
    };
    Tokens tokens;
    bool operator==(const EmailVerified&) const = default;
    static constexpr auto coding = coding::fields(coding::field("tokens", &EmailVerified::tokens));
};
struct Email {
    QString email;
    bool operator==(const Email&) const = default;
    static constexpr auto coding = coding::fields(coding::field("email", &Email::email));
};
// The answer of creating the first team; only `teamId` is used.
struct TeamCreated {
    QString organizationId;
    QString teamId;
    bool operator==(const TeamCreated&) const = default;
    static constexpr auto coding = coding::fields(coding::field("organizationId", &TeamCreated::organizationId),
                                                  coding::field("teamId", &TeamCreated::teamId));
};
// The answer of a push registration; read for its shape only.
struct PushRegistration {
    bool registered = false;
    bool operator==(const PushRegistration&) const = default;
    static constexpr auto coding = coding::fields(coding::field("registered", &PushRegistration::registered));
};

} // namespace AccountReplies
