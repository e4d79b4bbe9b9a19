#pragma once
// The one editor of free-text notes stored as note markup shared with the web planner.
// Notes the rich reader accepts open in a rich text area with a formatting toolbar;
// anything else keeps its markup untouched and offers only its text runs for editing.
// Every change is written back at once through textChanged.
#include "design/views/NativeNoteEditor.h"
#include "design/views/NoteEditorModel.h"
#include "notes/NoteParser.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class BCButton;
class BCButton;
class BCTextLabel;

class RichNoteEditor : public QWidget {
    Q_OBJECT
public:
    RichNoteEditor(const QString& text, const QString& label, const QString& identifier, double minimumHeight,
                   QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // A change of the bound note from outside (another note, a reload).
    void setText(const QString& text);
    // The limit the note's form keeps it to (it refuses past it with a reason), noted on every
    // text area the editor shows.
    void setCharacterLimit(qsizetype limit);

    bool isRichMode() const { return m_rich; }
    NoteEditorModel* model() const { return m_model; }
    KeyboardNoteTextView* textView() const { return m_native ? m_native->textView() : nullptr; }
    BCButton* toolbarButton(const QString& suffix) const;
    bool isOneRowToolbar() const { return m_oneRow; }

    // The link popover ("Add or edit link").
    void openLinkPopover();
    bool isEditingLink() const { return m_editingLink; }
    QFrame* linkPopover() const { return m_popover; }
    QLineEdit* linkField() const { return m_linkField; }
    BCButton* applyLinkButton() const { return m_apply; }
    BCTextLabel* linkError() const { return m_linkError; }

signals:
    void textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void markCharacterLimit();
    void buildRich();
    void buildPreserved();
    void clearBody();
    void write(const QString& text);
    void refreshToolbar();
    void arrangeToolbar();
    void refreshLinkField();
    void closeLinkPopover();

    QString m_text;
    QString m_label;
    QString m_identifier;
    double m_minimumHeight;
    bool m_rich = false;
    bool m_built = false;
    NoteEditorModel* m_model;
    QWidget* m_body = nullptr;
    NativeNoteEditor* m_native = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_emphasisGroup = nullptr; // bold, italic, underline and link, flowing as the width asks
    QWidget* m_listGroup = nullptr;     // the two lists
    QList<BCButton*> m_emphasisButtons;
    QList<BCButton*> m_listButtons;
    bool m_oneRow = true;
    // Link popover state.
    bool m_editingLink = false;
    QString m_link;
    QFrame* m_popover = nullptr;
    QLineEdit* m_linkField = nullptr;
    BCTextLabel* m_linkError = nullptr;
    BCButton* m_apply = nullptr;
    // Preserved-markup mode: the decoded runs stay as view state between edits, so that a
    // cleared field keeps its place and typing again never lands in the next run.
    std::optional<PlannerNoteEdits> m_edits;
    std::optional<qsizetype> m_characterLimit;
};
