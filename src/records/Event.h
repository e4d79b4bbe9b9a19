#pragma once
// One team event, a training or a match, exactly as the backend sends it.
#include "records/ResponseStatus.h"
#include "base/coding/Coding.h"
#include "records/HallClosureNote.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

struct Event {
    // The team an event (or a guest event, or a guest team) belongs to.
    struct TeamContext {
        QString id;
        QString name;
        bool operator==(const TeamContext&) const = default;

        static constexpr auto coding =
            coding::fields(coding::field("id", &TeamContext::id), coding::field("name", &TeamContext::name));
    };

    // One member's saved answer as listed on the event.
    struct SavedResponse {
        ResponseStatus status = ResponseStatus::going;
        QString userId;
        bool operator==(const SavedResponse&) const = default;

        static constexpr auto coding = coding::fields(coding::field("status", &SavedResponse::status),
                                                      coding::field("userId", &SavedResponse::userId));
    };

    QString id;
    QString title;
    std::optional<QString> description;
    QDateTime date;
    // "TRAINING" or "GAME"; any other text is kept as it came.
    QString type;
    std::optional<QString> location;
    std::optional<QString> teamId;
    std::optional<QList<SavedResponse>> rsvps;
    std::optional<TeamContext> team;
    std::optional<qint64> rsvpReminderMinutesBefore;
    std::optional<HallClosureNote> hallClosure;
    bool operator==(const Event&) const = default;

    // The first saved answer of exactly this user, or nothing.
    std::optional<ResponseStatus> savedStatus(const std::optional<QString>& userId) const;

    // "Today", "Tomorrow", a weekday, or weekday-day-month (with the year when it differs
    // from now's), then " · " and the time, in the given locale. The calendar is the
    // Gregorian one in `timeZone`.
    static QString dayTimeText(const QDateTime& date, const QDateTime& now, const QTimeZone& timeZone,
                               const QLocale& locale);

    static constexpr auto coding = coding::fields(
        coding::field("id", &Event::id), coding::field("title", &Event::title),
        coding::field("description", &Event::description), coding::field("date", &Event::date),
        coding::field("type", &Event::type), coding::field("location", &Event::location),
        coding::field("teamId", &Event::teamId), coding::field("rsvps", &Event::rsvps),
        coding::field("team", &Event::team),
        coding::field("rsvpReminderMinutesBefore", &Event::rsvpReminderMinutesBefore),
        coding::field("hallClosure", &Event::hallClosure));
};
BC_CODING_EXTERN(Event);

// The short weekday and time ("Sat 18:30", "Sat 6:30 PM") in the given locale and zone.
QString weekdayTimeText(const QDateTime& date, const QTimeZone& timeZone, const QLocale& locale);

size_t qHash(const Event::TeamContext& team, size_t seed = 0);
size_t qHash(const Event::SavedResponse& response, size_t seed = 0);
size_t qHash(const Event& event, size_t seed = 0);
