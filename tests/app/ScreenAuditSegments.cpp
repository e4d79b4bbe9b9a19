// The audit's check of choices laid out as segments: a row of two or more checkable push or tool
// buttons drawn by the stock style (buttons of no class of the program's own) that behave as one
// choice is a segmented picker, which the design kit draws as BCSegmentedControl (painted
// segments on a raised thumb, one Tab stop, a menu picker at the accessibility text sizes). The
// buttons of a row are those of one button group, or else siblings of one parent, that stand
// side by side on one line. A row is one choice where
// - its button group is exclusive, or its buttons are auto-exclusive, or
// - its clicks keep one of them checked: with one option checked, a click on another leaves that
//   one checked and the first not (the screen sets the checks itself, as a choice it owns).
// A button that opens a menu, or a card with a menu of its own for the item it stands for, is no
// option of a picker. The click is put back by a click on the option checked before (or, in a
// row of toggles, by a second click on the one clicked). A row with no option checked shows no
// choice and is judged by its group alone; so is a row whose click rebuilt it.
#include "ScreenAudit.h"

#include "design/BCRowMenuBinder.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QHash>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <typeinfo>

namespace screenaudit {

namespace {

// A checkable push or tool button the stock style draws whole: one of the stock class itself (a
// subclass of the program's own paints itself or sizes itself, with or without a meta-object).
bool segmentedStockOption(const QAbstractButton* button) {
    if (!button->isCheckable() ||
        (typeid(*button) != typeid(QPushButton) && typeid(*button) != typeid(QToolButton)))
        return false;
    // A button that opens a menu is a menu button, whatever its checks.
    if (auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
        return false;
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        if (tool->menu() || (tool->defaultAction() && tool->defaultAction()->menu()))
            return false;
    // A card with a menu of its own (Duplicate, Delete…) stands for an item of a list the person
    // keeps, shown as cards; the options of a picker have no menus of their own.
    if (button->findChild<BCRowMenuBinder*>(QString(), Qt::FindDirectChildrenOnly) ||
        button->contextMenuPolicy() == Qt::CustomContextMenu ||
        button->contextMenuPolicy() == Qt::ActionsContextMenu)
        return false;
    return true;
}

// The buttons of `shown` side by side on one line, each line left to right: a button stands on
// the line of the first whose height holds its middle.
QList<QList<QPointer<QAbstractButton>>> segmentedLines(const QList<QPointer<QAbstractButton>>& shown,
                                                       const QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (const QPointer<QAbstractButton>& b : shown)
        if (b && b->isVisible())
            buttons.append(b);
    const auto rectOf = [window](const QAbstractButton* b) {
        return QRect(b->mapTo(window, QPoint()), b->size());
    };
    std::sort(buttons.begin(), buttons.end(), [&](const QAbstractButton* a, const QAbstractButton* b) {
        return rectOf(a).top() < rectOf(b).top();
    });
    QList<QList<QPointer<QAbstractButton>>> lines;
    QList<QRect> lineRects;
    for (QAbstractButton* button : std::as_const(buttons)) {
        const int middle = rectOf(button).center().y();
        qsizetype at = 0;
        while (at < lineRects.size() &&
               (middle < lineRects.at(at).top() || middle > lineRects.at(at).bottom()))
            ++at;
        if (at == lineRects.size()) {
            lines.append(QList<QPointer<QAbstractButton>>());
            lineRects.append(rectOf(button));
        }
        lines[at].append(button);
    }
    for (auto& line : lines)
        std::sort(line.begin(), line.end(),
                  [&](const QPointer<QAbstractButton>& a, const QPointer<QAbstractButton>& b) {
                      return rectOf(a).left() < rectOf(b).left();
                  });
    return lines;
}

// Whether a click on an unchecked option of `line`, one being checked, leaves it alone checked.
// The checks are as they were afterwards.
bool segmentedClicksKeepOne(const QList<QPointer<QAbstractButton>>& line) {
    QPointer<QAbstractButton> checked;
    QPointer<QAbstractButton> other;
    int checkedCount = 0;
    for (const QPointer<QAbstractButton>& b : line) {
        if (b->isChecked()) {
            checked = b;
            ++checkedCount;
        } else if (!other && b->isEnabled()) {
            other = b;
        }
    }
    if (checkedCount != 1 || !other)
        return false;
    other->click();
    testsupport::ui::settle();
    const bool keepsOne = checked && other && other->isChecked() && !checked->isChecked();
    if (keepsOne && checked)
        checked->click();
    else if (other && other->isChecked() && checked && checked->isChecked())
        other->click(); // a row of toggles: the one clicked goes off again
    testsupport::ui::settle();
    return keepsOne;
}

// Whether something else lies over the middle of `w` (a sheet over the screen it belongs to).
bool segmentedCovered(const QWidget* w, const QWidget* window) {
    const QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
    return top && top != w && !w->isAncestorOf(top) && !top->isAncestorOf(w);
}

QString segmentedTitles(const QList<QPointer<QAbstractButton>>& line) {
    QStringList titles;
    for (const QPointer<QAbstractButton>& b : line)
        if (b)
            titles << QLatin1Char('"') + (b->text().isEmpty() ? b->accessibleName() : b->text()) +
                          QLatin1Char('"');
    return titles.join(QStringLiteral(", "));
}

} // namespace

void Auditor::checkSegmentedChoices(QWidget* window) {
    // The options by the group they are in, or else by their parent, in the order first met.
    QList<const QObject*> owners;
    // Held by guards: a click that puts a choice back may rebuild what stands beside it.
    QHash<const QObject*, QList<QPointer<QAbstractButton>>> options;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || !button->isVisible() || !segmentedStockOption(button) ||
            segmentedCovered(button, window))
            continue;
        const QObject* owner =
            button->group() ? static_cast<const QObject*>(button->group()) : button->parentWidget();
        if (!options.contains(owner))
            owners.append(owner);
        options[owner].append(button);
    }
    for (const QObject* owner : std::as_const(owners)) {
        const QList<QPointer<QAbstractButton>> buttons = options.value(owner);
        if (buttons.size() < 2)
            continue;
        for (const QList<QPointer<QAbstractButton>>& line : segmentedLines(buttons, window)) {
            if (line.size() < 2 || std::any_of(line.begin(), line.end(), [](const auto& b) { return !b; }))
                continue;
            const QButtonGroup* group = line.first()->group();
            QString how;
            if (group && group->exclusive())
                how = QStringLiteral("an exclusive button group");
            else if (std::all_of(line.begin(), line.end(),
                                 [](const QPointer<QAbstractButton>& b) { return b->autoExclusive(); }))
                how = QStringLiteral("auto-exclusive buttons");
            const QString titles = segmentedTitles(line);
            const QPointer<QAbstractButton> first = line.first();
            if (how.isEmpty() && segmentedClicksKeepOne(line))
                how = QStringLiteral("buttons whose clicks keep one of them checked");
            if (how.isEmpty() || !first)
                continue;
            fault(Check::segmented, first,
                  QStringLiteral(
                      "a segmented picker of %1 stock buttons (%2), made one choice by %3, not the kit's "
                      "BCSegmentedControl")
                      .arg(line.size())
                      .arg(titles, how));
        }
    }
}

} // namespace screenaudit
