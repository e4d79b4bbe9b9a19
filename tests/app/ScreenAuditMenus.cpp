// The audit's check of the menu bar's menus: a menu is never elided, so an item whose text
// needs more room than its row leaves runs on past it, under the row's end, or into the
// shortcut beside it ("Check for Upd" and the rest cut by the menu's edge). Each menu is laid
// out as it opens and painted into a recording device; each item must show its whole text
// (neither elided nor in pieces other than the underlined key), and that text, measured with
// the menu's font from where the style drew it, must end within the item's row, a space
// before its shortcut or a submenu's arrow (read from the right where the menu lays out right
// to left, its shortcut and arrow at its left).
#include "ScreenAudit.h"

#include "support/ui/TextChecks.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

namespace screenaudit {

namespace {

// The text a menu shows for `text`: "&" marks the key that opens it, "&&" shows one "&".
QString screenAuditMenuShown(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                shown += u'&';
            ++i;
            if (i < text.size() && text.at(i) != u'&')
                shown += text.at(i);
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

// A symbol of the icon font (its code points are the private use area's).
bool screenAuditMenuSymbol(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
}

} // namespace

void Auditor::checkMenuItems(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    // The menus are the window's, whatever screen it shows: once per state.
    if (!bar || m_menusCheckedIn.contains(m_state))
        return;
    m_menusCheckedIn.insert(m_state);
    QList<QMenu*> menus;
    for (QAction* action : bar->actions())
        if (action->isVisible() && action->menu())
            menus.append(action->menu());
    for (qsizetype i = 0; i < menus.size(); ++i) {
        QMenu* menu = menus.at(i);
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->menu() && !menus.contains(action->menu()))
                menus.append(action->menu());
        // As it opens: polished at the font it has now and as wide as it asks.
        menu->ensurePolished();
        if (!menu->isVisible())
            menu->resize(menu->sizeHint());
        const QList<testsupport::ui::DrawnText> drawn = testsupport::ui::drawnTexts(menu);
        const QFontMetricsF metrics(menu->font());
        const bool rightToLeft = menu->isRightToLeft();
        for (QAction* action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator() || action->text().isEmpty() ||
                qobject_cast<QWidgetAction*>(action))
                continue;
            const QRect item = menu->actionGeometry(action);
            if (item.isEmpty())
                continue;
            const QString label = screenAuditMenuShown(action->text());
            const QString keys = action->shortcut().toString(QKeySequence::NativeText);
            // The row's texts in reading order: its label (in pieces where the key that opens it
            // is underlined), and its shortcut.
            QList<const testsupport::ui::DrawnText*> row;
            const testsupport::ui::DrawnText* arrow = nullptr;
            for (const testsupport::ui::DrawnText& text : drawn) {
                const double middle = text.line.center().y();
                if (middle < item.top() || middle > item.bottom() + 1)
                    continue;
                // A text that cannot be chosen is drawn twice, etched: a light copy a pixel off.
                const bool etched = std::any_of(row.cbegin(), row.cend(), [&](const auto* other) {
                    return other->text == text.text && std::abs(other->line.left() - text.line.left()) <= 1.5 &&
                           std::abs(other->line.top() - text.line.top()) <= 1.5;
                });
                if (etched)
                    continue;
                if (screenAuditMenuSymbol(text.text))
                    arrow = &text; // a submenu's arrow, drawn from the symbol font
                else
                    row.append(&text);
            }
            // From the left: a label's pieces run so in either direction (the program's texts
            // are left-to-right script).
            std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) { return a->line.left() < b->line.left(); });
            // The shortcut: the last text (the first from the left, right to left), where it reads
            // as the keys (a label may read so too).
            const testsupport::ui::DrawnText* shownKeys = nullptr;
            if (!keys.isEmpty() && !row.isEmpty() && (rightToLeft ? row.constFirst() : row.constLast())->text == keys &&
                (row.size() > 1 || label != keys))
                shownKeys = rightToLeft ? row.takeFirst() : row.takeLast();
            QString shown;
            for (const testsupport::ui::DrawnText* piece : std::as_const(row))
                shown += piece->text;
            const QString name = QStringLiteral("the item \"%1\" of the menu \"%2\"")
                                     .arg(label, screenAuditMenuShown(menu->title()));
            if (shown != label) {
                fault(Check::menuItem, menu,
                      QStringLiteral("%1 shows %2").arg(name, shown.isEmpty() ? QStringLiteral("no text")
                                                                              : QLatin1Char('"') + shown + QLatin1Char('"')));
                continue;
            }
            // Where the label ends, and its room: the row (the painter's clip as the menu draws
            // it), ending a space before its shortcut or its arrow; in pixels along the line as it
            // reads (leftwards from the right edge, right to left).
            const auto along = [&](double x) { return rightToLeft ? item.right() + 1 - x : x; };
            const double ends = rightToLeft ? along(row.constLast()->line.right() - metrics.horizontalAdvance(label))
                                            : row.constFirst()->line.left() + metrics.horizontalAdvance(label);
            const auto startOf = [&](const testsupport::ui::DrawnText* text) {
                return (rightToLeft ? along(text->line.right()) : text->line.left()) - metrics.horizontalAdvance(u' ');
            };
            double room = along(rightToLeft ? item.left() : item.right() + 1);
            QString before = QStringLiteral("its row's end");
            if (shownKeys) {
                room = std::min(room, startOf(shownKeys));
                before = QStringLiteral("its shortcut \"%1\"").arg(keys);
            } else if (arrow) {
                room = std::min(room, startOf(arrow));
                before = QStringLiteral("its arrow");
            }
            if (const double past = ends - room; past > 1)
                fault(Check::menuItem, menu,
                      QStringLiteral("%1 is %2 px longer than its room (it runs to %3, %4 begins at %5)")
                          .arg(name)
                          .arg(int(std::ceil(past)))
                          .arg(int(std::ceil(ends)))
                          .arg(before)
                          .arg(int(std::floor(room))));
        }
    }
}

} // namespace screenaudit
