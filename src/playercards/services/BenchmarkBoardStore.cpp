/*
 * Fetches a team's benchmark boards and member history over the mobile API and keeps the answers
 * in bindable properties, so that observers are told when one changes. Each request takes a
 * QPointer to the store before it suspends and tests it before touching a member, because the
 * store can be destroyed while the request runs. Board answers land in maps keyed by benchmark ID
 * and also carry the opt-in, so the board stored last decides that value too. Changing the opt-in
 * walks the keys of both maps and loads each one again.
 */
#include "playercards/services/BenchmarkBoardStore.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"

#include <QPointer>

BenchmarkBoardStore::BenchmarkBoardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QString BenchmarkBoardStore::historyPath(const QString& teamID, const QString& memberID, const QString& benchmarkID) {
    return playerCardsPath(teamID) + QStringLiteral("/members/") + MobileAPI::pathSegment(memberID) +
           QStringLiteral("/benchmarks/") + MobileAPI::pathSegment(benchmarkID);
}

QString BenchmarkBoardStore::boardPath(const QString& teamID, const QString& benchmarkID) {
    return playerCardsPath(teamID) + QStringLiteral("/benchmarks/") + MobileAPI::pathSegment(benchmarkID) +
           QStringLiteral("/board");
}

QString BenchmarkBoardStore::clubBoardPath(const QString& teamID, const QString& benchmarkID) {
    return playerCardsPath(teamID) + QStringLiteral("/benchmarks/") + MobileAPI::pathSegment(benchmarkID) +
           QStringLiteral("/club-board");
}

// The IDs come by value so that the coroutine frame owns them across the suspension.
QCoro::Task<void> BenchmarkBoardStore::loadHistory(QString memberID, QString benchmarkID) {
    QPointer<BenchmarkBoardStore> self(this);
    const QString path = historyPath(teamID(), memberID, benchmarkID);
    auto history = co_await getJson<std::optional<PlayerCards::BenchmarkHistory>>(path);
    if (self)
        m_history = history;
}

QCoro::Task<void> BenchmarkBoardStore::loadBoard(QString benchmarkID) {
    QPointer<BenchmarkBoardStore> self(this);
    const QString path = boardPath(teamID(), benchmarkID);
    PlayerCards::Board board = co_await getJson<PlayerCards::Board>(path);
    if (!self)
        co_return;
    // The map is read only after the answer is in, so boards stored during the wait are kept. The
    // changed copy is assigned as a whole, which is what notifies observers.
    auto boards = m_boards.value();
    boards.insert(benchmarkID, board);
    m_boards = boards;
    m_optedIn = board.optedIn;
}

QCoro::Task<void> BenchmarkBoardStore::loadClubBoard(QString benchmarkID) {
    QPointer<BenchmarkBoardStore> self(this);
    PlayerCards::ClubBoard board;
    // Carries the exception out of the handler, so that the checks for a destroyed store and for a
    // cancellation come before any reporting.
    std::exception_ptr failure;
    try {
        const QString path = clubBoardPath(teamID(), benchmarkID);
        board = co_await getJson<PlayerCards::ClubBoard>(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        auto boards = m_clubBoards.value();
        boards.insert(benchmarkID, board);
        m_clubBoards = boards;
        m_optedIn = board.optedIn;
        co_return;
    }
    if (isCancellation(failure))
        co_return;
    // Rethrown only to look at its type. Anything but a server 404 falls out of this block, and
    // failure still holds the exception for the report below.
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.kind() == APIError::Kind::server && error.status() == 404) {
            auto boards = m_clubBoards.value();
            boards.remove(benchmarkID);
            m_clubBoards = boards;
            co_return;
        }
    } catch (...) {
    }
    report(failure);
}

QCoro::Task<void> BenchmarkBoardStore::setOptedIn(bool optedIn) {
    QPointer<BenchmarkBoardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/board-opt-in");
    const PlayerCards::BoardChoice choice{optedIn};
    const auto answer = co_await sendJson<PlayerCards::BoardChoice>(path, QStringLiteral("PUT"), choice);
    if (!self)
        co_return;
    m_optedIn = answer.optedIn;
    // The keys are copied first because every reload replaces the map. loadBoard can throw, so it
    // runs through perform and one failing board does not stop the rest; loadClubBoard handles its
    // own failures and is awaited directly.
    const QStringList boardIDs = m_boards.value().keys();
    for (const QString& id : boardIDs) {
        auto reload = loadBoard(id);
        co_await perform(std::move(reload));
        if (!self)
            co_return;
    }
    const QStringList clubIDs = m_clubBoards.value().keys();
    for (const QString& id : clubIDs) {
        co_await loadClubBoard(id);
        if (!self)
            co_return;
    }
}
