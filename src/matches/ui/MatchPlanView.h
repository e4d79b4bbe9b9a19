#pragma once
// The screen of one event's match plan, drawn from the store's entry for the event. Whoever
// may manage the plan gets the editing screen: every section with Edit or Add, the share
// card while it is a draft, the plan actions and the opponent cards with their actions.
// Everyone else reads the sections that have text and the cards. Every change goes through
// a store operation; the store's new plan redraws the screen.
#include "design/BCSurface.h"
#include "matches/MatchPlanContracts.h"
#include "matches/ui/MatchPlanCardSheet.h"
#include "matches/ui/MatchPlanEditSheets.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCRowMenu;
class BCViewTasks;
class MatchPlanCardEditor;
#include <QMessageBox>
class QVBoxLayout;
class ScreenContent;

// The plan's opponent, match number, date and place, and (for coaches) whether it is shared.
class MatchPlanHeaderCard : public BCSurface {
    Q_OBJECT
public:
    MatchPlanHeaderCard(const MatchPlan& plan, bool showsStatus, QWidget* parent = nullptr);
    // The lines under the opponent's name, in order.
    QStringList lines() const { return m_lines; }
    static QString dateText(const QDateTime& date, const QLocale& locale = QLocale());

private:
    QStringList m_lines;
};

// One filled section for reading: its title over its text.
class MatchPlanSectionCard : public BCSurface {
    Q_OBJECT
public:
    explicit MatchPlanSectionCard(const MatchPlan::Section& section, QWidget* parent = nullptr);
};

class MatchPlanView : public QWidget {
    Q_OBJECT
public:
    using Operation = std::function<QCoro::Task<void>()>;

    MatchPlanView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    const QString& eventID() const { return m_eventID; }
    std::optional<QString> actionError() const { return m_actionError; }
    std::optional<MatchPlanCardEditing> editingCard() const { return m_editingCard; }
    BCRowMenu* actionsMenu() const { return m_actionsMenu; }
    MatchPlanCardEditor* cardEditor() const { return m_cardEditor.data(); }
    MatchPlanSectionSheet* sectionSheet() const { return m_sectionSheet.data(); }
    MatchPlanNumberSheet* numberSheet() const { return m_numberSheet.data(); }
    QMessageBox* confirmation() const { return m_confirmation.data(); }

    // The screen's way of running a plan or card operation: clears the last error, and
    // shows any failure but a cancellation in the "That didn't work" banner.
    void runAction(Operation operation, std::function<void()> onSuccess = {});

    // What the screen's controls do.
    void share();
    void editSection(MatchPlan::SectionKey key);
    void editNumber();
    void confirmUnshare();
    void confirmDelete();
    void startEditingCard(MatchPlanCardEditing editing);
    void duplicateCard(const QString& cardID);
    void moveCard(const QString& cardID, int offset);
    void confirmDeleteCard(const MatchPlan::Card& card);
    // The card's name in menus and questions: its label when not blank, else its players.
    static QString cardTitle(const MatchPlan::Card& card);

signals:
    // The plan was deleted: the screen around closes it.
    void dismissRequested();

private:
    struct Model {
        std::optional<MatchPlanContracts::Read> entry;
        std::optional<QString> loadError;
        std::optional<QDateTime> offline;
        bool writing = false;
        std::optional<QString> actionError;
        QMap<int, MatchPlan::Person> notices;
        QMap<QString, MatchPlan::Person> cardNotices;
        std::optional<MatchPlanCardEditing> editingCard;
        bool operator==(const Model&) const = default;
    };
    Model compute() const;
    void refresh();
    void apply();
    void rebuild(const Model& model);
    void buildPlan(QVBoxLayout* column, const MatchPlan& plan, bool canManage, bool writing);
    QWidget* editableSection(const MatchPlan::Section& section, bool writing, QWidget* parent);
    QWidget* cardsSection(const MatchPlan& plan, bool writing, QWidget* parent);
    QWidget* cardEditorPanel(QWidget* parent);
    void sectionSaved(MatchPlan::SectionKey key, std::optional<MatchPlan::Person> person);
    void cardSaved(const MatchPlanCardEditing& editing, std::optional<MatchPlan::Person> person);
    void endEditingCard();
    void openConfirmation(QMessageBox* box);
    static QCoro::Task<void> runOperation(QPointer<MatchPlanView> self, Operation operation,
                                          std::function<void()> onSuccess);
    static QCoro::Task<void> duplicate(AppStore* store, QString eventID, QString cardID);
    static QCoro::Task<void> removeCard(AppStore* store, QString eventID, QString cardID);

    AppStore& m_store;
    QString m_eventID;
    std::optional<QString> m_actionError;
    QMap<int, MatchPlan::Person> m_notices;
    QMap<QString, MatchPlan::Person> m_cardNotices;
    std::optional<MatchPlanCardEditing> m_editingCard;
    std::optional<Model> m_model;
    bool m_refreshQueued = false;

    ScreenContent* m_content = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_toolbar = nullptr;
    BCRowMenu* m_actionsMenu = nullptr;
    QPointer<MatchPlanCardEditor> m_cardEditor;
    QPointer<MatchPlanSectionSheet> m_sectionSheet;
    QPointer<MatchPlanNumberSheet> m_numberSheet;
    QPointer<QMessageBox> m_confirmation;
    BCViewTasks* m_tasks = nullptr;
};
