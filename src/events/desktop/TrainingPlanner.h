#pragma once
// The plan store of one training as the trainings screen and its preview see it, and the
// seam through which the screen gets one and the full planner for it. The planner area
// fills the seam with its own store and screens; until then the shell's default gives a
// plan store that holds no plan and opens the shell's placeholder.
#include "planner/data/TrainingPlan.h"
#include "planner/diagram/DrillContent.h"
#include "records/Event.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class QWidget;

class TrainingPlanner : public QObject {
    Q_OBJECT
public:
    struct Block {
        QString id;
        std::optional<QString> title;
        std::optional<QString> objective;
        std::optional<qint64> durationMin;
        // The court of the block's diagram: "HALF" or "FULL".
        QString courtMode = QStringLiteral("HALF");
        // The diagram's first phase (none without phases), drawn on the block's card as
        // the planner's thumbnails draw it.
        std::optional<DrillContent::Phase> firstPhase;
        // Who is cast on the drill's slots: a slot nobody is cast on shows as open.
        QList<TrainingBlock::Assignment> assignments;
        bool operator==(const Block&) const = default;
    };

    explicit TrainingPlanner(QString eventID, QObject* parent = nullptr)
        : QObject(parent), m_eventID(std::move(eventID)) {}

    const QString& eventID() const { return m_eventID; }
    bool loaded() const { return m_loaded; }
    std::optional<QString> error() const { return m_error; }
    bool canManage() const { return m_canManage; }
    bool suspended() const { return m_suspended; }
    // The plan as the server holds it: while edits made here wait to be sent (notSynced), they
    // are not in it.
    const QList<Block>& blocks() const { return m_blocks; }
    bool notSynced() const { return m_notSynced; }

    // The pending debounced autosave, and cancelling it.
    virtual bool hasPendingAutosave() const { return false; }
    virtual void cancelAutosave() {}
    // The save being sent, if any, and waiting for it to end.
    virtual bool hasSaveInFlight() const { return false; }
    virtual QCoro::Task<void> saveInFlightEnded();
    // Reads the plan (nothing while loading, once loaded or suspended). Never throws.
    virtual QCoro::Task<void> load() = 0;
    // Reads the plan again for the window's Refresh, keeping unsaved edits. Never throws.
    virtual QCoro::Task<void> reload() { return load(); }
    // Sends unsaved edits now, when there are any and nothing else stops it. Never throws.
    virtual QCoro::Task<void> saveNow() = 0;
    // Stops the store: running saves are ignored and the draft is kept on the device.
    virtual void suspend() = 0;

signals:
    void changed();

protected:
    void setLoaded(bool loaded);
    void setError(std::optional<QString> error);
    void setCanManage(bool canManage);
    void setSuspended(bool suspended);
    void setBlocks(QList<Block> blocks);
    void setNotSynced(bool notSynced);

private:
    QString m_eventID;
    bool m_loaded = false;
    std::optional<QString> m_error;
    bool m_canManage = false;
    bool m_suspended = false;
    bool m_notSynced = false;
    QList<Block> m_blocks;
};

struct PlannerSeam {
    // A new plan store for the training; none when the store has no account or the
    // training belongs to another team than the active one. Loads nothing.
    std::function<std::shared_ptr<TrainingPlanner>(AppStore&, const Event&)> makeTrainingPlanner;
    // The full planner of the training. `leave` goes back to the trainings list; the
    // planner suspends its store before it leaves.
    std::function<QWidget*(std::shared_ptr<TrainingPlanner>, const Event&, std::function<void()> leave, QWidget* parent)>
        plannerView;
    // The plan on a time line in the training's preview; none: the preview draws its own.
    std::function<QWidget*(const std::shared_ptr<TrainingPlanner>&, const QDateTime& start, QWidget* parent)>
        sessionTimeline;

    // Until the planner exists: a plan store without a plan, and a planner that is the
    // shell's placeholder (made by `placeholder`) under a way back to the list.
    static PlannerSeam unavailable(std::function<QWidget*(QWidget* parent)> placeholder);
    // The real plan store of the training (through AppStore::makeTrainingPlanner) and the
    // planner screen over it; the placeholder only for a planner without that store.
    static PlannerSeam planned(std::function<QWidget*(QWidget* parent)> placeholder);
};

// Whether the store may make a plan store for the training now.
bool mayPlanTraining(const AppStore& store, const Event& training);
