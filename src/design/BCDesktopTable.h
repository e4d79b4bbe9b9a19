#pragma once
// The desktop window's table pages (roster, fines, teams, guests, referees, calendar) share
// one table behaviour: Tab leaves the table, a focus ring shows while it has the keyboard,
// the selection is a soft tint on which every text colour stays readable, rows grow with the
// text size, Home, End and the page keys go by rows, the sort indicator starts where the
// screen's order starts, the sort key sorts by the current column as its title's click does,
// and a reload keeps
// the selected row (by its identifier) and the scroll position.
#include "design/BrindleTokens.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <utility>

class QFontMetrics;
class QHeaderView;
class QKeyEvent;
class QTableView;
class QTableWidgetItem;
class QWidget;

class BCDesktopTable : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Text lines the tallest cell holds, and the room around them.
        int rowLines = 1;
        int rowPadding = 14;
        // Room for painted pieces (avatars, pills) at the smallest text sizes.
        int minimumRowHeight = 0;
        // Rows whose cells are widgets take their widgets' height when it is more.
        bool fitRowsToContents = false;
        // Columns at least as wide as their header and cells (amounts), from a minimum width.
        QList<std::pair<int, int>> contentColumns = {};
        // Columns and their widths at the normal text size. At a larger size such a column
        // widens to what its header and cells need, by at most as much as the text grew, so
        // that what fits at the normal size fits at every size (and what elides by design
        // still elides). A width the user drags stays; a stretched column is left alone.
        QList<std::pair<int, int>> columnWidths = {};
        // Those of these columns whose text wraps: when the columns outgrow the table, they
        // give up room in this order (each down to half its width or its widest word, the
        // rows growing with their lines) so that the columns after them stay in view.
        QList<int> wrapColumns = {};
        // The leading columns (in the order shown) that stay in place, with their header, when
        // the columns outgrow the table and it scrolls sideways (BCKeptColumn): its names. In
        // half the table at most: the last that does not fit there whole stays narrowed, its
        // texts elided.
        int keptColumns = 0;
        // At an accessibility size where the columns outgrow the table even so (the largest
        // text in a small window), the table goes narrow, as the calendar's rows do: the first
        // column of each pair takes no width, and its cells' texts are drawn on smaller, muted
        // lines under the text of the second, so that what the table is for stays in view
        // without a sideways scroll. A folded column's cell widgets go with it: a screen whose
        // folded cells are widgets gives what they show another place (narrowChanged).
        QList<std::pair<int, int>> narrowFolds = {};
        // The column and direction the screen's order starts with; none without a sort.
        int sortColumn = -1;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        // A row's identifier: this role of this column (kept across reloads).
        int idRole = Qt::UserRole;
        int idColumn = 0;
    };

    // Sets `table` up and keeps it so; owned by the table. The table's stock horizontal header
    // gives way to the kit's (which keeps what was set on it: sections, their sizes and modes,
    // the sort indicator): connect to its signals after this.
    static BCDesktopTable* install(QTableView* table, Options options);
    static BCDesktopTable* install(QTableView* table) { return install(table, Options{}); }
    static BCDesktopTable* of(const QTableView* table);
    // Gives `table` the kit's horizontal header, which measures each column title once for
    // the program, keeping what was set on the stock one (install does it too). Called before
    // the table's model is set, the stock header does not measure its titles first for nothing.
    static void useHeader(QTableView* table);
    // Only the keys by rows (Home, End, the page keys), for a table that keeps its own look.
    static void installRowKeys(QTableView* table);
    // Home and End (Ctrl too) go to the first and last row shown, Page Up and Page Down a page
    // of `rowHeight` rows, in the current column: true where `key` was one of them.
    static bool moveByKey(QTableView* table, const QKeyEvent* key, int rowHeight);
    // The key that sorts a table by the keyboard's column as a click on that column's title
    // does (Ctrl+Shift+S): a table that sorts by the pointer sorts by the keyboard too.
    static bool isSortKey(const QKeyEvent* key);
    // What a table whose titles sort tells of the sort key (its accessible description).
    static QString sortKeyHint();
    // The sort key on `table`: its current cell's title clicked, where its titles take clicks:
    // true where `key` was it and a title was clicked.
    static bool sortByKey(QTableView* table, const QKeyEvent* key);
    // The kit's keyboard ring round `table`, drawn over it while it has the keyboard, for a
    // table that draws its own rows; it takes no input, and its owner keeps it sized.
    static QWidget* focusRing(QWidget* table);

    // Around a rebuild of the rows cell by cell (a model reset is followed by itself): the
    // row selected before is selected again where its identifier still is, and the view
    // scrolls back to where it was.
    class Reload {
    public:
        explicit Reload(BCDesktopTable* table);
        ~Reload();
        Reload(const Reload&) = delete;
        Reload& operator=(const Reload&) = delete;

    private:
        QPointer<BCDesktopTable> m_table;
    };

    // The height a row gets at the table's font: lines × line spacing + padding (narrow: and
    // the folded columns' lines).
    int rowHeight() const;
    // Whether the table is narrow: its folded columns drawn under others (Options::narrowFolds).
    bool isNarrow() const { return m_narrow; }
    // Whether `column` folds under another while the table is narrow (hidden then).
    bool isFolded(int column) const;
    // The width `column` takes wide: narrow, a folded column's and their host's from before.
    int wideWidth(int column) const;
    // Narrow, the width the host the others fold under is counted at wide, for a screen that
    // fits that column itself: the width it had as the table went narrow may be a stretch's.
    void setHostWideWidth(int width);
    // The texts drawn under `index`'s own while the table is narrow: those of the columns
    // folded under its column, in its row, that say something; none while it is not.
    QStringList foldedLines(const QModelIndex& index) const;
    // The height those lines take at a cell's foot, with room under them (none: 0).
    int foldedHeight(const QModelIndex& index) const;
    // A folded cell's text in the screen's own words, where its text alone would not read
    // out of its column; else its text, else what it names for assistive technologies.
    static constexpr int foldedTextRole = Qt::UserRole + 0x7C02;
    // A folded cell's text as it reads under another column: its foldedTextRole, else its text,
    // a bare figure after its column's title ("Points: 40"); empty where it says nothing.
    static QString foldedText(const QModelIndex& cell);
    // `parts` on as few lines of `width` as they fit on, joined by " · ".
    static QStringList packedLines(const QStringList& parts, const QFontMetrics& metrics, int width);
    // The room a folded line keeps from its cell's edges.
    static int foldedMargin(const QWidget* table);
    // Sets the columns' widths and the rows' heights again (after rows changed or their
    // widgets did).
    void fitRows();
    // Replaces the columns' normal-size widths (for tables whose columns change) and fits.
    void setColumnWidths(QList<std::pair<int, int>> widths);
    // The width the table needs for every column to show whole, its wrapping columns narrowed
    // as far as they give way and the stretched last column at its least: a side pane or an
    // empty inspector beside it gives way (narrows, goes below) before the table is narrower,
    // so its figures, status and row actions stay in view without a sideways scroll.
    int figuresWidth() const;
    // The width `column` gets for a normal-size width of `normal` at the current text size.
    int columnWidth(int column, int normal) const;
    // The alignment `column`'s title is drawn with: the model's own, else the header's default.
    static Qt::Alignment headerAlignment(const QTableView* table, int column);
    // The selection's fill and text in `widget`'s appearance.
    // Sets a cell's text colour from `token` for the scheme `context` is drawn in; the table
    // resolves it again at every change of appearance (a colour set once stayed the light one).
    static void setForeground(QTableWidgetItem* item, const BCColor& token, const QWidget* context);

    static QColor selectionFill(const QWidget* widget);
    static QColor selectionText(const QWidget* widget);
    // `wanted` where it reads on the cell's background at 4.5:1, else the cell's text colour:
    // what painted delegates draw secondary and coloured texts in.
    static QColor readable(const QStyleOptionViewItem& option, const QColor& wanted);
    // WCAG contrast ratio of two opaque colours.
    static double contrast(const QColor& a, const QColor& b);
    // The style keeps the picture of each header section and scroll bar it draws by the look,
    // the size and the palette's identity, which no other table's palette shares even where
    // its colours are the same: `palette` as the one palette of those colours kept for the
    // program (its current colour group kept), so a table made again draws from the pictures
    // drawn before.
    static QPalette keptPalette(const QPalette& palette);

signals:
    // The table went narrow or wide again: its folded columns take no width, or theirs again.
    void narrowChanged(bool narrow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BCDesktopTable(QTableView* table, Options options);
    void applyPalette();
    // The cells whose text colour is a token, in the scheme shown now.
    void resolveForegrounds();
    void remember();
    void restore();
    void watchModel();
    // `stretchedLeast`: the least the stretched last column may show, from the content columns.
    void fitColumns(int stretchedLeast);
    // The last shown column, where the header stretches it to fill the table; else -1.
    int stretchedColumn() const;
    int rowContentHeight(int row) const;
    // Goes narrow where the columns need more than the table's width at an accessibility
    // size, and wide again where they fit.
    void fitNarrow();
    // Narrow, `column` is the one the others fold under (the first named): it takes the room left.
    bool isNarrowHost(int column) const;
    // Narrow, the width a folded column or the one they fold under takes wide is kept (what the
    // table needs wide is measured by it): true for a folded one, which takes none now.
    bool keepWide(int column, int wanted);
    // Each column's title stands where its cells' texts stand (left over left-aligned names,
    // right over right-aligned figures): a centred title over left-aligned cells read as
    // belonging to neither.
    void alignHeaders();

    QTableView* m_table;
    Options m_options;
    QWidget* m_ring = nullptr;
    // The headers go before the model when the table is destroyed.
    QPointer<QHeaderView> m_rows;
    QPointer<QHeaderView> m_columns;
    QPointer<QObject> m_model;
    int m_reloads = 0;
    bool m_applyingPalette = false;
    bool m_fittingToWidth = false;
    bool m_fitQueued = false;
    bool m_fitting = false; // within fitRows()
    bool m_narrow = false;
    QHash<int, int> m_unfoldedWidths; // the folded columns' widths, wide
    // The widths this table gave its columns, to tell them from a width the user dragged.
    QHash<int, int> m_fittedWidths;
    QVariant m_keptID;
    int m_keptScroll = 0;
    int m_keptHorizontalScroll = 0;
};
