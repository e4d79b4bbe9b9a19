// Hostile draft journals, read at every start after a crash: the first byte picks a whole
// journal (0), one change (1), a journal's lines after the header that continues the file
// (2), or change texts, one a line, that the target writes as a journal's lines (3); then
// come the draft file, a NUL byte and the journal or change. A journal is taken in as the
// store does, up to the first change that does not fit: the line ends it reports are
// those of its changes, and the journal cut back to what was taken in (as resume() does)
// and continued with a new line reads back as exactly those changes and the new one. A
// change either fails with Unusable or a DecodeError or gives a draft whose own change
// from the draft before reads back to it, and which writes and reads.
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

// The journal's changes and their line ends, and what is taken in of it: the cut that
// resume() makes keeps exactly the changes taken in, and a line after it is read next.
void draftJournalCheckJournal(QByteArrayView journal, const QByteArray& hash, const MatchScoutDraft& fileDraft) {
    QList<qsizetype> lineEnds;
    const auto changes = DraftJournal::changes(journal, hash, &lineEnds);
    const auto taken = DraftJournal::takeIn(journal, hash, fileDraft);
    if (changes.has_value() != taken.has_value())
        std::abort();
    if (!changes)
        return;
    if (lineEnds.size() != changes->size())
        std::abort();
    qsizetype at = DraftJournal::header(hash).size();
    for (qsizetype i = 0; i < changes->size(); ++i) {
        if (changes->at(i).contains('\n') || lineEnds[i] <= at || lineEnds[i] > journal.size() ||
            journal.sliced(at, lineEnds[i] - at) != DraftJournal::line(changes->at(i)))
            std::abort();
        at = lineEnds[i];
    }
    if (taken->replayed > changes->size() ||
        taken->keptLength != (taken->replayed == 0 ? DraftJournal::header(hash).size()
                                                   : lineEnds[taken->replayed - 1]))
        std::abort();
    QByteArray next;
    try {
        next = DraftChange::encode(taken->draft, taken->draft);
    } catch (const coding::EncodeError&) {
        return;
    }
    const QByteArray continued = journal.first(taken->keptLength).toByteArray() + DraftJournal::line(next);
    const auto again = DraftJournal::takeIn(continued, hash, fileDraft);
    if (!again || again->replayed != taken->replayed + 1 || again->keptLength != continued.size() ||
        !(again->draft == taken->draft))
        std::abort();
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
    const QByteArray hash = DraftJournal::hashOf(fileBytes);
    if (data[0] % 4 == 0) {
        draftJournalCheckJournal(rest, hash, draft);
    } else if (data[0] % 4 >= 2) {
        QByteArray journal = DraftJournal::header(hash);
        if (data[0] % 4 == 2)
            journal += rest.toByteArray();
        else
            for (const QByteArray& change : rest.toByteArray().split('\n'))
                journal += DraftJournal::line(change);
        draftJournalCheckJournal(journal, hash, draft);
    } else if (const auto after = draftJournalApply(draft, rest)) {
        draftJournalCheckChange(draft, *after);
    }
    return 0;
}
