// A player's match page on the development backend: opened from the calendar, the demo
// match's video, its scout with the statistics and the player's own touches, a touch
// jumping the page's player into the streamed video, and the Rally Check answered in its
// sheet; the page's states when parts are missing or fail.
#include "support/devbackend/DevBackendViewTest.h"

#include "events/ui/EventDetailView.h"
#include "api/MobileAPI.h"
#include "base/async/TaskKeeper.h"
#include "scouting/services/PlayerMatchStore.h"
#include "scouting/services/RallyCheckStore.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/PlayerMatchView.h"
#include "video/review/ui/RallyCheckView.h"

#include <QDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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
    QString comingMatch(const QString& teamID) const {
        for (const Event& event : backend->world().events)
            if (event.teamId == teamID && event.type == u"GAME" && event.date > kPlayerMatchNow)
                return event.id;
        return {};
    }
    void signInPlayer() {
        const devbackend::DemoTeam* team = coachTeam();
        ASSERT_TRUE(team);
        QString email;
        for (const TeamMember& member : team->members)
            if (member.role == u"PLAYER" && member.jerseyNumber && member.user.email && email.isEmpty()) {
                email = *member.user.email;
                playerName = member.user.name.value_or(QString());
            }
        ASSERT_FALSE(email.isEmpty());
        signIn(email);
    }
    static QStringList texts(const QWidget* root) {
        QStringList out;
        for (const QLabel* label : root->findChildren<QLabel*>())
            out << label->text();
        return out;
    }
    static bool has(const QWidget& root, const char* name) { return root.findChild<QWidget*>(name) != nullptr; }

    QString playerName;
};

TEST_F(PlayerMatchViewTest, APlayerOpensTheMatchFromItsEventJumpsToATouchAndAnswersTheRallyCheck) {
    signInPlayer();
    const QString eventID = latestMatch(coachTeam()->id);

    // The match's event page (a player's desktop calendar lists coming events only; a
    // past match's page is the one the calendar and "My matches" lead to) opens the
    // player's page from its match link.
    QString opened;
    EventDetailView event(*store, eventID);
    event.resize(700, 900);
    event.show();
    QObject::connect(&event, &EventDetailView::destinationRequested, &event,
                     [&](const QString& destination, const QString& id) { opened = destination + ':' + id; });
    QAbstractButton* matchLink = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        matchLink = event.findChild<QAbstractButton*>("event-match-page");
        return matchLink && matchLink->isVisible();
    }, std::chrono::seconds(20)));
    matchLink->click();
    ASSERT_EQ(opened, "match:" + eventID);
    event.hide();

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

    // The statistics of the scout: the table, and the player among the team's players.
    ASSERT_TRUE(waitFor([&] { settle(); return match->detail().has_value(); }, std::chrono::seconds(20)));
    settle();
    auto* statistics = page.findChild<QWidget*>("playerMatchStatistics");
    ASSERT_TRUE(statistics);
    EXPECT_TRUE(statistics->findChild<QWidget*>("playerMatchStatisticsTable"));
    EXPECT_TRUE(texts(statistics).contains(playerName)) << texts(statistics).join(", ").toStdString();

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
    auto* bar = page.findChild<QWidget*>("playerMatchBar");
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(match->jumpError());
    // The picture is as wide as the bar inside its padding, at the video's ratio.
    auto* picture = page.findChild<QWidget*>("matchVideoSurface");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), bar->width() - 40);
    EXPECT_NEAR(picture->height(), picture->width() * 9.0 / 16.0, 1.0);

    // The Rally Check: the entry counts the open rallies; its button stops the page's
    // player and opens the sheet with a player of its own.
    ASSERT_TRUE(match->rallyCheck());
    const qsizetype open = PlayerMatchView::openRallyCount(*match->rallyCheck());
    ASSERT_GT(open, 1);
    auto* entry = page.findChild<QWidget*>("playerMatchRallyCheck");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(texts(entry).contains("Help check the AI scouting"));
    EXPECT_TRUE(texts(entry).join('\n').contains("answer " + QString::number(open) + " Rallies the AI"));
    auto* sheetEngine = new ScriptedPlaybackEngine;
    page.rallyCheckEngine = [sheetEngine] { return sheetEngine; };
    auto* start = page.findChild<QAbstractButton*>("playerMatchRallyCheckStart");
    ASSERT_TRUE(start);
    start->click();
    EXPECT_TRUE(page.checkingRallies());
    EXPECT_EQ(engine->current, PlaybackEngine::Status::empty); // the page's player is unloaded
    QDialog* sheet = page.rallyCheckSheet();
    ASSERT_TRUE(sheet);
    auto* screen = sheet->findChild<RallyCheckView*>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return sheetEngine->current == PlaybackEngine::Status::loading; },
                        std::chrono::seconds(60)));
    sheetEngine->ready(20000);
    RallyCheckStore* check = screen->store();
    ASSERT_TRUE(check);
    ASSERT_TRUE(waitFor([&] { settle(); return check->phase().kind == RallyCheckStore::Phase::watching; },
                        std::chrono::seconds(60)));
    // The player watches the first rally to its end and says the other team won it.
    const RallyCheck::Rally rally = *check->currentRally();
    sheetEngine->report(rally.endMs + 1000);
    ASSERT_TRUE(waitFor([&] { settle(); return check->phase().kind == RallyCheckStore::Phase::asking; }));
    settle();
    auto* otherTeam = sheet->findChild<RallyCheckButton*>("rallyCheckAnswerSecond");
    ASSERT_TRUE(otherTeam);
    otherTeam->click();
    ASSERT_TRUE(waitFor([&] { settle(); return check->index() == 1 && !check->saving(); }, std::chrono::seconds(10)));
    // Nobody has answered this rally yet: no teammate agrees, so no token (each answer once
    // earned one, "Can't tell" too).
    EXPECT_EQ(screen->toast(), std::nullopt);

    // Closing the sheet reloads the page: one rally fewer is open.
    auto* close = sheet->findChild<QAbstractButton*>("rallyCheckCloseVideo");
    ASSERT_TRUE(close);
    close->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !page.checkingRallies() && !page.rallyCheckSheet(); }));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return match->rallyCheck() && PlayerMatchView::openRallyCount(*match->rallyCheck()) == open - 1;
    }, std::chrono::seconds(20)));
    const auto mine = match->rallyCheck()->rallies.first().mine.winner;
    ASSERT_TRUE(mine && mine->get());
    EXPECT_NE(*mine->get(), match->rallyCheck()->ownSide);
    // The page's player holds no video any more: no empty player bar, and the touch loads
    // the video again.
    EXPECT_FALSE(match->playingVideoID());
    EXPECT_TRUE(bar->isHidden());
    row = page.findChild<QPushButton*>("playerMatchTouch-" + first.id());
    ASSERT_TRUE(row);
    row->click();
    EXPECT_TRUE(waitFor([&] { return engine->current == PlaybackEngine::Status::loading; }, std::chrono::seconds(60)));
}

TEST_F(PlayerMatchViewTest, StatesOfThePage) {
    signInPlayer();
    const QString team = coachTeam()->id;

    // A coming match: nothing uploaded, scouted or checked yet.
    {
        auto* engine = new ScriptedPlaybackEngine;
        PlayerMatchView page(*store, comingMatch(team), nullptr, engine);
        EXPECT_TRUE(page.findChild<QWidget*>("playerMatchLoading")->isVisibleTo(&page));
        page.resize(700, 900);
        page.show();
        PlayerMatchStore* match = page.match();
        ASSERT_TRUE(match);
        // Before the first load ends: only "Loading videos…".
        EXPECT_FALSE(match->loaded());
        EXPECT_FALSE(page.findChild<QWidget*>("playerMatchLoading")->isVisibleTo(&page));
        EXPECT_TRUE(has(page, "playerMatchVideosLoading"));
        EXPECT_FALSE(has(page, "playerMatchRallyCheck"));
        EXPECT_FALSE(has(page, "playerMatchNoScout"));
        ASSERT_TRUE(waitFor([&] { settle(); return match->loaded() && !match->loading(); }, std::chrono::seconds(20)));
        settle();
        EXPECT_TRUE(has(page, "playerMatchNoVideo"));
        EXPECT_TRUE(has(page, "playerMatchNoScout"));
        EXPECT_FALSE(has(page, "playerMatchRallyCheck"));
        EXPECT_FALSE(has(page, "playerMatchStatistics"));
        EXPECT_FALSE(has(page, "playerMatchTouches"));
    }

    // The demo match with every list failing: each part shows its own card.
    const QString eventID = latestMatch(team);
    for (const char* route : {"events/{}/match-videos", "events/{}/match-scouts", "events/{}/rally-check"})
        backend->on("GET", route, [](devbackend::Call&) { return devbackend::DevBackend::error(500, "Internal"); });
    auto* engine = new ScriptedPlaybackEngine;
    PlayerMatchView page(*store, eventID, nullptr, engine);
    page.resize(700, 900);
    page.show();
    PlayerMatchStore* match = page.match();
    ASSERT_TRUE(match);
    // The realtime channel's join reloads the page once more; every load fails the same way.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return match->loaded() && !match->loading() && has(page, "playerMatchVideosFailed");
    }, std::chrono::seconds(20)));
    EXPECT_TRUE(texts(page.findChild<QWidget*>("playerMatchVideosFailed")).contains("Videos couldn’t load"));
    ASSERT_TRUE(has(page, "playerMatchScoutsFailed"));
    EXPECT_TRUE(texts(page.findChild<QWidget*>("playerMatchScoutsFailed")).contains("Scouting couldn’t load"));
    EXPECT_FALSE(has(page, "playerMatchRallyCheck"));
    EXPECT_FALSE(has(page, "playerMatchStatistics"));

    // Refresh (F5) reloads; so does the window becoming active, but not inactive.
    // (Checked with no event handled between the trigger and the check, so that a load the
    // realtime channel starts cannot pass for one.)
    const auto loadsAfter = [&](const std::function<void()>& trigger) {
        EXPECT_TRUE(waitFor([&] { settle(); return !match->loading(); }, std::chrono::seconds(20)));
        trigger();
        return match->loading();
    };
    page.activateWindow();
    EXPECT_TRUE(loadsAfter([&] { QTest::keyClick(&page, Qt::Key_F5); }));
    const auto becomes = [](Qt::ApplicationState state) {
        QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                                  Q_ARG(Qt::ApplicationState, state));
    };
    EXPECT_FALSE(loadsAfter([&] { becomes(Qt::ApplicationInactive); }));
    EXPECT_TRUE(loadsAfter([&] { becomes(Qt::ApplicationActive); }));

    // A change of the match on the server reaches the page over the realtime channel and
    // loads it again. (Making a private copy of the published scout is such a change;
    // it is made again until the page has joined the channel and hears of one.)
    int reloads = 0;
    QObject::connect(match, &PlayerMatchStore::loadingChanged, match, [&] { reloads += match->loading(); });
    TaskKeeper changes;
    bool changing = false;
    MobileAPI* api = &store->api();
    ASSERT_TRUE(waitFor([&] {
        if (reloads > 0)
            return true;
        if (!changing) {
            changing = true;
            changes.keep([](MobileAPI* api, bool* changing) -> QCoro::Task<void> {
                const QByteArray body = QJsonDocument(QJsonObject{
                    {"draftId", QUuid::createUuid().toString(QUuid::WithoutBraces)}}).toJson(QJsonDocument::Compact);
                try {
                    co_await api->send(QStringLiteral("match-scouts/scout-demo-1/private-draft"),
                                       QStringLiteral("POST"), body);
                } catch (...) {
                }
                *changing = false;
            }(api, &changing));
        }
        return false;
    }, std::chrono::seconds(30)));
    EXPECT_TRUE(waitFor([&] { settle(); return !match->loading() && !changing; }, std::chrono::seconds(20)));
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
