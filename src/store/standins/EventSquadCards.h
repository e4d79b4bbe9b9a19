#pragma once
// The squad-card play of one event as far as the store holds it: stored whole.
// The gamification area replaces it with the typed record.
#include "store/standins/RawBody.h"

struct EventSquadCards {
    QJsonObject body;
    bool operator==(const EventSquadCards&) const = default;
    static EventSquadCards decode(coding::Reader& r) { return standins::decodeObject<EventSquadCards>(r); }
    void encode(coding::Writer& w) const { w.single(QJsonValue(body)); }
};
