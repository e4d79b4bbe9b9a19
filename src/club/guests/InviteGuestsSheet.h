#pragma once
// The coach's sheet that fills the free places of one training with guests: the places and
// the maximum players, the guests to pick (the team's and other teams' players), the
// message, the send, and afterwards the guests without the app to reach by hand.
#include "design/BCFeedback.h"
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "events/GuestInvitationSheet.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QProperty>
#include <QPointer>
#include <optional>

class AppStore;
class BCButton;
class BCGroupedList;
class BCTextLabel;
class BCViewTasks;
class GuestCandidateRow;
class GuestMaxPlayersStepper;
class GuestMessageField;
class PlacesMeter;
class QAbstractButton;
class QBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class WhatsAppShareRow;

class InviteGuestsSheet : public BCSheet {
    Q_OBJECT
public:
    explicit InviteGuestsSheet(AppStore& store, QString eventID, QWidget* parent = nullptr);

    // Opens the sheet for a training over `parent` (the training's guests inspector and the
    // event's screen use it); `closed` runs once the sheet has closed, however it closed.
    static InviteGuestsSheet* present(AppStore& store, const QString& eventID, QWidget* parent,
                                      std::function<void()> closed = {});

    enum class Content { loading, loadFailed, editing, sent };
    struct Model {
        Content content = Content::loading;
        std::optional<QString> loadError;
        std::optional<GuestInvitationDraft> draft;
        bool sending = false;
        std::optional<QString> sendError;
        QList<GuestCandidate> whatsApp;
        bool showsOtherTeams = false;
        bool stacked = false;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const std::optional<GuestInvitationDraft>& draft, const std::optional<QString>& loadError,
                         bool sending, const std::optional<QString>& sendError, const QList<GuestCandidate>& whatsApp,
                         bool showsOtherTeams, bool accessibilitySize);
    // "Up to 500 characters." once the message is longer.
    static std::optional<QString> messageNote(const std::optional<GuestInvitationDraft>& draft);
    // The open places for the edited maximum, never below zero.
    static GuestPlaces editedPlaces(const GuestInvitationDraft& draft);

    QCoro::Task<void> load();
    QCoro::Task<void> send();
    // The view's own edits of the draft.
    void stepMaxPlayers(qint64 step);
    void toggle(const QString& candidateID);
    void setMessage(const QString& message);
    void setShowsOtherTeams(bool shown);

    std::optional<GuestInvitationDraft> draft() const { return m_draft.value(); }
    Content content() const { return m_render.model().content; }
    std::optional<BCToast> toast() const { return m_toast.value(); }
    GuestCandidateRow* candidateRow(const QString& id) const;
    WhatsAppShareRow* shareRow(const QString& id) const;
    BCButton* sendButton() const { return m_send; }

    void reject() override;

private:
    void apply(const Model& model);
    void applyEditing(const Model& model);
    void buildEditing(const GuestInvitationDraft& draft);
    void buildSent(const QList<GuestCandidate>& whatsApp);
    static QCoro::Task<void> runSend(QPointer<InviteGuestsSheet> self, AppStore* store, QString eventID,
                                     GuestInvitationDraft draft);

    AppStore& m_store;
    QString m_eventID;
    QProperty<std::optional<GuestInvitationDraft>> m_draft;
    QProperty<std::optional<QString>> m_loadError;
    QProperty<bool> m_sending{false};
    QProperty<std::optional<QString>> m_sendError;
    QProperty<QList<GuestCandidate>> m_whatsApp;
    QProperty<bool> m_showsOtherTeams{false};
    QProperty<std::optional<BCToast>> m_toast;
    BCViewTasks* m_tasks;
    QWidget* m_body;
    QStackedWidget* m_pages;
    QWidget* m_loadingPage;
    QWidget* m_failedPage;
    QVBoxLayout* m_failedLayout;
    std::optional<QString> m_shownLoadError;
    QWidget* m_editingPage = nullptr;
    QWidget* m_sentPage = nullptr;
    // Editing parts.
    BCTextLabel* m_placesLine = nullptr;
    QBoxLayout* m_placesRow = nullptr;
    GuestMaxPlayersStepper* m_stepper = nullptr;
    PlacesMeter* m_meter = nullptr;
    BCTextLabel* m_selected = nullptr;
    QMap<QString, GuestCandidateRow*> m_rows;
    QWidget* m_otherTeams = nullptr;
    QAbstractButton* m_otherTeamsToggle = nullptr;
    QWidget* m_otherTeamsList = nullptr;
    GuestMessageField* m_message = nullptr;
    BCTextLabel* m_messageNote = nullptr;
    QWidget* m_sendErrorSlot = nullptr;
    QVBoxLayout* m_sendErrorLayout = nullptr;
    std::optional<QString> m_shownSendError;
    QWidget* m_sendBar;
    BCButton* m_send;
    BCToastPresenter* m_toastPresenter = nullptr;
    BCRender<Model> m_render;
};
