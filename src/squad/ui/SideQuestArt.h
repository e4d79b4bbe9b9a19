#pragma once
// The collectible side-quest reward: the foil pack (sealed, or with its top torn off) and
// the trading card inside. Pure drawings of their inputs and their width.
#include "squad/SideQuests.h"

#include <QPainterPath>
#include <QWidget>

namespace SideQuestShapes {
// The pack outline: 24 zigzag steps across top and bottom, depth 0.018 H; torn, the top is
// a jagged line 0.12 H down. 50 vertices either way.
QPainterPath sealedPack(const QRectF& rect, bool torn);
} // namespace SideQuestShapes

class SideQuestPackArt : public QWidget {
    Q_OBJECT
public:
    SideQuestPackArt(qint64 number, QString season, bool torn, QWidget* parent = nullptr);
    void setPack(qint64 number, bool torn);
    // "SIDE QUEST", or "<season> SIDE QUEST".
    static QString bandText(const QString& season);
    static bool showsTexts(double w) { return w >= 60; }
    bool isTorn() const { return m_torn; }
    qint64 number() const { return m_number; }
    QRectF packRect() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(width * 36.0 / 25.0)); }
    QSize sizeHint() const override { return QSize(44, 64); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_number;
    QString m_season;
    bool m_torn;
};

class SideQuestCardArt : public QWidget {
    Q_OBJECT
public:
    SideQuestCardArt(SideQuests::Pack pack, QString season, QWidget* parent = nullptr);
    // "+1 Team Point", "+25 Team Points".
    static QString pointsText(qint64 points);
    // "<pack title>, 25 Team Points".
    static QString spokenLabel(const SideQuests::Pack& pack);
    static QString symbol(SideQuests::Quest quest);
    QRectF cardRect() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(width * 1.4)); }
    QSize sizeHint() const override { return QSize(240, 336); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SideQuests::Pack m_pack;
    QString m_season;
};
