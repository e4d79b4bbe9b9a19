#pragma once
// The enumerations of guest invitations that travel on the wire. No fallback case:
// any other text fails the whole reply.
#include "base/coding/Coding.h"

#include <array>

// How an invitation reaches a person.
enum class GuestChannel { push, email, whatsApp };

template <>
struct coding::Enum<GuestChannel> {
    static constexpr std::array cases{std::pair{GuestChannel::push, "PUSH"}, std::pair{GuestChannel::email, "EMAIL"},
                                      std::pair{GuestChannel::whatsApp, "WHATSAPP"}};
};

// Where an invited guest stands.
enum class GuestInviteeStatus { invited, going, waitlisted, declined, maybe };

template <>
struct coding::Enum<GuestInviteeStatus> {
    static constexpr std::array cases{std::pair{GuestInviteeStatus::invited, "INVITED"},
                                      std::pair{GuestInviteeStatus::going, "GOING"},
                                      std::pair{GuestInviteeStatus::waitlisted, "WAITLISTED"},
                                      std::pair{GuestInviteeStatus::declined, "DECLINED"},
                                      std::pair{GuestInviteeStatus::maybe, "MAYBE"}};
};

// The guest's answer to an invitation.
enum class GuestAnswer { yes, no };

template <>
struct coding::Enum<GuestAnswer> {
    static constexpr std::array cases{std::pair{GuestAnswer::yes, "YES"}, std::pair{GuestAnswer::no, "NO"}};
};
