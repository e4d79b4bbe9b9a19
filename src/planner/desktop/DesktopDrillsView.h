#pragma once
// The main window's Drills section: the team's drill library against the training being
// planned (the next one, else the last), with its sources, category filters, search, sort
// orders and the fits-only switch, a grid of drill cards and the chosen drill's detail,
// where coaches edit its categories, archive it and add it to the planned training.
#include "base/async/Cancellation.h"
#include "design/BCSheet.h"
#include "planner/data/DrillCatalog.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class BCBadge;
class BCSideArea;
class DrillDiagram;
class QLabel;
class QPainter;
class BCViewTasks;
class DesktopDrillGrid;
class DrillLibraryStore;
class DrillSourceRows;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QDialog;
class QMenu;
class QLineEdit;
class BCButton;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class BCWordFlow;

// One drill's card: its diagram, name, length and players, fit and source. The grid draws
// its cards itself (DesktopDrillGrid) and lays out a hidden one to learn where the parts go.
class DesktopDrillCard : public QWidget {
    Q_OBJECT
public:
    // `shortFit`: a fitting drill's badge says "Fits" (the planned training is not tonight's)
    // rather than "Fits tonight".
    DesktopDrillCard(const PlannerContracts::LibraryDrill& drill, bool selected, bool showsFit,
                     QWidget* parent = nullptr, bool shortFit = false);
    static QString accessibilityText(const PlannerContracts::LibraryDrill& drill, bool showsFit, bool shortFit = false);
    bool selected() const { return m_selected; }
    const QString& drillID() const { return m_id; }
    // Whether the card can show this drill in place of its own: it has the same parts.
    bool canShow(const PlannerContracts::LibraryDrill& drill, bool showsFit) const;
    // Shows another drill, as a card built for it would (see canShow).
    void setDrill(const PlannerContracts::LibraryDrill& drill, bool selected);
    static constexpr int backdropHeight = 110;

    // Where the card's parts stand, in its own coordinates, as its layout placed them.
    struct Parts {
        QRect diagram;
        QRect name;
        QRect length;
        QRect source;
        QRect badge; // none without a fit badge
        QFont nameFont;
        QFont lengthFont;
        QFont sourceFont;
    };
    Parts parts() const;
    // Lays the card out at `size` as it is once shown there, shown or not.
    void layOut(QSize size);
    // The outline, the backdrop and the diagram over it, as a card of `size` paints them at the
    // painter's origin over `below` (the fill under the card; none where it is not one colour).
    // `drawDiagram` draws the diagram at the origin of its box; true when a kept picture
    // already showed it (the diagram is then drawn).
    static bool paintFace(QPainter& painter, QSize size, bool selected, const QColor& ink, const QBrush& below,
                          const QRect& diagram, const QByteArray& drawingKey,
                          const std::function<void(QPainter&)>& drawDiagram);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_id;
    bool m_selected;
    bool m_showsFit;
    bool m_shortFit = false;
    DrillDiagram* m_diagram = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_length = nullptr;
    QLabel* m_source = nullptr;
    BCBadge* m_badge = nullptr;
};

// The chosen drill: summary, diagram by phase, tonight's cast and fit, its categories,
// archiving and adding to the planned training.
class DesktopDrillDetail : public QWidget {
    Q_OBJECT
public:
    DesktopDrillDetail(AppStore& app, std::shared_ptr<DrillLibraryStore> library, PlannerContracts::LibraryDrill drill,
                       QWidget* parent = nullptr);
    ~DesktopDrillDetail() override;

    // "Team · 3 runs · last on Tue, Mar 10 · 15 min · 6 players".
    static QString summary(const PlannerContracts::LibraryDrill& drill);
    // The drill it stands for.
    const QString& drillID() const { return m_drill.id; }
    // "1 Serve", "2 Phase" for a blank label.
    static QString phaseTitle(int index, const std::optional<QString>& label);
    // The line naming the planned training a drill is offered for ("Tonight · Tue 3 Mar · 12
    // going"), and whether the fit badge beside it says "Fits" (the line names no evening).
    struct TrainingLine {
        QString text;
        bool shortFit = false;
    };
    static TrainingLine trainingLine(const QDateTime& start, qsizetype going);
    bool canEdit() const;
    bool adding() const { return m_adding; }
    bool added() const { return m_added; }
    void setPhase(int phase);
    // Under the grid (a narrow pane) the detail is as tall as what it shows, and the page
    // scrolls; beside it the detail fills its column and scrolls inside.
    void setFullHeight(bool full);
    void removeCategory(const QString& categoryID);
    void addCategory(const QString& categoryID);
    void confirmArchive();
    void addToTraining();
    QMessageBox* archiveQuestion() const { return m_archive; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void arrangeBar();

    AppStore& m_app;
    const std::shared_ptr<DrillLibraryStore> m_library;
    const PlannerContracts::LibraryDrill m_drill;
    int m_phase = 0;
    bool m_adding = false;
    bool m_added = false;
    QPointer<QMessageBox> m_archive;
    BCSideArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QBoxLayout> m_bar;
    QString m_shownKey;
};

// The three columns over one library store.
class DesktopDrillCatalog : public QWidget {
    Q_OBJECT
public:
    DesktopDrillCatalog(AppStore& app, std::shared_ptr<DrillLibraryStore> library, QWidget* parent = nullptr);

    // How the sources, the grid and the detail stand at the catalog's width: three columns;
    // the detail under the grid beside the sources; or one under another, the sources' rows
    // flowing across the top. A pane too narrow for columns stacks them rather than scroll
    // sideways.
    enum class Arrangement { columns, detailUnder, stacked };
    Arrangement arrangement() const { return m_arrangement; }
    // As narrow as the stacked arrangement lets it be, whichever stands now.
    QSize minimumSizeHint() const override;

    // "Fits Tuesday · 9 going".
    QString fitsLabel() const;
    // The sort's first choice for a planned training starting at `start`: "tonight" only for
    // an evening one.
    static QString fitsFirstOrder(const QDateTime& start);
    // "error", "loading", "noTrainings", "grid", "noMatch" or "noDrills".
    QString state() const;
    QLineEdit* searchField() const { return m_search; }
    QComboBox* sortPicker() const { return m_sort; }
    BCButton* fitsToggle() const { return m_fits; }
    DesktopDrillDetail* detail() const { return m_detail; }
    DesktopDrillGrid* grid() const { return m_grid; }
    void setSource(LibrarySource source);
    void toggleCategory(const QString& categoryID, bool on);
    void clearFilters();

    // The team's own categories: the source list's second section, filtered by anyone,
    // created, renamed and archived by coaches.
    struct CategoryNaming {
        std::optional<PlannerContracts::DrillCategory> rename; // none: a new category
    };
    // The team's categories in list order: by sort order, then label.
    static QList<PlannerContracts::DrillCategory> customCategories(const QList<PlannerContracts::DrillCategory>& all);
    std::optional<CategoryNaming> naming() const { return m_naming; }
    QDialog* nameDialog() const { return m_nameDialog; }
    QMessageBox* archiveQuestion() const { return m_archiveCategory; }
    void beginNewCategory();
    void beginRename(const PlannerContracts::DrillCategory& category);
    void confirmNaming();
    void cancelNaming();
    void beginArchive(const PlannerContracts::DrillCategory& category);
    // A coach's menu of a category row: "Rename…" and "Archive"; empty for others.
    QMenu* categoryMenuFor(const PlannerContracts::DrillCategory& category);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void rebuildSources();
    void rebuildCategories();
    void rebuildFilters();
    // Chooses the arrangement for the width and sizes the columns for it.
    void fitColumns();
    // The width the sources' column asks beside the grid.
    int sourcesWidth() const;
    // The least width of the grid's column: its filters one under another.
    int middleLeast(bool whole) const;
    // The sort box ends the filters' line when it fits there, else takes a line of its own.
    void placeSort();
    void rebuildGrid(const QList<PlannerContracts::LibraryDrill>& visible);
    QString state(const QList<PlannerContracts::LibraryDrill>& visible) const;
    // The stack's page of that name (a state's), made when first asked for.
    QWidget* pageFor(const QString& name);
    void rebuildDetail();

    AppStore& m_app;
    const std::shared_ptr<DrillLibraryStore> m_library;
    bool m_refreshQueued = false;
    QLineEdit* m_search = nullptr;
    BCButton* m_fits = nullptr;
    DrillSourceRows* m_sources = nullptr;
    DrillSourceRows* m_categories = nullptr;
    BCWordFlow* m_toolbar = nullptr;
    QBoxLayout* m_columns = nullptr;
    QBoxLayout* m_rest = nullptr;
    QWidget* m_middleColumn = nullptr;
    Arrangement m_arrangement = Arrangement::columns;
    QString m_categoriesKey;
    std::optional<CategoryNaming> m_naming;
    QPointer<BCSheet> m_nameDialog;
    QLineEdit* m_categoryName = nullptr;
    QPointer<QMessageBox> m_archiveCategory;
    QWidget* m_sourcesColumn = nullptr;
    QWidget* m_filterBar = nullptr;
    QHBoxLayout* m_filterLine = nullptr;
    BCWordFlow* m_filterRow = nullptr;
    QHBoxLayout* m_sortLine = nullptr;
    BCButton* m_clear = nullptr;
    QComboBox* m_sort = nullptr;
    QStackedWidget* m_middle = nullptr; // the grid, and the other pages once made
    QMap<QString, QWidget*> m_pages;
    DesktopDrillGrid* m_grid = nullptr;
    QWidget* m_detailHost = nullptr;
    DesktopDrillDetail* m_detail = nullptr;
    QString m_sourcesKey;
    QString m_filtersKey;
    bool m_gridSet = false;
    std::optional<QString> m_gridSelected;
    bool m_gridShowsFit = false;
    bool m_gridShortFit = false;
    bool m_detailSet = false;
    std::optional<PlannerContracts::LibraryDrill> m_detailDrill;
};

class DesktopDrillsView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopDrillsView(AppStore& app, QWidget* parent = nullptr);
    const std::shared_ptr<DrillLibraryStore>& library() const { return m_library; }
    DesktopDrillCatalog* catalog() const { return m_catalog; }

private:
    // `again` (the window's Refresh) keeps the catalog as it is and asks for its drills anew.
    static QCoro::Task<void> load(QPointer<DesktopDrillsView> self, CancellationToken token, bool again);

    AppStore& m_app;
    std::shared_ptr<DrillLibraryStore> m_library;
    BCViewTasks* m_tasks = nullptr;
    bool m_refreshing = false;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    DesktopDrillCatalog* m_catalog = nullptr;
};
