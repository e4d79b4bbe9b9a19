// The desktop match screens offscreen against the in-memory transport: the scout evidence
// figures and panel, the match plans list and editor states, the scouting and my matches
// lists.
#include "../../store/StoreFixture.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include "design/BCButton.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"
#include "matches/ui/DesktopMatchList.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/DesktopMatchPlanSectionEditor.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "matches/ui/DesktopMyMatchesView.h"
#include "matches/ui/DesktopScoutEvidence.h"
#include "matches/ui/DesktopScoutingView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

using Player = MatchPlanContracts::ScoutEvidence::Player;
using Route = MatchPlanContracts::ScoutEvidence::Route;

// Fields that are not set here keep the defaults of Player, so the serve and reception figures
// play no part in the cases that use it.
Player figures(qint64 attacks, qint64 kills, qint64 errors) {
    Player player;
    player.jerseyNumber = 7;
    player.attacks = attacks;
    player.kills = kills;
    player.attackErrors = errors;
    return player;
}

TEST(ScoutEvidenceFiguresTest, AttackFiguresAndLines) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* name;
        Player player;
        QLocale locale;
        QString kills;
        QString efficiency;
    };
    // Efficiency is kills less errors, divided by attacks: (3 − 1) / 6 gives +0.33, (1 − 1) / 4
    // gives +0.00 and (0 − 1) / 6 gives -0.17. Kills are a share of the attacks, 3 of 6 being 50%.
    // Without attacks there is nothing to divide by, and both show a dash. German puts a no-break
    // space before the percent sign, hence the escape in the expected text.
    const QList<Case> cases{
        {"no attacks", figures(0, 0, 0), english, "–", "–"},
        {"3 kills, 1 error in 6", figures(6, 3, 1), english, "50%", "+0.33"},
        {"zero is signed", figures(4, 1, 1), english, "25%", "+0.00"},
        {"negative", figures(6, 0, 1), english, "0%", "-0.17"},
        {"locale's decimal", figures(6, 3, 1), german, QString::fromUtf8("50\u00a0%"), "+0,33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scoutevidence::killsText(c.player, c.locale), c.kills);
        EXPECT_EQ(scoutevidence::efficiencyText(c.player, c.locale), c.efficiency);
    }

    EXPECT_EQ(scoutevidence::matchesText(0), "0 matches");
    EXPECT_EQ(scoutevidence::matchesText(1), "1 match");
    Player serving;
    // Each count takes its own singular or plural, so 1 serve stands beside 2 aces although no
    // such match exists. The reception part is joined on when there are receptions, and a player
    // with neither serves nor receptions gets an empty line.
    serving.serves = 1;
    serving.aces = 1;
    serving.serveErrors = 1;
    EXPECT_EQ(scoutevidence::serveReceiveLine(serving), "1 serve, 1 ace, 1 error");
    serving.aces = 2;
    serving.serveErrors = 0;
    serving.receptions = 5;
    serving.positiveReceptions = 3;
    EXPECT_EQ(scoutevidence::serveReceiveLine(serving), "1 serve, 2 aces, 0 errors · 3 of 5 receptions positive");
    EXPECT_EQ(scoutevidence::serveReceiveLine(Player{}), "");
    EXPECT_EQ(scoutevidence::unreadableText(1), "1 imported scout couldn’t tell which side was yours.");
    EXPECT_EQ(scoutevidence::unreadableText(2), "2 imported scouts couldn’t tell which side was yours.");
    // The three values of a route are its start zone, its end zone and its count. The start may be
    // missing, and then the line says so in words instead of leaving out the zone.
    EXPECT_EQ(scoutevidence::routeLine(Route{std::nullopt, 6, 1}), "Unknown start → zone 6 · 1×");
    EXPECT_EQ(scoutevidence::routeLine(Route{4, 1, 3}), "From 4 → zone 1 · 3×");
}

TEST(ScoutEvidenceFiguresTest, TheFiguresCaptionsStayApartAtTheLargestTextSize) {
    // The size is remembered and put back at the end. The card lives in the inner block so that it
    // is gone before the size changes back.
    const auto before = BCEnvironment::instance().typeSize();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    {
        DesktopEvidencePlayer card(figures(12, 5, 2), false);
        // The card gets 340 or its own least width, whichever is greater, so that the check is
        // about how the captions are arranged and not about a card squeezed below its minimum.
        card.resize(std::max(340, card.minimumSizeHint().width()), card.sizeHint().height());
        card.show();
        settle();
        // The figures stand two by two where four do not fit: captions on one line keep a space apart.
        const QStringList captions{"attacks", "kills", "errors", "efficiency"};
        // The captions may sit in different parent widgets, so their positions are mapped to the
        // card before they are compared.
        const auto rectOf = [&](const QString& name) {
            auto* caption = find<QLabel>(&card, "evidenceCaption-" + name);
            return QRect(caption->mapTo(&card, QPoint()), caption->size());
        };
        for (qsizetype i = 1; i < captions.size(); ++i) {
            const QRect caption = rectOf(captions.at(i));
            EXPECT_LE(caption.right(), card.width()) << captions.at(i).toStdString();
            for (qsizetype j = 0; j < i; ++j) {
                const QRect before = rectOf(captions.at(j));
                // Two captions whose vertical ranges do not meet stand on different lines and
                // cannot run into each other, so that pair is passed over.
                if (before.bottom() < caption.top() || caption.bottom() < before.top())
                    continue;
                // One of the two differences is the gap and the other is negative, depending on
                // which caption is on the left: with one ending at 99 and the next starting at
                // 120, the larger value is 21. Captions that overlap make both negative and fail.
                // The least gap is the width of a space in the caption's own font, so it grows
                // with the text size.
                EXPECT_GE(std::max(caption.left() - before.right(), before.left() - caption.right()),
                          find<QLabel>(&card, "evidenceCaption-" + captions.at(i))->fontMetrics().horizontalAdvance(' '))
                    << captions.at(j).toStdString() << " and " << captions.at(i).toStdString();
            }
        }
    }
    BCEnvironment::instance().setTypeSize(before);
}

TEST(ScoutEvidenceFiguresTest, PlayersInFocusComeFirstAndTheGridFollowsThePeak) {
    QList<Player> players;
    for (qint64 number : {1, 7, 3, 9}) {
        Player p;
        p.jerseyNumber = number;
        players.append(p);
    }
    // The focus is given as 9, 7 and the result starts 7, 9: the focus list says who comes first,
    // not in which order. The players outside the focus follow as 1, 3.
    QList<qint64> order;
    for (const Player& p : scoutevidence::orderedPlayers(players, {9, 7}))
        order << p.jerseyNumber;
    EXPECT_EQ(order, (QList<qint64>{7, 9, 1, 3}));

    // The peak is at least 1 even without landings, which gives the shade something to divide by.
    // Zone 12 is not drawn in the grid but sets the peak all the same, so the shades of the drawn
    // zones are measured against it.
    EXPECT_EQ(scoutevidence::landingPeak({}), 1);
    EXPECT_EQ(scoutevidence::landingPeak({{1, 1}, {6, 1}}), 1);
    EXPECT_EQ(scoutevidence::landingPeak({{1, 4}, {12, 9}}), 9) << "a zone outside the grid still counts";
    // The shade is no straight line from none to the peak: halfway between 0.05 and 0.9 would be
    // 0.475, while half the peak gives 0.525. The two cases with landings fit 0.15 + 0.75 × share,
    // so a zone with a single landing stands clear of an empty one.
    EXPECT_DOUBLE_EQ(scoutevidence::landingOpacity(0, 4), 0.05);
    EXPECT_DOUBLE_EQ(scoutevidence::landingOpacity(1, 1), 0.9);
    EXPECT_DOUBLE_EQ(scoutevidence::landingOpacity(2, 4), 0.525);
}

// Every zone of the landing grid reads on its shade at 4.5:1, its number and its count, at
// every share of the peak (the few shades near the top of the light ramp where neither the ink
// nor white reads are darkened until white does), in light and in dark.
TEST(ScoutEvidenceFiguresTest, EveryZonesNumberAndCountReadOnItsShade) {
    // Nine zones with shares of a peak of 30 from none to all, those near the top included.
    const std::map<qint64, qint64> landings{{1, 0}, {2, 4}, {3, 12}, {4, 20}, {5, 24}, {6, 26}, {7, 27}, {8, 28}, {9, 30}};
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        // The reset comes before the appearance is set, as the other order would lose the choice.
        // The grid is built anew for each scheme, so its colours are resolved from the start in
        // the scheme under test.
        testsupport::ui::resetEnvironment();
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* grid = new DesktopLandingGrid(landings, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, &host);
        column->addWidget(grid);
        host.show();
        settle();
        // The text colours below are tokens, which have a value only for a given scheme; they are
        // resolved for the one the host really shows.
        const BCColorScheme shown = BCEnvironment::instance().colorScheme(&host);
        for (const auto& [zone, count] : landings) {
            SCOPED_TRACE("zone " + std::to_string(zone) + ", " + std::to_string(count) + " of 30");
            auto* cell = grid->findChild<QWidget*>(QStringLiteral("landingZone-") + QString::number(zone));
            ASSERT_TRUE(cell);
            // The shade where no text lies: the cell's corner.
            const QColor shade = cell->grab().toImage().pixelColor(1, 1);
            const QList<BCTextLabel*> texts = cell->findChildren<BCTextLabel*>();
            // A zone without landings carries its number alone, here zone 1; the other eight have
            // a number and a count. Checking the number of texts first keeps the loop below from
            // passing over a missing count.
            ASSERT_EQ(texts.size(), count > 0 ? 2 : 1);
            for (const BCTextLabel* text : texts)
                EXPECT_GE(BCDesktopTable::contrast(text->colorToken().resolve(shown), shade), 4.5)
                    << text->text().toStdString() << " in " << text->colorToken().resolve(shown).name().toStdString()
                    << " on " << shade.name().toStdString();
        }
    }
}

// The title is added to the event that the shared helper builds, because the lists under test show
// it and are searched by it.
QJsonObject gameJson(const QString& id, const QString& date, const QString& title) {
    QJsonObject game = event(id, "t1", date, "GAME");
    game.insert("title", title);
    return game;
}

// The members are the server's state for these screens. The routes read them at each request, so a
// test fills them before signIn() and may change them later to stand for a change on the server.
// Views made with the host as parent are owned by it and need no delete.
class DesktopMatchScreens : public TeamData {
protected:
    // The later match stands first and an event that is no game is among them, so a screen that
    // trusts the server's order or takes in every event fails the tests on the list and its first
    // selection.
    QJsonArray upcoming{gameJson("m2", "2026-03-14T15:00:00Z", "vs. Tigers"),
                        gameJson("m1", "2026-03-07T15:00:00Z", "vs. Falcons"),
                        event("t9", "t1", "2026-03-04T18:00:00Z")};
    QJsonArray past;
    // Answers for a match's plan, by event id. A match that is not listed here is answered as
    // having no plan, for somebody who may manage it, so "No plan" is the status a test gets
    // without setting anything.
    QHash<QString, QJsonObject> reads;
    // The scouted matches and players the evidence of every match shows.
    QJsonArray evidenceMatches;
    QJsonArray evidencePlayers;
    QWidget host;

    // The handler for upcoming events reads the member when it is called, which lets a test
    // replace the list after this point.
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        host.resize(1200, 800);
        events = [this](const HTTPRequest&) { return FakeReply::json(200, page(upcoming)); };
    }
    // Confirmations left open by a test are windows of their own and are closed here; otherwise
    // they could still be standing when the next test looks for its widgets.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->close();
        settle();
        TeamData::TearDown();
    }
    // Roles, routes and the event list are all in place when this returns, since it waits for the
    // events to load. Tests make their view afterwards and so start from a store that knows its
    // matches. Routes for a particular match, such as a failing plan, are added by the test after
    // this call.
    void signIn(const QString& role = "COACH") {
        signInAs(role);
        transport->on("GET", kApi + "events?period=past*", [this](const HTTPRequest&) { return FakeReply::json(200, page(past)); });
        // Plans and evidence of any match: the fake transport matches prefixes only.
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/match-plan/scout-evidence"))
                return FakeReply::json(200, QJsonObject{{"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                                                        {"matches", evidenceMatches},
                                                        {"unreadableScouts", 0},
                                                        {"players", evidencePlayers}});
            if (path.endsWith("/match-plan")) {
                // The id is the second part from the end: ".../events/m1/match-plan" gives "m1".
                const QString id = path.section('/', -2, -2);
                if (!reads.contains(id))
                    return FakeReply::json(200, QJsonObject{{"plan", QJsonValue()}, {"canManage", true}});
                return FakeReply::json(200, reads.value(id));
            }
            return serverError(404, "NotFound");
        };
        await(store->loadEvents());
    }
    // The plan is a draft unless it is shared, and the difference is the one key sharedAt. It has
    // to be added before the plan goes into the answer, because a JSON object is copied when it is
    // inserted. The opponent and the match number are the same for every id, so plans made here
    // differ by id, date and sharing.
    static QJsonObject planRead(const QString& id, bool shared, bool canManage = true,
                                const QString& date = "2026-03-07T15:00:00Z") {
        QJsonObject plan{{"id", "p-" + id},
                         {"eventId", id},
                         {"teamId", "t1"},
                         {"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                         {"matchNumber", "12"},
                         {"event", QJsonObject{{"id", id}, {"title", "vs. Falcons"}, {"date", date}}},
                         {"sections", QJsonArray{}},
                         {"cards", QJsonArray{}},
                         {"createdAt", "2026-03-01T10:00:00Z"},
                         {"updatedAt", "2026-03-01T11:00:00Z"}};
        if (shared)
            plan.insert("sharedAt", "2026-03-02T10:00:00Z");
        return QJsonObject{{"plan", plan}, {"canManage", canManage}};
    }
};

TEST_F(DesktopMatchScreens, PlanStatusesFollowTheStoresReads) {
    signIn();
    // The reads are written straight into the store, so the statuses are checked without requests
    // and without a view.
    store->editMatchPlans([](auto& map) {
        map.insert("none-coach", MatchPlanContracts::Read{std::nullopt, true});
        map.insert("none-player", MatchPlanContracts::Read{std::nullopt, false});
        MatchPlan plan;
        // The draft belongs to somebody who may not manage it and is still called "Draft": the
        // right to manage matters where there is no plan, not where there is one.
        map.insert("draft", MatchPlanContracts::Read{plan, false});
        plan.sharedAt = QDateTime::currentDateTimeUtc();
        map.insert("shared", MatchPlanContracts::Read{plan, true});
    });
    // A match whose plan has not been read has no status, which keeps "No plan" from showing
    // before the server has answered. A player without a plan gets none either, but from a
    // finished read.
    EXPECT_EQ(DesktopMatchPlansView::planStatus(*store, "unknown"), std::nullopt);
    EXPECT_EQ(DesktopMatchPlansView::planStatus(*store, "none-coach"), QString("No plan"));
    EXPECT_EQ(DesktopMatchPlansView::planStatus(*store, "none-player"), std::nullopt);
    EXPECT_EQ(DesktopMatchPlansView::planStatus(*store, "draft"), QString("Draft"));
    EXPECT_EQ(DesktopMatchPlansView::planStatus(*store, "shared"), QString("Shared"));
}

TEST_F(DesktopMatchScreens, TheMatchPlansListSelectsTheNextMatchAndLoadsItsStatuses) {
    // The played matches are p00 to p24 on 1 to 25 February, both numbers padded to two digits, so
    // that a higher id is a later match. The 20 most recent are p05 to p24, and the ten whose
    // plans are loaded are p15 to p24.
    for (int i = 0; i < 25; ++i)
        past.append(gameJson(QString("p%1").arg(i, 2, 10, QChar('0')),
                             QString("2026-02-%1T15:00:00Z").arg(i + 1, 2, 10, QChar('0')), "Old match"));
    reads.insert("m1", planRead("m1", true));
    signIn();
    auto* view = new DesktopMatchPlansView(*store, &host);
    view->resize(host.size());
    host.show();
    // The server lists m2 of 14 March before m1 of 7 March, so this also shows that the choice
    // goes by date and not by position.
    ASSERT_TRUE(waitFor([&] { return view->selection() == QString("m1"); })) << "the earliest upcoming match";
    // Upcoming, then the ten most recent played matches, one after another.
    ASSERT_TRUE(waitFor([&] { return store->matchPlans().contains("p15"); }));
    settle();
    // The match p14 is the eleventh most recent, the first one past the limit. It is looked up
    // after settling, when a request beyond the ten would have had its chance to arrive.
    EXPECT_FALSE(store->matchPlans().contains("p14"));
    const QList<QString> ids = view->list()->rowIDs();
    ASSERT_EQ(ids.size(), 2 + 20) << "the trainings left out, the 20 most recent played matches";
    // Upcoming matches run from the earliest on, played ones from the latest back, so the two ends
    // nearest to today meet at m2 and p24.
    EXPECT_EQ(ids.mid(0, 3), (QList<QString>{"m1", "m2", "p24"}));
    auto* row = find<QWidget>(view->list(), "matchPlanRow-m1");
    EXPECT_TRUE(row->findChild<QLabel*>("matchRowDetail")->text().endsWith("· Shared"));
    auto* m2 = find<QWidget>(view->list(), "matchPlanRow-m2");
    // Nothing was put into reads for m2, so its answer is the default without a plan.
    EXPECT_TRUE(m2->findChild<QLabel*>("matchRowDetail")->text().endsWith("· No plan"));

    // The editor of the selection: its title and subtitle reach the navigation bar.
    ASSERT_TRUE(view->editor());
    ASSERT_TRUE(waitFor([&] { return view->editor()->model().state == DesktopMatchPlanView::State::loaded; }));
    settle();
    // The view hands its titles to whatever frames it through dynamic properties, so they are read
    // by name here; a renamed property would give an empty text and not a build error.
    EXPECT_EQ(view->property("navigationTitle").toString(), "Match plan vs Falcons");
    const QString subtitle = view->property("navigationSubtitle").toString();
    EXPECT_TRUE(subtitle.contains(" · Match 12 · Shared with the team")) << subtitle.toStdString();

    // A card being edited hides the list; its end brings it back with the same selection.
    view->editor()->setEditingCard(MatchPlanCardEditing::newCard());
    settle();
    // The draft flag and the hidden list belong together: while a card is edited the list gives up
    // its room, and the selection has to outlast that.
    EXPECT_TRUE(view->cardDraftOpen());
    EXPECT_FALSE(view->list()->isVisibleTo(view));
    view->editor()->setEditingCard(std::nullopt);
    settle();
    EXPECT_TRUE(view->list()->isVisibleTo(view));
    EXPECT_EQ(view->selection(), QString("m1"));

    // Another match: a fresh editor.
    DesktopMatchPlanView* first = view->editor();
    view->select(QString("m2"));
    settle();
    EXPECT_NE(view->editor(), first);
    EXPECT_EQ(view->editor()->eventID(), "m2");
}

TEST_F(DesktopMatchScreens, AnotherMatchBringsItsOwnTitlesToTheHeader) {
    // Both plans are in the store before the second is chosen: the statuses load them.
    reads.insert("m1", planRead("m1", false, true, "2026-03-07T15:00:00Z"));
    // The two plans differ in date and in sharing, which makes their subtitles differ. Their
    // opponent is the same, so the title cannot tell them apart and the subtitle has to.
    reads.insert("m2", planRead("m2", true, true, "2026-03-14T16:00:00Z"));
    signIn();
    auto* view = new DesktopMatchPlansView(*store, &host);
    view->resize(host.size());
    host.show();
    ASSERT_TRUE(waitFor([&] { return view->editor() && view->editor()->model().state == DesktopMatchPlanView::State::loaded; }));
    ASSERT_TRUE(waitFor([&] { return store->matchPlans().contains("m2"); }));
    settle();
    // The expected text comes from the view's own function and the stored plan, so the test does
    // not depend on how the machine's locale and time zone write the date.
    const auto subtitleOf = [&](const QString& id) {
        return DesktopMatchPlanView::subtitleText(*store->matchPlans().value(id).plan, true);
    };
    EXPECT_EQ(view->property("navigationSubtitle").toString().toStdString(), subtitleOf("m1").toStdString());

    QListWidget* list = view->list()->list();
    QListWidgetItem* second = nullptr;
    // The row is found by the text it gives to accessibility, which holds the event's title. This
    // is "vs. Tigers" for m2, although the plan answered for it names the Falcons.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::AccessibleTextRole).toString() == "vs. Tigers")
            second = list->item(i);
    ASSERT_TRUE(second);
    // The row is clicked and not chosen through select(), so the way from the list to the header
    // is covered as a user takes it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    ASSERT_TRUE(waitFor([&] { return view->editor() && view->editor()->eventID() == "m2"; }));
    settle();
    // If both subtitles were equal, the next check would pass with the old one still in the
    // header.
    EXPECT_NE(subtitleOf("m1"), subtitleOf("m2"));
    EXPECT_EQ(view->property("navigationSubtitle").toString().toStdString(), subtitleOf("m2").toStdString());
    EXPECT_EQ(view->property("navigationTitle").toString(), "Match plan vs Falcons");
}

TEST_F(DesktopMatchScreens, AtFullWidthTheOutlineKeeps200AndTheDetailFillsTheRest) {
    // Taking the plan out of the answer gives a copy. It has to be put back into the answer, and
    // the answer into reads, before sign-in and the view's first request.
    QJsonObject read = planRead("m1", false);
    QJsonObject plan = read["plan"].toObject();
    plan["sections"] = QJsonArray{QJsonObject{{"key", "general"},
                                              {"text", "Serve deep to their libero and keep the middle busy on every rally."},
                                              {"revision", 1},
                                              {"updatedAt", "2026-03-01T10:00:00Z"}}};
    QJsonArray arrows;
    for (int i = 0; i < 3; ++i)
        arrows.append(QJsonObject{{"id", QString("a%1").arg(i)},
                                  {"from", QJsonObject{{"x", 0.2}, {"y", 0.1 * i}}},
                                  {"to", QJsonObject{{"x", 0.7}, {"y", 0.8}}},
                                  {"emphasis", "main"}});
    plan["cards"] = QJsonArray{QJsonObject{{"id", "c1"},
                                           {"label", "Their opposite"},
                                           {"players", QJsonArray{QJsonObject{{"id", "pc1"}, {"jerseyNumber", 9}}}},
                                           {"notes", "Hits the line when the block closes late; high ball to zone 4."},
                                           {"block", "Line"},
                                           {"attackDirections", arrows},
                                           {"revision", 2},
                                           {"updatedAt", "2026-03-01T10:00:00Z"}}};
    read["plan"] = plan;
    reads.insert("m1", read);
    signIn();
    host.resize(1440, 900);
    auto* view = new DesktopMatchPlansView(*store, &host);
    view->resize(host.size());
    host.show();
    ASSERT_TRUE(waitFor([&] { return view->editor() && view->editor()->sectionEditor(); }));
    // The inspector is waited for as well as the section editor, since the widths measured below
    // are shared out among all three columns.
    ASSERT_TRUE(waitFor([&] { return view->editor()->inspector(); }));
    settle();
    DesktopMatchPlanView* editor = view->editor();
    auto* outline = find<QWidget>(editor, "matchPlanOutlineColumn");
    const int inspector = editor->inspector()->width();
    EXPECT_EQ(outline->width(), 200);
    EXPECT_GE(inspector, 280);
    EXPECT_LE(inspector, 380);
    // The detail is what the outline and the inspector leave, less a divider each.
    const int rest = editor->width() - 200 - inspector;
    // The 12 pixels are what the dividers and rounding may take: with an editor 1100 wide and an
    // inspector of 300 the rest is 600, and the section editor must have at least 588.
    EXPECT_GE(editor->sectionEditor()->width(), rest - 12) << editor->sectionEditor()->width() << " of " << rest;

    // Choosing the card replaces the section editor by the card's pane, which must take over the
    // same width; the measure from above is used again for it.
    QTest::mouseClick(find<QWidget>(editor->outline(), "matchPlanCard-c1"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !testsupport::ui::findAll(editor, "matchPlanCardPane").isEmpty(); }));
    auto* scroll = find<QScrollArea>(editor, "matchPlanCardScroll");
    EXPECT_GE(scroll->width(), rest - 12);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the card fits its column";
    // The content is exactly as wide as the visible part, neither wider, which would scroll
    // sideways, nor narrower, which would leave a gap.
    EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
}

// In a pane narrower than the outline, the detail and the inspector need side by side (a small
// window, the largest text size), the inspector goes under them, then all three stand one under
// another; the page never asks more than its pane, and the section's text field keeps its least
// height, so neither it nor its focus ring is cut.
TEST_F(DesktopMatchScreens, ThePlanEditorStacksItsColumnsWhereThePaneIsNarrow) {
    QJsonObject read = planRead("m1", true);
    QJsonObject plan = read["plan"].toObject();
    plan["sections"] = QJsonArray{
        QJsonObject{{"key", "general"},
                    {"text", "Serve deep to their libero and keep the middle busy; be aggressive on every free ball."},
                    {"revision", 1},
                    {"updatedAt", "2026-03-01T10:00:00Z"},
                    {"lastEditedBy", QJsonObject{{"id", "u1"}, {"name", "Sam Whitaker"}}}},
        QJsonObject{{"key", "mainAttackers"}, {"text", ""}, {"revision", 1}, {"updatedAt", "2026-03-01T10:00:00Z"}}};
    read["plan"] = plan;
    reads.insert("m1", read);
    // The matches and players below give the inspector real content. An empty one would be short
    // and narrow enough to hide the crowding this test is about.
    evidenceMatches = QJsonArray{QJsonObject{{"eventId", "p1"}, {"title", "First Team vs. Falcons"},
                                             {"date", "2026-02-20T15:00:00Z"}, {"scoutId", "s1"}}};
    for (int number : {4, 12})
        evidencePlayers.append(QJsonObject{{"jerseyNumber", number}, {"matches", 1}, {"attacks", 8}, {"kills", 2},
                                           {"attackErrors", 1}, {"serves", 8}, {"aces", 0}, {"serveErrors", 1},
                                           {"receptions", 5}, {"positiveReceptions", 3}, {"attackRoutes", QJsonArray{}}});
    signIn();
    using Arrangement = DesktopMatchPlanView::Arrangement;
    // Width alone does not decide: 1052 is far wider than 756 and still puts the inspector below,
    // because the largest text makes every column ask for more. At that text size a pane of 600
    // goes one step further and stacks all three.
    const struct {
        BC::DynamicTypeSize size;
        int pane;
        Arrangement arrangement;
    } cases[] = {
        {BC::DynamicTypeSize::large, 1200, Arrangement::beside},
        {BC::DynamicTypeSize::large, 756, Arrangement::inspectorBelow},
        {BC::DynamicTypeSize::accessibility5, 1052, Arrangement::inspectorBelow},
        {BC::DynamicTypeSize::accessibility5, 600, Arrangement::stacked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " in " << c.pane);
        BCEnvironment::instance().setTypeSize(c.size);
        // The page of the section's stack: it scrolls down, never sideways.
        QScrollArea pane;
        pane.setWidgetResizable(true);
        pane.setFrameShape(QFrame::NoFrame);
        pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The view has no parent at first; the scroll area takes it over in setWidget and deletes
        // it when the round ends, so each case starts with a new view at its own text size.
        auto* view = new DesktopMatchPlansView(*store);
        pane.setWidget(view);
        // The vertical bar is always shown and takes its width from the area, so that width is
        // added and the page itself gets the width named in the case.
        pane.resize(c.pane + pane.verticalScrollBar()->sizeHint().width(), 640);
        pane.show();
        ASSERT_TRUE(waitFor([&] { return view->editor() && view->editor()->sectionEditor() && view->editor()->inspector(); }));
        // The evidence arrives after the inspector exists and changes its height, so measuring
        // before it is there would test an unfinished page.
        ASSERT_TRUE(waitFor([&] { return view->editor()->inspector()->evidence().has_value(); }));
        settle();
        DesktopMatchPlanView* editor = view->editor();
        EXPECT_EQ(editor->arrangement(), c.arrangement);
        EXPECT_EQ(testsupport::ui::widePages(&pane), QStringList());
        EXPECT_EQ(testsupport::ui::cutTexts(editor), QStringList());
        // The text field whole inside each widget round it, up to the section editor.
        auto* field = find<QWidget>(editor->sectionEditor(), "matchPlanSectionText");
        EXPECT_GE(field->height(), field->minimumHeight());
        // The walk goes from the field's parent up to and including the section editor. A widget
        // is cut by any ancestor it reaches out of, so checking the outermost one alone would miss
        // a narrow one in between.
        for (QWidget* round = field->parentWidget(); round != editor->sectionEditor()->parentWidget();
             round = round->parentWidget()) {
            const QRect inRound(field->mapTo(round, QPoint()), field->size());
            EXPECT_TRUE(round->rect().contains(inRound))
                << round->metaObject()->className() << ": " << inRound.bottom() << " of " << round->height();
        }
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(DesktopMatchScreens, TheSelectedMatchRowReadsInBothAppearances) {
    for (const char* appearance : {"light", "dark"}) {
        // The appearance is set before the list is made, and an empty text at the end of the test
        // gives the choice back.
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
        // The first argument is a prefix for the rows' object names: with "row-" the match m1 is
        // found as "row-m1". The second is the width of the list at ordinary text.
        DesktopMatchList list(QStringLiteral("row-"), 280);
        list.setContent({{{QStringLiteral("Upcoming"),
                           {{QStringLiteral("m1"), QStringLiteral("First Team vs. Falcons"), QStringLiteral("Sat, Jan 2"),
                             QStringLiteral("Shared")},
                            {QStringLiteral("m2"), QStringLiteral("First Team vs. Tigers"), QStringLiteral("Sat, Jan 9"),
                             std::nullopt}}}},
                         false});
        list.resize(280, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // The row is both selected and in a focused list, as its colours in that state are what
        // the texts have to read on.
        list.setSelection(QStringLiteral("m1"));
        list.list()->setFocus();
        settle();
        auto* row = find<QWidget>(&list, "row-m1");
        for (auto* label : row->findChildren<QLabel*>())
            EXPECT_GE(testsupport::ui::textContrast(label), 4.5) << appearance << " " << label->text().toStdString();
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// The text made the largest while the list shows: the section's header takes the bold font of
// the new size and its row grows to it (it kept the height and font it was built at, its title
// cut), and each match's row grows to its wrapped texts.
TEST_F(DesktopMatchScreens, TheMatchListFollowsATextSizeChangedWhileItShows) {
    DesktopMatchList list(QStringLiteral("row-"), 260);
    list.setContent({{{QStringLiteral("Scouted matches"),
                       {{QStringLiteral("m1"), QStringLiteral("First Team vs. Harbour Spikers"),
                         QStringLiteral("Sat, Jan 2"), QStringLiteral("Shared")}}}},
                     false});
    list.resize(list.width(), 700);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    settle();
    QListWidgetItem* header = list.list()->item(0);
    // The height is taken at the ordinary text size while the list is showing, to compare with
    // after the change; row 0 is the section's header, not a match.
    const int before = list.list()->visualItemRect(header).height();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->font().pixelSize(), list.list()->font().pixelSize());
    const int needs = QFontMetrics(header->font()).height();
    // The row's height is waited for, as the list may lay its rows out again some time after the
    // font has changed. It has to hold one line of the header's new font.
    EXPECT_TRUE(waitFor([&] { return list.list()->visualItemRect(header).height() >= needs; }))
        << list.list()->visualItemRect(header).height() << " for " << needs;
    EXPECT_GT(list.list()->visualItemRect(header).height(), before);
    auto* row = find<QWidget>(&list, "row-m1");
    // A wrapped label needs more height the narrower it is, so what it needs is asked for at the
    // width it really has.
    for (auto* label : row->findChildren<QLabel*>())
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    // The size is shared by the whole application and would otherwise reach the next test.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
}

// Home, End and the page keys go to matches, past the sections' headers (the first row is one).
TEST_F(DesktopMatchScreens, TheJumpKeysGoPastTheHeaders) {
    DesktopMatchList list(QStringLiteral("row-"), 260);
    QList<DesktopMatchList::Section> sections;
    // Two sections of twelve matches make 26 rows: a header at 0, matches at 1 to 12, a header at
    // 13 and matches at 14 to 25. There are more of them than 400 pixels show, so the page keys
    // have somewhere to go.
    for (const char* title : {"Coming up", "Scouted matches"}) {
        DesktopMatchList::Section section{QString::fromLatin1(title), {}};
        // The ids are the title's first letter and a number, C0 to C11 and S0 to S11, so they stay
        // distinct across the sections.
        for (int n = 0; n < 12; ++n)
            section.rows.append({QString::fromLatin1(title).left(1) + QString::number(n),
                                 QStringLiteral("First Team vs. Falcons"), QStringLiteral("Sat, Jan 2"), std::nullopt});
        sections.append(section);
    }
    list.setContent({sections, false});
    list.resize(list.width(), 400);
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    settle();
    QListWidget* rows = list.list();
    rows->setFocus();
    rows->setCurrentRow(5);
    // The row is -1 when nothing is current, so a key that loses the current row fails the
    // comparisons instead of passing as row 0.
    const auto shown = [&] { return rows->currentItem() ? rows->currentRow() : -1; };
    QTest::keyClick(rows, Qt::Key_Home);
    EXPECT_EQ(shown(), 1) << "the first match, under the first header";
    QTest::keyClick(rows, Qt::Key_End);
    EXPECT_EQ(shown(), rows->count() - 1);
    QTest::keyClick(rows, Qt::Key_PageUp);
    const int up = shown();
    EXPECT_LT(up, rows->count() - 1);
    // A row without flags can be neither chosen nor focused, which is how a header is told from a
    // match here. How far a page goes depends on the font, so the kind of row is checked and not
    // its number.
    EXPECT_NE(rows->item(up)->flags(), Qt::NoItemFlags);
    // Ten pages are more than enough to reach the top of 26 rows. The further presses check that
    // the key then stays on row 1 and does not slip onto the header above it.
    for (int n = 0; n < 10; ++n)
        QTest::keyClick(rows, Qt::Key_PageUp);
    EXPECT_EQ(shown(), 1);
    QTest::keyClick(rows, Qt::Key_PageDown);
    EXPECT_GT(shown(), 1);
    EXPECT_NE(rows->item(shown())->flags(), Qt::NoItemFlags);
}

TEST_F(DesktopMatchScreens, TheMatchListWidensAndWrapsItsRowsAtTheLargestTextSize) {
    // At the largest text size the list grows from its width and its rows wrap inside it; no
    // row runs off to the side.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    DesktopMatchList list(QStringLiteral("row-"), 260);
    list.setContent({{{QStringLiteral("Scouted matches"),
                       {{QStringLiteral("m1"), QStringLiteral("First Team vs. Harbour Spikers"),
                         QStringLiteral("Sat, Jan 2"), QStringLiteral("Shared")}}}},
                     false});
    list.resize(list.width(), 700);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    settle();
    // The list grows, but not past 416, which is 1.6 times its ordinary 260. What does not fit at
    // that width has to wrap.
    EXPECT_GT(list.width(), 260);
    EXPECT_LE(list.width(), 416);
    // A maximum of 0 means that there is nothing to scroll to sideways.
    EXPECT_EQ(list.list()->horizontalScrollBar()->maximum(), 0);
    auto* row = find<QWidget>(&list, "row-m1");
    EXPECT_LE(row->geometry().right(), list.list()->viewport()->width());
    for (auto* label : row->findChildren<QLabel*>())
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
    // Back at the ordinary size the list returns to its first width, so the growth is worked out
    // from 260 each time and does not add up.
    EXPECT_EQ(list.width(), 260);
}

// In a narrow window at the largest text size the list grows no further than two fifths of
// the screen it stands in, so the match page beside it keeps its room; in a wide one it grows
// as before. Its rows stay as tall as their wrapped texts at each width.
TEST_F(DesktopMatchScreens, TheMatchListLeavesThePageBesideItItsRoomInANarrowWindow) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    QWidget screen;
    auto* row = new QHBoxLayout(&screen);
    row->setContentsMargins(0, 0, 0, 0);
    auto* list = new DesktopMatchList(QStringLiteral("row-"), 260, &screen);
    list->setContent({{{QStringLiteral("Scouted matches"),
                        {{QStringLiteral("m1"), QStringLiteral("First Team vs. Harbour Spikers"),
                          QStringLiteral("Sat, Jan 2"), QStringLiteral("Shared")}}}},
                      false});
    row->addWidget(list);
    auto* page = new QWidget;
    // The page's least width stands for the match page beside the list; the layout gives it all
    // the room the list leaves.
    page->setMinimumWidth(300);
    row->addWidget(page, 1);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Two fifths of 1040 are 416 and of 800 are 320. Two fifths of 612 would be 245, less than the
    // ordinary width, so the list stays at 260 and leaves 352 for the page. The first width comes
    // again at the end to show that the list also shrinks after it has grown.
    const struct {
        int width;
        int listWidth;
    } cases[] = {{612, 260}, {1040, 416}, {800, 320}, {612, 260}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        screen.resize(c.width, 700);
        settle();
        EXPECT_EQ(list->width(), c.listWidth);
        EXPECT_GE(page->width(), 300);
        auto* shown = find<QWidget>(list, "row-m1");
        for (auto* label : shown->findChildren<QLabel*>())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
}

TEST_F(DesktopMatchScreens, WithoutMatchesTheListSaysSoAndTheDetailAsksForOne) {
    // The list of events is not empty but holds no game, so this is the case of a team with
    // trainings and no matches. It must be set before signIn(), which loads it.
    upcoming = QJsonArray{event("t9", "t1", "2026-03-04T18:00:00Z")};
    signIn();
    auto* view = new DesktopMatchPlansView(*store, &host);
    host.show();
    settle();
    // The empty state is right once the events have been loaded; before that, having no matches
    // may just mean that no answer has come.
    ASSERT_TRUE(waitFor([&] { return store->eventsLoaded(); }));
    settle();
    EXPECT_TRUE(find<QWidget>(view, "matchListEmpty")->isVisibleTo(view));
    EXPECT_FALSE(view->selection());
    EXPECT_TRUE(view->findChild<BCEmptyState*>()->isVisibleTo(view));
}

TEST_F(DesktopMatchScreens, TheEditorsStatesTitlesAndConfirmations) {
    signIn();
    // No plan: the coach may start one; a player reads why there is none.
    auto* editor = new DesktopMatchPlanView(*store, "m2", {}, &host);
    host.show();
    ASSERT_TRUE(waitFor([&] { return editor->model().state == DesktopMatchPlanView::State::noPlan; }));
    settle();
    auto* empty = find<BCEmptyState>(editor, "matchPlanEmpty");
    // This is the text for somebody who may manage the plan, which is what the default answer says
    // about a match without one.
    EXPECT_EQ(empty->messageLabel()->text(), "Prepare the team for this opponent: serve targets, attackers and block.");
    EXPECT_EQ(editor->model().title, "Match plans");
    EXPECT_TRUE(editor->model().subtitle.isEmpty());
    // The editors of this test share one host without a layout, so each is deleted before the next
    // is made and a search cannot find a widget of the one before.
    delete editor;

    // A failed first load shows the store's text.
    transport->on("GET", kApi + "events/m3/match-plan", [](const HTTPRequest&) { return serverError(500, "Boom"); });
    editor = new DesktopMatchPlanView(*store, "m3", {}, &host);
    editor->show();
    ASSERT_TRUE(waitFor([&] { return editor->model().state == DesktopMatchPlanView::State::failed; }));
    settle();
    EXPECT_EQ(find<BCEmptyState>(editor, "matchPlanFailed")->titleLabel()->text(), "Match plan couldn’t load");
    delete editor;

    // A draft for the coach: the inspector beside it, the focus on the selected card.
    QJsonObject read = planRead("m1", false);
    QJsonObject plan = read["plan"].toObject();
    // The label is two spaces, so the card counts as having none; this is why the confirmation
    // below names it by its player, "#9".
    plan.insert("cards", QJsonArray{QJsonObject{{"id", "c1"}, {"label", "  "},
                                                {"players", QJsonArray{QJsonObject{{"id", "x"}, {"jerseyNumber", 9}}}},
                                                {"notes", ""}, {"block", ""}, {"attackDirections", QJsonArray{}},
                                                {"revision", 1}, {"updatedAt", "2026-03-01T10:00:00Z"}}});
    read.insert("plan", plan);
    reads.insert("m1", read);
    QList<bool> reports;
    // The callback records each report in order, and the list is compared as a whole near the end.
    // A report sent on the first show would therefore turn up as an extra entry at its front.
    editor = new DesktopMatchPlanView(*store, "m1", [&](bool editing) { reports << editing; }, &host);
    editor->show();
    ASSERT_TRUE(waitFor([&] { return editor->model().state == DesktopMatchPlanView::State::loaded; }));
    settle();
    EXPECT_TRUE(editor->model().subtitle.endsWith(" · Match 12 · Draft, only coaches see it"));
    ASSERT_TRUE(editor->inspector());
    EXPECT_TRUE(editor->model().focus.isEmpty());
    editor->setItem(QString("c1"));
    settle();
    // The selected card has one player, number 9, and the inspector takes its focus from the
    // jersey numbers of the selected card.
    EXPECT_EQ(editor->inspector()->focus(), (QList<qint64>{9}));

    // Deleting the card names it by its players and selects "Main attackers".
    const MatchPlan::Card card = *store->matchPlans().value("m1").plan->card("c1");
    editor->confirmDeleteCard(card);
    ASSERT_TRUE(editor->confirmation());
    // A message box can carry its explanation in either of two texts, so the informative one is
    // read if it is there and the main one otherwise.
    EXPECT_EQ(editor->confirmation()->informativeText().isEmpty() ? editor->confirmation()->text()
                                                                  : editor->confirmation()->informativeText(),
              "The card for #9 is deleted from this plan. The opponent’s players stay saved.");
    transport->on("DELETE", kApi + "events/m1/match-plan/cards/c1",
                  [](const HTTPRequest&) { return serverError(500, "Boom"); });
    for (QAbstractButton* b : editor->confirmation()->buttons())
        if (b->text() == "Delete card")
            b->click();
    settle();
    // The selection leaves the card as soon as the deletion is confirmed, without waiting for the
    // server. The request fails here on purpose, and its failure is shown as an error of the
    // action without undoing that move.
    EXPECT_EQ(editor->item(), DesktopMatchPlanView::Item(MatchPlan::SectionKey::mainAttackers));
    ASSERT_TRUE(waitFor([&] { return editor->actionError().has_value(); }));

    // Editing reports: a card, another card, the end; none on the first show.
    editor->setEditingCard(MatchPlanCardEditing::newCard());
    // Going from one card straight to another reports true a second time, so whoever receives the
    // reports must accept the same value twice in a row.
    editor->setEditingCard(MatchPlanCardEditing::existing(card));
    editor->setEditingCard(std::nullopt);
    EXPECT_EQ(reports, (QList<bool>{true, true, false}));

    // A player: no inspector, no status in the subtitle.
    reads.insert("m1", planRead("m1", false, false));
    // The same editor is kept and reads the plan again, now without the right to manage; the
    // inspector and the status have to go from a view that already showed them.
    await(store->loadMatchPlan("m1"));
    settle();
    EXPECT_FALSE(editor->model().showsInspector);
    EXPECT_FALSE(editor->model().subtitle.contains("Draft"));
}

TEST_F(DesktopMatchScreens, TheEvidencePanelReadsScoutsShowsTheFocusedCourtAndRetries) {
    signIn();
    // The route captures this flag by reference, so turning it over changes the next answer
    // without setting the route again.
    bool fail = true;
    // The data puts player 4 before player 9, the reverse of the order expected with 9 in focus.
    // Player 4 has no attacks, for the dash, and one route of player 9 has no start zone. There is
    // one scout that could not be read, for the singular of that line.
    const QJsonObject evidence{
        {"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
        {"matches", QJsonArray{QJsonObject{{"eventId", "p1"}, {"title", "vs. Falcons"},
                                           {"date", "2026-02-20T15:00:00Z"}, {"scoutId", "s1"}}}},
        {"unreadableScouts", 1},
        {"players", QJsonArray{
            QJsonObject{{"jerseyNumber", 4}, {"matches", 1}, {"attacks", 0}, {"kills", 0}, {"attackErrors", 0},
                        {"serves", 0}, {"aces", 0}, {"serveErrors", 0}, {"receptions", 0}, {"positiveReceptions", 0},
                        {"attackRoutes", QJsonArray{}}},
            QJsonObject{{"jerseyNumber", 9}, {"matches", 1}, {"attacks", 6}, {"kills", 3}, {"attackErrors", 1},
                        {"serves", 2}, {"aces", 1}, {"serveErrors", 0}, {"receptions", 0}, {"positiveReceptions", 0},
                        {"attackRoutes", QJsonArray{QJsonObject{{"startZone", 4}, {"endZone", 1}, {"count", 2}},
                                                    QJsonObject{{"endZone", 6}, {"count", 1}}}}}}}};
    transport->on("GET", kApi + "events/m1/match-plan/scout-evidence", [&](const HTTPRequest&) {
        return fail ? serverError(500, "Boom") : FakeReply::json(200, evidence);
    });
    auto* panel = new DesktopScoutEvidence(*store, "m1", {9}, &host);
    host.show();
    panel->show();
    // The first load is made to fail, and the panel must show the way to try again. The flag is
    // turned before the button is pressed, because the new request is answered from it.
    ASSERT_TRUE(waitFor([&] { return panel->error().has_value(); }));
    settle();
    auto* retry = find<BCButton>(panel, "evidenceRetry");
    fail = false;
    retry->click();
    ASSERT_TRUE(waitFor([&] { return panel->evidence().has_value(); }));
    settle();
    EXPECT_FALSE(panel->error());
    EXPECT_EQ(find<QLabel>(panel, "evidenceUnreadable")->text(),
              "1 imported scout couldn’t tell which side was yours.");
    // The focused player first, with the court of his landings; the other without.
    auto* focused = find<QWidget>(panel, "evidencePlayer-9");
    auto* other = find<QWidget>(panel, "evidencePlayer-4");
    EXPECT_LT(focused->y(), other->y());
    EXPECT_TRUE(focused->findChild<QWidget*>("evidenceOnCard"));
    // Three kills less one error in six attacks make +0.33; player 4 without attacks shows a dash
    // and not 0%.
    EXPECT_EQ(focused->findChild<QLabel*>("evidenceFigure-efficiency")->text(), "+0.33");
    EXPECT_EQ(other->findChild<QLabel*>("evidenceFigure-kills")->text(), "–");
    auto* zone1 = focused->findChild<QWidget*>("landingZone-1");
    ASSERT_TRUE(zone1);
    // The zone's name for accessibility says in words what the shade and the two numbers show: one
    // route ends in zone 1, with a count of 2.
    EXPECT_EQ(zone1->accessibleName(), "Zone 1: 2 attacks");
    EXPECT_EQ(focused->findChildren<QLabel*>("evidenceRoute").size(), 2);
    // The court is drawn for players in focus; the others keep to their figures.
    EXPECT_FALSE(other->findChild<QWidget*>("landingZone-1"));
    // The focus moves: the order follows without a new load.
    const int loads = transport->count("GET", kApi + "events/m1/match-plan/scout-evidence");
    panel->setFocus(QList<qint64>{4});
    settle();
    // Both players are looked up again after the focus has moved, as their widgets may have been
    // made anew and the pointers from above may no longer hold.
    EXPECT_LT(find<QWidget>(panel, "evidencePlayer-4")->y(), find<QWidget>(panel, "evidencePlayer-9")->y());
    // The number of requests is the same as before, so the new order was made from the evidence
    // already at hand.
    EXPECT_EQ(transport->count("GET", kApi + "events/m1/match-plan/scout-evidence"), loads);
}

TEST_F(DesktopMatchScreens, ScoutingPrefersThePlayedMatchAndKeepsASelection) {
    past = QJsonArray{gameJson("p1", "2026-02-20T15:00:00Z", "vs. Red Lions"),
                      gameJson("p2", "2026-02-27T15:00:00Z", "vs. Harbour Spikers")};
    signIn();
    // The played matches are loaded before the view is made, so that its first choice can take
    // them into account.
    await(store->loadPastEvents(false));
    QStringList built;
    // The view gets its detail page from this function. Recording the ids tells which match a page
    // was last built for, and the plain widget keeps the real scouting page out of the test.
    auto* view = new DesktopScoutingView(*store, [&](AppStore&, const QString& id) -> QWidget* {
        built << id;
        auto* w = new QWidget;
        w->setObjectName("scoutList-" + id);
        return w;
    }, &host);
    host.show();
    // Of the two played matches p2 is the later one, by a week. It is chosen over the upcoming m1,
    // unlike in the list of match plans.
    ASSERT_TRUE(waitFor([&] { return view->selection() == QString("p2"); }));
    settle();
    EXPECT_EQ(view->property("navigationSubtitle").toString(), "Scout a match from its video or live at the bench");
    // Played matches run from the latest back and the upcoming ones follow from the earliest on,
    // although the server gave both lists the other way round.
    EXPECT_EQ(view->list()->rowIDs(), (QList<QString>{"p2", "p1", "m1", "m2"})) << "played first";
    find<QWidget>(view->list(), "macScoutingMatch-p2");
    view->select(std::nullopt);
    // A list can lose its current row without the user choosing anything else; the page in work
    // must not close for that, so an empty choice is ignored here.
    EXPECT_EQ(view->selection(), QString("p2")) << "deselecting keeps the match";
    view->select(QString("m1"));
    settle();
    EXPECT_EQ(built.last(), "m1");
}

// At the largest text the scouting list narrows so that both fit the smallest window's pane;
// in a whole screen's pane it grows within two fifths of it, so that a match's name keeps to
// two lines beside the scouts' centred column (at 220 it took four).
TEST_F(DesktopMatchScreens, TheScoutingListGrowsWhereThePaneHasRoomAtTheLargestTextSize) {
    past = QJsonArray{gameJson("p1", "2026-02-20T15:00:00Z", "First Team vs. Valley Blockers")};
    signIn();
    await(store->loadPastEvents(false));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    auto* view = new DesktopScoutingView(*store, [](AppStore&, const QString&) -> QWidget* { return new QWidget; });
    view->resize(1060, 850);
    view->show();
    ASSERT_TRUE(waitFor([&] { settle(); return view->selection() == QString("p1"); }));
    // The upper bounds are two fifths of the width: 424 of 1060 and 240 of 600. In the wide pane
    // the list must come near its bound, which gives the name two lines; in the narrow one four
    // are accepted.
    const struct {
        int width;
        int least, most;
        int lines;
    } cases[] = {{1060, 400, 424, 2}, {600, 220, 240, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        view->resize(c.width, 850);
        settle();
        settle();
        EXPECT_GE(view->list()->width(), c.least);
        EXPECT_LE(view->list()->width(), c.most);
        auto* row = find<QWidget>(view->list(), "macScoutingMatch-p1");
        QLabel* name = nullptr;
        // The label with the match's name is picked by its text, as a row holds labels for other
        // things too.
        for (auto* label : row->findChildren<QLabel*>())
            if (label->text().contains("Valley"))
                name = label;
        ASSERT_TRUE(name);
        // The height is compared with the allowed number of lines in the label's own font, and 2
        // pixels are left for rounding: with a spacing of 40, two lines may take 82.
        EXPECT_LE(name->height(), c.lines * QFontMetrics(name->font()).lineSpacing() + 2);
    }
    delete view;
}

TEST_F(DesktopMatchScreens, MyMatchesOpensTheFirstMatchAndAClearedSelectionSaysSo) {
    signIn("PLAYER");
    QJsonArray scouted{QJsonObject{{"id", "m7"}, {"title", "vs. Tigers"}, {"date", "2026-02-20T15:00:00Z"}, {"scoutCount", 1}},
                       QJsonObject{{"id", "m6"}, {"title", "vs. Falcons"}, {"date", "2026-02-13T15:00:00Z"}, {"scoutCount", 2}}};
    bool fail = true;
    // The matches can be asked for by team or for the user as a whole. Both routes share the flag
    // and the data, so the test does not depend on which of them the view uses.
    transport->on("GET", kApi + "teams/t1/scouted-matches*", [&](const HTTPRequest&) {
        return fail ? serverError(500, "Boom") : FakeReply::json(200, QJsonObject{{"matches", scouted}});
    });
    transport->on("GET", kApi + "matches/scouted*", [&](const HTTPRequest&) {
        return fail ? serverError(500, "Boom") : FakeReply::json(200, QJsonObject{{"matches", scouted}});
    });
    QStringList pages;
    auto* view = new DesktopMyMatchesView(*store, [&](const QString& id) -> QWidget* {
        pages << id;
        return new QWidget;
    }, &host);
    host.show();
    ASSERT_TRUE(waitFor([&] { return view->error().has_value(); }));
    settle();
    // With a failed load there is nothing to select, so the detail shows the failure itself, and
    // the way back is retry() once the answers are good again.
    EXPECT_EQ(view->detailState(), DesktopMyMatchesView::Detail::failed);
    EXPECT_EQ(find<BCEmptyState>(view, "myMatchesFailed")->titleLabel()->text(), "Matches couldn’t load");
    fail = false;
    view->retry();
    ASSERT_TRUE(waitFor([&] { return view->matches().has_value(); }));
    settle();
    EXPECT_EQ(view->selection(), QString("m7"));
    // One page was built in all, so neither the failed load nor the retry made one for nothing.
    EXPECT_EQ(pages, QStringList{"m7"});
    EXPECT_EQ(view->list()->rowIDs(), (QList<QString>{"m7", "m6"})) << "in the server's order";
    // Here an empty choice is taken, unlike on the scouting screen: the detail changes to a state
    // that asks for a match.
    view->select(std::nullopt);
    settle();
    EXPECT_EQ(view->detailState(), DesktopMyMatchesView::Detail::noSelection);
    EXPECT_TRUE(find<QWidget>(view, "myMatchesNoSelection")->isVisibleTo(view));
    view->select(QString("m6"));
    settle();
    EXPECT_EQ(pages, (QStringList{"m7", "m6"})) << "a fresh page for another match";
}

} // namespace
// The plan's toolbar beside the match list stands in two lines at most, "From the scout" among
// its controls: in a pane too narrow for its three buttons' words in two lines (the largest text
// in the smallest window) that button shows its symbol alone, named as the button was, and it
// still opens and closes the evidence.
TEST_F(DesktopMatchScreens, ThePlanToolbarTakesTwoLinesAtMostAndKeepsFromTheScout) {
    reads.insert("m1", planRead("m1", false));
    signIn();
    // The narrow screen at ordinary text and the wide one at the largest both leave room for the
    // words. It takes the largest text and the narrow screen together to bring the symbol.
    const struct {
        BC::DynamicTypeSize size;
        int width; // the screen's, the match list's share of it included
        bool symbol;
    } cases[] = {
        {BC::DynamicTypeSize::large, 612, false},
        {BC::DynamicTypeSize::accessibility5, 1200, false},
        {BC::DynamicTypeSize::accessibility5, 612, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " in " << c.width);
        BCEnvironment::instance().setTypeSize(c.size);
        DesktopMatchPlansView view(*store);
        view.resize(c.width, 457);
        view.show();
        // The share button shows once the plan has loaded for somebody who may manage it, so
        // waiting for it also waits for the toolbar.
        ASSERT_TRUE(waitFor([&] { return view.editor() && view.editor()->shareButton()->isVisible(); }));
        settle();
        DesktopMatchPlanView* editor = view.editor();
        auto* toolbar = find<QWidget>(editor, "matchPlanToolbar");
        // The lines the shown controls stand in, read from where they are.
        QList<std::pair<int, int>> spans;
        QList<QAbstractButton*> fromScout;
        for (QWidget* control : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible()) {
                const QPoint top = control->mapTo(toolbar, QPoint());
                spans.append({top.y(), top.y() + control->height()});
                // The button is recognised by its words or by its accessible name, since in the
                // narrow case it has no words left to be found by.
                if (auto* button = qobject_cast<QAbstractButton*>(control);
                    button && (button->accessibleName() == "From the scout" || button->text() == "From the scout"))
                    fromScout << button;
            }
        // Sorted by their tops, the controls can be gathered into lines in a single pass.
        std::sort(spans.begin(), spans.end());
        int lines = 0;
        int bottom = -1;
        for (const auto& [top, end] : spans) {
            // A control that starts at or below the bottom of the current line opens a new one;
            // otherwise it belongs to that line and may push its bottom down. Spans of 0 to 30, 4
            // to 28 and 36 to 66 make two lines: the second lies within the first, and 36 is past
            // 30.
            if (lines == 0 || top >= bottom) {
                ++lines;
                bottom = end;
            } else {
                bottom = std::max(bottom, end);
            }
        }
        EXPECT_EQ(spans.size(), 3);
        EXPECT_LE(lines, 2);
        ASSERT_EQ(fromScout.size(), 1);
        // One button with its words or its symbol: no second one stands by hidden in its place.
        int named = 0;
        // This search takes in hidden buttons and those deeper inside the toolbar, unlike the one
        // above, which looks at visible direct children.
        for (const QAbstractButton* button : toolbar->findChildren<QAbstractButton*>())
            named += button->accessibleName() == "From the scout" || button->text() == "From the scout" ? 1 : 0;
        EXPECT_EQ(named, 1);
        EXPECT_EQ(fromScout.first()->text().isEmpty(), c.symbol);
        EXPECT_TRUE(toolbar->rect().contains(QRect(fromScout.first()->mapTo(toolbar, QPoint()), fromScout.first()->size())));
        // Whether the evidence is open at first may differ with the width, so the test compares
        // the state before and after the click and expects no particular one.
        const bool shown = editor->inspectorShown();
        QTest::mouseClick(fromScout.first(), Qt::LeftButton);
        EXPECT_NE(editor->inspectorShown(), shown);
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(DesktopMatchScreens, TheNoPlanStateStaysOneGroupInTheMiddle) {
    signIn();
    auto* editor = new DesktopMatchPlanView(*store, "m2", {}, &host);
    editor->resize(900, 800);
    host.show();
    ASSERT_TRUE(waitFor([&] { return editor->model().state == DesktopMatchPlanView::State::noPlan; }));
    settle();
    auto* empty = find<BCEmptyState>(editor, "matchPlanEmpty");
    // The state has to be tall for the rest to mean anything: in a low one the group would fill
    // the height and be in the middle by itself.
    ASSERT_GT(empty->height(), 600);
    // The rectangle starts out empty and is joined with each visible part, so it ends as the
    // smallest one round them all.
    QRect group;
    for (QWidget* part : empty->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part->isVisibleTo(empty))
            group |= part->geometry();
    // Symbol, title, text and button together take a small part of the height, around its middle.
    EXPECT_LT(group.height(), empty->height() / 3) << group.height();
    // The centres may lie up to 24 pixels apart, which leaves room for margins but not for a group
    // that sticks to the top or is spread over the height.
    EXPECT_LE(std::abs(group.center().y() - empty->rect().center().y()), 24) << group.center().y();
}

// Every text a widget shows in its labels and list rows, joined.
static QString matchScreensShownTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget))
            texts << label->text();
    for (const QListWidget* list : widget->findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    return texts.join(QStringLiteral(" | "));
}

// The window's Refresh asks the server again: a match renamed (or moved) since the list
// loaded shows as the server now has it, on each match screen.
class DesktopMatchScreensRefresh : public DesktopMatchScreens,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(DesktopMatchScreensRefresh, TheWindowsRefreshShowsWhatTheServerHoldsNow) {
    const QString screen = QString::fromLatin1(GetParam());
    // The same match stands in both sources, as scouted here and as upcoming below, because my
    // matches reads the one and the other two screens read the other.
    QJsonArray scouted{QJsonObject{{"id", "m1"}, {"title", "vs. Falcons"}, {"date", "2026-02-20T15:00:00Z"}, {"scoutCount", 1}}};
    upcoming = QJsonArray{gameJson("m1", "2026-03-07T15:00:00Z", "vs. Falcons")};
    // My matches is opened as a player, the two other screens as a coach.
    signIn(screen == "myMatches" ? "PLAYER" : "COACH");
    transport->on("GET", kApi + "teams/t1/scouted-matches*",
                  [&](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"matches", scouted}}); });
    transport->on("GET", kApi + "matches/scouted*",
                  [&](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"matches", scouted}}); });
    QWidget window;
    window.resize(1200, 800);
    auto* row = new QHBoxLayout(&window);
    QWidget* view = nullptr;
    if (screen == "matchPlans")
        view = new DesktopMatchPlansView(*store, &window);
    else if (screen == "scouting")
        view = new DesktopScoutingView(*store, [](AppStore&, const QString&) -> QWidget* { return new QWidget; }, &window);
    else
        view = new DesktopMyMatchesView(*store, [](const QString&) -> QWidget* { return new QWidget; }, &window);
    row->addWidget(view);
    window.show();
    // The old title has to be on the screen first. Otherwise the view could make its first load
    // after the change, and the new title would prove nothing about the refresh.
    ASSERT_TRUE(waitFor([&] { settle(); return matchScreensShownTexts(view).contains("vs. Falcons"); }))
        << matchScreensShownTexts(view).toStdString();
    // Both sources are changed behind the view's back. The routes read them at the next request,
    // so the screen keeps the old title until something asks again.
    upcoming = QJsonArray{gameJson("m1", "2026-03-08T15:00:00Z", "vs. Harbour Eagles")};
    scouted = QJsonArray{QJsonObject{{"id", "m1"}, {"title", "vs. Harbour Eagles"}, {"date", "2026-02-20T15:00:00Z"}, {"scoutCount", 1}}};
    // The command is taken from the window and not from the view, which checks that the screen
    // inside has joined in the window's refresh.
    QAction* refresh = BCRefresh::command(&window);
    ASSERT_TRUE(refresh);
    refresh->trigger();
    EXPECT_TRUE(waitFor([&] { settle(); return matchScreensShownTexts(view).contains("vs. Harbour Eagles"); }))
        << matchScreensShownTexts(view).toStdString();
}

// The values are compared as text in the test above: it picks the view by them, and what is
// neither "matchPlans" nor "scouting" gets the view of my matches. A new screen therefore needs
// its own branch there as well as a value here.
INSTANTIATE_TEST_SUITE_P(EveryMatchScreen, DesktopMatchScreensRefresh,
                         ::testing::Values("matchPlans", "scouting", "myMatches"));
