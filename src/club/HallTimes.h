#pragma once
// A club's hall plan as the server sends it: halls with their sections, the teams that
// can be given hall times, the weekly hall times (slots) with their seasons, the training
// series that can take their place from a hall time, and the current closures with the
// trainings they hit. Days ("yyyy-MM-dd") and times ("HH:mm") stay the texts received.
#include "api/contracts/ClubOrganization.h"
#include "base/coding/Coding.h"
#include "records/HallClosureNote.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

struct HallTimes {
    enum class Colour { blue, green, violet, amber, red, slate };

    struct Section {
        QString id;
        QString name;
        bool operator==(const Section&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Section::id), coding::field("name", &Section::name));
    };

    struct Hall {
        QString id;
        QString name;
        std::optional<QString> address;
        QList<Section> sections;

        // "Hall" alone, or "Hall, Section" when the hall has two sections or more and one
        // of them has this id.
        QString placeName(const QString& sectionID) const;

        bool operator==(const Hall&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Hall::id), coding::field("name", &Hall::name),
                           coding::field("address", &Hall::address), coding::field("sections", &Hall::sections));
    };

    struct Team {
        QString id;
        QString name;
        Colour colour = Colour::slate;
        bool operator==(const Team&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &Team::id), coding::field("name", &Team::name),
                                                      coding::field("colour", &Team::colour));
    };

    struct SeriesReference {
        QString id;
        QString title;
        bool operator==(const SeriesReference&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &SeriesReference::id), coding::field("title", &SeriesReference::title));
    };

    struct Slot {
        QString id;
        QString hallId;
        QString hallSectionId;
        QString teamId;
        qint64 weekday = 0; // 0 = Sunday … 6 = Saturday
        QString startTime;
        QString endTime;
        QString seasonStartsOn;
        QString seasonEndsOn;
        std::optional<QString> bookedWith;
        std::optional<QString> keyHolder;
        std::optional<QString> note;
        std::optional<SeriesReference> series;
        bool canLink = false;

        bool operator==(const Slot&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Slot::id), coding::field("hallId", &Slot::hallId),
            coding::field("hallSectionId", &Slot::hallSectionId), coding::field("teamId", &Slot::teamId),
            coding::field("weekday", &Slot::weekday), coding::field("startTime", &Slot::startTime),
            coding::field("endTime", &Slot::endTime), coding::field("seasonStartsOn", &Slot::seasonStartsOn),
            coding::field("seasonEndsOn", &Slot::seasonEndsOn), coding::field("bookedWith", &Slot::bookedWith),
            coding::field("keyHolder", &Slot::keyHolder), coding::field("note", &Slot::note),
            coding::field("series", &Slot::series), coding::field("canLink", &Slot::canLink));
    };

    struct Series {
        QString id;
        QString teamId;
        QString title;
        qint64 weekday = 0;
        QString pattern;
        QString startTime;
        std::optional<QString> endTime;
        std::optional<QString> location;
        QString startDate;
        QString endDate;
        std::optional<QString> hallSlotId;

        bool operator==(const Series&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Series::id), coding::field("teamId", &Series::teamId),
            coding::field("title", &Series::title), coding::field("weekday", &Series::weekday),
            coding::field("pattern", &Series::pattern), coding::field("startTime", &Series::startTime),
            coding::field("endTime", &Series::endTime), coding::field("location", &Series::location),
            coding::field("startDate", &Series::startDate), coding::field("endDate", &Series::endDate),
            coding::field("hallSlotId", &Series::hallSlotId));
    };

    // A training hit by a closure (or by a draft, in a preview).
    struct AffectedTraining {
        QString eventId;
        QString teamId;
        QString teamName;
        QString title;
        QString date;
        QString startTime;
        std::optional<QString> endTime;
        std::optional<QString> location;

        bool operator==(const AffectedTraining&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("eventId", &AffectedTraining::eventId), coding::field("teamId", &AffectedTraining::teamId),
            coding::field("teamName", &AffectedTraining::teamName), coding::field("title", &AffectedTraining::title),
            coding::field("date", &AffectedTraining::date), coding::field("startTime", &AffectedTraining::startTime),
            coding::field("endTime", &AffectedTraining::endTime), coding::field("location", &AffectedTraining::location));
    };

    struct Closure {
        QString id;
        QString hallId;
        std::optional<QString> hallSectionId; // none: the whole hall
        QString startsOn;
        QString endsOn; // last closed day, inclusive
        QString reason;
        QString place;
        QList<AffectedTraining> trainings;

        bool operator==(const Closure&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Closure::id), coding::field("hallId", &Closure::hallId),
            coding::field("hallSectionId", &Closure::hallSectionId), coding::field("startsOn", &Closure::startsOn),
            coding::field("endsOn", &Closure::endsOn), coding::field("reason", &Closure::reason),
            coding::field("place", &Closure::place), coding::field("trainings", &Closure::trainings));
    };

    // A training of a team with a closure that hits it; not on the wire.
    struct FlaggedTraining {
        Closure closure;
        AffectedTraining training;
        QString id() const { return closure.id + QLatin1Char(':') + training.eventId; }
    };

    Club::Organization organization;
    bool canEdit = false;
    QList<Hall> halls;
    QList<Team> teams;
    QList<Slot> hallSlots; // "slots": `slots` is a keyword of Qt here
    QList<Series> linkableSeries;
    QList<Closure> closures; // a missing or null list reads as empty

    std::optional<Team> team(const QString& id) const;
    std::optional<Hall> hall(const QString& id) const;
    // The series of the slot's team on the slot's weekday that are free or linked to this slot.
    QList<Series> linkCandidates(const Slot& slot) const;
    // Per closure, in order, its trainings of this team.
    QList<FlaggedTraining> flaggedTrainings(const QString& teamID) const;

    // "4 Mar", or "4 Mar – 6 Mar" for two different day texts, shown in UTC.
    static QString dayRangeText(const QString& from, const QString& to);
    // "Floor repairs · Dec 31": a closure's reason and its closed days.
    static QString closureReasonText(const HallClosureNote& note);

    bool operator==(const HallTimes&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("organization", &HallTimes::organization), coding::field("canEdit", &HallTimes::canEdit),
        coding::field("halls", &HallTimes::halls), coding::field("teams", &HallTimes::teams),
        coding::field("slots", &HallTimes::hallSlots), coding::field("linkableSeries", &HallTimes::linkableSeries),
        coding::field("closures", &HallTimes::closures).orDefault());
};

template <>
struct coding::Enum<HallTimes::Colour> {
    static constexpr std::array cases{
        std::pair{HallTimes::Colour::blue, "blue"},     std::pair{HallTimes::Colour::green, "green"},
        std::pair{HallTimes::Colour::violet, "violet"}, std::pair{HallTimes::Colour::amber, "amber"},
        std::pair{HallTimes::Colour::red, "red"},       std::pair{HallTimes::Colour::slate, "slate"}};
    static constexpr HallTimes::Colour fallback = HallTimes::Colour::slate;
};

BC_CODING_EXTERN(HallTimes);
