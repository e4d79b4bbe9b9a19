/*
 * Turns the texts typed over a player's recorded results into checked corrections and sends them
 * in sequence. The functions in the namespace compare drafts with the recorded grid and hold no
 * state; the sheet keeps the drafts by Benchmark id and asks them again after each edit. rebuild()
 * lays out or updates the rows when the store's results change and ends in refreshSave(), which
 * puts reasons under the fields and settles the state of Save. save() fixes its list of changes
 * before the first request, since results arriving meanwhile run rebuild() again.
 */
#include "playercards/desktop/DesktopTestDayCorrectionSheet.h"

#include "design/BCCharacterLimit.h"
#include "base/TypedNumber.h"
#include "design/BCRefusal.h"
#include "base/DateFieldFormat.h"

#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/TestDayResultsStore.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <cmath>

using namespace PlayerCards;

namespace testdaycorrection {

// Seconds from a minute up are split as text, not by arithmetic on the double, so the decimals are
// carried over untouched. For 125.25 the whole part is 125, giving 125 / 60 = 2 and 125 % 60 = 5,
// and the tail ".25" is appended: "2:05.25". Other units, and 59.9 s, keep the plain number.
QString startText(double value, const QString& unit) {
    // Every digit it holds: a field that starts with a rounding of its result ("1:05" for 65.4)
    // would read back as another result.
    const QString exact = TypedNumber::text(value);
    // An infinite or undefined value has no digits to split into minutes, so it keeps its plain
    // text.
    if (unit == u"s" && value >= 60 && std::isfinite(value)) {
        const qsizetype point = exact.indexOf(u'.');
        const qint64 whole = exact.left(point < 0 ? exact.size() : point).toLongLong();
        // The seconds are padded to two digits, so 60 becomes "1:00" and 65 becomes "1:05".
        return QString::number(whole / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0')) +
               (point < 0 ? QString() : exact.mid(point));
    }
    return exact;
}

// Looks only at Benchmarks that have both a recorded entry and a draft; a draft whose entry is
// gone is passed over. A draft equal to the recorded value isn't put to the Benchmark's rule, so
// an old result the rule would refuse today doesn't block correcting another one. A text that
// can't be read gets the recorded value as its example.
QMap<QString, QString> refusals(const TestDayResults& grid, const QString& memberID,
                                const QMap<QString, QString>& drafts) {
    QMap<QString, QString> refused;
    for (const Benchmark& b : grid.benchmarks) {
        const auto entry = grid.entry(memberID, b.id);
        if (!entry || !drafts.contains(b.id))
            continue;
        const auto value = b.value(drafts.value(b.id));
        if (!value)
            refused.insert(b.id, QStringLiteral("Enter a number, like ") + startText(entry->value, b.unit) +
                                     QLatin1Char('.'));
        else if (*value != entry->value)
            if (const auto refusal = b.resultRefusal(*value))
                refused.insert(b.id, *refusal);
    }
    return refused;
}

// Keeps two outcomes apart that callers treat differently: no list means a draft is refused and
// nothing may be sent, while an empty list means everything is readable and nothing differs.
std::optional<QList<std::pair<QString, double>>> changes(const TestDayResults& grid, const QString& memberID,
                                                          const QMap<QString, QString>& drafts) {
    if (!refusals(grid, memberID, drafts).isEmpty())
        return std::nullopt;
    QList<std::pair<QString, double>> list;
    for (const Benchmark& b : grid.benchmarks) {
        const auto entry = grid.entry(memberID, b.id);
        if (!entry || !drafts.contains(b.id))
            continue;
        const auto value = b.value(drafts.value(b.id));
        // Numbers are compared, not texts, so another spelling of the recorded number is no
        // change. The comparison is exact, which works because startText() gives the field all the
        // digits of the value.
        if (value && *value != entry->value)
            list.append({b.id, *value});
    }
    return list;
}

// The name is left out when the correction has no known author, giving "Was" and the value
// followed directly by the time.
QString correctionLine(const TestDayResults::Correction& correction, const QString& unit, const QLocale& locale) {
    QString line = QStringLiteral("Was ") + formatValue(correction.previousValue, unit);
    if (correction.correctedBy)
        line += QStringLiteral(", corrected by ") + correction.correctedBy->name;
    line += QLatin1Char(' ') + dayMonthShortTimeText(correction.correctedAt, locale);
    return line;
}

} // namespace testdaycorrection

// The title reads member.name although member is moved from below it. That works because a base
// class is initialised before the members, so BCSheet has its title before m_member takes the
// value over.
DesktopTestDayCorrectionSheet::DesktopTestDayCorrectionSheet(TestDayResultsStore* results, Member member, Saved saved,
                                                             QWidget* parent)
    : BCSheet(QStringLiteral("Correct ") + member.name + QStringLiteral("’s results"), parent), m_results(results),
      m_member(std::move(member)), m_saved(std::move(saved)) {
    setObjectName(QStringLiteral("mac-test-day-correction"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    outer->addLayout(m_rows);
    outer->addWidget(desktopcards::plainLabel(
        QStringLiteral("The previous value stays in the history. Personal bests and the card follow the correction; "
                       "rewards already paid stay as they are."),
        [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary));
    // Why Save is greyed while nothing has changed.
    m_unchanged = desktopcards::plainLabel(QStringLiteral("No changes to save."), [] { return BC::Typography::caption(); },
                                           BC::Desktop::Colors::textSecondary);
    m_unchanged->setObjectName(QStringLiteral("mac-test-day-correction-unchanged"));
    m_unchanged->setWordWrap(false);
    // Its room stays when it goes, so the fields don't move under the pointer.
    QSizePolicy keepsRoom = m_unchanged->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_unchanged->setSizePolicy(keepsRoom);
    m_unchanged->hide();
    m_error = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_error->setObjectName(QStringLiteral("mac-test-day-correction-error"));
    m_error->hide();
    outer->addWidget(m_error);
    // First, where the sheet opens: it says why Save is greyed while the fields may scroll.
    outer->insertWidget(0, m_unchanged);
    setContent(content);
    m_save = setConfirm(QStringLiteral("Save"), [this] { save(); });
    // Results loaded or corrected while the sheet is open reach the rows through this signal.
    if (m_results)
        connect(m_results, &TestDayResultsStore::resultsChanged, this, &DesktopTestDayCorrectionSheet::rebuild);
    // Comes last because rebuild() ends in refreshSave(), which uses m_unchanged and m_save; both
    // have to exist by then.
    rebuild();
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// sheet isn't on screen, and the text would be missed.
QString DesktopTestDayCorrectionSheet::errorText() const {
    return m_error->isHidden() ? QString() : m_error->text();
}

// Works in two modes. When the listed Benchmarks differ from m_order, the rows are cleared and
// made anew; otherwise the existing fields are kept and only their values and histories are
// refreshed. Without results the rows go and Save is refreshed for that state.
void DesktopTestDayCorrectionSheet::rebuild() {
    const auto grid = m_results ? m_results->results() : std::nullopt;
    QStringList shown;
    if (grid)
        for (const Benchmark& b : grid->benchmarks)
            if (grid->entry(m_member.id, b.id))
                shown << b.id;
    // The fields stay while the same Benchmarks are listed, so typing is never lost.
    if (shown != m_order || shown.isEmpty()) {
        // m_fields and m_refusals hold plain pointers into these rows, so they are emptied
        // together with the layout; a later lookup must not find a widget of a cleared row.
        desktopcards::clearLayout(m_rows);
        m_fields.clear();
        m_refusals.clear();
        m_order.clear();
    }
    if (!grid) {
        refreshSave();
        return;
    }
    // Taken once before the loop, because the loop itself fills m_fields: asked again per row, it
    // would turn false after the first one.
    const bool fresh = m_fields.isEmpty();
    for (const Benchmark& b : grid->benchmarks) {
        const auto entry = grid->entry(m_member.id, b.id);
        if (!entry)
            continue;
        QWidget* row = nullptr;
        QLineEdit* field = nullptr;
        if (fresh) {
            row = new QWidget;
            row->setObjectName(QStringLiteral("mac-test-day-correction-") + b.id);
            auto* lines = new QVBoxLayout(row);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(2);
            lines->addWidget(desktopcards::plainLabel(b.name, [] { return BC::Typography::body(); },
                                                      BC::Desktop::Colors::text));
            field = new QLineEdit;
            BCCharacterLimit::markNumber(field);
            BCCharacterLimit::markSeconds(field, PlayerCards::readsMinutes(b.unit));
            field->setAccessibleName(b.name);
            field->setPlaceholderText(b.unit);
            // The handler outlives this loop and the local grid that b refers to, so it keeps its
            // own copy of the id.
            const QString id = b.id;
            // textEdited comes from the user's typing and not from setText(), so the start text
            // set below doesn't count as a draft.
            connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                m_drafts.insert(id, text);
                refreshSave();
            });
            lines->addWidget(field);
            auto* refusal = desktopcards::plainLabel(QString(), [] { return BC::Typography::caption(); },
                                                     BCRefusal::reasonColor);
            refusal->setObjectName(QStringLiteral("test-day-correction-refusal-") + b.id);
            refusal->hide();
            lines->addWidget(refusal);
            m_refusals.insert(b.id, refusal);
            auto* history = new QWidget;
            history->setObjectName(QStringLiteral("history"));
            history->setLayout(new QVBoxLayout);
            history->layout()->setContentsMargins(0, 0, 0, 0);
            lines->addWidget(history);
            m_rows->addWidget(row);
            m_fields.insert(b.id, field);
            m_order.append(b.id);
        } else {
            field = m_fields.value(b.id);
            // Adding the field to the row's layout made the row its parent, which is how a kept
            // row is found again.
            row = field->parentWidget();
        }
        // In a kept row without a draft the field follows the store, so a result corrected
        // elsewhere shows up here.
        if (!m_drafts.contains(b.id))
            field->setText(testdaycorrection::startText(entry->value, b.unit));
        auto* history = row->findChild<QWidget*>(QStringLiteral("history"));
        // takeAt() hands over the layout item, and deleting that item doesn't delete its widget,
        // so both are deleted. The history is then written again in full, which keeps repeated
        // refreshes from piling up lines.
        while (QLayoutItem* item = history->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& correction : entry->corrections)
            history->layout()->addWidget(desktopcards::plainLabel(
                testdaycorrection::correctionLine(correction, b.unit), [] { return BC::Typography::caption(); },
                BC::Desktop::Colors::textSecondary));
    }
    refreshSave();
}

// An id without a row finds a null label and gives an empty text, the same answer as a field that
// isn't refused.
QString DesktopTestDayCorrectionSheet::refusalText(const QString& benchmarkID) const {
    const BCTextLabel* label = m_refusals.value(benchmarkID);
    return label && !label->isHidden() ? label->text() : QString();
}

// Runs after each edit, each rebuild and at both ends of a save. It recomputes everything from the
// drafts and the current results, so no earlier refusal has to be remembered or undone.
void DesktopTestDayCorrectionSheet::refreshSave() {
    const auto grid = m_results ? m_results->results() : std::nullopt;
    const auto refused = grid ? testdaycorrection::refusals(*grid, m_member.id, m_drafts) : QMap<QString, QString>();
    // A refused value stays as typed, marked, with its reason under it.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const auto refusal =
            refused.contains(it.key()) ? std::optional<QString>(refused.value(it.key())) : std::nullopt;
        desktopcards::markRefused(it.value(), refusal);
        if (BCTextLabel* label = m_refusals.value(it.key())) {
            label->setText(refusal.value_or(QString()));
            label->setVisible(refusal.has_value());
        }
    }
    const auto list = grid ? testdaycorrection::changes(*grid, m_member.id, m_drafts) : std::nullopt;
    // Greyed for a refused value, with its reason (the first, shown under its field), and while
    // nothing has changed, saying so.
    std::optional<QString> reason;
    // The map is walked in order of its keys, so with several refused fields the reason given on
    // Save is that of the lowest Benchmark id.
    for (auto it = m_fields.cbegin(); it != m_fields.cend() && !reason; ++it)
        if (refused.contains(it.key()))
            reason = refused.value(it.key());
    // The line needs a readable, empty list and no save under way; a refused draft has its own
    // reason, and without results there is no list to call unchanged.
    const bool unchanged = !reason && list && list->isEmpty() && !m_saving;
    if (unchanged)
        reason = m_unchanged->text();
    m_unchanged->setVisible(unchanged);
    // The last argument covers the two states that have no reason to tell: a save under way and
    // results that aren't there.
    BCRefusal::apply(m_save, reason, m_saving || !grid);
    // Corrections under way finish before the sheet goes.
    setDismissRefused(m_saving);
}

// Asks for real changes and not for drafts, so a value typed and then put back to the recorded one
// leaves nothing to lose.
bool DesktopTestDayCorrectionSheet::hasUnsavedInput() const {
    const auto grid = m_results ? m_results->results() : std::nullopt;
    const auto list = grid ? testdaycorrection::changes(*grid, m_member.id, m_drafts) : std::nullopt;
    return (list && !list->isEmpty()) || BCSheet::hasUnsavedInput();
}

// Can be called directly as well as from the button, so it repeats the checks: a refused draft,
// missing results or a save already running end it without a request.
void DesktopTestDayCorrectionSheet::save() {
    const auto grid = m_results ? m_results->results() : std::nullopt;
    const auto list = grid ? testdaycorrection::changes(*grid, m_member.id, m_drafts) : std::nullopt;
    if (!list || m_saving)
        return;
    // With nothing to correct the sheet closes at once; no request is sent and the saved callback
    // isn't run.
    if (list->isEmpty()) {
        accept();
        return;
    }
    // Set before refreshSave(), which reads it to refuse both a second save and the closing of the
    // sheet.
    m_saving = true;
    refreshSave();
    // The coroutine works on copies and guarded pointers, because the sheet or the store may be
    // gone when a request returns.
    QPointer<TestDayResultsStore> results = m_results;
    QPointer<DesktopTestDayCorrectionSheet> self(this);
    const QString memberID = m_member.id;
    const QList<std::pair<QString, double>> changes = *list;
    Saved saved = m_saved;
    desktopcards::runAction(
        this,
        [results, memberID, changes, saved, self]() -> QCoro::Task<void> {
            // A failing request throws out of the loop: with three changes and the second failing,
            // the first stays corrected and the third isn't sent. If the store goes away in
            // between, the coroutine ends without the saved callback and without closing the
            // sheet.
            for (const auto& change : changes) {
                if (!results)
                    co_return;
                co_await results->correct(memberID, change.first, change.second);
            }
            // Runs once after the last correction and is awaited before the sheet closes, so a
            // failure in it is reported here as well.
            if (saved)
                co_await saved();
            if (self)
                self->accept();
        },
        [self](const QString& message) {
            if (!self)
                return;
            self->m_error->setText(message);
            self->m_error->show();
            // Cleared before refreshSave(), which would otherwise keep Save and closing refused
            // after the failure.
            self->m_saving = false;
            self->refreshSave();
        },
        [self] {
            if (!self)
                return;
            self->m_saving = false;
        });
}
