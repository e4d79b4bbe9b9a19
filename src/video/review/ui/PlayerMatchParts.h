#pragma once
// Small pieces the player match page and its sections share: their texts, progress
// captions, notice cards, retry cards and the keeper of the tasks their buttons start.
#include "design/RecoveryView.h"
#include "scouting/services/RallyCheckVideo.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class BCTextLabel;
class QLayout;
class PlayerMatchStore;
class QWidget;
class TaskKeeper;
class TrainingVideoPlayback;

namespace playermatch {

// A page's own player as the stores drive it (load at a time, play from a time, pause).
class PlaybackVideo : public RallyCheckVideo {
public:
    explicit PlaybackVideo(TrainingVideoPlayback* playback) : m_playback(playback) {}
    QCoro::Task<void> load(QUrl url, double seconds) override;
    void play(double seconds) override;
    void pause() override;

private:
    QPointer<TrainingVideoPlayback> m_playback;
};

// Holds the tasks the page's buttons start until they end.
TaskKeeper& tasks();

// Empties a layout that is built again: its widgets leave the view at once and are
// deleted once control returns to the event loop (one of them may be running a click).
void clear(QLayout* layout);

// A wrapped plain-text label: a row title (subheadline, semibold, "PrimaryText") or a
// secondary text (footnote, "SecondaryText").
BCTextLabel* text(const QString& text, bool title, QWidget* parent = nullptr);
// A footnote in "NotGoing" behind the symbol "exclamationmark.triangle.fill".
QWidget* warning(const QString& text, const QString& objectName);
// An indeterminate progress indicator with its caption.
QWidget* progress(const QString& caption);
// A card with a title and an explanation ("No video yet", "No scouting yet").
QWidget* notice(const QString& objectName, const QString& title, const QString& text);
// The error card whose "Try again" reloads the page's data.
QWidget* recovery(const QString& objectName, const QString& title, const QString& message,
                  QPointer<PlayerMatchStore> match);

} // namespace playermatch
