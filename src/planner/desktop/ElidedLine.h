#pragma once
// One line that gives way to its neighbours: it asks for its whole text, and where it has
// less room it ends in an ellipsis and carries its whole text as the tool tip, instead of
// being cut mid-word.
#include <QLabel>
#include <QPainter>

class ElidedLine : public QLabel {
public:
    ElidedLine(const QString& text, int narrowest, QWidget* parent) : QLabel(text, parent), m_narrowest(narrowest) {
        setTextFormat(Qt::PlainText);
    }
    QSize minimumSizeHint() const override { return QSize(m_narrowest, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        setToolTip(elided() == text() ? QString() : text());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), int(Qt::AlignLeft | Qt::AlignVCenter), elided());
    }

private:
    QString elided() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
    int m_narrowest;
};
