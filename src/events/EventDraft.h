#pragma once
// The editable state behind the event editor: a new event for a team, or changes to one
// existing event. Lives only in memory; its body creates or changes the event.
#include "records/Team.h"
#include "base/coding/Coding.h"
#include "records/Event.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

struct EventDraft {
    // The request body: every key always written, the reminder as null when there is none.
    struct Body {
        QString teamId;
        QString title;
        QString type;
        QString date;
        QString location;
        QString description;
        std::optional<qint64> rsvpReminderMinutesBefore;
        bool operator==(const Body&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("teamId", &Body::teamId), coding::field("title", &Body::title),
            coding::field("type", &Body::type), coding::field("date", &Body::date),
            coding::field("location", &Body::location), coding::field("description", &Body::description),
            coding::field("rsvpReminderMinutesBefore", &Body::rsvpReminderMinutesBefore).nullWhenAbsent());
    };

    static constexpr qint64 trainingReminderMinutes = 1440;
    static constexpr qint64 gameReminderMinutes = 2880;
    // The longest texts a draft takes, in characters as people count them.
    static constexpr qsizetype longestTitle = 150;
    static constexpr qsizetype longestLocation = 250;
    static constexpr qsizetype longestDescription = 5000;

    QUuid id;
    std::optional<QString> eventID;
    QString teamID;
    QString teamName;
    QString title;
    QString type;
    QDateTime date;
    QString location;
    QString description;
    std::optional<qint64> rsvpReminderMinutesBefore;
    // While false, the reminder follows the type.
    bool reminderChosen = false;
    bool operator==(const EventDraft&) const = default;

    // A draft of `event` for `team`, or a new training an hour after `now` without one.
    EventDraft(const Team& team, const std::optional<Event>& event,
               const QDateTime& now = QDateTime::currentDateTimeUtc());

    // Stores the type; an unchosen reminder takes the new type's default.
    void setType(const QString& newType);
    // Stores the reminder (minutes, or none) and marks it chosen.
    void setReminder(std::optional<qint64> minutes);

    // The first problem as a sentence for the user, or nothing when the draft may be saved.
    std::optional<QString> validationMessage() const;
    Body body() const;

    static qint64 defaultReminder(const QString& type);

    // The fields one person edits, as the editor names them to the user.
    enum class Field { title, type, date, location, description, reminder };
    static QString fieldName(Field field);

    // This draft's edits laid onto the event as it is saved now, so a save sends back only what
    // this editor changed (see below).
    struct Merge;
    // `opened` is the body the editor started from.
    Merge mergedOnto(const Body& opened, const Event& current) const;

private:
    void takeFields(const Event& event);
    void takeField(Field field, const EventDraft& from);
};

// A field changed here only takes the draft's value, one changed there only keeps the saved
// value, and one changed on both sides to different values is a clash, holding the draft's
// value until `keepSaved` takes the other.
struct EventDraft::Merge {
    EventDraft draft;
    // The event as it is saved now, as a draft.
    EventDraft saved;
    QList<Field> clashes;
    void keepSaved(Field field);
};
