/*
 * Holds the values an event editor changes, checks them and turns them into a request body. A
 * draft starts from a saved event or from the defaults of a new training, and the setters keep the
 * reminder in step with the type until a reminder is chosen. When the event has changed on the
 * server meanwhile, mergedOnto compares three bodies (opened, edited, saved now) field by field
 * and reports what both sides changed differently.
 */
#include "events/EventDraft.h"

#include "base/Dates.h"
#include "events/TextLength.h"

EventDraft::EventDraft(const Team& team, const std::optional<Event>& event, const QDateTime& now)
    : id(QUuid::createUuid()), teamID(team.id), teamName(team.name) {
    if (event) {
        eventID = event->id;
        takeFields(*event);
    } else {
        type = QStringLiteral("TRAINING");
        // An hour later, not aligned to a full hour; to the minute, as the field shows it, so no
        // seconds the person never saw are stored.
        date = now.addSecs(3600);
        date.setTime(QTime(date.time().hour(), date.time().minute()));
        rsvpReminderMinutesBefore = trainingReminderMinutes;
        // Must stay false for a new draft, so that setType can still move the reminder: switching
        // to GAME turns 1440 into 2880.
        reminderChosen = false;
    }
}

void EventDraft::takeFields(const Event& event) {
    title = event.title;
    type = event.type;
    date = event.date;
    location = event.location.value_or(QString());
    description = event.description.value_or(QString());
    rsvpReminderMinutesBefore = event.rsvpReminderMinutesBefore;
    // A saved reminder counts as chosen even when it is none, so changing the type of an existing
    // event leaves it alone.
    reminderChosen = true;
}

qint64 EventDraft::defaultReminder(const QString& type) {
    return type == u"GAME" ? gameReminderMinutes : trainingReminderMinutes;
}

void EventDraft::setType(const QString& newType) {
    type = newType;
    if (!reminderChosen)
        rsvpReminderMinutesBefore = defaultReminder(newType);
}

void EventDraft::setReminder(std::optional<qint64> minutes) {
    rsvpReminderMinutesBefore = minutes;
    reminderChosen = true;
}

std::optional<QString> EventDraft::validationMessage() const {
    if (title.trimmed().isEmpty())
        return QStringLiteral("Enter an event title.");
    if (!fitsGraphemeLimit(title, longestTitle))
        return QStringLiteral("Keep the title within 150 characters.");
    if (!fitsGraphemeLimit(location, longestLocation))
        return QStringLiteral("Keep the location within 250 characters.");
    if (!fitsGraphemeLimit(description, longestDescription))
        return QStringLiteral("Keep the description within 5,000 characters.");
    if (type != u"TRAINING" && type != u"GAME")
        return QStringLiteral("Choose Training or Match.");
    return std::nullopt;
}

EventDraft::Body EventDraft::body() const {
    return Body{teamID,   title.trimmed(), type, formatServerDate(date), location,
                description, rsvpReminderMinutesBefore};
}

QString EventDraft::fieldName(Field field) {
    switch (field) {
    case Field::title: return QStringLiteral("title");
    case Field::type: return QStringLiteral("event type");
    case Field::date: return QStringLiteral("start");
    case Field::location: return QStringLiteral("location");
    case Field::description: return QStringLiteral("description");
    case Field::reminder: return QStringLiteral("response reminder");
    }
    return QString();
}

void EventDraft::takeField(Field field, const EventDraft& from) {
    switch (field) {
    case Field::title: title = from.title; break;
    // Assigned directly and not through setType, which could replace the reminder; a merge decides
    // the reminder as a field of its own.
    case Field::type: type = from.type; break;
    case Field::date: date = from.date; break;
    case Field::location: location = from.location; break;
    case Field::description: description = from.description; break;
    case Field::reminder:
        rsvpReminderMinutesBefore = from.rsvpReminderMinutesBefore;
        reminderChosen = true;
        break;
    }
}

void EventDraft::Merge::keepSaved(Field field) {
    // Works for a field without a clash too: the saved value is taken and removeAll finds nothing
    // to remove.
    draft.takeField(field, saved);
    clashes.removeAll(field);
}

EventDraft::Merge EventDraft::mergedOnto(const Body& opened, const Event& current) const {
    EventDraft now = *this;
    now.takeFields(current);
    // The merged draft starts as a full copy of this one, so a field that decide leaves untouched
    // keeps the editor's value. `now` keeps this draft's ids and team and differs only in the
    // event's fields.
    Merge merge{*this, now, {}};
    const Body mine = body();
    const Body theirs = now.body();
    // Compared as the body carries them: a trimmed title and a start in whole seconds.
    const auto decide = [&](Field field, auto Body::*member) {
        // Example with an opened title "A": mine "A" and theirs "B" gives "B"; mine "B" and theirs
        // "A" keeps "B" without a clash; both "B" is no clash either; mine "B" and theirs "C"
        // keeps "B" and records a clash.
        if (mine.*member == opened.*member)
            merge.draft.takeField(field, now);
        else if (theirs.*member != opened.*member && theirs.*member != mine.*member)
            merge.clashes.append(field);
    };
    decide(Field::title, &Body::title);
    decide(Field::type, &Body::type);
    decide(Field::date, &Body::date);
    decide(Field::location, &Body::location);
    decide(Field::description, &Body::description);
    decide(Field::reminder, &Body::rsvpReminderMinutesBefore);
    return merge;
}
