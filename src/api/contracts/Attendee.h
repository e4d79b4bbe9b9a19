#pragma once
#include "records/ResponseStatus.h"
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// One answered response of one person to one event, as the server sends it.
struct Attendee {
    struct Member {
        QString id;
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> image;
        bool isGuest = false;

        // `name` when not blank, else `email` when not blank, else "Team member"; untrimmed.
        QString displayName() const;

        bool operator==(const Member&) const = default;

        static constexpr auto coding =
            coding::fields(coding::field("id", &Member::id), coding::field("name", &Member::name),
                           coding::field("email", &Member::email), coding::field("image", &Member::image),
                           coding::field("isGuest", &Member::isGuest));
    };

    QString id;
    ResponseStatus status = ResponseStatus::going;
    std::optional<QString> reason;
    Member user;

    // Going before maybe before not going; equal statuses by display name, compared the
    // way a file browser does (case-insensitive, digit runs by value) in the user's locale.
    static bool sortsBefore(const Attendee& a, const Attendee& b);

    bool operator==(const Attendee&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("id", &Attendee::id), coding::field("status", &Attendee::status),
                       coding::field("reason", &Attendee::reason), coding::field("user", &Attendee::user));
};
BC_CODING_EXTERN(Attendee);

// One row of the coach's attendance list: a person and, if they answered, their response.
struct AttendanceEntry {
    Attendee::Member user;
    std::optional<Attendee> response;

    QString id() const { return user.id; }

    bool operator==(const AttendanceEntry&) const = default;

    // One entry per answered response, then one per member without an answer who is not
    // already listed; sorted by rank (going, maybe, not going, no response) and name.
    static QList<AttendanceEntry> build(const QList<Attendee>& attendees,
                                        const QList<Attendee::Member>& noResponse);
};

// The response filter of the attendance list; its raw value is also its label.
enum class AttendanceFilter { all, going, maybe, notGoing, noResponse };

namespace attendance {
inline constexpr std::array<AttendanceFilter, 5> allFilters{
    AttendanceFilter::all, AttendanceFilter::going, AttendanceFilter::maybe, AttendanceFilter::notGoing,
    AttendanceFilter::noResponse};
QString rawValue(AttendanceFilter filter);
// Exact, case-sensitive match of one of the five labels; anything else gives none.
std::optional<AttendanceFilter> filterFromRaw(const QString& text);
bool matches(AttendanceFilter filter, const AttendanceEntry& entry);
// Orders two display names as a file browser does, in the user's current locale.
bool namesInOrder(const QString& a, const QString& b);
} // namespace attendance
