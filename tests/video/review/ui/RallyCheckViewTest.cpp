// The Rally Check screen on the development backend: the demo match's AI scouting, played
// on a scripted engine over the real proxied stream, asked and answered; the other phases
// drawn from the store's state; the texts and times of the buttons as tables.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCTextLabel.h"
#include "scouting/services/RallyCheckStore.h"
#include "scouting/rally/RallyCheckStrip.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "store/AppStore.h"
#include "store/MatchScoutLibrary.h"
#include "support/Await.h"
#include "video/VideoDurationText.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/RallyCheckView.h"

#include <QStackedWidget>
#include <QTimer>

using devbackend::DemoWorld;
using testsupport::ScriptedPlaybackEngine;
using testsupport::await;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using Phase = RallyCheckStore::Phase;

namespace {

const QDateTime kRallyCheckNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

RallyCheck::Rally rallyCheckRally(qint64 start, qint64 end) {
    RallyCheck::Rally rally;
    rally.startMs = start;
    rally.endMs = end;
    return rally;
}

class RallyCheckViewTest : public devbackendtest::DevBackendViewTest {
protected:
    RallyCheckViewTest() : DevBackendViewTest(kRallyCheckNow) {}

    // A player of the coach's team, and that team's latest match (the demo match).
    void signInPlayer() {
        const auto coach = backend->world().accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));
        QString email;
        for (const devbackend::DemoTeam& team : backend->world().teams) {
            const bool coached = std::any_of(team.members.begin(), team.members.end(),
                                             [&](const TeamMember& m) { return coach && m.userId == *coach; });
            if (!coached)
                continue;
            for (const TeamMember& member : team.members)
                if (member.role == u"PLAYER" && member.user.email && email.isEmpty())
                    email = *member.user.email;
            for (const Event& event : backend->world().events)
                if (event.teamId == team.id && event.type == u"GAME" && event.date < kRallyCheckNow)
                    eventID = event.id;
            break;
        }
        ASSERT_FALSE(email.isEmpty());
        ASSERT_FALSE(eventID.isEmpty());
        signIn(email);
    }

    // Shows the screen and plays the demo video until the first rally is watched.
    void open(RallyCheckView& view, ScriptedPlaybackEngine* engine) {
        view.resize(1000, 640);
        view.show();
        ASSERT_TRUE(view.store());
        ASSERT_TRUE(waitFor([&] { return engine->current == PlaybackEngine::Status::loading; },
                            std::chrono::seconds(60)))
            << int(view.store()->phase().kind) << view.store()->phase().text.toStdString();
        EXPECT_EQ(engine->source.host(), "127.0.0.1"); // through the screen's own loopback proxy
        engine->ready(20000);
        ASSERT_TRUE(waitFor([&] { settle(); return view.store()->phase().kind == Phase::watching; },
                            std::chrono::seconds(60)));
        settle();
    }

    template <class T = QWidget> T* find(const QWidget& root, const QString& name) {
        auto* found = root.findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }

    QString eventID;
};

} // namespace

TEST_F(RallyCheckViewTest, TextsAndTimesOfTheButtons) {
    EXPECT_EQ(RallyCheckView::sideOrder(RallyCheck::Side::away),
              (QList<RallyCheck::Side>{RallyCheck::Side::away, RallyCheck::Side::home}));
    EXPECT_EQ(RallyCheckView::sideOrder(RallyCheck::Side::home),
              (QList<RallyCheck::Side>{RallyCheck::Side::home, RallyCheck::Side::away}));

    RallyCheck::Rally twelve;
    twelve.rallyNumber = 12;
    EXPECT_EQ(RallyCheckView::rallyLine(twelve, 3), "Rally 12 · 3 to check");
    EXPECT_EQ(RallyCheckView::rallyLine(twelve, 0), "Rally 12");

    // "Replay ending": the latest of 4 s before the end, 3 s before the start, and 0.
    EXPECT_EQ(RallyCheckView::replayStartMs(rallyCheckRally(1000, 2500)), 0);
    EXPECT_EQ(RallyCheckView::replayStartMs(rallyCheckRally(60000, 70000)), 66000);
    EXPECT_EQ(RallyCheckView::replayStartMs(rallyCheckRally(60000, 62000)), 58000);
    // "Back 3 seconds" never goes before the rally's start.
    EXPECT_EQ(RallyCheckView::backStartMs(61000, rallyCheckRally(60000, 70000)), 60000);
    EXPECT_EQ(RallyCheckView::backStartMs(65500, rallyCheckRally(60000, 70000)), 62500);

    EXPECT_EQ(RallyCheckView::agreementText(2, 3), QString("Agreed: +1 Squad Token"));
    EXPECT_EQ(RallyCheckView::agreementText(0, 2), QString("Agreed: +2 Squad Tokens"));
    EXPECT_FALSE(RallyCheckView::agreementText(3, 3));
    EXPECT_FALSE(RallyCheckView::agreementText(3, 1));

    EXPECT_EQ(RallyCheckView::finishedSummary(0),
              "Thanks for checking. Squad Tokens come as your teammates’ answers agree with yours.");
    EXPECT_EQ(RallyCheckView::finishedSummary(1),
              "Your answers agreed with your teammates’ 1 times so far: 1 Squad Token. More come as others agree.");
    EXPECT_TRUE(RallyCheckView::finishedSummary(4).contains("4 Squad Tokens."));

    EXPECT_EQ(RallyCheckView::wholeMilliseconds(61.2349), 61234);
    EXPECT_FALSE(RallyCheckView::wholeMilliseconds(std::nan("")));
    EXPECT_FALSE(RallyCheckView::wholeMilliseconds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(RallyCheckView::wholeMilliseconds(1e300));
}

// A button as wide as it asks to be draws its whole title; only a narrower one cuts it.
TEST_F(RallyCheckViewTest, AButtonAtItsSizeShowsItsWholeTitle) {
    struct Case {
        const char* title;
        const char* symbol;
        RallyCheckButton::Style style;
        std::optional<bool> dot;
    };
    const Case cases[] = {
        {"Next Rally", "forward.end.fill", RallyCheckButton::Style::material, std::nullopt},
        {"Previous", "backward.end.fill", RallyCheckButton::Style::material, std::nullopt},
        {"Replay ending", "gobackward", RallyCheckButton::Style::material, std::nullopt},
        {"Home Team", "", RallyCheckButton::Style::glass, true},
        {"Can’t tell", "", RallyCheckButton::Style::outline, std::nullopt},
    };
    // The bright pixels of the label as drawn on black: the same whole title drawn wider
    // lights as many.
    const auto litPixels = [](RallyCheckButton& button) {
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += qGray(image.pixel(x, y)) > 160 ? 1 : 0;
        return lit;
    };
    for (const Case& c : cases) {
        RallyCheckButton button(QString::fromUtf8(c.title), QString::fromUtf8(c.symbol), c.style);
        button.setDot(c.dot);
        button.resize(button.sizeHint().width() + 40, button.sizeHint().height());
        const int whole = litPixels(button);
        EXPECT_EQ(button.shownText(), button.text()) << c.title;
        button.resize(button.sizeHint());
        EXPECT_EQ(button.shownText(), button.text()) << c.title;
        EXPECT_NEAR(litPixels(button), whole, whole / 50) << c.title;
        button.resize(button.sizeHint().width() - 12, button.sizeHint().height());
        EXPECT_TRUE(button.shownText().endsWith(QChar(0x2026))) << c.title << ": " << button.shownText().toStdString();
        EXPECT_LT(button.shownText().size(), button.text().size()) << c.title;
    }
}

TEST_F(RallyCheckViewTest, APlayerWatchesIsAskedAndAnswersWhoWon) {
    signInPlayer();
    auto* engine = new ScriptedPlaybackEngine;
    RallyCheckView view(*store, eventID, nullptr, engine);
    EXPECT_EQ(view.pages()->currentWidget()->objectName(), "rallyCheckStarting");
    ASSERT_NO_FATAL_FAILURE(open(view, engine));
    RallyCheckStore* check = view.store();
    const auto loaded = check->check();
    ASSERT_TRUE(loaded);
    ASSERT_GE(loaded->rallies.size(), 2);
    const RallyCheck::Rally first = loaded->rallies.first();
    EXPECT_EQ(check->index(), 0);
    EXPECT_EQ(view.pages()->currentWidget()->objectName(), "rallyCheckVideo");
    // The video starts 3 s before the rally (not before 0).
    EXPECT_EQ(engine->seeks.value(0, 0), std::max<qint64>(0, first.startMs - 3000));

    // The scoreboard: the own team first, the score before the rally, the rallies left.
    const QString own = loaded->ownSide == RallyCheck::Side::home ? loaded->teams.home.name : loaded->teams.away.name;
    const QString other = loaded->ownSide == RallyCheck::Side::home ? loaded->teams.away.name : loaded->teams.home.name;
    EXPECT_TRUE(find(view, "rallyCheckScoreboard")->isVisible());
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckSet")->text(), "Set " + QString::number(first.setNumber));
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckFirstTeam")->text(), own);
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckRallyLine")->text(),
              RallyCheckView::rallyLine(first, check->ralliesToCheck()));
    // Watching rally 0: no "Previous"; "Next Rally" while answers are not required.
    EXPECT_FALSE(find(view, "rallyCheckPrevious")->isVisible());
    EXPECT_TRUE(find(view, "rallyCheckNext")->isVisible());
    EXPECT_FALSE(find(view, "rallyCheckQuestion")->isVisible());

    // One second after the scouted end the video pauses and the winner question comes.
    engine->report(first.endMs + 1000);
    ASSERT_TRUE(waitFor([&] { settle(); return check->phase() == Phase::makeAsking(RallyCheck::Question::winner); }));
    settle();
    EXPECT_TRUE(find(view, "rallyCheckQuestion")->isVisible());
    EXPECT_TRUE(find(view, "rallyCheckGradient")->isVisible());
    EXPECT_TRUE(find(view, "rallyCheckReplay")->isVisible());
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckQuestionTitle")->text(), "Who won this Rally?");
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckQuestionSubtitle")->text(),
              "Set " + QString::number(first.setNumber) + ", Rally " + QString::number(first.rallyNumber));
    auto* ownButton = find<RallyCheckButton>(view, "rallyCheckAnswerFirst");
    EXPECT_EQ(ownButton->text(), own);
    EXPECT_EQ(ownButton->dot(), true);
    EXPECT_EQ(find<RallyCheckButton>(view, "rallyCheckAnswerSecond")->text(), other);

    // "Replay ending" watches the end again and asks again once it passes.
    find<RallyCheckButton>(view, "rallyCheckReplay")->click();
    EXPECT_EQ(check->phase().kind, Phase::watching);
    EXPECT_EQ(engine->seeks.last(), RallyCheckView::replayStartMs(first));
    engine->report(engine->seeks.last()); // the seek lands
    engine->report(first.endMs + 1200);
    ASSERT_TRUE(waitFor([&] { settle(); return check->phase().kind == Phase::asking; }));
    settle();

    // The own team won: the answer is stored, agreement is announced, the next rally plays.
    ownButton->click();
    ASSERT_TRUE(waitFor([&] { settle(); return check->index() == 1 && !check->saving(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(check->phase().kind, Phase::watching);
    EXPECT_EQ(view.toast(), QString("Agreed: +1 Squad Token"));
    EXPECT_TRUE(find(view, "rallyCheckToast")->isVisible());
    EXPECT_TRUE(view.toastTimer()->isActive());
    EXPECT_TRUE(find(view, "rallyCheckPrevious")->isVisible());
    const auto answered = check->check()->rallies.first();
    ASSERT_TRUE(answered.mine.winner && answered.mine.winner->get());
    EXPECT_EQ(*answered.mine.winner->get(), loaded->ownSide);
    // The message clears when its wait ends.
    view.clearToast();
    settle();
    EXPECT_FALSE(view.toast());
    EXPECT_FALSE(find(view, "rallyCheckToast")->isVisible());

    // "Previous" goes back to the answered rally, from 3 s before its start.
    find<RallyCheckButton>(view, "rallyCheckPrevious")->click();
    EXPECT_EQ(check->index(), 0);
    EXPECT_EQ(engine->seeks.last(), std::max<qint64>(0, first.startMs - 3000));

    // Shown again with its state kept, the screen does not load again.
    view.hide();
    view.show();
    settle();
    EXPECT_EQ(view.store(), check);
    EXPECT_EQ(check->phase().kind, Phase::watching);
}

TEST_F(RallyCheckViewTest, EndQuestionsMarkingAndTheOtherPhases) {
    signInPlayer();
    auto* engine = new ScriptedPlaybackEngine;
    RallyCheckView view(*store, eventID, nullptr, engine);
    int dismissed = 0;
    QObject::connect(&view, &RallyCheckView::dismissRequested, &view, [&] { ++dismissed; });
    ASSERT_NO_FATAL_FAILURE(open(view, engine));
    RallyCheckStore* check = view.store();
    const RallyCheck::Rally rally = *check->currentRally();

    // The end question: "No, it went on" plays on from the scouted end and shows the bar.
    check->setPhase(Phase::makeAsking(RallyCheck::Question::end));
    settle();
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckQuestionTitle")->text(), "Is the Rally over here?");
    EXPECT_EQ(find<RallyCheckButton>(view, "rallyCheckAnswerFirst")->text(), "No, it went on");
    EXPECT_EQ(find<RallyCheckButton>(view, "rallyCheckAnswerSecond")->text(), "Yes, it’s over");
    EXPECT_FALSE(find<RallyCheckButton>(view, "rallyCheckAnswerFirst")->dot());
    find<RallyCheckButton>(view, "rallyCheckAnswerFirst")->click();
    settle();
    EXPECT_EQ(check->phase().kind, Phase::markingEnd);
    EXPECT_EQ(engine->seeks.last(), rally.endMs);
    EXPECT_TRUE(find(view, "rallyCheckEndBar")->isVisible());
    EXPECT_FALSE(find(view, "rallyCheckQuestion")->isVisible());
    EXPECT_FALSE(find(view, "rallyCheckNext")->isVisible());

    // "Back 3 seconds" from just after the start stays at the start.
    engine->report(rally.startMs + 1000);
    settle();
    find<RallyCheckButton>(view, "rallyCheckBack3")->click();
    EXPECT_EQ(engine->seeks.last(), rally.startMs);

    // "Rally over" before the start sends the start as the end; the backend takes it.
    engine->report(std::max<qint64>(0, rally.startMs - 500));
    settle();
    find<RallyCheckButton>(view, "rallyCheckRallyOver")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return check->phase().kind != Phase::markingEnd && !check->saving(); },
                        std::chrono::seconds(10)));
    EXPECT_EQ(check->index(), 0); // the winner question of this rally is still open
    EXPECT_EQ(check->phase(), Phase::makeAsking(RallyCheck::Question::winner));

    // A failed answer shows in place of the subtitle.
    check->bindableAnswerError().setValue(QString("No connection"));
    settle();
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckQuestionSubtitle")->text(), "No connection");

    // Nothing to check: the message with "Close" alone.
    check->setPhase(Phase::make(Phase::unavailable));
    settle();
    EXPECT_EQ(view.pages()->currentWidget()->objectName(), "rallyCheckMessage");
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckMessageTitle")->text(), "Nothing to check");
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckMessageBody")->text(),
              "This match has no AI scouting waiting for answers.");
    EXPECT_FALSE(find(view, "rallyCheckTryAgain")->isVisible());
    find<RallyCheckButton>(view, "rallyCheckClose")->click();
    EXPECT_EQ(dismissed, 1);

    // A long message shows whole too.
    check->setPhase(Phase::makeFailed(QStringLiteral("The server couldn’t be reached. Check the connection of this "
                                                     "computer, then try again in a moment.")));
    settle();
    auto* body = find<BCTextLabel>(view, "rallyCheckMessageBody");
    EXPECT_LE(body->width(), 420);
    EXPECT_GE(body->height(), body->heightForWidth(body->width())) << body->width();

    // A failed load offers "Try Again", which loads the check again.
    check->setPhase(Phase::makeFailed("The server is busy."));
    settle();
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckMessageTitle")->text(), "Couldn’t load the match");
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckMessageBody")->text(), "The server is busy.");
    EXPECT_TRUE(find(view, "rallyCheckTryAgain")->isVisible());
    find<RallyCheckButton>(view, "rallyCheckTryAgain")->click();
    ASSERT_TRUE(waitFor([&] { return engine->current == PlaybackEngine::Status::loading; }, std::chrono::seconds(30)));
    engine->ready(20000);
    ASSERT_TRUE(waitFor([&] { settle(); return check->phase().kind == Phase::watching; }, std::chrono::seconds(30)));

    // Past the last rally: the finished screen; "Watch again" starts over.
    check->watchRally(int(check->check()->rallies.size()));
    settle();
    EXPECT_EQ(view.pages()->currentWidget()->objectName(), "rallyCheckFinished");
    EXPECT_EQ(find<BCTextLabel>(view, "rallyCheckSummary")->text(), RallyCheckView::finishedSummary(check->tokensEarned()));
    // The longest summary shows whole: as tall as its lines at the width it has, no wider than 420.
    check->bindableTokensEarned().setValue(4);
    settle();
    auto* summary = find<BCTextLabel>(view, "rallyCheckSummary");
    EXPECT_EQ(summary->text(), RallyCheckView::finishedSummary(4));
    EXPECT_LE(summary->width(), 420);
    EXPECT_GE(summary->height(), summary->heightForWidth(summary->width())) << summary->width();
    find<RallyCheckButton>(view, "rallyCheckWatchAgain")->click();
    settle();
    EXPECT_EQ(check->index(), 0);
    EXPECT_EQ(view.pages()->currentWidget()->objectName(), "rallyCheckVideo");
}

// Two teammates who had not answered yet watch the sixth rally of the demo's AI scouting, one
// whose winner the scout engine could only guess, and say the own team won it: the coach's
// own draft of that scouting settles the rally for the own team, and the rally check strip
// of his scouting screen says who settled it.
TEST_F(RallyCheckViewTest, TeammatesAnswersSettleTheRallyInTheCoachsStrip) {
    signInPlayer();
    const devbackend::DemoTeam& team = *backend->world().team(*backend->world().event(eventID)->teamId);
    // The demo's answers came from the second to the fourth player: the first and the fifth answer now.
    QStringList emails;
    for (const TeamMember& member : team.members)
        if (member.role != u"COACH" && backend->world().person(member.userId) &&
            backend->world().person(member.userId)->email)
            emails << *backend->world().person(member.userId)->email;
    ASSERT_GE(emails.size(), 5);

    constexpr int kGuessed = 5;
    for (const QString& email : {emails.at(0), emails.at(4)}) {
        SCOPED_TRACE(email.toStdString());
        const auto teammate = signInPerson(email);
        ASSERT_EQ(teammate->store->phase(), AppStore::Phase::ready);
        auto* engine = new ScriptedPlaybackEngine;
        RallyCheckView view(*teammate->store, eventID, nullptr, engine);
        ASSERT_NO_FATAL_FAILURE(open(view, engine));
        RallyCheckStore* check = view.store();
        for (int n = 0; n < kGuessed; ++n) {
            find<RallyCheckButton>(view, "rallyCheckNext")->click();
            settle();
        }
        ASSERT_EQ(check->index(), kGuessed);
        const RallyCheck::Rally rally = *check->currentRally();
        engine->report(engine->seeks.last()); // the seek lands
        engine->report(rally.endMs + 1000);
        ASSERT_TRUE(waitFor([&] { settle(); return check->phase() == Phase::makeAsking(RallyCheck::Question::winner); }));
        auto* own = find<RallyCheckButton>(view, "rallyCheckAnswerFirst");
        ASSERT_EQ(own->text(), team.name);
        own->click();
        ASSERT_TRUE(waitFor([&] { settle(); return check->index() == kGuessed + 1 && !check->saving(); },
                            std::chrono::seconds(10)));
    }

    // The coach opens his draft of the AI scouting: the sixth rally's strip.
    const auto coach = signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(coach->store->phase(), AppStore::Phase::ready);
    MatchScoutLibrary& library = *coach->store->matchScouts();
    const MatchScoutOverview overview = await(library.overview(team.id, eventID));
    const auto read = std::find_if(overview.drafts.cbegin(), overview.drafts.cend(), [](const MatchScoutDraft& d) {
        return d.record.readFromVideo.value_or(false);
    });
    ASSERT_NE(read, overview.drafts.cend()) << "the AI scouting is the coach's own draft; "
                                            << overview.teamError.value_or("").toStdString() << " "
                                            << overview.drafts.size();
    ScoutingWorkspace workspace(*read, library);
    QList<ScoutingWorkspace::RallyCheck> rallies = workspace.rallyChecks();
    ASSERT_GT(rallies.size(), kGuessed);
    ASSERT_EQ(rallies.at(kGuessed).touches.last().pointWinner, ScoutSide::away) << "the engine's guess";
    await(workspace.refreshRallyAgreements());
    rallies = workspace.rallyChecks();
    ASSERT_EQ(rallies.at(kGuessed).touches.last().pointWinner, ScoutSide::home) << "settled by the teammates";
    RallyCheckStrip strip(workspace, rallies.at(kGuessed));
    strip.resize(900, 200);
    strip.show();
    settle();
    auto* settled = find<BCTextLabel>(strip, "scoutRallySettledByTeam");
    ASSERT_TRUE(settled && settled->isVisible()) << "the coach's strip does not say who settled it";
    EXPECT_EQ(settled->text(), QStringLiteral("Settled by 2 teammates"));
}
