/*
 * Lets a team type its own Target and Floor for one benchmark and turns them into a change for the
 * save action given at construction. Each edit goes through number() into m_floor or m_target,
 * then showRefusal() tells both the message under the fields and the host whether the pair can be
 * saved. pressSave() and pressReset() both end in submit(), which runs the action and holds
 * m_saving true until it finishes. Success asks the host to close the sheet through
 * dismissRequested; a failure stays on the sheet as text.
 */
#include "playercards/ui/TeamBenchmarkOverrideSheet.h"

#include "design/BCCharacterLimit.h"
#include "base/TypedNumber.h"
#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskKeeper.h"
#include "design/BCButton.h"
#include "design/BCSurface.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <cmath>

using namespace PlayerCards;

namespace {

// The tasks are held outside the sheet, so a save under way is not tied to the life of the widget
// that began it.
TaskKeeper& overrideSheetTasks() {
    static TaskKeeper keeper;
    return keeper;
}

} // namespace

TeamBenchmarkOverrideSheet::TeamBenchmarkOverrideSheet(Benchmark benchmark, std::optional<QString> groupName, Save save,
                                                       QWidget* parent)
    : QWidget(parent), m_benchmark(std::move(benchmark)), m_groupName(std::move(groupName)), m_save(std::move(save)),
      m_floor(m_benchmark.floor), m_target(m_benchmark.teamTarget) {
    setObjectName(QStringLiteral("team-benchmark-override"));
    setWindowTitle(m_benchmark.name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new BCSectionHeader(headerText(m_benchmark)));
    auto* group = new BCGroupedList;
    // Builds one labelled row and hands back its edit. The starting text is set before any signal
    // is connected, so filling the field does not count as an edit.
    const auto field = [&](const QString& title, const QString& id, double value) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->addWidget(new BCTextLabel(title, [] { return BC::Typography::body(); }, BC::Colors::ink));
        auto* edit = new QLineEdit(editText(value));
        BCCharacterLimit::markNumber(edit);
        BCCharacterLimit::markSeconds(edit, PlayerCards::readsMinutes(m_benchmark.unit));
        edit->setObjectName(id);
        edit->setAccessibleName(title);
        edit->setPlaceholderText(title);
        edit->setAlignment(Qt::AlignRight);
        line->addWidget(edit, 1);
        group->addRow(row);
        return edit;
    };
    m_targetField = field(QStringLiteral("Target"), QStringLiteral("team-benchmark-target"), m_target);
    m_floorField = field(QStringLiteral("Floor"), QStringLiteral("team-benchmark-floor"), m_floor);
    // Text that is not a number leaves the value as it was; the reason shows as it is typed.
    connect(m_targetField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const auto value = number(text, m_benchmark.unit))
            m_target = *value;
        showRefusal();
    });
    connect(m_floorField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const auto value = number(text, m_benchmark.unit))
            m_floor = *value;
        showRefusal();
    });
    // Return saves, like the sheet's confirming button.
    connect(m_targetField, &QLineEdit::returnPressed, this, &TeamBenchmarkOverrideSheet::pressSave);
    connect(m_floorField, &QLineEdit::returnPressed, this, &TeamBenchmarkOverrideSheet::pressSave);
    column->addWidget(group);
    m_reason = new BCFieldMessage(std::nullopt, std::nullopt);
    m_reason->setObjectName(QStringLiteral("team-benchmark-reason"));
    column->addWidget(m_reason);
    if (const auto footer = footerText(m_benchmark, m_groupName)) {
        auto* note = new BCTextLabel(*footer, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        note->setObjectName(QStringLiteral("team-benchmark-club-values"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    if (offersReset(m_benchmark)) {
        m_reset = new BCButton(QStringLiteral("Reset to Club Value"), QString(), BCButtonStyle::Variant::outline,
                               BCButtonStyle::Size::medium, true, false, [this] { pressReset(); });
        m_reset->setObjectName(QStringLiteral("team-benchmark-reset"));
        column->addWidget(m_reset);
    }
    m_errorLabel = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("team-benchmark-error"));
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    // Both calls need the widgets made above: render() writes to m_errorLabel, showRefusal() reads
    // both fields and writes to m_reason. The signals they emit here come before a host can
    // connect, so a host asks refusal() for the first state.
    render();
    showRefusal();
}

// Checks the field texts first and the held numbers second. With "abc" typed over a Target of
// 12.5, m_target is still 12.5 and would pass the bounds, so only the text check stops the save.
std::optional<QString> TeamBenchmarkOverrideSheet::refusal() const {
    // A field that shows no number would send the value it held before.
    if (!number(m_floorField->text(), m_benchmark.unit) || !number(m_targetField->text(), m_benchmark.unit))
        return QStringLiteral("Enter Floor and Target as numbers, such as 12.5.");
    return m_benchmark.boundsRefusal(m_floor, m_target);
}

void TeamBenchmarkOverrideSheet::showRefusal() {
    const auto reason = refusal();
    m_reason->setReason(reason);
    emit refusalChanged(reason);
}

QString TeamBenchmarkOverrideSheet::headerText(const Benchmark& benchmark) {
    const QString suffix = benchmark.unit.isEmpty() ? QString() : QString::fromUtf8(" · ") + benchmark.unit;
    return QStringLiteral("Your team") + suffix;
}

std::optional<QString> TeamBenchmarkOverrideSheet::footerText(const Benchmark& benchmark,
                                                              const std::optional<QString>& groupName) {
    if (!benchmark.clubBenchmark)
        return std::nullopt;
    const auto& club = *benchmark.clubBenchmark;
    return groupName.value_or(QStringLiteral("The club")) + QStringLiteral(": Target ") +
           formatValue(club.target, benchmark.unit) + QStringLiteral(", from ") + formatValue(club.floor, benchmark.unit) +
           QString::fromUtf8(". Enter the club’s value to follow the club again.");
}

// Compares the entered values with the club layer, not with what the team had before. Without a
// club layer the result is a default change.
OverrideChange TeamBenchmarkOverrideSheet::change(const Benchmark& benchmark, double floor, double target) {
    if (!benchmark.clubBenchmark)
        return {};
    return benchmark.clubBenchmark->overrideChange(floor, target);
}

// One team value is enough: a team that set only its Target, with Floor still the club's, is
// offered the reset as well.
bool TeamBenchmarkOverrideSheet::offersReset(const Benchmark& benchmark) {
    return benchmark.clubBenchmark && (benchmark.clubBenchmark->teamFloor || benchmark.clubBenchmark->teamTarget);
}

QString TeamBenchmarkOverrideSheet::editText(double value) {
    // Every digit it holds: a field showing a rounding ("1234.568" for 1234.5678) reads back as
    // another value.
    return TypedNumber::text(value);
}

std::optional<double> TeamBenchmarkOverrideSheet::number(const QString& text, const QString& unit) {
    return PlayerCards::valueFrom(text, unit);
}

void TeamBenchmarkOverrideSheet::pressSave() {
    if (m_saving)
        return;
    // Values the benchmark can't have are refused beside the fields as they are typed, Save
    // greyed with them: Return sends nothing then.
    if (refusal())
        return;
    submit(change(m_benchmark, m_floor, m_target));
}

// Clears both parts whatever the fields hold. It does not ask refusal(), so a team can go back to
// the club's values even while a field shows text that is no number.
void TeamBenchmarkOverrideSheet::pressReset() {
    if (m_saving)
        return;
    submit(OverrideChange{coding::Patch<double>::clear(), coding::Patch<double>::clear()});
}

// The one way out for a save or a reset. Callers check m_saving first, so two changes are not sent
// at once from the same sheet.
void TeamBenchmarkOverrideSheet::submit(OverrideChange change) {
    m_saving = true;
    render();
    // The sheet may be closed and deleted while the action runs; this pointer turns null then.
    QPointer<TeamBenchmarkOverrideSheet> self(this);
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine's frame and last across co_await, while captures would go with the
    // temporary lambda.
    overrideSheetTasks().keep([](QPointer<TeamBenchmarkOverrideSheet> self, Save save,
                                 OverrideChange change) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> saving = save(change);
            co_await std::move(saving);
        } catch (...) {
            // The exception is kept and handled after the catch block, so the success and failure
            // paths share the check that the sheet still exists.
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure) {
            // A slot on this signal may delete the sheet before emit returns, so self is tested
            // again before any member is touched.
            emit self->dismissRequested();
            if (!self)
                co_return;
        } else if (!isCancellation(failure)) {
            self->m_error = APIError::userMessage(failure);
        }
        // Reached after success, failure and cancellation alike, so the buttons do not stay
        // blocked. A cancelled action adds no message.
        self->m_saving = false;
        self->render();
    }(self, m_save, change));
}

// Brings the reset button, the error text and the host in line with m_saving and m_error. m_reset
// is null when no reset was offered.
void TeamBenchmarkOverrideSheet::render() {
    if (m_reset)
        m_reset->setEnabled(!m_saving);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    emit savingChanged(m_saving);
}
