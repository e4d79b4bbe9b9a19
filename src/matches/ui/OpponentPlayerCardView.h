#pragma once
// One opponent card of a match plan for reading: its label or players, its attack arrows on
// the half court, the notes and the block note. The embedding screen fills the actions slot
// at the end of the title row (the card's controls, or nothing).
#include "matches/MatchPlan.h"

#include "design/BCSurface.h"

class AttackDirectionsCourt;
class BCTextLabel;
class RichNoteText;

class OpponentPlayerCardView : public BCSurface {
    Q_OBJECT
public:
    // `actions` (may be null) is taken over by the card.
    OpponentPlayerCardView(const MatchPlan::Card& card, QWidget* actions = nullptr, QWidget* parent = nullptr);

    // The title line: the label when it is not blank, else the players.
    static QString title(const MatchPlan::Card& card);

    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* playersLabel() const { return m_players; }
    AttackDirectionsCourt* court() const { return m_court; }
    RichNoteText* notes() const { return m_notes; }
    QWidget* blockNote() const { return m_block; }

private:
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_players = nullptr;
    AttackDirectionsCourt* m_court = nullptr;
    RichNoteText* m_notes = nullptr;
    QWidget* m_block = nullptr;
};
