/*
 * Tests how a squad route is decoded from JSON, how its reachable tokens and activity titles are
 * worked out, and how the card slot's state is chosen. The route tests assemble their JSON from
 * small text builders, so a case spells out just the fields it is about. The slot test skips JSON:
 * it fills a home value by hand and passes the clock in, which makes the lock time exact. Most
 * cases sit in tables whose rows are independent of each other.
 */
#include "squad/SquadRoute.h"
#include "squad/SquadSlotState.h"

#include "base/CodingTestSupport.h"

#include <limits>

using Kind = coding::DecodeError::Kind;
using State = SquadRoute::Session::State;
using Slot = SquadSlotState::Kind;

namespace {

// Shared by the bodies that route() builds. The attendanceTokens value of 3 matters to the token
// sums below: it is what a session without expectedTokens counts for.
const char* kRouteRules = R"({"standardPackCost":50,"inventoryCap":3,"cardExpiryDays":14,"attendanceTokens":3,)"
                     R"("weeklyPairTokens":5,"weeklyTokenCap":40,"cardLockMinutes":60})";

// The arguments are pasted in as raw JSON. The extra text lands after the rules object, so it must
// begin with its own comma. It may also repeat a key: a second "rules" object is the one the
// decoder reads, which the missing inventoryCap case relies on.
QByteArray route(const QByteArray& sessions, const char* pair, const QByteArray& extra = {}) {
    return R"({"week":{"start":"2026-04-06T00:00:00Z","end":"2026-04-12T23:59:59Z"},"sessions":[)" +
           sessions + R"(],"pairBonus":)" + pair + R"(,"activity":[],"rules":)" + kRouteRules + extra + "}";
}

// Here too the extra fields follow the state directly and need a leading comma.
QByteArray session(const char* id, const char* state, const QByteArray& extra = {}) {
    return QByteArray(R"({"eventId":")") + id +
           R"(","title":"Training","date":"2026-04-08T18:00:00Z","state":")" + state + "\"" + extra + "}";
}

SquadRoute decodeRoute(const QByteArray& json) {
    return coding::decode<SquadRoute>(json, coding::wire());
}

TEST(SquadRouteCoding, StatesAreExactUpperCaseTextAndOptionalsStayAbsent) {
    // The first session has an explicit null for tokens and the body has no possibleTokens at all;
    // both must come out as nullopt, not as 0.
    const SquadRoute value =
        decodeRoute(route(session("e1", "WAITING", R"(,"multiplier":1.5,"tokens":null)") + "," +
                              session("e2", "MISSED", R"(,"streakProtected":true)"),
                          R"({"state":"EARNED","tokens":10})"));
    ASSERT_EQ(value.sessions.size(), 2);
    EXPECT_EQ(value.sessions[0].state, State::waiting);
    EXPECT_EQ(value.sessions[0].multiplier, 1.5);
    EXPECT_EQ(value.sessions[0].tokens, std::nullopt);
    EXPECT_EQ(value.sessions[1].streakProtected, std::optional<bool>(true));
    EXPECT_EQ(value.pairBonus.state, SquadRoute::PairBonus::State::earned);
    EXPECT_EQ(value.possibleTokens, std::nullopt);
    // Encoding and decoding again must give an equal value, so absent optionals have to survive
    // the trip as absent.
    EXPECT_EQ(decodeRoute(coding::encode(value, coding::wire())), value);

    // The byte arrays are temporaries that live until this whole call ends, which keeps the
    // constData() pointers valid while it runs. In the last case both week and the contents of
    // rules are missing, and week is the one reported.
    expectErrors<SquadRoute>({
        {route(session("e", "going"), R"({"state":"EARNED","tokens":1})").constData(), Kind::DataCorrupted,
         "sessions[0].state"},
        {route(session("e", "SKIPPED"), R"({"state":"EARNED","tokens":1})").constData(), Kind::DataCorrupted,
         "sessions[0].state"},
        {route({}, R"({"state":"possible","tokens":1})").constData(), Kind::DataCorrupted, "pairBonus.state"},
        {route({}, R"({"state":"POSSIBLE"})").constData(), Kind::KeyNotFound, "pairBonus.tokens"},
        {route({}, R"({"state":"POSSIBLE","tokens":1})", R"(,"rules":{"standardPackCost":1})").constData(),
         Kind::KeyNotFound, "rules.inventoryCap"},
        {R"({"sessions":[],"pairBonus":{"state":"EARNED","tokens":1},"activity":[],"rules":{}})",
         Kind::KeyNotFound, "week"},
    });
}

TEST(SquadRouteTokens, ServerFigureWinsElseComingTrainingsNotDeclinedPlusPossibleBonus) {
    // Counted are o1 with 5, o2 with the fallback of 3 and g2 with 3, since MAYBE is not a
    // refusal. The declined g is left out despite its 50, and so are the earned and waiting
    // sessions. That makes 11, or 21 with a possible bonus of 10.
    const QByteArray mixed = session("o1", "OPEN", R"(,"expectedTokens":5)") + "," + session("o2", "OPEN") +
                             "," + session("g", "GOING", R"(,"viewerRsvp":"NO","expectedTokens":50)") + "," +
                             session("e", "EARNED", R"(,"tokens":7,"expectedTokens":7)") + "," +
                             session("w", "WAITING", R"(,"expectedTokens":9)") + "," +
                             session("g2", "GOING", R"(,"viewerRsvp":"MAYBE")");
    // A possibleTokens of 0 is a real figure and wins over the sum, while null counts as absent
    // and gives the computed 21. The bonus is added in the POSSIBLE state, not when EARNED or
    // UNAVAILABLE. In the last two rows, adding 1 to the maximum or -10 to the minimum plus one
    // has to clamp.
    const struct {
        QByteArray json;
        qint64 reachable;
    } rows[] = {
        {route(mixed, R"({"state":"POSSIBLE","tokens":10})"), 5 + 3 + 3 + 10},
        {route(mixed, R"({"state":"EARNED","tokens":10})"), 5 + 3 + 3},
        {route(mixed, R"({"state":"POSSIBLE","tokens":10})", R"(,"possibleTokens":0)"), 0},
        {route(mixed, R"({"state":"POSSIBLE","tokens":10})", R"(,"possibleTokens":null)"), 21},
        {route({}, R"({"state":"UNAVAILABLE","tokens":10})"), 0},
        // Server figures at the ends of the range stay there instead of wrapping.
        {route(session("o", "OPEN", R"(,"expectedTokens":9223372036854775807)"),
               R"({"state":"POSSIBLE","tokens":1})"),
         std::numeric_limits<qint64>::max()},
        {route(session("o", "OPEN", R"(,"expectedTokens":-9223372036854775807)"),
               R"({"state":"POSSIBLE","tokens":-10})"),
         std::numeric_limits<qint64>::min()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(decodeRoute(row.json).reachableTokens(), row.reachable) << row.json.constData();
}

TEST(SquadRouteActivity, KnownCodesAndCapitalisedFallback) {
    // Known codes match in exact case, so "attendance" takes the fallback and becomes
    // "Attendance". The fallback turns each underscore into a space, capitalises each word and
    // lowers the rest; "A__B" therefore keeps two spaces.
    const struct {
        const char* source;
        const char* title;
    } rows[] = {
        {"STREAK", "Two trainings this week"},
        {"ATTENDANCE", "Training attended"},
        {"RALLY_ANSWER", "Rally answer agreed"},
        {"attendance", "Attendance"},
        {"REFUND", "Refund"},
        {"SEASON_END_BONUS", "Season End Bonus"},
        {"mIxEd_cAsE", "Mixed Case"},
        {"", ""},
        {"A__B", "A  B"},
    };
    for (const auto& row : rows) {
        SquadRoute::Activity activity;
        activity.source = QString::fromUtf8(row.source);
        EXPECT_EQ(activity.title(), QString::fromUtf8(row.title)) << row.source;
    }
}

// Cards differ by type, status and the event they are bound to; a nullopt event means an active
// card that is bound to no training.
SquadHome::Card routeCard(const char* type, const char* status, std::optional<QString> eventID = std::nullopt) {
    return {"c",     type,        "COMMON", status, QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC),
            eventID, std::nullopt};
}

// The rows pin down which rule wins when several apply. A missing training beats an active card,
// an active card for this training beats the lock, and a declined answer with a lifeline beats not
// being eligible.
TEST(SquadSlot, DecidedInOrder) {
    const QDateTime lockAt(QDate(2026, 4, 10), QTime(17, 0), Qt::UTC);
    // One minute on either side of the lock. The row that uses lockAt itself shows that the slot
    // is already locked at that very moment.
    const QDateTime before = lockAt.addSecs(-60), after = lockAt.addSecs(60);
    struct Row {
        const char* name;
        bool hasTraining;
        std::optional<QString> rsvp;
        bool eligible;
        QList<SquadHome::Card> cards;
        QDateTime now;
        // Either a plain kind, converted implicitly, or a card state that also holds the card type
        // and whether it is locked.
        SquadSlotState expected;
    };
    const Row rows[] = {
        {"no training, even with an active card",
         false,
         {},
         true,
         {routeCard("ACE_SERVE", "ACTIVE")},
         before,
         Slot::noTraining},
        {"lock time exactly now", true, {}, true, {}, lockAt, Slot::lockedEmpty},
        {"active card elsewhere, after lock",
         true,
         {},
         true,
         {routeCard("ACE_SERVE", "ACTIVE", QStringLiteral("E9"))},
         after,
         Slot::lockedEmpty},
        {"unbound active card after lock",
         true,
         {},
         false,
         {routeCard("ACE_SERVE", "ACTIVE")},
         after,
         SquadSlotState::card("ACE_SERVE", true)},
        {"bound active card before lock",
         true,
         {},
         false,
         {routeCard("DOUBLE_NEXT_GAIN", "INVENTORY"), routeCard("ACE_SERVE", "ACTIVE", QStringLiteral("E1"))},
         before,
         SquadSlotState::card("ACE_SERVE", false)},
        {"declined with a lifeline, not eligible",
         true,
         QStringLiteral("NO"),
         false,
         {routeCard("LIBERO_LIFELINE", "INVENTORY")},
         before,
         Slot::lifeline},
        {"declined without a lifeline, eligible",
         true,
         QStringLiteral("NO"),
         true,
         {routeCard("ACE_SERVE", "INVENTORY")},
         before,
         Slot::open},
        {"maybe with a lifeline, not eligible",
         true,
         QStringLiteral("MAYBE"),
         false,
         {routeCard("LIBERO_LIFELINE", "INVENTORY")},
         before,
         Slot::needsGoing},
        {"only setter's choice",
         true,
         QStringLiteral("YES"),
         true,
         {routeCard("SETTERS_CHOICE", "INVENTORY")},
         before,
         Slot::noCards},
        {"no cards at all", true, QStringLiteral("YES"), true, {}, before, Slot::noCards},
        {"an expired card still counts as another kind",
         true,
         QStringLiteral("YES"),
         true,
         {routeCard("SETTERS_CHOICE", "INVENTORY"), routeCard("ACE_SERVE", "EXPIRED")},
         before,
         Slot::open},
        {"not eligible, cards held",
         true,
         QStringLiteral("YES"),
         false,
         {routeCard("ACE_SERVE", "INVENTORY")},
         before,
         Slot::needsGoing},
    };
    for (const Row& row : rows) {
        SquadHome home;
        home.cards = row.cards;
        // Without a training, nextTraining stays unset and the row's rsvp and eligible values play
        // no part.
        if (row.hasTraining) {
            SquadHome::NextTraining training;
            // A card bound to E1 belongs to this training; the one bound to E9 does not and leaves
            // the slot empty.
            training.id = "E1";
            training.date = lockAt.addSecs(3600);
            training.lockAt = lockAt;
            training.viewerRsvp = row.rsvp;
            training.cardEligible = row.eligible;
            home.nextTraining = training;
        }
        const SquadSlotState state(home, row.now);
        EXPECT_TRUE(state == row.expected) << row.name << ": got " << int(state.kind);
    }
    // Equality has to cover the locked flag and the card type as well as the kind, otherwise the
    // card rows above would pass with the wrong card.
    EXPECT_FALSE(SquadSlotState::card("ACE_SERVE", true) == SquadSlotState::card("ACE_SERVE", false));
    EXPECT_FALSE(SquadSlotState::card("ACE_SERVE", true) == SquadSlotState::card("CHOOSE_TEAMMATE", true));
}

} // namespace
