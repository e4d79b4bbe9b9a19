/*
 * Keeps the whole line in m_full and hands the base label only what fits. New text, a resize and a
 * font change each lead to elide(), which cuts afresh from m_full, so a label that widens regains
 * its words.
 */
#include "design/BCElidedLabel.h"

#include "base/OneLineText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextDocument>

BCElidedLabel::BCElidedLabel(const QString& text, FontFunction font, BCColor color, QWidget* parent)
    : BCTextLabel(QString(), std::move(font), color, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets a layout squeeze the label below its hint, so a long text cannot widen its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void BCElidedLabel::setFullText(const QString& text) {
    const QString line = oneLineText(text);
    if (line == m_full && !m_full.isEmpty())
        return;
    m_full = line;
    elide();
    updateGeometry();
}

// Measured from m_full, not the shown text: a cut label would otherwise ask only for its cut
// width.
QSize BCElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return {metrics.horizontalAdvance(m_full) + m.left() + m.right() + 2 * margin(),
            metrics.height() + m.top() + m.bottom() + 2 * margin()};
}

QSize BCElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return {metrics.horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
            metrics.height() + m.top() + m.bottom() + 2 * margin()};
}

void BCElidedLabel::resizeEvent(QResizeEvent* event) {
    BCTextLabel::resizeEvent(event);
    elide();
}

void BCElidedLabel::changeEvent(QEvent* event) {
    BCTextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void BCElidedLabel::elide() {
    // With a contents width of 100 and a margin of 4, 92 pixels remain; a width under 8 gives 0,
    // not a negative room.
    const int room = std::max(0, contentsRect().width() - 2 * margin());
    const QString shown = QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, room);
    // Setting unchanged text would ask for a needless new layout on each resize.
    if (text() != shown)
        setText(shown);
    // The whole text on hover while it is cut; a tool tip that could read as markup is escaped.
    const QString tip = shown == m_full ? QString()
                        : Qt::mightBeRichText(m_full) ? QStringLiteral("<p>") + m_full.toHtmlEscaped() + QStringLiteral("</p>")
                                                      : m_full;
    if (toolTip() != tip)
        setToolTip(tip);
}
