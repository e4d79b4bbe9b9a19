#pragma once
// The results of a team's finished Test Days: the list, the grid of the one on show, a
// switch to another, and a coach's corrections one value at a time.
#include "playercards/TestDayResults.h"
#include "playercards/services/PlayerCardsStore.h"

class TestDayResultsStore : public PlayerCardsStore {
    Q_OBJECT
public:
    TestDayResultsStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    QList<PlayerCards::TestDaySummary> testDays() const { return m_testDays.value(); }
    std::optional<PlayerCards::TestDayResults> results() const { return m_results.value(); }
    bool loaded() const { return m_loaded.value(); }
    QBindable<QList<PlayerCards::TestDaySummary>> bindableTestDays() { return &m_testDays; }
    QBindable<std::optional<PlayerCards::TestDayResults>> bindableResults() { return &m_results; }
    QBindable<bool> bindableLoaded() { return &m_loaded; }

    // Lists the Test Days and shows the one on show again if still listed, else the first.
    // Throws; run it through perform().
    // The list, then the Test Day `preferred` names when it is listed, else the one shown
    // when it still is, else the newest.
    QCoro::Task<void> load(std::optional<QString> preferred = std::nullopt);
    // Shows another Test Day's results (with the busy flag and error text). Never throws.
    QCoro::Task<void> select(QString testDayID);
    // Corrects one value of the Test Day on show; the answer replaces the results. Throws.
    QCoro::Task<void> correct(QString memberID, QString benchmarkID, double value);

signals:
    void testDaysChanged();
    void resultsChanged();
    void loadedChanged();

private:
    QCoro::Task<void> fetchResults(QString testDayID);

    Q_OBJECT_BINDABLE_PROPERTY(TestDayResultsStore, QList<PlayerCards::TestDaySummary>, m_testDays,
                               &TestDayResultsStore::testDaysChanged)
    Q_OBJECT_BINDABLE_PROPERTY(TestDayResultsStore, std::optional<PlayerCards::TestDayResults>, m_results,
                               &TestDayResultsStore::resultsChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TestDayResultsStore, bool, m_loaded, false,
                                         &TestDayResultsStore::loadedChanged)
};
