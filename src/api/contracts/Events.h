#pragma once
#include "base/coding/Coding.h"
#include "records/Event.h"

#include <QList>
#include <optional>

namespace APIContracts {

// One page of events (GET "events?limit=50&dayStart=…[&cursor=…]"). The cursor is
// opaque: passed back unchanged, never parsed.
struct Events {
    QList<Event> events;
    std::optional<QString> nextCursor;

    bool operator==(const Events&) const = default;

    static constexpr auto coding = coding::fields(coding::field("events", &Events::events),
                                                  coding::field("nextCursor", &Events::nextCursor));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Events);
