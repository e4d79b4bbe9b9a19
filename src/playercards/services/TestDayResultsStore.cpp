/*
 * Reads the results of a team's finished Test Days and sends corrections to them. load() fetches
 * the list, chooses one Test Day and hands its id to fetchResults(), which select() uses too;
 * correct() posts one value and takes the grid that comes back. The answers land in m_results,
 * which in turn tells later calls which Test Day is on show.
 */
#include "playercards/services/TestDayResultsStore.h"

#include "api/APIError.h"
#include "playercards/services/TestDayStore.h"

#include <QPointer>
#include <algorithm>

TestDayResultsStore::TestDayResultsStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QCoro::Task<void> TestDayResultsStore::fetchResults(QString testDayID) {
    // The store may be destroyed while the request is out, so the guard is read before a member is
    // written.
    QPointer<TestDayResultsStore> self(this);
    const QString path =
        TestDayStore::testDaysPath(teamID()) + QLatin1Char('/') + MobileAPI::pathSegment(testDayID) +
        QStringLiteral("/grid");
    const auto answer = co_await getJson<PlayerCards::TestDayResultsResult>(path);
    if (self)
        m_results = answer.results;
}

QCoro::Task<void> TestDayResultsStore::load(std::optional<QString> preferred) {
    QPointer<TestDayResultsStore> self(this);
    const QString path = TestDayStore::testDaysPath(teamID());
    const auto list = co_await getJson<PlayerCards::TestDayList>(path);
    if (!self)
        co_return;
    m_testDays = list.testDays;
    // Set before the grid is read, so the list counts as loaded even when fetchResults() then
    // throws.
    m_loaded = true;
    if (list.testDays.isEmpty()) {
        m_results = std::nullopt;
        co_return;
    }
    const auto listed = [&list](const QString& id) {
        return std::any_of(list.testDays.begin(), list.testDays.end(),
                           [&id](const PlayerCards::TestDaySummary& day) { return day.id == id; });
    };
    // With A, B and C listed and B on show, no preference gives B, a preference for C gives C, and
    // an unlisted preference falls back to B. A is the fallback when neither is listed.
    QString chosen = list.testDays.first().id;
    if (preferred && listed(*preferred))
        chosen = *preferred;
    else if (const auto shown = m_results.value(); shown && listed(shown->testDay.id))
        chosen = shown->testDay.id;
    co_await fetchResults(chosen);
}

QCoro::Task<void> TestDayResultsStore::select(QString testDayID) {
    // The Test Day on show is not read again, so the busy flag and the error text stay as they
    // are.
    if (const auto shown = m_results.value(); shown && shown->testDay.id == testDayID)
        co_return;
    auto fetch = fetchResults(testDayID);
    co_await perform(std::move(fetch));
}

QCoro::Task<void> TestDayResultsStore::correct(QString memberID, QString benchmarkID, double value) {
    QPointer<TestDayResultsStore> self(this);
    QString shownID;
    if (const auto shown = m_results.value())
        shownID = shown->testDay.id;
    else
        throw APIError::server(404, QStringLiteral("NotFound"));
    const QString path = TestDayStore::testDaysPath(teamID()) + QLatin1Char('/') + MobileAPI::pathSegment(shownID) +
                         QStringLiteral("/corrections");
    const PlayerCards::ResultCorrection body{memberID, benchmarkID, value};
    const auto answer =
        co_await sendJson<PlayerCards::TestDayResultsResult>(path, QStringLiteral("POST"), body);
    if (self)
        m_results = answer.results;
}
