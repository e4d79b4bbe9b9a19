// The position badge of a report row. A match's rows show the position each player
// played in that match as its scout has it: whoever came in as the libero is the libero,
// and nobody else is; the others' positions are the scout's roster's, never the team's of
// today. A season's rows show the team's positions.
#include "DevBackendFixture.h"
#include "PublishedDocument.h"
#include "reports/ReportStore.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;
using namespace Report;

TEST(ReportPositions, AMatchsRowsShowThePositionsOfThatMatch) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const devbackend::DemoTeam& team = backend.world().teams.first();
    const QStringList matches = devbackendtest::startedMatchesOf(backend.world().events, team.id, backend.now());
    ASSERT_GE(matches.size(), 3);
    const QString match = matches[1];

    // Seven players with numbers, those of rows 1 to 3 with a position in the team.
    QList<const TeamMember*> players;
    for (const TeamMember& member : team.members)
        if (member.jerseyNumber && member.role == u"PLAYER" && players.size() < 7 &&
            (players.size() >= 3 || member.position) &&
            std::none_of(players.cbegin(), players.cend(),
                         [&](const TeamMember* p) { return p->jerseyNumber == member.jerseyNumber; }))
            players.append(&member);
    ASSERT_EQ(players.size(), 7);

    // Who is who in the scout: the position its roster gives (none: the scout's roster has
    // none), whether they came in as the libero, and the badge their row shows in the match.
    struct Row {
        const char* name;
        int player;
        std::optional<QString> scoutsPosition;
        bool cameInAsLibero;
        std::optional<QString> matchBadge;
    } rows[] = {
        {"the libero in the scout's roster, while another played libero", 0, QStringLiteral("LIBERO"), false,
         std::nullopt},
        {"in the scout's roster without a position", 1, std::nullopt, false, std::nullopt},
        {"came in as the libero, a setter in the scout's roster", 6, QStringLiteral("SETTER"), true,
         QStringLiteral("LIBERO")},
        {"an opposite in the scout's roster", 2, QStringLiteral("OPPOSITE"), false, QStringLiteral("OPPOSITE")},
    };

    ScoutRecord record;
    record.homeName = team.name;
    record.awayName = QStringLiteral("Valley Blockers");
    record.rules = SetRules::standard();
    ScoutLineup home;
    for (int i = 0; i < 7; ++i) {
        const ScoutPlayer player{*players[i]->jerseyNumber, players[i]->userId};
        std::optional<QString> position = QStringLiteral("OUTSIDE");
        for (const Row& row : rows)
            if (row.player == i)
                position = row.scoutsPosition;
        record.roster.append({player, players[i]->user.name, std::nullopt, position});
        if (i < 6)
            home.slots_.append(player);
    }
    ScoutLineup away;
    for (qint64 n = 11; n <= 16; ++n)
        away.slots_.append(ScoutPlayer{n, std::nullopt});
    const auto touch = [&](bool ours, int who, ScoutSkill skill, ScoutQuality quality) {
        ScoutTouchInput input;
        input.id = QUuid::createUuid();
        input.side = ours ? ScoutSide::home : ScoutSide::away;
        if (ours)
            input.player = ScoutPlayer{*players[who]->jerseyNumber, players[who]->userId};
        input.skill = skill;
        input.quality = quality;
        return ScoutingAction::touch(input);
    };
    using S = ScoutSkill;
    using Q = ScoutQuality;
    // Player 6 comes in as the libero for the player at position 5; players 0, 1, 2 and 6
    // touch the ball.
    record.actions = {
        ScoutingAction::startSet(home, away, ScoutSide::home),
        touch(true, 0, S::serve, Q::perfect),
        ScoutingAction::liberoIn(ScoutSide::home, ScoutPlayer{*players[6]->jerseyNumber, players[6]->userId},
                                 *players[4]->jerseyNumber),
        touch(true, 0, S::serve, Q::ok),
        touch(false, 0, S::reception, Q::ok),
        touch(false, 0, S::set, Q::ok),
        touch(false, 0, S::attack, Q::ok),
        touch(true, 6, S::dig, Q::positive),
        touch(true, 1, S::set, Q::ok),
        touch(true, 2, S::attack, Q::perfect),
    };
    devbackendtest::publishDocument(
        api.get(), match, MatchScoutDocument::build(record, std::nullopt, std::nullopt, true));

    QList<QString> errors;
    ReportStore reports(team.id, api.get(), Kind::boxScore,
                        [&errors](std::exception_ptr e) { errors << APIError::userMessage(e); });
    // A season around the demo's weeks, whatever the day the test runs on.
    const QDate today = backend.now().toUTC().date();
    await(reports.saveSeason(today.addDays(-60), today.addDays(60)));
    const auto badge = [&](const auto& lines, const TeamMember& member) -> std::optional<std::optional<QString>> {
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const auto& l) { return l.key == member.id; });
        if (line == lines.cend())
            return std::nullopt;
        return line->position;
    };
    // Every table of the match with rows of people, then of the season.
    for (const bool season : {false, true}) {
        reports.setScope(season ? ReportStore::Scope::season() : ReportStore::Scope::match(match));
        for (const Kind kind : {Kind::boxScore, Kind::serve, Kind::reception, Kind::attack, Kind::pointDifferential}) {
            SCOPED_TRACE(std::string(season ? "season " : "match ") + rawValue(kind).toStdString());
            await(reports.setSentence(Sentence(kind)));
            await(reports.load());
            ASSERT_TRUE(reports.frame()) << errors.join("; ").toStdString();
            QList<std::optional<std::optional<QString>>> shown;
            for (const Row& row : rows) {
                const TeamMember& member = *players[row.player];
                switch (kind) {
                case Kind::boxScore: shown.append(badge(reports.boxScore()->players, member)); break;
                case Kind::pointDifferential: shown.append(badge(reports.pointDifferential()->players, member)); break;
                default: shown.append(badge(reports.skillReport()->players, member)); break;
                }
            }
            for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
                SCOPED_TRACE(rows[i].name);
                if (!shown[i])
                    continue; // no touch of this kind
                EXPECT_EQ(*shown[i], season ? players[rows[i].player]->position : rows[i].matchBadge);
            }
            if (kind == Kind::boxScore) {
                for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
                    EXPECT_TRUE(shown[i]) << rows[i].name;
                }
            }
        }
        // A sentence grouped by player: attacks after our set.
        Sentence sentence(Kind::attack);
        sentence.after = Sentence::Step{Sentence::Step::Team::us, ScoutSkill::set, {}};
        await(reports.setSentence(sentence));
        ASSERT_TRUE(reports.sentenceReport());
        const auto shown = badge(reports.sentenceReport()->rows, *players[2]);
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, season ? players[2]->position : rows[3].matchBadge);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}
