/*
 * Holds one team's card data in bindable properties and changes them only once the server has
 * answered, so a request that throws leaves the property it was meant to fill as it was. The two
 * page loads run through perform(), which turns failures into error text, while the writes throw
 * to their caller. The edit methods first read the saved record, merge the coach's changes over it
 * and then hand the result to the plain save. A store can be destroyed while a coroutine is
 * suspended, so each method keeps a QPointer and tests it after an await before touching members.
 */
#include "playercards/services/PlayerCardStore.h"

#include "base/async/Cancellation.h"
#include "playercards/BenchmarkValueText.h"

#include <QPointer>

namespace {

// Request body for showClubBenchmark. Default-constructed, it carries hidden as false, the one
// value sent from here.
struct PlayerCardShown {
    bool hidden = false;
    bool operator==(const PlayerCardShown&) const = default;
    static constexpr auto coding = coding::fields(coding::field("hidden", &PlayerCardShown::hidden));
};

using PlayerCards::Definition;

// The values are passed by position, so their order must follow Definition's. Neighbours of one
// type, such as name and unit, could be swapped without the compiler noticing.
Definition definitionOf(const PlayerCards::Benchmark& b) {
    return Definition{b.name, b.unit, b.section, b.direction, b.source, b.floor, b.teamTarget, b.onCard};
}

// Both the merge and the sameRecord check in saveBenchmarkEdit work from this list, so a value
// added to Definition needs an entry here as well as in definitionOf. The list is a function
// static, which keeps the returned reference valid while a coroutine is suspended on the coach's
// answer.
const QList<fieldmerge::Field<Definition>>& definitionFields() {
    // An empty text is worded as "nothing", so a cleared unit does not show up as a blank.
    const auto text = [](const QString& t) { return t.isEmpty() ? QStringLiteral("nothing") : t; };
    const auto number = [](const double& v) { return PlayerCards::formatNumber(v); };
    static const QList<fieldmerge::Field<Definition>> fields{
        fieldmerge::member(QStringLiteral("name"), &Definition::name, text),
        fieldmerge::member(QStringLiteral("unit"), &Definition::unit, text),
        fieldmerge::member(QStringLiteral("section"), &Definition::section,
                                                      [](const auto& v) { return PlayerCards::title(v); }),
        fieldmerge::member(QStringLiteral("direction"), &Definition::direction,
                                                        [](const auto& v) { return PlayerCards::title(v); }),
        fieldmerge::member(QStringLiteral("source"), &Definition::source,
                                                     [](const auto& v) { return PlayerCards::title(v); }),
        fieldmerge::member(QStringLiteral("Floor"), &Definition::floor, number),
        fieldmerge::member(QStringLiteral("Target"), &Definition::teamTarget, number),
        fieldmerge::member(QStringLiteral("place on the card"), &Definition::onCard,
                                      [](const bool& on) { return on ? QStringLiteral("on the card") : QStringLiteral("off the card"); }),
    };
    return fields;
}

// Names the two settings a coach edits by hand. The crest image is not among them, as it changes
// through its own requests and applyCrest.
const QList<fieldmerge::Field<PlayerCards::Settings>>& settingsFields() {
    using PlayerCards::Settings;
    static const QList<fieldmerge::Field<Settings>> fields{
        fieldmerge::member(QStringLiteral("colourway"), &Settings::colourway, [](const QString& id) { return id; }),
        fieldmerge::member(QStringLiteral("scores setting"), &Settings::showScores,
                                    [](const bool& on) { return on ? QStringLiteral("shown") : QStringLiteral("hidden"); }),
    };
    return fields;
}

} // namespace

PlayerCardStore::PlayerCardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

// Static, so it works without a store. For team t1 and member m2 the path ends in
// /player-cards/members/m2/card; the member id goes through pathSegment because it becomes one
// part of a path.
QString PlayerCardStore::cardPath(const QString& teamID, const QString& memberID) {
    return playerCardsPath(teamID) + QStringLiteral("/members/") + MobileAPI::pathSegment(memberID) +
           QStringLiteral("/card");
}

QString PlayerCardStore::benchmarkPath(const QString& benchmarkID) const {
    return playerCardsPath() + QStringLiteral("/benchmarks/") + MobileAPI::pathSegment(benchmarkID);
}

// The work sits in a lambda without captures that gets the store as a parameter, so the pointer is
// copied into the coroutine's own frame instead of being read through the lambda object.
QCoro::Task<void> PlayerCardStore::load(bool includeCatalog) {
    auto run = [](PlayerCardStore* store, bool withCatalog) -> QCoro::Task<void> {
        QPointer<PlayerCardStore> guard(store);
        const QString base = store->playerCardsPath();
        const QString benchmarksPath = base + QStringLiteral("/benchmarks");
        const QString settingsPath = base + QStringLiteral("/settings");
        const QString catalogPath = base + QStringLiteral("/catalog");
        // Both requests are started before either is awaited, so they overlap: answers taking 200
        // ms and 300 ms cost about 300 ms, not 500. The paths are named locals and so live as long
        // as the tasks using them.
        auto benchmarksTask = store->getJson<PlayerCards::BenchmarkList>(benchmarksPath);
        auto settingsTask = store->getJson<PlayerCards::SettingsResult>(settingsPath);
        // Awaiting in a fixed order stores the benchmarks first even when the settings arrive
        // earlier. If the benchmarks fail, the exception leaves here and the settings are not
        // stored; if only the settings fail, the new benchmarks stay.
        const auto list = co_await std::move(benchmarksTask);
        if (!guard)
            co_return;
        guard->m_benchmarks = list.benchmarks;
        const auto settings = co_await std::move(settingsTask);
        if (!guard)
            co_return;
        guard->m_settings = settings.settings;
        // Emptying the catalogue also tells deleteBenchmark that there is none to refresh.
        if (!withCatalog) {
            guard->m_catalog = QList<PlayerCards::CatalogItem>();
            co_return;
        }
        // Asked for only after the settings are stored, so a failing catalogue leaves both earlier
        // results in place and the old catalogue too.
        const auto catalog = co_await guard->getJson<PlayerCards::Catalog>(catalogPath);
        if (guard)
            guard->m_catalog = catalog.items;
    };
    // A QCoro task starts running when it is called, so the requests are already under way when
    // perform() raises the busy flag. An early exception is kept in the task and comes out at
    // perform()'s await.
    auto operation = run(this, includeCatalog);
    co_await perform(std::move(operation));
}

QCoro::Task<void> PlayerCardStore::loadCard(QString memberID) {
    auto run = [](PlayerCardStore* store, QString member) -> QCoro::Task<void> {
        QPointer<PlayerCardStore> guard(store);
        const QString path = cardPath(store->teamID(), member);
        const auto card = co_await store->getJson<std::optional<PlayerCards::CardView>>(path);
        // An answer without a card is stored as well and clears the property, unlike a failure,
        // which skips this line.
        if (guard)
            guard->m_card = card;
    };
    auto operation = run(this, memberID);
    co_await perform(std::move(operation));
}

// The property can still hold another member's card while a new one loads, so the id is compared.
// With m1 loaded, asking for m2 gives none until m2's card has landed.
std::optional<PlayerCards::CardView> PlayerCardStore::cardFor(const std::optional<QString>& memberID) const {
    const auto loaded = m_card.value();
    if (memberID && loaded && loaded->member.id == *memberID)
        return loaded;
    return std::nullopt;
}

QCoro::Task<void> PlayerCardStore::reloadCatalog() {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/catalog");
    const auto catalog = co_await getJson<PlayerCards::Catalog>(path);
    if (self)
        m_catalog = catalog.items;
}

QCoro::Task<void> PlayerCardStore::addFromCatalog(QString catalogKey) {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/benchmarks");
    const PlayerCards::CatalogChoice choice{catalogKey};
    const auto answer = co_await sendJson<PlayerCards::BenchmarkResult>(path, QStringLiteral("POST"), choice);
    if (!self)
        co_return;
    // The value is read after the await, so changes made during the request are kept. It is edited
    // as a copy and assigned back, since assigning the property is what notifies its bindings.
    auto list = m_benchmarks.value();
    list.append(answer.benchmark);
    m_benchmarks = list;
    // Runs after the new benchmark is stored: if this read fails the call throws, yet the
    // benchmark stays in the list.
    co_await reloadCatalog();
}

QCoro::Task<PlayerCards::Benchmark> PlayerCardStore::createBenchmark(PlayerCards::Definition definition) {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/benchmarks");
    const auto answer = co_await sendJson<PlayerCards::BenchmarkResult>(path, QStringLiteral("POST"), definition);
    if (self) {
        auto list = m_benchmarks.value();
        list.append(answer.benchmark);
        m_benchmarks = list;
    }
    // The answer lives in the coroutine's frame, so the caller gets the created benchmark even
    // when the store has gone meanwhile.
    PlayerCards::Benchmark created = answer.benchmark;
    co_return created;
}

// Swaps the entry in its place, so the card order holds. The search uses the id the caller asked
// about, not the one in the answer. An id that is not in the list changes nothing and sends no
// signal.
void PlayerCardStore::replaceBenchmark(const PlayerCards::Benchmark& answer, const QString& id) {
    auto list = m_benchmarks.value();
    for (auto& entry : list) {
        if (entry.id == id) {
            entry = answer;
            m_benchmarks = list;
            return;
        }
    }
}

QCoro::Task<void> PlayerCardStore::updateBenchmark(PlayerCards::Benchmark benchmark,
                                                   PlayerCards::Definition definition) {
    QPointer<PlayerCardStore> self(this);
    const QString path = benchmarkPath(benchmark.id);
    const auto answer = co_await sendJson<PlayerCards::BenchmarkResult>(path, QStringLiteral("PATCH"), definition);
    if (self)
        replaceBenchmark(answer.benchmark, benchmark.id);
}

// A three-way merge of the record as opened, as edited and as saved now. Say the floor was opened
// at 10 and edited to 12 while someone else raised the target from 20 to 25: the merge settles on
// floor 12 and target 25, and neither change is lost.
QCoro::Task<void> PlayerCardStore::saveBenchmarkEdit(PlayerCards::Benchmark opened, PlayerCards::Definition mine,
                                                     fieldmerge::Asker ask) {
    QPointer<PlayerCardStore> self(this);
    // Read past any load: the Benchmark as it is saved at this moment.
    const QString listPath = playerCardsPath() + QStringLiteral("/benchmarks");
    const auto now = co_await getJson<PlayerCards::BenchmarkList>(listPath);
    // Throws instead of returning, so the caller cannot take an edit that was never sent for a
    // saved one.
    if (!self)
        throw CancelledError();
    const auto found = std::find_if(now.benchmarks.cbegin(), now.benchmarks.cend(),
                                    [&](const PlayerCards::Benchmark& b) { return b.id == opened.id; });
    // One archived meanwhile is refused by the save itself.
    if (found == now.benchmarks.cend()) {
        co_await updateBenchmark(opened, mine);
        co_return;
    }
    const PlayerCards::Benchmark current = *found;
    const Definition saved = definitionOf(current);
    const Definition openedDefinition = definitionOf(opened);
    const auto& fields = definitionFields();
    const std::optional<Definition> settled =
        co_await fieldmerge::settle(fieldmerge::merge(fields, openedDefinition, mine, saved), std::move(ask));
    // The coach may take any time to answer a clash, so the store is tested again here. An empty
    // result means the question was cancelled.
    if (!self || !settled)
        throw CancelledError();
    // Nothing differs from what is saved, so no request is needed. The fresh record still goes
    // into the list, which may hold an older one.
    if (sameRecord(*settled, saved, fields)) {
        replaceBenchmark(current, current.id);
        co_return;
    }
    co_await updateBenchmark(current, *settled);
}

QCoro::Task<void> PlayerCardStore::moveBenchmark(PlayerCards::Benchmark benchmark, int offset) {
    QPointer<PlayerCardStore> self(this);
    const auto list = m_benchmarks.value();
    qsizetype from = -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == benchmark.id) {
            from = i;
            break;
        }
    // A benchmark no longer in the list has no place to move from, so nothing is sent.
    if (from < 0)
        co_return;
    // An entry was found, so the list has at least one element and the upper bound is never below
    // 0, as std::clamp requires. In a list of four, index 2 moved by 5 ends at 3, and index 1
    // moved by -3 ends at 0.
    const qsizetype to = std::clamp<qsizetype>(from + offset, 0, list.size() - 1);
    if (to == from)
        co_return;
    // The request carries the ids of the whole list in their new order, not just the moved one.
    // Moving index 0 to 2 in a, b, c, d gives b, c, a, d.
    PlayerCards::Order order;
    for (const auto& entry : list)
        order.benchmarkIds.append(entry.id);
    order.benchmarkIds.move(from, to);
    const QString path = playerCardsPath() + QStringLiteral("/benchmarks");
    // The shown list keeps its old order until the answer arrives, so a failed move needs no
    // undoing.
    const auto answer = co_await sendJson<PlayerCards::BenchmarkList>(path, QStringLiteral("PUT"), order);
    if (self)
        m_benchmarks = answer.benchmarks;
}

QCoro::Task<void> PlayerCardStore::overrideBenchmark(PlayerCards::Benchmark benchmark, coding::Patch<double> floor,
                                                     coding::Patch<double> teamTarget) {
    using Op = coding::Patch<double>::Op;
    // With neither value to change there is nothing to send; one changed value is enough for a
    // request.
    if (floor.op == Op::Unchanged && teamTarget.op == Op::Unchanged)
        co_return;
    QPointer<PlayerCardStore> self(this);
    const QString path = benchmarkPath(benchmark.id);
    const PlayerCards::OverrideChange change{floor, teamTarget};
    const auto answer = co_await sendJson<PlayerCards::BenchmarkResult>(path, QStringLiteral("PATCH"), change);
    if (self)
        replaceBenchmark(answer.benchmark, benchmark.id);
}

// An answer without layers is stored too, and deleteBenchmark then skips its refresh.
QCoro::Task<void> PlayerCardStore::loadClubLayers() {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/club-benchmarks");
    const auto layers = co_await getJson<std::optional<PlayerCards::TeamClubBenchmarks>>(path);
    if (self)
        m_clubLayers = layers;
}

QCoro::Task<void> PlayerCardStore::showClubBenchmark(PlayerCards::TeamClubBenchmarks::Layer layer) {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/club-benchmarks/") + MobileAPI::pathSegment(layer.id);
    const PlayerCardShown shown;
    {
        const auto layers =
            co_await sendJson<std::optional<PlayerCards::TeamClubBenchmarks>>(path, QStringLiteral("PATCH"), shown);
        if (!self)
            co_return;
        m_clubLayers = layers;
    }
    // The first answer holds only the club layers, so the benchmarks are read separately. If this
    // read fails, the new layers stay next to the older benchmarks.
    const QString listPath = playerCardsPath() + QStringLiteral("/benchmarks");
    const auto list = co_await getJson<PlayerCards::BenchmarkList>(listPath);
    if (self)
        m_benchmarks = list.benchmarks;
}

QCoro::Task<void> PlayerCardStore::deleteBenchmark(PlayerCards::Benchmark benchmark) {
    QPointer<PlayerCardStore> self(this);
    const QString path = benchmarkPath(benchmark.id);
    co_await api()->send(path, QStringLiteral("DELETE"));
    if (!self)
        co_return;
    auto list = m_benchmarks.value();
    list.removeIf([&](const PlayerCards::Benchmark& entry) { return entry.id == benchmark.id; });
    m_benchmarks = list;
    // Only a catalogue that is already filled is refreshed, so a store loaded without one makes no
    // extra request.
    if (!m_catalog.value().isEmpty()) {
        co_await reloadCatalog();
        if (!self)
            co_return;
    }
    // Needed only for a benchmark with a club benchmark behind it, and only when layers are held.
    if (benchmark.clubBenchmark && m_clubLayers.value())
        co_await loadClubLayers();
}

QCoro::Task<void> PlayerCardStore::saveSettings(PlayerCards::Settings settings) {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/settings");
    const auto answer = co_await sendJson<PlayerCards::SettingsResult>(path, QStringLiteral("PATCH"), settings);
    if (self)
        m_settings = answer.settings;
}

// Works like saveBenchmarkEdit, with the settings as the record.
QCoro::Task<void> PlayerCardStore::saveSettingsEdit(PlayerCards::Settings opened, PlayerCards::Settings mine,
                                                    fieldmerge::Asker ask) {
    QPointer<PlayerCardStore> self(this);
    const QString settingsPath = playerCardsPath() + QStringLiteral("/settings");
    const auto now = co_await getJson<PlayerCards::SettingsResult>(settingsPath);
    if (!self)
        throw CancelledError();
    const auto& fields = settingsFields();
    const std::optional<PlayerCards::Settings> settled =
        co_await fieldmerge::settle(fieldmerge::merge(fields, opened, mine, now.settings), std::move(ask));
    if (!self || !settled)
        throw CancelledError();
    // The merge came out equal to what is saved, so the fresh settings are stored without a
    // request.
    if (sameRecord(*settled, now.settings, fields)) {
        m_settings = now.settings;
        co_return;
    }
    co_await saveSettings(*settled);
}

// Before the settings are loaded the answer is dropped, because a record holding just a crest
// would pass for loaded settings.
void PlayerCardStore::applyCrest(const PlayerCards::CrestResult& answer) {
    auto settings = m_settings.value();
    if (!settings)
        return;
    settings->crestImage = answer.crestImage;
    m_settings = settings;
}

QCoro::Task<void> PlayerCardStore::uploadCrest(QByteArray image, QString contentType) {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/crest");
    const MobileAPI::Headers headers{{QStringLiteral("Content-Type"), contentType}};
    std::optional<QByteArray> body = std::move(image);
    // The body is raw image bytes with their own content type, so this goes straight to send() and
    // the answer is decoded by hand below.
    const HTTPResult result = co_await api()->send(path, QStringLiteral("POST"), body, headers);
    const auto answer = coding::decode<PlayerCards::CrestResult>(result.data, coding::wire());
    if (self)
        applyCrest(answer);
}

QCoro::Task<void> PlayerCardStore::removeCrest() {
    QPointer<PlayerCardStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/crest");
    const auto answer = co_await getJsonWith<PlayerCards::CrestResult>(path, QStringLiteral("DELETE"));
    if (self)
        applyCrest(answer);
}
