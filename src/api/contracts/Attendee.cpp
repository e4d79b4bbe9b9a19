/*
 * Orders, merges and filters the responses to an event. The coach's list joins the answered
 * responses with the members who haven't answered, then sorts by rank and display name; the
 * filters test the same entries by their optional response. Sorting and filtering both read a
 * missing response as "no response", so an entry without one must keep it empty.
 */
#include "api/contracts/Attendee.h"

#include "api/contracts/NonBlank.h"
#include "base/NameOrder.h"

#include <QSet>
#include <algorithm>

namespace {

int rank(ResponseStatus status) {
    switch (status) {
    case ResponseStatus::going:
        return 0;
    case ResponseStatus::maybe:
        return 1;
    case ResponseStatus::notGoing:
        return 2;
    }
    return 3;
}

// An entry without a response ranks 3, after notGoing at 2, which puts the unanswered members
// last.
int rank(const AttendanceEntry& entry) {
    return entry.response ? rank(entry.response->status) : 3;
}

} // namespace

QString Attendee::Member::displayName() const {
    if (auto n = nonBlank(name))
        return *n;
    if (auto e = nonBlank(email))
        return *e;
    return QStringLiteral("Team member");
}

bool attendance::namesInOrder(const QString& a, const QString& b) {
    // Pairwise callers sort with this: keep one collator per thread, rebuilt only when
    // the default locale changes.
    thread_local QLocale locale;
    thread_local QCollator collator = nameCollator(locale);
    // A default-constructed QLocale takes the current default, so a locale changed between two
    // calls is noticed here. The stored locale and collator must change together, or later calls
    // would compare with the old rules.
    if (const QLocale now; now != locale) {
        locale = now;
        collator = nameCollator(locale);
    }
    return collator.compare(a, b) < 0;
}

bool Attendee::sortsBefore(const Attendee& a, const Attendee& b) {
    if (a.status != b.status)
        return rank(a.status) < rank(b.status);
    return attendance::namesInOrder(a.user.displayName(), b.user.displayName());
}

QList<AttendanceEntry> AttendanceEntry::build(const QList<Attendee>& attendees,
                                              const QList<Attendee::Member>& noResponse) {
    QList<AttendanceEntry> entries;
    // Ids of those who answered; a person in both lists keeps only the response. With Ben (maybe)
    // and Ana (going) answered and Cy and Ben in `noResponse`, the result is Ana, Ben, Cy. Repeats
    // within one list are not removed.
    QSet<QString> answered;
    for (const Attendee& attendee : attendees) {
        entries.append(AttendanceEntry{attendee.user, attendee});
        answered.insert(attendee.user.id);
    }
    for (const Attendee::Member& member : noResponse) {
        if (!answered.contains(member.id))
            entries.append(AttendanceEntry{member, std::nullopt});
    }
    // One collator serves the whole sort, so the order can't shift midway through it.
    const QCollator collator = nameCollator();
    // Stable, so entries equal in both rank and name stay in the order they were added.
    std::stable_sort(entries.begin(), entries.end(), [&](const AttendanceEntry& a, const AttendanceEntry& b) {
        const int ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        return collator.compare(a.user.displayName(), b.user.displayName()) < 0;
    });
    return entries;
}

QString attendance::rawValue(AttendanceFilter filter) {
    switch (filter) {
    case AttendanceFilter::all:
        return QStringLiteral("All");
    case AttendanceFilter::going:
        return QStringLiteral("Going");
    case AttendanceFilter::maybe:
        return QStringLiteral("Maybe");
    case AttendanceFilter::notGoing:
        return QStringLiteral("Not going");
    case AttendanceFilter::noResponse:
        return QStringLiteral("No response");
    }
    return {};
}

std::optional<AttendanceFilter> attendance::filterFromRaw(const QString& text) {
    // Searches through rawValue, so the labels are spelled in one place only and both directions
    // agree.
    for (AttendanceFilter filter : allFilters) {
        if (rawValue(filter) == text)
            return filter;
    }
    return std::nullopt;
}

bool attendance::matches(AttendanceFilter filter, const AttendanceEntry& entry) {
    switch (filter) {
    case AttendanceFilter::all:
        return true;
    case AttendanceFilter::going:
        return entry.response && entry.response->status == ResponseStatus::going;
    case AttendanceFilter::maybe:
        return entry.response && entry.response->status == ResponseStatus::maybe;
    case AttendanceFilter::notGoing:
        return entry.response && entry.response->status == ResponseStatus::notGoing;
    case AttendanceFilter::noResponse:
        return !entry.response;
    }
    return false;
}

BC_CODING_INSTANTIATE(Attendee);
