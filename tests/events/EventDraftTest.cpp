/*
 * Exercises the editable form of an event from its defaults through validation and the request
 * body to merging with a newer saved event, and then the text counting by grapheme clusters.
 * Drafts start from a team and an optional event; changes go through plain fields, or through
 * setType and setReminder where the two depend on each other. Bodies are the common measure: the
 * merge takes the body from before the edits as its base, and the tests compare bodies to tell
 * whether two drafts would send the same thing.
 */
#include "events/EventDraft.h"
#include "events/TextLength.h"
#include "base/CharacterCount.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

namespace {

const Team kTeam{"t1", "U18 Girls", {"COACH", "ACTIVE", std::nullopt}};

// Location and description keep the defaults of Event, so tests that need them set them
// afterwards.
Event existing(QString type, std::optional<qint64> reminder) {
    Event event;
    event.id = "e1";
    event.title = "Match day";
    event.type = std::move(type);
    event.date = QDateTime(QDate(2025, 9, 3), QTime(16, 30), Qt::UTC);
    event.rsvpReminderMinutesBefore = reminder;
    return event;
}

// A title is all that a new draft lacks to pass validation, so each failing row below fails
// because of its own change.
EventDraft validDraft() {
    EventDraft draft(kTeam, std::nullopt);
    draft.title = "Training";
    return draft;
}

} // namespace

TEST(EventDraft, NewDraftDefaults) {
    // The odd seconds and milliseconds are there to be dropped: 17:42:13.250 plus an hour is
    // 18:42:13.250, stored as 18:42:00.000.
    const QDateTime now(QDate(2025, 9, 1), QTime(17, 42, 13, 250), Qt::UTC);
    const EventDraft draft(kTeam, std::nullopt, now);
    EXPECT_FALSE(draft.eventID.has_value());
    EXPECT_EQ(draft.teamID, "t1");
    EXPECT_EQ(draft.teamName, "U18 Girls");
    EXPECT_EQ(draft.type, "TRAINING");
    EXPECT_EQ(draft.rsvpReminderMinutesBefore, 1440);
    EXPECT_FALSE(draft.reminderChosen);
    EXPECT_TRUE(draft.title.isEmpty() && draft.location.isEmpty() && draft.description.isEmpty());
    // An hour later to the minute the field shows: no hidden seconds are stored.
    EXPECT_EQ(draft.date, QDateTime(QDate(2025, 9, 1), QTime(18, 42), Qt::UTC));
    // Equal input still gives every new draft its own id.
    EXPECT_NE(draft.id, EventDraft(kTeam, std::nullopt, now).id);
}

TEST(EventDraft, ReminderFollowsTypeUntilChosen) {
    EventDraft draft(kTeam, std::nullopt);
    // While no reminder has been chosen, setType replaces it with the default of the new type:
    // 2880 minutes for GAME, 1440 for TRAINING.
    draft.setType("GAME");
    EXPECT_EQ(draft.rsvpReminderMinutesBefore, 2880);
    draft.setType("TRAINING");
    EXPECT_EQ(draft.rsvpReminderMinutesBefore, 1440);
    // Choosing no reminder is as much a choice as choosing 360 minutes; the empty value must
    // survive the change to GAME and not turn into 2880.
    for (const std::optional<qint64> chosen : {std::optional<qint64>(360), std::optional<qint64>()}) {
        EventDraft picked(kTeam, std::nullopt);
        picked.setReminder(chosen);
        picked.setType("GAME");
        EXPECT_EQ(picked.rsvpReminderMinutesBefore, chosen);
        EXPECT_TRUE(picked.reminderChosen);
    }

    // A draft of an existing event counts its reminder as chosen even when there is none, so
    // changing the type cannot switch a reminder on unasked.
    EventDraft edit(kTeam, existing("GAME", std::nullopt));
    EXPECT_TRUE(edit.reminderChosen);
    edit.setType("TRAINING");
    EXPECT_FALSE(edit.rsvpReminderMinutesBefore.has_value());
    const QJsonObject body = QJsonDocument::fromJson(coding::encode(edit.body(), coding::wire())).object();
    // The key has to be present with an explicit null; a body that merely left it out would fail
    // here.
    EXPECT_TRUE(body.contains("rsvpReminderMinutesBefore"));
    EXPECT_TRUE(body.value("rsvpReminderMinutesBefore").isNull());
}

TEST(EventDraft, ValidationInOrder) {
    // One visible character each, but four UTF-16 units for the emoji, four for the flag and two
    // for the accented letter. A limit measured with QString::size() would reject 150 emoji as
    // 600.
    const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD");   // thumbs up, skin tone
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");    // two regional indicators
    const QString accented = QStringLiteral("e\u0301");
    struct Row {
        const char* name;
        std::function<void(EventDraft&)> change;
        // Empty means that the draft is valid.
        std::optional<QString> message;
    };
    // Lengths are measured on the text as typed: 149 letters and two spaces make 151 and fail,
    // although the body would trim the title to 149. The title is checked before the description,
    // so only its message appears when both are wrong. setType takes any string and leaves it to
    // validation to refuse "training".
    const Row rows[] = {
        {"valid", [](EventDraft&) {}, std::nullopt},
        {"blank title", [](EventDraft& d) { d.title = " \n\t "; }, "Enter an event title."},
        {"150 characters", [](EventDraft& d) { d.title = QString(150, 'a'); }, std::nullopt},
        {"151 characters", [](EventDraft& d) { d.title = QString(151, 'a'); }, "Keep the title within 150 characters."},
        {"149 plus two spaces", [](EventDraft& d) { d.title = QString(149, 'a') + "  "; },
         "Keep the title within 150 characters."},
        {"150 emoji", [&](EventDraft& d) { d.title = emoji.repeated(150); }, std::nullopt},
        {"151 emoji", [&](EventDraft& d) { d.title = emoji.repeated(151); }, "Keep the title within 150 characters."},
        {"150 flags", [&](EventDraft& d) { d.title = flag.repeated(150); }, std::nullopt},
        {"location 250", [&](EventDraft& d) { d.location = accented.repeated(250); }, std::nullopt},
        {"location 251", [](EventDraft& d) { d.location = QString(251, 'x'); }, "Keep the location within 250 characters."},
        {"description 5000", [](EventDraft& d) { d.description = QString(5000, 'x'); }, std::nullopt},
        {"description 5001", [](EventDraft& d) { d.description = QString(5001, 'x'); },
         "Keep the description within 5,000 characters."},
        {"empty title first", [](EventDraft& d) { d.title.clear(); d.description = QString(6000, 'x'); },
         "Enter an event title."},
        {"lower-case type", [](EventDraft& d) { d.setType("training"); }, "Choose Training or Match."},
        {"match", [](EventDraft& d) { d.setType("GAME"); }, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh draft for each row keeps one row's change from leaking into the next.
        EventDraft draft = validDraft();
        row.change(draft);
        EXPECT_EQ(draft.validationMessage(), row.message);
    }

    // An event whose type the form does not offer still opens with that type unchanged, but it
    // cannot pass validation until one of the two offered types is set.
    EventDraft tournament(kTeam, existing("TOURNAMENT", 60));
    EXPECT_EQ(tournament.type, "TOURNAMENT");
    EXPECT_EQ(tournament.validationMessage(), QStringLiteral("Choose Training or Match."));
    tournament.setType("GAME");
    EXPECT_EQ(tournament.validationMessage(), std::nullopt);
}

TEST(EventDraft, BodyTrimsTitleOnlyAndSendsUtcWholeSeconds) {
    EventDraft draft = validDraft();
    draft.title = "  Evening session \n";
    draft.location = " Hall 1 ";
    // 18:30:00.750 at two hours ahead of UTC has to go out as 16:30:00Z, with both the offset and
    // the fraction gone.
    draft.date = QDateTime(QDate(2025, 9, 3), QTime(18, 30, 0, 750), QTimeZone(2 * 3600));
    const QByteArray json = coding::encode(draft.body(), coding::wire());
    const QJsonObject body = QJsonDocument::fromJson(json).object();
    // Seven keys, each checked below; an additional key would fail here.
    EXPECT_EQ(body.size(), 7);
    EXPECT_EQ(body.value("teamId").toString(), "t1");
    EXPECT_EQ(body.value("title").toString(), "Evening session");
    EXPECT_EQ(body.value("location").toString(), " Hall 1 ");
    // An empty description is sent as an empty string, not as null and not left out.
    EXPECT_EQ(body.value("description"), QJsonValue(QString("")));
    EXPECT_EQ(body.value("date").toString(), "2025-09-03T16:30:00Z");
    EXPECT_EQ(body.value("rsvpReminderMinutesBefore"), QJsonValue(1440));
    EXPECT_EQ(body.value("type").toString(), "TRAINING");

    // Spaces around the title and sub-second moves are no change to the body.
    EventDraft same = draft;
    same.title = "Evening session";
    // 750 ms less 700 ms is 50 ms, still inside the same second. Going back more than 750 ms would
    // reach 18:29:59 and change the body.
    same.date = draft.date.addMSecs(-700);
    EXPECT_EQ(same.body(), draft.body());
}

// Another coach's save between opening and saving is kept; only this draft's own edits go
// on top of it, and a field both changed differently is a clash until one value is chosen.
TEST(EventDraft, EditsAreLaidOntoTheEventAsSavedNow) {
    using Field = EventDraft::Field;
    Event opened = existing("GAME", 1440);
    opened.location = "Hall A";
    struct Row {
        const char* name;
        std::function<void(EventDraft&)> here;
        std::function<void(Event&)> there;
        // Applied to the event as opened, not to the other coach's version, so each row must spell
        // out the changes of both sides that survive.
        std::function<void(Event&)> expected;
        // Compared as a list, so the order counts: title, type, date, location, description,
        // reminder.
        QList<Field> clashes;
    };
    // A field is edited when its value in the body differs from the opened one. That is why "
    // Match day " yields to "Final", while clearing the reminder counts as an edit. Until a clash
    // is settled, the merged draft holds this side's value: "Ben Gym", not "Sam Gym".
    const Row rows[] = {
        {"changed here only", [](EventDraft& d) { d.location = "Sam Gym"; }, [](Event&) {},
         [](Event& e) { e.location = "Sam Gym"; }, {}},
        {"changed there only", [](EventDraft& d) { d.description = "Bring both shirts"; },
         [](Event& e) { e.location = "Sam Gym"; },
         [](Event& e) { e.location = "Sam Gym"; e.description = "Bring both shirts"; }, {}},
        {"both to the same value", [](EventDraft& d) { d.location = "Sam Gym"; },
         [](Event& e) { e.location = "Sam Gym"; }, [](Event& e) { e.location = "Sam Gym"; }, {}},
        {"both to different values", [](EventDraft& d) { d.location = "Ben Gym"; },
         [](Event& e) { e.location = "Sam Gym"; }, [](Event& e) { e.location = "Ben Gym"; }, {Field::location}},
        {"spaces around the title are no edit", [](EventDraft& d) { d.title = "  Match day "; },
         [](Event& e) { e.title = "Final"; }, [](Event& e) { e.title = "Final"; }, {}},
        {"start there, reminder here", [](EventDraft& d) { d.setReminder(std::nullopt); },
         [](Event& e) { e.date = e.date.addSecs(3600); },
         [](Event& e) { e.date = e.date.addSecs(3600); e.rsvpReminderMinutesBefore = std::nullopt; }, {}},
        {"every field on both sides",
         [](EventDraft& d) {
             d.title = "Cup";
             d.setType("TRAINING");
             d.date = d.date.addSecs(60);
             d.location = "Ben Gym";
             d.description = "Mine";
             d.setReminder(120);
         },
         [](Event& e) {
             e.title = "Final";
             e.type = "TOURNAMENT";
             e.date = e.date.addSecs(120);
             e.location = "Sam Gym";
             e.description = "Theirs";
             e.rsvpReminderMinutesBefore = std::nullopt;
         },
         [](Event& e) {
             e.title = "Cup";
             e.type = "TRAINING";
             e.date = e.date.addSecs(60);
             e.location = "Ben Gym";
             e.description = "Mine";
             e.rsvpReminderMinutesBefore = 120;
         },
         {Field::title, Field::type, Field::date, Field::location, Field::description, Field::reminder}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventDraft draft(kTeam, opened);
        // Has to be taken before the row's edits. Taken afterwards, it would already contain them,
        // and the merge could not tell them from the opened values.
        const EventDraft::Body openedBody = draft.body();
        row.here(draft);
        Event current = opened;
        row.there(current);
        const EventDraft::Merge merge = draft.mergedOnto(openedBody, current);
        Event expected = opened;
        row.expected(expected);
        EXPECT_EQ(merge.draft.body(), EventDraft(kTeam, expected).body());
        EXPECT_EQ(merge.clashes, row.clashes);
        // The merge also carries the other coach's version untouched, whatever this draft changed.
        EXPECT_EQ(merge.saved.body(), EventDraft(kTeam, current).body());

        // Keeping the saved value of every clash ends with the event as the other coach left it,
        // plus the fields only this draft changed.
        EventDraft::Merge settled = merge;
        // Walks the list of the untouched merge, because keepSaved takes entries out of the list
        // in settled.
        for (const Field field : merge.clashes)
            settled.keepSaved(field);
        EXPECT_TRUE(settled.clashes.isEmpty());
        // Holds only where every field edited here clashed, as in both rows with clashes. In a row
        // such as "changed here only" the draft's own edit remains, so the result differs from the
        // saved event.
        if (!merge.clashes.isEmpty()) {
            EXPECT_EQ(settled.draft.body(), EventDraft(kTeam, current).body());
        }
    }
}

TEST(TextLength, CountsGraphemeClusters) {
    EXPECT_EQ(graphemeCount(""), 0);
    // Ten UTF-16 units, three clusters: accented letter, flag, and thumb with skin tone.
    EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301\U0001F1E9\U0001F1EA\U0001F44D\U0001F3FD")), 3);
    // Zero-width joiners bind the three people into a single cluster of eight units.
    EXPECT_EQ(graphemeCount(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")), 1);
}

// Plain ASCII counts, cuts and fits as every other text: one per character, but a carriage
// return with the line feed after it, which are one.
TEST(TextLength, AsciiCountsCutsAndFitsByClusters) {
    struct Case {
        QString text;
        qsizetype count;
        qsizetype limit;
        QString left; // the first `limit` clusters
    };
    // Every limit is one or more below the count, so each row really cuts. With a limit of 2,
    // "a\r\nb" keeps three code units, since the line break counts once and is not split. Only
    // carriage return followed by line feed joins: "\n\r" is two, and in "\r\r\n" the first return
    // stands alone.
    const Case cases[] = {
        {QStringLiteral("Damen 1"), 7, 5, QStringLiteral("Damen")},
        {QStringLiteral("a\r\nb"), 3, 2, QStringLiteral("a\r\n")},
        {QStringLiteral("ab\r\n"), 3, 2, QStringLiteral("ab")},
        {QStringLiteral("\r\n\r\n"), 2, 1, QStringLiteral("\r\n")},
        {QStringLiteral("\n\r"), 2, 1, QStringLiteral("\n")},
        {QStringLiteral("a\r"), 2, 1, QStringLiteral("a")},
        {QStringLiteral("\r\r\n"), 2, 1, QStringLiteral("\r")},
        {QStringLiteral("a\tb\x01"), 4, 3, QStringLiteral("a\tb")},
        // The same shapes beside a letter that is not ASCII.
        {QStringLiteral("\u00e9\r\nb"), 3, 2, QStringLiteral("\u00e9\r\n")},
        {QStringLiteral("ab\r\n\u00e9"), 4, 3, QStringLiteral("ab\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(graphemeCount(c.text), c.count);
        EXPECT_EQ(leftGraphemes(c.text, c.limit), c.left);
        // The limit is inclusive: a text fits at exactly its own count and fails at one less.
        EXPECT_TRUE(fitsGraphemeLimit(c.text, c.count));
        EXPECT_FALSE(fitsGraphemeLimit(c.text, c.count - 1));
    }
}
