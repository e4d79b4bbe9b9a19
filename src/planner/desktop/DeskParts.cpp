/*
 * Builds the small visual parts of a training desk: focus chips, the focus mix bar with its
 * legend, fit badges and drill drawings. Pure functions turn data into colours, texts and widths,
 * and the widgets paint what these return. Drill drawings go through one static paint(), which
 * maps court fractions through a thumbnail frame onto a 2:1 canvas; it can also log what it draws,
 * and the picture marks are built from that log. Thumbnails add a shared list of finished images,
 * so one drill is drawn once per assignments, colour scheme and pixel ratio while its entry is
 * kept.
 */
#include "planner/desktop/DeskParts.h"

#include <QPicture>

#include "planner/desktop/DiagramMarkerToken.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "base/Counted.h"

#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "planner/data/DrillPlacement.h"
#include "planner/diagram/CourtSpace.h"
#include "records/Positions.h"
#include "design/BCWordFlow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace deskparts {

FocusColors focusColors(FocusStyle style) {
    using namespace BC::Desktop::Colors;
    switch (style) {
    case FocusStyle::amber: return {focusAmber, focusAmberSurface};
    case FocusStyle::blue: return {focusBlue, focusBlueSurface};
    case FocusStyle::violet: return {focusViolet, focusVioletSurface};
    case FocusStyle::red: return {focusRed, focusRedSurface};
    case FocusStyle::green: return {focusGreen, focusGreenSurface};
    case FocusStyle::slate: return {focusSlate, focusSlateSurface};
    }
    // Reached only by a value outside the enum; it falls back to slate like an unknown focus key.
    return {focusSlate, focusSlateSurface};
}

// The bar and the legend both take their colour from here, so a segment and its swatch match. A
// share without a category gets the neutral control colour.
BCColor shareColor(const TrainingSchedule::FocusShare& share) {
    return share.category ? focusColors(focusStyle(share.category->key)).strong : BC::Desktop::Colors::control;
}

// Keeps the order of the mix, so the text read out follows the segments from left to right.
QString mixValue(const QList<TrainingSchedule::FocusShare>& mix) {
    QStringList items;
    for (const auto& share : mix)
        items << counted(share.minutes, QStringLiteral("minute"), QStringLiteral("minutes")) + QStringLiteral(" ") +
                     (share.category ? share.category->label : QStringLiteral("No focus"));
    return items.join(QStringLiteral(", "));
}

// Splits the width left after 2-unit gaps in proportion to the minutes. Shares of 30 and 10 in a
// width of 102 leave 100 and get 75 and 25.
QList<double> mixWidths(const QList<TrainingSchedule::FocusShare>& mix, double width) {
    qint64 total = 0;
    for (const auto& share : mix)
        total += share.minutes;
    // Keeps the division valid for an empty mix or one of 0 minutes.
    const double divisor = total < 2 ? 1.0 : double(total);
    const double gaps = mix.size() < 2 ? 0.0 : 2.0 * double(mix.size() - 1);
    QList<double> widths;
    // Tiny shares stay visible at 2 units. This minimum can push the sum past the given width, so
    // the caller has to clip.
    for (const auto& share : mix)
        widths << std::max(2.0, double(share.minutes) * (width - gaps) / divisor);
    return widths;
}

// No fit gives no look, which hides the badge. Statuses other than "ok" and "short" get a neutral
// look without a symbol.
std::optional<FitLook> fitLook(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText) {
    using namespace BC::Desktop::Colors;
    if (!fit)
        return std::nullopt;
    // The short wording replaces only the "ok" text; other statuses keep their own even when
    // shortText is set.
    const QString text = fit->status == QStringLiteral("ok") && shortText ? QStringLiteral("Fits") : fit->shortText();
    if (fit->status == QStringLiteral("ok"))
        return FitLook{text, QStringLiteral("checkmark"), focusGreen, focusGreenSurface};
    if (fit->status == QStringLiteral("short"))
        return FitLook{text, QStringLiteral("exclamationmark.triangle.fill"), focusAmber, focusAmberSurface};
    return FitLook{text, QString(), textSecondary, control};
}

} // namespace deskparts

namespace {

// Measuring and painting of chips and badges both use this font; if they differed, labels would be
// cut off or sit unevenly.
QFont deskChipFont() {
    QFont font = BC::Typography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The mix's bar: its segments in a capsule, one accessibility element.
class DeskMixBar : public QWidget {
public:
    DeskMixBar(QList<TrainingSchedule::FocusShare> mix, QWidget* parent) : QWidget(parent) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("deskFocusMixBar"));
        setAccessibleName(QStringLiteral("Focus mix"));
        setMix(std::move(mix));
    }

    // Replaces the segments and their accessible text together, so what is read out cannot lag
    // behind what is drawn.
    void setMix(QList<TrainingSchedule::FocusShare> mix) {
        m_mix = std::move(mix);
        const QString value = deskparts::mixValue(m_mix);
        setAccessibleDescription(value);
        setProperty("bc.a11y.value", value);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip rounds the two outer ends and cuts off what the minimum segment widths push
        // beyond the bar.
        painter.setClipPath(BC::roundedRect(QRectF(rect()), 9999));
        const QList<double> widths = deskparts::mixWidths(m_mix, width());
        double x = 0;
        for (qsizetype i = 0; i < m_mix.size(); ++i) {
            painter.fillRect(QRectF(x, 0, widths[i], height()), deskparts::shareColor(m_mix[i]).resolve());
            // The 2 must equal the gap mixWidths() has already taken off the width.
            x += widths[i] + 2;
        }
    }

private:
    QList<TrainingSchedule::FocusShare> m_mix;
};

// A small filled shape: the legend's square or a chip's dot.
class DeskSwatch : public QWidget {
public:
    DeskSwatch(BCColor color, double size, double radius, QWidget* parent)
        : QWidget(parent), m_color(color), m_radius(radius) {
        setFixedSize(int(size), int(size));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(BC::roundedRect(QRectF(rect()), m_radius), m_color.resolve());
    }

private:
    BCColor m_color;
    double m_radius;
};

} // namespace

// --- Focus chip --------------------------------------------------------------------------------

DeskFocusChip::DeskFocusChip(PlannerContracts::DrillCategory category, QWidget* parent)
    : QWidget(parent), m_category(std::move(category)) {
    setObjectName(QStringLiteral("deskFocusChip"));
    setAccessibleName(QStringLiteral("Focus: ") + m_category.label);
}

// From the left: 8 margin, 6 dot, 6 gap, the label and 8 margin. A 40 wide label gives 68. paint()
// relies on the same numbers.
QSize DeskFocusChip::measure(const PlannerContracts::DrillCategory& category) {
    const QFontMetrics metrics(deskChipFont());
    return {8 + 6 + 6 + metrics.horizontalAdvance(category.label) + 8, metrics.height() + 4};
}

// Static, so a chip can be drawn into any rectangle of any painter without a widget; measure()
// gives the size it needs.
void DeskFocusChip::paint(QPainter& painter, const QRect& rect, const PlannerContracts::DrillCategory& category) {
    const deskparts::FocusColors colors = deskparts::focusColors(focusStyle(category.key));
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BC::roundedRect(QRectF(QPointF(0, 0), QSizeF(rect.size())), 6), colors.surface.resolve());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.strong.resolve());
    painter.drawEllipse(QRectF(8, rect.height() / 2.0 - 3, 6, 6));
    painter.setPen(colors.strong.resolve());
    painter.setFont(deskChipFont());
    // Text starts after margin, dot and gap (20) and leaves 8 on the right, hence the 28 taken
    // from the width.
    painter.drawText(QRectF(20, 0, rect.width() - 28, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, category.label);
    painter.restore();
}

QSize DeskFocusChip::sizeHint() const { return measure(m_category); }

void DeskFocusChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), m_category);
}

// --- Focus mix ---------------------------------------------------------------------------------

DeskFocusMix::DeskFocusMix(QList<TrainingSchedule::FocusShare> mix, QWidget* parent)
    : QWidget(parent), m_mix(std::move(mix)) {
    setObjectName(QStringLiteral("deskFocusMix"));
    // Installed first, because buildLegend() adds the legend through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_bar = new DeskMixBar(m_mix, this);
    column->addWidget(m_bar);
    buildLegend();
    // The callback goes through the current label lists, so a legend rebuilt later follows the
    // text size without connecting again.
    BCKit::onTypeSizeChanged(this, [this] { applyLegendFonts(); });
}

// When the foci are unchanged and in the same order, only the numbers are replaced, which keeps
// the legend's widgets alive. Otherwise the legend is built anew.
void DeskFocusMix::setMix(QList<TrainingSchedule::FocusShare> mix) {
    const auto sameFoci = [&] {
        if (mix.size() != m_mix.size())
            return false;
        for (qsizetype i = 0; i < mix.size(); ++i)
            if (mix[i].category != m_mix[i].category)
                return false;
        return true;
    };
    // Has to be evaluated before the move below, which overwrites the old mix it compares with.
    const bool inPlace = sameFoci();
    m_mix = std::move(mix);
    // The cast holds because the constructor is where m_bar is made, as a DeskMixBar.
    static_cast<DeskMixBar*>(m_bar)->setMix(m_mix);
    if (inPlace) {
        // buildLegend() appends one minutes label per share in mix order, so the indexes match.
        // Two empty mixes simply skip the loop.
        for (qsizetype i = 0; i < m_mix.size(); ++i)
            m_minutes[i]->setText(QString::number(m_mix[i].minutes));
        return;
    }
    // There is no legend to remove if the previous mix was empty.
    if (m_legend) {
        layout()->removeWidget(m_legend);
        delete m_legend;
        m_legend = nullptr;
    }
    // The labels died with the legend that owned them. Their pointers must go before buildLegend()
    // ends in applyLegendFonts(), which touches each one in the lists.
    m_minutes.clear();
    m_names.clear();
    buildLegend();
}

void DeskFocusMix::buildLegend() {
    // An empty mix shows just the bar, with no legend and no spacing for one.
    if (m_mix.isEmpty())
        return;
    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("deskFocusMixLegend"));
    auto* flow = new BCWordFlow(10, m_legend);
    for (const auto& share : m_mix) {
        auto* item = new QWidget(m_legend);
        item->setObjectName(QStringLiteral("deskFocusShare-") +
                            (share.category ? share.category->id : QStringLiteral("none")));
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new DeskSwatch(deskparts::shareColor(share), 8, 2, item));
        auto* minutes = new QLabel(QString::number(share.minutes), item);
        row->addWidget(minutes);
        m_minutes << minutes;
        auto* label = new QLabel(share.category ? share.category->label : QStringLiteral("No focus"), item);
        // A category label containing markup is shown literally instead of being rendered as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(label);
        m_names << label;
        flow->addWidget(item);
    }
    applyLegendFonts();
    layout()->addWidget(m_legend);
    // Qt does not show a child added to a parent that is already visible. During construction the
    // parent is still hidden and its own show() brings the legend along.
    if (isVisible())
        m_legend->show();
}

void DeskFocusMix::applyLegendFonts() {
    QFont bold = BC::Typography::caption();
    bold.setWeight(QFont::DemiBold);
    for (QLabel* minutes : m_minutes)
        minutes->setFont(bold);
    for (QLabel* name : m_names)
        name->setFont(BC::Typography::caption());
}

// --- Fit badge ---------------------------------------------------------------------------------

DeskFitBadge::DeskFitBadge(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText, QWidget* parent)
    : QWidget(parent), m_look(deskparts::fitLook(fit, shortText)) {
    setObjectName(QStringLiteral("deskFitBadge"));
    // Without a look the badge is hidden, reports a size of 0 by 0 and may not grow, so it claims
    // no room in a row.
    if (m_look)
        setAccessibleName(m_look->text);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVisible(m_look.has_value());
}

QSize DeskFitBadge::sizeHint() const {
    if (!m_look)
        return {0, 0};
    const QFontMetrics metrics(deskChipFont());
    // The symbol is a square as high as the text plus a 4 gap. With a text height of 14 and width
    // of 30 the badge is 6 + 18 + 30 + 6 = 60 wide and 18 high.
    const int symbol = m_look->symbol.isEmpty() ? 0 : metrics.height() + 4;
    return {6 + symbol + metrics.horizontalAdvance(m_look->text) + 6, metrics.height() + 4};
}

void DeskFitBadge::paintEvent(QPaintEvent*) {
    if (!m_look)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BC::roundedRect(QRectF(rect()), 6), m_look->background.resolve());
    const QFontMetrics metrics(deskChipFont());
    double x = 6;
    if (!m_look->symbol.isEmpty()) {
        const int side = metrics.height();
        // The top offset of 2 is half of the 4 that sizeHint() adds to the text height.
        BCIcon::icon(m_look->symbol, side, m_look->foreground).paint(&painter, QRect(int(x), 2, side, side));
        x += side + 4;
    }
    painter.setPen(m_look->foreground.resolve());
    painter.setFont(deskChipFont());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_look->text);
}

// --- Drill diagram -----------------------------------------------------------------------------

DeskDrillDiagram::DeskDrillDiagram(DrillContent content, int phaseIndex, Size size,
                                   QList<TrainingBlock::Assignment> assignments, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_phaseIndex(phaseIndex), m_size(size),
      m_assignments(std::move(assignments)) {
    setObjectName(QStringLiteral("deskDrillDiagram"));
    setAccessibleName(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The largest 2:1 rectangle that fits, centred. A frame of 300 by 100 gives 200 by 100 starting at
// x = 50.
QRectF DeskDrillDiagram::canvasRect(QSizeF frame) {
    const double width = std::min(frame.width(), frame.height() * 2);
    const double height = width / 2;
    return {(frame.width() - width) / 2, (frame.height() - height) / 2, width, height};
}

// Turns a point in court fractions into canvas units by placing it on the rectangle the court
// itself is drawn in, so marks and lines cannot drift apart.
QPointF DeskDrillDiagram::canvasPoint(const DrillThumbnailFrame& box, DrillContent::Point courtPoint, bool half,
                                      QSizeF canvas) {
    return placeOnCourt(courtRect(box, half, canvas), courtPoint);
}

// The court without the frame's free zone. An empty full court has a 19.1 by 10.1 m frame; on a
// 200 by 100 canvas it is drawn about 178 by 89, starting near (10.9, 5.4).
QRectF DeskDrillDiagram::courtRect(const DrillThumbnailFrame& box, bool half, QSizeF canvas) {
    // The frame's metres run along the length from the far baseline (the net at 9) and
    // across the width from the top.
    const DrillContent::Point from = box.point({half ? 9.0 : 0.0, 0.0}, canvas.width(), canvas.height());
    const DrillContent::Point to = box.point({18.0, 9.0}, canvas.width(), canvas.height());
    return QRectF(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

// Prefers the initials of the assigned person, then the slot's position tag, then nothing. A
// marker without a slot has no text.
QString DeskDrillDiagram::discLabel(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                    const DrillContent::Marker& marker) {
    if (marker.participantSlotId) {
        for (const auto& assignment : assignments)
            if (assignment.participantSlotId == *marker.participantSlotId) {
                const QString initials = DrillPlacement::initials(assignment.labelSnapshot);
                if (!initials.trimmed().isEmpty())
                    return initials;
                // The first assignment for the slot decides. If its initials are blank, the search
                // ends and the position below is used.
                break;
            }
        // The slot's position as the court's tag ("S", "OH"): a stored code does not fit the disc.
        for (const auto& slot : content.participantSlots)
            if (slot.id == *marker.participantSlotId)
                return slot.position && *slot.position != u"UNIVERSAL" ? positionAbbreviation(*slot.position)
                                                                       : QString();
    }
    return {};
}

// A label of 18 characters stays whole; one of 19 is cut to 18 and gets an ellipsis.
QString DeskDrillDiagram::noteCardText(const QString& label) {
    constexpr qsizetype kShown = 18;
    return label.size() > kShown ? label.left(kShown) + QChar(0x2026) : label;
}

// Draws from the painter's origin, so callers translate and clip first. Order matters: floor,
// lines and net, then movement paths, then the phase's marks on top.
void DeskDrillDiagram::paint(QPainter& painter, QSizeF canvas, const DrillContent& content, int phaseIndex, Size size,
                             const QList<TrainingBlock::Assignment>& assignments, drillmarks::Log* log) {
    using namespace BC::Desktop::Colors;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
    const bool thumb = size == Size::thumb;
    const bool half = content.isHalfCourt();
    // One unit is a 200th of the canvas width, so strokes and discs grow with the drawing. At 96
    // wide it is 0.48, and a thumbnail's court line is about 0.67 thick; thumbnails use larger
    // factors for lines to stay legible.
    const double u = canvas.width() / 200.0;
    const DrillThumbnailFrame box = DrillThumbnailFrame::make(content);
    // Canvas units per metre, by the same formula as DrillThumbnailFrame::point(); the two must
    // stay equal for the net's overhang to be true to scale.
    const double scale = std::min(canvas.width() / std::max(box.lengthMax - box.lengthMin, 0.001),
                                  canvas.height() / std::max(box.widthMax - box.widthMin, 0.001));
    const auto metresPoint = [&](double X, double Y) {
        const DrillContent::Point at = box.point({X, Y}, canvas.width(), canvas.height());
        return QPointF(at.x, at.y);
    };
    const auto courtPoint = [&](DrillContent::Point p) { return canvasPoint(box, p, half, canvas); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), canvas), courtFree.resolve());
    const QRectF court = courtRect(box, half, canvas);
    painter.fillRect(court, BC::Desktop::Colors::court.resolve());
    QPainterPath lines;
    lines.addRect(court);
    for (double X : half ? QList<double>{12} : QList<double>{6, 12}) {
        lines.moveTo(metresPoint(X, 0));
        lines.lineTo(metresPoint(X, 9));
    }
    painter.strokePath(lines, QPen(courtLine.resolve(), (thumb ? 1.4 : 0.9) * u));
    painter.setPen(QPen(net.resolve(), (thumb ? 2.4 : 1.6) * u));
    // The net reaches 0.3 m past both sidelines.
    painter.drawLine(metresPoint(9, 0) - QPointF(0, 0.3 * scale), metresPoint(9, 9) + QPointF(0, 0.3 * scale));

    // An index outside the phases, such as 0 for a drill without any, leaves a bare court.
    if (phaseIndex >= 0 && phaseIndex < content.phases.size()) {
        const DrillContent::Phase& phase = content.phases[phaseIndex];
        for (const auto& path : phase.movementPaths) {
            // A single point has no direction, and the arrowhead below needs the last two points
            // of the line.
            if (path.points.size() < 2)
                continue;
            QPolygonF line;
            for (const auto& p : curvePoints(path.points, 24))
                line << courtPoint(p);
            const bool ball = path.kind == QStringLiteral("ball");
            const QColor colour = (ball ? BC::Desktop::Colors::ball : run).resolve();
            QPen pen(colour, (thumb ? 1.3 : 0.9) * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setMiterLimit(10);
            // Dash lengths count in pen widths, so they are divided by the width: at u = 1 and a
            // 0.9 pen, 3.33 and 2.22 come out as 3 on and 2 off. The check avoids dividing by zero
            // on an empty canvas.
            if (!ball && pen.widthF() > 0)
                pen.setDashPattern({3 * u / pen.widthF(), 2 * u / pen.widthF()});
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(line);
            const QPointF tip = line.last();
            const QPointF before = line[line.size() - 2];
            // The last stretch of the curve gives the direction; two corners 3.2 units back, 30
            // degrees to either side, complete the arrowhead.
            const double angle = std::atan2(tip.y() - before.y(), tip.x() - before.x());
            const double back = 3.2 * u;
            QPolygonF head{tip,
                           tip - QPointF(std::cos(angle - M_PI / 6) * back, std::sin(angle - M_PI / 6) * back),
                           tip - QPointF(std::cos(angle + M_PI / 6) * back, std::sin(angle + M_PI / 6) * back)};
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPolygon(head);
        }
        // The callbacks capture locals by reference and the phase is held by pointer, so this
        // description must not outlive the call.
        drillmarks::Phase marks;
        marks.phase = &phase;
        marks.half = half;
        marks.map = courtPoint;
        marks.playerRadius = (thumb ? 6.0 : 6.5) * u;
        marks.detail = thumb ? drillmarks::Detail::plain : drillmarks::Detail::written;
        marks.player = [&](const DrillContent::Marker& marker) {
            drillmarks::Player player;
            player.open = TrainingBlock::isOpenSlot(marker, assignments);
            if (marker.participantSlotId)
                for (const auto& a : assignments)
                    if (a.participantSlotId == *marker.participantSlotId) {
                        // Taken from the first assignment for the slot, the same one discLabel()
                        // reads its initials from.
                        player.fillIn = a.isLooseFit();
                        break;
                    }
            player.text = discLabel(content, assignments, marker);
            return player;
        };
        marks.noteText = [](const QString& label) { return noteCardText(label); };
        // The log may be null, as it is for ordinary painting.
        drillmarks::paintPhase(painter, marks, scheme, log);
    }
    painter.restore();
}

// Describes a drawing already made. The size, phase and canvas must be those it was painted with,
// since the court rectangle and level of detail are worked out again here rather than read from
// the log.
QVariant DeskDrillDiagram::drillPictureMarks(const DrillContent& content, int phaseIndex, Size size, QRectF canvas,
                                             const drillmarks::Log& painted, QPointF at) {
    const bool shown = phaseIndex >= 0 && phaseIndex < content.phases.size();
    return QVariant::fromValue(drillmarks::pictureMarks(
        courtRect(DrillThumbnailFrame::make(content), content.isHalfCourt(), canvas.size()).translated(canvas.topLeft()),
        true, shown ? &content.phases[phaseIndex] : nullptr,
        size == Size::thumb ? drillmarks::Detail::plain : drillmarks::Detail::written, painted, at));
}

QVariant DeskDrillDiagram::drillPictureMarks() const {
    // What paintEvent paints, run again with its drawings recorded.
    QPicture picture;
    QPainter painter(&picture);
    drillmarks::Log painted;
    // Uses the same routine as paintEvent(), so the log matches the screen; the picture itself is
    // thrown away.
    paintPicture(painter, &painted);
    painter.end();
    return drillPictureMarks(m_content, m_phaseIndex, m_size, canvasRect(size()), painted);
}

void DeskDrillDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPicture(painter, nullptr);
}

void DeskDrillDiagram::paintPicture(QPainter& painter, drillmarks::Log* log) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF canvas = canvasRect(size());
    // The clip is set in widget coordinates, so it comes before the translation that moves the
    // origin to the canvas corner.
    painter.setClipPath(BC::roundedRect(canvas, m_size == Size::large ? 10 : 6));
    painter.translate(canvas.topLeft());
    paint(painter, canvas.size(), m_content, m_phaseIndex, m_size, m_assignments, log);
    painter.restore();
}

DeskDiagramThumb::DeskDiagramThumb(DrillContent content, QList<TrainingBlock::Assignment> assignments, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_assignments(std::move(assignments)) {
    setObjectName(QStringLiteral("deskDiagramThumb"));
    // The cached image and the picture marks use the same 96 by 48; a change here has to be made
    // in those places too.
    setFixedSize(96, 48);
}

QVariant DeskDiagramThumb::drillPictureMarks() const {
    // Phase 0 matches the one drawThumbPicture() draws, and m_drawnAt is where the last paint put
    // the thumbnail.
    return DeskDrillDiagram::drillPictureMarks(m_content, 0, DeskDrillDiagram::Size::thumb, QRectF(0, 0, 96, 48),
                                               painted(m_content, m_assignments, devicePixelRatioF()), m_drawnAt);
}

namespace {

// A thumbnail's court picture as it draws it (the court clipped to its rounded frame, the
// frame's line round it, clear outside the corners) for one drill, scheme and pixel ratio.
// Thumbnails of the same drill share it: a run sheet's rows often show the same drill, and a
// sheet opened again draws what the last one drew. The latest few are kept, the latest used
// first.
struct DeskThumbPicture {
    // The first four fields are the key; a difference in any of them means a separate picture.
    DrillContent content;
    QList<TrainingBlock::Assignment> assignments;
    BCColorScheme scheme;
    qreal ratio = 1;
    // Image and log come from one drawing, so they always describe the same picture.
    QImage image;
    drillmarks::Log painted;
};

constexpr qsizetype kKeptThumbPictures = 64;

// One list shared by all thumbnails for the life of the program. It has no lock, so it must be
// used from the GUI thread only.
QList<DeskThumbPicture>& deskThumbPictures() {
    static QList<DeskThumbPicture> kept;
    return kept;
}

QImage drawThumbPicture(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments, qreal ratio,
                        drillmarks::Log* painted) {
    const QRectF frame(0, 0, 96, 48);
    // Sized in device pixels: a ratio of 2 gives 192 by 96. Setting the ratio afterwards lets the
    // painter go on working in 96 by 48.
    QImage image((frame.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new image has undefined contents, and the corners outside the rounded frame are never
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.setClipPath(BC::roundedRect(frame, 6));
    DeskDrillDiagram::paint(painter, frame.size(), content, 0, DeskDrillDiagram::Size::thumb, assignments, painted);
    // Lifts the rounded clip, which would otherwise shave the outer half off the border line at
    // the corners.
    painter.restore();
    painter.setPen(QPen(BC::Desktop::Colors::separator.resolve(), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a unit so that the 1 wide line falls entirely inside the image.
    painter.drawPath(BC::roundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6));
    return image;
}

} // namespace

namespace {

// Returns the entry at the front of the list, drawing it if needed. The reference holds only until
// the next call, which may reorder or drop entries.
DeskThumbPicture& keptThumbPicture(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                   qreal ratio) {
    // The thumbnail draws in the application's scheme (its tokens resolve against it).
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
    QList<DeskThumbPicture>& kept = deskThumbPictures();
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const DeskThumbPicture& p) {
        // The cheap comparisons come first, so whole drills are compared only when scheme and
        // ratio agree.
        return p.scheme == scheme && p.ratio == ratio && p.content == content && p.assignments == assignments;
    });
    if (found == kept.end()) {
        // The list is in order of use, so the last entry is the one unused for longest.
        if (kept.size() >= kKeptThumbPictures)
            kept.removeLast();
        drillmarks::Log painted;
        QImage image = drawThumbPicture(content, assignments, ratio, &painted);
        kept.prepend({content, assignments, scheme, ratio, std::move(image), std::move(painted)});
    } else if (found != kept.begin()) {
        // Moves the hit to the front and shifts those before it back by one: A, B, C with a hit on
        // C becomes C, A, B.
        std::rotate(kept.begin(), found, std::next(found));
    }
    return kept.first();
}

} // namespace

// Refers into the shared list, so the image must be used or copied before another thumbnail asks
// for its picture.
const QImage& DeskDiagramThumb::picture(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                        qreal ratio) {
    return keptThumbPicture(content, assignments, ratio).image;
}

drillmarks::Log DeskDiagramThumb::painted(const DrillContent& content,
                                          const QList<TrainingBlock::Assignment>& assignments, qreal ratio) {
    // Shares its entry with picture(), so asking after a paint at the same ratio normally draws
    // nothing again. The log is returned by value and stays valid when the entry goes.
    return keptThumbPicture(content, assignments, ratio).painted;
}

void DeskDiagramThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Records where the widget's origin lands under the painter's transform, for
    // drillPictureMarks() to report later.
    m_drawnAt = painter.worldTransform().map(QPointF(0, 0));
    painter.drawImage(QPointF(0, 0), picture(m_content, m_assignments, painter.device()->devicePixelRatio()));
}
