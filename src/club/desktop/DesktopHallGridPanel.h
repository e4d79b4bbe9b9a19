#pragma once
// The hall grid of the hall-times screen: a time axis, then per weekday a header and one
// row per hall section, hall times as team-coloured blocks, free gaps as dashed outlines
// and closed lanes hatched. Clicking a hall time selects it. Drawn in one paint pass from
// a layout computed once per grid and width. One Tab stop: the arrows move the selection
// from time to time (Left and Right along the reading order, Up and Down to the nearest time
// in the lane above or below), Return opens the selected time.
#include "club/HallGrid.h"
#include "design/BCShapeStamps.h"
#include "design/BrindleTokens.h"

#include <QRectF>
#include <QWidget>

namespace HallTimesText {
// "Monday": the full English weekday name of 0 = Sunday … 6 = Saturday ("" outside).
QString weekdayName(qint64 weekday);
// Day number and abbreviated month of a day text in the user's locale, in UTC.
QString dayText(const QString& day);
// The strong (text) and surface (fill) colours of a team colour.
BCColor strong(HallTimes::Colour colour);
BCColor surface(HallTimes::Colour colour);
} // namespace HallTimesText

class DesktopHallGridPanel : public QWidget {
    Q_OBJECT
public:
    // The rows' heights grow with the text size, so that their two lines of text keep inside.
    static double laneHeight();      // 56 points at the normal size
    static double axisHeight();      // 32: 16 points and 8 above and below
    static double dayHeaderHeight(); // 30

    // Where everything goes in a panel of a given width.
    struct Block {
        QString slotID;
        QRectF rect;
        QString team;
        QString times;
        HallTimes::Colour colour = HallTimes::Colour::slate;
        QString accessibleName;
    };
    struct GapBlock {
        QRectF rect;
        QString times;
    };
    struct ClosedLane {
        QRectF rect;
        QString title;
        QString detail;
    };
    struct LaneRow {
        QRectF rect;
        QString hallName;
        QString sectionLine;
        QList<Block> blocks;
        QList<GapBlock> gaps;
        std::optional<ClosedLane> closed;
    };
    struct DayRow {
        QRectF header;
        QString weekday;
        std::optional<QString> date;
        QList<LaneRow> lanes;
    };
    struct Layout {
        double timeLeft = 0;
        double timeWidth = 0;
        QList<std::pair<double, QString>> hours; // x of each hour line and its label
        QList<DayRow> days;
        double height = 0;
    };

    // `labelWidth` is the hall names' column at the normal text size; it grows with the text.
    DesktopHallGridPanel(HallTimes hallTimes, HallGrid::Grid grid, double labelWidth = 150, QWidget* parent = nullptr);
    static Layout layout(const HallTimes& hallTimes, const HallGrid::Grid& grid, double width, double labelWidth);
    // The hall names' column at the text size, for a panel of `width`: never more than two
    // fifths of it, so the week keeps room.
    static double labelWidthAt(double labelWidth, double width);
    // Panels keep the texts they elide and lay out for the process (the same names and times
    // come back in every panel); this drops them, so the next panel lays out every text afresh.
    static void forgetKeptTexts();
    // The width at which the grid shows its hall names and the times in its blocks at the text
    // size: a column beside it (the inspector) leaves it this much or lies below it.
    static double comfortableWidth(double labelWidth = 150);

    std::optional<QString> selection() const { return m_selection; }
    void setSelection(std::optional<QString> id);
    // A free time by its place in the grid: the day, the lane, the gap.
    struct FreeStop {
        int day = 0;
        int lane = 0;
        int gap = 0;
        bool operator==(const FreeStop&) const = default;
    };
    // The free time the arrows are on, where they are on one (no hall time is selected then).
    std::optional<FreeStop> freeStop() const { return m_free; }
    // Puts the keyboard on a free time of the grid again (a panel rebuilt for the same week);
    // a place the grid does not have is none.
    void setFreeStop(std::optional<FreeStop> free);
    const HallGrid::Grid& grid() const { return m_grid; }
    // The layout at the panel's width (720 before it has one), laid out when first asked for.
    const Layout& currentLayout() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Scrolls the selected time into view in the scroll area the panel lies in.
    void revealSelection();

signals:
    void selectionChanged(const std::optional<QString>& id);
    // Return or Enter on the selected time.
    void activated(const QString& id);
    // Return or Enter on a free time the arrows reached: a new hall time there.
    void freeActivated(int weekday, const QString& hallSectionId, const QString& startTime, const QString& endTime);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseByKey(const QString& id);
    void chooseFreeByKey(const FreeStop& free);
    void reveal(const QRectF& shown);

    HallTimes m_hallTimes;
    HallGrid::Grid m_grid;
    double m_labelWidth;
    std::optional<QString> m_selection;
    std::optional<FreeStop> m_free; // the free time the keyboard is on, where it is on one
    mutable Layout m_layout;
    mutable double m_layoutWidth = -1; // the width m_layout is for
    BCShapeStamps m_stamps{2048};      // block fills and free times' dashes, a few shapes each
};

// The "Closed" badge of the closure list.
class DesktopClosedBadge : public QWidget {
    Q_OBJECT
public:
    explicit DesktopClosedBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
