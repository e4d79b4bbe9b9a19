// Hostile draft journals, read at every start after a crash: the first byte picks a whole
// journal (0) or one change (1), then come the draft file, a NUL byte and the journal or
// change. The journal's changes that continue the file are taken in until one does not
// fit, as the store does; a change either fails with Unusable or a DecodeError or gives a
// draft whose own change from the draft before reads back to it, and which writes and reads.
#include "scouting/library/DraftChange.h"
#include "scouting/library/DraftJournal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::optional<MatchScoutDraft> draftJournalApply(const MatchScoutDraft& before, QByteArrayView change) {
    try {
        return DraftChange::apply(before, change);
    } catch (const DraftChange::Unusable&) {
    } catch (const coding::DecodeError&) {
    }
    return std::nullopt;
}

void draftJournalCheckChange(const MatchScoutDraft& before, const MatchScoutDraft& after) {
    QByteArray again;
    QByteArray file;
    try {
        again = DraftChange::encode(before, after);
        file = coding::encode(after, coding::file());
    } catch (const coding::EncodeError&) {
        return; // a non-finite engine setting cannot be written; the store keeps the file it has
    }
    if (again.contains('\n'))
        std::abort();
    if (!(DraftChange::apply(before, again) == after))
        std::abort();
    (void)coding::decode<MatchScoutDraft>(file, coding::file());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype split = input.indexOf('\0');
    if (split < 0)
        return 0;
    const QByteArrayView fileBytes = input.first(split);
    const QByteArrayView rest = input.sliced(split + 1);
    MatchScoutDraft draft;
    try {
        draft = coding::decode<MatchScoutDraft>(fileBytes, coding::file());
    } catch (const coding::DecodeError&) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        const auto changes = DraftJournal::changes(rest, DraftJournal::hashOf(fileBytes));
        if (!changes)
            return 0;
        for (const QByteArray& change : *changes) {
            if (change.contains('\n'))
                std::abort();
            const auto after = draftJournalApply(draft, change);
            if (!after)
                break;
            draft = *after;
        }
    } else if (const auto after = draftJournalApply(draft, rest)) {
        draftJournalCheckChange(draft, *after);
    }
    return 0;
}
