// The report sentence bar offscreen: its words and connecting texts per kind, what each
// menu offers and marks, and the sentence or scope each choice hands to the store.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "reports/ui/ReportSentenceBar.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "support/ui/ViewFixture.h"
#include "design/BrindleTokens.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QToolButton>
#include <QImage>
#include <cmath>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::await;
using namespace testsupport::ui;
using namespace Report;

namespace {

// Only `source` varies between tests: it is one of the inputs that decide whether the scope menu
// offers "Season Dates…". The name reaches the screen as "Season 2026/27".
QJsonObject barSeason(const QString& source = QStringLiteral("default")) {
    return {{"name", "2026/27"}, {"startsOn", "2026-07-01"}, {"endsOn", "2027-06-30"}, {"source", source}};
}

// Both matches have the same title, as a team meeting one opponent twice a season has.
QJsonObject barMatch(const QString& id, const QString& day) {
    // `day` must be a plain ISO date: "2026-10-08" becomes "2026-10-08T18:00:00Z", which the scope
    // menu shows as "Oct 8". With equal titles, that day is all that tells two entries apart.
    return {{"eventId", id}, {"title", "Home vs Falcons"}, {"date", day + "T18:00:00Z"}, {"status", "counted"},
            {"candidateCount", 1}};
}

// Without a number the key is left out altogether, not sent as null. The player menu then shows
// the bare name, "Guest & Co", where a numbered line reads "#7 Ana".
QJsonObject barLine(const QString& key, const QString& name, std::optional<int> number) {
    QJsonObject line{{"key", key}, {"name", name}, {"sets", 1}, {"total", 1}, {"qualities", QJsonObject{}}};
    if (number)
        line.insert("number", *number);
    return line;
}

// Runs a real API client, store and bar over a fake transport. SetUp signs in and registers the
// answers, then each test calls make() to load the report and show the bar. Tests that need
// another answer change the fields below before make().
class ReportSentenceBarTest : public ViewTest {
protected:
    // Declaration order matters: members are destroyed in reverse, so the bar and the store go
    // before the client, which the store is given as a raw pointer.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<ReportStore> reports;
    std::unique_ptr<ReportSentenceBar> bar;
    // Counts how often the bar ran the season dates action.
    int seasonDates = 0;
    // This and `source` are read by the report handler at each request, so a change shows only
    // after the next load.
    bool canChoose = true;
    QString source = QStringLiteral("default");

    void SetUp() override {
        ViewTest::SetUp();
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
        });
        // The session is in storage before the client is built, so restoreSession() finds one and
        // no test has to go through a login.
        auto storage = std::make_shared<InMemoryTokenStorage>();
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        // Pins the language the client is told to English, whatever the machine is set to.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs signed out.
        ASSERT_TRUE(await(api->restoreSession()));
        // The matches are given oldest first, so the menu's latest-first order has to come from
        // the code under test. One player has a number and one has none, to cover both label
        // forms. The scope in the answer stays "season" whatever the test picks.
        transport->on("GET", "/api/mobile/teams/t1/reports/attack", [this](const HTTPRequest&) {
            QJsonObject report{{"skill", "attack"},
                               {"scope", "season"},
                               {"season", barSeason(source)},
                               {"canChooseScouts", canChoose},
                               {"matches", QJsonArray{barMatch("e1", "2026-10-01"), barMatch("e2", "2026-10-08")}},
                               {"players", QJsonArray{barLine("p7", "Ana", 7), barLine("g", "Guest & Co", std::nullopt)}},
                               {"total", QJsonObject{{"sets", 1}, {"total", 2}, {"qualities", QJsonObject{}}}}};
            return FakeReply::json(200, report);
        });
        // A JSON null stands for a report without zone data; the bar's words do not depend on it.
        transport->on("GET", "/api/mobile/teams/t1/reports/zones?skill=attack",
                      [](const HTTPRequest&) { return FakeReply::text(200, "null"); });
    }

    // Loads the report before building the bar, so the first menus already have players and
    // matches. It may be called again in one test: a new store and bar then replace the earlier
    // ones.
    void make(bool withSeasonDates = true) {
        reports = std::make_shared<ReportStore>(QStringLiteral("t1"), api.get(), Kind::attack, nullptr);
        await(reports->load());
        // Left empty when the test wants no season dates action; the bar is then expected not to
        // offer the entry.
        std::function<void()> onDates;
        if (withSeasonDates)
            onDates = [this] { ++seasonDates; };
        bar = std::make_unique<ReportSentenceBar>(reports, onDates);
        bar->resize(700, 200);
        bar->show();
        settle();
    }

    // Visible pieces in order: words by identifier in brackets, texts as they read.
    QStringList pieces() const {
        // Computed from the store's state, not read off the widgets, so a test that cares whether
        // a word is on screen must check isVisible() as well.
        QStringList out;
        for (const auto& piece : ReportSentenceBar::compute(*reports).pieces)
            out << (piece.id.isEmpty() ? piece.title : "[" + piece.id + "]");
        return out;
    }
    // Entries as they read on screen ("&&" shows one "&").
    static QString shown(const QAction* action) { return QString(action->text()).replace("&&", "&"); }
    // Writes a menu as one list: "—" is a plain separator, "§" starts a titled one and "✓" marks a
    // checked entry. The player menu gives "✓everyone", "§Players", "#7 Ana", "Guest & Co".
    static QStringList entries(QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions())
            out << (action->isSeparator() ? (action->text().isEmpty() ? "—" : "§" + action->text())
                                          : (action->isChecked() ? "✓" : "") + shown(action));
        return out;
    }
    // Matches the text as read on screen, without the check mark and with a single "&". It stops
    // at the first match, so the list of actions is not used again once the choice has changed the
    // store.
    void pick(const QString& word, const QString& entry) {
        for (QAction* action : bar->menu(word)->actions())
            if (shown(action) == entry) {
                action->trigger();
                settle();
                return;
            }
        // Not fatal: the test goes on, so later expectations may fail as a result of this one.
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << word.toStdString();
    }
};

} // namespace

TEST_F(ReportSentenceBarTest, PiecesFollowTheKind) {
    make();
    EXPECT_EQ(pieces(), QStringList({"Show", "[sentenceKind]", "of", "[sentenceWho]", "with", "[sentenceQualities]",
                                     "after", "[sentenceAfter]", "by", "[sentenceGroup]", "in", "[reportScope]"}));
    auto* kind = find<QToolButton>(bar.get(), "sentenceKind");
    EXPECT_EQ(kind->text(), "Attack");
    EXPECT_EQ(kind->accessibleName(), "Change: Attack");
    EXPECT_EQ(find<QToolButton>(bar.get(), "reportScope")->accessibleName(), "Scope: Season 2026/27");
    EXPECT_EQ(find<QToolButton>(bar.get(), "sentenceWho")->text(), "everyone");

    // Point differential from a narrowed attack sentence: that kind alone, for the team.
    Sentence narrowed = reports->sentence();
    // Fills every part that a point differential cannot have, so the equality check after the pick
    // proves that player, qualities and preceding step are all dropped.
    narrowed.player = "p7";
    narrowed.playerName = "Ana";
    narrowed.qualities = {ScoutQuality::perfect};
    narrowed.after = Sentence::Step{SentenceTeam::them, ScoutSkill::serve, {ScoutQuality::perfect}};
    await(reports->setSentence(narrowed));
    settle();
    // The step's word joins team, skill and quality signs: them, serve and perfect read "their
    // serve #". The signs also have a word of their own beside it.
    EXPECT_EQ(find<QToolButton>(bar.get(), "sentenceAfter")->text(), "their serve #");
    EXPECT_EQ(find<QToolButton>(bar.get(), "sentenceAfterQualities")->text(), "#");
    EXPECT_TRUE(find<QToolButton>(bar.get(), "sentenceAfterQualities")->isVisible());
    pick("sentenceKind", "Point differential");
    EXPECT_EQ(reports->sentence(), Sentence(Kind::pointDifferential));
    EXPECT_EQ(pieces(), QStringList({"Show", "[sentenceKind]", "for the team", "in", "[reportScope]"}));
    // The word is hidden, not removed: find() still returns it.
    EXPECT_FALSE(find<QToolButton>(bar.get(), "sentenceWho")->isVisible());
    pick("sentenceKind", "Box score");
    EXPECT_EQ(pieces(), QStringList({"Show", "[sentenceKind]", "for every player", "in", "[reportScope]"}));
}

TEST_F(ReportSentenceBarTest, QualitiesToggleInDeclarationOrder) {
    using Q = ScoutQuality;
    EXPECT_EQ(ReportSentenceBar::toggled({}, Q::error), QList<Q>{Q::error});
    // The result follows the enum's order, not the order of picking: perfect comes before error
    // although error was there first.
    EXPECT_EQ(ReportSentenceBar::toggled({Q::error}, Q::perfect), (QList<Q>{Q::perfect, Q::error}));
    // Duplicates collapse too: error, perfect, perfect plus ok gives perfect, ok, error.
    EXPECT_EQ(ReportSentenceBar::toggled({Q::error, Q::perfect, Q::perfect}, Q::ok), (QList<Q>{Q::perfect, Q::ok, Q::error}));
    EXPECT_EQ(ReportSentenceBar::toggled({Q::perfect, Q::error}, Q::perfect), QList<Q>{Q::error});
    // Removing the last quality leaves an empty list, which means any quality.
    EXPECT_TRUE(ReportSentenceBar::toggled({Q::error}, Q::error).isEmpty());

    make();
    // The words beside the signs depend on the skill: "#" is "Kill" for an attack but "Ace" for a
    // serve.
    EXPECT_EQ(entries(bar->menu("sentenceQualities")),
              QStringList({"✓any Quality", "—", "#  Kill", "+  Positive", "!  Ok", "-  Negative", "/  Blocked", "=  Error"}));
    // Picked in reverse on purpose: error first, then kill, yet the sentence and the button's "#
    // =" put perfect first.
    pick("sentenceQualities", "=  Error");
    pick("sentenceQualities", "#  Kill");
    EXPECT_EQ(reports->sentence().qualities, (QList<Q>{Q::perfect, Q::error}));
    EXPECT_EQ(find<QToolButton>(bar.get(), "sentenceQualities")->text(), "# =");
    pick("sentenceQualities", "any Quality");
    EXPECT_TRUE(reports->sentence().qualities.isEmpty());
}

TEST_F(ReportSentenceBarTest, StepsAndTheirQualities) {
    make();
    QStringList steps = entries(bar->menu("sentenceAfter"));
    EXPECT_EQ(steps.first(), "✓any Touch");
    EXPECT_TRUE(steps.contains("§Ours") && steps.contains("§Theirs"));
    EXPECT_EQ(steps.at(2), "our reception");
    EXPECT_EQ(steps.last(), "their free ball");

    // The step has to come first, since the qualities menu takes its words from the step's skill.
    pick("sentenceAfter", "their serve");
    pick("sentenceAfterQualities", "#  Ace");
    EXPECT_EQ(reports->sentence().after, (Sentence::Step{SentenceTeam::them, ScoutSkill::serve, {ScoutQuality::perfect}}));
    pick("sentenceAfter", "their serve"); // the marked step keeps its qualities
    EXPECT_EQ(reports->sentence().after->qualities, QList<ScoutQuality>{ScoutQuality::perfect});
    // Clears the step's qualities but keeps the step; only "any Touch" removes the step itself.
    pick("sentenceAfterQualities", "any Quality");
    EXPECT_TRUE(reports->sentence().after.has_value());
    EXPECT_TRUE(reports->sentence().after->qualities.isEmpty());
    pick("sentenceAfterQualities", "#  Ace");
    pick("sentenceAfter", "our dig"); // another step drops them
    EXPECT_EQ(reports->sentence().after, (Sentence::Step{SentenceTeam::us, ScoutSkill::dig, {}}));
    pick("sentenceAfter", "any Touch");
    EXPECT_FALSE(reports->sentence().after);
    EXPECT_FALSE(find<QToolButton>(bar.get(), "sentenceAfterQualities")->isVisible());
}

TEST_F(ReportSentenceBarTest, PlayersGroupingAndScope) {
    make();
    EXPECT_EQ(entries(bar->menu("sentenceWho")), QStringList({"✓everyone", "§Players", "#7 Ana", "Guest & Co"}));
    // A name's "&" is shown, not taken as a shortcut marker.
    EXPECT_EQ(bar->menu("sentenceWho")->actions().last()->text(), "Guest && Co");
    // The sentence keeps both key and name. The button shows the name alone, without the menu's
    // "#7".
    pick("sentenceWho", "#7 Ana");
    EXPECT_EQ(reports->sentence().player, "p7");
    EXPECT_EQ(reports->sentence().playerName, "Ana");
    EXPECT_EQ(find<QToolButton>(bar.get(), "sentenceWho")->text(), "Ana");

    EXPECT_EQ(entries(bar->menu("sentenceGroup")),
              QStringList({"✓player", "match", "set", "start Zone", "landing Zone", "rotation"}));
    pick("sentenceGroup", "rotation");
    EXPECT_EQ(reports->sentence().groupBy, Sentence::Group::rotation);

    // Matches last first, each with its day, then the season dates for a coach of a season not set by the league.
    pick("sentenceWho", "everyone");
    pick("sentenceGroup", "player");
    // The picks reload the report: wait until the menu shows its answer, as a user would.
    testsupport::spinUntil([&] { return entries(bar->menu("reportScope")).contains("Season Dates…"); });
    EXPECT_EQ(entries(bar->menu("reportScope")),
              QStringList({"✓Season 2026/27", "§Matches", "Home vs Falcons · Oct 8", "Home vs Falcons · Oct 1", "—",
                           "Season Dates…"}));
    // Runs the callback once.
    pick("reportScope", "Season Dates…");
    EXPECT_EQ(seasonDates, 1);
    // A set number belongs to the scope it was chosen in. Setting 3 first lets the check below
    // show that picking a match clears it.
    reports->setSetNumber(3);
    pick("reportScope", "Home vs Falcons · Oct 1");
    EXPECT_EQ(reports->scope(), ReportStore::Scope::match("e1"));
    EXPECT_FALSE(reports->setNumber());
    // The button leaves out the day that the menu entry carries.
    EXPECT_EQ(find<QToolButton>(bar.get(), "reportScope")->text(), "Home vs Falcons");
    pick("reportScope", "Season 2026/27");
    EXPECT_TRUE(reports->scope().isSeason());
}

TEST_F(ReportSentenceBarTest, SeasonDatesOnlyWhereAllowed) {
    struct Row {
        const char* name;
        bool withAction;
        bool canChoose;
        const char* source;
        bool offered;
    };
    // Each refused row breaks one condition: no callback, no right to choose scouts, or a season
    // whose source is "sams". The first row shows that a source other than "default" can still be
    // offered.
    for (const Row& row : {Row{"coach", true, true, "team", true}, Row{"no action", false, true, "default", false},
                           Row{"no scout choice", true, false, "default", false},
                           Row{"league season", true, true, "sams", false}}) {
        SCOPED_TRACE(row.name);
        // Both must be set before make(), whose load reads them through the report handler.
        canChoose = row.canChoose;
        source = QString::fromLatin1(row.source);
        make(row.withAction);
        EXPECT_EQ(entries(bar->menu("reportScope")).contains("Season Dates…"), row.offered);
    }
}

// A word's chevron grows with the text as its title and icon do: at the largest text a
// chevron kept at its normal size reads as a dot beside a title three times as tall.
TEST_F(ReportSentenceBarTest, ChevronGrowsWithTheText) {
    make();
    const QColor subtle = BC::Colors::subtle.resolve(BCColorScheme::light);
    // The height of what is drawn in the chevron's colour, the only thing drawn in it.
    const auto chevronInk = [&](BC::DynamicTypeSize size) {
        // The size lives in the shared environment, so the bar already on screen takes it up;
        // settle() lets that happen before measuring.
        BCEnvironment::instance().setTypeSize(size);
        settle();
        auto* word = find<QToolButton>(bar.get(), "sentenceKind");
        // Gives the word its full natural size at the new text size, so a tight layout cannot cut
        // the chevron and falsify its height.
        word->resize(word->sizeHint());
        const QImage image = word->grab().toImage();
        // Start values that any matching pixel replaces. With no match in an image 30 high the
        // result is -1 - 30 + 1 = -30, which the check for a positive height catches.
        int top = image.height(), bottom = -1, right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The summed channel difference allows for blended edges: 10 + 12 + 15 = 37 counts
                // as the chevron, 13 + 13 + 14 = 40 does not.
                if (std::abs(c.red() - subtle.red()) + std::abs(c.green() - subtle.green()) +
                        std::abs(c.blue() - subtle.blue()) < 40) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    right = std::max(right, x);
                }
            }
        // Keeps the last four columns free: in an image 100 wide the chevron may reach column 95.
        EXPECT_LT(right, image.width() - 4) << "the chevron stays on its chip";
        return bottom - top + 1;
    };
    const int normal = chevronInk(BC::DynamicTypeSize::large);
    const int largest = chevronInk(BC::DynamicTypeSize::accessibility5);
    // Must precede the comparison: with negative heights from a chevron not found, the ratio could
    // hold by accident.
    ASSERT_GT(normal, 0);
    // At least two and a half times as tall. Multiplying before the integer division keeps the
    // half: 6 needs 15, and 5 needs 12.
    EXPECT_GE(largest, normal * 5 / 2) << normal << " → " << largest;
}
