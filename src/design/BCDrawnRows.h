#pragma once
// A surface that draws its own rows in one widget, for speed (a run sheet's rows, a grid of
// cards, a strip of chips): what every such surface shares, so that each keeps only what its
// rows draw and do.
// - Keys: Up and Down (a grid: by its columns), Home and End, Page Up and Page Down walk the
//   rows, the keyboard going with them; Return, Enter and Space act on the current row; the Menu
//   key and Shift+F10 open the current row's menu, below its start, where the surface has one.
// - Ring: the surface rings the current row while it has the keyboard, and says where.
// - Accessible rows: one factory for all of them: the surface's interface has a child for each
//   row (and a widget the surface holds between rows, after its row), each with its name,
//   description, state and actions; its focus child is the ringed row.
// - Lifetime: nothing calls into the surface once its destruction has begun. The surface's
//   destructor calls retireDrawnRows() first: timers and queued calls made on drawnRowsLife()
//   and connections made with it as their context end, the surface's own timers and animations
//   stop, its popups close without a word, its row interfaces go, and it emits nothing more.
//
// Mixed into a QWidget subclass beside it (class S : public QWidget, public BCDrawnRows); a
// surface that reads its rows to assistive technologies in a shape of its own (a table) says so
// with offersRowAccessibles() and is read through the rest the same.
#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QContextMenuEvent;
class QKeyEvent;
class QObject;
class QWidget;

class BCDrawnRows {
public:
    struct RowState {
        bool enabled = true;
        // Whether the keyboard can stand on the row (a grid of one stop: its stop only).
        bool focusable = true;
        bool selectable = false;
        bool selected = false;
        bool pressed = false;
        // Whether assistive technologies can press the row (the press action: actOnDrawnRow).
        bool pressable = false;
    };

    explicit BCDrawnRows(QWidget* surface);
    virtual ~BCDrawnRows();
    BCDrawnRows(const BCDrawnRows&) = delete;
    BCDrawnRows& operator=(const BCDrawnRows&) = delete;

    // The drawn surface `object` is, if it is one (and its destruction has not begun).
    static BCDrawnRows* of(const QObject* object);
    QWidget* drawnRowsSurface() const { return m_surface; }

    // --- What the surface draws: its rows in their order ------------------------------------
    virtual int drawnRowCount() const = 0;
    // What stays with the row while others come and go (its interface is kept by it).
    virtual QString drawnRowKey(int row) const = 0;
    // Where the row stands, in the surface.
    virtual QRect drawnRowRect(int row) const = 0;
    // The row the keyboard is on (kept while the surface has no focus), or -1.
    virtual int currentDrawnRow() const = 0;
    // Where the surface draws its keyboard ring now, in the surface; empty while it draws none.
    // By default the current row's rectangle while the surface has the keyboard.
    virtual QRect drawnRingRect() const;
    // Whether its keyboard ring goes round the whole surface while it has the keyboard, the
    // current row marked inside it where drawnRingRect() says (a table: its current cell).
    virtual bool ringsWholeSurface() const { return false; }
    virtual QString drawnRowName(int row) const = 0;
    virtual QString drawnRowDescription(int row) const;
    virtual RowState drawnRowState(int row) const;
    virtual QAccessible::Role drawnRowRole() const { return QAccessible::Client; }
    // The row's own actions for assistive technologies, by their names, beyond the keyboard's
    // focus and the press.
    virtual QStringList drawnRowActions(int row) const;
    virtual void doDrawnRowAction(int row, const QString& name);
    // A widget the surface holds between its rows (an open row's detail) and the row it stands
    // after; none by default.
    virtual std::pair<int, QWidget*> drawnWidgetBetween() const { return {-1, nullptr}; }
    // False for a surface whose accessible interface is its own (a table's).
    virtual bool offersRowAccessibles() const { return true; }

    // --- What the keys do ------------------------------------------------------------------
    // The keyboard on `row` (the surface chooses it where walking chooses), brought into view.
    virtual void walkToDrawnRow(int row, Qt::FocusReason reason) = 0;
    // The keyboard put on `row` as assistive technologies ask (their focus action); by default
    // walking there.
    virtual void focusDrawnRow(int row);
    // How far Up and Down go (a grid: its columns); Page Up and Page Down go a page of rows.
    virtual int drawnRowsAcross() const { return 1; }
    virtual int drawnRowsPerPage() const;
    // Return, Enter and Space on the row (and the press of assistive technologies); false where
    // the key is not the row's.
    virtual bool actOnDrawnRow(int row, const QKeyEvent* key);
    // The row's menu at `global`; false where it has none (nothing opens).
    virtual bool openDrawnRowMenu(int row, const QPoint& global);
    // The kit's keys on the current row: true when the key was taken (the surface's keyPressEvent
    // asks first, after any key of its own).
    bool handleDrawnRowKey(QKeyEvent* event);
    // A menu asked for: at the pointer's row, or the current row's from the keyboard.
    bool handleDrawnRowMenu(QContextMenuEvent* event);
    // Where the keyboard's menu opens: below the row's start.
    QPoint drawnRowMenuPlace(int row) const;

    // --- Telling assistive technologies ----------------------------------------------------
    // The row's interface (made once, kept by its key), or null for no such row.
    QAccessibleInterface* drawnRowAccessible(int row) const;
    // Whether the row of `key` was read (its interface made).
    bool drawnRowAccessibleMade(const QString& key) const;
    // The keyboard moved to `row`; the rows changed (interfaces of rows gone go); a row's state.
    void announceDrawnFocus(int row) const;
    void drawnRowsChanged();
    // The row of `key` is gone (its interface goes with it).
    void forgetDrawnRow(const QString& key);
    void announceDrawnRowState(int row, QAccessible::State changed) const;

    // --- Lifetime -------------------------------------------------------------------------
    void retireDrawnRows();
    bool drawnRowsRetired() const { return !*m_self; }
    // The context of what may call in later: ends at retireDrawnRows().
    QObject* drawnRowsLife() const { return m_life.get(); }

    // The index of the row of `key`, or -1 (by default looked for among the keys).
    virtual int drawnRowIndex(const QString& key) const;
    // Where the surface is shown through the panes round it, in its own coordinates.
    QRect drawnShownRect() const;
    // A shared handle on the surface that goes null as its destruction begins (for what
    // outlives it: its interfaces).
    const std::shared_ptr<BCDrawnRows*>& drawnRowsHandle() const { return m_self; }

private:
    QWidget* const m_surface;
    std::shared_ptr<BCDrawnRows*> m_self;
    std::unique_ptr<QObject> m_life;
    struct Accessibles;
    std::unique_ptr<Accessibles> m_accessibles;
};
