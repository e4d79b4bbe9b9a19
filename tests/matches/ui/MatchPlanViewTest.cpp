// The match plan screen offscreen against the in-memory transport: each state, the coach's
// and the reader's screen, the sheets, the card editor and the cards section's actions.
#include "../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "design/BCWrappedField.h"
#include "design/BCAnnouncer.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCRows.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "api/URLError.h"
#include "matches/ui/MatchPlanCardSheet.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "matches/ui/MatchPlanView.h"
#include "matches/ui/OpponentPlayerCardView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

// The default revision of 1 is what a section's first save must send back as its base revision.
QJsonObject sectionJson(const QString& key, const QString& text, qint64 revision = 1) {
    return QJsonObject{{"key", key}, {"text", text}, {"revision", revision}, {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// The label is a QJsonValue so that a card can carry null as well as a blank text. Revision 2
// differs from the sections' default, so a card save that sends 2 has taken it from the card.
QJsonObject cardJson(const QString& id, const QJsonValue& label, const QJsonArray& players, const QString& notes = "") {
    return QJsonObject{{"id", id},       {"label", label},   {"players", players},
                       {"notes", notes}, {"block", ""},      {"attackDirections", QJsonArray{}},
                       {"revision", 2},  {"updatedAt", "2026-03-01T10:00:00Z"}};
}

QJsonObject playerJson(const QString& id, qint64 number, const QString& name) {
    return QJsonObject{{"id", id}, {"jerseyNumber", number}, {"name", name}};
}

QJsonObject person(const QString& name) { return QJsonObject{{"id", "u9"}, {"name", name}}; }

// The fields describe what the fake server holds, and load and write answer its requests. Tests
// change the fields or replace a handler, before open() or while the screen is up, and the next
// request sees the change. Only sharing is written back by the default answers. Edited, added or
// deleted cards and sections are not, so a reload after such a write returns the fixture's
// original content.
class PlanScreen : public TeamData {
protected:
    bool canManage = true;
    bool shared = false;
    bool hasPlan = true;
    // One section with text, one with only whitespace and one empty. The last two must both count
    // as unfilled, although only one of them is an empty string.
    QJsonArray sections{sectionJson("general", "Watch their quick middle"), sectionJson("serveTargets", "  \n"),
                        sectionJson("blockStrategy", "")};
    // The three cards cover the ways a card gets its name: by its label, by a named player when
    // the label is null, and by a bare jersey number when the label is blank and the player has no
    // name.
    QJsonArray cards{cardJson("c1", "MB", {playerJson("p3", 3, "Kurz")}, "Fast"),
                     cardJson("c2", QJsonValue::Null, {playerJson("p7", 7, "Berg")}),
                     cardJson("c3", "  ", {playerJson("p9", 9, "")})};
    // The JSON is built when the request arrives, so a field changed after open() shows up at the
    // next load.
    Handler load = [this](const HTTPRequest&) { return FakeReply::json(200, readJson()); };
    Handler write = [this](const HTTPRequest& r) { return answerWrite(r); };
    std::unique_ptr<MatchPlanView> view;

    // The location is blank and there is no match number, which leaves the date as the header's
    // only line.
    QJsonObject planJson() const {
        QJsonObject plan{{"id", "p1"},
                         {"eventId", "m1"},
                         {"teamId", "t1"},
                         {"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                         {"event", QJsonObject{{"id", "m1"}, {"title", "U18 vs. Falcons"},
                                               {"date", "2026-03-07T18:00:00Z"}, {"location", "  "}}},
                         {"sections", sections},
                         {"cards", cards},
                         {"createdAt", "2026-03-01T10:00:00Z"},
                         {"updatedAt", "2026-03-01T11:00:00Z"}};
        // A draft has no sharedAt key at all, so the key's presence is what tells the two states
        // apart.
        if (shared)
            plan.insert("sharedAt", "2026-03-01T12:00:00Z");
        return plan;
    }
    QJsonObject readJson() const {
        // An event without a plan answers with an explicit null next to canManage, not with an
        // error.
        return QJsonObject{{"plan", hasPlan ? QJsonValue(planJson()) : QJsonValue()}, {"canManage", canManage}};
    }
    // The order of the branches matters. Share and section paths are recognised by their path
    // before the general methods are looked at: a DELETE on the share path would otherwise be
    // taken for a plain deletion and leave the plan shared. A request that fits no branch gets a
    // 404, so a wrong path shows up as a failed write.
    FakeReply answerWrite(const HTTPRequest& r) {
        const QString path = r.url.path();
        if (path.endsWith("/share")) {
            // POST shares the plan and DELETE on the same path withdraws it. The flag is set
            // before the plan is built, so the answer already carries the new state.
            shared = r.method == "POST";
            return FakeReply::json(200, QJsonObject{{"plan", planJson()}});
        }
        if (path.endsWith("/duplicate"))
            return FakeReply::json(200, QJsonObject{{"card", cardJson("c9", "Copy", {})}});
        if (path.contains("/sections/")) {
            // The key is the last part of the path: a path ending in /sections/serveTargets gives
            // "serveTargets". The text is echoed from the request with a higher revision, and the
            // answer names another editor, so each section save through this handler leads to the
            // notice.
            const QString key = path.section('/', -1);
            const QJsonObject body = FakeTransport::bodyObject(r);
            return FakeReply::json(200, QJsonObject{{"section", sectionJson(key, body["text"].toString(), 5)},
                                                    {"changedInMeantimeBy", person("Jonas Weber")}});
        }
        if (r.method == "PATCH")
            return FakeReply::json(200, QJsonObject{{"plan", planJson()}});
        if (r.method == "DELETE" && path.endsWith("/match-plan"))
            return FakeReply::json(200, QJsonObject{{"deleted", true}});
        if (r.method == "DELETE")
            return FakeReply::json(200, QJsonObject{{"deleted", true}});
        if (r.method == "PUT" && path.contains("/cards/")) {
            const QJsonObject body = FakeTransport::bodyObject(r);
            // Only the ID and the label come from the request. The player is fixed, so tests that
            // save through this branch should check the players in the request body and not on the
            // screen.
            QJsonObject card = cardJson(path.section('/', -1), body["label"], {playerJson("p7", 7, "Berg")});
            return FakeReply::json(200, QJsonObject{{"card", card}, {"changedInMeantimeBy", person("Jonas Weber")}});
        }
        // This answer names no other editor, unlike the one for an edited card.
        if (r.method == "POST" && path.endsWith("/cards"))
            return FakeReply::json(200, QJsonObject{{"card", cardJson("c10", "New", {playerJson("p5", 5, "")})}});
        return serverError(404, "NotFound");
    }

    // The announcer is one instance shared by the whole process. Clearing it keeps an announcement
    // from an earlier test from satisfying a check in this one.
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        BCAnnouncer::instance().clear();
    }
    // Sheets are separate top-level windows, so they are closed on their own before the view. The
    // view in turn goes before the base class tears down, because it works on the store.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<BCSheet*>(w)) {
                // A sheet may refuse to be dismissed, for example with unsaved input. The refusal
                // is lifted first so that close() takes effect even when a test ended halfway.
                sheet->setDismissRefused(false);
                sheet->close();
            }
        view.reset();
        settle();
        TeamData::TearDown();
    }

    // The routes are registered before the view is created, because the view starts loading by
    // itself. They call load and write through this fixture instead of copying them, which is what
    // lets a test replace a handler later. The wildcard takes in the share, section and card
    // paths. The method does not wait for the answer, so tests can look at the loading state
    // first.
    void open(const QString& role = "COACH") {
        signInAs(role);
        transport->on("GET", kApi + "events/m1/match-plan", [this](const HTTPRequest& r) { return load(r); });
        for (const char* method : {"PATCH", "DELETE", "PUT", "POST"})
            transport->on(method, kApi + "events/m1/match-plan*", [this](const HTTPRequest& r) { return write(r); });
        view = std::make_unique<MatchPlanView>(*store, "m1");
        view->resize(700, 1400);
        view->show();
        settle();
    }
    // Waits only for the end of the load, whether it succeeded or failed, so the error test can
    // use it too.
    void loaded() {
        ASSERT_TRUE(waitFor([&] { return !store->loadingMatchPlans().contains("m1"); }));
        settle();
    }
    // A missing widget counts as not shown. Tests that need it to be absent, and not merely
    // hidden, look it up with findChild instead.
    bool shown(const QString& id) const {
        auto* w = view->findChild<QWidget*>(id);
        return w && w->isVisibleTo(view.get());
    }
    // The titles are read after a rebuild, since the items depend on whether the plan is shared
    // and on where a card stands.
    QStringList menuItems(BCRowMenu* menu) const {
        menu->rebuildMenu();
        QStringList items;
        for (QAction* a : menu->menu()->actions())
            items << a->text();
        return items;
    }
    // Items are found by object name, because titles such as "Edit" and "Delete" repeat from card
    // to card.
    QAction* menuAction(BCRowMenu* menu, const QString& id) const {
        menu->rebuildMenu();
        for (QAction* a : menu->menu()->actions())
            if (a->objectName() == id)
                return a;
        return nullptr;
    }
    void press(QMessageBox* box, const QString& title) {
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == title) {
                // Returns straight after the click, since the click may close the box and the loop
                // must not touch its buttons again. Running through the loop without a match is
                // reported as a failure that names the button.
                b->click();
                return;
            }
        FAIL() << "no button " << title.toStdString();
    }
};

TEST_F(PlanScreen, WhileLoadingOnlyTheIndicatorShows) {
    // The answer is held back until release(), which keeps the screen in its loading state for as
    // long as the checks need.
    load = [this](const HTTPRequest&) { return held(FakeReply::json(200, readJson())); };
    open();
    // Waiting for the held request shows that the load is really under way. Without it the checks
    // could run before anything was sent.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    settle();
    EXPECT_TRUE(shown("matchPlanLoading"));
    EXPECT_FALSE(shown("matchPlanActions"));
    transport->release();
    loaded();
    EXPECT_FALSE(shown("matchPlanLoading"));
    EXPECT_TRUE(shown("matchPlanHeader"));
}

TEST_F(PlanScreen, AFailedLoadWithoutACopyShowsOnlyTheRecoveryViewAndItsRetryLoads) {
    load = [](const HTTPRequest&) { return serverError(500, "Oops"); };
    open();
    loaded();
    ASSERT_TRUE(shown("matchPlanLoadError"));
    EXPECT_FALSE(shown("matchPlanLoading"));
    auto* recovery = find<RecoveryView>(view.get(), "matchPlanLoadError");
    EXPECT_EQ(recovery->banner()->titleLabel()->text(), QString::fromUtf8("Match plan couldn’t load"));
    // The handler is replaced before the retry, so the same button press that failed would now
    // succeed, and the recovery view must give way to the plan.
    load = [this](const HTTPRequest&) { return FakeReply::json(200, readJson()); };
    recovery->retryPressed();
    ASSERT_TRUE(waitFor([&] { return shown("matchPlanHeader"); }));
    EXPECT_FALSE(shown("matchPlanLoadError"));
}

TEST_F(PlanScreen, AnEntryWithoutPlanSaysSo) {
    // The user may still manage plans here. The actions and the button for cards are missing
    // because there is no plan, not because of the role.
    hasPlan = false;
    open();
    loaded();
    EXPECT_TRUE(shown("matchPlanNone"));
    EXPECT_FALSE(shown("matchPlanActions"));
    EXPECT_FALSE(shown("addMatchPlanCard"));
}

TEST_F(PlanScreen, TheCopyOnThisComputerShowsWithTheOfflineNotice) {
    shared = true; // only shared plans are kept on this computer
    open();
    loaded();
    // A connection error, in contrast to the 500 of the failed load above: only being offline
    // leads to the saved copy and its notice.
    load = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline"))); };
    await(store->loadMatchPlan("m1"));
    settle();
    ASSERT_TRUE(store->offlineMatchPlans().contains("m1")) << store->matchPlanErrors().value("m1").toStdString();
    ASSERT_TRUE(shown("matchPlanOffline"));
    auto* banner = find<BCBanner>(view.get(), "matchPlanOffline");
    EXPECT_EQ(banner->titleLabel()->text(), QString::fromUtf8("You’re offline"));
    // The date in the middle depends on how it is formatted, so only the fixed beginning and the
    // closing full stop are checked.
    EXPECT_TRUE(banner->messageLabel()->text().startsWith("Showing the plan saved on this computer. Last updated "));
    EXPECT_TRUE(banner->messageLabel()->text().endsWith("."));
    EXPECT_TRUE(shown("matchPlanHeader"));
    EXPECT_FALSE(shown("matchPlanLoadError"));
    EXPECT_TRUE(shown("matchPlanActions")) << "a loaded plan stays the coach's";

    // Restored while nothing was loaded: the reading screen.
    store->setMatchPlans({});
    // The handler still reports being offline, so the plan now comes from the saved copy alone.
    // That copy does not bring back the right to manage: the same coach gets no actions, no share
    // card and no edit buttons.
    await(store->loadMatchPlan("m1"));
    settle();
    EXPECT_TRUE(shown("matchPlanOffline"));
    EXPECT_FALSE(shown("matchPlanActions"));
    EXPECT_FALSE(shown("shareMatchPlan"));
    EXPECT_EQ(view->findChild<QWidget*>("editMatchPlanSection-general"), nullptr);
}

TEST_F(PlanScreen, TheCoachSeesEverySectionTheShareCardAndThePlanActions) {
    open();
    loaded();
    EXPECT_EQ(find<BCTextLabel>(view.get(), "matchPlanOpponent")->text(), "Falcons");
    EXPECT_EQ(find<BCBadge>(view.get(), "matchPlanStatus")->text(), QString::fromUtf8("Draft · only Coaches can see it"));
    auto* header = find<MatchPlanHeaderCard>(view.get(), "matchPlanHeader");
    EXPECT_EQ(header->lines().size(), 1) << "no number, a blank location: only the date";
    EXPECT_TRUE(shown("shareMatchPlan"));
    // Every section, filled or not, with Edit or Add.
    EXPECT_EQ(find<BCButton>(view.get(), "editMatchPlanSection-general")->title(), "Edit");
    EXPECT_EQ(find<BCButton>(view.get(), "editMatchPlanSection-serveTargets")->title(), "Add") << "blank text";
    EXPECT_EQ(find<BCButton>(view.get(), "editMatchPlanSection-serveTargets")->accessibleName(), "Add Serve targets");
    EXPECT_TRUE(shown("matchPlanSection-blockStrategy"));
    EXPECT_TRUE(shown("matchPlanSectionEmpty"));
    ASSERT_TRUE(shown("matchPlanActions"));
    // "Unshare" is left out while the plan is a draft and appears between the two other items once
    // it is shared.
    EXPECT_EQ(menuItems(view->actionsMenu()), (QStringList{"Edit match number", "Delete plan"}));

    // Sharing: the card goes, the badge and the menu change.
    find<BCButton>(view.get(), "shareMatchPlan")->click();
    // The click only starts the request. The share card disappears when the answer has reached the
    // store, so the badge and the menu are read after that.
    ASSERT_TRUE(waitFor([&] { return !shown("shareMatchPlan"); }));
    EXPECT_EQ(sent("POST", "events/m1/match-plan/share"), 1);
    EXPECT_EQ(find<BCBadge>(view.get(), "matchPlanStatus")->text(), "Shared with the team");
    EXPECT_EQ(menuItems(view->actionsMenu()), (QStringList{"Edit match number", "Unshare", "Delete plan"}));

    // Unsharing asks first.
    menuAction(view->actionsMenu(), "unshareMatchPlan")->trigger();
    ASSERT_TRUE(view->confirmation());
    EXPECT_EQ(view->confirmation()->informativeText(), QString::fromUtf8("Players can’t open it until you share it again."));
    press(view->confirmation(), "Unshare");
    ASSERT_TRUE(waitFor([&] { return shown("shareMatchPlan"); }));
    EXPECT_EQ(sent("DELETE", "events/m1/match-plan/share"), 1);
}

TEST_F(PlanScreen, WhileAWriteRunsTheControlsAreOffAndAFailureShowsItsBanner) {
    open();
    loaded();
    // The refusal is held back, so one test can look at both phases: first the controls during the
    // write, then the banner after release().
    write = [](const HTTPRequest&) { return held(serverError(400, "NotAMatch")); };
    find<BCButton>(view.get(), "shareMatchPlan")->click();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    settle();
    // The pressed button shows that it is pending, while the other controls are merely disabled.
    // One running write blocks the sections, the cards and the plan's menu together.
    EXPECT_TRUE(find<BCButton>(view.get(), "shareMatchPlan")->isPending());
    EXPECT_FALSE(view->actionsMenu()->isEnabled());
    EXPECT_FALSE(find<BCButton>(view.get(), "editMatchPlanSection-general")->isEnabled());
    EXPECT_FALSE(find<BCButton>(view.get(), "addMatchPlanCard")->isEnabled());
    EXPECT_FALSE(find<BCRowMenu>(view.get(), "matchPlanCardActions-c1")->isEnabled());
    transport->release();
    ASSERT_TRUE(waitFor([&] { return shown("matchPlanActionError"); }));
    auto* banner = find<BCBanner>(view.get(), "matchPlanActionError");
    EXPECT_EQ(banner->titleLabel()->text(), QString::fromUtf8("That didn’t work"));
    // The server's error code is turned into a sentence about match plans. The code itself does
    // not reach the user.
    EXPECT_EQ(banner->messageLabel()->text(), "Match plans are for matches only.");
    banner->dismissButton()->click();
    ASSERT_TRUE(waitFor([&] { return !shown("matchPlanActionError"); }));
    EXPECT_TRUE(find<BCButton>(view.get(), "shareMatchPlan")->isEnabled());
}

TEST_F(PlanScreen, AReaderSeesOnlyFilledSectionsAndCardsWithoutControls) {
    // The server's answer says that this user cannot manage the plan. The plan is shared as well,
    // as it has to be for a player to read it.
    canManage = false;
    shared = true;
    open("PLAYER");
    loaded();
    EXPECT_FALSE(shown("matchPlanActions"));
    EXPECT_FALSE(shown("shareMatchPlan"));
    EXPECT_FALSE(shown("matchPlanStatus"));
    EXPECT_TRUE(shown("matchPlanSection-general"));
    EXPECT_FALSE(shown("matchPlanSection-serveTargets")) << "only whitespace";
    EXPECT_FALSE(shown("matchPlanSection-blockStrategy"));
    // A card appears for the reader even if its label is null or blank, whereas sections without
    // real text are left out.
    EXPECT_EQ(view->findChildren<OpponentPlayerCardView*>().size(), 3);
    EXPECT_TRUE(view->findChildren<BCRowMenu*>("matchPlanCardActions-c1").isEmpty());
    EXPECT_TRUE(view->findChildren<BCButton*>().isEmpty() ||
                !view->findChild<BCButton*>("editMatchPlanSection-general"));

    // Nothing written yet: one sentence.
    sections = QJsonArray{sectionJson("general", " ")};
    // A section that holds only a space counts as nothing written, so together with an empty list
    // of cards it must lead to the single sentence.
    cards = QJsonArray{};
    await(store->loadMatchPlan("m1"));
    settle();
    EXPECT_TRUE(shown("matchPlanEmpty"));
    EXPECT_EQ(find<BCTextLabel>(view.get(), "matchPlanEmpty")->text(),
              QString::fromUtf8("Your Coach hasn’t written anything in this plan yet."));
}

TEST_F(PlanScreen, ASectionSavedOverSomeoneElsesChangeLeavesANoticeAndAnAnnouncement) {
    open();
    loaded();
    find<BCButton>(view.get(), "editMatchPlanSection-serveTargets")->click();
    ASSERT_TRUE(waitFor([&] { return view->sectionSheet() != nullptr; }));
    MatchPlanSectionSheet* sheet = view->sectionSheet();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "unchanged";
    EXPECT_FALSE(sheet->footer()) << "no one edited the section yet";
    sheet->setText("Serve short to 7");
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    // This is exactly the stored text of the section. The button compares the input with what was
    // stored, so returning to it counts as no change even though the field was edited in between.
    sheet->setText("  \n");
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "typing the stored text back";
    sheet->setText("Serve short to 7");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->sectionSheet() == nullptr; }));
    const auto puts = transport->matching("PUT", kApi + "events/m1/match-plan/sections/serveTargets");
    ASSERT_EQ(puts.size(), 1);
    // The section came with revision 1, and the save sends that number back. It tells the server
    // which version the edit started from, so it can report a change made in between.
    EXPECT_EQ(FakeTransport::bodyObject(puts[0])["baseRevision"].toInt(), 1);
    ASSERT_TRUE(waitFor([&] { return shown("matchPlanNotice"); }));
    auto* notice = find<BCBanner>(view.get(), "matchPlanNotice");
    EXPECT_EQ(notice->titleLabel()->text(), "Changed by Jonas Weber in the meantime");
    // The notice belongs inside the card of the section that was saved, not at the top of the
    // screen.
    EXPECT_EQ(notice->parentWidget()->objectName(), "matchPlanSection-serveTargets");
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains(
        "Changed by Jonas Weber in the meantime. Your version was saved."));
    // The section went from whitespace to real text, so its button changes from "Add" to "Edit".
    EXPECT_EQ(find<BCButton>(view.get(), "editMatchPlanSection-serveTargets")->title(), "Edit");
    notice->dismissButton()->click();
    ASSERT_TRUE(waitFor([&] { return !shown("matchPlanNotice"); }));
}

TEST_F(PlanScreen, TheSectionSheetRefusesTooLongTextAndAsksBeforeDiscarding) {
    open();
    loaded();
    view->editSection(MatchPlan::SectionKey::general);
    ASSERT_TRUE(view->sectionSheet());
    MatchPlanSectionSheet* sheet = view->sectionSheet();
    // These are 20,000 characters to a reader but 20,001 in a QString, because the emoji takes two
    // UTF-16 units: 19,999 + 2. The text is refused, so the limit is not counted in whole code
    // points.
    sheet->setText(QString(19999, 'a') + QString::fromUtf8("😀"));
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return !sheet->isSaving(); }));
    EXPECT_EQ(sheet->error(), QString("Sections can be up to 20,000 characters."));
    // The length is checked before anything is sent, so the refusal must not have cost a request.
    EXPECT_EQ(sent("PUT", "events/m1/match-plan/sections/general"), 0);
    EXPECT_TRUE(sheet->isVisible());
    // Cancel with changes asks; "Keep editing" keeps the text.
    sheet->cancelButton()->click();
    ASSERT_TRUE(sheet->discardQuestion());
    EXPECT_EQ(sheet->discardQuestion()->text(), "Discard your changes?");
    press(sheet->discardQuestion(), "Keep editing");
    settle();
    EXPECT_TRUE(sheet->isVisible());
    // The full text, including both halves of the emoji, must survive the question and the refused
    // save.
    EXPECT_EQ(sheet->text().size(), 20001);
    sheet->cancelButton()->click();
    press(sheet->discardQuestion(), "Discard");
    ASSERT_TRUE(waitFor([&] { return view->sectionSheet() == nullptr; }));
}

TEST_F(PlanScreen, TheNumberSheetSendsTheNumberAsTyped) {
    open();
    loaded();
    menuAction(view->actionsMenu(), "editMatchNumber")->trigger();
    ASSERT_TRUE(view->numberSheet());
    MatchPlanNumberSheet* sheet = view->numberSheet();
    EXPECT_EQ(sheet->field()->text(), "");
    QTest::keyClicks(sheet->field(), " 12 ");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->numberSheet() == nullptr; }));
    const auto patches = transport->matching("PATCH", kApi + "events/m1/match-plan");
    ASSERT_EQ(patches.size(), 1);
    // The sheet does not trim the number. The spaces typed on both sides must arrive in the
    // request.
    EXPECT_EQ(FakeTransport::bodyObject(patches[0])["matchNumber"].toString(), " 12 ");

    // A refusal stays in the sheet with the number as typed; blank sends null.
    write = [](const HTTPRequest&) { return serverError(400, "InvalidMatchPlan"); };
    view->editNumber();
    // The first sheet is gone after its save, so the pointer has to be fetched again. The default
    // answer carried no match number, so the new field starts empty and holds just the three
    // spaces typed next.
    sheet = view->numberSheet();
    QTest::keyClicks(sheet->field(), "   ");
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return !sheet->isSaving(); }));
    EXPECT_EQ(sheet->error(),
              QString::fromUtf8("Check the opponent’s name (up to 120 characters) and the match number (up to 40)."));
    EXPECT_EQ(sheet->field()->text(), "   ");
    // The last PATCH is the one from the second sheet. A field with only spaces is sent as null,
    // which differs from the first request, where the spaces around a real number were kept.
    EXPECT_TRUE(FakeTransport::bodyObject(transport->matching("PATCH", kApi + "events/m1/match-plan").last())
                    ["matchNumber"].isNull());
}

TEST_F(PlanScreen, DeletingThePlanAsksNamesTheOpponentAndClosesTheScreen) {
    open();
    loaded();
    bool dismissed = false;
    QObject::connect(view.get(), &MatchPlanView::dismissRequested, [&] { dismissed = true; });
    menuAction(view->actionsMenu(), "deleteMatchPlan")->trigger();
    ASSERT_TRUE(view->confirmation());
    EXPECT_EQ(view->confirmation()->informativeText(),
              "The plan against Falcons is deleted for everyone. The opponent stays saved.");
    press(view->confirmation(), "Cancel");
    settle();
    // Cancelling must not have sent anything. This is checked after settle(), so a request started
    // by the click would have been counted.
    EXPECT_EQ(sent("DELETE", "events/m1/match-plan"), 0);
    // Opens the same question directly instead of through the menu, to go through it a second time
    // with the other answer.
    view->confirmDelete();
    press(view->confirmation(), "Delete plan");
    ASSERT_TRUE(waitFor([&] { return dismissed; }));
    EXPECT_EQ(sent("DELETE", "events/m1/match-plan"), 1);
}

TEST_F(PlanScreen, CardMenusOfferWhatEachPlaceAllowsAndRunThroughTheStore) {
    open();
    loaded();
    // With three cards, the first has nothing above it and the last nothing below it, so each
    // lacks one of the two move items. The middle card has both.
    auto* first = find<BCRowMenu>(view.get(), "matchPlanCardActions-c1");
    auto* middle = find<BCRowMenu>(view.get(), "matchPlanCardActions-c2");
    auto* last = find<BCRowMenu>(view.get(), "matchPlanCardActions-c3");
    EXPECT_EQ(menuItems(first), (QStringList{"Edit", "Duplicate", "Move down", "Delete"}));
    EXPECT_EQ(menuItems(middle), (QStringList{"Edit", "Duplicate", "Move up", "Move down", "Delete"}));
    EXPECT_EQ(menuItems(last), (QStringList{"Edit", "Duplicate", "Move up", "Delete"}));
    EXPECT_EQ(first->accessibleName(), "Card actions for MB");
    EXPECT_EQ(last->accessibleName(), "Card actions for #9") << "a blank label names the players";

    // Duplicate puts the copy right after its source.
    menuAction(first, "duplicateMatchPlanCard-c1")->trigger();
    ASSERT_TRUE(waitFor([&] { return view->findChild<BCRowMenu*>("matchPlanCardActions-c9") != nullptr; }));
    QStringList order;
    // A copy of the plan, because value() returns a temporary whose cards must outlive the loop.
    const MatchPlan kept = *store->matchPlans().value("m1").plan;
    for (const auto& card : kept.cards)
        order << card.id;
    // The server's answer holds only the new card and no position. The place right after c1
    // therefore comes from the store and not from the response.
    EXPECT_EQ(order, (QStringList{"c1", "c9", "c2", "c3"}));

    // Delete asks, naming the card by its players when it has no label.
    menuAction(find<BCRowMenu>(view.get(), "matchPlanCardActions-c2"), "deleteMatchPlanCard-c2")->trigger();
    ASSERT_TRUE(view->confirmation());
    EXPECT_EQ(view->confirmation()->informativeText(),
              QString::fromUtf8("The card for #7 Berg is deleted from this plan. The opponent’s players stay saved."));
    press(view->confirmation(), "Delete card");
    // The menu disappears with its card, so waiting for it to be gone also shows that the screen
    // has been redrawn after the deletion.
    ASSERT_TRUE(waitFor([&] { return view->findChild<BCRowMenu*>("matchPlanCardActions-c2") == nullptr; }));
    EXPECT_EQ(sent("DELETE", "events/m1/match-plan/cards/c2"), 1);
}

TEST_F(PlanScreen, EditingACardInPlaceSavesItAndNotesSomeoneElsesChange) {
    open();
    loaded();
    menuAction(find<BCRowMenu>(view.get(), "matchPlanCardActions-c2"), "editMatchPlanCard-c2")->trigger();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    MatchPlanCardEditor* editor = view->cardEditor();
    EXPECT_EQ(editor->parentWidget()->findChild<BCRowMenu*>("matchPlanCardActions-c2"), nullptr)
        << "the panel takes the card's place";
    // Only one card can be edited at a time. Adding a card and the menus of the other cards stay
    // off until the panel closes.
    EXPECT_FALSE(find<BCButton>(view.get(), "addMatchPlanCard")->isEnabled());
    EXPECT_FALSE(find<BCRowMenu>(view.get(), "matchPlanCardActions-c1")->isEnabled());
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "nothing changed";
    EXPECT_EQ(editor->playersField()->text(), "#7 Berg");

    // A redraw of the screen (a reload) keeps what was typed.
    editor->setLabel("Opposite");
    await(store->loadMatchPlan("m1"));
    settle();
    // Compares the pointer and not just the text: the reload must keep the same editor object,
    // since a new one would start again from the stored card and lose the input.
    ASSERT_EQ(view->cardEditor(), editor);
    EXPECT_EQ(editor->labelField()->text(), "Opposite");

    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() == nullptr; }));
    const auto puts = transport->matching("PUT", kApi + "events/m1/match-plan/cards/c2");
    ASSERT_EQ(puts.size(), 1);
    // The card was loaded with revision 2. The reload in between returned the same revision, so
    // the base of the edit is still 2.
    EXPECT_EQ(FakeTransport::bodyObject(puts[0])["baseRevision"].toInt(), 2);
    EXPECT_EQ(FakeTransport::bodyObject(puts[0])["label"].toString(), "Opposite");
    ASSERT_TRUE(waitFor([&] { return shown("matchPlanNotice"); }));
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains(
        "Changed by Jonas Weber in the meantime. Your version was saved."));
    EXPECT_TRUE(find<BCButton>(view.get(), "addMatchPlanCard")->isEnabled());
}

TEST_F(PlanScreen, ACardDeletedElsewhereWhileEditedEndsTheEdit) {
    open();
    loaded();
    view->startEditingCard(MatchPlanCardEditing::existing(*store->matchPlans().value("m1").plan->card("c3")));
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    // Takes c3 out of what the server returns, as if someone else had deleted it. The next load
    // then has no card with the ID being edited, and the panel must close without a question.
    cards.removeLast();
    await(store->loadMatchPlan("m1"));
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() == nullptr; }));
    // The view's editing state has to end along with the panel, since that state is what holds
    // back the button for new cards.
    EXPECT_FALSE(view->editingCard());
    EXPECT_TRUE(find<BCButton>(view.get(), "addMatchPlanCard")->isEnabled());
}

TEST_F(PlanScreen, ANewCardReplacesTheHintAndClosingItBringsTheHintBack) {
    cards = QJsonArray{};
    open();
    loaded();
    EXPECT_TRUE(shown("matchPlanCardsHint"));
    find<BCButton>(view.get(), "addMatchPlanCard")->click();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    EXPECT_FALSE(shown("matchPlanCardsHint"));
    // A new card is added and not saved, so the same button has a different title than when an
    // existing card is edited.
    EXPECT_EQ(view->cardEditor()->saveButton()->title(), "Add");
    view->cardEditor()->cancelButton()->click(); // nothing typed: closes without asking
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() == nullptr; }));
    EXPECT_TRUE(shown("matchPlanCardsHint"));

    find<BCButton>(view.get(), "addMatchPlanCard")->click();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    view->cardEditor()->setPlayersText("#5");
    view->cardEditor()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() == nullptr; }));
    EXPECT_EQ(sent("POST", "events/m1/match-plan/cards"), 1);
    EXPECT_FALSE(shown("matchPlanNotice")) << "a new card never gets a notice";
    // The ID comes from the server's answer, so finding c10 shows that the screen uses the
    // returned card and not the one that was typed.
    EXPECT_TRUE(view->findChild<BCRowMenu*>("matchPlanCardActions-c10"));
}

// Runs without a screen or a store, because the checks depend only on the two texts. Each case
// expects one message at most, and nullopt stands for input that can be saved.
TEST(MatchPlanCardEditorChecks, PlayersTextAndLabelGiveTheFirstProblem) {
    const QString unreadable =
        QString::fromUtf8("Start each player with their jersey number (1–99), like “#15 Berg AA”.");
    const QString outside = QStringLiteral("Jersey number must be between 1 and 99.");
    struct Case {
        QString players;
        QString label;
        std::optional<QString> message;
    };
    QStringList twenty;
    // Builds "#1" to "#20", exactly the largest number of players a card may hold. Appending "#21"
    // later goes one over the limit.
    for (int i = 1; i <= 20; ++i)
        twenty << "#" + QString::number(i);
    // Numbers are compared by value, so "7, 07" is the same player twice, and "00" and "-0" are
    // read as 0 and fall outside the range. "123" and "-1" are rejected as unreadable instead. A
    // text of commas holds no player and gets the same message as an empty one. A label is
    // measured after trimming: 2 + 60 + 2 characters pass with two spaces on each side. It is not
    // measured in UTF-16 units either, since 60 accented letters in decomposed form take 120 units
    // and still pass.
    const QList<Case> cases{
        {"#7 anna l", "", std::nullopt},
        {"#15 Berg OH, #3 MB", "", std::nullopt},
        {"#15 Berg AA", "", std::nullopt},
        {"+7", "", std::nullopt},
        // A jersey number goes from 1 to 99, as on the team's roster.
        {"#1, #99", "", std::nullopt},
        {"#0 Berg", "", outside},
        {"7, 00", "", outside},
        {"-0", "", outside},
        {"123", "", unreadable},
        {"-1", "", unreadable},
        {"7a", "", unreadable},
        {"Berg 7", "", unreadable},
        {",,,", "", QString("Add at least one player.")},
        {"", "", QString("Add at least one player.")},
        {"7, 07", "", QString("Each jersey number can only be on a card once.")},
        {twenty.join(", "), "", std::nullopt},
        {twenty.join(", ") + ", #21", "", QString("A card can cover up to 20 players.")},
        {"#7", "  " + QString(60, 'x') + "  ", std::nullopt},
        {"#7", QString(61, 'x'), QString("Keep the label to 60 characters.")},
        {"#7", QString(60, QChar(0x00e9)).normalized(QString::NormalizationForm_D), std::nullopt},
    };
    // The players' text is added to the failure message, because a line number alone would not
    // tell which row of the table failed.
    for (const Case& c : cases)
        EXPECT_EQ(MatchPlanCardEditor::validationMessage(c.players, c.label), c.message) << c.players.toStdString();

    // A single "l" at the end is read as the position, so "#7 anna l" gives one player with the
    // position LIBERO. The label is trimmed and dropped when nothing is left, while the notes keep
    // their spaces.
    const auto input = MatchPlanCardEditor::cardInput("#7 anna l", "   ", "  notes ", "", {});
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->label) << "a blank label is no label";
    EXPECT_EQ(input->notes, "  notes ") << "notes go as typed";
    ASSERT_EQ(input->players.size(), 1);
    EXPECT_EQ(input->players[0].position, QString("LIBERO"));
    EXPECT_EQ(MatchPlanCardEditor::cardInput("#7", " MB ", "", "", {})->label, QString("MB"));
}

TEST_F(PlanScreen, TheCardEditorShowsProblemsUnderThePlayersAndTheCardRefusal) {
    open();
    loaded();
    view->startEditingCard(MatchPlanCardEditing::newCard());
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() != nullptr; }));
    MatchPlanCardEditor* editor = view->cardEditor();
    const QString help = "Jersey number, then name and Position if you know them. Separate players with commas. "
                         "A number the opponent already has reuses that player.";
    EXPECT_EQ(editor->playersFooter()->text(), help);
    // Blank input cannot be saved, but it is not reported as a mistake either: the footer keeps
    // its help text and only the button is off. A lone comma is no longer blank, so it brings up
    // the message about missing players.
    editor->setPlayersText("   ");
    EXPECT_EQ(editor->playersFooter()->text(), help) << "a blank text shows only the help";
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->setPlayersText(",");
    EXPECT_EQ(editor->playersFooter()->text(), "Add at least one player.");
    editor->setPlayersText("#4 Lang");
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    // The input passes the editor's own checks, so the refusal has to come from the server. This
    // is the path on which the panel must stay open with an error of its own.
    write = [](const HTTPRequest&) { return serverError(400, "InvalidMatchPlan"); };
    editor->save();
    ASSERT_TRUE(waitFor([&] { return !editor->isSaving(); }));
    EXPECT_EQ(editor->error(), QString::fromUtf8("The card couldn’t be saved. Check the players, keep Notes and Block "
                                                 "under 20,000 characters and use at most 30 arrows."));
    EXPECT_EQ(editor->playersField()->text(), "#4 Lang") << "the input stays";
    // After a refusal the same panel is still in place, so the user can correct the input and save
    // again.
    EXPECT_EQ(view->cardEditor(), editor);

    // Cancel with changes asks; Discard closes.
    editor->cancelButton()->click();
    // The typed player differs from the empty start of a new card, so cancelling has something to
    // lose and asks first. An untouched new card closes without the question.
    ASSERT_TRUE(editor->discardQuestion());
    press(editor->discardQuestion(), "Discard");
    ASSERT_TRUE(waitFor([&] { return view->cardEditor() == nullptr; }));
}

} // namespace
