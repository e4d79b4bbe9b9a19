// The audit's check of texts cut short on purpose: an elided text still tells its item from
// the others beside it. Two items whose whole texts differ but which show the same shortened
// text (a list of names cut to "Rece…", standing for "Receptions last match" and "Reception")
// leave a person guessing, whatever their tool tips hold. And a name cut to a few letters
// ("Sa…") where its row leaves room beside it: the room went to nothing.
#include "ScreenAudit.h"

#include "support/ui/TextChecks.h"

#include "design/BCPaintedTable.h"
#include "design/BCElidedLabel.h"
#include "design/BCFeedback.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QLayout>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace screenaudit {

namespace {

// The text `w` shows itself, as a label, a button or a combo box's current item.
QString elidedAuditShown(const QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        text = combo->currentText();
    return text.replace(QLatin1String("&&"), QLatin1String("&")).trimmed();
}

// Where an ellipsis stands in `text` (at its end or in its middle); -1 without one.
qsizetype elidedAuditEllipsis(const QString& text) {
    return text.indexOf(QChar(0x2026));
}

// The whole text an elided one stands for: an elided label's own, else the accessible name or
// the tool tip that starts and ends as what shows around its ellipsis.
QString elidedAuditWhole(const QWidget* w, const QString& shown) {
    if (auto* elided = qobject_cast<const BCElidedLabel*>(w))
        return elided->fullText();
    const qsizetype at = elidedAuditEllipsis(shown);
    const QString head = shown.left(at);
    const QString tail = shown.mid(at + 1);
    for (const QString& candidate : {w->accessibleName(), QTextDocumentFragment::fromHtml(w->toolTip()).toPlainText()})
        if (candidate.size() > head.size() + tail.size() && candidate.startsWith(head) && candidate.endsWith(tail))
            return candidate;
    return {};
}

// The letters and digits of `text`.
int elidedAuditLetters(const QString& text) {
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }));
}

// The fewest letters an elided text keeps, and how many letters its whole text needs to have
// before that is a fault (a short word elided to three letters is no name cut short).
constexpr int kElidedLeastLetters = 6;

// The width `whole` needs to show its first letters (as many as the rule asks) and an ellipsis.
double elidedAuditLeastWidth(const QFont& font, const QString& whole) {
    int letters = 0;
    qsizetype end = 0;
    while (end < whole.size() && letters < kElidedLeastLetters)
        letters += whole.at(end++).isLetterOrNumber() ? 1 : 0;
    return QFontMetricsF(font).horizontalAdvance(whole.left(end) + QChar(0x2026));
}

// The room in `w`'s parent on `w`'s line that no widget beside it takes (inside its margins,
// past its layout's spacing).
int elidedAuditRoomBeside(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return 0;
    const QRect line = w->geometry();
    QList<std::pair<int, int>> taken;
    for (const QObject* child : parent->children()) {
        auto* sibling = qobject_cast<const QWidget*>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisible())
            continue;
        const QRect at = sibling->geometry();
        if (at.bottom() < line.top() || at.top() > line.bottom())
            continue;
        taken.append({at.left(), at.right() + 1});
    }
    std::sort(taken.begin(), taken.end());
    // Inside the parent's frame and its layout's margins.
    const QRect inside =
        parent->layout() ? parent->contentsRect() - parent->layout()->contentsMargins() : parent->contentsRect();
    int used = 0;
    int reach = inside.left();
    for (const auto& [from, to] : std::as_const(taken)) {
        const int start = std::max(from, reach);
        if (to > start)
            used += to - start;
        reach = std::max(reach, to);
    }
    const int spacing = parent->layout() ? std::max(0, parent->layout()->spacing()) : 0;
    return std::max(0, inside.width() - used - spacing * int(std::max<qsizetype>(0, taken.size() - 1)));
}

// Whether `pane` shows nothing but an empty state ("No member selected"): no control of its own
// outside it.
bool elidedAuditOnlyEmptyState(const QWidget* pane) {
    QList<const BCEmptyState*> empties;
    if (auto* itself = qobject_cast<const BCEmptyState*>(pane))
        empties.append(itself);
    for (const BCEmptyState* empty : pane->findChildren<BCEmptyState*>())
        if (empty->isVisible())
            empties.append(empty);
    if (empties.isEmpty())
        return false;
    for (const QWidget* w : pane->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus)
            continue;
        const bool inEmpty = std::any_of(empties.cbegin(), empties.cend(),
                                         [w](const BCEmptyState* empty) { return empty->isAncestorOf(w); });
        if (!inEmpty)
            return false;
    }
    return true;
}

// The width of the panes beside `w` (beside it or one of its ancestors, on its line) that show
// nothing but an empty state: room its texts could have had.
int elidedAuditEmptyPanesBeside(const QWidget* w, const QWidget* window) {
    int room = 0;
    for (const QWidget* at = w; at && at != window && at->parentWidget(); at = at->parentWidget()) {
        const QRect line(at->mapTo(window, QPoint()), at->size());
        for (const QObject* child : at->parentWidget()->children()) {
            auto* pane = qobject_cast<const QWidget*>(child);
            if (!pane || pane == at || pane->isWindow() || !pane->isVisible())
                continue;
            const QRect place(pane->mapTo(window, QPoint()), pane->size());
            if (place.bottom() < line.top() || place.top() > line.bottom() || place.intersects(line))
                continue;
            if (elidedAuditOnlyEmptyState(pane))
                room += pane->width();
        }
    }
    return room;
}

// The width `w` gives its text: a label's inside its margins, a button's what its icon and
// padding leave (its size hint less its text's widest line is what they take).
int elidedAuditTextRoom(const QWidget* w, const QString& shown) {
    if (!qobject_cast<const QAbstractButton*>(w))
        return w->contentsRect().width();
    const QFontMetrics metrics(w->font());
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int chrome = std::clamp(w->sizeHint().width() - widest, 0, w->width());
    return w->width() - chrome;
}

} // namespace

void Auditor::checkShortElided(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        const QString shown = elidedAuditShown(w);
        if (elidedAuditEllipsis(shown) < 0 || elidedAuditLetters(shown) >= kElidedLeastLetters)
            continue;
        const QString whole = elidedAuditWhole(w, shown);
        if (elidedAuditLetters(whole) < kElidedLeastLetters)
            continue;
        const int needs = int(std::ceil(elidedAuditLeastWidth(w->font(), whole))) - elidedAuditTextRoom(w, shown);
        const int room = elidedAuditRoomBeside(w) + elidedAuditEmptyPanesBeside(w, window);
        if (needs <= room)
            fault(Check::text, w,
                  QStringLiteral("\"%1\" keeps %2 letters of \"%3\" with %4 px free beside it")
                      .arg(shown)
                      .arg(elidedAuditLetters(shown))
                      .arg(whole)
                      .arg(room));
    }
}

void Auditor::checkShortElidedCells(const QWidget* viewport, const QList<testsupport::ui::DrawnText>& texts) {
    QWidget* parent = viewport->parentWidget();
    auto* view = parent ? qobject_cast<const QAbstractItemView*>(parent) : nullptr;
    // A table drawn by one surface, read as an item view: its cells by the point they stand at.
    auto* surface = parent ? qobject_cast<const BCPaintedTable*>(parent) : nullptr;
    const QAbstractItemModel* model = view ? view->model() : surface ? surface->model() : nullptr;
    if (!model || (view ? view->viewport() : surface->viewport()) != viewport)
        return;
    const auto indexAt = [&](const QPoint& at) {
        if (view)
            return view->indexAt(at);
        const int row = surface->rowAt(at.y());
        const int column = row < 0 ? -1 : surface->columnAt(at.x());
        return column >= 0 ? model->index(row, column) : QModelIndex();
    };
    // The room the columns leave at the right of the view, and panes beside it that show
    // nothing but an empty state.
    int room = elidedAuditEmptyPanesBeside(parent, viewport->window());
    if (auto* table = qobject_cast<const QTableView*>(view))
        room += std::max(0, viewport->width() - table->horizontalHeader()->length());
    else if (auto* tree = qobject_cast<const QTreeView*>(view))
        room += std::max(0, viewport->width() - tree->header()->length());
    else if (surface && model->columnCount() > 0)
        room += std::max(0, viewport->width() - surface->columnLeft(model->columnCount() - 1) -
                                surface->columnWidth(model->columnCount() - 1));
    if (room <= 0)
        return;
    // A cell that wraps shows its letters on each of its lines; what else it draws (a badge
    // after the name) is not part of its text.
    QHash<QPersistentModelIndex, int> shownLetters;
    for (const testsupport::ui::DrawnText& drawn : texts)
        if (const QModelIndex index = indexAt(drawn.line.center().toPoint()); index.isValid()) {
            const QString whole = model->data(index, Qt::DisplayRole).toString();
            const qsizetype cut = elidedAuditEllipsis(drawn.text);
            if (whole.contains(cut < 0 ? drawn.text : drawn.text.left(cut)))
                shownLetters[index] += elidedAuditLetters(drawn.text);
        }
    for (const testsupport::ui::DrawnText& drawn : texts) {
        const qsizetype at = elidedAuditEllipsis(drawn.text);
        if (at < 0)
            continue;
        // The item this text stands for: the cell under it.
        const QModelIndex index = indexAt(drawn.line.center().toPoint());
        if (!index.isValid() || shownLetters.value(index) >= kElidedLeastLetters)
            continue;
        const QString whole = model->data(index, Qt::DisplayRole).toString();
        if (!whole.startsWith(drawn.text.left(at)) || !whole.endsWith(drawn.text.mid(at + 1)) ||
            elidedAuditLetters(whole) < kElidedLeastLetters)
            continue;
        const double needs = elidedAuditLeastWidth(drawn.font, whole) - drawn.line.width();
        if (needs <= room)
            fault(Check::text, viewport,
                  QStringLiteral("\"%1\" keeps %2 letters of \"%3\" with %4 px free beside its columns or in empty panes")
                      .arg(drawn.text)
                      .arg(shownLetters.value(index))
                      .arg(whole)
                      .arg(room));
    }
}

void Auditor::checkElidedAlike(QWidget* window) {
    // Per parent (the items of one list or bar), the whole texts behind each shortened text.
    QMap<std::pair<const QWidget*, QString>, QSet<QString>> wholes;
    QMap<std::pair<const QWidget*, QString>, const QWidget*> first;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        const QString shown = elidedAuditShown(w);
        if (elidedAuditEllipsis(shown) < 0)
            continue;
        const QString whole = elidedAuditWhole(w, shown);
        if (whole.isEmpty())
            continue;
        const std::pair<const QWidget*, QString> key{w->parentWidget(), shown};
        wholes[key].insert(whole);
        if (!first.contains(key))
            first.insert(key, w);
    }
    for (auto it = wholes.cbegin(); it != wholes.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList stands = it.value().values();
        stands.sort();
        fault(Check::text, first.value(it.key()),
              QStringLiteral("\"%1\" stands for %2 items alike: \"%3\"")
                  .arg(it.key().second)
                  .arg(stands.size())
                  .arg(stands.join(QStringLiteral("\", \""))));
    }
}

} // namespace screenaudit
