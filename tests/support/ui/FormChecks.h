#pragma once
// Checks of forms and screens as people see them, for view tests and the screen audit:
// a confirming button that greys must say why, and a text a screen shows once (its title,
// its subtitle) must not show twice, and a free text keeps to a limit.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace testsupport::ui {

// The confirming buttons of `window`: a sheet's confirming button, the accepting buttons of a
// dialog button box, default push buttons and primary design-kit buttons; only those shown.
QList<QAbstractButton*> confirmingButtons(QWidget* window);

// The visible texts of `root` (labels, also inside buttons) that read exactly `text`.
int timesShown(QWidget* root, const QString& text);

// Why `button` is disabled as `window` shows it: its reason (BCRefusal) when a visible text of
// the window shows it in view (not scrolled out of sight); "" when it is enabled or busy (its progress shows). Nothing when it is
// disabled and no reason shows.
std::optional<QString> shownRefusal(QWidget* window, QAbstractButton* button);

// The confirming buttons of `window` that are disabled and show no reason, described for a
// failure message ("hallSheet-primary “Save”"). Empty when every one says why.
QStringList unexplainedRefusals(QWidget* window);

// The free texts of `window` people can type into (line edits and text edits, not those of a
// number, date or choice box, nor a line edit hinted for digits or numbers) that take any length, described for a failure message by their
// object name or accessible name. Empty when every one keeps to a limit.
QStringList unlimitedFreeTexts(QWidget* window);

// What a person types into a number field to try it: forms of a number the rule refuses (a
// sign, an exponent, a hexadecimal form, words, digits of other scripts, far too many digits,
// a time), one it reads with a comma, and plain ones.
const QStringList& typedNumberTable();

// Types each text of `typedNumberTable` by keyboard into each number field of `root` (a spin
// box, a line edit marked for numbers) and reports, one line per fault, where one does not keep
// to the number rule: it drops a key (shows other than was typed), a spin box holds a value its
// text is not, a text the rule refuses (or a spin box's range) shows no reason in view that it
// did not show while the field read a number (a line beside a field, BCFieldMessage, or a
// button's BCRefusal shown), whether the form has a confirming button or not, or a confirming
// button that was on stays on for a text the rule refuses, so the form would store a value never
// typed. A field marked for seconds (BCCharacterLimit::markSeconds) reads minutes and seconds
// too, and gets times no clock shows ("1:75") besides. A text the field says nothing of is then
// taken (the focus leaves): what the field shows must read back as what was typed ("2.55" never
// shown as "2.6"), or a line beside it must say what it keeps; and a field of a form with no
// confirming button (it stores as it goes) says what an emptied text stores. Each field gets its
// text back afterwards.
// `typed`, when given, holds the fields typed into before: they are left alone, and those typed
// now are added.
// `pressesConfirm`: a confirming button left on for a text the rule refuses is also pressed, once
// for the form, and a form that then refuses (an alert, a reason that shows only after the press)
// while it stays open is a fault of its own. A press may save: only for a form whose backend the
// caller throws away, and the form may close under it (the walk stops there).
// `takes` false leaves out the takes: for a screen that records each value as it is left, whose
// journey needs its fields empty after the walk.
QStringList numberRuleFaults(QWidget* root, QList<QPointer<QWidget>>* typed = nullptr, bool pressesConfirm = false,
                             bool takes = true);

// Whether `editor` shows its whole text: none of it scrolled out of its contents or under a mark
// at its end (a refusal's icon), in its font now.
bool showsTextWhole(const QLineEdit& editor);

// A field and the text its model holds for it now, as the field would show it.
struct BoundField {
    QPointer<QWidget> field;
    std::function<QString()> bound;
};

// Runs the window's undo (`undo`) and reports, one line per fault, each field that then shows
// another text than its model holds: a field left showing a value the plan no longer has.
// Call it as the person would undo: with the focus where the last edit left it.
QStringList fieldsLeftStaleByUndo(const std::function<void()>& undo, const QList<BoundField>& fields);

// Runs `commit` (a commit of `field`, as a Return or a step) and reports, one line per fault,
// every other shown field of `field`'s window (line edits, text edits, spin and choice boxes)
// whose place in the window then differs: a field moved under the pointer, where the next click
// meant for it lands in another.
QStringList fieldsMovedByCommit(QWidget* field, const std::function<void()>& commit);

// Types into each date, time and date-and-time field of `root`, by keyboard, a text the one rule
// reads ("1830", "2027-01-15", "2027-01-15 1830", a minute or a day from what it holds) and one it
// refuses ("25:00", "2027-02-30"), and reports, one line per fault, a field that drops a key, does
// not take the value read, refuses with no reason shown beside it, or leaves a confirming button
// that was on still on. `typed` as for numberRuleFaults; each field gets its text back.
QStringList dateTimeRuleFaults(QWidget* root, QList<QPointer<QWidget>>* typed = nullptr);

// Watches every sheet, form window and popover that opens while it lives: each time one shows,
// and each time one of its buttons greys, it walks the window (once the change has settled) for
// confirming buttons greyed without a shown reason and free texts without a limit. A button
// greyed while its form works (BCRefusal's busy, a pending BCButton) is not a refusal. So a form
// a journey reaches cannot miss the checks, whichever screen opened it.
class FormWatch {
public:
    FormWatch();
    ~FormWatch();
    FormWatch(const FormWatch&) = delete;
    FormWatch& operator=(const FormWatch&) = delete;
    // What was found, one line per fault ("benchmark-editor: button save “Save” greyed without a reason").
    QStringList faults() const;
    // Walks the windows shown now, as the watch does by itself on a change.
    void walkNow();
    // From now on each number field of a window walked is also typed into, once: numberRuleFaults,
    // and each date and time field: dateTimeRuleFaults.
    void setTypesNumbers(bool types);
    // From now on a confirming button the numbers' walk finds on for a refused text is pressed
    // (see numberRuleFaults): for walks whose backend is thrown away after the case.
    void setPressesConfirm(bool presses);

private:
    class Filter;
    Filter* m_filter;
};

} // namespace testsupport::ui
