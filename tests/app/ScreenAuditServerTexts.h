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
ServerTexts serverTexts(devbackend::DevBackend& backend, qsizetype fromRequest);

} // namespace screenaudit
