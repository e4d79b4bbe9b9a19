#pragma once
// "Video practice" of one training event: the attempts the local video library holds
// for it on this computer, each opened in the review screen, and their deletion after a
// confirmation. Attempts are recorded on a phone or tablet; nothing here talks to the
// server, so it works offline. The list reloads when shown, when the window becomes
// active again, after a review changed something and after a deletion.
#include "base/async/TaskHandle.h"
#include "base/async/TaskKeeper.h"
#include "video/LocalVideoDraft.h"
#include "video/LocalVideoGrant.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

class AppStore;
class BCTextLabel;
class PlaybackEngine;
class QMessageBox;
class QStackedWidget;
class QVBoxLayout;
class TrainingVideoReviewView;

// What the training video screens say of a failure: the local library's own text, else the
// shared job text; and whether it was the library's access refusal.
namespace TrainingVideoFailure {
QString text(const std::exception_ptr& error);
bool isAccessDenied(const std::exception_ptr& error);
} // namespace TrainingVideoFailure

class TrainingVideoEventView : public QWidget {
    Q_OBJECT
public:
    static constexpr auto missingVideoText =
        "A recording is missing. Its notes remain here; you can delete the broken local attempt.";
    static constexpr auto rebuiltNotesText =
        "A recording was recovered, but its note or circle may be missing. Review it before saving new corrections.";

    TrainingVideoEventView(AppStore& store, LocalVideoGrant grant, QWidget* parent = nullptr);

    QCoro::Task<void> reload();
    void open(const LocalVideoDraft& draft);
    void askToDelete(const LocalVideoDraft& draft);
    void confirmDelete();
    void cancelDelete();

    const QList<LocalVideoDraft>& drafts() const { return m_drafts; }
    const std::optional<QString>& failure() const { return m_failure; }
    bool locked() const { return m_locked; }
    const std::optional<LocalVideoDraft>& deleting() const { return m_deleting; }
    QMessageBox* deleteConfirmation() const { return m_confirmation; }
    TrainingVideoReviewView* review() const;
    // Players of opened reviews use this engine (tests); a media player otherwise.
    std::function<PlaybackEngine*()> makeEngine;
    // The row's date in the user's locale: day, short month, hour and minute.
    static QString dateText(const QDateTime& createdAt);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void closeReview();
    QCoro::Task<void> remove(LocalVideoDraft draft);

    AppStore& m_store;
    const LocalVideoGrant m_grant;
    QList<LocalVideoDraft> m_drafts;
    std::optional<QString> m_failure;
    bool m_locked = false;
    std::optional<LocalVideoDraft> m_deleting;
    QStackedWidget* m_pages;
    QWidget* m_lockedPanel;
    QWidget* m_hint;
    QWidget* m_emptyPanel;
    QVBoxLayout* m_rows;
    QWidget* m_failureLine;
    BCTextLabel* m_failureText;
    QPointer<TrainingVideoReviewView> m_review;
    QPointer<QMessageBox> m_confirmation;
    TaskHandle m_appearance;
    TaskKeeper m_tasks;
    bool m_shown = false;
};
