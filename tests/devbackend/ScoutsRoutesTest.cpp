// The development backend's match scouts, driven by the account's real scout library:
// a draft reaches the server as a private draft, is published, and an open screen
// following the match hears of it through the realtime channel.
#include "DevBackendFixture.h"
#include "api/APIError.h"
#include "api/URLError.h"
#include "base/Uuids.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/library/MatchUpdates.h"
#include "reports/ReportFrame.h"
#include "scouting/lists/NewScoutDraft.h"
#include "scouting/RallyCheck.h"
#include "scouting/services/ScoutRequests.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "base/async/WaitUntil.h"

#include <QElapsedTimer>
#include <QProperty>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;
using testsupport::spinUntil;

TEST(DevBackendScouts, ADraftIsSavedPublishedAndHeardOfByFollowers) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;

    // The demo club has one published scout of its latest past match.
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QString match;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    ASSERT_FALSE(match.isEmpty());
    const auto scouts = await(ScoutRequests::matchScouts(api.get(), match));
    ASSERT_EQ(scouts.size(), 1);
    const MatchScoutDetail detail = await(ScoutRequests::matchScout(api.get(), scouts.first().id));
    ASSERT_TRUE(detail.document && detail.document->appRecord);
    EXPECT_FALSE(detail.scout.setScoreText().isEmpty());

    // A screen follows the match.
    int heard = 0;
    CancellationSource follow;
    MatchUpdates::OnChange onChange = [&heard]() -> QCoro::Task<void> {
        ++heard;
        co_return;
    };
    const CancellationToken token = follow.token();
    const MatchUpdates::CredentialsSource credentials =
        MatchUpdates::credentialsFrom([&api]() -> MobileAPI* { return api.get(); });
    QCoro::Task<void> channel =
        MatchUpdates::run(credentials, QStringList{"match:" + match}, onChange, token);
    ASSERT_TRUE(spinUntil([&] { return heard == 1; })); // the join

    // A new scout goes to the server as a private draft and is published.
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    const MatchScoutDraft draft =
        library.queueSave(library.store().create(team, match, *detail.document->appRecord, std::nullopt, std::nullopt));
    EXPECT_FALSE(await(library.send(draft, false)));
    const MatchScoutDraft done = await(library.markDone(library.store().drafts(team, match).first()));
    EXPECT_EQ(done.status, MatchScoutDraft::Status::synced);
    EXPECT_FALSE(done.lastSyncError);
    ASSERT_TRUE(done.remoteScoutID);
    EXPECT_EQ(await(ScoutRequests::matchScouts(api.get(), match)).size(), 2);
    EXPECT_TRUE(spinUntil([&] { return heard >= 2; })); // the publication
    EXPECT_EQ(heard, 2) << "a private draft's save is its author's, not the team's news";

    const MatchScoutOverview overview = await(library.overview(team, match));
    EXPECT_FALSE(overview.teamError);
    // The coach's two drafts: the one just published and the one read from the match video.
    ASSERT_EQ(overview.drafts.size(), 2);
    EXPECT_EQ(MatchScoutOverview::teamScoutsExcluding(overview.teamScouts, overview.drafts).size(), 1);
    const auto published = std::find_if(overview.drafts.cbegin(), overview.drafts.cend(),
                                        [&](const MatchScoutDraft& d) { return d.remoteScoutID == done.remoteScoutID; });
    ASSERT_NE(published, overview.drafts.cend());

    await(library.discard(*published));
    EXPECT_EQ(await(ScoutRequests::matchScouts(api.get(), match)).size(), 1);
    EXPECT_EQ(await(ScoutRequests::privateDrafts(api.get(), match)).size(), 1) << "the video-read draft stays";

    follow.cancel();
    await(std::move(channel));
}


// A scout whose roster the new-scout sheet made from the team's people, and which a coach
// typed beside its video: each player finds their own touches in it once it is published,
// and the touches jump to the video when it names one. A scout saved when rosters named a
// member by the team member's own id is still that member's.
TEST(DevBackendScouts, APublishedScoutIsEachPlayersOwnAndTimedToItsVideo) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto coachAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto anaAPI = signedInAPI(backend, printed, QStringLiteral("ana@brindlecot.test"));
    const QString coach = *coachAPI->tokens()->verifiedAccountID;
    const devbackend::DemoTeam& team = backend.world().teams.first();
    QStringList matches;
    for (const Event& event : backend.world().events)
        if (event.teamId == team.id && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            matches << event.id;
    const auto ana = std::find_if(team.members.cbegin(), team.members.cend(),
                                  [](const TeamMember& m) { return m.userId == u"player-ana"; });
    ASSERT_NE(ana, team.members.cend());

    const struct {
        const char* what;
        bool memberIDs; // the roster links as scouts saved before did
        std::optional<QString> video;
    } cases[] = {
        {"beside its video", false, QStringLiteral("video-demo-1")},
        {"without a video", false, std::nullopt},
        {"saved before, with member ids", true, QStringLiteral("video-demo-1")},
    };
    ASSERT_GE(matches.size(), qsizetype(std::size(cases)));
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"),
                              coachAPI, [](QUuid) { return std::nullopt; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString match = matches.at(qsizetype(i));
        QList<ScoutRosterEntry> roster =
            scoutlists::newScoutRoster(ScoutRosterCandidate::candidates(team.members, {}, {}));
        ASSERT_GE(roster.size(), 6);
        if (c.memberIDs)
            for (ScoutRosterEntry& entry : roster)
                for (const TeamMember& member : team.members)
                    if (entry.player.teamMemberID == member.userId)
                        entry.player.teamMemberID = member.id;
        ScoutRecord record;
        record.homeName = team.name;
        record.awayName = QStringLiteral("Falcons");
        record.rules = SetRules::standard();
        record.roster = roster;
        ScoutLineup home;
        ScoutLineup away;
        for (int slot = 0; slot < 6; ++slot) {
            home.slots_.append(roster.at(slot).player);
            away.slots_.append(ScoutPlayer{30 + slot, std::nullopt});
        }
        record.actions.append(ScoutingAction::startSet(home, away, ScoutSide::home));
        // Twelve serves, two by each player on court, a second apart on the video.
        qsizetype anasTouches = 0;
        for (int k = 0; k < 12; ++k) {
            ScoutTouchInput serve;
            serve.id = QUuid::createUuid();
            serve.side = ScoutSide::home;
            serve.player = roster.at(k % 6).player;
            serve.skill = ScoutSkill::serve;
            serve.quality = ScoutQuality::ok;
            serve.videoTimeMs = 1000 + k * 1000;
            anasTouches += roster.at(k % 6).player.number == *ana->jerseyNumber;
            record.actions.append(ScoutingAction::touch(serve));
            record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
        }
        ASSERT_GT(anasTouches, 0) << "Ana plays in the first six";
        MatchScoutDraft draft = library.store().create(team.id, match, record, std::nullopt, std::nullopt);
        draft.videoRecordingID = c.video;
        draft = library.queueSave(library.store().save(draft));
        EXPECT_FALSE(await(library.send(draft, false)));
        const MatchScoutDraft done = await(library.markDone(library.store().drafts(team.id, match).first()));
        ASSERT_EQ(done.status, MatchScoutDraft::Status::synced) << done.lastSyncError.value_or("").toStdString();
        ASSERT_TRUE(done.remoteScoutID);

        const auto listed = await(ScoutRequests::matchScouts(anaAPI.get(), match));
        const auto published = std::find_if(listed.cbegin(), listed.cend(),
                                            [&](const PlayerMatch::Scout& s) { return s.id == *done.remoteScoutID; });
        ASSERT_NE(published, listed.cend());
        EXPECT_EQ(published->videoRecordingId, c.video);
        EXPECT_EQ(published->hasExactVideoTimes, c.video.has_value());
        // The coach's choice of the scout that counts words it the same way.
        const auto counted = await(coachAPI->get<Report::CountedScout>("events/" + match + "/counted-match-scout"));
        const auto candidate = std::find_if(counted.candidates.cbegin(), counted.candidates.cend(),
                                            [&](const Report::Candidate& c) { return c.id == *done.remoteScoutID; });
        ASSERT_NE(candidate, counted.candidates.cend());
        EXPECT_EQ(candidate->hasExactVideoTimes, c.video.has_value());
        const PlayerMatch::MyTouches mine = await(ScoutRequests::myTouches(anaAPI.get(), *done.remoteScoutID));
        EXPECT_EQ(mine.hasExactVideoTimes, c.video.has_value());
        EXPECT_EQ(mine.touches.size(), anasTouches);
        for (const PlayerMatch::Touch& touch : mine.touches)
            EXPECT_EQ(touch.skill, ScoutSkill::serve);
    }
}

TEST(DevBackendScouts, TheDemoSeasonHasScoutsVersionsRallyCallsAndTheRallyCheckSetting) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QStringList matches;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            matches << event.id;
    ASSERT_GE(matches.size(), 2);

    // Every past match has the coach's scout; the one before the latest also an import.
    for (const QString& match : matches) {
        const auto scouts = await(ScoutRequests::matchScouts(api.get(), match));
        EXPECT_TRUE(std::any_of(scouts.cbegin(), scouts.cend(),
                                [](const PlayerMatch::Scout& s) { return s.source == PlayerMatch::Source::app; }))
            << match.toStdString();
    }
    const QString earlier = matches[matches.size() - 2];
    const auto earlierScouts = await(ScoutRequests::matchScouts(api.get(), earlier));
    EXPECT_EQ(earlierScouts.size(), 2);
    EXPECT_TRUE(std::any_of(earlierScouts.cbegin(), earlierScouts.cend(),
                            [](const PlayerMatch::Scout& s) { return s.source == PlayerMatch::Source::dvw; }));

    // The coach's private scout of that match was saved differently by two devices.
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    const MatchScoutOverview overview = await(library.overview(team, earlier));
    ASSERT_EQ(overview.drafts.size(), 1);
    const MatchScoutDraft conflicted = overview.drafts.first();
    ASSERT_TRUE(conflicted.sync && conflicted.sync->server);
    EXPECT_TRUE(conflicted.sync->server->hasConflicts);
    ASSERT_EQ(conflicted.sync->server->alternatives.size(), 1);
    const MatchScoutDraft chosen =
        await(library.chooseVersion(conflicted.sync->server->alternatives.first().id, conflicted, false));
    ASSERT_TRUE(chosen.sync && chosen.sync->server);
    EXPECT_FALSE(chosen.sync->server->hasConflicts);
    EXPECT_FALSE(chosen.lastSyncError);

    // Rally Calls are offered and read.
    EXPECT_TRUE(await(ScoutRequests::rallyCallAvailability(api.get())));
    RallyCallRequest call;
    call.words = {"7", "serve", "ace", "point", "us"};
    const RallyCallResult read = await(ScoutRequests::sendRallyCall(api.get(), conflicted.id, call));
    ASSERT_EQ(read.touches.size(), 1);
    EXPECT_EQ(read.touches[0].player, 7);
    EXPECT_EQ(read.touches[0].skill, ScoutSkill::serve);
    EXPECT_EQ(read.touches[0].quality, ScoutQuality::perfect);
    EXPECT_EQ(read.pointWinner, RallyCallSide::own);

    // The team's Rally Check setting is read and changed by the coach.
    const QString settings = "teams/" + team + "/rally-check-settings";
    EXPECT_FALSE(await(api->get<RallyCheck::SettingsPayload>(settings)).settings.answersRequired);
    const RallyCheck::Settings on{true};
    const auto changed = await(api->requestWith<RallyCheck::SettingsPayload>(settings, "PATCH", on));
    EXPECT_TRUE(changed.settings.answersRequired);
    EXPECT_TRUE(await(api->get<RallyCheck::SettingsPayload>(settings)).settings.answersRequired);
}

TEST(DevBackendScouts, ARallyCheckComesFromAScoutReadFromTheVideoAndTakesAnswers) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QString match;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    const QString path = "events/" + match + "/rally-check";
    // The demo match's own AI scouting, read from its demo video.
    const auto demo = await(api->get<RallyCheck::Payload>(path)).rallyCheck;
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->videoId, "video-demo-1");
    EXPECT_FALSE(demo->rallies.isEmpty());

    const MatchScoutDetail detail =
        await(ScoutRequests::matchScout(api.get(), await(ScoutRequests::matchScouts(api.get(), match)).first().id));
    ScoutRecord record = *detail.document->appRecord;
    record.readFromVideo = true;
    qint64 at = 10000;
    for (ScoutingAction& action : record.actions)
        if (auto* touch = std::get_if<ScoutingAction::Touch>(&action.value))
            touch->input.videoTimeMs = (at += 4000);
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    MatchScoutDraft draft = library.store().create(team, match, record, std::nullopt, std::nullopt);
    draft.videoRecordingID = QStringLiteral("video-1");
    draft = library.queueSave(library.store().write(draft));
    EXPECT_FALSE(await(library.send(draft, false)));

    // A newer scout read from a video takes its place.
    const auto payload = await(api->get<RallyCheck::Payload>(path));
    ASSERT_TRUE(payload.rallyCheck);
    EXPECT_EQ(payload.rallyCheck->videoId, "video-1");
    ASSERT_FALSE(payload.rallyCheck->rallies.isEmpty());
    const RallyCheck::Rally first = payload.rallyCheck->rallies.first();
    EXPECT_EQ(first.startMs, 14000);
    EXPECT_TRUE(first.open.winner);
    // Rallies are counted as a person counts them: the first of a set is rally 1.
    EXPECT_EQ(first.setNumber, 1);
    EXPECT_EQ(first.rallyNumber, 1);

    RallyCheck::AnswerBody answer;
    answer.question = RallyCheck::Question::winner;
    answer.rallyStartMs = first.startMs;
    answer.winner = RallyCheck::Side::home;
    const auto result = await(api->requestWith<RallyCheck::AnswerResult>(
        "match-scout-drafts/" + draft.id.toString(QUuid::WithoutBraces) + "/rally-answers", "POST", answer));
    ASSERT_TRUE(result.rally.mine.winner);
    EXPECT_EQ(*result.rally.mine.winner, RallyCheck::Answer<RallyCheck::Side>::of(RallyCheck::Side::home));
}

// A draft's id is its author's: a player who read it (the Rally Check names it) saves no
// second draft under it, and deletes nothing of the coach's; the coach's draft stays whole.
TEST(DevBackendScouts, ADraftIdIsItsAuthorsAlone) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto coachAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto anaAPI = signedInAPI(backend, printed, QStringLiteral("ana@brindlecot.test"));
    const QString coach = *coachAPI->tokens()->verifiedAccountID;
    const auto& world = backend.world();
    const QString team = world.teams.first().id;
    QString match;
    for (const Event& event : world.events)
        if (event.teamId == team && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            match = event.id;
    ASSERT_FALSE(match.isEmpty());
    const MatchScoutDetail detail = await(ScoutRequests::matchScout(
        coachAPI.get(), await(ScoutRequests::matchScouts(coachAPI.get(), match)).first().id));
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"),
                              coachAPI, [](QUuid) { return std::nullopt; });
    MatchScoutDraft draft = library.store().create(team, match, *detail.document->appRecord, std::nullopt, std::nullopt);
    draft = library.queueSave(library.store().write(draft));
    EXPECT_FALSE(await(library.send(draft, false)));
    const PrivateMatchScout before = await(ScoutRequests::privateDraft(coachAPI.get(), draft.id));

    PrivateDraftSave save;
    save.draftId = draft.id;
    save.mutationId = QUuid::createUuid();
    save.document = before.activeVersion.document;
    EXPECT_THROW(await(ScoutRequests::savePrivateDraft(anaAPI.get(), save, match, true)), APIError);
    EXPECT_THROW(await(ScoutRequests::deletePrivateDraft(anaAPI.get(), draft.id, before.revision)), APIError);
    EXPECT_TRUE(await(ScoutRequests::privateDrafts(anaAPI.get(), match)).isEmpty());
    const PrivateMatchScout after = await(ScoutRequests::privateDraft(coachAPI.get(), draft.id));
    EXPECT_EQ(after.revision, before.revision);
    EXPECT_EQ(after.activeVersion.id, before.activeVersion.id);
}

namespace {

// How far the coach has typed.
struct TypingPace {
    QProperty<int> typed{0};
    QProperty<bool> stopped{false};
};

// A line to the backend that tells a scout's saves from its other requests.
class LineToTheBackend : public HTTPTransport {
public:
    LineToTheBackend()
        : m_inner(std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession())) {}
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return m_inner->download(std::move(request), std::move(destination), maxBytes);
    }

protected:
    static bool isSave(const HTTPRequest& request) {
        const QString path = request.url.path();
        return (request.method == u"PUT" && path.contains(u"/match-scout-drafts/")) ||
               (request.method == u"POST" && path.endsWith(u"/match-scout-drafts"));
    }
    std::shared_ptr<HTTPTransport> m_inner;
};

// A line slower than the coach's pace: the answer to each scout save comes back only once
// the next touch has been typed (at once when the typing has stopped).
class AnswersAfterTheNextTouch : public LineToTheBackend {
public:
    AnswersAfterTheNextTouch(std::shared_ptr<TypingPace> pace) : m_pace(std::move(pace)) {}

    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        const bool save = isSave(request);
        const std::shared_ptr<HTTPTransport> inner = m_inner;
        const std::shared_ptr<TypingPace> pace = m_pace;
        const int typedBefore = pace->typed.value();
        HTTPResult result = co_await inner->send(std::move(request));
        std::function<bool()> answered = [pace, typedBefore] {
            return pace->typed.value() > typedBefore || pace->stopped.value();
        };
        if (save)
            co_await waitUntil(std::move(answered));
        co_return result;
    }

private:
    std::shared_ptr<TypingPace> m_pace;
};

// A scout of the first team's next match as a coach opens it from the Scouting section,
// with the journaled drafts the application keeps.
struct ScoutingComputer {
    QTemporaryDir support;
    std::unique_ptr<MatchScoutLibrary> library;

    ScoutingComputer(DevBackend& backend, std::shared_ptr<MobileAPI> api, const QString& device) {
        MatchScoutDraftStore drafts(support.path(), backend.origin().toString(), *api->tokens()->verifiedAccountID,
                                    device);
        drafts.useJournal();
        library = std::make_unique<MatchScoutLibrary>(std::move(drafts), std::move(api),
                                                      [](QUuid) { return std::optional<QString>(); });
        library->setRallyCallsAvailable(false);
    }

    std::optional<MatchScoutDraft> stored(const MatchScoutDraft& draft) const {
        for (const MatchScoutDraft& d : library->store().drafts(draft.teamID, draft.eventID))
            if (d.id == draft.id)
                return d;
        return std::nullopt;
    }

    // Nothing waits to be queued or sent, and the server's answer holds `actions` in one of its versions.
    bool settledWith(const MatchScoutDraft& draft, const QList<ScoutingAction>& actions) const {
        const auto d = stored(draft);
        if (!d || !d->sync || !d->sync->pending.isEmpty() || !d->sync->server || library->isBuildingAside() ||
            library->syncing().contains(draft.id))
            return false;
        QList<PrivateMatchScout::Version> versions = d->sync->server->alternatives;
        versions.append(d->sync->server->activeVersion);
        return std::any_of(versions.cbegin(), versions.cend(), [&](const PrivateMatchScout::Version& v) {
            return v.document.appRecord && v.document.appRecord->actions == actions;
        });
    }
};

ScoutRecord savesRecord() {
    ScoutRecord record;
    record.homeName = QStringLiteral("Lions");
    record.awayName = QStringLiteral("Bears");
    record.rules = SetRules::standard();
    for (qint64 n = 1; n <= 6; ++n)
        record.roster.append({ScoutPlayer{n, std::nullopt}, std::nullopt, std::nullopt, std::nullopt});
    return record;
}

void enterTouch(ScoutingWorkspace& ws, ScoutSide side, ScoutSkill skill, qint64 player) {
    ws.input(ScoutingInput::side(side));
    ws.input(ScoutingInput::skill(skill));
    ws.input(ScoutingInput::player(player));
    ws.input(ScoutingInput::quality(ScoutQuality::ok));
    ws.input(ScoutingInput::confirm());
}

// The touch `n` of a long rally: digs, sets and attacks of both sides in turn.
void enterRallyTouch(ScoutingWorkspace& ws, int n) {
    static const std::array<std::tuple<ScoutSide, ScoutSkill, qint64>, 6> cycle{{
        {ScoutSide::home, ScoutSkill::dig, 2},
        {ScoutSide::home, ScoutSkill::set, 1},
        {ScoutSide::home, ScoutSkill::attack, 4},
        {ScoutSide::away, ScoutSkill::dig, 12},
        {ScoutSide::away, ScoutSkill::set, 11},
        {ScoutSide::away, ScoutSkill::attack, 14},
    }};
    const auto& [side, skill, player] = cycle.at(std::size_t(n) % cycle.size());
    enterTouch(ws, side, skill, player);
}

QString nextMatchOf(const DevBackend& backend, const QString& team) {
    for (const Event& event : backend.world().events)
        if (event.teamId == team && event.type == u"GAME" && event.date > QDateTime::currentDateTimeUtc())
            return event.id;
    return {};
}

} // namespace

// A coach types a long rally at a steady pace on one computer, faster than the server
// answers. The rally reaches the server while it is typed, and every save continues the
// one before it: the server keeps one version with every touch, and no version waits for
// the coach to choose.
TEST(DevBackendScouts, SavesTypedOnOneComputerStayOneVersion) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    const auto typing = std::make_shared<TypingPace>();
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail, std::make_shared<AnswersAfterTheNextTouch>(typing));
    const QString team = backend.world().teams.first().id;
    const QString match = nextMatchOf(backend, team);
    ASSERT_FALSE(match.isEmpty());
    ScoutingComputer computer(backend, api, QStringLiteral("DEVICE-A"));
    // The typing, and the library's waits before it queues what was typed, a tenth of
    // the real ones: a touch every 0.3 s comes within the quiet wait of 5 s, and the
    // saves go out at the latest every 15 s while a rally's typing goes on.
    constexpr int shorter = 10;
    computer.library->setQueueDelays(MatchScoutLibrary::queueDelay / shorter, MatchScoutLibrary::queueAtLatest / shorter);
    const MatchScoutDraft draft =
        computer.library->store().create(team, match, savesRecord(), std::nullopt, std::nullopt);
    ScoutingWorkspace ws(draft, *computer.library);

    // Rally 1.
    ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    ws.input(ScoutingInput::quality(ScoutQuality::ok));
    ws.input(ScoutingInput::confirm());
    enterTouch(ws, ScoutSide::away, ScoutSkill::reception, 12);
    ws.awardPoint(ScoutSide::away);
    ASSERT_EQ(ws.failure(), std::nullopt);

    // Rally 2: a hundred touches, one every 0.3 s (shortened alike).
    constexpr int touches = 100;
    int typed = 0;
    std::optional<qint64> revisionWhileTyping;
    QElapsedTimer sinceLast;
    QTimer pace;
    pace.setInterval(std::chrono::milliseconds(300) / shorter);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (typed == touches - 1)
            if (const auto d = computer.stored(draft); d && d->sync && d->sync->server)
                revisionWhileTyping = d->sync->server->revision;
        enterRallyTouch(ws, typed);
        typing->typed = ++typed;
        if (typed == touches) {
            pace.stop();
            sinceLast.start();
            typing->stopped = true;
        }
    });
    pace.start();
    ASSERT_TRUE(spinUntil([&] { return typed == touches; }, std::chrono::seconds(120)));
    ASSERT_EQ(ws.failure(), std::nullopt);
    EXPECT_GT(revisionWhileTyping.value_or(0), 1) << "the rally reaches the server while it is typed";
    const QList<ScoutingAction> actions = ws.session().actions();
    ASSERT_TRUE(spinUntil([&] { return computer.settledWith(draft, actions); }, std::chrono::seconds(60)));
    std::printf("the last touch reached the server %lld ms after it was typed\n",
                static_cast<long long>(sinceLast.elapsed()));

    const PrivateMatchScout onServer = await(ScoutRequests::privateDraft(api.get(), draft.id));
    EXPECT_FALSE(onServer.hasConflicts);
    EXPECT_TRUE(onServer.alternatives.isEmpty()) << onServer.alternatives.size() << " alternatives";
    ASSERT_TRUE(onServer.activeVersion.document.appRecord);
    EXPECT_EQ(onServer.activeVersion.document.appRecord->actions.size(), actions.size());
    EXPECT_TRUE(onServer.activeVersion.document.appRecord->actions == actions);
    EXPECT_EQ(computer.stored(draft)->lastSyncError, std::nullopt);
}

// The same scout open on two computers of the coach, both typing at once: the server keeps
// one computer's work as the active version and the other's as an alternative to choose from.
TEST(DevBackendScouts, SavesTypedOnTwoComputersAtOnceKeepBothVersions) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString team = backend.world().teams.first().id;
    const QString match = nextMatchOf(backend, team);
    ScoutingComputer bench(backend, api, QStringLiteral("DEVICE-A"));
    ScoutingComputer home(backend, signedInAPI(backend, printed, DemoWorld::coachEmail), QStringLiteral("DEVICE-B"));

    MatchScoutDraft draft = bench.library->store().create(team, match, savesRecord(), std::nullopt, std::nullopt);
    {
        ScoutingWorkspace ws(draft, *bench.library);
        ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
        ws.input(ScoutingInput::quality(ScoutQuality::ok));
        ws.input(ScoutingInput::confirm());
        const QList<ScoutingAction> actions = ws.session().actions();
        ASSERT_TRUE(spinUntil([&] { return bench.settledWith(draft, actions); }));
    }
    draft = *bench.stored(draft);
    const MatchScoutOverview taken = await(home.library->overview(team, match));
    ASSERT_EQ(taken.drafts.size(), 1);
    ASSERT_EQ(taken.drafts.first().record.actions, draft.record.actions);

    ScoutingWorkspace onBench(draft, *bench.library);
    ScoutingWorkspace atHome(taken.drafts.first(), *home.library);
    enterRallyTouch(onBench, 0);
    enterRallyTouch(atHome, 3);
    ASSERT_EQ(onBench.failure(), std::nullopt);
    ASSERT_EQ(atHome.failure(), std::nullopt);
    const QList<ScoutingAction> fromBench = onBench.session().actions();
    const QList<ScoutingAction> fromHome = atHome.session().actions();
    ASSERT_TRUE(spinUntil([&] { return bench.settledWith(draft, fromBench) && home.settledWith(draft, fromHome); }));

    const PrivateMatchScout onServer = await(ScoutRequests::privateDraft(api.get(), draft.id));
    EXPECT_TRUE(onServer.hasConflicts);
    ASSERT_EQ(onServer.alternatives.size(), 1);
    QList<QList<ScoutingAction>> kept;
    for (const auto& version : {onServer.activeVersion, onServer.alternatives.first()})
        kept.append(version.document.appRecord ? version.document.appRecord->actions : QList<ScoutingAction>());
    EXPECT_TRUE((kept == QList{fromBench, fromHome}) || (kept == QList{fromHome, fromBench}));
}

namespace {

// The coach's line to the server as a test switches it: saves that never leave this
// computer (offline), saves whose answers are lost on the way back, or saves held in
// flight until released. Everything else goes through.
class SwitchedLine : public LineToTheBackend {
public:
    enum class Mode { online, offline, answersLost, held };
    Mode mode = Mode::online;
    QProperty<bool> released{false};
    int savesSent = 0;

    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        const bool save = isSave(request);
        const Mode now = save ? mode : Mode::online;
        if (now == Mode::offline)
            throw URLError(URLError::notConnectedToInternet, QStringLiteral("The Internet connection appears to be offline."));
        const std::shared_ptr<HTTPTransport> inner = m_inner;
        HTTPResult result = co_await inner->send(std::move(request));
        if (save)
            ++savesSent;
        if (now == Mode::answersLost)
            throw URLError(URLError::networkConnectionLost, QStringLiteral("The network connection was lost."));
        if (now == Mode::held) {
            QProperty<bool>* gate = &released;
            co_await waitUntil(std::function<bool()>([gate] { return gate->value(); }));
        }
        co_return result;
    }
};

ScoutRecord stretchRecord() {
    ScoutRecord record = savesRecord();
    ScoutLineup home;
    ScoutLineup away;
    for (qint64 n = 1; n <= 6; ++n) {
        home.slots_.append(ScoutPlayer{n, std::nullopt});
        away.slots_.append(ScoutPlayer{10 + n, std::nullopt});
    }
    record.actions.append(ScoutingAction::startSet(home, away, ScoutSide::home));
    return record;
}

// A point more, made in the editor and queued for the server.
MatchScoutDraft pointMore(MatchScoutLibrary& library, const MatchScoutDraft& draft, ScoutSide side) {
    MatchScoutDraft changed;
    for (const MatchScoutDraft& d : library.store().drafts(draft.teamID, draft.eventID))
        if (d.id == draft.id)
            changed = d;
    changed.record.actions.append(ScoutingAction::awardPoint(side));
    return library.queueSave(library.store().save(changed));
}

} // namespace

// The coach's bench computer loses the line and keeps scouting while the same scout is
// changed at home. However the bench computer's unsent changes piled up, they reach the
// server as one version beside the home computer's: the version sheet offers two, and the
// bench computer knows of the conflict.
TEST(DevBackendScouts, OneComputersUnsentChangesAreOneVersion) {
    enum class Way { offline, answerLost, whileSaving, acrossARestart };
    const struct {
        const char* what;
        Way way;
    } cases[] = {
        {"two changes offline, a send failing between them", Way::offline},
        {"the first change reached the server, its answer lost", Way::answerLost},
        {"the second change made while the first is on its way", Way::whileSaving},
        {"the second change kept in the journal across a restart", Way::acrossARestart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintedLines printed;
        DevBackend backend(printingInto(printed));
        const auto line = std::make_shared<SwitchedLine>();
        auto benchAPI = signedInAPI(backend, printed, DemoWorld::coachEmail, line);
        auto homeAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
        const QString team = backend.world().teams.first().id;
        const QString match = nextMatchOf(backend, team);
        ASSERT_FALSE(match.isEmpty());
        const QString account = *benchAPI->tokens()->verifiedAccountID;
        QTemporaryDir benchFolder;
        const auto benchLibrary = [&] {
            MatchScoutDraftStore drafts(benchFolder.path(), backend.origin().toString(), account, "DEVICE-BENCH");
            drafts.useJournal();
            return std::make_unique<MatchScoutLibrary>(std::move(drafts), benchAPI,
                                                       [](QUuid) { return std::optional<QString>(); });
        };
        auto bench = benchLibrary();
        ScoutingComputer home(backend, homeAPI, QStringLiteral("DEVICE-HOME"));

        MatchScoutDraft draft = bench->queueSave(bench->store().create(team, match, stretchRecord(), std::nullopt,
                                                                       std::nullopt));
        EXPECT_FALSE(await(bench->send(draft, false)));
        ASSERT_EQ(await(home.library->overview(team, match)).drafts.size(), 1);

        MatchScoutDraft atHome = *home.stored(draft);
        if (c.way == Way::whileSaving) {
            // Home saves first; the bench's first save then reaches the server and is
            // answered while its second change waits.
            atHome = pointMore(*home.library, atHome, ScoutSide::away);
            EXPECT_FALSE(await(home.library->send(atHome, false)));
            line->mode = SwitchedLine::Mode::held;
            draft = pointMore(*bench, draft, ScoutSide::home);
            QCoro::Task<bool> sending = bench->send(draft, false);
            ASSERT_TRUE(spinUntil([&] { return line->savesSent == 2; }));
            draft = pointMore(*bench, draft, ScoutSide::home);
            line->released = true;
            line->mode = SwitchedLine::Mode::online;
            EXPECT_FALSE(await(std::move(sending)));
        } else {
            line->mode = c.way == Way::answerLost ? SwitchedLine::Mode::answersLost : SwitchedLine::Mode::offline;
            draft = pointMore(*bench, draft, ScoutSide::home);
            EXPECT_TRUE(await(bench->send(draft, false))) << "worth sending again";
            atHome = pointMore(*home.library, atHome, ScoutSide::away);
            EXPECT_FALSE(await(home.library->send(atHome, false)));
            if (c.way == Way::acrossARestart) {
                MatchScoutDraft changed;
                for (const MatchScoutDraft& d : bench->store().drafts(team, match))
                    if (d.id == draft.id)
                        changed = d;
                changed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::home));
                bench->saveAndQueue(changed); // kept in the journal, not yet queued
                bench.reset();
                bench = benchLibrary();
            } else {
                draft = pointMore(*bench, draft, ScoutSide::home);
            }
            line->mode = SwitchedLine::Mode::online;
            EXPECT_FALSE(await(bench->send(draft, false)));
        }

        const PrivateMatchScout onServer = await(ScoutRequests::privateDraft(homeAPI.get(), draft.id));
        EXPECT_TRUE(onServer.hasConflicts);
        EXPECT_EQ(onServer.alternatives.size(), 1) << "the version sheet offers two versions";
        MatchScoutDraft benchNow;
        for (const MatchScoutDraft& d : bench->store().drafts(team, match))
            if (d.id == draft.id)
                benchNow = d;
        ASSERT_TRUE(benchNow.sync && benchNow.sync->pending.isEmpty());
        EXPECT_TRUE(bench->hasConflicts(benchNow)) << "the bench computer knows of the conflict";
        QList<QList<ScoutingAction>> kept{onServer.activeVersion.document.appRecord->actions};
        for (const auto& version : onServer.alternatives)
            kept.append(version.document.appRecord->actions);
        EXPECT_TRUE(kept.contains(benchNow.record.actions)) << "the bench computer's version holds all its changes";
        EXPECT_TRUE(kept.contains(home.stored(draft)->record.actions));
    }
}

// The other computer's screen hears of the new version beside its own as it arrives, and
// takes the server's copy in; the saves of one computer that only continue its own version
// tell the draft's followers nothing.
TEST(DevBackendScouts, ADraftsFollowersHearOfItsVersionsNotOfEverySave) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto benchAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    auto homeAPI = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString team = backend.world().teams.first().id;
    const QString match = nextMatchOf(backend, team);
    const QString account = *benchAPI->tokens()->verifiedAccountID;
    ScoutingComputer bench(backend, benchAPI, QStringLiteral("DEVICE-BENCH"));
    ScoutingComputer home(backend, homeAPI, QStringLiteral("DEVICE-HOME"));
    MatchScoutDraft draft =
        bench.library->queueSave(bench.library->store().create(team, match, stretchRecord(), std::nullopt, std::nullopt));
    EXPECT_FALSE(await(bench.library->send(draft, false)));
    ASSERT_EQ(await(home.library->overview(team, match)).drafts.size(), 1);

    int heardByDraft = 0;
    CancellationSource follow;
    const CancellationToken token = follow.token();
    const MatchUpdates::CredentialsSource credentials =
        MatchUpdates::credentialsFrom([&homeAPI]() -> MobileAPI* { return homeAPI.get(); });
    MatchScoutDraft atHome = *home.stored(draft);
    QCoro::Task<void> draftChannel = MatchUpdates::run(
        credentials, QStringList{"drafts:" + account + u':' + uuidText(draft.id)},
        [&]() -> QCoro::Task<void> {
            ++heardByDraft;
            co_await home.library->refreshServerCopy(atHome);
        },
        token);
    ASSERT_TRUE(spinUntil([&] { return heardByDraft == 1; })); // the join

    // The bench computer goes on with its own version: nobody needs to hear of it.
    draft = pointMore(*bench.library, draft, ScoutSide::home);
    EXPECT_FALSE(await(bench.library->send(draft, false)));
    // The home computer, behind, saves beside it: a second version, which it is told of.
    atHome = pointMore(*home.library, atHome, ScoutSide::away);
    EXPECT_FALSE(await(home.library->send(atHome, false)));
    EXPECT_TRUE(home.library->hasConflicts(atHome));
    ASSERT_TRUE(spinUntil([&] { return heardByDraft == 2; }));

    // The bench computer's screen learns of it the same way: told, it asks for the copy.
    EXPECT_FALSE(bench.library->hasConflicts(draft));
    await(bench.library->refreshServerCopy(draft));
    EXPECT_TRUE(bench.library->hasConflicts(draft));

    follow.cancel();
    await(std::move(draftChannel));
    EXPECT_EQ(heardByDraft, 2) << "a save continuing the bench computer's own version is no news";
}
