#pragma once
// The guests page of a training's inspector: how many places are taken, the guests invited
// to the free places with their answers, the waiting list and the message; the coach opens
// the invite sheet, reminds the open guests and copies one guest's message and link. The
// summary is the compact form the attendance page shows.
#include "events/GuestInvitationSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCViewTasks;
class CancellationToken;
class QLabel;
class BCButton;

class TrainingGuestsInspector : public QWidget {
    Q_OBJECT
public:
    TrainingGuestsInspector(AppStore& app, QString eventID, QWidget* parent = nullptr);

    // The waiting guests by position, a missing one counting as 0; equal keys keep their order.
    static QList<GuestInvitationSheet::Invitee> waitlist(const GuestInvitationSheet& sheet);
    // "Remind the open one" or "Remind the 3 open ones".
    static QString remindTitle(qsizetype open);
    // "Reminded 1 guest." or "Reminded 3 guests.".
    static QString remindedText(qint64 reminded);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> notice() const { return m_notice; }
    bool isReminding() const { return m_reminding; }

    void load();
    void remindOpenGuests();
    void invite();

private:
    static QCoro::Task<void> runLoad(QPointer<TrainingGuestsInspector> self, AppStore* app, QString eventID,
                                     CancellationToken token);
    static QCoro::Task<void> runRemind(QPointer<TrainingGuestsInspector> self, AppStore* app, QString eventID);
    void scheduleRender();
    void render();

    AppStore& m_app;
    const QString m_eventID;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_reminding = false;
    std::optional<QString> m_notice;
    bool m_renderQueued = false;
    // A copy button's state lives as long as its guest's row: kept by guest identifier.
    struct ShareState {
        bool copied = false;
        std::optional<QString> error;
    };
    QHash<QString, ShareState> m_shares;
    friend class TrainingGuestShareButton;

    BCViewTasks* m_tasks = nullptr;
    QLabel* m_sent = nullptr;
    QWidget* m_loadingMark = nullptr;
    BCButton* m_refresh = nullptr;
    BCButton* m_invite = nullptr;
    QWidget* m_content = nullptr;
};

// The compact guests card of the attendance page: places, answers and the ways on.
class TrainingGuestsSummary : public QWidget {
    Q_OBJECT
public:
    TrainingGuestsSummary(AppStore& app, QString eventID, std::function<void()> showDetails, QWidget* parent = nullptr);

    // "7 of 12 spots taken · 4 invited, 2 going, 1 waiting".
    static QString summaryLine(const GuestInvitationSheet& sheet);

private:
    void render();
    // The answers the store holds for the training, as a key of the sheet's load.
    QString answersKey() const;

    AppStore& m_app;
    const QString m_eventID;
    BCViewTasks* m_tasks = nullptr;
    QWidget* m_places = nullptr;
};
