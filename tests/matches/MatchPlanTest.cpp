/*
 * Checks how a match plan is read from JSON and written back, how unknown or missing parts make it
 * fail, and how its lookups, player texts and player updates behave. Nearly all tests start from
 * one JSON template, filled in anew on each call, so a test can alter its decoded plan without
 * touching another's. Two coders are in play: the wire form writes whole seconds and the file form
 * keeps milliseconds, which decides what a round trip may be compared with.
 */
#include "matches/MatchPlan.h"
#include "matches/MatchPlanContracts.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;

namespace {

// A plan with every part present; `%SECTION%` and `%EMPHASIS%` are swapped per test.
const char* kPlan = R"({"id":"p","eventId":"e","teamId":"t","opponent":{"id":"o","name":"Falcons"},
 "matchNumber":%NUMBER%,"event":{"id":"e","title":"U18 vs Falcons","date":"2026-03-07T18:00:00Z"},
 "sections":[{"key":"%SECTION%","text":"  Serve short  ","revision":3,"updatedAt":"2026-03-01T10:00:00.500Z"},
             {"key":"setters","text":" \n ","revision":1,"updatedAt":"2026-03-01T10:00:00Z"}],
 "cards":[{"id":"c1","players":[{"id":"p15","jerseyNumber":15,"name":"Berg","position":"OUTSIDE"},
                                {"id":"p3","jerseyNumber":3,"position":"MIDDLE"}],
           "notes":"","block":"","attackDirections":[{"id":"a","from":{"x":0.1,"y":0.2},"to":{"x":0.9,"y":-0.0},
           "emphasis":"%EMPHASIS%"}],"revision":2,"updatedAt":"2026-03-01T10:00:00Z"}],
 "sharedAt":"2026-03-02T09:00:00Z","createdAt":"2026-03-01T09:00:00Z","updatedAt":"2026-03-02T09:00:00Z"})";

// The section and emphasis go between quotes that the template already has. The number goes in
// raw, so the caller supplies the quotes itself or passes null as a bare word.
QByteArray plan(const char* section = "general", const char* emphasis = "main",
                const char* number = "\"12\"") {
    return QByteArray(kPlan)
        .replace("%SECTION%", section)
        .replace("%EMPHASIS%", emphasis)
        .replace("%NUMBER%", number);
}

TEST(MatchPlanCoding, ReadsTheServerFormAndWritesBackAbsentNumbersAsNoKey) {
    const auto decoded = coding::decode<MatchPlan>(plan(), coding::wire());
    EXPECT_EQ(decoded.matchNumber, QStringLiteral("12"));
    // The first section's time ends in .500Z, which shows that reading the wire form keeps
    // fractions of a second even though writing it does not.
    EXPECT_EQ(decoded.sections[0].updatedAt.toMSecsSinceEpoch() % 1000, 500);
    const auto noNumber = coding::decode<MatchPlan>(plan("general", "main", "null"), coding::wire());
    EXPECT_EQ(noNumber.matchNumber, std::nullopt);
    EXPECT_FALSE(coding::encodeJson(noNumber, coding::wire()).toObject().contains("matchNumber"));
    // The cache's coder keeps every date to the millisecond; the wire form writes whole
    // seconds, so what it wrote reads back and writes again the same.
    EXPECT_TRUE(coding::decode<MatchPlan>(coding::encode(decoded, coding::file()), coding::file()) ==
                decoded);
    const QByteArray once = coding::encode(decoded, coding::wire());
    EXPECT_EQ(
        parsed(coding::encode(coding::decode<MatchPlan>(once, coding::wire()), coding::wire()).constData()),
        parsed(once.constData()));
}

TEST(MatchPlanCoding, UnknownKeysOfClosedSetsAndMissingListsFailTheWholePlan) {
    // An unknown section key and a wrongly cased emphasis both fail the whole plan, and the path
    // points at the exact element.
    EXPECT_EQ(decodeError<MatchPlan>(plan("notes").constData()).pathText(), "sections[0].key");
    EXPECT_EQ(decodeError<MatchPlan>(plan("general", "Main").constData()).pathText(),
              "cards[0].attackDirections[0].emphasis");
    for (const char* key : {"\"sections\"", "\"cards\""}) {
        QJsonObject object = parsed(plan().constData()).toObject();
        // The keys in the loop include their quote marks, so the first and last characters are cut
        // off before the member is removed.
        object.remove(QString::fromLatin1(key).mid(1).chopped(1));
        const auto error = decodeError<MatchPlan>(coding::serializeJson(object).constData());
        EXPECT_EQ(error.kind, Kind::KeyNotFound) << key;
    }
    // A null plan is accepted, and the error is about the missing canManage. Below, canManage
    // alone is enough.
    expectErrors<MatchPlanContracts::Read>({{R"({"plan":null})", Kind::KeyNotFound, "canManage"}});
    EXPECT_EQ(
        coding::decode<MatchPlanContracts::Read>(QByteArrayView(R"({"canManage":true})"), coding::wire())
            .plan,
        std::nullopt);
}

TEST(MatchPlanValues, SectionsCardsAndPlayerTexts) {
    auto p = coding::decode<MatchPlan>(plan(), coding::wire());
    EXPECT_EQ(p.section(MatchPlan::SectionKey::servers), std::nullopt);
    ASSERT_TRUE(p.section(MatchPlan::SectionKey::general));
    // The template's second section holds nothing but white space and is left out. The first keeps
    // its outer spaces, so blankness is tested without changing the text.
    ASSERT_EQ(p.filledSections().size(), 1);
    EXPECT_EQ(p.filledSections()[0].text, "  Serve short  ");
    // A card joins its players with a middle dot, where the editable summary of player inputs uses
    // a comma.
    EXPECT_EQ(p.card("c1")->playerSummary(), QStringLiteral("#15 Berg OH \u00b7 #3 MB"));
    EXPECT_EQ(p.card("C1"), std::nullopt);

    // A blank name is dropped, but any other name keeps its spaces. For -2, " Li " and "CUSTOM"
    // the parts are joined with single spaces, so two spaces stand on either side of "Li". A
    // position without a short code is shown as it is.
    const struct {
        qint64 number;
        std::optional<QString> name, position;
        const char* text;
    } rows[] = {
        {15, "Berg", "OUTSIDE", "#15 Berg OH"},
        {3, {}, "MIDDLE", "#3 MB"},
        {7, {}, {}, "#7"},
        {4, "   ", "Setter", "#4 Setter"},
        {-2, " Li ", "CUSTOM", "#-2  Li  CUSTOM"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ((MatchPlan::OpponentPlayer{"x", row.number, row.name, row.position}.displayText()),
                  row.text);
        EXPECT_EQ((MatchPlan::PlayerInput{row.number, row.name, row.position}.displayText()), row.text);
    }
    EXPECT_EQ(MatchPlan::sectionKey(u"serveTargets"), MatchPlan::SectionKey::serveTargets);
    EXPECT_EQ(MatchPlan::sectionKey(u"ServeTargets"), std::nullopt);
}

// Players are matched by identifier across all cards. "p15" stands on both cards and appears twice
// in the update, so the later entry wins with "New" and 16. The player "p3" is not in the update
// and keeps its values, and a plan without cards stays empty.
TEST(MatchPlanValues, ApplyPlayersSpreadsSavedPlayersOverEveryCard) {
    auto p = coding::decode<MatchPlan>(plan(), coding::wire());
    auto second = p.cards[0];
    second.id = "c2";
    second.players = {p.cards[0].players[0]};
    p.cards.append(second);
    p.applyPlayers({{"p15", 15, "Old", {}}, {"p15", 16, "New", "SETTER"}});
    for (const auto& card : p.cards) {
        EXPECT_EQ(card.players[0].name, QStringLiteral("New"));
        EXPECT_EQ(card.players[0].jerseyNumber, 16);
    }
    EXPECT_EQ(p.cards[0].players[1].position, QStringLiteral("MIDDLE"));
    MatchPlan empty;
    empty.applyPlayers({{"p", 1, {}, {}}});
    EXPECT_TRUE(empty.cards.isEmpty());
}

// 0.0 and -0.0 compare equal but differ in their bits. Equal points must have equal hashes, or a
// hashed container could hold the same point twice.
TEST(MatchPlanValues, PointsHashZeroAndNegativeZeroAlike) {
    EXPECT_EQ(qHash(MatchPlan::AttackDirection::Point{0.0, 0.5}),
              qHash(MatchPlan::AttackDirection::Point{-0.0, 0.5}));
}

} // namespace
