/*
 * Reads and edits a club's benchmark groups. Each write sends its request and then calls load, so
 * the held list comes from a fetched answer and is not patched locally; a request that throws
 * leaves before that reload. Editing a benchmark's values takes a longer path: it reads the list
 * afresh, merges the user's numbers with the saved ones and only then writes. The catalogue is
 * filled separately, for whichever team is asked for.
 */
#include "playercards/services/ClubBenchmarkStore.h"

#include "base/async/Cancellation.h"
#include "playercards/BenchmarkValueText.h"

#include <QPointer>

namespace {

// The request body of createGroup, an object with the single key "name".
struct ClubGroupName {
    QString name;
    static constexpr auto coding = coding::fields(coding::field("name", &ClubGroupName::name));
};

// Spaces and tabs only: a line break the user typed is sent along.
QString trimmedClubGroupName(const QString& name) {
    // Moves two indexes inward. For two spaces, "A", a line break and a space, begin stops at 2
    // and end at 4, which leaves "A" with its line break. A name of blanks only ends with begin
    // equal to end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    return name.mid(begin, end - begin);
}

} // namespace

// The base gets an empty team ID, so methods here must not build paths from teamID(); those that
// need a team take it as a parameter.
ClubBenchmarkStore::ClubBenchmarkStore(MobileAPI* api, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, QString(), std::move(onError), parent) {}

QString ClubBenchmarkStore::groupPath(const QString& groupID) {
    return QStringLiteral("organization/club-groups/") + MobileAPI::pathSegment(groupID);
}

QCoro::Task<void> ClubBenchmarkStore::load() {
    auto read = [](ClubBenchmarkStore* store) -> QCoro::Task<void> {
        QPointer<ClubBenchmarkStore> guard(store);
        const QString path = QStringLiteral("organization/club-groups");
        const auto list = co_await store->getJson<std::optional<ClubBenchmarks::GroupList>>(path);
        // Assigned even when the answer holds no list, which clears the one held before.
        if (guard)
            guard->m_list = list;
    };
    auto operation = read(this);
    co_await perform(std::move(operation));
}

QCoro::Task<void> ClubBenchmarkStore::loadCatalog(QString teamID) {
    QPointer<ClubBenchmarkStore> self(this);
    // Stays empty unless the whole request succeeds, so any exception, a cancellation included,
    // ends in an empty catalogue and not in the previous team's items.
    QList<PlayerCards::CatalogItem> items;
    try {
        const QString path = playerCardsPath(teamID) + QStringLiteral("/catalog");
        const auto catalog = co_await getJson<PlayerCards::Catalog>(path);
        items = catalog.items;
    } catch (...) {
    }
    if (self)
        m_catalog = items;
}

QCoro::Task<ClubBenchmarks::Group> ClubBenchmarkStore::createGroup(QString name) {
    QPointer<ClubBenchmarkStore> self(this);
    const QString path = QStringLiteral("organization/club-groups");
    const ClubGroupName body{trimmedClubGroupName(name)};
    const auto answer = co_await sendJson<ClubBenchmarks::GroupResult>(path, QStringLiteral("POST"), body);
    // The reload is awaited before returning, so when it succeeds the caller finds the list
    // already refreshed. If the store is gone the group was still created and is returned without
    // a reload.
    if (self)
        co_await load();
    ClubBenchmarks::Group group = answer.group;
    co_return group;
}

QCoro::Task<void> ClubBenchmarkStore::addTeam(QString teamID, QString groupID) {
    // The answer to the PUT is discarded, since the reload fetches every group anyway.
    QPointer<ClubBenchmarkStore> self(this);
    const QString path = groupPath(groupID) + QStringLiteral("/teams/") + MobileAPI::pathSegment(teamID);
    (void)co_await getJsonWith<ClubBenchmarks::GroupResult>(path, QStringLiteral("PUT"));
    if (self)
        co_await load();
}

QCoro::Task<void> ClubBenchmarkStore::removeTeam(QString teamID, QString groupID) {
    QPointer<ClubBenchmarkStore> self(this);
    const QString path = groupPath(groupID) + QStringLiteral("/teams/") + MobileAPI::pathSegment(teamID);
    (void)co_await getJsonWith<ClubBenchmarks::GroupResult>(path, QStringLiteral("DELETE"));
    if (self)
        co_await load();
}

// The benchmark only supplies the group and benchmark IDs for the path. Its own floor and target
// are ignored in favour of the two arguments.
QCoro::Task<void> ClubBenchmarkStore::updateValues(ClubBenchmarks::Benchmark benchmark, double floor, double target) {
    QPointer<ClubBenchmarkStore> self(this);
    const QString path = groupPath(benchmark.clubGroupId) + QStringLiteral("/benchmarks/") +
                         MobileAPI::pathSegment(benchmark.id);
    const Values body{floor, target};
    (void)co_await sendJson<ClubBenchmarks::BenchmarkResult>(path, QStringLiteral("PATCH"), body);
    if (self)
        co_await load();
}

QCoro::Task<void> ClubBenchmarkStore::saveValuesEdit(ClubBenchmarks::Benchmark opened, double floor, double target,
                                                     fieldmerge::Asker ask) {
    QPointer<ClubBenchmarkStore> self(this);
    // Read past any load: the club Benchmark as saved at this moment.
    const QString listPath = QStringLiteral("organization/club-groups");
    // Goes straight to the server and leaves m_list alone, so an edit is compared with current
    // values even when the held list is old.
    const auto now = co_await getJson<std::optional<ClubBenchmarks::GroupList>>(listPath);
    // Throws where other methods just return, because nothing has been sent yet and a normal
    // return would tell the caller that the edit was saved.
    if (!self)
        throw CancelledError();
    // Both IDs must match, since both also form the path of the save. A benchmark now found only
    // under another group counts as not found.
    std::optional<ClubBenchmarks::Benchmark> saved;
    if (now)
        for (const ClubBenchmarks::Group& group : now->groups)
            for (const ClubBenchmarks::Benchmark& b : group.benchmarks)
                if (b.id == opened.id && group.id == opened.clubGroupId)
                    saved = b;
    // One removed meanwhile is refused by the save itself.
    if (!saved) {
        co_await updateValues(opened, floor, target);
        co_return;
    }
    using B = ClubBenchmarks::Benchmark;
    const auto shown = [](const double& v) { return PlayerCards::formatNumber(v); };
    const QList<fieldmerge::Field<B>> fields{fieldmerge::member(QStringLiteral("Floor"), &B::floor, shown),
                                             fieldmerge::member(QStringLiteral("Target"), &B::target, shown)};
    // Starts as a copy of opened, so only floor and target can differ. Say 10 and 20 were opened,
    // the user makes the floor 12, and the target was meanwhile saved as 25: mine is 12 and 20,
    // and the merge over the saved values sends 12 and 25.
    B mine = opened;
    mine.floor = floor;
    mine.target = target;
    // This may wait for the user's choice, so the store is checked again afterwards. An empty
    // result means the user cancelled, and nothing is sent.
    const std::optional<B> settled = co_await fieldmerge::settle(fieldmerge::merge(fields, opened, mine, *saved), std::move(ask));
    if (!self || !settled)
        throw CancelledError();
    // A save with nothing to change still saves: the values as saved now, never the opened ones.
    co_await updateValues(*saved, settled->floor, settled->target);
}

QCoro::Task<ClubBenchmarks::Benchmark> ClubBenchmarkStore::addCatalogBenchmark(QString catalogKey, QString groupID) {
    QPointer<ClubBenchmarkStore> self(this);
    const QString path = groupPath(groupID) + QStringLiteral("/benchmarks");
    const PlayerCards::CatalogChoice body{catalogKey};
    const auto answer = co_await sendJson<ClubBenchmarks::BenchmarkResult>(path, QStringLiteral("POST"), body);
    if (self)
        co_await load();
    ClubBenchmarks::Benchmark added = answer.benchmark;
    co_return added;
}

QCoro::Task<ClubBenchmarks::Benchmark> ClubBenchmarkStore::addCustomBenchmark(ClubBenchmarks::Definition definition,
                                                                              QString groupID) {
    QPointer<ClubBenchmarkStore> self(this);
    const QString path = groupPath(groupID) + QStringLiteral("/benchmarks");
    const auto answer = co_await sendJson<ClubBenchmarks::BenchmarkResult>(path, QStringLiteral("POST"), definition);
    if (self)
        co_await load();
    ClubBenchmarks::Benchmark added = answer.benchmark;
    co_return added;
}

// With a catalogue key only that key is sent, so the source's own floor and target are not copied.
// Both branches end in an add method that reloads the list, so no reload is needed here.
QCoro::Task<ClubBenchmarks::Benchmark> ClubBenchmarkStore::track(ClubBenchmarks::Benchmark benchmark, QString groupID) {
    if (benchmark.catalogKey) {
        const QString key = *benchmark.catalogKey;
        ClubBenchmarks::Benchmark added = co_await addCatalogBenchmark(key, groupID);
        co_return added;
    }
    // The values are matched by position, so their order must follow the Definition type. The ID
    // and the group ID are left out because the copy belongs to another group.
    const ClubBenchmarks::Definition definition{benchmark.name,      benchmark.unit,  benchmark.section,
                                                benchmark.direction, benchmark.source, benchmark.floor,
                                                benchmark.target,    benchmark.onCard};
    ClubBenchmarks::Benchmark added = co_await addCustomBenchmark(definition, groupID);
    co_return added;
}
