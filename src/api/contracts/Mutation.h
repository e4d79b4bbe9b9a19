#pragma once
#include "records/ResponseStatus.h"
#include "base/coding/Coding.h"

#include <QString>
#include <optional>

namespace APIContracts {

// Answer to saving an event response.
struct Mutation {
    struct Response {
        ResponseStatus status = ResponseStatus::going;
        std::optional<QString> reason;
        // The member whose answer it is: the signed-in account or the one a coach answered for.
        QString userId;

        bool operator==(const Response&) const = default;

        static constexpr auto coding = coding::fields(coding::field("status", &Response::status),
                                                      coding::field("reason", &Response::reason),
                                                      coding::field("userId", &Response::userId));
    };

    Response rsvp;

    bool operator==(const Mutation&) const = default;

    static constexpr auto coding = coding::fields(coding::field("rsvp", &Mutation::rsvp));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Mutation);
