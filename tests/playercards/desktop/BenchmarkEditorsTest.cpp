// The benchmark editors the desktop player-card pages embed: the Home Challenge banner and
// its review sheet, a member's rewards and a Benchmark's Targets, as texts and offscreen
// against the development backend.
#include "design/BCButton.h"
#include "DesktopCardsFixture.h"
#include "design/BCEnvironment.h"
#include "design/BCSeparator.h"
#include "design/BCTextField.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/ClubBenchmarks.h"
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopHomeChallengesBanner.h"
#include "playercards/services/BenchmarkRewardStore.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/services/HomeChallengeStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

PendingHomeChallenge pendingChallenge(const QString& id, const QString& name, double value, std::optional<double> best,
                                      Direction direction = Direction::higher) {
    PendingHomeChallenge p;
    p.result.id = id;
    p.result.value = value;
    p.member = Member{id, name, std::nullopt, std::nullopt};
    p.benchmark.name = QStringLiteral("Plank");
    p.benchmark.unit = QStringLiteral("reps");
    p.benchmark.direction = direction;
    p.best = best;
    return p;
}

Benchmark editorBenchmark(const QString& id, Source source, const QString& unit = QStringLiteral("s")) {
    Benchmark b;
    b.id = id;
    b.name = QStringLiteral("Bench ") + id;
    b.unit = unit;
    b.source = source;
    b.teamTarget = 45;
    return b;
}

class BenchmarkEditorsTest : public desktopcardstest::DesktopCardsTest {};

} // namespace

TEST(HomeChallengeReviewTexts, HeadlineSummaryAndTrophy) {
    EXPECT_EQ(homechallengereview::headline(1), "1 home challenge to confirm");
    EXPECT_EQ(homechallengereview::headline(2), "2 home challenges to confirm");
    QList<PendingHomeChallenge> five;
    for (int i = 1; i <= 5; ++i)
        five << pendingChallenge(QString::number(i), QStringLiteral("P") + QString::number(i), 10 + i, std::nullopt);
    EXPECT_EQ(homechallengereview::summary(five), "P1 · Plank 11, P2 · Plank 12, P3 · Plank 13 and 2 more");
    EXPECT_EQ(homechallengereview::summary(five.mid(0, 3)), "P1 · Plank 11, P2 · Plank 12, P3 · Plank 13");

    const struct {
        double value;
        std::optional<double> best;
        Direction direction;
        bool beats;
    } cases[] = {
        {50, 48, Direction::higher, true},  {50, 48, Direction::lower, false}, {46, 48, Direction::lower, true},
        {48, 48, Direction::higher, false}, {48, 48, Direction::lower, false}, {50, std::nullopt, Direction::higher, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homechallengereview::beatsBest(pendingChallenge("x", "X", c.value, c.best, c.direction)), c.beats)
            << c.value;
    // The order is the list's, and a selected result no longer pending is left out.
    EXPECT_EQ(homechallengereview::selectedInOrder(five, {"4", "2", "gone"}), (QList<QString>{"2", "4"}));
}

TEST(BenchmarkRewardsTexts, FirstNameAndOfferedBenchmarks) {
    const std::pair<QString, QString> names[] = {
        {"Mia Jensen", "Mia"}, {"Mia", "Mia"}, {"  Mia Jensen", "Mia"}, {"", ""}, {"   ", "   "}};
    for (const auto& [name, first] : names)
        EXPECT_EQ(benchmarkrewardsview::firstName(name), first) << name.toStdString();
    const QList<Benchmark> all{editorBenchmark("a", Source::testDay), editorBenchmark("b", Source::homeChallenge),
                               editorBenchmark("c", Source::matchScout), editorBenchmark("d", Source::testDay)};
    Rewards rewards;
    Reward onD;
    onD.benchmarkId = QStringLiteral("d");
    rewards.rewards << onD;
    auto ids = [](const QList<Benchmark>& list) {
        QStringList out;
        for (const Benchmark& b : list)
            out << b.id;
        return out;
    };
    EXPECT_EQ(ids(benchmarkrewardsview::unrewarded(all, std::nullopt)), (QStringList{"a", "d"}));
    EXPECT_EQ(ids(benchmarkrewardsview::unrewarded(all, rewards)), (QStringList{"a"}));
}

TEST(BenchmarkTargetsTexts, OpenEntriesLinesAndCounts) {
    BenchmarkTargets held;
    held.benchmarkId = QStringLiteral("b1");
    held.overrides << TargetOverride{"b1", TargetScope::forAgeGroup(12), 3, 2}
                   << TargetOverride{"b1", TargetScope::forAgeGroup(16), 3, 1}
                   << TargetOverride{"b1", TargetScope::forPosition("SETTER"), 3, std::nullopt};
    EXPECT_EQ(benchmarktargetsview::openAgeGroups(held), (QList<int>{14, 18, 20, 23}));
    EXPECT_EQ(benchmarktargetsview::openPositions(held),
              (QStringList{"OUTSIDE", "OPPOSITE", "MIDDLE", "LIBERO", "UNIVERSAL"}));
    // Targets of another benchmark are never this one's.
    EXPECT_FALSE(benchmarktargetsview::currentTargets(held, "b2"));
    EXPECT_EQ(benchmarktargetsview::openAgeGroups(benchmarktargetsview::currentTargets(held, "b2")).size(), 6);

    BenchmarkTargets::MemberTarget full{Member{"m", "Ada Lee", std::nullopt, QStringLiteral("OUTSIDE")}, 2011, 15,
                                        Target{TargetScope::forPosition("OUTSIDE"), 2.45}};
    EXPECT_EQ(benchmarktargetsview::memberLine(full, "m"), "Ada Lee · OH · 15 years · 2.45 m");
    BenchmarkTargets::MemberTarget bare{Member{"m", "Ada Lee", std::nullopt, std::nullopt}, std::nullopt, std::nullopt,
                                        Target{TargetScope::team(), 12}};
    EXPECT_EQ(benchmarktargetsview::memberLine(bare, "reps"), "Ada Lee · 12");

    Benchmark b = editorBenchmark("b1", Source::testDay);
    b.direction = Direction::lower;
    EXPECT_EQ(benchmarktargetsview::directionLine(b), "Lower is better · s");
    b.unit.clear();
    b.direction = Direction::higher;
    EXPECT_EQ(benchmarktargetsview::directionLine(b), "Higher is better");

    EXPECT_EQ(benchmarktargetsview::reachText(1, false), "1 player");
    EXPECT_EQ(benchmarktargetsview::reachText(std::nullopt, false), "0 players");
    EXPECT_EQ(benchmarktargetsview::reachText(1, true), "1 player with a birth year");
    EXPECT_EQ(benchmarktargetsview::reachText(0, true), "0 players with a birth year");
}

TEST(DesktopCommitFieldTest, ReturnCommitsOnceAndStaysInTheField) {
    QDialog dialog;
    auto* field = new DesktopCommitField(&dialog);
    auto* fallback = new QPushButton(QStringLiteral("Finish"), &dialog);
    fallback->setDefault(true);
    int finished = 0;
    QObject::connect(fallback, &QPushButton::clicked, [&] { ++finished; });
    auto* other = new QLineEdit(&dialog);
    QStringList commits;
    QObject::connect(field, &DesktopCommitField::committed, [&](const QString& t) { commits << t; });
    dialog.show();
    field->setFocus();
    QTest::keyClicks(field, "12");
    QTest::keyClick(field, Qt::Key_Return);
    other->setFocus();
    settle();
    // Return committed once; leaving afterwards with the same text sends nothing more, and
    // the dialog's default button never saw the Return.
    EXPECT_EQ(commits, QStringList{"12"});
    EXPECT_EQ(finished, 0);
    field->setFocus();
    QTest::keyClicks(field, "5");
    other->setFocus();
    settle();
    EXPECT_EQ(commits, (QStringList{"12", "125"}));
}

TEST_F(BenchmarkEditorsTest, BannerCountsReviewsAndHidesWhenDone) {
    signInAsCoach();
    int reviewed = 0;
    DesktopHomeChallengesBanner banner(*store, QMargins(20, 20, 20, 0), [&] { ++reviewed; });
    banner.resize(800, 120);
    banner.show();
    ASSERT_TRUE(waitFor([&] { settle(); return banner.isShowingBanner(); }, std::chrono::seconds(10)));
    const auto pending = banner.challenges()->pending();
    ASSERT_GE(pending.size(), 2);
    EXPECT_EQ(find<QLabel>(&banner, "mac-home-challenges-headline")->text(),
              homechallengereview::headline(pending.size()));
    EXPECT_EQ(find<QLabel>(&banner, "mac-home-challenges-summary")->text(),
              BCSeparator::kept(homechallengereview::summary(pending)));

    find<BCButton>(&banner, "mac-home-challenges-review")->click();
    ASSERT_TRUE(banner.reviewSheet());
    DesktopHomeChallengeReviewSheet* sheet = banner.reviewSheet();
    EXPECT_EQ(sheet->table()->rowCount(), pending.size());
    EXPECT_FALSE(sheet->rejectButton()->isEnabled());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->selectionText(), "Select results to confirm or reject them.");
    sheet->table()->selectRow(0);
    EXPECT_EQ(sheet->selectionText(), "1 selected");
    ASSERT_TRUE(sheet->rejectButton()->isEnabled());
    sheet->rejectButton()->click();
    ASSERT_TRUE(waitFor([&] { return reviewed == 1; }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(banner.challenges()->pending().size(), pending.size() - 1);
    EXPECT_EQ(sheet->table()->rowCount(), pending.size() - 1);
    EXPECT_EQ(sheet->selectionText(), "Select results to confirm or reject them.");

    // Confirming the rest closes the sheet and hides the banner.
    QPointer<DesktopHomeChallengeReviewSheet> open = sheet;
    sheet->confirmAllButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return reviewed == 2 && !open && !banner.isShowingBanner(); },
                        std::chrono::seconds(10)));
    EXPECT_EQ(banner.sizeHint().height(), 0);
}

TEST_F(BenchmarkEditorsTest, BannerStaysAwayFromPlayers) {
    signIn(QStringLiteral("ana@brindlecot.test"));
    if (store->isCoach())
        GTEST_SKIP() << "the demo player is a coach";
    DesktopHomeChallengesBanner banner(*store, QMargins(), [] {});
    banner.show();
    settle();
    EXPECT_FALSE(banner.challenges());
    EXPECT_FALSE(banner.isShowingBanner());
}

TEST_F(BenchmarkEditorsTest, RewardsAddChangeAndRemove) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    testsupport::await(store->loadRoster());
    // A member with a demo reward on the line run.
    QString memberID, memberName;
    for (const TeamMember& m : store->teamMembers())
        if (m.role == u"PLAYER") {
            memberID = m.userId;
            memberName = m.user.name.value_or(QStringLiteral("Player"));
            break;
        }
    ASSERT_FALSE(memberID.isEmpty());
    DesktopBenchmarkRewardsView view(*store, memberID, memberName, cards.benchmarks());
    view.resize(380, 600);
    view.show();
    const QString lineRun = teamID + QStringLiteral("-line-run");
    // The rows come with the render after the rewards arrive.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return view.model().rewards.has_value() &&
               testsupport::ui::findAllExact(&view, "mac-reward-amount-" + lineRun).size() == 1;
    }, std::chrono::seconds(10)));
    EXPECT_TRUE(find<QToolButton>(&view, "mac-add-reward")->isEnabled());
    ASSERT_TRUE(view.model().rewards->reward(lineRun));
    auto* amount = find<DesktopCommitField>(&view, "mac-reward-amount-" + lineRun);
    // The walk of every form: an amount that reads as no number says why under its row as it is
    // typed. Without takes: each saves and makes the row again under the walk.
    {
        const QStringList faults = testsupport::ui::numberRuleFaults(amount->parentWidget(), nullptr, false, false);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        settle();
    }

    // The amount it already has sends nothing; a new one is sent once.
    const qint64 before = view.model().rewards->reward(lineRun)->amount;
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QString::number(before + 7));
    QTest::keyClick(amount, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto r = view.model().rewards;
        return r && r->reward(lineRun) && r->reward(lineRun)->amount == before + 7;
    }, std::chrono::seconds(10)));

    // Adding from the menu: 10 Team Points on the first open Test Day benchmark.
    const QList<Benchmark> open = view.model().unrewarded;
    ASSERT_FALSE(open.isEmpty());
    auto* add = find<QToolButton>(&view, "mac-add-reward");
    ASSERT_EQ(add->menu()->actions().size(), open.size());
    add->menu()->actions().first()->trigger();
    const QString added = open.first().id;
    ASSERT_TRUE(waitFor([&] { settle(); return view.model().rewards->reward(added).has_value(); },
                        std::chrono::seconds(10)));
    EXPECT_EQ(view.model().rewards->reward(added)->amount, 10);
    EXPECT_EQ(view.model().rewards->reward(added)->kind, RewardKind::teamPoints);

    find<BCButton>(&view, "mac-reward-remove-" + added)->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !view.model().rewards->reward(added); }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.alert());
}

TEST_F(BenchmarkEditorsTest, TargetsAddEditRemoveAndTheTeamTarget) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    ASSERT_FALSE(cards.benchmarks().isEmpty());
    const Benchmark benchmark = cards.benchmarks().first();
    DesktopBenchmarkTargetsView view(benchmark, &cards, &targets);
    view.resize(380, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.model().targets.has_value(); }, std::chrono::seconds(10)));
    EXPECT_EQ(find<QLabel>(&view, "player-card-targets-direction")->text(),
              benchmarktargetsview::directionLine(benchmark));
    auto* addPosition = find<QToolButton>(&view, "player-card-add-position-target");
    ASSERT_EQ(menuTexts(addPosition).value(0), "Outside hitter");

    // A new position Target starts at the team Target.
    const qsizetype held = targets.overrideCount(benchmark.id);
    const auto outside = [&] {
        const auto held = targets.targets();
        for (const TargetOverride& o : held->overrides)
            if (o.scope == TargetScope::forPosition("OUTSIDE"))
                return std::optional<double>(o.value);
        return std::optional<double>();
    };
    addPosition->menu()->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<QWidget*>("player-card-position-target-OUTSIDE"); },
                        std::chrono::seconds(10)));
    EXPECT_FALSE(menuTexts(addPosition).contains("Outside hitter"));
    EXPECT_EQ(targets.overrideCount(benchmark.id), held + 1);
    EXPECT_EQ(outside(), benchmark.teamTarget);

    // A position's Target keeps to the Floor as the team's does: one past it is refused, sent
    // nowhere, with the reason.
    auto* field = find<DesktopCommitField>(&view, "player-card-position-target-OUTSIDE-value");
    const bool higher = benchmark.direction == Direction::higher;
    const double beyond = higher ? benchmark.floor - 1 : benchmark.floor + 1;
    qsizetype before = mark();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(beyond));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    ASSERT_TRUE(view.findChild<DesktopTargetField*>() && field->parentWidget());
    EXPECT_EQ(counting->count(before, "PUT", "/positions/OUTSIDE"), 0);
    EXPECT_EQ(outside(), benchmark.teamTarget);
    {
        auto* target = qobject_cast<DesktopTargetField*>(field->parentWidget());
        ASSERT_TRUE(target);
        EXPECT_FALSE(target->alert());
        EXPECT_TRUE(target->reason()->isVisible());
        EXPECT_EQ(target->reason()->shownText(), higher ? "Higher is better here: the Target must be above the Floor."
                                                        : "Lower is better here: the Target must be below the Floor.");
    }
    settle();

    // One edit commits once: Return, then leaving the field.
    const double between = (benchmark.floor + benchmark.teamTarget) / 2;
    before = mark();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(between));
    QTest::keyClick(field, Qt::Key_Return);
    addPosition->setFocus();
    ASSERT_TRUE(waitFor([&] { settle(); return outside() == between; },
                        std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(counting->count(before, "PUT", "/positions/OUTSIDE"), 1);

    // An age group, then the removal of both.
    find<QToolButton>(&view, "player-card-add-age-group")->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<QWidget*>("player-card-age-target-14"); },
                        std::chrono::seconds(10)));
    find<BCButton>(&view, "player-card-position-target-OUTSIDE-remove")->click();
    find<BCButton>(&view, "player-card-age-target-14-remove")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return targets.overrideCount(benchmark.id) == held; }, std::chrono::seconds(10)));

    // The team Target goes through the benchmark, then the Targets reload.
    auto* team = find<DesktopCommitField>(&view, "player-card-team-target");
    team->setFocus();
    team->selectAll();
    QTest::keyClicks(team, "7");
    QTest::keyClick(team, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return cards.benchmarks().first().teamTarget == 7; }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.alert());
}

// A Target's and a reward's value fields kept their normal widths at every text size, so the
// largest cut a Target of "7.8" to "7." and the amounts too: each field is as wide as its value
// needs at the size it shows, and at the normal size as wide as it was.
TEST_F(BenchmarkEditorsTest, ValueFieldsShowTheirValuesWholeAtEveryTextSize) {
    signInAsCoach();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    const QString memberID = firstPlayerID();
    ASSERT_FALSE(memberID.isEmpty());
    DesktopBenchmarkTargetsView targetsView(cards.benchmarks().first(), &cards, &targets);
    DesktopBenchmarkRewardsView rewardsView(*store, memberID, QStringLiteral("Player"), cards.benchmarks());
    const QString lineRun = teamID + QStringLiteral("-line-run");
    for (QWidget* view : {static_cast<QWidget*>(&targetsView), static_cast<QWidget*>(&rewardsView)}) {
        view->resize(1200, 1400);
        view->show();
    }
    ASSERT_TRUE(waitFor([&] {
        settle();
        return targetsView.model().targets && rewardsView.model().rewards &&
               rewardsView.findChild<QWidget*>("mac-reward-amount-" + lineRun);
    }, std::chrono::seconds(10)));
    struct Field {
        QWidget* view;
        const char* name;
        int normalWidth;
    };
    const QByteArray rewardName = ("mac-reward-amount-" + lineRun).toUtf8();
    for (const auto size : {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::large}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        settle();
        for (const Field& f : {Field{&targetsView, "player-card-team-target", 64},
                               Field{&rewardsView, rewardName.constData(), 48}}) {
            SCOPED_TRACE(f.name);
            auto* field = find<DesktopCommitField>(f.view, f.name);
            ASSERT_FALSE(field->text().isEmpty());
            // The room a line edit keeps around its text, as its own size hint counts it.
            const QFontMetrics metrics = field->fontMetrics();
            const int frame = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
            EXPECT_GE(field->width(), metrics.horizontalAdvance(field->text()) + frame) << field->text().toStdString();
            // Never under its width at the normal size; wider where a refused text needs it.
            if (size == BC::DynamicTypeSize::large) {
                EXPECT_GE(field->width(), f.normalWidth);
            }
        }
    }
}

// The panel is the selected Benchmark's, whatever was selected before: its unit, its rule and
// its value. The Target that counts for a player is one on the team's screen and the club's
// (a Position Target, then the team's own, then the club's), and an alert about a Target takes
// the keyboard: Return closes it, and the field has the focus again.
TEST_F(BenchmarkEditorsTest, ThePanelIsTheSelectedBenchmarksAndAMistakeSaysWhyUnderItsField) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    std::optional<Benchmark> lineRun;
    std::optional<Benchmark> reach;
    for (const Benchmark& b : cards.benchmarks()) {
        if (b.catalogKey == QStringLiteral("line-run"))
            lineRun = b;
        if (b.catalogKey == QStringLiteral("jump-reach"))
            reach = b;
    }
    ASSERT_TRUE(lineRun && reach);
    DesktopBenchmarkTargetsView view(*lineRun, &cards, &targets);
    view.resize(380, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto loaded = [&](const Benchmark& b) {
        return waitFor([&] {
            settle();
            return view.model().targets && view.model().targets->benchmarkId == b.id;
        }, std::chrono::seconds(10));
    };
    ASSERT_TRUE(loaded(*lineRun));
    auto* team = find<DesktopCommitField>(&view, "player-card-team-target");
    auto* unit = find<QLabel>(team->parentWidget(), "player-card-target-unit");
    EXPECT_EQ(unit->text(), "s");
    EXPECT_EQ(team->text(), formatNumber(lineRun->teamTarget));

    // The club's view of this team's Line run: the same Position Target and team Target.
    ClubBenchmarkStore club(&store->api(), nullptr);
    testsupport::await(club.load());
    ASSERT_TRUE(club.list());
    std::optional<ClubBenchmarks::Benchmark> standard;
    std::optional<ClubBenchmarks::Group> group;
    // Held: the list is a value, and a loop over a member of a temporary reads freed memory.
    const std::optional<ClubBenchmarks::GroupList> list = club.list();
    for (const ClubBenchmarks::Group& g : list->groups)
        for (const ClubBenchmarks::Benchmark& b : g.benchmarks)
            if (b.catalogKey == lineRun->catalogKey && lineRun->clubBenchmark && lineRun->clubBenchmark->id == b.id) {
                standard = b;
                group = g;
            }
    ASSERT_TRUE(standard);
    QString teamName;
    for (const ClubBenchmarks::TeamRef& t : group->teams)
        if (t.id == teamID)
            teamName = t.name;
    std::optional<double> clubSetter;
    std::optional<double> clubTeam;
    for (const ClubBenchmarks::ChainEntry& entry : standard->targetChain(group->name, group->teams)) {
        if (entry.name != teamName)
            continue;
        if (entry.kind == ClubBenchmarks::ChainEntry::Kind::position && entry.position == u"SETTER")
            clubSetter = entry.value;
        if (entry.kind == ClubBenchmarks::ChainEntry::Kind::team)
            clubTeam = entry.value;
    }
    ASSERT_TRUE(clubSetter && clubTeam);
    EXPECT_EQ(lineRun->teamTarget, *clubTeam);
    EXPECT_TRUE(view.findChild<QWidget*>("player-card-position-target-SETTER"));
    bool setterSeen = false;
    const auto shown = view.model();
    for (const auto& member : shown.targets->members) {
        const bool setter = member.member.position == QStringLiteral("SETTER");
        EXPECT_EQ(member.target.value, setter ? *clubSetter : *clubTeam) << member.member.name.toStdString();
        setterSeen = setterSeen || setter;
    }
    EXPECT_TRUE(setterSeen);

    // Jump reach after Line run: centimetres, its own Target, and its ceiling.
    view.setBenchmark(*reach);
    ASSERT_TRUE(loaded(*reach));
    EXPECT_EQ(unit->text(), "cm");
    EXPECT_EQ(team->text(), formatNumber(reach->teamTarget));
    team->setFocus();
    team->selectAll();
    QTest::keyClicks(team, "4000");
    QTest::keyClick(team, Qt::Key_Return);
    settle();
    DesktopTargetField* teamTarget = nullptr;
    for (DesktopTargetField* f : view.findChildren<DesktopTargetField*>())
        if (f->field() == team)
            teamTarget = f;
    ASSERT_TRUE(teamTarget);
    // The reason stands under the field; Return again and again opens nothing over it, and the
    // keys typed next go on into the field.
    EXPECT_EQ(teamTarget->reason()->shownText(), "Enter a Target up to 400 cm.");
    EXPECT_TRUE(teamTarget->reason()->isVisible());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(team, Qt::Key_Return);
    settle();
    EXPECT_FALSE(teamTarget->alert());
    EXPECT_TRUE(team->hasFocus());
    EXPECT_TRUE(desktopcards::isMarkedRefused(team));
    QTest::keyClick(team, Qt::Key_Backspace);
    EXPECT_EQ(team->text(), "400");
    EXPECT_FALSE(teamTarget->reason()->isVisible());
    QTest::keyClicks(team, "0");
    QTest::keyClick(team, Qt::Key_Return);
    EXPECT_EQ(teamTarget->reason()->shownText(), "Enter a Target up to 400 cm.");
    EXPECT_FALSE(teamTarget->alert());
    for (const Benchmark& b : cards.benchmarks()) {
        if (b.id == reach->id) {
            EXPECT_EQ(b.teamTarget, reach->teamTarget);
        }
    }

    // Line run after Jump reach: seconds again, and nothing of the refused reach stays.
    view.setBenchmark(*lineRun);
    ASSERT_TRUE(loaded(*lineRun));
    EXPECT_EQ(unit->text(), "s");
    EXPECT_EQ(team->text(), formatNumber(lineRun->teamTarget));
    EXPECT_FALSE(desktopcards::isMarkedRefused(team));
    EXPECT_FALSE(teamTarget->reason()->isVisible());

    // The team's new Target is the one the club sees for the team.
    team->setFocus();
    team->selectAll();
    QTest::keyClicks(team, "7.5");
    QTest::keyClick(team, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        for (const Benchmark& b : cards.benchmarks())
            if (b.id == lineRun->id)
                return b.teamTarget == 7.5;
        return false;
    }, std::chrono::seconds(10)));
    testsupport::await(club.load());
    std::optional<double> clubTeamNow;
    const std::optional<ClubBenchmarks::GroupList> reloaded = club.list();
    for (const ClubBenchmarks::Group& g : reloaded->groups)
        for (const ClubBenchmarks::Benchmark& b : g.benchmarks)
            if (b.id == standard->id)
                for (const ClubBenchmarks::ChainEntry& entry : b.targetChain(g.name, g.teams))
                    if (entry.kind == ClubBenchmarks::ChainEntry::Kind::team && entry.name == teamName)
                        clubTeamNow = entry.value;
    EXPECT_EQ(clubTeamNow, 7.5);
}

// The walk of every form over a Target field standing alone: a typed number it refuses says why
// under it as it is typed, one in seconds reads as minutes and seconds too ("1:05"), and one it
// saves shows back as typed once the card holds it ("45.125", never "45.13").
TEST(DesktopTargetFieldWalk, ATargetSaysWhyItRefusesATypedNumber) {
    for (const char* unit : {"cm", "s"}) {
        SCOPED_TRACE(unit);
        int saves = 0;
        DesktopTargetField* shown = nullptr;
        Benchmark benchmark = editorBenchmark(QStringLiteral("b1"), Source::testDay, QString::fromLatin1(unit));
        benchmark.floor = 30;
        DesktopTargetField field(benchmark, 45,
                                 [&saves, &shown](double value) -> QCoro::Task<void> {
                                     ++saves;
                                     shown->setValue(value); // as the card shows its new Target
                                     co_return;
                                 });
        shown = &field;
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        auto* editor = field.findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("45.125"));
        QTest::keyClick(editor, Qt::Key_Return);
        testsupport::ui::settle();
        EXPECT_EQ(saves, 1) << field.findChild<BCFieldMessage*>()->shownText().toStdString();
        EXPECT_EQ(editor->text(), "45.125");
        const QStringList faults = testsupport::ui::numberRuleFaults(&field);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// A Floor or Target that reads as no number says so under its field while the form's own line
// still asks for the name; once that line says it, the person reads it once.
TEST(DesktopBenchmarkEditorReasons, ANumberTypedWrongSaysSoBesideItsField) {
    const QString numbers = QStringLiteral("Enter Floor and Target as numbers, such as 12.5.");
    const QString name = QStringLiteral("Enter the Benchmark’s name.");
    const struct {
        const char* name;
        const char* floor;
        const char* target;
        QString floorLine, targetLine, formLine;
    } cases[] = {
        {"", "x", "10", numbers, {}, name},
        {"", "0", "1e3", {}, numbers, name},
        {"Block jump", "x", "10", {}, {}, numbers},
        {"Block jump", "0", "10", {}, {}, {}},
    };
    DesktopBenchmarkEditor editor(QStringLiteral("New Benchmark"), benchmarksheets::startDefinition(std::nullopt),
                                  [](Definition) -> QCoro::Task<void> { co_return; });
    editor.show();
    const auto retype = [](QLineEdit* field, const char* text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromUtf8(text));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.floor + " / " + c.target);
        retype(editor.nameField(), c.name);
        retype(editor.floorField(), c.floor);
        retype(editor.targetField(), c.target);
        testsupport::ui::settle();
        EXPECT_EQ(find<BCFieldMessage>(&editor, "benchmark-editor-floor-reason")->shownText(), c.floorLine);
        EXPECT_EQ(find<BCFieldMessage>(&editor, "benchmark-editor-target-reason")->shownText(), c.targetLine);
        EXPECT_EQ(editor.refusalText(), c.formLine);
    }
}
