#pragma once
// A member's Home Challenges on their own card: one row per challenge with its latest
// result and where it stands with the coach; a row opens the log sheet. The section
// loads through a store of its own and takes no room while it has nothing to show.
#include "design/BCSheet.h"
#include "playercards/HomeChallengeLog.h"
#include "playercards/services/HomeChallengeStore.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>

class AppStore;
class BCButton;
class BCSegmentedControl;
class BCSheet;
class BCTextLabel;
class BCViewTasks;
class HomeChallengeStore;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QTimer;
class QVBoxLayout;

class HomeChallengeRow : public QAbstractButton {
    Q_OBJECT
public:
    HomeChallengeRow(const PlayerCards::HomeChallenge& challenge, QWidget* parent = nullptr);
    struct Status {
        QString text;
        std::optional<QString> symbol;
        enum class Tone { muted, warning, success } tone = Tone::muted;
        bool operator==(const Status&) const = default;
    };
    static Status status(const PlayerCards::HomeChallenge& challenge, const QLocale& locale = QLocale());
    static bool canLog(const PlayerCards::HomeChallenge& challenge);
    BCTextLabel* statusLabel() const { return m_status; }
    BCTextLabel* valueLabel() const { return m_value; }
    QWidget* logCue() const { return m_logCue; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    BCTextLabel* m_status;
    BCTextLabel* m_value = nullptr;
    QWidget* m_logCue = nullptr;
};

// Logs one result, typed or timed. `save` logs the value and may throw; the sheet closes
// itself after a save that returns.
class LogHomeChallengeSheet : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(double)>;
    using Monotonic = std::function<std::chrono::nanoseconds()>;

    LogHomeChallengeSheet(PlayerCards::HomeChallenge challenge, Save save, Monotonic monotonic = {},
                          QWidget* parent = nullptr);

    PlayerCards::HomeChallengeLog& log() { return m_log; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> saveError() const { return m_saveError; }
    void clearSaveError();
    // The "Couldn’t save" alert while it is open.
    QMessageBox* saveAlert() const { return m_alert; }
    // Redraws the read-out from the clock (the periodic schedule calls it every 0.5 s).
    void tick();

signals:
    void dismissRequested();
    // The stopwatch started or stopped: while it runs the sheet refuses other dismissals.
    void runningChanged(bool running);

private:
    void render();
    void pressStopwatch();
    void pressSave();
    void showSaveError(const QString& message);

    PlayerCards::HomeChallengeLog m_log;
    Save m_save;
    Monotonic m_monotonic;
    bool m_saving = false;
    std::optional<QString> m_saveError;
    BCSegmentedControl* m_mode = nullptr;
    QLineEdit* m_field = nullptr;
    BCTextLabel* m_readout = nullptr;
    BCTextLabel* m_best = nullptr;
    BCTextLabel* m_personalBest = nullptr;
    BCTextLabel* m_refusal = nullptr;
    QProgressBar* m_progress = nullptr;
    BCTextLabel* m_bestLine = nullptr;
    BCButton* m_stopwatch = nullptr;
    BCButton* m_saveButton = nullptr;
    BCButton* m_discard = nullptr;
    QPointer<QMessageBox> m_alert;
    QTimer* m_schedule = nullptr;
};

class HomeChallengesSection : public QWidget {
    Q_OBJECT
public:
    HomeChallengesSection(AppStore& store, int version, QWidget* parent = nullptr);
    ~HomeChallengesSection() override;

    void setVersion(int version);
    HomeChallengeStore* challenges() const { return m_challenges; }
    QList<HomeChallengeRow*> rows() const { return m_rows; }
    // The open log sheet, if any.
    BCSheet* sheet() const { return m_sheet; }
    void openLog(const PlayerCards::HomeChallenge& challenge);
    // The clock the log sheets' stopwatch reads (tests give a fake one).
    void setMonotonic(LogHomeChallengeSheet::Monotonic monotonic) { m_monotonic = std::move(monotonic); }

private:
    QString loadKey() const;
    void render();

    AppStore& m_store;
    int m_version;
    QPointer<HomeChallengeStore> m_challenges;
    BCViewTasks* m_tasks;
    QVBoxLayout* m_layout;
    QList<HomeChallengeRow*> m_rows;
    QPointer<BCSheet> m_sheet;
    LogHomeChallengeSheet::Monotonic m_monotonic;
};
