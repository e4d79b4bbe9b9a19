#pragma once
// The club benchmark editor's store: the club's groups with their teams and benchmarks,
// one team's catalogue, and the editor's writes, each followed by a reload of the list.
// Serves the whole club: it has no team of its own.
#include "playercards/Benchmark.h"
#include "playercards/ClubBenchmarks.h"
#include "playercards/services/PlayerCardsStore.h"

#include "base/FieldMerge.h"

class ClubBenchmarkStore : public PlayerCardsStore {
    Q_OBJECT
public:
    struct Values {
        double floor = 0;
        double target = 0;
        bool operator==(const Values&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("floor", &Values::floor), coding::field("target", &Values::target));
    };

    ClubBenchmarkStore(MobileAPI* api, ErrorHandler onError, QObject* parent = nullptr);

    std::optional<ClubBenchmarks::GroupList> list() const { return m_list.value(); }
    QList<PlayerCards::CatalogItem> catalog() const { return m_catalog.value(); }
    QBindable<std::optional<ClubBenchmarks::GroupList>> bindableList() { return &m_list; }
    QBindable<QList<PlayerCards::CatalogItem>> bindableCatalog() { return &m_catalog; }

    static QString groupPath(const QString& groupID);

    // Never throw: a failed list load reports and shows its text; a failed catalogue
    // empties the catalogue.
    QCoro::Task<void> load();
    QCoro::Task<void> loadCatalog(QString teamID);

    // The writes throw their own failure and reload the list after success (a failed
    // reload shows as a failed load, never as the write's failure).
    QCoro::Task<ClubBenchmarks::Group> createGroup(QString name);
    QCoro::Task<void> addTeam(QString teamID, QString groupID);
    QCoro::Task<void> removeTeam(QString teamID, QString groupID);
    QCoro::Task<void> updateValues(ClubBenchmarks::Benchmark benchmark, double floor, double target);
    // Floor and Target as this coach changed them from `opened`, over the club Benchmark as
    // saved now; a clash is asked with `ask` (cancelled: nothing is sent, the call ends
    // cancelled).
    QCoro::Task<void> saveValuesEdit(ClubBenchmarks::Benchmark opened, double floor, double target, fieldmerge::Asker ask);
    QCoro::Task<ClubBenchmarks::Benchmark> addCatalogBenchmark(QString catalogKey, QString groupID);
    QCoro::Task<ClubBenchmarks::Benchmark> addCustomBenchmark(ClubBenchmarks::Definition definition, QString groupID);
    // Copies a benchmark into another group: by catalogue key, or as a custom definition
    // (never its team layers).
    QCoro::Task<ClubBenchmarks::Benchmark> track(ClubBenchmarks::Benchmark benchmark, QString groupID);

signals:
    void listChanged();
    void catalogChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(ClubBenchmarkStore, std::optional<ClubBenchmarks::GroupList>, m_list,
                               &ClubBenchmarkStore::listChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ClubBenchmarkStore, QList<PlayerCards::CatalogItem>, m_catalog,
                               &ClubBenchmarkStore::catalogChanged)
};
