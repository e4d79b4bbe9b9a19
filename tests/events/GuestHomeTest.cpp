/*
 * Checks how a guest's events, teams, answers and JSON turn into what the home screen shows. The
 * helpers at the top build small values with just the fields a rule depends on, and the tests
 * compare whole lists or exact strings, so order and wording are both pinned. Status texts are
 * checked on two paths, the short label and the announcement after answering, which share the rule
 * that a missing waitlist position reads as 1. The last test feeds JSON through the coding layer
 * and expects a DecodeError wherever a required key is absent or an enumeration value is unknown.
 */
#include "events/GuestHome.h"

#include <gtest/gtest.h>

namespace {

// Sets the id and the three fields the split depends on; everything else stays as GuestEvent
// constructs it, so tests using this helper must not rely on title, type or date.
GuestEvent event(QString id, bool invited, std::optional<ResponseStatus> status, bool waitlisted) {
    GuestEvent value;
    value.id = std::move(id);
    value.invited = invited;
    value.viewerStatus = status;
    value.waitlisted = waitlisted;
    return value;
}

// Leaving out the position keeps it empty, which is how the waitlist rows below reach the fallback
// to number 1.
GuestInvitationState state(GuestInviteeStatus status, std::optional<qint64> waitlist = std::nullopt) {
    GuestInvitationState value;
    value.status = status;
    value.waitlistPosition = waitlist;
    return value;
}

// Keeps order and repeats, so comparing against a QStringList also catches reordering or removed
// duplicates.
QStringList ids(const QList<GuestEvent>& events) {
    QStringList result;
    for (const GuestEvent& value : events)
        result.append(value.id);
    return result;
}

} // namespace

// An event is pending only when it is invited, has no answer and is not waitlisted. Failing any
// one of these puts it in the coming-up list, and the three middle events each fail exactly one.
TEST(GuestHome, PendingAndComingUpSplitTheEvents) {
    const QList<GuestEvent> events = {
        event("pending", true, std::nullopt, false), event("waitlisted", true, std::nullopt, true),
        event("not-invited", false, std::nullopt, false), event("answered", true, ResponseStatus::maybe, false),
        event("pending", true, std::nullopt, false),
    };
    // Two events share the id "pending" and both come back: the split filters and does not merge
    // by id.
    EXPECT_EQ(ids(GuestEvent::pendingInvitations(events)), (QStringList{"pending", "pending"}));
    EXPECT_EQ(ids(GuestEvent::comingUp(events)), (QStringList{"waitlisted", "not-invited", "answered"}));
    EXPECT_TRUE(GuestEvent::pendingInvitations({}).isEmpty());
    EXPECT_TRUE(GuestEvent::comingUp({event("p", true, std::nullopt, false)}).isEmpty());
}

// The last flag of each team decides. t1 has true, false and is left out; t2 has false, true and
// is kept, so the other flag neither helps nor hinders.
TEST(GuestHome, LeaderboardTeamsFilterOnUnlockAlone) {
    GuestHome home;
    home.teams = {{"t1", "A", true, false}, {"t2", "B", false, true}, {"t3", "C", true, true}};
    const QList<GuestTeam> unlocked = home.leaderboardTeams();
    // Has to be an ASSERT, since the indexing after it would run past the end of a shorter list.
    ASSERT_EQ(unlocked.size(), 2);
    EXPECT_EQ(unlocked[0].id, "t2");
    EXPECT_EQ(unlocked[1].id, "t3");
    home.teams = {{"t1", "A", true, false}};
    EXPECT_TRUE(home.leaderboardTeams().isEmpty());
}

TEST(GuestHome, AnswerLabelsLetTheInvitationDecide) {
    struct Row {
        std::optional<ResponseStatus> viewer;
        std::optional<GuestInvitationState> invitation;
        std::optional<QString> label;
    };
    // Whenever an invitation is present its status wins: a viewer marked going with a declined
    // invitation reads "Not today", and with an unanswered one gets no label. The viewer's own
    // status is used only in the rows without an invitation, and with neither there is no label.
    const Row rows[] = {
        {ResponseStatus::going, state(GuestInviteeStatus::invited), std::nullopt},
        {std::nullopt, state(GuestInviteeStatus::going), QStringLiteral("You\u2019re in")},
        {std::nullopt, state(GuestInviteeStatus::waitlisted), QStringLiteral("Waitlist #1")},
        {std::nullopt, state(GuestInviteeStatus::waitlisted, 3), QStringLiteral("Waitlist #3")},
        {ResponseStatus::going, state(GuestInviteeStatus::declined), QStringLiteral("Not today")},
        {std::nullopt, state(GuestInviteeStatus::maybe), QStringLiteral("Maybe")},
        {ResponseStatus::going, std::nullopt, QStringLiteral("Going")},
        {ResponseStatus::maybe, std::nullopt, QStringLiteral("Maybe")},
        {ResponseStatus::notGoing, std::nullopt, QStringLiteral("Not today")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label.value_or("none").toStdString());
        EXPECT_EQ(GuestEvent::answerLabel(row.viewer, row.invitation), row.label);
    }
}

TEST(GuestHome, AnnouncementSaysNotTodayOnlyForADecline) {
    // An unanswered invitation still yields a plain "Answer saved", unlike the label, which is
    // empty for the same status.
    const std::pair<GuestInvitationState, QString> rows[] = {
        {state(GuestInviteeStatus::going), QStringLiteral("You\u2019re in")},
        {state(GuestInviteeStatus::waitlisted), QStringLiteral("You\u2019re on the waitlist, number 1")},
        {state(GuestInviteeStatus::waitlisted, 2), QStringLiteral("You\u2019re on the waitlist, number 2")},
        {state(GuestInviteeStatus::declined), QStringLiteral("Answer saved: not today")},
        {state(GuestInviteeStatus::maybe), QStringLiteral("Answer saved: maybe")},
        {state(GuestInviteeStatus::invited), QStringLiteral("Answer saved")},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(value.answerAnnouncement(), text);
}

TEST(GuestHome, DecodingRules) {
    const QByteArray home = R"({"teams":[{"id":"t","name":"A","inPool":true,"leaderboardUnlocked":false}],
        "events":[{"id":"e","title":"T","type":"TRAINING","date":"2025-09-03T16:30:00Z","location":null,
                   "team":{"id":"t","name":"A"},"viewerStatus":"YES","invited":true,"waitlisted":false}]})";
    // An explicit null for location decodes to an empty optional, and the wire value YES maps to
    // going.
    const GuestHome decoded = coding::decode<GuestHome>(home, coding::wire());
    EXPECT_FALSE(decoded.events[0].location.has_value());
    EXPECT_EQ(decoded.events[0].viewerStatus, ResponseStatus::going);
    QByteArray badStatus = home;
    // QByteArray::replace does nothing when the text isn't found, so this literal must match the
    // JSON above exactly; otherwise the unchanged document decodes and the expected throw never
    // comes.
    badStatus.replace(R"("viewerStatus":"YES")", R"("viewerStatus":"GOING")");
    EXPECT_THROW(coding::decode<GuestHome>(badStatus, coding::wire()), coding::DecodeError);

    const QByteArray detail = R"({"id":"e","title":"T","type":"TRAINING","date":"2025-09-03T16:30:00Z","going":[],
        "invitation":{"message":"Hi","coachName":"Kim","status":"MAYBE","ended":false,
                      "places":{"maxPlayers":12,"going":9,"openPlaces":3}}})";
    const GuestEventDetail decodedDetail = coding::decode<GuestEventDetail>(detail, coding::wire());
    EXPECT_EQ(decodedDetail.invitation->places->summaryText(), "9 of 12 places taken, 3 open");
    QByteArray noGoing = detail;
    // A missing "going" list is an error and is not read as an empty one. The trailing comma goes
    // too, so the JSON stays well formed and the missing key is what fails.
    noGoing.replace(R"("going":[],)", "");
    EXPECT_THROW(coding::decode<GuestEventDetail>(noGoing, coding::wire()), coding::DecodeError);
    QByteArray badInvitation = detail;
    // The invitation has its own set of status words: YES is valid as a viewerStatus above but
    // rejected here, where MAYBE is accepted.
    badInvitation.replace(R"("status":"MAYBE")", R"("status":"YES")");
    EXPECT_THROW(coding::decode<GuestEventDetail>(badInvitation, coding::wire()), coding::DecodeError);

    EXPECT_EQ(coding::encode(GuestAnswer::no, coding::wire()), QByteArray("\"NO\""));
    EXPECT_THROW(coding::decode<GuestAnswer>(QByteArrayView("\"MAYBE\""), coding::wire()), coding::DecodeError);
}
