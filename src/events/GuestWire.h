#pragma once
// The request and reply bodies of the guest operations: a guest's answer, the coach's
// reminder, a guest's share, a guest's position and a guest's sign-in link.
#include "base/coding/Coding.h"
#include "events/GuestEnums.h"
#include "events/GuestHome.h"
#include "events/GuestShare.h"
#include "records/PlayerQR.h"

#include <QString>
#include <optional>

namespace GuestWire {

// {"status": "YES"} or {"status": "NO"}.
struct AnswerBody {
    GuestAnswer status = GuestAnswer::yes;
    static constexpr auto coding = coding::fields(coding::field("status", &AnswerBody::status));
};

struct GuestAnswered {
    GuestInvitationState invitation;
    static constexpr auto coding = coding::fields(coding::field("invitation", &GuestAnswered::invitation));
};

struct Reminded {
    qint64 reminded = 0;
    static constexpr auto coding = coding::fields(coding::field("reminded", &Reminded::reminded));
};

struct GuestShareResult {
    GuestShare share;
    static constexpr auto coding = coding::fields(coding::field("share", &GuestShareResult::share));
};

// The position is always written: null clears it.
struct GuestPositionBody {
    std::optional<QString> position;
    static constexpr auto coding =
        coding::fields(coding::field("position", &GuestPositionBody::position).nullWhenAbsent());
};

struct Updated {
    struct Guest {
        std::optional<QString> position;
        static constexpr auto coding = coding::fields(coding::field("position", &Guest::position));
    };
    Guest guest;
    static constexpr auto coding = coding::fields(coding::field("guest", &Updated::guest));
};

struct LinkBody {
    bool shared = false;
    static constexpr auto coding = coding::fields(coding::field("shared", &LinkBody::shared));
};

struct GuestLinkIssued {
    PlayerQRInvitation guestLink;
    static constexpr auto coding = coding::fields(coding::field("guestLink", &GuestLinkIssued::guestLink));
};

} // namespace GuestWire
