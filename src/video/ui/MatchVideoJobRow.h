#pragma once
// One match video job as a card: the camera, what the job is doing and how far it is,
// the time left, what went wrong, and the actions its phase allows. Every action is
// an operation of the match video store; the row redraws from the job it is given.
#include "base/async/TaskKeeper.h"
#include "video/MatchVideoJob.h"
#include "video/ProgressPace.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppStore;
class BCButton;
class BCProgressBar;
class QHBoxLayout;
class BCTextLabel;


class MatchVideoJobRow : public QWidget {
    Q_OBJECT
public:
    MatchVideoJobRow(AppStore& store, MatchVideoJob job, QWidget* parent = nullptr);

    // The caller passes each new value of the job.
    void setJob(MatchVideoJob job);
    const MatchVideoJob& job() const { return m_job; }
    const ProgressPace& pace() const { return m_pace; }
    const std::optional<QString>& failure() const { return m_failure; }
    // The open deletion confirmation, if any (tests press its buttons).
    QMessageBox* deleteConfirmation() const { return m_confirmation; }
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // --- Texts, from the job alone ----------------------------------------------------
    static double progress(const MatchVideoJob& job);
    static QString percentText(double fraction);
    static QString title(const MatchVideoJob& job);
    static QString detail(const MatchVideoJob& job);
    static QString stepText(const MatchVideoJob& job);
    static QString deleteMessage(const MatchVideoJob& job);
    // An error's own description, for the actions that show it without reporting it.
    static QString errorDescription(const std::exception_ptr& error);
    static constexpr auto largeVideoNote =
        "Large videos take a while. You can switch apps; if the computer pauses the work, it continues when you're back.";

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void rebuildActions();
    void confirmDelete();
    static QCoro::Task<void> upload(QPointer<MatchVideoJobRow> row, AppStore* store, MatchVideoJob job);
    static QCoro::Task<void> remove(QPointer<MatchVideoJobRow> row, AppStore* store, QUuid id);

    AppStore& m_store;
    MatchVideoJob m_job;
    std::optional<QString> m_failure;
    ProgressPace m_pace;
    bool m_shown = false;
    BCTextLabel* m_camera;
    BCTextLabel* m_title;
    BCTextLabel* m_detail;
    BCProgressBar* m_progress;
    QWidget* m_stepBlock;
    BCTextLabel* m_step;
    BCTextLabel* m_timeLeft;
    BCTextLabel* m_note;
    BCTextLabel* m_message;
    QHBoxLayout* m_actions;
    QPointer<QMessageBox> m_confirmation;
    TaskKeeper m_tasks;
};
