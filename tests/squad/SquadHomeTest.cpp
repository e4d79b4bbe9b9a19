/*
 * Checks how the squad home payload decodes and what is worked out from it: whether a pack can be
 * opened, which card is in play, how long before a training cards lock, who is linked with whom
 * and how tiers are worded. The coding test builds JSON text, while the others fill the structs
 * directly through small builders with defaults. canOpenPack, packHint and packLine answer from
 * the same offer, hand and balance, so a changed rule has to be looked at in all three.
 */
#include "squad/SquadHome.h"

#include "base/CodingTestSupport.h"

#include <limits>

using Kind = coding::DecodeError::Kind;

namespace {

const char* kRules = R"({"standardPackCost":50,"inventoryCap":3,"cardExpiryDays":14,"attendanceTokens":10,)"
                     R"("weeklyPairTokens":5,"weeklyTokenCap":40,"cardLockMinutes":60})";

// extra lands after rules inside the same object, so it has to start with a comma. It may repeat
// an earlier key: the failing cards row does, and relies on the later value being the one read.
QByteArray home(const QByteArray& extra = {}) {
    return R"({"tokenBalance":40,"cards":[],"week":{"earned":0,"attendanceAwards":0,"streakAwarded":false},"rules":)" +
           QByteArray(kRules) + extra + "}";
}

SquadHome::Card card(const char* type, const char* status, std::optional<QString> eventID = std::nullopt,
                     const char* id = "c") {
    return {id,      type,        "COMMON", status, QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC),
            eventID, std::nullopt};
}

// Other rules keep their defaults, so a test that depends on attendance tokens sets them itself.
SquadHome squad(qint64 balance, QList<SquadHome::Card> cards, qint64 cost = 50, qint64 cap = 3) {
    SquadHome h;
    h.tokenBalance = balance;
    h.cards = std::move(cards);
    h.rules.standardPackCost = cost;
    h.rules.inventoryCap = cap;
    return h;
}

SquadHome::NextTraining training(const char* id = "E1") {
    SquadHome::NextTraining t;
    t.id = id;
    t.date = QDateTime(QDate(2026, 4, 10), QTime(18, 0), Qt::UTC);
    t.lockAt = t.date.addSecs(-3600);
    return t;
}

// The response id gets an r- prefix, so code that mixes it up with the user id does not pass by
// chance.
Attendee attendee(const char* id, ResponseStatus status, bool guest = false) {
    Attendee a;
    a.id = QStringLiteral("r-") + id;
    a.status = status;
    a.user.id = id;
    a.user.isGuest = guest;
    return a;
}

TEST(SquadHomeCoding, OptionalPartsStayAbsentAndRequiredOnesFailTheWhole) {
    const SquadHome bare = coding::decode<SquadHome>(home(), coding::wire());
    EXPECT_EQ(bare.nextTraining, std::nullopt);
    EXPECT_EQ(bare.attendance, std::nullopt);
    EXPECT_EQ(bare.pendingPackOffer, std::nullopt);
    EXPECT_EQ(bare.rules.attendanceTiers, std::nullopt);
    EXPECT_EQ(bare.rules.attendanceTierSummary(), std::nullopt);

    const QByteArray full = home(
        R"(,"nextTraining":{"id":"E1","title":"Training","date":"2026-04-10T18:00:00.5Z","lockAt":"2026-04-10T17:00:00Z",)"
        R"("cardEligible":true,"links":[{"userId":"a","userName":"Ana","teammateId":"b","teammateName":"Ben"}]},)"
        R"("attendance":{"currentStreak":3,"multiplier":1.5,"nextMultiplier":1.5,"nextAttendanceTokens":15},)"
        R"("pendingPackOffer":{"id":"o","options":[{"type":"ACE_SERVE","rarity":"RARE"}]})");
    const SquadHome value = coding::decode<SquadHome>(full, coding::wire());
    ASSERT_TRUE(value.nextTraining && value.attendance && value.pendingPackOffer);
    EXPECT_EQ(value.nextTraining->date, QDateTime(QDate(2026, 4, 10), QTime(18, 0, 0, 500), Qt::UTC));
    EXPECT_EQ(value.attendance->nextAttendanceTokens, 15);
    EXPECT_FALSE(value == bare);

    // The byte arrays behind constData() are temporaries that live until this whole call ends,
    // which keeps the pointers valid while the rows are checked.
    expectErrors<SquadHome>({
        {R"({"tokenBalance":1,"cards":[],"rules":{}})", Kind::KeyNotFound, "week"},
        {home(R"(,"cards":[{"id":"c","type":"ACE_SERVE","rarity":"R","status":"ACTIVE"}])").constData(),
         Kind::KeyNotFound, "cards[0].expiresAt"},
        {home(R"(,"attendance":{"currentStreak":3,"multiplier":1.5,"nextMultiplier":2})").constData(),
         Kind::KeyNotFound, "attendance.nextAttendanceTokens"},
        {home(R"(,"nextTraining":{"id":"E","title":"T","date":"2026-04-10T18:00:00Z","lockAt":"soon",)"
              R"("cardEligible":true})")
             .constData(),
         Kind::DataCorrupted, "nextTraining.lockAt"},
    });
}

TEST(SquadHomePacks, BalanceCapSettersChoiceAndOffer) {
    SquadHome::PackOffer offer{"o", {}};
    // ACTIVE cards count towards the hand as INVENTORY ones do, so two held plus one active fill a
    // cap of 3. The hint names the cap, so four cards still read 3. An unplayed SETTERS_CHOICE
    // lifts the cap; a played one does not. The shortfall is cost minus balance, 50 - 49 = 1 with
    // a singular noun. For the lowest balance that difference would overflow qint64, so it has to
    // stop at 9223372036854775807.
    const struct {
        const char* name;
        SquadHome home;
        bool canOpen;
        std::optional<QString> hint;
    } rows[] = {
        {"short of tokens", squad(40, {card("ACE_SERVE", "INVENTORY"), card("ACE_SERVE", "INVENTORY")}),
         false, QStringLiteral("10 more Squad Tokens to your next pack.")},
        {"one token short", squad(49, {}), false, QStringLiteral("1 more Squad Token to your next pack.")},
        {"exactly the cost", squad(50, {}), true, std::nullopt},
        {"full hand", squad(80, {card("A", "INVENTORY"), card("B", "INVENTORY"), card("C", "ACTIVE")}), false,
         QStringLiteral("You hold 3 cards. Use one before opening another pack.")},
        {"over the cap names the cap",
         squad(80,
               {card("A", "INVENTORY"), card("B", "INVENTORY"), card("C", "ACTIVE"), card("D", "INVENTORY")}),
         false, QStringLiteral("You hold 3 cards. Use one before opening another pack.")},
        {"held setter's choice lifts the cap",
         squad(80, {card("A", "INVENTORY"), card("SETTERS_CHOICE", "INVENTORY"), card("C", "ACTIVE")}), true,
         std::nullopt},
        {"played setter's choice does not",
         squad(80, {card("A", "INVENTORY"), card("SETTERS_CHOICE", "ACTIVE"), card("C", "ACTIVE")}), false,
         QStringLiteral("You hold 3 cards. Use one before opening another pack.")},
        {"lower-case kind is another kind",
         squad(80, {card("A", "INVENTORY"), card("setters_choice", "INVENTORY"), card("C", "ACTIVE")}), false,
         QStringLiteral("You hold 3 cards. Use one before opening another pack.")},
        {"a balance far below zero", squad(std::numeric_limits<qint64>::min(), {}, 50), false,
         QStringLiteral("9223372036854775807 more Squad Tokens to your next pack.")},
        {"full hand and short: the hand speaks first",
         squad(10, {card("A", "INVENTORY"), card("B", "INVENTORY"), card("C", "INVENTORY")}), false,
         QStringLiteral("You hold 3 cards. Use one before opening another pack.")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.home.canOpenPack(), row.canOpen) << row.name;
        EXPECT_EQ(row.home.packHint(), row.hint) << row.name;
    }
    // A pending offer wins over everything, even a low balance and a full hand.
    for (SquadHome h : {squad(0, {card("A", "INVENTORY"), card("B", "INVENTORY"), card("C", "INVENTORY")}),
                        squad(500, {})}) {
        h.pendingPackOffer = offer;
        EXPECT_FALSE(h.canOpenPack());
        EXPECT_EQ(h.packHint(), QStringLiteral("Choose one card from your open pack first."));
    }
}

TEST(SquadHomeCards, ActiveCardLifelineAndBindingToTheNextTraining) {
    SquadHome h = squad(0, {card("LIBERO_LIFELINE", "ACTIVE", std::nullopt, "l1"),
                            card("ACE_SERVE", "EXPIRED", std::nullopt, "x"),
                            card("LIBERO_LIFELINE", "INVENTORY", std::nullopt, "l2"),
                            card("ACE_SERVE", "ACTIVE", std::nullopt, "a2")});
    // l1 comes first but is ACTIVE, so the lookup goes on to l2. activeCard, in contrast, takes l1
    // over a2 by list order.
    EXPECT_EQ(h.unplayedLifeline()->id, QStringLiteral("l2"));
    EXPECT_EQ(h.activeCard()->id, QStringLiteral("l1"));
    // An EXPIRED lifeline is returned as well, so a caller has to read the status to know what it
    // holds.
    EXPECT_EQ(squad(0, {card("LIBERO_LIFELINE", "EXPIRED")}).unplayedLifeline()->status,
              QStringLiteral("EXPIRED"));
    EXPECT_EQ(squad(0, {card("A", "INVENTORY")}).activeCard(), std::nullopt);

    // A card bound to an event is active just while that event is the next training. With no
    // binding, ACTIVE status is enough, even when there is no next training.
    const auto bound = card("ACE_SERVE", "ACTIVE", QStringLiteral("E1"));
    const auto unbound = card("ACE_SERVE", "ACTIVE");
    const auto held = card("ACE_SERVE", "INVENTORY");
    SquadHome atE1 = squad(0, {}), atE2 = squad(0, {}), without = squad(0, {});
    atE1.nextTraining = training("E1");
    atE2.nextTraining = training("E2");
    EXPECT_TRUE(bound.isActive(atE1));
    EXPECT_FALSE(bound.isActive(atE2));
    EXPECT_FALSE(bound.isActive(without));
    for (const SquadHome* any : {&atE1, &atE2, &without}) {
        EXPECT_TRUE(unbound.isActive(*any));
        EXPECT_FALSE(held.isActive(*any));
    }
}

// The lead is date minus lockAt, rounded to whole minutes and held at zero or above. 29 min 30 s
// gives 30 minutes, and 89 s gives 1. Whole hours are worded as hours, so 179 min 40 s rounds to
// 180 and reads "3 hours", while 90 stays in minutes. A lock after the start reads "0 minutes".
TEST(SquadHomeTraining, LockLeadRoundsHalvesAwayFromZero) {
    const struct {
        qint64 secondsBefore;
        const char* text;
    } rows[] = {
        {30 * 60, "30 minutes"},      {60 * 60, "1 hour"}, {90 * 60, "90 minutes"},
        {120 * 60, "2 hours"},        {60, "1 minute"},    {-30 * 60, "0 minutes"},
        {29 * 60 + 30, "30 minutes"}, {0, "0 minutes"},    {29, "0 minutes"},
        {-30, "0 minutes"},           {89, "1 minute"},    {179 * 60 + 40, "3 hours"},
    };
    for (const auto& row : rows) {
        auto t = training();
        t.lockAt = t.date.addSecs(-row.secondsBefore);
        EXPECT_EQ(t.lockLeadText(), QString::fromUtf8(row.text)) << row.secondsBefore;
    }
}

TEST(SquadHomeTraining, PartnersIncomingLinksAndTeammateOptions) {
    auto t = training();
    EXPECT_EQ(t.partnerName("a", std::nullopt), std::nullopt); // no links at all
    // Each link names the chooser, then the chosen: Ana chose Ben, Cleo chose herself, Dan chose
    // Vic. partnerName works from either end, so B finds Ana and A finds Ben.
    t.links = QList<SquadHome::ChemistryLink>{
        {"A", "Ana", "B", "Ben"}, {"C", "Cleo", "C", "Cleo"}, {"D", "Dan", "V", "Vic"}};
    EXPECT_EQ(t.partnerName("B", std::nullopt), QStringLiteral("Ana"));
    EXPECT_EQ(t.partnerName("A", std::nullopt), QStringLiteral("Ben"));
    // The second argument drops links made by that member, so with A excluded neither end of Ana's
    // link finds a partner.
    EXPECT_EQ(t.partnerName("A", QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(t.partnerName("B", QStringLiteral("A")), std::nullopt);
    // Links that chose the excluded member are not skipped.
    EXPECT_EQ(t.partnerName("D", QStringLiteral("V")), QStringLiteral("Vic"));

    // incomingLink looks at the chosen side: V finds Dan's link, while A finds none because A did
    // the choosing.
    EXPECT_EQ(t.incomingLink(std::nullopt), std::nullopt);
    EXPECT_EQ(t.incomingLink(QStringLiteral("C")), std::nullopt); // chose themselves
    EXPECT_EQ(t.incomingLink(QStringLiteral("V"))->userName, QStringLiteral("Dan"));
    EXPECT_EQ(t.incomingLink(QStringLiteral("A")), std::nullopt);

    // M and N did not answer going, G is a guest and V is the viewer, so they drop out. B, A and Z
    // remain in attendee order, Z without a link.
    const QList<Attendee> attendees{
        attendee("B", ResponseStatus::going),    attendee("M", ResponseStatus::maybe),
        attendee("N", ResponseStatus::notGoing), attendee("G", ResponseStatus::going, true),
        attendee("V", ResponseStatus::going),    attendee("A", ResponseStatus::going),
        attendee("Z", ResponseStatus::going),
    };
    const auto options = t.teammateOptions(attendees, QStringLiteral("V"));
    QStringList ids;
    for (const auto& option : options)
        ids << option.id();
    EXPECT_EQ(ids, QStringList({"B", "A", "Z"}));
    EXPECT_EQ(options[0].linkedWith, QStringLiteral("Ana"));
    EXPECT_EQ(options[1].linkedWith, QStringLiteral("Ben"));
    EXPECT_EQ(options[2].linkedWith, std::nullopt);
    EXPECT_EQ(t.teammateOptions(attendees, std::nullopt).size(), 4); // the viewer is only left out when named
}

// A tier's range ends one below the next entry's start, and the last entry is open: starts 1, 3
// and 5 give 1–2, 3–4 and 5+. The list is not sorted first, so 5 before 2 reads 5–1. Tokens are
// base times multiplier with the fraction cut off: 10 × 1.25 = 12.5 gives 12. An empty list gives
// an empty string, unlike absent tiers, which give no summary.
TEST(SquadAttendanceTiers, OneSentencePerTierInListOrder) {
    const QLocale english(QLocale::English);
    const struct {
        QList<SquadAttendanceTier> tiers;
        qint64 base;
        const char* summary;
    } rows[] = {
        {{{1, 1.0}, {3, 1.5}, {5, 2.0}},
         10,
         "1\u20132 consecutive trainings: 10 tokens (\u00d71). 3\u20134 consecutive trainings: 15 tokens "
         "(\u00d71.5). "
         "5+ consecutive trainings: 20 tokens (\u00d72)."},
        {{{4, 1.25}}, 10, "4+ consecutive trainings: 12 tokens (\u00d71.25)."},
        {{{5, 2.0}, {2, 1.5}},
         10,
         "5\u20131 consecutive trainings: 20 tokens (\u00d72). 2+ consecutive trainings: 15 tokens "
         "(\u00d71.5)."},
        {{{3, 1.0}, {3, 1.1}},
         7,
         "3\u20132 consecutive trainings: 7 tokens (\u00d71). 3+ consecutive trainings: 7 tokens "
         "(\u00d71.1)."},
        {{{1000, 1.5}}, 1999, "1000+ consecutive trainings: 2998 tokens (\u00d71.5)."},
        {{}, 10, ""},
    };
    for (const auto& row : rows) {
        SquadHome::Rules rules;
        rules.attendanceTokens = row.base;
        rules.attendanceTiers = row.tiers;
        EXPECT_EQ(rules.attendanceTierSummary(english), QString::fromUtf8(row.summary)) << row.summary;
    }
    SquadHome::Rules german;
    german.attendanceTokens = 10;
    german.attendanceTiers = QList<SquadAttendanceTier>{{2, 1.5}};
    // The locale changes the decimal mark; the words stay English.
    EXPECT_EQ(german.attendanceTierSummary(QLocale(QLocale::German)),
              QStringLiteral("2+ consecutive trainings: 15 tokens (\u00d71,5)."));
}

} // namespace

TEST(SquadHomePacks, StatusLineAndProgressFollowTheTilesRules) {
    struct Row {
        SquadHome home;
        const char* line;
    };
    SquadHome offer = squad(200, {});
    offer.pendingPackOffer = SquadHome::PackOffer{"o1", {}};
    SquadHome soon = squad(40, {});
    soon.rules.attendanceTokens = 10;
    SquadHome streak = squad(30, {});
    streak.rules.attendanceTokens = 10;
    // The last field is what the next training pays: 30 + 20 = 50 reaches the cost, where the base
    // of 10 would stop at 40.
    streak.attendance = SquadAttendance{3, 2, 2, 20};
    SquadHome far = squad(10, {});
    far.rules.attendanceTokens = 10;
    // A pending offer wins even with 200 tokens. Without attendance data the base award counts, so
    // 40 + 10 = 50 is ready after the next training. 10 + 10 = 20 is not, and the line then shows
    // the present gap, 50 - 10 = 40.
    const Row rows[] = {
        {squad(50, {}), "Ready to open"},
        {squad(60, {card("SETTERS_CHOICE", "INVENTORY")}), "Open two-choice pack"},
        {offer, "Choose your card"},
        {squad(80, {card("ACE_SERVE", "INVENTORY"), card("ACE_SERVE", "INVENTORY"), card("ACE_SERVE", "INVENTORY")}),
         "Hand full"},
        {soon, "Ready after the next training"},
        {streak, "Ready after the next training"},
        {far, "40 to go"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.home.packLine(), QString::fromUtf8(row.line)) << row.line;

    // Progress is balance over cost and is not capped at 1, so 120 / 50 gives 2.4. A cost of 0
    // gives the same 7.0 as a cost of 1 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(squad(120, {}, 50).packProgress(), 2.4);
    EXPECT_DOUBLE_EQ(squad(7, {}, 1).packProgress(), 7.0);
    EXPECT_DOUBLE_EQ(squad(7, {}, 0).packProgress(), 7.0);
}
