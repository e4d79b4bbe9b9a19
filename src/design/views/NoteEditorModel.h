#pragma once
// The state and operations behind one rich note editor: the emphasis and link at the
// selection (for the toolbar), emphasis and links, list editing, programmatic changes as
// one undoable step each, and the stored note text written after every change.
#include "notes/NoteText.h"
#include "notes/RichNoteParser.h"

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <functional>

enum class Emphasis { bold, italic, underline };

struct EmphasisSet {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool contains(Emphasis e) const;
    void set(Emphasis e, bool on);
    bool operator==(const EmphasisSet&) const = default;
};

class NoteEditorModel : public QObject {
    Q_OBJECT
public:
    explicit NoteEditorModel(QObject* parent = nullptr);

    EmphasisSet active() const { return m_active; }
    QString selectedLink() const { return m_selectedLink; }
    QTextEdit* editor() const { return m_editor; }
    void setEditor(QTextEdit* editor) { m_editor = editor; }

    // Receives every newly written note text.
    std::function<void(const QString&)> changed = [](const QString&) {};
    // The note text last loaded into or written from the text view.
    QString stored;
    bool initialized = false;
    bool editingEnabled = true;
    NoteSelection selection;

    // Display form <-> attributed note text (links as shown, not yet checked).
    static NoteText content(const QTextDocument& document);
    static void insertContent(QTextCursor& cursor, const NoteText& text);
    static QTextCharFormat format(const NoteAttributes& attributes);
    static QFont font(EmphasisSet emphasis);
    static EmphasisSet emphasis(const NoteAttributes& attributes);
    static EmphasisSet emphasis(const QTextCharFormat& format);

    void toggle(Emphasis e);
    // An address applies a link; none removes it.
    void setLink(std::optional<QString> address);
    // Every programmatic change: renumbers, replaces the content as one undoable step,
    // selects `range` and publishes. `joinPrevious` merges it into the previous step.
    void commit(NoteText text, NoteSelection range, bool joinPrevious = false);
    void publishText();
    void refreshSelectionState();

    // Lists.
    void toggleList(bool numbered);
    bool continueList(NoteSelection range);
    // After an edit the text view made itself: renumbers into the same undo step when needed.
    void editedByUser();
    static bool allLinesInList(const QStringList& lines, const QString& kind);

signals:
    void activeChanged();
    void selectedLinkChanged();

private:
    void setActive(EmphasisSet active);
    void setSelectedLink(const QString& link);
    NoteSelection currentSelection() const;

    QPointer<QTextEdit> m_editor;
    EmphasisSet m_active;
    QString m_selectedLink;
    bool m_committing = false;
};
