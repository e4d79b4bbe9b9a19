#pragma once
// The run sheet of one training: the plan as a timed table of blocks with their start
// times, lengths, drills, focus, groups and court thumbnails, a focus mix and summary
// around it, and an add row. A row opens in place to its detail; rows are reordered by
// dragging them onto another row, by the keyboard or their menu. The sheet changes the
// plan only through the planner store, which keeps undo and saving.
#include "design/BCPopover.h"
#include "planner/data/TrainingPlan.h"
#include "planner/data/TrainingRun.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "records/Event.h"

#include <QAccessible>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class DeskFocusMix;
class DeskTintButton;
class DesktopRunSheetRowDetail;
class QBoxLayout;
class QTimer;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;
class RunSheetRow;
struct RunSheetMeasures;
class RunSheetSurface;
class TrainingPlannerStore;

class DesktopRunSheetView : public QScrollArea {
    Q_OBJECT
public:
    // Where a dragged block would land: on the row of `id`, below it when `after`.
    struct DropSlot {
        QString id;
        bool after = false;
        bool operator==(const DropSlot&) const = default;
    };
    enum class Focus { sheet, add };

    DesktopRunSheetView(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner, Event event,
                        std::function<QString()> goingSummary, std::function<void(const QString&)> onEditDiagram,
                        std::function<void()> onAddFromLibrary, QWidget* parent = nullptr);
    ~DesktopRunSheetView() override;

    // --- Derived ----------------------------------------------------------------------------
    TrainingSchedule schedule() const;
    // "Tue, Mar 10 · 18:00–19:30 · Main hall · 9 going".
    QString metaLine() const;
    // "18:00, 15 minutes, Serve pass, Focus Serve, Pairs".
    QString rowAccessibleText(const TrainingSchedule::Entry& entry) const;
    static QString lengthText(qint64 minutes);
    static QString blockTitle(const TrainingBlock& block);
    // The side of a row a point `y` from its top falls on: below the middle is after.
    static bool dropAfter(double y, double height);
    int rowHeight(const QString& id) const;
    std::optional<Focus> focus() const;

    // --- View state ---------------------------------------------------------------------------
    std::optional<QString> expandedID() const { return m_expandedID; }
    std::optional<QString> swappingID() const { return m_swappingID; }
    std::optional<QString> draggingID() const { return m_draggingID; }
    std::optional<DropSlot> dropSlot() const { return m_dropSlot; }
    QLineEdit* addField() const { return m_addField; }
    DesktopRunSheetRowDetail* detail() const { return m_detail; }
    // The widget that draws every row (the open row's detail is a widget within it), and where
    // the row of `id` stands in it (empty when there is no such row).
    QWidget* rows() const;
    QRect rowRect(const QString& id) const;
    // What assistive technologies read of the row: a child of the rows' widget's interface.
    QAccessibleInterface* rowAccessible(const QString& id) const;
    // The row the keyboard is on, while the rows have the focus.
    std::optional<QString> focusedRow() const;
    // The keyboard on the row (as a Tab or Shift+Tab would bring it there, on its first or last
    // action), where the rows take the keyboard.
    void focusRow(const QString& id, Qt::FocusReason reason);
    // A cell a row draws: what it is ("handle", "start", "length", "title", "objective",
    // "focus", "groups", "court", "swap", "pin"), where it stands in the row and the text it
    // shows.
    struct DrawnCell {
        QString name;
        QRect rect;
        QString text;
        // For an action: whether it can be pressed now, and whether the keyboard is on it.
        bool enabled = true;
        bool current = false;
    };
    QList<DrawnCell> drawnCells(const QString& id) const;
    BCPopover* swapPopover() const { return m_swapPopover; }

    // --- Actions ------------------------------------------------------------------------------
    // Selects the block, opens its detail or closes it when open, and focuses the sheet.
    void open(const QString& id);
    void setSwapping(const std::optional<QString>& id);
    void pin(const QString& id);
    // A row's menu, built afresh with named actions.
    QMenu* contextMenuFor(const QString& id);
    void submitNewTitle();
    // True when the key was handled: the sheet's keys while the sheet has the keyboard, on the
    // selected row.
    bool handleKey(QKeyEvent* event);
    // The same keys while the keyboard is on the row of `id`, on that row; the keyboard follows
    // the row they choose.
    bool handleRowKey(const QString& id, QKeyEvent* event);

    // Dragging rows: the drag starts on a row, follows the pointer over the rows and ends
    // in a drop on a row, outside every row, or is cancelled.
    void beginDrag(const QString& id);
    bool validateDrop() const { return m_draggingID.has_value(); }
    // False when the drop is forbidden there.
    bool dropUpdated(const QString& rowID, double y);
    void dropExited(const QString& rowID);
    // True when a move was handed on.
    bool performDrop(const QString& rowID, double y);
    void dragMoved(const QPoint& global);
    void endDrag(const QPoint& global);
    void cancelDrag();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The table's band resized: the open row's detail keeps to the part of the table in view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RunSheetRow;
    friend class RunSheetSurface;
    void scheduleRefresh();
    void refresh();
    // The sheet's keys on the row of `on`; `chosen` says the row a key chose.
    bool actOnKey(QKeyEvent* event, const std::optional<QString>& on, std::optional<QString>* chosen = nullptr);
    void toggleOpen(const QString& id, bool focusSheet);
    // The operation error's banner, shown while there is an error.
    void showOperationError(const std::optional<QString>& error);
    void refreshHeader(const TrainingSchedule& schedule);
    void refreshRows(const TrainingSchedule& schedule);
    void refreshFooter(const TrainingSchedule& schedule);
    // Makes the row's cells and its place in the rows' column (its controls' actions are the
    // sheet's).
    void buildCells(RunSheetRow* row, const TrainingBlock& block, bool manage);
    QString metaLine(const TrainingSchedule& schedule) const;
    QString rowAccessibleText(const TrainingSchedule::Entry& entry, const QString& startText,
                              const std::optional<PlannerContracts::DrillCategory>& focus) const;
    void selectionChanged();
    void openSwapPopover();
    RunSheetRow* rowAt(const QPoint& global) const;
    // The first row, when `global` lies in the column captions just above it.
    RunSheetRow* firstRowBelow(const QPoint& global) const;
    void setDropSlot(std::optional<DropSlot> slot);

    AppStore& m_app;
    const std::shared_ptr<TrainingPlannerStore> m_planner;
    Event m_event; // followed in the store (refresh)
    const std::function<QString()> m_goingSummary;
    const std::function<void(const QString&)> m_onEditDiagram;
    const std::function<void()> m_onAddFromLibrary;

    std::optional<QString> m_expandedID;
    std::optional<QString> m_swappingID;
    std::optional<QString> m_draggingID;
    std::optional<DropSlot> m_dropSlot;
    QHash<QString, int> m_rowHeights;
    std::optional<QString> m_seenSelection;
    QString m_hoverRow;
    // The chosen row is brought into view once the rows are laid out after it was chosen or
    // moved.
    bool m_revealPending = false;
    void revealSelected();
    // While a dragged row is held at the sheet's top or bottom edge, the sheet scrolls on.
    QTimer* m_dragScroll = nullptr;
    QPoint m_dragAt;
    void dragScrollStep();
    // The drop place under the drag's pointer (m_dragAt).
    void followDragPointer();

    bool m_refreshQueued = false;
    BCViewTasks* m_tasks = nullptr;
    // The scroll area's widget: the rows go in before it is set, so that its first measure
    // holds them (refresh works on it then too).
    QWidget* m_content = nullptr;
    QWidget* m_banner = nullptr;
    BCTextLabel* m_bannerText = nullptr;
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_meta = nullptr;
    QWidget* m_mixHost = nullptr;
    QBoxLayout* m_header = nullptr; // the titles and the mix, side by side or one under the other
    QPointer<DeskFocusMix> m_mix; // in the host while the plan has minutes
    QString m_mixKey;
    QWidget* m_headerRow = nullptr; // the table's column captions
    // Draws the rows, which it holds in its column with the open row's detail between them.
    RunSheetSurface* m_surface = nullptr;
    QScrollArea* m_band = nullptr; // the table's band, which scrolls it sideways
    QMap<QString, RunSheetRow*> m_rows; // the sheet's own
    QHash<QString, QString> m_rowKeys;
    QHash<QString, TrainingBlock> m_rowBlocks;
    QWidget* m_detailHost = nullptr;
    QPointer<DesktopRunSheetRowDetail> m_detail;
    QWidget* m_addRow = nullptr;
    BCTextLabel* m_ends = nullptr;
    QLineEdit* m_addField = nullptr;
    QPushButton* m_library = nullptr;
    BCTextLabel* m_summary = nullptr;
    DeskTintButton* m_emptyBlock = nullptr;
    QPointer<BCPopover> m_swapPopover;
    // What the rows measure once for all of them (the empty cells' dash, the resolution).
    const std::shared_ptr<RunSheetMeasures> m_measures;
};
