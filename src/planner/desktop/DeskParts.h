#pragma once
// Small views the training planner draws again and again: a focus category's chip, a
// training's focus mix, a library drill's fit badge, one phase of a drill's court diagram
// (lying on its side, every stroke scaled with the width) and its framed thumbnail.
// They draw what they are given and call nothing back.
#include "design/BrindleTokens.h"
#include "planner/data/PlannerContracts.h"
#include "planner/data/TrainingPlan.h"
#include "planner/data/TrainingRun.h"
#include "planner/desktop/DrillMarks.h"

#include <QImage>
#include <QWidget>
#include <optional>

class QLabel;
class QPainter;

namespace deskparts {

struct FocusColors {
    BCColor strong;
    BCColor surface;
    bool operator==(const FocusColors&) const = default;
};
FocusColors focusColors(FocusStyle style);
// The colour of a focus share: its category's strong colour, the control colour without.
BCColor shareColor(const TrainingSchedule::FocusShare& share);
// "30 minutes Serve, 15 minutes No focus".
QString mixValue(const QList<TrainingSchedule::FocusShare>& mix);
// The widths of the mix bar's segments for a bar `width` wide (2 points apart, each at
// least 2 points).
QList<double> mixWidths(const QList<TrainingSchedule::FocusShare>& mix, double width);

struct FitLook {
    QString text;
    QString symbol; // none for the neutral look
    BCColor foreground;
    BCColor background;
    bool operator==(const FitLook&) const = default;
};
std::optional<FitLook> fitLook(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText);

} // namespace deskparts

class DeskFocusChip : public QWidget {
    Q_OBJECT
public:
    explicit DeskFocusChip(PlannerContracts::DrillCategory category, QWidget* parent = nullptr);
    // A chip's size and drawing, for a surface that draws chips without a widget for each.
    static QSize measure(const PlannerContracts::DrillCategory& category);
    static void paint(QPainter& painter, const QRect& rect, const PlannerContracts::DrillCategory& category);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PlannerContracts::DrillCategory m_category;
};

class DeskFocusMix : public QWidget {
    Q_OBJECT
public:
    explicit DeskFocusMix(QList<TrainingSchedule::FocusShare> mix, QWidget* parent = nullptr);
    QWidget* bar() const { return m_bar; }
    // Shows another mix. The same foci in the same order only change their minutes; other
    // foci build the legend again.
    void setMix(QList<TrainingSchedule::FocusShare> mix);

private:
    void buildLegend();
    // The legend's fonts for the text size in effect.
    void applyLegendFonts();

    QList<TrainingSchedule::FocusShare> m_mix;
    QWidget* m_bar;
    QWidget* m_legend = nullptr;
    QList<QLabel*> m_minutes; // one per share, in order
    QList<QLabel*> m_names;   // likewise
};

class DeskFitBadge : public QWidget {
    Q_OBJECT
public:
    DeskFitBadge(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText, QWidget* parent = nullptr);
    std::optional<deskparts::FitLook> look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<deskparts::FitLook> m_look;
};

class DeskDrillDiagram : public QWidget {
    Q_OBJECT
public:
    enum class Size { thumb, large };

    DeskDrillDiagram(DrillContent content, int phaseIndex, Size size, QList<TrainingBlock::Assignment> assignments,
                     QWidget* parent = nullptr);

    // The 2:1 canvas inside a frame, centred.
    static QRectF canvasRect(QSizeF frame);
    // A court point in the canvas of the given size.
    static QPointF canvasPoint(const DrillThumbnailFrame& box, DrillContent::Point courtPoint, bool half, QSizeF canvas);
    // The court's lines in the canvas of the given size.
    static QRectF courtRect(const DrillThumbnailFrame& box, bool half, QSizeF canvas);
    // What a participant's disc reads in the large size: the cast player's initials, else
    // the slot's position, else nothing.
    static QString discLabel(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                             const DrillContent::Marker& marker);
    // What a note's card reads: its label's first 18 characters, a cut marked with an ellipsis.
    static QString noteCardText(const QString& label);
    static void paint(QPainter& painter, QSizeF canvas, const DrillContent& content, int phaseIndex, Size size,
                      const QList<TrainingBlock::Assignment>& assignments, drillmarks::Log* log = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / 2; }
    QSize sizeHint() const override { return {200, 100}; }
    // Its court, the markers it shows and what it draws of them, as a DrillPictureMarks.
    Q_INVOKABLE QVariant drillPictureMarks() const;
    // The same for `content` drawn in the `canvas` rectangle of a widget, `painted` being what
    // the drawing recorded in the canvas, placed at `at` in the widget.
    static QVariant drillPictureMarks(const DrillContent& content, int phaseIndex, Size size, QRectF canvas,
                                      const drillmarks::Log& painted, QPointF at = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPicture(QPainter& painter, drillmarks::Log* log) const;

    const DrillContent m_content;
    const int m_phaseIndex;
    const Size m_size;
    const QList<TrainingBlock::Assignment> m_assignments;
};

class DeskDiagramThumb : public QWidget {
    Q_OBJECT
public:
    DeskDiagramThumb(DrillContent content, QList<TrainingBlock::Assignment> assignments, QWidget* parent = nullptr);
    // Its court and where it draws each marker, as a DrillPictureMarks.
    Q_INVOKABLE QVariant drillPictureMarks() const;
    // The picture a thumbnail of the drill draws at the pixel ratio, in the scheme in effect.
    static const QImage& picture(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                 qreal ratio);
    // What that picture's drawing recorded, in the picture.
    static drillmarks::Log painted(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                   qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DrillContent m_content;
    const QList<TrainingBlock::Assignment> m_assignments;
    QPointF m_drawnAt; // where its last paint put the picture
};
