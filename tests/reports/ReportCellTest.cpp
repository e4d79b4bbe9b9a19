// Report cells: the query, title and review filter each factory makes, the cell
// identity, and the touch list with its conversion into review results.
#include "reports/ReportCell.h"
#include "reports/ReportZones.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using namespace Report;

namespace {

// The id is the query written as name=value pairs joined by "&", without the title. It is plain
// text, not escaped: in "quality==" the value is "=", and in "except==" likewise.
QString queryOf(const Cell& cell) {
    return cell.id();
}

// "p7" goes into the query, while the number, "m7" and the name go into the review filter's
// player. The guest below has no number, and a skill cell for that person gets no filter.
const Cell::Person kAna{QStringLiteral("p7"), QStringLiteral("Ana"), 7, QStringLiteral("m7")};
const Cell::Person kGuest{QStringLiteral("g1"), QStringLiteral("Guest"), std::nullopt, std::nullopt};

} // namespace

TEST(ReportCells, FactoriesBuildQueryTitleAndFilter) {
    using Q = ScoutQuality;
    struct Row {
        const char* name;
        Cell cell;
        QString query;
        QString title;
        // Whether the cell can also be opened as a review filter. In these rows that holds for
        // skill cells without an excluded quality, for the team or for a person with a number.
        bool filter;
    };
    const QString dot = QStringLiteral(" \u00b7 ");
    // For side-outs the second argument outranks the rotation: true gives "rotation=all" and
    // "Team", while false without a rotation gives "rotation=none" and "Unassigned". For zones the
    // first flag chooses endZone over startZone, and the second asks for errors, which for attacks
    // means both "=" and "/".
    const std::vector<Row> rows{
        {"team skill", Cell::skill(ScoutSkill::attack, {}, {}, std::nullopt, "Kills"), "skill=A", "Team" + dot + "Kills",
         true},
        {"person with qualities", Cell::skill(ScoutSkill::serve, {Q::perfect}, {}, kAna, "Aces"),
         "skill=S&quality=#&player=p7", "Ana" + dot + "Aces", true},
        {"person without a number", Cell::skill(ScoutSkill::serve, {}, {}, kGuest, "Serves"), "skill=S&player=g1",
         "Guest" + dot + "Serves", false},
        {"excluded quality", Cell::skill(ScoutSkill::dig, {}, {Q::error}, std::nullopt, "Digs"), "skill=D&except==",
         "Team" + dot + "Digs", false},
        {"lost", Cell::lost(LostSource::opponentAce), "lost=opponentAce", "Points lost" + dot + "Opponent aces", false},
        {"side-out total", Cell::sideOut(std::nullopt, true, Cell::Phase::sideOut, "SO"), "rotation=all&phase=sideOut",
         "Team" + dot + "SO", false},
        {"side-out unassigned", Cell::sideOut(std::nullopt, false, Cell::Phase::served, "Srv"),
         "rotation=none&phase=served", "Unassigned" + dot + "Srv", false},
        {"side-out rotation", Cell::sideOut(1, false, Cell::Phase::breakPoint, "BP"), "rotation=1&phase=breakPoint",
         "Rotation 1" + dot + "BP", false},
        {"attack errors from zone 4", Cell::zone(ScoutSkill::attack, 4, false, true, std::nullopt),
         "skill=A&quality==&quality=/&startZone=4", "Team" + dot + "Attack errors from Zone 4", false},
        {"serves landing in zone 1", Cell::zone(ScoutSkill::serve, 1, true, false, kAna), "skill=S&player=p7&endZone=1",
         "Ana" + dot + "Serves landing in Zone 1", false},
        {"defense zone", Cell::defense(6, std::nullopt), "defenseZone=6", "Defense" + dot + "Zone 6", false},
        {"defense without zone", Cell::defense(std::nullopt, DefenseOutcome::notDug), "defenseZone=none&outcome=notDug",
         "Defense" + dot + "Without a Zone" + dot + "Not dug", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(queryOf(row.cell), row.query);
        EXPECT_EQ(row.cell.title, row.title);
        EXPECT_EQ(row.cell.filter.has_value(), row.filter);
    }
}

TEST(ReportCells, SkillFilterIsOneStepOfTheTeam) {
    const Cell team = Cell::skill(ScoutSkill::attack, {}, {}, std::nullopt, "Kills");
    ASSERT_TRUE(team.filter);
    EXPECT_EQ(team.filter->shows, ReviewFilter::Shows::touches);
    // Asserted, not just expected, because the lines below read the first step and there must be
    // one.
    ASSERT_EQ(team.filter->steps.size(), 1);
    EXPECT_EQ(team.filter->steps.first().team, ReviewFilter::Team::us);
    EXPECT_FALSE(team.filter->steps.first().player);
    EXPECT_EQ(team.filter->steps.first().skills, QList<ScoutSkill>{ScoutSkill::attack});
    EXPECT_TRUE(team.filter->steps.first().qualities.isEmpty());
    EXPECT_EQ(team.filter->id.size(), 36);
    // Converting to upper case must change nothing, so the id has to be written in capitals from
    // the start.
    EXPECT_EQ(team.filter->id, team.filter->id.toUpper());

    const Cell ana = Cell::skill(ScoutSkill::serve, {ScoutQuality::perfect}, {}, kAna, QString(100, u'x'));
    // The filter's name is cut to 80 characters but the cell's title is not: "Ana" is 3, the
    // separator 3 and the label 100, so the title has 106.
    EXPECT_EQ(ana.filter->name.size(), 80);
    EXPECT_EQ(ana.title.size(), 3 + 3 + 100);
    EXPECT_EQ(ana.filter->steps.first().player, (ReviewPlayer{7, QString("m7"), QString("Ana")}));
    EXPECT_EQ(ana.filter->steps.first().qualities, QList<ScoutQuality>{ScoutQuality::perfect});
}

TEST(ReportCells, IdentityIsQueryAndTitle) {
    Cell a;
    a.title = "A";
    // An item without a value still counts in the query and is written as "x=", with nothing after
    // the sign.
    a.query = {{"skill", QString("S")}, {"x", std::nullopt}};
    Cell b = a;
    b.title = "B";
    EXPECT_EQ(a.id(), "skill=S&x=");
    EXPECT_NE(a, b);
    // The hash leaves out the title although equality includes it. That is allowed: equal cells
    // must have equal hashes, but two different cells may share one and are then told apart by
    // comparison.
    EXPECT_EQ(qHash(a), qHash(b));
    b = a;
    // The filter has no part in equality, so a cell with a filter equals one without when query
    // and title match. Code that compares cells will not notice a change in the filter alone.
    b.filter = Cell::skill(ScoutSkill::serve, {}, {}, std::nullopt, "S").filter;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(Cell::skill(ScoutSkill::serve, {}, {}, std::nullopt, "S").countsTouches());
    EXPECT_FALSE(Cell::lost(LostSource::other).countsTouches());

    // Raw values have to match in full and in case: a trailing "s" or a capital first letter gives
    // no phase instead of a near match.
    EXPECT_FALSE(phaseFromRawValue(u"breakPoints"));
    EXPECT_FALSE(phaseFromRawValue(u"SideOut"));
    EXPECT_EQ(phaseFromRawValue(u"firstBallSideOut"), Cell::Phase::firstBallSideOut);
    EXPECT_FALSE(defenseOutcomeFromRawValue(u"Dug"));
    EXPECT_EQ(defenseOutcomeFromRawValue(u"noDig"), DefenseOutcome::noDig);
}

TEST(ReportTouchLists, DecodeStrictlyAndBecomeReviewResults) {
    // The player number is null and the touch's other optional parts are missing. Both forms must
    // come out as absent in the review touch compared below.
    QJsonObject touch{{"ours", true}, {"skill", "A"}, {"playerNumber", QJsonValue::Null}};
    QJsonObject result{{"key", "s1:1:4"},   {"scoutKind", "scout"},   {"scoutId", "s1"},
                       {"eventId", "e1"},   {"matchTitle", "Home"},   {"matchDate", "2026-10-01T18:00:00Z"},
                       {"setNumber", 1},    {"rallyNumber", 4},       {"touches", QJsonArray{touch}},
                       {"matched", QJsonArray{}}, {"score", QJsonValue::Null}};
    QJsonObject list{{"scope", "match"}, {"canCreateReview", true}, {"reviewScoutIds", QJsonArray{"s1"}},
                     {"draftMatches", 0}, {"results", QJsonArray{result}}};
    const auto decode = [](const QJsonObject& o) {
        return coding::decode<TouchList>(QJsonDocument(o).toJson(), coding::wire());
    };
    const TouchList decoded = decode(list);
    EXPECT_FALSE(decoded.setNumber);
    const ReviewResult review = decoded.results.first().reviewResult();
    EXPECT_EQ(review.scoutID, "s1");
    EXPECT_EQ(review.eventID, "e1");
    EXPECT_EQ(review.matchDate, QDateTime(QDate(2026, 10, 1), QTime(18, 0), Qt::UTC));
    EXPECT_TRUE(review.matched.isEmpty());
    EXPECT_FALSE(review.score);
    // The record has no "won" key, while its "score" is null. Neither may turn into a default such
    // as false or zero.
    EXPECT_FALSE(review.won);
    ASSERT_EQ(review.touches.size(), 1);
    EXPECT_EQ(review.touches.first(), (ReviewTouch{true, std::nullopt, ScoutSkill::attack, std::nullopt, std::nullopt}));

    // The count is required even though its value here is 0; leaving it out is an error and is not
    // read as zero.
    QJsonObject noDrafts = list;
    noDrafts.remove("draftMatches");
    EXPECT_THROW(decode(noDrafts), coding::DecodeError);
    QJsonObject skillless = list;
    QJsonObject badResult = result;
    // JSON objects are copied by value, so the damaged touch has to be put into the result and
    // that result into the list again. One touch without a skill then fails the whole list.
    badResult.insert("touches", QJsonArray{QJsonObject{{"ours", true}}});
    skillless.insert("results", QJsonArray{badResult});
    EXPECT_THROW(decode(skillless), coding::DecodeError);
}

TEST(ReviewDocument, FilterDefaultsAndAlwaysWrittenKeys) {
    const auto filter = coding::decode<ReviewFilter>(
        R"({"id":"f","name":"n","shows":"rallies","steps":[{"team":"us","skills":[],"qualities":[],"player":null}],"outcome":null})",
        coding::wire());
    // A null outcome falls back to "any", but an unknown word such as "win" is refused further
    // down. The default covers a missing choice, not a wrong one.
    EXPECT_EQ(filter.outcome, ReviewFilter::Outcome::any);
    const QJsonObject written = QJsonDocument::fromJson(coding::encode(filter, coding::wire())).object();
    // The text read above has five keys and the written form eight, so keys that were not given
    // are written too. Inside a step it is the other way round: an absent player is left out.
    EXPECT_EQ(written.keys().size(), 8);
    EXPECT_FALSE(written.value("steps").toArray().first().toObject().contains("player"));
    EXPECT_THROW(coding::decode<ReviewFilter>(R"({"id":"f","name":"n","shows":"rallies","steps":[],"outcome":"win"})",
                                              coding::wire()),
                 coding::DecodeError);
}
