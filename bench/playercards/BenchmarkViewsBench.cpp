// The benchmark board list with 60 rows and the history chart with 200 results, built,
// laid out and painted into an image, against their floors: the same pixels drawn with
// plain QPainter calls (the board's surface, each row's highlight, rank circle, initials,
// name, "You" pill, detail, value and change, the lines between rows; the chart's Target
// rule, wash, curve, dots and labels). Before the runs one frame of each is compared with its
// floor (SameFrame.h): a floor that draws otherwise fails the program. Read the counters
// "board/plain" and "chart/plain".
#include "playercards/BenchmarkValueText.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/BenchmarkSummaryCard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "../SameFrame.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkViewText.h"

#include <QPainterPath>

using namespace PlayerCards;

namespace {

// Shared by the board and the chart. Lower is better here, so the floor of 9.5 lies above the team
// target of 7.8.
Benchmark benchBenchmark() {
    Benchmark b;
    b.id = QStringLiteral("b1");
    b.name = QStringLiteral("Line run");
    b.unit = QStringLiteral("s");
    b.direction = Direction::lower;
    b.floor = 9.5;
    b.teamTarget = 7.8;
    return b;
}

// Values climb by 0.03 from 7.8, so ranks 1 to 60 agree with a benchmark where lower is better.
// Each previous value is 0.1 higher than the current one, which gives each row a change to measure
// and draw. Index 30, rank 31, is the viewer's row and the one that exercises the highlight and
// the pill.
Board benchBoard() {
    Board board;
    board.benchmark = benchBenchmark();
    for (int i = 0; i < 60; ++i) {
        Board::Entry entry;
        entry.rank = i + 1;
        entry.member = Member{QStringLiteral("m%1").arg(i), QStringLiteral("Player %1").arg(i), i, QStringLiteral("SETTER")};
        entry.value = 7.8 + 0.03 * i;
        entry.previous = 7.9 + 0.03 * i;
        entry.isYou = i == 30;
        board.entries.append(entry);
    }
    return board;
}

// The results are two days apart and fall from 9.5 by 0.008 each, with a sine of 0.1 on top so
// that the curve rises and falls between neighbours. The last, at i = 199, is about 7.82, just
// short of the 7.8 target.
BenchmarkHistory benchHistory() {
    BenchmarkHistory h;
    h.benchmark = benchBenchmark();
    h.target = 7.8;
    QDateTime at(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < 200; ++i) {
        h.results.append({9.5 - 0.008 * i + 0.1 * std::sin(i), at, Source::testDay, std::nullopt});
        at = at.addDays(2);
    }
    h.latest = BenchmarkHistory::Latest{h.results.last().value, at, std::nullopt, std::nullopt, false};
    return h;
}

void paintInto(QWidget& widget, QImage& image) {
    widget.resize(600, widget.sizeHint().height());
    widget.ensurePolished();
    // The widget is never shown and no event loop runs here, so the layout is activated by hand to
    // give the children their places before render().
    if (QLayout* layout = widget.layout())
        layout->activate();
    image.fill(Qt::white);
    widget.render(&image);
}

// The board's floor: on the window's fill, the list's shadow in its corners and its rounded
// surface, and for each row (each
// as high as its texts, a line between rows from 16 points in) the viewer's highlight, the
// rank and its circle for the first three, the initials, the name (elided) with the "You"
// pill, the detail line, the value and the change in their tones, with plain QPainter calls.
void plainBoard(const Board& board, QImage& image) {
    const auto scheme = BCColorScheme::light;
    const auto colour = [scheme](const BCColor& token) { return token.resolve(scheme); };
    const QFont name = BC::Typography::headline();
    const QFont small = BC::Typography::footnote();
    QFont change = small;
    change.setWeight(QFont::DemiBold);
    QFont you = BC::Typography::caption();
    you.setWeight(QFont::DemiBold);
    QFont rankFont = BC::Typography::subheadline();
    rankFont.setWeight(QFont::Bold);
    const QFontMetrics nameMetrics(name), smallMetrics(small), youMetrics(you), changeMetrics(change);
    const double avatar = BCAvatar::diameter(BCAvatar::Size::sm, BC::typeScale(BCEnvironment::instance().typeSize()));
    const int width = 600;
    struct Row {
        Board::Entry entry;
        QString value;
        std::optional<BoardText::Change> change;
        std::optional<QString> detail;
        int height = 0;
    };
    QList<Row> rows;
    int height = 0;
    // A measuring pass comes first, because the shadow and the rounded surface need the full
    // height before a row is drawn. The texts made here are kept in rows for the drawing pass.
    for (const Board::Entry& entry : board.entries) {
        Row row{entry, entry.value ? formatValue(*entry.value, board.benchmark.unit) : QStringLiteral("No result yet"),
                BoardText::change(entry, board.benchmark), BoardText::detailLine(entry)};
        // An entry without a value shows its sentence in the small font, so its height has to be
        // measured with that font; the drawing pass makes the same choice.
        const QFont valueFont = entry.value ? BC::Typography::headline() : small;
        const int texts = nameMetrics.height() + (row.detail ? 2 + smallMetrics.height() : 0);
        const int values = QFontMetrics(valueFont).height() + (row.change ? 2 + smallMetrics.height() : 0);
        // The tallest part decides: the 30 point rank circle, the initials, the name block or the
        // value block. The 16 added is the 8 above and 8 below that the drawing pass takes off
        // again.
        row.height = std::max({30, int(std::ceil(avatar)), texts, values}) + 16;
        // One pixel for the line above each row but the first: 60 rows have 59 lines. The drawing
        // pass must advance by the same amounts, or the surface and the rows would end at
        // different heights.
        height += row.height + (rows.isEmpty() ? 0 : 1);
        rows << row;
    }
    // The image is taller than the board, and the part below it is compared too, so it gets the
    // same white that paintInto() fills with.
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width, height), QApplication::palette().color(QPalette::Window));
    p.setRenderHint(QPainter::Antialiasing);
    // The list's shadow shows only in its rounded corners: elsewhere the list covers it, and the
    // board ends at the list's edges.
    const int corner = int(BC::Radius::card) + 1;
    QRegion corners;
    for (const QPoint& at : {QPoint(0, 0), QPoint(width - corner, 0), QPoint(0, height - corner),
                             QPoint(width - corner, height - corner)})
        corners += QRect(at, QSize(corner, corner));
    // Clipping to the four corner squares keeps the shadow from being painted where the surface
    // would cover it anyway.
    p.setClipRegion(corners);
    BC::paintDropShadows(p, QRectF(0, 0, width, height), BC::Radius::card,
                         BC::surfaceShadow(BCElevation::raised, scheme));
    p.setClipping(false);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(BC::Colors::surface));
    p.drawPath(BC::roundedRect(QRectF(0, 0, width, height), BC::Radius::card));
    // The first and last rows are square, so without this clip a highlight there would fill the
    // rounded corners.
    p.setClipPath(BC::roundedRect(QRectF(0, 0, width, height), BC::Radius::card));
    int top = 0;
    for (const Row& row : rows) {
        // Only the first row starts at 0. For the others the line takes the pixel at top, and the
        // row begins just below it.
        if (top > 0) {
            p.fillRect(QRect(16, top, width - 16, 1), colour(BC::Colors::line));
            ++top;
        }
        const QRect whole(0, top, width, row.height);
        if (row.entry.isYou)
            p.fillRect(whole, colour(BC::Colors::selected));
        const QRect area = whole.adjusted(16, 8, -16, -8);
        // QRect::center() rounds down, and the texts and circle are all placed from this whole
        // number. A 56 high row at 0 has an area from 8 to 47, so its middle is 27.
        const int middle = area.center().y();
        const QRectF rank(area.left(), middle - 15.0, 30, 30);
        BCColor rankText = BC::Colors::muted;
        // An entry without a rank becomes 0, which falls outside 1 to 3: it gets no circle, keeps
        // the muted colour and shows a dash.
        const qint64 place = row.entry.rank.value_or(0);
        if (place >= 1 && place <= 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour(place == 1 ? BC::Colors::actionSolid : BC::Colors::selected));
            p.drawEllipse(rank);
            rankText = place == 1 ? BC::Colors::onAction : BC::Colors::accent;
        }
        p.setFont(rankFont);
        p.setPen(colour(rankText));
        p.drawText(rank, Qt::AlignCenter, row.entry.rank ? QString::number(*row.entry.rank) : QStringLiteral("–"));
        const double avatarX = rank.right() + 12;
        BC::paintInitials(p, QRectF(avatarX, middle - avatar / 2, avatar, avatar), row.entry.member.name,
                          std::min<double>(BC::Typography::caption().pixelSize(), avatar * 0.36), scheme);
        const QFont valueFont = row.entry.value ? BC::Typography::headline() : small;
        const QFontMetrics valueMetrics(valueFont);
        // The wider of value and change sets the width of both, so they share a right edge and the
        // name knows where it must stop.
        const int valueWidth = std::max(valueMetrics.horizontalAdvance(row.value),
                                        row.change ? changeMetrics.horizontalAdvance(row.change->text) : 0);
        int y = middle - (valueMetrics.height() + (row.change ? 2 + smallMetrics.height() : 0)) / 2;
        // QRect::right() is the last column inside the rectangle. At width 600 area.right() is
        // 583, so a value 50 wide starts at 533 and its last column is 582.
        const QRect valueRect(area.right() - valueWidth, y, valueWidth, valueMetrics.height());
        p.setFont(valueFont);
        p.setPen(colour(row.entry.value ? BC::Colors::ink : BC::Colors::muted));
        p.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, row.value);
        if (row.change) {
            p.setFont(change);
            p.setPen(colour(row.change->tone == BoardText::Tone::better  ? BC::Colors::success
                            : row.change->tone == BoardText::Tone::worse ? BC::Colors::danger
                                                                         : BC::Colors::muted));
            // bottom() is the value's last pixel row, so 3 more leaves the gap of 2 counted in the
            // block's height.
            p.drawText(QRect(valueRect.left(), valueRect.bottom() + 3, valueWidth, smallMetrics.height()),
                       Qt::AlignRight | Qt::AlignVCenter, row.change->text);
        }
        const int textLeft = int(std::ceil(avatarX + avatar)) + 12;
        const int textRight = valueRect.left() - 12;
        // y is reused: from here it is the top of the name and detail block, centred separately
        // from the value block.
        y = middle - (nameMetrics.height() + (row.detail ? 2 + smallMetrics.height() : 0)) / 2;
        // The 18 is a gap of 6 before the pill and 12 of room inside it. That is why the pill
        // itself is youWidth - 6 wide.
        const int youWidth = row.entry.isYou ? youMetrics.horizontalAdvance(QStringLiteral("You")) + 18 : 0;
        const int nameSpace = std::max(0, textRight - textLeft - youWidth);
        // The pill's width is taken off before eliding, so a long name gets shorter and the pill
        // keeps its place beside it. The detail line below has no pill and uses the full width.
        const QString shown = nameMetrics.elidedText(row.entry.member.name, Qt::ElideRight, nameSpace);
        p.setFont(name);
        p.setPen(colour(BC::Colors::ink));
        p.drawText(QRect(textLeft, y, nameSpace, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (row.entry.isYou) {
            // Placed after the text as shown, not the full name, so the pill follows directly on
            // an elided name.
            const QRectF pill(textLeft + nameMetrics.horizontalAdvance(shown) + 6,
                              y + (nameMetrics.height() - youMetrics.height() - 4) / 2.0, youWidth - 6,
                              youMetrics.height() + 4);
            p.setPen(Qt::NoPen);
            p.setBrush(colour(BCBadge::background(BCBadge::Tone::accent)));
            p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            p.setFont(you);
            p.setPen(colour(BCBadge::foreground(BCBadge::Tone::accent)));
            p.drawText(pill, Qt::AlignCenter, QStringLiteral("You"));
        }
        if (row.detail) {
            p.setFont(small);
            p.setPen(colour(BC::Colors::muted));
            p.drawText(QRect(textLeft, y + nameMetrics.height() + 2, std::max(0, textRight - textLeft),
                             smallMetrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       smallMetrics.elidedText(*row.detail, Qt::ElideRight, std::max(0, textRight - textLeft)));
        }
        top += row.height;
    }
}

// The widget's time covers building, layout, painting and, because of the inner block,
// destruction. The floor's covers measuring and drawing. Both draw into the same image, allocated
// outside the timing; at 4000 high it has room for about 66 pixels per row, and anything lower
// would be cut off.
void BM_Board60Rows(benchmark::State& state) {
    const Board board = benchBoard();
    QImage image(600, 4000, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            BenchmarkBoardList list(board, std::nullopt);
            paintInto(list, image);
        }
        viewNanos += timer.nsecsElapsed();
        timer.restart();
        plainBoard(board, image);
        plainNanos += timer.nsecsElapsed();
    }
    // A ratio of the summed times over all iterations, not a mean of ratios: 1 means the widget
    // costs as much as its floor, 2 twice as much.
    state.counters["board/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Board60Rows)->Unit(benchmark::kMillisecond);

// The chart's floor: its dashed Target rule and label, the area under the curve with its wash,
// the curve, and each result's dot, value and day, with plain QPainter calls, every text
// made and laid out afresh, on the window's fill the chart is rendered on.
void plainChart(const BenchmarkHistory& history, QImage& image) {
    const auto scheme = BCColorScheme::light;
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont caption = BC::systemFont(10, QFont::DemiBold);
    p.setFont(caption);
    const QFontMetricsF metrics(caption);
    const double width = 600, height = 170;
    const double axis = metrics.height() + 6;
    // One text height plus 4 is kept above the plot and the axis strip below it. With a text
    // height of 12 the axis is 18, and the plot runs from 16 to 152, which is 170 - 18.
    const QRectF plot(4, metrics.height() + 4, width - 8, height - metrics.height() - 4 - axis);
    const auto [lo, hi] = SummaryText::chartDomain(history);
    // Maps lo to the plot's bottom and hi to its top, so hi must differ from lo. Smaller values
    // sit lower, even though they are the better ones here.
    const auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    const qsizetype count = history.results.size();
    // Needs at least one result, as does results[0] below. With 200 results a column is 592 / 200
    // = 2.96 wide, and the first point lies at 4 + 1.48 = 5.48.
    const double column = plot.width() / double(count);
    const auto x = [&](qsizetype i) { return plot.left() + column * (double(i) + 0.5); };
    const QColor success = BC::Colors::success.resolve(scheme);
    QColor rule = success;
    rule.setAlphaF(rule.alphaF() * 0.7);
    QPen dashed(rule, 1.5);
    // Qt counts dash lengths in pen widths, so dividing by the width of 1.5 gives dashes and gaps
    // of 4 pixels.
    dashed.setDashPattern({4 / 1.5, 4 / 1.5});
    p.setPen(dashed);
    p.drawLine(QPointF(plot.left(), y(history.target)), QPointF(plot.right(), y(history.target)));
    p.setPen(success);
    p.drawText(QPointF(plot.left(), y(history.target) - 3),
               QStringLiteral("Target ") + formatValue(history.target, history.benchmark.unit));
    QPainterPath curve;
    curve.moveTo(x(0), y(history.results[0].value));
    for (qsizetype i = 1; i < count; ++i) {
        // Both control points sit halfway across, each at the height of its own end. The curve is
        // therefore level at each result and doesn't overshoot between two of them.
        const double mid = (x(i - 1) + x(i)) / 2;
        curve.cubicTo(QPointF(mid, y(history.results[i - 1].value)), QPointF(mid, y(history.results[i].value)),
                      QPointF(x(i), y(history.results[i].value)));
    }
    // The outline is closed on a copy, so that the stroke drawn later follows only the curve and
    // not the sides and base of the area.
    QPainterPath area = curve;
    area.lineTo(x(count - 1), y(lo));
    area.lineTo(x(0), y(lo));
    area.closeSubpath();
    const QColor accent = BC::Colors::accent.resolve(scheme);
    // The wash fades from the plot's top to its base, not from the curve, so its strength at a
    // point depends only on the height there.
    QLinearGradient wash(0, plot.top(), 0, y(lo));
    QColor top = accent;
    top.setAlphaF(0.22);
    QColor bottom = accent;
    bottom.setAlphaF(0);
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawPath(area);
    p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    const QList<SummaryText::ChartLabel> labels = SummaryText::chartLabels(history);
    const QColor muted = BC::Colors::muted.resolve(scheme);
    // Dots of radius 4 stand 2.96 apart and overlap their neighbours, so the order of drawing is
    // part of the result: each dot and its two texts come before the next dot. The texts get a
    // rectangle one column wide and, without Qt::TextDontClip, are cut to it. labels is read by
    // the same index as the results.
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF point(x(i), y(history.results[i].value));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(point, 4, 4);
        p.setPen(muted);
        p.drawText(QRectF(point.x() - column / 2, point.y() + 6, column, metrics.height()), Qt::AlignCenter,
                   labels[i].value);
        p.drawText(QRectF(x(i) - column / 2, height - axis + 4, column, metrics.height()), Qt::AlignCenter,
                   labels[i].day);
    }
}

// The size must match the width and height fixed in plainChart(), or the two frames could not
// agree.
QImage chartFrame(const BenchmarkHistory& history) {
    QImage image(600, 170, QImage::Format_ARGB32_Premultiplied);
    BenchmarkHistoryChart chart(history);
    chart.resize(600, 170);
    image.fill(Qt::white);
    chart.render(&image);
    return image;
}

void BM_Chart200Results(benchmark::State& state) {
    const BenchmarkHistory history = benchHistory();
    QImage image(600, 170, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            BenchmarkHistoryChart chart(history);
            chart.resize(600, 170);
            image.fill(Qt::white);
            chart.render(&image);
        }
        viewNanos += timer.nsecsElapsed();
        timer.restart();
        plainChart(history, image);
        plainNanos += timer.nsecsElapsed();
    }
    state.counters["chart/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Chart200Results)->Unit(benchmark::kMillisecond);

} // namespace

// The application object comes first, because fonts, palette and widgets depend on it. Both frames
// are compared before the runs, but a difference doesn't stop them: the counters are still
// reported, and only the exit code becomes 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const BenchmarkHistory history = benchHistory();
    QImage floorFrame(600, 170, QImage::Format_ARGB32_Premultiplied);
    plainChart(history, floorFrame);
    bool same = sameframe::check("history chart", chartFrame(history), floorFrame);
    {
        const Board board = benchBoard();
        QImage viewFrame(600, 4000, QImage::Format_ARGB32_Premultiplied);
        BenchmarkBoardList list(board, std::nullopt);
        paintInto(list, viewFrame);
        QImage boardFloor(600, 4000, QImage::Format_ARGB32_Premultiplied);
        plainBoard(board, boardFloor);
        // The check stands on the left of && so that the board is compared even when the chart has
        // already differed.
        same = sameframe::check("benchmark board", viewFrame, boardFloor) && same;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
