#pragma once
// The coach's screen of the active team's Benchmarks: those inherited from the club group
// with the club's values and the team's own, the club Benchmarks hidden for the team, and
// the team's own. Sets or resets the team's values (the override sheet), hides and shows
// again, archives, and adds from the catalogue. Every change goes through the team's card
// store, which the screen makes for the active team.
#include "design/BCPresentation.h"
#include "playercards/Benchmark.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCViewTasks;
class PlayerCardStore;
class QMenu;
class QToolButton;
class QVBoxLayout;
class ScreenContent;

class TeamBenchmarksScreen : public QWidget {
    Q_OBJECT
public:
    explicit TeamBenchmarksScreen(AppStore& store, QWidget* parent = nullptr);
    ~TeamBenchmarksScreen() override;

    // What the screen derives from the store's lists.
    static QList<PlayerCards::Benchmark> inherited(const QList<PlayerCards::Benchmark>& benchmarks);
    static QList<PlayerCards::Benchmark> own(const QList<PlayerCards::Benchmark>& benchmarks);
    static QList<PlayerCards::TeamClubBenchmarks::Layer> hiddenLayers(
        const std::optional<PlayerCards::TeamClubBenchmarks>& layers);
    static bool isOverridden(const PlayerCards::Benchmark& benchmark);
    static QString description(const std::optional<PlayerCards::TeamClubBenchmarks>& layers);
    // "Target 55 cm · from 40 cm" and, for an overridden one, "Club: …".
    static QString targetLine(const PlayerCards::Benchmark& benchmark);
    static QString clubLine(const PlayerCards::Benchmark& benchmark);
    static QString rowIdentifier(const PlayerCards::Benchmark& benchmark);
    // The add menu: per section in card order, the items not yet added.
    static QList<std::pair<PlayerCards::Section, QList<PlayerCards::CatalogItem>>> catalogueChoices(
        const QList<PlayerCards::CatalogItem>& catalog);

    PlayerCardStore* cards() const { return m_cards.get(); }
    QMenu* addMenu() const { return m_addMenu; }
    std::optional<PlayerCards::Benchmark> overriding() const { return m_overriding.value(); }
    std::optional<PlayerCards::Benchmark> archiving() const { return m_archiving.value(); }
    std::optional<QString> actionError() const { return m_actionError.value(); }
    QDialog* overrideSheet() const { return m_overrideSheet.current(); }
    QDialog* archiveConfirmation() const { return m_archiveDialog.current(); }
    QDialog* errorAlert() const { return m_errorAlert.current(); }

    void openOverride(const PlayerCards::Benchmark& benchmark) { m_overriding = benchmark; }
    void askArchive(const PlayerCards::Benchmark& benchmark) { m_archiving = benchmark; }
    // The actions: each runs on its own and reports a failure in the alert.
    void reset(const PlayerCards::Benchmark& benchmark);
    void hide(const PlayerCards::Benchmark& benchmark);
    void showAgain(const PlayerCards::TeamClubBenchmarks::Layer& layer);
    void archive(const PlayerCards::Benchmark& benchmark);
    void add(const QString& catalogKey);
    QCoro::Task<void> load();

private:
    using Operation = std::function<QCoro::Task<void>(PlayerCardStore&)>;
    void run(Operation operation);
    void scheduleRender();
    void render();
    void rebuildAddMenu();
    QWidget* inheritedRow(const PlayerCards::Benchmark& benchmark);
    QWidget* ownRow(const PlayerCards::Benchmark& benchmark);
    QWidget* hiddenRow(const PlayerCards::TeamClubBenchmarks::Layer& layer);
    QDialog* makeOverrideSheet(const PlayerCards::Benchmark& benchmark);

    AppStore& m_store;
    std::shared_ptr<PlayerCardStore> m_cards;
    BCViewTasks* m_tasks;
    QToolButton* m_add;
    QMenu* m_addMenu;
    ScreenContent* m_content;
    QWidget* m_body = nullptr;
    bool m_renderQueued = false;
    QProperty<std::optional<PlayerCards::Benchmark>> m_overriding;
    QProperty<std::optional<PlayerCards::Benchmark>> m_archiving;
    QProperty<std::optional<QString>> m_actionError;
    BCPresentation<PlayerCards::Benchmark> m_overrideSheet;
    BCPresentation<PlayerCards::Benchmark> m_archiveDialog;
    BCPresentation<QString> m_errorAlert;
};
