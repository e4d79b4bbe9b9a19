#pragma once
// The event card at the top of an event's screen: when and where, who is going and how
// the team answered, with the viewer's own response controls inside. It loads the
// event's attendees when it appears; the rest comes from what the screen loaded.
#include "design/BCEventCard.h"
#include "records/Event.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class QVBoxLayout;
class ResponseControls;
class ResponseSheetPresenter;

class FeaturedEventView : public QWidget {
    Q_OBJECT
public:
    // `sheets`: the screen's response sheet, which outlives the controls made for each event.
    FeaturedEventView(AppStore& store, Event event, QWidget* parent = nullptr,
                      ResponseSheetPresenter* sheets = nullptr);

    struct Model {
        BCEventSummary summary;
        QStringList participants;
        std::optional<QString> participation;
        std::optional<int> participantTotal;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const Event& event, const QDateTime& now);

    // A refreshed copy of the same event; the card follows it.
    void setEvent(Event event);
    const Event& event() const { return m_event; }
    BCEventCard* card() const { return m_card; }
    ResponseControls* controls() const { return m_controls; }

private:
    void refresh();

    AppStore& m_store;
    Event m_event;
    QVBoxLayout* m_layout = nullptr;
    BCEventCard* m_card = nullptr;
    ResponseSheetPresenter* m_sheets = nullptr;
    ResponseControls* m_controls = nullptr;
    std::optional<Model> m_shown;
    BCViewTasks* m_tasks = nullptr;
};
