#pragma once
// The drill library of one team while the library screen shows it: the team's drill
// categories, the library drills and the players attending the training being planned,
// the catalogue settings and the selected drill, and the operations that change the
// library on the server. Main thread only; one store per screen and team scope, held by
// a shared_ptr.
#include "planner/data/DrillCatalog.h"
#include "records/Event.h"

#include <QObject>
#include <QProperty>
#include <QUuid>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class MobileAPI;
class TrainingPlannerStore;

// The training the library plans for: the earliest upcoming training (true), else the
// latest past one (false); on equal dates the one listed first.
std::optional<std::pair<Event, bool>> trainingForPlanning(const QList<Event>& upcoming, const QList<Event>& past);

class DrillLibraryStore : public QObject, public std::enable_shared_from_this<DrillLibraryStore> {
    Q_OBJECT
public:
    using Training = std::optional<std::pair<Event, bool>>;

    // The api must outlive the store; `onSessionExpired` runs on the main thread.
    static std::shared_ptr<DrillLibraryStore> make(MobileAPI* api, QString teamID,
                                                   std::function<void()> onSessionExpired);

    const QString& teamID() const { return m_teamID; }
    QUuid generation() const { return m_generation; }
    std::optional<Event> event() const { return m_event.value(); }
    bool upcoming() const { return m_upcoming.value(); }
    QList<PlannerContracts::LibraryDrill> drills() const { return m_drills.value(); }
    QList<PlannerContracts::DrillCategory> categories() const { return m_categories.value(); }
    QList<PlannerContracts::Participant> participants() const { return m_participants.value(); }
    bool loading() const { return m_loading.value(); }
    bool loaded() const { return m_loaded.value(); }
    std::optional<QString> error() const { return m_error.value(); }
    std::optional<QString> operationError() const { return m_operationError.value(); }
    DrillCatalog catalog() const { return m_catalog.value(); }
    void setCatalog(DrillCatalog catalog) { m_catalog = std::move(catalog); }
    std::optional<QString> selectedDrillID() const { return m_selectedDrillID.value(); }
    void setSelectedDrillID(std::optional<QString> id) { m_selectedDrillID = std::move(id); }

    // "events/<id>/training-plan"; none without a training. Throws
    // APIError::invalidResponse for an identifier that can't be a path segment.
    std::optional<QString> planPath() const;
    QList<PlannerContracts::LibraryDrill> visibleDrills() const;
    // For each source, how many of the drills it admits: counted once per list of drills, not
    // at every look (the catalogue's source rows ask whenever anything changes).
    QMap<LibrarySource, int> sourceCounts() const;
    std::optional<PlannerContracts::LibraryDrill> selectedDrill() const;

    // Loads the library for the training, or empties it without one. Never throws.
    QCoro::Task<void> load(Training training);
    // The text shown for a failure; an expired session also ends the session.
    QString message(std::exception_ptr failure);

    // --- Categories and saved drills ---------------------------------------------------
    QCoro::Task<std::optional<PlannerContracts::DrillCategory>> createCategory(QString label);
    QCoro::Task<bool> renameCategory(QString id, QString label);
    QCoro::Task<bool> deleteCategory(QString id);
    QCoro::Task<bool> setCategories(QString drillID, QList<QString> categoryIDs);
    QCoro::Task<bool> deleteDrill(QString id);
    // Adds the drill to the planner's training, saves the plan and lets the planner rest.
    QCoro::Task<bool> addToTraining(QString drillID, std::shared_ptr<TrainingPlannerStore> planner);

signals:
    void changed();

private:
    DrillLibraryStore(MobileAPI* api, QString teamID, std::function<void()> onSessionExpired);
    static QCoro::Task<void> runLoad(std::shared_ptr<DrillLibraryStore> self, QUuid token, QString path);
    // Sends one library change; its answer's bytes, or none after a failure (then shown).
    QCoro::Task<std::optional<QByteArray>> change(QString path, QString method, std::optional<QByteArray> body);
    void reviseSelection();
    // The path of an operation on one item, or none (the failure shown) for an identifier
    // that can't be a path segment.
    std::optional<QString> operationPath(const QString& prefix, const QString& id);

    MobileAPI* const m_api;
    const QString m_teamID;
    const std::function<void()> m_onSessionExpired;
    QUuid m_generation = QUuid::createUuid();
    // The drills' filter texts, orders and source counts, made again when the drills change.
    const DrillCatalogIndex& index() const;
    mutable DrillCatalogIndex m_index;

    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, std::optional<Event>, m_event, &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DrillLibraryStore, bool, m_upcoming, false, &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, QList<PlannerContracts::LibraryDrill>, m_drills,
                               &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, QList<PlannerContracts::DrillCategory>, m_categories,
                               &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, QList<PlannerContracts::Participant>, m_participants,
                               &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DrillLibraryStore, bool, m_loading, false, &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DrillLibraryStore, bool, m_loaded, false, &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, std::optional<QString>, m_error, &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, std::optional<QString>, m_operationError,
                               &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, DrillCatalog, m_catalog, &DrillLibraryStore::changed)
    Q_OBJECT_BINDABLE_PROPERTY(DrillLibraryStore, std::optional<QString>, m_selectedDrillID,
                               &DrillLibraryStore::changed)
};
