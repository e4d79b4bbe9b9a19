// Hostile bytes into the account and link replies: the web sign-in inspection, a player QR
// or claim link landing, the claimed place, the e-mail, takeover and claim answers, the
// session tokens (also the keyring item), the sign-in service's session, failure and
// configuration, an error reply, the deletion summary, the takeover offer, notification and
// language preferences, a notification's route, the first team's creation and a push
// registration. The first byte picks the reply, the rest is the body. A DecodeError (or the
// APIError of an error reply) is fine; anything else is a bug, and what decodes writes again
// and reads. Replies the client reads through a small wrapper of its own are mirrored here,
// field for field.
#include "../FuzzRoundTrip.h"
#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "api/MobileAPI.h"
#include "api/Notifications.h"
#include "api/SessionTokens.h"
#include "api/SupabaseAuth.h"
#include "api/WebSignIn.h"
#include "api/contracts/Account.h"
#include "api/contracts/AccountDeletionSummary.h"
#include "api/contracts/RequestBodies.h"
#include "records/PlayerQR.h"

#include <cstddef>
#include <cstdint>

namespace {

struct AccountReplyUser {
    Account user;
    static constexpr auto coding = coding::fields(coding::field("user", &AccountReplyUser::user));
};
struct AccountReplyUserID {
    struct User {
        QString id;
        static constexpr auto coding = coding::fields(coding::field("id", &User::id));
    };
    User user;
    static constexpr auto coding = coding::fields(coding::field("user", &AccountReplyUserID::user));
};
struct AccountReplyRequested {
    QString pendingEmail;
    static constexpr auto coding = coding::fields(coding::field("pendingEmail", &AccountReplyRequested::pendingEmail));
};
struct AccountReplyVerified {
    struct Tokens {
        QString accessToken;
        QString refreshToken;
        static constexpr auto coding = coding::fields(coding::field("accessToken", &Tokens::accessToken),
                                                      coding::field("refreshToken", &Tokens::refreshToken));
    };
    Tokens tokens;
    static constexpr auto coding = coding::fields(coding::field("tokens", &AccountReplyVerified::tokens));
};
struct AccountReplyEmail {
    QString email;
    static constexpr auto coding = coding::fields(coding::field("email", &AccountReplyEmail::email));
};
struct AccountReplyFeed {
    QString path;
    static constexpr auto coding = coding::fields(coding::field("path", &AccountReplyFeed::path));
};
// "auth/me" as the store reads it: only the e-mail address.
struct AccountReplyIdentity {
    struct User {
        std::optional<QString> email;
        static constexpr auto coding = coding::fields(coding::field("email", &User::email));
    };
    User user;
    static constexpr auto coding = coding::fields(coding::field("user", &AccountReplyIdentity::user));
};

// The answers of creating the first team and of registering for push notifications.
struct AccountReplyCreated {
    QString organizationId;
    QString teamId;
    static constexpr auto coding = coding::fields(coding::field("organizationId", &AccountReplyCreated::organizationId),
                                                  coding::field("teamId", &AccountReplyCreated::teamId));
};
struct AccountReplyRegistration {
    bool registered = false;
    static constexpr auto coding = coding::fields(coding::field("registered", &AccountReplyRegistration::registered));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 22) {
    case 0:
        fuzzsupport::roundTrip<WebSignIn::Inspection>(body);
        break;
    case 1:
        fuzzsupport::roundTrip<PlayerQRLanding>(body);
        break;
    case 2:
        fuzzsupport::roundTrip<AccountReplyUser>(body); // a QR claim, a takeover, the bootstrap's account
        break;
    case 3:
        fuzzsupport::roundTrip<AccountReplyUserID>(body); // a claim link, "auth/me" of the session check
        break;
    case 4:
        fuzzsupport::roundTrip<AccountReplyRequested>(body);
        break;
    case 5:
        fuzzsupport::roundTrip<AccountReplyVerified>(body);
        break;
    case 6:
        fuzzsupport::roundTrip<AccountReplyEmail>(body);
        break;
    case 7:
        fuzzsupport::roundTrip<AccountReplyFeed>(body);
        break;
    case 8:
        fuzzsupport::roundTrip<AccountReplyIdentity>(body);
        break;
    case 9: {
        SessionTokens tokens;
        try {
            tokens = coding::decode<SessionTokens>(body, coding::file());
        } catch (const coding::DecodeError&) {
            break;
        }
        (void)coding::decode<SessionTokens>(coding::encode(tokens, coding::file()), coding::file());
        break;
    }
    case 10:
        try {
            (void)coding::decode<SupabaseAuth::Session>(body, coding::wire());
        } catch (const coding::DecodeError&) {
        }
        break;
    case 11:
        try {
            (void)coding::decode<SupabaseAuth::Failure>(body, coding::wire());
        } catch (const coding::DecodeError&) {
        }
        break;
    case 12:
        fuzzsupport::roundTrip<SupabaseAuth::Configuration>(body);
        break;
    case 13:
        try {
            MobileAPI::validate(body.toByteArray(), 400 + data[0] % 100);
        } catch (const APIError& error) {
            (void)APIError::userMessage(std::current_exception());
        }
        break;
    case 14:
        fuzzsupport::roundTrip<AccountDeletionSummary>(body);
        break;
    case 15:
        fuzzsupport::roundTrip<MemberTakeover>(body);
        break;
    case 16:
        fuzzsupport::roundTrip<NotificationPreferences>(body);
        break;
    case 17:
        fuzzsupport::roundTrip<LanguagePreference>(body);
        break;
    case 18:
        fuzzsupport::roundTrip<NotificationRoute>(body);
        break;
    case 19:
        fuzzsupport::roundTrip<PendingPlayerQRClaim>(body);
        break;
    case 20:
        fuzzsupport::roundTrip<AccountReplyCreated>(body);
        break;
    default:
        fuzzsupport::roundTrip<AccountReplyRegistration>(body);
        break;
    }
    return 0;
}
