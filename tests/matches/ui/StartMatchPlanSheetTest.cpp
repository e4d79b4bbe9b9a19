// The sheet that starts a match plan, offscreen against the in-memory transport: what it
// offers, what it prefills, what Start sends, and how it ends.
#include "../../store/StoreFixture.h"
#include "base/DateFieldFormat.h"
#include "support/ScopedSystemZone.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCTextLabel.h"
#include "design/views/DisclosureRow.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "store/StoreSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;
using Choice = MatchPlan::OpponentChoice;

QJsonObject opponentJson(const QString& id, const QString& name) {
    return QJsonObject{{"id", id}, {"name", name}};
}

// Passing std::nullopt leaves the matchNumber key out altogether instead of sending an empty
// value. The start is fixed at 17:00 UTC on 7 March 2026, which the test of the suggestion line
// writes out again as its expected time.
QJsonObject suggestionJson(QJsonObject opponent, std::optional<QString> number = QString("12")) {
    QJsonObject suggestion{{"opponent", opponent}, {"startsAt", "2026-03-07T17:00:00Z"}};
    if (number)
        suggestion.insert("matchNumber", *number);
    return QJsonObject{{"suggestion", suggestion}};
}

// opponentId ties the earlier plan to one row: with "o1" picking Falcons offers the copy, while
// Tigers ("o2") has nothing to copy. The event title turns up again in the copy row's name and in
// the announcement after a copied start.
QJsonObject sourceJson(const QString& opponentId, bool shared) {
    return QJsonObject{{"planId", "plan-old"},
                       {"opponentId", opponentId},
                       {"event", QJsonObject{{"id", "m0"}, {"title", "U18 vs. Falcons"}, {"date", "2026-02-07T12:00:00Z"}}},
                       {"shared", shared}};
}

// The plan names Falcons whatever was sent, so tests that start with Tigers or a typed name check
// the request body and not the plan that comes back.
QJsonObject planJson() {
    return QJsonObject{{"id", "plan-m1"},
                       {"eventId", "m1"},
                       {"teamId", "t1"},
                       {"opponent", opponentJson("o1", "Falcons")},
                       {"event", QJsonObject{{"id", "m1"}, {"title", "U18 vs. Falcons"}, {"date", "2026-03-07T17:00:00Z"}}},
                       {"sections", QJsonArray{}},
                       {"cards", QJsonArray{}},
                       {"createdAt", "2026-03-02T08:00:00Z"},
                       {"updatedAt", "2026-03-02T08:00:00Z"}};
}

// The handlers below are the backend's answers, one for each route that SetUp registers. A test
// replaces the ones it cares about by assigning to the member before the request is made, and
// leaves the rest at their defaults.
class StartSheetTest : public TeamData {
protected:
    // Read when the opponents request arrives, through the captured this, so a test can empty the
    // list after SetUp and before it opens the sheet.
    QJsonArray opponentList{opponentJson("o1", "Falcons"), opponentJson("o2", "Tigers")};
    Handler opponents = [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"opponents", opponentList}}); };
    // An object without the "suggestion" key stands for a match that has no suggestion.
    Handler suggestion = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); };
    Handler sources = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"copySources", QJsonArray{sourceJson("o1", false)}}});
    };
    // Answers with copiedFrom just when a copy was asked for: {"opponentId": "o1"} gets it, the
    // same body with startEmpty does not, and {"opponent": {"name": "Owls"}} does not because it
    // has no opponentId to compare.
    Handler started = [](const HTTPRequest& r) {
        QJsonObject answer{{"plan", planJson()}};
        const QJsonObject sent = FakeTransport::bodyObject(r);
        if (sent["opponentId"] == "o1" && !sent.contains("startEmpty"))
            answer.insert("copiedFrom", sourceJson("o1", false));
        return FakeReply::json(200, answer);
    };

    // The announcer is one instance shared by the whole process. Without the clear, announcements
    // from an earlier test would end up in the lists that tests here compare as a whole.
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        BCAnnouncer::instance().clear();
        signInAs("COACH");
        // Each route calls the member through this instead of registering the handler's present
        // value, so a handler assigned later in a test answers the next request.
        transport->on("GET", kApi + "teams/t1/opponents", [this](const HTTPRequest& r) { return opponents(r); });
        transport->on("GET", kApi + "events/m1/match-plan/opponent-suggestion", [this](const HTTPRequest& r) { return suggestion(r); });
        transport->on("GET", kApi + "events/m1/match-plan/copy-sources", [this](const HTTPRequest& r) { return sources(r); });
        transport->on("POST", kApi + "events/m1/match-plan", [this](const HTTPRequest& r) { return started(r); });
    }
    // Undoes what would outlive the test: the start sheet builder, which is static, and any sheet
    // still open, for instance after an assertion ended the test early. The sheets were built on
    // *store, so they are closed before the base class tears down.
    void TearDown() override {
        MatchPlanEntry::setStartSheetBuilder({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<BCSheet*>(w)) {
                // A sheet that is still starting turns dismissal down, so the refusal is lifted
                // first; otherwise close() could leave it open.
                sheet->setDismissRefused(false);
                sheet->close();
            }
        settle();
        TeamData::TearDown();
    }

    // Returns once options() holds a value, which also happens when the load failed, so failure
    // tests use it too. A test that needs the sheet while it is still loading has to build it
    // itself. The check is an EXPECT because GoogleTest's ASSERT macros need a function that
    // returns void.
    std::unique_ptr<StartMatchPlanSheet> openSheet() {
        auto sheet = std::make_unique<StartMatchPlanSheet>(*store, "m1");
        sheet->show();
        EXPECT_TRUE(waitFor([&] { return sheet->options().has_value(); }));
        settle();
        return sheet;
    }

    // Finds a row by its accessible name and returns the first match, or nullptr when there is
    // none. Most callers click the result directly, so the row must exist by then; comparing with
    // nullptr is how a test checks that a row is not offered.
    static QAbstractButton* row(QWidget* sheet, const QString& title) {
        for (auto* button : sheet->findChildren<QAbstractButton*>())
            if (button->accessibleName() == title)
                return button;
        return nullptr;
    }
    // Also false when no such row exists, so a false result alone does not prove that the row is
    // there but unselected.
    static bool selected(QWidget* sheet, const QString& title) {
        QAbstractButton* found = row(sheet, title);
        return found && BCAccessible::isSelected(found);
    }
    static QString text(QWidget* sheet, const QString& name) { return find<BCTextLabel>(sheet, name)->text(); }
    // isVisibleTo(sheet) asks whether the widget would show if the sheet did. The answer reflects
    // what the sheet itself has hidden, stays usable after the sheet has closed, and counts parts
    // scrolled out of view as shown.
    static bool shown(QWidget* sheet, const QString& name) { return find<QWidget>(sheet, name)->isVisibleTo(sheet); }

    // Starts and waits for the request to end; the body the server got.
    QJsonObject startAndSend(StartMatchPlanSheet& sheet) {
        // Counting from here lets one test start several times: in the third case of a loop,
        // before is 2 and exactly 3 requests are expected.
        const int before = sent("POST", "events/m1/match-plan");
        EXPECT_TRUE(sheet.confirmButton()->isEnabled());
        sheet.confirmButton()->click();
        EXPECT_TRUE(waitFor([&] { return !sheet.isSaving(); }));
        // No new request, or more than one, gives an empty object. The bodies that tests compare
        // with are never empty, so either case fails there.
        const auto posts = transport->matching("POST", kApi + "events/m1/match-plan");
        if (posts.size() != before + 1)
            return {};
        return FakeTransport::bodyObject(posts.last());
    }
};

// Each case opens a fresh sheet on its own suggestion and compares the selected row with the
// choice behind it. The two can differ: o1 is listed as "Falcons" while the suggestion calls it
// "Falcons VC" and adds a league id. The "Falcons" row is selected, yet the choice is a new
// opponent with the suggestion's name and id. Without a league id, the same row gives
// existing("o1").
TEST_F(StartSheetTest, TheSuggestionPicksItsRowAndDecidesWhatStartSends) {
    struct Case {
        const char* name;
        QJsonObject suggested;
        QString clicked; // a row the coach picks after loading, or none
        QString selectedRow;
        Choice choice;
    };
    const QList<Case> cases{
        {"new league opponent", QJsonObject{{"name", "Owls"}, {"samsTeamUuid", "sams-owls"}}, {}, "Owls",
         Choice::newOpponent("Owls", QString("sams-owls"))},
        {"known opponent with a league id", QJsonObject{{"id", "o1"}, {"name", "Falcons VC"}, {"samsTeamUuid", "sams-f"}}, {},
         "Falcons", Choice::newOpponent("Falcons VC", QString("sams-f"))},
        {"known opponent without a league id", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}, {}, "Falcons",
         Choice::existing("o1")},
        {"suggestion with neither", QJsonObject{{"name", "Owls"}}, {}, "Owls", Choice::newOpponent("Owls", std::nullopt)},
        {"another known opponent picked", QJsonObject{{"id", "o1"}, {"name", "Falcons"}, {"samsTeamUuid", "sams-f"}}, "Tigers",
         "Tigers", Choice::existing("o2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject answer = suggestionJson(c.suggested);
        // The handler member outlives this pass of the loop, so it captures answer by value; a
        // reference would dangle.
        suggestion = [answer](const HTTPRequest&) { return FakeReply::json(200, answer); };
        auto sheet = openSheet();
        EXPECT_TRUE(shown(sheet.get(), "matchPlanSuggestion"));
        if (!c.clicked.isEmpty())
            row(sheet.get(), c.clicked)->click();
        EXPECT_TRUE(selected(sheet.get(), c.selectedRow));
        EXPECT_EQ(sheet->choice(), c.choice);
        // The number comes from the suggestion and stays when the coach picks another row, as in
        // the last case, where Tigers is picked and the field still reads 12.
        EXPECT_EQ(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber")->text(), "12");
        // A suggestion without an id is not in the opponents list, so the sheet adds a row for it:
        // "Owls" in the first and fourth cases. The others carry o1 and use the existing Falcons
        // row.
        const bool newRow = !c.suggested.contains("id");
        EXPECT_EQ(row(sheet.get(), "Owls") != nullptr, newRow) << "the suggested row is offered only for a new opponent";
        if (newRow) {
            EXPECT_EQ(row(sheet.get(), "Owls")->accessibleDescription(), "New, from SAMS");
            EXPECT_FALSE(shown(sheet.get(), "matchPlanStartFrom")) << "a suggested pick never copies";
        }
    }
}

TEST_F(StartSheetTest, TheSuggestionLineNamesOpponentNumberAndTheStartAsTheCalendarShowsIt) {
    // This local hides the fixture's handler of the same name, which is why the handler is reached
    // through this-> further down.
    MatchPlan::OpponentSuggestion suggestion;
    suggestion.opponent.name = "Owls";
    suggestion.matchNumber = "12";
    suggestion.startsAt = QDateTime(QDate(2026, 3, 7), QTime(17, 0), Qt::UTC);
    // A fixed locale keeps "Sat" and the 24-hour time from depending on the computer's settings.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    // In this computer's zone, written as the calendar writes it.
    const std::pair<const char*, const char*> zones[] = {{"UTC", "17:00"}, {"Europe/Berlin", "18:00"}};
    // 17:00 UTC is 18:00 in Berlin because summer time has not begun on 7 March, so the offset is
    // one hour. The day is a Saturday in both zones.
    for (const auto& [zone, time] : zones) {
        SCOPED_TRACE(zone);
        const testsupport::ScopedSystemZone computer(zone);
        const QString line = StartMatchPlanSheet::suggestionLine(suggestion, english);
        EXPECT_TRUE(line.startsWith(QString::fromUtf8("Owls · Match 12 · Sat"))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QString::fromLatin1(time))) << line.toStdString();
    }
    // Without a number the whole "Match 12" part goes, not just the digits. Neither the opponent's
    // name nor the date contains "Match", so its absence is enough to check.
    suggestion.matchNumber.reset();
    EXPECT_FALSE(StartMatchPlanSheet::suggestionLine(suggestion, english).contains("Match"));

    // The sheet itself, on a computer in UTC.
    const testsupport::ScopedSystemZone computer("UTC");
    this->suggestion = [](const HTTPRequest&) { return FakeReply::json(200, suggestionJson(opponentJson("o1", "Falcons"))); };
    auto sheet = openSheet();
    // The sheet is given no locale here, so the expected time is built with the calendar's own
    // helper instead of a literal that would fit just some settings.
    const QString calendar = shortTimeText(QDateTime(QDate(2026, 3, 7), QTime(17, 0), Qt::UTC));
    EXPECT_TRUE(text(sheet.get(), "matchPlanSuggestionLine").endsWith(calendar))
        << text(sheet.get(), "matchPlanSuggestionLine").toStdString();
}

TEST_F(StartSheetTest, PrefillLeavesANumberTypedWhileLoadingAndFillsNothingWithoutOne) {
    const QJsonObject answer = suggestionJson(QJsonObject{{"id", "o1"}, {"name", "Falcons"}});
    suggestion = [answer](const HTTPRequest&) { return held(FakeReply::json(200, answer)); };
    auto sheet = std::make_unique<StartMatchPlanSheet>(*store, "m1");
    sheet->show();
    // The suggestion's answer must be held before anything is typed; otherwise the prefill could
    // run first and the test would no longer cover typing during the load.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(shown(sheet.get(), "matchPlanOpponentsLoading"));
    // A single space is enough to keep the suggested 12 out of the field. What counts as filled
    // here differs from what is sent: a number made of spaces is left out of the request.
    QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber"), " ");
    transport->release();
    ASSERT_TRUE(waitFor([&] { return sheet->options().has_value(); }));
    EXPECT_EQ(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber")->text(), " ") << "spaces count as filled";
    EXPECT_TRUE(selected(sheet.get(), "Falcons"));
    EXPECT_FALSE(shown(sheet.get(), "matchPlanOpponentsLoading"));
    sheet.reset();

    const QJsonObject withoutNumber = suggestionJson(QJsonObject{{"id", "o1"}, {"name", "Falcons"}}, std::nullopt);
    suggestion = [withoutNumber](const HTTPRequest&) { return FakeReply::json(200, withoutNumber); };
    sheet = openSheet();
    EXPECT_TRUE(selected(sheet.get(), "Falcons"));
    EXPECT_EQ(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber")->text(), "");
}

TEST_F(StartSheetTest, WithoutSuggestionOrOpponentsOnlyANameThatIsNotBlankStarts) {
    // Must come before openSheet(), since the list is read when the sheet asks for the opponents.
    opponentList = {};
    auto sheet = openSheet();
    EXPECT_FALSE(shown(sheet.get(), "matchPlanSuggestion"));
    EXPECT_EQ(text(sheet.get(), "matchPlanOpponentFooter"),
              QString::fromUtf8("Name the team you’re playing. It stays with your team for the next plan against them."));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet.get(), sheet->confirmButton()), "Choose an opponent or name a new one.");
    auto* name = find<QLineEdit>(sheet.get(), "matchPlanNewOpponent");
    QTest::keyClicks(name, "   ");
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet.get(), sheet->confirmButton()), "Choose an opponent or name a new one.");
    // The field now holds "   Owls  ": the three spaces typed before, the name and two more. The
    // body must carry "Owls", and because whole objects are compared, neither a match number nor a
    // startEmpty flag may be in it.
    QTest::keyClicks(name, "Owls  ");
    EXPECT_EQ(startAndSend(*sheet), (QJsonObject{{"opponent", QJsonObject{{"name", "Owls"}}}})) << "sent trimmed";
}

TEST_F(StartSheetTest, ANameOfSpacesKeepsThePickedRowAndATypedNameWinsOverIt) {
    auto sheet = openSheet();
    EXPECT_EQ(text(sheet.get(), "matchPlanOpponentFooter"),
              QString::fromUtf8("Pick a team you’ve prepared for before, or name a new one."));
    row(sheet.get(), "Tigers")->click();
    auto* name = find<QLineEdit>(sheet.get(), "matchPlanNewOpponent");
    QTest::keyClicks(name, "  ");
    EXPECT_TRUE(selected(sheet.get(), "Tigers"));
    EXPECT_EQ(sheet->choice(), Choice::existing("o2"));
    // The field now reads "  Tigers". The choice holds "Tigers", so the name is trimmed there
    // already, and it is a new opponent without a league id although o2 has the same name.
    QTest::keyClicks(name, "Tigers");
    EXPECT_FALSE(selected(sheet.get(), "Tigers"));
    EXPECT_EQ(sheet->choice(), Choice::newOpponent("Tigers", std::nullopt)) << "a typed name wins even when it is known";
}

TEST_F(StartSheetTest, StartFromIsOfferedForAKnownOpponentWithAnEarlierPlan) {
    auto sheet = openSheet();
    EXPECT_FALSE(shown(sheet.get(), "matchPlanStartFrom"));
    row(sheet.get(), "Tigers")->click();
    EXPECT_FALSE(shown(sheet.get(), "matchPlanStartFrom")) << "no earlier plan against Tigers";
    row(sheet.get(), "Falcons")->click();
    ASSERT_TRUE(shown(sheet.get(), "matchPlanStartFrom"));
    // The pointer is used again after the section has been hidden and shown, so the test relies on
    // the sheet keeping this button and not building a new one.
    auto* copy = find<QAbstractButton>(sheet.get(), "matchPlanCopy");
    const QString title = copy->accessibleName();
    EXPECT_TRUE(title.startsWith(QString::fromUtf8("Copy the plan from “U18 vs. Falcons”, ")) && title.contains("2026"))
        << "a space parts the comma and the date: " << title.toStdString();
    EXPECT_EQ(copy->accessibleDescription(),
              QString::fromUtf8("Sections and player cards carry over (it was never shared). Your changes won’t touch the earlier plan."));
    EXPECT_TRUE(BCAccessible::isSelected(copy));

    // Typing a name removes the section; picking the row again empties the name and copies.
    find<QAbstractButton>(sheet.get(), "matchPlanStartEmpty")->click();
    QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanNewOpponent"), "Owls");
    EXPECT_FALSE(shown(sheet.get(), "matchPlanStartFrom"));
    row(sheet.get(), "Falcons")->click();
    EXPECT_EQ(find<QLineEdit>(sheet.get(), "matchPlanNewOpponent")->text(), "");
    EXPECT_TRUE(shown(sheet.get(), "matchPlanStartFrom"));
    // "Start empty" had been chosen before the name was typed, so this shows that picking the row
    // again goes back to copying and does not restore the earlier choice.
    EXPECT_TRUE(BCAccessible::isSelected(copy));

    MatchPlan::CopySource shared;
    shared.shared = true;
    EXPECT_FALSE(StartMatchPlanSheet::copySubtitle(shared).contains("never shared"));
}

// Each case compares the whole body, so a stray key fails it. In the last case typing a name hides
// the section in which "Start empty" was chosen: the flag goes, and opponentId gives way to the
// opponent's name. The match number is sent as typed, " 12 " with its spaces, unlike the name.
TEST_F(StartSheetTest, TheStartEmptyFlagIsSentOnlyWhileItsSectionIsShown) {
    struct Case {
        const char* name;
        bool chooseEmpty;
        bool typeName;
        QJsonObject body;
    };
    const QList<Case> cases{
        {"copy", false, false, QJsonObject{{"opponentId", "o1"}, {"matchNumber", " 12 "}}},
        {"start empty", true, false, QJsonObject{{"opponentId", "o1"}, {"matchNumber", " 12 "}, {"startEmpty", true}}},
        {"start empty, then a name", true, true, QJsonObject{{"opponent", QJsonObject{{"name", "Owls"}}}, {"matchNumber", " 12 "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = openSheet();
        row(sheet.get(), "Falcons")->click();
        QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber"), " 12 ");
        if (c.chooseEmpty)
            find<QAbstractButton>(sheet.get(), "matchPlanStartEmpty")->click();
        if (c.typeName)
            QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanNewOpponent"), "Owls");
        EXPECT_EQ(startAndSend(*sheet), c.body);
        // The start left a plan for m1 in the store; clearing it lets the next case begin without
        // one.
        store->setMatchPlans({});
    }
    // A number of only spaces is not sent.
    auto sheet = openSheet();
    // Tigers has no earlier plan, so nothing about copying can be in the body and opponentId is
    // all that remains.
    row(sheet.get(), "Tigers")->click();
    QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber"), "   ");
    EXPECT_EQ(startAndSend(*sheet), (QJsonObject{{"opponentId", "o2"}}));
}

TEST_F(StartSheetTest, ASuccessfulStartAnnouncesItselfClosesAndTheEntryShowsThePlan) {
    for (const bool copying : {true, false}) {
        SCOPED_TRACE(copying ? "copied" : "empty");
        store->setMatchPlans({});
        BCAnnouncer::instance().clear();
        // A read that holds no plan is what puts the entry into its start form, checked below
        // before its row is clicked.
        store->editMatchPlans([](auto& map) { map.insert("m1", MatchPlanContracts::Read{std::nullopt, true}); });
        // The builder is static and serves every entry until TearDown resets it. The sheet is
        // handed its parent, which owns it under Qt's rules, so the test must not delete it.
        MatchPlanEntry::setStartSheetBuilder([](AppStore& s, const QString& id, QWidget* parent) -> QDialog* {
            return new StartMatchPlanSheet(s, id, parent);
        });
        MatchPlanEntry entry(*store, "m1");
        entry.show();
        ASSERT_EQ(entry.form(), MatchPlanEntry::Form::start);
        entry.row()->click();
        // The sheet may be deleted once it closes. QPointer then turns null, and the wait further
        // down accepts either a deleted or a hidden sheet.
        QPointer<StartMatchPlanSheet> sheet = qobject_cast<StartMatchPlanSheet*>(entry.startSheet());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->options().has_value(); }));
        settle(); // rows added while shown appear on the next turn
        row(sheet, "Falcons")->click();
        if (!copying)
            find<QAbstractButton>(sheet, "matchPlanStartEmpty")->click();
        sheet->confirmButton()->click();
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        // Comparing the whole list also proves that the start announced itself once. The clear at
        // the top of the loop keeps the first pass's announcement out of the second.
        EXPECT_EQ(BCAnnouncer::instance().announcements(),
                  QStringList{copying ? "Match plan started as a draft, copied from U18 vs. Falcons" : "Match plan started as a draft"});
        settle();
        EXPECT_EQ(entry.form(), MatchPlanEntry::Form::plan);
    }
}

TEST_F(StartSheetTest, ARefusedStartKeepsTheSheetOpenWithItsInputAndTheReason) {
    started = [](const HTTPRequest&) { return serverError(409, "MatchPlanExists"); };
    auto sheet = openSheet();
    row(sheet.get(), "Tigers")->click();
    QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber"), "7");
    // The body is of no interest here; the helper is used to click Start and wait until the
    // refusal has arrived.
    startAndSend(*sheet);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(shown(sheet.get(), "matchPlanStartError"));
    EXPECT_EQ(text(sheet.get(), "matchPlanStartError"),
              "A Coach already started a plan for this match. Pull to refresh to open it.");
    EXPECT_TRUE(selected(sheet.get(), "Tigers"));
    EXPECT_EQ(find<QLineEdit>(sheet.get(), "matchPlanMatchNumber")->text(), "7");
    // The button is enabled and titled "Start" again, so the coach can change the input and try
    // once more.
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->confirmButton()->title(), "Start");
}

TEST_F(StartSheetTest, WhileStartingEverythingIsDisabledAndATeamSwitchClosesTheSheetSilently) {
    // The default handler is copied before the member is replaced. A lambda that called started
    // itself would call the wrapper again and never end.
    const Handler answer = started;
    started = [answer](const HTTPRequest& r) { return held(answer(r)); };
    auto sheet = openSheet();
    row(sheet.get(), "Tigers")->click();
    sheet->confirmButton()->click();
    // From here on the request has reached the transport and its answer is held, so the checks
    // that follow see the sheet in the middle of starting.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_EQ(sheet->confirmButton()->title(), QString::fromUtf8("Starting…"));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_TRUE(BCRefusal::isBusy(sheet->confirmButton())); // its title says why
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(find<QLineEdit>(sheet.get(), "matchPlanNewOpponent")->isEnabled());
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible()) << "no dismissal while starting";
    // A second start while the first is under way must do nothing; the count of one POST at the
    // end proves it.
    sheet->start();
    // The team changes before the answer is released, so the result arrives for a team that is no
    // longer selected. The sheet then closes without an error or an announcement, even though the
    // server accepted the start.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    ASSERT_TRUE(waitFor([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(sent("POST", "events/m1/match-plan"), 1);
    EXPECT_FALSE(shown(sheet.get(), "matchPlanStartError"));
    EXPECT_TRUE(BCAnnouncer::instance().announcements().isEmpty());
}

TEST_F(StartSheetTest, AFailedOptionsLoadShowsItsMessageAndATypedNameStillStarts) {
    // Just the suggestion fails; the opponents still load, which is why the Falcons row can be
    // clicked below.
    suggestion = [](const HTTPRequest&) { return offline(); };
    auto sheet = openSheet();
    ASSERT_TRUE(shown(sheet.get(), "matchPlanLoadError"));
    EXPECT_EQ(text(sheet.get(), "matchPlanLoadError"), QString::fromUtf8("Try again when you’re connected."));
    EXPECT_FALSE(shown(sheet.get(), "matchPlanSuggestion"));
    EXPECT_FALSE(shown(sheet.get(), "matchPlanOpponentsLoading"));
    row(sheet.get(), "Falcons")->click();
    // The copy-sources handler would still answer with a plan against o1, so it is the failed load
    // that keeps the section away.
    EXPECT_FALSE(shown(sheet.get(), "matchPlanStartFrom")) << "no copy sources after a failure";
    QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanNewOpponent"), "Owls");
    EXPECT_EQ(startAndSend(*sheet), (QJsonObject{{"opponent", QJsonObject{{"name", "Owls"}}}}));

    // The opponents' message is the one shown when both fail.
    opponents = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    // The two failures have different messages, a server error and a lost connection, so the text
    // shown tells which one won.
    suggestion = [](const HTTPRequest&) { return offline(); };
    store->setMatchPlans({});
    sheet = openSheet();
    EXPECT_EQ(text(sheet.get(), "matchPlanLoadError"), QString::fromUtf8("That didn’t work. Refresh and try again."));
}

// Cancel asks before the typed opponent goes; discarded, the sheet closes and sends nothing.
TEST_F(StartSheetTest, CancelAsksForTheTypedNameThenClosesAndSendsNothing) {
    auto sheet = openSheet();
    row(sheet.get(), "Falcons")->click();
    QTest::keyClicks(find<QLineEdit>(sheet.get(), "matchPlanNewOpponent"), "Owls");
    sheet->cancelButton()->click();
    ASSERT_TRUE(sheet->discardQuestion());
    EXPECT_TRUE(sheet->isVisible());
    BCAlert::button(sheet->discardQuestion(), "Discard")->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    // Falcons was picked and a name typed, so Start could have been pressed; the count shows that
    // discarding sends nothing.
    EXPECT_EQ(sent("POST", "events/m1/match-plan"), 0);
    // Every presentation loads again.
    EXPECT_EQ(sent("GET", "teams/t1/opponents"), 1);
    sheet = openSheet();
    EXPECT_EQ(sent("GET", "teams/t1/opponents"), 2);
}

} // namespace
TEST_F(StartSheetTest, AtItsLeastSizeTheSheetWrapsItsTextsInsteadOfScrollingSideways) {
    // Suggesting o1 without a league id selects Falcons, which has an earlier plan. That brings up
    // the suggestion and the copy section together, with their long texts, so the narrow layout is
    // tested with both in place.
    suggestion = [](const HTTPRequest&) { return FakeReply::json(200, suggestionJson(opponentJson("o1", "Falcons"))); };
    auto sheet = openSheet();
    sheet->resize(480, 560); // the frame the match plans screen gives it
    settle();
    ASSERT_TRUE(shown(sheet.get(), "matchPlanStartFrom"));
    auto* scroll = sheet->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // A maximum of 0 means the content is no wider than the viewport, so there is nothing to
    // scroll sideways.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    QWidget* viewport = scroll->viewport();
    for (auto* label : scroll->widget()->findChildren<BCTextLabel*>()) {
        // Hidden and empty labels are skipped because their geometry says nothing about what the
        // coach sees.
        if (!label->isVisibleTo(sheet.get()) || label->text().isEmpty())
            continue;
        // The label's right edge in viewport coordinates: one that begins at x 20 and is 430 wide
        // ends at 450, which must not exceed the viewport's width. The height check after it
        // catches text that wraps into more lines than the label has room for.
        const int right = label->mapTo(viewport, QPoint(label->width(), 0)).x();
        EXPECT_LE(right, viewport->width()) << label->text().toStdString();
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "cut: " << label->text().toStdString();
    }
}
