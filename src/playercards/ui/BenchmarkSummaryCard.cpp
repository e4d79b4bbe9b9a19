#include "playercards/ui/BenchmarkSummaryCard.h"

#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"

#include <QBoxLayout>
#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace PlayerCards;

namespace {

QColor summaryColor(BCColor token, const QWidget* widget) {
    return token.resolve(BCEnvironment::instance().colorScheme(widget));
}

BCTextLabel* summaryText(const QString& text, BCTextLabel::FontFunction font, BCColor color) {
    auto* label = new BCTextLabel(text, std::move(font), color);
    label->setWordWrap(true);
    return label;
}

QFont summaryWeighted(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

// The chart's labels laid out once per text, font and direction. The same days and values
// come back in every chart, and shaping them was most of a paint; a kept layout draws
// through the same line drawing as QPainter::drawText, so the pixels stay the same.
QCache<QString, QTextLayout>& summaryLabelLayouts() {
    static QCache<QString, QTextLayout> layouts(1024);
    return layouts;
}

// What a kept layout depends on besides its text: the painter's font (resolved for its
// device), and the direction. Made once per paint, as the font's key is dear.
QString summaryLabelKey(const QPainter& p) {
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    return p.font().key() + QChar(0) + QString::number(dpi) + QChar(0) +
           QString::number(int(p.layoutDirection())) + QChar(0);
}

// A kept line centred in `r` as BCTextLines::drawLine centres it. Where the box does not
// hold the line it is cut to the box. On the chart's own painter, with no clip of its own,
// the box becomes its clip and is dropped again: the same pixels as saving, clipping and
// restoring, without copying the painter's whole state for each of hundreds of labels.
// Any other painter is left as it was found.
void summaryDrawCentredLine(QPainter& p, const QRectF& r, const QTextLayout& layout, bool ownPainter) {
    if (layout.lineCount() == 0)
        return;
    if (!ownPainter || p.hasClipping()) {
        BCTextLines::drawLine(p, r, Qt::AlignCenter, layout);
        return;
    }
    const QTextLine line = layout.lineAt(0);
    const double height = line.ascent() + line.descent();
    const double width = line.naturalTextWidth();
    const double yoff = (r.height() - height) / 2;
    const QRectF bounds(r.x() + (r.width() - width) / 2, r.y() + yoff, width, height);
    const bool clips = !r.contains(bounds);
    if (clips)
        p.setClipRect(r, Qt::ReplaceClip);
    line.draw(&p, QPointF(r.x() + (r.width() - line.horizontalAdvance()) / 2, r.y() + yoff));
    if (clips)
        p.setClipping(false);
}

// QPainter::drawText(r, Qt::AlignCenter, text) for one line: the same steps with the
// layout kept. `key` is summaryLabelKey for the painter's state; `ownPainter` says the
// painter is the chart's own, made for this paint.
void summaryDrawLabel(QPainter& p, const QRectF& r, const QString& text, const QString& key,
                      bool ownPainter = false) {
    const QFont& font = p.font();
    if (text.isEmpty() || !BCTextLines::isPlainLine(text, font)) {
        p.drawText(r, Qt::AlignCenter, text);
        return;
    }
    QCache<QString, QTextLayout>& cache = summaryLabelLayouts();
    const QString textKey = key + text;
    QTextLayout* layout = cache.object(textKey);
    if (!layout) {
        layout = BCTextLines::layOut(text, font, p.layoutDirection());
        cache.insert(textKey, layout);
    }
    summaryDrawCentredLine(p, r, *layout, ownPainter);
}

// The outlines the curve's pen fills, per curve and pen: a chart drawn again (the same
// history shown again, or painted again) fills its kept outline instead of stroking the
// curve's hundreds of segments again. Bounded by their elements.
QCache<QByteArray, QPainterPath>& summaryCurveOutlines() {
    static QCache<QByteArray, QPainterPath> outlines(64 * 1024);
    return outlines;
}

QByteArray summaryCurveKey(const QPainterPath& curve, const QPen& pen) {
    QByteArray key;
    key.reserve(int(curve.elementCount() * (sizeof(int) + 2 * sizeof(double)) + 4 * sizeof(double)));
    const auto put = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    put(pen.widthF());
    put(int(pen.capStyle()));
    put(int(pen.joinStyle()));
    put(pen.miterLimit());
    for (int i = 0; i < curve.elementCount(); ++i) {
        const QPainterPath::Element e = curve.elementAt(i);
        put(int(e.type));
        put(e.x);
        put(e.y);
    }
    return key;
}

} // namespace

void BenchmarkHistoryChart::strokeCurve(QPainter& p, const QPainterPath& curve, const QPen& pen) {
    // The pen strokes in the device's pixels: only where they are the widget's own (no scale)
    // is the outline it fills the one a stroker makes, so elsewhere the pen draws. Thin,
    // cosmetic and dashed pens stay with the pen too.
    if (p.deviceTransform().type() > QTransform::TxTranslate || pen.widthF() <= 1 || pen.isCosmetic() ||
        pen.style() != Qt::SolidLine || curve.isEmpty()) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        return;
    }
    QCache<QByteArray, QPainterPath>& outlines = summaryCurveOutlines();
    const QByteArray key = summaryCurveKey(curve, pen);
    QPainterPath* outline = outlines.object(key);
    if (!outline) {
        outline = new QPainterPath(QPainterPathStroker(pen).createStroke(curve));
        const int cost = std::max(1, outline->elementCount());
        if (!outlines.insert(key, outline, cost)) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
            return;
        }
        outline = outlines.object(key);
    }
    p.fillPath(*outline, pen.brush());
}

void BenchmarkHistoryChart::drawLabel(QPainter& p, const QRectF& r, const QString& text) {
    summaryDrawLabel(p, r, text, summaryLabelKey(p));
}

// ---- Target bar --------------------------------------------------------------------------

BenchmarkTargetBar::BenchmarkTargetBar(double progress, QWidget* parent) : QWidget(parent), m_progress(progress) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double BenchmarkTargetBar::fillWidth(double progress, double trackWidth) {
    if (!(progress > 0))
        return 0;
    return std::max(trackWidth * progress, 10.0);
}

void BenchmarkTargetBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(summaryColor(BC::Colors::inset, this));
    p.drawPath(BC::roundedRect(QRectF(rect()), height() / 2.0));
    const double fill = fillWidth(m_progress, width());
    if (fill > 0) {
        p.setBrush(summaryColor(BC::Colors::actionSolid, this));
        p.drawPath(BC::roundedRect(QRectF(0, 0, fill, height()), height() / 2.0));
    }
}

// ---- Chart -------------------------------------------------------------------------------

BenchmarkHistoryChart::BenchmarkHistoryChart(BenchmarkHistory history, QWidget* parent)
    : QWidget(parent), m_history(std::move(history)), m_domain(SummaryText::chartDomain(m_history)),
      m_labels(SummaryText::chartLabels(m_history)) {
    setFixedHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("History"));
    BCAccessible::setValue(this, SummaryText::chartAccessibility(m_history, m_labels));
}

void BenchmarkHistoryChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString unit = m_history.benchmark.unit;
    QFont caption = BC::systemFont(10, QFont::DemiBold);
    p.setFont(caption);
    const QFontMetricsF metrics(caption);
    const double axis = metrics.height() + 6;
    const QRectF plot(4, metrics.height() + 4, width() - 8, height() - metrics.height() - 4 - axis);
    const auto [lo, hi] = m_domain;
    const auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    const qsizetype count = m_history.results.size();
    const double column = count > 0 ? plot.width() / double(count) : plot.width();
    const auto x = [&](qsizetype i) { return plot.left() + column * (double(i) + 0.5); };

    // Target rule, dashed, with its label above its start.
    const QColor success = summaryColor(BC::Colors::success, this);
    QColor rule = success;
    rule.setAlphaF(rule.alphaF() * 0.7);
    QPen dashed(rule, 1.5);
    dashed.setDashPattern({4 / 1.5, 4 / 1.5});
    dashed.setMiterLimit(10);
    p.setPen(dashed);
    p.drawLine(QPointF(plot.left(), y(m_history.target)), QPointF(plot.right(), y(m_history.target)));
    p.setPen(success);
    p.drawText(QPointF(plot.left(), y(m_history.target) - 3),
               QStringLiteral("Target ") + formatValue(m_history.target, unit));

    if (count == 0)
        return;
    // One smooth curve serves both the area and the line.
    QPainterPath curve;
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF point(x(i), y(m_history.results[i].value));
        if (i == 0) {
            curve.moveTo(point);
            continue;
        }
        const QPointF before(x(i - 1), y(m_history.results[i - 1].value));
        const double mid = (before.x() + point.x()) / 2;
        curve.cubicTo(QPointF(mid, before.y()), QPointF(mid, point.y()), point);
    }
    QPainterPath area = curve;
    area.lineTo(x(count - 1), y(lo));
    area.lineTo(x(0), y(lo));
    area.closeSubpath();
    const QColor accent = summaryColor(BC::Colors::accent, this);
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
    strokeCurve(p, curve, QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Each result's dot, then its value and day. The dots fill the ellipse drawEllipse
    // fills through one brush and one path, so that the pen stays the labels' colour and
    // neither pen nor brush is set up again for every result.
    p.setPen(summaryColor(BC::Colors::muted, this));
    const QBrush dotBrush(accent);
    QPainterPath dot;
    const QString labelKey = summaryLabelKey(p);
    for (qsizetype i = 0; i < count; ++i) {
        const auto& result = m_history.results[i];
        const QPointF point(x(i), y(result.value));
        dot.clear();
        dot.addEllipse(point, 4, 4);
        p.fillPath(dot, dotBrush);
        const SummaryText::ChartLabel& label = m_labels[i];
        summaryDrawLabel(p, QRectF(point.x() - column / 2, point.y() + 6, column, metrics.height()),
                         label.value, labelKey, true);
        summaryDrawLabel(p, QRectF(x(i) - column / 2, height() - axis + 4, column, metrics.height()),
                         label.day, labelKey, true);
    }
}

// ---- Card --------------------------------------------------------------------------------

BenchmarkSummaryCard::BenchmarkSummaryCard(const BenchmarkHistory& history, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent) {
    const Benchmark& b = history.benchmark;
    const auto fv = [&b](double v) { return formatValue(v, b.unit); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    if (!history.latest) {
        m_emptyTitle = summaryText(QStringLiteral("No result yet"), [] { return BC::Typography::title2(); },
                                   BC::Colors::ink);
        column->addWidget(m_emptyTitle);
        column->addWidget(summaryText(QStringLiteral("Your history fills in after your first counted result. Target ") +
                                          fv(history.target) + QLatin1Char('.'),
                                      [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
    } else {
        const auto& latest = *history.latest;
        // Latest value, split into number and unit where the unit follows the number.
        auto* valueRow = new QWidget;
        auto* valueLayout = new QHBoxLayout(valueRow);
        valueLayout->setContentsMargins(0, 0, 0, 0);
        valueLayout->setSpacing(4);
        const auto [number, unitPart] = SummaryText::splitValue(latest.value, b.unit);
        const double hero = BC::scaled(52, BC::TextStyle::largeTitle, BCEnvironment::instance().typeSize());
        m_value = new BCTextLabel(number, [hero] { return BC::systemFont(hero, QFont::Bold); }, BC::Colors::ink);
        m_value->setObjectName(QStringLiteral("benchmark-latest-value"));
        valueLayout->addWidget(m_value, 0, Qt::AlignBaseline);
        if (unitPart) {
            m_unit = new BCTextLabel(*unitPart, [] { return BC::Typography::title3(); }, BC::Colors::muted);
            valueLayout->addWidget(m_unit, 0, Qt::AlignBaseline);
        }
        valueLayout->addStretch(1);
        if (latest.isPersonalBest) {
            m_personalBest = new BCBadge(QStringLiteral("Personal Best"), QStringLiteral("trophy.fill"),
                                         BCBadge::Tone::success, false);
            valueLayout->addWidget(m_personalBest, 0, Qt::AlignVCenter);
        }
        BCAccessible::setCombined(valueRow);
        valueRow->setAccessibleName(fv(latest.value) + (latest.isPersonalBest ? QStringLiteral(", Personal Best") : QString()));
        column->addWidget(valueRow);

        // Change since the result before, and the distance to the Target.
        auto* status = new QWidget;
        auto* statusLayout = new QBoxLayout(BCEnvironment::instance().isAccessibilitySize() ? QBoxLayout::TopToBottom
                                                                                            : QBoxLayout::LeftToRight,
                                            status);
        statusLayout->setContentsMargins(0, 0, 0, 0);
        statusLayout->setSpacing(statusLayout->direction() == QBoxLayout::LeftToRight ? 16 : 4);
        const auto change = SummaryText::changeLabel(history);
        const BCColor tone = change.tone == BoardText::Tone::better  ? BC::Colors::success
                             : change.tone == BoardText::Tone::worse ? BC::Colors::danger
                                                                     : BC::Colors::muted;
        auto* changeRow = new QHBoxLayout;
        changeRow->setSpacing(4);
        if (change.symbol) {
            auto* icon = new BCSymbolLabel(*change.symbol, [] { return BC::Typography::subheadline(); }, tone);
            BCAccessible::setHidden(icon);
            changeRow->addWidget(icon);
        }
        m_change = new BCTextLabel(change.text,
                                   [] { return summaryWeighted(BC::Typography::subheadline(), QFont::DemiBold); }, tone);
        m_change->setObjectName(QStringLiteral("benchmark-change"));
        changeRow->addWidget(m_change);
        statusLayout->addLayout(changeRow);
        auto* targetRow = new QHBoxLayout;
        targetRow->setSpacing(4);
        const QString targetText = SummaryText::targetStatus(history);
        if (!history.remainingToTarget()) {
            auto* check = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"),
                                            [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
            BCAccessible::setHidden(check);
            targetRow->addWidget(check);
        }
        m_targetStatus = new BCTextLabel(targetText, [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
        m_targetStatus->setObjectName(QStringLiteral("benchmark-target-status"));
        targetRow->addWidget(m_targetStatus);
        statusLayout->addLayout(targetRow);
        statusLayout->addStretch(1);
        column->addWidget(status);

        // Floor to Target.
        auto* barBlock = new QWidget;
        barBlock->setObjectName(QStringLiteral("benchmark-target-bar"));
        auto* barLayout = new QVBoxLayout(barBlock);
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->setSpacing(8);
        m_bar = new BenchmarkTargetBar(SummaryText::targetProgress(b, history.target, latest.value));
        barLayout->addWidget(m_bar);
        auto* labels = new QHBoxLayout;
        labels->addWidget(new BCTextLabel(QStringLiteral("Floor ") + fv(b.floor), [] { return BC::Typography::footnote(); },
                                          BC::Colors::muted));
        labels->addStretch(1);
        labels->addWidget(new BCTextLabel(QStringLiteral("Target ") + fv(history.target),
                                          [] { return BC::Typography::footnote(); }, BC::Colors::muted));
        barLayout->addLayout(labels);
        BCAccessible::setCombined(barBlock);
        barBlock->setAccessibleName(QStringLiteral("Progress to Target"));
        BCAccessible::setValue(barBlock, SummaryText::targetBarAccessibility(b, history.target, latest.value));
        column->addWidget(barBlock);

        m_chart = new BenchmarkHistoryChart(history);
        column->addWidget(m_chart);
    }

    if (history.targetSource) {
        column->addWidget(new BCDivider);
        const auto [titleText, detail] = history.targetSource->lines(b);
        m_source = new QWidget;
        m_source->setObjectName(QStringLiteral("benchmark-target-source"));
        auto* line = new QBoxLayout(BCEnvironment::instance().isAccessibilitySize() ? QBoxLayout::TopToBottom
                                                                                    : QBoxLayout::LeftToRight,
                                    m_source);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(line->direction() == QBoxLayout::LeftToRight ? 12 : 8);
        auto* icon = new BCSymbolLabel(history.targetSource->clubGroup ? QStringLiteral("building.2")
                                                                       : QStringLiteral("target"),
                                       [] { return BC::Typography::subheadline(); }, BC::Colors::accent);
        icon->setObjectName(QStringLiteral("benchmark-target-source-symbol"));
        BCAccessible::setHidden(icon);
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(summaryText(titleText,
                                     [] { return summaryWeighted(BC::Typography::subheadline(), QFont::DemiBold); },
                                     BC::Colors::ink));
        if (detail)
            texts->addWidget(summaryText(*detail, [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
        line->addLayout(texts, 1);
        BCAccessible::setCombined(m_source);
        m_source->setAccessibleName(detail ? titleText + QLatin1Char(' ') + *detail : titleText);
        column->addWidget(m_source);
    }
}
