#pragma once
// The brand views: the hero page that opens sign-in (luminous band with the brand symbol,
// heading, optional claim, then the page's content, all scrolling on the canvas), the claim
// line, and the application icon at a given size.
#include "design/BCSurface.h"

#include <QString>
#include <QWidget>

class QScrollArea;
class BCTextLabel;
class BCClaim;

// Renders one of the brand artworks ("BrandSymbolLuminous", "BrandIconPrimary",
// "BrandIconLuminous") scaled to fit `rect`, keeping its aspect ratio.
namespace BCBrandArt {
bool exists(const QString& asset);
void paint(QPainter& painter, const QRectF& rect, const QString& asset);
} // namespace BCBrandArt

class BCBrandHero : public BCCanvas {
    Q_OBJECT
public:
    BCBrandHero(const QString& heading, bool showsClaim, QWidget* content, QWidget* parent = nullptr);

    // The symbol's side before the 180-point cap: 148 at the default text size.
    static double markSize();
    // min(markSize(), 180).
    static double displayedMarkSize();
    // 288, or 160 at accessibility text sizes.
    static double bandHeight();

    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* band() const { return m_band; }
    QWidget* mark() const { return m_mark; }
    BCTextLabel* headingLabel() const { return m_heading; }
    BCClaim* claim() const { return m_claim; }
    QWidget* content() const { return m_content; }

private:
    void applyTypeSize();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_band = nullptr;
    QWidget* m_mark = nullptr;
    BCTextLabel* m_heading = nullptr;
    BCClaim* m_claim = nullptr;
    QWidget* m_content = nullptr;
};

// "Plan. Play. Grow." in capitals, widely spaced; read out in mixed case.
class BCClaim : public QWidget {
    Q_OBJECT
public:
    explicit BCClaim(QWidget* parent = nullptr);
    // The localised claim as stored (mixed case).
    static QString text();
    BCTextLabel* label() const { return m_label; }

private:
    BCTextLabel* m_label;
};

// The application icon, choosing the small artwork below 40 points.
class BCAppIconTile : public QWidget {
    Q_OBJECT
public:
    explicit BCAppIconTile(double size, QWidget* parent = nullptr);
    double tileSize() const { return m_size; }
    QString assetName() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};
