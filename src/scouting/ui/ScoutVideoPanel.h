#pragma once
// The video pane of the scouting screen: the match video the scout video model plays
// (or a card inviting the coach to add footage), the transport row with jumps, play,
// speed and the video source, the position row, and the model's failure and notice.
// Its state lives in the model and its player; the pane keeps only the slider drag.
#include "scouting/ui/ScoutVideoModel.h"

#include "base/async/TaskHandle.h"
#include "video/MatchVideoJob.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <map>

class BCButton;
class BCMenuButton;
class QFileDialog;
class QHBoxLayout;
class QLabel;
class ScoutVideoUploadSheet;
class ScoutVideoUploadStatus;
class QSlider;
class QStackedWidget;
class QVBoxLayout;
class TrainingVideoSurface;
class VideoLoadingOverlay;

class ScoutVideoPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array speeds{0.5, 0.75, 1.0, 1.5, 2.0};
    static constexpr auto cardText = "Add the match video to stamp each Touch with its time. Upload it now or later.";

    // `stage` (theater layout) is drawn over the video; the pane takes it.
    ScoutVideoPanel(ScoutVideoModel& video, QString eventID, bool fills = false, QWidget* stage = nullptr,
                    QWidget* parent = nullptr);
    ~ScoutVideoPanel() override;

    // "0.5×", "1×", "1.5×".
    static QString speedText(double speed);

    // The linked local job while it is not ready: its upload strip shows.
    std::optional<MatchVideoJob> pendingJob() const;
    // Starts the file chooser: new footage, or original files for `option` (none: no link).
    void chooseFiles(bool addingFootage, std::optional<ScoutVideoModel::Option> option);
    // The chooser's answer (empty: nothing happens).
    void filesChosen(const QList<QUrl>& files);
    QFileDialog* fileChooser() const { return m_chooser; }
    // Presents the upload sheet for the pending job.
    void nameUpload();
    ScoutVideoUploadSheet* uploadSheet() const { return m_sheet; }
    ScoutVideoUploadStatus* uploadStatus() const { return m_status; }
    bool isModalOpen() const { return m_choosingFiles || m_namingUpload; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void rebuildSourceMenu();
    void rebuildSpeedMenu();
    void arrangeTransport();
    void renderUploadStatus();
    // Reads the event's videos again when one of its uploads ends or goes away.
    void followUploads();
    void reportModal();
    BCButton* jump(double seconds);
    QCoro::Task<void> appear();
    // Follows the match's changes on the realtime channel while shown, per signed-in account.
    void followChanges();

    QPointer<ScoutVideoModel> m_video;
    QString m_eventID;
    bool m_fills;
    bool m_scrubbing = false;
    QStackedWidget* m_area;
    TrainingVideoSurface* m_surface;
    VideoLoadingOverlay* m_overlay;
    QWidget* m_card;
    QLabel* m_cardTitle;
    QLabel* m_cardText;
    QHBoxLayout* m_transport = nullptr;
    QHBoxLayout* m_choices = nullptr;
    BCButton* m_playPause;
    BCMenuButton* m_speed;
    BCMenuButton* m_source;
    QList<BCButton*> m_jumps;
    QWidget* m_positionRow;
    QLabel* m_elapsed;
    QSlider* m_slider;
    QLabel* m_total;
    QLabel* m_failure;
    QLabel* m_availability;
    BCButton* m_retry;
    BCButton* m_addVideo;
    QVBoxLayout* m_statusSlot;
    QPointer<ScoutVideoUploadStatus> m_status;
    QPointer<ScoutVideoUploadSheet> m_sheet;
    QPointer<QFileDialog> m_chooser;
    bool m_menuStale = false;
    bool m_choosingFiles = false;
    bool m_namingUpload = false;
    bool m_addingFootage = false;
    std::optional<ScoutVideoModel::Option> m_originalOption;
    TaskKeeper m_tasks;
    TaskHandle m_appearance;
    TaskHandle m_realtime;
    std::optional<QString> m_realtimeAccount;
    std::map<QUuid, MatchVideoJob::Phase> m_uploadPhases; // this event's jobs, as last seen
    bool m_shown = false;
};
