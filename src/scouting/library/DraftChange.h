#pragma once
// One change of a draft as a small JSON text, for the draft's journal: the
// draft without its long lists, the action log as "keep the first k, then add
// these", and every exchanged document (queued copies, the server's versions)
// as taken unchanged from a document of the draft before, or as the change
// from one. A touch typed into a long scout gives a change of a few kilobytes,
// whatever the scout's length. Reading it back needs the same draft before.
#include "scouting/library/MatchScoutDraft.h"

#include <QByteArray>
#include <stdexcept>

namespace DraftChange {

struct Unusable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Compact JSON on one line (no raw line breaks).
QByteArray encode(const MatchScoutDraft& before, const MatchScoutDraft& after);
// `before` with `change` applied; throws Unusable or coding::DecodeError when
// the text does not fit `before` or is not a change.
MatchScoutDraft apply(const MatchScoutDraft& before, QByteArrayView change);

} // namespace DraftChange
