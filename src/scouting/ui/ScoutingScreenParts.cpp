/*
 * Supplies the factories from which the scouting screen builds its embedded views, in two sets:
 * labelled placeholders and the working views. The working set starts as a copy of the placeholder
 * set and replaces entries in it, keeping the placeholder video panel as its last resort. Views
 * that can open a dialog of their own are wired to ScoutingModalKey as they are built. The theater
 * stage and its creator share one touch log flag through a pointer, with changes travelling both
 * ways.
 */
#include "scouting/ui/ScoutingScreenParts.h"

#include "scouting/rally/RallyCallField.h"
#include "scouting/rally/RallyCheckStrip.h"
#include "scouting/rally/RallyWinnerPrompt.h"
#include "scouting/rally/ScoutTheaterStage.h"
#include "scouting/rally/ScoutTheaterView.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/rally/ScoutVoiceStrip.h"
#include "scouting/ui/ScoutDraftLineupSheet.h"
#include "scouting/ui/ScoutingModalKey.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/ui/ScoutingVideo.h"
#include "scouting/ui/ScoutingScreen.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "scouting/ui/ScoutVideoPanel.h"

#include <QLabel>
#include <QPropertyNotifier>
#include <QVBoxLayout>

namespace {

// A view's own modal, as it announces it, becomes its mark for the screen.
template <typename View>
View* screenPartReportingModal(View* view) {
    // The view is also the connection's context object, so the captured pointer is not used after
    // the view is destroyed. View must declare a modalOpenChanged(bool) signal.
    QObject::connect(view, &View::modalOpenChanged, view, [view](bool open) { ScoutingModalKey::report(view, open); });
    return view;
}

// Keeps the stage's touch log button in step with the screen's flag for as long as the stage lives.
class ScreenPartsTouchLogFollower : public QObject {
public:
    // Being a child of the stage, the follower is deleted with it, so nobody has to keep or free
    // the pointer.
    ScreenPartsTouchLogFollower(ScoutTheaterStage* stage, QProperty<bool>* flag) : QObject(stage) {
        // addNotifier runs the callback on later changes only, not on registration. The stage
        // therefore has to receive the flag's starting value through its constructor.
        m_notifier = flag->addNotifier([stage, flag] { stage->setTouchLogShown(flag->value()); });
    }

private:
    // Destroying the notifier ends the subscription, so it has to be a member; as a local it would
    // stop following at once.
    QPropertyNotifier m_notifier;
};

} // namespace

ScoutingPartPlaceholder::ScoutingPartPlaceholder(const QString& identifier, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(identifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(makeScoutLabel(title, [] { return BC::font(BC::TextStyle::footnote, QFont::Medium); },
                                     BC::Assets::secondaryText, this),
                      0, Qt::AlignCenter);
}

void ScoutingPartPlaceholder::setModalOpen(bool open) {
    // Sends the same mark as the working views, so the modal state can be driven without a real
    // dialog.
    ScoutingModalKey::report(this, open);
}

ScoutingScreenParts ScoutingScreenParts::placeholders() {
    ScoutingScreenParts parts;
    parts.touchLog = [](ScoutingWorkspace&) -> QWidget* {
        auto* w = new ScoutingPartPlaceholder(QStringLiteral("scoutTouchLogPart"), QStringLiteral("Touch log"));
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return w;
    };
    // The title is fixed at creation: rally number 7 reads "Rally 7 to check".
    parts.rallyCheckStrip = [](ScoutingWorkspace&, const ScoutingWorkspace::RallyCheck& rally) -> QWidget* {
        return new ScoutingPartPlaceholder(QStringLiteral("scoutRallyCheckPart"),
                                           QStringLiteral("Rally ") + QString::number(rally.rallyNumber) +
                                               QStringLiteral(" to check"));
    };
    parts.voiceStrip = [](VoiceInput&, std::function<void()>) -> QWidget* {
        return new ScoutingPartPlaceholder(QStringLiteral("scoutVoicePart"), QStringLiteral("Voice"));
    };
    parts.winnerPrompt = [](ScoutingWorkspace&, const ScoutingWorkspace::WinnerQuestion& q) -> QWidget* {
        return new ScoutingPartPlaceholder(QStringLiteral("scoutWinnerPart"), q.message());
    };
    parts.rallyCallField = [](ScoutingWorkspace&) -> QWidget* {
        return new ScoutingPartPlaceholder(QStringLiteral("scoutRallyCallPart"), QStringLiteral("Rally Call"));
    };
    parts.theaterStage = [](ScoutingWorkspace&, VoiceInput&, QProperty<bool>*, std::function<void()>) -> QWidget* {
        return new ScoutingPartPlaceholder(QStringLiteral("scoutTheaterPart"), QStringLiteral("Theater"));
    };
    // A filling panel may shrink to nothing and takes the spare height; otherwise it keeps at
    // least 240 pixels. A given stage goes below the title and from then on belongs to the panel;
    // null is allowed.
    parts.videoPanel = [](ScoutingVideo&, const QString&, bool fills, QWidget* stage) -> QWidget* {
        auto* panel = new ScoutingPartPlaceholder(QStringLiteral("scoutVideoPart"), QStringLiteral("Match video"));
        panel->setSizePolicy(QSizePolicy::Expanding, fills ? QSizePolicy::Expanding : QSizePolicy::Preferred);
        panel->setMinimumHeight(fills ? 0 : 240);
        if (stage) {
            stage->setParent(panel);
            panel->layout()->addWidget(stage);
        }
        return panel;
    };
    parts.video = [](QObject* parent) -> ScoutingVideo* { return new UnloadedScoutingVideo(parent); };
    return parts;
}

ScoutingScreenParts ScoutingScreenParts::standard() {
    // Starting from the placeholders keeps an entry usable even where nothing below replaces it.
    ScoutingScreenParts parts = placeholders();
    parts.touchLog = [](ScoutingWorkspace& ws) -> QWidget* {
        auto* log = screenPartReportingModal(new ScoutTouchLog(ws));
        log->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return log;
    };
    parts.rallyCheckStrip = [](ScoutingWorkspace& ws, const ScoutingWorkspace::RallyCheck& rally) -> QWidget* {
        auto* strip = screenPartReportingModal(new RallyCheckStrip(ws, rally));
        strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Captures nothing: the sheet is made for the rally passed at the call, which may differ
        // from the one the strip was created with.
        strip->makeLineupSheet = [](ScoutingWorkspace& w, const ScoutingWorkspace::RallyCheck& r,
                                    QWidget* parent) -> QWidget* {
            auto* sheet = new ScoutDraftLineupSheet(w, r, parent);
            // Gone once closed, so the strip can open it again.
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            return sheet;
        };
        return strip;
    };
    // Changes the rally in the existing strip instead of building a new one. Any other widget,
    // such as a placeholder, fails the cast and is left alone. The placeholder set does not assign
    // this entry.
    parts.updateRallyCheckStrip = [](QWidget* strip, const ScoutingWorkspace::RallyCheck& rally) {
        if (auto* s = qobject_cast<RallyCheckStrip*>(strip))
            s->setRally(rally);
    };
    parts.voiceStrip = [](VoiceInput& voice, std::function<void()> turnOn) -> QWidget* {
        return new ScoutVoiceStrip(&voice, std::move(turnOn));
    };
    parts.winnerPrompt = [](ScoutingWorkspace& ws, const ScoutingWorkspace::WinnerQuestion& q) -> QWidget* {
        return new RallyWinnerPrompt(ws, q);
    };
    parts.rallyCallField = [](ScoutingWorkspace& ws) -> QWidget* {
        return screenPartReportingModal(new RallyCallField(ws));
    };
    parts.theaterStage = [](ScoutingWorkspace& ws, VoiceInput& voice, QProperty<bool>* touchLog,
                            std::function<void()> turnOnVoice) -> QWidget* {
        // The flag is read once here for the initial state; a null flag counts as false.
        auto* stage = screenPartReportingModal(
            new ScoutTheaterStage(ws, &voice, touchLog && touchLog->value(), std::move(turnOnVoice)));
        if (touchLog) {
            // The stage can only ask for the log to be shown. Setting the flag then reaches the
            // stage again through the follower, and setting true when it is already true notifies
            // nobody. The flag must outlive the stage, since both connections hold its bare
            // address.
            QObject::connect(stage, &ScoutTheaterStage::touchLogRequested, stage, [touchLog] { touchLog->setValue(true); });
            new ScreenPartsTouchLogFollower(stage, touchLog);
        }
        return stage;
    };
    // The match video beside the scout: the scout video model and its pane.
    parts.video = [](QObject* parent) -> ScoutingVideo* {
        // The store is read from the parent during this call, so a screen must have its
        // environment set before it asks for its video. Any other parent gives a model with a null
        // store.
        auto* screen = qobject_cast<ScoutingScreen*>(parent);
        return new ScoutVideoModel(screen ? screen->store() : nullptr, parent);
    };
    // Theater mode: the window-filling picture with the stage over it.
    auto panel = parts.videoPanel;
    // Captures a copy of the placeholder factory taken before this assignment. Calling
    // parts.videoPanel from inside would not reach the placeholder any more.
    parts.videoPanel = [panel](ScoutingVideo& video, const QString& eventID, bool fills, QWidget* stage) -> QWidget* {
        // Needs both conditions: a filling panel without a ScoutTheaterStage falls through to the
        // cases below. This must come first, because the next test would also accept a filling
        // panel.
        if (auto* theaterStage = qobject_cast<ScoutTheaterStage*>(stage); fills && theaterStage)
            return new ScoutTheaterView(video.theaterSource(), theaterStage);
        if (auto* model = qobject_cast<ScoutVideoModel*>(&video))
            return new ScoutVideoPanel(*model, eventID, fills, stage);
        // Reached when the video is not a ScoutVideoModel, for instance when a caller replaced the
        // video factory but kept this one.
        return panel(video, eventID, fills, stage);
    };
    return parts;
}
