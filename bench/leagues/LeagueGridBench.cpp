// The desktop league screen's results grid and the league table of a 16-team league (a
// double round robin, half of it played), painted offscreen; and a matchday change (the
// grid's highlight moves, then it is painted again). The other side is the floor: the same
// pixels drawn with plain QPainter calls (floor16 below), compared with a frame of the view
// before the runs (SameFrame.h: a floor that draws otherwise fails the program), drawn
// whole for the first paint and the grid drawn again on the new matchday for the change.
// "grid/floor" is the ratio to read for each.
#include "club/leagues/ui/DesktopLeagueGrid.h"
#include "club/leagues/ui/LeagueComponents.h"
#include "design/BCAccessible.h"
#include "club/leagues/ui/LeagueTable.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <benchmark/benchmark.h>

#include "../SameFrame.h"

#include <QPainter>

#include <QApplication>
#include <QPixmap>
#include <chrono>

namespace {

// Must stay even: each round pairs all the teams, kTeams / 2 matches at a time.
constexpr int kTeams = 16;

const TeamLeague& league16() {
    static const TeamLeague league = [] {
        TeamLeague l;
        l.status = TeamLeague::Status::ready;
        l.link = TeamLeague::Link{"t0", "Team 0", "L", "League", std::nullopt, 2, 2, 3};
        QList<TeamLeague::Match> matches;
        const QDateTime start(QDate(2026, 9, 5), QTime(17, 0), Qt::UTC);
        // 30 rounds of 8 matches, 240 in all.
        for (int round = 0; round < 2 * (kTeams - 1); ++round)
            for (int pair = 0; pair < kTeams / 2; ++pair) {
                // The circle method: team 15 stays put while the others rotate modulo 15. Round 0
                // pairs 0 with 15, 1 with 14 and so on to 7 with 8; round 1 pairs 1 with 15, 2
                // with 0 and so on to 8 with 9.
                const int first = (round + pair) % (kTeams - 1);
                // kTeams - 1 is added before pair is taken away because % of a negative number is
                // negative in C++: round 0, pair 1 gives 14, not -1.
                const int second = pair == 0 ? kTeams - 1 : (round + kTeams - 1 - pair) % (kTeams - 1);
                // Rounds 15 to 29 repeat the pairings with the sides swapped, so every team hosts
                // every other once: 0 hosts 15 in round 0, and 15 hosts 0 in round 15.
                const int home = round < kTeams - 1 ? first : second;
                const int away = round < kTeams - 1 ? second : first;
                TeamLeague::Match m;
                m.id = QStringLiteral("m%1-%2").arg(round).arg(pair);
                m.matchday = round + 1;
                m.startsAt = start.addDays(7 * round);
                m.hasTime = true;
                m.home = {QStringLiteral("t%1").arg(home), QStringLiteral("Volley Club %1").arg(home), {}};
                m.away = {QStringLiteral("t%1").arg(away), QStringLiteral("Volley Club %1").arg(away), {}};
                // Matchdays 1 to 15 get a result and 16 to 30 stay without one, so the grid has
                // both kinds of cell to paint.
                if (round < kTeams - 1)
                    m.result = TeamLeague::Match::Result{3, qint64(pair % 3), {"25:20", "25:22", "25:18"}};
                matches << m;
            }
        l.matches = matches;
        for (int i = 0; i < kTeams; ++i) {
            TeamLeague::Row row;
            row.rank = i + 1;
            row.team = {QStringLiteral("t%1").arg(i), QStringLiteral("Volley Club %1").arg(i), {}};
            // Points come from the rank, 60 down to 15, and not from the match results above.
            row.points = 60 - 3 * i;
            row.isOwn = i == 0;
            l.table << row;
        }
        return l;
    }();
    return league;
}

// The floor: the grid and the table drawn with plain QPainter calls into pixmaps of their
// sizes. The grid from the league: its frame, each team's badge over its column and name
// before its row, each cell's fill, highlight and text in its tone. The table at the places a
// built table put its texts, rules and rank badges, read once: the surface, the own team's
// line, each rule (dashed between zones), each badge's zone fill and figure, and each text.
namespace floor16 {
// These have to agree with the grid widget's own layout; a differing number moves the floor's
// pixels and the frame comparison in floorDrawsTheLeague sees it.
constexpr int kPadding = 12, kSpacing = 3, kNameWidth = 150, kHeaderHeight = 24;

QFont headerFont() {
    QFont caption = BC::Typography::caption();
    caption.setBold(true);
    return caption;
}
QFont resultFont(bool bold) {
    QFont callout = BC::Typography::callout();
    callout.setWeight(bold ? QFont::Bold : QFont::Medium);
    return callout;
}

// Headers, cells, cell size and painting are all worked out again on every call, so all of it
// counts in the floor's time.
QPixmap grid(qint64 matchday) {
    using Cell = DesktopResultsGrid::Cell;
    const auto scheme = BCColorScheme::light;
    const auto headers = DesktopResultsGrid::headers(league16(), std::nullopt);
    const auto cells = DesktopResultsGrid::cells(league16(), std::nullopt, matchday);
    // Starts at the minimum size PaintedGrid passes to the widget and only grows, each dimension
    // by itself, to the largest text plus 8. One size serves every cell: a text 50 wide makes them
    // all 58 wide.
    QSize cell(46, 34);
    const auto fit = [&cell](const QFont& font, const QString& text) {
        const QFontMetrics metrics(font);
        cell = cell.expandedTo(QSize(metrics.horizontalAdvance(text) + 8, metrics.height() + 8));
    };
    for (const auto& h : headers)
        fit(headerFont(), h.badge);
    // Each text is measured in the font the drawing loop below picks for it, so the two choices
    // must change together. Diagonal cells draw no text and are not measured.
    for (const auto& line : cells)
        for (const Cell& c : line)
            if (c.kind == Cell::Kind::match && (c.fill == Cell::Fill::won || c.fill == Cell::Fill::lost))
                fit(resultFont(c.bold), c.text);
            else if (c.kind != Cell::Kind::diagonal)
                fit(BC::Typography::caption(), c.text);
    const int headerHeight = std::max(kHeaderHeight, QFontMetrics(headerFont()).height() + 8);
    const int n = int(headers.size());
    // Each column and row brings its own spacing in front, as in `at`. With 16 teams, 46 by 34
    // cells and a header 24 high this is 24 + 150 + 16 * 49 = 958 by 24 + 24 + 16 * 37 = 640.
    const QSize size(2 * kPadding + kNameWidth + n * (cell.width() + kSpacing),
                     2 * kPadding + headerHeight + n * (cell.height() + kSpacing));
    const auto at = [&](int r, int c) {
        return QRect(kPadding + kNameWidth + kSpacing + c * (cell.width() + kSpacing),
                     kPadding + headerHeight + kSpacing + r * (cell.height() + kSpacing), cell.width(), cell.height());
    };
    QPixmap pixmap(size);
    // The window's colour stays visible in the corners outside the rounded frame.
    pixmap.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = BC::Colors::ink.resolve(scheme);
    p.setPen(QPen(BC::Colors::line.resolve(scheme), 1));
    p.setBrush(BC::Colors::surface.resolve(scheme));
    // The half-pixel inset puts the 1 wide outline on whole pixels; on the edge itself
    // antialiasing would spread it over two and cut the outer half off.
    p.drawPath(BC::roundedRect(QRectF(QRect(QPoint(0, 0), size)).adjusted(0.5, 0.5, -0.5, -0.5), 12));
    p.setFont(headerFont());
    for (int c = 0; c < n; ++c) {
        p.setPen((headers[c].own ? BC::Colors::accent : BC::Colors::muted).resolve(scheme));
        p.drawText(QRect(at(0, c).x(), kPadding, cell.width(), headerHeight), Qt::AlignCenter, headers[c].badge);
    }
    for (int r = 0; r < cells.size(); ++r) {
        QFont nameFont = BC::Typography::body();
        nameFont.setWeight(headers[r].own ? QFont::DemiBold : QFont::Normal);
        p.setFont(nameFont);
        p.setPen(headers[r].own ? BC::Colors::accent.resolve(scheme) : ink);
        const QRect name = QRect(kPadding, at(r, 0).y(), kNameWidth, cell.height()).adjusted(6, 0, -6, 0);
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(headers[r].name, Qt::ElideRight, name.width()));
        for (int c = 0; c < cells[r].size(); ++c) {
            const Cell& one = cells[r][c];
            const QRectF box(at(r, c));
            // Stays invalid for Fill::none, which is how the step below knows to paint no
            // background.
            QColor fill;
            QColor tinted = ink;
            switch (one.fill) {
            case Cell::Fill::own: tinted.setAlphaF(0.08); fill = tinted; break;
            case Cell::Fill::won: fill = BC::Colors::successSurface.resolve(scheme); break;
            case Cell::Fill::lost: fill = BC::Colors::dangerSurface.resolve(scheme); break;
            case Cell::Fill::open: tinted.setAlphaF(0.03); fill = tinted; break;
            case Cell::Fill::none: break;
            }
            // Applies to the cell's fill, highlight and text alike. It is set back to 1 after the
            // cell, or the next row's name would be drawn with the last cell's opacity.
            p.setOpacity(one.opacity);
            if (fill.isValid()) {
                p.setPen(Qt::NoPen);
                p.setBrush(fill);
                p.drawPath(BC::roundedRect(box, 6));
            }
            if (one.border == Cell::Border::highlight) {
                p.setPen(QPen(BC::Colors::actionSolid.resolve(scheme), 2));
                p.setBrush(Qt::NoBrush);
                // A 2 wide pen reaches 1 to each side of its path, so the inset of 1 keeps the
                // stroke inside the cell, and radius 5 there follows the fill's radius of 6.
                p.drawPath(BC::roundedRect(box.adjusted(1, 1, -1, -1), 5));
            }
            if (one.kind == Cell::Kind::unscheduled) {
                p.setFont(BC::Typography::caption());
                p.setPen(BC::Colors::subtle.resolve(scheme));
                p.drawText(box, Qt::AlignCenter, one.text);
            } else if (one.kind == Cell::Kind::match) {
                const bool result = one.fill == Cell::Fill::won || one.fill == Cell::Fill::lost;
                p.setFont(result ? resultFont(one.bold) : BC::Typography::caption());
                p.setPen((result ? (one.fill == Cell::Fill::won ? BC::Colors::success : BC::Colors::danger)
                                 : BC::Colors::muted)
                             .resolve(scheme));
                p.drawText(box, Qt::AlignCenter, one.text);
            }
            p.setOpacity(1);
        }
    }
    return pixmap;
}

struct Text {
    QRect rect;
    QFont font;
    QColor colour;
    int flags;
    QString text;
};
struct Rule {
    QRect rect;
    bool dashed;
};
struct Badge {
    QRect rect;
    QString figure;
    TeamLeague::Zone zone;
};
struct Table {
    QSize size;
    QList<QRect> own;
    QList<Rule> rules;
    QList<Badge> badges;
    QList<Text> texts;
};

// Builds a real table once and copies out plain values, so nothing here points into `built` after
// it is destroyed. The grab makes the table lay itself out before the places are read.
const Table& tableLayout() {
    static const Table table = [] {
        Table t;
        LeagueTable built(league16());
        // The same width as in PaintedGrid; with another one the floor and the view would differ
        // in size.
        built.resize(500, built.sizeHint().height());
        (void)built.grab();
        t.size = built.size();
        for (QWidget* child : built.findChildren<QWidget*>()) {
            // isVisibleTo, since the table is never shown and isVisible would be false for every
            // child.
            if (!child->isVisibleTo(&built))
                continue;
            const QRect at(child->mapTo(&built, QPoint(0, 0)), child->size());
            const QString name = child->objectName();
            // Children are told apart by object name first and by type after that, so a rank badge
            // is not also taken for a text. Renaming one of these objects in the table means
            // renaming it here.
            if (name == QStringLiteral("league-zone-rule") || name == QStringLiteral("league-line-rule"))
                t.rules << Rule{at, name == QStringLiteral("league-zone-rule")};
            else if (name == QStringLiteral("league-rank"))
                t.badges << Badge{at, QString(), TeamLeague::Zone::none};
            else if (const auto* label = qobject_cast<const BCTextLabel*>(child))
                t.texts << Text{at, label->font(), label->resolvedColor(), int(label->alignment()), label->text()};
            else if (BCAccessible::isSelected(child) && child->parentWidget() == &built)
                t.own << at;
        }
        // The badges in the table's order: each row's figure and zone.
        std::sort(t.badges.begin(), t.badges.end(), [](const Badge& a, const Badge& b) { return a.rect.y() < b.rect.y(); });
        // Relies on the sort by height above: the badge at place i from the top belongs to row i.
        // The shorter of the two lists ends the loop.
        for (qsizetype i = 0; i < t.badges.size() && i < league16().table.size(); ++i) {
            t.badges[i].figure = QString::number(league16().table[i].rank);
            t.badges[i].zone = league16().zone(league16().table[i].rank);
        }
        return t;
    }();
    return table;
}

// Paints from back to front: surface, own line, rules, badges, texts. Moving the own line later
// would cover what lies on it.
QPixmap table() {
    const Table& t = tableLayout();
    const auto scheme = BCColorScheme::light;
    QPixmap pixmap(t.size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BC::Colors::surface.resolve(scheme));
    p.drawPath(BC::roundedRect(QRectF(QRect(QPoint(0, 0), t.size)), 16));
    for (const QRect& own : t.own)
        p.fillRect(own, BC::Colors::selected.resolve(scheme));
    for (const Rule& rule : t.rules) {
        if (rule.dashed) {
            QPen pen(BC::Colors::lineStrong.resolve(scheme), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            // Dash lengths count in pen widths, so at width 1 this is 3 pixels drawn and 4 left
            // out.
            pen.setDashPattern({3, 4});
            p.setPen(pen);
            // QRect::right() is left + width - 1, hence the + 1: a rule 500 wide from 0 runs from
            // 16 to 484. The 0.5 centres the line on its pixel row.
            p.drawLine(QPointF(rule.rect.left() + 16, rule.rect.top() + 0.5),
                       QPointF(rule.rect.right() + 1 - 16, rule.rect.top() + 0.5));
        } else {
            // Only the left end is inset here: 500 wide from 0 runs from 16 to 500.
            p.fillRect(QRectF(rule.rect.left() + 16, rule.rect.top(), rule.rect.width() - 16, 1),
                       BC::Colors::line.resolve(scheme));
        }
    }
    for (const Badge& badge : t.badges) {
        // A zone without a fill gets its figure alone.
        if (const auto fill = LeagueUI::zoneFill(badge.zone)) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill->resolve(scheme));
            p.drawPath(BC::roundedRect(QRectF(badge.rect), 6));
        }
        p.setFont(BC::Typography::labelSm());
        p.setPen(LeagueUI::zoneInk(badge.zone).resolve(scheme));
        p.drawText(badge.rect, Qt::AlignCenter, badge.figure);
    }
    for (const Text& text : t.texts) {
        p.setFont(text.font);
        p.setPen(text.colour);
        p.drawText(text.rect, text.flags, text.text);
    }
    return pixmap;
}
} // namespace floor16

// Starts on matchday 1 with the floor's minimum cell size, so its first frame can be compared with
// floor16::grid(1).
struct PaintedGrid {
    DesktopResultsGrid grid{league16(), std::nullopt, 1, QSize(46, 34)};
    LeagueTable table{league16()};
    PaintedGrid() { table.resize(500, table.sizeHint().height()); }
};

void paint(QWidget& widget) {
    benchmark::DoNotOptimize(widget.grab());
}

void BM_GridAndTablePaint(benchmark::State& state) {
    // Built outside the loop, so making the widgets is not timed.
    PaintedGrid painted;
    for (auto _ : state) {
        paint(painted.grid);
        paint(painted.table);
    }
}
BENCHMARK(BM_GridAndTablePaint)->Unit(benchmark::kMillisecond);

void BM_FloorPaint(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor16::grid(1));
        benchmark::DoNotOptimize(floor16::table());
    }
}
BENCHMARK(BM_FloorPaint)->Unit(benchmark::kMillisecond);

// Both sides in one loop: first paint, then a matchday change and the next paint.
void BM_GridVersusFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    PaintedGrid painted;
    Clock::duration gridPaint{}, labelPaint{}, gridChange{}, labelChange{};
    qint64 day = 1;
    for (auto _ : state) {
        // Runs through 1 to 30 and back to 1, starting at 2, so each round moves the highlight to
        // a day it is not on.
        day = day % (2 * (kTeams - 1)) + 1;
        const auto t0 = Clock::now();
        paint(painted.grid);
        paint(painted.table);
        const auto t1 = Clock::now();
        // The view still shows the previous matchday at this point, so the floor draws that one:
        // day - 1, or 30 when day is 1.
        benchmark::DoNotOptimize(floor16::grid(day == 1 ? 2 * (kTeams - 1) : day - 1));
        benchmark::DoNotOptimize(floor16::table());
        const auto t2 = Clock::now();
        // The change itself is timed together with the paint that follows it.
        painted.grid.setHighlight(day);
        paint(painted.grid);
        const auto t3 = Clock::now();
        // The table does not depend on the matchday, so neither side draws it again here.
        benchmark::DoNotOptimize(floor16::grid(day));
        const auto t4 = Clock::now();
        // The two label sums hold the floor's times.
        gridPaint += t1 - t0;
        labelPaint += t2 - t1;
        gridChange += t3 - t2;
        labelChange += t4 - t3;
    }
    const auto ratio = [](Clock::duration a, Clock::duration b) { return b.count() > 0 ? double(a.count()) / double(b.count()) : 0.0; };
    state.counters["paint grid/floor"] = ratio(gridPaint, labelPaint);
    state.counters["matchday grid/floor"] = ratio(gridChange, labelChange);
}
BENCHMARK(BM_GridVersusFloor)->Unit(benchmark::kMillisecond);

} // namespace

// One frame of the grid, of the grid on another matchday and of the table against the floor's.
bool floorDrawsTheLeague() {
    PaintedGrid painted;
    bool same = sameframe::check("league grid", painted.grid.grab().toImage(), floor16::grid(1).toImage());
    painted.grid.setHighlight(7);
    // The check stands before && so that it runs even when an earlier frame differed.
    same = sameframe::check("league grid matchday change", painted.grid.grab().toImage(), floor16::grid(7).toImage()) &&
           same;
    return sameframe::check("league table", painted.table.grab().toImage(), floor16::table().toImage()) && same;
}

int main(int argc, char** argv) {
    // Has to come first: widgets, pixmaps and fonts need the application object.
    QApplication app(argc, argv);
    // Also fills the league and table layout statics, so their one-time cost falls outside the
    // runs. A mismatch does not stop the runs; it only turns the exit code to 1.
    const bool same = floorDrawsTheLeague();
    // Takes the benchmark's own flags out of argv; whatever is left over is reported next and ends
    // the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
