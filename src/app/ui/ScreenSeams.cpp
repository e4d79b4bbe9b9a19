/*
 * Plugs concrete screens and the review player into static hooks that other areas call when they
 * need them. The installers only store callables, so no screen or player is built until a hook is
 * used. Two installers depend on the signed-in store and capture a guarded pointer to it. The
 * third captures nothing: its callables get the store as an argument, or need only the widget from
 * which navigation starts.
 */
#include "app/ui/ScreenSeams.h"

#include "club/guests/GuestRanksView.h"
#include "design/views/TeamContextView.h"
#include "app/ui/AppStack.h"
#include "events/desktop/MatchRatingSeam.h"
#include "events/ui/EventDetailView.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/MatchRatingSheet.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "planner/desktop/DesktopPlannerView.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/desktop/TrainingEventInspector.h"
#include "reports/ui/ReportTouchesSheet.h"
#include "store/AppStore.h"
#include "video/review/ui/ReviewResultRow.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/ui/TrainingVideoEventView.h"

#include <QPointer>

namespace {

// The rallies of a report number play in the review video.
class ReviewTouchesVideo : public TouchesVideo {
public:
    // Each adapter creates its own player, so two touches sheets do not share playback state
    // through this class.
    explicit ReviewTouchesVideo(AppStore* store) : m_video(std::make_unique<ReviewVideo>(store)) {}
    // The surface is handed the player by reference; ownership of the player stays with this
    // adapter.
    QWidget* surface(QWidget* parent) override { return new ReviewVideoSurface(*m_video, parent); }
    QCoro::Task<void> show(ReviewResult result) override { return m_video->play(std::move(result), false); }
    void stop() override { m_video->stop(); }
    QWidget* row(const ReviewResult& result, bool showsMatch, QWidget* parent) override {
        auto* row = new ReviewResultRow(result, false, false, std::nullopt, showsMatch, parent);
        // The result's key makes the row findable by name: key "r7" gives "reportTouchesRow-r7".
        row->setObjectName(QStringLiteral("reportTouchesRow-") + result.key);
        return row;
    }

private:
    std::unique_ptr<ReviewVideo> m_video;
};

} // namespace

void installReviewVideoSeam(AppStore* store) {
    if (!store) {
        // An empty factory replaces the stored callable, and with it the captured store pointer.
        TouchesVideo::setFactory({});
        return;
    }
    QPointer<AppStore> shown(store);
    // The guarded pointer is read at each call, not at installation. It turns null when the store
    // is destroyed, so the stored callable never keeps a stale address.
    TouchesVideo::setFactory([shown]() -> std::unique_ptr<TouchesVideo> {
        return std::make_unique<ReviewTouchesVideo>(shown.data());
    });
}

void installGuestRanksSeam(AppStore* store) {
    if (!store) {
        TeamContextView::setGuestRanksFactory({});
        return;
    }
    QPointer<AppStore> shown(store);
    TeamContextView::setGuestRanksFactory([shown](std::optional<QString> teamID) -> QWidget* {
        // The factory may outlive the store. The dereference below needs this test, and callers
        // must accept null as "no view".
        if (!shown)
            return nullptr;
        // No parent is passed, so the caller has to place the view in a widget or delete it.
        return new GuestRanksView(*shown, std::move(teamID));
    });
}

void installScreenSeams() {
    MatchPlanEntry::setStartSheetBuilder([](AppStore& store, const QString& eventID, QWidget* parent) -> QDialog* {
        return new StartMatchPlanSheet(store, eventID, parent);
    });
    desktopevents::setRatingSheetBuilder([](AppStore& store, const QString& eventID, QWidget* parent) -> QDialog* {
        return new MatchRatingSheet(store, eventID, {}, parent);
    });
    // Only the event id travels with the destination; `from` tells the stack where to open it.
    DesktopTrainingWorkspace::setPointAwardsOpener([](QWidget* from, const QString& eventID) {
        AppStack::openDestination(from, Destination::withID(Destination::Case::pointAwards, eventID));
    });
    TrainingEventInspector::setLinkOpener([](QWidget* from, AppStore& store, TrainingEventInspector::Link link,
                                             const Event& event, const std::optional<LocalVideoGrant>& grant) {
        // Attendance and point awards are reached by event id alone. The training video is built
        // here because it also needs the store and a grant. There is no default branch, so a link
        // without a case opens nothing.
        switch (link) {
        case TrainingEventInspector::Link::attendance:
            AppStack::openDestination(from, Destination::withID(Destination::Case::attendance, event.id));
            break;
        case TrainingEventInspector::Link::pointAwards:
            AppStack::openDestination(from, Destination::withID(Destination::Case::pointAwards, event.id));
            break;
        case TrainingEventInspector::Link::trainingVideo:
            // Without a grant this link does nothing; the test also protects the dereference that
            // follows.
            if (grant)
                AppStack::openScreen(from, new TrainingVideoEventView(store, *grant));
            break;
        }
    });
    EventDetailView::setPlanPreviewBuilder([](AppStore& store, const Event& event, QWidget* parent) -> QWidget* {
        return new TrainingPlanPreview(store, event, parent);
    });
}
