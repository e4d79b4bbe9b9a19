// A coach's sign-in e-mail of an unclaimed player, and the coach's texts of the server's
// e-mail refusals.
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include "api/contracts/RequestBodies.h"
#include "base/async/Cancellation.h"

using namespace storesupport;

// Saves or clears the sign-in address of an unclaimed player and words the server's refusals for
// the coach. saveMemberEmail checks member and address locally, then hands runRosterWrite two
// steps: a PATCH and the edit of the stored member. The steps share one answer object, filled by
// the first and read by the second. A failure of that run passes through memberEmailError, which
// rewords four server codes and returns other errors as they came.
std::exception_ptr AppStore::memberEmailError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        if (!apiError.isServer())
            return error;
        const QString& code = apiError.code();
        if (code == u"EmailAlreadyRegistered")
            return std::make_exception_ptr(APIError::server(
                409, QStringLiteral("This email already belongs to another account. Invite them with their Player QR "
                                    "or an invite link instead.")));
        if (code == u"InvalidEmail")
            return std::make_exception_ptr(APIError::server(400, QStringLiteral("Enter a valid email address.")));
        if (code == u"MemberEmailNotEditable")
            return std::make_exception_ptr(
                APIError::server(409, QStringLiteral("Only unclaimed players can get a sign-in email.")));
        if (code == u"ClaimLinkEmailPending")
            return std::make_exception_ptr(APIError::server(
                409, QStringLiteral("An invite link is waiting for its email to be confirmed. Revoke or replace the "
                                    "link to change the email.")));
        return error;
    } catch (...) {
        return error;
    }
}

QCoro::Task<void> AppStore::saveMemberEmail(QString memberID, std::optional<QString> email) {
    std::optional<QString> normalised;
    if (email && !email->trimmed().isEmpty())
        normalised = email->trimmed();
    const QString path = rosterMemberPath(memberID);
    const auto member = rosterMember(memberID);
    // The refusals from here to the busy check are thrown outside the try, so they reach the
    // caller without passing memberEmailError.
    if (!member->isUnclaimedPlayer())
        throw APIError::accessDenied();
    if (normalised && !isValidEmail(*normalised))
        throw APIError::server(400, QStringLiteral("Enter a valid email address."));
    const QString busy = QStringLiteral("A change to this member is already in progress.");
    if (rosterWrites().contains(memberID))
        throw APIError::server(409, busy);
    // Shared ownership, because both lambdas copy the pointer and the body has to survive the wait
    // between them.
    auto answer = std::make_shared<MemberEmailBody>();
    const std::function<QCoro::Task<void>()> request = [this, path, normalised, answer]() -> QCoro::Task<void> {
        if (!m_api)
            throw CancelledError();
        // The local copy keeps the client alive while the request is suspended, even if m_api is
        // replaced meanwhile.
        std::shared_ptr<MobileAPI> api = m_api;
        const QString method = QStringLiteral("PATCH");
        const MemberEmailBody body{normalised};
        *answer = co_await guarded(api->requestWith<MemberEmailBody>(path, method, body));
    };
    const std::function<QCoro::Task<void>()> apply = [this, memberID, answer]() -> QCoro::Task<void> {
        // Stores the address the server answered with, not the typed one, so apply depends on
        // request having filled answer.
        editRosterMember(memberID, [&](TeamMember& m) { m.user.email = answer->email; });
        co_return;
    };
    try {
        co_await guarded(runRosterWrite(memberID, busy, request, apply));
    } catch (...) {
        std::rethrow_exception(memberEmailError(std::current_exception()));
    }
}
