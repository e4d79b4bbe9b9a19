/*
 * Shows the active team's Test Day as one of four faces: waiting, recovery, the attendee picker or
 * the board with a value field per attendee. Signals of the store queue a render(), which rebuilds
 * the board when its key changes and otherwise refreshes it in place. Typed text lives in m_drafts
 * until commit() checks it and save() sends it, and a draft is dropped once that same text is
 * stored. m_rebuilding mutes the focus handling while fields are replaced, m_inFlight holds back
 * repeated requests, and finish() waits until the shared count of saves is down to zero.
 */
#include "playercards/ui/TestDayScreen.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCCharacterLimit.h"
#include "design/BCSpinEntry.h"
#include "base/TypedNumber.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAlert.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/services/TestDayStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/TeamBenchmarkOverrideSheet.h"
#include "playercards/ui/TestDayAttendeePicker.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCollator>
#include <QCoro/QCoroSignal>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <memory>
#include <utility>

using namespace PlayerCards;

namespace {

// Keeps saves and finishes running apart from the screen, so leaving it does not drop a result
// that is on its way.
TaskKeeper& testDayTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QFont testDaySemibold(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

// The figures of numbers (Qt 6.4 cannot ask for tabular ones).
QFont testDayDigits(QFont font) { return font; }

// One Benchmark of the day: its name and count on a capsule, a mark once every attendee has a value.
class TestDayChip : public QAbstractButton {
public:
    // Holds a snapshot in ready-made texts: refreshBoard() makes new chips instead of changing
    // these. With 4 of 5 recorded the count reads "4/5", and the mark appears at "5/5".
    TestDayChip(const TestDay::Progress& progress, qsizetype attendees, bool selected)
        : m_name(progress.benchmark.name), m_count(QString::number(progress.recorded) + QLatin1Char('/') +
                                                   QString::number(attendees)),
          m_complete(progress.recorded == attendees), m_selected(selected) {
        setObjectName(QStringLiteral("test-day-chip-") + progress.benchmark.id);
        setCheckable(true);
        setChecked(selected);
        // Without focus of its own the chip leaves the value field focused when pressed, and
        // selectBenchmark() settles that field's text.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_name + QStringLiteral(", ") + TestDayScreen::recordedText(progress.recorded, attendees));
        setText(m_name);
    }
    bool isComplete() const { return m_complete; }
    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        // The sum follows paintEvent(): 14 at both ends, 16 and a gap of 6 for the mark, and 6
        // between the texts. A name 40 wide and a count 20 wide need 94, or 116 with the mark.
        // Change both places together, or the count is cut off.
        const double width = 14 + (m_complete ? 16 + 6 : 0) + fm.horizontalAdvance(m_name) + 6 +
                             fm.horizontalAdvance(m_count) + 14;
        return {int(std::ceil(width)), 36};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so that the outline, one pixel wide, falls on whole pixels and
        // stays inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(m_selected ? Qt::NoPen : QPen(BC::Colors::line.resolve(), 1));
        p.setBrush(m_selected ? BC::Colors::actionSolid.resolve() : BC::Colors::surface.resolve());
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const QColor ink = m_selected ? BC::Colors::onAction.resolve() : BC::Colors::ink.resolve();
        double x = 14;
        if (m_complete) {
            BCIcon::paint(p, QRectF(x, height() / 2.0 - 8, 16, 16), QStringLiteral("checkmark.circle.fill"),
                          m_selected ? BC::Colors::onAction.resolve() : BC::Colors::success.resolve(), font().pixelSize() > 0 ? font().pixelSize() : 13);
            // The 16 of the mark and the gap of 6 that sizeHint() counts.
            x += 22;
        }
        p.setFont(font());
        p.setPen(ink);
        const QFontMetricsF fm(font());
        p.drawText(QRectF(x, 0, fm.horizontalAdvance(m_name) + 1, height()), Qt::AlignVCenter, m_name);
        x += fm.horizontalAdvance(m_name) + 6;
        QColor faded = ink;
        // Multiplies the alpha that is there, so a colour that is already translucent keeps its
        // share.
        faded.setAlphaF(faded.alphaF() * 0.7f);
        p.setPen(faded);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter, m_count);
    }

private:
    QString m_name;
    QString m_count;
    bool m_complete;
    bool m_selected;
};

// Starts the roster and the day before waiting for either, as a QCoro task runs from the moment it
// is called, so the two requests overlap. The shared pointer in the parameters keeps the store
// alive for the whole load, even when the screen moves on to another one.
QCoro::Task<void> testDayLoad(std::shared_ptr<TestDayStore> testDays, QPointer<AppStore> store) {
    QCoro::Task<void> roster = [](QPointer<AppStore> store) -> QCoro::Task<void> {
        if (store && !store->rosterLoaded())
            co_await store->loadRoster();
    }(store);
    QCoro::Task<void> day = testDays->load();
    co_await std::move(day);
    co_await std::move(roster);
}

// Takes a weak pointer so that the recovery view does not keep a store alive; once the store is
// gone, a retry does nothing.
QCoro::Task<void> testDayRetry(std::weak_ptr<TestDayStore> weak) {
    if (auto testDays = weak.lock()) {
        QCoro::Task<void> day = testDays->load();
        co_await std::move(day);
    }
}

// Serves both uses of the attendee picker: start opens a day with these ids, otherwise the running
// day gets them as its attendees. A store that has gone counts as a cancellation, which the picker
// ends without a message.
QCoro::Task<void> testDayWrite(std::weak_ptr<TestDayStore> weak, bool start, QList<QString> ids) {
    auto testDays = weak.lock();
    if (!testDays)
        throw CancelledError();
    QCoro::Task<void> writing = start ? testDays->start(ids) : testDays->setAttendees(ids);
    co_await std::move(writing);
}

} // namespace

// Pairs with the begin() in save(). The signal comes at the step to zero alone: with two saves
// running, the first end leaves 1 and stays quiet, and the second emits. An end without a begin is
// ignored, so the count cannot fall below zero.
void TestDayResultSaves::end() {
    if (m_pending > 0 && --m_pending == 0)
        emit drained();
}

// Handles to the widgets of the board on show. The face widget owns them, so this struct has to be
// dropped or replaced whenever that widget is.
struct TestDayScreen::Board {
    struct Row {
        Member member;
        QWidget* row = nullptr;
        BCSymbolLabel* trophy = nullptr;
        BCTextLabel* best = nullptr;
        QWidget* changeColumn = nullptr;
        BCTextLabel* change = nullptr;
        BCTextLabel* reward = nullptr;
        QLineEdit* field = nullptr;
        BCFieldMessage* reason = nullptr;
    };
    // What the board was built from; render() compares it to tell a rebuild from a refresh.
    QString key;
    QWidget* widget = nullptr;
    QHBoxLayout* chips = nullptr;
    QList<QWidget*> chipWidgets;
    // Looked up by member id. The order on screen comes from the day's attendees, not from this
    // hash.
    QHash<QString, Row> rows;
    BCTextLabel* recorded = nullptr;
    BCTextLabel* onSave = nullptr;
    BCButton* next = nullptr;
    // Where the Next button leads, renewed by refreshBoard() and read at the press, so the button
    // itself can stay.
    std::optional<QString> nextID;
};

// The sheet, the question and the alert are each tied to a property, so the rest of the code sets
// m_changingAttendees, m_confirmingFinish or m_actionError instead of opening a dialog.
TestDayScreen::TestDayScreen(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_attendeeSheet(this, &m_changingAttendees, [this] { return makeAttendeeSheet(); }),
      m_finishDialog(this, &m_confirmingFinish,
                     [this]() -> QDialog* {
                         QPointer<TestDayScreen> self(this);
                         return BCAlert::make(
                             this, QStringLiteral("Finish this Test Day?"),
                             QString::fromUtf8("Results count on Player Cards once you finish. Benchmarks you didn’t "
                                               "record stay empty."),
                             {{QStringLiteral("Finish Test Day"), BCAlert::Role::confirm,
                               [self] {
                                   if (self)
                                       self->finish();
                               }},
                              {QStringLiteral("Keep recording"), BCAlert::Role::cancel, {}}});
                     }),
      m_alert(this, &m_actionError, [this](const QString& text) -> QDialog* {
          return BCAlert::make(this, QString::fromUtf8("Couldn’t save"), text, {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
      }) {
    setObjectName(QStringLiteral("test-day"));
    setProperty("navigationTitle", QStringLiteral("Test Day"));
    setWindowTitle(QStringLiteral("Test Day"));
    m_faceHolder = new QVBoxLayout(this);
    m_faceHolder->setContentsMargins(0, 0, 0, 0);
    m_faceHolder->setSpacing(0);
    const auto team = store.activeTeam();
    QPointer<TestDayScreen> self(this);
    // The window's Refresh reads the Test Day again into the store it has, so the results being
    // saved stay tracked and the typed ones stay; a first showing makes the store.
    auto again = std::make_shared<bool>(false);
    m_tasks->task(
        QStringLiteral("load"),
        [self, again](CancellationToken) -> QCoro::Task<void> {
            // Read before the first wait, because the Refresh handler sets the flag just around
            // its restart() call. Taking it also clears it, so a later run for another team makes
            // a new store.
            const bool refreshing = std::exchange(*again, false);
            if (!self)
                co_return;
            const auto team = self->m_store.activeTeam();
            // The store is kept for the same team alone: after a switch, the old one would read
            // the former team's day.
            if (refreshing && team && self->m_testDays && self->m_testDays->teamID() == team->id)
                co_await testDayLoad(self->m_testDays, QPointer<AppStore>(&self->m_store));
            else
                co_await self->load();
        },
        team ? QVariant(team->id) : QVariant());
    // The team's id is the key of the load task, with an empty variant for no team, so a switch of
    // team reaches the task as a new key.
    connect(&store, &AppStore::activeTeamChanged, this, [this] {
        const auto team = m_store.activeTeam();
        m_tasks->setKey(QStringLiteral("load"), team ? QVariant(team->id) : QVariant());
    });
    BCRefresh::provide(this, [this, again] {
        *again = true;
        m_tasks->restart(QStringLiteral("load"));
        *again = false;
    });
    // A later roster reaches the start form through render(), which hands it to setMembers().
    connect(&store, &AppStore::teamMembersChanged, this, &TestDayScreen::scheduleRender);
    render();
}

// Defined here because the unique pointer to Board needs the complete type to destroy it.
TestDayScreen::~TestDayScreen() {
    // The fields go with the screen: their focus changes settle nothing now.
    m_rebuilding = true;
}

// --- Pure pieces -------------------------------------------------------------------

QList<Member> TestDayScreen::roster(const QList<TeamMember>& members) {
    // Leaves out guests and members who are not active, so they cannot be picked for a Test Day.
    QList<Member> out;
    for (const TeamMember& m : members) {
        if (m.status != QLatin1String("ACTIVE") || m.user.isGuest)
            continue;
        out.append(Member{m.userId, m.displayName(), m.jerseyNumber, m.position});
    }
    // Compares by the rules of the user's locale and without regard to case, so "anna" stands
    // beside "Anna" and not after "Zoe".
    const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // Stable, so members with equal names keep their incoming order and an unchanged roster
    // compares equal in the picker.
    std::stable_sort(out.begin(), out.end(),
                     [&](const Member& a, const Member& b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

// An id that is unset or no longer part of the day falls back to the first Benchmark. None
// therefore means just one thing to the callers: the day has no Benchmarks.
std::optional<TestDay::Progress> TestDayScreen::currentProgress(const TestDay& testDay,
                                                               const std::optional<QString>& benchmarkID) {
    if (testDay.benchmarks.isEmpty())
        return std::nullopt;
    if (benchmarkID)
        for (const auto& progress : testDay.benchmarks)
            if (progress.benchmark.id == *benchmarkID)
                return progress;
    return testDay.benchmarks.first();
}

QString TestDayScreen::editText(double value) {
    return TeamBenchmarkOverrideSheet::editText(value);
}

QString TestDayScreen::playersHere(qsizetype count) {
    if (count == 1)
        return QStringLiteral("1 player here");
    return counted(count, QStringLiteral("player"), QStringLiteral("players")) + QStringLiteral(" here");
}

// "Anna Maria Berg" becomes "Next: Anna", which keeps the button short. A name with no words in it
// is used as it is.
QString TestDayScreen::nextTitle(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QStringLiteral("Next: ") + (words.isEmpty() ? name : words.first());
}

QString TestDayScreen::directionLine(const Benchmark& b) {
    return title(b.direction) + QString::fromUtf8(" is better · Target ") + formatValue(b.teamTarget, b.unit);
}

QString TestDayScreen::recordedText(qint64 recorded, qsizetype attendees) {
    return QString::number(recorded) + QStringLiteral(" of ") + QString::number(attendees) + QStringLiteral(" recorded");
}

// Either part can be missing: two bests without a payout give "2 Personal Bests", no bests with a
// payout give the payout alone, and with neither there is no line, so the label is hidden.
std::optional<QString> TestDayScreen::onSaveLine(qsizetype personalBests, const std::optional<PayoutTotals>& totals) {
    QStringList parts;
    if (personalBests == 1)
        parts << QStringLiteral("1 Personal Best");
    else if (personalBests > 1)
        parts << QString::number(personalBests) + QStringLiteral(" Personal Bests");
    if (totals)
        if (const auto payout = totals->saveSummary())
            parts << *payout;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QString::fromUtf8(" · "));
}

// Counts the flags on the entries the store has, so a draft does not move the number, while the
// trophy in a row follows the text as it is typed.
qsizetype TestDayScreen::personalBestCount(const TestDay& testDay, const QString& benchmarkID) {
    return std::count_if(testDay.entries.begin(), testDay.entries.end(),
                         [&](const TestDay::Entry& e) { return e.benchmarkId == benchmarkID && e.isPersonalBest; });
}

// Strict on purpose of the comparison: where lower is better, 4.9 beats 5.0 but 5.0 does not beat
// 5.0. Without a previous best nothing is beaten, so a first result is no improvement here.
bool TestDayScreen::beats(const Benchmark& b, std::optional<double> value, std::optional<double> previousBest) {
    if (!value || !previousBest)
        return false;
    return b.direction == Direction::lower ? *value < *previousBest : *value > *previousBest;
}

// --- State ----------------------------------------------------------------------------

TestDayScreen::Face TestDayScreen::face() const {
    // The order decides. A running day comes first, so an error in a later reload does not take
    // the board away from under the coach. Recovery is reached only while nothing has been loaded.
    if (m_testDays) {
        if (const auto day = m_testDays->testDay(); day && day->isRunning())
            return Face::board;
        if (m_testDays->loaded())
            return Face::start;
        if (m_testDays->error())
            return Face::recovery;
    }
    return Face::waiting;
}

// An ordinary function that returns a task, not a coroutine: the store and its connections are in
// place when it returns, and the task it hands back does not touch the screen.
QCoro::Task<void> TestDayScreen::load() {
    const auto team = m_store.activeTeam();
    if (!team)
        return []() -> QCoro::Task<void> { co_return; }();
    AppStore* central = &m_store;
    auto* made = new TestDayStore(&m_store.api(), team->id,
                                  [central](std::exception_ptr error) { central->handleSessionExpiry(error); });
    // The last reference can be dropped in the middle of one of the store's own signals, so the
    // deletion is left to the event loop.
    m_testDays = std::shared_ptr<TestDayStore>(made, [](TestDayStore* s) { s->deleteLater(); });
    // A new counter goes with the new store. Saves begun with the former store keep the former
    // counter, so a finish in this day does not wait for them.
    m_saves = std::make_shared<TestDayResultSaves>();
    // One load can set off several of these signals; scheduleRender() folds them into a single
    // render.
    connect(made, &TestDayStore::testDayChanged, this, &TestDayScreen::scheduleRender);
    connect(made, &TestDayStore::loadedChanged, this, &TestDayScreen::scheduleRender);
    connect(made, &PlayerCardsStore::errorChanged, this, &TestDayScreen::scheduleRender);
    scheduleRender();
    return testDayLoad(m_testDays, QPointer<AppStore>(&m_store));
}

// A draft hides the saved value even when it cannot be read. With 50 saved and a text that is no
// number, the result is none and not 50, so the row shows no change for a value the coach is
// replacing.
std::optional<double> TestDayScreen::currentValue(const QString& memberID, const std::optional<TestDay::Entry>& entry) const {
    if (m_drafts.contains(memberID)) {
        if (!entry || !m_testDays || !m_testDays->testDay())
            return std::nullopt;
        const auto progress = currentProgress(*m_testDays->testDay(), m_benchmarkID);
        return progress ? progress->benchmark.value(m_drafts.value(memberID)) : std::nullopt;
    }
    return entry ? entry->value : std::nullopt;
}

// Tests for the presence of a draft, not for text in it: a field just cleared has an empty draft
// and stays empty instead of jumping back to the saved value.
QString TestDayScreen::valueText(const QString& memberID, const std::optional<TestDay::Entry>& entry) const {
    if (m_drafts.contains(memberID))
        return m_drafts.value(memberID);
    if (entry && entry->value)
        return editText(*entry->value);
    return QString();
}

// Runs as the coach types and sends nothing; the request waits for commit().
void TestDayScreen::setDraft(const QString& memberID, const QString& text) {
    m_drafts.insert(memberID, text);
    // A reason shown follows the text being mended, and goes with the mistake; a text that reads
    // as no number says so as it is typed (a value out of range waits for the commit).
    if (m_testDays && m_testDays->testDay())
        if (const auto progress = currentProgress(*m_testDays->testDay(), m_benchmarkID)) {
            const bool reads = text.trimmed().isEmpty() || progress->benchmark.value(text.trimmed());
            if (m_refusals.contains(memberID) || !reads)
                setRefusal(memberID, draftRefusal(progress->benchmark, text));
        }
    refreshRow(memberID);
}

// Empty text is no mistake, since it stands for clearing the result. Unreadable text gets the
// team's target as a sample of what to type, and a readable number is left to the Benchmark's own
// check.
std::optional<QString> TestDayScreen::draftRefusal(const Benchmark& b, const QString& draft) {
    const QString trimmed = draft.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto parsed = b.value(trimmed);
    if (!parsed)
        return QStringLiteral("Enter a number, like ") + editText(b.teamTarget) + QLatin1Char('.');
    return b.resultRefusal(*parsed);
}

std::optional<QString> TestDayScreen::refusal(const QString& memberID) const {
    return m_refusals.contains(memberID) ? std::optional<QString>(m_refusals.value(memberID)) : std::nullopt;
}

// None takes the reason away. The row is redrawn in both cases, so the message and the field's
// description follow the map.
void TestDayScreen::setRefusal(const QString& memberID, const std::optional<QString>& refusal) {
    if (refusal)
        m_refusals.insert(memberID, *refusal);
    else
        m_refusals.remove(memberID);
    refreshRow(memberID);
}

// Settles the draft of one member and may be called more than once for the same text, as focus
// changes, Next, Done and the chips all lead here. Without a draft it returns at once, so walking
// through the fields sends nothing. Otherwise the text is sent, refused with a reason, or dropped
// because it changes nothing.
void TestDayScreen::commit(const QString& memberID) {
    if (!m_drafts.contains(memberID) || !m_testDays)
        return;
    const auto day = m_testDays->testDay();
    if (!day)
        return;
    const auto progress = currentProgress(*day, m_benchmarkID);
    if (!progress)
        return;
    const Benchmark& b = progress->benchmark;
    const auto entry = day->entry(memberID, b.id);
    const std::optional<double> saved = entry ? entry->value : std::nullopt;
    // Kept untrimmed, because m_inFlight and save() recognise an edit by its exact text. If "5" is
    // on its way and the field now reads "52", the texts differ and a second request goes out.
    const QString draft = m_drafts.value(memberID);
    // The same text already on its way needs no second request.
    if (m_inFlight.contains(memberID) && m_inFlight.value(memberID) == draft)
        return;
    QString trimmed = draft;
    while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
        trimmed.chop(1);
    // A field emptied over a saved result sends an entry without a value, which clears it. With
    // nothing saved there is nothing to clear, so the draft is simply dropped.
    if (trimmed.isEmpty()) {
        setRefusal(memberID, std::nullopt);
        if (saved) {
            save(ResultEntry{memberID, b.id, std::nullopt}, draft);
        } else {
            m_drafts.remove(memberID);
            refreshRow(memberID);
        }
        return;
    }
    // A typing mistake stays as typed with its reason in its row: a dialog would take the keys
    // typed next, and pile up with every Return.
    const auto refused = draftRefusal(b, trimmed);
    // Also called with none, which removes the reason of an earlier attempt before the value goes
    // out.
    setRefusal(memberID, refused);
    if (refused)
        return;
    // Holds a value at this point: for text that is not empty, draftRefusal() gives no reason only
    // after the same parse has succeeded.
    const auto parsed = b.value(trimmed);
    // Compares numbers and not texts, so another spelling of the saved result makes no request and
    // the field returns to the usual form.
    if (saved && *parsed == *saved) {
        m_drafts.remove(memberID);
        refreshRow(memberID);
        return;
    }
    save(ResultEntry{memberID, b.id, parsed}, draft);
}

// Sends one result and keeps the draft until the answer is in, so the row does not flicker back to
// the old value meanwhile.
void TestDayScreen::save(ResultEntry entry, QString draft) {
    // Recorded before the request starts, so that a second commit() of this text finds it and
    // returns.
    m_inFlight.insert(entry.memberId, draft);
    // Counted before the coroutine runs, so a finish() asked for right afterwards already sees
    // this save.
    m_saves->begin();
    QPointer<TestDayScreen> self(this);
    // The store and the counter travel as shared pointers: the save can complete although the
    // screen has closed or has loaded another store.
    testDayTasks().keep([](QPointer<TestDayScreen> self, std::shared_ptr<TestDayStore> testDays,
                           std::shared_ptr<TestDayResultSaves> saves, ResultEntry entry,
                           QString draft) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> saving = testDays->saveResult(entry);
            co_await std::move(saving);
        } catch (...) {
            failure = std::current_exception();
        }
        // Stands before the test for the screen, because a finish may be waiting on this counter
        // with the screen already gone. It runs after a failure too, or that finish would wait for
        // good.
        saves->end();
        if (!self)
            co_return;
        // Only the latest text is on record. If "5" and then "52" were sent, the answer to "5"
        // finds "52" here and leaves it.
        if (self->m_inFlight.value(entry.memberId) == draft)
            self->m_inFlight.remove(entry.memberId);
        if (!failure) {
            // Text typed on since the request is newer than what was stored, so its draft stays
            // for the next commit.
            if (self->m_drafts.contains(entry.memberId) && self->m_drafts.value(entry.memberId) == draft)
                self->m_drafts.remove(entry.memberId);
            self->scheduleRender();
        } else {
            // The draft is kept on a failure: the typed result stays in its field and can be
            // committed again.
            self->m_actionError = APIError::userMessage(failure);
        }
    }(self, m_testDays, m_saves, std::move(entry), std::move(draft)));
}

void TestDayScreen::selectBenchmark(const QString& benchmarkID) {
    if (m_testDays && m_focused)
        commit(*m_focused);
    // Changed after the commit above, because commit() reads m_benchmarkID to know which Benchmark
    // the text belongs to.
    m_benchmarkID = benchmarkID;
    // Drafts and reasons are filed by member alone, so a text left over would appear in that
    // member's row under the new Benchmark.
    m_drafts.clear();
    m_refusals.clear();
    // The chosen Benchmark is part of the board's key, so this render builds the rows anew.
    render();
}

// Return in a field leads here. There is no commit in it, because the change of focus settles the
// old field; with nobody left, the field is let go, which settles it as well.
void TestDayScreen::focusNext(const QString& after, const QString& benchmarkID) {
    const auto day = m_testDays ? m_testDays->testDay() : std::nullopt;
    std::optional<QString> next;
    if (day)
        if (const auto member = day->nextMember(after, benchmarkID))
            next = member->id;
    setFocused(next);
}

void TestDayScreen::moveFocus(const QString& memberID) {
    // Commits before the focus moves. The commit that follows from the field losing focus finds
    // the same text in flight, or no draft, and does nothing more.
    if (m_focused)
        commit(*m_focused);
    setFocused(memberID);
}

void TestDayScreen::setFocused(std::optional<QString> memberID) {
    if (memberID) {
        // Real focus is moved and m_focused is left alone: eventFilter() sees the change, records
        // the new member and commits the old one.
        if (QLineEdit* field = valueField(*memberID)) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Nothing to focus: the focused field lets go, which settles it.
    if (m_focused)
        if (QLineEdit* field = valueField(*m_focused); field && field->hasFocus()) {
            field->clearFocus();
            return;
        }
    // Reached when there is no field whose focus events could do the work, so the record and the
    // commit of the former member are done by hand.
    const auto old = m_focused;
    m_focused = memberID;
    if (old && old != memberID)
        commit(*old);
}

// The Done button takes no focus, so the field in use has not been settled yet and is committed
// here. The question opens without waiting for that save, since finish() does the waiting.
void TestDayScreen::pressDone() {
    if (m_focused && m_testDays)
        commit(*m_focused);
    m_confirmingFinish = true;
}

void TestDayScreen::finish() {
    if (!m_testDays)
        return;
    QPointer<TestDayScreen> self(this);
    // The count is tested again after each drained signal, because another save may have begun
    // before the coroutine resumes. The shared pointers let the finish go through without the
    // screen.
    testDayTasks().keep([](QPointer<TestDayScreen> self, std::shared_ptr<TestDayStore> testDays,
                           std::shared_ptr<TestDayResultSaves> saves) -> QCoro::Task<void> {
        // A finish never overtakes a value still being saved.
        while (saves->pending() > 0)
            co_await qCoro(saves.get(), &TestDayResultSaves::drained);
        std::exception_ptr failure;
        try {
            QCoro::Task<void> finishing = testDays->finish();
            co_await std::move(finishing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // The screen stays open after a failure, so the coach can try again; a cancellation leaves
        // it open without an alert.
        if (failure) {
            if (!isCancellation(failure))
                self->m_actionError = APIError::userMessage(failure);
            co_return;
        }
        // The screen does not close itself but asks whoever shows it to.
        emit self->dismissRequested();
    }(self, m_testDays, m_saves));
}

// Null without a board, without Benchmarks or for a member who is not an attendee, so callers have
// to test the result.
QLineEdit* TestDayScreen::valueField(const QString& memberID) const {
    if (!m_board || !m_board->rows.contains(memberID))
        return nullptr;
    return m_board->rows.value(memberID).field;
}

bool TestDayScreen::eventFilter(QObject* watched, QEvent* event) {
    // Hiding a focused field makes Qt send it a FocusOut. During a rebuild that must count for
    // nothing, or the text would be committed and the place in the list lost.
    if (!m_rebuilding && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Set on the value fields by buildBoard(); an object without it gives an empty id and is
        // passed over.
        const QString id = watched->property("memberID").toString();
        auto* focus = static_cast<QFocusEvent*>(event);
        // Switching windows or opening a menu or an alert does not leave the field.
        const bool away = focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason;
        if (!id.isEmpty() && !away) {
            if (event->type() == QEvent::FocusIn) {
                // Qt sends FocusOut to the old field before FocusIn to the new, so m_focused is
                // usually empty by now. An old member is still there when the field was left
                // through a popup or a window switch, and is settled at this point.
                const auto old = m_focused;
                m_focused = id;
                if (old && *old != id)
                    commit(*old);
            } else if (m_focused == id) {
                m_focused.reset();
                commit(id);
            }
            if (m_board)
                for (const auto& row : std::as_const(m_board->rows))
                    row.row->setProperty("focusedRow", m_focused == row.member.id), row.row->update();
        }
    }
    // The filter just watches: the base returns false, so the field goes on to handle its own
    // focus event.
    return QWidget::eventFilter(watched, event);
}

// --- Faces ----------------------------------------------------------------------------

void TestDayScreen::scheduleRender() {
    // Further requests before the timer fires are covered by the render already queued.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // With the screen as its context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the render, so a change raised during it can queue another one.
        m_renderQueued = false;
        render();
    });
}

void TestDayScreen::render() {
    const Face shown = face();
    const QList<Member> members = roster(m_store.teamMembers());
    if (shown == Face::board) {
        // There is a day to read, as face() answers board for a running day alone. The copy keeps
        // one state for the whole render.
        const TestDay day = *m_testDays->testDay();
        const auto progress = currentProgress(day, m_benchmarkID);
        // The key lists what the board's structure depends on. Day d1 with Ann (a) and Ben (b),
        // Benchmarks j and s, and s chosen gives d1, a, Ann, b, Ben, |, j, s, |, s. Values and
        // counts are left out, so a saved result refreshes the rows and does not replace the field
        // someone is typing in.
        QStringList parts{day.id};
        for (const Member& m : day.attendees)
            parts << m.id << m.name;
        parts << QStringLiteral("|");
        for (const auto& p : day.benchmarks)
            parts << p.benchmark.id;
        parts << QStringLiteral("|") << (progress ? progress->benchmark.id : QString());
        // The bars keep the two lists apart, and a control character joins the parts, as it is not
        // something one types in a name.
        const QString key = parts.join(QChar(0x1F));
        if (m_shownFace != Face::board || !m_board || m_board->key != key) {
            buildBoard(day);
            // Set after the build, because buildBoard() starts a new Board with an empty key.
            m_board->key = key;
        }
        refreshBoard(day);
        m_shownFace = shown;
        return;
    }
    // The form is kept and just given the roster, since a new one would lose the coach's ticks.
    if (m_shownFace == shown && shown == Face::start && m_startForm) {
        m_startForm->setMembers(members);
        return;
    }
    // Waiting looks the same each time and can stay, while recovery is built again because its
    // error text may have changed.
    if (m_shownFace == shown && shown != Face::recovery)
        return;
    m_shownFace = shown;
    m_rebuilding = true;
    if (m_faceWidget) {
        m_faceWidget->hide();
        m_faceWidget->setParent(nullptr); // out of the tree at once, its own press may still run
        m_faceWidget->deleteLater();
    }
    // The handles point into the widget just given up, so they go before anything can look up a
    // field through them.
    m_board.reset();
    m_rebuilding = false;
    switch (shown) {
    case Face::waiting: {
        auto* waiting = new BCProgressBar(QString(), std::nullopt);
        waiting->setObjectName(QStringLiteral("test-day-waiting"));
        m_faceWidget = waiting;
        break;
    }
    case Face::recovery: {
        auto* content = new ScreenContent(24, 600, false);
        content->setObjectName(QStringLiteral("test-day-failed"));
        // Weak, so the retry button does not keep the store of a former team alive.
        std::weak_ptr<TestDayStore> weak = m_testDays;
        content->addWidget(new RecoveryView(QString::fromUtf8("The Test Day couldn’t load"),
                                            m_testDays->error().value_or(QString()), [weak] { return testDayRetry(weak); }));
        m_faceWidget = content;
        break;
    }
    case Face::start: {
        std::weak_ptr<TestDayStore> weak = m_testDays;
        // The empty preselection means that the roster starts out ticked in full.
        m_startForm = new TestDayAttendeePicker(members, {}, QStringLiteral("Start Test Day"),
                                                [weak](QList<QString> ids) { return testDayWrite(weak, true, ids); });
        m_faceWidget = m_startForm;
        break;
    }
    case Face::board: break;
    }
    // The start form takes the whole height, as it brings its own scrolling list and bottom bar;
    // the others sit at the top.
    m_faceHolder->addWidget(m_faceWidget, 1, shown == Face::start ? Qt::Alignment() : Qt::Alignment(Qt::AlignTop));
}

// Opens the picker with the day's attendees ticked, so saving without a change leaves them as they
// are.
QDialog* TestDayScreen::makeAttendeeSheet() {
    QSet<QString> current;
    if (m_testDays)
        if (const auto day = m_testDays->testDay())
            for (const Member& m : day->attendees)
                current.insert(m.id);
    std::weak_ptr<TestDayStore> weak = m_testDays;
    QPointer<TestDayScreen> self(this);
    auto* picker = new TestDayAttendeePicker(roster(m_store.teamMembers()), current, QStringLiteral("Save"),
                                             [weak, self](QList<QString> ids) -> QCoro::Task<void> {
                                                 // The captures are read again after the wait. That
                                                 // works because the picker's coroutine holds its own
                                                 // copy of this function while it runs.
                                                 QCoro::Task<void> writing = testDayWrite(weak, false, ids);
                                                 co_await std::move(writing);
                                                 // Reached on success alone: a failed write throws
                                                 // past this line, so the sheet stays open and the
                                                 // picker shows the error.
                                                 if (self)
                                                     self->m_changingAttendees = false;
                                             });
    auto* sheet = new BCSheet(QString::fromUtf8("Who’s here"));
    sheet->setObjectName(QStringLiteral("test-day-attendees-sheet"));
    sheet->setContent(picker);
    sheet->resize(420, 560);
    return sheet;
}

// Lays out the face for one day and one Benchmark and gathers the handles in m_board. Apart from
// the fields, the changing texts are left empty for refreshBoard(), which has to follow, as it
// does in render().
void TestDayScreen::buildBoard(const TestDay& day) {
    m_rebuilding = true;
    if (m_faceWidget) {
        // The old fields live on until the event loop deletes them, when m_rebuilding is off
        // again. Without their filter, a late focus event cannot commit anything.
        if (m_board)
            for (const auto& row : std::as_const(m_board->rows))
                row.field->removeEventFilter(this);
        m_faceWidget->hide();
        m_faceWidget->setParent(nullptr); // out of the tree at once, its own press may still run
        m_faceWidget->deleteLater();
    }
    m_board = std::make_unique<Board>();
    Board& board = *m_board;
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("test-day-board"));
    auto* outer = new QVBoxLayout(face);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 8, 20, 0);
    toolbar->addStretch(1);
    auto* done = new BCButton(QStringLiteral("Done"), QString(), BCButtonStyle::Variant::ghost, BCButtonStyle::Size::small,
                              false, false, [this] { pressDone(); });
    done->setObjectName(QStringLiteral("test-day-done"));
    // Keeps the cursor in the value field, so a coach who decides to go on recording can type on.
    done->setFocusPolicy(Qt::NoFocus);
    toolbar->addWidget(done);
    outer->addLayout(toolbar);
    auto* content = new ScreenContent(16, 600, false);
    outer->addWidget(content, 1);

    // Attendee header.
    auto* header = new QWidget;
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(0, 0, 0, 0);
    headerLine->setSpacing(8);
    QStringList names;
    for (const Member& m : day.attendees)
        names << m.name;
    headerLine->addWidget(new BCAvatarStack(names, int(day.attendees.size()), BCAvatar::Size::xs, 3));
    auto* here = new BCTextLabel(playersHere(day.attendees.size()), [] { return testDaySemibold(BC::Typography::subheadline()); },
                                 BC::Colors::ink);
    here->setObjectName(QStringLiteral("test-day-players-here"));
    headerLine->addWidget(here);
    headerLine->addWidget(new BCTextLabel(QString::fromUtf8("· started ") + shortTimeText(day.startedAt),
                                          [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
    headerLine->addStretch(1);
    auto* change = new BCButton(QStringLiteral("Change"), QString(), BCButtonStyle::Variant::link, BCButtonStyle::Size::small,
                                false, false, [this] { changeAttendees(); });
    change->setObjectName(QStringLiteral("test-day-change-attendees"));
    change->setFocusPolicy(Qt::NoFocus);
    headerLine->addWidget(change);
    content->addWidget(header);

    const auto progress = currentProgress(day, m_benchmarkID);
    // The board ends here with an empty state. It has no chips, labels or rows, which is why
    // refreshBoard() makes the same test before it touches them. The members set on the normal way
    // out must be set here too, above all m_rebuilding, or focus changes would be ignored from now
    // on.
    if (!progress) {
        auto* empty = new BCEmptyState(QStringLiteral("No Test Day Benchmarks"),
                                       QStringLiteral("Add a Benchmark recorded at a Test Day in Player cards setup."),
                                       QStringLiteral("stopwatch"));
        empty->setObjectName(QStringLiteral("test-day-no-benchmarks"));
        content->addWidget(empty);
        board.widget = face;
        m_faceWidget = face;
        m_faceHolder->addWidget(face, 1);
        m_rebuilding = false;
        return;
    }
    // Refers into the local progress, so the handlers below copy the ids they need.
    const Benchmark& b = progress->benchmark;

    // Chip strip.
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setFocusPolicy(Qt::NoFocus);
    auto* chipRow = new QWidget;
    board.chips = new QHBoxLayout(chipRow);
    board.chips->setContentsMargins(0, 0, 0, 0);
    board.chips->setSpacing(8);
    board.chips->addStretch(1);
    strip->setWidget(chipRow);
    // The chips ask for a height of 36, which leaves 2 to spare, and both scroll bars are off, so
    // none covers the chips.
    strip->setFixedHeight(38);
    content->addWidget(strip);

    // Benchmark header.
    auto* benchmarkHeader = new QWidget;
    benchmarkHeader->setObjectName(QStringLiteral("test-day-benchmark"));
    auto* headLine = new QHBoxLayout(benchmarkHeader);
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->setSpacing(12);
    auto* tile = new BenchmarkIconTile(symbol(b.catalogKey, b.section), 44);
    // The tile is decoration: the name stands as text beside it and need not be read out twice.
    tile->setAccessibleName(QString());
    headLine->addWidget(tile);
    auto* headTexts = new QVBoxLayout;
    headTexts->setSpacing(2);
    auto* headName = new BCTextLabel(b.name, [] { return BC::Typography::title3(); }, BC::Colors::ink);
    headName->setTextFormat(Qt::PlainText);
    headTexts->addWidget(headName);
    auto* direction = new BCTextLabel(directionLine(b), [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    direction->setObjectName(QStringLiteral("test-day-direction"));
    headTexts->addWidget(direction);
    headLine->addLayout(headTexts, 1);
    content->addWidget(benchmarkHeader);

    // Attendee rows.
    auto* list = new BCGroupedList;
    for (const Member& m : day.attendees) {
        // Collects the widgets refreshRow() will change later. They are made for each attendee and
        // then shown or hidden, so a row keeps its field while its marks come and go.
        Board::Row parts;
        parts.member = m;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("test-day-row-") + m.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 8, 16, 8);
        line->setSpacing(12);
        line->addWidget(new BCAvatar(m.name, std::nullopt, BCAvatar::Size::sm, false));
        auto* info = new QVBoxLayout;
        info->setSpacing(2);
        auto* nameLine = new QHBoxLayout;
        nameLine->setSpacing(4);
        auto* name = new BCTextLabel(m.name, [] { return BC::Typography::headline(); }, BC::Colors::ink);
        name->setTextFormat(Qt::PlainText);
        nameLine->addWidget(name);
        parts.trophy = new BCSymbolLabel(QStringLiteral("trophy.fill"), [] { return BC::Typography::footnote(); },
                                         BC::Colors::warning);
        parts.trophy->setObjectName(QStringLiteral("test-day-best-") + m.id);
        parts.trophy->setAccessibleName(QStringLiteral("Personal Best"));
        nameLine->addWidget(parts.trophy);
        nameLine->addStretch(1);
        info->addLayout(nameLine);
        parts.best = new BCTextLabel(QString(), [] { return testDayDigits(BC::Typography::footnote()); }, BC::Colors::muted);
        info->addWidget(parts.best);
        parts.reason = new BCFieldMessage(std::nullopt, std::nullopt);
        parts.reason->setObjectName(QStringLiteral("test-day-reason-") + m.id);
        info->addWidget(parts.reason);
        line->addLayout(info, 1);
        parts.changeColumn = new QWidget;
        auto* changeColumn = new QVBoxLayout(parts.changeColumn);
        changeColumn->setContentsMargins(0, 0, 0, 0);
        changeColumn->setSpacing(2);
        parts.change = new BCTextLabel(QString(), [] { return testDayDigits(testDaySemibold(BC::Typography::footnote())); },
                                       BC::Colors::muted);
        parts.change->setObjectName(QStringLiteral("test-day-change-") + m.id);
        parts.change->setAlignment(Qt::AlignRight);
        changeColumn->addWidget(parts.change);
        parts.reward = new BCTextLabel(QString(), [] { return testDayDigits(testDaySemibold(BC::Typography::caption())); },
                                       BC::Colors::accent);
        parts.reward->setObjectName(QStringLiteral("test-day-reward-") + m.id);
        parts.reward->setAlignment(Qt::AlignRight);
        changeColumn->addWidget(parts.reward);
        line->addWidget(parts.changeColumn);
        parts.field = new QLineEdit;
        BCCharacterLimit::markNumber(parts.field);
        BCCharacterLimit::markSeconds(parts.field, PlayerCards::readsMinutes(b.unit));
        parts.field->setObjectName(QStringLiteral("test-day-value-") + m.id);
        // The way back from a focus event to the member; eventFilter() reads it.
        parts.field->setProperty("memberID", m.id);
        parts.field->setPlaceholderText(QString::fromUtf8("–"));
        parts.field->setAlignment(Qt::AlignCenter);
        parts.field->setFont(testDayDigits(BC::Typography::headline()));
        // Wide enough for a result typed wrong, whole, with its mark: "-1000.55" stays in view.
        parts.field->setFixedSize(std::max(76, BC::numberFieldWidth(*parts.field, QStringLiteral("-1000.55"))), 40);
        // Includes the member and the Benchmark, as a row of fields would otherwise sound alike.
        // An empty unit is spoken as "points".
        parts.field->setAccessibleName(m.name + QStringLiteral(", ") + b.name + QStringLiteral(" in ") +
                                       (b.unit.isEmpty() ? QStringLiteral("points") : b.unit));
        // Drafts come first in valueText(), so a half-typed text survives a rebuild, for instance
        // when attendees are changed.
        parts.field->setText(valueText(m.id, day.entry(m.id, b.id)));
        parts.field->installEventFilter(this);
        const QString id = m.id;
        const QString benchmarkID = b.id;
        // Emitted for the user's edits and not for setText(), so filling a field from the store
        // makes no draft.
        connect(parts.field, &QLineEdit::textEdited, this, [this, id](const QString& text) { setDraft(id, text); });
        connect(parts.field, &QLineEdit::returnPressed, this, [this, id, benchmarkID] { focusNext(id, benchmarkID); });
        line->addWidget(parts.field);
        parts.row = row;
        list->addRow(row);
        board.rows.insert(m.id, parts);
    }
    content->addWidget(list);

    // Bottom bar.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("test-day-bar"));
    bar->setAutoFillBackground(true);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(20, 12, 20, 12);
    barLine->setSpacing(12);
    auto* summary = new QVBoxLayout;
    summary->setSpacing(2);
    board.recorded = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink);
    board.recorded->setObjectName(QStringLiteral("test-day-recorded"));
    summary->addWidget(board.recorded);
    board.onSave = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::success);
    board.onSave->setObjectName(QStringLiteral("test-day-on-save"));
    summary->addWidget(board.onSave);
    barLine->addLayout(summary);
    barLine->addStretch(1);
    board.next = new BCButton(QStringLiteral("Next"), QStringLiteral("arrow.right"), BCButtonStyle::Variant::primary,
                              BCButtonStyle::Size::medium, false, false, [this] {
                                  // Asks the board on show at the time of the press, since both
                                  // the board and its next member may have changed after the
                                  // button was made.
                                  if (m_board && m_board->nextID)
                                      moveFocus(*m_board->nextID);
                              });
    board.next->setObjectName(QStringLiteral("test-day-next"));
    // Pressing Next must not count as leaving the field; moveFocus() commits it and then moves the
    // cursor itself.
    board.next->setFocusPolicy(Qt::NoFocus);
    barLine->addWidget(board.next);
    outer->addWidget(bar);

    board.widget = face;
    m_faceWidget = face;
    m_faceHolder->addWidget(face, 1);
    m_rebuilding = false;
    if (m_focused)
        if (QLineEdit* field = valueField(*m_focused)) {
            // Puts the cursor back after a rebuild. m_focused already names this member, so the
            // event is muted and not treated as a move from one field to another.
            m_rebuilding = true;
            field->setFocus(Qt::OtherFocusReason);
            m_rebuilding = false;
        }
}

// Updates the board without replacing the value fields, so focus and cursor survive a result
// coming in. Expects a board built for this same day, which render() sees to.
void TestDayScreen::refreshBoard(const TestDay& day) {
    Board& board = *m_board;
    const auto progress = currentProgress(day, m_benchmarkID);
    if (!progress)
        return;
    // takeAt() hands over the layout item but not the widget, so both are disposed of here. The
    // widget goes later, as the chip may still be handling the press that led to this refresh; the
    // stretch has no widget.
    while (QLayoutItem* item = board.chips->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const auto& p : day.benchmarks) {
        // Marked by the Benchmark in force and not by m_benchmarkID, which may be unset while the
        // first one is on show.
        auto* chip = new TestDayChip(p, day.attendees.size(), p.benchmark.id == progress->benchmark.id);
        chip->setFont(BC::Typography::labelSm());
        const QString id = p.benchmark.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { selectBenchmark(id); });
        board.chips->addWidget(chip);
    }
    // The stretch went out with the old items; without a new one the chips would spread over the
    // width.
    board.chips->addStretch(1);
    for (const Member& m : day.attendees)
        refreshRow(m.id);
    board.recorded->setText(recordedText(progress->recorded, day.attendees.size()));
    const auto onSave = onSaveLine(personalBestCount(day, progress->benchmark.id), day.payoutTotals);
    board.onSave->setText(onSave.value_or(QString()));
    board.onSave->setVisible(onSave.has_value());
    // Looks onward from the focused member. When nobody is left for this Benchmark the button
    // hides, and nextID is emptied along with it.
    const auto next = day.nextMember(m_focused, progress->benchmark.id);
    board.nextID = next ? std::optional<QString>(next->id) : std::nullopt;
    board.next->setVisible(next.has_value());
    if (next)
        board.next->setTitle(nextTitle(next->name));
}

// Brings one row in line with its draft, its saved entry and its refusal. Typing, commits and
// refreshBoard() all end here, so the row's state is worked out in this one place.
void TestDayScreen::refreshRow(const QString& memberID) {
    if (!m_board || !m_board->rows.contains(memberID) || !m_testDays || !m_testDays->testDay())
        return;
    const TestDay day = *m_testDays->testDay();
    const auto progress = currentProgress(day, m_benchmarkID);
    if (!progress)
        return;
    const Benchmark& b = progress->benchmark;
    // The test above makes sure the member is there; operator[] would otherwise insert a row of
    // null pointers.
    const Board::Row& row = m_board->rows[memberID];
    const auto entry = day.entry(memberID, b.id);
    const std::optional<double> previousBest = entry ? entry->previousBest : std::nullopt;
    const std::optional<double> live = currentValue(memberID, entry);
    const bool improved = beats(b, live, previousBest);
    // With lower better and a best of 5.0, a live 4.8 is improved, 5.3 is worse, and 5.0 is
    // neither and keeps the muted colour.
    const bool worse = live && previousBest && !improved && *live != *previousBest;
    row.trophy->setVisible(improved);
    row.best->setText(previousBest ? QStringLiteral("Best ") + formatValue(*previousBest, b.unit)
                                   : QStringLiteral("First result"));
    // A change needs both numbers, so the column hides for a first result and while the text
    // cannot be read.
    row.changeColumn->setVisible(live && previousBest);
    if (live && previousBest) {
        row.change->setText(formatChange(*live - *previousBest, b.unit));
        row.change->setColorToken(improved ? BC::Colors::success : worse ? BC::Colors::danger : BC::Colors::muted);
    }
    // Follows the live value: a reward on the entry is shown only as long as the number in the
    // field beats the previous best.
    const bool rewarded = improved && entry && entry->reward;
    row.reward->setVisible(rewarded);
    if (rewarded) {
        row.reward->setText(entry->reward->shortLabel());
        row.reward->setColorToken(entry->reward->kind == RewardKind::teamPoints ? BC::Colors::accent : BC::Colors::violet);
        row.reward->setAccessibleName(QStringLiteral("Earns ") + entry->reward->label());
    }
    const QString text = valueText(memberID, entry);
    // setText() moves the cursor to the end, so it is skipped when nothing differs and for a
    // focused field with a draft, where the coach is typing.
    if (row.field->text() != text && !(row.field->hasFocus() && m_drafts.contains(memberID)))
        row.field->setText(text);
    const auto refused = refusal(memberID);
    row.reason->setReason(refused);
    // Gives screen readers the reason on the field itself, and empties it when the mistake is
    // mended.
    row.field->setAccessibleDescription(refused.value_or(QString()));
}
