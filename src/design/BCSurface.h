#pragma once
// Cards and pages: the rounded surface with rim or shadow, the branded canvas, the section
// header and the grouped list.
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QMargins>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class BCTextLabel;

enum class BCSurfaceStyle { quiet, featured };
enum class BCElevation { flat, raised, overlay };

namespace BC {
// Padding of a row inside a surface: 16 leading and trailing, 12 top and bottom.
QMargins rowMargins();
// The fill, rim and shadow list of a surface (what the surface draws).
BCColor surfaceFill(BCElevation elevation);
std::optional<BCColor> surfaceRim(BCSurfaceStyle style, BCElevation elevation);
const QList<ShadowLayer>& surfaceShadow(BCElevation elevation, BCColorScheme scheme);
// The area a row's background may fill, in the row's coordinates: its rectangle, cut by the
// rounded corners of the grouped list it sits in (antialiased when filled).
QPainterPath rowBackgroundShape(const QWidget* row);
// Fills the row's background shape with `color`.
void fillRowBackground(QPainter& painter, const QWidget* row, const QColor& color);
} // namespace BC

// A container that paints a rounded, filled shape behind its content, with a rim over it or
// drop shadows outside it (painted by the parent, see BCShadowPainter). Content is not clipped.
class BCSurface : public QWidget, public BCShadowSource {
    Q_OBJECT
public:
    explicit BCSurface(BCSurfaceStyle style = BCSurfaceStyle::quiet, BCElevation elevation = BCElevation::raised,
                       double radius = BC::Radius::card, QWidget* parent = nullptr);

    BCSurfaceStyle surfaceStyle() const { return m_style; }
    BCElevation elevation() const { return m_elevation; }
    double radius() const { return m_radius; }
    void setSurface(BCSurfaceStyle style, BCElevation elevation, double radius);

    QList<BC::ShadowLayer> shadowLayers() const override;
    double shadowRadius() const override { return m_radius; }
    // Its drop shadows alone: a subclass changes them through shadowLayers().
    void paintOutside(QPainter& painter, const QRectF& rect) const final;
    std::optional<BC::OutsideShadows> outsideShadows(const QRectF& rect) const final;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class RimOverlay;
    void raiseRim();
    QList<QRectF> opaqueBody() const;

    BCSurfaceStyle m_style;
    BCElevation m_elevation;
    double m_radius;
    RimOverlay* m_rim;
    bool m_paintedBody = false; // this class's paintEvent ran: a subclass's own may not fill the body
};

// The page background of a screen root: the canvas colour under the scheme's wash. The wash
// is rendered at 16 bits a channel and dithered to the screen's 8, so it shows no bands.
class BCCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BCCanvas(QWidget* parent = nullptr);
    ~BCCanvas() override;

    // The background as painted, in device pixels, for `size` and `scheme`.
    static QImage renderBackground(QSize pixels, BCColorScheme scheme);

    // Backgrounds are kept on disk, so that the next start paints its first screen without
    // rendering one: the one a process renders first for each scheme and scale, one file
    // each. Empty keeps none. The default is the program's cache folder.
    static void setBackgroundFolder(const QString& folder);
    static QString backgroundFolder();
    // The background kept in `folder` for `pixels`, `scheme` and `dpr`, exactly as
    // renderBackground() paints it; a null image when none is kept, or the file is damaged,
    // foreign or of another rendering.
    static QImage keptBackground(const QString& folder, QSize pixels, BCColorScheme scheme, double dpr);
    // Writes `background` (as renderBackground() made it) there, in place of the one kept
    // for the same scheme and scale; false when it could not be written.
    static bool keepBackground(const QString& folder, const QImage& background, BCColorScheme scheme, double dpr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
    BCColorScheme m_backgroundScheme = BCColorScheme::light;
};

// A title row above a group: the title (a heading) at the leading edge, optional trailing
// content at the trailing edge.
class BCSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit BCSectionHeader(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QString title() const;
    BCTextLabel* titleLabel() const { return m_title; }

private:
    BCTextLabel* m_title;
};

// Rows stacked in one surface, a 1-point line inset 16 from the leading edge between rows.
// Rows that paint a background fill BC::rowBackgroundShape(), which follows the corners.
class BCGroupedList : public BCSurface {
    Q_OBJECT
public:
    explicit BCGroupedList(BCSurfaceStyle style = BCSurfaceStyle::quiet, BCElevation elevation = BCElevation::raised,
                           QWidget* parent = nullptr);

    void addRow(QWidget* row);
    void clearRows();
    int rowCount() const { return m_rows.size(); }
    QList<QWidget*> separators() const { return m_separators; }

private:
    QWidget* m_clip;
    QVBoxLayout* m_layout;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_separators;
};
