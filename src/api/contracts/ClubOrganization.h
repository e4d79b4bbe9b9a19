#pragma once
#include "base/coding/Coding.h"

#include <QString>

// The club an account belongs to, as the bootstrap names it. The rest of `Club` (the
// club administration's model) joins this struct when club administration lands.
struct Club {
    struct Organization {
        QString id;
        QString name;
        bool operator==(const Organization&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &Organization::id),
                                                      coding::field("name", &Organization::name));
    };
};
