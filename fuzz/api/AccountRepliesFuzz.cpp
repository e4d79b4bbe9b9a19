// Hostile bytes into the account and link replies: the web sign-in inspection, a player QR
// or claim link landing, the claimed place, the e-mail, takeover and claim answers, the
// session tokens (also the keyring item), the sign-in service's session, failure and
// configuration, an error reply, the deletion summary, the takeover offer, notification and
// language preferences, a notification's route, the first team's creation and a push
// registration. The first byte picks the reply, the rest is the body. A DecodeError (or the
// APIError of an error reply) is fine; anything else is a bug, and what decodes writes again
// and reads. Each reply is the client's own type.
#include "../FuzzRoundTrip.h"
#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "api/MobileAPI.h"
#include "api/Notifications.h"
#include "api/SessionTokens.h"
#include "api/SupabaseAuth.h"
#include "api/WebSignIn.h"
#include "api/contracts/Account.h"
#include "api/contracts/AccountReplies.h"
#include "api/contracts/AccountDeletionSummary.h"
#include "api/contracts/RequestBodies.h"
#include "records/PlayerQR.h"

#include <cstddef>
#include <cstdint>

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
        fuzzsupport::roundTrip<AccountReplies::WithAccount>(body); // a QR claim, a takeover, the bootstrap's account
        break;
    case 3:
        fuzzsupport::roundTrip<AccountReplies::Identified>(body); // a claim link, "auth/me" of the session check
        break;
    case 4:
        fuzzsupport::roundTrip<AccountReplies::EmailRequested>(body);
        break;
    case 5:
        fuzzsupport::roundTrip<AccountReplies::EmailVerified>(body);
        break;
    case 6:
        fuzzsupport::roundTrip<AccountReplies::Email>(body);
        break;
    case 7:
        fuzzsupport::roundTrip<AccountReplies::CalendarFeed>(body);
        break;
    case 8:
        fuzzsupport::roundTrip<AccountReplies::Identity>(body);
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
        fuzzsupport::roundTrip<AccountReplies::TeamCreated>(body);
        break;
    default:
        fuzzsupport::roundTrip<AccountReplies::PushRegistration>(body);
        break;
    }
    return 0;
}
