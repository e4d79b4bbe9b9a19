#pragma once
// The development backend's texts for the refresh check: what it holds that a person reads
// (names, titles, places, notes), in its world and in every area's own state, and a rename
// of one of them wherever it stands.
#include "ScreenAudit.h"

namespace devbackend {
class DevBackend;
}

namespace screenaudit {

// `backend` outlives what is returned; its answers are those to the loads it was asked for from
// its `fromRequest`th request on (the screen's since it opened), or to every load where none
// came since.
// `openedUntil`: the request the screen stood still at once it opened (its loads as it opened
// lie before it; -1: not known, no load is asked for again). `sessionAnswers`: the screen shows
// what the session loaded (the settings window's account): its answers are every load's.
ServerTexts serverTexts(devbackend::DevBackend& backend, qsizetype fromRequest, qsizetype openedUntil = -1,
                        bool sessionAnswers = false);

} // namespace screenaudit
