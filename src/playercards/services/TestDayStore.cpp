#include "playercards/services/TestDayStore.h"

#include "api/APIError.h"
#include "base/async/WaitUntil.h"

#include <QPointer>

// Tickets of the writes: each waits for its turn, and the turn passes on when it ends,
// whatever the outcome. Shared so that a waiting write outlives a store that is gone.
struct TestDayStore::Turns {
    QProperty<qint64> serving{0};
    qint64 next = 0;
};

TestDayStore::TestDayStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent), m_turns(std::make_shared<Turns>()) {}

TestDayStore::~TestDayStore() = default;

QString TestDayStore::testDaysPath(const QString& teamID) {
    return playerCardsPath(teamID) + QStringLiteral("/test-days");
}

QCoro::Task<void> TestDayStore::load() {
    const qint64 version = m_version;
    auto read = [](TestDayStore* store, QString path, qint64 startedAt) -> QCoro::Task<void> {
        QPointer<TestDayStore> guard(store);
        const auto running = co_await store->getJson<PlayerCards::RunningTestDay>(std::move(path));
        if (!guard)
            co_return;
        // A write answered meanwhile holds a newer Test Day than this read.
        if (guard->m_version == startedAt)
            guard->m_testDay = running.testDay;
        guard->m_loaded = true;
    };
    QString path;
    try {
        path = testDaysPath(teamID()) + QStringLiteral("/running");
    } catch (...) {
        fail(std::current_exception());
        co_return;
    }
    auto operation = read(this, path, version);
    co_await perform(std::move(operation));
}

QCoro::Task<void> TestDayStore::start(QList<QString> memberIDs) {
    const PlayerCards::Attendance body{memberIDs};
    QByteArray bytes = coding::encode(body, coding::wire());
    co_await write(Write::start, std::move(bytes));
}

QCoro::Task<void> TestDayStore::setAttendees(QList<QString> memberIDs) {
    const PlayerCards::Attendance body{memberIDs};
    QByteArray bytes = coding::encode(body, coding::wire());
    co_await write(Write::attendees, std::move(bytes));
}

QCoro::Task<void> TestDayStore::saveResult(PlayerCards::ResultEntry entry) {
    QByteArray bytes = coding::encode(entry, coding::wire());
    co_await write(Write::result, std::move(bytes));
}

QCoro::Task<void> TestDayStore::finish() {
    co_await write(Write::finish, QByteArray("{}"));
}

QCoro::Task<void> TestDayStore::write(Write kind, QByteArray body) {
    QPointer<TestDayStore> self(this);
    std::shared_ptr<Turns> turns = m_turns;
    const qint64 ticket = turns->next++;
    // Passes the turn on when this write ends, on every path.
    struct Release {
        std::shared_ptr<Turns> turns;
        ~Release() { turns->serving = turns->serving.value() + 1; }
    } release{turns};
    co_await waitUntil([turns, ticket] { return turns->serving.value() == ticket; });
    if (!self)
        throw APIError::server(404, QStringLiteral("NotFound"));

    const QString base = testDaysPath(teamID());
    QString path;
    QString method;
    if (kind == Write::start) {
        path = base;
        method = QStringLiteral("POST");
    } else {
        const auto held = m_testDay.value();
        if (!held)
            throw APIError::server(404, QStringLiteral("NotFound"));
        const QString running = base + QLatin1Char('/') + MobileAPI::pathSegment(held->id);
        switch (kind) {
        case Write::attendees:
            path = running + QStringLiteral("/attendees");
            method = QStringLiteral("PUT");
            break;
        case Write::result:
            path = running + QStringLiteral("/results");
            method = QStringLiteral("PUT");
            break;
        default:
            path = running + QStringLiteral("/finish");
            method = QStringLiteral("POST");
            break;
        }
    }
    std::optional<QByteArray> bytes = std::move(body);
    const HTTPResult result = co_await api()->send(path, method, bytes);
    const auto answer = coding::decode<PlayerCards::TestDayResult>(result.data, coding::wire());
    if (!self)
        co_return;
    ++m_version;
    m_testDay = answer.testDay;
}
