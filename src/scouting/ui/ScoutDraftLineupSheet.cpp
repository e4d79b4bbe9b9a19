/*
 * Edits a working copy of six players and their positions for one rally, and hands it to the
 * workspace on Save. The constructor builds six pairs of boxes; the first showing fills the copy
 * from the workspace's lineup state. Each choice of a player changes the copy and rebuilds all the
 * boxes from it, because one choice alters what the others may offer. The refusal is worked out
 * from the copy too, and governs both the Save button and the text beside the fields.
 */
#include "scouting/ui/ScoutDraftLineupSheet.h"

#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "scouting/ui/ScoutLineupText.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ScoutDraftLineupSheet::ScoutDraftLineupSheet(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyCheck rally,
                                             QWidget* parent)
    : BCSheet(workspace.teamName(workspace.draft().record.ownSide) + QStringLiteral(" lineup"), parent),
      m_workspace(workspace), m_rally(std::move(rally)), m_numbers(6) {
    setObjectName(QStringLiteral("scoutDraftLineupSheet"));
    const ScoutSide own = workspace.draft().record.ownSide;
    // The liberos to withhold are worked out from the court at the rally's first Touch. Without a
    // Touch, or without a set found for it, none are withheld.
    if (!m_rally.touches.isEmpty())
        if (const auto set = workspace.session().currentSet(m_rally.touches.first().id))
            m_withheld = workspace.liberosOffLineup(
                own, ScoutingWorkspace::courtPlayersWithoutLibero(set->court(own)), m_rally.setNumber);
    setMinimumSize(520, 420);
    resize(620, 520);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* section = new ScoutFormSection(QStringLiteral("At the serve of Rally ") + QString::number(m_rally.rallyNumber) +
                                             QStringLiteral(" of set ") + QString::number(m_rally.setNumber),
                                         content);
    const auto& labels = courtPositionLabels();
    for (int i = 0; i < 6; ++i) {
        auto* row = new QWidget(section);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* player = new BCComboBox(row);
        // The names count places from 1 to 6, while the lists below are indexed from 0.
        player->setObjectName(QStringLiteral("scoutDraftLineup-") + QString::number(i + 1));
        player->setAccessibleName(QStringLiteral("Player in ") + labels[i]);
        auto* role = new BCComboBox(row);
        role->setObjectName(QStringLiteral("scoutDraftLineupPosition-") + QString::number(i + 1));
        layout->addWidget(player, 1);
        layout->addWidget(role, 1);
        // QComboBox sends activated for a user's choice and not for setCurrentIndex(), so
        // rebuild() can't set off this handler. The "Choose" entry has no data and so empties the
        // place. After the first choice the refusal may be shown in words.
        connect(player, &QComboBox::activated, this, [this, i, player](int index) {
            const QVariant data = player->itemData(index);
            m_numbers[i] = data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
            m_touched = true;
            rebuild();
        });
        // Positions are stored by player number and not by place, so a player moved to another
        // place keeps theirs. "No Position" carries no data and removes the entry. The other boxes
        // don't depend on this, so no rebuild follows.
        connect(role, &QComboBox::activated, this, [this, i, role](int index) {
            if (!m_numbers[i])
                return;
            const QVariant data = role->itemData(index);
            if (data.isValid())
                m_positions.insert(*m_numbers[i], data.toString());
            else
                m_positions.remove(*m_numbers[i]);
        });
        m_players.append(player);
        m_roles.append(role);
        section->addRow(labels[i], row);
    }
    section->setFooter(QStringLiteral(
        "The rotation follows from this Rally on. After a substitution, say the lineup again at the Rally it "
        "changed. From what each player plays, the entry bar suggests who made your team\u2019s Touches. You still "
        "confirm or change every one."));
    column->addWidget(section);
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, content);
    m_refusal->setObjectName(QStringLiteral("scoutDraftLineupRefusal"));
    column->addWidget(m_refusal);
    m_failure = makeScoutFailureRow(content);
    column->addWidget(m_failure);
    column->addStretch();
    setContent(content);
    BCButton* saveButton = setConfirm(QStringLiteral("Save"), [this] { save(); });
    saveButton->setObjectName(QStringLiteral("scoutDraftLineupSave"));
    connect(&workspace, &ScoutingWorkspace::failureChanged, this, &ScoutDraftLineupSheet::refresh);
    // Gives the boxes their entries for six empty places; the stored lineup comes with the first
    // showing.
    rebuild();
}

void ScoutDraftLineupSheet::showEvent(QShowEvent* event) {
    BCSheet::showEvent(event);
    prefill();
}

// Runs for the first showing alone, so that hiding and showing the sheet again does not throw away
// choices.
void ScoutDraftLineupSheet::prefill() {
    if (m_loaded)
        return;
    m_loaded = true;
    const auto state = m_workspace.lineupState(m_rally);
    m_numbers = state.numbers;
    // The loops over the six places index this list directly. A shorter lineup is padded with
    // unset places and a longer one is cut.
    m_numbers.resize(6);
    m_positions.clear();
    for (auto it = state.roles.begin(); it != state.roles.end(); ++it) {
        // A stored position that is not among the choices is left out, since the box could not
        // show it and Save would pass it on unseen.
        const bool offered = std::any_of(scoutPositionChoices().begin(), scoutPositionChoices().end(),
                                         [&](const ScoutPositionChoice& c) { return c.code == it.value(); });
        if (offered)
            m_positions.insert(it.key(), it.value());
    }
    rebuild();
}

// Refills each box from the working copy, then updates the refusal.
void ScoutDraftLineupSheet::rebuild() {
    const auto roster = m_workspace.draft().record.roster;
    for (int i = 0; i < 6; ++i) {
        QComboBox* player = m_players[i];
        // Clearing and refilling would send index signals for states the user never chose; the
        // blocker holds them back until the end of this pass.
        const QSignalBlocker block(player);
        player->clear();
        player->addItem(QStringLiteral("Choose"));
        for (const auto& entry : roster) {
            const qint64 n = entry.player.number;
            // Hides players taken elsewhere and the withheld liberos, but not the one this place
            // already holds. With 7 in place 1 and 12 in place 2, the first box offers 7 and not
            // 12, and the third offers neither. That keeps a player from standing in two places.
            if ((m_numbers.contains(std::optional<qint64>(n)) || m_withheld.contains(n)) && m_numbers[i] != n)
                continue;
            player->addItem(rosterEntryLabel(entry), QVariant::fromValue<qlonglong>(n));
            // The entry was just appended, so its index is the count less one.
            if (m_numbers[i] == n)
                player->setCurrentIndex(player->count() - 1);
        }
        QComboBox* role = m_roles[i];
        const QSignalBlocker blockRole(role);
        role->clear();
        // A position belongs to a player, so an empty place shows no box for it.
        role->setVisible(m_numbers[i].has_value());
        if (m_numbers[i]) {
            role->setAccessibleName(QStringLiteral("Position of #") + QString::number(*m_numbers[i]));
            role->addItem(QStringLiteral("No Position"));
            for (const auto& choice : scoutPositionChoices()) {
                role->addItem(choice.name, choice.code);
                if (m_positions.value(*m_numbers[i]) == choice.code)
                    role->setCurrentIndex(role->count() - 1);
            }
        }
    }
    refresh();
}

// The missing Touches are named before missing players, because no choice of players could cure
// them.
std::optional<QString> ScoutDraftLineupSheet::refusal() const {
    // A rally without touches has nowhere to put a lineup: nothing to save.
    if (m_rally.touches.isEmpty())
        return QStringLiteral("This Rally has no Touches to start a lineup at.");
    if (!std::all_of(m_numbers.begin(), m_numbers.end(), [](const auto& n) { return n.has_value(); }))
        return QStringLiteral("Choose a player for each of the six places.");
    return std::nullopt;
}

bool ScoutDraftLineupSheet::canSave() const {
    return !refusal();
}

void ScoutDraftLineupSheet::refresh() {
    const auto reason = refusal();
    // Save carries the reason from the start; the line beside the players waits for a choice,
    // so an empty sheet does not open on a refusal. A rally without touches says so at once:
    // no choice would change it.
    m_refusal->setReason(m_touched || m_rally.touches.isEmpty() ? reason : std::nullopt);
    setConfirmRefusal(reason);
    showScoutFailure(m_failure, m_workspace.failure());
}

// With a refusal nothing is sent. Past that check all six places are known to be filled, which is
// what allows reading each optional without a test.
void ScoutDraftLineupSheet::save() {
    if (!canSave())
        return;
    QList<qint64> numbers;
    for (const auto& n : m_numbers)
        numbers.append(*n);
    // The rally goes along to say where the lineup starts. On failure the sheet stays open with
    // its choices, and the failure row tells why.
    m_workspace.confirmLineup(numbers, m_positions, m_rally);
    if (!m_workspace.failure())
        accept();
}
