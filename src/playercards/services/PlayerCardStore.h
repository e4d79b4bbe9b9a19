#pragma once
// One team's player-card data: its benchmarks in card order, the catalogue it can add
// from, its card settings and crest, the club layers behind it, and one member's card.
#include "playercards/Benchmark.h"
#include "playercards/PlayerCard.h"
#include "playercards/services/PlayerCardsStore.h"

#include "base/FieldMerge.h"

class PlayerCardStore : public PlayerCardsStore {
    Q_OBJECT
public:
    PlayerCardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    QList<PlayerCards::Benchmark> benchmarks() const { return m_benchmarks.value(); }
    QList<PlayerCards::CatalogItem> catalog() const { return m_catalog.value(); }
    std::optional<PlayerCards::Settings> settings() const { return m_settings.value(); }
    std::optional<PlayerCards::TeamClubBenchmarks> clubLayers() const { return m_clubLayers.value(); }
    std::optional<PlayerCards::CardView> card() const { return m_card.value(); }
    QBindable<QList<PlayerCards::Benchmark>> bindableBenchmarks() { return &m_benchmarks; }
    QBindable<QList<PlayerCards::CatalogItem>> bindableCatalog() { return &m_catalog; }
    QBindable<std::optional<PlayerCards::Settings>> bindableSettings() { return &m_settings; }
    QBindable<std::optional<PlayerCards::TeamClubBenchmarks>> bindableClubLayers() { return &m_clubLayers; }
    QBindable<std::optional<PlayerCards::CardView>> bindableCard() { return &m_card; }

    static QString cardPath(const QString& teamID, const QString& memberID);

    // Benchmarks and settings (read at once, stored in that order), then the catalogue
    // when asked for (else it empties). Never throws.
    QCoro::Task<void> load(bool includeCatalog);
    // One member's card; the previous card stays while it loads or when it fails.
    QCoro::Task<void> loadCard(QString memberID);
    // The loaded card when it is `memberID`'s, else none.
    std::optional<PlayerCards::CardView> cardFor(const std::optional<QString>& memberID) const;

    // The writes throw to the caller and store what they did before a failing step.
    QCoro::Task<void> reloadCatalog();
    QCoro::Task<void> addFromCatalog(QString catalogKey);
    QCoro::Task<PlayerCards::Benchmark> createBenchmark(PlayerCards::Definition definition);
    QCoro::Task<void> updateBenchmark(PlayerCards::Benchmark benchmark, PlayerCards::Definition definition);
    // An edit of `opened` (the Benchmark as the editor showed it): what this coach changed
    // goes over the Benchmark as saved now, a clash is asked with `ask`; cancelled, nothing
    // is sent and the call ends cancelled. Settings the same way.
    QCoro::Task<void> saveBenchmarkEdit(PlayerCards::Benchmark opened, PlayerCards::Definition mine, fieldmerge::Asker ask);
    // Moves by `offset` places (clamped); nothing is sent when the place stays.
    QCoro::Task<void> moveBenchmark(PlayerCards::Benchmark benchmark, int offset);
    QCoro::Task<void> overrideBenchmark(PlayerCards::Benchmark benchmark, coding::Patch<double> floor,
                                        coding::Patch<double> teamTarget);
    QCoro::Task<void> loadClubLayers();
    QCoro::Task<void> showClubBenchmark(PlayerCards::TeamClubBenchmarks::Layer layer);
    // Archives: the server takes an inherited benchmark off this team's card only.
    QCoro::Task<void> deleteBenchmark(PlayerCards::Benchmark benchmark);
    QCoro::Task<void> saveSettings(PlayerCards::Settings settings);
    QCoro::Task<void> saveSettingsEdit(PlayerCards::Settings opened, PlayerCards::Settings mine, fieldmerge::Asker ask);
    QCoro::Task<void> uploadCrest(QByteArray image, QString contentType);
    QCoro::Task<void> removeCrest();

signals:
    void benchmarksChanged();
    void catalogChanged();
    void settingsChanged();
    void clubLayersChanged();
    void cardChanged();

private:
    QString benchmarkPath(const QString& benchmarkID) const;
    void replaceBenchmark(const PlayerCards::Benchmark& answer, const QString& id);
    void applyCrest(const PlayerCards::CrestResult& answer);

    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardStore, QList<PlayerCards::Benchmark>, m_benchmarks,
                               &PlayerCardStore::benchmarksChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardStore, QList<PlayerCards::CatalogItem>, m_catalog,
                               &PlayerCardStore::catalogChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardStore, std::optional<PlayerCards::Settings>, m_settings,
                               &PlayerCardStore::settingsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardStore, std::optional<PlayerCards::TeamClubBenchmarks>, m_clubLayers,
                               &PlayerCardStore::clubLayersChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardStore, std::optional<PlayerCards::CardView>, m_card,
                               &PlayerCardStore::cardChanged)
};
