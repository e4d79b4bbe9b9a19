/*
 * Checks the typed text form of opponent players, the JSON bodies that go out and come back for
 * match plans, the zone totals of scouting evidence and the geometry of attack arrows. Most tests
 * hold a table of inputs with their expected results and compare whole values, so a wrong field or
 * order fails its row. Small builders make the players and card inputs that several tests share.
 * Expected JSON is parsed before it is compared, so key order and spacing play no part. The tests
 * share no changing state and can run in any order.
 */
#include "matches/MatchPlan.h"
#include "matches/MatchPlanContracts.h"

#include "base/CodingTestSupport.h"

#include <limits>

using Kind = coding::DecodeError::Kind;
using Input = MatchPlan::PlayerInput;

namespace {

// A name or position left out stays std::nullopt, which does not compare equal to an empty string.
// player(7) therefore stands for an entry that was a bare number.
Input player(qint64 number, std::optional<QString> name = {}, std::optional<QString> position = {}) {
    return Input{number, std::move(name), std::move(position)};
}

// Parsing is all or nothing. "#15 Berg, Anna" gives std::nullopt because the entry after the comma
// has no number, and Berg is not returned either. Text with no entries at all, such as ",,;", is a
// success with an empty list, so callers must tell the two results apart.
TEST(OpponentPlayerText, ParsesTypedPlayersOrRejectsTheWholeText) {
    const QString lf = QStringLiteral("\n");
    // A CR LF pair does not end an entry the way a lone LF does. It counts as white space inside
    // the name, which is why "#7 Anna", CR LF, "#8 Bea" becomes the single player 7 named "Anna #8
    // Bea".
    const QString crlf = QStringLiteral("\r\n");
    // An entry is a number with at most one '#' directly before it, then words. "07" reads as 7
    // and "-0" as 0, while 100 and -1 are refused. The last word becomes the position if it is a
    // known word or short code in either case, and the rest is the name: "#7 OH MB" gives the name
    // "OH" and MIDDLE, but "#7 OH Anna" has no position because "OH" is not last. Runs of white
    // space, the no-break space included, shrink to one space.
    const struct {
        QString text;
        std::optional<QList<Input>> expected;
    } rows[] = {
        {"#15 Berg OH, #3 MB", QList{player(15, "Berg", "OUTSIDE"), player(3, {}, "MIDDLE")}},
        {"15 berg oh; 3 mb" + lf + "7", QList{player(15, "berg", "OUTSIDE"), player(3, {}, "MIDDLE"), player(7)}},
        {"", QList<Input>{}},
        {"   ", QList<Input>{}},
        {",,;", QList<Input>{}},
        {"#15 Berg AA", QList{player(15, "Berg AA")}},
        {"#7 Anna Maria  Berg   setter", QList{player(7, "Anna Maria Berg", "SETTER")}},
        {"#7 Outside", QList{player(7, {}, "OUTSIDE")}},
        {"#7 L", QList{player(7, {}, "LIBERO")}},
        {"#7 OH Anna", QList{player(7, "OH Anna")}},
        {"#7 OH MB", QList{player(7, "OH", "MIDDLE")}},
        {"+7 Berg", QList{player(7, "Berg")}},
        {"07", QList{player(7)}},
        {"00", QList{player(0)}},
        {"-0", QList{player(0)}},
        {"#7\u00a0Anna", QList{player(7, "Anna")}},
        {"100 Berg", std::nullopt},
        {"#-1", std::nullopt},
        {"##7", std::nullopt},
        {"# 7 Berg", std::nullopt},
        {"Berg 7", std::nullopt},
        {"7Berg", std::nullopt},
        {"1.5", std::nullopt},
        {"\u0667", std::nullopt}, // a digit, but not an ASCII one
        {"#15 Berg, Anna", std::nullopt},
        {"#7 Anna, #7 Bea", QList{player(7, "Anna"), player(7, "Bea")}},
        {"#7 Anna" + crlf + "#8 Bea", QList{player(7, "Anna #8 Bea")}},
        // A comma carrying a combining mark is one character and no separator.
        {"#7 Anna,\u0301 Bea", QList{player(7, "Anna,\u0301 Bea")}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Input::parse(row.text), row.expected) << row.text.toStdString();

    // Builds "#0,#1," and so on up to "#20,". The comma at the end opens an empty entry that is
    // skipped, so the result has 21 players and is not refused.
    QString many;
    for (int i = 0; i < 21; ++i)
        many += QStringLiteral("#%1,").arg(i);
    EXPECT_EQ(Input::parse(many)->size(), 21);
}

// Summary and parse are inverses for ordinary players: OUTSIDE is written as "OH" and read back as
// OUTSIDE. The cases at the end show where the round trip changes a value, because the text cannot
// say whether a last word belonged to the name.
TEST(OpponentPlayerText, SummaryReadsBackIntoThePlayers) {
    EXPECT_EQ(Input::summary({}), QString());
    const QList<Input> players{player(15, "Berg", "OUTSIDE"), player(3, {}, "MIDDLE")};
    EXPECT_EQ(Input::summary(players), "#15 Berg OH, #3 MB");
    EXPECT_EQ(Input::parse(Input::summary(players)), players);
    // The exceptions: a name ending in a position word, a code in another case.
    EXPECT_EQ(Input::parse(Input::summary({player(7, "Anna L")})), QList{player(7, "Anna", "LIBERO")});
    // "Setter" does not match the stored code exactly, so it is written out as it stands. Reading
    // ignores case and yields SETTER, so the value comes back changed.
    EXPECT_EQ(Input::summary({player(4, {}, "Setter")}), "#4 Setter");
    EXPECT_EQ(Input::parse(Input::summary({player(4, {}, "Setter")})), QList{player(4, {}, "SETTER")});
}

// Everything but the label is fixed. The spaces around " Berg " are deliberate test data: a
// player's name must reach the JSON untouched, although the label is trimmed.
MatchPlan::CardInput input(std::optional<QString> label) {
    MatchPlan::CardInput in;
    in.label = std::move(label);
    in.players = {player(7), player(9, " Berg ", "OUTSIDE")};
    in.notes = "n";
    in.block = "b";
    in.attackDirections = {{"a1", {0.1, 0.2}, {0.3, 0.4}, MatchPlan::AttackDirection::Emphasis::secondary}};
    return in;
}

// A card input encoded by itself leaves out the keys of an absent name or position. The same input
// inside a CardSave writes them as null and puts baseRevision beside the card's own keys, not in a
// nested object.
TEST(MatchPlanBodies, CardInputInBothPlayerForms) {
    const char* arrows = R"([{"id":"a1","from":{"x":0.1,"y":0.2},"to":{"x":0.3,"y":0.4},"emphasis":"secondary"}])";
    // The label is trimmed when written, and a blank one becomes null. The key is present in all
    // three cases.
    const struct {
        std::optional<QString> label;
        const char* written;
    } labels[] = {{std::nullopt, "null"}, {"  \n ", "null"}, {" MB \n", "\"MB\""}};
    for (const auto& row : labels) {
        const QByteArray plain = QByteArray(R"({"label":)") + row.written +
                                 R"(,"players":[{"jerseyNumber":7},{"jerseyNumber":9,"name":" Berg ","position":"OUTSIDE"}],)"
                                 R"("notes":"n","block":"b","attackDirections":)" +
                                 arrows + "}";
        EXPECT_EQ(parsed(coding::encode(input(row.label), coding::wire()).constData()), parsed(plain.constData()));
        const QByteArray complete = QByteArray(R"({"label":)") + row.written +
                                    R"(,"players":[{"jerseyNumber":7,"name":null,"position":null},)"
                                    R"({"jerseyNumber":9,"name":" Berg ","position":"OUTSIDE"}],)"
                                    R"("notes":"n","block":"b","attackDirections":)" +
                                    arrows + R"(,"baseRevision":4})";
        const MatchPlanContracts::CardSave save{input(row.label), 4};
        EXPECT_EQ(parsed(coding::encode(save, coding::wire()).constData()), parsed(complete.constData()));
        // The development backend reads the save back.
        const auto read = coding::decode<MatchPlanContracts::CardSave>(complete, coding::wire());
        EXPECT_EQ(read.baseRevision, 4);
        // The players are compared here and not the whole input, since the label does not survive
        // unchanged: " MB \n" was written as "MB".
        EXPECT_EQ(read.input.players, input(row.label).players);
    }
}

// The card's player has the identifier "p1", for which a player input has no field. Arrows are
// taken over whole, with their own identifiers, and a card without a label gives an input without
// one.
TEST(MatchPlanBodies, CardInputFromACardDropsPlayerIdentifiers) {
    MatchPlan::Card card;
    card.id = "c";
    card.players = {{"p1", 15, "Berg", "OUTSIDE"}};
    card.notes = "n";
    card.attackDirections = {{"a", {0, 0}, {1, 1}, MatchPlan::AttackDirection::Emphasis::main}};
    const auto in = MatchPlan::CardInput::fromCard(card);
    EXPECT_EQ(in.label, std::nullopt);
    EXPECT_EQ(in.players, QList{player(15, "Berg", "OUTSIDE")});
    EXPECT_EQ(in.attackDirections, card.attackDirections);
}

// An absent or blank number is sent as an explicit null, where encoding a whole MatchPlan drops
// the key. A number with content keeps its spaces, so " 12 " is not trimmed as a card label would
// be.
TEST(MatchPlanBodies, HeaderAlwaysCarriesTheNumber) {
    const struct {
        std::optional<QString> number;
        const char* json;
    } rows[] = {{std::nullopt, R"({"matchNumber":null})"},
                {"", R"({"matchNumber":null})"},
                {" \n ", R"({"matchNumber":null})"},
                {" 12 ", R"({"matchNumber":" 12 "})"}};
    for (const auto& row : rows)
        EXPECT_EQ(parsed(coding::encode(MatchPlanContracts::Header{row.number}, coding::wire()).constData()),
                  parsed(row.json));
}

TEST(MatchPlanBodies, RepliesWithoutTheMeantimeEditorAndRefusals) {
    const char* section = R"({"key":"general","text":"","revision":2,"updatedAt":"2026-03-01T10:00:00Z"})";
    const auto saved = coding::decode<MatchPlanContracts::SectionSaved>(
        QByteArray(R"({"section":)") + section + "}", coding::wire());
    EXPECT_EQ(saved.changedInMeantimeBy, std::nullopt);
    // The error kind separates a missing key (KeyNotFound) from a key whose value is null
    // (ValueNotFound). Both fail here, since neither field has a default.
    expectErrors<MatchPlanContracts::Deleted>({{R"({})", Kind::KeyNotFound, "deleted"}});
    expectErrors<MatchPlanContracts::Cards>({{R"({"cards":null})", Kind::ValueNotFound, "cards"}});
    EXPECT_TRUE(coding::decode<MatchPlanContracts::Cards>(QByteArrayView(R"({"cards":[]})"), coding::wire())
                    .cards.isEmpty());
    EXPECT_EQ(coding::decode<MatchPlanContracts::Suggestion>(QByteArrayView("{}"), coding::wire()).suggestion,
              std::nullopt);
}

TEST(ScoutEvidence, RoutesTotalByEndZoneAndStrictKeys) {
    const char* evidence = R"({"opponent":{"id":"o","name":"Falcons"},"matches":[],"unreadableScouts":0,
      "players":[{"jerseyNumber":9,"matches":2,"attacks":6,"kills":3,"attackErrors":1,"serves":4,"aces":1,
      "serveErrors":0,"receptions":5,"positiveReceptions":3,"attackRoutes":[
      {"startZone":4,"endZone":1,"count":2},{"startZone":null,"endZone":1,"count":3},
      {"startZone":2,"endZone":6,"count":1}]}]})";
    const auto decoded = coding::decode<MatchPlanContracts::ScoutEvidence>(QByteArrayView(evidence), coding::wire());
    const auto totals = decoded.players[0].attacksByEndZone();
    // Routes are added up by where they end, whatever their start. Zone 1 gets 2 from zone 4 and 3
    // from the route with no start, which makes 5, and zone 6 gets 1.
    EXPECT_EQ(totals, (std::map<qint64, qint64>{{1, 5}, {6, 1}}));
    EXPECT_EQ(decoded.players[0].attackRoutes[1].startZone, std::nullopt);
    EXPECT_FALSE(coding::encodeJson(decoded.players[0].attackRoutes[1], coding::wire()).toObject().contains("startZone"));
    // A missing start zone must stay distinct from zone 0, or unknown starts would pass for a real
    // value.
    EXPECT_NE(decoded.players[0].attackRoutes[1], (MatchPlanContracts::ScoutEvidence::Route{0, 1, 3}));

    MatchPlanContracts::ScoutEvidence::Player huge;
    // Adding 5 to the largest qint64 would overflow, which is undefined behaviour for signed
    // integers. The total must stop at the maximum instead.
    huge.attackRoutes = {{{}, 1, std::numeric_limits<qint64>::max()}, {{}, 1, 5}};
    EXPECT_EQ(huge.attacksByEndZone().at(1), std::numeric_limits<qint64>::max());

    // A missing list of routes is an error and not an empty list, and the path names the player's
    // index so that the faulty entry can be found.
    expectErrors<MatchPlanContracts::ScoutEvidence>(
        {{R"({"opponent":{"id":"o","name":"F"},"matches":[],"players":[]})", Kind::KeyNotFound, "unreadableScouts"},
         {R"({"opponent":{"id":"o","name":"F"},"matches":[],"unreadableScouts":0,"players":[{"jerseyNumber":9,
           "matches":2,"attacks":6,"kills":3,"attackErrors":1,"serves":4,"aces":1,"serveErrors":0,"receptions":5,
           "positiveReceptions":3}]})",
          Kind::KeyNotFound, "players[0].attackRoutes"}});
}

} // namespace

namespace {

using Arrow = MatchPlan::AttackDirection;

TEST(AttackGeometry, CourtMappingDistanceAndShifts) {
    // For a side of 100 the court covers x from 6 to 94 and y from 4 to 92. Stored points run from
    // 0 to 1 over that area, so (1, 1) lands on its far corner.
    EXPECT_EQ(Arrow::courtRect(100), QRectF(6, 4, 88, 88));
    EXPECT_EQ(Arrow::viewPoint({1, 1}, 100), QPointF(94, 92));

    const Arrow arrow{"a", {0, 0}, {1, 0}, Arrow::Emphasis::main};
    // The arrow runs along the top edge from (6, 4) to (94, 4). Distance is taken to the segment,
    // not to the endless line: (0, 4) is 6 from the start, and (100, 12) is 6 across and 8 down
    // from the tip, which makes 10.
    const struct {
        QPointF point;
        double distance;
    } rows[] = {{{50, 4}, 0}, {{50, 14}, 10}, {{0, 4}, 6}, {{94, 0}, 4}, {{100, 12}, 10}};
    for (const auto& row : rows)
        EXPECT_NEAR(arrow.distance(row.point, 100), row.distance, 1e-9);
    // A zero-length arrow measures to its one point.
    const Arrow dot{"d", {0.5, 0.5}, {0.5, 0.5}, Arrow::Emphasis::secondary};
    // The middle of the court maps to (50, 48), so the point (50, 51) lies 3 away.
    EXPECT_NEAR(dot.distance(QPointF(50, 51), 100), 3, 1e-9);

    // A shift is cut back so that both ends stay within 0 to 1 and the arrow keeps its shape. In
    // the first row x can go down by just 0.1 and y up by 0.1, and both ends move by that much.
    // The third row shows the rounding: 0.30049 comes out as 0.3 and 0.1996 as 0.2. An arrow
    // spanning the whole court cannot move.
    const struct {
        Arrow::Point from, to;
        double dx, dy;
        Arrow::Point wantFrom, wantTo;
    } shifts[] = {
        {{0.1, 0.5}, {0.3, 0.9}, -0.2, 0.3, {0.0, 0.6}, {0.2, 1.0}},
        {{0.123, 0.456}, {0.789, 0.012}, 0, 0, {0.123, 0.456}, {0.789, 0.012}},
        {{0.2, 0.2}, {0.4, 0.4}, 0.10049, -0.0004, {0.3, 0.2}, {0.5, 0.4}},
        {{0.0, 1.0}, {1.0, 0.0}, 0.5, -0.5, {0.0, 1.0}, {1.0, 0.0}},
    };
    for (const auto& row : shifts) {
        const Arrow moved = Arrow{"m", row.from, row.to, Arrow::Emphasis::secondary}.moved(row.dx, row.dy);
        EXPECT_EQ(moved.from, row.wantFrom);
        EXPECT_EQ(moved.to, row.wantTo);
        EXPECT_EQ(moved.id, "m");
        EXPECT_EQ(moved.emphasis, Arrow::Emphasis::secondary);
    }
}

} // namespace
