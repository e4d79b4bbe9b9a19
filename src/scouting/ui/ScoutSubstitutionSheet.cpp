/*
 * Builds the form for one player change and passes the change to the workspace. The side, the mode
 * and the two chosen numbers are its state: a new side or mode clears the numbers and rebuilds the
 * rows, while a choice inside a row just refreshes the messages. refusal() is the gate for the
 * whole sheet, since refresh() shows it and apply() tests it before sending anything. A session
 * change rebuilds the rows too, so the pickers follow the court. The sheet closes itself after
 * applying if the workspace then reports no failure.
 */
#include "scouting/ui/ScoutSubstitutionSheet.h"
#include "base/JerseyNumber.h"
#include "base/TypedNumber.h"

#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCFormLayout.h"
#include "design/BCTextField.h"
#include "scouting/ui/ScoutLineupText.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QString ScoutSubstitutionSheet::modeName(Mode mode) {
    switch (mode) {
    case Mode::substitution: return QStringLiteral("Substitution");
    case Mode::liberoIn: return QStringLiteral("Libero in");
    case Mode::liberoOut: return QStringLiteral("Libero out");
    }
    // Reached by an int cast to Mode that matches none of the three cases; the name is then empty.
    return {};
}

ScoutSubstitutionSheet::ScoutSubstitutionSheet(ScoutingWorkspace& workspace, QWidget* parent)
    : BCSheet(QStringLiteral("Substitution"), parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("scoutSubstitutionSheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* head = new ScoutFormSection(QString(), content);
    const ScoutSide own = workspace.draft().record.ownSide;
    m_team = new ScoutSegmented(QStringLiteral("Team"),
                                {{workspace.teamName(own), int(own)},
                                 {workspace.teamName(otherSide(own)), int(otherSide(own))}},
                                head);
    head->addRow(QStringLiteral("Team"), m_team);
    QList<ScoutSegmented::Option> modes;
    // Each mode travels as its int value through the segment and is cast back to Mode in the
    // valueChanged handler below.
    for (Mode mode : {Mode::substitution, Mode::liberoIn, Mode::liberoOut})
        modes.append({modeName(mode), int(mode)});
    m_change = new ScoutSegmented(QStringLiteral("Change"), modes, head);
    head->addRow(QStringLiteral("Change"), m_change);
    column->addWidget(head);
    m_rows = new ScoutFormSection(QString(), content);
    column->addWidget(m_rows);
    // Why Apply is greyed, under the rows.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, content);
    m_refusal->setObjectName(QStringLiteral("scoutSubstitutionRefusal"));
    column->addWidget(m_refusal);
    m_failure = makeScoutFailureRow(content);
    column->addWidget(m_failure);
    column->addStretch();
    setContent(content);
    BCButton* applyButton = setConfirm(QStringLiteral("Apply"), [this] { apply(); });
    applyButton->setObjectName(QStringLiteral("scoutApplySubstitution"));

    connect(m_team, &ScoutSegmented::valueChanged, this, [this](int v) { setSide(ScoutSide(v)); });
    connect(m_change, &ScoutSegmented::valueChanged, this, [this](int v) { setMode(Mode(v)); });
    // A failure touches just the messages, so refresh() is enough and a half-typed number stays in
    // its field. A session change can alter who is on court, which the pickers were filled from,
    // so it needs rebuild().
    connect(&workspace, &ScoutingWorkspace::failureChanged, this, &ScoutSubstitutionSheet::refresh);
    connect(&workspace, &ScoutingWorkspace::sessionChanged, this, &ScoutSubstitutionSheet::rebuild);
    // Set before the segment, so that a valueChanged coming from setValue() finds the side
    // unchanged and setSide() returns at once. The explicit rebuild() then creates the first rows.
    m_side = own;
    m_team->setValue(int(own));
    rebuild();
}

void ScoutSubstitutionSheet::showEvent(QShowEvent* event) {
    BCSheet::showEvent(event);
    // Each showing starts on the scout's own team.
    m_team->setValue(int(m_workspace.draft().record.ownSide));
}

// Both numbers belong to one team's players, so a switch of team drops them before the rows are
// built again. Reporting the same side twice keeps what was chosen.
void ScoutSubstitutionSheet::setSide(ScoutSide side) {
    if (m_side == side)
        return;
    m_side = side;
    m_outgoing.reset();
    m_incoming.reset();
    rebuild();
}

// The incoming number means a substitute in one mode and the libero in another, so it can't be
// carried over from mode to mode.
void ScoutSubstitutionSheet::setMode(Mode mode) {
    if (m_mode == mode)
        return;
    m_mode = mode;
    m_outgoing.reset();
    m_incoming.reset();
    rebuild();
}

// Builds the rows for the current side and mode from nothing, filling them from the session's
// current set and putting back the chosen numbers that are still offered.
void ScoutSubstitutionSheet::rebuild() {
    QFormLayout* form = m_rows->form();
    while (form->rowCount() > 0)
        form->removeRow(0);
    // removeRow() deletes the widgets of the row, so these pointers would dangle. refresh() relies
    // on a null m_incomingReason to know that there is no number field.
    m_outgoingPicker = nullptr;
    m_incomingPicker = nullptr;
    m_incomingField = nullptr;
    m_incomingReason = nullptr;
    m_liberoText = nullptr;

    const auto state = m_workspace.session().state();
    // Between sets there is no court: the lineup picker then offers nothing but "Choose", and the
    // own roster is not narrowed by who is playing.
    const std::optional<SideCourt> court =
        state.current ? std::optional<SideCourt>(state.current->court(m_side)) : std::nullopt;
    const bool ownSide = m_side == m_workspace.draft().record.ownSide;

    // The "Choose" entry carries no data, which the handler reads as no player. Picking it again
    // therefore clears m_outgoing.
    const auto lineupPicker = [&](bool backRowOnly) {
        auto* picker = new BCComboBox(m_rows);
        picker->addItem(QStringLiteral("Choose"));
        if (court) {
            for (int i = 0; i < court->lineup.slots_.size(); ++i) {
                // Slots count from 0 and labels from 1, so the back-row choice leaves indices 4
                // and 5, shown as P5 and P6. P1, the serving position, is not offered.
                if (backRowOnly && i != 4 && i != 5)
                    continue;
                // A negative number marks a player whose shirt is unknown. It is shown as such but
                // kept as the entry's data, so that player can still be chosen.
                const qint64 n = court->lineup.slots_[i].number;
                picker->addItem(QStringLiteral("P") + QString::number(i + 1) + QStringLiteral(" \u00b7 ") +
                                    (n < 0 ? QStringLiteral("unknown") : QStringLiteral("#") + QString::number(n)),
                                QVariant::fromValue<qlonglong>(n));
                if (m_outgoing == n)
                    picker->setCurrentIndex(picker->count() - 1);
            }
        }
        // activated comes from the user's choice and not from setCurrentIndex(), so restoring a
        // selection above never runs this handler.
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            const QVariant data = picker->itemData(index);
            m_outgoing = data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
            refresh();
        });
        return picker;
    };
    // A substitute is neither the set's libero (who comes in by the libero's rule) nor the
    // player waiting off court for the libero, who counts as on court.
    QSet<qint64> notSubstitutes;
    // Filled for a substitution alone. When the libero comes in the set stays empty, or the picker
    // would hide the very players it is there to offer.
    if (m_mode == Mode::substitution && court) {
        notSubstitutes = m_workspace.setLiberos(m_side);
        if (court->libero)
            notSubstitutes.insert(court->libero->replaced.number);
    }
    const auto incomingRow = [&](const QString& label) {
        if (ownSide) {
            m_incomingPicker = new BCComboBox(m_rows);
            m_incomingPicker->setAccessibleName(label);
            m_incomingPicker->addItem(QStringLiteral("Choose"));
            for (const auto& entry : m_workspace.draft().record.roster) {
                const qint64 n = entry.player.number;
                // slotOf() gives a negative value for a player who is not in the lineup, so anyone
                // with a slot is already on court and can't come on.
                if ((court && court->slotOf(n) >= 0) || notSubstitutes.contains(n))
                    continue;
                m_incomingPicker->addItem(rosterEntryLabel(entry), QVariant::fromValue<qlonglong>(n));
                if (m_incoming == n)
                    m_incomingPicker->setCurrentIndex(m_incomingPicker->count() - 1);
            }
            connect(m_incomingPicker, &QComboBox::activated, this, [this](int index) {
                const QVariant data = m_incomingPicker->itemData(index);
                m_incoming = data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
                refresh();
            });
            form->addRow(label, m_incomingPicker);
        } else {
            m_incomingField = new QLineEdit(m_rows);
            m_incomingField->setPlaceholderText(QStringLiteral("No."));
            m_incomingField->setAccessibleName(label);
            m_incomingField->setAlignment(Qt::AlignRight);
            // Jersey numbers are 1 to 99; every key stays, a text that is none says so.
            BCCharacterLimit::markNumber(m_incomingField);
            if (m_incoming)
                m_incomingField->setText(QString::number(*m_incoming));
            connect(m_incomingField, &QLineEdit::textEdited, this, [this](const QString& text) {
                // No number can mean an empty field or a text that is none. m_incomingTyped tells
                // them apart: a blank or space-only field asks for a number, while a text that
                // gives none is refused under the field.
                m_incoming = m_workspace.typedPlayerNumber(m_side, text);
                m_incomingTyped = !TypedNumber::trimmed(text).isEmpty();
                refresh();
            });
            form->addRow(label, m_incomingField);
            // Why the number typed is refused, under it, whatever else the sheet still waits for.
            m_incomingReason = new BCFieldMessage(std::nullopt, std::nullopt, m_rows);
            m_incomingReason->setObjectName(QStringLiteral("scoutSubstitutionNumberReason"));
            form->addRow(QString(), m_incomingReason);
        }
    };

    // The order of the calls is the order of the rows. The libero's mode asks for the incoming
    // player first, and refusal() checks in that same order.
    switch (m_mode) {
    case Mode::substitution:
        m_outgoingPicker = lineupPicker(false);
        m_outgoingPicker->setAccessibleName(QStringLiteral("Leaves"));
        form->addRow(QStringLiteral("Leaves"), m_outgoingPicker);
        incomingRow(QStringLiteral("Comes on"));
        break;
    case Mode::liberoIn:
        incomingRow(QStringLiteral("Libero"));
        m_outgoingPicker = lineupPicker(true);
        m_outgoingPicker->setAccessibleName(QStringLiteral("Replaces"));
        form->addRow(QStringLiteral("Replaces"), m_outgoingPicker);
        break;
    case Mode::liberoOut:
        m_liberoText = new QLabel(m_rows);
        m_liberoText->setTextFormat(Qt::PlainText);
        if (court && court->libero)
            m_liberoText->setText(QStringLiteral("Libero #") + QString::number(court->libero->libero.number) +
                                  QStringLiteral(" leaves, #") + QString::number(court->libero->replaced.number) +
                                  QStringLiteral(" returns."));
        else
            m_liberoText->setText(QStringLiteral("No libero is on court."));
        form->addRow(m_liberoText);
        break;
    }
    refresh();
}

bool ScoutSubstitutionSheet::canApply() const {
    return !refusal();
}

std::optional<QString> ScoutSubstitutionSheet::typingRefusal() const {
    const bool ownSide = m_side == m_workspace.draft().record.ownSide;
    // Typing happens in the other team's number field alone. The own side uses a picker, and
    // sending the libero out has no incoming row.
    if (m_mode == Mode::liberoOut || ownSide || !m_incomingTyped)
        return std::nullopt;
    if (!m_incoming)
        return JerseyNumber::refusal();
    // The own side's picker leaves the set's liberos out, but a typed number can be one of them.
    // Without a current set there is nothing to compare with.
    if (m_mode == Mode::substitution && m_workspace.session().state().current &&
        m_workspace.setLiberos(m_side).contains(*m_incoming))
        return scoutingErrorMessage(ScoutingError::liberoAsSubstitute(*m_incoming));
    return std::nullopt;
}

std::optional<QString> ScoutSubstitutionSheet::refusal() const {
    const bool ownSide = m_side == m_workspace.draft().record.ownSide;
    switch (m_mode) {
    case Mode::substitution:
        if (!m_outgoing)
            return QStringLiteral("Choose who leaves.");
        // Comes before the test for a missing number, because a text that is no number also leaves
        // m_incoming empty and should get its own message rather than the request to enter one.
        if (const std::optional<QString> typing = typingRefusal())
            return typing;
        if (!m_incoming)
            return ownSide ? QStringLiteral("Choose who comes on.") : QStringLiteral("Enter the shirt number that comes on.");
        return std::nullopt;
    case Mode::liberoIn:
        if (const std::optional<QString> typing = typingRefusal())
            return typing;
        if (!m_incoming)
            return ownSide ? QStringLiteral("Choose the libero.")
                           : QString::fromUtf8("Enter the libero’s shirt number.");
        if (!m_outgoing)
            return QStringLiteral("Choose whom the libero replaces.");
        return std::nullopt;
    case Mode::liberoOut: {
        const auto state = m_workspace.session().state();
        if (state.current && state.current->court(m_side).libero.has_value())
            return std::nullopt;
        return QStringLiteral("No libero is on court.");
    }
    }
    return std::nullopt;
}

void ScoutSubstitutionSheet::refresh() {
    // The two reasons may differ. With nobody chosen to leave and a wrong number typed, the lower
    // line says "Choose who leaves." and the field shows its own refusal. Once the leaving player
    // is chosen both are the same text, so the lower line goes blank and the message is not shown
    // twice.
    const std::optional<QString> reason = refusal();
    const std::optional<QString> typing = typingRefusal();
    if (m_incomingReason)
        m_incomingReason->setReason(typing);
    // Libero out says it in its own line already, as a number typed wrong does under its field.
    m_refusal->setReason(m_mode == Mode::liberoOut || reason == typing ? std::nullopt : reason);
    // Gets the full reason even where the lower line is blank, so that Apply stays refused in
    // those cases as well.
    setConfirmRefusal(reason);
    showScoutFailure(m_failure, m_workspace.failure());
}

// Passing canApply() means that both numbers are set in the two modes that dereference them.
void ScoutSubstitutionSheet::apply() {
    if (!canApply())
        return;
    switch (m_mode) {
    case Mode::substitution: m_workspace.substitute(m_side, *m_outgoing, *m_incoming); break;
    // The libero comes first here, while substitute() takes the leaving player first. Both are
    // plain numbers, so the compiler would not notice a swap.
    case Mode::liberoIn: m_workspace.liberoIn(m_side, *m_incoming, *m_outgoing); break;
    case Mode::liberoOut: m_workspace.liberoOut(m_side); break;
    }
    // On failure the sheet stays open with the choices intact, and refresh() shows what went
    // wrong.
    if (!m_workspace.failure())
        accept();
    else
        refresh();
}
