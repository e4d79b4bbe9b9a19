#pragma once
// The panel in which a coach writes a new opponent card or edits one: the players as one
// line of text, an optional label, the attack arrows, notes and the block plan. It checks
// the players and the label as the coach types, saves through the store and reports back;
// the plan itself changes only in the store.
#include "matches/MatchPlan.h"

#include "design/BCSurface.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class AppStore;
class AttackDirectionsEditor;
class BCButton;
class BCFieldMessage;
class BCTextLabel;
class BCWrappedField;
class QLineEdit;
#include <QMessageBox>
class RichNoteEditor;

// The card being edited: an existing card as it was when editing began, or a new one.
struct MatchPlanCardEditing {
    std::optional<MatchPlan::Card> card; // none: a new card
    static MatchPlanCardEditing existing(MatchPlan::Card card) { return {std::move(card)}; }
    static MatchPlanCardEditing newCard() { return {}; }
    bool isNew() const { return !card.has_value(); }
    // The card's id, or "new".
    QString id() const { return card ? card->id : QStringLiteral("new"); }
    bool operator==(const MatchPlanCardEditing&) const = default;
};

class MatchPlanCardEditor : public BCSurface {
    Q_OBJECT
public:
    using OnSaved = std::function<void(std::optional<MatchPlan::Person>)>;
    using OnClose = std::function<void()>;

    MatchPlanCardEditor(AppStore& store, QString eventID, MatchPlanCardEditing editing, OnSaved onSaved,
                        OnClose onClose, QWidget* parent = nullptr);

    // The first problem of a players text and a label, none when the card may be saved.
    static std::optional<QString> validationMessage(const QString& playersText, const QString& label);
    // The card as it would be sent; none while the text or label has a problem.
    static std::optional<MatchPlan::CardInput> cardInput(const QString& playersText, const QString& label,
                                                         const QString& notes, const QString& block,
                                                         const QList<MatchPlan::AttackDirection>& directions);
    static QString title(const MatchPlanCardEditing& editing);

    std::optional<QString> validationMessage() const { return validationMessage(m_playersText, m_label); }
    std::optional<MatchPlan::CardInput> cardInput() const;
    bool hasChanges() const;
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }

    void setPlayersText(const QString& text);
    void setLabel(const QString& label);
    void setNotes(const QString& notes);
    void setBlock(const QString& block);
    void setDirections(const QList<MatchPlan::AttackDirection>& directions);

    void save();
    void cancel();

    // The width the panel takes to show its players' line whole (the text typed, or the
    // placeholder while there is none) at the text size now: the line a person checks a card by.
    int playersLineWidth() const;

    BCWrappedField* playersField() const { return m_playersField; }
    QLineEdit* labelField() const { return m_labelField; }
    BCTextLabel* playersFooter() const { return m_playersFooter; }
    AttackDirectionsEditor* directionsEditor() const { return m_directionsEditor; }
    BCButton* saveButton() const { return m_save; }
    BCButton* cancelButton() const { return m_cancel; }
    QMessageBox* discardQuestion() const { return m_discard.data(); }

private:
    void refresh();
    static QCoro::Task<void> runSave(QPointer<MatchPlanCardEditor> self, AppStore* store, QString eventID,
                                     MatchPlanCardEditing editing, MatchPlan::CardInput input, OnSaved onSaved,
                                     OnClose onClose);

    AppStore& m_store;
    QString m_eventID;
    MatchPlanCardEditing m_editing;
    OnSaved m_onSaved;
    OnClose m_onClose;
    MatchPlan::CardInput m_original;
    QString m_playersText;
    QString m_label;
    QString m_notes;
    QString m_block;
    QList<MatchPlan::AttackDirection> m_directions;
    bool m_saving = false;
    std::optional<QString> m_error;

    QWidget* m_form = nullptr;
    BCWrappedField* m_playersField = nullptr;
    QLineEdit* m_labelField = nullptr;
    BCTextLabel* m_playersFooter = nullptr;
    AttackDirectionsEditor* m_directionsEditor = nullptr;
    RichNoteEditor* m_notesEditor = nullptr;
    RichNoteEditor* m_blockEditor = nullptr;
    QWidget* m_errorSection = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCButton* m_cancel = nullptr;
    BCButton* m_save = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    QPointer<QMessageBox> m_discard;
};
