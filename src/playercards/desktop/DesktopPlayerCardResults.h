#pragma once
// The Results page of the Player cards section: one finished Test Day as a table of players
// (OVR with tier, one column per Benchmark) with a legend and who was tested, the chosen
// player's card and rewards beside it, the Home Challenge banner above, and corrections.
#include "design/BCRender.h"
#include "playercards/TestDayResults.h"
#include "playercards/desktop/DesktopCardArtSeam.h"
#include "playercards/services/TestDayResultsStore.h"
#include "playercards/services/PlayerCardStore.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCSideArea;
class BCTextLabel;
class BCViewTasks;
class DesktopHomeChallengesBanner;
class DesktopTestDayCorrectionSheet;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
class BCEmptyState;

namespace testdayresults {
// The member whose row is marked and whose card shows: the selection when listed, else the
// first present player, else the first row; none without a grid or rows.
std::optional<QString> shownPlayerID(const std::optional<PlayerCards::TestDayResults>& grid,
                                     const std::optional<QString>& selection);
// "7 of 9 tested · 2 were away".
QString summary(const PlayerCards::TestDayResults& grid);
bool hasResults(const PlayerCards::TestDayResults& grid, const QString& memberID);
struct Cell {
    QString value;
    std::optional<QString> change;
    std::optional<PlayerCards::Trend> tone;
    bool personalBest = false;
    bool corrected = false;
    QString tooltip;
    QString accessibility;
    bool operator==(const Cell&) const = default;
};
// The result cell of a row and Benchmark; a dash without an entry.
Cell cell(const PlayerCards::TestDayResults& grid, const PlayerCards::TestDayResults::Row& row,
          const PlayerCards::Benchmark& benchmark, const QLocale& locale = QLocale());
QString tierName(PlayerCards::Tier tier);
} // namespace testdayresults

class DesktopPlayerCardResults : public QWidget {
    Q_OBJECT
public:
    enum class Content { loading, grid, empty, failed };
    struct Model {
        Content content = Content::loading;
        std::optional<PlayerCards::TestDayResults> grid;
        QList<PlayerCards::TestDaySummary> testDays;
        std::optional<QString> error;
        std::optional<QString> shown;
        std::optional<PlayerCards::CardView> card;
        QList<PlayerCards::Benchmark> benchmarks;
        QString teamName;
        bool operator==(const Model&) const = default;
    };

    DesktopPlayerCardResults(AppStore& store, TestDayResultsStore* results, PlayerCardStore* cards,
                             DesktopCardArtFactory art = desktopcardart::drawnCard, QWidget* parent = nullptr);
    ~DesktopPlayerCardResults() override;

    Model model() const { return m_render.model(); }
    void select(const std::optional<QString>& memberID);
    void correct(const QString& memberID);
    QMenu* contextMenuFor(const QList<QString>& memberIDs, QWidget* parent);
    void retry();
    void reviewed();

    QTableWidget* table() const { return m_table; }
    QComboBox* testDayChooser() const { return m_chooser; }
    DesktopHomeChallengesBanner* banner() const { return m_banner; }
    QPointer<DesktopTestDayCorrectionSheet> correctionSheet() const { return m_sheet; }
    QString summaryText() const;
    // The side column (the card and its rewards) under the results (a narrow pane), not beside them.
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The side column beside the results where both fit the width, else under them.
    void fitColumns();
    // Under the side column the table is as tall as its rows: the page scrolls, not the table.
    void fitTableHeight();
    void apply(const Model& model);
    void fillTable(const Model& model);
    void fillSide(const Model& model);
    QString cardKey() const;

    AppStore& m_store;
    QPointer<TestDayResultsStore> m_results;
    QPointer<PlayerCardStore> m_cards;
    DesktopCardArtFactory m_art;
    QProperty<std::optional<QString>> m_selection;
    BCViewTasks* m_tasks;
    DesktopHomeChallengesBanner* m_banner;
    QStackedWidget* m_main;
    QTableWidget* m_table;
    BCTextLabel* m_legendBetter;
    BCTextLabel* m_summary;
    BCEmptyState* m_failed;
    QVBoxLayout* m_side;
    QHBoxLayout* m_outer;
    QVBoxLayout* m_left;
    QScrollArea* m_leftScroll;
    QFrame* m_divider;
    BCSideArea* m_sideArea;
    bool m_stacked = false;
    bool m_fitQueued = false;
    QComboBox* m_chooser;
    QPointer<DesktopTestDayCorrectionSheet> m_sheet;
    std::optional<PlayerCards::TestDayResults> m_tableGrid;
    struct SideKey {
        std::optional<PlayerCards::CardView> card;
        std::optional<QString> shown;
        bool correctable = false;
        QList<PlayerCards::Benchmark> benchmarks;
        QString teamName;
        bool operator==(const SideKey&) const = default;
    };
    std::optional<SideKey> m_sideKey;
    bool m_filling = false;
    BCRender<Model> m_render;
};
