#pragma once
// The text area of the rich note editor: a rich text view that loads the bound note,
// mirrors the enabled state, reports edits and selection to the model, handles Ctrl+B,
// Ctrl+I and Ctrl+U, continues lists on Return, and pastes only text with the three
// emphases and checked links (no pictures, no files).
#include "design/views/NoteEditorModel.h"

#include <QPointer>
#include <QTextEdit>
#include <functional>

class KeyboardNoteTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit KeyboardNoteTextView(QWidget* parent = nullptr);
    QPointer<NoteEditorModel> model;

    // What a paste or drop of `source` inserts.
    static NoteText pastedContent(const QMimeData* source);
    // Paste and drop: the checked content through the model, as one undoable change.
    void insertFromMimeData(const QMimeData* source) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QVariant loadResource(int type, const QUrl& name) override;
};

class NativeNoteEditor : public QObject {
    Q_OBJECT
public:
    NativeNoteEditor(NoteEditorModel* model, const QString& label, const QString& identifier, QWidget* parent);

    KeyboardNoteTextView* textView() const { return m_view; }
    // Runs at creation and whenever the bound text or the enabled state may have changed.
    void update(const QString& text, bool isEnabled, std::function<void(const QString&)> write);

private:
    QPointer<NoteEditorModel> m_model;
    KeyboardNoteTextView* m_view;
    bool m_loading = false;
};
