#pragma once
#include <QScrollArea>

// A side column's area (an inspector, a panel of totals, an outline): beside the main column
// it scrolls down on its own where it is shorter than its page; below the main column it is as
// tall as its page at its width, and the page it lies in scrolls. It never scrolls sideways, so
// it is never narrower than its page's least width.
class BCSideArea : public QScrollArea {
    Q_OBJECT
public:
    explicit BCSideArea(QWidget* parent = nullptr);

    // Shows `page`; the area hears when the page asks another size.
    void setPage(QWidget* page);
    void setBelow(bool below);
    bool isBelow() const { return m_below; }
    // The vertical scroll bar's policy beside the main column.
    void setBesidePolicy(Qt::ScrollBarPolicy policy);
    // The least width of its page, and of the scroll bar beside it where it scrolls down.
    int pageLeast() const;

    bool hasHeightForWidth() const override { return m_below; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_below = false;
    Qt::ScrollBarPolicy m_besidePolicy = Qt::ScrollBarAsNeeded;
};
