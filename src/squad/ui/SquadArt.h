#pragma once
// The drawn pieces of the Squad screens: the squad card, the Standard Pack, the side-quest
// medal, and the card's facet and court shapes. Drawn from shapes, gradients, symbols and
// text only; every length is a fraction of the width.
#include "squad/CardDefinition.h"
#include "squad/SideQuestMedals.h"

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace SquadShapes {
// Two facet polygons of a W × H frame (from the frame's origin).
QPainterPath cardFacets(const QRectF& rect);
// A court seen from above: the outline, then the two attack lines and the centre line.
QPainterPath courtFloor(const QRectF& rect);
// The foil pack outline with crimped top and bottom edges (20 steps, depth 0.032 H).
QPainterPath pack(const QRectF& rect);
} // namespace SquadShapes

namespace SquadText {
// The height a text of several lines ("No cards\nyet") takes as the painter lays it out in
// `width`: its first line and the line spacing (leading included) of each further one. A
// rect of lines × height() cuts the last line's descenders when the font has leading.
double blockHeight(const QFont& font, const QString& text, double width);
} // namespace SquadText

namespace SquadPictures {
// What `art` paints, on a transparent ground: neither a window's background (a widget with
// no parent is a window) nor anything under it shows around its shape.
QPixmap picture(QWidget* art);
} // namespace SquadPictures

class SquadCardArt : public QWidget {
    Q_OBJECT
public:
    SquadCardArt(CardDefinition definition, bool dimmed = false, QWidget* parent = nullptr);

    static QList<QColor> frameColors(CardRarity rarity);
    static QColor rarityInk(CardRarity rarity);
    static bool isShiny(CardRarity rarity) { return rarity == CardRarity::rare || rarity == CardRarity::special; }
    // "Double Momentum, Uncommon. Add up to +2 Team Points to your next positive score".
    static QString spokenLabel(const CardDefinition& definition);
    // Which texts a card of width `w` shows.
    static bool showsTitle(double w) { return w >= 70; }
    static bool showsShortEffect(double w) { return w >= 150; }

    const CardDefinition& definition() const { return m_definition; }
    double shine() const { return m_shine; }
    // The card's rectangle in the widget (1 : 1.4, fitted and centred).
    QRectF cardRect() const;
    // Moves the light sweep (a multiple of the width); the animation drives it.
    void setShine(double shine);
    bool sweepRunning() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(width * 1.4)); }
    QSize sizeHint() const override { return QSize(160, 224); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CardDefinition m_definition;
    bool m_dimmed;
    double m_shine = -0.8;
    bool m_swept = false;
    class QVariantAnimation* m_sweep = nullptr;
    QPixmap layer(bool content) const;
    QPixmap m_under;
    QPixmap m_over;
    QSize m_layerSize;
    qreal m_layerRatio = 0;
};

class SquadPackArt : public QWidget {
    Q_OBJECT
public:
    explicit SquadPackArt(double progress, QWidget* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return m_progress; }
    double clampedProgress() const { return std::clamp(m_progress, 0.0, 1.0); }
    static bool showsCaption(double w) { return w >= 50; }
    QRectF packRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(width * 1.34)); }
    QSize sizeHint() const override { return QSize(54, 73); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
};

// A medal symbol in its metal's gradient, or greyed while still to win.
class SideQuestMedal : public QWidget {
    Q_OBJECT
public:
    SideQuestMedal(SideQuests::Medal medal, double size, bool earned, QWidget* parent = nullptr);
    // The medal's gradient stops, top-leading to bottom-trailing.
    static QList<QColor> gradient(SideQuests::Medal medal);
    // "Silver medal", "Bronze medal, still to win".
    static QString spokenLabel(SideQuests::Medal medal, bool earned);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SideQuests::Medal m_medal;
    double m_size;
    bool m_earned;
};

// Draws another widget's picture turned about its vertical axis and scaled about its
// centre (the reveals' card). The drawn widget stays hidden; this one speaks for it.
class TurnedArt : public QWidget {
    Q_OBJECT
public:
    TurnedArt(QWidget* art, double ratio, QWidget* parent = nullptr);
    QWidget* art() const { return m_art; }
    void setTurn(double degrees, double scale);
    double turn() const { return m_turn; }
    double scale() const { return m_scale; }
    // The art's rectangle: as wide as this widget (at most `maxWidth`), centred.
    void setMaxWidth(double width) { m_maxWidth = width; updateGeometry(); }
    void setShadow(QColor color, double dy) { m_shadow = color; m_shadowY = dy; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF artRect() const;
    QWidget* m_art;
    double m_ratio;
    double m_maxWidth = 240;
    double m_turn = 0;
    double m_scale = 1;
    QColor m_shadow = Qt::transparent;
    double m_shadowY = 0;
};
