// The pure parts of the guest views, as tables: the places meter's pieces, guest initials
// and their diameter, invitee badges, the maximum-players clamp, the message note, the
// "Coming:" line and the coming-up badge.
#include "club/guests/GuestBadge.h"
#include "club/guests/GuestInvitationCard.h"
#include "club/guests/InviteGuestsParts.h"
#include "club/guests/InviteGuestsSheet.h"
#include "club/guests/PlacesMeter.h"
#include "support/ui/ViewFixture.h"

#include <gtest/gtest.h>

namespace {

using Mark = GuestPlaces::PlaceMark;

// The places are given as maximum, team, guests, open. Empty widths mean that the row expects
// equal segments, or no pieces at all, and the test then checks them by rule instead of by number.
struct MeterRow {
    const char* name;
    GuestPlaces places;
    QList<Mark> kinds;
    QList<double> widths; // of each piece, for a 302-point bar
};

// Builds the order that segments are drawn in: team, then guests, then open places. Filling the
// empty list also sets its size, so a team of 0 leaves it empty.
QList<Mark> kindsRun(int team, int guest, int open) {
    QList<Mark> kinds;
    kinds.fill(Mark::team, team);
    for (int i = 0; i < guest; ++i)
        kinds.append(Mark::guest);
    for (int i = 0; i < open; ++i)
        kinds.append(Mark::open);
    return kinds;
}

TEST(PlacesMeterPieces, SegmentsUpTo24PlacesAndAProportionalBarFrom25) {
    constexpr double width = 302;
    // Team places are taken first and guests get what is left: with 10 team and 6 guests of 12,
    // two guests are drawn. From 25 places there is one piece per kind with 2 points between
    // neighbours. For 25 places, 5 team and 5 guests take 60.4 points each, leaving 302 - 120.8 -
    // 4 = 177.2 open. With nobody going, a team piece of width 0 remains while the guest piece is
    // dropped.
    const MeterRow rows[] = {
        {"5 team, 3 guests of 12", {12, 5, 3, 4}, kindsRun(5, 3, 4), {}},
        {"more going than places", {12, 10, 6, 0}, kindsRun(10, 2, 0), {}},
        {"24 places still segments", {24, 0, 0, 24}, kindsRun(0, 0, 24), {}},
        {"no places", {0, 3, 1, 0}, {}, {}},
        {"negative counts count as none", {3, -2, -1, 3}, kindsRun(0, 0, 3), {}},
        {"30 places, nobody going", {30, 0, 0, 30}, {Mark::team, Mark::open}, {0, width - 2}},
        {"30 places, guests cut to what is left", {30, 20, 20, 0}, {Mark::team, Mark::guest, Mark::open},
         {20 * width / 30, 10 * width / 30, 0}},
        {"25 places, 5 team and 5 guests", {25, 5, 5, 15}, {Mark::team, Mark::guest, Mark::open},
         {5 * width / 25, 5 * width / 25, width - 10 * width / 25 - 4}},
    };
    for (const MeterRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<PlacesMeter::Piece> pieces = PlacesMeter::pieces(row.places, width, 8);
        QList<Mark> kinds;
        for (const PlacesMeter::Piece& piece : pieces) {
            kinds.append(piece.kind);
            EXPECT_EQ(piece.rect.height(), 8);
        }
        EXPECT_EQ(kinds, row.kinds);
        // The count is asserted before the loop because widths are read by the pieces' index,
        // which must not run past the list.
        if (!row.widths.isEmpty()) {
            ASSERT_EQ(pieces.size(), row.widths.size());
            for (qsizetype i = 0; i < pieces.size(); ++i)
                EXPECT_NEAR(pieces[i].rect.width(), row.widths[i], 1e-9) << i;
        } else if (!pieces.isEmpty()) {
            // Equal segments with 4 points between neighbours fill the bar exactly.
            const double segment = pieces.first().rect.width();
            // For 12 places the eleven gaps take 44 of the 302 points, so a segment is 258 / 12 =
            // 21.5 wide. The right edge of the last one shows that no width is lost.
            for (const PlacesMeter::Piece& piece : pieces)
                EXPECT_NEAR(piece.rect.width(), segment, 1e-9);
            EXPECT_NEAR(pieces.last().rect.right(), width, 1e-9);
        }
    }
}

TEST(PlacesMeterPieces, TheMeterSpeaksItsOwnSummaryUnlessGivenOne) {
    // The widget is built after the environment is reset, so settings left by another test don't
    // reach it.
    testsupport::ui::resetEnvironment();
    PlacesMeter meter(GuestPlaces{12, 5, 1, 6}, 8);
    EXPECT_EQ(meter.accessibilityValue(), "6 of 12 places taken: 5 team, 1 guest, 6 open");
    // Setting places without a summary rebuilds the spoken text, with the plural for 0 guests. A
    // summary passed along, as below, replaces the whole sentence.
    meter.setPlaces(GuestPlaces{12, 5, 0, 7});
    EXPECT_EQ(meter.accessibilityValue(), "5 of 12 places taken: 5 team, 0 guests, 7 open");
    meter.setPlaces(GuestPlaces{12, 9, 0, 3}, QString("9 of 12 places taken, 3 open"));
    EXPECT_EQ(meter.accessibilityValue(), "9 of 12 places taken, 3 open");
    EXPECT_EQ(meter.height(), 8);
}

TEST(GuestInitialsTable, FirstLettersOfTheFirstTwoWordsUpperCase) {
    // A letter is what a reader sees as one character: e with a combining accent stays together,
    // and so does the emoji, which takes two QChars. Blanks separate words but a tab doesn't, so
    // "tab\tname" is a single word.
    const std::pair<QString, QString> rows[] = {
        {"Anna Maria Schmidt", "AM"},
        {"anna", "A"},
        {"   lea    ko  ", "LK"},
        {"", ""},
        {"    ", ""},
        {QString::fromUtf8("élodie Ørsted"), QString::fromUtf8("ÉØ")},
        {QString::fromUtf8("e\u0301mile zoe"), QString::fromUtf8("E\u0301Z")},
        {QString::fromUtf8("\U0001F3D0 Ball"), QString::fromUtf8("\U0001F3D0B")},
        {"tab\tname", "T"},
    };
    for (const auto& [name, initials] : rows)
        EXPECT_EQ(GuestInitials::initials(name), initials) << name.toStdString();
}

TEST(GuestInitialsTable, TheDiameterFollowsTheTextSizeUpTo16Tenths) {
    // The scale is cut at 1.6, so 3.1 gives 40 * 1.6 = 64 and not 124. There is no lower cut: 0.8
    // shrinks the circle to 32.
    const std::tuple<double, double, double> rows[] = {{40, 1, 40}, {40, 1.6, 64}, {40, 3.1, 64}, {40, 0.8, 32},
                                                       {36, 1, 36}};
    for (const auto& [size, scale, diameter] : rows)
        EXPECT_DOUBLE_EQ(GuestInitials::diameter(size, scale), diameter) << size << " at " << scale;
}

TEST(InviteeBadges, EachStateHasItsTextSymbolAndTone) {
    using Kind = GuestInvitationSheet::Invitee::State::Kind;
    using Tone = BCBadge::Tone;
    // The number beside the kind is the place on the waitlist and is given for that state alone;
    // the other rows leave it at its default.
    const std::tuple<GuestInvitationSheet::Invitee::State, QString, QString, Tone> rows[] = {
        {{Kind::waitlisted, 3}, "Waitlist #3", "hourglass", Tone::violet},
        {{Kind::delivered}, "Delivered", "paperplane", Tone::neutral},
        {{Kind::seen}, "Seen, no answer", "eye", Tone::neutral},
        {{Kind::whatsApp}, "Via WhatsApp", "message", Tone::neutral},
        {{Kind::going}, "Going", "checkmark", Tone::success},
        {{Kind::declined}, "Not today", "xmark", Tone::neutral},
        {{Kind::maybe}, "Maybe", "questionmark", Tone::warning},
    };
    testsupport::ui::resetEnvironment();
    for (const auto& [state, text, symbol, tone] : rows) {
        InviteeStateBadge badge(state);
        EXPECT_EQ(badge.text(), text);
        EXPECT_EQ(badge.systemImage(), symbol);
        EXPECT_EQ(badge.tone(), tone);
        EXPECT_TRUE(badge.isCompact());
    }
}

TEST(InviteSheetRules, TheMaximumStaysBetween1And100) {
    // The step is applied and the result kept within 1 to 100, so a value that starts outside
    // returns at once: 140 less 1 becomes 100, and -5 plus 1 becomes 1. At the ends of qint64,
    // adding the step directly would overflow, so those rows need the limits to hold without it.
    const std::tuple<qint64, qint64, qint64> rows[] = {
        {1, -1, 1},    {1, 1, 2},     {100, 1, 100},  {99, 1, 100},  {140, -1, 100},
        {0, 1, 1},     {-5, 1, 1},    {std::numeric_limits<qint64>::max(), 1, 100},
        {std::numeric_limits<qint64>::min(), -1, 1}};
    for (const auto& [value, step, result] : rows)
        EXPECT_EQ(GuestMaxPlayersStepper::stepped(value, step), result) << value << " + " << step;
}

TEST(InviteSheetRules, TheOverLimitNoteCountsCharactersAsReadersDo) {
    GuestInvitationDraft draft;
    EXPECT_FALSE(InviteGuestsSheet::messageNote(std::nullopt));
    // Exactly 500 characters are still fine and the note starts at 501. Without a draft there is
    // nothing to note.
    draft.message = QString(500, u'a');
    EXPECT_FALSE(InviteGuestsSheet::messageNote(draft));
    draft.message = QString(501, u'a');
    EXPECT_EQ(InviteGuestsSheet::messageNote(draft), QString("Up to 500 characters."));
    // A thumb with a skin tone is two code points and four QChars, so this text has a size() of
    // 2000. Counting QChars or code points would wrongly show the note.
    draft.message = QString::fromUtf8("\U0001F44D\U0001F3FD").repeated(500);
    EXPECT_FALSE(InviteGuestsSheet::messageNote(draft)) << "500 emoji with skin tones are 500 characters";
}

TEST(InviteSheetRules, OpenPlacesFollowTheEditedMaximumAndNeverGoNegative) {
    GuestInvitationDraft draft;
    // The draft still carries the old maximum of 14 with 2 open. The edited maximum of 13 replaces
    // it, and the open places are worked out again: 13 - 10 - 2 = 1.
    draft.places = GuestPlaces{14, 10, 2, 2};
    draft.maxPlayers = 13;
    EXPECT_EQ(InviteGuestsSheet::editedPlaces(draft), (GuestPlaces{13, 10, 2, 1}));
    EXPECT_EQ(InviteGuestsSheet::editedPlaces(draft).statusLine(), QString::fromUtf8("12 going · 1 spot free"));
    draft.maxPlayers = 12;
    EXPECT_EQ(InviteGuestsSheet::editedPlaces(draft).statusLine(), QString::fromUtf8("12 going · full"));
    // Here 3 - 12 would be -9, which is held at 0; people already going stay counted.
    draft.maxPlayers = 3;
    EXPECT_EQ(InviteGuestsSheet::editedPlaces(draft).openPlaces, 0);
    // Adding team and guests directly would overflow here, so the result of 0 also shows that the
    // sum is handled within range.
    draft.places = GuestPlaces{1, std::numeric_limits<qint64>::max(), 5, 0};
    EXPECT_EQ(InviteGuestsSheet::editedPlaces(draft).openPlaces, 0);
}

TEST(GuestCardRules, ComingListsEightFirstNamesThenTheRest) {
    QList<GuestEventDetail::Person> going;
    // Eight names is the most the line lists. From the ninth person on, the rest are given as a
    // number, so Ida is counted and not named.
    for (const char* name : {"Anna", "Ben", "Cleo", "Dana", "Eli", "Finn", "Gina", "Hugo"})
        going.append({name});
    EXPECT_EQ(GuestInvitationCard::comingText(going), "Coming: Anna, Ben, Cleo, Dana, Eli, Finn, Gina, Hugo");
    going.append({"Ida"});
    EXPECT_EQ(GuestInvitationCard::comingText(going), "Coming: Anna, Ben, Cleo, Dana, Eli, Finn, Gina, Hugo and 1 more");
    going.append({"Jon"});
    EXPECT_EQ(GuestInvitationCard::comingText(going), "Coming: Anna, Ben, Cleo, Dana, Eli, Finn, Gina, Hugo and 2 more");
}

TEST(GuestCardRules, TheComingUpBadgeTakesTheWaitlistFirst) {
    using Kind = GuestInvitationSheet::Invitee::State::Kind;
    using State = GuestInvitationSheet::Invitee::State;
    GuestEvent event;
    GuestInvitationState waitlisted;
    waitlisted.status = GuestInviteeStatus::waitlisted;
    waitlisted.waitlistPosition = 2;
    // Without an answer, a waitlist flag or an invitation state there is no badge at all.
    EXPECT_EQ(GuestComingUpRow::badgeState(event, std::nullopt), std::nullopt);
    event.viewerStatus = ResponseStatus::going;
    EXPECT_EQ(GuestComingUpRow::badgeState(event, std::nullopt), (State{Kind::going}));
    event.viewerStatus = ResponseStatus::notGoing;
    EXPECT_EQ(GuestComingUpRow::badgeState(event, std::nullopt), (State{Kind::declined}));
    event.viewerStatus = ResponseStatus::maybe;
    EXPECT_EQ(GuestComingUpRow::badgeState(event, std::nullopt), (State{Kind::maybe}));
    // The event still holds the answer maybe, yet the invitation's waitlist place wins and brings
    // its own number, 2.
    EXPECT_EQ(GuestComingUpRow::badgeState(event, waitlisted), (State{Kind::waitlisted, 2}));
    // The event's own flag also beats the answer. It carries no place, so without an invitation
    // state the badge shows 1.
    event.waitlisted = true;
    EXPECT_EQ(GuestComingUpRow::badgeState(event, std::nullopt), (State{Kind::waitlisted, 1}));
}

} // namespace
