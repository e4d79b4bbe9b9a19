#pragma once
// The ranks screen: under the team header the lenses "Leaderboard", "Benchmarks" and
// "My card". The leaderboard lens ranks the active team by Team Points, attendance or
// streak, shows every member as a ranking row, pins the viewer's own row at the bottom
// while it is scrolled out of sight, and opens a player's peek in a sheet.
#include "club/leagues/RankMetric.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "design/BCRows.h"
#include "players/PlayerPeekSelection.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QToolButton>
#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCSegmentedControl;
class BenchmarkBoardsLens;
class BCAvatarPhoto;
class BCTextLabel;
class BCViewTasks;
class LeaderboardRows;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class MyCardLens;

enum class RanksLens { points, benchmarks, card };

namespace RanksLenses {
inline constexpr std::array<RanksLens, 3> allCases{RanksLens::points, RanksLens::benchmarks, RanksLens::card};
// "Leaderboard", "Benchmarks", "My card".
QString rawValue(RanksLens lens);
std::optional<RanksLens> fromRawValue(const QString& text);
} // namespace RanksLenses

// One member of the leaderboard: rank, picture, name with guest badge and medal marks,
// and the value of the metric. Pressing it anywhere activates it.
//
// A long list shows many of them, so a row draws its rank, name, badges, marks and value
// itself, with only its picture as a widget, where the kit's ranked row lays them out plainly
// (left to right, below the accessibility text sizes, the name on one plain line beside its
// badges); elsewhere (a name that wraps or puts its badges under it, the largest text sizes,
// right to left) it shows the kit's row itself. Either way it draws the same pixels in the
// same places.
class RankingRow : public QAbstractButton {
    Q_OBJECT
public:
    RankingRow(AppStore& store, Leaderboard::Entry entry, qint64 rank, bool isViewer, RankMetric metric,
               QWidget* parent = nullptr);
    ~RankingRow() override;

    // The name shown: "Team member" for a blank one.
    static QString shownName(const QString& name);
    static QString valueLabel(RankMetric metric);
    static QList<BCRankRow::Mark> marks(const Leaderboard::Entry& entry);
    // "Team Points rank 4, N, you, 35 Team Points".
    static QString spokenLabel(const Leaderboard::Entry& entry, qint64 rank, bool isViewer, RankMetric metric);
    // Loads the team's covers while `tasks`' view shows: once for all rows of a list.
    static void loadCovers(AppStore& store, BCViewTasks* tasks);

    // Shows another member in this row (the list reuses rows that scroll out of reach).
    void setEntry(Leaderboard::Entry entry, qint64 rank, bool isViewer, RankMetric metric);

    const Leaderboard::Entry& entry() const { return m_entry; }
    qint64 rank() const { return m_rank; }
    bool isViewer() const { return m_isViewer; }
    // The kit's row while the row shows it (see above), else null.
    BCRankRow* row() const { return m_row; }
    // What the row draws itself, in its own coordinates, while it does (none while the kit's
    // row shows): the rank, the picture (the name it is of), the name, each badge ("You",
    // "Guest") and mark (its symbol), the value.
    struct DrawnPart {
        enum class Kind { rank, picture, name, badge, mark, value };
        Kind kind;
        QString text;
        QRect rect;
    };
    QList<DrawnPart> drawnParts() const;
    // The photo of the picture the row draws, while it draws it (else null).
    const BCAvatarPhoto* drawnPhoto() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Drawn;
    // Whether the row draws its parts at its present size, its direction and text size.
    bool drawsAt(QSize size) const;
    // Draws its parts, or shows the kit's row, as its size and settings ask.
    void chooseForm();
    void showDrawn();
    void showComposed();
    void measure() const;
    // The parts' places in a row of `size` (their sizes alone where `size` is empty).
    void place(QSize size) const;

    AppStore& m_store;
    Leaderboard::Entry m_entry;
    qint64 m_rank = 0;
    bool m_isViewer = false;
    RankMetric m_metric = RankMetric::points;
    BCRankRow* m_row = nullptr;
    std::unique_ptr<Drawn> m_drawn;
    // The member's id with the picture: a row given to another member takes the new one's.
    BCRender<std::pair<QString, std::optional<QUrl>>> m_picture;
};

// The button of the metric menu. Its menu is made the first time it may open (the button takes
// the focus or a press), is asked for, or an assistive tool runs (which reads the button as the
// button of a menu, with its action to show it): until then the button holds the menu's actions
// itself, so that it is drawn and measured as a button with a menu (and a press that came some
// other way opens them all the same).
class RanksMetricButton : public QToolButton, public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    RanksMetricButton(QString title, QWidget* parent = nullptr);
    ~RanksMetricButton() override;
    // The menu, made now if it is not yet.
    QMenu* ensureMenu();

    void accessibilityActiveChanged(bool active) override;

protected:
    bool event(QEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    QString m_title;
};

class RanksView : public QWidget {
    Q_OBJECT
public:
    explicit RanksView(AppStore& store, QWidget* parent = nullptr);
    ~RanksView() override;

    // The screen takes the height of the page it stands in and scrolls its list inside it:
    // its height never follows its width. The pinned row's wrapped texts made the page size
    // the screen by its height for the width, as tall as the list's whole content, so the page
    // scrolled and the list's last rows stood below the window.
    int heightForWidth(int) const override { return -1; }

    struct Model {
        bool hasTeam = false;
        RanksLens lens = RanksLens::points;
        RankMetric metric = RankMetric::points;
        std::optional<QString> error;
        bool loading = false;
        bool loaded = false;
        QList<RankMetrics::Ranked> ranked;
        std::optional<QString> viewerID;
        bool testDay = false;
        bool viewerRowVisible = false;
        int cardVersion = 0;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, RanksLens lens, RankMetric metric, bool viewerRowVisible = false);
    // The note under the list: none for Team Points.
    static std::optional<QString> metricNote(RankMetric metric);
    // The first ranked entry that is the viewer's, if any.
    static std::optional<RankMetrics::Ranked> viewerPair(const Model& model);

    RanksLens lens() const { return m_lens.value(); }
    void setLens(RanksLens lens) { m_lens = lens; }
    RankMetric metric() const { return m_metric.value(); }
    void setMetric(RankMetric metric) { m_metric = metric; }
    std::optional<PlayerPeekSelection> peek() const { return m_peek.value(); }
    bool viewerRowVisible() const { return m_viewerRowVisible.value(); }
    int cardVersion() const { return m_cardVersion.value(); }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The benchmark and card lenses, made the first time they are chosen.
    BenchmarkBoardsLens* boardsLens() const { return m_boardsLens; }
    MyCardLens* cardLens() const { return m_cardLens; }
    // The leaderboard lens's rows (built as they scroll into reach).
    LeaderboardRows* rows() const { return m_rows; }
    // The refresh command: the ranks on the leaderboard lens, the shown lens otherwise.
    QCoro::Task<void> refresh();
    void choose(const Leaderboard::Entry& entry);

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    // The last ranking made and the board and metric it was made of: a model computed again
    // for the same board (the same list, shared) and metric takes it instead of sorting again.
    struct KeptRanking {
        QList<Leaderboard::Entry> entries;
        RankMetric metric = RankMetric::points;
        QList<RankMetrics::Ranked> ranked;
    };
    static Model compute(const AppStore& store, RanksLens lens, RankMetric metric, bool viewerRowVisible,
                         std::optional<KeptRanking>* kept);
    void apply(const Model& model);
    // Shows `page` in the body under the lenses.
    void showPage(QWidget* page);
    void buildList(const Model& model);
    void checkViewerRow();
    QDialog* peekSheet(const PlayerPeekSelection& selection);

    AppStore& m_store;
    QProperty<RanksLens> m_lens{RanksLens::points};
    QProperty<RankMetric> m_metric{RankMetric::points};
    QProperty<bool> m_viewerRowVisible{false};
    QProperty<std::optional<PlayerPeekSelection>> m_peek;
    QProperty<int> m_cardVersion{0};

    BCSegmentedControl* m_lenses = nullptr;
    QHBoxLayout* m_toolbar = nullptr;
    QAbstractButton* m_testDay = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_noTeam = nullptr;
    QWidget* m_pointsLens = nullptr;
    BenchmarkBoardsLens* m_boardsLens = nullptr;
    MyCardLens* m_cardLens = nullptr;
    RanksMetricButton* m_metricMenu = nullptr;
    QWidget* m_recovery = nullptr;
    QString m_recoveryText;
    QVBoxLayout* m_pointsColumn = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_listCard = nullptr;
    QVBoxLayout* m_list = nullptr;
    BCTextLabel* m_note = nullptr;
    QWidget* m_pinned = nullptr;
    QVBoxLayout* m_pinnedHolder = nullptr;
    LeaderboardRows* m_rows = nullptr;
    std::optional<QList<RankMetrics::Ranked>> m_shownRanked;
    RankMetric m_shownMetric = RankMetric::points;
    std::optional<QString> m_shownViewer;
    std::optional<QString> m_teamID;
    QUuid m_scope;
    std::optional<KeptRanking> m_ranking;
    BCRender<Model> m_render;
    BCPresentation<PlayerPeekSelection> m_sheet;
};
