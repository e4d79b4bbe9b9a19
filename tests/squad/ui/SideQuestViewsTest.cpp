// The Side Quests screen offscreen: the texts of cards, tracks and packs, the reveal's
// swipe threshold and outlines, and against the loopback development backend the board,
// opening packs in the reveal, and the coach's settings.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "squad/ui/SideQuestArt.h"
#include "squad/ui/SideQuestViews.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using namespace SideQuests;

namespace {

// The one moment this file runs at, a Wednesday morning in UTC. The fixture hands it to the
// backend's base class and the tests hand it to view.now, so both sides must be given the same
// value or they would judge days differently.
const QDateTime kQuestsNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class SideQuestTextsTest : public testsupport::ui::EnglishViewTest {};

class SideQuestScreenTest : public devbackendtest::DevBackendViewTest {
protected:
    SideQuestScreenTest() : DevBackendViewTest(kQuestsNow) {}
    // Takes the first active member of the first team who is not a coach and whose person record
    // has an email. The lookup is checked before it is read, as a member may have no person. With
    // no such member the result is an empty string, and signIn then gets an empty address.
    QString playerEmail() const {
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return *world.person(member.userId)->email;
        return {};
    }
    // The reveal is looked up among the application's top-level windows, not below the view.
    // Visibility is part of the test, so a reveal that is hidden but not yet destroyed already
    // counts as gone. The pointer isn't owned and must not be used after the reveal closes.
    static SideQuestReveal* openReveal() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* reveal = qobject_cast<SideQuestReveal*>(w); reveal && reveal->isVisible())
                return reveal;
        return nullptr;
    }
};

} // namespace

TEST_F(SideQuestTextsTest, CardsTracksAndPacksSayWhatIsLeft) {
    struct Row {
        Progress progress;
        const char* line;
    };
    // What is left is the next step's mark less the count: 3 - 1 gives 2 duties, 5 - 4 gives 1
    // match, 5 - 5 gives 0 drives. Only 1 takes the singular. A step with a medal names the medal
    // first, one without names its points as the goal, and without a next step the count of 9
    // isn't mentioned.
    const Row rows[] = {
        {{Quest::helper, 1, {}, Step{3, 20, Medal::silver}, std::nullopt}, "2 duties to Silver · 20 Team Points"},
        {{Quest::referee, 4, {}, Step{5, 1, std::nullopt}, std::nullopt}, "1 match to 1 Team Point"},
        {{Quest::driver, 5, {}, Step{5, 3, std::nullopt}, std::nullopt}, "0 drives to 3 Team Points"},
        {{Quest::scout, 9, {}, std::nullopt, Medal::gold}, "All steps reached this Season"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SideQuestTexts::nextStepLine(row.progress), QString::fromUtf8(row.line)) << row.line;
    EXPECT_EQ(SideQuestTexts::packsTitle(1), "1 pack to open");
    EXPECT_EQ(SideQuestTexts::packsTitle(2), "2 packs to open");
    // The moment of unlocking comes first and the present second. Passing the present in keeps the
    // word "yesterday" independent of the day the test runs on.
    EXPECT_EQ(SideQuestTexts::unlocked(kQuestsNow.addDays(-1), kQuestsNow), "yesterday");

    // The goal is the mark of the last step. Without steps it is 1 and not 0, so a share of the
    // goal can still be worked out for an empty track.
    Progress track{Quest::scout, 0, {}, std::nullopt, std::nullopt};
    EXPECT_EQ(SideQuestTexts::goal(track), 1.0);
    track.steps = {{1, 2, std::nullopt}};
    EXPECT_EQ(SideQuestTexts::goal(track), 1.0);
    track.steps = {{1, 2, std::nullopt}, {10, 5, Medal::gold}};
    EXPECT_EQ(SideQuestTexts::goal(track), 10.0);
    // A rail of 332 keeps 16 free at each end, so 300 remain for the marks: 5 of 10 lies at 16 +
    // 150 = 166. A count of 40 would lie at 1216 and is held at 332 - 16 = 316.
    EXPECT_EQ(SideQuestTexts::markerX(332, 10, 0), 16.0);
    EXPECT_EQ(SideQuestTexts::markerX(332, 10, 5), 166.0);
    EXPECT_EQ(SideQuestTexts::markerX(332, 10, 40), 316.0) << "capped at the end of the rail";

    // A QFont carries its size either in pixels or in points, and the getter of the other unit
    // returns -1. The smaller font must therefore scale the unit in use: 20 pixels become 18 and
    // 10 points become 9, nine tenths in both cases. Scaling only points would break a font set in
    // pixels.
    QFont pixels = BC::Typography::caption();
    pixels.setPixelSize(20);
    EXPECT_EQ(SideQuestTexts::stepPointsFont(pixels).pixelSize(), 18);
    QFont points = pixels;
    points.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(SideQuestTexts::stepPointsFont(points).pointSizeF(), 9.0);

    // The index counts from 0, so the packs left are total - index - 1: 3 - 0 - 1 gives 2. At the
    // last index nothing is left and the button reads "Done" instead of a count of 0.
    EXPECT_EQ(SideQuestReveal::nextText(0, 3), QString::fromUtf8("Next pack · 2 left"));
    EXPECT_EQ(SideQuestReveal::nextText(1, 3), QString::fromUtf8("Next pack · 1 left"));
    EXPECT_EQ(SideQuestReveal::nextText(2, 3), "Done");
    // The threshold is exclusive and the same in both directions: 80 points either way leave the
    // pack closed, 81 open it.
    for (const auto& [dx, opens] : {std::pair{80.0, false}, {-80.0, false}, {81.0, true}, {-81.0, true}, {0.0, false}})
        EXPECT_EQ(SideQuestReveal::swipeOpens(dx), opens) << dx;

    // The flag moves the outline's points but leaves their number at 51. With it set the outline
    // starts lower, at 0.12 × 144 = 17.28 below the top.
    EXPECT_EQ(SideQuestShapes::sealedPack(QRectF(0, 0, 100, 144), false).elementCount(), 51);
    EXPECT_EQ(SideQuestShapes::sealedPack(QRectF(0, 0, 100, 144), true).elementCount(), 51);
    EXPECT_NEAR(SideQuestShapes::sealedPack(QRectF(0, 0, 100, 144), true).elementAt(0).y, 0.12 * 144, 1e-9);
    // An empty season leaves out the separating space as well, so the band doesn't begin with a
    // blank.
    EXPECT_EQ(SideQuestPackArt::bandText(""), "SIDE QUEST");
    EXPECT_EQ(SideQuestPackArt::bandText("2026"), "2026 SIDE QUEST");
    EXPECT_FALSE(SideQuestPackArt::showsTexts(44));
    EXPECT_TRUE(SideQuestPackArt::showsTexts(60));
    // One answer for one point exercises both singulars in the spoken label, while 0 points take
    // the plural.
    Pack pack;
    pack.quest = Quest::scout;
    pack.step = 1;
    pack.teamPoints = 1;
    EXPECT_EQ(SideQuestCardArt::pointsText(1), "+1 Team Point");
    EXPECT_EQ(SideQuestCardArt::pointsText(0), "+0 Team Points");
    EXPECT_EQ(SideQuestCardArt::spokenLabel(pack), QString::fromUtf8("Scout · 1 answer, 1 Team Point"));
}

// A track's counts and points keep their lines as the text grows, and the last marker's
// points stay inside the track ("+8 TP" stood past its edge, the counts lost their tops).
TEST_F(SideQuestTextsTest, ATracksCountsAndPointsShowWholeAtEveryTextSize) {
    Progress progress;
    progress.count = 4;
    progress.steps = {{5, 3, std::nullopt}, {10, 5, std::nullopt}, {20, 8, std::nullopt}};
    // The same track is built anew at each size after the size is set, so its height comes from
    // the text size it is tested at.
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        SideQuestTrack track(progress);
        // Only the width is given. The height stays the one the track chose for itself, since a
        // height too small for its text is what the checks look for.
        track.resize(640, track.height());
        const QStringList faults = testsupport::ui::cutTexts(&track) + testsupport::ui::overlappingTexts(&track);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        // Three steps with a count and a points text each make 6. Without this number a track that
        // drew no text would pass, as nothing would be cut or overlapping.
        EXPECT_EQ(testsupport::ui::drawnTexts(&track).size(), 6);
    }
}

TEST_F(SideQuestScreenTest, APlayerOpensAllPacksOneAfterAnother) {
    signIn(playerEmail());
    SideQuestsView view(*store);
    // The clock is replaced before the view is shown, so what it builds on loading uses the fixed
    // moment.
    view.now = [] { return kQuestsNow; };
    view.resize(700, 1000);
    view.show();
    // The view's store may still be null at first and its board empty until the answer arrives, so
    // both are checked in that order. settle() inside the condition lets the view catch up at each
    // poll.
    ASSERT_TRUE(waitFor([&] { settle(); return view.store() && view.store()->board(); }, std::chrono::seconds(10)));
    settle();
    // A copy, because the store's own board changes as packs are opened. The loop and the counts
    // below need the packs as they were at the start.
    const auto board = *view.store()->board();
    const QList<Pack> toOpen = board.unopenedPacks();
    ASSERT_GE(toOpen.size(), 1) << "the demo member has packs to open";
    ASSERT_LT(toOpen.size(), board.packs.size()) << "and some opened already, which are not listed";
    // The hyphen matters in these name prefixes: "sideQuestOpen-" leaves out the
    // "sideQuestOpenAll" button, and "sideQuest-" leaves out both.
    EXPECT_EQ(findAll(&view, "sideQuestOpen-").size(), toOpen.size());
    EXPECT_EQ(findAll(&view, "sideQuest-").size(), board.quests.size());
    EXPECT_TRUE(findAll(&view, "side-quest-settings").isEmpty()) << "players see no settings";

    // Both paths lead to the same reveal. With a single pack the loop below runs once and its
    // button reads "Done" straight away.
    if (toOpen.size() >= 2)
        find<BCButton>(&view, "sideQuestOpenAll")->click();
    else
        find<BCButton>(&view, "sideQuestOpen-" + toOpen.first().id)->click();
    ASSERT_TRUE(waitFor([&] { settle(); return openReveal() != nullptr; }));
    SideQuestReveal* reveal = openReveal();
    for (qsizetype i = 0; i < toOpen.size(); ++i) {
        ASSERT_EQ(reveal->phase(), SideQuestReveal::Phase::closed);
        // A short swipe does nothing; the open button tears the pack.
        reveal->endDrag(80);
        // The swipe of 80 is exactly at the threshold, so the pack stays closed and the drag goes
        // back to 0 rather than resting where it was let go.
        EXPECT_EQ(reveal->phase(), SideQuestReveal::Phase::closed);
        EXPECT_EQ(reveal->drag(), 0);
        find<BCButton>(reveal, "sideQuestRevealOpen")->click();
        ASSERT_TRUE(waitFor([&] { settle(); return reveal->phase() == SideQuestReveal::Phase::revealed; },
                            std::chrono::seconds(10)));
        auto* next = find<BCButton>(reveal, "sideQuestRevealNext");
        // With two packs the first round expects "Next pack · 1 left" and the second "Done". The
        // click then brings the next closed pack, which the top of the loop asserts, or closes the
        // reveal after the last one.
        EXPECT_EQ(next->title(), SideQuestReveal::nextText(int(i), toOpen.size()));
        next->click();
        settle();
    }
    ASSERT_TRUE(waitFor([&] { settle(); return openReveal() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { settle(); return view.store()->board()->unopenedPacks().isEmpty(); }));
    EXPECT_TRUE(findAll(&view, "sideQuestOpen-").isEmpty());
}

// The reveal says how to open a pack on this computer, and Cancel or Escape leave it with the
// packs still to open.
TEST_F(SideQuestScreenTest, TheRevealCanBeLeftByCancelAndEscape) {
    signIn(playerEmail());
    SideQuestsView view(*store);
    view.now = [] { return kQuestsNow; };
    view.resize(700, 1000);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.store() && view.store()->board(); }, std::chrono::seconds(10)));
    settle();
    const QList<Pack> toOpen = view.store()->board()->unopenedPacks();
    ASSERT_GE(toOpen.size(), 1) << "the demo member has packs to open";
    // Opens the first pack in the list and waits for its reveal, or returns null when none
    // appears. It can be called again after a cancelled reveal because the same pack is still
    // unopened then.
    const auto open = [&]() -> SideQuestReveal* {
        find<BCButton>(&view, "sideQuestOpen-" + toOpen.first().id)->click();
        return waitFor([&] { settle(); return openReveal() != nullptr; }) ? openReveal() : nullptr;
    };
    const struct {
        const char* how;
        std::function<void(SideQuestReveal*)> leave;
    } ways[] = {
        {"Cancel", [](SideQuestReveal* r) { find<QAbstractButton>(r, "sideQuestRevealCancel")->click(); }},
        // Escape goes where the keyboard is, as a person's key press does.
        {"Escape",
         [](SideQuestReveal* r) {
             // The key goes to the focused widget only if that widget belongs to the reveal's
             // window. With no focus, or focus elsewhere, it goes to the reveal itself.
             QWidget* focused = QApplication::focusWidget();
             QTest::keyClick(focused && focused->window() == r ? focused : r, Qt::Key_Escape);
         }},
    };
    for (const auto& way : ways) {
        SideQuestReveal* reveal = open();
        ASSERT_TRUE(reveal) << way.how;
        EXPECT_EQ(find<QLabel>(reveal, "side-quest-reveal-hint")->text(), "or drag across the top");
        way.leave(reveal);
        ASSERT_TRUE(waitFor([&] { settle(); return openReveal() == nullptr; })) << way.how;
        EXPECT_EQ(view.store()->board()->unopenedPacks().size(), toOpen.size()) << way.how;
    }
    // Once a pack is open and its card shown, the reveal still leaves the same ways.
    SideQuestReveal* reveal = open();
    ASSERT_TRUE(reveal);
    find<BCButton>(reveal, "sideQuestRevealOpen")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return reveal->phase() == SideQuestReveal::Phase::revealed; },
                        std::chrono::seconds(10)));
    // Index 1 is Escape. By now the pack has been opened, so leaving must keep that result: the
    // view's board holds exactly one unopened pack fewer than the copy taken at the start.
    ways[1].leave(reveal);
    ASSERT_TRUE(waitFor([&] { settle(); return openReveal() == nullptr; }));
    EXPECT_EQ(view.store()->board()->unopenedPacks().size(), toOpen.size() - 1);
}

TEST_F(SideQuestScreenTest, ACoachChangesTheSettingsWithOneSavePerChange) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QString team = store->activeTeam()->id;
    SideQuestSettingsSection section(*store, team);
    section.show();
    ASSERT_TRUE(waitFor([&] { settle(); return section.settings().has_value(); }, std::chrono::seconds(10)));
    ASSERT_FALSE(section.dutyTypes().isEmpty());
    // The settings saves the backend received (paths as the client's URL wrote them).
    const auto saves = [&] {
        QList<devserver::ServerRequest> found;
        for (const devserver::ServerRequest& request : backend->requests)
            if (request.method == u"PATCH" && request.path.endsWith(QStringLiteral("/side-quests/settings")))
                found.append(request);
        return found;
    };
    EXPECT_EQ(saves().size(), 0) << "loading saves nothing";
    find<QCheckBox>(&section, "side-quest-setting-scout")->setChecked(false);
    // The request alone isn't enough: the wait also requires that the section reports no failure.
    ASSERT_TRUE(waitFor([&] { settle(); return saves().size() == 1 && !section.failure(); }));
    // The server's answer is taken without saving it again: one toggle, one save.
    EXPECT_FALSE(waitFor([&] { settle(); return saves().size() > 1; }, std::chrono::milliseconds(300)));
    EXPECT_FALSE(section.settings()->scout);
    // QSpinBox clamps a value set from code to its range, so 25 arrives as 20. This changes the
    // allowance and may start a save of its own, which overlaps with the driving duty below.
    find<QSpinBox>(&section, "side-quest-allowance")->setValue(25);
    EXPECT_EQ(section.settings()->helperAllowance, 20) << "the stepper stops at 20";

    // A driving duty: the toggle flips at once and the server's list comes back.
    const SideQuests::DutyType kit = section.dutyTypes().at(1);
    ASSERT_FALSE(kit.drivingDuty);
    find<QCheckBox>(&section, "side-quest-driving-" + kit.id)->setChecked(true);
    EXPECT_TRUE(section.dutyTypes().at(1).drivingDuty);
    // The allowance's save may still be on its way (each save reads the settings first), so the
    // driving save need not be the last one the backend receives.
    const auto drivingSave = [&]() -> std::optional<QJsonObject> {
        for (const devserver::ServerRequest& request : saves())
            if (request.json().contains("drivingDutyTypeIds"))
                return request.json();
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] {
        settle();
        return drivingSave().has_value();
    }, std::chrono::seconds(10)));
    const auto driving = (*drivingSave())["drivingDutyTypeIds"].toArray();
    EXPECT_TRUE(driving.contains(kit.id));
    EXPECT_TRUE(section.dutyTypes().at(1).drivingDuty);
}

// The walk of every form over the settings: the duties everyone takes say why a typed number
// is refused, beside the stepper, as it is typed.
TEST_F(SideQuestScreenTest, TheAllowanceSaysWhyItRefusesATypedNumber) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    SideQuestSettingsSection section(*store, store->activeTeam()->id);
    section.show();
    ASSERT_TRUE(waitFor([&] { settle(); return section.settings().has_value(); }, std::chrono::seconds(10)));
    // A walk that finds no faults only says something about the allowance if its stepper is on
    // show, so this is asserted first.
    ASSERT_TRUE(find<QSpinBox>(&section, "side-quest-allowance")->isVisibleTo(&section));
    const QStringList faults = testsupport::ui::numberRuleFaults(&section);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
