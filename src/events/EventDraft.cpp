#include "events/EventDraft.h"

#include "base/Dates.h"
#include "events/TextLength.h"

EventDraft::EventDraft(const Team& team, const std::optional<Event>& event, const QDateTime& now)
    : id(QUuid::createUuid()), teamID(team.id), teamName(team.name) {
    if (event) {
        eventID = event->id;
        title = event->title;
        type = event->type;
        date = event->date;
        location = event->location.value_or(QString());
        description = event->description.value_or(QString());
        rsvpReminderMinutesBefore = event->rsvpReminderMinutesBefore;
        reminderChosen = true;
    } else {
        type = QStringLiteral("TRAINING");
        // An hour later, not aligned to a full hour.
        date = now.addSecs(3600);
        rsvpReminderMinutesBefore = trainingReminderMinutes;
        reminderChosen = false;
    }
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
