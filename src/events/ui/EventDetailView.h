#pragma once
// The screen of one event, given only its identifier. It loads the event into the store
// when it appears and draws from the store: a loading line, the failure with a retry, or
// the event with the viewer's answer and its description.
#include "design/BCRender.h"
#include "records/Event.h"
#include "base/async/Cancellation.h"

#include <QCoroTask>

#include <QWidget>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;
class ResponseControls;
namespace eventsui { class RecoveryBlock; }

class EventDetailView : public QWidget {
    Q_OBJECT
public:
    EventDetailView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    struct Model {
        QString title;
        std::optional<Event> event; // the loaded detail's event
        bool training = false;
        std::optional<QString> error;
        std::optional<QString> teamName;
        std::optional<QString> description;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QString& eventID);

    const QString& eventID() const { return m_eventID; }
    // The refresh action: detail, then attendance, then what the event's type needs.
    QCoro::Task<void> refresh();

private:
    void apply(const Model& model);
    QCoro::Task<void> loadOnAppear(CancellationToken token);

    AppStore& m_store;
    QString m_eventID;
    BCViewTasks* m_tasks = nullptr;
    QWidget* m_loading = nullptr;
    eventsui::RecoveryBlock* m_loadError = nullptr;
    eventsui::RecoveryBlock* m_refreshError = nullptr;
    BCTextLabel* m_team = nullptr;
    QWidget* m_card = nullptr;
    BCTextLabel* m_cardTitle = nullptr;
    BCTextLabel* m_cardWhen = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    ResponseControls* m_controls = nullptr;
    QWidget* m_descriptionBlock = nullptr;
    BCTextLabel* m_description = nullptr;
    BCRender<Model> m_render;
};
