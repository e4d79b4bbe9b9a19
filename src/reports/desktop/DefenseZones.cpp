/*
 * Builds a panel showing where attacks landed and how well they were dug: a square half court of
 * nine shaded cells, a caption and a table. The free functions do the arithmetic against the
 * team's dig rate, and the court cells and table rows take their gap mark from the same test, so
 * the two agree. The view fills its child widgets once, in its constructor, so a new report needs
 * a new view. A click on a zone with attacks goes through the cell's select callback to the
 * panel's open-cell callback. The court and its base cell know nothing of defense figures.
 */
#include "reports/desktop/DefenseZones.h"
#include "base/Counted.h"

#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Report;
using ReportGrid::Align;
using ReportGrid::Tone;
using ReportGrid::Value;
using ReportGrid::Weight;

namespace {

// The court's layout: square, so a layout above it asks for as much height as width (a
// widget with a layout is measured by its layout, not by its own height-for-width).
class CourtLayout : public QVBoxLayout {
public:
    explicit CourtLayout(QWidget* court) : QVBoxLayout(court) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
};

// The court: zone cells on the line colour, the net strip, square and rounded.
class Court : public QWidget {
public:
    Court(bool netOnTop, QWidget* parent) : QWidget(parent), m_netOnTop(netOnTop) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {300, 300}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPainterPath shape = ReportGrid::fillCard(painter, this, BC::Colors::line);
        const double strip = netHeight();
        const QRectF net(0, m_netOnTop ? 0 : height() - strip, width(), strip);
        // The net strip is a plain rectangle, so it is clipped to the card's rounded shape or its
        // corners would stick out. Restoring drops the clip before the text and the border, which
        // goes last so that it lies over the strip.
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(net, BCKit::color(this, BC::Colors::inset));
        painter.restore();
        QFont font = BC::Typography::caption();
        font.setPixelSize(std::max(8, font.pixelSize() - 1));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(BCKit::color(this, BC::Colors::muted));
        painter.drawText(net, Qt::AlignCenter, QStringLiteral("NET"));
        ReportGrid::strokeCard(painter, this, shape);
    }

public:
    // Painting and the layout margin in ZoneGrid::make both use this height. They have to agree,
    // or the cells would cover part of the strip; the margin is a whole number of pixels and is
    // therefore rounded up.
    double netHeight() const {
        QFont font = BC::Typography::caption();
        return QFontMetricsF(font).height() + 4;
    }

private:
    bool m_netOnTop;
};

// One court zone of the defense panel: shade, number (and gap mark), rate and dug count.
class DefenseZoneCell : public ZoneGrid::Cell {
public:
    // `line` is null for a zone the report has no row for. The pointer is only read here: shade,
    // numbers and gap mark are copied, so the cell does not depend on the report afterwards.
    DefenseZoneCell(qint64 zone, const DefenseZoneLine* line, std::optional<double> teamRate,
                    std::function<void()> onSelect, QWidget* parent)
        : ZoneGrid::Cell(zone, DefenseZones::zoneLabel(zone, line, teamRate), std::move(onSelect),
                         QStringLiteral("defense-zone-") + QString::number(zone), QStringLiteral("Shows these attacks"),
                         parent),
          m_shade(DefenseZones::shade(line, teamRate)) {
        if (line) {
            m_numbers = line->numbers;
            m_gap = DefenseZones::isGap(line->numbers, teamRate);
            m_hasLine = true;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBase(painter,
                  m_shade.colour == DefenseZones::Shade::Colour::danger   ? BC::Colors::dangerSolid
                  : m_shade.colour == DefenseZones::Shade::Colour::action ? BC::Colors::actionSolid
                                                                          : BC::Colors::inset,
                  m_shade.opacity);
        QFont small = smallFont();
        if (m_gap)
            BCIcon::paint(painter, QRectF(4 + QFontMetricsF(small).horizontalAdvance(QString::number(m_zone)) + 4, 4, 12, 12),
                          QStringLiteral("exclamationmark.triangle.fill"), BCKit::color(this, BC::Colors::warning), 10);
        QFont big = BC::Typography::title3();
        big.setBold(true);
        painter.setFont(big);
        // A missing row and a row without attacks look the same: a faint 0 in the middle and no
        // count below it.
        if (!m_hasLine || m_numbers.attacks <= 0) {
            painter.setPen(BCKit::color(this, BC::Colors::subtle));
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("0"));
            return;
        }
        const double bigHeight = QFontMetricsF(big).height();
        const double smallHeight = QFontMetricsF(small).height();
        const double top = (height() - bigHeight - 2 - smallHeight) / 2;
        painter.setPen(BCKit::color(this, BC::Colors::ink));
        painter.drawText(QRectF(0, top, width(), bigHeight), Qt::AlignCenter, percentText(m_numbers.digRate));
        small.setWeight(QFont::DemiBold);
        painter.setFont(small);
        painter.drawText(QRectF(0, top + bigHeight + 2, width(), smallHeight), Qt::AlignCenter,
                         QString::number(m_numbers.dug) + QStringLiteral(" of ") +
                             QString::number(DefenseZones::diggable(m_numbers)) + QStringLiteral(" dug"));
    }

private:
    DefenseZones::Shade m_shade;
    DefenseNumbers m_numbers;
    bool m_gap = false;
    bool m_hasLine = false;
};

// One figure column of the table. An `outcome` gives its cells in the zone rows something to open;
// a column without one is plain text. Widths are those before scaling to the text size.
struct DefenseColumn {
    QString title;
    double width;
    std::optional<DefenseOutcome> outcome;
    std::function<QString(const DefenseNumbers&)> value;
};

// Header and rows both walk this list, so its order is the order on screen. The title is more than
// a caption: table() compares it with "Dig %" to choose the heavier weight.
const QList<DefenseColumn>& defenseColumns() {
    static const QList<DefenseColumn> columns{
        {QStringLiteral("Att"), 40, std::nullopt, [](const DefenseNumbers& n) { return QString::number(n.attacks); }},
        {QStringLiteral("Dug"), 40, DefenseOutcome::dug, [](const DefenseNumbers& n) { return QString::number(n.dug); }},
        {QStringLiteral("Err"), 36, DefenseOutcome::digError,
         [](const DefenseNumbers& n) { return QString::number(n.digError); }},
        {QStringLiteral("Kill"), 36, DefenseOutcome::notDug,
         [](const DefenseNumbers& n) { return QString::number(n.notDug); }},
        {QStringLiteral("Dig %"), 54, std::nullopt, [](const DefenseNumbers& n) { return percentText(n.digRate); }}};
    return columns;
}

constexpr double kLabelWidth = 150;

} // namespace

namespace ZoneGrid {

// Calls `cell` nine times, row by row from the top, with the court as parent. The lines between
// zones are not drawn as such: the court paints its whole card in the line colour, and the grid's
// 2-pixel margins and spacing let it show through.
QWidget* make(const Rows& rows, bool netOnTop, const std::function<QWidget*(qint64, QWidget*)>& cell, QWidget* parent) {
    auto* court = new Court(netOnTop, parent);
    auto* column = new CourtLayout(court);
    column->setSpacing(0);
    const int strip = int(std::ceil(court->netHeight()));
    column->setContentsMargins(0, netOnTop ? strip : 0, 0, netOnTop ? 0 : strip);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->addWidget(cell(rows[r][c], court), r, c);
    column->addLayout(grid);
    return court;
}

// Without a callback the cell stays passive: it has an accessible name but no object name, hint,
// hand cursor or button trait. The test reads the member because the parameter has already been
// moved from.
Cell::Cell(qint64 zone, const QString& label, std::function<void()> onSelect, const QString& identifier,
           const QString& hint, QWidget* parent)
    : QWidget(parent), m_zone(zone), m_onSelect(std::move(onSelect)) {
    setAccessibleName(label);
    if (m_onSelect) {
        setObjectName(identifier);
        setAccessibleDescription(hint);
        setCursor(Qt::PointingHandCursor);
        BCKit::setButtonTrait(this);
    }
    setMinimumSize(40, 40);
}

void Cell::mouseReleaseEvent(QMouseEvent* event) {
    if (m_onSelect && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onSelect();
}

QFont Cell::smallFont() {
    QFont small = BC::Typography::caption();
    small.setPixelSize(std::max(8, small.pixelSize() - 1));
    small.setBold(true);
    return small;
}

// The surface goes down first so that the translucent shade blends with it and not with the
// court's line colour behind the cell. The opacity multiplies the colour's own alpha: 0.3 on a
// colour with alpha 1 gives 0.3.
void Cell::paintBase(QPainter& painter, const BCColor& shade, double opacity) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), BCKit::color(this, BC::Colors::surface));
    QColor fill = BCKit::color(this, shade);
    fill.setAlphaF(fill.alphaF() * opacity);
    painter.fillRect(rect(), fill);
    painter.setFont(smallFont());
    painter.setPen(BCKit::color(this, BC::Colors::ink));
    painter.drawText(QRectF(4, 4, 30, 14), Qt::AlignLeft | Qt::AlignTop, QString::number(m_zone));
}

} // namespace ZoneGrid

namespace DefenseZones {

// Counts the attacks that make up the dig rate. Those in noDig are left out, so the result can be
// lower than `attacks`: 3 dug, 1 error and 1 kill give 5 even when a sixth attack stayed in play.
qint64 diggable(const DefenseNumbers& n) {
    return n.dug + n.digError + n.notDug;
}

qint64 lost(const DefenseNumbers& n) {
    return n.digError + n.notDug;
}

QList<DefenseZoneLine> sortedZones(const DefenseReport& report) {
    QList<DefenseZoneLine> zones = report.zones;
    std::stable_sort(zones.begin(), zones.end(), [](const DefenseZoneLine& a, const DefenseZoneLine& b) {
        if (lost(a.numbers) != lost(b.numbers))
            return lost(a.numbers) > lost(b.numbers);
        return a.numbers.attacks > b.numbers.attacks;
    });
    return zones;
}

// With a team rate of 0.60 and 5 diggable attacks the standard error is sqrt(0.6 * 0.4 / 5), about
// 0.22, so the zone is a gap below about 0.38. With 100 attacks the error is about 0.05, the floor
// of 0.10 takes over, and the limit is 0.50.
bool isGap(const DefenseNumbers& zone, std::optional<double> teamRate) {
    if (!zone.digRate || !teamRate)
        return false;
    const qint64 n = diggable(zone);
    if (n < 4)
        return false;
    // A team rate outside 0 to 1 makes the root NaN; it then counts as 0 and the margin is the
    // plain 0.10.
    const double se = std::sqrt(*teamRate * (1 - *teamRate) / double(n));
    const double margin = std::max(std::isfinite(se) ? se : 0.0, 0.10);
    return *zone.digRate < *teamRate - margin;
}

QString captionText(const DefenseReport& report) {
    QString text = QString::fromUtf8("Your half, net at the top. Shaded against the team’s dig rate of ") +
                   percentText(report.total.digRate) + u'.';
    if (report.withoutZone.attacks > 0)
        text += u' ' + QString::number(report.withoutZone.attacks) + QStringLiteral(" of ") +
                counted(report.total.attacks, QStringLiteral("attack"), QStringLiteral("attacks")) +
                QStringLiteral(" without a Zone.");
    if (report.total.noDig > 0)
        text += u' ' + QString::number(report.total.noDig) +
                QString::fromUtf8(" stayed in play without a recorded dig and don’t count in the dig rate.");
    return text;
}

// A missing row or rate gives the default Shade, the neutral inset. Otherwise the tint grows with
// the distance from the team's rate and is full at 25 points: 0.45 against 0.60 gives 4 * 0.15 =
// 0.6, so danger at 0.6 * 0.4 + 0.06 = 0.30. Opacity runs from 0.06 to 0.46, and an equal rate
// takes the action colour at 0.06.
Shade shade(const DefenseZoneLine* line, std::optional<double> teamRate) {
    if (!line || !line->numbers.digRate || !teamRate)
        return {};
    const double d = std::abs(*line->numbers.digRate - *teamRate);
    const double intensity = std::min(4 * d, 1.0);
    return {*line->numbers.digRate < *teamRate ? Shade::Colour::danger : Shade::Colour::action, intensity * 0.4 + 0.06};
}

QString zoneLabel(qint64 zone, const DefenseZoneLine* line, std::optional<double> teamRate) {
    const QString name = QStringLiteral("Zone ") + QString::number(zone);
    if (!line)
        return name + QStringLiteral(": no attacks");
    const DefenseNumbers& n = line->numbers;
    return name + QStringLiteral(": ") + counted(n.attacks, QStringLiteral("attack"), QStringLiteral("attacks")) +
           QStringLiteral(", ") +
           QString::number(n.dug) + QStringLiteral(" of ") + QString::number(diggable(n)) +
           QStringLiteral(" dug, dig rate ") + percentText(n.digRate) +
           (isGap(n, teamRate) ? QStringLiteral(", gap") : QString());
}

// The header and each row start with a title of kLabelWidth and 10 of leading padding, and their
// last column is 10 wider than its definition, 64 instead of 54. A change to one has to be made to
// the other, or the columns no longer line up.
ReportGrid::Model table(const DefenseReport& report) {
    ReportGrid::Model model;
    model.identifier = QStringLiteral("defenseZones");
    Value zoneTitle(QStringLiteral("Zone"), kLabelWidth, Align::leading, Tone::secondary);
    zoneTitle.leadingPadding = 10;
    QList<Value> header{zoneTitle};
    for (const auto& column : defenseColumns())
        header.append(Value(column.title, column.width, Align::trailing, Tone::secondary));
    header.last().width += 10;
    model.header = {header};
    const std::optional<double> teamRate = report.total.digRate;
    const auto row = [&](const QString& label, const DefenseNumbers& n, std::optional<qint64> zone, bool team,
                         bool gap) {
        ReportGrid::Line line;
        line.id = label;
        line.dividerBefore = true;
        Value title(label, kLabelWidth, Align::leading, Tone::ink, team ? Weight::bold : Weight::semibold);
        title.leadingPadding = 10;
        if (gap)
            title.badge = QStringLiteral("Gap");
        line.values.append(title);
        for (const auto& column : defenseColumns()) {
            Value value(column.value(n), column.width, Align::trailing, Tone::ink,
                        column.title == QLatin1String("Dig %") ? Weight::semibold : Weight::regular);
            // Only columns with an outcome open something, and never in the team row. For the "No
            // Zone" row `zone` is empty and is passed on that way.
            if (column.outcome && !team)
                value.cell = Cell::defense(zone, column.outcome);
            line.values.append(value);
        }
        line.values.last().width += 10;
        line.accessibleText = label + QStringLiteral(": ") +
                              counted(n.attacks, QStringLiteral("attack"), QStringLiteral("attacks")) +
                              QStringLiteral(", ") + QString::number(n.dug) + QStringLiteral(" dug, ") +
                              counted(n.digError, QStringLiteral("dig error"), QStringLiteral("dig errors")) +
                              QStringLiteral(", ") + counted(n.notDug, QStringLiteral("kill"), QStringLiteral("kills")) +
                              QStringLiteral(" without a dig, dig rate ") + percentText(n.digRate) +
                              (gap ? QStringLiteral(", gap") : QString());
        return line;
    };
    for (const DefenseZoneLine& zone : sortedZones(report))
        model.lines.append(row(QStringLiteral("Zone ") + QString::number(zone.zone), zone.numbers, zone.zone, false,
                               isGap(zone.numbers, teamRate)));
    if (report.withoutZone.attacks > 0)
        model.lines.append(row(QStringLiteral("No Zone"), report.withoutZone, std::nullopt, false, false));
    model.lines.append(row(QStringLiteral("Team"), report.total, std::nullopt, true, false));
    return model;
}

} // namespace DefenseZones

DefenseZonesView::DefenseZonesView(DefenseReport report, bool sideBySide, ReportGridView::OpenCell openCell,
                                   QWidget* parent)
    : QWidget(parent), m_report(std::move(report)) {
    setObjectName(QStringLiteral("defensePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new BCTextLabel(QStringLiteral("Where attacks land on us"), [] { return BC::Typography::headline(); },
                                  BC::Colors::ink, this);
    column->addWidget(title);
    // The cast gives both branches a common type; pointers to the two layout classes do not
    // convert to each other.
    QBoxLayout* parts = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    parts->setSpacing(sideBySide ? 20 : 10);
    auto* courtBlock = new QWidget(this);
    courtBlock->setMaximumWidth(300);
    auto* courtColumn = new QVBoxLayout(courtBlock);
    courtColumn->setContentsMargins(0, 0, 0, 0);
    courtColumn->setSpacing(6);
    const std::optional<double> teamRate = m_report.total.digRate;
    const DefenseReport* shown = &m_report;
    // make() calls this before it returns, so the pointer to m_report is used only during
    // construction. openCell is captured by copy because the original is moved into the table
    // further down; building the court after that could leave its cells without a callback. If the
    // report holds several rows for a zone, the first one wins.
    courtColumn->addWidget(ZoneGrid::make(ZoneGrid::ownHalf, true, [shown, teamRate, openCell](qint64 zone, QWidget* at) {
        const DefenseZoneLine* line = nullptr;
        for (const DefenseZoneLine& candidate : shown->zones)
            if (!line && candidate.zone == zone)
                line = &candidate;
        // Stays empty, which makes the cell passive, when there is no open callback or the zone
        // has no attacks. No outcome is set, so the target names the zone alone.
        std::function<void()> onSelect;
        if (openCell && line && line->numbers.attacks > 0)
            onSelect = [openCell, zone] { openCell(Cell::defense(zone, std::nullopt)); };
        return static_cast<QWidget*>(new DefenseZoneCell(zone, line, teamRate, onSelect, at));
    }, courtBlock));
    auto* caption = new BCTextLabel(DefenseZones::captionText(m_report), [] { return BC::Typography::caption(); },
                                    BC::Colors::muted, courtBlock);
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    caption->setObjectName(QStringLiteral("defenseCaption"));
    courtColumn->addWidget(caption);
    courtBlock->setMinimumWidth(220);
    parts->addWidget(courtBlock, 0, Qt::AlignTop);
    parts->addWidget(new ReportGridView(ReportGrid::scaledToText(DefenseZones::table(m_report), BC::scaled(1)),
                                        std::move(openCell), this), 0, Qt::AlignTop);
    parts->addStretch(1);
    column->addLayout(parts);
}
