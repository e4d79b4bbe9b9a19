#pragma once
// One team's benchmark boards: the team and club board of each benchmark asked for, one
// member's history on a benchmark, and the viewer's board opt-in, which reloads every
// board held when it changes.
#include "playercards/BenchmarkBoard.h"
#include "playercards/services/PlayerCardsStore.h"

#include <QMap>

class BenchmarkBoardStore : public PlayerCardsStore {
    Q_OBJECT
public:
    using Boards = QMap<QString, PlayerCards::Board>;
    using ClubBoards = QMap<QString, PlayerCards::ClubBoard>;

    BenchmarkBoardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    std::optional<PlayerCards::BenchmarkHistory> history() const { return m_history.value(); }
    Boards boards() const { return m_boards.value(); }
    ClubBoards clubBoards() const { return m_clubBoards.value(); }
    std::optional<bool> optedIn() const { return m_optedIn.value(); }
    QBindable<std::optional<PlayerCards::BenchmarkHistory>> bindableHistory() { return &m_history; }
    QBindable<Boards> bindableBoards() { return &m_boards; }
    QBindable<ClubBoards> bindableClubBoards() { return &m_clubBoards; }
    QBindable<std::optional<bool>> bindableOptedIn() { return &m_optedIn; }

    static QString historyPath(const QString& teamID, const QString& memberID, const QString& benchmarkID);
    static QString boardPath(const QString& teamID, const QString& benchmarkID);
    static QString clubBoardPath(const QString& teamID, const QString& benchmarkID);

    // Throw to the caller; state unchanged on failure. A null history answer clears it.
    QCoro::Task<void> loadHistory(QString memberID, QString benchmarkID);
    QCoro::Task<void> loadBoard(QString benchmarkID);
    // Never throws: a 404 removes that club board, a cancellation does nothing, any other
    // failure goes to the error callback only.
    QCoro::Task<void> loadClubBoard(QString benchmarkID);
    // Saves the opt-in (the server's answer wins), then reloads every board and club board
    // held, one after another. Throws only when the save fails.
    QCoro::Task<void> setOptedIn(bool optedIn);

signals:
    void historyChanged();
    void boardsChanged();
    void clubBoardsChanged();
    void optedInChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(BenchmarkBoardStore, std::optional<PlayerCards::BenchmarkHistory>, m_history,
                               &BenchmarkBoardStore::historyChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BenchmarkBoardStore, Boards, m_boards,
                               &BenchmarkBoardStore::boardsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BenchmarkBoardStore, ClubBoards, m_clubBoards,
                               &BenchmarkBoardStore::clubBoardsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BenchmarkBoardStore, std::optional<bool>, m_optedIn,
                               &BenchmarkBoardStore::optedInChanged)
};
