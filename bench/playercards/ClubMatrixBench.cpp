// The club benchmark matrix with 40 rows and 8 groups: the first paint (built, laid out and
// painted into an image), then 100 keyboard moves, each moving the highlight, scrolling it
// into view and painting again; against the floor: the same pixels drawn with plain QPainter
// calls and the style's own scroll bars (clubmatrixfloor below), laid out and
// scrolled as the table lays out and scrolls, compared with a frame of the matrix before the
// runs and after the moves (SameFrame.h: a floor that draws otherwise fails the program).
// Both draw with the style, fonts and window palette the program installs.
// Read "paint/floor" and "moves/floor" ("paint_ms" and "floor_paint_ms" are the first paints
// alone), in the "_median" row: each figure is taken over repetitions, with their min and max
// beside it.
#include "playercards/ClubBenchmarkText.h"
#include "playercards/ClubBenchmarks.h"
#include "playercards/desktop/DesktopClubBenchmarkMatrix.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"
#include "../SameFrame.h"

#include <algorithm>
#include <cmath>

using ClubBenchmarks::Cell;
using ClubBenchmarks::Column;
using ClubBenchmarks::Group;
using ClubBenchmarks::Matrix;
using ClubBenchmarks::MatrixSection;
using ClubBenchmarks::Move;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;

namespace {

constexpr int kClubRows = 40;
constexpr int kClubGroups = 8;
constexpr int kClubMoves = 100;
constexpr int kPaintRounds = 10;

QList<Group> clubGroups() {
    QList<Group> groups;
    for (int g = 0; g < kClubGroups; ++g) {
        Group group;
        group.id = QStringLiteral("g%1").arg(g);
        group.name = QStringLiteral("Group %1").arg(g);
        group.teams = {{QStringLiteral("t%1").arg(g), QStringLiteral("Team %1").arg(g)}};
        for (int r = 0; r < kClubRows; ++r) {
            if ((r + g) % 5 == 0)
                continue; // some cells stay empty
            ClubBenchmarks::Benchmark b;
            b.id = QStringLiteral("b%1-%2").arg(g).arg(r);
            b.clubGroupId = group.id;
            b.name = QStringLiteral("Benchmark %1").arg(r);
            b.unit = r % 3 == 0 ? QString() : QStringLiteral("cm");
            b.section = PlayerCards::allSections[r % 3];
            b.floor = 10 + r;
            b.target = 40 + r + g;
            b.catalogKey = QStringLiteral("key-%1").arg(r);
            group.benchmarks.append(b);
        }
        groups.append(group);
    }
    return groups;
}

// ---- The floor: the matrix's pixels drawn with plain QPainter calls and the style's stock parts.
namespace clubmatrixfloor {

constexpr int kPadding = 12;

struct Fonts {
    QFont body = BC::Typography::body();
    QFont strong = bold(BC::Typography::body());
    QFont callout = BC::Typography::callout();
    QFont band = bold(BC::Typography::callout());
    QFont headline = BC::Typography::headline();
    QFontMetricsF bodyMetrics{body};
    QFontMetricsF strongMetrics{strong};
    QFontMetricsF calloutMetrics{callout};
    QFontMetricsF bandMetrics{band};
    QFontMetricsF headlineMetrics{headline};
    static QFont bold(QFont font) {
        font.setWeight(QFont::DemiBold);
        return font;
    }
};

// One line of the matrix: a section's band, or a benchmark's row with its cells' texts.
struct Line {
    bool band = false;
    QString title;
    Row row;
    QList<QStringList> texts;
};

// Where everything goes, worked out from the matrix and the fonts as the table fits itself.
struct Layout {
    Fonts fonts;
    QList<Line> lines;
    QList<Column> columns;
    QList<int> widths;
    QList<int> tops; // each line's top in the content
    int cellHeight = 40;
    int bandHeight = 30;
    int headerHeight = 56;
    int contentWidth = 0;
    int contentHeight = 0;
    int frame = 0;
    int extent = 0;
    QRect viewport; // in the widget
    QRect header;
    QPalette palette; // the one the environment gives every window
};

int ceilWidth(const QFontMetricsF& metrics, const QString& text) {
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

QStringList headerLines(const Column& column) {
    return {column.name, column.teamNames.isEmpty() ? QStringLiteral("No teams") : column.teamNames.join(QStringLiteral(", "))};
}

Layout layout(const Matrix& matrix, QSize size) {
    Layout l;
    l.columns = matrix.columns;
    for (const MatrixSection& section : matrix.sections) {
        l.lines.append({true, PlayerCards::title(section.section), {}, {}});
        for (const Row& row : section.rows) {
            Line line{false, {}, row, {}};
            for (const std::optional<Cell>& cell : row.cells)
                line.texts.append(cell ? QStringList{ClubBenchmarkText::bareValue(cell->benchmark.target, cell->benchmark.unit),
                                                     QStringLiteral("from ") +
                                                         ClubBenchmarkText::bareValue(cell->benchmark.floor, cell->benchmark.unit)}
                                       : QStringList{QStringLiteral("Not tracked")});
            l.lines.append(line);
        }
    }
    l.palette = BCEnvironment::palette(BCEnvironment::instance().colorScheme());
    const Fonts& f = l.fonts;
    const int bodyHeight = QFontMetrics(f.body).height();
    l.cellHeight = std::max(40, std::max(bodyHeight, QFontMetrics(f.strong).height()) + 16);
    l.bandHeight = std::max(30, QFontMetrics(f.band).height() + 12);
    l.headerHeight = std::max(56, 2 * std::max(QFontMetrics(f.headline).height(), QFontMetrics(f.callout).height()) + 12);
    l.widths.append(std::max(220, ceilWidth(f.bandMetrics, QStringLiteral("Benchmark")) + 2 * kPadding));
    for (const Column& column : l.columns) {
        const QStringList lines = headerLines(column);
        l.widths.append(std::max(170, std::max(ceilWidth(f.headlineMetrics, lines[0]), ceilWidth(f.calloutMetrics, lines[1])) + 2 * kPadding));
    }
    int top = 0;
    for (const Line& line : l.lines) {
        l.tops.append(top);
        top += line.band ? l.bandHeight : l.cellHeight;
        if (line.band)
            continue;
        int name = ceilWidth(f.strongMetrics, line.row.name);
        if (!line.row.unit.isEmpty())
            name += 4 + ceilWidth(f.bodyMetrics, line.row.unit);
        l.widths[0] = std::max(l.widths[0], name + 2 * kPadding);
        for (int c = 0; c < line.texts.size(); ++c) {
            const QStringList& parts = line.texts[c];
            const int width = parts.size() < 2 ? ceilWidth(f.bodyMetrics, parts[0])
                                                : ceilWidth(f.strongMetrics, parts[0]) + 4 +
                                                      (line.row.cells[c] && line.row.cells[c]->overridden ? 10 : 0) +
                                                      ceilWidth(f.bodyMetrics, parts[1]);
            l.widths[c + 1] = std::max(l.widths[c + 1], width + 2 * kPadding);
        }
    }
    l.contentHeight = top;
    for (int w : l.widths)
        l.contentWidth += w;
    QStyle* style = QApplication::style();
    l.frame = 0; // the matrix draws no frame, as no table does
    l.extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect inside = QRect(QPoint(0, 0), size).adjusted(l.frame, l.frame, -l.frame, -l.frame);
    l.header = QRect(inside.left(), inside.top(), inside.width() - l.extent, l.headerHeight);
    l.viewport = QRect(inside.left(), inside.top() + l.headerHeight, inside.width() - l.extent,
                       inside.height() - l.headerHeight - l.extent);
    return l;
}

// What the table's own scrolling does to bring a cell into view.
int revealed(int offset, int position, int length, int room, int most) {
    if (position - offset < 0 || length > room)
        offset = position;
    else if (position - offset + length > room)
        offset = position - room + length;
    return std::clamp(offset, 0, std::max(0, most));
}

// Draws `text` at `x` in the line, vertically centred.
void text(QPainter& p, int x, const QRect& line, const QString& text, const QFont& font, const QColor& colour) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(x, line.top(), std::max(line.right() + 1 - x, 0), line.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// The x after `text` drawn at `x`.
int after(int x, const QFontMetricsF& metrics, const QString& text) {
    return x + qRound(metrics.horizontalAdvance(text));
}

void scrollBar(QPainter& p, const QPalette& palette, const QRect& rect, Qt::Orientation orientation, int value,
               int maximum, int page) {
    QStyleOptionSlider option;
    option.rect = rect;
    option.palette = palette;
    option.palette.setCurrentColorGroup(QPalette::Inactive);
    option.state = QStyle::State_Enabled | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
    option.orientation = orientation;
    option.minimum = 0;
    option.maximum = maximum;
    option.sliderPosition = value;
    option.sliderValue = value;
    option.pageStep = page;
    option.singleStep = 1;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // Clipped to its rectangle as the scroll bar widget is.
    p.save();
    p.setClipRect(rect);
    p.translate(rect.topLeft());
    option.rect = QRect(QPoint(0, 0), rect.size());
    QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p);
    p.restore();
}

// The whole matrix scrolled to (x, y) with `highlight` ringed.
void paint(QImage& image, const Layout& l, QPoint scroll, const std::optional<Position>& highlight) {
    QStyle* style = QApplication::style();
    const QPalette& palette = l.palette;
    QPainter p(&image);
    const QRect whole = image.rect();
    p.fillRect(whole, palette.window());

    const QColor ink = BC::Desktop::Colors::text.resolve();
    const QColor secondary = BC::Desktop::Colors::textSecondary.resolve();
    const int rows = l.viewport.height();
    // The cells.
    p.save();
    p.setClipRect(l.viewport);
    p.fillRect(l.viewport, palette.brush(QPalette::Inactive, QPalette::Base));
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint origin = l.viewport.topLeft() - scroll;
    for (int i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        const int top = origin.y() + l.tops[i];
        const int height = line.band ? l.bandHeight : l.cellHeight;
        if (top + height <= l.viewport.top() || top >= l.viewport.top() + rows)
            continue;
        if (line.band) {
            const QRect rect(origin.x(), top, l.contentWidth, height);
            p.fillRect(rect, BC::Desktop::Colors::text.withOpacity(0.04).resolve());
            const QRect area = rect.adjusted(kPadding, 0, -kPadding, 0);
            text(p, area.left(), area, line.title, l.fonts.band, secondary);
            continue;
        }
        int left = origin.x();
        for (int c = 0; c < l.widths.size(); ++c) {
            const QRect rect(left, top, l.widths[c], height);
            left += l.widths[c];
            if (rect.right() < l.viewport.left() || rect.left() > l.viewport.right())
                continue;
            const QRect area = rect.adjusted(kPadding, 0, -kPadding, 0);
            if (c == 0) {
                text(p, area.left(), area, line.row.name, l.fonts.strong, ink);
                if (!line.row.unit.isEmpty())
                    text(p, after(area.left(), l.fonts.strongMetrics, line.row.name) + 4, area, line.row.unit, l.fonts.body,
                         secondary);
                continue;
            }
            if (highlight && highlight->rowKey == line.row.key && highlight->column == c - 1) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(rect).adjusted(3, 3, -3, -3), 8, 8);
                p.fillPath(shape, BC::Colors::accent.withOpacity(0.12).resolve());
                p.setPen(QPen(BC::Colors::accent.resolve(), 2));
                p.drawPath(shape);
            }
            const QStringList& parts = line.texts[c - 1];
            if (parts.size() < 2) {
                text(p, area.left(), area, parts[0], l.fonts.body, secondary);
                continue;
            }
            text(p, area.left(), area, parts[0], l.fonts.strong, ink);
            int x = after(area.left(), l.fonts.strongMetrics, parts[0]) + 4;
            if (line.row.cells[c - 1]->overridden) {
                p.setPen(Qt::NoPen);
                p.setBrush(BC::Colors::warning.resolve());
                p.drawEllipse(QRectF(x, area.center().y() - 3, 6, 6));
                x += 10;
            }
            text(p, x, area, parts[1], l.fonts.body, secondary);
        }
    }
    p.restore();
    // The group headers.
    p.save();
    p.setClipRect(l.header);
    int left = l.header.left() - scroll.x();
    for (int c = 0; c < l.widths.size(); ++c) {
        const QRect rect(left, l.header.top(), l.widths[c], l.headerHeight);
        left += l.widths[c];
        if (rect.right() < l.header.left() || rect.left() > l.header.right())
            continue;
        p.fillRect(rect, BC::Desktop::Colors::window.resolve());
        p.setPen(BC::Desktop::Colors::separator.resolve());
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        const QRect area = rect.adjusted(kPadding, 6, -kPadding, -6);
        if (c == 0) {
            text(p, area.left(), area, QStringLiteral("Benchmark"), l.fonts.band, secondary);
            continue;
        }
        const QStringList lines = headerLines(l.columns[c - 1]);
        text(p, area.left(), QRect(area.left(), area.top(), area.width(), area.height() / 2), lines[0], l.fonts.headline, ink);
        text(p, area.left(), QRect(area.left(), area.top() + area.height() / 2, area.width(), area.height() / 2), lines[1],
             l.fonts.callout, secondary);
    }
    p.restore();
    // The Benchmarks' column kept at its place while the groups scroll sideways, as the table's
    // band draws it: the header's section, the names (and the bands' titles) at the height the
    // rows are scrolled to, and the edge the scrolled cells pass under.
    const int kept = l.widths[0];
    if (scroll.x() > 0 && kept <= l.viewport.width() / 2) {
        const QRect band(l.viewport.left(), l.header.top(), kept + 1, l.viewport.bottom() + 1 - l.header.top());
        p.save();
        p.setClipRect(band);
        p.fillRect(band, palette.brush(QPalette::Inactive, QPalette::Base));
        p.setClipRect(QRect(band.left(), l.viewport.top(), kept, l.viewport.height()));
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < l.lines.size(); ++i) {
            const Line& line = l.lines[i];
            const int top = l.viewport.top() - scroll.y() + l.tops[i];
            const int height = line.band ? l.bandHeight : l.cellHeight;
            if (top + height <= l.viewport.top() || top >= l.viewport.top() + rows)
                continue;
            const QRect rect(band.left(), top, kept, height);
            const QRect area = rect.adjusted(kPadding, 0, -kPadding, 0);
            if (line.band) {
                p.fillRect(rect, BC::Desktop::Colors::text.withOpacity(0.04).resolve());
                text(p, area.left(), area, line.title, l.fonts.band, secondary);
                continue;
            }
            text(p, area.left(), area, line.row.name, l.fonts.strong, ink);
            if (!line.row.unit.isEmpty())
                text(p, after(area.left(), l.fonts.strongMetrics, line.row.name) + 4, area, line.row.unit, l.fonts.body,
                     secondary);
        }
        p.setClipRect(QRect(band.left(), l.header.top(), kept, l.headerHeight));
        const QRect section(band.left(), l.header.top(), kept, l.headerHeight);
        p.fillRect(section, BC::Desktop::Colors::window.resolve());
        p.setPen(BC::Desktop::Colors::separator.resolve());
        p.drawLine(section.bottomLeft(), section.bottomRight());
        const QRect sectionArea = section.adjusted(kPadding, 6, -kPadding, -6);
        text(p, sectionArea.left(), sectionArea, QStringLiteral("Benchmark"), l.fonts.band, secondary);
        p.setClipping(false);
        p.fillRect(QRect(band.right(), band.top(), 1, band.height()), BC::Desktop::Colors::separator.resolve());
        p.restore();
    }
    // The scroll bars and the corner between them.
    const QRect inside = whole.adjusted(l.frame, l.frame, -l.frame, -l.frame);
    scrollBar(p, palette, QRect(inside.left(), inside.bottom() + 1 - l.extent, inside.width() - l.extent, l.extent), Qt::Horizontal,
              scroll.x(), l.contentWidth - l.viewport.width(), l.viewport.width());
    scrollBar(p, palette, QRect(inside.right() + 1 - l.extent, inside.top(), l.extent, inside.height() - l.extent), Qt::Vertical,
              scroll.y(), l.contentHeight - l.viewport.height(), l.viewport.height());
    QStyleOption corner;
    corner.rect = QRect(inside.right() + 1 - l.extent, inside.bottom() + 1 - l.extent, l.extent, l.extent);
    corner.palette = palette;
    corner.state = QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &corner, &p);
}

// The cell a key moves to, scrolled into view as the table does.
QPoint reveal(const Layout& l, QPoint scroll, const Matrix& matrix, const Position& at) {
    int line = 0;
    while (line < l.lines.size() && (l.lines[line].band || l.lines[line].row.key != at.rowKey))
        ++line;
    if (line == l.lines.size())
        return scroll;
    int left = 0;
    for (int c = 0; c < at.column + 1; ++c)
        left += l.widths[c];
    (void)matrix;
    QPoint to(revealed(scroll.x(), left, l.widths[at.column + 1], l.viewport.width(), l.contentWidth - l.viewport.width()),
              revealed(scroll.y(), l.tops[line], l.cellHeight, l.viewport.height(), l.contentHeight - l.viewport.height()));
    // Then out from under the kept Benchmarks' column, as the table's band moves it.
    const int kept = l.widths[0];
    if (left - to.x() < kept)
        to.setX(std::max(0, to.x() - (kept - (left - to.x()))));
    return to;
}

} // namespace clubmatrixfloor

const int kClubKeys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right};

void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

struct Timed {
    qint64 paint = 0;
    qint64 moves = 0;
};

Timed runMatrix(const QList<Group>& groups, QImage& image, int moves = kClubMoves) {
    Timed timed;
    QElapsedTimer timer;
    timer.start();
    DesktopClubBenchmarkMatrix matrix;
    const Matrix model(groups, QString());
    matrix.setMatrix(model, QString());
    std::optional<Position> at = model.position(std::nullopt, Move::first);
    matrix.setHighlight(at, false);
    // What the screen does with a key: the next position, highlighted and scrolled to.
    matrix.keyHandler = [&](int key, Qt::KeyboardModifiers) {
        const Move move = key == Qt::Key_Down ? Move::down : key == Qt::Key_Right ? Move::right : Move::up;
        at = model.position(at, move);
        matrix.setHighlight(at, true);
        return true;
    };
    matrix.resize(1200, 700);
    image.fill(Qt::white);
    matrix.render(&image);
    timed.paint = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < moves; ++i) {
        press(&matrix, kClubKeys[i % 5]);
        matrix.render(&image);
    }
    timed.moves = timer.nsecsElapsed();
    return timed;
}

Timed runFloor(const QList<Group>& groups, QImage& image, int moves = kClubMoves) {
    Timed timed;
    QElapsedTimer timer;
    timer.start();
    const Matrix model(groups, QString());
    const clubmatrixfloor::Layout layout = clubmatrixfloor::layout(model, image.size());
    std::optional<Position> at = model.position(std::nullopt, Move::first);
    QPoint scroll(0, 0);
    clubmatrixfloor::paint(image, layout, scroll, at);
    timed.paint = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < moves; ++i) {
        const int key = kClubKeys[i % 5];
        at = model.position(at, key == Qt::Key_Down ? Move::down : key == Qt::Key_Right ? Move::right : Move::up);
        if (at)
            scroll = clubmatrixfloor::reveal(layout, scroll, model, *at);
        clubmatrixfloor::paint(image, layout, scroll, at);
    }
    timed.moves = timer.nsecsElapsed();
    return timed;
}

void BM_ClubMatrix(benchmark::State& state) {
    const QList<Group> groups = clubGroups();
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    Timed matrix;
    Timed floor;
    // One untimed round first: the fonts, glyph caches and style the first paint of the
    // process loads would otherwise all count against whichever table is painted first.
    runMatrix(groups, image);
    runFloor(groups, image);
    for (auto _ : state) {
        // A first paint is a fiftieth of the moves: it is timed over several rounds of its
        // own, each side in turn, so that one slow round does not make the ratio.
        for (int round = 0; round < kPaintRounds; ++round) {
            matrix.paint += runMatrix(groups, image, 0).paint;
            floor.paint += runFloor(groups, image, 0).paint;
        }
        matrix.moves += runMatrix(groups, image).moves;
        floor.moves += runFloor(groups, image).moves;
    }
    state.counters["paint/floor"] = floor.paint ? double(matrix.paint) / double(floor.paint) : 0;
    state.counters["moves/floor"] = floor.moves ? double(matrix.moves) / double(floor.moves) : 0;
    const double paints = double(state.iterations()) * kPaintRounds;
    state.counters["matrix_ms"] = (double(matrix.paint) / paints + double(matrix.moves) / double(state.iterations())) / 1e6;
    state.counters["paint_ms"] = double(matrix.paint) / 1e6 / paints;
    state.counters["floor_paint_ms"] = double(floor.paint) / 1e6 / paints;
}
BENCHMARK(BM_ClubMatrix)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

// One frame of the matrix and one of the floor, first painted and after every move.
bool floorDrawsTheMatrix() {
    const QList<Group> groups = clubGroups();
    QImage view(1200, 700, QImage::Format_ARGB32_Premultiplied);
    QImage floor(1200, 700, QImage::Format_ARGB32_Premultiplied);
    runMatrix(groups, view, 0);
    runFloor(groups, floor, 0);
    bool same = sameframe::check("club matrix", view, floor);
    runMatrix(groups, view);
    runFloor(groups, floor);
    return sameframe::check("club matrix after the moves", view, floor) && same;
}

} // namespace

constexpr double kRepeatedSeconds = 4.0;
constexpr int kRepetitions = 5;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's style, fonts and text size, as the running program has them: the matrix's
    // scroll bars and frame, and the floor's, are the application's style's.
    BCEnvironment::instance().install(app);
    const bool same = floorDrawsTheMatrix();
    // One round swings by a factor of three: the figures are the median of repetitions of
    // at least kRepeatedSeconds each (see RepeatedRuns.h; both counts were chosen by measurement).
    if (!repeatedruns::initialize(argc, argv, kRepeatedSeconds, kRepetitions))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
