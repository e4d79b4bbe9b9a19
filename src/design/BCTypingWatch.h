#pragma once
// Tells a field's values read from a text as it is being typed ("100" on the way to "1000")
// from the values it is given, stepped to or left with.
#include <QObject>

#include <functional>

class QLineEdit;

class BCTypingWatch : public QObject {
public:
    // `replacing` runs before a key or an input method's text lands on a text that is selected
    // whole: what the field showed until then is replaced, not a part of what comes. Made after
    // the field's own handling of its editor's text, so that typing() holds while that reads it.
    BCTypingWatch(QLineEdit* editor, std::function<void()> replacing);
    // Whether the text the field is reading now came from a key or a paste.
    bool typing() const { return m_typing; }
    // For the keys the field hands to its editor itself (its filter sees only those sent to it).
    void beforeEdit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_editor;
    std::function<void()> m_replacing;
    bool m_typing = false;
};
