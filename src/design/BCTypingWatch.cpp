#include "design/BCTypingWatch.h"

#include <QEvent>
#include <QLineEdit>

BCTypingWatch::BCTypingWatch(QLineEdit* editor, std::function<void()> replacing)
    : QObject(editor), m_editor(editor), m_replacing(std::move(replacing)) {
    // The editor tells an edit by the person before it tells the change of its text, which the
    // field reads on the same signal first.
    connect(editor, &QLineEdit::textEdited, this, [this] { m_typing = true; });
    connect(editor, &QLineEdit::textChanged, this, [this] { m_typing = false; });
    editor->installEventFilter(this);
}

void BCTypingWatch::beforeEdit() {
    if (!m_editor->text().isEmpty() && m_editor->selectedText() == m_editor->text())
        m_replacing();
}

bool BCTypingWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod))
        beforeEdit();
    return QObject::eventFilter(watched, event);
}
