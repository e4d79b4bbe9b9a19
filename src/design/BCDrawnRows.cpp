/*
 * Gives a widget that paints its own rows the keyboard steps, row menus and accessible children
 * that separate row widgets would have. The surface class answers questions about its rows by
 * index (key, rectangle, state), and the code here turns key presses, menu events and
 * accessibility calls into walkToDrawnRow, actOnDrawnRow and openDrawnRowMenu. Accessible rows are
 * made on request and found again by key, so drawnRowsChanged has to follow a change of the rows.
 * They reach the rows through a shared handle, which retireDrawnRows sets to null before it takes
 * the rest down.
 */
#include "design/BCDrawnRows.h"

#include "design/BCAccessible.h"
#include "design/BCInnerFocusRing.h"

#include <QAbstractAnimation>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <mutex>

// The accessible interfaces made so far, by row key. Qt holds the interfaces themselves under
// these ids, so an entry taken out here needs its interface deleted with it.
struct BCDrawnRows::Accessibles {
    QHash<QString, QAccessible::Id> ids;
};

namespace {

// A row: read from the surface when asked, through a handle that goes null as the surface's
// destruction begins (an assistive technology may hold the interface longer).
class BCDrawnRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BCDrawnRowAccessible(std::shared_ptr<BCDrawnRows*> rows, QWidget* surface, QString key)
        : m_rows(std::move(rows)), m_surface(surface), m_key(std::move(key)) {}
    // Null once the widget is gone or the rows are retired. The widget pointer is tested first,
    // and the handle covers the time when the widget still exists but its rows no longer answer.
    BCDrawnRows* rows() const { return m_surface ? *m_rows : nullptr; }
    // Looks the key up afresh at each call, so the interface follows its row when rows are
    // inserted or moved, and gives -1 once the key has gone. An index kept from before a change
    // could name another row.
    int index() const {
        BCDrawnRows* r = rows();
        return r ? r->drawnRowIndex(m_key) : -1;
    }
    bool isValid() const override { return index() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_surface && m_surface->window() ? m_surface->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return rows() ? QAccessible::queryAccessibleInterface(m_surface.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const int i = index();
        if (i < 0)
            return {};
        if (t == QAccessible::Name)
            return rows()->drawnRowName(i);
        if (t == QAccessible::Description)
            return rows()->drawnRowDescription(i);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const int i = index();
        if (i < 0)
            return {};
        const QRect row = rows()->drawnRowRect(i);
        return QRect(m_surface->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override {
        BCDrawnRows* r = rows();
        return r ? r->drawnRowRole() : QAccessible::Client;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const int i = index();
        // A row that has gone and a row of a hidden surface both read as invisible; nothing
        // further is asked of the rows then.
        if (i < 0 || !m_surface->isVisible()) {
            state.invisible = true;
            return state;
        }
        BCDrawnRows* r = rows();
        const BCDrawnRows::RowState row = r->drawnRowState(i);
        if (!m_surface->isEnabled() || !row.enabled)
            state.disabled = true;
        if (focusable(row)) {
            state.focusable = true;
            state.focused = m_surface->hasFocus() && r->currentDrawnRow() == i;
        }
        // A selected row counts as selectable even where its state does not say so, so the two
        // flags never contradict each other.
        state.selectable = row.selectable || row.selected;
        state.selected = row.selected;
        state.pressed = row.pressed;
        // A row scrolled out of the shown part is offscreen but not invisible: it stays a child
        // that can be reached and focused.
        if (!r->drawnShownRect().intersects(r->drawnRowRect(i)))
            state.offscreen = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // The press action needs a row that is both pressable and enabled, while the focus action does
    // not ask whether the row itself is enabled. The row's own actions come last, and a name
    // already listed is not repeated.
    QStringList actionNames() const override {
        const int i = index();
        if (i < 0 || !m_surface->isEnabled())
            return {};
        BCDrawnRows* r = rows();
        const BCDrawnRows::RowState row = r->drawnRowState(i);
        QStringList names;
        if (row.pressable && row.enabled)
            names << pressAction();
        if (focusable(row))
            names << setFocusAction();
        for (const QString& name : r->drawnRowActions(i))
            if (!names.contains(name))
                names << name;
        return names;
    }
    QString localizedActionName(const QString& name) const override {
        return name == setFocusAction() || name == pressAction() ? QAccessibleActionInterface::localizedActionName(name)
                                                                 : name;
    }
    QString localizedActionDescription(const QString& name) const override { return localizedActionName(name); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        // This test also covers a row that has gone or a disabled surface, since actionNames is
        // empty for both; the index and rows read below are therefore valid.
        if (!actionNames().contains(name))
            return;
        const int i = index();
        BCDrawnRows* r = rows();
        // No key event is behind this press, so the handler receives null and has to allow for it.
        if (name == pressAction())
            r->actOnDrawnRow(i, nullptr);
        else if (name == setFocusAction())
            r->focusDrawnRow(i);
        else
            r->doDrawnRowAction(i, QString(name)); // the handler may make the rows anew
    }

private:
    bool focusable(const BCDrawnRows::RowState& row) const {
        return row.focusable && m_surface->isEnabled() && m_surface->focusPolicy() != Qt::NoFocus;
    }
    const std::shared_ptr<BCDrawnRows*> m_rows;
    QPointer<QWidget> m_surface;
    const QString m_key;
};

// The surface: its children are its rows (and the widget it holds between two), in their order;
// the row with the keyboard is its focus child.
class BCDrawnRowsAccessible : public QAccessibleWidget {
public:
    BCDrawnRowsAccessible(QWidget* surface, std::shared_ptr<BCDrawnRows*> rows)
        : QAccessibleWidget(surface, QAccessible::Client), m_rows(std::move(rows)) {}
    BCDrawnRows* rows() const { return *m_rows; }
    int childCount() const override {
        BCDrawnRows* r = rows();
        if (!r)
            return 0;
        return r->drawnRowCount() + (between(r).second ? 1 : 0);
    }
    // The held widget takes the place right after its row, and later rows move up by one. With
    // four rows and the widget after row 1, children 0 and 1 are rows, 2 is the widget, and 3 and
    // 4 are rows 2 and 3.
    QAccessibleInterface* child(int index) const override {
        BCDrawnRows* r = rows();
        if (!r || index < 0)
            return nullptr;
        const auto [after, widget] = between(r);
        if (widget && index > after) {
            if (index == after + 1)
                return QAccessible::queryAccessibleInterface(widget);
            --index;
        }
        return index < r->drawnRowCount() ? r->drawnRowAccessible(index) : nullptr;
    }
    // The inverse of child(): with the widget after row 1, row 2 gives 3. A row interface is
    // counted here when it belongs to this same surface; other children, the held widget among
    // them, go to the shared lookup.
    int indexOfChild(const QAccessibleInterface* child) const override {
        BCDrawnRows* r = rows();
        if (auto* row = dynamic_cast<const BCDrawnRowAccessible*>(child); r && row && row->rows() == r) {
            const int i = row->index();
            const auto [after, widget] = between(r);
            return i < 0 ? -1 : i + (widget && i > after ? 1 : 0);
        }
        return BCAccessible::indexOfChild(*this, child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        BCDrawnRows* r = rows();
        if (!r)
            return nullptr;
        // The held widget is tried before the rows, so it wins where a row's rectangle also covers
        // the point.
        if (const auto [after, widget] = between(r); widget && widget->isVisible())
            if (QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(widget);
        const QPoint at = r->drawnRowsSurface()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < r->drawnRowCount(); ++i)
            if (r->drawnRowRect(i).contains(at))
                return r->drawnRowAccessible(i);
        return nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false; // the row with the keyboard says so itself
        return state;
    }
    QAccessibleInterface* focusChild() const override {
        BCDrawnRows* r = rows();
        if (r && widget()->hasFocus())
            if (const int at = r->currentDrawnRow(); at >= 0)
                return r->drawnRowAccessible(at);
        return QAccessibleWidget::focusChild();
    }

private:
    // Brings a null widget or a negative row to the same answer, {-1, nullptr}, so that callers
    // need to test just the widget.
    static std::pair<int, QWidget*> between(const BCDrawnRows* r) {
        const auto found = r->drawnWidgetBetween();
        return found.second && found.first >= 0 ? found : std::pair<int, QWidget*>{-1, nullptr};
    }
    const std::shared_ptr<BCDrawnRows*> m_rows;
};

// Qt asks the factories for an object's class name and then for its base classes' names. Answering
// just for the object's own class name settles it at the first question; null leaves the object to
// the other factories.
QAccessibleInterface* drawnRowsFactory(const QString& key, QObject* object) {
    if (!object || !object->isWidgetType() || key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    BCDrawnRows* rows = BCDrawnRows::of(object);
    if (!rows || !rows->offersRowAccessibles())
        return nullptr;
    return new BCDrawnRowsAccessible(static_cast<QWidget*>(object), rows->drawnRowsHandle());
}

} // namespace

// The factory serves the whole program, so it is installed once, with the first surface made.
BCDrawnRows::BCDrawnRows(QWidget* surface)
    : m_surface(surface), m_self(std::make_shared<BCDrawnRows*>(this)), m_life(std::make_unique<QObject>()),
      m_accessibles(std::make_unique<Accessibles>()) {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(drawnRowsFactory); });
}

BCDrawnRows::~BCDrawnRows() { retireDrawnRows(); }

// Casts across from the object to its rows, which works where the surface's class inherits both.
// Null, an object without rows and one whose rows are retired all give null.
BCDrawnRows* BCDrawnRows::of(const QObject* object) {
    auto* rows = dynamic_cast<BCDrawnRows*>(const_cast<QObject*>(object));
    return rows && !rows->drawnRowsRetired() ? rows : nullptr;
}

QRect BCDrawnRows::drawnRingRect() const {
    const int at = currentDrawnRow();
    return m_surface->hasFocus() && at >= 0 ? drawnRowRect(at) : QRect();
}

QString BCDrawnRows::drawnRowDescription(int) const { return {}; }
BCDrawnRows::RowState BCDrawnRows::drawnRowState(int) const { return {}; }
QStringList BCDrawnRows::drawnRowActions(int) const { return {}; }
void BCDrawnRows::doDrawnRowAction(int, const QString&) {}
void BCDrawnRows::focusDrawnRow(int row) { walkToDrawnRow(row, Qt::OtherFocusReason); }
// False tells the key handler that nothing was done, so Return, Enter and Space stay unhandled on
// a surface that does not override this.
bool BCDrawnRows::actOnDrawnRow(int, const QKeyEvent*) { return false; }
bool BCDrawnRows::openDrawnRowMenu(int, const QPoint&) { return false; }

// Keys have to be unique among the rows: the first match wins, so a second row with the same key
// could not be found.
int BCDrawnRows::drawnRowIndex(const QString& key) const {
    for (int i = 0, count = drawnRowCount(); i < count; ++i)
        if (drawnRowKey(i) == key)
            return i;
    return -1;
}

QRect BCDrawnRows::drawnShownRect() const { return BCInnerFocusRing::shownRect(m_surface).toAlignedRect(); }

// With 400 pixels shown and a current row 60 high, a page is 6 rows. The first row is measured
// when none is current, and the result is at least 1, so a page key still moves where there is a
// row to go to.
int BCDrawnRows::drawnRowsPerPage() const {
    const int count = drawnRowCount();
    if (count == 0)
        return 1;
    const int at = std::clamp(currentDrawnRow(), 0, count - 1);
    const int height = drawnRowRect(at).height();
    return height > 0 ? std::max(1, drawnShownRect().height() / height) : 1;
}

// True means the key is used up; false leaves it to the caller. The keypad flag is dropped first,
// so that the keypad's Enter and arrows work like the others.
bool BCDrawnRows::handleDrawnRowKey(QKeyEvent* event) {
    if (drawnRowsRetired())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int count = drawnRowCount();
    const int at = currentDrawnRow();
    const bool menu = (key == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                      (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menu)
        return at >= 0 && openDrawnRowMenu(at, drawnRowMenuPlace(at));
    if (modifiers != Qt::NoModifier || count == 0)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (at < 0)
            return false;
        // A held key is used up without acting again, so one press acts once.
        return event->isAutoRepeat() || actOnDrawnRow(at, event);
    }
    // Rows may stand side by side, so up and down step by a whole line. With 8 rows, 3 across,
    // Down from 4 goes to 7, but from 5 it stays, as 8 does not exist.
    const int across = std::max(1, drawnRowsAcross());
    const int page = drawnRowsPerPage() * across;
    int to = -1;
    switch (key) {
    case Qt::Key_Up: to = at < 0 ? 0 : at - across >= 0 ? at - across : at; break;
    case Qt::Key_Down: to = at < 0 ? 0 : at + across < count ? at + across : at; break;
    // A page on in the same column, no further than its last row (back: its first).
    case Qt::Key_PageUp: to = at < 0 ? 0 : at - std::min(page, (at / across) * across); break;
    // With 8 rows, 3 across, and row 4 current, (7 - 4) / 3 leaves one line below, so the step is
    // at most 3 and ends at 7. From row 5 no line is left in that column and the step is 0.
    case Qt::Key_PageDown: to = at < 0 ? 0 : at + std::min(page, ((count - 1 - at) / across) * across); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count - 1; break;
    default: return false;
    }
    walkToDrawnRow(std::clamp(to, 0, count - 1), Qt::OtherFocusReason);
    return true;
}

// A keyboard request opens the menu of the current row at that row's place, a pointer request that
// of the row under the pointer, at the pointer. Where no menu opens the event is left ignored, so
// that a parent can take it.
bool BCDrawnRows::handleDrawnRowMenu(QContextMenuEvent* event) {
    if (drawnRowsRetired())
        return false;
    int row = -1;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The window system may follow the Menu key, which opened the menu already, with a
        // keyboard menu event of its own.
        if (QApplication::activePopupWidget()) {
            event->accept();
            return true;
        }
        row = currentDrawnRow();
        if (row >= 0)
            at = drawnRowMenuPlace(row);
    } else {
        for (int i = 0, count = drawnRowCount(); i < count && row < 0; ++i)
            if (drawnRowRect(i).contains(event->pos()))
                row = i;
    }
    const bool opened = row >= 0 && openDrawnRowMenu(row, at);
    event->setAccepted(opened);
    return opened;
}

// Just under the row at its leading edge. QRect::bottom() is the last pixel inside, hence the 1
// added: a row at 40 and 30 high ends at 69, and the menu goes to 70.
QPoint BCDrawnRows::drawnRowMenuPlace(int row) const {
    const QRect rect = drawnRowRect(row);
    const int start = m_surface->isRightToLeft() ? rect.right() : rect.left();
    return m_surface->mapToGlobal(QPoint(start, rect.bottom() + 1));
}

// Makes a row's interface at the first request and gives the same one afterwards, so assistive
// technologies see one lasting object per key. Registering hands it to Qt, which keeps it until
// deleteAccessibleInterface.
QAccessibleInterface* BCDrawnRows::drawnRowAccessible(int row) const {
    if (drawnRowsRetired() || row < 0 || row >= drawnRowCount())
        return nullptr;
    const QString key = drawnRowKey(row);
    if (const auto found = m_accessibles->ids.constFind(key); found != m_accessibles->ids.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new BCDrawnRowAccessible(m_self, m_surface, key);
    m_accessibles->ids.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

bool BCDrawnRows::drawnRowAccessibleMade(const QString& key) const { return m_accessibles->ids.contains(key); }

void BCDrawnRows::announceDrawnFocus(int row) const {
    if (drawnRowsRetired() || row < 0 || !m_surface->hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(m_surface, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
}

// To be called once the rows give their new keys, as these decide which interfaces stay. Rows that
// remain keep theirs, even at another index; those of vanished keys are deleted before the new
// order is announced.
void BCDrawnRows::drawnRowsChanged() {
    if (drawnRowsRetired())
        return;
    if (!m_accessibles->ids.isEmpty()) {
        QSet<QString> kept;
        for (int i = 0, count = drawnRowCount(); i < count; ++i)
            kept.insert(drawnRowKey(i));
        for (auto it = m_accessibles->ids.begin(); it != m_accessibles->ids.end();) {
            if (kept.contains(it.key())) {
                ++it;
            } else {
                QAccessible::deleteAccessibleInterface(it.value());
                // erase() gives the next entry, so the iterator is not stepped in this branch.
                it = m_accessibles->ids.erase(it);
            }
        }
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(m_surface, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

// Drops one row's interface though its key may live on; the next request for that key makes a new
// one.
void BCDrawnRows::forgetDrawnRow(const QString& key) {
    if (const auto id = m_accessibles->ids.find(key); id != m_accessibles->ids.end()) {
        QAccessible::deleteAccessibleInterface(*id);
        m_accessibles->ids.erase(id);
    }
}

// The flags set in `changed` name which states changed, not their new values, which are read from
// the row's state(). The row should therefore be in its new state already. A row index out of
// range announces nothing.
void BCDrawnRows::announceDrawnRowState(int row, QAccessible::State changed) const {
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* i = drawnRowAccessible(row)) {
        QAccessibleStateChangeEvent event(i, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// One way: nothing here makes the rows work again or unblocks the signals, so this belongs to the
// end of the surface's life. The handle goes null before anything else, so that interface calls
// made during the later steps find no rows. A second call returns at once.
void BCDrawnRows::retireDrawnRows() {
    if (drawnRowsRetired())
        return;
    *m_self = nullptr;
    // What was made to call in later ends with its context.
    m_life.reset();
    for (const QAccessible::Id id : std::as_const(m_accessibles->ids))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibles->ids.clear();
    // The application's signals (the focus moving as the widget goes) reach it no more, nor
    // does it say anything itself.
    if (qApp)
        QObject::disconnect(qApp, nullptr, m_surface, nullptr);
    m_surface->blockSignals(true);
    for (QTimer* timer : m_surface->findChildren<QTimer*>())
        timer->stop();
    for (QAbstractAnimation* animation : m_surface->findChildren<QAbstractAnimation*>()) {
        // Blocked before the stop, because stopping an animation emits signals whose handlers
        // could reach into the surface.
        animation->blockSignals(true);
        animation->stop();
    }
    // Its popups close without a word (their handlers would reach into it).
    for (QWidget* popup : m_surface->findChildren<QWidget*>())
        if (popup->isWindow() && popup->isVisible()) {
            popup->blockSignals(true);
            popup->hide();
        }
}
