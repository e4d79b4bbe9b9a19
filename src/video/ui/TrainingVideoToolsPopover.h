#pragma once
// The review tools over one training attempt: rename it, note the whole clip, choose a
// slower speed, place, find or remove its circle, save a copy to the Videos folder and
// delete it. It owns nothing of the attempt: the title and note are the screen's fields,
// the speed is the player's, and every other action is a callback of the screen.
#include "video/LocalVideoDraft.h"

#include <QFrame>
#include <array>
#include <QPointer>
#include <functional>
#include <optional>

class BCButton;
class BCSegmentedControl;
class BCTextLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class TrainingVideoPlayback;

class TrainingVideoToolsPopover : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> done, retry, drawCircle, centerCircle, jumpCircle, removeCircle, exportCopy, deleteRecording;
    };
    // What the screen passes in; the popover redraws from each new value.
    struct State {
        std::optional<LocalVideoDraft::Circle> circle;
        std::optional<QString> error;
        bool needsRetry = false;
        bool exported = false;
        bool exporting = false;
    };
    static constexpr std::array speeds{0.25, 0.5, 0.75, 1.0};

    TrainingVideoToolsPopover(TrainingVideoPlayback& playback, Actions actions, QWidget* parent = nullptr);

    void setState(const State& state);
    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* noteField() const { return m_note; }
    BCSegmentedControl* speedPicker() const { return m_speed; }
    QMessageBox* exportConfirmation() const { return m_exportConfirmation; }
    QMessageBox* deleteConfirmation() const { return m_deleteConfirmation; }

Q_SIGNALS:
    void titleEdited(const QString& title);
    void noteEdited(const QString& note);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirmExport();
    void confirmDelete();

    QPointer<TrainingVideoPlayback> m_playback;
    Actions m_actions;
    State m_state;
    QLineEdit* m_title;
    QPlainTextEdit* m_note;
    BCSegmentedControl* m_speed;
    BCTextLabel* m_error;
    BCButton* m_retry;
    BCButton* m_jump;
    BCButton* m_remove;
    BCButton* m_export;
    BCTextLabel* m_exported;
    QPointer<QMessageBox> m_exportConfirmation;
    QPointer<QMessageBox> m_deleteConfirmation;
};
