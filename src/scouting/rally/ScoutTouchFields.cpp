/*
 * Edits one touch through a form whose state lives in m_choice. The handlers write a user's edit
 * into m_choice and emit changed(); where other rows depend on the value they also call refresh(),
 * which sets the rows again from m_choice and the workspace's draft. A draft change runs refresh()
 * too. The handlers listen to activated and textEdited, which Qt emits for user input and not for
 * changes made in code, so refresh() does not trigger them.
 */
#include "scouting/rally/ScoutTouchFields.h"
#include "design/BCCharacterLimit.h"

#include "scouting/rally/RallyTexts.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace {

QComboBox* touchFieldsPicker(const QString& label, QWidget* parent) {
    auto* box = new BCComboBox(parent);
    box->setAccessibleName(label);
    return box;
}

void touchFieldsZones(QComboBox* box) {
    // An unset zone is the value 0, so findData finds this entry for it. Each zone's index equals
    // its number: zone 5 sits at index 5.
    box->addItem(QStringLiteral("Not set"), 0);
    for (int zone = 1; zone <= 9; ++zone)
        box->addItem(QString::number(zone), zone);
}

} // namespace

// The wording depends on the skill as well as the quality, which is why a new skill makes
// refresh() build the quality list again.
QString ScoutTouchFields::qualityOptionLabel(ScoutQuality quality, ScoutSkill skill) {
    return RallyTexts::qualitySymbol(quality) + QLatin1Char(' ') + label(quality, skill);
}

// Either name may be missing: number 7 without names gives "#7", and each name present is added
// after a space.
QString ScoutTouchFields::playerOptionLabel(const ScoutRosterEntry& entry) {
    QString text = QStringLiteral("#") + QString::number(entry.player.number);
    if (entry.firstName)
        text += QLatin1Char(' ') + *entry.firstName;
    if (entry.lastName)
        text += QLatin1Char(' ') + *entry.lastName;
    return text;
}

ScoutTouchFields::ScoutTouchFields(ScoutingWorkspace& workspace, ScoutTouch touch, ScoutTouchChoice choice,
                                   bool editsSide, bool lacksQuality, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_touch(std::move(touch)), m_choice(choice), m_editsSide(editsSide),
      m_lacksQuality(lacksQuality) {
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_team = touchFieldsPicker(tr("Team"), this);
    m_skill = touchFieldsPicker(tr("Skill"), this);
    // The skills do not depend on the choice or the draft, so they are filled once here, while
    // refresh() refills the team, quality and player lists.
    for (ScoutSkill skill : allCases<ScoutSkill>())
        m_skill->addItem(RallyTexts::skillName(skill), int(skill));
    m_quality = touchFieldsPicker(tr("Quality"), this);
    m_player = touchFieldsPicker(tr("Player"), this);
    m_opponentNumber = new QLineEdit(this);
    m_opponentNumber->setAccessibleName(tr("Opponent number (optional)"));
    // Every key stays as typed; a text that is no shirt number says so and holds Save back.
    BCCharacterLimit::markNumber(m_opponentNumber);
    m_startZone = touchFieldsPicker(tr("Starts in Zone"), this);
    touchFieldsZones(m_startZone);
    m_endZone = touchFieldsPicker(tr("Lands in Zone"), this);
    touchFieldsZones(m_endZone);
    m_form->addRow(tr("Team"), m_team);
    m_form->addRow(tr("Skill"), m_skill);
    m_form->addRow(tr("Quality"), m_quality);
    m_form->addRow(tr("Player"), m_player);
    m_form->addRow(tr("Opponent number (optional)"), m_opponentNumber);
    m_form->addRow(tr("Starts in Zone"), m_startZone);
    m_form->addRow(tr("Lands in Zone"), m_endZone);

    connect(m_team, &QComboBox::activated, this, [this](int index) {
        setSide(ScoutSide(m_team->itemData(index).toInt()));
    });
    connect(m_skill, &QComboBox::activated, this, [this](int index) {
        m_choice.skill = ScoutSkill(m_skill->itemData(index).toInt());
        refresh();
        emit changed();
    });
    connect(m_quality, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_quality->itemData(index);
        if (!value.isValid())
            return; // the placeholder writes nothing
        m_choice.quality = ScoutQuality(value.toInt());
        // Cleared before refresh(), so that the rebuilt list no longer holds the placeholder and
        // selects the quality just chosen.
        m_lacksQuality = false;
        refresh();
        emit changed();
    });
    connect(m_player, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_player->itemData(index);
        // The placeholder entry carries no data, so picking it gives an invalid QVariant and
        // clears the number.
        m_choice.number = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        refresh();
        emit changed();
    });
    connect(m_opponentNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Each edit is judged afresh. An empty or blank text counts as no number, not as a refused
        // one.
        m_numberRefused = false;
        if (text.trimmed().isEmpty()) {
            m_choice.number.reset();
        } else {
            const auto value = m_workspace.typedPlayerNumber(m_choice.side, text);
            if (!value) {
                // No number: nothing of it is kept, and the refusal holds Save back.
                m_numberRefused = true;
                refresh();
                emit changed();
                return;
            }
            m_choice.number = *value;
        }
        emit changed();
    });
    // No other row depends on a zone, so the two zone handlers skip refresh().
    connect(m_startZone, &QComboBox::activated, this, [this](int index) {
        m_choice.startZone = m_startZone->itemData(index).toLongLong();
        emit changed();
    });
    connect(m_endZone, &QComboBox::activated, this, [this](int index) {
        m_choice.endZone = m_endZone->itemData(index).toLongLong();
        emit changed();
    });
    connect(&workspace, &ScoutingWorkspace::draftChanged, this, [this] { refresh(); });
    // Runs last because it needs every widget and form row to exist.
    refresh();
}

void ScoutTouchFields::setSide(ScoutSide side) {
    // Picking the current team again must not drop the number or report a change.
    if (side == m_choice.side)
        return;
    m_choice.side = side;
    // A shirt number means a player of one team, so it is dropped when the choice leaves the
    // touch's own side.
    if (side != m_touch.side)
        m_choice.number.reset();
    refresh();
    emit changed();
}

void ScoutTouchFields::refresh() {
    const ScoutRecord record = m_workspace.draft().record;
    const ScoutSide own = record.ownSide;
    {
        // Clearing and refilling a combo box moves its current index; the blocker keeps those
        // passing states from anyone listening to the box.
        const QSignalBlocker block(m_team);
        m_team->clear();
        for (ScoutSide side : {own, otherSide(own)})
            m_team->addItem(m_workspace.teamName(side), int(side));
        m_team->setCurrentIndex(m_team->findData(int(m_choice.side)));
    }
    m_form->setRowVisible(m_team, m_editsSide);
    {
        const QSignalBlocker block(m_skill);
        m_skill->setCurrentIndex(m_skill->findData(int(m_choice.skill)));
    }
    {
        const QSignalBlocker block(m_quality);
        m_quality->clear();
        if (m_lacksQuality)
            m_quality->addItem(tr("Choose a Quality"));
        for (ScoutQuality quality : allCases<ScoutQuality>())
            m_quality->addItem(qualityOptionLabel(quality, m_choice.skill), int(quality));
        // The placeholder, when present, is the first entry. Without it the quality is looked up
        // by its int value, the form in which it was stored as item data.
        m_quality->setCurrentIndex(m_lacksQuality ? 0 : m_quality->findData(int(m_choice.quality)));
    }
    const bool ownSide = m_choice.side == own;
    {
        const QSignalBlocker block(m_player);
        m_player->clear();
        if (!m_choice.number)
            m_player->addItem(tr("Choose a player"));
        for (const ScoutRosterEntry& entry : record.roster)
            m_player->addItem(playerOptionLabel(entry), qlonglong(entry.player.number));
        // For a roster of 4, 7 and 12, number 7 selects index 1. Without a number the placeholder
        // comes first and index 0 selects it. A number not on the roster gives -1, which leaves
        // nothing selected.
        m_player->setCurrentIndex(m_choice.number ? m_player->findData(qlonglong(*m_choice.number)) : 0);
    }
    m_form->setRowVisible(m_player, ownSide);
    // While the field has focus its text is left alone, so a refresh during typing does not
    // replace what the user has entered or move the cursor.
    if (!ownSide && !m_opponentNumber->hasFocus())
        m_opponentNumber->setText(m_choice.number ? QString::number(*m_choice.number) : QString());
    m_form->setRowVisible(m_opponentNumber, !ownSide);
    const bool zones = takesZones(m_choice.skill);
    {
        const QSignalBlocker a(m_startZone), b(m_endZone);
        m_startZone->setCurrentIndex(m_startZone->findData(int(m_choice.startZone)));
        m_endZone->setCurrentIndex(m_endZone->findData(int(m_choice.endZone)));
    }
    // Hiding the rows leaves the zones in m_choice untouched, so they show again when a skill that
    // takes zones is picked.
    m_form->setRowVisible(m_startZone, zones);
    m_form->setRowVisible(m_endZone, zones);
}
