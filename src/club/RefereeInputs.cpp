/*
 * Reads and writes a refereed match and its role lines key by key. Cleaning happens only on the
 * way out, where title and hall are trimmed and a scorer loses its minimum level; decoding takes
 * the values as they come, so a decoded input need not equal the one that was encoded.
 */
#include "club/RefereeInputs.h"

RefereedMatchInput::Role RefereedMatchInput::Role::decode(coding::Reader& r) {
    Role line;
    line.dutyId = r.opt<QString>("id");
    line.role = r.req<RefereeDutyRole>("role");
    line.minLevel = r.opt<RefereeLicenceLevel>("minLevel");
    line.licenceId = r.opt<QString>("licenceId");
    return line;
}

void RefereedMatchInput::Role::encode(coding::Writer& w) const {
    w.optOrNull("id", dutyId);
    w.set("role", role);
    // A level chosen before the line became a scorer stays in the object but goes out as null.
    w.optOrNull("minLevel", role == RefereeDutyRole::scorer ? std::nullopt : minLevel);
    w.optOrNull("licenceId", licenceId);
}

RefereedMatchInput RefereedMatchInput::decode(coding::Reader& r) {
    RefereedMatchInput input;
    input.date = r.req<QString>("date");
    input.time = r.req<QString>("time");
    input.title = r.req<QString>("title");
    input.hall = r.opt<QString>("hall");
    input.eventId = r.opt<QString>("eventId");
    input.forTeamId = r.opt<QString>("forTeamId");
    input.duties = r.req<QList<Role>>("duties");
    return input;
}

void RefereedMatchInput::encode(coding::Writer& w) const {
    w.set("date", date);
    w.set("time", time);
    // Unlike a blank hall, which goes out as null, a title of spaces goes out as an empty text.
    w.set("title", title.trimmed());
    std::optional<QString> trimmedHall;
    if (hall && !hall->trimmed().isEmpty())
        trimmedHall = hall->trimmed();
    w.optOrNull("hall", trimmedHall);
    w.optOrNull("eventId", eventId);
    w.optOrNull("forTeamId", forTeamId);
    w.set("duties", duties);
}
