#pragma once
// An event's squad cards as the signed-in member sees them, and the one state the
// member's own card area is in.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct EventCardSlot;

struct EventSquadCards {
    struct Person {
        QString id;
        QString name;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name));
    };

    struct Played {
        QString cardId;
        // The code of the card's kind, carried as it came.
        QString type;
        Person player;
        std::optional<Person> teammate;
        bool operator==(const Played&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("cardId", &Played::cardId), coding::field("type", &Played::type),
                           coding::field("player", &Played::player), coding::field("teammate", &Played::teammate));
    };

    struct Returned {
        QString id;
        QString type;
        bool operator==(const Returned&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Returned::id), coding::field("type", &Returned::type));
    };

    struct Viewer {
        // The member's answer in its wire form, as plain text.
        std::optional<QString> response;
        std::optional<Played> played;
        std::optional<Person> linkedBy;
        std::optional<Returned> returned;
        qint64 handCount = 0;
        bool lifelineInHand = false;
        bool operator==(const Viewer&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("response", &Viewer::response), coding::field("played", &Viewer::played),
            coding::field("linkedBy", &Viewer::linkedBy), coding::field("returned", &Viewer::returned),
            coding::field("handCount", &Viewer::handCount), coding::field("lifelineInHand", &Viewer::lifelineInHand));
    };

    QString eventId;
    QDateTime startsAt;
    QDateTime lockAt;
    bool cardTraining = false;
    Viewer viewer;
    QList<Played> played;
    bool operator==(const EventSquadCards&) const = default;

    // The member's card area at `now`; locked from `lockAt` on (inclusive).
    EventCardSlot slot(const QDateTime& now) const;

    static constexpr auto coding = coding::fields(
        coding::field("eventId", &EventSquadCards::eventId), coding::field("startsAt", &EventSquadCards::startsAt),
        coding::field("lockAt", &EventSquadCards::lockAt),
        coding::field("cardTraining", &EventSquadCards::cardTraining),
        coding::field("viewer", &EventSquadCards::viewer), coding::field("played", &EventSquadCards::played));
};

size_t qHash(const EventSquadCards::Person& person, size_t seed = 0);
size_t qHash(const EventSquadCards::Played& played, size_t seed = 0);
size_t qHash(const EventSquadCards::Returned& returned, size_t seed = 0);

// One of eight states; only the payload of its own kind is set.
struct EventCardSlot {
    enum class Kind { played, pick, returned, needsGoing, lifeline, lockedEmpty, noCards, hidden };

    Kind kind = Kind::hidden;
    // played
    std::optional<EventSquadCards::Played> card;
    bool locked = false;
    // pick, needsGoing
    qint64 handCount = 0;
    // pick (optional) and returned (always): the kind code of the returned card
    std::optional<QString> returnedType;
    bool operator==(const EventCardSlot&) const = default;

    static EventCardSlot playedCard(EventSquadCards::Played card, bool locked);
    static EventCardSlot pick(qint64 handCount, std::optional<QString> returnedType);
    static EventCardSlot returned(QString type);
    static EventCardSlot needsGoing(qint64 handCount);
    static EventCardSlot of(Kind kind);
};
