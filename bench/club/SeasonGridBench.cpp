// The hall planner's season grid for a club of 20 halls (two sections each) and 600 weekly
// hall times: building the grid, laying it out and painting it offscreen, against its floor,
// the same texts and shapes drawn with plain QPainter calls at places worked out in the
// floor's own loop over the plan (hour labels and lines, a header per weekday, each hall
// section's name, each hall time's fill, team and times, each free hour's dashed outline and
// texts, the rounded frame), into an image of the same size. Before the runs one frame of
// each is compared (SameFrame.h): a floor that draws otherwise fails the program. Panels
// keep the texts they lay out for the process, so the grid is measured twice: warm (the texts
// kept from the last round, as the second panel a user opens) and cold (dropped before each
// panel, as the first). Both sides run in one loop so the ratios ("grid/floor") come from the
// same machine state; they are the numbers to read.
#include "club/desktop/DesktopHallGridPanel.h"
#include "design/BCPaint.h"

#include <benchmark/benchmark.h>

#include "../SameFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kHalls = 20;
constexpr int kSlots = 600;
constexpr int kWidth = 1100;

HallTimes seasonPlan() {
    HallTimes plan;
    plan.canEdit = true;
    for (int t = 0; t < 12; ++t)
        plan.teams << HallTimes::Team{QStringLiteral("t%1").arg(t), QStringLiteral("Team %1").arg(t), HallTimes::Colour(t % 6)};
    for (int h = 0; h < kHalls; ++h)
        plan.halls << HallTimes::Hall{QStringLiteral("h%1").arg(h), QStringLiteral("Hall %1").arg(h), std::nullopt,
                                      {{QStringLiteral("h%1-a").arg(h), QStringLiteral("A")},
                                       {QStringLiteral("h%1-b").arg(h), QStringLiteral("B")}}};
    // Five evening times in each of 40 sections on three weekdays: 600 hall times.
    for (int i = 0; i < kSlots; ++i) {
        const int section = i % (kHalls * 2);
        const int weekday = 1 + (i / (kHalls * 2)) % 3 * 2;
        const int hour = 16 + (i / (kHalls * 2 * 3)) % 5;
        HallTimes::Slot slot;
        slot.id = QStringLiteral("s%1").arg(i);
        slot.hallId = QStringLiteral("h%1").arg(section / 2);
        slot.hallSectionId = QStringLiteral("h%1-%2").arg(section / 2).arg(section % 2 ? "b" : "a");
        slot.teamId = QStringLiteral("t%1").arg(i % 12);
        slot.weekday = weekday;
        slot.startTime = HallGrid::timeText(hour * 60);
        slot.endTime = HallGrid::timeText(hour * 60 + 50);
        slot.seasonStartsOn = QStringLiteral("2025-08-01");
        slot.seasonEndsOn = QStringLiteral("2026-07-31");
        plan.hallSlots << slot;
    }
    return plan;
}

// The floor: the panel's texts and shapes with plain QPainter calls, everything worked out
// here from the plan: days Monday first, a lane per hall section with hall times that day,
// the hours from the earliest start to the latest end (at least 16:00 to 22:00), and the
// free stretches of an hour or more between hall times.
QImage plainGrid(const HallTimes& plan, int width, double labelWidth) {
    namespace C = BC::Desktop::Colors;
    const auto scheme = BCColorScheme::light;
    const QColor window = C::window.resolve(scheme), pane = C::pane.resolve(scheme);
    const QColor separator = C::separator.resolve(scheme), text = C::text.resolve(scheme);
    const QColor secondary = C::textSecondary.resolve(scheme), tertiary = C::textTertiary.resolve(scheme);
    const QFont caption = BC::Typography::caption();
    QFont captionBold = caption;
    captionBold.setWeight(QFont::DemiBold);
    const QFont callout = BC::Typography::callout();
    QFont calloutBold = callout;
    calloutBold.setWeight(QFont::DemiBold);
    const double lane = DesktopHallGridPanel::laneHeight();

    qint64 first = 960, last = 1320;
    for (const HallTimes::Slot& slot : plan.hallSlots) {
        first = std::min(first, HallGrid::minutes(slot.startTime) / 60 * 60);
        last = std::max(last, (HallGrid::minutes(slot.endTime) + 59) / 60 * 60);
    }
    const double timeWidth = width - labelWidth;
    const auto x = [&](qint64 minute) { return labelWidth + timeWidth * double(minute - first) / double(last - first); };
    struct Lane {
        const HallTimes::Hall* hall;
        const HallTimes::Section* section;
        QList<const HallTimes::Slot*> times;
    };
    QList<std::pair<int, QList<Lane>>> days;
    double height = DesktopHallGridPanel::axisHeight();
    for (const int weekday : {1, 2, 3, 4, 5, 6, 0}) {
        QList<Lane> lanes;
        for (const HallTimes::Hall& hall : plan.halls)
            for (const HallTimes::Section& section : hall.sections) {
                Lane l{&hall, &section, {}};
                for (const HallTimes::Slot& slot : plan.hallSlots)
                    if (slot.weekday == weekday && slot.hallSectionId == section.id)
                        l.times << &slot;
                if (l.times.isEmpty())
                    continue;
                std::sort(l.times.begin(), l.times.end(),
                          [](const auto* a, const auto* b) { return a->startTime < b->startTime; });
                lanes << l;
            }
        if (lanes.isEmpty())
            continue;
        height += DesktopHallGridPanel::dayHeaderHeight() + double(lanes.size()) * (lane + 1);
        days.append({weekday, lanes});
    }

    QImage image(width, int(std::ceil(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(QApplication::palette().color(QPalette::Window)); // under the rounded frame, as a window is
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath frame = BC::roundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
    p.fillPath(frame, window);
    p.setClipPath(frame);
    // Two lines of text in a block: bold above the middle, regular below, 8 points in.
    const auto twoLines = [&](const QRectF& r, const QString& top, const QColor& topColor, const QString& bottom,
                              const QColor& bottomColor) {
        const QRectF inner = r.adjusted(8, 0, -8, 0);
        p.setFont(captionBold);
        p.setPen(topColor);
        p.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom, top);
        p.setFont(caption);
        p.setPen(bottomColor);
        p.drawText(inner.adjusted(0, inner.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, bottom);
    };
    const auto block = [&](qint64 start, qint64 end, double top) {
        return QRectF(x(start) + 3, top + 4, std::max(0.0, x(end) - x(start) - 6), lane - 8);
    };
    const QString dash = QString::fromUtf8("–");
    p.setFont(caption);
    p.setPen(secondary);
    for (qint64 hour = first; hour < last; hour += 60)
        p.drawText(QPointF(x(hour) + 4, 8 + QFontMetricsF(caption).ascent()), HallGrid::timeText(hour));
    double y = DesktopHallGridPanel::axisHeight();
    for (const auto& [weekday, lanes] : days) {
        const QRectF header(0, y, width, DesktopHallGridPanel::dayHeaderHeight());
        p.fillRect(header, pane);
        p.setPen(QPen(separator, 1));
        p.drawLine(header.topLeft(), header.topRight());
        p.setFont(captionBold);
        p.setPen(text);
        p.drawText(header.adjusted(12, 10, -12, -4), Qt::AlignLeft | Qt::AlignVCenter,
                   HallTimesText::weekdayName(weekday));
        y += header.height();
        for (const Lane& l : lanes) {
            p.fillRect(QRectF(0, y, width, 1), separator);
            y += 1;
            const QRectF label(12, y, labelWidth - 24, lane);
            p.setFont(calloutBold);
            p.setPen(text);
            p.drawText(label.adjusted(0, 0, 0, -lane / 2 + 1), Qt::AlignLeft | Qt::AlignBottom, l.hall->name);
            p.setFont(callout);
            p.setPen(secondary);
            p.drawText(label.adjusted(0, lane / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, l.section->name);
            p.setPen(QPen(separator, 0.5));
            for (qint64 hour = first; hour < last; hour += 60)
                p.drawLine(QPointF(x(hour), y), QPointF(x(hour), y + lane));
            qint64 free = first;
            const auto freeUntil = [&](qint64 until) {
                if (until - free < 60)
                    return;
                const QRectF r = block(free, until, y);
                QPen dashes(tertiary, 1.2);
                dashes.setDashPattern({4 / 1.2, 3 / 1.2});
                p.setPen(dashes);
                p.setBrush(Qt::NoBrush);
                p.drawPath(BC::roundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), 8));
                twoLines(r, QStringLiteral("Free"), text, HallGrid::timeText(free) + dash + HallGrid::timeText(until),
                         secondary);
            };
            for (const HallTimes::Slot* slot : l.times) {
                const qint64 start = HallGrid::minutes(slot->startTime);
                const qint64 end = HallGrid::minutes(slot->endTime);
                freeUntil(start);
                free = std::max(free, end);
                const auto team = plan.team(slot->teamId);
                const HallTimes::Colour colour = team ? team->colour : HallTimes::Colour::slate;
                const QRectF r = block(start, end, y);
                p.fillPath(BC::roundedRect(r, 8), HallTimesText::surface(colour).resolve(scheme));
                const QColor strong = HallTimesText::strong(colour).resolve(scheme);
                twoLines(r, team ? team->name : QStringLiteral("Team"), strong, slot->startTime + dash + slot->endTime,
                         strong);
            }
            freeUntil(last);
            y += lane;
        }
    }
    p.setClipping(false);
    p.setPen(QPen(separator, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    p.end();
    return image;
}

double g_warm = 0; // the last ratios, printed after the run
double g_cold = 0;

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

HallGrid::Period seasonPeriod() {
    return HallGrid::Period::season(QStringLiteral("2025-08-01"), QStringLiteral("2026-07-31"));
}

QImage gridFrame(const HallTimes& plan) {
    const HallGrid::Grid built = HallGrid::grid(plan.halls, plan.hallSlots, seasonPeriod(), plan.closures);
    DesktopHallGridPanel panel(plan, built, 150);
    panel.resize(kWidth, panel.heightForWidth(kWidth));
    return panel.grab().toImage();
}

// `cold`: the panel's kept texts dropped before each panel (not timed).
void seasonGridRounds(benchmark::State& state, bool cold, double& ratio) {
    const HallTimes plan = seasonPlan();
    double grid = 0;
    double floor = 0;
    for (auto _ : state) {
        if (cold)
            DesktopHallGridPanel::forgetKeptTexts();
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(gridFrame(plan));
        grid += seconds(timer);

        timer.restart();
        benchmark::DoNotOptimize(plainGrid(plan, kWidth, 150));
        floor += seconds(timer);
    }
    ratio = floor > 0 ? grid / floor : 0.0;
    state.counters["grid/floor"] = ratio;
    state.counters["grid ms"] = 1000 * grid / double(state.iterations());
    state.counters["floor ms"] = 1000 * floor / double(state.iterations());
}

void BM_SeasonGridPaint(benchmark::State& state) { seasonGridRounds(state, false, g_warm); }
BENCHMARK(BM_SeasonGridPaint)->Unit(benchmark::kMillisecond);

void BM_SeasonGridColdPaint(benchmark::State& state) { seasonGridRounds(state, true, g_cold); }
BENCHMARK(BM_SeasonGridColdPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const HallTimes plan = seasonPlan();
    const QImage frame = gridFrame(plan);
    const bool same = sameframe::check("season grid", frame, plainGrid(plan, kWidth, 150));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("season grid against its floor (%d halls, %d hall times): warm %.2f, cold %.2f\n", kHalls, kSlots,
                g_warm, g_cold);
    return same ? 0 : 1;
}
