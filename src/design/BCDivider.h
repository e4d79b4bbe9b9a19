#pragma once
// A hairline between rows in the line colour of the scheme. Qt's frame lines draw in the
// text colour, which made every list look ruled in ink. Decorative: hidden from accessibility.
#include <QWidget>

class BCDivider : public QWidget {
    Q_OBJECT
public:
    // `leadingInset` keeps the line clear of the rows' leading symbol or avatar.
    explicit BCDivider(QWidget* parent = nullptr, int leadingInset = 0);

    int leadingInset() const { return m_inset; }
    QSize sizeHint() const override { return {m_inset + 1, 1}; }
    QSize minimumSizeHint() const override { return {m_inset, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_inset;
};
