#include "design/BCWrappedField.h"

#include "design/BCComponentKit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <cmath>

BCWrappedField::BCWrappedField(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    BCKit::onTypeSizeChanged(this, [this] {
        if (m_font)
            setFont(m_font());
        fitHeight();
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_showing)
            emit textEdited(toPlainText());
    });
    fitHeight();
}

void BCWrappedField::setText(const QString& text) {
    if (toPlainText() == text)
        return;
    m_showing = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_showing = false;
}

void BCWrappedField::setFontFunction(std::function<QFont()> font) {
    m_font = std::move(font);
    if (m_font)
        setFont(m_font());
    fitHeight();
}

void BCWrappedField::setLineHeight(std::function<int(const QFont&)> height) {
    m_lineHeight = std::move(height);
    fitHeight();
}

int BCWrappedField::chrome() const {
    const QMargins frame = contentsMargins();
    return frame.left() + frame.right() + 2 * int(std::ceil(document()->documentMargin()));
}

int BCWrappedField::oneLineWidth() const {
    const QString line = toPlainText().isEmpty() ? placeholderText() : toPlainText();
    // The line, the field's frame and margins around it, and room for the cursor after it.
    return fontMetrics().horizontalAdvance(line) + chrome() + cursorWidth() + 2;
}

int BCWrappedField::lineCount() const {
    const int spacing = fontMetrics().lineSpacing();
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, int(std::lround(document()->documentLayout()->blockBoundingRect(block).height() / spacing)));
    return std::max(1, lines);
}

void BCWrappedField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BCWrappedField::insertFromMimeData(const QMimeData* source) {
    QString text = source->text();
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u' ';
    insertPlainText(text);
}

void BCWrappedField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void BCWrappedField::fitHeight() {
    int line = 0;
    if (m_lineHeight) {
        line = m_lineHeight(font());
    } else {
        // A line edit's own height in this font, asked once a font.
        if (m_probedFont != font() || m_probedHeight == 0) {
            QLineEdit probe;
            probe.setFont(font());
            m_probedFont = font();
            m_probedHeight = probe.sizeHint().height();
        }
        line = m_probedHeight;
    }
    // The lines as laid out at this width, with the document's margin above and below them and
    // the pixel the field keeps under its last line before it counts the line as cut.
    qreal lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += document()->documentLayout()->blockBoundingRect(block).height();
    lines = std::max<qreal>(lines, fontMetrics().lineSpacing());
    const QMargins frame = contentsMargins();
    const int text = int(std::ceil(lines + 2 * document()->documentMargin())) + 1 + frame.top() + frame.bottom();
    const int height = std::max(line, text);
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void BCWrappedField::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // A font set by the text size, the style or a parent: its lines take another height.
    if (event->type() == QEvent::FontChange)
        fitHeight();
}
