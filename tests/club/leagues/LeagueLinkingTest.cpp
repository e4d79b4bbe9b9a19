/*
 * Checks the JSON of league linking in both directions, then how leagues compare. Replies are
 * decoded with and without their optional keys, and broken ones must fail with the right kind and
 * path. Requests are encoded and compared with parsed JSON as a whole, so a key too many fails as
 * well.
 */
#include "club/leagues/LeagueLinking.h"

#include "base/CodingTestSupport.h"

#include <QSet>

using Kind = coding::DecodeError::Kind;
using namespace LeagueLinking;

namespace {

TEST(LeagueLinkingCoding, CatalogueSeasonAndOptionalNamesMayBeAbsent) {
    // A missing season and a null one must both decode to nullopt.
    for (const char* json : {R"({"leagues":[]})", R"({"season":null,"leagues":[]})"}) {
        const auto catalogue = coding::decode<Leagues>(QByteArrayView(json), coding::wire());
        EXPECT_EQ(catalogue.season, std::nullopt) << json;
        EXPECT_TRUE(catalogue.leagues.isEmpty());
    }
    const auto catalogue = coding::decode<Leagues>(
        QByteArrayView(R"({"season":{"uuid":"s","name":"2026/27"},"leagues":[)"
                       R"({"uuid":"L1","name":"Regionalliga","shortName":null,"association":null},)"
                       R"({"uuid":"L2","name":"Oberliga","shortName":"OL","association":"NWVV"}]})"),
        coding::wire());
    ASSERT_EQ(catalogue.leagues.size(), 2);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(catalogue.season, (Season{"s", "2026/27"}));
    EXPECT_EQ(catalogue.leagues[0], (League{"L1", "Regionalliga", std::nullopt, std::nullopt}));
    EXPECT_EQ(catalogue.leagues[1].association, QStringLiteral("NWVV"));
    EXPECT_TRUE(coding::decode<Teams>(QByteArrayView(R"({"teams":[]})"), coding::wire()).teams.isEmpty());

    expectErrors<Leagues>({
        {R"({"season":null})", Kind::KeyNotFound, "leagues"},
        {R"({"leagues":[{"uuid":"L"}]})", Kind::KeyNotFound, "leagues[0].name"},
        {R"({"season":{"uuid":"s"},"leagues":[]})", Kind::KeyNotFound, "season.name"},
    });
    // The key is there but null, which is reported as ValueNotFound; a key left out gives
    // KeyNotFound, as above.
    expectErrors<Teams>({{R"({"teams":[{"uuid":"t","name":null}]})", Kind::ValueNotFound, "teams[0].name"}});
}

TEST(LeagueLinkingRequest, SeasonNameLeftOutWhenAbsentZerosSent) {
    const Request withSeason{"L1", "Regionalliga", QStringLiteral("2026/27"), "own", 1, 2, 3};
    EXPECT_EQ(coding::encodeJson(withSeason, coding::wire()),
              parsed(R"({"leagueUuid":"L1","leagueName":"Regionalliga","seasonName":"2026/27",)"
                     R"("samsTeamUuid":"own","promotionPlaces":1,"playoffPlaces":2,"relegationPlaces":3})"));
    // An absent season drops its key altogether, while the three zeros must still be sent as
    // numbers.
    const Request noZones{"L1", "Regionalliga", std::nullopt, "own", 0, 0, 0};
    EXPECT_EQ(coding::encodeJson(noZones, coding::wire()),
              parsed(R"({"leagueUuid":"L1","leagueName":"Regionalliga","samsTeamUuid":"own",)"
                     R"("promotionPlaces":0,"playoffPlaces":0,"relegationPlaces":0})"));
}

TEST(LeagueLinkingEquality, LeaguesCompareAndHashOverEveryField) {
    const League a{"L1", "Regionalliga", std::nullopt, std::nullopt};
    const League renamed{"L1", "Regionalliga Nord", std::nullopt, std::nullopt};
    // An empty optional and one holding an empty string are different values, so this league is
    // not equal to a.
    const League emptyShort{"L1", "Regionalliga", QString(), std::nullopt};
    EXPECT_FALSE(a == renamed);
    EXPECT_EQ(a.id(), renamed.id());
    // Four go in and three stay, as only the repeated a is dropped. Comparing by id() alone would
    // leave one, since all of them share L1.
    EXPECT_EQ((QSet<League>{a, renamed, emptyShort, a}).size(), 3);
}

} // namespace
