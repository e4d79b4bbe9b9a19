// Hostile report answers: every report record, the touch list and the counted scout
// decode or fail with a DecodeError, never crash; what decodes is used as the screens
// use it (formatters, sums, filters, cells) and writes again.
#include "reports/ReportCell.h"
#include "reports/ReportFrame.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportSentenceReport.h"
#include "reports/ReportZones.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace Report;

// Only the first decode may fail. Past it nothing catches a DecodeError, so a written value that
// does not read again ends the run, as does any exception from the use.
template <class T, class Use> void reportRecordsDecode(QByteArrayView bytes, Use use) {
    T value;
    try {
        value = coding::decode<T>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    // Under ordinary floating-point comparison a NaN differs from itself, so a decoded NaN in a
    // compared field would end the run here.
    if (!(value == value))
        std::abort();
    use(value);
    // The second reading is not compared with the first; it only has to succeed.
    try {
        (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
    } catch (const coding::EncodeError&) {
        // A number that is not finite cannot be written; reading it cannot produce one.
        std::abort();
    }
}

void useFrame(const Frame& frame) {
    (void)frame.countedMatches();
    (void)frame.matchesNeedingChoice();
    // The count is optional even for a match still being scouted, so the label is asked for only
    // when there is one.
    for (const Match& match : frame.matchesStillBeingScouted())
        if (match.counted)
            (void)match.counted->progressLabel();
    (void)dayFromText(frame.season.startsOn);
}

void useSkill(const SkillNumbers& numbers) {
    (void)efficiencyText(numbers.efficiency);
    (void)percentText(numbers.positiveRate);
    (void)numbers.count(ScoutQuality::error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    // Each report type tries the full input on its own, so a refusal by one leaves the rest to
    // run.
    reportRecordsDecode<BoxScore>(bytes, [](const BoxScore& r) {
        useFrame(r.frame);
        // The last call gets a difference that can fall below zero: 12 points with 15 point errors
        // gives -3.
        for (const auto& line : r.players) {
            (void)Cell::skill(ScoutSkill::attack, {}, {}, Cell::Person(line), line.name);
            (void)efficiencyText(line.numbers.attackEfficiency);
            (void)signedText(line.numbers.points - line.numbers.pointErrors);
        }
    });
    reportRecordsDecode<SkillReport>(bytes, [](const SkillReport& r) {
        useFrame(r.frame);
        useSkill(r.total);
    });
    reportRecordsDecode<SentenceReport>(bytes, [](const SentenceReport& r) { useSkill(r.total); });
    reportRecordsDecode<PointDifferential>(bytes, [](const PointDifferential& r) {
        for (const Points& column : r.columns) {
            (void)column.actionPoints();
            (void)column.errorPoints();
            (void)signedText(column.differential);
        }
    });
    reportRecordsDecode<SideOutReport>(bytes, [](const SideOutReport& r) {
        for (const RotationNumbers& line : r.rotations) {
            (void)line.id();
            (void)percentText(line.sideOutRate);
            (void)Cell::sideOut(line.rotation, false, Cell::Phase::sideOut, line.id());
        }
    });
    reportRecordsDecode<DefenseReport>(bytes, [](const DefenseReport& r) {
        // The zones come from the answer, so a cell is built for whatever zone value the decoder
        // let through, with one fixed outcome.
        for (const DefenseZoneLine& line : r.zones)
            (void)Cell::defense(line.zone, DefenseOutcome::dug);
    });
    reportRecordsDecode<ZoneMap>(bytes, [](const ZoneMap& r) {
        // Only the zones listed under end are used, and their cells are built for serves alone.
        for (const ZoneLine& line : r.end)
            (void)Cell::zone(ScoutSkill::serve, line.zone, true, true, std::nullopt);
    });
    reportRecordsDecode<TouchList>(bytes, [](const TouchList& r) {
        for (const auto& result : r.results)
            (void)result.reviewResult();
    });
    // Nothing is derived from these last two types, yet the equality check and the round trip
    // still run.
    reportRecordsDecode<CountedScout>(bytes, [](const CountedScout&) {});
    reportRecordsDecode<SeasonResult>(bytes, [](const SeasonResult&) {});
    return 0;
}
