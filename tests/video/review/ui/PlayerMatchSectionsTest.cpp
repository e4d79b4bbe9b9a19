// The statistics and touches sections of a player's match page, offscreen, over a store
// whose observable state the test sets directly.
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "scouting/services/PlayerMatchStore.h"
#include "support/ui/ViewFixture.h"
#include "video/review/ui/PlayerMatchStatisticsView.h"
#include "video/review/ui/PlayerMatchTouchesView.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::ui::settle;

namespace {

using Statistics = PlayerMatch::Statistics;

// A recording player: the sections never reach it in these tests.
struct SectionsPlayer : MatchVideoPlayer {
    // The touches test reads this after a jump that must fail: a value of 0 shows that the request
    // stopped in the store.
    int calls = 0;
    // A QCoro::Task starts running at the call, so the count rises even when the caller never
    // awaits the result.
    QCoro::Task<void> load(QUrl, double) override {
        ++calls;
        co_return;
    }
    void play(double) override { ++calls; }
};

// findChildren searches the whole subtree, so a caller can pass a card or a recovery view and get
// the texts of labels nested at any depth. Empty labels are skipped.
QStringList sectionTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Sets the number and name only. The counts keep their defaults, which the tests use as the player
// who did nothing.
Statistics::Player sectionsPlayer(qint64 number, const QString& name) {
    Statistics::Player p;
    p.playerNumber = number;
    p.playerName = name;
    return p;
}

class PlayerMatchSectionsTest : public ::testing::Test {
protected:
    // The reset comes first because BCEnvironment is one shared instance and the table test ends
    // with the type size at accessibility5. The selected id must equal the scout's id, and the
    // touches test uses the same "s1" as its scoutId.
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        scout.id = "s1";
        scout.teams = {"Lions", "Tigers"};
        // Links the scout to a video, while no test gives the store a video with this id. The
        // touches test needs both halves: rows that can be clicked, and a jump that then finds
        // nothing to play.
        scout.videoRecordingId = QString("v1");
        match.bindableScouts().setValue({scout});
        match.bindableSelectedScoutID().setValue(QString("s1"));
    }

    // Works on a copy of the fixture's scout, so the own side chosen here never leaks into the
    // store's list of scouts. Pass nullopt for a viewer who belongs to neither side.
    PlayerMatch::ScoutDetail detail(std::optional<ScoutSide> own) const {
        PlayerMatch::ScoutDetail d;
        d.scout = scout;
        d.scout.ownSide = own;
        // The order inside the braces shows in the expected rows: the total comes first, so {10,
        // 2, 1} reads "2 / 1 of 10". Reception takes its third number, "5 of 8". The attack
        // numbers agree with each other: (6 - 2) / 12 is 0.333.
        d.statistics.home.serve = {10, 2, 1};
        d.statistics.home.reception = {8, 2, 5, 1};
        d.statistics.home.attack = {12, 6, 2, 0.333};
        d.statistics.home.block = Statistics::Block{4, 2, 1};
        d.statistics.home.players = {sectionsPlayer(4, "Ana"), sectionsPlayer(9, "Bo")};
        // The away side served once and did nothing else; no block statistics.
        d.statistics.away.serve = {1, 0, 1};
        d.statistics.away.players = {sectionsPlayer(21, "Cy")};
        // One action gives the singular "1 touch" on the away card, while the home players stay at
        // the default and show "0 touches".
        d.statistics.away.players.first().totalActions = 1;
        return d;
    }

    // The score is fixed at 14:12, which the subtitle test expects. Passing nullopt for ms makes a
    // touch that has no place in the video.
    PlayerMatch::Touch touch(qint64 set, qint64 rally, ScoutSkill skill, std::optional<ScoutQuality> quality,
                             std::optional<qint64> ms) const {
        PlayerMatch::Touch t;
        t.setNumber = set;
        t.rallyIndex = rally;
        t.skill = skill;
        t.quality = quality;
        t.score = {14, 12};
        t.videoTimeMs = ms;
        return t;
    }

    PlayerMatch::Scout scout;
    // Declared before the store, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the store goes first and its pointer stays valid for its whole life.
    SectionsPlayer player;
    PlayerMatchStore match{"e1", nullptr, &player, {}};
};

} // namespace

TEST_F(PlayerMatchSectionsTest, StatisticsTextsFollowTheSideOrderAndTheirRules) {
    using Side = ScoutSide;
    // The viewer's own side leads. With no own side the order falls back to home first, the same
    // as for a home viewer.
    EXPECT_EQ(PlayerMatchStatisticsView::sideOrder(Side::away), (QList<Side>{Side::away, Side::home}));
    EXPECT_EQ(PlayerMatchStatisticsView::sideOrder(Side::home), (QList<Side>{Side::home, Side::away}));
    EXPECT_EQ(PlayerMatchStatisticsView::sideOrder(std::nullopt), (QList<Side>{Side::home, Side::away}));

    const auto stats = detail(Side::away).statistics;
    // Values come out in the order of the sides passed in, so away is the first value of each row
    // here although the struct names home first.
    const auto rows = PlayerMatchStatisticsView::rows(stats, {Side::away, Side::home});
    ASSERT_EQ(rows.size(), 5);
    // The en dash stands where there is nothing to take a share of. Away has no receptions and no
    // attacks, so those two ratios are dashes, while the count rows still print "0 / 0 of 0".
    const QString dash(QChar(0x2013));
    EXPECT_EQ(rows[0], (PlayerMatchStatisticsView::Row{"Serve aces / errors", {"0 / 1 of 1", "2 / 1 of 10"}}));
    EXPECT_EQ(rows[1], (PlayerMatchStatisticsView::Row{"Reception positive", {dash, "5 of 8"}}));
    EXPECT_EQ(rows[2], (PlayerMatchStatisticsView::Row{"Attack kills / errors", {"0 / 0 of 0", "6 / 2 of 12"}}));
    EXPECT_EQ(rows[3], (PlayerMatchStatisticsView::Row{"Block points / errors", {"0 / 0 of 0", "2 / 1 of 4"}}));
    EXPECT_EQ(rows[4], (PlayerMatchStatisticsView::Row{"Attack efficiency", {dash, ".333"}}));

    // Efficiency: three decimals, no leading zero, the minus sign U+2212; a dash without attacks.
    const QList<std::pair<double, QString>> efficiencies{{0.345, ".345"},   {-0.125, "\u2212.125"}, {0, ".000"},
                                                         {1, "1.000"},      {1.25, "1.250"},        {-0.2, "\u2212.200"},
                                                         {0.3333, ".333"}, {0.9996, "1.000"}};
    for (const auto& [value, text] : efficiencies) {
        Statistics s;
        // Five attacks keep the value from turning into a dash. The efficiency is printed as
        // given, not worked out from the counts: one kill and one error would make 0. Rounding
        // comes before the zero is dropped, so 0.9996 becomes "1.000" and not ".000".
        s.home.attack = {5, 1, 1, value};
        EXPECT_EQ(PlayerMatchStatisticsView::rows(s, {Side::home})[4].values, QStringList{text}) << value;
    }
}

TEST_F(PlayerMatchSectionsTest, PlayerLines) {
    // A default-constructed QLocale takes the current default, which is kept here to be put back
    // at the end. A failing EXPECT doesn't leave the test, so the restore is still reached and
    // later tests see the old locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Statistics::Player p = sectionsPlayer(7, "Kim");
    EXPECT_EQ(PlayerMatchStatisticsView::playerLine(p), "No serves, attacks, blocks or receptions");
    p.serves = 12;
    p.serveAces = 3;
    p.serveErrors = 1;
    p.receptions = 8;
    // 0.625 is exact in binary, so 62.5 is a true tie and gives 62, where rounding half up would
    // give 63.
    p.receptionPositiveRate = 0.625; // half: to the even neighbour
    p.blocks = 2;
    p.blockPoints = 1;
    EXPECT_EQ(PlayerMatchStatisticsView::playerLine(p),
              "Serve 3 aces, 1 error of 12 · Reception 62% positive of 8 · Block 1 point, 0 errors of 2");
    Statistics::Player attacker = sectionsPlayer(8, "Lu");
    attacker.attacks = 5;
    attacker.attackKills = 1;
    attacker.receptions = 2;
    attacker.receptionPositiveRate = 0.5;
    // A count of 0 that is set explicitly drops the Block part just as an untouched one does. The
    // one kill beside 0 errors also checks that only 1 takes the singular.
    attacker.blocks = 0;
    EXPECT_EQ(PlayerMatchStatisticsView::playerLine(attacker),
              "Attack 1 kill, 0 errors of 5 · Reception 50% positive of 2");
    QLocale::setDefault(before);
}

TEST_F(PlayerMatchSectionsTest, StatisticsViewStates) {
    PlayerMatchStatisticsView view(match);
    view.resize(600, 900);
    view.show();
    settle();
    // Nothing yet: only the progress caption.
    EXPECT_TRUE(view.findChild<QWidget*>("playerMatchStatisticsLoading"));
    EXPECT_FALSE(view.findChild<QWidget*>("playerMatchStatisticsTable"));

    // The error is set while there is still no detail, the one combination in which the failure
    // card may show.
    match.bindableDetailError().setValue(QString("Server unreachable"));
    settle();
    auto* failed = view.findChild<StudioRecoveryView*>("playerMatchStatisticsFailed");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(sectionTexts(failed).contains("Statistics couldn’t load"));
    EXPECT_TRUE(sectionTexts(failed).contains("Server unreachable"));

    // A detail wins over an error; the viewer's away team comes first everywhere.
    match.bindableDetail().setValue(detail(ScoutSide::away));
    settle();
    EXPECT_FALSE(view.findChild<QWidget*>("playerMatchStatisticsFailed"));
    auto* table = view.findChild<QWidget*>("playerMatchStatisticsTable");
    ASSERT_TRUE(table);
    auto* awayName = view.findChild<QWidget*>("playerMatchStatisticsTeam-away");
    auto* homeName = view.findChild<QWidget*>("playerMatchStatisticsTeam-home");
    ASSERT_TRUE(awayName && homeName);
    EXPECT_LT(awayName->x(), homeName->x());
    // The accessible name joins the label and its values with ", ". The table test cuts at the
    // first ", " to get the label back, so a label must not contain that separator.
    EXPECT_EQ(view.findChild<QWidget*>("playerMatchStatisticsRow-0")->accessibleName(),
              "Serve aces / errors, 0 / 1 of 1, 2 / 1 of 10");
    auto* awayCard = view.findChild<QWidget*>("playerMatchStatisticsPlayers-away");
    auto* homeCard = view.findChild<QWidget*>("playerMatchStatisticsPlayers-home");
    ASSERT_TRUE(awayCard && homeCard);
    // y() is relative to a widget's own parent, so both cards are mapped to the view before their
    // heights are compared.
    EXPECT_LT(awayCard->mapTo(&view, QPoint()).y(), homeCard->mapTo(&view, QPoint()).y());
    EXPECT_TRUE(sectionTexts(homeCard).contains("Ana"));
    EXPECT_TRUE(sectionTexts(homeCard).contains("0 touches"));
    EXPECT_TRUE(sectionTexts(awayCard).contains("1 touch"));

    // A side without players has no card; the table keeps both columns.
    auto noAway = detail(std::nullopt);
    // Only the player list is emptied and the away totals stay, which is why the table still has
    // something to show for that side. With no own side, home now comes first.
    noAway.statistics.away.players.clear();
    match.bindableDetail().setValue(noAway);
    settle();
    EXPECT_FALSE(view.findChild<QWidget*>("playerMatchStatisticsPlayers-away"));
    EXPECT_TRUE(view.findChild<QWidget*>("playerMatchStatisticsTeam-away"));
    EXPECT_LT(view.findChild<QWidget*>("playerMatchStatisticsTeam-home")->x(),
              view.findChild<QWidget*>("playerMatchStatisticsTeam-away")->x());
}

// No word of the table breaks where its width allows: at the normal size its columns share
// the row, at the largest text in a narrow pane each label stands above its values, and in
// every case the columns stay aligned from row to row, also after the size changed while
// the table shows.
TEST_F(PlayerMatchSectionsTest, TheStatisticsTableKeepsItsWordsWholeAndItsColumnsAligned) {
    // builtAt is in force when the view is made and first laid out, shownAt when it is measured.
    // Where they differ, the case checks that a table already on screen adapts.
    struct Case {
        BC::DynamicTypeSize builtAt;
        BC::DynamicTypeSize shownAt;
        int width;
        bool stacked;
    };
    // Neither size nor width decides alone: accessibility5 stacks at 360 px but not at 1100 px,
    // and 360 px is enough for the large size.
    const Case cases[] = {
        {BC::DynamicTypeSize::large, BC::DynamicTypeSize::large, 360, false},
        {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::accessibility5, 360, true},
        {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5, 360, true},
        {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::accessibility5, 1100, false},
    };
    for (const Case& c : cases) {
        BCEnvironment::instance().setTypeSize(c.builtAt);
        // Each case gets a new view over the same store, so from the second case on the detail is
        // already there when the view is built.
        PlayerMatchStatisticsView view(match);
        view.resize(c.width, 1600);
        view.show();
        match.bindableDetail().setValue(detail(ScoutSide::home));
        settle();
        BCEnvironment::instance().setTypeSize(c.shownAt);
        settle();
        const std::string at = std::to_string(int(c.shownAt)) + " in " + std::to_string(c.width) + " px";
        auto* table = view.findChild<QWidget*>("playerMatchStatisticsTable");
        ASSERT_TRUE(table) << at;
        for (int i = 0; i < 5; ++i) {
            auto* row = table->findChild<QWidget*>(QStringLiteral("playerMatchStatisticsRow-%1").arg(i));
            ASSERT_TRUE(row) << at;
            QList<BCTextLabel*> labels = row->findChildren<BCTextLabel*>();
            ASSERT_EQ(labels.size(), 3) << at;
            // The row's label first, then its values from left to right.
            const QString title = row->accessibleName().section(QStringLiteral(", "), 0, 0);
            // findChildren doesn't promise an order on screen, so the labels are sorted. False
            // sorts before true, which puts the title first whatever its x. Sorting by x alone
            // would not do for a stacked row, where the title can start at or beyond a value's
            // left edge.
            std::sort(labels.begin(), labels.end(), [&title](auto* a, auto* b) {
                return std::pair(a->text() != title, a->x()) < std::pair(b->text() != title, b->x());
            });
            // contentsRect leaves out the label's margins and frame, so the check uses the width
            // the words really have.
            for (const BCTextLabel* label : labels)
                EXPECT_FALSE(label->breaksWordsAt(label->contentsRect().width()))
                    << at << ": \"" << label->text().toStdString() << "\" in " << label->width();
            // The label over its values, or beside them.
            EXPECT_EQ(labels.at(0)->geometry().bottom() < labels.at(1)->y(), c.stacked) << at;
            // Each side's values stand under its team's name.
            const QList<const char*> names{"playerMatchStatisticsTeam-home", "playerMatchStatisticsTeam-away"};
            // The detail has home as the own side, so value 1 belongs to home and value 2 to away.
            // Right edges are compared, mapped to the view because a name and a value can have
            // different parents.
            for (int side = 0; side < 2; ++side) {
                const QWidget* name = view.findChild<QWidget*>(names.at(side));
                ASSERT_TRUE(name) << at;
                EXPECT_EQ(labels.at(1 + side)->mapTo(&view, labels.at(1 + side)->rect().topRight()).x(),
                          name->mapTo(&view, name->rect().topRight()).x())
                    << at << " row " << i;
            }
        }
    }
}

TEST_F(PlayerMatchSectionsTest, TouchTexts) {
    // The word for a quality depends on the skill: poor on an attack reads "Blocked" and perfect
    // on a serve reads "Ace". Without a quality the title is the skill alone, with no separator.
    EXPECT_EQ(PlayerMatchTouchesView::touchTitle(touch(1, 1, ScoutSkill::attack, ScoutQuality::poor, {})),
              "Attack · Blocked");
    EXPECT_EQ(PlayerMatchTouchesView::touchTitle(touch(1, 1, ScoutSkill::serve, ScoutQuality::perfect, {})),
              "Serve · Ace");
    EXPECT_EQ(PlayerMatchTouchesView::touchTitle(touch(1, 1, ScoutSkill::dig, std::nullopt, {})), "Dig");
    EXPECT_EQ(PlayerMatchTouchesView::touchTitle(touch(1, 1, ScoutSkill::freeball, std::nullopt, {})), "Free ball");
    EXPECT_EQ(PlayerMatchTouchesView::touchSubtitle(touch(2, 1, ScoutSkill::dig, std::nullopt, {})),
              "Set 2 · score 14:12");
    EXPECT_EQ(PlayerMatchTouchesView::emptyText(PlayerMatch::Source::app), "You have no touches in this Match Scout.");
    EXPECT_EQ(PlayerMatchTouchesView::emptyText(PlayerMatch::Source::dvw),
              "We couldn’t match any touches to you in this Match Scout.");
}

TEST_F(PlayerMatchSectionsTest, TouchesViewRowsNotesAndJumpErrors) {
    PlayerMatchTouchesView view(match);
    view.resize(600, 700);
    view.show();
    settle();
    EXPECT_TRUE(view.findChild<QWidget*>("playerMatchTouchesLoading"));

    match.bindableTouchesError().setValue(QString("Offline"));
    settle();
    EXPECT_TRUE(view.findChild<StudioRecoveryView*>("playerMatchTouchesFailed"));

    // Exact times on a linked video: a timed touch is a button with its time; the other is not.
    PlayerMatch::MyTouches mine;
    mine.scoutId = "s1";
    mine.hasExactVideoTimes = true;
    // 3725000 ms is 3725 s, or 1 h, 2 min and 5 s, which the row must show as "1:02:05".
    const PlayerMatch::Touch timed = touch(1, 3, ScoutSkill::attack, ScoutQuality::perfect, 3725000);
    const PlayerMatch::Touch untimed = touch(1, 4, ScoutSkill::serve, ScoutQuality::error, std::nullopt);
    mine.touches = {timed, untimed};
    match.bindableMyTouches().setValue(mine);
    settle();
    EXPECT_FALSE(view.findChild<QWidget*>("playerMatchTouchesFailed")); // the touches win over the error
    EXPECT_FALSE(view.findChild<QWidget*>("playerMatchJumpNote"));
    auto* button = view.findChild<QPushButton*>("playerMatchTouch-" + timed.id());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->findChild<BCTextLabel*>("playerMatchTouchTimeText")->text(), "1:02:05");
    // Looked up as a plain QWidget so that the row is found whatever its class. The cast then
    // shows that it is no button.
    QWidget* plain = view.findChild<QWidget*>("playerMatchTouch-" + untimed.id());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(qobject_cast<QPushButton*>(plain));
    EXPECT_FALSE(plain->findChild<QWidget*>("playerMatchTouchTime"));

    // The linked video is not among the page's videos: the click reports it below the list.
    button->click();
    settle();
    ASSERT_TRUE(view.findChild<QWidget*>("playerMatchJumpError"));
    EXPECT_EQ(view.findChild<QWidget*>("playerMatchJumpError")->accessibleName(), PlayerMatchStore::notReadyText());
    EXPECT_EQ(player.calls, 0);

    // Without exact times: the note, and no row can jump.
    mine.hasExactVideoTimes = false;
    match.bindableMyTouches().setValue(mine);
    settle();
    ASSERT_TRUE(view.findChild<QWidget*>("playerMatchJumpNote"));
    EXPECT_EQ(view.findChild<QWidget*>("playerMatchJumpNote")->accessibleName(),
              "This Match Scout has no exact video times, so your Touches can’t jump to the video.");
    EXPECT_FALSE(view.findChild<QPushButton*>("playerMatchTouch-" + timed.id()));

    // An imported scout without the viewer's jersey number and no touches: the note above the empty card.
    PlayerMatch::MyTouches imported;
    imported.scoutId = "s1";
    // Uses a third source besides the two in TouchTexts and expects the same wording as dvw. The
    // missing number must also replace the general note about video times.
    imported.source = PlayerMatch::Source::vsm;
    imported.reason = PlayerMatch::MyTouches::Reason::jerseyNumberMissing;
    match.bindableMyTouches().setValue(imported);
    settle();
    EXPECT_TRUE(view.findChild<QWidget*>("playerMatchJumpNote")->accessibleName().startsWith("Set your jersey number"));
    auto* empty = view.findChild<QLabel*>("playerMatchNoTouches");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "We couldn’t match any touches to you in this Match Scout.");
}
