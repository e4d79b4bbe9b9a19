#pragma once
// The calendar screen of the desktop window: the active team's upcoming (or, for a
// coach, past) events in a sortable table filtered by type, the summary pane of the
// selected event below it, the reminder of a match still to rate, and a coach's new event.
#include "base/async/Cancellation.h"
#include "events/desktop/DesktopEventModels.h"

#include "events/ui/EventEditorView.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QTimeZone>
#include <QDialog>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class EventEditorView;
class DesktopEventSummary;
class QComboBox;
class QDialog;
class QMenu;
class BCButton;
class BCSegmentedControl;
class BCWordFlow;
class QHBoxLayout;
class QVBoxLayout;
class QSplitter;
class QStackedWidget;
class DesktopCalendarTable;

// The event table's rows as cells; the answer cells read the store when drawn.
class DesktopCalendarTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { date, event, response, going, maybe, notGoing, where, columnCount_ };
    static constexpr int idRole = Qt::UserRole + 1;

    explicit DesktopCalendarTableModel(AppStore& store, QObject* parent = nullptr);
    void setRows(QList<Event> rows);
    const QList<Event>& rows() const { return m_rows; }
    // The answers or details changed: every cell but the fixed ones is drawn again.
    void refreshAnswers();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The Date cell's two lines, formatted once per instant in the locale and time zone shown
    // (kept for every table of the calendar: a screen made again finds them formatted); all
    // are formatted again when either changes.
    static QString dateText(const QDateTime& date);
    // The title's font for the application's font.
    QFont titleFont() const;
    // A cell's symbol, made once per symbol and colour.
    QIcon icon(const QString& symbol, const QColor& color) const;
    // An answer count in the locale shown, formatted once per count (kept for every table of
    // the calendar, as the dates are).
    static QString countText(qint64 count);

    AppStore& m_store;
    QList<Event> m_rows;
    mutable std::optional<std::pair<QFont, QFont>> m_titleFont;
    mutable QHash<std::pair<QString, QRgb>, QIcon> m_icons;
};

class DesktopCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopCalendarView(AppStore& store, QWidget* parent = nullptr);

    // The events of the next two weeks that still need the signed-in user's answer.
    static QList<Event> eventsNeedingResponse(const AppStore& store);

    bool showingPast() const { return m_showingPast; }
    void setShowingPast(bool past);
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& filter);
    std::optional<QString> selection() const { return m_selection; }
    void select(const QString& eventID);
    const desktopevents::CalendarSort& sortOrder() const { return m_sort; }
    void sortBy(desktopevents::CalendarSortKey key);
    QString subtitle() const;
    QList<Event> rows() const;

    // Actions of the screen.
    void newEvent();
    void retry();
    void loadEarlier();
    void rateMatch();
    void openEvent(const QStringList& ids);
    QMenu* contextMenuFor(const QStringList& ids, QWidget* parent);

    DesktopCalendarTable* table() const { return m_table; }
    DesktopEventSummary* summary() const { return m_summary; }
    EventEditorView* editor() const { return m_editor; }
    QDialog* ratingSheet() const { return m_ratingSheet; }

    // The least height its parts take at `width`: the page round it scrolls only where even that
    // does not fit, never to give the table and the pane their preferred heights (the table's
    // header then scrolled away with the page, the table scrolling inside it).
    int heightForWidth(int width) const override;
    // As its least height: at the accessibility sizes the table counted with one row, not the
    // two its pane asks of the splitter, which takes the rest from the table when short.
    QSize minimumSizeHint() const override;

signals:
    // A destination case name and an event id.
    void destinationRequested(const QString& destination, const QString& eventID);

protected:
    // The first paint of new rows starts the preload of their details.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRender();
    void render();
    void renderDetail();
    void renderMore(bool partial);
    // Runs `proceed` once the pane shown may go (asked when it holds a typed reason); `kept`
    // when the person keeps it.
    void leavePane(std::function<void()> proceed, std::function<void()> kept);
    // The toolbar's room round and between its lines at the text size.
    void fitBar();
    // The rating banner over the table and Load earlier events under it, or both over the event's
    // pane at the accessibility sizes.
    void placeUnderTable();
    // A coach's period, made when first shown.
    void makePeriod();
    // The pages few screens show, made when first shown.
    QWidget* errorPage();
    QWidget* emptyPage();
    QWidget* noSelectionPage();
    QVariant periodKey() const;
    QCoro::Task<void> loadPeriod(CancellationToken token);
    QCoro::Task<void> preloadDetails(CancellationToken token);
    // `asked`: a person asked for it (Refresh, Try again), so even what is fresh is loaded.
    static QCoro::Task<void> runPeriodLoad(AppStore* store, bool past, bool asked);

    AppStore& m_store;
    bool m_showingPast = false;
    QString m_filter = QStringLiteral("ALL");
    std::optional<QString> m_selection;
    desktopevents::CalendarSort m_sort;
    QStringList m_rowIDs; // the first rows listed (as many as the preload fetches)
    QStringList m_preloadIDs; // the rows whose details the preload fetches: those painted last
    bool m_preloadQueued = false;
    bool m_renderQueued = false;
    bool m_syncingSelection = false;
    QString m_tableChosen; // the event whose row the table shows chosen
    QPointer<EventEditorView> m_editor;
    QPointer<QDialog> m_ratingSheet;

    BCViewTasks* m_tasks = nullptr;
    DesktopCalendarTableModel* m_model = nullptr;
    BCSegmentedControl* m_period = nullptr; // made when first shown
    QComboBox* m_type = nullptr;
    BCWordFlow* m_bar = nullptr;
    BCButton* m_new = nullptr; // made when first shown, as is m_earlier
    QWidget* m_banner = nullptr;
    QVBoxLayout* m_upperLayout = nullptr;  // the table region's, with the banner over it
    QVBoxLayout* m_detailLayout = nullptr; // the event's pane's, with the banner over it
    BCTextLabel* m_bannerTitle = nullptr;
    BCTextLabel* m_bannerMessage = nullptr;
    QWidget* m_upper = nullptr; // the table region with the rating banner (CalendarUpperPane)
    QStackedWidget* m_region = nullptr;
    QWidget* m_errorPage = nullptr;
    BCTextLabel* m_errorText = nullptr;
    QWidget* m_emptyPage = nullptr;
    BCTextLabel* m_emptyTitle = nullptr;
    BCTextLabel* m_emptyText = nullptr;
    QWidget* m_tablePage = nullptr;
    DesktopCalendarTable* m_table = nullptr;
    QVBoxLayout* m_tableLayout = nullptr; // the table's page's, with the row under the table
    QWidget* m_earlierBar = nullptr;      // the row under the table
    QHBoxLayout* m_earlierRow = nullptr;
    BCButton* m_earlier = nullptr;
    BCTextLabel* m_moreText = nullptr; // made when the list first shows only its first pages
    BCButton* m_moreRetry = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_noSelection = nullptr;
    DesktopEventSummary* m_summary = nullptr;
};
