#pragma once
// One training attempt under review: its movie on the video surface with a position
// slider, one circle drawn on the paused picture (shown again for three seconds of
// playback from its moment), the title and note edited in the review tools, a copy
// saved to the Videos folder, and deletion. All of it goes through the local video
// library under the coach's grant; access is confirmed again every 10 seconds and when
// the window becomes active, and the screen locks for good once it is not.
#include "base/async/TaskHandle.h"
#include "base/async/TaskKeeper.h"
#include "video/LocalVideoDraft.h"
#include "video/LocalVideoGrant.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AppStore;
class BCButton;
class BCTextLabel;
class PlaybackEngine;
class QMessageBox;
class QSlider;
class QStackedWidget;
class TrainingVideoPlayback;
class TrainingVideoReviewArea;
class TrainingVideoToolsPopover;

class TrainingVideoReviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr auto untitled = "Training attempt";
    static constexpr double circleShownSeconds = 3;
    static constexpr double handMinRadius = 0.035;
    static constexpr double handMaxRadius = 0.45;

    TrainingVideoReviewView(AppStore& store, LocalVideoGrant grant, LocalVideoDraft draft,
                            std::function<void()> onUpdate, QWidget* parent = nullptr,
                            PlaybackEngine* engine = nullptr);
    ~TrainingVideoReviewView() override;

    // --- Pure parts ---------------------------------------------------------------------
    // The picture fitted and centred in an area of `size` for a width/height ratio.
    static QRectF pictureRect(QSizeF size, double aspectRatio);
    // The circle a drag from `start` to `current` draws over `picture` at `time`.
    static std::optional<LocalVideoDraft::Circle> circleFor(QPointF start, QPointF current, QRectF picture, double time);
    // Whether a saved circle shows at player time `t`.
    static bool showsCircle(const LocalVideoDraft::Circle& circle, double t);

    // --- State ---------------------------------------------------------------------------
    TrainingVideoPlayback& playback() const { return *m_playback; }
    const LocalVideoDraft& draft() const { return m_draft; }
    const QString& titleText() const { return m_title; }
    const QString& noteText() const { return m_note; }
    std::optional<LocalVideoDraft::Circle> shownCircle() const;
    const std::optional<LocalVideoDraft::Circle>& pendingCircle() const { return m_pendingCircle; }
    const std::optional<QString>& error() const { return m_error; }
    bool locked() const { return m_locked; }
    bool marking() const { return m_marking; }
    bool needsRetry() const { return m_needsRetry; }
    bool exporting() const { return m_exporting; }
    bool exported() const { return m_exported; }
    bool deleted() const { return m_deleted; }
    bool showingDetails() const;
    QString navigationTitle() const;
    TrainingVideoToolsPopover* tools() const { return m_tools; }
    QMessageBox* saveErrorAlert() const { return m_saveAlert; }
    TrainingVideoReviewArea* videoArea() const { return m_area; }

    // --- Operations ---------------------------------------------------------------------
    QCoro::Task<void> loadVideo();
    QCoro::Task<void> checkAccess();
    void commitEdits();
    void saveDraft();
    QCoro::Task<void> exportCopy();
    void deleteRecording();
    void setTitleText(const QString& title) { m_title = title; }
    void setNoteText(const QString& note) { m_note = note; }
    void showTools();
    void closeTools();
    void updatePendingCircle(QPointF start, QPointF current, QRectF picture);
    void finishCircle(QPointF start, QPointF current, QRectF picture);
    void cancelCircle();
    // The window's state: active checks access, background commits and pauses.
    void sceneChanged(Qt::ApplicationState state);

    // Replaceable: the waits between access checks, and where a copy is saved (the
    // Videos folder by default; returns the new file or throws).
    std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)> sleep;
    std::function<QCoro::Task<QString>(QString movie)> saveToVideos;
    static QCoro::Task<QString> copyToVideosFolder(QString movie);

Q_SIGNALS:
    void dismissed();
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    QCoro::Task<void> save(LocalVideoDraft draft);
    QCoro::Task<void> commit();
    QCoro::Task<void> leaveTools(bool drawing);
    QCoro::Task<void> removeRecording();
    void raiseSaveError();
    QCoro::Task<void> watchAccess(CancellationToken cancel);
    void markChanged();

    AppStore& m_store;
    LocalVideoGrant m_grant;
    LocalVideoDraft m_draft;
    std::function<void()> m_onUpdate;
    TrainingVideoPlayback* m_playback;
    QString m_title;
    QString m_note;
    bool m_scrubbing = false;
    bool m_deleted = false;
    bool m_marking = false;
    std::optional<QPointF> m_circleStart;
    std::optional<LocalVideoDraft::Circle> m_pendingCircle;
    std::optional<QString> m_error;
    bool m_exporting = false;
    bool m_locked = false;
    bool m_exported = false;
    bool m_needsRetry = false;
    bool m_shown = false;

    QStackedWidget* m_pages;
    BCTextLabel* m_unavailableText;
    TrainingVideoReviewArea* m_area;
    QSlider* m_slider;
    BCButton* m_toolsButton;
    BCButton* m_cancelCircle;
    QPointer<TrainingVideoToolsPopover> m_tools;
    QPointer<QMessageBox> m_saveAlert;
    TaskHandle m_loading;
    TaskHandle m_watching;
    TaskKeeper m_tasks;
    QMetaObject::Connection m_sceneConnection;
};

// The picture of the review, its play button, the circle and the drawing layer.
class TrainingVideoReviewArea : public QWidget {
    Q_OBJECT
public:
    explicit TrainingVideoReviewArea(TrainingVideoReviewView& view, QWidget* parent = nullptr);
    QRectF picture() const;
    QWidget* surface() const { return m_surface; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

public:
    void relayout();

private:
    TrainingVideoReviewView& m_view;
    QWidget* m_surface;
    QWidget* m_layer;
    std::optional<QPointF> m_dragStart;
    friend class TrainingVideoReviewLayer;
};
