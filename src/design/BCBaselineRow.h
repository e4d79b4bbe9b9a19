#pragma once
// A horizontal row aligned on the first text baseline: each item is placed so that the
// baseline of its first line of text (a label's, a button title's, or that of a line centred
// on a symbol) meets the others'. Items keep their natural widths; items with a stretch share
// what is left. The row's height follows its width (wrapping labels).
#include <QLayout>
#include <QList>

class BCBaselineRow : public QLayout {
    Q_OBJECT
public:
    explicit BCBaselineRow(QWidget* parent = nullptr);
    ~BCBaselineRow() override;

    void addWidget(QWidget* widget, int stretch = 0);

    // Where the first baseline of `widget` lies, from its top, at `size`.
    static double firstBaseline(const QWidget* widget, QSize size);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (writing their geometry when `apply`); returns the height used.
    int doLayout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    QList<int> m_stretch;
};
