#pragma once
// The text caret of an editor, drawn in the editor's text colour. Qt draws its own caret by
// inverting what lies under it, so at the end of a selection it came out in the selection's
// complement (amber over a blue selection). The editor's own caret is switched off and this
// one blinks in its place.
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

class BCCaret : public QObject {
    Q_OBJECT
public:
    static BCCaret* attach(QLineEdit* editor);
    static BCCaret* attach(QPlainTextEdit* editor);

    // Whether the caret is drawn now (the editor has focus and the blink is in its on phase).
    bool isShown() const;
    // The caret's rectangle on the surface it is drawn on.
    QRect rect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BCCaret(QWidget* editor, QWidget* surface, std::function<QRect()> place, std::function<bool()> editable);
    void restartBlink();

    QWidget* m_editor;
    QWidget* m_surface;
    std::function<QRect()> m_place;
    std::function<bool()> m_editable;
    QTimer m_blink;
    bool m_on = true;
    bool m_painting = false;
};
