/*
 * Checks the arithmetic and wording behind a training's places, a candidate's detail line, and the
 * strict decoding of channels and share links. Counts arrive as 64-bit numbers and may be
 * negative, inconsistent or huge, so the tests pin how they are clamped, that drawing stays
 * bounded, and that sums don't overflow. The texts are compared whole, including singular and
 * plural forms.
 */
#include "events/GuestCandidate.h"
#include "events/GuestPlaces.h"
#include "events/GuestShare.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Mark = GuestPlaces::PlaceMark;

// Builds the expected marks in the order the meter draws them: team, then guests, then open. A
// count of 0 adds nothing.
QList<Mark> run(qsizetype team, qsizetype guest, qsizetype open) {
    QList<Mark> marks;
    marks.append(QList<Mark>(team, Mark::team));
    marks.append(QList<Mark>(guest, Mark::guest));
    marks.append(QList<Mark>(open, Mark::open));
    return marks;
}

// The position is passed as the raw text, so the tests also cover how it is turned into a readable
// word.
GuestCandidate candidate(GuestChannel channel, std::optional<QString> team = std::nullopt,
                         std::optional<QString> position = std::nullopt, qint64 attended = 0, qint64 invited = 0) {
    GuestCandidate value;
    value.id = "g1";
    value.name = "Mia";
    value.channel = channel;
    if (team)
        value.team = GuestCandidate::TeamRef{"t2", *team};
    value.position = std::move(position);
    value.attendedTrainings = attended;
    value.invitedTrainings = invited;
    return value;
}

} // namespace

TEST(GuestPlaces, MarksFillMaxPlayersInOrder) {
    struct Row {
        GuestPlaces places;
        QList<Mark> marks;
    };
    // Places are given out from maxPlayers: first to the team, then to guests, and what is left is
    // open. With 14, 10 and 6 the guests are cut to 4; with 14, 10 and 2 two marks are open
    // although the reported open count is 0. Negative counts act as 0, so 5, -3, -1 gives five
    // open marks and ignores the reported 9.
    const Row rows[] = {
        {{0, 3, 2, 0}, {}},
        {{10, 12, 0, 0}, run(10, 0, 0)},
        {{14, 10, 6, 0}, run(10, 4, 0)},
        {{14, 10, 2, 0}, run(10, 2, 2)},
        {{5, -3, -1, 9}, run(0, 0, 5)},
        {{-4, 2, 2, 0}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.places.statusLine().toStdString());
        EXPECT_EQ(row.places.marks(), row.marks);
    }
}

TEST(GuestPlaces, HostileCapacityIsNeverAllocatedPerPlace) {
    const qint64 huge = qint64(1) << 31;
    const GuestPlaces places{huge, huge - 5, 3, 2};
    // The counts stay exact for 2^31 places, because they are computed without building a list: 5
    // places remain after the team, 3 go to guests and 2 stay open.
    EXPECT_EQ(places.markCounts(), (GuestPlaces::MarkCounts{huge - 5, 3, 2}));
    const QList<Mark> marks = places.marks();
    EXPECT_EQ(marks.size(), GuestPlaces::maxDrawnMarks);
    // Checks the capacity as well as the size, since a list built in full and then cut down could
    // still hold the large allocation.
    EXPECT_LE(marks.capacity(), GuestPlaces::maxDrawnMarks);
    // The cut keeps the front of the order, and here the team alone is longer than the limit, so
    // no guest or open mark is drawn.
    EXPECT_EQ(marks.count(Mark::team), GuestPlaces::maxDrawnMarks);
    // A meter that draws fewer asks for fewer; the tail keeps its order.
    EXPECT_EQ((GuestPlaces{20, 1, 1, 18}).marks(3), run(1, 1, 1));

    const qint64 max = std::numeric_limits<qint64>::max();
    const GuestPlaces extreme{max, max, max, max};
    // The team takes every place, leaving 0 for guests and 0 open.
    EXPECT_EQ(extreme.markCounts(), (GuestPlaces::MarkCounts{max, 0, 0}));
    // Team and guests add up to 2 × (2^63 - 1) = 18446744073709551614, which doesn't fit in
    // qint64, so the sum has to be formed as decimal text. The free spots are the reported number,
    // not the 0 counted for the marks.
    EXPECT_EQ(extreme.statusLine(), QString("18446744073709551614 going \u00b7 9223372036854775807 spots free"));
    // The same holds below zero: the result is one less than the smallest qint64.
    EXPECT_EQ(decimalSum(std::numeric_limits<qint64>::min(), -1), QString("-9223372036854775809"));
}

TEST(GuestPlaces, Texts) {
    // The going number adds team and guests (10 + 2 = 12). One spot takes the singular, and zero
    // free spots read "full".
    EXPECT_EQ((GuestPlaces{14, 10, 2, 2}).statusLine(), QString("12 going \u00b7 2 spots free"));
    EXPECT_EQ((GuestPlaces{14, 12, 1, 1}).statusLine(), QString("13 going \u00b7 1 spot free"));
    EXPECT_EQ((GuestPlaces{14, 12, 2, 0}).statusLine(), QString("14 going \u00b7 full"));
    EXPECT_EQ((GuestPlaces{14, 10, 1, 3}).accessibilityValue(),
              QString("11 of 14 places taken: 10 team, 1 guest, 3 open"));
    // Zero guests take the plural, and the total taken is again the sum, 10 + 0.
    EXPECT_EQ((GuestPlaces{14, 10, 0, 4}).accessibilityValue(),
              QString("10 of 14 places taken: 10 team, 0 guests, 4 open"));
    EXPECT_EQ((GuestOpenPlaces{12, 12, 0}).remainingText(), QString("No spots left"));
    EXPECT_EQ((GuestOpenPlaces{12, 11, 1}).remainingText(), QString("1 spot left"));
    EXPECT_EQ((GuestOpenPlaces{12, 8, 4}).remainingText(), QString("4 spots left"));
    EXPECT_EQ((GuestOpenPlaces{12, 9, 3}).summaryText(), QString("9 of 12 places taken, 3 open"));
}

TEST(GuestCandidate, DetailLine) {
    GuestCandidate unsubscribed = candidate(GuestChannel::whatsApp);
    unsubscribed.emailUnsubscribed = true;
    // The parts are joined by a middle dot. A team name takes the place of the attendance text and
    // drops the email hint: 3 of 4 by email reads just "U18 Girls". The WhatsApp hint stays next
    // to a team, and without a team it also replaces "not invited yet". Positions come out
    // capitalised from "SETTER" and "middle" alike.
    const std::pair<GuestCandidate, QString> rows[] = {
        {candidate(GuestChannel::email, std::nullopt, "SETTER", 2, 5), "Setter \u00b7 came 2 of 5 times \u00b7 by email"},
        {candidate(GuestChannel::push, "U18 Girls"), "U18 Girls"},
        {candidate(GuestChannel::email, "U18 Girls", std::nullopt, 3, 4), "U18 Girls"},
        {unsubscribed, "emails off, copy link for WhatsApp"},
        {candidate(GuestChannel::whatsApp, "U18 Girls", "LIBERO"), "Libero \u00b7 U18 Girls \u00b7 no app, copy link for WhatsApp"},
        {candidate(GuestChannel::push), "not invited yet"},
        {candidate(GuestChannel::email), "not invited yet \u00b7 by email"},
        {candidate(GuestChannel::push, std::nullopt, "middle", 1, 1), "Middle \u00b7 came once"},
    };
    for (const auto& [value, expected] : rows) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(value.detailLine(), expected);
    }
}

TEST(GuestCandidate, WireEnumerationsAreStrict) {
    // Carries an unknown key and a null team, and both are accepted; strictness applies to the
    // enumeration values.
    const QByteArray good = R"({"id":"g1","name":"Mia","hasAccount":false,"attendedTrainings":0,"invitedTrainings":0,
        "channel":"WHATSAPP","team":null,"surprise":true})";
    EXPECT_EQ(coding::decode<GuestCandidate>(good, coding::wire()).channel, GuestChannel::whatsApp);
    for (const char* channel : {"\"whatsapp\"", "\"SMS\"", "null"}) {
        QByteArray bad = good;
        // Replaces the quotes as well, so the last case becomes a JSON null and not the string
        // "null".
        bad.replace("\"WHATSAPP\"", channel);
        EXPECT_THROW(coding::decode<GuestCandidate>(bad, coding::wire()), coding::DecodeError) << channel;
    }
    const QByteArray share = R"({"kind":"ANSWER","url":"https://brindle.test/g/abc","text":"Join us"})";
    const GuestShare decoded = coding::decode<GuestShare>(share, coding::wire());
    EXPECT_EQ(decoded.kind, GuestShare::Kind::answer);
    EXPECT_EQ(decoded.url, QUrl("https://brindle.test/g/abc"));
    // A url that can't be parsed fails the decoding, so a broken link is not passed on as an empty
    // QUrl.
    EXPECT_THROW(coding::decode<GuestShare>(QByteArrayView(R"({"kind":"ANSWER","url":"::not a url","text":"x"})"),
                                            coding::wire()),
                 coding::DecodeError);
    EXPECT_EQ(coding::fromRaw<GuestShare::Kind>(u"INSTALL"), GuestShare::Kind::install);
    EXPECT_EQ(coding::raw(GuestInviteeStatus::waitlisted), QString("WAITLISTED"));
    // Converting a raw string reports a mismatch with an empty optional, whereas decoding a
    // document throws. The mixed-case spelling doesn't match.
    EXPECT_EQ(coding::fromRaw<GuestInviteeStatus>(u"Going"), std::nullopt);
}
