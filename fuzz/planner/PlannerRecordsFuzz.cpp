// Hostile bytes into the court diagram, the planner's answers and the planner draft file,
// and the answers derived from them: a DecodeError is fine, anything else is a bug.
#include "planner/data/PlannerDraft.h"
#include "planner/diagram/CourtSpace.h"
#include "planner/diagram/DiagramEditing.h"

#include <cstddef>
#include <cstdint>

namespace {

// The same context serves reading and writing back. Both catches stay empty because a refusal to
// read or to write is an accepted end; any other exception escapes the target and the fuzzer
// reports it.
template <class T, class Use> void tryDecode(QByteArrayView bytes, coding::Context context, Use use) {
    try {
        const T value = coding::decode<T>(bytes, context);
        // The use comes before the encoding, so a value that cannot be written has still been
        // exercised.
        use(value);
        (void)coding::encode(value, context);
    } catch (const coding::DecodeError&) {
    } catch (const coding::EncodeError&) {
    }
}

void useDiagram(const DrillContent& content) {
    // The editing calls below change the diagram, while the decoded value is const and is encoded
    // after this returns, so they get a copy.
    DrillContent copy = content;
    (void)DiagramPlayback::duration(copy);
    (void)DiagramPlayback::phaseStartTimes(copy);
    (void)DiagramPlayback::frame(copy, 1.0, false);
    // The work per input stays bounded: of ten phases only 0 to 3 are walked. Edits stay in the
    // copy, so a later phase is met as the earlier passes left it.
    for (int i = 0; i < copy.phases.size() && i < 4; ++i) {
        for (const auto& path : copy.phases[i].movementPaths) {
            (void)path.displayLabel();
            (void)pathBend(path, copy.isHalfCourt());
            (void)curvePoints(path.points, 24);
        }
        if (!copy.phases[i].markers.isEmpty()) {
            const auto& m = copy.phases[i].markers.first();
            DiagramEditing::moveMarkers({{m.id, {0.5, 0.5}}}, i, copy);
            DiagramEditing::deleteMarker(DiagramEditing::crossPhaseKey(m), copy);
        }
    }
    // Comes last, so the path bends above are taken with the court mode that was decoded.
    setCourtMode(copy, QStringLiteral("HALF"));
}

void useBlocks(const QList<TrainingBlock>& blocks) {
    for (const auto& block : blocks) {
        useDiagram(block.drillContent);
        if (block.groups)
            (void)block.groups->label();
        for (const auto& a : block.playerAssignments)
            (void)a.isLooseFit();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    using namespace PlannerContracts;
    // Every decoder gets the whole input, without a selector byte, and a refusal by one does not
    // keep the next from running.
    tryDecode<DrillContent>(bytes, coding::wire(), useDiagram);
    tryDecode<Plan>(bytes, coding::wire(), [](const Plan& plan) {
        if (plan.plan)
            useBlocks(plan.plan->blocks);
    });
    tryDecode<CopiedBlock>(bytes, coding::wire(), [](const CopiedBlock& copied) { useBlocks({copied.block}); });
    tryDecode<Participants>(bytes, coding::wire(), [](const Participants&) {});
    tryDecode<Categories>(bytes, coding::wire(), [](const Categories& c) {
        for (const auto& category : c.categories)
            (void)qHash(category);
    });
    tryDecode<LibrarySearch>(bytes, coding::wire(), [](const LibrarySearch& search) {
        for (const auto& section : search.sections)
            for (const auto& drill : section.drills)
                useDiagram(drill.drillContent);
    });
    tryDecode<SavedDrill>(bytes, coding::wire(), [](const SavedDrill&) {});
    tryDecode<CreatedCategory>(bytes, coding::wire(), [](const CreatedCategory&) {});
    // The only decode here with the file context; the others read wire answers.
    tryDecode<PlannerDraft>(bytes, coding::file(), [](const PlannerDraft& draft) { useBlocks(draft.current.blocks); });
    return 0;
}
