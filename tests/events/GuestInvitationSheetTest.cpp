/*
 * Checks the coach's side of inviting guests: the state shown for each invitee, who can be
 * reminded or sent a link, and the draft that collects a selection and becomes a request. Most
 * draft tests start from one shared sheet, whose candidates are chosen so that each falls under a
 * different rule. The draft copies its starting values from the sheet, toggles change its
 * selection, and its title, sendability and request all follow from that selection and the
 * message. Changing the shared sheet therefore changes the expected ids in several tests.
 */
#include "events/GuestInvitationSheet.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Invitee = GuestInvitationSheet::Invitee;
using StateKind = Invitee::State::Kind;

// An absent seen flag is distinct from false, and both occur in the rows below.
Invitee invitee(QString id, GuestInviteeStatus status, GuestChannel channel, std::optional<bool> seen = std::nullopt,
                std::optional<qint64> waitlist = std::nullopt) {
    return Invitee{std::move(id), "Name", status, waitlist, channel, seen};
}

GuestCandidate candidate(QString id, GuestChannel channel = GuestChannel::push, bool otherTeam = false,
                         qint64 invitedTrainings = 0) {
    GuestCandidate value;
    value.id = std::move(id);
    // Reads value.id because the parameter was moved from on the line before.
    value.name = value.id;
    value.channel = channel;
    value.invitedTrainings = invitedTrainings;
    if (otherTeam)
        value.team = GuestCandidate::TeamRef{"t2", "U18 Girls"};
    return value;
}

// Builds the sheet the draft tests share. The capacity in places (14) differs from the one in the
// draft (4), so a test can tell which of them was used.
GuestInvitationSheet sheet(bool withInvitation) {
    GuestInvitationSheet value;
    value.places = {14, 10, 1, 3};
    value.draft = {4, "Join our training!"};
    // a and b have no team; c, d and x belong to another one. Of these, d has 2 earlier
    // invitations, x is on the current invitation, and c has neither.
    value.candidates = {candidate("a"), candidate("b", GuestChannel::whatsApp), candidate("c", GuestChannel::email, true),
                        candidate("d", GuestChannel::push, true, 2), candidate("x", GuestChannel::push, true)};
    if (withInvitation) {
        GuestInvitationSheet::Invitation invitation;
        invitation.id = "i1";
        invitation.maxPlayers = 3;
        invitation.message = "Come";
        invitation.sentAt = QDateTime(QDate(2025, 9, 1), QTime(10, 0), Qt::UTC);
        // The same guest id appears twice with different answers, which forces the draft to settle
        // on one of them.
        invitation.guests = {invitee("x", GuestInviteeStatus::going, GuestChannel::whatsApp),
                             invitee("x", GuestInviteeStatus::declined, GuestChannel::push)};
        value.invitation = invitation;
    }
    return value;
}

} // namespace

TEST(GuestInvitationSheet, InviteeStatesAndTexts) {
    struct Row {
        Invitee value;
        StateKind kind;
        QString text;
    };
    // The seen flag and the channel matter only while the status is invited. There, seen comes
    // first, then an unseen WhatsApp guest reads "Via WhatsApp", and push or email reads
    // "Delivered". A going guest who has seen the invitation still reads "Going".
    const Row rows[] = {
        {invitee("1", GuestInviteeStatus::waitlisted, GuestChannel::push), StateKind::waitlisted, "Waitlist #1"},
        {invitee("1", GuestInviteeStatus::waitlisted, GuestChannel::push, true, 3), StateKind::waitlisted, "Waitlist #3"},
        {invitee("1", GuestInviteeStatus::invited, GuestChannel::whatsApp, true), StateKind::seen, "Seen, no answer"},
        {invitee("1", GuestInviteeStatus::invited, GuestChannel::whatsApp, false), StateKind::whatsApp, "Via WhatsApp"},
        {invitee("1", GuestInviteeStatus::invited, GuestChannel::push), StateKind::delivered, "Delivered"},
        {invitee("1", GuestInviteeStatus::invited, GuestChannel::email, false), StateKind::delivered, "Delivered"},
        {invitee("1", GuestInviteeStatus::going, GuestChannel::whatsApp, true), StateKind::going, "Going"},
        {invitee("1", GuestInviteeStatus::declined, GuestChannel::push), StateKind::declined, "Not today"},
        {invitee("1", GuestInviteeStatus::maybe, GuestChannel::push), StateKind::maybe, "Maybe"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(row.value.state().kind, row.kind);
        EXPECT_EQ(row.value.state().text(), row.text);
    }
}

TEST(GuestInvitationSheet, ShareAndReminderRules) {
    struct Row {
        Invitee value;
        bool share, remind;
    };
    // Both actions need an unanswered invitation. Sharing a link then excludes push guests, and
    // reminding excludes WhatsApp guests, so an email guest qualifies for both.
    const Row rows[] = {
        {invitee("going-wa", GuestInviteeStatus::going, GuestChannel::whatsApp), false, false},
        {invitee("invited-wa", GuestInviteeStatus::invited, GuestChannel::whatsApp), true, false},
        {invitee("invited-push", GuestInviteeStatus::invited, GuestChannel::push), false, true},
        {invitee("invited-mail", GuestInviteeStatus::invited, GuestChannel::email), true, true},
        {invitee("maybe-mail", GuestInviteeStatus::maybe, GuestChannel::email), false, false},
    };
    GuestInvitationSheet value = sheet(true);
    // The reminder list is still expected to be filled with the invitation marked as ended.
    value.invitation->ended = true;
    value.invitation->guests.clear();
    QList<Invitee> expectedRemind;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value.id.toStdString());
        EXPECT_EQ(row.value.canShare(), row.share);
        // The guests build up across the loop, so the comparison afterwards covers the filter and
        // the order together: invited-push, then invited-mail.
        value.invitation->guests.append(row.value);
        if (row.remind)
            expectedRemind.append(row.value);
    }
    EXPECT_EQ(value.remindable(), expectedRemind);
    // Without an invitation there is nobody to remind, and the call has to return an empty list
    // without reading the absent optional.
    EXPECT_TRUE(sheet(false).remindable().isEmpty());
}

TEST(GuestInvitationDraft, StartsFromTheSheet) {
    const GuestInvitationDraft fresh(sheet(false));
    EXPECT_TRUE(fresh.invited.isEmpty());
    // The capacity comes from the sheet's draft (4) and not from its places (14).
    EXPECT_EQ(fresh.maxPlayers, 4);
    EXPECT_EQ(fresh.message, "Join our training!");
    EXPECT_TRUE(fresh.selected.isEmpty());

    const GuestInvitationDraft draft(sheet(true));
    // The two entries for x collapse into one, and the first, going, is kept over the later
    // declined.
    ASSERT_EQ(draft.invited.size(), 1);
    EXPECT_EQ(draft.invited.value("x").status, GuestInviteeStatus::going);
}

TEST(GuestInvitationDraft, SelectionAndSending) {
    GuestInvitationDraft draft(sheet(true));
    EXPECT_EQ(draft.sendTitle(), "Invite guests");
    EXPECT_EQ(draft.selectionText(), "None selected");
    EXPECT_FALSE(draft.canSend());

    // x is already on the invitation, so toggling it selects nothing.
    draft.toggle("x");
    EXPECT_TRUE(draft.selected.isEmpty());
    // An id that matches no candidate adds no invitee and leaves sending disabled; toggling it a
    // second time leaves the selection empty again.
    draft.toggle("ghost");
    EXPECT_EQ(draft.newInviteeIDs(), QList<QString>{});
    EXPECT_EQ(draft.sendTitle(), "Invite guests");
    EXPECT_FALSE(draft.canSend());
    draft.toggle("ghost");
    EXPECT_TRUE(draft.selected.isEmpty());

    // Toggled as c, b, a but expected as a, b, c: the new invitees follow the sheet's candidate
    // order and not the order of selection.
    draft.toggle("c");
    EXPECT_EQ(draft.sendTitle(), "Invite 1 guest");
    draft.toggle("b");
    draft.toggle("a");
    EXPECT_EQ(draft.newInviteeIDs(), (QList<QString>{"a", "b", "c"}));
    EXPECT_EQ(draft.sendTitle(), "Invite 3 guests");
    EXPECT_EQ(draft.selectionText(), "3 selected");
    EXPECT_EQ(draft.whatsAppInvitees().size(), 1);
    EXPECT_EQ(draft.whatsAppInvitees().first().id, "b");

    // An e followed by a combining accent takes two QString units but shows as one character.
    // Repeated 500 times it has size 1000 and is still sendable, so the limit can't be counting
    // QString units.
    const QString accented = QStringLiteral("e\u0301");
    // The limit of 500 applies before trimming: 499 letters and two spaces make 501 and are
    // refused. Text made of whitespace alone is refused as well.
    const std::pair<QString, bool> messages[] = {
        {QString(500, 'm'), true},
        {QString(501, 'm'), false},
        {QString(499, 'm') + "  ", false},
        {accented.repeated(500), true},
        {" \n \t", false},
        {"  Hi  ", true},
    };
    for (const auto& [message, sendable] : messages) {
        draft.message = message;
        EXPECT_EQ(draft.canSend(), sendable) << message.size();
    }
    // The loop leaves the message at its last row, "  Hi  ", and the request below shows it
    // trimmed to "Hi". A row added after that one would change what is expected here. A capacity
    // of 0 does not prevent sending.
    draft.maxPlayers = 0;
    EXPECT_TRUE(draft.canSend());
    EXPECT_EQ(draft.request(), (GuestInvitationDraft::Request{0, "Hi", {"a", "b", "c"}}));
    // Compares parsed documents, so key order and spacing in the encoded JSON don't matter.
    EXPECT_EQ(QJsonDocument::fromJson(coding::encode(draft.request(), coding::wire())),
              QJsonDocument::fromJson(R"({"maxPlayers":0,"message":"Hi","guestIds":["a","b","c"]})"));
}

// A candidate from another team is listed with the guests only through an earlier or a current
// invitation. x has 0 earlier trainings, so it is the current invitation alone that moves it
// there, while c has neither and stays with the others.
TEST(GuestInvitationDraft, CandidateLists) {
    const GuestInvitationDraft draft(sheet(true));
    QStringList guests, others;
    for (const GuestCandidate& value : draft.guestCandidates())
        guests.append(value.id);
    for (const GuestCandidate& value : draft.otherTeamCandidates())
        others.append(value.id);
    // "d" plays elsewhere but was invited before; "x" plays elsewhere and is already invited.
    EXPECT_EQ(guests, (QStringList{"a", "b", "d", "x"}));
    EXPECT_EQ(others, (QStringList{"c"}));
}

TEST(GuestInvitationSheet, DecodingRules) {
    // The guest carries neither a seen flag nor a waitlist position, and the sent time has a
    // fraction of a second; all of this must decode.
    const QByteArray json = R"({"places":{"maxPlayers":14,"teamMembersGoing":10,"guestsGoing":1,"openPlaces":3},
        "draft":{"maxPlayers":3,"message":"Hi"},"candidates":[],
        "invitation":{"id":"i","maxPlayers":3,"message":"Hi","sentAt":"2025-09-01T10:00:00.5Z","reminders":1,
                      "ended":false,"guests":[{"id":"g","name":"Mia","status":"WAITLISTED","channel":"EMAIL"}]}})";
    const auto decoded = coding::decode<GuestInvitationSheet>(json, coding::wire());
    ASSERT_TRUE(decoded.invitation);
    EXPECT_EQ(decoded.invitation->guests.first().state().text(), "Waitlist #1");
    QByteArray badStatus = json;
    // Wire values are case sensitive, so the lower-case spelling must fail.
    badStatus.replace("WAITLISTED", "waitlisted");
    EXPECT_THROW(coding::decode<GuestInvitationSheet>(badStatus, coding::wire()), coding::DecodeError);
    QByteArray noDraft = json;
    // Removes the key together with its comma, leaving valid JSON, so the failure comes from the
    // missing draft.
    noDraft.replace(R"("draft":{"maxPlayers":3,"message":"Hi"},)", "");
    EXPECT_THROW(coding::decode<GuestInvitationSheet>(noDraft, coding::wire()), coding::DecodeError);
}
