#pragma once
// A guest's own trainings: the invitation card with its answer buttons, the coming-up row
// of an answered or waitlisted training, and the note on what guests can see. All read the
// store's guest state and redraw from it; only the answer writes, through the store.
#include "design/BCRender.h"
#include "design/BCSurface.h"
#include "events/GuestHome.h"
#include "events/GuestInvitationSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCBanner;
class BCButton;
class BCDateTile;
class BCSymbolLabel;
class BCTextLabel;
class GuestMessageBubble;
class InviteeStateBadge;
class PlacesMeter;
class QBoxLayout;

class GuestAnswerButtons : public QWidget {
    Q_OBJECT
public:
    // `setError` writes the card's error text (none clears it).
    GuestAnswerButtons(AppStore& store, QString eventID, std::function<void(std::optional<QString>)> setError,
                       QWidget* parent = nullptr);

    void setStatus(std::optional<GuestInviteeStatus> status);

    struct Model {
        bool yesSelected = false;
        bool noSelected = false;
        bool yesEnabled = true;
        bool noEnabled = true;
        bool yesPending = false;
        bool noPending = false;
        bool stacked = false;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QString& eventID, std::optional<GuestInviteeStatus> status,
                         std::optional<GuestAnswer> pending, bool accessibilitySize);

    // A press of a button: a selected one does nothing; another sends the answer.
    void press(GuestAnswer answer);
    BCButton* yesButton() const { return m_yes; }
    BCButton* noButton() const { return m_no; }

private:
    void apply(const Model& model);
    static QCoro::Task<void> answer(QPointer<GuestAnswerButtons> self, AppStore* store, QString eventID,
                                    GuestAnswer answer);

    AppStore& m_store;
    QString m_eventID;
    std::function<void(std::optional<QString>)> m_setError;
    QProperty<std::optional<GuestInviteeStatus>> m_status;
    QProperty<std::optional<GuestAnswer>> m_pending;
    QBoxLayout* m_layout;
    BCButton* m_yes;
    BCButton* m_no;
    BCRender<Model> m_render;
};

class GuestInvitationCard : public BCSurface {
    Q_OBJECT
public:
    GuestInvitationCard(AppStore& store, GuestEvent event, bool showsTeam, bool featured, QWidget* parent = nullptr);

    // The status line's icon.
    enum class StatusIcon { check, declined, waitlisted };
    struct Model {
        std::optional<QString> team;
        QString title;
        QString when;
        std::optional<QString> location;
        std::optional<HallClosureNote> closure;
        std::optional<std::pair<QString, QString>> message; // coach, text
        std::optional<GuestOpenPlaces> places;
        std::optional<QString> coming;
        std::optional<QString> status;
        StatusIcon statusIcon = StatusIcon::check;
        bool ended = false;
        bool answerable = false;
        std::optional<GuestInviteeStatus> answerStatus;
        std::optional<QString> error;
        bool stacked = false;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const GuestEvent& event, bool showsTeam,
                         const std::optional<QString>& error, bool accessibilitySize);
    // "Coming: Anna, Ben and 2 more" for more than eight first names.
    static QString comingText(const QList<GuestEventDetail::Person>& going);
    // Under the closure's title: "Floor repairs · Dec 31. The coach moves …"
    static QString closureMessage(const HallClosureNote& note);

    void setEvent(GuestEvent event, bool featured);
    const GuestEvent& event() const { return m_event; }
    GuestAnswerButtons* answerButtons() const { return m_buttons; }
    std::optional<QString> error() const { return m_error.value(); }

private:
    void apply(const Model& model);

    AppStore& m_store;
    GuestEvent m_event;
    bool m_showsTeam;
    QProperty<std::optional<QString>> m_error;
    QWidget* m_teamRow;
    BCTextLabel* m_teamText;
    BCDateTile* m_tile;
    BCTextLabel* m_title;
    BCTextLabel* m_when;
    BCTextLabel* m_location;
    BCBanner* m_closure;
    GuestMessageBubble* m_message;
    QWidget* m_placesRow;
    QBoxLayout* m_placesLayout;
    PlacesMeter* m_meter;
    BCTextLabel* m_spots;
    BCTextLabel* m_coming;
    QWidget* m_statusRow;
    BCSymbolLabel* m_statusIcon;
    BCTextLabel* m_statusText;
    QWidget* m_endedRow;
    GuestAnswerButtons* m_buttons;
    BCTextLabel* m_errorText;
    BCRender<Model> m_render;
};

class BCSheet;
class GuestComingUpRow : public QWidget {
    Q_OBJECT
public:
    GuestComingUpRow(AppStore& store, GuestEvent event, QWidget* parent = nullptr);

    // The badge's state, none for no badge.
    static std::optional<GuestInvitationSheet::Invitee::State> badgeState(
        const GuestEvent& event, const std::optional<GuestInvitationState>& invitation);

    void setEvent(GuestEvent event);

    // An answered invitation that has not ended: the row's "Change answer" opens its card
    // (with the two answer buttons) in a sheet. Whether it does for `event`.
    static bool answerChangeable(const GuestEvent& event, const std::optional<GuestInvitationState>& invitation);
    // The sheet it opens, shown; none while the row offers no change.
    BCSheet* openAnswerSheet();

private:
    void refresh();

    AppStore& m_store;
    GuestEvent m_event;
    BCDateTile* m_tile;
    BCTextLabel* m_title;
    BCTextLabel* m_line;
    BCTextLabel* m_closure;
    InviteeStateBadge* m_badge;
    BCButton* m_change;
    QPointer<BCSheet> m_sheet;
    struct Model {
        std::optional<GuestInvitationSheet::Invitee::State> badge;
        bool changeable = false;
        std::optional<QString> closure; // "Hall A closed · Floor repairs · Dec 31"
        bool operator==(const Model&) const = default;
    };
    BCRender<Model> m_render;
};

class GuestVisibilityNote : public BCSurface {
    Q_OBJECT
public:
    explicit GuestVisibilityNote(QWidget* parent = nullptr);
};
