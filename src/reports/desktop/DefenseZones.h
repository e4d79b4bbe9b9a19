#pragma once
// Where the opponent's attacks landed on our half and how the team defended them: a court
// of nine zones shaded against the team's dig rate, a caption, and a table of zones with a
// "No Zone" and a "Team" row. Zones whose dig rate lies clearly below the team's are gaps.
// Also the half-court grid of zone cells that court panels share.
#include "reports/ReportZones.h"
#include "design/BrindleTokens.h"
#include "reports/desktop/ReportGrid.h"

#include <QWidget>
#include <array>
#include <functional>

namespace ZoneGrid {
using Rows = std::array<std::array<qint64, 3>, 3>;
// Seen from behind our baseline, net on top.
inline constexpr Rows ownHalf{{{4, 3, 2}, {7, 8, 9}, {5, 6, 1}}};
// The opponent's half seen from our side, net at the bottom.
inline constexpr Rows opponentHalf{{{1, 6, 5}, {9, 8, 7}, {2, 3, 4}}};
// A square court: the zones in rows with 2-point court lines and the "NET" strip.
QWidget* make(const Rows& rows, bool netOnTop, const std::function<QWidget*(qint64 zone, QWidget* parent)>& cell,
              QWidget* parent);

// One zone of a court: its spoken label, and, when it opens something, a pointer target with
// an identifier and a hint. Subclasses draw their figures over `paintBase`.
class Cell : public QWidget {
public:
    Cell(qint64 zone, const QString& label, std::function<void()> onSelect, const QString& identifier,
         const QString& hint, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The surface, the shade at `opacity`, and the zone number in the top-left corner.
    void paintBase(QPainter& painter, const BCColor& shade, double opacity);
    static QFont smallFont();

    qint64 m_zone;
    std::function<void()> m_onSelect;
};
} // namespace ZoneGrid

namespace DefenseZones {

qint64 diggable(const Report::DefenseNumbers& numbers);
qint64 lost(const Report::DefenseNumbers& numbers);
// More lost attacks first, then more attacks; equal lines keep the server's order.
QList<Report::DefenseZoneLine> sortedZones(const Report::DefenseReport& report);
// A zone with at least 4 diggable attacks whose dig rate is below the team's by more than
// the larger of one standard error and 10 points.
bool isGap(const Report::DefenseNumbers& zone, std::optional<double> teamRate);
QString captionText(const Report::DefenseReport& report);
ReportGrid::Model table(const Report::DefenseReport& report);

struct Shade {
    enum class Colour { inset, danger, action } colour = Colour::inset;
    double opacity = 0.5;
    bool operator==(const Shade&) const = default;
};
// The fill of a court zone against the team's dig rate.
Shade shade(const Report::DefenseZoneLine* line, std::optional<double> teamRate);
// "Zone 4: 6 attacks, 3 of 5 dug, dig rate 60%" or "Zone 4: no attacks".
QString zoneLabel(qint64 zone, const Report::DefenseZoneLine* line, std::optional<double> teamRate);

} // namespace DefenseZones

class DefenseZonesView : public QWidget {
    Q_OBJECT
public:
    DefenseZonesView(Report::DefenseReport report, bool sideBySide, ReportGridView::OpenCell openCell,
                     QWidget* parent = nullptr);
    const Report::DefenseReport& report() const { return m_report; }

private:
    Report::DefenseReport m_report;
};
