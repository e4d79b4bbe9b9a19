#pragma once
// The state of a coach's offer of one training's free places to guests, and the local
// draft the invite sheet edits and sends.
#include "base/coding/Coding.h"
#include "events/GuestCandidate.h"
#include "events/GuestEnums.h"
#include "events/GuestPlaces.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

struct GuestInvitationSheet {
    struct Invitee {
        // The display state of an invitee.
        struct State {
            enum class Kind { waitlisted, delivered, seen, whatsApp, going, declined, maybe };
            Kind kind = Kind::delivered;
            // waitlisted only
            qint64 position = 0;
            bool operator==(const State&) const = default;

            // "Waitlist #3", "Delivered", "Seen, no answer", "Via WhatsApp", "Going", "Not today", "Maybe".
            QString text() const;
        };

        QString id;
        QString name;
        GuestInviteeStatus status = GuestInviteeStatus::invited;
        std::optional<qint64> waitlistPosition;
        GuestChannel channel = GuestChannel::push;
        std::optional<bool> seen;
        bool operator==(const Invitee&) const = default;

        State state() const;
        // The coach may fetch and pass on this invitee's message and link.
        bool canShare() const;

        static constexpr auto coding = coding::fields(
            coding::field("id", &Invitee::id), coding::field("name", &Invitee::name),
            coding::field("status", &Invitee::status), coding::field("waitlistPosition", &Invitee::waitlistPosition),
            coding::field("channel", &Invitee::channel), coding::field("seen", &Invitee::seen));
    };

    struct Invitation {
        QString id;
        qint64 maxPlayers = 0;
        QString message;
        QDateTime sentAt;
        qint64 reminders = 0;
        bool ended = false;
        QList<Invitee> guests;
        bool operator==(const Invitation&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("id", &Invitation::id), coding::field("maxPlayers", &Invitation::maxPlayers),
            coding::field("message", &Invitation::message), coding::field("sentAt", &Invitation::sentAt),
            coding::field("reminders", &Invitation::reminders), coding::field("ended", &Invitation::ended),
            coding::field("guests", &Invitation::guests));
    };

    // The server's proposal for the next send.
    struct Draft {
        qint64 maxPlayers = 0;
        QString message;
        bool operator==(const Draft&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("maxPlayers", &Draft::maxPlayers), coding::field("message", &Draft::message));
    };

    GuestPlaces places;
    std::optional<Invitation> invitation;
    Draft draft;
    QList<GuestCandidate> candidates;
    bool operator==(const GuestInvitationSheet&) const = default;

    // The invitees a reminder is for: invited, reached by push or e-mail, in list order.
    QList<Invitee> remindable() const;

    static constexpr auto coding = coding::fields(
        coding::field("places", &GuestInvitationSheet::places),
        coding::field("invitation", &GuestInvitationSheet::invitation),
        coding::field("draft", &GuestInvitationSheet::draft),
        coding::field("candidates", &GuestInvitationSheet::candidates));
};

struct GuestInvitationDraft {
    // The body of a send.
    struct Request {
        qint64 maxPlayers = 0;
        QString message;
        QList<QString> guestIds;
        bool operator==(const Request&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("maxPlayers", &Request::maxPlayers), coding::field("message", &Request::message),
                           coding::field("guestIds", &Request::guestIds));
    };

    static constexpr qsizetype maxMessageLength = 500;

    GuestPlaces places;
    qint64 maxPlayers = 0;
    QString message;
    QSet<QString> selected;
    // Everyone the invitation already reached; the first of a repeated identifier wins.
    QMap<QString, GuestInvitationSheet::Invitee> invited;
    QList<GuestCandidate> candidates;
    bool operator==(const GuestInvitationDraft&) const = default;

    GuestInvitationDraft() = default;
    explicit GuestInvitationDraft(const GuestInvitationSheet& sheet);

    // Selected candidates not yet invited, in candidate order.
    QList<QString> newInviteeIDs() const;
    bool canSend() const;
    // Adds or removes a person; someone already invited stays as they are.
    void toggle(const QString& personID);
    QString sendTitle() const;
    QString selectionText() const;
    QList<GuestCandidate> guestCandidates() const;
    QList<GuestCandidate> otherTeamCandidates() const;
    QList<GuestCandidate> whatsAppInvitees() const;
    // The send body: the message trimmed, the new invitees.
    Request request() const;
};
