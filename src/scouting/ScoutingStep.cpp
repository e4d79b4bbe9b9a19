/*
 * Codes a step through a variant that has one empty, named struct for each enum case. Encoding
 * picks the alternative by its index, and decoding visits the alternative that was read and takes
 * the enum value from its type.
 */
#include "scouting/ScoutingStep.h"

namespace {
template <ScoutingStep::Case C, const char* Name> struct StepCase {
    static constexpr auto name = Name;
    static constexpr ScoutingStep::Case value = C;
    bool operator==(const StepCase&) const = default;
};
// Each name is an array of its own because a string literal can't be a template argument; a
// constant with static storage can.
constexpr char setupName[] = "setup";
constexpr char playerName[] = "player";
constexpr char qualityName[] = "quality";
constexpr char startZoneName[] = "startZone";
constexpr char endZoneName[] = "endZone";
constexpr char confirmName[] = "confirm";
using StepForm =
    std::variant<StepCase<ScoutingStep::setup, setupName>, StepCase<ScoutingStep::player, playerName>,
                 StepCase<ScoutingStep::quality, qualityName>,
                 StepCase<ScoutingStep::startZone, startZoneName>,
                 StepCase<ScoutingStep::endZone, endZoneName>, StepCase<ScoutingStep::confirm, confirmName>>;
} // namespace

ScoutingStep ScoutingStep::decode(coding::Reader& r) {
    return std::visit([](const auto& c) { return ScoutingStep(c.value); }, r.single<StepForm>());
}

void ScoutingStep::encode(coding::Writer& w) const {
    StepForm form;
    // The index given to emplace is the position in StepForm, so the two orders must change
    // together: endZone is the fifth alternative, index 4.
    switch (value) {
    case setup:
        form.emplace<0>();
        break;
    case player:
        form.emplace<1>();
        break;
    case quality:
        form.emplace<2>();
        break;
    case startZone:
        form.emplace<3>();
        break;
    case endZone:
        form.emplace<4>();
        break;
    case confirm:
        form.emplace<5>();
        break;
    }
    w.single(form);
}
