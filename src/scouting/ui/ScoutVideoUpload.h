#pragma once
// The upload of footage that so far lives only on this computer, beside a scout: a
// strip that says where the footage's match video job stands and offers the one next
// step, and the sheet that names the camera, picks the review copy's quality and
// starts preparing and uploading. All work is the match video store's; both views
// redraw from the job values it publishes.
#include "base/async/TaskKeeper.h"
#include "design/BCSheet.h"
#include "video/MatchVideoJob.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AppStore;
class BCButton;
class BCFieldMessage;
class BCSegmentedControl;
class BCSymbolLabel;
class BCTextLabel;
class QLineEdit;

class ScoutVideoUploadStatus : public QWidget {
    Q_OBJECT
public:
    // `naming` asks the pane to present the upload sheet for the job.
    ScoutVideoUploadStatus(AppStore& store, MatchVideoJob job, std::function<void()> naming,
                           QWidget* parent = nullptr);

    void setJob(MatchVideoJob job);
    const MatchVideoJob& job() const { return m_job; }

    // --- Texts, from the job alone ------------------------------------------------
    static QString symbol(const MatchVideoJob& job);
    static QString title(const MatchVideoJob& job);
    static std::optional<QString> subtitle(const MatchVideoJob& job);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    AppStore& m_store;
    MatchVideoJob m_job;
    std::function<void()> m_naming;
    BCSymbolLabel* m_symbol;
    BCTextLabel* m_title;
    BCTextLabel* m_subtitle;
    BCButton* m_upload;
    BCButton* m_pause;
    BCButton* m_resume;
    BCButton* m_retry;
};

class ScoutVideoUploadSheet : public BCSheet {
    Q_OBJECT
public:
    ScoutVideoUploadSheet(AppStore& store, MatchVideoJob job, QWidget* parent = nullptr);

    QLineEdit* cameraField() const { return m_camera; }
    BCSegmentedControl* qualityPicker() const { return m_quality; }
    bool starting() const { return m_starting; }
    const std::optional<QString>& failure() const { return m_failure; }
    // The camera label may start the upload: not empty once spaces and tabs are trimmed.
    static bool canUpload(const QString& label);

    // "Upload": starts the store's work; the sheet closes when the store has taken it.
    void upload();
    // Where the start runs: it goes on after the sheet closes ("Later" while checking)
    // as long as this keeper lives. The sheet's own by default.
    void setTaskKeeper(TaskKeeper* keeper) { m_keeper = keeper; }

private:
    void render();
    static QCoro::Task<void> start(QPointer<ScoutVideoUploadSheet> sheet, AppStore* store, MatchVideoJob job,
                                   QString label, ReviewCopyQuality quality);

    AppStore& m_store;
    MatchVideoJob m_job;
    QLineEdit* m_camera;
    BCFieldMessage* m_cameraRefusal;
    BCSegmentedControl* m_quality;
    BCTextLabel* m_checking;
    BCTextLabel* m_failureLabel;
    bool m_starting = false;
    std::optional<QString> m_failure;
    TaskKeeper m_tasks;
    TaskKeeper* m_keeper = &m_tasks;
};
