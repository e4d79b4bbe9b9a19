// Hostile planner draft journals, read whenever a training's draft is opened: the first
// byte picks a whole journal (0), one change (1), a journal's lines after the header that
// continues the file (2), or change texts, one a line, that the target writes as a
// journal's lines (3); then come the draft file, a NUL byte and the journal or change.
// The journal's changes are the text of its lines up to the first damaged one, and are
// taken in as the storage does, up to the first that does not fit. A change either fails
// with a DecodeError or a runtime_error or gives a draft whose lists keep to their limit,
// whose own change from the draft before reads back to it, and whose file reads back to it.
#include "planner/data/PlannerDraft.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

std::optional<PlannerDraft> plannerJournalApply(const PlannerDraft& before, QByteArrayView change) {
    try {
        return PlannerDraftChange::apply(before, change);
    } catch (const coding::DecodeError&) {
    } catch (const std::runtime_error&) {
    }
    return std::nullopt;
}

void plannerJournalCheckChange(const PlannerDraft& before, const PlannerDraft& after) {
    if (after.undo.size() > PlannerDraftChange::listLimit || after.redo.size() > PlannerDraftChange::listLimit)
        std::abort();
    QByteArray again;
    QByteArray file;
    try {
        again = PlannerDraftChange::encode(before, after);
        file = FilePlannerDraftStorage::encode(after);
    } catch (const coding::EncodeError&) {
        return; // what cannot be written stays as the file it came from
    }
    if (again.contains('\n') || !(PlannerDraftChange::apply(before, again) == after))
        std::abort();
    if (!(coding::decode<PlannerDraft>(file, coding::file()) == after))
        std::abort();
}

// Reads the journal's changes and takes them in as the storage's load() does.
void plannerJournalTakeIn(QByteArrayView journal, QByteArrayView fileBytes, PlannerDraft draft) {
    const auto changes = FilePlannerDraftStorage::journalChanges(journal, fileBytes);
    if (!changes)
        return;
    // What was read is the header and the lines of exactly these changes.
    QByteArray read = FilePlannerDraftStorage::journalHeader(fileBytes);
    for (const QByteArray& change : *changes) {
        if (change.contains('\n'))
            std::abort();
        read += FilePlannerDraftStorage::journalLine(change);
    }
    if (!journal.startsWith(read))
        std::abort();
    for (const QByteArray& change : *changes) {
        const auto after = plannerJournalApply(draft, change);
        if (!after)
            break;
        plannerJournalCheckChange(draft, *after);
        draft = *after;
    }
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
    PlannerDraft draft;
    try {
        draft = coding::decode<PlannerDraft>(fileBytes, coding::file());
    } catch (const coding::DecodeError&) {
        return 0;
    }
    switch (data[0] % 4) {
    case 0:
        plannerJournalTakeIn(rest, fileBytes, draft);
        break;
    case 1:
        if (const auto after = plannerJournalApply(draft, rest))
            plannerJournalCheckChange(draft, *after);
        break;
    case 2:
        plannerJournalTakeIn(FilePlannerDraftStorage::journalHeader(fileBytes) + rest.toByteArray(), fileBytes,
                             draft);
        break;
    default: {
        QByteArray journal = FilePlannerDraftStorage::journalHeader(fileBytes);
        for (const QByteArray& change : rest.toByteArray().split('\n'))
            journal += FilePlannerDraftStorage::journalLine(change);
        plannerJournalTakeIn(journal, fileBytes, draft);
        break;
    }
    }
    return 0;
}
