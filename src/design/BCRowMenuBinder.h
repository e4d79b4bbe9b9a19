#pragma once
// A row's menu in a table or a list, one way for every one of them: the pointer opens it for
// the row under it (which becomes the current row, so what is shown and what the menu acts on
// agree); the Menu key and Shift+F10 open it for the current row, placed at that row rather
// than at wherever the pointer rests; Return runs the row's main action where it has one.
// An empty menu opens nothing.
#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractItemView;
class QContextMenuEvent;
class QMenu;
class QWidget;

class BCRowMenuBinder : public QObject {
    Q_OBJECT
public:
    // The menu for the row of `index`, parented to `parent`.
    using MenuFor = std::function<QMenu*(const QModelIndex& index, QWidget* parent)>;
    using Action = std::function<void(const QModelIndex& index)>;

    // Owned by the view. `main` runs on Return for the row shown as chosen (none: Return stays the
    // view's own, its activation).
    static BCRowMenuBinder* install(QAbstractItemView* view, MenuFor menuFor, Action main = {});
    // The row's main action is this item of its own menu, when the menu holds it enabled; an
    // item that is a submenu opens at the row, as the keyboard's menu does.
    static BCRowMenuBinder* install(QAbstractItemView* view, MenuFor menuFor, const QString& mainItem);
    // A row that is a widget of its own (a card, a line of a list): its menu, for the pointer
    // and for the keyboard while the focus is in it (Return stays the row's: a row that is a
    // button presses itself). Owned by the row.
    static BCRowMenuBinder* install(QWidget* row, std::function<QMenu*(QWidget* parent)> menuFor);
    // The same, and Return on the row itself (not on a control inside it) runs this item of
    // its menu when the menu holds it enabled.
    static BCRowMenuBinder* install(QWidget* row, std::function<QMenu*(QWidget* parent)> menuFor,
                                    const QString& mainItem);
    // Shift+F10 asks the focused widget for its menu as the Menu key does, in the whole
    // program: a widget with a menu of its own and no binder opens it too. Once is enough.
    static void shiftF10Everywhere();

    // Where an item's own menu opens for `event`: at the pointer, or for the Menu key and
    // Shift+F10 below the item's start (Qt's place is the item's middle).
    static QPoint place(const QContextMenuEvent* event, const QWidget* item);

    // Opens the menu for the current row as the keyboard does; false where none opened.
    bool openForCurrent();
    // The menu open now, if any.
    QMenu* menu() const { return m_menu; }
    // Return on a row of the view runs a main action of the binder's.
    bool hasMainAction() const { return bool(m_main); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BCRowMenuBinder(QWidget* owner);
    bool openAt(const QModelIndex& index, QPoint global);
    bool openRowAt(QPoint global);
    // Where the keyboard's menu opens: below the start of the current row, in view.
    QPoint keyboardPlace();
    // The row the keyboard acts on: the current one, or the selected one where the current
    // row is not among the selected (which then becomes current).
    QModelIndex chosenRow();
    // Shows `submenu` of `menu` at the current row; `menu` goes when it closes.
    void openSubmenu(QMenu* menu, QMenu* submenu);

    QAbstractItemView* m_view = nullptr;
    // The view and its viewport as the events name them, kept apart from m_view: a view being
    // destroyed still sends its hide events through here after its own part has gone.
    const QObject* m_viewObject = nullptr;
    const QObject* m_viewport = nullptr;
    QWidget* m_row = nullptr;
    MenuFor m_menuFor;
    std::function<QMenu*(QWidget*)> m_rowMenuFor;
    Action m_main;
    std::function<void()> m_rowMain;
    QPointer<QMenu> m_menu;
};
