/*
 * Codes a section as id and name alone; decoding makes a fresh `key`, so a section read back is
 * unequal to the one written.
 */
#include "club/HallDrafts.h"

HallDraft::Section HallDraft::Section::decode(coding::Reader& r) {
    Section section;
    section.id = r.opt<QString>("id");
    section.name = r.req<QString>("name");
    return section;
}

void HallDraft::Section::encode(coding::Writer& w) const {
    w.opt("id", id);
    w.set("name", name);
}
