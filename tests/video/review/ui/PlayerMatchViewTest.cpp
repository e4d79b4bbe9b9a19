// A player's match page on the development backend: the demo match's video, its scout
// and the player's own touches; a touch jumps the page's player into the streamed video.
#include "support/devbackend/DevBackendViewTest.h"

#include "scouting/services/PlayerMatchStore.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/review/ui/PlayerMatchView.h"

#include <QPushButton>

using devbackend::DemoWorld;
using testsupport::ScriptedPlaybackEngine;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kPlayerMatchNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class PlayerMatchViewTest : public devbackendtest::DevBackendViewTest {
protected:
    PlayerMatchViewTest() : DevBackendViewTest(kPlayerMatchNow) {}

    const devbackend::DemoTeam* coachTeam() const {
        const auto coach = backend->world().accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));
        for (const devbackend::DemoTeam& team : backend->world().teams)
            for (const TeamMember& member : team.members)
                if (coach && member.userId == *coach)
                    return &team;
        return nullptr;
    }
    QString latestMatch(const QString& teamID) const {
        QString match;
        for (const Event& event : backend->world().events)
            if (event.teamId == teamID && event.type == u"GAME" && event.date < kPlayerMatchNow)
                match = event.id;
        return match;
    }
};

TEST_F(PlayerMatchViewTest, APlayerReadsTheMatchAndJumpsToATouch) {
    const devbackend::DemoTeam* team = coachTeam();
    ASSERT_TRUE(team);
    QString email;
    for (const TeamMember& member : team->members)
        if (member.role == u"PLAYER" && member.jerseyNumber && member.user.email && email.isEmpty())
            email = *member.user.email;
    ASSERT_FALSE(email.isEmpty());
    const QString eventID = latestMatch(team->id);
    signIn(email);

    auto* engine = new ScriptedPlaybackEngine;
    PlayerMatchView page(*store, eventID, nullptr, engine);
    EXPECT_TRUE(page.findChild<QWidget*>("playerMatchLoading"));
    page.resize(700, 900);
    page.show();
    PlayerMatchStore* match = page.match();
    ASSERT_TRUE(match);
    ASSERT_TRUE(waitFor([&] { settle(); return match->loaded() && match->myTouches().has_value(); },
                        std::chrono::seconds(60)));
    settle();

    // The demo video is listed and ready; the scout is the demo match's, with its line.
    auto* video = page.findChild<QPushButton*>("playerMatchVideo-video-demo-1");
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->isEnabled());
    EXPECT_EQ(match->selectedScoutID(), QString("scout-demo-1"));
    auto* detail = page.findChild<QWidget*>("playerMatchScoutDetail");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(page.findChild<QWidget*>("playerMatchBar")->isHidden());

    // The player's own touches, all timed: the first one jumps the streamed video there.
    EXPECT_FALSE(match->jumpUnavailableReason());
    const auto touches = match->myTouches()->touches;
    ASSERT_FALSE(touches.isEmpty());
    const auto timed = std::find_if(touches.begin(), touches.end(),
                                    [](const PlayerMatch::Touch& t) { return t.videoTimeMs.value_or(0) > 0; });
    ASSERT_NE(timed, touches.end());
    const PlayerMatch::Touch first = *timed;
    auto* row = page.findChild<QPushButton*>("playerMatchTouch-" + first.id());
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->isEnabled());
    row->click();
    ASSERT_TRUE(waitFor([&] { return engine->current == PlaybackEngine::Status::loading; }, std::chrono::seconds(90)));
    // The signed stream plays through the page's loopback proxy.
    EXPECT_EQ(engine->source.host(), "127.0.0.1");
    EXPECT_TRUE(engine->source.path().startsWith("/hls/video-demo-1"));
    engine->ready(20000);
    ASSERT_TRUE(waitFor([&] { settle(); return !engine->seeks.isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(engine->seeks.last(), *first.videoTimeMs);
    EXPECT_EQ(match->playingVideoID(), QString("video-demo-1"));
    settle();
    EXPECT_FALSE(page.findChild<QWidget*>("playerMatchBar")->isHidden());
    EXPECT_FALSE(match->jumpError());
}

TEST_F(PlayerMatchViewTest, TextsOfVideosAndScouts) {
    MatchVideo video;
    video.status = MatchVideo::Status::ready;
    EXPECT_EQ(PlayerMatchView::videoStatusText(video), "Ready to watch");
    video.durationSec = 95;
    video.resolution = "1920x1080";
    EXPECT_EQ(PlayerMatchView::videoStatusText(video), "1:35 · 1920x1080");
    video.status = MatchVideo::Status::uploading;
    EXPECT_EQ(PlayerMatchView::videoStatusText(video), "Still uploading");
    video.status = MatchVideo::Status::failed;
    EXPECT_EQ(PlayerMatchView::videoStatusText(video), "Upload failed. Your Coach can upload it again.");

    PlayerMatch::Scout scout;
    scout.teams = {"Home <b>", "Away"};
    scout.source = PlayerMatch::Source::dvw;
    scout.createdAt = kPlayerMatchNow;
    EXPECT_EQ(PlayerMatchView::scoutDetailLine(scout), "Home <b> vs Away · no score · scouted by a teammate");
    scout.scoutedBy.name = "Kim";
    EXPECT_TRUE(PlayerMatchView::scoutDetailLine(scout).endsWith(" · scouted by Kim"));
    EXPECT_TRUE(PlayerMatchView::scoutLabel(scout, true).startsWith("Newest · DataVolley · "));
    EXPECT_TRUE(PlayerMatchView::scoutLabel(scout, false).startsWith("DataVolley · "));
}

} // namespace
