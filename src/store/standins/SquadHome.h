#pragma once
// The squad home as far as the store reads it: the next training's event identifier,
// the rest kept whole. The gamification area replaces it with the typed record.
#include "store/standins/RawBody.h"

#include <optional>

struct SquadHome {
    struct NextTraining {
        QString id;
        bool operator==(const NextTraining&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &NextTraining::id));
    };

    std::optional<NextTraining> nextTraining;
    QJsonObject body;
    bool operator==(const SquadHome&) const = default;

    static SquadHome decode(coding::Reader& r) {
        auto home = standins::decodeObject<SquadHome>(r);
        home.nextTraining = r.opt<NextTraining>("nextTraining");
        return home;
    }
    void encode(coding::Writer& w) const { w.single(QJsonValue(body)); }
};
