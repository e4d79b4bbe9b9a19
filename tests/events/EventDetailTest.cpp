/*
 * Checks how answer counts become a line of text and which JSON decodes into an EventDetail. The
 * text cases fill a detail directly, while the decoding cases append varying keys to one fixed
 * event.
 */
#include "events/EventDetail.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kEvent = R"({"id":"e1","title":"T","date":"2025-09-03T16:30:00Z","type":"TRAINING"})";

EventDetail withSummary(std::map<QString, qint64> summary) {
    EventDetail detail;
    detail.rsvpSummary = std::move(summary);
    return detail;
}

} // namespace

TEST(EventDetail, SummaryTextFollowsAnswerOrder) {
    // The map sorts its keys MAYBE, NO, YES, so the expected order cannot come from plain
    // iteration. Counts of zero or below and unknown or lower-case keys add nothing.
    const std::pair<std::map<QString, qint64>, QString> rows[] = {
        {{{"YES", 5}, {"MAYBE", 2}, {"NO", 1}}, "5 going \u00b7 2 maybe \u00b7 1 not going"},
        {{{"NO", 3}, {"YES", 0}}, "3 not going"},
        {{}, "No responses yet"},
        {{{"YES", 0}, {"MAYBE", 0}, {"NO", 0}}, "No responses yet"},
        {{{"yes", 4}, {"LATE", 2}}, "No responses yet"},
        {{{"YES", 1200}}, "1200 going"},
        {{{"YES", 1}, {"MAYBE", -3}}, "1 going"},
    };
    for (const auto& [summary, expected] : rows) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(withSummary(summary).summaryText(), expected);
    }
}

TEST(EventDetail, DecodingRules) {
    // A non-empty tail must begin with a comma, since it lands right after the event object.
    const auto decode = [](const QByteArray& rest) {
        return coding::decode<EventDetail>(QByteArray(R"({"event":)") + kEvent + rest + "}", coding::wire());
    };
    const EventDetail bare = decode(R"(,"rsvpSummary":{"YES":2,"EXTRA":7})");
    EXPECT_FALSE(bare.viewerRsvp.has_value());
    // Decoding keeps keys that the summary text would skip.
    EXPECT_EQ(bare.rsvpSummary.at(QStringLiteral("EXTRA")), 7);

    const EventDetail answered =
        decode(R"(,"rsvpSummary":{},"viewerRsvp":{"status":"MAYBE","reason":null,"updatedAt":"2025-09-01T10:00:00Z"})");
    // Asserted, because the lines below dereference the optional.
    ASSERT_TRUE(answered.viewerRsvp);
    EXPECT_EQ(answered.viewerRsvp->status, ResponseStatus::maybe);
    EXPECT_FALSE(answered.viewerRsvp->reason.has_value());

    // The empty tail leaves out rsvpSummary altogether, which fails just as null does.
    const char* failing[] = {
        "",
        R"(,"rsvpSummary":null)",
        R"(,"rsvpSummary":{"YES":2.5})",
        R"(,"rsvpSummary":{"YES":"2"})",
        R"(,"rsvpSummary":{},"viewerRsvp":{"status":"YES"})",
        R"(,"rsvpSummary":{},"viewerRsvp":{"status":"GOING","updatedAt":"2025-09-01T10:00:00Z"})",
    };
    for (const char* rest : failing) {
        SCOPED_TRACE(rest);
        EXPECT_THROW(decode(rest), coding::DecodeError);
    }
}
