#pragma once
// The screen and section containers every screen body sits in: a vertically scrolling,
// top-aligned column of limited width (20 points at the sides, 4 at the top, 24 at the
// bottom), in two visual families. The plain family draws on the design system's canvas;
// the studio family on the "GroupedBackground" colour with the "RallyBlue" tint.
#include "design/BCSurface.h"

#include <QLayout>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QScrollArea;
class QVBoxLayout;
class BCTextLabel;

namespace BC {
// Keeps the control that takes the focus in view in `area`'s page, however the focus came
// (the area's own Tab handling scrolls only for a stop reached from inside it: Tab from the
// sidebar into a page scrolled away left its first stop out of sight), through every
// scroll area round it (a list that scrolls on its own within the page). A click leaves the
// page where it is, and a control larger than an area leaves that area where it is.
void scrollFollowsFocus(QScrollArea* area);
} // namespace BC

// Places one column: as wide as offered up to `maxWidth` (no cap when `expands`), centred,
// at the top. Heights follow the column's height for its width.
class BCColumnLayout : public QLayout {
public:
    BCColumnLayout(double maxWidth, bool expands, QWidget* parent = nullptr);
    ~BCColumnLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    void setGeometry(const QRect& rect) override;

    // The column's width in an offered width.
    int columnWidth(int offered) const;

private:
    QLayoutItem* m_item = nullptr;
    double m_maxWidth;
    bool m_expands;
};

// The scrolling column shared by both families.
class BCScrollingColumn : public QWidget {
    Q_OBJECT
public:
    BCScrollingColumn(double spacing, double maxWidth, bool expands, QList<QWidget*> content, QWidget* parent);

    void addWidget(QWidget* widget);
    QScrollArea* scrollArea() const { return m_scroll; }
    // The padded column (insets included); its width is capped by maxWidth.
    QWidget* column() const { return m_column; }

private:
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_layout;
};

class ScreenContent : public BCCanvas {
    Q_OBJECT
public:
    ScreenContent(double spacing, double maxWidth, bool expandsOnMac, QList<QWidget*> content = {},
                  QWidget* parent = nullptr);

    void addWidget(QWidget* widget) { m_body->addWidget(widget); }
    QScrollArea* scrollArea() const { return m_body->scrollArea(); }
    QWidget* column() const { return m_body->column(); }

private:
    BCScrollingColumn* m_body;
};

class StudioScreenContent : public QWidget {
    Q_OBJECT
public:
    static constexpr double maxColumnWidth = 600;
    explicit StudioScreenContent(double spacing, QList<QWidget*> content = {}, QWidget* parent = nullptr);

    void addWidget(QWidget* widget) { m_body->addWidget(widget); }
    QScrollArea* scrollArea() const { return m_body->scrollArea(); }
    QWidget* column() const { return m_body->column(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTint();
    BCScrollingColumn* m_body;
};

// A titled group: the design system's section header (title shown as given), 12 points above
// the content. It draws no surface; callers put the content on one.
class SurfaceSection : public QWidget {
    Q_OBJECT
public:
    SurfaceSection(const QString& title, QList<QWidget*> content, QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
    BCSectionHeader* header() const { return m_header; }

private:
    BCSectionHeader* m_header;
    QVBoxLayout* m_layout;
};

// The studio family's titled group: the title in the headline font (a heading, in the
// inherited colour), 12 points above the content.
class StudioSection : public QWidget {
    Q_OBJECT
public:
    StudioSection(const QString& title, QList<QWidget*> content, QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title;
    QVBoxLayout* m_layout;
};

// The studio surface: "GroupSurface" in a 16-point rounded rectangle, a 1-point "WhistleLine"
// border stroked inside the outline. The border is painted by the surface itself, so it takes
// no clicks and adds no size; the surface adds no padding.
class StudioSurface : public QWidget {
    Q_OBJECT
public:
    static constexpr double radius = 16;
    explicit StudioSurface(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    // The border's path in the surface's coordinates (inset by half the line width).
    QPainterPath borderPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

// `content` placed on a new studio surface.
StudioSurface* studioSurface(QWidget* content);

// Pads a row's content 16 points left and right and 12 above and below; the row takes
// the full width with its content at the leading edge. Returns `row`.
QWidget* paddedRow(QWidget* row);
