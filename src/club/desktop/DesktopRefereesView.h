#pragma once
// The club's referee screen: on the left the duty board of the matches the club provides
// referees for, on the right the register of referee licences as a sortable, searchable
// table. Where the screen is too narrow for both side by side with every column of the
// register in view (a small window, a large text size), the board stands above the register
// and the page scrolls down from one to the other under the toolbar, which stays in view.
// Administrators add matches and licences, edit and remove them.
#include "club/RefereeModels.h"

#include <QPointer>
#include <QWidget>

class AppStore;
class BCDesktopTable;
class BCRowMenu;
class BCTextLabel;
class BCViewTasks;
class QBoxLayout;
class QGridLayout;
class QLineEdit;
class BCButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;

class DesktopRefereeDutiesPane : public QWidget {
    Q_OBJECT
public:
    explicit DesktopRefereeDutiesPane(AppStore& store, QWidget* parent = nullptr);
    static QString dutyStatus(const RefereeDuties& board, const RefereeDuties::Duty& duty);
    void confirmRemove(const RefereeDuties::Match& match);
    // What its rows ask for, up to 520 px or its minimum: under larger text the licences
    // beside it keep their share.
    QSize sizeHint() const override;
    // Beside the licences the pane keeps its width of 340 to 520 px (grown with the text);
    // above them it takes the screen's width.
    void setBeside(bool beside);
    bool isBeside() const { return m_beside; }
    // The least width it keeps beside the licences at the text size now.
    static int besideWidth();
    // How tall the pane is at `width` with all its rows in view.
    int wholeHeight(int width) const;
    // Whether the pane is made as tall as its rows, the page round it scrolling them: its
    // rows then keep the whole width, with no bar of their own.
    void setWhole(bool whole);
    // The widget that holds the rows (it asks for a new layout as they are built again).
    QWidget* rows() const;

signals:
    void editRequested(const RefereeDuties::Match& match);
    void failed(const QString& text);

private:
    void scheduleRefresh();
    void refresh();
    QWidget* matchRow(const RefereeDuties& board, const RefereeDuties::Match& match);
    void fitWidth();

    AppStore& m_store;
    bool m_scheduled = false;
    bool m_beside = true;
    QGridLayout* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    BCTextLabel* m_openBadge = nullptr;
    QVBoxLayout* m_content = nullptr;
    BCViewTasks* m_tasks = nullptr;
};

class DesktopRefereesView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopRefereesView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopRefereesView() override;

    QString subtitle() const;
    QList<RefereeLicences::Licence> visibleLicences() const;
    void setSearch(const QString& text);
    void sortBy(int column, Qt::SortOrder order);
    QTableWidget* table() const { return m_table; }
    void openMatchSheet(std::optional<RefereeDuties::Match> match);
    void openLicenceSheet(std::optional<RefereeLicences::Licence> licence);
    void confirmRemove(const RefereeLicences::Licence& licence);
    QPointer<QWidget> presented() const { return m_presented; }
    std::optional<QString> actionError() const { return m_actionError; }

signals:
    // Another screen by its destination name (the duty rewards board).
    void destinationRequested(const QString& name, const QString& identifier);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void showError(const QString& text);
    void present(QWidget* sheet);
    // Beside or stacked, for the screen's width and the text size.
    void arrange();
    // Whether the duties at their least width leave the licences room beside them at `width`
    // for every column, the names at a dozen letters.
    bool besideFits(int width) const;
    // The licences' least width with every column whole, the names at a dozen letters.
    int licencesLeast() const;
    // At the accessibility sizes, the names' column as wide as its lines where the room allows
    // (a width the person dragged stays until the text size changes).
    void fitNames();
    // The least width the names keep wide at the accessibility sizes: 200 points and their title.
    int namesLeast() const;
    // The tools on one line where they fit the width, else the search and a menu of the rest.
    void foldTools();
    void showTools();
    // Stacked, each is as tall as its rows, at most the page's view.
    void fitHeights();
    void scheduleFit();

    AppStore& m_store;
    QString m_search;
    // The register starts by holder name, ascending.
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<QString> m_actionError;
    bool m_scheduled = false;
    bool m_fitScheduled = false;
    bool m_fitting = false;
    // The names' width fitNames gave them last; -1 before it has.
    int m_namesFitted = -1;
    DesktopRefereeDutiesPane* m_pane = nullptr;
    QScrollArea* m_page = nullptr;
    // What the view watches: the page's view (its size) and the duties' rows (rebuilt).
    QObject* m_pageView = nullptr;
    QObject* m_paneRows = nullptr;
    QWidget* m_toolbar = nullptr;
    QVBoxLayout* m_pageColumn = nullptr;
    QBoxLayout* m_body = nullptr;
    QVBoxLayout* m_area = nullptr;
    BCButton* m_dutyRewards = nullptr;
    BCButton* m_addMatch = nullptr;
    BCButton* m_addLicence = nullptr;
    QLineEdit* m_searchField = nullptr;
    // The actions the toolbar holds when they do not fit beside the search.
    BCRowMenu* m_moreTools = nullptr;
    bool m_toolsFolded = false;
    QTableWidget* m_table = nullptr;
    BCDesktopTable* m_tableKit = nullptr;
    BCTextLabel* m_state = nullptr;
    BCButton* m_retry = nullptr;
    BCViewTasks* m_tasks = nullptr;
    QPointer<QWidget> m_presented;
};
