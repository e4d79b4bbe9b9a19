#pragma once
// The audit of what a window shows now, widget by widget, with six checks:
// - tab: Tab from the window's first control reaches every enabled focusable control and
//   comes back around; no table, list or text area keeps it;
// - text: no text is cut (a label's text fits its rectangle and no ancestor clips it, or it
//   elides by design and carries its whole text as its tool tip; the same for the current
//   text of a combo box, the text of a button and a table's cells), and no two items side by
//   side are shortened to the same text, nor a name to fewer than six letters where its row
//   leaves room beside it;
// - contrast: text against the background it is painted on (sampled from a grab of the
//   window) reaches 4.5:1, or 3:1 for large text;
// - native: no native child window other than video surfaces;
// - title: every pushed screen has a navigation title;
// - wheel: no combo box, spin box or slider changes under a wheel event delivered as the
//   window system does, and nothing is written to the server meanwhile;
// - modal: an overlay laid over the whole of its parent, above controls, holds the focus
//   (it has it when it shows, and Tab and Shift+Tab stay on it) and closes on Escape;
// - stock: no control of a kind the design kit draws (a push button, a tool button, a menu picker, a
//   check box, a framed box, a table with a grid or a frame) is drawn by the stock style on any
//   screen;
// - ring: every Tab stop shows where it is (its grab focused and not differ, on each of its
//   four sides, in a band at least two pixels deep of 3:1 contrast or a line of the ring's
//   colour), so no stop is invisible, faint or clipped to slivers;
// - tab order: Tab follows the reading order, down each column and along each line: no stop
//   comes after one below it in its column or after one to its right on its line;
// - fit: neither the window nor a sheet open over it asks more than the screen's available
//   size (its least size, as its layout and its own minimum set it, and its size now) and,
//   on the screen the windows stand on (`screen` empty), each lies within its available area;
// - overlap: no two texts the widgets paint (recorded from their paint events) overlap where
//   they show, nor two controls (buttons, fields, boxes, sliders);
// - unelided: no painted text runs past its clip or its widget's edge at a side unless it
//   ends in an ellipsis;
// - cutBottom: no painted text loses its bottom or its top to its clip or its widget's edge;
// - reach: a pane that scrolls holds a Tab stop, every painted grid is a stop that answers
//   the arrows, and Tab passes over no toggle beside a like one it stops on;
// - keys: a key pressed on a Tab stop reaches it, every button shown can be pressed by the
//   keyboard (a Tab stop, in a group or a grid of cells that is one, walked by the arrows —
//   "bc.arrowWalked" —, or pressed by a typed key of its screen — "bc.typedKey"), groups of
//   choices walk by the arrows, lists show their current row, go Home and End to rows that
//   can be chosen, and open by Return what a double-click opens;
// - typeSize: where the text size changed while the screen shows (`builtAt` set), no widget
//   showing a text keeps the font of a text style at the size the screen was built at;
// - wordBreak: no wrapped text breaks inside a word ("Star" / "t");
// - refresh (`checkRefresh`, where a walk asks for it): a text the screen shows that the server
//   holds, renamed on the server, shows renamed after F5, and F5 asks again for every load the
//   screen made as it opened (a part that loads once is faulted even where it shows no name);
//   `checkChangeShows`: a change that is no rename (a place claimed) shows after F5 or after
//   the window becomes active again;
// - kept (`checkKept`, around an action the walk takes): the keyboard stays on a control, in
//   the pane acted in; rowMenu: a menu the pointer opens on a row the Menu key and Shift+F10
//   open too (ScreenAuditKeyboardKept.cpp);
// - drills: every picture of a drill puts each marker where the court editor's placement puts it
//   in its court, within 2 px (ScreenAuditDrills.cpp);
// - menuItem: every item of the menu bar's menus shows its whole text within its row, before its
//   shortcut (menus are never elided; ScreenAuditMenus.cpp);
// - sheetEdge: no field of a sheet, nor its label, runs past the sheet's edge or under a sideways
//   scroll bar while the screen and the window it sits on leave room for a wider sheet
//   (ScreenAuditSheets.cpp);
// - segmented: no row of two or more checkable push or tool buttons that the stock style draws
//   is one choice (an exclusive button group, auto-exclusive siblings, or buttons whose clicks
//   keep one of them checked): a segmented picker is the kit's BCSegmentedControl
//   (ScreenAuditSegments.cpp);
// - named: every Tab stop has an accessible name that is not the value or prompt it shows, a
//   field exposes the text it shows, and a control that draws its cells reports focused the cell
//   it rings (ScreenAuditNames.cpp);
// - drawnRows: every surface that draws its own rows (the kit's BCDrawnRows), read through that
//   base: assistive technologies read each of its rows, named, where it is drawn, and with the
//   keyboard on it, it rings the row it reports current, where it says its ring is
//   (ScreenAuditRows.cpp);
// - largest: at the largest text in the smallest window, a table shows its few columns and the one
//   it is sorted by, keeps its header over its rows and scrolls in no page that scrolls, a pane
//   that scrolls shows its bar, no text is drawn a word a line or starts with a separator, and a
//   toolbar takes at most two rows (ScreenAuditLargest.cpp);
// - figure: in the smallest window, the court a screen exists for (the court editor's, the run
//   session's, an open run-sheet row's, the Drills page's chosen drill's) shows whole in view at a
//   size to work on, and the run sheet's rows keep room under the screen's header
//   (ScreenAuditPlanner.cpp).
#include "design/BrindleTokens.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class QImage;
class QModelIndex;
class QRect;
class QWidget;
namespace testsupport::ui {
struct DrawnText;
}

namespace screenaudit {

enum class Check { tab, text, contrast, native, title, wheel, modal, stock, ring, tabOrder, fit, overlap, unelided,
                   cutBottom, reach, typeSize, keys, idle, wordBreak, refresh, kept, rowMenu, drills, menuItem, sheetEdge,
                   segmented, named, drawnRows, largest, figure, valueKept };
QString checkName(Check check);
// The calling thread's CPU time in milliseconds, which other programs on the machine cannot add to.
double threadCpuMs();
// How long the calling thread has waited, ready to run, for a core other programs held (in ms;
// 0 where the system does not tell): on a loaded machine a busy thread runs only part of the time.
double threadWaitMs();
// Whether `window` shows a busy indicator (a progress bar without a range) of its own: the
// screen waits for what it loads in the background (a video's first frame), which its layout
// does not follow, so a still layout alone does not tell it has settled.
bool showsBusyIndicator(const QWidget* window);
// The stops Tab reaches once round `window`, starting as a person does (Tab with nothing
// focused); the focus is cleared at the end.
QList<QPointer<QWidget>> tabStops(QWidget* window);

// While it lives, `window` puts off repainting what it shows on the screen (its backing store):
// the audit reads every pixel from grabs, which paint the widgets as they stand, so a Tab, a
// key or a scroll of its walks need not repaint the window as well. What changed meanwhile is
// repainted as it ends. Holds of one window may nest.
class HeldRepaints : public QObject {
public:
    explicit HeldRepaints(QWidget* window);
    ~HeldRepaints() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QObject> m_handle; // the window's QWindow, which the window system asks to repaint
    bool m_widgetAsked = false;
    bool m_handleAsked = false;
};

struct Fault {
    Check check;
    QString state;  // "coach · dark · accessibility5"
    QString screen; // "section calendar", "destination event (training)"
    QString widget; // the widget's identifiers, innermost last
    QString detail;
    QString line() const;
};

// A fault the audit still lets pass: its check, and parts of its state, screen and widget
// texts (an empty part matches every one).
struct KnownFault {
    Check check;
    QString state;
    QString screen;
    QString widget;
    const char* why;
    bool matches(const Fault& fault) const;
};

struct Counts {
    QSet<QString> screens;    // distinct screens audited
    int screenStates = 0;     // screens audited, once per role, appearance and text size
    int widgets = 0;          // visible widgets checked (once per screen state)
    int focusStops = 0;       // controls Tab reached
    int texts = 0;            // texts measured (labels, buttons, combo boxes, cells)
    int contrastAreas = 0;    // texts sampled for contrast
    int valueControls = 0;    // combo boxes, spin boxes and sliders given a wheel
    int pushedScreens = 0;    // pushed screens whose title was checked
    int overlays = 0;         // modal overlays given Tab and Escape
    int stockControls = 0;    // controls of a designed kind drawn by the stock style
    int drawnTexts = 0;       // texts recorded as the widgets paint them
    int drawnRowSurfaces = 0; // surfaces of drawn rows read through the kit's base
    int drawnRowsRinged = 0;  // of them, rings checked with the keyboard on them
    void add(const Counts& other);
    QString text() const;
};

// A key pressed and let go on `widget` as a person does; the release only reaches a widget the
// press left standing (a choice may rebuild the control that took it).
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The cell the keyboard is on in a control that draws its cells and keeps the keyboard itself
// (a surface of drawn rows, BCDrawnRows), as its accessible focus child tells it: its name and place (empty while
// the control has no focus, or for any other control).
QString drawnFocusCell(QWidget* control);

// The box of the pixels that differ between two grabs of one place (empty: none).
QRect changedBox(const QImage& a, const QImage& b);

// "ranks-table [BCDesktopTable…]": the nearest identifiers from the window down and the class.
// The stock kind `w` is drawn as ("push button", "tool button", "combo box", ...), or empty for a
// control the kit (or the widget itself) draws.
QString stockKind(const QWidget* w);
QString describe(const QWidget* widget);
// The text a label, button or combo box shows now (empty for any other widget).
QString visibleText(const QWidget* w);
// Whether `viewport` shows `cell`'s text as the cell's symbol in the row `band` (in the viewport):
// the cell's icon drawn there, and its tip, asked for where it is drawn, saying the text.
bool shownAsSymbol(QWidget* viewport, const QModelIndex& cell, const QRect& band);

// What the server holds that screens show, for the refresh check.
struct ServerTexts {
    // The texts it holds that a person reads (names, titles, places), none of its keys or codes.
    std::function<QStringList()> held;
    // Renames `from` to `to` wherever it holds that text.
    std::function<void(const QString& from, const QString& to)> rename;
    // What it answers now to the loads of the screen (unset where it cannot tell): a text is
    // only taken where these answers held it and no longer hold it once renamed, so that the
    // screen's load is known to bring the new name (and not a name the server makes up).
    std::function<QStringList()> answers;
    // The loads the screen asked for as it opened (GET paths, each once, none of the session's
    // own; unset where it cannot tell), how many requests the server has taken so far, and the
    // loads asked for from request `from` on: F5 must ask again for every load the screen made
    // as it opened that opening it again makes too (what the window loads meanwhile on its own
    // does not count).
    std::function<QStringList()> opened = {};
    std::function<qsizetype()> taken = {};
    std::function<QStringList(qsizetype from)> loadsFrom = {};
    // Opens the screen again as the walk opened it and waits until it stands still; returns the
    // request from which the loads are the reopened screen's (after those of what showed while
    // it was away).
    std::function<qsizetype()> reopen = {};
};

// A change on the server that is no rename (a place claimed, a setting switched), for the
// refresh check: `make` makes it and `undo` puts it back; after it the screen shows `shown`
// where it showed `before`.
struct ServerChange {
    QString what; // "Ana's place claimed"
    QString before;
    QString shown;
    std::function<void()> make;
    std::function<void()> undo;
};
// How a screen is told to read again: F5, or the window becoming active again (a person back
// from another program, their phone in hand).
enum class ReadAgain { f5, activation };

class Auditor {
public:
    // The requests that write (not GET) the backend has taken so far, as "POST /path".
    std::function<QStringList()> writes;
    // The available size of the screen the windows are on; empty: the window's own screen's.
    QSize screen;
    // Classes of painted grids the reach check looks for beside the program's own.
    QStringList moreGrids;
    // The text size the screens were built at, where the walk changed it while they show.
    std::optional<BC::DynamicTypeSize> builtAt;
    // Where the caller has just watched the screen stand still (nothing pressed, its layout
    // unchanged), when that began: the main thread's CPU time and wait for a core then (in ms,
    // threadCpuMs() and threadWaitMs()) and a wall clock started then. The idle check counts that stretch as part of its own wait.
    // The next audit() takes it and leaves it unset.
    struct StillSince {
        double threadMs = 0;
        double waitMs = 0;
        QElapsedTimer wall;
    };
    std::optional<StillSince> stillSince;

    // Audits `window` as it shows `screen` now. Scrolls its pages (the Tab check) and
    // wheels over its value controls, so the window is left as a user would leave it.
    void audit(QWidget* window, const QString& state, const QString& screen);

    // The refresh check of `window` as it shows `screen` in `area` (asked for again after each
    // look: a reload may rebuild what it holds): the longest text the server holds that the
    // area shows (and that its answers bring, ServerTexts::answers) is renamed on the server, F5 is pressed where the keyboard is, and the screen
    // is faulted unless the new name shows within `bound`. The server's text is put back after.
    // A screen that shows no text the server holds is listed in `showsNoServerText`.
    void checkRefresh(QWidget* window, const std::function<QWidget*()>& area, const QString& state,
                      const QString& screen, const ServerTexts& server,
                      std::chrono::milliseconds bound = std::chrono::seconds(5)); // ScreenAuditRefresh.cpp
    // The refresh check of a change that is no rename: `change` is made on the server, the
    // screen is told as `how` says, and it is faulted unless `change.shown` shows within `bound`.
    // The change is undone after.
    void checkChangeShows(QWidget* window, const std::function<QWidget*()>& area, const QString& state,
                          const QString& screen, const ServerChange& change, ReadAgain how,
                          std::chrono::milliseconds bound = std::chrono::seconds(5)); // ScreenAuditRefresh.cpp

    // Runs `act`, an action a person takes from `from` (a save, a sheet closed, an add, Escape,
    // opening an item), and faults `screen` where, once it settles (within `settleWithin`), the
    // keyboard is on no control of `window` or in another pane than `from`'s
    // (ScreenAuditKeyboardKept.cpp).
    void checkKept(QWidget* window, QWidget* from, const QString& state, const QString& screen, const QString& action,
                   const std::function<void()>& act, std::chrono::milliseconds settleWithin = std::chrono::seconds(2));

    // Changes each value control of `area` (a menu picker, a check box, a segmented control) by
    // the keys as a person does, and faults the screen where the keyboard is then not on that
    // control (or the one rebuilt in its place); each value is put back after
    // (ScreenAuditValueKept.cpp).
    // `quiet`, where given, waits until the window stands still (its requests answered) after
    // each change and each value put back.
    void checkValueKept(QWidget* window, QWidget* area, const QString& state, const QString& screen,
                        const std::function<void()>& quiet = {});

    // A page taller than the smallest window that scrolls its toolbar or primary action
    // out of view (ScreenAuditHeight.cpp; also run by audit()).
    void checkPageHeight(QWidget* window);

    QList<Fault> faults;
    Counts counts;
    QStringList showsNoServerText;

private:
    void fault(Check check, const QWidget* widget, const QString& detail);
    // The stops Tab reaches once round `window` now, as tabStops() walks them: the stops of the
    // audit's last walk of it while the window shows the same stops it showed as that walk
    // began (each enabled or not, named and focused as then, in the same reading order) and
    // none of them has gone; else a walk afresh, kept for the next ask.
    QList<QPointer<QWidget>> tabStopsNow(QWidget* window);
    // The main thread's work while nobody touches the settled screen.
    void checkIdle(std::optional<StillSince> since);
    void checkNative(QWidget* window);
    void checkTitles(QWidget* window);
    void checkTexts(QWidget* window);
    void checkContrast(QWidget* window);
    void checkTab(QWidget* window);
    // The writes made after the first `before` of them.
    QStringList writesSince(qsizetype before) const;
    void checkWheel(QWidget* window);
    void checkModal(QWidget* window);
    void checkStock(QWidget* window);
    // The rings and the tab order, from one walk round the window's stops, which is kept for
    // the checks after them (tabStopsNow).
    void checkFocusWalk(QWidget* window);
    // The ring of the stop that has the focus.
    void checkRing(QWidget* window, QWidget* focus);
    void checkFit(QWidget* window);
    void checkDrawnTexts(QWidget* window);
    // Controls laid over each other (a row of buttons squeezed past its room).
    void checkOverlappingControls(QWidget* window);
    void checkReach(QWidget* window); // ScreenAuditReach.cpp
    void checkKeys(QWidget* window);  // ScreenAuditKeys.cpp
    void checkRowMenus(QWidget* window); // ScreenAuditKeyboardKept.cpp
    // Texts shortened alike in one list or bar (ScreenAuditElided.cpp).
    void checkElidedAlike(QWidget* window);
    // A text elided to a few letters where room beside it goes unused (ScreenAuditElided.cpp):
    // labels and buttons, and a view's painted cells.
    void checkShortElided(QWidget* window);
    void checkShortElidedCells(const QWidget* viewport, const QList<testsupport::ui::DrawnText>& texts);
    // A table's last column past its edge (ScreenAuditColumns.cpp).
    void checkColumnsAtEdge(QWidget* window);
    // A table's columns past its view beside a side pane, at the smallest window (ScreenAuditFigures.cpp).
    void checkFiguresBesidePanes(QWidget* window);
    // A table that shows fewer than two of its rows (ScreenAuditSqueezed.cpp).
    void checkSqueezedTables(QWidget* window);
    // A wrapped text broken inside a word (ScreenAuditWords.cpp), from the lines it drew.
    void checkBrokenWords(const QWidget* w, const QList<testsupport::ui::DrawnText>& lines);
    // A text in the font of another text size (ScreenAuditTypeSize.cpp).
    void checkTypeSize(QWidget* window);
    // A drill picture that places a marker elsewhere than the court editor (ScreenAuditDrills.cpp).
    void checkDrillPictures(QWidget* window);
    // A sheet's field or label past its edge while it has room to grow (ScreenAuditSheets.cpp).
    void checkSheetFields(QWidget* window);
    // A menu bar's item whose text runs past its row or into its shortcut (ScreenAuditMenus.cpp).
    void checkMenuItems(QWidget* window);
    // A segmented picker made of stock buttons (ScreenAuditSegments.cpp). It may click an option
    // of a row to see whether the row is one choice, and puts the choice back after.
    void checkSegmentedChoices(QWidget* window);
    // A Tab stop without a name, a field that hides its text, a drawn cell reported focused
    // other than the one ringed (ScreenAuditNames.cpp).
    void checkNames(QWidget* window);
    void checkDrawnFocus(QWidget* stop);
    // A surface that draws its own rows (ScreenAuditRows.cpp): its accessible rows and its ring.
    void checkDrawnRows(QWidget* window);
    void checkDrawnRowsOf(QWidget* window, QWidget* surface);
    // The largest text in the smallest window (ScreenAuditLargest.cpp).
    void checkLargestText(QWidget* window);
    // There too, a list's rows and a table's row buttons in view without a sideways scroll
    // (ScreenAuditLists.cpp).
    void checkLargestRows(QWidget* window);
    // A court a screen exists for cut, scrolled away or too small, a run sheet left a strip
    // (ScreenAuditPlanner.cpp).
    void checkFigures(QWidget* window);

    // What a walk of a window's Tab stops goes by: a shown stop, in reading order (or in the
    // window's own chain where it keeps its own order), with what makes it a stop and what it
    // shows.
    struct StopShape {
        const QWidget* widget = nullptr;
        const QWidget* proxy = nullptr;
        bool enabled = false;
        int focusPolicy = 0;
        QString name;
        QString accessibleName;
        bool operator==(const StopShape&) const = default;
    };
    static QList<StopShape> walkShape(QWidget* window);
    // The last walk: the window's stops as it began, and the stops it reached.
    struct Walk {
        QPointer<QWidget> window;
        QList<StopShape> shape;
        QList<QPointer<QWidget>> stops;
    };
    void keepWalk(QWidget* window, const QList<StopShape>& shape, const QList<QPointer<QWidget>>& stops);

    QString m_state;
    QString m_screen;
    QSet<QString> m_menusCheckedIn; // the states whose menus were checked
    std::optional<Walk> m_walk;
};

} // namespace screenaudit
