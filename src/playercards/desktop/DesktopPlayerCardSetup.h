#pragma once
// The Setup page of the Player cards section: the team's Benchmarks (on the card or not,
// order, club values, catalogue and custom Benchmarks, archiving), the card settings
// (colourway, crest, scores) and an inspector with a live preview of a player's card and
// the selected Benchmark's Targets.
#include "design/BCRender.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/PlayerCard.h"
#include "playercards/desktop/DesktopCardArtSeam.h"
#include "playercards/desktop/DesktopPlayerCardCrestRow.h"
#include "records/TeamMember.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCSegmentedControl;
class BCSideArea;
class BCTextLabel;
class BCViewTasks;
class DesktopBenchmarkEditor;
class DesktopBenchmarkOverrideSheet;
class DesktopBenchmarkTargetsView;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace cardsetup {
// The table's height for `count` Benchmarks: 26 a row and 34 more, between 140 and 440.
int tableHeight(qsizetype count);
// The same for rows of any height: the rows, the header and 16 more, between 140 and 440
// grown by how much taller than 26 a row is.
int tableHeight(int rowsHeight, int rowHeight, int headerHeight);
QString footerHint(const QList<PlayerCards::Benchmark>& benchmarks);
// Active players by display name (stable), as the preview offers them.
QList<TeamMember> previewPlayers(const QList<TeamMember>& roster);
// The chosen player when still offered, else the first.
std::optional<TeamMember> previewMember(const QList<TeamMember>& players, const std::optional<QString>& chosen);
// The card settings with one change applied to what the store holds (the defaults without).
PlayerCards::Settings settingsWith(const std::optional<PlayerCards::Settings>& held,
                                   const std::function<void(PlayerCards::Settings&)>& change);
QString overrideCountText(qsizetype count);
} // namespace cardsetup

class DesktopPlayerCardSetup : public QWidget {
    Q_OBJECT
public:
    enum class Inspector { preview, targets };
    struct Model {
        QList<PlayerCards::Benchmark> benchmarks;
        QList<PlayerCards::CatalogItem> catalog;
        std::optional<PlayerCards::TeamClubBenchmarks> clubLayers;
        std::optional<QString> error;
        std::optional<PlayerCards::Settings> settings;
        bool coach = false;
        // A coach's Target store; the "targets" task replaces it, and the Targets view with it.
        const PlayerCardTargetStore* targets = nullptr;
        QList<PlayerCards::TargetOverride> overrides;
        std::optional<QString> selection;
        Inspector inspector = Inspector::preview;
        QList<TeamMember> players;
        std::optional<TeamMember> previewed;
        std::optional<PlayerCards::CardView> previewCard;
        QString teamName;
        bool operator==(const Model&) const = default;
    };

    DesktopPlayerCardSetup(AppStore& store, PlayerCardStore* cards, DesktopCardArtFactory art = desktopcardart::drawnCard,
                           DesktopPlayerCardCrestRow::Chooser chooser = {}, QWidget* parent = nullptr);
    ~DesktopPlayerCardSetup() override;

    Model model() const { return m_render.model(); }
    PlayerCardTargetStore* targets() const { return m_targets; }
    PlayerCardStore* previewCards() const { return m_previewCards; }

    void select(const std::optional<QString>& benchmarkID);
    void setInspector(Inspector inspector);
    void setPreviewPlayer(const QString& memberID);
    // Loads the previewed card again: a finished Test Day changed what it shows.
    void reloadPreview();
    void setOnCard(const PlayerCards::Benchmark& benchmark, bool onCard);
    void move(const PlayerCards::Benchmark& benchmark, int offset);
    void resetToClub(const PlayerCards::Benchmark& benchmark);
    void confirmArchive(const PlayerCards::Benchmark& benchmark);
    void addFromCatalog(const QString& key);
    void showAgain(const PlayerCards::TeamClubBenchmarks::Layer& layer);
    void openEditor(const std::optional<PlayerCards::Benchmark>& benchmark);
    void openOverride(const PlayerCards::Benchmark& benchmark);
    void activate(const QString& benchmarkID);
    void chooseColourway(const QString& id);
    void setShowScores(bool on);
    QMenu* contextMenuFor(const QList<QString>& benchmarkIDs, QWidget* parent);
    QMenu* addBenchmarkMenu() const;

    QTableWidget* table() const { return m_table; }
    QToolButton* addButton() const { return m_add; }
    DesktopPlayerCardCrestRow* crestRow() const { return m_crest; }
    QCheckBox* scoresToggle() const { return m_scores; }
    QList<QPushButton*> swatches() const { return m_swatches; }
    QComboBox* previewPicker() const { return m_previewPicker; }
    DesktopBenchmarkTargetsView* targetsView() const { return m_targetsView; }
    BCSegmentedControl* inspectorPicker() const { return m_inspectorPicker; }
    QPointer<QDialog> presentedSheet() const { return m_sheet; }
    QPointer<QMessageBox> alert() const { return m_alert; }
    QPointer<QMessageBox> archiveConfirmation() const { return m_confirmation; }
    QString footerText() const;
    QString colourwayName() const;
    QString previewCaption() const;
    int settingsSavesWaiting() const { return m_settingsIssued - m_settingsDone.value(); }
    // The inspector under the settings (a narrow pane), not beside them.
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const Model& model);
    void fillTable(const Model& model);
    // The table as tall as its rows at the text size (within its bounds).
    void fitTableHeight();
    void fillAddMenu(const Model& model);
    void fillInspector(const Model& model);
    void perform(std::function<QCoro::Task<void>()> operation);
    void showError(const QString& message);
    void saveSettings(std::function<void(PlayerCards::Settings&)> change);
    QString previewKey() const;
    // The inspector beside the settings where both fit the width, else under them.
    void fitColumns();

    AppStore& m_store;
    QPointer<PlayerCardStore> m_cards;
    DesktopCardArtFactory m_art;
    QPointer<PlayerCardTargetStore> m_targets;
    QPointer<PlayerCardStore> m_previewCards;
    QProperty<int> m_generation{0};
    QProperty<std::optional<QString>> m_selection;
    QProperty<std::optional<QString>> m_previewPlayerID;
    QProperty<Inspector> m_inspector{Inspector::preview};
    int m_settingsIssued = 0;
    QProperty<int> m_settingsDone{0};
    BCViewTasks* m_tasks;
    QToolButton* m_add;
    BCTextLabel* m_storeError;
    QTableWidget* m_table;
    BCTextLabel* m_footer;
    QWidget* m_settingsForm;
    QList<QPushButton*> m_swatches;
    BCTextLabel* m_colourwayName;
    DesktopPlayerCardCrestRow* m_crest;
    QCheckBox* m_scores;
    BCTextLabel* m_scoresTitle = nullptr;
    QHBoxLayout* m_outer = nullptr;
    QScrollArea* m_leftScroll = nullptr;
    QVBoxLayout* m_left = nullptr;
    QVBoxLayout* m_benchmarksBlock = nullptr;
    QVBoxLayout* m_cardBlock = nullptr;
    QWidget* m_divider = nullptr;
    BCSideArea* m_inspectorColumn = nullptr;
    bool m_stacked = false;
    BCSegmentedControl* m_inspectorPicker;
    QStackedWidget* m_inspectorStack;
    QWidget* m_preview;
    QComboBox* m_previewPicker;
    QVBoxLayout* m_previewCardHolder;
    BCTextLabel* m_previewCaption;
    DesktopBenchmarkTargetsView* m_targetsView = nullptr;
    QPointer<QDialog> m_sheet;
    QPointer<QMessageBox> m_alert;
    QPointer<QMessageBox> m_confirmation;
    std::optional<QList<PlayerCards::Benchmark>> m_tableBenchmarks;
    std::optional<std::pair<QList<PlayerCards::TargetOverride>, std::optional<PlayerCards::TeamClubBenchmarks>>>
        m_tableExtras;
    std::optional<DesktopCardArtInputs> m_previewInputs;
    bool m_filling = false;
    BCRender<Model> m_render;
};
