#pragma once
// The team's fine board as far as the store holds it: stored whole, compared whole.
// The club area replaces it with the typed board.
#include "store/standins/RawBody.h"

struct FineBoard {
    QJsonObject body;
    bool operator==(const FineBoard&) const = default;
    static FineBoard decode(coding::Reader& r) { return standins::decodeObject<FineBoard>(r); }
    void encode(coding::Writer& w) const { w.single(QJsonValue(body)); }
};
