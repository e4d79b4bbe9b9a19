/*
 * Builds two window-modal form sheets for benchmark numbers, with the text helpers they share. In
 * both, typed text is read into numbers as it changes; the last number that could be read stays in
 * the sheet's state, and a flag beside it says whether the field's present text reads. refresh()
 * turns that state into the refusal line and the state of the Save button, so it runs after a
 * change to anything it reads. A save sets m_saving, refreshes and runs the given action: success
 * accepts the sheet, failure shows the message and leaves the input for another try.
 */
#include "playercards/desktop/DesktopBenchmarkSheets.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "base/OneLineText.h"
#include "base/TypedNumber.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "design/BCComboBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace PlayerCards;

namespace benchmarksheets {

std::optional<double> typedValue(const QString& text, const QString& unit) {
    return valueFrom(text, unit);
}

// Takes no unit, so 90 gives the same text whether the Benchmark counts seconds or centimetres.
QString fieldText(double value) {
    return TypedNumber::text(value);
}

// Both club values are written in the team Benchmark's unit. Without a group name the line starts
// with "The club"; without a club Benchmark there is nothing to follow and the text is empty.
QString overrideFooter(const Benchmark& benchmark, const std::optional<QString>& groupName) {
    if (!benchmark.clubBenchmark)
        return {};
    const auto& club = *benchmark.clubBenchmark;
    return groupName.value_or(QStringLiteral("The club")) + QStringLiteral(": Target ") +
           formatValue(club.target, benchmark.unit) + QStringLiteral(", from ") + formatValue(club.floor, benchmark.unit) +
           QStringLiteral(". Enter the club’s value to follow the club again.");
}

// The braces fill Definition by position, so the order here has to match its fields: name, unit,
// section, direction, source, floor, Target, on card. A new Benchmark starts with floor 0 and
// Target 10, which agrees with its starting direction, higher is better.
Definition startDefinition(const std::optional<Benchmark>& benchmark) {
    if (!benchmark)
        return Definition{QString(), QString(), Section::athletics, Direction::higher, Source::testDay, 0, 10, true};
    const Benchmark& b = *benchmark;
    return Definition{b.name, b.unit, b.section, b.direction, b.source, b.floor, b.teamTarget, b.onCard};
}

std::optional<QString> valuesRefusal(bool floorTyped, bool targetTyped, bool higherIsBetter, const QString& unit,
                                     double floor, double target) {
    // Checked before the bounds because the callers keep the last readable number: with "abc"
    // typed over a floor of 10, `floor` is still 10 and could pass. The editor's refresh() also
    // asks with both flags false just to get this sentence and dereferences the answer, so that
    // case must return a text.
    if (!floorTyped || !targetTyped)
        return QStringLiteral("Enter Floor and Target as numbers, such as 12.5.");
    return boundsRefusal(higherIsBetter, unit, floor, target);
}

QString betterFooter(Direction direction) {
    return direction == Direction::higher
               ? QStringLiteral("The bar starts at the floor and is full at the Target, so the floor is below the Target.")
               : QStringLiteral("The bar starts at the floor and is full at the Target, so for times the floor is the "
                                "slower value.");
}

} // namespace benchmarksheets

namespace {

// Shared by both sheets. The starting text is set before the callers connect anything, so building
// a field doesn't count as an edit.
QLineEdit* sheetNumberField(double value, const QString& id) {
    auto* field = new QLineEdit(benchmarksheets::fieldText(value));
    BCCharacterLimit::markNumber(field);
    field->setObjectName(id);
    field->setAlignment(Qt::AlignRight);
    return field;
}

QHBoxLayout* sheetButtonRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    return row;
}

BCTextLabel* sheetFooter(const QString& text) {
    return desktopcards::plainLabel(text, [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary);
}

} // namespace

// ---- Team values of a club Benchmark ----------------------------------------------------

DesktopBenchmarkOverrideSheet::DesktopBenchmarkOverrideSheet(Benchmark benchmark, std::optional<QString> groupName,
                                                             Save save, QWidget* parent)
    : BCSheet(benchmark.name, parent), m_benchmark(std::move(benchmark)), m_saveAction(std::move(save)),
      m_floor(m_benchmark.floor), m_target(m_benchmark.teamTarget) {
    // The initialisers above depend on order: the base class takes the name before the Benchmark
    // is moved from, and m_floor and m_target read m_benchmark, which is declared ahead of them.
    setObjectName(QStringLiteral("team-benchmark-sheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* section = new QGroupBox(QStringLiteral("Your team"));
    auto* form = new QFormLayout(section);
    m_floorField = sheetNumberField(m_floor, QStringLiteral("team-benchmark-floor"));
    m_targetField = sheetNumberField(m_target, QStringLiteral("team-benchmark-target"));
    for (QLineEdit* field : {m_floorField, m_targetField})
        BCCharacterLimit::markSeconds(field, readsMinutes(m_benchmark.unit));
    form->addRow(QStringLiteral("Floor"), m_floorField);
    form->addRow(QStringLiteral("Target"), m_targetField);
    // textEdited reports typing, not text set by code. When the text can't be read, m_floor keeps
    // its last number and only the flag drops: typing "abc" over 10 leaves m_floor at 10 and
    // m_floorTyped false, and refresh() then refuses the save.
    connect(m_floorField, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto v = benchmarksheets::typedValue(text, m_benchmark.unit);
        if (v)
            m_floor = *v;
        m_floorTyped = v.has_value();
        refresh();
    });
    connect(m_targetField, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto v = benchmarksheets::typedValue(text, m_benchmark.unit);
        if (v)
            m_target = *v;
        m_targetTyped = v.has_value();
        refresh();
    });
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(section);
    // The footer names the values that bring the team back to the club, so it is left out when
    // there is no club Benchmark.
    if (m_benchmark.clubBenchmark) {
        auto* footer = sheetFooter(benchmarksheets::overrideFooter(m_benchmark, groupName));
        footer->setObjectName(QStringLiteral("team-benchmark-footer"));
        body->addWidget(footer);
    }
    // Two separate lines: this one follows the typed values through refresh(), while m_error holds
    // the message of a save that failed.
    m_refusal = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); }, BCRefusal::reasonColor);
    m_refusal->setObjectName(QStringLiteral("team-benchmark-refusal"));
    m_refusal->hide();
    body->addWidget(m_refusal);
    m_error = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_error->hide();
    body->addWidget(m_error);
    outer->addLayout(body);
    auto* buttons = sheetButtonRow();
    m_reset = new BCButton(QStringLiteral("Reset to Club Value"), QString(), BCButton::Variant::secondary,
                           BCButton::Size::medium);
    m_reset->setObjectName(QStringLiteral("team-benchmark-reset"));
    connect(m_reset, &QAbstractButton::clicked, this, &DesktopBenchmarkOverrideSheet::resetToClub);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    setContent(content);
    m_save = setConfirm(QStringLiteral("Save"), [this] { this->save(); });
    // Has to come last: refresh() uses m_reset, m_refusal and m_save, and m_save is only set by
    // the call above.
    refresh();
}

// Compares the numbers, not the texts, so typing another value and then the old one again leaves
// nothing unsaved. Text that can't be read doesn't move the numbers; for that case the answer is
// left to the base class.
bool DesktopBenchmarkOverrideSheet::hasUnsavedInput() const {
    return m_floor != m_benchmark.floor || m_target != m_benchmark.teamTarget || BCSheet::hasUnsavedInput();
}

// Asks isHidden() rather than isVisible(): a label inside a sheet that isn't on screen yet is not
// visible, though it may well have a text to report.
QString DesktopBenchmarkOverrideSheet::errorText() const {
    return m_error->isHidden() ? QString() : m_error->text();
}

QString DesktopBenchmarkOverrideSheet::refusalText() const {
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void DesktopBenchmarkOverrideSheet::refresh() {
    // A reset has something to do only when the team has a floor or a Target of its own and there
    // is a club Benchmark to go back to.
    const bool own = m_benchmark.hasTeamFloor() || m_benchmark.hasTeamTarget();
    m_reset->setEnabled(!m_saving && m_benchmark.clubBenchmark && own);
    const auto refusal = benchmarksheets::valuesRefusal(m_floorTyped, m_targetTyped,
                                                        m_benchmark.direction == Direction::higher, m_benchmark.unit,
                                                        m_floor, m_target);
    m_refusal->setText(refusal.value_or(QString()));
    m_refusal->setVisible(refusal.has_value());
    // The button's state comes from both the refusal and m_saving, which is why run() calls
    // refresh() after each change of m_saving that leaves the sheet open.
    BCRefusal::apply(m_save, refusal, m_saving);
    // A save under way finishes before the sheet goes.
    setDismissRefused(m_saving);
}

// The club Benchmark works out the change from the two numbers now held. Without one the change is
// a default-built OverrideChange.
OverrideChange DesktopBenchmarkOverrideSheet::change() const {
    if (!m_benchmark.clubBenchmark)
        return {};
    return m_benchmark.clubBenchmark->overrideChange(m_floor, m_target);
}

// Callable from outside the button as well, so the button's enabled state is the gate here too:
// values that are refused don't reach change().
void DesktopBenchmarkOverrideSheet::save() {
    if (!m_save->isEnabled())
        return;
    run(change());
}

// Clears both team values at once and ignores what is typed, so a reset works even while the
// fields hold text that can't be saved.
void DesktopBenchmarkOverrideSheet::resetToClub() {
    run(OverrideChange{coding::Patch<double>::clear(), coding::Patch<double>::clear()});
}

// Shared by Save and Reset. The check of m_saving keeps a second request from starting while one
// is under way, which matters for resetToClub(), as it doesn't look at its button.
void DesktopBenchmarkOverrideSheet::run(OverrideChange change) {
    if (m_saving)
        return;
    // Set before refresh(), which reads it to hold back the buttons and refuse dismissal.
    m_saving = true;
    refresh();
    QPointer<DesktopBenchmarkOverrideSheet> self(this);
    // The operation works on copies of the action and the change, so it reads neither from the
    // sheet while it runs.
    Save action = m_saveAction;
    desktopcards::runAction(
        this, [action, change]() -> QCoro::Task<void> { co_await action(change); },
        [self](const QString& message) {
            // The fields are left as typed. m_saving has to drop before refresh(), or Save and
            // Reset would stay held back after the failure.
            self->m_error->setText(message);
            self->m_error->show();
            self->m_saving = false;
            self->refresh();
        },
        [self] {
            // The sheet is accepted with m_saving still set, so a call to run() during accept()
            // returns at once.
            self->accept();
            self->m_saving = false;
        });
}

// ---- Benchmark editor -------------------------------------------------------------------

DesktopBenchmarkEditor::DesktopBenchmarkEditor(QString title, Definition definition, Save save, QWidget* parent)
    : BCSheet(title, parent), m_definition(std::move(definition)), m_saveAction(std::move(save)) {
    // m_definition is the working copy: the controls start from it and write back to it, and
    // save() sends it. The signals are connected along the way, but refresh() needs labels and a
    // button that are made further down, so its first call comes at the end.
    setObjectName(QStringLiteral("benchmark-editor"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    auto* first = new QGroupBox;
    auto* firstForm = new QFormLayout(first);
    m_name = new QLineEdit(m_definition.name);
    m_name->setPlaceholderText(QStringLiteral("Block jump"));
    m_name->setObjectName(QStringLiteral("benchmark-editor-name"));
    BCCharacterLimit::attach(m_name, kLongestBenchmarkName, nullptr);
    // The limit attached above may have shortened a long name, so the definition takes the field's
    // text again and both agree.
    m_definition.name = m_name->text();
    // textChanged, unlike textEdited, also reports text set by code, so a name put in that way
    // reaches the definition too.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        m_definition.name = oneLineText(m_name->text());
        refresh();
    });
    firstForm->addRow(QStringLiteral("Name"), m_name);
    m_unit = new QLineEdit(m_definition.unit);
    m_unit->setPlaceholderText(QStringLiteral("cm, s, reps, of 10"));
    m_unit->setObjectName(QStringLiteral("benchmark-editor-unit"));
    BCCharacterLimit::attach(m_unit, kLongestBenchmarkUnit, nullptr);
    // The field's own text: a limit may have cut what this change brought.
    connect(m_unit, &QLineEdit::textChanged, this, [this] {
        m_definition.unit = oneLineText(m_unit->text());
        readValues();
        refresh();
    });
    firstForm->addRow(QStringLiteral("Unit"), m_unit);
    m_section = new BCComboBox;
    for (Section s : allSections)
        m_section->addItem(PlayerCards::title(s), int(s));
    // Items carry the enum's number as data, so the right one is found by value and not by its
    // place in the list.
    m_section->setCurrentIndex(m_section->findData(int(m_definition.section)));
    // activated reports a choice made by the person; the setCurrentIndex call above doesn't raise
    // it. The section plays no part in a refusal, so nothing is refreshed.
    connect(m_section, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { m_definition.section = Section(m_section->itemData(i).toInt()); });
    firstForm->addRow(QStringLiteral("Section"), m_section);
    m_recorded = new BCComboBox;
    const auto recordedItem = [this](Source s, const QString& symbol) {
        m_recorded->addItem(BCIcon::icon(symbol, 13, BC::Desktop::Colors::text), PlayerCards::title(s), int(s));
    };
    // A Match Scout Benchmark keeps its source; no other can become one here.
    if (m_definition.source == Source::matchScout) {
        recordedItem(Source::matchScout, QStringLiteral("video.badge.waveform"));
        m_recorded->setEnabled(false);
    } else {
        recordedItem(Source::testDay, QStringLiteral("stopwatch"));
        recordedItem(Source::homeChallenge, QStringLiteral("house"));
    }
    // Both branches above add their items before this lookup. For a Match Scout Benchmark its own
    // source is the single item, so it is the one found.
    m_recorded->setCurrentIndex(m_recorded->findData(int(m_definition.source)));
    connect(m_recorded, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { m_definition.source = Source(m_recorded->itemData(i).toInt()); });
    firstForm->addRow(QStringLiteral("Recorded"), m_recorded);
    body->addWidget(first);
    m_recordedFooter = sheetFooter(
        QStringLiteral("Read from the Box Score of this Season’s counted Match Scouts, so there’s nothing to record."));
    // Set once and not in refresh(): the picker can't move a Benchmark into or out of Match Scout,
    // so the answer holds for as long as the sheet is open.
    m_recordedFooter->setVisible(m_definition.source == Source::matchScout);
    body->addWidget(m_recordedFooter);

    auto* second = new QGroupBox;
    auto* secondForm = new QFormLayout(second);
    m_better = new BCComboBox;
    m_better->addItem(QStringLiteral("Higher is better"), int(Direction::higher));
    m_better->addItem(QStringLiteral("Lower is better"), int(Direction::lower));
    m_better->setCurrentIndex(m_better->findData(int(m_definition.direction)));
    // The direction decides which way round floor and Target must be, so the same numbers are
    // checked again. Floor 0 with Target 10 suits "Higher is better"; after a switch to "Lower is
    // better" the pair is judged the other way and the footer changes with it.
    connect(m_better, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        m_definition.direction = Direction(m_better->itemData(i).toInt());
        refresh();
    });
    secondForm->addRow(QStringLiteral("Better"), m_better);
    m_floorField = sheetNumberField(m_definition.floor, QStringLiteral("benchmark-editor-floor"));
    connect(m_floorField, &QLineEdit::textEdited, this, [this] {
        readValues();
        refresh();
    });
    secondForm->addRow(QStringLiteral("Floor"), m_floorField);
    // A line of its own under each number, so that a wrong number is explained beside its field
    // even while the form's one refusal line is taken up by the name or unit.
    m_floorReason = desktopcards::numberReasonLine(QStringLiteral("benchmark-editor-floor-reason"));
    secondForm->addRow(QString(), m_floorReason);
    m_targetField = sheetNumberField(m_definition.teamTarget, QStringLiteral("benchmark-editor-target"));
    connect(m_targetField, &QLineEdit::textEdited, this, [this] {
        readValues();
        refresh();
    });
    secondForm->addRow(QStringLiteral("Team Target"), m_targetField);
    m_targetReason = desktopcards::numberReasonLine(QStringLiteral("benchmark-editor-target-reason"));
    secondForm->addRow(QString(), m_targetReason);
    m_onCard = new BCCheckBox(QStringLiteral("On card"));
    m_onCard->setChecked(m_definition.onCard);
    connect(m_onCard, &QCheckBox::toggled, this, [this](bool on) { m_definition.onCard = on; });
    secondForm->addRow(m_onCard);
    body->addWidget(second);
    m_betterFooter = sheetFooter(QString());
    body->addWidget(m_betterFooter);
    m_refusal = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); }, BCRefusal::reasonColor);
    m_refusal->setObjectName(QStringLiteral("benchmark-editor-refusal"));
    m_refusal->hide();
    body->addWidget(m_refusal);
    m_error = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_error->hide();
    body->addWidget(m_error);
    outer->addLayout(body);
    setContent(content);
    m_save = setConfirm(QStringLiteral("Save"), [this] { this->save(); });
    refresh();
    // Taken after the name was read back from its field, so a name shortened by the limit doesn't
    // make a freshly opened sheet look edited.
    m_opened = m_definition;
}

bool DesktopBenchmarkEditor::hasUnsavedInput() const {
    return m_definition != m_opened || BCSheet::hasUnsavedInput();
}

QString DesktopBenchmarkEditor::betterFooterText() const {
    return m_betterFooter->text();
}

QString DesktopBenchmarkEditor::recordedFooterText() const {
    return m_recordedFooter->isHidden() ? QString() : m_recordedFooter->text();
}

QString DesktopBenchmarkEditor::errorText() const {
    return m_error->isHidden() ? QString() : m_error->text();
}

void DesktopBenchmarkEditor::readValues() {
    // The unit decides how a value reads ("1:30" is 90 seconds), so both read again when it changes.
    if (!m_floorField || !m_targetField)
        return;
    // The marking follows the unit: changing it to or from one that reads minutes changes what the
    // same two fields are marked for.
    for (QLineEdit* field : {m_floorField, m_targetField})
        BCCharacterLimit::markSeconds(field, PlayerCards::readsMinutes(m_definition.unit));
    // Both texts are read with the present unit. One that can't be read leaves the definition's
    // number as it was and clears the flag below, and refresh() then refuses the save, so the
    // older number isn't sent unnoticed.
    const auto floor = benchmarksheets::typedValue(m_floorField->text(), m_definition.unit);
    const auto target = benchmarksheets::typedValue(m_targetField->text(), m_definition.unit);
    if (floor)
        m_definition.floor = *floor;
    if (target)
        m_definition.teamTarget = *target;
    m_floorTyped = floor.has_value();
    m_targetTyped = target.has_value();
}

void DesktopBenchmarkEditor::refresh() {
    m_betterFooter->setText(benchmarksheets::betterFooter(m_definition.direction));
    // One refusal is shown at a time: name and unit come first, the numbers after them. With an
    // empty list of complaints both the line and the hold on Save go away.
    const auto refusal = BCRefusal::first(
        {definitionRefusal(m_definition.name, m_definition.unit),
         benchmarksheets::valuesRefusal(m_floorTyped, m_targetTyped, m_definition.direction == Direction::higher,
                                        m_definition.unit, m_definition.floor, m_definition.teamTarget)});
    m_refusal->setText(refusal.value_or(QString()));
    m_refusal->setVisible(refusal.has_value());
    // The name's reason comes first on the form's line: a number typed wrong says so beside it.
    const QString numbers = *benchmarksheets::valuesRefusal(false, false, true, QString(), 0, 0);
    desktopcards::showNumberReason(m_floorReason, m_floorTyped, numbers, refusal);
    desktopcards::showNumberReason(m_targetReason, m_targetTyped, numbers, refusal);
    BCRefusal::apply(m_save, refusal, m_saving);
    setDismissRefused(m_saving);
}

QString DesktopBenchmarkEditor::refusalText() const {
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void DesktopBenchmarkEditor::save() {
    if (!m_save->isEnabled())
        return;
    // Set before refresh(), so that Save and dismissal are held back before the action starts.
    m_saving = true;
    refresh();
    QPointer<DesktopBenchmarkEditor> self(this);
    Save action = m_saveAction;
    // A copy of the definition as it stands now: what is typed while the save runs doesn't change
    // what is sent.
    const Definition definition = m_definition;
    desktopcards::runAction(
        this, [action, definition]() -> QCoro::Task<void> { co_await action(definition); },
        [self](const QString& message) {
            // The definition and the fields keep what was entered, and clearing m_saving before
            // refresh() lets the person save again.
            self->m_error->setText(message);
            self->m_error->show();
            self->m_saving = false;
            self->refresh();
        },
        [self] {
            self->accept();
            self->m_saving = false;
        });
}
