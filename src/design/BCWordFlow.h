#pragma once
// Lays its items out as words of a sentence: left to right at their ideal size, breaking
// onto a new line where the width runs out. An item wider than a whole line is offered the
// line (down to its own minimum: a wrapping text then takes its height for that width, a
// word that elides elides). Items of a line are centred on the line's height. Its minimum height is that of the lines at the width it
// was last given, so that a layout without height-for-width (a splitter, a scroll area)
// leaves room for every line.
#include <QLayout>
#include <QList>

class BCWordFlow : public QLayout {
public:
    explicit BCWordFlow(double spacing, QWidget* parent = nullptr);
    ~BCWordFlow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    // Each line at the trailing end of the width (a toolbar's controls), not at its start.
    void setTrailing(bool on) { m_trailing = on; invalidate(); }

private:
    int arrange(const QRect& rect, bool apply) const;
    // The size `item` takes on a line `width` wide.
    static QSize offered(const QLayoutItem* item, int width);

    QList<QLayoutItem*> m_items;
    int m_gap;
    int m_laidOutHeight = 0;
    bool m_trailing = false;
};
