/*
 * Reads a team's running Test Day and sends the changes to it. The four public writes encode a
 * body and pass it to write(), which picks the path and method, sends, and puts the answer in
 * m_testDay. Reads and writes may overlap: load() compares m_version and write() compares stamps,
 * so an older answer does not replace a newer one.
 */
#include "playercards/services/TestDayStore.h"

#include "api/APIError.h"

#include <QPointer>

TestDayStore::TestDayStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QString TestDayStore::testDaysPath(const QString& teamID) {
    return playerCardsPath(teamID) + QStringLiteral("/test-days");
}

QCoro::Task<void> TestDayStore::load() {
    const qint64 version = m_version;
    // Takes the store, path and version as parameters because a coroutine keeps its parameters in
    // its frame, while captures would die with the lambda.
    auto read = [](TestDayStore* store, QString path, qint64 startedAt) -> QCoro::Task<void> {
        QPointer<TestDayStore> guard(store);
        const auto running = co_await store->getJson<PlayerCards::RunningTestDay>(std::move(path));
        if (!guard)
            co_return;
        // A write answered meanwhile holds a newer Test Day than this read.
        if (guard->m_version == startedAt)
            guard->m_testDay = running.testDay;
        // Set even when the answer was dropped as stale, since the write that overtook it has
        // already filled m_testDay.
        guard->m_loaded = true;
    };
    QString path;
    // Building the path can throw before there is an operation to run, so the failure is passed to
    // fail() here and load() still never throws.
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
    const QString base = testDaysPath(teamID());
    QString path;
    QString method;
    if (kind == Write::start) {
        path = base;
        method = QStringLiteral("POST");
    } else {
        // Every write but start addresses the held Test Day by its id.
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
    // Stamped just before sending: if writes 1 and 2 go out and 2 is answered first, m_applied
    // becomes 2 and the answer to 1 is dropped, as 1 < 2.
    const qint64 stamp = ++m_issued;
    std::optional<QByteArray> bytes = std::move(body);
    const HTTPResult result = co_await api()->send(path, method, bytes);
    const auto answer = coding::decode<PlayerCards::TestDayResult>(result.data, coding::wire());
    if (!self || stamp < self->m_applied)
        co_return;
    m_applied = stamp;
    // Makes a load() that is still waiting for its answer leave m_testDay alone.
    ++m_version;
    m_testDay = answer.testDay;
}
