/*
 * Shows a member's home challenges as rows and logs new results through a sheet. A keyed load task
 * fills a store for the active team, and each change of that store makes the section rebuild its
 * rows from scratch. A pressed row opens the log sheet, which keeps its entry in a
 * HomeChallengeLog, redraws every control from it after each input, and saves through a callback
 * bound to the store that was current at opening. The sheet only signals that it wants to close or
 * that its stopwatch runs; the section turns those signals into dismissal rules for the
 * surrounding BCSheet.
 */
#include "playercards/ui/HomeChallengesSection.h"

#include "design/BCCharacterLimit.h"
#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCEnvironment.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCPaint.h"
#include "design/BCRefusal.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/services/HomeChallengeStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

using namespace PlayerCards;

namespace {

// Saves are started here and not in a keeper owned by the sheet, so closing the sheet doesn't
// destroy the keeper that holds a running save. The static is built on first use and shared by all
// log sheets.
TaskKeeper& homeChallengeTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// The default stopwatch clock. A steady clock doesn't jump when the system time is changed, but
// its epoch is arbitrary, so only the difference between two readings means something.
std::chrono::nanoseconds steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Muted leaves the switch and shares the final return, which also gives a value outside the enum a
// colour.
BCColor statusColor(HomeChallengeRow::Status::Tone tone) {
    switch (tone) {
    case HomeChallengeRow::Status::Tone::warning:
        return BC::Colors::warning;
    case HomeChallengeRow::Status::Tone::success:
        return BC::Colors::success;
    case HomeChallengeRow::Status::Tone::muted:
        break;
    }
    return BC::Colors::muted;
}

// "Log" on a capsule.
class HomeChallengeLogCue : public QWidget {
public:
    HomeChallengeLogCue() {
        setFixedHeight(32);
        const QFontMetrics metrics(BC::Typography::labelSm());
        // The text is drawn centred, so the extra 28 leaves 14 on each side. Font and string must
        // match those in paintEvent, or the capsule no longer fits its text.
        setFixedWidth(28 + metrics.horizontalAdvance(QStringLiteral("Log")));
        setAccessibleName(QStringLiteral("Log"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Colours are resolved on each paint and not stored, so a repaint after a change of colour
        // scheme picks up the new ones. The radius is half the height, 16 for the fixed 32, which
        // rounds the ends fully.
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        p.setPen(Qt::NoPen);
        p.setBrush(BC::Colors::selected.resolve(scheme));
        p.drawPath(BC::roundedRect(QRectF(rect()), height() / 2.0));
        p.setFont(BC::Typography::labelSm());
        p.setPen(BC::Colors::ink.resolve(scheme));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Log"));
    }
};

} // namespace

// ---- Row ---------------------------------------------------------------------------------

bool HomeChallengeRow::canLog(const HomeChallenge& challenge) {
    // True when nothing was logged yet or the coach rejected the latest result; pending and
    // confirmed results give false. This only picks the cue at the end of the row: openLog doesn't
    // ask it, so a press opens the sheet either way.
    return !challenge.latest || challenge.latest->status == HomeChallengeStatus::rejected;
}

// Builds the second line of a row from the latest result. Without one, the text falls back to the
// best value if there is one, and no symbol is given. The best is not consulted once a latest
// result exists.
HomeChallengeRow::Status HomeChallengeRow::status(const HomeChallenge& challenge, const QLocale& locale) {
    const QString unit = challenge.benchmark.unit;
    if (!challenge.latest) {
        if (challenge.best)
            return {QStringLiteral("Best ") + formatValue(*challenge.best, unit) + QStringLiteral(" · log it any day"),
                    std::nullopt, Status::Tone::muted};
        return {QStringLiteral("Log it any day"), std::nullopt, Status::Tone::muted};
    }
    const HomeChallengeResult& latest = *challenge.latest;
    switch (latest.status) {
    case HomeChallengeStatus::pending:
        return {QStringLiteral("Logged ") + dayLabel(latest.loggedAt, locale) + QStringLiteral(" · waiting for your coach"),
                QStringLiteral("hourglass"), Status::Tone::warning};
    case HomeChallengeStatus::confirmed: {
        // Reviewer and review day are both optional and appended independently, so the text ranges
        // from a bare "Confirmed" to "Confirmed by Sam · " followed by the day.
        QString text = QStringLiteral("Confirmed");
        if (latest.reviewedBy)
            text += QStringLiteral(" by ") + latest.reviewedBy->name;
        if (latest.reviewedAt)
            text += QStringLiteral(" · ") + dayLabel(*latest.reviewedAt, locale);
        return {text, QStringLiteral("checkmark.seal.fill"), Status::Tone::success};
    }
    case HomeChallengeStatus::rejected:
        // Rejected leaves the switch for the return below. That text carries the value itself,
        // because the row leaves it out of the title in this case.
        break;
    }
    return {formatValue(latest.value, unit) + QStringLiteral(" wasn’t confirmed · log it again"),
            QStringLiteral("xmark.circle"), Status::Tone::muted};
}

// The row is a button that paints nothing itself; its child labels make up the look. While they
// are laid out, the same pieces are gathered in "spoken", so that the row reads as one element. A
// challenge named Push-ups with neither a result nor a best becomes "Push-ups, Log it any day,
// Log".
HomeChallengeRow::HomeChallengeRow(const HomeChallenge& challenge, QWidget* parent) : QAbstractButton(parent) {
    const Benchmark& b = challenge.benchmark;
    setObjectName(QStringLiteral("home-challenge-") + b.id);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new BenchmarkIconTile(PlayerCards::symbol(b.catalogKey, b.section)), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new BCTextLabel(b.name, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    QStringList spoken{b.name};
    // A rejected result gets no value label, so m_value stays null for it just as for a challenge
    // never logged. Callers of valueLabel() must expect that.
    if (challenge.latest && challenge.latest->status != HomeChallengeStatus::rejected) {
        m_value = new BCTextLabel(formatValue(challenge.latest->value, b.unit), [] { return BC::Typography::headline(); },
                                  BC::Colors::muted);
        title->addWidget(m_value);
        spoken << m_value->text();
    }
    title->addStretch(1);
    texts->addLayout(title);
    const Status line = status(challenge);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    if (line.symbol)
        statusRow->addWidget(new BCSymbolLabel(*line.symbol, [] { return BC::Typography::footnote(); },
                                               statusColor(line.tone)));
    m_status = new BCTextLabel(line.text, [] { return BC::Typography::footnote(); }, statusColor(line.tone));
    m_status->setWordWrap(true);
    statusRow->addWidget(m_status, 1);
    texts->addLayout(statusRow);
    spoken << line.text;
    layout->addLayout(texts, 1);
    if (canLog(challenge)) {
        m_logCue = new HomeChallengeLogCue;
        layout->addWidget(m_logCue, 0, Qt::AlignVCenter);
        spoken << QStringLiteral("Log");
    } else {
        auto* chevron = new BCSymbolLabel(QStringLiteral("chevron.right"),
                                          [] {
                                              QFont font = BC::Typography::footnote();
                                              font.setWeight(QFont::DemiBold);
                                              return font;
                                          },
                                          BC::Colors::subtle);
        // The chevron is decoration and adds nothing to the spoken name, unlike the "Log" cue in
        // the other branch.
        BCAccessible::setHidden(chevron);
        layout->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    BCAccessible::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setAccessibleDescription(QStringLiteral("Logs a new ") + b.name + QStringLiteral(" result"));
}

// The size follows the labels in the layout; the base hint serves only if no layout is set.
QSize HomeChallengeRow::sizeHint() const {
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

// ---- Log sheet ---------------------------------------------------------------------------

LogHomeChallengeSheet::LogHomeChallengeSheet(HomeChallenge challenge, Save save, Monotonic monotonic, QWidget* parent)
    : QWidget(parent), m_log(std::move(challenge)), m_save(std::move(save)),
      m_monotonic(monotonic ? std::move(monotonic) : Monotonic(steadyNow)) {
    // The challenge parameter has been moved into m_log by now, so everything from here on has to
    // read it through m_log.challenge().
    setWindowTitle(m_log.challenge().benchmark.name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(20);
    const QString unit = m_log.challenge().benchmark.unit;
    // m_mode exists only for challenges that offer the timer and stays null otherwise, which is
    // why render checks it. Option 0 stands for the timer and 1 for typing, and the selection
    // handler below relies on the same numbers.
    if (m_log.offersTimer()) {
        m_mode = BCSegmentedControl::create<int>(
            QStringLiteral("Entry"), {0, 1}, 0,
            [](const int& option) { return option == 0 ? QStringLiteral("Timer") : QStringLiteral("Enter time"); });
        connect(m_mode, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& selection) {
            m_log.setEntry(selection.toInt() == 0 ? HomeChallengeLog::Entry::timer : HomeChallengeLog::Entry::typed);
            render();
        });
        column->addWidget(m_mode);
    }
    column->addStretch(1);
    m_field = new QLineEdit;
    BCCharacterLimit::markNumber(m_field);
    BCCharacterLimit::markSeconds(m_field, PlayerCards::readsMinutes(unit));
    m_field->setObjectName(QStringLiteral("home-challenge-value"));
    // A unit of "s" is typed as a time, so the hint shows m:ss and the field is announced as
    // "Time". Other units get a plain number hint and the name of the benchmark.
    m_field->setPlaceholderText(unit == QLatin1String("s") ? QStringLiteral("m:ss") : QStringLiteral("0"));
    m_field->setAccessibleName(unit == QLatin1String("s") ? QStringLiteral("Time") : m_log.challenge().benchmark.name);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFont(BC::systemFont(64, QFont::Bold));
    // Each edit goes into m_log first and then through render, so the preview, the refusal and the
    // Save button follow the text keystroke by keystroke.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_log.setTyped(text);
        render();
    });
    column->addWidget(m_field);
    m_refusal = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BCRefusal::reasonColor);
    m_refusal->setObjectName(QStringLiteral("home-challenge-refusal"));
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setWordWrap(true);
    column->addWidget(m_refusal);
    auto* preview = new QVBoxLayout;
    preview->setContentsMargins(16, 0, 16, 0);
    preview->setSpacing(12);
    m_readout = new BCTextLabel(QString(), [] { return BC::systemFont(96, QFont::Bold); }, BC::Colors::ink);
    m_readout->setObjectName(QStringLiteral("home-challenge-clock"));
    m_readout->setAlignment(Qt::AlignCenter);
    preview->addWidget(m_readout);
    m_personalBest = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::success);
    m_personalBest->setObjectName(QStringLiteral("home-challenge-personal-best"));
    preview->addWidget(m_personalBest);
    m_progress = new QProgressBar;
    // A thousand steps let the bar move in tenths of a percent; render scales the fraction of the
    // target by the same 1000, so both must change together.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Toward your Target"));
    preview->addWidget(m_progress);
    const auto& challengeRef = m_log.challenge();
    const QString best = challengeRef.best ? QStringLiteral("Best ") + formatValue(*challengeRef.best, unit)
                                           : QStringLiteral("No best yet");
    auto* bestRow = new QHBoxLayout;
    const auto semibold = [] {
        QFont font = BC::Typography::footnote();
        font.setWeight(QFont::DemiBold);
        return font;
    };
    m_bestLine = new BCTextLabel(best, semibold, BC::Colors::muted);
    bestRow->addWidget(m_bestLine);
    bestRow->addStretch(1);
    bestRow->addWidget(new BCTextLabel(QStringLiteral("Target ") + formatValue(challengeRef.benchmark.teamTarget, unit),
                                       semibold, BC::Colors::muted));
    preview->addLayout(bestRow);
    column->addLayout(preview);
    column->addStretch(1);
    column->addWidget(new BCBanner(QStringLiteral("Your coach confirms this before it counts"),
                                   QStringLiteral("Your coach sees it in Player cards. Once confirmed, your card updates."),
                                   BCBanner::Tone::info));
    // Start/Stop and Save are both created here, but render shows exactly one of them at a time,
    // depending on m_log.showsStopwatchButton().
    m_stopwatch = new BCButton(QStringLiteral("Start"), QStringLiteral("play.fill"), BCButton::Variant::primary,
                               BCButton::Size::large, true, false, [this] { pressStopwatch(); });
    column->addWidget(m_stopwatch);
    m_saveButton = new BCButton(QStringLiteral("Save"), QStringLiteral("checkmark"), BCButton::Variant::primary,
                                BCButton::Size::large, true, false, [this] { pressSave(); });
    m_saveButton->setObjectName(QStringLiteral("home-challenge-save"));
    column->addWidget(m_saveButton);
    m_discard = new BCButton(QStringLiteral("Discard"), QString(), BCButton::Variant::ghost, BCButton::Size::medium, true,
                             false, [this] {
                                 m_log.discard();
                                 render();
                             });
    column->addWidget(m_discard);
    m_schedule = new QTimer(this);
    // The timer is created idle and runs only while the stopwatch does. It merely triggers
    // redraws: the elapsed time comes from m_monotonic, so a late or missed tick loses no time.
    m_schedule->setInterval(500);
    connect(m_schedule, &QTimer::timeout, this, &LogHomeChallengeSheet::tick);
    // render uses nearly every widget without a null check, so its first call has to wait until
    // all of them exist.
    render();
}

void LogHomeChallengeSheet::tick() {
    render();
}

// Drops the message and closes the alert if one is still open. The entry in m_log isn't touched,
// so the same value can be saved again.
void LogHomeChallengeSheet::clearSaveError() {
    m_saveError.reset();
    if (m_alert)
        m_alert->close();
    render();
}

void LogHomeChallengeSheet::showSaveError(const QString& message) {
    m_saveError = message;
    // One alert: its "OK" clears the message; everything entered stays.
    delete m_alert;
    // The OK handler holds a guarded pointer, so it does nothing if the sheet is gone by the time
    // it runs.
    QPointer<LogHomeChallengeSheet> self(this);
    m_alert = BCAlert::make(this, QStringLiteral("Couldn’t save"), message,
                            {{QStringLiteral("OK"), BCAlert::Role::cancel, [self] {
                                  if (self)
                                      self->m_saveError.reset();
                              }}});
    m_alert->setObjectName(QStringLiteral("home-challenge-save-error"));
    // The alert deletes itself on closing, which resets the QPointer m_alert; saveAlert() then
    // returns null without further bookkeeping.
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->open();
}

// Toggles between running and stopped. The log gets the clock reading at the moment of the press,
// and the redraw timer is switched along with it. Listeners are told after m_log has changed, so
// the flag they receive is the new state.
void LogHomeChallengeSheet::pressStopwatch() {
    if (m_log.isRunning()) {
        m_log.stop(m_monotonic());
        m_schedule->stop();
    } else {
        m_log.start(m_monotonic());
        m_schedule->start();
    }
    emit runningChanged(m_log.isRunning());
    render();
}

// Saves the current value once. The press is ignored without a value to save or while a save is
// under way, so a double press can't log the result twice. On failure the sheet stays open with
// its entry; on success it asks to be dismissed.
void LogHomeChallengeSheet::pressSave() {
    const auto value = m_log.valueToSave();
    if (!value || m_saving)
        return;
    m_saving = true;
    render();
    QPointer<LogHomeChallengeSheet> self(this);
    // The callback and the value are copied out of the sheet, because the sheet may be destroyed
    // while the save is awaited and the entry may still be edited meanwhile. What gets saved is
    // the value at the time of the press.
    Save save = m_save;
    const double chosen = *value;
    homeChallengeTasks().start([self, save, chosen](CancellationToken) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await save(chosen);
        } catch (...) {
            // The exception is kept and handled after the block, so that success and failure both
            // pass the check on self before touching the sheet.
            failure = std::current_exception();
        }
        // The sheet was destroyed during the save, so neither success nor failure has anyone left
        // to tell.
        if (!self)
            co_return;
        self->m_saving = false;
        if (!failure) {
            emit self->dismissRequested();
            co_return;
        }
        // A cancelled save shows no alert, but render still runs below so that the Save button
        // leaves its pending state.
        if (!isCancellation(failure))
            self->showSaveError(APIError::userMessage(failure));
        self->render();
    });
}

// Derives the state of every control from m_log and m_saving, so handlers change those and call
// this instead of adjusting widgets themselves. It can be called at any time and any number of
// times.
void LogHomeChallengeSheet::render() {
    const bool timer = m_log.usesTimer();
    // In timer mode there is a value at each moment, read from the clock; a typed entry may have
    // none, and the read-out then falls back to zero.
    const std::optional<double> value =
        timer ? std::optional<double>(m_log.runningTotal(m_monotonic())) : m_log.typedValue();
    // The entry mode is locked while the stopwatch runs, so a running measurement can't be swapped
    // for typed input.
    if (m_mode)
        m_mode->setEnabled(!m_log.isRunning());
    m_field->setVisible(!timer);
    m_readout->setVisible(timer);
    m_readout->setText(HomeChallengeLog::clockText(value.value_or(0)));
    m_readout->setAccessibleName(HomeChallengeLog::spokenDuration(value.value_or(0)));
    const auto bestLine = m_log.personalBestLine(value);
    m_personalBest->setVisible(bestLine.has_value());
    m_personalBest->setText(bestLine.value_or(QString()));
    // Rounds to the nearest step of the bar: a fraction of 0.4567 becomes 456.7 and shows as 457.
    m_progress->setValue(int(std::lround(m_log.targetFraction(value) * 1000)));
    const bool stopwatch = m_log.showsStopwatchButton();
    m_stopwatch->setVisible(stopwatch);
    m_stopwatch->setTitle(m_log.isRunning() ? QStringLiteral("Stop") : QStringLiteral("Start"));
    m_stopwatch->setSystemImage(m_log.isRunning() ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    // The object name follows the action the button would take now, so a lookup for the stop
    // button succeeds only while the stopwatch runs.
    m_stopwatch->setObjectName(m_log.isRunning() ? QStringLiteral("home-challenge-stop")
                                                 : QStringLiteral("home-challenge-start"));
    m_saveButton->setVisible(!stopwatch);
    m_saveButton->setTitle(m_log.saveTitle());
    // Greyed with its reason under the field.
    const auto refusal = stopwatch ? std::nullopt : m_log.saveRefusal();
    m_refusal->setText(refusal.value_or(QString()));
    m_refusal->setVisible(refusal.has_value());
    BCRefusal::apply(m_saveButton, refusal, m_saving);
    // With no value yet and no reason to show, the button is disabled here without a text. This
    // has to come after BCRefusal::apply, which also works on the button's state.
    if (!refusal && !m_saving && !m_log.valueToSave())
        m_saveButton->setEnabled(false);
    m_saveButton->setPending(m_saving);
    // Discard belongs to a timed result for which Save is on show. A typed value is changed in the
    // field itself, so it needs no such button.
    m_discard->setVisible(!stopwatch && timer);
}

// ---- Section -----------------------------------------------------------------------------

HomeChallengesSection::HomeChallengesSection(AppStore& store, int version, QWidget* parent)
    : QWidget(parent), m_store(store), m_version(version), m_tasks(new BCViewTasks(this)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 8, 0, 0);
    m_layout->setSpacing(12);
    // The load task is a coroutine and may start or resume after the section is gone, hence the
    // guarded pointer instead of "this".
    QPointer<HomeChallengesSection> self(this);
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self)
                co_return;
            AppStore& central = self->m_store;
            const auto team = central.activeTeam();
            // Without a team or a signed-in member there is nothing to load, and the rows stay as
            // they are. A later team change sets a new key on the task.
            if (!team || !central.bootstrap())
                co_return;
            const QString memberID = central.bootstrap()->user.id;
            // The store is tied to one team and replaced only when the team differs. A raised
            // version alone reuses it, so the current rows stay while it loads again.
            if (!self->m_challenges || self->m_challenges->teamID() != team->id) {
                if (self->m_challenges)
                    self->m_challenges->deleteLater();
                AppStore* owner = &central;
                self->m_challenges = new HomeChallengeStore(
                    &central.api(), team->id, [owner](std::exception_ptr error) { owner->handleSessionExpiry(error); },
                    self);
                QObject::connect(self->m_challenges, &HomeChallengeStore::challengesChanged, self,
                                 &HomeChallengesSection::render);
                // Redraws from the new store right away, so the rows of the former team don't stay
                // up during the load.
                self->render();
            }
            QPointer<HomeChallengeStore> challenges = self->m_challenges;
            co_await challenges->perform(challenges->load(memberID));
        },
        loadKey());
    connect(&store, &AppStore::activeTeamChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), loadKey()); });
    // There is no store yet at this point, so this first call just collapses the section to zero
    // height.
    render();
}

HomeChallengesSection::~HomeChallengesSection() = default;

// Joins the two things that call for a new load. Team "t1" at version 3 gives "t1/3", and no team
// gives "/3"; a change in either part yields a different key.
QString HomeChallengesSection::loadKey() const {
    const auto team = m_store.activeTeam();
    return (team ? team->id : QString()) + QLatin1Char('/') + QString::number(m_version);
}

void HomeChallengesSection::setVersion(int version) {
    m_version = version;
    m_tasks->setKey(QStringLiteral("load"), loadKey());
}

// Rebuilds everything from the store's current list. Pointers taken from rows() before this call
// must not be used afterwards, since the old rows are scheduled for deletion.
void HomeChallengesSection::render() {
    m_rows.clear();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so both are disposed of
        // separately. The widget goes through deleteLater in case one of its events is still being
        // handled.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const auto list = m_challenges ? m_challenges->challenges() : QList<HomeChallenge>();
    setObjectName(QStringLiteral("home-challenges"));
    if (list.isEmpty()) {
        // A fixed height of zero sets both minimum and maximum, which is why the code below has to
        // reset both before it adds content.
        setFixedHeight(0);
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    m_layout->addWidget(new BCSectionHeader(QStringLiteral("Home challenges"),
                                            new BCTextLabel(QStringLiteral("Count once your coach confirms"),
                                                            [] { return BC::Typography::footnote(); }, BC::Colors::muted)));
    auto* grouped = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    for (const HomeChallenge& challenge : list) {
        auto* row = new HomeChallengeRow(challenge);
        // The handler keeps its own copy of the challenge, because the list it comes from ends
        // with this call.
        connect(row, &QAbstractButton::clicked, this, [this, challenge] { openLog(challenge); });
        m_rows.append(row);
        grouped->addRow(row);
    }
    m_layout->addWidget(grouped);
}

// Opens the log sheet for one challenge. It does nothing without a store or a signed-in member, or
// while an earlier sheet still exists, so there is at most one sheet at a time.
void HomeChallengesSection::openLog(const HomeChallenge& challenge) {
    if (!m_challenges || !m_store.bootstrap() || m_sheet)
        return;
    // The save is bound to the store and member of this moment. If the team changes while the
    // sheet is open, the store is replaced and this pointer turns null, so the result can't end up
    // with the new team.
    QPointer<HomeChallengeStore> store = m_challenges;
    const QString memberID = m_store.bootstrap()->user.id;
    const QString benchmarkID = challenge.benchmark.id;
    auto* content = new LogHomeChallengeSheet(
        challenge,
        [store, memberID, benchmarkID](double value) -> QCoro::Task<void> {
            // Throwing sends this case down the same path as a failed request: the sheet reports
            // it in its alert and keeps the entry.
            if (!store)
                throw APIError::server(404, QStringLiteral("NotFound"));
            (void)co_await store->log(memberID, benchmarkID, value);
        },
        m_monotonic);
    m_sheet = new BCSheet(challenge.benchmark.name, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setContent(content);
    // Cancel always closes, even while the stopwatch runs; other dismissals wait for it.
    QPointer<BCSheet> sheet = m_sheet;
    connect(m_sheet->cancelButton(), &QAbstractButton::clicked, m_sheet, [sheet] {
        if (sheet) {
            sheet->setDismissRefused(false);
            sheet->reject();
        }
    });
    connect(content, &LogHomeChallengeSheet::runningChanged, m_sheet, [sheet](bool running) {
        if (sheet)
            sheet->setDismissRefused(running);
    });
    // A completed save ends the sheet with accept, whereas Cancel uses reject. The refusal is
    // lifted first here too, so that it can't hold the sheet open.
    connect(content, &LogHomeChallengeSheet::dismissRequested, m_sheet, [sheet] {
        if (sheet) {
            sheet->setDismissRefused(false);
            sheet->accept();
        }
    });
    m_sheet->open();
}
