// Onboarding diverts and member takeover.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

using namespace storesupport;

QCoro::Task<void> AppStore::enterOnboarding() {
    const auto identity = co_await apiGet<Identity>(QStringLiteral("auth/me"));
    setBootstrap(std::nullopt);
    setActiveTeam(std::nullopt);
    setOnboardingEmail(identity.user.email);
    setPhase(Phase::onboarding);
}

QCoro::Task<void> AppStore::loadMemberTakeover() {
    auto takeover = co_await apiGet<MemberTakeover>(QStringLiteral("auth/member-takeover"));
    setBootstrap(std::nullopt);
    setActiveTeam(std::nullopt);
    setMemberTakeover(std::move(takeover));
    setTakeoverError(std::nullopt);
    setPhase(Phase::confirmingMember);
}

QCoro::Task<void> AppStore::confirmMemberTakeover() {
    if (phase() != Phase::confirmingMember || !memberTakeover() || takeoverConfirming())
        co_return;
    setTakeoverConfirming(true);
    setTakeoverError(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await m_api->confirmMemberTakeover();
        co_await loadBootstrap();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        setMemberTakeover(std::nullopt);
    } else {
        handleSessionExpiry(failure);
        if (phase() == Phase::confirmingMember)
            setTakeoverError(isServerStatus(failure, 404)
                                 ? QStringLiteral("This player profile is no longer waiting for you. Ask your coach for an invite link.")
                                 : APIError::userMessage(failure));
    }
    setTakeoverConfirming(false);
}

QCoro::Task<void> AppStore::declineMemberTakeover() {
    if (phase() != Phase::confirmingMember || takeoverConfirming())
        co_return;
    co_await signOut();
}
