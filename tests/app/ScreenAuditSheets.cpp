// The audit's check of a sheet's fields against its edge: a sheet that keeps the width its
// owner gave it while its text grows lets its fields and their labels run past its right edge,
// cut there or reached only by a sideways scroll bar, where the screen and the window it sits
// on have room for it to be wider (a sheet grows across with its text up to that room). A
// field is an input (a line, a box of choices, a number, a text area, a check box or a choice);
// its label is the one a form layout, a buddy or the design kit's field gives it.
#include "ScreenAudit.h"

#include "design/BCTextField.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

namespace screenaudit {

namespace {

bool screenAuditSheetField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) || qobject_cast<const BCTextField*>(w);
}

// A field's label: beside it in a form, its buddy, or the label line of a designed field.
bool screenAuditSheetFieldLabel(const QWidget* w) {
    if (qobject_cast<const BCFieldLabel*>(w))
        return true;
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->text().isEmpty())
        return false;
    if (label->buddy())
        return true;
    const auto* form = w->parentWidget() ? qobject_cast<const QFormLayout*>(w->parentWidget()->layout()) : nullptr;
    if (!form) {
        // A form nested in another layout of the same parent.
        for (const QObject* child : w->parentWidget() ? w->parentWidget()->children() : QObjectList())
            if (auto* nested = qobject_cast<const QFormLayout*>(child); nested && nested->indexOf(w) >= 0)
                form = nested;
    }
    if (!form || form->indexOf(w) < 0)
        return false;
    int row = -1;
    QFormLayout::ItemRole role{};
    form->getWidgetPosition(const_cast<QWidget*>(w), &row, &role);
    return role == QFormLayout::LabelRole;
}

// Inside another field (a spin box's line, a designed field's input): that field answers.
bool screenAuditSheetInField(const QWidget* w, const QWidget* sheet) {
    for (const QWidget* up = w->parentWidget(); up && up != sheet; up = up->parentWidget())
        if (screenAuditSheetField(up))
            return true;
    return false;
}

// The sheets open over `window`: its own, and those opened from them.
bool screenAuditSheetOver(const QWidget* sheet, const QWidget* window) {
    for (const QWidget* owner = sheet->parentWidget(); owner; owner = owner->parentWidget()) {
        owner = owner->window();
        if (owner == window)
            return true;
    }
    return false;
}

} // namespace

void Auditor::checkSheetFields(QWidget* window) {
    const QSize room = !screen.isEmpty() ? screen
                       : window->screen() ? window->screen()->availableGeometry().size()
                                          : QSize();
    if (room.isEmpty())
        return;
    // The window itself where it is a sheet, and the sheets open over it.
    QList<QWidget*> tops{window};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && screenAuditSheetOver(top, window))
            tops.append(top);
    for (QWidget* top : std::as_const(tops)) {
        auto* sheet = qobject_cast<QDialog*>(top);
        if (!sheet || !sheet->isVisible() || !sheet->parentWidget())
            continue;
        // The room it may grow into: the screen's, and the window it sits on's, less the frame
        // a manager draws round it.
        const QWidget* owner = sheet->parentWidget()->window();
        const int frame = std::max(0, sheet->frameGeometry().width() - sheet->width());
        const int wider = std::min(room.width(), owner->width()) - frame;
        if (sheet->width() + 1 >= wider)
            continue;
        const QRect content = sheet->layout() ? sheet->rect().marginsRemoved(sheet->layout()->contentsMargins())
                                              : sheet->contentsRect();
        for (QWidget* w : sheet->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != sheet || w->width() <= 0)
                continue;
            const bool field = screenAuditSheetField(w);
            if ((!field && !screenAuditSheetFieldLabel(w)) || screenAuditSheetInField(w, sheet))
                continue;
            const int right = w->mapTo(sheet, QPoint(w->width(), 0)).x();
            // What its ancestors show of it, and whether one of them scrolls it sideways.
            int shown = content.right() + 1;
            QString how = QStringLiteral("the sheet's content ends at %1").arg(shown);
            for (const QWidget* up = w->parentWidget(); up && up != sheet; up = up->parentWidget()) {
                if (auto* area = qobject_cast<const QAbstractScrollArea*>(up);
                    area && area->horizontalScrollBar()->maximum() > 0 && area->viewport()->isAncestorOf(w)) {
                    shown = std::min(shown, area->viewport()->mapTo(sheet, QPoint(area->viewport()->width(), 0)).x());
                    how = QStringLiteral("a sideways scroll bar shows it from %1 px on")
                              .arg(area->horizontalScrollBar()->maximum());
                    continue;
                }
                const int edge = up->mapTo(sheet, QPoint(up->width(), 0)).x();
                if (edge < shown) {
                    shown = edge;
                    how = QStringLiteral("its container ends at %1").arg(edge);
                }
            }
            if (right <= shown + 1)
                continue;
            const QString what = field ? QStringLiteral("a field") : QStringLiteral("a field's label");
            fault(Check::sheetEdge, w,
                  QStringLiteral("%1 runs to %2 of the %3 px sheet (%4), where the screen and its window leave it "
                                 "%5 px to grow")
                      .arg(what)
                      .arg(right)
                      .arg(sheet->width())
                      .arg(how)
                      .arg(wider));
        }
    }
}

} // namespace screenaudit
