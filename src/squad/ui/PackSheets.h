#pragma once
// The two ends of opening a Standard Pack: the choice of one card of a Setter's Choice
// offer (which then reveals the kept card), and the reveal of a card that went straight
// into the hand.
#include "design/BCSheet.h"
#include "squad/CardDefinition.h"
#include "squad/SquadHome.h"

#include <QProperty>
#include <variant>
#include <vector>

class AppStore;
class BCTextLabel;
class QVBoxLayout;
class SquadCardArt;

// What the Squad screen presents after a pack: an offer to choose from, or a new card.
struct PackSheet {
    std::variant<SquadHome::PackOffer, CardDefinition> value;
    // "offer-<id>" or "card-<title>"; a new identity replaces the shown sheet.
    QString id() const;
    bool operator==(const PackSheet& other) const { return id() == other.id(); }
};

// The rarity badge, the card turning into view, its title and effect, and the note that
// it is in the hand. With reduce motion the card stands at rest from the first frame.
class PackRevealContent : public QWidget {
    Q_OBJECT
public:
    explicit PackRevealContent(CardDefinition card, QWidget* parent = nullptr);
    // "Rare card".
    static QString badgeText(const CardDefinition& card);
    bool revealed() const { return m_revealed; }
    // The card's turn (degrees about the vertical axis) and scale as drawn now.
    double turn() const;
    double scale() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CardDefinition m_card;
    bool m_revealed = false;
    double m_phase = 0; // 0 turned away, 1 facing the viewer
    class TurnedArt* m_stage = nullptr;
};

class PackRevealSheet : public BCSheet {
    Q_OBJECT
public:
    explicit PackRevealSheet(CardDefinition card, QWidget* parent = nullptr);
};

class PackChoiceSheet : public BCSheet {
    Q_OBJECT
public:
    PackChoiceSheet(AppStore& store, SquadHome::PackOffer offer, QWidget* parent = nullptr);

    // "Double Momentum, Uncommon. Add up to +2 Team Points to your next positive score".
    static QString optionLabel(const CardDefinition& card);
    // Keeps the option at `index`.
    void choose(int index);

    bool saving() const { return m_saving.value(); }
    std::optional<QString> error() const { return m_error.value(); }
    std::optional<CardDefinition> chosenCard() const { return m_chosen.value(); }

private:
    void apply();

    AppStore& m_store;
    const SquadHome::PackOffer m_offer;
    QProperty<std::optional<CardDefinition>> m_chosen;
    QProperty<bool> m_saving{false};
    QProperty<std::optional<QString>> m_error;
    QWidget* m_choosing = nullptr;
    QWidget* m_options = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    QWidget* m_savingOverlay = nullptr;
    QWidget* m_chosenPage = nullptr;
    QVBoxLayout* m_chosenColumn = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};
