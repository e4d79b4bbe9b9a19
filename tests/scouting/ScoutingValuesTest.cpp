/*
 * Checks the small value types and free functions of scouting on their own, with no session
 * involved: labels, codes, lineup rotation, zone text, implied winners, equality and hashing. Most
 * tests run a table or a list of cases through one function. Several of them pin down the
 * difference between an absent value and one that is merely zero or empty.
 */
#include "ScoutFixtures.h"
#include "scouting/ScoutTouch.h"

using namespace scoutfx;

// Only some pairs have a word of their own: perfect reads differently for serve, attack and block,
// and poor only for attack. The other rows show the general word.
TEST(ScoutingValues, QualityLabelsFollowTheSkill) {
    struct Row {
        ScoutQuality q;
        ScoutSkill k;
        const char* text;
    } rows[] = {
        {ScoutQuality::perfect, ScoutSkill::serve, "Ace"},
        {ScoutQuality::perfect, ScoutSkill::attack, "Kill"},
        {ScoutQuality::perfect, ScoutSkill::block, "Stuff block"},
        {ScoutQuality::perfect, ScoutSkill::dig, "Perfect"},
        {ScoutQuality::perfect, ScoutSkill::reception, "Perfect"},
        {ScoutQuality::poor, ScoutSkill::attack, "Blocked"},
        {ScoutQuality::poor, ScoutSkill::serve, "Poor"},
        {ScoutQuality::poor, ScoutSkill::block, "Poor"},
        {ScoutQuality::positive, ScoutSkill::block, "Positive"},
        {ScoutQuality::ok, ScoutSkill::set, "Ok"},
        {ScoutQuality::negative, ScoutSkill::freeball, "Negative"},
        {ScoutQuality::error, ScoutSkill::attack, "Error"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(label(r.q, r.k), QString::fromUtf8(r.text)) << r.text;
}

TEST(ScoutingValues, OnlySkillsThatTakeZonesAreServeAndAttack) {
    // Running over all the skills means that one added later is checked too, and fails here if it
    // takes zones.
    for (ScoutSkill k : allCases<ScoutSkill>())
        EXPECT_EQ(takesZones(k), k == ScoutSkill::serve || k == ScoutSkill::attack)
            << rawValue(k).toStdString();
}

TEST(ScoutingValues, CodesAreExactAndCaseSensitive) {
    EXPECT_EQ(rawValue(ScoutSkill::set), "E");
    EXPECT_EQ(fromRawValue<ScoutSkill>(u"A"), ScoutSkill::attack);
    EXPECT_EQ(fromRawValue<ScoutQuality>(u"/"), ScoutQuality::poor);
    // Each text is tried against both tables. A code has to match as a whole and in its case:
    // lower-case letters fail, and so does "#+", although each of its characters is a quality.
    for (const char* bad : {"s", "a", "e", "X", "?", "", "SS", "#+", "home"}) {
        EXPECT_FALSE(fromRawValue<ScoutSkill>(QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(fromRawValue<ScoutQuality>(QString::fromLatin1(bad))) << bad;
    }
    // Every code round-trips and the orders are the tables' orders.
    const auto skills = allCases<ScoutSkill>();
    QString codes;
    for (auto k : skills)
        codes += rawValue(k);
    EXPECT_EQ(codes, "SREABDF");
    QString qualities;
    for (auto q : allCases<ScoutQuality>())
        qualities += rawValue(q);
    EXPECT_EQ(qualities, "#+!-/=");
}

// The first slot moves to the end and the others go up by one, so 1 2 3 4 5 6 becomes 2 3 4 5 6 1.
// An empty lineup has no first slot to move and stays empty.
TEST(ScoutingValues, RotationMovesTheServerToTheBackAndSixRotationsReturn) {
    const ScoutLineup start = lineup({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(numbers(start.rotated()), (QList<qint64>{2, 3, 4, 5, 6, 1}));
    ScoutLineup l = start;
    for (int i = 0; i < 6; ++i)
        l = l.rotated();
    EXPECT_EQ(l, start);
    EXPECT_TRUE(ScoutLineup{}.rotated().slots_.isEmpty());
}

TEST(ScoutingValues, ZoneText) {
    EXPECT_EQ(ScoutTouch::zoneText(4, 5), QString::fromUtf8("4 → 5"));
    EXPECT_EQ(ScoutTouch::zoneText(4, std::nullopt), QString::fromUtf8("4 →"));
    EXPECT_EQ(ScoutTouch::zoneText(std::nullopt, 5), QString::fromUtf8("→ 5"));
    // Zero is a zone like any other number here; only nullopt leaves a side of the arrow blank.
    // The numbers are not limited to a range either, as -3 and 12 show.
    EXPECT_EQ(ScoutTouch::zoneText(0, std::nullopt), QString::fromUtf8("0 →"));
    EXPECT_EQ(ScoutTouch::zoneText(-3, 12), QString::fromUtf8("-3 → 12"));
    EXPECT_EQ(ScoutTouch::zoneText(std::nullopt, std::nullopt), std::nullopt);
}

// Absent and empty are unequal, so code that drops the last guess has to reset the field instead
// of leaving an empty list, or an otherwise equal touch will compare as changed.
TEST(ScoutingValues, AbsentAndEmptyGuessesDiffer) {
    ScoutTouch a;
    ScoutTouch b;
    b.guessed = QList<GuessedField>{};
    EXPECT_NE(a, b);
    ScoutTouchInput c;
    ScoutTouchInput d;
    d.guessed = QList<GuessedField>{};
    EXPECT_NE(c, d);
}

// A perfect touch wins the rally only for serve, attack and block, and an error gives it to the
// other side. A poor attack decides nothing, though its label reads "Blocked".
TEST(ScoutingValues, ImpliedWinner) {
    struct Row {
        ScoutSkill k;
        ScoutQuality q;
        std::optional<ScoutSide> winner; // for a home touch
    } rows[] = {
        {ScoutSkill::serve, ScoutQuality::perfect, H},     {ScoutSkill::attack, ScoutQuality::perfect, H},
        {ScoutSkill::block, ScoutQuality::perfect, H},     {ScoutSkill::reception, ScoutQuality::perfect, {}},
        {ScoutSkill::set, ScoutQuality::perfect, {}},      {ScoutSkill::dig, ScoutQuality::perfect, {}},
        {ScoutSkill::freeball, ScoutQuality::perfect, {}}, {ScoutSkill::dig, ScoutQuality::error, A},
        {ScoutSkill::serve, ScoutQuality::error, A},       {ScoutSkill::attack, ScoutQuality::poor, {}},
        {ScoutSkill::block, ScoutQuality::positive, {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ScoutTouch::impliedWinner(H, r.k, r.q), r.winner)
            << rawValue(r.k).toStdString() << rawValue(r.q).toStdString();
    EXPECT_EQ(ScoutTouch::impliedWinner(A, ScoutSkill::serve, ScoutQuality::error), H);
}

TEST(ScoutingValues, ErrorsCompareCaseAndPayload) {
    EXPECT_EQ(ScoutingError::unknownPlayer(7), ScoutingError::unknownPlayer(7));
    EXPECT_NE(ScoutingError::unknownPlayer(7), ScoutingError::unknownPlayer(8));
    EXPECT_NE(ScoutingError::unknownPlayer(7), ScoutingError::playerNotOnCourt(7));
}

TEST(ScoutingValues, PlayersHashBothFields) {
    // Only the repeated entry without an id folds, so 4 entries make 3. The same number with a
    // different id is another player.
    const QSet<ScoutPlayer> players{
        {7, std::nullopt}, {7, QStringLiteral("u7")}, {7, QString()}, {7, std::nullopt}};
    EXPECT_EQ(players.size(), 3);
    EXPECT_TRUE(players.contains(ScoutPlayer{7, QString()}));
    EXPECT_FALSE(players.contains(ScoutPlayer{8, std::nullopt}));
}
