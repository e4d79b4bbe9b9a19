#pragma once
// One Benchmark for the signed-in player: the summary card with history and Target, the
// reward a new best earns, how it is measured, and the team or club board with the
// player's choice to show on boards. Makes and owns the board store of the active team.
#include "playercards/BenchmarkBoard.h"
#include "playercards/services/BenchmarkBoardStore.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class BenchmarkBoardList;
class BenchmarkBoardStore;
class BenchmarkSummaryCard;
class QCheckBox;
class QVBoxLayout;
class RecoveryView;
class ScreenContent;

class BenchmarkDetailScreen : public QWidget {
    Q_OBJECT
public:
    BenchmarkDetailScreen(AppStore& store, QString benchmarkID, QWidget* parent = nullptr);
    ~BenchmarkDetailScreen() override;

    QString title() const;
    BenchmarkBoardStore* boards() const { return m_boards; }
    bool isSavingChoice() const { return m_savingChoice; }

    // Loads the player's history, the team board and the club board at once. Never fails.
    static QCoro::Task<void> load(AppStore* store, QPointer<BenchmarkBoardStore> boards, QString benchmarkID);
    QCoro::Task<void> refresh();

    // "Youth · 3 players".
    static QString clubBoardNote(const PlayerCards::ClubBoard& clubBoard);
    // The group a team board's opt-in speaks of: one that reaches more than one team.
    static std::optional<QString> optInGroupName(const std::optional<PlayerCards::Board>& board);

    // The parts on screen (none when not shown).
    BenchmarkSummaryCard* summaryCard() const { return m_summary; }
    QWidget* rewardRow() const;
    QCheckBox* optInToggle() const { return m_optIn; }
    BenchmarkBoardList* boardList() const { return m_boardList; }
    BCProgressBar* progress() const { return m_progress; }
    RecoveryView* recovery() const { return m_recovery; }

signals:
    void titleChanged();

private:
    struct Model;
    void scheduleRender();
    void render();
    void ensureStore();
    void saveChoice(bool optedIn);
    QWidget* rewardSection(const PlayerCards::BenchmarkHistory& history);
    QWidget* measuredSection(const QString& description);
    QWidget* teamBoardSection(const std::optional<PlayerCards::Board>& board, std::optional<bool> optedIn);
    QWidget* clubBoardSection(const PlayerCards::ClubBoard& clubBoard, std::optional<bool> optedIn);
    QWidget* optInCard(const std::optional<QString>& groupName, std::optional<bool> optedIn);

    AppStore& m_store;
    const QString m_benchmarkID;
    QPointer<BenchmarkBoardStore> m_boards;
    bool m_savingChoice = false;
    ScreenContent* m_content;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    BCViewTasks* m_tasks;
    std::unique_ptr<Model> m_model;
    bool m_renderQueued = false;
    BenchmarkSummaryCard* m_summary = nullptr;
    QCheckBox* m_optIn = nullptr;
    BenchmarkBoardList* m_boardList = nullptr;
    BCProgressBar* m_progress = nullptr;
    RecoveryView* m_recovery = nullptr;
};
