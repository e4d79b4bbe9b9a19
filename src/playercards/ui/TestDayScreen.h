#pragma once
// A coach runs a Test Day here: a start form with the attendee picker while none runs, and
// while one runs a board of the attendees for one Benchmark at a time, a value field each,
// a Next button to the next attendee without a value, a way to change the attendees and
// "Done" to finish. Every value is saved on its own when its field is left; finishing waits
// for the saves still under way. Results count once the day is finished.
#include "design/BCPresentation.h"
#include "playercards/TestDay.h"
#include "playercards/ui/TestDayAttendeePicker.h"
#include "records/TeamMember.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCButton;
class BCViewTasks;
class QLineEdit;
class QVBoxLayout;
class TestDayStore;

// The result saves of one Test Day store still waiting for their answer.
class TestDayResultSaves : public QObject {
    Q_OBJECT
public:
    int pending() const { return m_pending; }
    void begin() { ++m_pending; }
    void end();

signals:
    void drained();

private:
    int m_pending = 0;
};

class TestDayScreen : public QWidget {
    Q_OBJECT
public:
    explicit TestDayScreen(AppStore& store, QWidget* parent = nullptr);
    ~TestDayScreen() override;

    enum class Face { waiting, recovery, start, board };

    // The members both pickers offer: active, no guests, sorted by name.
    static QList<PlayerCards::Member> roster(const QList<TeamMember>& members);
    static std::optional<PlayerCards::TestDay::Progress> currentProgress(const PlayerCards::TestDay& testDay,
                                                                        const std::optional<QString>& benchmarkID);
    static QString editText(double value);
    static QString playersHere(qsizetype count);
    // "Next: " and the first word of the name.
    static QString nextTitle(const QString& name);
    // "Higher is better · Target 55 cm".
    static QString directionLine(const PlayerCards::Benchmark& benchmark);
    static QString recordedText(qint64 recorded, qsizetype attendees);
    // "3 Personal Bests · +20 Team Points on save"; none when there is nothing to say.
    static std::optional<QString> onSaveLine(qsizetype personalBests, const std::optional<PlayerCards::PayoutTotals>& totals);
    static qsizetype personalBestCount(const PlayerCards::TestDay& testDay, const QString& benchmarkID);
    // Whether `value` beats `previousBest` in the Benchmark's direction (equal does not).
    static bool beats(const PlayerCards::Benchmark& benchmark, std::optional<double> value, std::optional<double> previousBest);

    Face face() const;
    TestDayStore* testDays() const { return m_testDays.get(); }
    TestDayResultSaves* saves() const { return m_saves.get(); }
    std::optional<QString> benchmarkID() const { return m_benchmarkID; }
    const QHash<QString, QString>& drafts() const { return m_drafts; }
    std::optional<QString> focused() const { return m_focused; }
    std::optional<QString> actionError() const { return m_actionError.value(); }
    QDialog* alert() const { return m_alert.current(); }
    QDialog* finishConfirmation() const { return m_finishDialog.current(); }
    QDialog* attendeeSheet() const { return m_attendeeSheet.current(); }
    QLineEdit* valueField(const QString& memberID) const;
    // Why the text committed last in a row is no result, shown in the row while it stays.
    std::optional<QString> refusal(const QString& memberID) const;
    static std::optional<QString> draftRefusal(const PlayerCards::Benchmark& benchmark, const QString& draft);
    TestDayAttendeePicker* startForm() const { return m_startForm; }

    // The recording pieces.
    std::optional<double> currentValue(const QString& memberID, const std::optional<PlayerCards::TestDay::Entry>& entry) const;
    QString valueText(const QString& memberID, const std::optional<PlayerCards::TestDay::Entry>& entry) const;
    void setDraft(const QString& memberID, const QString& text);
    void commit(const QString& memberID);
    void selectBenchmark(const QString& benchmarkID);
    void focusNext(const QString& after, const QString& benchmarkID);
    void moveFocus(const QString& memberID);
    // "Done": settles the focused field, then asks to finish.
    void pressDone();
    void changeAttendees() { m_changingAttendees = true; }
    // The finish task: waits for the result saves under way, then finishes the day.
    void finish();

signals:
    // A finished Test Day: the screen leaves the stack.
    void dismissRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Board;
    QCoro::Task<void> load();
    void save(PlayerCards::ResultEntry entry, QString draft);
    void setFocused(std::optional<QString> memberID);
    void setRefusal(const QString& memberID, const std::optional<QString>& refusal);
    void scheduleRender();
    void render();
    void buildBoard(const PlayerCards::TestDay& testDay);
    void refreshBoard(const PlayerCards::TestDay& testDay);
    void refreshRow(const QString& memberID);
    QDialog* makeAttendeeSheet();

    AppStore& m_store;
    std::shared_ptr<TestDayStore> m_testDays;
    std::shared_ptr<TestDayResultSaves> m_saves;
    std::optional<QString> m_benchmarkID;
    QHash<QString, QString> m_drafts;
    QHash<QString, QString> m_refusals; // member → the reason her committed text is refused
    QHash<QString, QString> m_inFlight; // member → the draft text whose save is under way
    std::optional<QString> m_focused;
    bool m_rebuilding = false;
    bool m_renderQueued = false;
    BCViewTasks* m_tasks;
    QVBoxLayout* m_faceHolder;
    QWidget* m_faceWidget = nullptr;
    std::optional<Face> m_shownFace;
    QPointer<TestDayAttendeePicker> m_startForm;
    std::unique_ptr<Board> m_board;
    QProperty<bool> m_changingAttendees{false};
    QProperty<bool> m_confirmingFinish{false};
    QProperty<std::optional<QString>> m_actionError;
    BCFlagPresentation m_attendeeSheet;
    BCFlagPresentation m_finishDialog;
    BCPresentation<QString> m_alert;
};
