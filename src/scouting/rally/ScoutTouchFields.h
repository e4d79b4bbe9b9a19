#pragma once
// The form rows that correct one touch already in the scout: team, skill, quality,
// player (or the opponent's shirt number) and, for serves and attacks, the zones.
// Edits a choice and a missing-quality flag that belong to the caller.
#include "base/JerseyNumber.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QWidget>

class QComboBox;
class QFormLayout;
class QLineEdit;

class ScoutTouchFields : public QWidget {
    Q_OBJECT
public:
    ScoutTouchFields(ScoutingWorkspace& workspace, ScoutTouch touch, ScoutTouchChoice choice, bool editsSide,
                     bool lacksQuality, QWidget* parent = nullptr);

    const ScoutTouchChoice& choice() const { return m_choice; }
    bool lacksQuality() const { return m_lacksQuality; }
    // Why the opponent's number can't be saved as typed (no jersey number), or nothing.
    std::optional<QString> numberRefusal() const {
        return m_numberRefused ? std::optional<QString>(JerseyNumber::refusal()) : std::nullopt;
    }

    // "# Ace" and the like: the symbol and the quality's word for the skill.
    static QString qualityOptionLabel(ScoutQuality quality, ScoutSkill skill);
    // "#7 Anna Berg", names only where present.
    static QString playerOptionLabel(const ScoutRosterEntry& entry);

    QComboBox* teamPicker() const { return m_team; }
    QComboBox* skillPicker() const { return m_skill; }
    QComboBox* qualityPicker() const { return m_quality; }
    QComboBox* playerPicker() const { return m_player; }
    QLineEdit* opponentNumberField() const { return m_opponentNumber; }
    QComboBox* startZonePicker() const { return m_startZone; }
    QComboBox* endZonePicker() const { return m_endZone; }

Q_SIGNALS:
    void changed();

private:
    void refresh();
    void setSide(ScoutSide side);

    ScoutingWorkspace& m_workspace;
    ScoutTouch m_touch;
    bool m_numberRefused = false;
    ScoutTouchChoice m_choice;
    bool m_editsSide;
    bool m_lacksQuality;
    QFormLayout* m_form;
    QComboBox* m_team;
    QComboBox* m_skill;
    QComboBox* m_quality;
    QComboBox* m_player;
    QLineEdit* m_opponentNumber;
    QComboBox* m_startZone;
    QComboBox* m_endZone;
};
