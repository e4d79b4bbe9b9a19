#include "events/desktop/TrainingPlanner.h"

#include "design/BCButton.h"
#include "planner/desktop/DesktopPlannerView.h"
#include "planner/desktop/DesktopSessionTimeline.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/AppStore.h"
#include "store/TrainingPlannerFactory.h"

#include <QPointer>
#include <QVBoxLayout>

QCoro::Task<void> TrainingPlanner::saveInFlightEnded() { co_return; }

void TrainingPlanner::setLoaded(bool loaded) {
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    emit changed();
}

void TrainingPlanner::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit changed();
}

void TrainingPlanner::setCanManage(bool canManage) {
    if (m_canManage == canManage)
        return;
    m_canManage = canManage;
    emit changed();
}

void TrainingPlanner::setSuspended(bool suspended) {
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    emit changed();
}

void TrainingPlanner::setBlocks(QList<Block> blocks) {
    if (m_blocks == blocks)
        return;
    m_blocks = std::move(blocks);
    emit changed();
}

void TrainingPlanner::setNotSynced(bool notSynced) {
    if (m_notSynced == notSynced)
        return;
    m_notSynced = notSynced;
    emit changed();
}

bool mayPlanTraining(const AppStore& store, const Event& training) {
    const auto team = store.activeTeam();
    return store.bootstrap().has_value() && team && training.teamId == team->id;
}

namespace {

// No planner yet: no plan to read, so a load finds an empty one; a coach may open the
// planner (the placeholder), nothing is ever saved.
class UnavailableTrainingPlanner : public TrainingPlanner {
public:
    UnavailableTrainingPlanner(QString eventID, bool coach) : TrainingPlanner(std::move(eventID)) {
        setCanManage(coach);
    }
    QCoro::Task<void> load() override {
        if (!suspended())
            setLoaded(true);
        co_return;
    }
    QCoro::Task<void> saveNow() override { co_return; }
    void suspend() override { setSuspended(true); }
};

// The trainings screen's view of the planner store: its plan, flags and saves.
class StoreTrainingPlanner : public TrainingPlanner {
public:
    StoreTrainingPlanner(std::shared_ptr<TrainingPlannerStore> store, AppStore& app)
        : TrainingPlanner(store->eventID()), m_store(std::move(store)), m_app(&app) {
        QObject::connect(m_store.get(), &TrainingPlannerStore::changed, this, [this] { mirror(); });
        mirror();
    }
    bool hasPendingAutosave() const override { return m_store->hasPendingAutosave(); }
    void cancelAutosave() override { m_store->cancelAutosave(); }
    bool hasSaveInFlight() const override { return m_store->hasSaveInFlight(); }
    QCoro::Task<void> saveInFlightEnded() override { return m_store->saveInFlightEnded(); }
    QCoro::Task<void> load() override { return m_store->load(); }
    QCoro::Task<void> reload() override { return m_store->reload(); }
    QCoro::Task<void> saveNow() override { return m_store->saveNow(); }
    void suspend() override { m_store->suspend(); }
    const std::shared_ptr<TrainingPlannerStore>& store() const { return m_store; }
    AppStore& app() const { return *m_app; }

private:
    void mirror() {
        QList<Block> blocks;
        // What the server holds: edits waiting to be sent (or for an answer) are the planner's.
        for (const auto& b : m_store->serverBlocks())
            blocks.append(Block{b.id, b.title, b.objective, b.durationMin, b.drillContent.court.mode,
                                b.drillContent.phases.isEmpty() ? std::nullopt
                                                                : std::optional(b.drillContent.phases.first()),
                                b.playerAssignments});
        setBlocks(blocks);
        setNotSynced(m_store->notSynced());
        setError(m_store->error());
        setCanManage(m_store->canManage());
        setSuspended(m_store->suspended());
        setLoaded(m_store->loaded());
    }
    std::shared_ptr<TrainingPlannerStore> m_store;
    AppStore* m_app;
};

} // namespace

PlannerSeam PlannerSeam::planned(std::function<QWidget*(QWidget* parent)> placeholder) {
    PlannerSeam seam = unavailable(std::move(placeholder));
    seam.makeTrainingPlanner = [](AppStore& store, const Event& training) -> std::shared_ptr<TrainingPlanner> {
        auto planner = ::makeTrainingPlanner(store, training);
        if (!planner)
            return nullptr;
        return std::make_shared<StoreTrainingPlanner>(std::move(planner), store);
    };
    // The planner screen: it saves and suspends the store before it leaves.
    seam.plannerView = [fallback = seam.plannerView](std::shared_ptr<TrainingPlanner> planner, const Event& event,
                                                     std::function<void()> leave, QWidget* parent) -> QWidget* {
        const auto* backed = dynamic_cast<const StoreTrainingPlanner*>(planner.get());
        if (!backed)
            return fallback(planner, event, leave, parent);
        return new DesktopPlannerView(backed->app(), backed->store(), event, std::move(leave), parent);
    };
    seam.sessionTimeline = [](const std::shared_ptr<TrainingPlanner>& planner, const QDateTime& start,
                              QWidget* parent) -> QWidget* {
        const auto* backed = dynamic_cast<const StoreTrainingPlanner*>(planner.get());
        return backed ? new DesktopSessionTimeline(backed->store(), start, parent,
                                                             DesktopSessionTimeline::Shows::serverPlan)
                      : nullptr;
    };
    return seam;
}

PlannerSeam PlannerSeam::unavailable(std::function<QWidget*(QWidget* parent)> placeholder) {
    PlannerSeam seam;
    seam.makeTrainingPlanner = [](AppStore& store, const Event& training) -> std::shared_ptr<TrainingPlanner> {
        if (!mayPlanTraining(store, training))
            return nullptr;
        return std::make_shared<UnavailableTrainingPlanner>(training.id, store.isCoach());
    };
    seam.plannerView = [placeholder](std::shared_ptr<TrainingPlanner> planner, const Event&,
                                     std::function<void()> leave, QWidget* parent) -> QWidget* {
        auto* page = new QWidget(parent);
        auto* layout = new QVBoxLayout(page);
        auto* back = new BCButton(QStringLiteral("Back to trainings"), QStringLiteral("chevron.left"), BCButton::Variant::ghost,
                                  BCButton::Size::medium, false, false, {}, page);
        back->setObjectName(QStringLiteral("backToTrainings"));
        QObject::connect(back, &BCButton::clicked, page, [planner, leave] {
            planner->suspend();
            leave();
        });
        layout->addWidget(back, 0, Qt::AlignLeft);
        layout->addWidget(placeholder(page), 1);
        return page;
    };
    return seam;
}
