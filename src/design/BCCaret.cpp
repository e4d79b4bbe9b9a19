/*
 * Draws a blinking one-pixel caret over a line edit or a plain text edit by filtering the events
 * of the widget the text is painted on. An attach() overload turns off the built-in caret and
 * hands the constructor two callbacks, one for the caret's place and one for whether the editor
 * takes typing. Cursor and focus changes lead to restartBlink(), the timer flips m_on, and the
 * filtered paint event draws the line while isShown() holds.
 */
#include "design/BCCaret.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <cmath>

namespace {
// The house style (Fusion), with a caret of no width: the line edit draws none of its own.
class NoCaretStyle : public QProxyStyle {
public:
    NoCaretStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The caret line inside Qt's cursor rectangle, which is centred on the caret position.
QRect caretLine(const QRect& cursor) {
    // A cursor rectangle at left 10, 9 wide and 17 high gives a line at x 14, 16 high; the height
    // never drops below 1.
    return QRect(cursor.left() + cursor.width() / 2, cursor.top(), 1, std::max(1, cursor.height() - 1));
}
} // namespace

BCCaret::BCCaret(QWidget* editor, QWidget* surface, std::function<QRect()> place, std::function<bool()> editable)
    : QObject(editor), m_editor(editor), m_surface(surface), m_place(std::move(place)), m_editable(std::move(editable)) {
    // For a line edit both are the same object; Qt keeps one entry per filter, so an event still
    // passes through here once.
    surface->installEventFilter(this);
    editor->installEventFilter(this);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_on = !m_on;
        m_surface->update(rect().adjusted(-1, -1, 1, 1));
    });
}

BCCaret* BCCaret::attach(QLineEdit* editor) {
    auto* style = new NoCaretStyle;
    // QWidget::setStyle() takes no ownership, so the parent is what deletes the style with the
    // editor.
    style->setParent(editor);
    editor->setStyle(style);
    auto* caret = new BCCaret(
        editor, editor, [editor] { return caretLine(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect()); },
        [editor] { return !editor->isReadOnly(); });
    connect(editor, &QLineEdit::cursorPositionChanged, caret, [caret] { caret->restartBlink(); });
    connect(editor, &QLineEdit::textChanged, caret, [caret] { caret->restartBlink(); });
    connect(editor, &QLineEdit::selectionChanged, caret, [caret] { caret->restartBlink(); });
    return caret;
}

BCCaret* BCCaret::attach(QPlainTextEdit* editor) {
    editor->setCursorWidth(0);
    auto* caret = new BCCaret(
        editor, editor->viewport(), [editor] { return caretLine(editor->cursorRect()); },
        [editor] { return !editor->isReadOnly(); });
    connect(editor, &QPlainTextEdit::cursorPositionChanged, caret, [caret] { caret->restartBlink(); });
    connect(editor, &QPlainTextEdit::selectionChanged, caret, [caret] { caret->restartBlink(); });
    return caret;
}

bool BCCaret::isShown() const { return m_editor->hasFocus() && m_editable() && m_on; }

QRect BCCaret::rect() const { return m_place(); }

void BCCaret::restartBlink() {
    const QRect old = rect();
    m_on = true;
    // The flash time covers a whole on and off cycle: 1000 ms gives a tick every 500 ms. Zero or
    // less means a steady caret.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_editor->hasFocus() && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    m_surface->update(old.adjusted(-1, -1, 1, 1));
    m_surface->update(rect().adjusted(-1, -1, 1, 1));
}

bool BCCaret::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        restartBlink();
        if (event->type() == QEvent::FocusOut)
            m_blink.stop();
    }
    if (watched == m_surface && event->type() == QEvent::Paint && !m_painting) {
        // The editor paints first; the caret goes over its text and selection.
        m_painting = true;
        // Sending the event again comes back into this filter with m_painting set, so it falls
        // through and the editor paints. Returning true afterwards keeps the editor from painting
        // a second time over the caret.
        QCoreApplication::sendEvent(m_surface, event);
        m_painting = false;
        if (isShown()) {
            QPainter p(m_surface);
            p.fillRect(rect(), m_editor->palette().color(QPalette::Text));
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
