// The audit's check of what assistive technologies read of each Tab stop, through the
// accessible interface a screen reader asks for:
// - a name: not empty, and not the value the control shows nor its placeholder nor a prompt
//   such as "Choose…" (a combo box named by its current text is named by nothing);
// - a field's text: a text field, a number, date or time field, a multi-line field and an
//   editable combo box expose the text they show (as their value or their text), and a combo
//   box its current text as its value;
// - a drawn grid's focus: the cell a control that draws its cells reports as focused is the one
//   it marks: the pixels that change as it takes the keyboard lie within that cell (or its
//   row), and those an arrow changes within the cells reported before and after it, which
//   differ.
#include "ScreenAudit.h"

#include "design/BCDrawnRows.h"

#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <optional>
#include <utility>

namespace screenaudit {

namespace {

// The text an editable control shows now, or nothing for a control that is no field.
std::optional<QString> fieldText(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->echoMode() == QLineEdit::Normal ? std::optional<QString>(line->text()) : std::nullopt;
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return edit->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return std::nullopt;
}

// The texts a control shows that are no name of it: its value, its placeholder, a prompt.
QStringList notNames(const QWidget* w) {
    QStringList texts{QStringLiteral("Choose"), QStringLiteral("Choose…"), QStringLiteral("Choose...")};
    if (qobject_cast<const QAbstractButton*>(w))
        return texts;
    if (const std::optional<QString> shown = fieldText(w); shown && !shown->trimmed().isEmpty())
        texts.append(shown->trimmed());
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        texts.append(line->placeholderText());
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        texts.append(edit->placeholderText());
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        texts.append(edit->placeholderText());
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        texts.append(combo->placeholderText());
    texts.removeAll(QString());
    return texts;
}

// What the interface exposes as the field's text: its value, else its text interface's whole text.
QString exposedText(QAccessibleInterface* i) {
    if (QAccessibleTextInterface* text = i->textInterface())
        if (const QString whole = text->text(0, text->characterCount()); !whole.isEmpty())
            return whole;
    if (QAccessibleValueInterface* value = i->valueInterface(); value && i->text(QAccessible::Value).isEmpty())
        return value->currentValue().toString();
    return i->text(QAccessible::Value);
}

QImage grabOf(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// How far a scroll area stands scrolled (nothing for another control).
QPoint scrolledOf(const QWidget* w) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    return area ? QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()) : QPoint();
}

// A control that draws its cells and rings the one the keyboard is on: a table drawn by one
// widget, and an item view that selects nothing (its ring is its only mark of the current
// cell). A surface of drawn rows that reads them itself is the drawn rows check's (and taking the
// keyboard other than by Tab changes where a run sheet's next Tab goes).
bool drawsCells(QWidget* w) {
    if (const BCDrawnRows* rows = BCDrawnRows::of(w); rows && rows->offersRowAccessibles())
        return false;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i || !i->tableInterface())
        return false;
    auto* view = qobject_cast<QAbstractItemView*>(w);
    return !view || view->selectionMode() == QAbstractItemView::NoSelection;
}

} // namespace

QRect changedBox(const QImage& a, const QImage& b) {
    QRect box;
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size());
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x])
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

void Auditor::checkNames(QWidget* window) {
    const QList<QPointer<QWidget>> stops = tabStopsNow(window);
    for (const QPointer<QWidget>& stop : stops) {
        if (!stop || !stop->isVisible() || !stop->isEnabled())
            continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(stop.data());
        if (!i) {
            fault(Check::named, stop, QStringLiteral("no accessible interface"));
            continue;
        }
        const QString name = i->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            fault(Check::named, stop, QStringLiteral("no accessible name"));
        else if (notNames(stop).contains(name))
            fault(Check::named, stop, QStringLiteral("named \"%1\", the text it shows, not what it is").arg(name));
        if (const std::optional<QString> shown = fieldText(stop); shown && !shown->isEmpty()) {
            const QString exposed = exposedText(i);
            if (exposed != *shown)
                fault(Check::named, stop,
                      QStringLiteral("shows \"%1\" but exposes \"%2\" as its text").arg(*shown, exposed));
        }
    }

    // A control that draws its cells: the cell it reports focused is the one it marks, as it
    // takes the keyboard and as an arrow moves it on.
    for (const QPointer<QWidget>& stop : stops)
        if (stop && stop->isVisible() && stop->isEnabled() && drawsCells(stop))
            checkDrawnFocus(stop);
}

void Auditor::checkDrawnFocus(QWidget* stop) {
    // The cells are drawn in a scroll area's viewport: the ring round the whole control, its
    // header and its scroll bars lie outside it.
    QWidget* surface = stop;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(stop))
        surface = area->viewport();
    const QPointer<QWidget> guard = stop;
    // Where the reported cell (and the row it is in, for a table that marks the row) lies.
    const auto reported = [&]() -> std::optional<QRect> {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(stop);
        QAccessibleInterface* cell = self ? self->focusChild() : nullptr;
        if (!cell || cell == self)
            return std::nullopt;
        QRect at(surface->mapFromGlobal(cell->rect().topLeft()), cell->rect().size());
        if (QAccessibleInterface* row = cell->parent(); row && row != self && row->role() == QAccessible::Row)
            at |= QRect(surface->mapFromGlobal(row->rect().topLeft()), row->rect().size());
        return at.adjusted(-4, -4, 4, 4);
    };
    // The reported cell's name and place, which tell one cell from another.
    const auto name = [&] {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(stop);
        QAccessibleInterface* cell = self ? self->focusChild() : nullptr;
        return cell && cell != self ? cell->text(QAccessible::Name) : QString();
    };
    const auto identity = [&] {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(stop);
        QAccessibleInterface* cell = self ? self->focusChild() : nullptr;
        return cell && cell != self ? std::pair{cell->text(QAccessible::Name), cell->rect()} : std::pair{QString(), QRect()};
    };
    const auto box = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };

    stop->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    if (!guard || QApplication::focusWidget() != stop)
        return;
    const QImage focused = grabOf(surface);
    const std::optional<QRect> first = reported();
    const QString firstName = name();
    stop->clearFocus();
    testsupport::ui::settle();
    if (const QRect ring = changedBox(focused, grabOf(surface)); !ring.isEmpty()) {
        // A ring round the whole control marks the control, not a cell of it.
        const bool whole = ring.width() * 10 >= surface->width() * 9 && ring.height() * 10 >= surface->height() * 9;
        if (!first) {
            if (!whole)
                fault(Check::named, stop,
                      QStringLiteral("marks a cell (%1) as it takes the keyboard but reports none focused").arg(box(ring)));
        } else if (!first->contains(ring))
            fault(Check::named, stop, QStringLiteral("reports \"%1\" focused at %2 but marks %3")
                                          .arg(firstName, box(*first), box(ring)));
    }

    // An arrow moves the mark: the cells reported before and after hold all that changed.
    for (const auto& [key, back] : {std::pair{Qt::Key_Right, Qt::Key_Left}, std::pair{Qt::Key_Down, Qt::Key_Up}}) {
        if (!guard)
            return;
        stop->setFocus(Qt::TabFocusReason);
        testsupport::ui::settle();
        const QPoint scrolledBefore = scrolledOf(stop);
        const QImage before = grabOf(surface);
        const std::optional<QRect> was = reported();
        const auto wasCell = identity();
        pressKey(stop, key);
        testsupport::ui::settle();
        if (!guard || QApplication::focusWidget() != stop)
            return;
        const QImage after = grabOf(surface);
        const std::optional<QRect> now = reported();
        const QString nowName = name();
        const auto nowCell = identity();
        if (after.size() != before.size() || scrolledOf(stop) != scrolledBefore) {
            // The arrow laid the control out anew (a row chosen opens a pane beside it) or
            // scrolled it to the cell: what it marks now is what the keyboard leaving it takes away.
            stop->clearFocus();
            testsupport::ui::settle();
            if (!guard)
                return;
            const QRect mark = changedBox(after, grabOf(surface));
            if (!mark.isEmpty() && !now)
                fault(Check::named, stop, QStringLiteral("an arrow moves its mark but it reports no cell focused"));
            else if (!mark.isEmpty() && !now->contains(mark))
                fault(Check::named, stop, QStringLiteral("reports \"%1\" focused at %2 but marks %3 after an arrow")
                                              .arg(nowName, box(*now), box(mark)));
            stop->setFocus(Qt::TabFocusReason);
            testsupport::ui::settle();
            if (guard)
                pressKey(stop, back);
            testsupport::ui::settle();
            break;
        }
        const QRect moved = changedBox(before, after);
        pressKey(stop, back);
        testsupport::ui::settle();
        if (moved.isEmpty())
            continue;
        if (!now)
            fault(Check::named, stop, QStringLiteral("an arrow moves its mark but it reports no cell focused"));
        else if (was && wasCell == nowCell)
            fault(Check::named, stop, QStringLiteral("an arrow moves its mark (%1) but it still reports \"%2\" focused at %3")
                                          .arg(box(moved), nowName, box(*now)));
        else if (!(was.value_or(QRect()) | *now).contains(moved))
            fault(Check::named, stop, QStringLiteral("reports \"%1\" focused at %2 but marks %3 after an arrow")
                                          .arg(nowName, box(*now), box(moved)));
        break;
    }
    if (guard)
        stop->clearFocus();
}

} // namespace screenaudit
