// The arrow editor with a plan of 40 cards of 30 arrows each: the first paint of every
// card's editor, and one frame of dragging an arrow (the model's change and the court's
// repaint), each against its floor, the same pixels drawn with plain QPainter calls: the
// court, every shaft stroked with its width, round caps and dashes, its head and dot, the
// carried arrow's handles, each chip's icon and title and the limit line. Before the runs
// one frame of each is compared with its floor (SameFrame.h): a floor that draws less
// fails the program. Both sides run in one loop so the ratios ("editor/floor") come from
// the same machine state; they are the numbers to read.
#include "matches/ui/AttackDirectionChipStrip.h"
#include "matches/ui/AttackDirectionsCourt.h"
#include "matches/ui/AttackDirectionsEditor.h"
#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"

#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"
#include "../SameFrame.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <string>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kCards = 40;
constexpr int kArrows = 30;
constexpr int kSide = 360;

using Arrow = MatchPlan::AttackDirection;

QList<Arrow> cardArrows(int card) {
    QList<Arrow> arrows;
    for (int i = 0; i < kArrows; ++i) {
        const double t = double((i * 7 + card * 3) % 100) / 100;
        arrows << Arrow{QStringLiteral("a-%1-%2").arg(card).arg(i), {t, 0.1 + 0.02 * (i % 10)},
                        {1 - t, 0.6 + 0.01 * (i % 30)},
                        i == 0 ? Arrow::Emphasis::main : Arrow::Emphasis::secondary};
    }
    return arrows;
}

const std::vector<QList<Arrow>>& plan() {
    static const std::vector<QList<Arrow>> cards = [] {
        std::vector<QList<Arrow>> all;
        for (int c = 0; c < kCards; ++c)
            all.push_back(cardArrows(c));
        return all;
    }();
    return cards;
}

// The floor: the court and its arrows as the editor draws them (the court's fill, outline,
// attack line and net; each shaft stroked with its width, round caps and, for a secondary
// arrow, its dashes; each head and dot filled), with plain QPainter calls and nothing kept
// between frames, into a pixmap of the editor's size filled with the window's colour, as the
// editor's frame is. Under the court, each chip the chips' strip shows (its arrow icon and
// its title, wrapped as the chip wraps it, in the chip's ink, clipped to the strip) and the
// limit line in its own colour, where the editor has them.
struct PlainText {
    QRectF rect;
    QFont font;
    QString text;
    QColor colour;
    int flags = Qt::AlignCenter | Qt::TextWordWrap;
};

struct PlainChip {
    QRectF icon;
    QString systemImage;
    int iconPixels = 0;
    PlainText title;
    QRectF clip;
};

struct Floor {
    QSize size;
    QColor background;
    QPointF courtAt;
    QSize courtSize;
    QPointF courtOrigin; // in the court widget
    double side = 0;
    QList<PlainChip> chips;
    QList<PlainText> texts;
    QColor inset, line, ink, accent, surface;
};

// Where the editor of the first card put its court and texts, read once from a built editor.
const Floor& floorLayout() {
    static const Floor floor = [] {
        Floor f;
        AttackDirectionsEditor view(plan().front());
        view.resize(kSide, kSide + 160);
        (void)view.grab();
        f.size = view.size();
        f.courtAt = view.court()->mapTo(&view, view.court()->origin());
        f.side = view.court()->side();
        f.courtSize = view.court()->size();
        f.courtOrigin = view.court()->origin();
        f.background = view.palette().color(QPalette::Window);
        // The chips the strip's scroll area shows, as the strip tells their places and looks:
        // those past its right edge are not drawn. Each chip centres its icon and title
        // together in its body.
        const AttackDirectionChipStrip* strip = view.chips();
        const QAbstractScrollArea* scroll = nullptr;
        for (const QWidget* up = strip->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<const QAbstractScrollArea*>(up);
        const QRect shown = scroll ? QRect(scroll->viewport()->mapTo(&view, QPoint(0, 0)), scroll->viewport()->size())
                                   : view.rect();
        const QPoint stripAt = strip->mapTo(&view, QPoint(0, 0));
        for (const AttackDirectionChipStrip::Face& chip : strip->isVisibleTo(&view) ? strip->faces(true)
                                                                                   : QList<AttackDirectionChipStrip::Face>()) {
            if (!chip.frame.translated(stripAt).intersects(shown))
                continue;
            const QFont font = BCButtonStyle::labelFont(chip.size);
            const QRectF body = chip.body.translated(stripAt);
            const QRectF room = chip.titleRoom.translated(stripAt);
            const double side = BCIcon::boxSize(font.pixelSize());
            const double gap = BCButtonStyle::symbolSpacing(chip.size);
            const QSizeF title = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, room.width()), 1e6),
                                                                   Qt::TextWordWrap | Qt::AlignHCenter, chip.title).size();
            const double content = side + gap + title.width();
            const double left = body.center().x() - content / 2;
            PlainChip c;
            c.icon = QRectF(left, body.center().y() - side / 2, side, side);
            c.systemImage = chip.systemImage;
            c.iconPixels = font.pixelSize();
            c.title = PlainText{QRectF(left + side + gap, body.top(), content - side - gap, body.height()), font,
                                chip.title, BCButtonStyle::labelColor(chip.variant).resolve(BCColorScheme::light)};
            c.clip = QRectF(shown);
            f.chips << c;
        }
        for (const BCTextLabel* label : view.findChildren<BCTextLabel*>())
            if (label->isVisibleTo(&view) && !label->text().isEmpty())
                f.texts << PlainText{QRectF(label->mapTo(&view, QPoint(0, 0)), label->size()), label->font(),
                                     label->text(), label->resolvedColor(),
                                     int(label->alignment()) | Qt::TextWordWrap};
        const auto scheme = BCColorScheme::light;
        f.inset = BC::Colors::inset.resolve(scheme);
        f.line = BC::Colors::lineStrong.resolve(scheme);
        f.ink = BC::Colors::ink.resolve(scheme);
        f.accent = BC::Colors::accent.resolve(scheme);
        f.surface = BC::Colors::surface.resolve(scheme);
        return f;
    }();
    return floor;
}

// `selected`: the arrow with its two end handles (the one a drag carries).
void plainCourt(QPainter& painter, const Floor& f, const QList<Arrow>& arrows, int selected = -1) {
    const double side = f.side;
    const double u = side / 100;
    painter.save();
    painter.translate(f.courtAt);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF court = Arrow::courtRect(side);
    painter.setBrush(f.inset);
    painter.setPen(QPen(f.line, 0.8 * u));
    painter.drawRoundedRect(court, u, u);
    painter.setPen(QPen(f.line, 0.6 * u));
    const double attackLine = court.bottom() - court.height() / 3;
    painter.drawLine(QPointF(court.left(), attackLine), QPointF(court.right(), attackLine));
    QPen net(f.ink, 2 * u);
    net.setCapStyle(Qt::RoundCap);
    painter.setPen(net);
    painter.drawLine(QPointF(court.left() - 4 * u, court.bottom()), QPointF(court.right() + 4 * u, court.bottom()));
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        const Arrow& a = arrows[i];
        const bool main = a.emphasis == Arrow::Emphasis::main;
        const double width = (main ? 2.4 : 1.3) * u;
        const QPointF s = Arrow::viewPoint(a.from, side);
        const QPointF e = Arrow::viewPoint(a.to, side);
        const QPointF d = e - s;
        const double length = std::max(1.0, std::hypot(d.x(), d.y()));
        const QPointF n = d / length;
        const double h = std::min(0.6 * length, (main ? 6.5 : 4.8) * u);
        const QPointF base = e - n * h;
        QPen shaft(f.accent, width);
        shaft.setCapStyle(Qt::RoundCap);
        if (!main)
            shaft.setDashPattern({3.5 / 1.3, 2.5 / 1.3});
        painter.setPen(shaft);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(s, base);
        painter.setPen(Qt::NoPen);
        painter.setBrush(f.accent);
        const double w = 0.55 * h;
        const QPointF head[] = {e, QPointF(base.x() - n.y() * w, base.y() + n.x() * w),
                                QPointF(base.x() + n.y() * w, base.y() - n.x() * w)};
        painter.drawPolygon(head, 3);
        painter.drawEllipse(s, 0.9 * width, 0.9 * width);
        if (i == selected) {
            painter.setBrush(f.surface);
            painter.setPen(QPen(f.ink, std::max(0.8 * u, 1.5)));
            painter.drawEllipse(s, 3 * u, 3 * u);
            painter.drawEllipse(e, 3 * u, 3 * u);
        }
    }
    painter.restore();
}

QPixmap plainEditor(const QList<Arrow>& arrows) {
    const Floor& f = floorLayout();
    QPixmap pixmap(f.size);
    pixmap.fill(f.background);
    QPainter painter(&pixmap);
    plainCourt(painter, f, arrows);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PlainChip& c : f.chips) {
        painter.setClipRect(c.clip);
        BCIcon::paint(painter, c.icon, c.systemImage, c.title.colour, c.iconPixels);
        painter.setFont(c.title.font);
        painter.setPen(c.title.colour);
        painter.drawText(c.title.rect, c.title.flags, c.title.text);
    }
    painter.setClipping(false);
    for (const PlainText& t : f.texts) {
        painter.setFont(t.font);
        painter.setPen(t.colour);
        painter.drawText(t.rect, t.flags, t.text);
    }
    return pixmap;
}

QPixmap plainCourtFrame(const QList<Arrow>& arrows, int selected) {
    const Floor& f = floorLayout();
    QPixmap pixmap(f.courtSize);
    pixmap.fill(f.background);
    QPainter painter(&pixmap);
    Floor at = f;
    at.courtAt = f.courtOrigin;
    plainCourt(painter, at, arrows, selected);
    return pixmap;
}

// The plan with its sixth arrow carried from `grabbed` to `to`, moved by whole thousandths of
// the court as the editor moves it.
QList<Arrow> dragged(const QList<Arrow>& arrows, const QPointF& grabbed, const QPointF& to, double side) {
    const Arrow::Point from = AttackDirectionsEditorModel::courtPoint(grabbed, side);
    const Arrow::Point at = AttackDirectionsEditorModel::courtPoint(to, side);
    QList<Arrow> moved = arrows;
    moved[5] = arrows[5].moved(at.x - from.x, at.y - from.y);
    return moved;
}

// Every run's ratio with its number of iterations, printed after the runs: the repetitions
// share the largest count (the runs that find it have fewer).
std::vector<std::pair<benchmark::IterationCount, double>> g_firstPaint;
std::vector<std::pair<benchmark::IterationCount, double>> g_drag;

// "min / median / max" of the repetitions' ratios.
std::string spread(const std::vector<std::pair<benchmark::IterationCount, double>>& runs) {
    benchmark::IterationCount most = 0;
    for (const auto& run : runs)
        most = std::max(most, run.first);
    std::vector<double> kept;
    for (const auto& run : runs)
        if (run.first == most)
            kept.push_back(run.second);
    if (kept.empty())
        return "-";
    std::sort(kept.begin(), kept.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", kept.front(), kept[kept.size() / 2], kept.back());
    return text;
}

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

void BM_ArrowEditorFirstPaint(benchmark::State& state) {
    double editor = 0;
    double floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QList<Arrow>& arrows : plan()) {
            AttackDirectionsEditor view(arrows);
            view.resize(kSide, kSide + 160);
            benchmark::DoNotOptimize(view.grab());
        }
        editor += seconds(timer);
        timer.restart();
        for (const QList<Arrow>& arrows : plan())
            benchmark::DoNotOptimize(plainEditor(arrows));
        floor += seconds(timer);
    }
    const double firstPaint = floor > 0 ? editor / floor : 0.0;
    g_firstPaint.emplace_back(state.iterations(), firstPaint);
    state.counters["editor/floor"] = firstPaint;
    state.counters["editor ms per plan"] = 1000 * editor / double(state.iterations());
}
BENCHMARK(BM_ArrowEditorFirstPaint)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

void BM_ArrowEditorDragFrame(benchmark::State& state) {
    AttackDirectionsEditor view(plan().front());
    view.resize(kSide, kSide + 160);
    (void)view.grab();
    AttackDirectionsCourt* court = view.court();
    const double side = court->side();
    const QList<Arrow> arrows = plan().front();
    const QPointF grabbed = Arrow::viewPoint(
        Arrow::Point{(arrows[5].from.x + arrows[5].to.x) / 2, (arrows[5].from.y + arrows[5].to.y) / 2}, side);
    double editor = 0;
    double floor = 0;
    int frame = 0;
    for (auto _ : state) {
        const QPointF to = grabbed + QPointF(frame % 20, frame % 13);
        ++frame;
        QElapsedTimer timer;
        timer.start();
        view.pointerMoved(grabbed, to);
        benchmark::DoNotOptimize(court->grab());
        editor += seconds(timer);
        timer.restart();
        benchmark::DoNotOptimize(plainCourtFrame(dragged(arrows, grabbed, to, side), 5));
        floor += seconds(timer);
    }
    view.pointerReleased(grabbed);
    const double drag = floor > 0 ? editor / floor : 0.0;
    g_drag.emplace_back(state.iterations(), drag);
    state.counters["editor/floor"] = drag;
    state.counters["editor ms per frame"] = 1000 * editor / double(state.iterations());
}
BENCHMARK(BM_ArrowEditorDragFrame)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

} // namespace

// One frame of the first card's editor and of its floor, and of the court during a drag.
bool floorDrawsTheEditor() {
    AttackDirectionsEditor view(plan().front());
    view.resize(kSide, kSide + 160);
    const bool editor = sameframe::check("arrow editor first paint", view.grab().toImage(),
                                         plainEditor(plan().front()).toImage());
    const QList<Arrow> arrows = plan().front();
    AttackDirectionsCourt* court = view.court();
    const QPointF grabbed = Arrow::viewPoint(
        Arrow::Point{(arrows[5].from.x + arrows[5].to.x) / 2, (arrows[5].from.y + arrows[5].to.y) / 2}, court->side());
    const QPointF to = grabbed + QPointF(9, 7);
    view.pointerMoved(grabbed, to);
    const QImage draggedFrame = court->grab().toImage();
    const bool drag = sameframe::check("arrow editor drag frame", draggedFrame,
                                       plainCourtFrame(dragged(arrows, grabbed, to, court->side()), 5).toImage());
    view.pointerReleased(grabbed);
    return editor && drag;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool same = floorDrawsTheEditor();
    // Repetitions of at least two seconds each (RepeatedRuns.h): one run of a few rounds
    // swings by a fifth.
    if (!repeatedruns::initialize(argc, argv, 2.0, 5))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("arrow editor against its floor (%d cards of %d arrows), min / median / max: first paint %s, drag "
                "frame %s\n",
                kCards, kArrows, spread(g_firstPaint).c_str(), spread(g_drag).c_str());
    return same ? 0 : 1;
}
