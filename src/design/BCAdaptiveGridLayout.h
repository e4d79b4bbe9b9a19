#pragma once
// Lays its items out in as many equal columns of at least `minimumColumnWidth`
// as fit the width, filling them row by row. Height follows width.
#include <QLayout>
#include <QList>

class BCAdaptiveGridLayout : public QLayout {
    Q_OBJECT
public:
    enum class RowAlignment { leading, center };

    explicit BCAdaptiveGridLayout(QWidget* parent = nullptr);
    ~BCAdaptiveGridLayout() override;

    // The largest n >= 1 for which n columns of `minimum` plus (n - 1) gaps fit `width`.
    static int columnCount(double width, double minimum, double spacing);

    void setMinimumColumnWidth(double width);
    double minimumColumnWidth() const { return m_minimumColumnWidth; }
    void setColumnSpacing(double spacing);
    double columnSpacing() const { return m_columnSpacing; }
    void setRowSpacing(double spacing);
    double rowSpacing() const { return m_rowSpacing; }
    // How an item narrower than its cell sits in it (leading, or centred).
    void setItemAlignment(RowAlignment alignment);

    // Columns used at the layout's current width.
    int currentColumnCount() const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int doLayout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    double m_minimumColumnWidth = 36;
    double m_columnSpacing = 6;
    double m_rowSpacing = 6;
    RowAlignment m_alignment = RowAlignment::leading;
};
