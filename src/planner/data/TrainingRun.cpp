/*
 * Keeps the time left for each training block, lays a session's blocks out on the clock, and
 * derives the colour key and court framing used to draw drills. The clock holds no ticking state:
 * while it runs only a deadline is stored and callers pass in the present moment, and while it is
 * paused the seconds left sit in a hash by block id. Selecting or pausing turns the deadline back
 * into stored seconds before it is dropped. The schedule, the style lookup and the thumbnail frame
 * are plain calculations from their arguments.
 */
#include "planner/data/TrainingRun.h"

#include <algorithm>
#include <cmath>

// --- Run clock ------------------------------------------------------------------------

double TrainingRunClock::fullTime(const TrainingBlock& block) {
    // A block without a duration counts as 0 seconds, so toggle() will not start it.
    return double(block.durationMin.value_or(0) * 60);
}

double TrainingRunClock::remaining(const QDateTime& at) const {
    // While running, the answer comes from the deadline alone and stops at 0 once it has passed;
    // the stored seconds are stale until the next pause or selection.
    if (m_deadline) {
        const double seconds = double(at.msecsTo(*m_deadline)) / 1000.0;
        return std::isnan(seconds) || seconds < 0 ? 0 : seconds;
    }
    if (!m_blockID)
        return 0;
    return m_remaining.value(*m_blockID, 0);
}

void TrainingRunClock::select(const std::optional<TrainingBlock>& block, const QDateTime& now) {
    // The old block's time is saved before the deadline and id change, because remaining() reads
    // both. Selecting the running block again therefore pauses it with its time kept.
    if (m_blockID)
        m_remaining.insert(*m_blockID, remaining(now));
    m_deadline.reset();
    m_blockID = block ? std::optional<QString>(block->id) : std::nullopt;
    // Only a first selection gets the full time. Coming back to a block left with 90 seconds
    // resumes at 90, even if its duration was edited meanwhile.
    if (block && !m_remaining.contains(block->id))
        m_remaining.insert(block->id, fullTime(*block));
}

void TrainingRunClock::toggle(const QDateTime& now) {
    if (!m_blockID)
        return;
    if (!m_deadline) {
        const double left = remaining(now);
        // A block that has run down to 0 stays stopped until reset() refills it.
        if (left > 0)
            m_deadline = now.addMSecs(qint64(std::llround(left * 1000.0)));
        return;
    }
    // Must come before the deadline is cleared, or remaining() would hand back the value stored
    // before this run.
    m_remaining.insert(*m_blockID, remaining(now));
    m_deadline.reset();
}

// Stops the count whichever block is passed, and refills that block, which need not be the
// selected one.
void TrainingRunClock::reset(const std::optional<TrainingBlock>& block) {
    m_deadline.reset();
    if (block)
        m_remaining.insert(block->id, fullTime(*block));
}

// --- Schedule ---------------------------------------------------------------------------

TrainingSchedule TrainingSchedule::make(const QList<TrainingBlock>& blocks, const QDateTime& start,
                                        const QList<PlannerContracts::DrillCategory>& categories) {
    TrainingSchedule schedule;
    // Counted on UTC: the same instants, without asking the system's zone (a stat of the zone
    // file) at every block and again when each start is shown.
    QDateTime cursor = start.isValid() ? start.toUTC() : start;
    schedule.entries.reserve(blocks.size());
    for (const auto& block : blocks) {
        // A missing or non-positive duration takes no time, yet the block keeps its entry. From
        // 10:00, blocks of 15, none and 20 minutes start at 10:00, 10:15 and 10:15, and the end is
        // 10:35.
        const qint64 minutes = block.durationMin && *block.durationMin >= 1 ? *block.durationMin : 0;
        schedule.entries.append({block, cursor, minutes});
        cursor = cursor.addSecs(minutes * 60);
    }
    schedule.end = cursor;

    // With duplicate category ids the first one wins.
    QHash<QString, PlannerContracts::DrillCategory> byID;
    for (const auto& category : categories)
        if (!byID.contains(category.id))
            byID.insert(category.id, category);
    // A hash has no stable order, so this list keeps the shares in the order their focus first
    // appears.
    QList<QString> order;
    QHash<QString, qint64> totals;
    for (const auto& entry : schedule.entries) {
        if (entry.minutes == 0)
            continue;
        const auto& focus = entry.block.focusCategoryId;
        // Blocks with no focus and blocks whose focus is not among the categories fall under the
        // same key, and so into one share without a category.
        const QString key = focus && byID.contains(*focus) ? *focus : QString();
        if (!totals.contains(key))
            order.append(key);
        totals[key] += entry.minutes;
    }
    for (const auto& key : order)
        schedule.mix.append({key.isEmpty() ? std::nullopt : std::optional(byID.value(key)), totals.value(key)});
    return schedule;
}

// --- Focus styles and thumbnails ---------------------------------------------------------

FocusStyle focusStyle(const QString& key) {
    static const QList<std::pair<QString, FocusStyle>> table = {
        {QStringLiteral("part.warm-up"), FocusStyle::amber},      {QStringLiteral("part.cool-down"), FocusStyle::amber},
        {QStringLiteral("skill.serve"), FocusStyle::blue},        {QStringLiteral("skill.serve-receive"), FocusStyle::blue},
        {QStringLiteral("skill.set"), FocusStyle::violet},        {QStringLiteral("skill.free-ball"), FocusStyle::violet},
        {QStringLiteral("skill.attack"), FocusStyle::red},        {QStringLiteral("skill.block"), FocusStyle::red},
        {QStringLiteral("skill.defense"), FocusStyle::green},     {QStringLiteral("skill.transition"), FocusStyle::green},
    };
    for (const auto& [k, style] : table)
        if (k == key)
            return style;
    return FocusStyle::slate;
}

// Starts from the court with a 0.55 m margin and widens it so that each mark has 0.7 m around it.
DrillThumbnailFrame DrillThumbnailFrame::make(const DrillContent& content) {
    const bool half = content.isHalfCourt();
    const double length = half ? 9.0 : 18.0;
    double acrossLow = -0.55, acrossHigh = 9.55, alongLow = -0.55, alongHigh = length + 0.55;
    auto include = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        const double X = x * 9.0, Y = y * length;
        acrossLow = std::min(acrossLow, X - 0.7);
        acrossHigh = std::max(acrossHigh, X + 0.7);
        alongLow = std::min(alongLow, Y - 0.7);
        alongHigh = std::max(alongHigh, Y + 0.7);
    };
    // All phases count, so the frame stays the same whichever phase is drawn.
    for (const auto& phase : content.phases) {
        for (const auto& m : phase.markers)
            include(m.x, m.y);
        for (const auto& path : phase.movementPaths)
            for (const auto& p : path.points)
                include(p.x, p.y);
        for (const auto& stroke : phase.inkStrokes)
            for (const auto& p : stroke.points)
                include(p.x, p.y);
    }
    // Marks far outside cannot shrink the court without limit: the frame ends 3.7 m beyond its
    // lines.
    acrossLow = std::max(acrossLow, -3.7);
    acrossHigh = std::min(acrossHigh, 12.7);
    alongLow = std::max(alongLow, -3.7);
    alongHigh = std::min(alongHigh, length + 3.7);
    const double shift = half ? 9.0 : 0.0;
    // Width is mirrored, so low and high swap. A marker at x = 1.1 lies at 9.9 m, raises
    // acrossHigh to 10.6 and gives a widthMin of -1.6. A half court is shifted by 9 to run from
    // the net at 9 to 18.
    return {half, alongLow + shift, alongHigh + shift, 9.0 - acrossHigh, 9.0 - acrossLow};
}

DrillContent::Point DrillThumbnailFrame::point(DrillContent::Point lw, double width, double height) const {
    const double lengthSpan = lengthMax - lengthMin;
    const double widthSpan = widthMax - widthMin;
    // The tighter direction sets the scale, and the other is centred. A 19.1 by 10.1 m frame in 96
    // by 48 scales by about 4.75, leaving about 2.6 free on the left and right.
    const double scale = std::min(width / std::max(lengthSpan, 0.001), height / std::max(widthSpan, 0.001));
    return {scale * (lw.x - lengthMin) + (width - lengthSpan * scale) / 2,
            scale * (lw.y - widthMin) + (height - widthSpan * scale) / 2};
}
