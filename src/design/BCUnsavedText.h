#pragma once
// Typed text held in a page, outside any sheet, that leaving would drop. An editor says it holds
// such text; every way of leaving (Refresh, another section or item, Back, switching team, signing
// out, quitting, the window's close) asks once, together with the open sheets that have changes,
// before anything goes: "Discard your changes?" as a sheet asks.
#include <QList>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace BCUnsavedText {

// `editor` holds unsaved text while `holds()` says so; `name` says what would be lost (a section's
// title, "Add guest"). `discard()` drops that text (the editor shows what is saved again); without
// one, leaving drops it by building the page again. The watch ends with the editor.
void watch(QWidget* editor, const QString& name, std::function<bool()> holds, std::function<void()> discard = {});

// A text field (line or text edit) of its own: it holds what the person typed since it was made or
// last `saved()`, when that is other text than it showed just before their first key. Discarding
// puts that text back.
void watchField(QWidget* field, const QString& name);
// What the field shows now is what is saved (sent, or shown from the server).
void saved(QWidget* field);

// Which editors a way of leaving drops: those in a page it removes, shown or under another page
// (`any`), or only those shown (a Refresh reloads the shown screens).
enum class Reach { any, shown };
// The editors within `scope` (every window's with none) that hold unsaved text.
QList<QWidget*> holding(const QWidget* scope, Reach reach = Reach::any);

// Runs `proceed` at once when no editor within `scope` (every window's with none) and no open sheet
// over it holds unsaved text. Else asks, window-modal to `parent`'s window: "Discard" drops the
// text, closes those sheets without asking and runs `proceed`; "Keep editing" (and Escape) leaves
// everything as it was, runs `kept` and gives the keyboard back to the first editor that holds text.
// While the question is open, another way of leaving waits for its answer (nothing runs).
void askBeforeLeaving(QWidget* parent, const QWidget* scope, std::function<void()> proceed,
                      std::function<void()> kept = {}, Reach reach = Reach::any);

// The open question, while it is open.
QMessageBox* question();

} // namespace BCUnsavedText
