// One player's and then their coach's session through the application's window against
// the development backend: ranks, a player page and its comparison, the own page's photo,
// the Squad screen (Going, a pack with a choice of two, a Chemistry Link), the week's
// route, side quests, and a duty reward given with a note.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "squad/ui/DutyRewardRow.h"
#include "squad/ui/DutyRewardSheet.h"
#include "squad/ui/DutyRewardsView.h"
#include "players/ui/PlayerCoverControls.h"
#include "players/ui/PlayerPage.h"
#include "reports/desktop/DesktopPlayerPeek.h"
#include "reports/desktop/DesktopRanksView.h"
#include "PlayerCoversRoutes.h"
#include "support/ui/FileDialogDriver.h"
#include "squad/SquadHome.h"
#include "squad/ui/ManageCardSheet.h"
#include "squad/ui/PackSheets.h"
#include "squad/ui/SideQuestViews.h"
#include "squad/ui/SquadRouteView.h"
#include "squad/ui/SquadView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

using namespace shelltest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Limit passed to the waits on steps that need a backend answer or a redraw after one. Waits that
// pass no limit use waitFor's own default and cover steps inside the window, such as a screen
// being pushed.
constexpr auto kJourneyWait = std::chrono::seconds(10);

// Looks through the application's top-level widgets for a visible one of type T; an empty name
// accepts whichever object name it has. Hidden widgets are passed over, so a null result doubles
// as the sign that a sheet has closed, even if its object still exists. With several matches the
// first in Qt's list is returned, so a journey should have one sheet of a type open at a time.
template <class T>
T* journeyTopLevel(const QString& name = QString()) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible() && (name.isEmpty() || w->objectName() == name))
            return found;
    return nullptr;
}

// The screen of that type a stack shows (itself or inside its frame).
template <class T>
T* journeyScreen(QWidget* screen) {
    // A null screen gives null back, so the caller's ASSERT_TRUE reports the failure at its own
    // line.
    if (!screen)
        return nullptr;
    if (auto* found = qobject_cast<T*>(screen))
        return found;
    // findChild searches the whole subtree, so the screen is found however deep its frame nests
    // it.
    return screen->findChild<T*>();
}

// Takes whichever message box is visible, without looking at its parent. A step must therefore
// finish with one alert before it raises the next.
QMessageBox* journeyAlert() {
    return journeyTopLevel<QMessageBox>();
}

// Presses an alert's button by its text once the alert shows.
bool journeyConfirm(const QString& text) {
    // Failure is returned rather than asserted: callers wrap the call in ASSERT_TRUE, which stops
    // the test at the step that expected the alert.
    if (!waitFor([&] { settle(); return journeyAlert() != nullptr; }, kJourneyWait))
        return false;
    // The text has to be the button's wording in the alert. If there is no such button the result
    // is false and nothing is pressed.
    QAbstractButton* button = BCAlert::button(journeyAlert(), text);
    if (!button)
        return false;
    button->click();
    return true;
}

// Fixture for both journeys. prepareSquad fills the two ids below, and the player's journey uses
// them to name widgets. GoogleTest builds a new fixture object for each test, so they start empty
// in the coach's journey, which does not seed the squad.
class SquadJourneyTest : public ShellTest {
protected:
    // An active player of the first team with an e-mail address.
    const TeamMember* journeyPlayer() const {
        // The result points into the backend's own member list. The caller copies the user id out
        // of it before prepareSquad edits that world. The person is looked up before the e-mail is
        // read, since a member without a person record would otherwise be dereferenced as null.
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return &member;
        return nullptr;
    }

    // The player holds what the Squad step spends: tokens for a pack, a Setter's Choice
    // (so the pack offers two cards) and a Chemistry Link; a teammate has said Going to
    // the next training, so there is someone to link with.
    void prepareSquad(const QString& teamID, const QString& userID) {
        // Backend areas are edited by a round trip: save() gives the state as JSON, the test
        // changes it, and load() puts it back. Nothing below reaches the backend until load()
        // runs. The ASSERT_ macros return without a value, which is why this helper is void.
        devbackend::Area* squad = backend->area("squad");
        ASSERT_TRUE(squad);
        QJsonObject state = squad->save().toObject();
        QJsonArray wallets = state.value("wallets").toArray();
        bool found = false;
        for (qsizetype i = 0; i < wallets.size(); ++i) {
            // Qt's JSON containers hand out copies. The edited wallet has to be put back into the
            // array, and the array into the state, or the change would be lost.
            QJsonObject wallet = wallets.at(i).toObject();
            if (wallet.value("teamId").toString() != teamID || wallet.value("userId").toString() != userID)
                continue;
            QJsonArray cards = wallet.value("cards").toArray();
            ASSERT_FALSE(cards.isEmpty());
            // An existing card serves as the template, so the fields not named here keep values
            // the backend itself wrote. That is why the wallet must hold at least one card.
            QJsonObject link = cards.first().toObject();
            link["id"] = "journey-link";
            link["type"] = SquadCardType::chooseTeammate;
            link["rarity"] = "COMMON";
            link["status"] = "INVENTORY";
            // Copied after the link was set up, so the INVENTORY status carries over and just the
            // id, type and rarity differ.
            QJsonObject choice = link;
            choice["id"] = "journey-choice";
            choice["type"] = SquadCardType::settersChoice;
            choice["rarity"] = "RARE";
            // Replaces the whole hand, so later counts are exact. Two cards to start with, minus
            // the spent Setter's Choice, plus the card kept from the pack, gives the two the
            // journey checks for.
            wallet["cards"] = QJsonArray{link, choice};
            wallet["tokenBalance"] = 100;
            wallets[i] = wallet;
            found = true;
        }
        // Without a wallet for this player and team nothing was seeded, and the Squad step would
        // fail much later with a less telling message.
        ASSERT_TRUE(found);
        state["wallets"] = wallets;
        squad->load(state);

        // A reference to the live world: the event and response edits below take effect directly,
        // without the save and load the areas need.
        auto& world = backend->world();
        Event* next = nullptr;
        // Finds the earliest training still to come, whatever the order of the list: a candidate
        // replaces the current one only if its date is earlier. The pointer refers into
        // world.events, so the list must not grow while it is in use.
        for (Event& event : world.events)
            if (event.teamId == teamID && event.type == u"TRAINING" && event.date > backend->now() &&
                (!next || event.date < next->date))
                next = &event;
        ASSERT_TRUE(next);
        // Cards lock two hours before a training: run late in the day, the journey would meet
        // today's training already locked. It starts later then, still before tomorrow's.
        const QDateTime unlocked = backend->now().addSecs(3 * 60 * 60);
        // For example, at 17:30 the threshold is 20:30: a training at 19:00 moves to 20:30, three
        // hours off and an hour clear of the lock. At noon the threshold is 15:00 and the same
        // training keeps its time.
        if (next->date < unlocked)
            next->date = unlocked;
        nextTrainingID = next->id;
        // Nor may a match played days ago and not yet rated hold up the player's answer, as it
        // does on some days of the week: the player sat the past matches out.
        devbackend::Area* ratings = backend->area("matchRatings");
        ASSERT_TRUE(ratings);
        // The same round trip as for the squad. New exclusions are appended to those already
        // stored, and a missing key reads as an empty array.
        QJsonObject ratingState = ratings->save().toObject();
        QJsonArray exclusions = ratingState.value("exclusions").toArray();
        for (const Event& event : world.events)
            if (event.teamId == teamID && event.type == u"GAME" && event.date < backend->now())
                exclusions.append(QJsonObject{{"eventId", event.id}, {"userId", userID}});
        ratingState["exclusions"] = exclusions;
        ratings->load(ratingState);
        // The first active member who is neither the player nor a coach becomes the partner for
        // the Chemistry Link, and is also the row looked for on the leaderboard.
        for (const TeamMember& member : world.teams.first().members)
            if (member.userId != userID && member.role != u"COACH" && member.status == u"ACTIVE") {
                teammateID = member.userId;
                break;
            }
        ASSERT_FALSE(teammateID.isEmpty());
        // Both earlier answers to this training go. The teammate's would stand beside the one
        // appended next, and the player's would keep the Squad screen from offering its Going
        // button.
        world.responses.removeIf([&](const devbackend::DemoResponse& r) {
            return r.eventId == nextTrainingID && (r.userId == teammateID || r.userId == userID);
        });
        world.responses.append(devbackend::DemoResponse{nextTrainingID, teammateID, ResponseStatus::going, std::nullopt,
                                            backend->now()});
    }

    // Writes a plain JPEG into the fixture's folder and returns its path. The fill matters because
    // a new QImage has uninitialised pixels. EXPECT_ is used because an ASSERT_ cannot return from
    // a function that has a result.
    QString photoFile() {
        QImage image(1400, 600, QImage::Format_RGB32);
        image.fill(qRgb(30, 120, 200));
        const QString path = folder.path() + QStringLiteral("/cover.jpg");
        EXPECT_TRUE(QImageWriter(path, "jpeg").write(image));
        return path;
    }

    // Each section has a stack of its own.
    AppStack* openSection(DesktopRootView* main, DesktopSection section) {
        // The sidebar button's object name is built from the section's raw value. The stack is
        // read after shown() has changed, so it is the new section's; callers must use the
        // returned stack in place of the one they held.
        find<QToolButton>(main, "macSidebar-" + DesktopSections::rawValue(section))->click();
        EXPECT_TRUE(waitFor([&] { return main->shown() == section; }));
        return main->detailStack();
    }

    QString nextTrainingID;
    QString teammateID;
};

TEST_F(SquadJourneyTest, APlayerGoesFromRanksThroughTheirSquadToSideQuests) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const TeamMember* member = journeyPlayer();
    ASSERT_TRUE(member);
    // The ids are copied now because the seeding below edits the world that member points into.
    // Seeding comes before the sign-in, so the data the app loads for this account already has the
    // cards, tokens and responses.
    const QString userID = member->userId;
    const QString teamID = backend->world().teams.first().id;
    prepareSquad(teamID, userID);
    signIn(*backend->world().person(userID)->email);
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    // Only the first team was seeded. If the app opens on another one, the steps below would look
    // for cards and responses that are not there.
    if (store().activeTeam()->id != teamID)
        GTEST_SKIP() << "the demo player starts on another team";
    AppStack* stack = nullptr;

    // 1. Ranks: a teammate's row, the peek, the player page with its comparison.
    stack = openSection(main, DesktopSection::ranks);
    auto* ranks = journeyScreen<DesktopRanksView>(stack->rootContent());
    ASSERT_TRUE(ranks);
    auto* table = find<QTableWidget>(ranks, "ranksTable");
    // More than one row is needed, so that somebody besides the player can be on the board.
    ASSERT_TRUE(waitFor([&] { settle(); return table->isVisible() && table->rowCount() > 1; }, kJourneyWait));
    const QString otherRow = QStringLiteral("ranks-player-") + teammateID;
    int row = -1;
    // The cell widget in column 1 carries the player's id in its object name, so the teammate is
    // found wherever the ranking puts them.
    for (int r = 0; r < table->rowCount(); ++r)
        if (QWidget* cell = table->cellWidget(r, 1); cell && cell->objectName() == otherRow)
            row = r;
    ASSERT_GE(row, 0) << "the teammate stands on the leaderboard";
    table->selectRow(row);
    // Selecting the row fills the peek, whose button leads to the player page. The page is then
    // pushed on the Ranks stack, which makes the path one entry long.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(ranks, "peekOpenPlayerPage").isEmpty(); }, kJourneyWait));
    qobject_cast<QAbstractButton*>(findAll(ranks, "peekOpenPlayerPage").first())->click();
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().size() == 1; }));
    auto* page = journeyScreen<PlayerPageView>(stack->topScreen());
    ASSERT_TRUE(page);
    // The page exists before its content does. Its insights are read only once detail() is there.
    ASSERT_TRUE(waitFor([&] { settle(); return page->detail() != nullptr; }, kJourneyWait));
    EXPECT_EQ(page->property("navigationTitle").toString(), page->insights()->player.name);
    ASSERT_TRUE(page->insights()->positionComparison) << "the demo teammate has a position";
    auto* sentence = find<BCTextLabel>(page->detail(), "player-comparison-sentence");
    EXPECT_TRUE(sentence->isVisible());
    EXPECT_EQ(sentence->text(), page->insights()->positionComparison->text());
    // On another player's page the button is in the widget tree but hidden, so visibility is
    // tested, not presence.
    EXPECT_FALSE(find<BCButton>(page->detail(), "player-manage-photo")->isVisible()) << "not the viewer's page";

    // 2. The own page: a photo picked from a file, the crop moved, shared, then removed.
    AppStack::openDestination(stack->topScreen(), Destination::withID(Destination::Case::playerPage, userID));
    // The own page lies on top of the teammate's in the same stack, hence a path of two.
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().size() == 2; }));
    auto* own = journeyScreen<PlayerPageView>(stack->topScreen());
    ASSERT_TRUE(own);
    ASSERT_TRUE(waitFor([&] { settle(); return own->detail() != nullptr; }, kJourneyWait));
    auto* manage = find<BCButton>(own->detail(), "player-manage-photo");
    ASSERT_TRUE(manage->isVisible());
    manage->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<PlayerCoverControlsView>() != nullptr; }));
    PlayerCoverControlsView* sheet = journeyTopLevel<PlayerCoverControlsView>();
    find<BCButton>(sheet, "player-cover-choose")->click();
    // The file dialog is looked up below the sheet, not among the top-level widgets, so it is
    // certain to be the one this sheet opened.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(sheet, "player-cover-chooser").isEmpty(); }));
    ASSERT_TRUE(testsupport::ui::chooseInFileDialog(find<QFileDialog>(sheet, "player-cover-chooser"), {photoFile()}));
    ASSERT_TRUE(waitFor([&] { settle(); return find(sheet, "player-cover-crop")->isVisible(); }, kJourneyWait));
    // The crop can be visible before the photo may be shared, so the button's enabled state is
    // waited for separately.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->confirmButton()->isEnabled(); }, kJourneyWait));
    // The slider counts in thousandths: 250 stands for a focus of 0.25. The same value is expected
    // later, as text, in the upload's header.
    find<QSlider>(sheet, "player-cover-focus-x")->setValue(250);
    EXPECT_DOUBLE_EQ(sheet->focusX(), 0.25);
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<PlayerCoverControlsView>() == nullptr; }, kJourneyWait));
    // detail() is asked for again on each try and checked for null, because the page may rebuild
    // its content after the upload.
    ASSERT_TRUE(waitFor([&] { settle(); return own->detail() && own->detail()->currentCover().has_value(); }, kJourneyWait));
    const auto shared = devbackend::playerCoverPath(*backend, teamID, userID);
    ASSERT_TRUE(shared);
    EXPECT_EQ(own->detail()->currentCover(), shared);
    // Collects the cover uploads the backend received. Exactly one is expected: moving the slider
    // must not send anything, and the confirmation sends once. The lambda is called on the spot so
    // the list can be const.
    const QList<devserver::ServerRequest> uploads = [&] {
        QList<devserver::ServerRequest> found;
        for (const devserver::ServerRequest& request : backend->requests)
            if (request.method == u"POST" && request.path.endsWith(QStringLiteral("/cover")))
                found.append(request);
        return found;
    }();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().header("x-cover-focus-x"), QString("0.25"));

    // The button is looked up anew, since the page may have been redrawn since manage was found.
    // The sheet pointer is renewed below for a similar reason: the first sheet has closed.
    find<BCButton>(own->detail(), "player-manage-photo")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<PlayerCoverControlsView>() != nullptr; }));
    sheet = journeyTopLevel<PlayerCoverControlsView>();
    find<BCButton>(sheet, "player-cover-remove")->click();
    ASSERT_TRUE(journeyConfirm("Remove photo"));
    // Removing the photo leaves the sheet open, so the journey closes it itself before it goes on.
    ASSERT_TRUE(waitFor([&] { settle(); return own->detail() && !own->detail()->currentCover(); }, kJourneyWait));
    EXPECT_FALSE(devbackend::playerCoverPath(*backend, teamID, userID));
    sheet->cancel();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<PlayerCoverControlsView>() == nullptr; }));

    // 3. Squad: Going to the next training, a pack opened after the confirmation with a
    // choice of two, and a Chemistry Link played with the teammate who is going too.
    stack = openSection(main, DesktopSection::squad);
    ASSERT_TRUE(waitFor([&] { return stack->path().isEmpty(); }));
    auto* squad = journeyScreen<SquadView>(stack->rootContent());
    ASSERT_TRUE(squad);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(squad, "squad-going").isEmpty(); }, kJourneyWait))
        << "the player has not answered the next training";
    find<BCButton>(squad, "squad-going")->click();
    // Both halves are needed: the Going button has to disappear and the card button has to take
    // its place. Waiting for the first alone could catch the screen halfway through its redraw.
    ASSERT_TRUE(waitFor([&] { settle(); return findAll(squad, "squad-going").isEmpty() && !findAll(squad, "squad-manage-card").isEmpty(); },
                        kJourneyWait));
    EXPECT_TRUE(findAll(squad, "squad-going-error").isEmpty());
    EXPECT_EQ(find<BCButton>(squad, "squad-manage-card")->title(), "Pick a card");

    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(squad, "squad-open-pack").isEmpty(); }, kJourneyWait));
    // Read before the purchase, for the check after it. The expected balance is this figure minus
    // the pack cost from the store's own rules, so no price is fixed in the test.
    const qint64 tokensBefore = store().squad()->tokenBalance;
    find<QWidget>(squad, "squad-open-pack");
    QTest::mouseClick(find<QWidget>(squad, "squad-open-pack"), Qt::LeftButton);
    // The button's wording is made by the function that belongs to the screen, from the squad as
    // it is before the purchase. The argument is evaluated before journeyConfirm starts to wait.
    ASSERT_TRUE(journeyConfirm(SquadView::openButtonText(store().squad())));
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<PackChoiceSheet>() != nullptr; }, kJourneyWait));
    PackChoiceSheet* choice = journeyTopLevel<PackChoiceSheet>();
    // The name here is a prefix: findAll gathers the widgets whose object names begin with it, one
    // for each card on offer. The seeded Setter's Choice is what makes it two.
    EXPECT_EQ(findAll(choice, "setter-choice-option-").size(), 2);
    qobject_cast<QAbstractButton*>(find(choice, "setter-choice-option-1"))->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(choice, "pack-choice-done").isEmpty(); }, kJourneyWait));
    EXPECT_EQ(choice->windowTitle(), "Pack opened");
    // The kept card shows once, with one way out, however often the sheet redraws.
    EXPECT_EQ(findAll(choice, "pack-reveal-card").size(), 1);
    EXPECT_FALSE(choice->cancelButton()->isVisible()) << "nothing is left to cancel";
    find<BCButton>(choice, "pack-choice-done")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<PackChoiceSheet>() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { settle(); return store().squad()->tokenBalance == tokensBefore - store().squad()->rules.standardPackCost; }, kJourneyWait));
    EXPECT_FALSE(store().squad()->pendingPackOffer);
    // The hand holds the Chemistry Link and the kept card; the Setter's Choice is spent.
    const auto handShows = [&](const QString& cardID) {
        // An exact match is needed because findAll goes by prefix: a search for the card "a-1"
        // would also be met by "a-10".
        return !testsupport::ui::findAllExact(squad, "squad-hand-" + cardID).isEmpty();
    };
    ASSERT_TRUE(waitFor([&] { settle(); return !handShows("journey-choice") && handShows("journey-link"); }, kJourneyWait));
    // The seeded link and the kept card. The kept card's id is not known beforehand, so the loop
    // takes the ids from the store and checks that the screen shows each one.
    const QList<SquadHome::Card> hand = store().squad()->cards;
    ASSERT_EQ(hand.size(), 2);
    for (const SquadHome::Card& card : hand)
        EXPECT_TRUE(handShows(card.id)) << card.id.toStdString();

    find<BCButton>(squad, "squad-manage-card")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<ManageCardSheet>() != nullptr; }));
    ManageCardSheet* cards = journeyTopLevel<ManageCardSheet>();
    auto* link = qobject_cast<QAbstractButton*>(find(cards, "squad-card-journey-link"));
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->isEnabled());
    link->click();
    // The picker lists this teammate because of the Going response seeded before the sign-in.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(cards, "squad-teammate-" + teammateID).isEmpty(); }, kJourneyWait))
        << "the teammate who said Going is offered";
    qobject_cast<QAbstractButton*>(find(cards, "squad-teammate-" + teammateID))->click();
    ASSERT_TRUE(waitFor([&] { settle(); return find<BCButton>(cards, "teammate-picker-next")->isEnabled(); }));
    find<BCButton>(cards, "teammate-picker-next")->click();
    ASSERT_TRUE(journeyConfirm("Activate"));
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<ManageCardSheet>() == nullptr; }, kJourneyWait));
    // The emptiness test comes first so that find is not asked for a button that is absent during
    // a redraw. The title goes from "Pick a card" to "Change card" once a card is in play.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(squad, "squad-manage-card").isEmpty() && find<BCButton>(squad, "squad-manage-card")->title() == "Change card"; },
                        kJourneyWait));
    // A local copy of the list. Both iterators come from it, and played stays valid even if the
    // store replaces its squad afterwards.
    const QList<SquadHome::Card> afterPlay = store().squad()->cards;
    const auto played = std::find_if(afterPlay.cbegin(), afterPlay.cend(),
                                     [](const SquadHome::Card& c) { return c.id == u"journey-link"; });
    ASSERT_NE(played, afterPlay.cend());
    // A played card stays in the list with a new status; it is not taken out of it.
    EXPECT_EQ(played->status, "ACTIVE");
    ASSERT_TRUE(played->teammate);
    EXPECT_EQ(played->teammate->id, teammateID);

    // 4. The week's route, from the Squad screen's week tile.
    QTest::mouseClick(find<QWidget>(squad, "squad-rewards"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().size() == 1; }));
    auto* route = journeyScreen<SquadRouteView>(stack->topScreen());
    ASSERT_TRUE(route);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(route, "squad-route-summary").isEmpty(); }, kJourneyWait));
    EXPECT_EQ(find<BCTextLabel>(route, "squad-route-summary")->text(),
              SquadRouteTexts::weekSummary(store().squadRoute()->sessions.size()));
    // The pack just bought is the newest activity.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(route, "squad-route-activity-").isEmpty(); }, kJourneyWait));
    EXPECT_EQ(store().squadRoute()->activity.first().source, "PACK_PURCHASE");

    // 5. Back on the Squad screen, side quests from its tile: every pack opened in one reveal.
    qobject_cast<QAbstractButton*>(find(stack, "appStack-back"))->click();
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().isEmpty(); }));
    // Going back must show the same SquadView object as before, not a new one. The squad pointer
    // is used again below and relies on this.
    ASSERT_EQ(journeyScreen<SquadView>(stack->topScreen()), squad);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(squad, "squad-side-quests").isEmpty(); }, kJourneyWait));
    QTest::mouseClick(find<QWidget>(squad, "squad-side-quests"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().size() == 1; }));
    auto* quests = journeyScreen<SideQuestsView>(stack->topScreen());
    ASSERT_TRUE(quests);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(quests, "sideQuestOpen-").isEmpty(); }, kJourneyWait));
    // Counted before anything is opened, since the buttons go away with their packs. The hyphen in
    // the prefix keeps the "sideQuestOpenAll" button out of the count.
    const qsizetype toOpen = findAll(quests, "sideQuestOpen-").size();
    if (toOpen >= 2)
        find<BCButton>(quests, "sideQuestOpenAll")->click();
    else
        find<BCButton>(quests, "sideQuestOpen-" + quests->store()->board()->unopenedPacks().first().id)->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<SideQuestReveal>() != nullptr; }));
    SideQuestReveal* reveal = journeyTopLevel<SideQuestReveal>();
    // Each pack takes two presses: open it, then move on. The wording of the second depends on the
    // position, so with three packs it is checked for 0, 1 and 2 of 3. The press after the last
    // pack closes the reveal.
    for (qsizetype i = 0; i < toOpen; ++i) {
        ASSERT_TRUE(waitFor([&] { settle(); return find<BCButton>(reveal, "sideQuestRevealOpen")->isVisible(); }, kJourneyWait));
        find<BCButton>(reveal, "sideQuestRevealOpen")->click();
        ASSERT_TRUE(waitFor([&] { settle(); return find<BCButton>(reveal, "sideQuestRevealNext")->isVisible(); }, kJourneyWait));
        EXPECT_EQ(find<BCButton>(reveal, "sideQuestRevealNext")->title(), SideQuestReveal::nextText(int(i), toOpen));
        find<BCButton>(reveal, "sideQuestRevealNext")->click();
    }
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<SideQuestReveal>() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { settle(); return findAll(quests, "sideQuestOpen-").isEmpty(); }, kJourneyWait));

    // 6. Signed out in the same window, the coach signs in: the window comes back on the
    // Squad screen, which loads the fine board while the team's own load fetches it.
    testsupport::await(store().signOut());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    EXPECT_TRUE(store().isCoach());
    EXPECT_TRUE(store().fineBoard());
    // mainView() is asked again instead of using main, which belongs to the player's session that
    // has ended.
    EXPECT_EQ(mainView()->shown(), DesktopSection::squad);
}

// The same team's coach: the side-quest settings with a driving duty, then a duty reward.
TEST_F(SquadJourneyTest, TheCoachSetsSideQuestsAndRewardsADutyWithANote) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QString teamID = backend->world().teams.first().id;
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    AppStack* stack = nullptr;
    SideQuestsView* quests = nullptr;
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    ASSERT_TRUE(store().isCoach());
    // A copy of the list, as is the chosen team below: selecting a team can make the store replace
    // its data while the loop is still walking it.
    const QList<Team> coachTeams = store().bootstrap()->teams;
    // Where the player's journey skips, the coach's switches to the first team. It then waits
    // until the store reports that team as active.
    if (store().activeTeam()->id != teamID)
        for (const Team& team : coachTeams)
            if (team.id == teamID) {
                const Team chosen = team;
                testsupport::await(store().selectTeam(chosen));
            }
    ASSERT_TRUE(waitFor([&] { return store().activeTeam()->id == teamID; }));
    // Side quests are opened on top of the Referees section on purpose: the back button later
    // returns to the toolbar that leads to the duty board.
    stack = openSection(main, DesktopSection::clubReferees);
    AppStack::openDestination(stack->rootContent(), Destination::make(Destination::Case::sideQuests));
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().size() == 1; }));
    quests = journeyScreen<SideQuestsView>(stack->topScreen());
    ASSERT_TRUE(quests);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(quests, "side-quest-setting-scout").isEmpty() && find(quests, "side-quest-setting-scout")->isVisible(); },
                        kJourneyWait));
    // The settings saves the backend received: the switches, or the driving duties.
    const auto saves = [&](bool driving) {
        // Both kinds of save are PATCH requests to the same path. A save of driving duties is told
        // apart by its "drivingDutyTypeIds" key, so saves(true) counts those with the key and
        // saves(false) those without.
        qsizetype count = 0;
        for (const devserver::ServerRequest& request : backend->requests)
            if (request.method == u"PATCH" && request.path.endsWith(QStringLiteral("/side-quests/settings")) &&
                request.json().contains("drivingDutyTypeIds") == driving)
                ++count;
        return count;
    };
    auto* scout = find<QCheckBox>(quests, "side-quest-setting-scout");
    // The switch's first state is remembered rather than assumed, so the check holds whether the
    // demo team starts with this quest on or off.
    const bool scoutWas = scout->isChecked();
    scout->click();
    ASSERT_TRUE(waitFor([&] { settle(); return saves(false) == 1; }, kJourneyWait));
    EXPECT_EQ(scout->isChecked(), !scoutWas);
    // Driving duties are listed while the Driver quest is on.
    if (auto* driver = find<QCheckBox>(quests, "side-quest-setting-driver"); !driver->isChecked()) {
        // Turning the quest on is a second switch save, so the count goes from 1 to 2. If it was
        // already on, nothing is sent and the count stays at 1.
        driver->click();
        ASSERT_TRUE(waitFor([&] { settle(); return saves(false) == 2; }, kJourneyWait));
    }
    QCheckBox* duty = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        // Looks for a visible duty that is not ticked yet, so that the click adds it instead of
        // removing it. There is no break, so the last such box is the one used.
        for (QWidget* w : findAll(quests, "side-quest-driving-"))
            if (auto* box = qobject_cast<QCheckBox*>(w); box && box->isVisible() && !box->isChecked())
                duty = box;
        return duty != nullptr;
    }, kJourneyWait));
    ASSERT_TRUE(duty) << "a duty type that is not a driving duty yet";
    // The duty type's id is what follows the prefix: "side-quest-driving-abc" gives "abc". It is
    // taken before the click, because the redraw that follows may delete the box.
    const QString dutyType = duty->objectName().mid(QString("side-quest-driving-").size());
    duty->click();
    ASSERT_TRUE(waitFor([&] { settle(); return saves(true) == 1; }, kJourneyWait));
    const QJsonObject last = [&] {
        QJsonObject found;
        // Later requests overwrite earlier ones, so what remains is the newest save that carried
        // driving duties.
        for (const devserver::ServerRequest& request : backend->requests)
            if (request.method == u"PATCH" && request.json().contains("drivingDutyTypeIds"))
                found = request.json();
        return found;
    }();
    EXPECT_TRUE(last["drivingDutyTypeIds"].toArray().contains(dutyType));
    // The list is drawn again from the server's answer, with the duty ticked.
    // (the old list may still await its deletion for a moment).
    ASSERT_TRUE(waitFor([&] {
        settle();
        const QList<QWidget*> boxes = testsupport::ui::findAllExact(quests, "side-quest-driving-" + dutyType);
        // Exactly one box is required. While the old list still awaits its deletion there are two
        // with the same name, and the first could be the old one, ticked by the click itself and
        // not by the server's answer.
        auto* box = boxes.size() == 1 ? qobject_cast<QCheckBox*>(boxes.first()) : nullptr;
        return box && box->isChecked();
    }, kJourneyWait));

    // 6. The duty board from the Referees toolbar: a reward with a note moves the duty
    // to "Rewarded".
    qobject_cast<QAbstractButton*>(find(stack, "appStack-back"))->click();
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().isEmpty() && !findAll(stack->rootContent(), "referees-dutyRewards").isEmpty() &&
                                                 find(stack->rootContent(), "referees-dutyRewards")->isVisible(); },
                        kJourneyWait));
    qobject_cast<QAbstractButton*>(find(stack->rootContent(), "referees-dutyRewards"))->click();
    ASSERT_TRUE(waitFor([&] { settle(); return stack->path().size() == 1; }));
    auto* board = journeyScreen<DutyRewardsView>(stack->topScreen());
    ASSERT_TRUE(board);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(board, "duty-reward-").isEmpty(); }, kJourneyWait));
    auto* give = qobject_cast<BCButton*>(findAll(board, "duty-reward-").first());
    ASSERT_TRUE(give);
    // The duty's id is cut from the button's name before the reward is given. Afterwards that
    // button is gone, and the id is needed to find the duty's note and row.
    const QString dutyID = give->objectName().mid(QString("duty-reward-").size());
    auto* filter = find<BCSegmentedControl>(board, "duty-rewards-filter");
    // The first segment's text contains the number of open duties. The whole text is kept for
    // comparison, so the test need not know the number.
    const QString openBefore = filter->segment(0)->text();
    give->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<DutyRewardSheet>() != nullptr; }));
    DutyRewardSheet* reward = journeyTopLevel<DutyRewardSheet>();
    find<BCTextField>(reward, "duty-reward-note")->setText(QStringLiteral("Drove the whole team"));
    reward->giveButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return journeyTopLevel<DutyRewardSheet>() == nullptr; }, kJourneyWait));
    // A rewarded duty loses its give button under the open filter, which shows that the board has
    // taken in the change and not merely that the sheet has closed.
    ASSERT_TRUE(waitFor([&] { settle(); return findAll(board, "duty-reward-" + dutyID).isEmpty(); }, kJourneyWait));
    // The board is drawn again: the open count went down.
    filter = find<BCSegmentedControl>(board, "duty-rewards-filter");
    EXPECT_NE(filter->segment(0)->text(), openBefore);
    ASSERT_TRUE(filter->segment(1)->text().startsWith("Rewarded"));
    // The rewarded duty is listed under the second filter, so its note and row can be looked up
    // only after this switch.
    filter->segment(1)->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(board, "duty-note-" + dutyID).isEmpty(); }, kJourneyWait));
    // The board puts the note in typographic quotation marks. They are not ASCII, hence fromUtf8.
    EXPECT_EQ(find<BCTextLabel>(board, "duty-note-" + dutyID)->text(), QString::fromUtf8("“Drove the whole team”"));
    EXPECT_TRUE(find<DutyRewardRow>(board, "duty-row-" + dutyID)->chip());
}

} // namespace
