#pragma once
// The sections of the Squad screen below the matchday card: the hand of cards with its free
// slots, the framed tile, the week's road of four marks, the pack bar, and the token pill.
// All are views of the squad home; only the hand's cards take a tap.
#include "design/BCPaint.h"
#include "squad/SquadHome.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QWidget>
#include <functional>

class BCTextLabel;
class QVBoxLayout;

namespace SquadSections {
struct RoadStep {
    QString symbol;
    bool done = false;
    bool operator==(const RoadStep&) const = default;
};
// The week's four marks: two trainings, the streak bonus, the pack.
QList<RoadStep> roadSteps(const SquadHome& squad);
// Whole days until `expiresAt`, rounded up; 0 once expired.
qint64 daysLeft(const QDateTime& expiresAt, const QDateTime& now);
struct Chip {
    QString symbol; // empty: no symbol
    QString text;
    bool operator==(const Chip&) const = default;
};
// "Played", "Next pack", "1 day", "<n> days".
Chip cardChip(const SquadHome::Card& card, const QDateTime& now);
// "<title>, <rarity>. <effect>. <status sentence>".
QString cardLabel(const SquadHome::Card& card, const QDateTime& now);
} // namespace SquadSections

// A framed box: title with an optional badge, a visual at least 72 points high, a footer.
// A tile that takes a tap shows the keyboard focus as the ring outside its frame.
class SquadTile : public QWidget, public BCShadowSource {
    Q_OBJECT
public:
    SquadTile(const QString& title, std::optional<qint64> badge, QWidget* visual, QWidget* footer,
              QWidget* parent = nullptr);
    // Taps anywhere on the tile.
    void setAction(std::function<void()> action);

    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return 16; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override {
        Q_UNUSED(painter);
        Q_UNUSED(rect);
    }
    bool ringsFocus() const override { return true; }
    void paintFocusRing(QPainter& painter, const QRectF& rect) const override;
    QMargins outsideReach() const override { return QMargins(4, 4, 4, 4); }

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_action;
};

class SquadWeekRoad : public QWidget {
    Q_OBJECT
public:
    explicit SquadWeekRoad(const SquadHome& squad, QWidget* parent = nullptr);
    const QList<SquadSections::RoadStep>& steps() const { return m_steps; }
    QSize sizeHint() const override { return QSize(200, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SquadSections::RoadStep> m_steps;
};

class SquadPackBar : public QWidget {
    Q_OBJECT
public:
    explicit SquadPackBar(const SquadHome& squad, QWidget* parent = nullptr);
    // Fractions of the width: the balance (at most 1) and the balance plus the next training.
    double progress() const { return m_progress; }
    double preview() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
    double m_preview = 0;
};

// The cards held, padded with free slots up to the inventory cap.
class SquadHand : public QWidget {
    Q_OBJECT
public:
    SquadHand(const SquadHome& squad, std::function<void()> onTap, QDateTime now = QDateTime::currentDateTimeUtc(),
              QWidget* parent = nullptr);
};

// The token balance on a violet capsule: "<n> Squad Tokens" for assistive technologies.
class SquadTokenPill : public QWidget {
    Q_OBJECT
public:
    explicit SquadTokenPill(qint64 balance, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
