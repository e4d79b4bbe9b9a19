/*
 * Computes a draft's base revision and exchanged document afresh from its fields.
 */
#include "scouting/library/MatchScoutDraft.h"

qint64 MatchScoutDraft::baseRevision() const {
    // A set documentRevision of 0 still wins over the server copy's.
    if (documentRevision)
        return *documentRevision;
    if (sync && sync->server)
        return sync->server->revision;
    return 0;
}

MatchScoutDocument MatchScoutDraft::document() const {
    return MatchScoutDocument::build(record, startDate, competition, true);
}
