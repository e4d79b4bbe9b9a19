/*
 * Connects a rich text view to a note model. Formatting keys, list continuation and pastes are
 * handed to the model, while ordinary typing goes through QTextEdit and reaches the model by the
 * view's change signals. In the other direction, update() parses stored text and loads it into the
 * document, with a flag that keeps those same signals from being taken for user edits.
 */
#include "design/views/NativeNoteEditor.h"

#include "notes/RichNoteParser.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

namespace {

// A scratch document that never loads a resource (no file, no network).
class NotePasteDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

std::optional<Emphasis> noteEditorShortcut(const QKeyEvent* event) {
    const Qt::KeyboardModifiers wanted = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                       | Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    // The match is exact: Ctrl+B counts, while Ctrl+Shift+B carries a second modifier and is left
    // to the default handling.
    if ((event->modifiers() & wanted) != Qt::ControlModifier)
        return std::nullopt;
    switch (event->key()) {
    case Qt::Key_B: return Emphasis::bold;
    case Qt::Key_I: return Emphasis::italic;
    case Qt::Key_U: return Emphasis::underline;
    default: return std::nullopt;
    }
}

} // namespace

KeyboardNoteTextView::KeyboardNoteTextView(QWidget* parent) : QTextEdit(parent) {}

bool KeyboardNoteTextView::event(QEvent* event) {
    // Ctrl+B/I/U belong to the note, not to a window shortcut.
    if (event->type() == QEvent::ShortcutOverride && noteEditorShortcut(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the combination as a normal key press, which
        // keyPressEvent then turns into a toggle.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void KeyboardNoteTextView::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<Emphasis> emphasis = noteEditorShortcut(event)) {
        // Handled even when the model is gone or editing is off.
        if (model)
            model->toggle(*emphasis);
        event->accept();
        return;
    }
    const bool plainReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                          && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Arrow keys carry no text, so moving the caret still works while editing is off. Backspace
    // and Delete are named because they edit whatever their text is.
    const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (model && !model->editingEnabled && edits) {
        event->accept();
        return;
    }
    // With a selection, Return is left to QTextEdit, which replaces the selected text. The same
    // happens when the model declines to continue a list.
    if (plainReturn && model && !textCursor().hasSelection()) {
        const NoteSelection caret{textCursor().position(), 0};
        const bool handled = model->continueList(caret);
        if (handled) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

bool KeyboardNoteTextView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() || source->hasHtml();
}

NoteText KeyboardNoteTextView::pastedContent(const QMimeData* source) {
    NoteText pasted;
    // HTML is preferred when both forms are offered, so formatting survives the paste.
    if (source->hasHtml()) {
        NotePasteDocument scratch;
        QTextCursor cursor(&scratch);
        cursor.insertFragment(QTextDocumentFragment::fromHtml(source->html()));
        pasted = NoteEditorModel::content(scratch);
    } else if (source->hasText()) {
        QString text = source->text();
        // Pairs go first: "a\r\nb" becomes "a\nb", whereas replacing single carriage returns first
        // would leave two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        pasted = NoteText(text);
    }
    // Only links that pass the check survive.
    pasted.editAttributes(0, pasted.length(), [](NoteAttributes& a) {
        if (a.link)
            a.link = sanitizedLink(*a.link);
    });
    return pasted;
}

void KeyboardNoteTextView::insertFromMimeData(const QMimeData* source) {
    if (!model || !model->editingEnabled)
        return;
    const NoteText pasted = pastedContent(source);
    const NoteText current = NoteEditorModel::content(*document());
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    // The note is rebuilt as text before the selection, the paste, then the text after it. Pasting
    // "all" over characters 6 to 11 of "Hello world" gives "Hello all" with the caret at 6 + 3 =
    // 9. This relies on note offsets matching document positions.
    NoteText next = current.mid(0, start);
    next.append(pasted);
    next.append(current.mid(end));
    model->commit(next, NoteSelection{start + pasted.length(), 0});
}

QVariant KeyboardNoteTextView::loadResource(int, const QUrl&) {
    return {};
}

// The model must not be null here, though it may disappear later, which the handlers check for.
// The view is a child of the given parent, not of this object.
NativeNoteEditor::NativeNoteEditor(NoteEditorModel* model, const QString& label, const QString& identifier,
                                   QWidget* parent)
    : QObject(parent), m_model(model), m_view(new KeyboardNoteTextView(parent)) {
    m_view->model = model;
    m_view->setAcceptRichText(true);
    m_view->setUndoRedoEnabled(true);
    m_view->setAutoFormatting(QTextEdit::AutoNone);
    m_view->setLineWrapMode(QTextEdit::WidgetWidth);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->document()->setDocumentMargin(8);
    m_view->setAccessibleName(label);
    m_view->setObjectName(identifier);
    // The model gets the view before the signals are connected, so changes made during this call
    // do not come back as edits.
    model->setEditor(m_view);
    connect(m_view, &QTextEdit::textChanged, this, [this] {
        if (!m_loading && m_model)
            m_model->editedByUser();
    });
    connect(m_view, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_loading && m_model)
            m_model->refreshSelectionState();
    });
    connect(m_view, &QTextEdit::selectionChanged, this, [this] {
        if (!m_loading && m_model)
            m_model->refreshSelectionState();
    });
}

void NativeNoteEditor::update(const QString& text, bool isEnabled, std::function<void(const QString&)> write) {
    if (!m_model)
        return;
    // Callback and enabled flag are refreshed on each call, ahead of the early returns for
    // unchanged or unreadable text.
    m_model->changed = std::move(write);
    m_model->editingEnabled = isEnabled;
    // Equality means a mismatch, such as read-only and enabled both true. The deferred call reads
    // the flag when it runs, so several updates in one turn settle on the last value.
    if (m_view->isReadOnly() == isEnabled) {
        // The view follows one turn later; the model already refuses edits.
        QPointer<KeyboardNoteTextView> view = m_view;
        QPointer<NoteEditorModel> model = m_model;
        QTimer::singleShot(0, m_view, [view, model] {
            if (view && model)
                view->setReadOnly(!model->editingEnabled);
        });
    }
    // The initialized check lets the first load through even if the stored text already equals the
    // new one.
    if (m_model->stored == text && m_model->initialized)
        return;
    const std::optional<NoteText> note = RichNoteParser::attributedString(text);
    // Text that cannot be parsed leaves the document and the stored text untouched, so the next
    // update with it tries again.
    if (!note)
        return;
    // The view's signals arrive synchronously during the steps below; without the flag, clearing
    // the document would be reported as a user edit.
    m_loading = true;
    QTextDocument* document = m_view->document();
    // Loading is not an undoable step.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Clearing the text can leave the old character format on the cursor, so it is reset before
    // inserting.
    cursor.setCharFormat(NoteEditorModel::format(NoteAttributes{}));
    NoteEditorModel::insertContent(cursor, *note);
    document->setUndoRedoEnabled(true);
    // Typing after the load starts plain instead of taking on the format at the caret.
    m_view->setCurrentCharFormat(NoteEditorModel::format(NoteAttributes{}));
    m_loading = false;
    m_model->stored = text;
    m_model->initialized = true;
    // The handlers ignored selection changes during the load, so the state is brought up to date
    // once here.
    m_model->refreshSelectionState();
}
