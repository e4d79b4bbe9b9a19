#pragma once
// The "Benchmarks" lens of the ranks screen: a chip per Benchmark on the card and, under
// the chosen chip, that Benchmark's team board. Coaches also get a link to the team's
// Benchmarks and Targets. Makes and owns the card and board stores of the active team.
#include "playercards/BenchmarkBoard.h"
#include "playercards/services/BenchmarkBoardStore.h"
#include "playercards/services/PlayerCardStore.h"

#include <QPointer>
#include <QWidget>

class AppStore;
class BCViewTasks;
class BenchmarkBoardStore;
class BenchmarkChip;
class PlayerCardStore;
class QVBoxLayout;

class BenchmarkBoardsLens : public QWidget {
    Q_OBJECT
public:
    BenchmarkBoardsLens(AppStore& store, int version, QWidget* parent = nullptr);
    ~BenchmarkBoardsLens() override;

    void setVersion(int version);
    PlayerCardStore* cards() const { return m_cards; }
    BenchmarkBoardStore* boards() const { return m_boards; }
    std::optional<QString> selection() const { return m_selection; }
    void select(const QString& benchmarkID);
    QList<PlayerCards::Benchmark> onCardBenchmarks() const;
    QList<BenchmarkChip*> chips() const { return m_chips; }

signals:
    // The coach link: the editor of the team's Benchmarks and Targets.
    void teamBenchmarksRequested();

private:
    struct Model;
    QString loadKey() const;
    void ensureStores();
    void scheduleRender();
    void render();

    AppStore& m_store;
    int m_version;
    QPointer<PlayerCardStore> m_cards;
    QPointer<BenchmarkBoardStore> m_boards;
    std::optional<QString> m_selection;
    BCViewTasks* m_tasks;
    QVBoxLayout* m_layout;
    QList<BenchmarkChip*> m_chips;
    std::unique_ptr<Model> m_model;
    bool m_renderQueued = false;
};
