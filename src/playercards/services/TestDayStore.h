#pragma once
// Drives a team's running Test Day: whether one runs, starting it with its attendees,
// changing them, recording one value at a time and finishing it. The server keeps the
// Test Day; the store holds its last answer.
#include "playercards/TestDay.h"
#include "playercards/services/PlayerCardsStore.h"

#include <memory>

class TestDayStore : public PlayerCardsStore {
    Q_OBJECT
public:
    TestDayStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    std::optional<PlayerCards::TestDay> testDay() const { return m_testDay.value(); }
    bool loaded() const { return m_loaded.value(); }
    QBindable<std::optional<PlayerCards::TestDay>> bindableTestDay() { return &m_testDay; }
    QBindable<bool> bindableLoaded() { return &m_loaded; }

    static QString testDaysPath(const QString& teamID);

    // Reads the running Test Day with the busy flag and error text. Never throws.
    QCoro::Task<void> load();
    // The writes throw to the caller. An answer older than one already applied (a save
    // answered after a later one) is dropped, so the newest Test Day stays; without a Test
    // Day held, every write but start fails with "NotFound" before sending.
    QCoro::Task<void> start(QList<QString> memberIDs);
    QCoro::Task<void> setAttendees(QList<QString> memberIDs);
    QCoro::Task<void> saveResult(PlayerCards::ResultEntry entry);
    QCoro::Task<void> finish();

signals:
    void testDayChanged();
    void loadedChanged();

private:
    enum class Write { start, attendees, result, finish };
    QCoro::Task<void> write(Write kind, QByteArray body);

    qint64 m_issued = 0;  // stamps of the writes, in the order they were sent
    qint64 m_applied = 0; // the stamp of the last write whose answer was applied
    qint64 m_version = 0; // bumped by every applied write; a load started before one is stale

    Q_OBJECT_BINDABLE_PROPERTY(TestDayStore, std::optional<PlayerCards::TestDay>, m_testDay,
                               &TestDayStore::testDayChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TestDayStore, bool, m_loaded, false, &TestDayStore::loadedChanged)
};
