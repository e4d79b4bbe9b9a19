#pragma once
// The Test Day sheet: who is here and start while no Test Day runs; while one runs, one
// Benchmark at a time with a result field per attendee, the attendee change, and finishing
// after a confirmation. Every value is saved as soon as its field is committed; finishing
// waits for the saves still on their way. Each attendee's row names the Target that counts
// for them, as the server gives it and their card draws it.
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/TestDay.h"
#include "records/TeamMember.h"
#include "playercards/services/TestDayStore.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <functional>
#include <optional>

class AppStore;
class BCFieldMessage;
class BCTextLabel;
class PlayerCardTargetStore;
class BCViewTasks;
class DesktopCommitField;
class QCheckBox;
class QComboBox;
class QFrame;
class QMessageBox;
class BCButton;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;


namespace testdaysheet {
// The members who can take part, by user id: active non-guests, named, sorted by name.
QList<PlayerCards::Member> members(const QList<TeamMember>& roster);
// The display name of a roster member: name, else e-mail, else "Team member".
QString displayName(const TeamMember& member);
// The ticked ids among `members`, in their order.
QList<QString> attendeeIDs(const QList<PlayerCards::Member>& members, const QSet<QString>& ticked);
// The progress the recording works on: the chosen one, else the first, none without any.
std::optional<PlayerCards::TestDay::Progress> selectedProgress(const PlayerCards::TestDay& day,
                                                               const std::optional<QString>& benchmarkID);
// A value as typed: the locale's decimal point, at most three decimals, no grouping.
QString displayNumber(double value);
// "Sprint (3/12)", with " ✓" when everybody has a result.
QString pickerEntry(const PlayerCards::TestDay::Progress& progress, qsizetype attendees);
// "1 Personal Best", "3 Personal Bests"; none without any.
std::optional<QString> personalBestText(qsizetype count);
enum class Tone { better, worse, same };
Tone changeTone(const PlayerCards::Benchmark& benchmark, double value, double previousBest);
// The Target that counts for a member on a Benchmark, from the server's target picture:
// none while the picture is another Benchmark's or does not list the member.
std::optional<PlayerCards::Target> memberTarget(const std::optional<PlayerCards::BenchmarkTargets>& targets,
                                                const QString& benchmarkID, const QString& memberID);
} // namespace testdaysheet

// One attendee's result on the chosen Benchmark: shows what the backend holds and saves a
// committed change (Return or leaving the field, once per edit).
class DesktopTestDayValueField : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<void(PlayerCards::ResultEntry)>;
    DesktopTestDayValueField(PlayerCards::Member member, PlayerCards::Benchmark benchmark, std::optional<double> saved,
                             Save save, std::function<void()> onRefusalChanged, QWidget* parent = nullptr);

    DesktopCommitField* field() const { return m_field; }
    QString text() const;
    // A new answer of the backend: shown unless the field is being edited.
    void setSaved(std::optional<double> saved);
    // Another Benchmark: its saved value replaces the text, also while focused.
    void setBenchmark(const PlayerCards::Benchmark& benchmark, std::optional<double> saved);
    void commit(const QString& text);
    // A text that its commit would save, or that is no result: closing now would drop it.
    bool holdsUnsaved() const;
    // Why the text committed last is no result, while it stays as typed.
    std::optional<QString> refusal() const { return m_refusal; }
    const PlayerCards::Member& member() const { return m_member; }

private:
    std::optional<QString> refusalOf(const QString& typed) const;
    void setRefusal(std::optional<QString> refusal);

    PlayerCards::Member m_member;
    PlayerCards::Benchmark m_benchmark;
    std::optional<double> m_saved;
    Save m_save;
    std::function<void()> m_onRefusalChanged;
    DesktopCommitField* m_field;
    std::optional<QString> m_refusal;
};

class DesktopTestDaySheet : public BCSheet {
    Q_OBJECT
public:
    DesktopTestDaySheet(AppStore& store, TestDayStore* testDays, QWidget* parent = nullptr);
    ~DesktopTestDaySheet() override;

    bool isRecording() const;
    QList<PlayerCards::Member> members() const;
    QSet<QString> attendees() const { return m_attendees; }
    void setAttended(const QString& memberID, bool here);
    void toggleAll();
    void start();
    void openAttendeeChange();
    void saveAttendees();
    void askToFinish();
    void finish();
    void chooseBenchmark(const QString& benchmarkID);
    bool isWorking() const { return m_working.value(); }
    int savesInFlight() const { return m_inFlight.value(); }
    // Who is here changed before the start, or a result typed and not yet saved. What the
    // Test Day holds stays with it when the sheet closes.
    bool hasUnsavedInput() const override;

    // The attendee step.
    QList<QCheckBox*> attendeeBoxes() const;
    BCButton* selectionButton() const { return m_selectAll; }
    BCButton* startButton() const { return m_start; }
    // The recording.
    QComboBox* benchmarkPicker() const { return m_picker; }
    QTableWidget* table() const { return m_table; }
    DesktopTestDayValueField* valueField(const QString& memberID) const { return m_fields.value(memberID); }
    BCButton* finishButton() const { return m_finish; }
    BCButton* closeButton() const { return m_close; }
    BCButton* whosHereButton() const { return m_whosHere; }
    QString headerText() const;
    QString bottomText() const;
    // A failed save; a result typed wrong says why in the line under the table instead.
    QPointer<QMessageBox> alert() const { return m_alert; }
    BCFieldMessage* valueReason() const { return m_valueReason; }
    QPointer<QMessageBox> finishConfirmation() const { return m_confirmation; }
    QPointer<QFrame> attendeePopover() const { return m_popover; }

private:
    // The attendee change's Save: greyed with its reason while nobody is ticked.
    void refreshPopoverSave();
    void render();
    void renderAttendeeStep();
    void renderRecording(const PlayerCards::TestDay& day);
    void fillList(QVBoxLayout* list, QList<QCheckBox*>& boxes);
    void run(std::function<QCoro::Task<void>()> operation, std::function<void()> afterSuccess = {});
    void showError(const QString& message);
    void refreshValueReason();
    // Finish greys while a row holds a result that can't be read.
    void refreshFinish();
    // The reason under the table: a row's result that can't be read, or nothing.
    std::optional<QString> m_shownValueReason;
    void saveValue(PlayerCards::ResultEntry entry);

    AppStore& m_store;
    QPointer<TestDayStore> m_testDays;
    // The Targets of the Benchmark being recorded, loaded whenever the choice moves.
    PlayerCardTargetStore* m_targets = nullptr;
    QString m_targetsBenchmark;
    std::optional<QString> m_benchmarkID;
    QSet<QString> m_attendees;
    // The person changed who is here before the Test Day started.
    bool m_attendeesChanged = false;
    QProperty<bool> m_working{false};
    QProperty<int> m_inFlight{0};
    QPropertyNotifier m_workingNotifier;
    BCViewTasks* m_tasks;
    QStackedWidget* m_faces;
    QVBoxLayout* m_list;
    QList<QCheckBox*> m_boxes;
    BCButton* m_selectAll;
    BCButton* m_start;
    BCTextLabel* m_startRefusal = nullptr;
    BCTextLabel* m_header;
    QWidget* m_empty;
    QWidget* m_recordingControls;
    QComboBox* m_picker;
    BCTextLabel* m_targetLine;
    QTableWidget* m_table;
    QList<QString> m_rowIDs;
    QString m_rowsBenchmark;
    QMap<QString, DesktopTestDayValueField*> m_fields;
    BCFieldMessage* m_valueReason = nullptr;
    BCTextLabel* m_recorded;
    BCTextLabel* m_bests;
    BCButton* m_whosHere;
    BCButton* m_close;
    BCButton* m_finish;
    QPointer<QMessageBox> m_alert;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QFrame> m_popover;
    QList<QCheckBox*> m_popoverBoxes;
    BCButton* m_popoverSave = nullptr;
    BCTextLabel* m_popoverRefusal = nullptr;
    bool m_renderQueued = false;
};
