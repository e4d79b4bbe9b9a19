/*
 * Collects the first server, the own six, an optional libero and, if known, the opponent's six,
 * then starts the set through the workspace. ScoutLineupFields holds one side's six optional
 * numbers and emits numbersChanged when they are chosen, typed or set; the sheet answers by
 * recomputing its refusals, after rebuilding the libero picker when its own side changed. The
 * first show fills the fields from a lineup set aside for this set, else from the last starting
 * lineups. reject() sets the entries aside, while start() records the set, sends the libero in and
 * advances the Rally Calls before it closes the sheet.
 */
#include "scouting/ui/ScoutSetupSheet.h"

#include "design/BCCheckBox.h"
#include "design/BCButton.h"
#include "base/JerseyNumber.h"
#include "base/TypedNumber.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "scouting/ScoutRawValue.h"
#include "scouting/ui/ScoutLineupText.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "design/BCComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// ---- ScoutLineupFields ---------------------------------------------------------------

ScoutLineupFields::ScoutLineupFields(ScoutingWorkspace& workspace, ScoutSide side, ScoutSixNumbers numbers,
                                     QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_side(side), m_own(side == workspace.draft().record.ownSide),
      m_numbers(std::move(numbers)) {
    // Every loop here indexes 0 to 5 without a check, so the list must hold six entries; missing
    // ones are added as empty optionals. setNumbers does the same for later lists.
    m_numbers.resize(6);
    auto* form = m_form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    // A position's name goes above its field once the two no longer fit one line (the
    // largest text sizes).
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    const auto& labels = courtPositionLabels();
    for (int i = 0; i < 6; ++i) {
        // The own side picks from the roster, the opponent types numbers. Only one of m_pickers
        // and m_fields is filled, so code that indexes either list must test m_own first.
        if (m_own) {
            auto* picker = new BCComboBox(this);
            picker->setObjectName(QStringLiteral("scoutLineup-") + rawValue(side) + QLatin1Char('-') +
                                  QString::number(i + 1));
            picker->setAccessibleName(labels[i]);
            connect(picker, &QComboBox::activated, this, [this, i, picker](int index) {
                const QVariant data = picker->itemData(index);
                // The "Choose" item carries no data, so picking it gives an invalid QVariant and
                // empties the position.
                m_numbers[i] = data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
                // All six pickers are rebuilt because one choice changes what the others may
                // offer: with 7 chosen for P1, 7 leaves the lists of P2 to P6, and it returns to
                // them once P1 is emptied.
                rebuildPickers();
                emit numbersChanged();
            });
            m_pickers.append(picker);
            form->addRow(labels[i], picker);
        } else {
            auto* field = new QLineEdit(this);
            field->setPlaceholderText(QStringLiteral("No."));
            BCCharacterLimit::markNumber(field);
            field->setAlignment(Qt::AlignRight);
            field->setFixedWidth(70);
            field->setAccessibleName(QStringLiteral("Opponent ") + labels[i]);
            // textEdited fires for the user's typing and not for setText, so setNumbers can fill
            // the fields without coming back through here. Text that gives no number leaves the
            // position empty; typingRefusal later tells it apart from a blank field.
            connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                m_numbers[i] = m_workspace.typedPlayerNumber(m_side, text);
                emit numbersChanged();
            });
            m_fields.append(field);
            form->addRow(labels[i], field);
        }
    }
    // Fills the widgets just built. The numbersChanged it emits comes before a creator can connect
    // to it, so the creator has to do its own first refresh.
    setNumbers(m_numbers);
}

void ScoutLineupFields::addRow(const QString& label, QWidget* field) { m_form->addRow(label, field); }

// Returns the first reason the six cannot be used, or nothing when they can. The own side needs no
// check for duplicates, since its pickers do not offer a player who stands in another position.
// For the opponent, unreadable text comes first, because it also counts as an empty position and
// would otherwise be reported as a missing number. The duplicate check tests that a number is
// present, as two empty optionals compare equal; it reports 4 entered twice even while other
// fields are blank.
std::optional<QString> ScoutLineupFields::refusal() const {
    const bool full = std::all_of(m_numbers.begin(), m_numbers.end(), [](const auto& v) { return v.has_value(); });
    if (m_own)
        return full ? std::nullopt : std::optional(QStringLiteral("Choose a player for each of the six positions."));
    if (const std::optional<QString> typing = typingRefusal())
        return typing;
    // Two fields with one number are refused here, not after Start set.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (m_numbers[i] && m_numbers[i] == m_numbers[j])
                return QStringLiteral("A lineup needs six different players.");
    if (!full)
        return QString::fromUtf8("Enter their six jersey numbers, or clear “I know their lineup”.");
    return std::nullopt;
}

// Compares the field's text with what the workspace reads from it: text that is not blank but
// yields no number is refused, while a blank field passes here and is left to the check for a full
// lineup.
std::optional<QString> ScoutLineupFields::typingRefusal() const {
    for (const QLineEdit* field : m_fields)
        if (!TypedNumber::trimmed(field->text()).isEmpty() && !m_workspace.typedPlayerNumber(m_side, field->text()))
            return JerseyNumber::refusal();
    return std::nullopt;
}

void ScoutLineupFields::setNumbers(const ScoutSixNumbers& numbers) {
    m_numbers = numbers;
    m_numbers.resize(6);
    if (m_own) {
        rebuildPickers();
    } else {
        // A negative number, as in the placeholders for an unknown lineup, is shown as an empty
        // field.
        for (int i = 0; i < 6; ++i)
            m_fields[i]->setText(m_numbers[i] && *m_numbers[i] >= 0 ? QString::number(*m_numbers[i]) : QString());
    }
    emit numbersChanged();
}

// Withheld numbers vanish from the pickers, except in a row that already holds one. The six
// numbers themselves stay as they are, so numbersChanged is not emitted.
void ScoutLineupFields::setWithheld(QSet<qint64> numbers) {
    m_withheld = std::move(numbers);
    if (m_own)
        rebuildPickers();
}

// Redraws the own side's pickers from m_numbers, which is the state that counts; the widgets
// merely show it. Signals are blocked while a picker is refilled, so clearing it and setting its
// index reach no listener, and callers emit numbersChanged themselves where the numbers changed.
void ScoutLineupFields::rebuildPickers() {
    const auto roster = m_workspace.draft().record.roster;
    for (int i = 0; i < 6; ++i) {
        QComboBox* picker = m_pickers[i];
        const QSignalBlocker block(picker);
        picker->clear();
        picker->addItem(QStringLiteral("Choose"));
        for (const auto& entry : roster) {
            const qint64 n = entry.player.number;
            // A player stands in one position only: the row's own value stays offered.
            const bool takenElsewhere = std::any_of(m_numbers.begin(), m_numbers.end(), [&](const auto& v) {
                return v == n;
            }) && m_numbers[i] != n;
            if (takenElsewhere || (m_withheld.contains(n) && m_numbers[i] != n))
                continue;
            // The shirt number travels as item data, since the index of a player shifts with
            // whoever is left out of the list.
            picker->addItem(rosterEntryLabel(entry), QVariant::fromValue<qlonglong>(n));
            if (m_numbers[i] == n)
                picker->setCurrentIndex(picker->count() - 1);
        }
        if (!m_numbers[i])
            picker->setCurrentIndex(0);
    }
}

// ---- ScoutSetupSheet -----------------------------------------------------------------

namespace {
struct SetupSheetLibero {
    qint64 number = 0;
    int slot = 6; // the court position he came in for, 5 or 6
};

// The libero of the last set: the side's first libero to come in after that set's start
// (this sheet sends him in with the set), and the back-row position he took when the
// player he replaced started there.
std::optional<SetupSheetLibero> setupSheetLastLibero(const QList<ScoutingAction>& log, ScoutSide side) {
    // Searches backwards, so the first StartSet met is the latest one. The inner loop then runs
    // forwards from it to find the side's first LiberoIn.
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        const auto* start = log.at(i).as<ScoutingAction::StartSet>();
        if (!start)
            continue;
        const ScoutLineup& six = side == ScoutSide::home ? start->home : start->away;
        for (qsizetype j = i + 1; j < log.size(); ++j) {
            const ScoutingAction& a = log.at(j);
            if (a.is<ScoutingAction::StartSet>())
                break;
            const auto* in = a.as<ScoutingAction::LiberoIn>();
            if (!in || in->side != side)
                continue;
            // Position 6 stands unless the replaced player started at index 4 or 5. With a six of
            // 7, 12, 3, 9, 15, 4 and a libero in for 15, k is 4 and the slot becomes 5.
            SetupSheetLibero out{in->libero.number, 6};
            for (qsizetype k = 0; k < six.slots_.size(); ++k)
                if (six.slots_.at(k).number == in->replacing && (k == 4 || k == 5))
                    out.slot = int(k) + 1;
            return out;
        }
        // A last set without a libero for this side ends the search; earlier sets are not
        // consulted.
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

ScoutSetupSheet::ScoutSetupSheet(ScoutingWorkspace& workspace, QWidget* parent)
    : BCSheet(QString(), parent), m_workspace(workspace), m_ownSide(workspace.draft().record.ownSide) {
    setObjectName(QStringLiteral("scoutSetupSheet"));
    // The set about to start is one past those in the state: two sets there give "Set 3 lineup".
    // prefill and reject compute the number the same way, which is how a lineup set aside finds
    // its set again.
    const qint64 setNumber = workspace.session().state().sets.size() + 1;
    const QString title = QStringLiteral("Set ") + QString::number(setNumber) + QStringLiteral(" lineup");
    setWindowTitle(title);
    // Takes the first label found, so it has to run before the content below adds labels of its
    // own.
    if (auto* heading = findChild<QLabel*>())
        heading->setText(title);
    setMinimumSize(480, 420);
    resize(600, 640);
    cancelButton()->setTitle(QStringLiteral("Later"));
    const ScoutSide other = otherSide(m_ownSide);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(14);

    auto* serve = new ScoutFormSection(QStringLiteral("Who serves first in set ") + QString::number(setNumber), content);
    // The segments carry ScoutSide as an int; start() and reject() cast the value back.
    m_firstServer = new ScoutSegmented(
        QStringLiteral("First server"), {{workspace.teamName(m_ownSide), int(m_ownSide)}, {workspace.teamName(other), int(other)}},
        serve);
    m_firstServer->setObjectName(QStringLiteral("scoutFirstServer"));
    serve->addRow(QStringLiteral("First server"), m_firstServer);
    column->addWidget(serve);

    auto* ours = new ScoutFormSection(workspace.teamName(m_ownSide) + QStringLiteral(" lineup"), content);
    m_own = new ScoutLineupFields(workspace, m_ownSide, ScoutSixNumbers(6), ours);
    ours->addRow(m_own);
    m_liberoPicker = new BCComboBox(m_own);
    m_liberoPicker->setAccessibleName(QStringLiteral("Libero"));
    // In the lineup's own form: its label and field line up with the six positions'.
    m_own->addRow(QStringLiteral("Libero"), m_liberoPicker);
    m_liberoSlotRow = new QWidget(ours);
    auto* slotRow = new QHBoxLayout(m_liberoSlotRow);
    slotRow->setContentsMargins(0, 0, 0, 0);
    slotRow->addWidget(new QLabel(QStringLiteral("Libero replaces"), m_liberoSlotRow));
    m_liberoSlotPicker = new BCComboBox(m_liberoSlotRow);
    m_liberoSlotPicker->setAccessibleName(QStringLiteral("Libero replaces"));
    // The item data is the court position, 5 or 6, while the label index is one lower. Code that
    // selects an entry looks it up by this data.
    m_liberoSlotPicker->addItem(courtPositionLabels()[4], 5);
    m_liberoSlotPicker->addItem(courtPositionLabels()[5], 6);
    m_liberoSlotPicker->setCurrentIndex(1);
    slotRow->addWidget(m_liberoSlotPicker, 1);
    ours->addRow(m_liberoSlotRow);
    m_ownReason = new BCFieldMessage(std::nullopt, std::nullopt, ours);
    m_ownReason->setObjectName(QStringLiteral("scoutLineupReason-own"));
    ours->addRow(m_ownReason);
    column->addWidget(ours);

    auto* theirs = new ScoutFormSection(workspace.teamName(other) + QStringLiteral(" lineup"), content);
    theirs->setFooter(QStringLiteral("Optional. Without it their Touches carry no jersey number."));
    m_knowsOpponent = new BCCheckBox(QStringLiteral("I know their lineup"), theirs);
    m_knowsOpponent->setObjectName(QStringLiteral("scoutKnowsOpponent"));
    theirs->addRow(m_knowsOpponent);
    m_opponent = new ScoutLineupFields(workspace, other, ScoutSixNumbers(6), theirs);
    theirs->addRow(m_opponent);
    m_opponentReason = new BCFieldMessage(std::nullopt, std::nullopt, theirs);
    m_opponentReason->setObjectName(QStringLiteral("scoutLineupReason-opponent"));
    theirs->addRow(m_opponentReason);
    column->addWidget(theirs);

    // Why no set starts after a won match, beside the failure row.
    m_matchOverReason = new BCFieldMessage(std::nullopt, std::nullopt, content);
    m_matchOverReason->setObjectName(QStringLiteral("scoutSetupMatchOver"));
    column->addWidget(m_matchOverReason);
    m_failure = makeScoutFailureRow(content);
    column->addWidget(m_failure);
    column->addStretch();
    setContent(content);

    BCButton* startButton = setConfirm(QStringLiteral("Start set"), [this] { start(); });
    startButton->setObjectName(QStringLiteral("scoutStartSet"));

    // The libero picker is rebuilt first because that may drop the chosen libero, and refresh()
    // shows or hides the "Libero replaces" row by whether one is left.
    connect(m_own, &ScoutLineupFields::numbersChanged, this, [this] {
        rebuildLibero();
        refresh();
    });
    connect(m_opponent, &ScoutLineupFields::numbersChanged, this, &ScoutSetupSheet::refresh);
    connect(m_knowsOpponent, &QCheckBox::toggled, this, &ScoutSetupSheet::refresh);
    connect(m_liberoPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant data = m_liberoPicker->itemData(index);
        m_libero = data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
        refresh();
    });
    // Storing the position is enough: no refusal and no row's visibility depends on it.
    connect(m_liberoSlotPicker, &QComboBox::activated, this,
            [this](int index) { m_liberoSlot = m_liberoSlotPicker->itemData(index).toInt(); });
    connect(&workspace, &ScoutingWorkspace::failureChanged, this, &ScoutSetupSheet::refresh);
    // A log that changes under the open sheet (a version from another device) may win the match.
    connect(&workspace, &ScoutingWorkspace::sessionChanged, this, &ScoutSetupSheet::refresh);
    // m_own and m_opponent emitted their first numbersChanged before the connections above
    // existed, so the first drawing is done by hand.
    rebuildLibero();
    refresh();
}

void ScoutSetupSheet::showEvent(QShowEvent* event) {
    BCSheet::showEvent(event);
    prefill();
}

// Runs on every show but fills the sheet once, so showing it again does not overwrite what was
// entered. The suggested first server is set before anything else and stays unless a lineup set
// aside replaces it.
void ScoutSetupSheet::prefill() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_firstServer->setValue(int(m_workspace.suggestedFirstServer()));
    const qint64 setNumber = m_workspace.session().state().sets.size() + 1;
    // A lineup set aside for another set number is ignored, and the last starting lineups are used
    // instead.
    if (const auto& aside = m_workspace.setAsideLineup(); aside && aside->set == setNumber) {
        m_firstServer->setValue(int(aside->firstServer));
        // The libero is restored before the six, because setNumbers triggers rebuildLibero, which
        // looks for m_libero among the players outside the lineup and selects him there.
        m_libero = aside->libero;
        m_liberoSlot = aside->liberoSlot;
        m_own->setNumbers(aside->own);
        m_opponent->setNumbers(aside->opponent);
        m_knowsOpponent->setChecked(aside->knowsOpponent);
        const int slot = m_liberoSlotPicker->findData(m_liberoSlot);
        if (slot >= 0)
            m_liberoSlotPicker->setCurrentIndex(slot);
        rebuildLibero();
        refresh();
        return;
    }
    const auto last = m_workspace.lastStartingLineups();
    if (!last)
        return;
    const auto roster = m_workspace.draft().record.roster;
    // The last lineups are stored as home and away, so they are turned into ours and theirs by the
    // own side.
    const QList<qint64>& ours = m_ownSide == ScoutSide::home ? last->home : last->away;
    const QList<qint64>& theirs = m_ownSide == ScoutSide::home ? last->away : last->home;
    ScoutSixNumbers own(6);
    // A starter who has left the roster leaves his position empty: with 7, 12, 3, 9, 15, 4 last
    // time and 9 gone, P4 shows "Choose" and the sheet asks for a player there. The second bound
    // covers a recorded list shorter than six.
    for (int i = 0; i < 6 && i < ours.size(); ++i) {
        const bool inRoster = std::any_of(roster.begin(), roster.end(),
                                          [&](const ScoutRosterEntry& e) { return e.player.number == ours[i]; });
        if (inRoster)
            own[i] = ours[i];
    }
    m_own->setNumbers(own);
    // The libero carries over with the six, in for the same position.
    if (const auto libero = setupSheetLastLibero(m_workspace.session().actions(), m_ownSide)) {
        m_libero = libero->number;
        m_liberoSlot = libero->slot;
        if (const int slot = m_liberoSlotPicker->findData(m_liberoSlot); slot >= 0)
            m_liberoSlotPicker->setCurrentIndex(slot);
        // Confirms the carried-over libero against the picker: one who is no longer in the roster,
        // or who now stands in the six, is cleared again.
        rebuildLibero();
        refresh();
    }
    // A lineup that was unknown last time is stored as negative placeholders. Those are not
    // offered as real numbers, and the checkbox is left as it is.
    if (theirs.size() != 6 || std::any_of(theirs.begin(), theirs.end(), [](qint64 n) { return n < 0; }))
        return;
    ScoutSixNumbers opponent;
    for (qint64 n : theirs)
        opponent.append(n);
    m_opponent->setNumbers(opponent);
    m_knowsOpponent->setChecked(true);
}

// Hands the whole entry, finished or not, to the workspace before closing, so that prefill can
// restore it in a new sheet for the same set. The opponent's numbers are kept even while their
// checkbox is off.
void ScoutSetupSheet::reject() {
    ScoutingWorkspace::SetAsideLineup aside;
    aside.set = m_workspace.session().state().sets.size() + 1;
    aside.own = m_own->numbers();
    aside.opponent = m_opponent->numbers();
    aside.knowsOpponent = m_knowsOpponent->isChecked();
    aside.libero = m_libero;
    aside.liberoSlot = m_liberoSlot;
    aside.firstServer = ScoutSide(m_firstServer->value());
    m_workspace.setAsideLineup(aside);
    BCSheet::reject();
}

// Offers the roster players outside the six. If the current libero is not among them, nothing
// moves the index off "No libero" and m_libero is reset: with libero 5 chosen, putting 5 into P3
// clears him. It does not refresh the rest of the sheet, so callers follow it with refresh().
void ScoutSetupSheet::rebuildLibero() {
    const auto numbers = m_own->numbers();
    const QSignalBlocker block(m_liberoPicker);
    m_liberoPicker->clear();
    m_liberoPicker->addItem(QStringLiteral("No libero"));
    for (const auto& entry : m_workspace.draft().record.roster) {
        if (numbers.contains(std::optional<qint64>(entry.player.number)))
            continue;
        m_liberoPicker->addItem(rosterEntryLabel(entry), QVariant::fromValue<qlonglong>(entry.player.number));
        if (m_libero == entry.player.number)
            m_liberoPicker->setCurrentIndex(m_liberoPicker->count() - 1);
    }
    if (m_liberoPicker->currentIndex() <= 0) {
        m_liberoPicker->setCurrentIndex(0);
        m_libero.reset();
    }
}

// A match winner blocks a new set unless a set is still in progress.
std::optional<QString> ScoutSetupSheet::matchOverRefusal() const {
    const ScoutingState& state = m_workspace.session().state();
    if (state.setInProgress() || !state.matchWinner())
        return std::nullopt;
    return scoutingErrorMessage(ScoutingError::matchOver());
}

// Guards start(), which dereferences the numbers without testing them: the own six must be full,
// and the opponent's six too when the box is ticked.
bool ScoutSetupSheet::canStart() const {
    if (matchOverRefusal())
        return false;
    const auto full = [](const ScoutSixNumbers& n) {
        return n.size() == 6 && std::all_of(n.begin(), n.end(), [](const auto& v) { return v.has_value(); });
    };
    return full(m_own->numbers()) && (!m_knowsOpponent->isChecked() || full(m_opponent->numbers()));
}

// Brings visibility, reasons and the confirm button in line with the current entries; it changes
// none of them, so any signal may call it. The opponent's refusal counts only while the box is
// ticked, otherwise hidden fields could block the start. A match already won is listed ahead of
// the lineup reasons, as no change to a lineup would lift it.
void ScoutSetupSheet::refresh() {
    m_opponent->setVisible(m_knowsOpponent->isChecked());
    m_liberoSlotRow->setVisible(m_libero.has_value());
    const std::optional<QString> own = m_own->refusal();
    const std::optional<QString> opponent = m_knowsOpponent->isChecked() ? m_opponent->refusal() : std::nullopt;
    m_ownReason->setReason(own);
    m_opponentReason->setReason(opponent);
    m_opponentReason->setVisible(m_knowsOpponent->isChecked());
    const std::optional<QString> matchOver = matchOverRefusal();
    m_matchOverReason->setReason(matchOver);
    setConfirmRefusal(BCRefusal::first({matchOver, own, opponent}));
    showScoutFailure(m_failure, m_workspace.failure());
}

void ScoutSetupSheet::start() {
    if (!canStart())
        return;
    QList<qint64> ours;
    for (const auto& n : m_own->numbers())
        ours.append(*n);
    QList<qint64> theirs;
    if (m_knowsOpponent->isChecked()) {
        for (const auto& n : m_opponent->numbers())
            theirs.append(*n);
    } else {
        // An unknown opponent lineup is recorded as the placeholders -1 … -6.
        theirs = {-1, -2, -3, -4, -5, -6};
    }
    // startSet takes the home six first. When the own side is away, theirs goes in as home and
    // ours as away.
    const bool home = m_ownSide == ScoutSide::home;
    m_workspace.startSet(home ? ours : theirs, home ? theirs : ours, ScoutSide(m_firstServer->value()));
    // The workspace reports through failure(), not a return value. Returning here keeps the sheet
    // open with its entries, and the failure row shows the reason.
    if (m_workspace.failure())
        return;
    // The libero goes in before answered Rally Calls are entered, so they see the real lineup.
    if (m_libero) {
        // The position counts from 1 and the list from 0: slot 5 replaces ours[4], the player who
        // starts at P5.
        m_workspace.liberoIn(m_ownSide, *m_libero, ours[m_liberoSlot - 1]);
        if (m_workspace.failure())
            return;
    }
    // A refusal while entering waiting Rally Calls shows on the screen; the set has
    // started, so the sheet closes all the same.
    m_workspace.advanceRallyCalls();
    // The set has started, so its stored entry is dropped.
    m_workspace.setAsideLineup(std::nullopt);
    accept();
}
