/*
 * Takes a Test Day from ticking who is here, through recording results, to finishing it, on two
 * faces of one sheet. The store decides the face: render() shows the tick list until a Test Day is
 * running and the result table from then on, and store signals queue that render, so an action
 * changes the store and the screen follows. Value fields judge typed texts, send changed results
 * through saveValue() and report refusals, which also hold back Finish. Starting, changing
 * attendees and finishing go through run() and m_working; single results are counted in
 * m_inFlight, and a finish waits until that count is zero.
 */
#include "playercards/desktop/DesktopTestDaySheet.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "base/TypedNumber.h"
#include "design/BCDesktopTable.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/WaitUntil.h"
#include "design/BCAlert.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include "design/BCRefusal.h"
#include "design/BCSpinEntry.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPopover.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "playercards/services/TestDayStore.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

using namespace PlayerCards;

namespace testdaysheet {

namespace {
// A text of nothing but whitespace counts as missing, so a blank name falls through to the next
// choice in displayName().
bool hasText(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}
} // namespace

// Tries the name, then the email, then a fixed text, so a row or tick box has a label in any case.
QString displayName(const TeamMember& member) {
    if (hasText(member.user.name))
        return *member.user.name;
    if (hasText(member.user.email))
        return *member.user.email;
    return QStringLiteral("Team member");
}

// Keeps active team members who aren't guests and sorts them by name without regard to case. The
// sort is stable, so people with equal names stay in roster order and don't swap places between
// renders.
QList<Member> members(const QList<TeamMember>& roster) {
    QList<Member> list;
    for (const TeamMember& m : roster)
        if (m.status == u"ACTIVE" && !m.user.isGuest)
            list.append(Member{m.userId, displayName(m), m.jerseyNumber, m.position});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&](const Member& a, const Member& b) { return collator.compare(a.name, b.name) < 0; });
    return list;
}

// The order comes from the member list, since a set has none. An id that is ticked but no longer
// listed is dropped: with members A, B, C and ticks C, A, X the result is A, C.
QList<QString> attendeeIDs(const QList<Member>& members, const QSet<QString>& ticked) {
    QList<QString> ids;
    for (const Member& m : members)
        if (ticked.contains(m.id))
            ids.append(m.id);
    return ids;
}

// A chosen Benchmark that is no longer part of the day falls back to the first one, as does no
// choice at all. Only a day without Benchmarks gives nothing, and the recording face then shows
// its empty state.
std::optional<TestDay::Progress> selectedProgress(const TestDay& day, const std::optional<QString>& benchmarkID) {
    if (day.benchmarks.isEmpty())
        return std::nullopt;
    if (benchmarkID)
        for (const TestDay::Progress& p : day.benchmarks)
            if (p.benchmark.id == *benchmarkID)
                return p;
    return day.benchmarks.first();
}

QString displayNumber(double value) {
    // Written as the one rule for typed numbers reads it back, whatever the user's locale, with
    // every digit it holds: a rounding would read back as another result.
    return TypedNumber::text(value);
}

// Three results among twelve attendees read "(3/12)" after the name; the tick is added when the
// counts are equal, as in "(12/12) ✓".
QString pickerEntry(const TestDay::Progress& progress, qsizetype attendees) {
    QString text = progress.benchmark.name + QStringLiteral(" (") + QString::number(progress.recorded) +
                   QLatin1Char('/') + QString::number(attendees) + QLatin1Char(')');
    if (progress.recorded == attendees)
        text += QStringLiteral(" ✓");
    return text;
}

// Nothing is returned for a count of zero, so the caller hides the label and doesn't show "0
// Personal Bests".
std::optional<QString> personalBestText(qsizetype count) {
    if (count <= 0)
        return std::nullopt;
    if (count == 1)
        return QStringLiteral("1 Personal Best");
    return QString::number(count) + QStringLiteral(" Personal Bests");
}

// The Benchmark's direction decides what better means. Where lower is better, 4.9 against a best
// of 5.1 is better and 5.3 is worse; where higher is better the two swap. Equal values give same.
Tone changeTone(const Benchmark& benchmark, double value, double previousBest) {
    const bool higher = benchmark.direction == Direction::higher;
    if (higher ? value > previousBest : value < previousBest)
        return Tone::better;
    if (higher ? value < previousBest : value > previousBest)
        return Tone::worse;
    return Tone::same;
}

// The loaded targets may still be those of the Benchmark chosen before, so they are checked
// against the one on show. Without this the old Targets would stand in the new table until the
// next load is done.
std::optional<Target> memberTarget(const std::optional<BenchmarkTargets>& targets, const QString& benchmarkID,
                                  const QString& memberID) {
    if (!targets || targets->benchmarkId != benchmarkID)
        return std::nullopt;
    for (const BenchmarkTargets::MemberTarget& m : targets->members)
        if (m.member.id == memberID)
            return m.target;
    return std::nullopt;
}

} // namespace testdaysheet

// ---- Value field -------------------------------------------------------------------------

DesktopTestDayValueField::DesktopTestDayValueField(Member member, Benchmark benchmark, std::optional<double> saved,
                                                   Save save, std::function<void()> onRefusalChanged,
                                                   QWidget* parent)
    : QWidget(parent), m_member(std::move(member)), m_benchmark(std::move(benchmark)), m_saved(saved),
      m_save(std::move(save)), m_onRefusalChanged(std::move(onRefusalChanged)) {
    // Three things are kept apart here: the text in the field, m_saved as the value the store was
    // last known to hold, and m_refusal as the reason the text can't be sent. A commit compares
    // the first two and leaves m_saved alone.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_field = new DesktopCommitField;
    BCCharacterLimit::markSeconds(m_field, PlayerCards::readsMinutes(m_benchmark.unit));
    m_field->setPlaceholderText(QStringLiteral("–"));
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_field->setAccessibleName(m_member.name + QStringLiteral(", ") + m_benchmark.name);
    m_field->showText(m_saved ? testdaysheet::displayNumber(*m_saved) : QString());
    connect(m_field, &DesktopCommitField::committed, this, &DesktopTestDayValueField::commit);
    // A reason shown follows the text being mended, and goes with the mistake.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // A reason shown follows the text being mended; a text that reads as no number says so
        // as it is typed (a result out of range waits for the commit).
        const std::optional<QString> refused = refusalOf(typed);
        // On the way to a good result the digits typed so far may be out of range, so such a
        // reason isn't raised in mid-typing. One already on show is updated with each edit, and
        // goes as soon as the text is accepted.
        if (m_refusal || (refused && !m_benchmark.value(typed.trimmed())))
            setRefusal(refused);
    });
    layout->addWidget(m_field);
}

// The one judgement used while typing, at commit and when looking for unsaved input, so the three
// agree on what is refused. It changes nothing; setRefusal() puts the answer on show.
std::optional<QString> DesktopTestDayValueField::refusalOf(const QString& typed) const {
    QString text = typed;
    while (!text.isEmpty() && (text.front() == QLatin1Char(' ') || text.front() == QLatin1Char('\t')))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
        text.chop(1);
    // An empty field is no mistake: it stands for having no result, and committing it clears one
    // that was saved.
    if (text.isEmpty())
        return std::nullopt;
    const auto value = m_benchmark.value(text);
    // The team's target serves as the example, as a number that fits this Benchmark even when
    // nobody has a result yet.
    if (!value)
        return QStringLiteral("Enter a number, like ") + testdaysheet::displayNumber(m_benchmark.teamTarget) +
               QLatin1Char('.');
    // A negative time, a zero time or a slip such as "1e9" would stand as a record.
    return m_benchmark.resultRefusal(*value);
}

// The mark is applied on each call, but the sheet is told only when the reason differs from the
// last one, so typing on in an accepted field doesn't redo the line under the table.
void DesktopTestDayValueField::setRefusal(std::optional<QString> refusal) {
    desktopcards::markRefused(m_field, refusal);
    if (refusal == m_refusal)
        return;
    m_refusal = std::move(refusal);
    if (m_onRefusalChanged)
        m_onRefusalChanged();
}

QString DesktopTestDayValueField::text() const {
    return m_field->text();
}

// A refused text counts as unsaved because it exists only in this field. Otherwise the readable
// value is compared with the saved one, with empty as a value of its own: an emptied field over a
// saved 12.5 is unsaved, an empty field with nothing saved is not.
bool DesktopTestDayValueField::holdsUnsaved() const {
    const QString typed = m_field->text();
    if (refusalOf(typed))
        return true;
    const QString text = typed.trimmed();
    const std::optional<double> value = text.isEmpty() ? std::nullopt : m_benchmark.value(text);
    return value != m_saved;
}

// Runs for each row on each render of the same Benchmark. The early return leaves typed text alone
// when a render was brought on by something else, such as another player's result.
void DesktopTestDayValueField::setSaved(std::optional<double> saved) {
    if (saved == m_saved)
        return;
    m_saved = saved;
    // While the field has focus only m_saved moves on, so the text isn't replaced under the cursor
    // and the next commit is compared with the new value.
    if (!m_field->hasFocus())
        m_field->showText(saved ? testdaysheet::displayNumber(*saved) : QString());
}

// Shows the new Benchmark's value even in a focused field, since a text typed for one Benchmark
// means something else under another. It has no early return for an equal value, because the name,
// the unit and the rule change even when the number doesn't. Dropping the refusal also updates the
// sheet's reason line.
void DesktopTestDayValueField::setBenchmark(const Benchmark& benchmark, std::optional<double> saved) {
    m_benchmark = benchmark;
    m_saved = saved;
    m_field->setAccessibleName(m_member.name + QStringLiteral(", ") + m_benchmark.name);
    m_field->showText(saved ? testdaysheet::displayNumber(*saved) : QString());
    setRefusal(std::nullopt);
}

// Sends a result only when it would change something. With 12.5 saved, typing "12.5" again sends
// nothing, "13" sends 13, and an empty text sends an entry without a value, which clears the
// result.
void DesktopTestDayValueField::commit(const QString& typed) {
    // A text that is no result stays as typed, marked, with its reason under the table.
    const auto refused = refusalOf(typed);
    setRefusal(refused);
    if (refused)
        return;
    const QString text = typed.trimmed();
    const std::optional<double> value = text.isEmpty() ? std::nullopt : m_benchmark.value(text);
    // Leaving an empty field that had no result must not send a request to clear it.
    if (!value && !m_saved)
        return;
    if (value && m_saved && *m_saved == *value)
        return;
    // m_saved isn't touched here. It follows through setSaved() when the store's Test Day has
    // changed, so the field doesn't claim a result is stored while the request is still under way.
    if (m_save)
        m_save(ResultEntry{m_member.id, m_benchmark.id, value});
}

// ---- Sheet --------------------------------------------------------------------------------

namespace {

QFont testDayTitleFont() {
    QFont f = BC::Typography::title2();
    f.setWeight(QFont::DemiBold);
    return f;
}

// Cells don't wrap: the rows have a fixed height of 36, and a second line would be cut off.
QLabel* testDayCell(const QString& text, BCColor colour) {
    auto* label = desktopcards::plainLabel(text, [] { return BC::Typography::body(); }, colour);
    label->setWordWrap(false);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

} // namespace

// Builds both faces once; later renders only fill them. A null testDays is allowed: there are then
// no targets to load, and the sheet stays on the attendee face.
DesktopTestDaySheet::DesktopTestDaySheet(AppStore& store, TestDayStore* testDays, QWidget* parent)
    : BCSheet(QStringLiteral("Test Day"), parent), m_store(store), m_testDays(testDays), m_tasks(new BCViewTasks(this)) {
    setObjectName(QStringLiteral("mac-test-day-sheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(640, 560);
    m_faces = new QStackedWidget;
    // Each face has its own Cancel or Close beside its action: the kit's bar keeps the title.
    setContent(m_faces, Scrolling::inContent);
    // The kit's own button is hidden here, so each face connects its own one to reject().
    cancelButton()->hide();

    // Face B: who is here.
    auto* step = new QWidget;
    auto* stepLayout = new QVBoxLayout(step);
    stepLayout->setContentsMargins(20, 20, 20, 20);
    stepLayout->setSpacing(12);
    stepLayout->addWidget(desktopcards::plainLabel(QStringLiteral("Who’s here?"), testDayTitleFont,
                                                   BC::Desktop::Colors::text));
    stepLayout->addWidget(desktopcards::plainLabel(
        QStringLiteral("A Test Day isn’t an Event: no responses or notifications. Results count once you finish it."),
        [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* listBody = new QWidget;
    m_list = new QVBoxLayout(listBody);
    m_list->setSpacing(4);
    scroll->setWidget(listBody);
    stepLayout->addWidget(scroll, 1);
    m_startRefusal = desktopcards::plainLabel(QString(), [] { return BC::Typography::caption(); },
                                              BC::Desktop::Colors::textSecondary);
    m_startRefusal->setObjectName(QStringLiteral("mac-test-day-start-refusal"));
    stepLayout->addWidget(m_startRefusal);
    auto* stepButtons = new QHBoxLayout;
    m_selectAll = new BCButton(QString(), QString(), BCButton::Variant::ghost, BCButton::Size::medium);
    connect(m_selectAll, &QAbstractButton::clicked, this, &DesktopTestDaySheet::toggleAll);
    stepButtons->addWidget(m_selectAll);
    stepButtons->addStretch(1);
    auto* cancel = new BCButton(QStringLiteral("Cancel"), QString(), BCButton::Variant::secondary, BCButton::Size::medium);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    stepButtons->addWidget(cancel);
    m_start = new BCButton(QStringLiteral("Start Test Day"), QString(), BCButton::Variant::primary, BCButton::Size::medium);
    connect(m_start, &QAbstractButton::clicked, this, &DesktopTestDaySheet::start);
    stepButtons->addWidget(m_start);
    stepLayout->addLayout(stepButtons);
    // The order in which faces are added gives them their index: render() relies on 0 for this
    // step and 1 for the recording face.
    m_faces->addWidget(step);

    // Face A: recording.
    auto* recording = new QWidget;
    auto* rec = new QVBoxLayout(recording);
    rec->setContentsMargins(20, 20, 20, 20);
    rec->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(desktopcards::plainLabel(QStringLiteral("Test Day"), testDayTitleFont, BC::Desktop::Colors::text));
    m_header = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                        BC::Desktop::Colors::textSecondary);
    m_header->setWordWrap(false);
    header->addWidget(m_header);
    header->addStretch(1);
    m_whosHere = new BCButton(QStringLiteral("Who’s Here…"), QString(), BCButton::Variant::secondary, BCButton::Size::small);
    connect(m_whosHere, &QAbstractButton::clicked, this, &DesktopTestDaySheet::openAttendeeChange);
    header->addWidget(m_whosHere);
    rec->addLayout(header);
    m_empty = new BCEmptyState(QStringLiteral("No Test Day Benchmarks"),
                               QStringLiteral("Add a Benchmark recorded at a Test Day to start recording."),
                               QStringLiteral("stopwatch"));
    m_empty->setObjectName(QStringLiteral("test-day-no-benchmarks"));
    rec->addWidget(m_empty);
    m_recordingControls = new QWidget;
    auto* controls = new QVBoxLayout(m_recordingControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(12);
    m_picker = new BCComboBox;
    m_picker->setAccessibleName(QStringLiteral("Benchmark"));
    m_picker->setMaximumWidth(360);
    // activated comes from a choice the user makes, not from setting the index in code, so
    // refilling the picker during a render doesn't choose a Benchmark.
    connect(m_picker, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chooseBenchmark(m_picker->itemData(index).toString()); });
    controls->addWidget(m_picker);
    m_targetLine = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                            BC::Desktop::Colors::textSecondary);
    controls->addWidget(m_targetLine);
    // The Target column is the attendee's own Target (her position's, her age group's): the
    // line above names the team's.
    m_table = new QTableWidget(0, 5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Player"), QStringLiteral("Target"), QStringLiteral("Best"),
                                        QStringLiteral("Result"), QStringLiteral("Change")});
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(36);
    m_table->horizontalHeader()->resizeSection(0, 200);
    m_table->horizontalHeader()->resizeSection(1, 90);
    m_table->horizontalHeader()->resizeSection(2, 90);
    {
        // The Result column shows a result typed wrong whole, with its mark, in its field.
        DesktopCommitField probe;
        // The width is measured for a long sample value and is at least 90. The 4 added equals the
        // margins of 2 on either side of the field in its cell.
        m_table->horizontalHeader()->resizeSection(3, std::max(90, BC::numberFieldWidth(probe, QStringLiteral("-1000.55")) + 4));
    }
    m_table->horizontalHeader()->resizeSection(4, 110);
    m_table->horizontalHeader()->setStretchLastSection(true);
    BCDesktopTable::installRowKeys(m_table);
    controls->addWidget(m_table, 1);
    m_valueReason = new BCFieldMessage(std::nullopt, std::nullopt);
    m_valueReason->setObjectName(QStringLiteral("test-day-value-reason"));
    m_valueReason->setVisible(false);
    controls->addWidget(m_valueReason);
    rec->addWidget(m_recordingControls, 1);
    auto* bottom = new QHBoxLayout;
    m_recorded = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                          BC::Desktop::Colors::textSecondary);
    m_recorded->setWordWrap(false);
    bottom->addWidget(m_recorded);
    m_bests = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                       BC::Desktop::Colors::textSecondary);
    m_bests->setWordWrap(false);
    bottom->addWidget(m_bests);
    bottom->addStretch(1);
    m_close = new BCButton(QStringLiteral("Close"), QString(), BCButton::Variant::secondary, BCButton::Size::medium);
    m_close->setToolTip(QStringLiteral("The Test Day keeps running; continue it from the toolbar."));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    bottom->addWidget(m_close);
    m_finish = new BCButton(QStringLiteral("Finish Test Day"), QString(), BCButton::Variant::primary, BCButton::Size::medium);
    connect(m_finish, &QAbstractButton::clicked, this, &DesktopTestDaySheet::askToFinish);
    bottom->addWidget(m_finish);
    rec->addLayout(bottom);
    m_faces->addWidget(recording);

    // Several signals arriving together lead to one render: the first queues it and the others
    // find the flag set. The zero timer also moves the render out of the sender's call, and with
    // this sheet as its context it doesn't fire once the sheet is gone.
    const auto schedule = [this] {
        if (m_renderQueued)
            return;
        m_renderQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before rendering, so a change raised by the render itself can queue the next
            // one.
            m_renderQueued = false;
            render();
        });
    };
    if (m_testDays) {
        connect(m_testDays, &TestDayStore::testDayChanged, this, schedule);
        // The targets store takes its connection and team from the Test Day store and belongs to
        // this sheet, so it goes with it.
        m_targets = new PlayerCardTargetStore(m_testDays->api(), m_testDays->teamID(),
                                              desktopcards::sessionExpiryHandler(m_store), this);
        connect(m_targets, &PlayerCardTargetStore::targetsChanged, this, schedule);
    }
    connect(&m_store, &AppStore::teamMembersChanged, this, schedule);
    // The notifier has to be kept in a member: a QPropertyNotifier stops calling back once it is
    // destroyed.
    m_workingNotifier = m_working.addNotifier([this, schedule] {
        // A start or finish under way ends before the sheet goes.
        setDismissRefused(m_working.value());
        schedule();
    });

    // The tasks below hold a guarded pointer and test it after each wait, because the sheet can be
    // closed while a load is running.
    QPointer<DesktopTestDaySheet> self(this);
    m_tasks->task(QStringLiteral("load"), [self](CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QPointer<TestDayStore> days = self->m_testDays;
        if (days && !days->loaded())
            co_await days->load();
        if (!self)
            co_return;
        if (!self->m_store.rosterLoaded()) {
            QPointer<AppStore> central(&self->m_store);
            co_await central->loadRoster();
        }
        if (!self)
            co_return;
        // Everyone listed starts out ticked, but only if no tick exists by now, so choices made
        // while the roster was loading are kept.
        if (self->m_attendees.isEmpty()) {
            for (const Member& m : self->members())
                self->m_attendees.insert(m.id);
            self->render();
        }
    });
    // Like the loads above, a failed one shows nothing here: the Target cells stay empty and
    // the store keeps its error.
    m_tasks->task(QStringLiteral("targets"), [self](CancellationToken) -> QCoro::Task<void> {
        // The Benchmark is empty until renderRecording() has picked one, so there is nothing to
        // load while people are still being ticked.
        if (!self || !self->m_targets || self->m_targetsBenchmark.isEmpty())
            co_return;
        QPointer<PlayerCardTargetStore> targets = self->m_targets;
        // Copied before the wait, since m_targetsBenchmark changes when another Benchmark is
        // chosen during the load.
        const QString benchmarkID = self->m_targetsBenchmark;
        co_await targets->loadTargets(benchmarkID);
    });
    // Draws the first state directly and not through the queue, so the sheet doesn't open blank.
    // It follows the registration of the tasks because renderRecording() sets the key of
    // "targets".
    render();
}

DesktopTestDaySheet::~DesktopTestDaySheet() = default;

QList<Member> DesktopTestDaySheet::members() const {
    return testdaysheet::members(m_store.teamMembers());
}

// Asks the store and not the face on show, which can lag behind until the queued render has run.
bool DesktopTestDaySheet::isRecording() const {
    const auto day = m_testDays ? m_testDays->testDay() : std::nullopt;
    return day && day->isRunning();
}

// Before the start the ticks are what could be lost, but only once the user has changed them: the
// ticks set by the load don't count. During recording it is the texts in the value fields.
bool DesktopTestDaySheet::hasUnsavedInput() const {
    if (!isRecording())
        return m_attendeesChanged;
    // The check for visibility leaves out fields inside hidden recording controls, as when the day
    // no longer has a Benchmark to show.
    for (const DesktopTestDayValueField* field : m_fields)
        if (field && field->isVisible() && field->holdsUnsaved())
            return true;
    return false;
}

QList<QCheckBox*> DesktopTestDaySheet::attendeeBoxes() const {
    return m_boxes;
}

QString DesktopTestDaySheet::headerText() const {
    return m_header->text();
}

// Joins whichever labels are in use, for example "3 of 12 recorded · 2 Personal Bests". isHidden()
// is asked so that the answer doesn't depend on the sheet being on screen.
QString DesktopTestDaySheet::bottomText() const {
    QStringList parts;
    if (!m_recorded->isHidden())
        parts << m_recorded->text();
    if (!m_bests->isHidden())
        parts << m_bests->text();
    return parts.join(QStringLiteral(" · "));
}

// The only place that switches faces. start() doesn't do it: the store reports the running day,
// and the render queued by that signal brings up the table.
void DesktopTestDaySheet::render() {
    const auto day = m_testDays ? m_testDays->testDay() : std::nullopt;
    // Return outside a field presses the shown face's action.
    if (day && day->isRunning()) {
        m_faces->setCurrentIndex(1);
        setDefaultButton(m_finish);
        renderRecording(*day);
    } else {
        m_faces->setCurrentIndex(0);
        setDefaultButton(m_start);
        renderAttendeeStep();
    }
}

// Serves both the attendee step and the popover, each with its own layout and list of boxes, which
// have to be passed as a pair. The ticks themselves are shared in m_attendees.
void DesktopTestDaySheet::fillList(QVBoxLayout* list, QList<QCheckBox*>& boxes) {
    const QList<Member> shown = members();
    // The boxes are remade only when the people listed change, so a click keeps its box.
    QStringList ids;
    for (const Member& m : shown)
        ids << m.id;
    QStringList existing;
    for (QCheckBox* box : boxes)
        existing << box->property("memberID").toString();
    if (ids != existing) {
        desktopcards::clearLayout(list);
        boxes.clear();
        for (const Member& m : shown) {
            QString label = m.name;
            if (m.jerseyNumber)
                label += QStringLiteral("  #") + QString::number(*m.jerseyNumber);
            auto* box = new BCCheckBox(label);
            box->setProperty("memberID", m.id);
            // Copied for the handler, which is still called after this loop and its list of
            // members are gone.
            const QString id = m.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setAttended(id, on); });
            list->addWidget(box);
            boxes.append(box);
        }
        list->addStretch(1);
    }
    for (QCheckBox* box : boxes) {
        // Without the blocker setChecked() would emit toggled, which calls setAttended() and from
        // there render() again, and would mark ticks as changed that the user never touched.
        const QSignalBlocker quiet(box);
        box->setChecked(m_attendees.contains(box->property("memberID").toString()));
    }
}

// Start is held back with a reason while nobody is ticked; a request under way is passed on
// separately and has no text of its own.
void DesktopTestDaySheet::renderAttendeeStep() {
    fillList(m_list, m_boxes);
    const qsizetype listed = members().size();
    // toggleAll() decides by the same comparison of counts, so the button does what its title
    // says.
    m_selectAll->setTitle(m_attendees.size() == listed ? QStringLiteral("Select None") : QStringLiteral("Select All"));
    const auto refusal = m_attendees.isEmpty() ? std::optional<QString>(QStringLiteral("Tick who is here to start."))
                                               : std::nullopt;
    m_startRefusal->setText(refusal.value_or(QString()));
    m_startRefusal->setVisible(refusal.has_value());
    BCRefusal::apply(m_start, refusal, m_working.value());
}

// Updates the recording face from one snapshot of the day. The picker and the cells for Target,
// Best and Change are filled again each time, while names and value fields are kept as long as the
// attendees and their order stay the same, because the fields may hold typed text.
void DesktopTestDaySheet::renderRecording(const TestDay& day) {
    const QLocale locale;
    m_header->setText(QString::number(day.attendees.size()) + QStringLiteral(" here · started ") +
                      abbreviatedDateShortTimeText(day.startedAt, locale));
    const auto progress = testdaysheet::selectedProgress(day, m_benchmarkID);
    m_empty->setVisible(!progress);
    m_recordingControls->setVisible(progress.has_value());
    refreshFinish();
    const qsizetype attendees = day.attendees.size();
    m_recorded->setVisible(progress.has_value());
    if (progress)
        m_recorded->setText(QString::number(progress->recorded) + QStringLiteral(" of ") + QString::number(attendees) +
                            QStringLiteral(" recorded"));
    const auto bests = testdaysheet::personalBestText(day.personalBestCount());
    m_bests->setVisible(bests.has_value());
    m_bests->setText(bests.value_or(QString()));
    // The rows are left as they are here; they can't be seen, since the controls around them were
    // hidden above.
    if (!progress) {
        m_picker->clear();
        return;
    }
    const Benchmark& benchmark = progress->benchmark;
    {
        // Clearing and refilling moves the current index several times, and the blocker keeps
        // those steps from anyone listening to the picker.
        const QSignalBlocker quiet(m_picker);
        m_picker->clear();
        for (const TestDay::Progress& p : day.benchmarks)
            m_picker->addItem(testdaysheet::pickerEntry(p, attendees), p.benchmark.id);
        // The entry is found by its id, because its position can shift when the day's Benchmarks
        // change.
        m_picker->setCurrentIndex(m_picker->findData(benchmark.id));
    }
    m_targetLine->setText(desktopcards::directionWord(benchmark.direction == Direction::higher) +
                          QStringLiteral(" is better · Target ") + formatValue(benchmark.teamTarget, benchmark.unit));
    // Compared first so that the many renders for one Benchmark, including the one that arriving
    // targets bring about, don't set the key again.
    if (m_targetsBenchmark != benchmark.id) {
        m_targetsBenchmark = benchmark.id;
        m_tasks->setKey(QStringLiteral("targets"), benchmark.id);
    }
    const auto targets = m_targets ? m_targets->targets() : std::nullopt;

    QList<QString> ids;
    for (const Member& m : day.attendees)
        ids << m.id;
    // Three cases follow. Other attendees or another order make the rows anew; the same rows under
    // another Benchmark get their fields switched over; and with both unchanged only the saved
    // values are passed on, which spares focus and unfinished text.
    if (ids != m_rowIDs) {
        // Emptied before the cells are cleared, so the lookup by player doesn't hold on to fields
        // of rows that are going.
        m_fields.clear();
        desktopcards::clearCells(m_table);
        m_table->clearContents();
        m_table->setRowCount(int(day.attendees.size()));
        QPointer<DesktopTestDaySheet> self(this);
        for (int row = 0; row < day.attendees.size(); ++row) {
            const Member& m = day.attendees.at(row);
            m_table->setCellWidget(row, 0, testDayCell(m.name, BC::Desktop::Colors::text));
            const auto entry = day.entry(m.id, benchmark.id);
            auto* field = new DesktopTestDayValueField(
                m, benchmark, entry ? entry->value : std::nullopt,
                [self](ResultEntry result) {
                    if (self)
                        self->saveValue(result);
                },
                [self] {
                    if (self)
                        self->refreshValueReason();
                });
            field->field()->setObjectName(QStringLiteral("test-day-value-") + m.id);
            m_table->setCellWidget(row, 3, field);
            m_fields.insert(m.id, field);
        }
        m_rowIDs = ids;
        m_rowsBenchmark = benchmark.id;
        // Called after m_rowIDs is set, because it walks those ids. New fields carry no refusal,
        // so a reason left from the old rows disappears here.
        refreshValueReason();
    } else if (m_rowsBenchmark != benchmark.id) {
        // The ids matched m_rowIDs, so each attendee has a field and the lookup can be used
        // without a check. The same holds for the loop in the last case.
        for (const Member& m : day.attendees) {
            const auto entry = day.entry(m.id, benchmark.id);
            m_fields.value(m.id)->setBenchmark(benchmark, entry ? entry->value : std::nullopt);
        }
        m_rowsBenchmark = benchmark.id;
    } else {
        for (const Member& m : day.attendees) {
            const auto entry = day.entry(m.id, benchmark.id);
            m_fields.value(m.id)->setSaved(entry ? entry->value : std::nullopt);
        }
    }
    // These cells hold nothing the user can type into, so they are replaced on each render and not
    // compared with what they showed before.
    for (int row = 0; row < day.attendees.size(); ++row) {
        const Member& m = day.attendees.at(row);
        const auto entry = day.entry(m.id, benchmark.id);
        // A player can have an entry without an earlier best, or none at all; both read "First
        // result" and leave the Change cell empty.
        const bool hasBest = entry && entry->previousBest;
        const auto target = testdaysheet::memberTarget(targets, benchmark.id, m.id);
        QLabel* targetCell = testDayCell(target ? formatValue(target->value, benchmark.unit) : QString(),
                                         BC::Desktop::Colors::text);
        targetCell->setObjectName(QStringLiteral("test-day-target-") + m.id);
        if (target)
            targetCell->setToolTip(target->scope.title());
        desktopcards::setCell(m_table, row, 1, targetCell);
        desktopcards::setCell(m_table, row, 2, testDayCell(hasBest ? formatValue(*entry->previousBest, benchmark.unit)
                                                           : QStringLiteral("First result"),
                                                   BC::Desktop::Colors::textSecondary));
        QWidget* change = new QWidget;
        change->setObjectName(QStringLiteral("test-day-change-") + m.id);
        // A change needs a result from today as well as an earlier best to compare it with. The
        // container is made either way, so a result that was cleared also replaces the old Change
        // cell with an empty one.
        if (hasBest && entry->value) {
            auto* layout = new QHBoxLayout(change);
            layout->setContentsMargins(6, 0, 6, 0);
            layout->setSpacing(4);
            const auto tone = testdaysheet::changeTone(benchmark, *entry->value, *entry->previousBest);
            const BCColor colour = tone == testdaysheet::Tone::better ? BC::Colors::success
                                   : tone == testdaysheet::Tone::worse ? BC::Colors::danger
                                                                       : BC::Desktop::Colors::textSecondary;
            // The difference is today's value minus the best, so a faster time is negative: 4.9
            // after 5.1 is a change of -0.2, shown in the success colour when lower is better. The
            // colour tells good from bad, not the sign.
            auto* text = testDayCell(formatChange(*entry->value - *entry->previousBest, benchmark.unit), colour);
            text->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(text);
            // The trophy follows the flag on the entry and isn't worked out from the tone. As this
            // is inside the branch for an earlier best, a first result gets no trophy.
            if (entry->isPersonalBest) {
                auto* trophy = new QLabel;
                trophy->setPixmap(BCIcon::pixmap(QStringLiteral("trophy.fill"), 13, QColor(0xFF9500)));
                trophy->setAccessibleName(QStringLiteral("Personal Best"));
                layout->addWidget(trophy);
            }
            layout->addStretch(1);
        }
        desktopcards::setCell(m_table, row, 4, change);
    }
}

// Tick boxes of both lists end up here. Only ticks made before a Test Day is running count as
// unsaved input, and the flag stays set once it is, even if the tick is taken back.
void DesktopTestDaySheet::setAttended(const QString& memberID, bool here) {
    m_attendeesChanged = m_attendeesChanged || !isRecording();
    if (here)
        m_attendees.insert(memberID);
    else
        m_attendees.remove(memberID);
    render();
    // render() doesn't reach the popover during recording, so its Save button is refreshed
    // separately.
    refreshPopoverSave();
}

// Does nothing when there is no popover button to update, as on the attendee face, where
// setAttended() calls it too.
void DesktopTestDaySheet::refreshPopoverSave() {
    if (!m_popoverSave)
        return;
    const auto refusal = m_attendees.isEmpty() ? std::optional<QString>(QStringLiteral("Tick who is here to save."))
                                               : std::nullopt;
    m_popoverRefusal->setText(refusal.value_or(QString()));
    m_popoverRefusal->setVisible(refusal.has_value());
    BCRefusal::apply(m_popoverSave, refusal);
}

void DesktopTestDaySheet::toggleAll() {
    m_attendeesChanged = m_attendeesChanged || !isRecording();
    const QList<Member> listed = members();
    if (m_attendees.size() == listed.size()) {
        m_attendees.clear();
    } else {
        // Emptied before it is filled, so ids of people no longer listed don't stay among the
        // ticks.
        m_attendees.clear();
        for (const Member& m : listed)
            m_attendees.insert(m.id);
    }
    // The boxes get their new state from this render, with their signals blocked, so they don't
    // report back one by one.
    render();
}

// The shared path of start, attendee change and finish. m_working is true from here until the
// outcome is known, and its notifier refuses closing and queues a render that updates the buttons.
// The pointer is guarded because both callbacks can come after the sheet has gone.
void DesktopTestDaySheet::run(std::function<QCoro::Task<void>()> operation, std::function<void()> afterSuccess) {
    m_working = true;
    QPointer<DesktopTestDaySheet> self(this);
    desktopcards::runAction(
        this, std::move(operation),
        [self](const QString& message) {
            if (!self)
                return;
            self->showError(message);
            self->m_working = false;
        },
        [self, afterSuccess] {
            // Runs before m_working is released. For a finish it closes the sheet, which is why
            // self is tested again afterwards.
            if (afterSuccess)
                afterSuccess();
            if (self)
                self->m_working = false;
        });
}

void DesktopTestDaySheet::start() {
    if (m_attendees.isEmpty() || m_working.value())
        return;
    QPointer<TestDayStore> days = m_testDays;
    // The ids are gathered now and handed over by value, so ticks changed while the request is
    // running don't alter what is sent.
    const QList<QString> ids = testdaysheet::attendeeIDs(members(), m_attendees);
    run([days, ids]() -> QCoro::Task<void> {
        if (days)
            co_await days->start(ids);
    });
}

// Starts from the attendees of the running day, so ticks left over from an earlier popover that
// was closed without saving are dropped.
void DesktopTestDaySheet::openAttendeeChange() {
    const auto day = m_testDays ? m_testDays->testDay() : std::nullopt;
    if (!day)
        return;
    m_attendees.clear();
    for (const Member& m : day->attendees)
        m_attendees.insert(m.id);
    if (m_popover)
        m_popover->close();
    auto* popover = new BCPopover(m_whosHere);
    popover->setObjectName(QStringLiteral("test-day-attendees-popover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFixedSize(280, 320);
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    scroll->setWidget(body);
    layout->addWidget(scroll);
    // fillList() compares with the boxes it is given, and leftovers with the same ids would make
    // it add none to the new, empty list.
    m_popoverBoxes.clear();
    fillList(list, m_popoverBoxes);
    auto* row = new QHBoxLayout;
    m_popoverRefusal = desktopcards::plainLabel(QString(), [] { return BC::Typography::caption(); },
                                                BC::Desktop::Colors::textSecondary);
    m_popoverRefusal->setObjectName(QStringLiteral("test-day-attendees-refusal"));
    row->addWidget(m_popoverRefusal);
    row->addStretch(1);
    m_popoverSave = new BCButton(QStringLiteral("Save"), QString(), BCButton::Variant::primary, BCButton::Size::small);
    connect(m_popoverSave, &QAbstractButton::clicked, this, &DesktopTestDaySheet::saveAttendees);
    row->addWidget(m_popoverSave);
    layout->addLayout(row);
    // Brings the reason and the button in line with the ticks before the popover is shown.
    refreshPopoverSave();
    connect(popover, &QObject::destroyed, this, [this] {
        m_popoverSave = nullptr;
        m_popoverRefusal = nullptr;
        m_popoverBoxes.clear();
    });
    m_popover = popover;
    popover->popUp();
}

// The popover closes without waiting for the answer. A failure appears as an alert on the sheet,
// and the next opening begins again with the attendees the store holds.
void DesktopTestDaySheet::saveAttendees() {
    QPointer<TestDayStore> days = m_testDays;
    const QList<QString> ids = testdaysheet::attendeeIDs(members(), m_attendees);
    run([days, ids]() -> QCoro::Task<void> {
        if (days)
            co_await days->setAttendees(ids);
    });
    if (m_popover)
        m_popover->close();
}

void DesktopTestDaySheet::askToFinish() {
    // The action can also be set off by Return, and another one may already be going on. A request
    // under way, a question already open or a refused result each stop it here.
    if (m_working.value() || m_confirmation || BCRefusal::reason(m_finish))
        return;
    QPointer<DesktopTestDaySheet> self(this);
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Finish this Test Day?"),
        QStringLiteral("Results count on Player Cards once you finish. Benchmarks you didn’t record stay empty."),
        {{QStringLiteral("Finish Test Day"), BCAlert::Role::confirm,
          [self] {
              if (self)
                  self->finish();
          }},
         {QStringLiteral("Keep Recording"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("test-day-finish-confirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation = box;
    box->open();
}

// Passes the wait and the finishing to run() as one operation, so m_working is set during the wait
// too and no second finish can be asked for. The sheet closes only on success; after a failure it
// stays open with the error.
void DesktopTestDaySheet::finish() {
    QPointer<TestDayStore> days = m_testDays;
    QPointer<DesktopTestDaySheet> self(this);
    run(
        [self, days]() -> QCoro::Task<void> {
            // A finish never overtakes a result still on its way.
            std::function<bool()> settled = [self] { return !self || self->m_inFlight.value() == 0; };
            // With two results on their way the count is 2 and the finish is held until both have
            // come back. The condition is also met once the sheet is gone, so the wait can't hang
            // on a count nobody lowers any more.
            co_await waitUntil(std::move(settled));
            // The store may have been replaced during the wait, so it is tested after it and not
            // before.
            if (!days)
                co_return;
            co_await days->finish();
        },
        [self] {
            if (self)
                self->accept();
        });
}

void DesktopTestDaySheet::chooseBenchmark(const QString& benchmarkID) {
    m_benchmarkID = benchmarkID;
    // Renders at once instead of queueing, since this is the user's own choice and not one of a
    // burst of store signals.
    render();
}

// Doesn't go through run(), so m_working stays false and further results can be typed and sent
// while this one is on its way. The count in m_inFlight is what finish() waits for.
void DesktopTestDaySheet::saveValue(ResultEntry entry) {
    QPointer<TestDayStore> days = m_testDays;
    QPointer<DesktopTestDaySheet> self(this);
    m_inFlight = m_inFlight.value() + 1;
    desktopcards::runAction(
        this,
        [days, entry, self]() -> QCoro::Task<void> {
            // The exception is held back so that the count goes down after success and failure
            // alike; a failed save left in the count would keep finish() waiting for good. It is
            // thrown again afterwards so that the error handler still gets its message.
            std::exception_ptr failure;
            try {
                if (days)
                    co_await days->saveResult(entry);
            } catch (...) {
                failure = std::current_exception();
            }
            if (self)
                self->m_inFlight = self->m_inFlight.value() - 1;
            if (failure)
                std::rethrow_exception(failure);
        },
        [self](const QString& message) {
            if (self)
                self->showError(message);
        });
}

// One line under the table speaks for all rows, so it names the player ahead of the reason. It is
// called when a field's refusal changes and when the rows are remade.
void DesktopTestDaySheet::refreshValueReason() {
    // The row being typed in first, else the first row, top down, that holds a refused text.
    std::optional<QString> shown;
    for (const QString& id : m_rowIDs) {
        const DesktopTestDayValueField* field = m_fields.value(id);
        if (!field || !field->refusal())
            continue;
        const QString line = field->member().name + QStringLiteral(": ") + *field->refusal();
        // The focused row wins even if a row above it is refused too, and nothing further down can
        // replace it, so the search ends here.
        if (field->field()->hasFocus()) {
            shown = line;
            break;
        }
        if (!shown)
            shown = line;
    }
    m_valueReason->setReason(shown);
    m_valueReason->setVisible(shown.has_value());
    // Stored before refreshFinish(), which reads it to give Finish the same reason as the line.
    m_shownValueReason = shown;
    refreshFinish();
}

// Called from renderRecording() as well, since m_working can change without any refusal changing.
void DesktopTestDaySheet::refreshFinish() {
    // A result typed that can't be read would be lost by finishing: it is put right or cleared
    // first, and Finish says why as the line under the table does. Else it greys only while the
    // sheet works.
    BCRefusal::apply(m_finish, m_shownValueReason, m_working.value());
}

void DesktopTestDaySheet::showError(const QString& message) {
    // An earlier alert is closed first, so several results failing in a row leave one alert with
    // the latest message and not a stack.
    if (m_alert)
        m_alert->close();
    QMessageBox* box = BCAlert::make(this, QStringLiteral("Couldn’t save"), message,
                                     {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("test-day-error"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = box;
    // open() returns at once, unlike exec(), so no second event loop runs inside the callback that
    // reported the error.
    box->open();
}
