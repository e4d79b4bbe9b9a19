/*
 * Keeps one list, shared by all callers, of editors that may hold unsaved text, and puts a single
 * question before an action that would drop it. watch() adds an entry parented to its editor, and
 * watchField() supplies that entry's callbacks from a baseline of the field's earlier text.
 * askBeforeLeaving() collects what holding() and the changed sheets report, then either runs
 * `proceed` directly or opens a box whose buttons decide later. The list and the open box live in
 * function-local statics without locking, so everything here belongs on the GUI thread.
 */
#include "design/BCUnsavedText.h"

#include "design/BCAlert.h"
#include "design/BCSheet.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <optional>

namespace {

// What an editor said of itself; a child of the editor, so it goes with it.
class UnsavedEntry : public QObject {
public:
    UnsavedEntry(QWidget* editor, QString name, std::function<bool()> holds, std::function<void()> discard)
        : QObject(editor), m_name(std::move(name)), m_holds(std::move(holds)), m_discard(std::move(discard)) {
        setObjectName(QStringLiteral("bc-unsaved-text"));
    }
    // The cast holds because the constructor takes only a QWidget as parent; giving the entry
    // another parent would break it.
    QWidget* editor() const { return static_cast<QWidget*>(parent()); }
    const QString& name() const { return m_name; }
    bool holds() const { return m_holds && m_holds(); }
    void discard() const {
        if (m_discard)
            m_discard();
    }

private:
    QString m_name;
    std::function<bool()> m_holds;
    std::function<void()> m_discard;
};

// An entry dies with its editor and leaves a null pointer behind, which holding() clears out
// before it reads the list.
QList<QPointer<UnsavedEntry>>& unsavedEntries() {
    static QList<QPointer<UnsavedEntry>> all;
    return all;
}

// Becomes null by itself when the box is deleted, and that is what allows the next question to be
// asked.
QPointer<QMessageBox>& unsavedQuestion() {
    static QPointer<QMessageBox> box;
    return box;
}

// No value means "not a text field", which differs from an empty field (a value holding an empty
// string). watchField() and unsavedFieldOf() use it purely as that type test.
std::optional<QString> unsavedFieldText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->toPlainText();
    return std::nullopt;
}

// Puts the text back as if typed, so that an owner following the person's edits follows it too.
void unsavedPutFieldText(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        // insert() replaces the selection and emits textEdited, which setText() would not do.
        line->selectAll();
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->setPlainText(text);
    }
}

// A field's text just before the person's first key since it was last saved.
class FieldBaseline : public QObject {
public:
    explicit FieldBaseline(QWidget* field) : QObject(field), m_field(field) {
        setObjectName(QStringLiteral("bc-unsaved-baseline"));
        field->installEventFilter(this);
    }
    // Compares texts instead of remembering that a key was pressed: "Ann" typed to "Anna" holds
    // text, and deleting the last letter again makes it hold none, though the baseline stays set.
    bool holds() const {
        if (!m_before)
            return false;
        const auto now = unsavedFieldText(m_field);
        return now && *now != *m_before;
    }
    void discard() {
        if (!m_before)
            return;
        // A copy, because putting the text back emits change signals, and a slot that calls
        // saved() would clear m_before while it is being used.
        const QString before = *m_before;
        unsavedPutFieldText(m_field, before);
        m_before.reset();
    }
    // Clears the baseline instead of taking a new one; the next press records whatever the field
    // shows then.
    void saved() { m_before.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The paste of a context menu or a drop changes the text too, but starts with no key:
        // the text before them is taken at the first press of any kind.
        const QEvent::Type type = event->type();
        // The filter runs before the field handles the event, so the text is still the old one.
        // Once a baseline is set, later presses leave it alone until saved() or discard().
        if (watched == m_field && !m_before &&
            (type == QEvent::KeyPress || type == QEvent::InputMethod || type == QEvent::MouseButtonPress ||
             type == QEvent::DragEnter))
            m_before = unsavedFieldText(m_field);
        return false;
    }

private:
    QWidget* m_field;
    std::optional<QString> m_before;
};

// A widget counts as within itself, which isAncestorOf() alone would deny. isAncestorOf() also
// stops at window borders, so a sheet is judged by its parent widget and not by itself.
bool unsavedWithin(const QWidget* scope, const QWidget* widget) {
    return !scope || widget == scope || (widget && scope->isAncestorOf(widget));
}

QList<BCSheet*> unsavedSheetsOver(const QWidget* scope) {
    QList<BCSheet*> over;
    // With a scope, a sheet without a parent widget is left out; without one, every sheet with
    // changes counts.
    for (BCSheet* sheet : BCSheet::sheetsWithChanges())
        if (!scope || (sheet->parentWidget() && unsavedWithin(scope, sheet->parentWidget())))
            over.append(sheet);
    return over;
}

// The field the keyboard goes back to in an editor that holds text.
QWidget* unsavedFieldOf(QWidget* editor) {
    const auto usable = [](const QWidget* w) { return w && w->isVisible() && w->isEnabled(); };
    // Tries the child that last had focus, then the editor if it is a text field, then its first
    // usable text child reachable by Tab, and last the editor itself if it takes focus. Null when
    // none will do.
    if (QWidget* last = editor->focusWidget(); usable(last) && (last == editor || editor->isAncestorOf(last)))
        return last;
    if (unsavedFieldText(editor) && usable(editor))
        return editor;
    for (QWidget* child : editor->findChildren<QWidget*>())
        if (unsavedFieldText(child) && usable(child) && (child->focusPolicy() & Qt::TabFocus))
            return child;
    return usable(editor) && editor->focusPolicy() != Qt::NoFocus ? editor : nullptr;
}

} // namespace

namespace BCUnsavedText {

void watch(QWidget* editor, const QString& name, std::function<bool()> holds, std::function<void()> discard) {
    if (!editor)
        return;
    unsavedEntries().append(new UnsavedEntry(editor, name, std::move(holds), std::move(discard)));
}

void watchField(QWidget* field, const QString& name) {
    if (!field || !unsavedFieldText(field))
        return;
    auto* baseline = new FieldBaseline(field);
    // Baseline and entry are both children of the field, and neither owns the other. The guarded
    // pointer makes the callbacks do nothing once the baseline is gone.
    QPointer<FieldBaseline> held(baseline);
    watch(
        field, name, [held] { return held && held->holds(); },
        [held] {
            if (held)
                held->discard();
        });
}

// Needed also after code loads new text into a field already pressed, since holds() can't tell
// loaded text from typed text.
void saved(QWidget* field) {
    if (!field)
        return;
    // FieldBaseline has no Q_OBJECT macro, so qobject_cast can't be used to find it.
    for (QObject* child : field->children())
        if (auto* baseline = dynamic_cast<FieldBaseline*>(child))
            baseline->saved();
}

QList<QWidget*> holding(const QWidget* scope, Reach reach) {
    QList<QWidget*> found;
    QList<QPointer<UnsavedEntry>>& all = unsavedEntries();
    // Has to come before the loop, which uses each entry without a null check.
    all.removeAll(nullptr);
    for (const QPointer<UnsavedEntry>& entry : std::as_const(all)) {
        QWidget* editor = entry->editor();
        // A page taken off the window (on its way out) holds nothing anyone sees any more.
        if (!editor->window()->isVisible() || !unsavedWithin(scope, editor))
            continue;
        // An editor on a covered page is itself not visible though its window is: Reach::any
        // counts it, Reach::shown skips it.
        if (reach == Reach::shown && !editor->isVisible())
            continue;
        if (entry->holds())
            found.append(editor);
    }
    return found;
}

void askBeforeLeaving(QWidget* parent, const QWidget* scope, std::function<void()> proceed, std::function<void()> kept,
                      Reach reach) {
    // Here neither `proceed` nor `kept` is called, so a caller can't count on one of them running.
    if (unsavedQuestion())
        return; // the question asked for another way of leaving answers first
    const QList<QWidget*> editors = holding(scope, reach);
    const QList<BCSheet*> sheets = unsavedSheetsOver(scope);
    if (editors.isEmpty() && sheets.isEmpty()) {
        proceed();
        return;
    }
    QStringList names;
    for (const BCSheet* sheet : sheets)
        names.append(sheet->title());
    // Guarded pointers, since the answer comes later and an editor may be gone by then. Only
    // entries that hold text now are named and later discarded.
    QList<QPointer<UnsavedEntry>> dropped;
    for (QWidget* editor : editors)
        for (QObject* child : editor->children())
            if (auto* entry = dynamic_cast<UnsavedEntry*>(child); entry && entry->holds()) {
                names.append(entry->name());
                dropped.append(entry);
            }
    // Exactly one non-empty name is quoted, as in “Add guest” isn’t saved. Two names, or a single
    // empty one, get a general sentence, and the one about sheets only when no editor is involved.
    QString message;
    if (names.size() == 1 && !names.front().isEmpty())
        message = QStringLiteral("“") + names.front() + QStringLiteral("” isn’t saved.");
    else if (editors.isEmpty())
        message = QStringLiteral("Some open sheets aren’t saved.");
    else
        message = QStringLiteral("Some of what you typed isn’t saved.");

    QList<QPointer<BCSheet>> closing;
    for (BCSheet* sheet : sheets)
        closing.append(sheet);
    // Above the sheet when there is one in the asking window: the window itself is blocked.
    QWidget* over = parent;
    // The loop doesn't stop at a match, so with several sheets in that window the last one listed
    // carries the box.
    for (BCSheet* sheet : sheets)
        if (parent && sheet->parentWidget() && sheet->parentWidget()->window() == parent->window())
            over = sheet;
    QPointer<QWidget> first = editors.isEmpty() ? nullptr : editors.front();
    QMessageBox* box = BCAlert::make(
        over, QStringLiteral("Discard your changes?"), message,
        {{QStringLiteral("Keep editing"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Discard"), BCAlert::Role::destructive, [closing, dropped, proceed = std::move(proceed)] {
              // Sheets and texts go first and `proceed` last, because it may remove the very pages
              // these belong to.
              for (const QPointer<BCSheet>& sheet : closing)
                  if (sheet)
                      sheet->closeWithoutAsking();
              for (const QPointer<UnsavedEntry>& entry : dropped)
                  if (entry)
                      entry->discard();
              proceed();
          }}});
    box->setObjectName(QStringLiteral("bcSheet-discardAll"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QAbstractButton* keep = BCAlert::button(box, QStringLiteral("Keep editing"));
    QObject::connect(box, &QDialog::finished, box, [box, keep, first, kept = std::move(kept)] {
        // No clicked button counts as keeping, so only a click on another button skips the steps
        // below.
        if (box->clickedButton() && box->clickedButton() != keep)
            return;
        if (kept)
            kept();
        // After the alert gives the keyboard back to where it was (the row that was chosen).
        QMetaObject::invokeMethod(
            qApp,
            [first] {
                if (!first)
                    return;
                // Looked up only now, as visibility and focus may have changed since the question
                // opened. The field can be in another window than the asking one, hence the
                // activation.
                if (QWidget* field = unsavedFieldOf(first)) {
                    field->window()->activateWindow();
                    field->setFocus(Qt::OtherFocusReason);
                }
            },
            Qt::QueuedConnection);
    });
    // Stored before opening: open() returns at once, and a second call made while the box is up
    // must find it.
    unsavedQuestion() = box;
    box->open();
}

QMessageBox* question() {
    return unsavedQuestion().data();
}

} // namespace BCUnsavedText
