#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QString>

// A guest a coach can pick for an event; identified by `id`.
struct PredefinedGuest {
    QString id;
    QString name;
    bool operator==(const PredefinedGuest&) const = default;
    static constexpr auto coding = coding::fields(coding::field("id", &PredefinedGuest::id),
                                                  coding::field("name", &PredefinedGuest::name));
};

namespace APIContracts {

// GET "events/{event}/guests": the guests a coach can pick.
struct PredefinedGuests {
    QList<PredefinedGuest> guests;
    bool operator==(const PredefinedGuests&) const = default;
    static constexpr auto coding = coding::fields(coding::field("guests", &PredefinedGuests::guests));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::PredefinedGuests);
