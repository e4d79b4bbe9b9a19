#include "support/ui/FormChecks.h"

#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCDateTimeEdit.h"
#include "design/BCPopover.h"
#include "design/BCRefusal.h"
#include "design/BCSheet.h"
#include "design/BCSpinEntry.h"
#include "design/BCTextField.h"
#include "base/TypedNumber.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QDialogButtonBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QKeyEvent>
#include <QTest>
#include <optional>

namespace testsupport::ui {

QList<QAbstractButton*> confirmingButtons(QWidget* window) {
    QList<QAbstractButton*> found;
    const auto add = [&](QAbstractButton* b) {
        if (b && b->isVisibleTo(window) && !found.contains(b))
            found.append(b);
    };
    QList<BCSheet*> sheets = window->findChildren<BCSheet*>();
    if (auto* self = qobject_cast<BCSheet*>(window))
        sheets.prepend(self);
    for (BCSheet* sheet : sheets)
        add(sheet->confirmButton());
    for (QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) {
            const auto role = box->buttonRole(b);
            if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole ||
                role == QDialogButtonBox::ApplyRole)
                add(b);
        }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault())
            add(b);
    // A form standing in a screen (an editor pane, a card panel) confirms with its primary button.
    for (BCButton* b : window->findChildren<BCButton*>())
        if (b->variant() == BCButton::Variant::primary)
            add(b);
    return found;
}

// A confirming button of the form at `root`: a sheet's own confirming button, or else one inside
// the form (a screen's toolbar button that creates something beside the form is not the form's).
namespace {
bool confirmsForm(const QWidget* root, const BCSheet* sheet, const QAbstractButton* b) {
    if (sheet)
        return b == sheet->confirmButton();
    return root == root->window() || root->isAncestorOf(b);
}
} // namespace

int timesShown(QWidget* root, const QString& text) {
    int shown = 0;
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(root))
        labels.prepend(self);
    for (QLabel* label : labels)
        if ((root->window()->isVisible() ? label->isVisible() : label->isVisibleTo(root->window())) &&
            label->text() == text)
            ++shown;
    return shown;
}

namespace {

// Whether a visible text of `window` reads `text` where it can be seen now: inside the part of
// every scroll area around it that is in view (a reason at the end of a scrolled list is no
// reason in view). A window not shown counts every text visible to it.
bool shownInView(QWidget* window, const QString& text) {
    QList<QLabel*> labels = window->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(window))
        labels.prepend(self);
    for (QLabel* label : labels) {
        // Only a text of this window: one of a window it opened stands elsewhere.
        if (label->text() != text || label->window() != window->window())
            continue;
        if (!window->isVisible()) {
            if (label->isVisibleTo(window))
                return true;
            continue;
        }
        if (!label->isVisible())
            continue;
        // Clipped by every widget it stands in (a scroll area's viewport among them).
        QRect seen(label->mapTo(window, QPoint(0, 0)), label->size());
        for (QWidget* p = label->parentWidget(); p && seen.isValid(); p = p->parentWidget()) {
            seen &= QRect(p == window ? QPoint(0, 0) : p->mapTo(window, QPoint(0, 0)), p->size());
            if (p == window)
                break;
        }
        if (!seen.isEmpty())
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> shownRefusal(QWidget* window, QAbstractButton* button) {
    if (button->isEnabled())
        return QString();
    if (BCRefusal::isBusy(button))
        return QString();
    if (auto* bc = qobject_cast<BCButton*>(button); bc && bc->isPending())
        return QString();
    const std::optional<QString> reason = BCRefusal::reason(button);
    // The reason stands in the button's own window (a sheet the walked window opened has its own).
    QWidget* own = window->isWindow() ? button->window() : window;
    if (!reason || reason->isEmpty() || !shownInView(own, *reason))
        return std::nullopt;
    return reason;
}

QStringList unexplainedRefusals(QWidget* window) {
    QStringList faults;
    for (QAbstractButton* button : confirmingButtons(window))
        if (!shownRefusal(window, button))
            faults << button->objectName() + QStringLiteral(" “") + button->text() + QStringLiteral("”");
    return faults;
}

QStringList unlimitedFreeTexts(QWidget* window) {
    QStringList faults;
    const auto name = [](const QWidget* w) {
        return !w->objectName().isEmpty() ? w->objectName() : w->accessibleName();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        bool typed = false;
        if (auto* line = qobject_cast<QLineEdit*>(w))
            typed = !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget()) &&
                    !qobject_cast<QComboBox*>(line->parentWidget()) &&
                    !(line->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            typed = !plain->isReadOnly();
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            typed = !rich->isReadOnly();
        if (typed && !BCCharacterLimit::limitOf(w))
            faults << name(w);
    }
    return faults;
}

bool showsTextWhole(const QLineEdit& editor) {
    QStyleOptionFrame option;
    option.initFrom(&editor);
    option.lineWidth = editor.hasFrame() ? editor.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &editor) : 0;
    QRect room = editor.style()->subElementRect(QStyle::SE_LineEditContents, &option, &editor);
    room = room.marginsRemoved(editor.textMargins());
    // Qt keeps two pixels on each side of the text.
    room.adjust(2, 0, -2, 0);
    // A mark at either end (a refusal's icon, a clear button) takes its place from the text.
    for (const QWidget* mark : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!mark->isVisibleTo(&editor) || mark->width() <= 0)
            continue;
        if (mark->geometry().center().x() > editor.width() / 2)
            room.setRight(std::min(room.right(), mark->x() - 1));
        else
            room.setLeft(std::max(room.left(), mark->geometry().right() + 1));
    }
    return editor.fontMetrics().horizontalAdvance(editor.displayText()) <= room.width();
}

const QStringList& typedNumberTable() {
    static const QStringList table{
        QStringLiteral("12.5"), QStringLiteral("12,5"), QStringLiteral("0x10"), QStringLiteral("1e3"),
        QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("+7"), QStringLiteral(" 7 "),
        QStringLiteral("\u0667"), QStringLiteral("\uff17"), QStringLiteral("inf"), QStringLiteral("NaN"),
        QStringLiteral("99999999999999999999"), QStringLiteral("1:05"), QStringLiteral("1:05,5"),
        QStringLiteral("2.55"), QStringLiteral("7.125"), QStringLiteral("1.0625"), QString(), QStringLiteral("7")};
    return table;
}

namespace {

// The line edit a person types into for `field`: its own, or a spin box's.
QLineEdit* numberEditor(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line;
    return field->findChild<QLineEdit*>();
}

void typeInto(QWidget* field, const QString& text) {
    // Held: a key may make the form build the field again, or close it.
    QPointer<QLineEdit> editor = numberEditor(field);
    if (!editor)
        return;
    field->setFocus(Qt::TabFocusReason);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (!editor)
            return;
        if (c.unicode() < 128) {
            QTest::keyClick(editor, char(c.unicode()));
            continue;
        }
        // A character of no key (an Arabic-Indic or full-width digit) comes as its text alone,
        // as an input method gives it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
    }
    QCoreApplication::processEvents();
}

QString fieldName(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    return QString::fromLatin1(w->metaObject()->className());
}

// The alerts shown now, anywhere.
QList<QMessageBox*> formChecksShownAlerts() {
    QList<QMessageBox*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            shown << box;
    return shown;
}

// The reasons and errors the lines beside the fields of `window` show now.
QStringList formChecksShownReasons(QWidget* window) {
    QStringList shown;
    for (BCFieldMessage* line : window->findChildren<BCFieldMessage*>())
        if (line->isVisible() && !line->shownText().isEmpty())
            shown << line->shownText();
    return shown;
}

// Presses `button` of `window` while a field holds a text the form should have refused before
// the press, and tells how the form refused it only then: an alert, or a reason that shows
// beside a field or under the button after the press while the form stays open. Nothing when
// the form closed or nothing refused it. An alert it raised is answered by its Cancel.
std::optional<QString> formChecksRefusedOnlyWhenPressed(QWidget* window, QAbstractButton* button) {
    QPointer<QWidget> held(window);
    QPointer<QAbstractButton> pressed(button);
    const QList<QMessageBox*> alertsBefore = formChecksShownAlerts();
    const QStringList reasonsBefore = formChecksShownReasons(window);
    QList<QPointer<QMessageBox>> raised;
    QStringList refusals;
    const auto look = [&] {
        for (QMessageBox* box : formChecksShownAlerts())
            if (!alertsBefore.contains(box) && !raised.contains(box)) {
                raised << box;
                const QString said = box->informativeText().isEmpty()
                                         ? box->text()
                                         : box->text() + QStringLiteral(": ") + box->informativeText();
                refusals << QStringLiteral("an alert “") + said + QStringLiteral("”");
            }
        if (!held || !held->isVisible())
            return true;
        for (const QString& reason : formChecksShownReasons(held))
            if (!reasonsBefore.contains(reason) && !refusals.contains(QStringLiteral("“") + reason + QStringLiteral("”")))
                refusals << QStringLiteral("“") + reason + QStringLiteral("”");
        if (pressed && !pressed->isEnabled())
            if (const std::optional<QString> why = shownRefusal(held, pressed); why && !why->isEmpty() &&
                                                                               !reasonsBefore.contains(*why)) {
                const QString said = QStringLiteral("“") + *why + QStringLiteral("”");
                if (!refusals.contains(said))
                    refusals << said;
            }
        return !refusals.isEmpty();
    };
    button->click();
    // What the form does may wait for the backend's answer: until it closes or refuses.
    waitFor([&] {
        QCoreApplication::processEvents();
        return look();
    }, std::chrono::seconds(3));
    for (const QPointer<QMessageBox>& box : raised)
        if (box && box->isVisible())
            box->done(QDialog::Rejected);
    QCoreApplication::processEvents();
    if (refusals.isEmpty() || !held || !held->isVisible())
        return std::nullopt;
    return refusals.join(QStringLiteral(", "));
}

// The reasons `window` shows in view now: the lines beside its fields (not an error, which is a
// failure, not a reason) and the reasons its buttons carry where a text of the window shows them.
// Each is told from the other ("line: …", "button: …"): a field whose hint reads as its reason
// says why by its button taking that reason.
QStringList formChecksReasonsInView(QWidget* window) {
    QStringList found;
    const auto add = [&](const QString& kind, const QString& reason) {
        if (!reason.isEmpty() && !found.contains(kind + reason) && shownInView(window, reason))
            found << kind + reason;
    };
    for (BCFieldMessage* line : window->findChildren<BCFieldMessage*>())
        if (!line->showsError())
            add(QStringLiteral("line: "), line->shownText());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        add(QStringLiteral("button: "), BCRefusal::reason(button).value_or(QString()));
    return found;
}

// A text `field` reads as a number: the value a spin box holds, or what the line edit holds when
// it reads, else a plain digit.
QString formChecksReadNumber(QWidget* field, const QString& original) {
    if (auto* box = qobject_cast<QSpinBox*>(field))
        return QString::number(box->value());
    return TypedNumber::decimal(original) ? original : QStringLiteral("7");
}

} // namespace

QStringList numberRuleFaults(QWidget* root, QList<QPointer<QWidget>>* typed, bool pressesConfirm, bool takes) {
    QStringList faults;
    const auto add = [&](const QString& fault) {
        if (!faults.contains(fault))
            faults << fault;
    };
    // Held: typing into one field may make its form build others again.
    QList<QPointer<QWidget>> fields;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root->window()) || !w->isEnabled())
            continue;
        // A spin box takes typing unless it only steps (its text read-only: a stepper beside a field).
        if (auto* box = qobject_cast<QSpinBox*>(w)) {
            if (QLineEdit* text = box->findChild<QLineEdit*>(); !box->isReadOnly() && text && !text->isReadOnly())
                fields << w;
        }
        else if (auto* line = qobject_cast<QLineEdit*>(w);
                 line && !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget()) &&
                 (line->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly)))
            fields << w;
    }
    QWidget* window = root->window();
    QPointer<QWidget> heldWindow(window);
    // A press may save: once for the whole form, the rest of it as it then stands.
    bool pressedOnce = false;
    for (const QPointer<QWidget>& heldField : fields) {
        if (!heldWindow || !heldWindow->isVisible())
            break;
        QWidget* field = heldField;
        if (!field)
            continue;
        if (typed) {
            if (typed->contains(field))
                continue;
            typed->append(field);
        }
        QPointer<QWidget> held(field);
        QPointer<QLineEdit> editor = numberEditor(field);
        if (!editor)
            continue;
        const QString original = editor->text();
        auto* box = qobject_cast<QSpinBox*>(field);
        // The confirming buttons on while the field holds what it started with.
        // (The form's own: a sheet's confirming button, not its Cancel, nor an alert's buttons.)
        QList<QPointer<QAbstractButton>> on;
        const auto* sheet = qobject_cast<const BCSheet*>(window);
        for (QAbstractButton* b : confirmingButtons(window))
            if (b->isEnabled() && b->window() == window && confirmsForm(root, sheet, b))
                on << b;
        // The reasons shown while the field reads a number: a refused text must add its own, or
        // show one the number read brought (a form that refuses that number too, on a rule of
        // its own, says why the same way).
        const QStringList startReasons = formChecksReasonsInView(window);
        typeInto(field, formChecksReadNumber(field, original));
        // A view applies what it reads in a queued step: its reasons show a turn or two later.
        settle();
        if (!held)
            continue;
        const QStringList readReasons = formChecksReasonsInView(window);
        // A field of seconds reads "1:05" as 65: it refuses a time no clock shows instead.
        const bool seconds = BCCharacterLimit::readsSeconds(field);
        QStringList texts = typedNumberTable();
        // A form confirms what it stores, or stores each field as it is left.
        const bool storesAsItGoes = confirmingButtons(root).isEmpty();
        if (seconds)
            for (const QString& time : {QStringLiteral("1:75"), QStringLiteral(":30"), QStringLiteral("1 :05")})
                texts.insert(texts.size() - 2, time);
        for (const QString& typed : std::as_const(texts)) {
            if (!held)
                break;
            typeInto(field, typed);
            if (!held)
                break;
            const QString name = fieldName(field) + QStringLiteral(" “") + typed + QStringLiteral("”");
            QString shown = editor->text();
            if (box) {
                if (shown.startsWith(box->prefix()))
                    shown = shown.mid(box->prefix().size());
                if (!box->suffix().isEmpty() && shown.endsWith(box->suffix()))
                    shown.chop(box->suffix().size());
            }
            // A spin box may show a number it reads without the spaces around it.
            if (box ? TypedNumber::trimmed(shown) != TypedNumber::trimmed(typed) : shown != typed) {
                add(name + QStringLiteral(": shows “") + shown + QStringLiteral("”"));
                continue;
            }
            // Far too many digits need not fit; the longest a person plausibly types does.
            if (typed.size() <= 6 && !showsTextWhole(*editor))
                add(name + QStringLiteral(": too narrow to show it whole"));
            bool refused = !(seconds ? TypedNumber::seconds(typed) : TypedNumber::decimal(typed)).has_value();
            if (box) {
                const auto whole = TypedNumber::whole(typed);
                const std::optional<int> expected =
                    whole && *whole >= box->minimum() && *whole <= box->maximum() ? std::optional(int(*whole)) : std::nullopt;
                if (BC::shownSpinValue(*box) != expected)
                    add(name + QStringLiteral(": holds ") + QString::number(box->value()));
                refused = !expected;
            }
            // A refused number says why beside the field as it is typed, with a confirming button
            // or without (an inspector's field commits as it goes, and nothing else would tell).
            if (refused && !typed.isEmpty()) {
                settle();
                if (!held)
                    break;
                bool told = false;
                for (const QString& reason : formChecksReasonsInView(window))
                    told = told || !readReasons.contains(reason) || !startReasons.contains(reason);
                if (!told)
                    add(name + QStringLiteral(": refused with no reason beside it"));
            }
            // An empty field may mean "none" where the form allows it.
            if (refused && !typed.isEmpty())
                for (const QPointer<QAbstractButton>& b : on)
                    if (b && b->isEnabled())
                        add(name + QStringLiteral(": ") + b->objectName() + QStringLiteral(" “") + b->text() +
                            QStringLiteral("” stays on"));
            // The button left on is pressed once, as a person would: a form that says only then
            // why it refuses (an alert, a reason appearing) made the person press for nothing.
            if (refused && !typed.isEmpty() && pressesConfirm && !pressedOnce)
                for (const QPointer<QAbstractButton>& b : on)
                    if (b && b->isEnabled() && !pressedOnce) {
                        pressedOnce = true;
                        const QString button = b->objectName() + QStringLiteral(" “") + b->text() + QStringLiteral("”");
                        if (const std::optional<QString> after = formChecksRefusedOnlyWhenPressed(window, b))
                            add(name + QStringLiteral(": ") + button + QStringLiteral(" on, refused only once pressed: ") +
                                *after);
                        if (!heldWindow || !heldWindow->isVisible())
                            return faults;
                    }
            if (!held)
                break;
            // Taken (the focus leaves, as by Tab or a click elsewhere): what the field shows then
            // reads back as what was typed, or a line beside it says what it keeps. A field of a
            // form that stores as it goes (no confirming button) stores a none or a default for
            // an emptied text: it says which. A text the field already answers is left alone.
            const auto saysMore = [&] {
                for (const QString& reason : formChecksReasonsInView(window))
                    if (!readReasons.contains(reason) || !startReasons.contains(reason))
                        return true;
                return false;
            };
            if (takes && !saysMore()) {
                field->clearFocus();
                settle();
                if (!held || !editor)
                    break;
                const QString taken = editor->text();
                bool readsBack = false;
                if (box) {
                    readsBack = BC::shownSpinValue(*box) == (TypedNumber::whole(typed) ? std::optional(int(*TypedNumber::whole(typed)))
                                                                                       : std::nullopt);
                } else if (seconds) {
                    readsBack = TypedNumber::seconds(taken) == TypedNumber::seconds(typed);
                } else {
                    readsBack = TypedNumber::decimal(taken) == TypedNumber::decimal(typed) &&
                                TypedNumber::trimmed(taken).isEmpty() == TypedNumber::trimmed(typed).isEmpty();
                }
                const bool emptied = TypedNumber::trimmed(typed).isEmpty();
                if ((!readsBack || (emptied && storesAsItGoes)) && !saysMore())
                    add(name + QStringLiteral(": taken, shows “") + taken + QStringLiteral("” and says nothing of what it keeps"));
            }
        }
        if (held) {
            typeInto(field, original);
            field->clearFocus();
        }
    }
    return faults;
}

QStringList dateTimeRuleFaults(QWidget* root, QList<QPointer<QWidget>>* typed) {
    QStringList faults;
    const auto add = [&](const QString& fault) {
        if (!faults.contains(fault))
            faults << fault;
    };
    QList<QPointer<QDateTimeEdit>> fields;
    for (QDateTimeEdit* w : root->findChildren<QDateTimeEdit*>())
        if (w->isVisibleTo(root->window()) && w->isEnabled() && !w->isReadOnly())
            fields << w;
    QPointer<QWidget> window = root->window();
    for (const QPointer<QDateTimeEdit>& heldField : fields) {
        if (!window || !window->isVisible())
            break;
        QDateTimeEdit* field = heldField;
        if (!field)
            continue;
        if (typed) {
            if (typed->contains(field))
                continue;
            typed->append(field);
        }
        QPointer<QDateTimeEdit> held(field);
        QLineEdit* editor = field->findChild<QLineEdit*>();
        if (!editor)
            continue;
        const QString original = editor->text();
        const bool hasDate = field->displayedSections() & QDateTimeEdit::DateSections_Mask;
        const bool hasTime = field->displayedSections() & QDateTimeEdit::TimeSections_Mask;
        // A value beside the one held, within the field's range.
        const QDateTime now = field->dateTime();
        QDateTime next = hasDate ? now.addDays(1) : now.addSecs(60);
        if (next > field->maximumDateTime() || (next.date() != now.date() && !hasDate))
            next = hasDate ? now.addDays(-1) : now.addSecs(-60);
        if (!hasTime)
            next = QDateTime(next.date(), now.time());
        // The time typed holds what it writes: a field showing no seconds (a value that came
        // with some, as "in an hour from now") takes the minute typed, on its whole minute.
        else if (!(field->displayedSections() & QDateTimeEdit::SecondSection))
            next.setTime(QTime(next.time().hour(), next.time().minute()));
        else if (!(field->displayedSections() & QDateTimeEdit::MSecSection))
            next.setTime(QTime(next.time().hour(), next.time().minute(), next.time().second()));
        const QString timeText = next.time().toString(QStringLiteral("HHmm"));
        const QString dayText = next.date().toString(Qt::ISODate);
        const QString valid = !hasDate ? timeText : !hasTime ? dayText : dayText + u' ' + timeText;
        const QString invalid = !hasDate ? QStringLiteral("25:00")
                                         : !hasTime ? QStringLiteral("2027-02-30")
                                                    : dayText + QStringLiteral(" 25:00");
        QList<QPointer<QAbstractButton>> on;
        const auto* sheet = qobject_cast<const BCSheet*>(window.data());
        for (QAbstractButton* b : confirmingButtons(window))
            if (b->isEnabled() && b->window() == window && confirmsForm(root, sheet, b))
                on << b;
        const QString name = fieldName(field) + QStringLiteral(" “");
        typeInto(field, valid);
        if (!held)
            continue;
        if (editor->text() != valid)
            add(name + valid + QStringLiteral("”: shows “") + editor->text() + QStringLiteral("”"));
        else if (hasTime ? field->dateTime() != next : field->date() != next.date())
            add(name + valid + QStringLiteral("”: holds ") + field->dateTime().toString(Qt::ISODate));
        typeInto(field, invalid);
        if (!held)
            continue;
        QCoreApplication::processEvents();
        const auto* kit = qobject_cast<BCDateTimeEdit*>(field);
        const std::optional<QString> reason = kit ? kit->refusal() : std::nullopt;
        if (editor->text() != invalid)
            add(name + invalid + QStringLiteral("”: shows “") + editor->text() + QStringLiteral("”"));
        else if (!reason || timesShown(window, *reason) == 0)
            add(name + invalid + QStringLiteral("”: refused with no reason beside it"));
        for (const QPointer<QAbstractButton>& b : on)
            if (b && b->isEnabled())
                add(name + invalid + QStringLiteral("”: ") + b->objectName() + QStringLiteral(" “") + b->text() +
                    QStringLiteral("” stays on"));
        typeInto(field, original);
        if (held)
            field->clearFocus();
    }
    return faults;
}

namespace {

// A window the watch walks: the program's sheets and forms, and the popovers that hold a form
// of their own. Alerts have no greyed buttons, and the file chooser is the toolkit's own, as on
// every other program of the desktop.
bool formWatchWalks(QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible())
        return false;
    if (qobject_cast<BCPopover*>(window))
        return true;
    return qobject_cast<QDialog*>(window) && !qobject_cast<QMessageBox*>(window) && !qobject_cast<QFileDialog*>(window);
}

} // namespace

class FormWatch::Filter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A question with a destructive answer: Escape (and the window's close) must choose a
        // Cancel, never the destructive answer.
        if (type == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                checkEscape(box);
        if (type != QEvent::Show && type != QEvent::EnabledChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (type == QEvent::EnabledChange && !qobject_cast<QAbstractButton*>(widget)))
            return false;
        QPointer<QWidget> window = widget->window();
        if (!window || m_pending.contains(window))
            return false;
        m_pending.append(window);
        // Two turns later: a widget added to a shown layout shows one turn after it was added.
        QMetaObject::invokeMethod(this, [this, window] {
            QMetaObject::invokeMethod(this, [this, window] {
                m_pending.removeAll(window);
                m_pending.removeAll(nullptr);
                walk(window);
            }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
        return false;
    }

    void walk(QWidget* window) {
        // Not halfway through typing the table: the numbers' walk judges those moments itself.
        if (m_typing || !formWatchWalks(window))
            return;
        const QString name = window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
        for (const QString& fault : unexplainedRefusals(window))
            add(name + QStringLiteral(": ") + fault + QStringLiteral(" greyed without a reason"));
        for (const QString& field : unlimitedFreeTexts(window))
            add(name + QStringLiteral(": ") + field + QStringLiteral(" takes any length"));
        if (typesNumbers) {
            // Held: typing (or a press) may close a sheet that deletes itself on close.
            QPointer<QWidget> held(window);
            m_typing = true;
            for (const QString& fault : numberRuleFaults(window, &m_typed, pressesConfirm))
                add(name + QStringLiteral(": ") + fault);
            if (held && held->isVisible())
                for (const QString& fault : dateTimeRuleFaults(held, &m_typed))
                    add(name + QStringLiteral(": ") + fault);
            m_typing = false;
        }
    }

    void checkEscape(QMessageBox* box) {
        bool destroys = false;
        for (QAbstractButton* b : box->buttons())
            destroys = destroys || box->buttonRole(b) == QMessageBox::DestructiveRole;
        if (!destroys)
            return;
        // Set by the program, or chosen by the toolkit as it shows: a rejecting button first.
        QAbstractButton* escape = box->escapeButton();
        if (!escape)
            for (QAbstractButton* b : box->buttons())
                if (!escape && box->buttonRole(b) == QMessageBox::RejectRole)
                    escape = b;
        if (!escape || box->buttonRole(escape) != QMessageBox::RejectRole)
            add(QStringLiteral("alert “") + box->text() + QStringLiteral("”: Escape answers with “") +
                (escape ? escape->text() : QStringLiteral("nothing")) + QStringLiteral("”"));
    }

    QStringList faults;
    bool typesNumbers = false;
    bool pressesConfirm = false;

private:
    void add(const QString& fault) {
        if (!faults.contains(fault))
            faults.append(fault);
    }
    QList<QPointer<QWidget>> m_pending;
    QList<QPointer<QWidget>> m_typed;
    bool m_typing = false;
};

FormWatch::FormWatch() : m_filter(new Filter) {
    qApp->installEventFilter(m_filter);
}

FormWatch::~FormWatch() {
    qApp->removeEventFilter(m_filter);
    delete m_filter;
}

QStringList FormWatch::faults() const {
    return m_filter->faults;
}

void FormWatch::setTypesNumbers(bool types) {
    m_filter->typesNumbers = types;
}

void FormWatch::setPressesConfirm(bool presses) {
    m_filter->pressesConfirm = presses;
}

void FormWatch::walkNow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        m_filter->walk(window);
}

// ---- Fields that follow their model, and stay where they are -------------------------------

namespace {

QString formChecksFieldName(const QWidget* field) {
    if (!field->objectName().isEmpty())
        return field->objectName();
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return QString::fromLatin1(field->metaObject()->className());
}

QString formChecksShownText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(field))
        return box->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->toPlainText();
    if (const auto* choice = qobject_cast<const QComboBox*>(field))
        return choice->currentText();
    return QString();
}

bool formChecksIsField(const QWidget* widget) {
    // A spin box's own editor moves with its box: the box is the field.
    if (qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) &&
               !qobject_cast<const QComboBox*>(widget->parentWidget());
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget);
}

void formChecksSettle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

QStringList fieldsLeftStaleByUndo(const std::function<void()>& undo, const QList<BoundField>& fields) {
    undo();
    formChecksSettle();
    QStringList faults;
    for (const BoundField& bound : fields) {
        if (!bound.field)
            continue;
        const QString shown = formChecksShownText(bound.field);
        const QString held = bound.bound();
        if (shown != held)
            faults << formChecksFieldName(bound.field) + QStringLiteral(": shows \u201C") + shown +
                          QStringLiteral("\u201D after an undo, its model holds \u201C") + held + QStringLiteral("\u201D");
    }
    return faults;
}

QStringList fieldsMovedByCommit(QWidget* field, const std::function<void()>& commit) {
    QWidget* window = field->window();
    QList<std::pair<QPointer<QWidget>, QRect>> before;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget != field && !field->isAncestorOf(widget) && formChecksIsField(widget) && widget->isVisible())
            before.append({widget, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
    commit();
    formChecksSettle();
    QStringList faults;
    const auto rectText = [](const QRect& r) {
        return QStringLiteral("(%1,%2 %3\u00D7%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const auto& [widget, was] : before) {
        if (!widget)
            continue;
        const QRect now = widget->isVisible() ? QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) : QRect();
        if (now != was)
            faults << formChecksFieldName(widget) + QStringLiteral(" moved from ") + rectText(was) + QStringLiteral(" to ") +
                          rectText(now) + QStringLiteral(" when ") + formChecksFieldName(field) +
                          QStringLiteral(" was committed");
    }
    return faults;
}

} // namespace testsupport::ui
