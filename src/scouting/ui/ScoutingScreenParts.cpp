#include "scouting/ui/ScoutingScreenParts.h"

#include "scouting/ui/ScoutingModalKey.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/ui/ScoutingVideo.h"

#include <QLabel>
#include <QVBoxLayout>

ScoutingPartPlaceholder::ScoutingPartPlaceholder(const QString& identifier, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(identifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(makeScoutLabel(title, BC::font(BC::TextStyle::footnote, QFont::Medium),
                                     BC::Assets::secondaryText, this),
                      0, Qt::AlignCenter);
}

void ScoutingPartPlaceholder::setModalOpen(bool open) {
    ScoutingModalKey::report(this, open);
}

ScoutingScreenParts ScoutingScreenParts::placeholders() {
    ScoutingScreenParts parts;
    parts.touchLog = [](ScoutingWorkspace&) -> QWidget* {
        auto* w = new ScoutingPartPlaceholder(QStringLiteral("scoutTouchLogPart"), QStringLiteral("Touch log"));
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return w;
    };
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
