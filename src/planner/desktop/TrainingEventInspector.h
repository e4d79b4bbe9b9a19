#pragma once
// The training's details in the workspace's inspector: title, date, place, team and
// description, the viewer's own answer, and the ways on to the attendance list, Team
// Points and the recording of training videos. It keeps no state of its own.
#include "records/Event.h"
#include "video/LocalVideoGrant.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCViewTasks;
class CancellationToken;
class QPushButton;
class QVBoxLayout;

class TrainingEventInspector : public QWidget {
    Q_OBJECT
public:
    enum class Link { attendance, pointAwards, trainingVideo };
    // Opens a link's screen in the navigation around the workspace; the application installs it.
    using LinkOpener = std::function<void(QWidget* from, AppStore& app, Link link, const Event& event,
                                          const std::optional<LocalVideoGrant>& grant)>;
    static void setLinkOpener(LinkOpener opener);
    static void openLink(QWidget* from, AppStore& app, Link link, const Event& event,
                         const std::optional<LocalVideoGrant>& grant);

    TrainingEventInspector(AppStore& app, Event event, QWidget* parent = nullptr);

    // The first fresh grant of the signed-in account for this training in the active team,
    // offered only to an active "COACH" member of that team.
    static std::optional<LocalVideoGrant> videoGrant(const AppStore& app, const Event& event,
                                                     const QList<LocalVideoGrant>& grants);
    const std::optional<LocalVideoGrant>& shownGrant() const { return m_grant; }

private:
    static QCoro::Task<void> loadGrants(QPointer<TrainingEventInspector> self, AppStore* app, CancellationToken token);
    void scheduleRender();
    void render();

    AppStore& m_app;
    const Event m_event;
    QList<LocalVideoGrant> m_grants;
    std::optional<LocalVideoGrant> m_grant;
    bool m_renderQueued = false;
    BCViewTasks* m_tasks = nullptr;
    QPushButton* m_attendance = nullptr;
    QPushButton* m_points = nullptr;
    QPushButton* m_video = nullptr;
};
