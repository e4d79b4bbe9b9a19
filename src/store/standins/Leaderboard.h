#pragma once
// The team's leaderboard as far as the store holds it (no value equality: every
// assignment is announced). The leagues area replaces it with the typed board.
#include "store/standins/RawBody.h"

struct Leaderboard {
    QJsonObject body;
    static Leaderboard decode(coding::Reader& r) { return standins::decodeObject<Leaderboard>(r); }
    void encode(coding::Writer& w) const { w.single(QJsonValue(body)); }
};
