// Which matches the reports count: a published scout counts from its publication, also
// when its match's event has not started yet, and a match whose scout is still being
// recorded says so.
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

namespace {

// A scout of two sets to win, five points a set, that our server wins by aces: `sets`
// sets, and `points` points into the set after them.
ScoutRecord acesRecord(const devbackend::DemoTeam& team, int sets, int points) {
    ScoutRecord record;
    record.homeName = team.name;
    record.awayName = QStringLiteral("Valley Blockers");
    record.rules = SetRules{5, 5, 3, 2};
    ScoutLineup home;
    // The first six members with distinct jersey numbers fill the slots, and each joins the roster
    // in the same step, so slot i and roster entry i are the same player. The test relies on this
    // order when it takes the server from the roster and rebuilds the lineup from it.
    for (const TeamMember& member : team.members)
        if (member.jerseyNumber && home.slots_.size() < 6 &&
            std::none_of(home.slots_.cbegin(), home.slots_.cend(),
                         [&](const ScoutPlayer& p) { return p.number == *member.jerseyNumber; })) {
            home.slots_.append(ScoutPlayer{*member.jerseyNumber, member.userId});
            record.roster.append({home.slots_.last(), member.user.name, std::nullopt, member.position});
        }
    ScoutLineup away;
    for (qint64 n = 11; n <= 16; ++n)
        away.slots_.append(ScoutPlayer{n, std::nullopt});
    // One pass more than `sets`: the passes below `sets` play five aces, the last plays `points`.
    // With no points left over it breaks before startSet, so no empty set is opened. Sets 1 and
    // points 3 give two set starts and 5 + 3 = 8 serves; sets 2 and points 0 give two set starts
    // and 10 serves.
    for (int set = 0; set <= sets; ++set) {
        const int aces = set < sets ? 5 : points;
        if (set == sets && aces == 0)
            break;
        record.actions.append(ScoutingAction::startSet(home, away, ScoutSide::home));
        for (int i = 0; i < aces; ++i) {
            ScoutTouchInput serve;
            serve.id = QUuid::createUuid();
            serve.side = ScoutSide::home;
            // One player serves the whole set, because a side that wins the rally on its own serve
            // does not rotate.
            serve.player = home.slots_.first();
            serve.skill = ScoutSkill::serve;
            serve.quality = ScoutQuality::perfect;
            record.actions.append(ScoutingAction::touch(serve));
        }
    }
    return record;
}

// Counting touches counts serves only because acesRecord enters no other kind of touch. Each of
// them is also perfect, so the test expects the same number of aces.
qint64 servesOf(const ScoutRecord& record) {
    return std::count_if(record.actions.cbegin(), record.actions.cend(),
                         [](const ScoutingAction& a) { return a.as<ScoutingAction::Touch>() != nullptr; });
}

} // namespace

TEST(ReportScoutSelection, APublishedScoutCountsFromItsPublicationAndAMatchInProgressSaysSo) {
    struct Row {
        const char* name;
        int sets;   // sets played to their end
        int points; // points into the next set
        bool scoutedOn; // the draft goes on after publishing
        // What the reports must say, which is not simply `scoutedOn`: in the last row the draft
        // changes after the two sets that win the match, so the match stays finished.
        bool inProgress;
    } rows[] = {
        {"scouted to its end", 2, 0, false, false},
        {"published after its first set", 1, 0, false, false},
        {"published after its first set and scouted on", 1, 0, true, true},
        {"published in the middle of a set and scouted on", 1, 3, true, true},
        {"scouted to its end, then corrected", 2, 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrintedLines printed;
        // Each row needs a backend of its own, since publishing adds to the season's totals and
        // the next row expects the match to be unscouted again.
        DevBackend backend(printingInto(printed));
        auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
        const devbackend::DemoTeam& team = backend.world().teams.first();
        // The team's next match: its event starts later than now.
        const Event* next = nullptr;
        for (const Event& event : backend.world().events)
            if (!next && event.teamId == team.id && event.type == u"GAME" && event.date > backend.now())
                next = &event;
        ASSERT_TRUE(next);

        QList<QString> errors;
        ReportStore reports(team.id, api.get(), Kind::boxScore,
                            [&errors](std::exception_ptr e) { errors << APIError::userMessage(e); });
        // A season around the demo's weeks, whatever the day the test runs on.
        const QDate today = backend.now().toUTC().date();
        await(reports.saveSeason(today.addDays(-60), today.addDays(60)));
        await(reports.load());
        ASSERT_TRUE(reports.boxScore()) << errors.join("; ").toStdString();
        // The season's serves before this scout; the check after publishing is on what is added to
        // them.
        const qint64 servesBefore = reports.boxScore()->total.serve.total;
        EXPECT_FALSE(std::any_of(reports.boxScore()->frame.matches.cbegin(), reports.boxScore()->frame.matches.cend(),
                                 [&](const Match& m) { return m.eventId == next->id; }));

        const ScoutRecord record = acesRecord(team, row.sets, row.points);
        const MatchScoutDocument document = MatchScoutDocument::build(record, next->date, std::nullopt, true);
        const QString published = devbackendtest::publishDocument(api.get(), next->id, document);
        if (row.scoutedOn) {
            // The draft that was published takes one more point.
            const auto drafts = await(ScoutRequests::privateDrafts(api.get(), next->id));
            // Publishing must leave a single private draft that is tied to the published scout,
            // because the save below continues that draft.
            ASSERT_EQ(drafts.size(), 1);
            ASSERT_EQ(drafts.first().publishedScoutId, published);
            ScoutRecord further = record;
            ScoutTouchInput serve;
            serve.id = QUuid::createUuid();
            serve.player = record.roster.first().player;
            serve.quality = ScoutQuality::perfect;
            // The published record ends exactly at the end of a set here, so the next touch needs
            // a new set first. With 1 set and 3 points the second set is already running and the
            // serve can follow directly.
            if (row.points == 0 && row.sets < 2) {
                ScoutLineup home;
                ScoutLineup away;
                for (const ScoutRosterEntry& entry : record.roster)
                    home.slots_.append(entry.player);
                for (qint64 n = 11; n <= 16; ++n)
                    away.slots_.append(ScoutPlayer{n, std::nullopt});
                further.actions.append(ScoutingAction::startSet(home, away, ScoutSide::home));
            }
            // After two won sets there is no rally left to add, so the correction changes the home
            // team's name instead; the draft still differs from what was published.
            if (row.sets < 2)
                further.actions.append(ScoutingAction::touch(serve));
            else
                further.homeName += QStringLiteral(" 1");
            PrivateDraftSave save;
            save.draftId = drafts.first().id;
            save.mutationId = QUuid::createUuid();
            // The save builds on the revision just read from the draft.
            save.baseRevision = drafts.first().revision;
            save.document = MatchScoutDocument::build(further, next->date, std::nullopt, true);
            save.sourceDevice = {QStringLiteral("test-desktop"), QStringLiteral("Test desktop")};
            await(ScoutRequests::savePrivateDraft(api.get(), save, next->id, false));
        }

        // The season: the match is there, counted, and its numbers count.
        await(reports.load());
        ASSERT_TRUE(reports.boxScore()) << errors.join("; ").toStdString();
        // A copy held in a local, so that the iterator found in it stays valid for the checks
        // below.
        const Frame frame = reports.boxScore()->frame;
        const auto match = std::find_if(frame.matches.cbegin(), frame.matches.cend(),
                                        [&](const Match& m) { return m.eventId == next->id; });
        // This has to stop the test, as the iterator is dereferenced next.
        ASSERT_NE(match, frame.matches.cend());
        EXPECT_EQ(match->status, Match::Status::counted);
        ASSERT_TRUE(match->counted);
        EXPECT_EQ(match->counted->id, published);
        EXPECT_EQ(match->counted->inProgress, row.inProgress);
        const QList<Match> running = frame.matchesStillBeingScouted();
        // The list of running matches and the flag on the counted scout must agree.
        EXPECT_EQ(std::any_of(running.cbegin(), running.cend(), [&](const Match& m) { return m.eventId == next->id; }),
                  row.inProgress);
        // The published record counts, not the draft that went on. In the row with 1 set and 3
        // points the draft has 9 serves, but the season grows by the 8 that were published.
        EXPECT_EQ(reports.boxScore()->total.serve.total, servesBefore + servesOf(record));

        // The match alone: its own numbers, and the same word about its scout.
        reports.setScope(ReportStore::Scope::match(next->id));
        await(reports.load());
        ASSERT_TRUE(reports.boxScore());
        // Without `servesBefore` this time: in the match's own scope the rest of the season must
        // not show.
        EXPECT_EQ(reports.boxScore()->total.serve.total, servesOf(record));
        EXPECT_EQ(reports.boxScore()->total.serve.aces, servesOf(record));
        ASSERT_TRUE(reports.selectedMatch() && reports.selectedMatch()->counted);
        EXPECT_EQ(reports.selectedMatch()->counted->inProgress, row.inProgress);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    }
}
