#pragma once
// The match list of the desktop match plans, scouting and my matches screens: the team's matches
// (events of type "GAME") in "Upcoming" (earliest first) and "Played" (most recent first, the
// 20 most recent), each row with the title and the date, and a status where the screen gives one.
#include "records/Event.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCComboBox;
class QListWidget;
class QListWidgetItem;

namespace desktopmatches {

constexpr qsizetype playedLimit = 20;

// The upcoming matches of `events`, earliest first (a stable sort).
QList<Event> upcomingMatches(const QList<Event>& events);
// The played matches of `pastEvents`, most recent first (a stable sort).
QList<Event> playedMatches(const QList<Event>& pastEvents);
// The match selected when none is: the first upcoming, else the most recent played one.
std::optional<QString> defaultSelection(const QList<Event>& upcoming, const QList<Event>& played);
// A row's date in the locale's order from the named fields (an ICU skeleton such as "EEEdMMM").
QString rowDate(const QDateTime& date, const char* skeleton, const QLocale& locale = QLocale());
// The least width `detail` lays out in without scrolling sideways: its own, and that of each
// page shown in it that scrolls down only, with the bar beside the page and the room the detail
// keeps round it.
int leastBeside(const QWidget* detail);

} // namespace desktopmatches

// The list itself: sections, rows and the selection; the owner fills it from the store.
class DesktopMatchList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString id;
        QString title;
        QString dateText;
        std::optional<QString> status;
        bool operator==(const Row&) const = default;
    };
    struct Section {
        QString title;
        QList<Row> rows;
        bool operator==(const Section&) const = default;
    };
    struct Content {
        // Sections without rows are left out.
        QList<Section> sections;
        bool showsEmptyText = false;
        bool operator==(const Content&) const = default;
    };

    // Rows are named `rowPrefix` + the match id; the list is `width` points wide at the normal
    // text size, and at most `maximumGrowth` times that at a larger one, its rows wrapping; it
    // grows past `width` only while it takes no more than two fifths of its parent's width, so
    // the page beside it keeps its room in a narrow window.
    DesktopMatchList(const QString& rowPrefix, int width, QWidget* parent = nullptr, double maximumGrowth = 1.6);
    // What assistive technologies read the list (the Tab stop) as.
    void setListName(const QString& name);

    // At the accessibility sizes, where the list cannot give each match's title two words a line
    // beside the detail at `detailLeast` (the list widens for it while the detail keeps that),
    // the list and `divider` give way to a menu picker of the same matches, named "Match", with
    // the same selection; with room again the list comes back. Returns the picker's bar, which
    // the owner puts over the detail. `detail` is watched for the parts it shows. The bar and the
    // picker are named after the list ("PickerBar", "Picker").
    QWidget* giveWayBeside(QWidget* detail, QWidget* divider, std::function<int()> detailLeast);
    // Fits the list beside the detail again, once the event loop is back (the detail's parts
    // changed what they need).
    void refitLater();
    // Neither the list nor its picker shows (a card being drafted takes the pane).
    void setAside(bool aside);
    bool showsPicker() const { return m_showsPicker; }
    BCComboBox* picker() const { return m_picker; }
    // The width the list needs to draw every match's title two words a line.
    int twoWordsWidth() const;

    // The width at the normal text size, for a screen that narrows the list at larger ones,
    // and how far past it the list may grow.
    void setWidth(int width, std::optional<double> maximumGrowth = std::nullopt);
    void setContent(const Content& content);
    void setSelection(const std::optional<QString>& id);
    std::optional<QString> selection() const { return m_selection; }
    // The match ids in list order.
    QList<QString> rowIDs() const;
    QListWidget* list() const { return m_list; }
    // Beside a detail, as wide as it was fitted (widened or not).
    QSize sizeHint() const override;

signals:
    void selectionChanged(const std::optional<QString>& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncSelection();
    void colourHeaders();
    void fontHeaders();
    void fitWidth();
    void fitRows();
    // Widens the list, or gives way to the picker, as the room beside the detail allows.
    void fitBeside();
    void fillPicker();
    void syncPicker();

    QString m_prefix;
    int m_width;
    double m_maximumGrowth;
    QListWidget* m_list;
    QWidget* m_empty;
    Content m_content;
    std::optional<QString> m_selection;
    bool m_syncing = false;
    // Giving way to the picker (none: the list always stands).
    QWidget* m_detail = nullptr;
    QWidget* m_divider = nullptr;
    std::function<int()> m_detailLeast;
    QWidget* m_pickerBar = nullptr;
    BCComboBox* m_picker = nullptr;
    bool m_showsPicker = false;
    bool m_aside = false;
    // The width fitWidth gives, before any widening beside the detail.
    int m_fitted = 0;
    int m_besideWidth = 0;
};
