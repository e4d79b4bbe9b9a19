#pragma once
// A layout of a list of items placed by one function, `arrange`, that both measures (the height
// the items take at a width) and places them: it grows across, and its height follows its width.
// A subclass gives `arrange` and its least and preferred sizes.
#include <QLayout>
#include <QList>

class BCArrangedLayout : public QLayout {
public:
    explicit BCArrangedLayout(QWidget* parent = nullptr) : QLayout(parent) {}
    ~BCArrangedLayout() override;
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    // `widget` placed at `index` among the items (the last place past them), as addWidget adds it.
    void insertWidget(int index, QWidget* widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return index >= 0 && index < count() ? m_items.at(index) : nullptr; }
    QLayoutItem* takeAt(int index) override { return index >= 0 && index < count() ? m_items.takeAt(index) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;

protected:
    // The height the items take in `rect` (its height is not read); places them when `apply`.
    virtual int arrange(const QRect& rect, bool apply) const = 0;
    // Keeps the height of the lines at the width last given, for a least height that holds every
    // line under a layout that asks no height for a width (a splitter, a scroll area): each
    // change reaches the layouts above after the pass that laid the items out.
    void setKeepsLaidOutHeight(bool on) { m_keepsLaidOutHeight = on; }
    int laidOutHeight() const { return m_laidOutHeight; }

    QList<QLayoutItem*> m_items;

private:
    bool m_keepsLaidOutHeight = false;
    int m_laidOutHeight = 0;
};

// A bar of the items shown: on one line, `gap` apart, where it has the room; its least width is
// its widest item's, as its subclass's `arrange` folds it onto further lines.
class BCBarLayout : public BCArrangedLayout {
public:
    explicit BCBarLayout(int gap, QWidget* parent = nullptr) : BCArrangedLayout(parent), m_gap(gap) {}
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    // The room between two items on a line.
    int gap() const { return m_gap; }

protected:
    QList<QLayoutItem*> shown() const;
    int horizontal() const { return contentsMargins().left() + contentsMargins().right(); }
    int vertical() const { return contentsMargins().top() + contentsMargins().bottom(); }

    int m_gap;
};
