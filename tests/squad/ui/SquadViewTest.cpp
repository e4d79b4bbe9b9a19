// The Squad screen offscreen: the tiles' texts and forms, the drawn card's thresholds,
// and against the loopback development backend the loaded screen with its side-quest
// tile, which counts only the packs still to open.
#include "support/devbackend/DevBackendViewTest.h"

#include "base/DateFieldFormat.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "events/ui/ResponseControls.h"
#include "events/ui/ResponseSheet.h"
#include "squad/ui/ManageCardSheet.h"
#include "squad/ui/PackSheets.h"
#include "squad/ui/SideQuestViews.h"
#include "squad/ui/SideQuestArt.h"
#include "squad/ui/SquadArt.h"
#include "squad/ui/SquadMatchday.h"
#include "squad/ui/SquadRouteView.h"
#include "squad/ui/SquadSections.h"
#include "squad/ui/SquadView.h"
#include "support/Await.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Expiry, lock and countdown checks count from this moment. Cards and trainings below are placed
// relative to it, so the results don't depend on the real date.
const QDateTime kSquadNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

// A squad with round numbers: three places in the hand, 20 of 60 tokens earned this week, and the
// given balance against a pack cost of 50. It has no cards and no next training, which tests add
// where they need them.
SquadHome squadHome(qint64 balance, qint64 cost = 50) {
    SquadHome home;
    home.tokenBalance = balance;
    home.rules.standardPackCost = cost;
    home.rules.inventoryCap = 3;
    home.rules.weeklyTokenCap = 60;
    home.week.earned = 20;
    return home;
}

class SquadTextsTest : public testsupport::ui::EnglishViewTest {};

class SquadScreenTest : public devbackendtest::DevBackendViewTest {
protected:
    SquadScreenTest() : DevBackendViewTest(kSquadNow) {}
    // Picks a player and not a coach, as these screens are checked from a player's side. It
    // returns the first match in the first team, or an empty string if there is none.
    QString playerEmail() const {
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return *world.person(member.userId)->email;
        return {};
    }
};

} // namespace

TEST_F(SquadTextsTest, TilesWordTheWeekQuestsStreakAndPacks) {
    const SquadHome home = squadHome(40);
    EXPECT_EQ(SquadView::weekFooter(home), "20 of 60 tokens");
    EXPECT_EQ(SquadView::weekLabel(home), "This week, 20 of 60 Squad Tokens earned");
    // 50 - 40 leaves 10 to go. From the cost upwards, as with a balance of 60, the numbers give
    // way to "Ready to open".
    EXPECT_EQ(SquadView::packsLabel(home), "Packs. 40 of 50 Squad Tokens. 10 to go");
    EXPECT_EQ(SquadView::packsLabel(squadHome(60)), "Packs. Ready to open");
    // Before the squad is loaded there is no cost to read and the button falls back to 120. Once
    // it is there, the squad's own cost of 50 is used.
    EXPECT_EQ(SquadView::openButtonText(std::nullopt), "Open for 120 tokens");
    EXPECT_EQ(SquadView::openButtonText(home), "Open for 50 tokens");

    // A whole multiplier is shown without decimals, so 2.0 reads ×2, while 1.25 keeps both of its
    // digits.
    SquadAttendance attendance{4, 2.0, 2.0, 20};
    EXPECT_EQ(SquadView::streakFooter(attendance), QString::fromUtf8("×2 tokens now"));
    EXPECT_EQ(SquadView::streakLabel(attendance), "Streak of 4 trainings, times 2 tokens");
    attendance.multiplier = 1.25;
    EXPECT_EQ(SquadView::streakFooter(attendance), QString::fromUtf8("×1.25 tokens now"));

    SideQuests::Board board;
    // The step lies at 10 and the count is 9, so one duty is left. The board has no packs yet, and
    // the label then names the quests without any number.
    board.quests = {{SideQuests::Quest::helper, 9, {}, SideQuests::Step{10, 2, std::nullopt}, std::nullopt}};
    EXPECT_EQ(SquadView::questFooter(board), "1 duty to the next step");
    EXPECT_EQ(SquadView::questLabel(board), "Side Quests");
    SideQuests::Pack opened;
    opened.openedAt = kSquadNow;
    // Four packs, one of them with an opening time, leave 3 in the label.
    board.packs = {SideQuests::Pack{}, opened, SideQuests::Pack{}, SideQuests::Pack{}};
    EXPECT_EQ(SquadView::questLabel(board), "Side Quests, 3 packs to open");
    // The step's mark now equals the count. A step that is reached but still listed as next reads
    // as 0 duties; only when there is no next step does the footer say that all are reached.
    board.quests[0].next->at = 9;
    EXPECT_EQ(SquadView::questFooter(board), "0 duties to the next step");
    board.quests[0].next = std::nullopt;
    EXPECT_EQ(SquadView::questFooter(board), "All steps reached");
}

TEST_F(SquadTextsTest, HandChipsRoadAndSheetsFollowTheCards) {
    // The card expires 36 hours from now. A started day counts as a whole one, so 1.5 days are
    // shown as 2, and 20 hours further below as 1.
    SquadHome::Card card{"c1", "ACE_SERVE", "RARE", "INVENTORY", kSquadNow.addSecs(36 * 3600), std::nullopt,
                         std::nullopt};
    EXPECT_EQ(SquadSections::daysLeft(card.expiresAt, kSquadNow), 2);
    // An expiry in the past gives 0 and not a negative number of days.
    EXPECT_EQ(SquadSections::daysLeft(kSquadNow.addSecs(-3600), kSquadNow), 0);
    EXPECT_EQ(SquadSections::cardChip(card, kSquadNow).text, "2 days");
    card.expiresAt = kSquadNow.addSecs(20 * 3600);
    EXPECT_EQ(SquadSections::cardChip(card, kSquadNow).text, "1 day");
    EXPECT_TRUE(SquadSections::cardLabel(card, kSquadNow).endsWith(". Expires in 1 day"));
    // The status outranks the expiry: the same card with 20 hours left now says that it is played.
    card.status = "ACTIVE";
    EXPECT_EQ(SquadSections::cardChip(card, kSquadNow).text, "Played");
    card.status = "INVENTORY";
    // Back in the hand, this type shows what it waits for instead of its days, though it has an
    // expiry like the others.
    card.type = "SETTERS_CHOICE";
    EXPECT_EQ(SquadSections::cardChip(card, kSquadNow).text, "Next pack");

    SquadHome home = squadHome(60);
    // One attendance award ticks the first step. The steps are judged independently, not as a
    // chain: the last one is done because 60 tokens cover a cost of 50, while the two before it
    // are still open.
    home.week.attendanceAwards = 1;
    const auto steps = SquadSections::roadSteps(home);
    ASSERT_EQ(steps.size(), 4);
    EXPECT_TRUE(steps[0].done);
    EXPECT_EQ(steps[0].symbol, "checkmark");
    EXPECT_FALSE(steps[1].done);
    EXPECT_EQ(steps[1].symbol, "volleyball");
    EXPECT_FALSE(steps[2].done);
    EXPECT_TRUE(steps[3].done) << "a pack can be opened";

    // An empty hand draws one free slot for each place of the inventory cap, here 3.
    SquadHand hand(squadHome(0), [] {}, kSquadNow);
    EXPECT_EQ(findAll(&hand, "squad-free-slot").size(), 3);
    EXPECT_EQ(find<BCTextLabel>(&hand, "squad-hand-count")->text(), "0 of 3");

    const CardDefinition definition = *CardDefinition::fromKind(QString("DOUBLE_NEXT_GAIN"));
    EXPECT_EQ(PackChoiceSheet::optionLabel(definition), SquadCardArt::spokenLabel(definition));
    // The sheet's identity is prefixed by what it shows, so an offer and a single card can't end
    // up with the same id.
    EXPECT_EQ((PackSheet{SquadHome::PackOffer{"o1", {}}}).id(), "offer-o1");
    EXPECT_EQ(PackSheet{definition}.id(), "card-" + definition.title);
    // A kind the app doesn't know still gives a definition, which is why the result can be
    // dereferenced here. Its badge is a general text instead of a rarity.
    const CardDefinition unknown = *CardDefinition::fromKind(QString("MEGA_BLOCK"));
    EXPECT_EQ(PackRevealContent::badgeText(unknown), "Special card");

    // Narrow cards leave out text. The title appears somewhere between a width of 60 and 70, the
    // short effect at exactly 150.
    EXPECT_FALSE(SquadCardArt::showsTitle(60));
    EXPECT_TRUE(SquadCardArt::showsTitle(70));
    EXPECT_FALSE(SquadCardArt::showsShortEffect(149));
    EXPECT_TRUE(SquadCardArt::showsShortEffect(150));
    EXPECT_EQ(SideQuestMedal::spokenLabel(SideQuests::Medal::bronze, false), "Bronze medal, still to win");
    EXPECT_EQ(SideQuestMedal::spokenLabel(SideQuests::Medal::gold, true), "Gold medal");

    // The crimped pack: teeth 5 points apart and 4.288 deep on a 100 × 134 pack.
    const QPainterPath pack = SquadShapes::pack(QRectF(0, 0, 100, 134));
    // The outline starts in a notch, 0.032 × 134 = 4.288 below the top, and its second point is
    // the first tooth's tip on the top edge.
    EXPECT_NEAR(pack.elementAt(0).y, 4.288, 1e-9);
    EXPECT_NEAR(pack.elementAt(1).x, 5, 1e-9);
    EXPECT_NEAR(pack.elementAt(1).y, 0, 1e-9);
}

TEST_F(SquadTextsTest, TheMatchdayCountdownAndHeadlines) {
    struct Row {
        qint64 seconds;
        const char* text;
    };
    // Two units at most are shown, and the smaller ones are dropped, not rounded: 2 days, 5 hours
    // and 10 minutes read "2d 5h", and 86399 seconds read "23h 59m" and not a day. Under an hour
    // only minutes stand, and a lock time already past stays at "0m".
    const Row rows[] = {{2 * 86400 + 5 * 3600 + 600, "2d 5h"}, {86400, "1d 0h"}, {86399, "23h 59m"},
                        {3600, "1h 0m"},  {3599, "59m"}, {30, "0m"}, {-600, "0m"}};
    for (const Row& row : rows)
        EXPECT_EQ(SquadMatchdayTexts::lockCountdownText(kSquadNow, kSquadNow.addSecs(row.seconds)), row.text) << row.text;
    // The locale's short time; its day period stands after a narrow no-break space.
    EXPECT_EQ(SquadMatchdayTexts::startTimeText(QDateTime(QDate(2026, 11, 11), QTime(18, 30), Qt::LocalTime))
                  .replace(QChar(0x202F), u' '),
              "6:30 PM");

    SquadHome home = squadHome(0);
    EXPECT_EQ(SquadMatchdayTexts::headline(home, SquadSlotState::Kind::needsGoing), "Are you in?");
    EXPECT_EQ(SquadMatchdayTexts::headline(home, SquadSlotState::Kind::lifeline), "Can't make it?");
    EXPECT_EQ(SquadMatchdayTexts::statusSentence(SquadSlotState::Kind::needsGoing), "Say Going to unlock your card slot.");
    // The sentence is optional. An open slot has none, so callers must be ready for an empty
    // result.
    EXPECT_FALSE(SquadMatchdayTexts::statusSentence(SquadSlotState::Kind::open));
    // The line break is part of the caption, which is why the slot's text area has to hold two
    // lines.
    EXPECT_EQ(SquadCardSlot::face(SquadSlotState::Kind::lockedEmpty).caption, "No card\nthis time");

    // Without a next training: the no-training face and its two lines, no action.
    SquadMatchdayCard none(home, QString("u1"), false, [] {}, [] {});
    EXPECT_EQ(none.state().kind, SquadSlotState::Kind::noTraining);
    EXPECT_TRUE(findAll(&none, "squad-going").isEmpty());
    // Not yet answered: "I'm going", pending while the answer is sent.
    home.nextTraining = SquadHome::NextTraining{"E1", "Tuesday training", kSquadNow.addDays(1), std::nullopt, std::nullopt,
                                                std::nullopt, kSquadNow.addDays(1).addSecs(-1800), false, std::nullopt};
    int going = 0;
    // The third argument marks an answer as being sent. The button still stands in the card but
    // shows itself as pending.
    SquadMatchdayCard card(home, QString("u1"), true, {}, [&] { ++going; });
    // The card judges the lock against this clock. With the real time the fixed training could
    // already be locked and the state would be another one.
    card.setClock([] { return kSquadNow; });
    EXPECT_EQ(card.state().kind, SquadSlotState::Kind::needsGoing);
    auto* button = find<BCButton>(&card, "squad-going");
    EXPECT_TRUE(button->isPending());
}

// Every face of an empty slot keeps its two lines whole at the slot's sizes, the second
// line's descenders included ("No cards yet", not "No cards vet").
TEST_F(SquadTextsTest, EmptySlotCaptionsKeepTheirDescenders) {
    using Kind = SquadSlotState::Kind;
    for (const Kind kind : {Kind::open, Kind::needsGoing, Kind::lifeline, Kind::noCards, Kind::lockedEmpty,
                            Kind::noTraining}) {
        // Only the kind is set; the caption depends on nothing else in the state.
        SquadSlotState state;
        state.kind = kind;
        SquadCardSlot slot(state);
        // The three sizes keep nearly the same proportions, so a caption that fits one of them can
        // still fail at another only through its width or rounding.
        for (const QSize size : {QSize(112, 157), QSize(90, 126), QSize(160, 224)}) {
            slot.resize(size);
            const QString caption = SquadCardSlot::face(kind).caption;
            EXPECT_TRUE(testsupport::ui::drawnTextFits(SquadCardSlot::captionFont(), caption, slot.captionRect(),
                                                       Qt::AlignHCenter | Qt::AlignTop))
                << caption.toStdString() << " at " << size.width();
        }
    }
}

// At the largest text size an empty slot's caption keeps within the card, smaller where
// the card is narrow, and is never cut at its sides ("No cards" lost its "s").
TEST_F(SquadTextsTest, EmptySlotCaptionsShowWholeAtTheLargestTextSize) {
    using Kind = SquadSlotState::Kind;
    // Set before the slots are built, so they are made with the largest text from the start. The
    // setting is shared by the whole application, not held by a slot.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const Kind kind : {Kind::open, Kind::needsGoing, Kind::lifeline, Kind::noCards, Kind::lockedEmpty,
                            Kind::noTraining}) {
        SquadSlotState state;
        state.kind = kind;
        SquadCardSlot slot(state);
        for (const QSize size : {QSize(112, 157), QSize(160, 224)}) {
            slot.resize(size);
            const QString caption = SquadCardSlot::face(kind).caption;
            // Here the slot's own drawing is examined instead of measuring the caption with
            // captionFont(), because the text may be drawn smaller than that font on a narrow
            // card.
            const QStringList cut = testsupport::ui::cutTexts(&slot);
            EXPECT_TRUE(cut.isEmpty()) << caption.toStdString() << " at " << size.width() << ": "
                                       << cut.join(u'\n').toStdString();
            // A slot that drew no caption would have nothing cut and pass the check above, so some
            // text must have been drawn.
            EXPECT_FALSE(testsupport::ui::drawnTexts(&slot).isEmpty());
        }
    }
}

TEST_F(SquadTextsTest, ReducedMotionShowsTheCardAtRestAndNoSweep) {
    // Set before the two parts are built, as they may decide about their motion when they are made
    // or shown.
    BCEnvironment::instance().setReduceMotion(true);
    const CardDefinition rare = *CardDefinition::fromKind(QString("BONUS_PLUS_ONE_NEXT_SESSION"));
    PackRevealContent reveal(rare);
    // The reveal is shown and the events are worked off before looking, so an animation that
    // starts on showing would have moved it away from its resting turn of 0 and scale of 1.
    reveal.show();
    settle();
    EXPECT_EQ(reveal.turn(), 0);
    EXPECT_EQ(reveal.scale(), 1);
    SquadCardArt art(rare);
    art.show();
    settle();
    EXPECT_FALSE(art.sweepRunning());
    // With no sweep running the shine keeps its resting value of -0.8.
    EXPECT_EQ(art.shine(), -0.8);
}

// An opened pack's reveal offers "Done" alone: the tokens are spent, nothing is left to cancel.
TEST_F(SquadTextsTest, TheRevealOfAnOpenedPackHasNoCancel) {
    BCEnvironment::instance().setReduceMotion(true);
    PackRevealSheet sheet(*CardDefinition::fromKind(QString("BONUS_PLUS_ONE_NEXT_SESSION")));
    // open() returns at once, where exec() would block until the sheet closes and the test could
    // never press the button.
    sheet.open();
    settle();
    EXPECT_FALSE(sheet.cancelButton()->isVisible());
    auto* done = testsupport::ui::find<BCButton>(&sheet, "pack-reveal-done");
    EXPECT_TRUE(done->isVisible());
    // "Done" closes the sheet as accepted. Since Cancel is hidden, this button is the way out that
    // the sheet offers.
    done->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// A quest card's icon box and a reveal's rarity badge built in light and then switched to dark
// paint as the same parts built fresh in dark.
TEST_F(SquadTextsTest, TheQuestIconAndTheRevealBadgeFollowASwitchToTheDarkAppearance) {
    BCEnvironment::instance().setReduceMotion(true);
    const CardDefinition rare = *CardDefinition::fromKind(QString("BONUS_PLUS_ONE_NEXT_SESSION"));
    const SideQuests::Progress progress{SideQuests::Quest::helper, 1, {}, SideQuests::Step{3, 20, SideQuests::Medal::silver},
                                        std::nullopt};
    // Owns the built windows until the end of the test. The first one has to outlive the switch to
    // dark, and build() hands out plain pointers into this list.
    std::vector<std::unique_ptr<QWidget>> windows;
    const auto build = [&] {
        auto window = std::make_unique<QWidget>();
        // Gives the window a filled background of its own, so the parts' translucent or rounded
        // edges are compared over the colour of the current appearance.
        window->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(new SideQuestCard(progress));
        column->addWidget(new PackRevealContent(rare));
        window->resize(420, 900);
        window->show();
        settle();
        QWidget* raw = window.get();
        windows.push_back(std::move(window));
        return raw;
    };
    // Grabs the whole window and cuts the part out of it, instead of grabbing the part alone. The
    // surface behind the part is then in the picture too, as it is on the screen.
    const auto shown = [](QWidget* root, const char* id) {
        QWidget* part = find(root, id);
        return root->grab().toImage().copy(QRect(part->mapTo(root, QPoint()), part->size()));
    };
    const char* ids[] = {"side-quest-icon", "pack-reveal-badge"};
    QWidget* switched = build();
    std::map<std::string, QImage> light;
    for (const char* id : ids)
        light[id] = shown(switched, id);
    // The order matters: the light pictures are taken first, then the appearance changes under the
    // existing window, and only then is the second window built. A window built earlier would have
    // gone through the same switch and proved nothing.
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    QWidget* fresh = build();
    for (const char* id : ids) {
        const QImage dark = shown(fresh, id);
        EXPECT_NE(light[id], dark) << id; // the part tells the appearances apart
        EXPECT_EQ(shown(switched, id), dark) << id;
    }
    // Both settings belong to the shared environment, so they are put back for whatever runs next.
    BCEnvironment::instance().setPreferredAppearance(QString());
    BCEnvironment::instance().setReduceMotion(false);
}

TEST_F(SquadScreenTest, ThePlayersSquadShowsItsTilesAndLeadsOn) {
    signIn(playerEmail());
    SquadView view(*store);
    view.resize(900, 1000);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.model().state == SquadView::Model::State::loaded; },
                        std::chrono::seconds(10)));
    // The side-quest tile has its own load and can arrive after the squad itself, so a loaded
    // model isn't enough to go on.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "squad-side-quests").isEmpty(); }, std::chrono::seconds(10)));
    const SquadHome home = *store->squad();
    EXPECT_EQ(find<BCTextLabel>(&view, "squad-pack-line")->text(), home.packLine());
    EXPECT_EQ(find(&view, "squad-token-balance")->accessibleName(), QString::number(home.tokenBalance) + " Squad Tokens");
    // The spoken balance is checked on pills built for the purpose, since the demo player has only
    // one balance and the singular needs exactly 1.
    for (const auto& [balance, spoken] : std::vector<std::pair<qint64, QString>>{
             {0, "0 Squad Tokens"}, {1, "1 Squad Token"}, {2, "2 Squad Tokens"}})
        EXPECT_EQ(SquadTokenPill(balance).accessibleName(), spoken);
    ASSERT_TRUE(view.sideQuests());
    // The quests' store is tied to one team. It has to be the active one, or the tile would show
    // another team's packs.
    EXPECT_EQ(view.sideQuests()->teamID(), store->activeTeam()->id);
    const auto board = *view.sideQuests()->board();
    EXPECT_EQ(find(&view, "squad-side-quests")->accessibleName(), SquadView::questLabel(board));

    // The next training's Going answer, when it is still open.
    if (!findAll(&view, "squad-going").isEmpty()) {
        find<BCButton>(&view, "squad-going")->click();
        // Two things must be over: the sending, and the rebuild that takes the button away once
        // the answer is known. Waiting for only one could catch the screen in between.
        ASSERT_TRUE(waitFor([&] { settle(); return !view.goingPending() && findAll(&view, "squad-going").isEmpty(); },
                            std::chrono::seconds(10)));
        EXPECT_TRUE(findAll(&view, "squad-going-error").isEmpty());
        EXPECT_EQ(store->squad()->nextTraining->viewerRsvp, QString("YES"));
    }
    // Starts empty, so a tile that does nothing leaves no destination and fails the comparison
    // below.
    std::optional<QString> pushed;
    QObject::connect(&view, &SquadView::destinationRequested, &view, [&](const QString& name, const QString&) { pushed = name; });
    // Key presses need the tile to have focus as it would have from a keyboard. The second tile is
    // pressed with the mouse, so both ways to use a tile are covered.
    find<SquadTile>(&view, "squad-side-quests")->setFocus();
    QTest::keyClick(find<SquadTile>(&view, "squad-side-quests"), Qt::Key_Space);
    EXPECT_EQ(pushed, "sideQuests");
    QTest::mouseClick(find<SquadTile>(&view, "squad-rewards"), Qt::LeftButton);
    EXPECT_EQ(pushed, "squadRoute");
}

// A hand card and a tile that take a tap show the keyboard focus as the ring outside them,
// in both appearances.
TEST_F(SquadTextsTest, HandCardsAndTilesShowTheFocusRingOutsideThem) {
    SquadHome home = squadHome(0);
    SquadHome::Card card;
    card.id = "c1";
    card.type = "DOUBLE_NEXT_GAIN";
    card.status = "INVENTORY";
    card.expiresAt = kSquadNow.addDays(3);
    home.cards = {card};
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    // The margin of 24 leaves room for a ring outside the tile and also a strip of plain window at
    // x = 4 to compare its colour with.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    auto* hand = new SquadHand(home, [] {}, kSquadNow);
    column->addWidget(hand);
    auto* tile = new SquadTile("Rewards", std::nullopt, new QWidget, new QWidget);
    tile->setObjectName("squad-rewards");
    // Makes the tile one that takes a tap, which is what gives it a place in the Tab order.
    tile->setAction([] {});
    column->addWidget(tile);
    window.resize(420, 640);
    window.show();
    // A widget has keyboard focus only while its window is active, so everything below depends on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The sum of the differences in red, green and blue, from 0 for equal colours up to 765
    // between black and white.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (QWidget* target : {find(&window, "squad-hand-c1"), static_cast<QWidget*>(tile)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        // The focus is moved by Tab as a person would do it. Six presses are the limit, so a
        // target that can't be reached fails the assertion below instead of looping for ever.
        for (int i = 0; i < 6 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        ASSERT_TRUE(target->hasFocus());
        for (const QString scheme : {"light", "dark"}) {
            // The appearance changes while the target keeps its focus, so the ring also has to be
            // repainted in the new colour.
            SCOPED_TRACE(scheme.toStdString());
            BCEnvironment::instance().setPreferredAppearance(scheme);
            settle();
            const BCColorScheme current = scheme == u"dark" ? BCColorScheme::dark : BCColorScheme::light;
            const QImage shot = window.grab().toImage();
            const double dpr = shot.devicePixelRatio();
            const QRect r(target->mapTo(&window, QPoint(0, 0)), target->size());
            // The band two points left of the target wears the ring's colour, far from the window's
            // own (a shadow beside it may veil it a little).
            const QColor ring = BC::focusRingColor(current);
            // The picture is in device pixels and the geometry in points, hence the factor. For a
            // target starting at x = 24 the sample lies at 21.5, which is pixel 43 at a ratio of
            // 2.
            const QColor left = shot.pixelColor(QPointF((r.left() - 2.5) * dpr, r.center().y() * dpr).toPoint());
            const QColor canvas = shot.pixelColor(QPointF(4 * dpr, r.center().y() * dpr).toPoint());
            // The sample has to be more than three times nearer to the ring's colour than the
            // window is. If the window is 300 away, the sample must be less than 100 away, which
            // leaves room for the shadow but not for a missing ring.
            EXPECT_LT(distance(left, ring) * 3, distance(canvas, ring))
                << left.name().toStdString() << " for " << ring.name().toStdString() << " on "
                << canvas.name().toStdString();
        }
        // Back to the default before the next target is reached by Tab.
        BCEnvironment::instance().setPreferredAppearance(QString());
    }
}

TEST_F(SquadTextsTest, TheWeekRouteWordsSessionsRewardsAndBookings) {
    using State = SquadRoute::Session::State;
    SquadHome::Rules rules;
    rules.attendanceTokens = 10;
    SquadRoute::Session session;
    session.state = State::earned;
    // The session has no tokens of its own yet, so the rule's 10 are shown. Once it carries an
    // amount, here 15, that amount wins.
    EXPECT_EQ(SquadRouteTexts::tokenText(session, rules), "+10");
    session.tokens = 15;
    EXPECT_EQ(SquadRouteTexts::tokenText(session, rules), "+15");
    session.state = State::open;
    // With a No the training can't earn anything, so there is no token text at all. Without an
    // answer it still could, and the text becomes "Up to".
    session.viewerRsvp = QString("NO");
    EXPECT_EQ(SquadRouteTexts::statusText(session), "Respond Going to earn tokens");
    EXPECT_FALSE(SquadRouteTexts::tokenText(session, rules));
    session.viewerRsvp = std::nullopt;
    EXPECT_EQ(SquadRouteTexts::tokenText(session, rules), "Up to +10");
    session.state = State::missed;
    EXPECT_EQ(SquadRouteTexts::statusText(session), "Not attended");
    // A missed training keeps its status text and gets the protection added behind it, so the two
    // can't be confused.
    session.streakProtected = true;
    EXPECT_EQ(SquadRouteTexts::statusText(session), "Not attended · streak protected by Libero's Lifeline");

    EXPECT_EQ(SquadRouteTexts::weekSummary(0), "No trainings this week.");
    EXPECT_EQ(SquadRouteTexts::weekSummary(1), "One training this week. Keep showing up.");
    EXPECT_EQ(SquadRouteTexts::weekSummary(3), "3 trainings this week. Keep showing up.");
    // Balance, cost and a third amount that is compared with the gap. With 60 of 50 the pack is
    // affordable. With 30 the gap is 20: an amount of 20 just closes it and gets the encouraging
    // text, 19 doesn't and only the gap is named.
    EXPECT_EQ(SquadRouteTexts::rewardNote(60, 50, 0), "You have enough for a Standard Pack. Opening one is always your choice.");
    EXPECT_EQ(SquadRouteTexts::rewardNote(30, 50, 20),
              "20 to go. Showing up this week could get you there. Opening the pack is still your choice.");
    EXPECT_EQ(SquadRouteTexts::rewardNote(30, 50, 19), "20 more Squad Tokens to your next Standard Pack.");
    EXPECT_EQ(SquadRouteTexts::rewardNote(49, 50, 0), "1 more Squad Token to your next Standard Pack.");
    // A gain carries its plus sign, a loss its minus, and 0 stands without a sign.
    EXPECT_EQ(SquadRouteTexts::amountText(5), "+5");
    EXPECT_EQ(SquadRouteTexts::amountText(0), "0");
    EXPECT_EQ(SquadRouteTexts::amountText(-3), "-3");
    SquadRoute::Activity entry;
    entry.delta = -3;
    entry.source = "CARD";
    entry.createdAt = kSquadNow;
    // For a screen reader the sign is a word and the number stands without it: -3 becomes "minus
    // 3". The commas in the searched text make sure the whole phrase is matched.
    EXPECT_TRUE(SquadRouteTexts::activityLabel(entry).contains(", minus 3 Squad Tokens, "));
    entry.delta = 1;
    EXPECT_TRUE(SquadRouteTexts::activityLabel(entry).contains(", plus 1 Squad Token, "))
        << SquadRouteTexts::activityLabel(entry).toStdString();
    for (const auto& [tokens, text] : std::vector<std::pair<qint64, QString>>{
             {1, "Weekly pair bonus, 1 Squad Token. Earned this week"}, {10, "Weekly pair bonus, 10 Squad Tokens. Earned this week"}}) {
        SquadRoute::PairBonus bonus;
        bonus.tokens = tokens;
        bonus.state = SquadRoute::PairBonus::State::earned;
        EXPECT_EQ(SquadRouteTexts::pairLabel(bonus), text);
    }
    // The rules hold no tiers here, and the attendance tokens of 10 set above turn up in the first
    // sentence.
    const QStringList texts = SquadRouteTexts::rules(rules);
    EXPECT_EQ(texts.size(), 4) << "no tier sentence without tiers";
    EXPECT_TRUE(texts.first().contains("Ace Serve adds up to +10 tokens"));
}

TEST_F(SquadScreenTest, TheWeekRouteShowsTheServersWeek) {
    signIn(playerEmail());
    SquadRouteView route(*store);
    route.resize(700, 1000);
    route.show();
    // The route is fetched by the view and kept in the store, so the store tells when it has
    // arrived. The settle after it lets the view build its rows.
    ASSERT_TRUE(waitFor([&] { settle(); return store->squadRoute().has_value(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(find<BCTextLabel>(&route, "squad-route-summary")->text(),
              SquadRouteTexts::weekSummary(store->squadRoute()->sessions.size()));
    // The expected numbers come from the same route in the store, so the demo data may change
    // without touching this test. It checks one row for each entry.
    EXPECT_EQ(findAll(&route, "squad-route-session-").size(), store->squadRoute()->sessions.size());
    EXPECT_EQ(findAll(&route, "squad-route-activity-").size(), store->squadRoute()->activity.size());
}

// The screen loads the team's fine board when it has none, while the store's own team
// load may be fetching it: one load serves both, and it ends.
TEST_F(SquadScreenTest, TheScreenOpenedWhileTheTeamLoadsFinishesItsLoads) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    // A team other than the active one is needed, because switching is what makes the store load a
    // fine board again.
    std::optional<Team> other;
    const QList<Team> teams = store->bootstrap()->teams;
    for (const Team& team : teams)
        if (team.id != store->activeTeam()->id)
            other = team;
    ASSERT_TRUE(other) << "the demo coach has two teams";

    // The switch is started and held, not awaited. The view is then opened in the middle of it,
    // and the task is awaited only after that.
    QCoro::Task<void> switching = store->selectTeam(*other);
    // These two lines pin the situation: the board is gone and its load is under way. Without them
    // the view could find a finished load, and the test would pass without any overlap.
    ASSERT_FALSE(store->fineBoard());
    ASSERT_TRUE(store->loads().isRunning("fineBoard"));
    SquadView view(*store);
    view.resize(900, 1000);
    view.show();
    testsupport::await(std::move(switching));
    ASSERT_TRUE(store->fineBoard());
    // The view must end up with the new team's quests, not with those of the team that was active
    // when the switch began.
    ASSERT_TRUE(waitFor([&] { settle(); return view.sideQuests() && view.sideQuests()->teamID() == other->id; },
                        std::chrono::seconds(10)));
    EXPECT_FALSE(store->loads().isRunning("fineBoard"));
}

TEST_F(SquadTextsTest, CardRowsFollowTheTrainingAndTheAnswer) {
    using namespace ManageCardRules;
    SquadHome home = squadHome(0);
    // No squad and a squad without a next training are told apart nowhere here: both have nothing
    // to play a card for.
    EXPECT_EQ(body(std::nullopt, kSquadNow), Body::noTraining);
    EXPECT_EQ(body(home, kSquadNow), Body::noTraining);
    // An answered training tomorrow that accepts cards and locks an hour from now. The next lines
    // change one fact at a time.
    home.nextTraining = SquadHome::NextTraining{"E1", "Tuesday training", kSquadNow.addDays(1), std::nullopt, std::nullopt,
                                                QString("YES"), kSquadNow.addSecs(3600), true, std::nullopt};
    EXPECT_EQ(body(home, kSquadNow), Body::hand);
    EXPECT_EQ(body(home, kSquadNow.addSecs(3600)), Body::locked) << "the lock time itself is locked";
    home.nextTraining->cardEligible = false;
    home.nextTraining->viewerRsvp = QString("NO");
    EXPECT_EQ(body(home, kSquadNow), Body::needsGoing) << "no Lifeline in the hand";
    const SquadHome::Card lifeline{"l1", "LIBERO_LIFELINE", "RARE", "INVENTORY", kSquadNow.addDays(5), std::nullopt,
                                   std::nullopt};
    const SquadHome::Card ace{"a1", "ACE_SERVE", "RARE", "INVENTORY", kSquadNow.addDays(5), std::nullopt, std::nullopt};
    // The answer is still No and the training still not eligible, yet the hand is shown now,
    // because a Lifeline is in it. That one card can be played, while the Ace Serve beside it is
    // blocked and says what it needs.
    home.cards = {lifeline, ace};
    EXPECT_EQ(body(home, kSquadNow), Body::hand);
    EXPECT_TRUE(row(home, lifeline, QString("u1"), kSquadNow).enabled);
    const Row blocked = row(home, ace, QString("u1"), kSquadNow);
    EXPECT_TRUE(blocked.blocked);
    EXPECT_EQ(blocked.hint, "Say Going to play this card");
    // With a Yes the two cards change places: the Ace Serve can be played and the Lifeline is
    // blocked, as it is meant for a training the player misses.
    home.nextTraining->viewerRsvp = QString("YES");
    home.nextTraining->cardEligible = true;
    EXPECT_EQ(row(home, lifeline, QString("u1"), kSquadNow).hint, "Only for a training you can't make");
    EXPECT_TRUE(row(home, lifeline, QString("u1"), kSquadNow).blocked);
    EXPECT_TRUE(row(home, ace, QString("u1"), kSquadNow).enabled);

    // An ordinary card active here is disabled; a Chemistry Link card active here stays open.
    SquadHome::Card played = ace;
    played.status = "ACTIVE";
    played.activatedEventId = QString("E1");
    home.cards = {played};
    EXPECT_TRUE(row(home, played, QString("u1"), kSquadNow).activeHere);
    EXPECT_FALSE(row(home, played, QString("u1"), kSquadNow).enabled);
    // Copied from the played card, so it is active for the same training E1 and differs only in id
    // and type.
    SquadHome::Card link = played;
    link.id = "k1";
    link.type = "CHOOSE_TEAMMATE";
    EXPECT_TRUE(row(home, link, QString("u1"), kSquadNow).enabled);
    // Ana's link names u1, the player the row is made for. Being chosen by someone else closes the
    // player's own link card, which was open a moment ago.
    home.nextTraining->links = QList<SquadHome::ChemistryLink>{{"u2", "Ana", "u1", "Me"}};
    const Row chosen = row(home, link, QString("u1"), kSquadNow);
    ASSERT_TRUE(chosen.chosenBy);
    EXPECT_FALSE(chosen.enabled);

    // A teammate with a blank name and an empty email. Neither counts as something to show, so the
    // message falls back to "Team member".
    Attendee mate;
    mate.user.id = "u3";
    mate.user.name = QString("  ");
    mate.user.email = QString("");
    // Both cards are active for the training. Confirming the link says that the Ace Serve goes
    // back, and confirming the Ace Serve itself below names no card that returns.
    home.cards = {played, link};
    EXPECT_EQ(confirmationMessage(home, link, QString("u3"), {mate}),
              "Your team will see this card for Tuesday training. You'll be paired with Team member. Ace Serve goes back "
              "to your collection.");
    EXPECT_EQ(confirmationMessage(home, played, std::nullopt, {}), "Your team will see this card for Tuesday training.");
    // Without a squad the training has no title, and a general phrase takes its place.
    EXPECT_EQ(confirmationMessage(std::nullopt, ace, std::nullopt, {}), "Your team will see this card for the next training.");
}

// At the large text sizes the next-training card stacks its slot over its words, and the
// words stand right under the slot (not a screen further down), inside the card.
TEST_F(SquadScreenTest, TheNextTrainingCardShowsItsWordsAtLargeText) {
    signIn(playerEmail());
    const auto before = BCEnvironment::instance().typeSize();
    for (const auto size : {BC::DynamicTypeSize::accessibility1, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        // Each size gets a fresh view, built after the size is set, and waits for its own load.
        SquadView view(*store);
        view.resize(900, 1000);
        view.show();
        ASSERT_TRUE(waitFor([&] { settle(); return view.model().state == SquadView::Model::State::loaded; },
                            std::chrono::seconds(10)));
        settle();
        QWidget* card = find(&view, "squad-matchday");
        QWidget* slot = find(card, "squad-card-slot");
        // Measured in the card's coordinates, like the words below it. The two are nested
        // differently, so their own y values couldn't be compared.
        const int slotBottom = slot->mapTo(card, QPoint(0, slot->height())).y();
        // At most 32 points may lie between the slot's bottom edge and the first line of words.
        EXPECT_LE(find(card, "squad-next-training")->mapTo(card, QPoint(0, 0)).y(), slotBottom + 32);
        for (const char* name : {"squad-next-training", "squad-headline"}) {
            auto* label = find<QLabel>(card, name);
            EXPECT_TRUE(label->isVisible()) << name;
            // A wrapped label needs a height that depends on its width. If it needs more than it
            // has, its last line is cut although the label counts as visible.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
            const QRect shown(label->mapTo(card, QPoint(0, 0)), label->size());
            EXPECT_TRUE(card->rect().contains(shown)) << name;
        }
    }
    BCEnvironment::instance().setTypeSize(before);
}

TEST_F(SquadTextsTest, ATileBadgeIsAFilledCapsuleThatLeavesTheTitleInLine) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // Two tiles that differ only in the count, side by side in the same row, so any difference in
    // the title's place comes from the badge.
    auto* plain = new SquadTile("Side Quests", std::nullopt, new QWidget, new QWidget);
    auto* counted = new SquadTile("Side Quests", 3, new QWidget, new QWidget);
    row->addWidget(plain);
    row->addWidget(counted);
    window.resize(520, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    // The title's text is centred in its label: the same box in both tiles is the same line.
    const auto titleBox = [](SquadTile* tile) {
        QWidget* title = find(tile, "squad-tile-title");
        return QRect(title->mapTo(tile, QPoint(0, 0)), title->size());
    };
    EXPECT_EQ(titleBox(counted), titleBox(plain));
    QWidget* badge = find(counted, "squad-tile-badge");
    const QImage shot = badge->grab().toImage();
    // Beside the digit the capsule's own fill shows, not the tile's surface.
    const QColor fill = shot.pixelColor(QPoint(2 * shot.devicePixelRatio(), shot.height() / 2));
    EXPECT_EQ(fill.name(), BCKit::color(badge, BC::Colors::dangerSolid).name());
}

// At the largest text the title wraps onto two lines beside the count: the count stays a
// one-line capsule level with the title, not a pill stretched down both lines.
TEST_F(SquadTextsTest, ATileBadgeKeepsItsOwnHeightBesideAWrappedTitle) {
    const BC::DynamicTypeSize before = BCEnvironment::instance().typeSize();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* counted = new SquadTile("Side Quests", 3, new QWidget, new QWidget);
        row->addWidget(counted);
        // Narrow on purpose: at this width the title has to break, which the assertion on its
        // height confirms before the badge is judged.
        window.resize(230, 420);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        auto* title = find<QLabel>(counted, "squad-tile-title");
        // One and a half line heights separate one line from two. With a spacing of 40 the limit
        // is 60: a single line stays under it, two lines reach 80.
        ASSERT_GT(title->height(), QFontMetrics(title->font()).lineSpacing() * 3 / 2) << "the title wraps";
        QWidget* badge = find(counted, "squad-tile-badge");
        EXPECT_LE(badge->height(), badge->sizeHint().height());
        const QRect box(badge->mapTo(counted, QPoint(0, 0)), badge->size());
        const QRect line(title->mapTo(counted, QPoint(0, 0)), title->size());
        // The badge lies between the title's top and bottom edges, so it doesn't stick out above
        // or below the text it belongs to.
        EXPECT_GE(box.top(), line.top());
        EXPECT_LE(box.bottom(), line.bottom());
    }
    BCEnvironment::instance().setTypeSize(before);
}

// The card sheet at its own width: no sideways scrolling, the training's date whole and each
// row's Use inside the sheet.
// The squad reloads while the pack question is open and rebuilds the screen under it: when
// the question closes, the keyboard is on the new Packs tile, where the person left it.
TEST_F(SquadScreenTest, TheKeyboardGoesBackToThePacksTileRebuiltWhileTheQuestionWasOpen) {
    devbackend::Area* area = backend->area("squad");
    ASSERT_TRUE(area);
    // Sets the balance in all wallets by saving the area, changing the JSON and loading it again.
    // Qt's JSON values are copies, so each wallet has to be written back into the array and the
    // array into the state, or the change would be lost.
    const auto setBalances = [area](qint64 balance) {
        QJsonObject state = area->save().toObject();
        QJsonArray wallets = state.value("wallets").toArray();
        for (qsizetype i = 0; i < wallets.size(); ++i) {
            QJsonObject wallet = wallets.at(i).toObject();
            wallet["tokenBalance"] = balance;
            wallets[i] = wallet;
        }
        state["wallets"] = wallets;
        area->load(state);
    };
    // Done before signing in, so the first load already finds enough tokens for a pack and the
    // tile can open the question.
    setBalances(500);
    signIn(playerEmail());
    SquadView view(*store);
    view.resize(900, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "squad-open-pack").isEmpty(); }, std::chrono::seconds(10)));
    // A QPointer turns null when its object is destroyed. This is how the test later knows that
    // the old tile is gone.
    QPointer<SquadTile> tile = find<SquadTile>(&view, "squad-open-pack");
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Space);
    QPointer<QMessageBox> question;
    // The question is an application-wide modal window and isn't a named child of the view, so it
    // is taken from QApplication. It may also appear a moment after the key press.
    ASSERT_TRUE(waitFor([&] {
        question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return question && question->isVisible();
    }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(question));

    // The new balance reaches the screen only through the refresh, which runs while the question
    // is still open. 480 in the store then proves that the reload took place.
    setBalances(480);
    testsupport::await(view.refresh());
    // The old tile is destroyed and another of the same name exists. Only then does giving the
    // focus back to the remembered widget fail and the new tile have to be found.
    ASSERT_TRUE(waitFor([&] { settle(); return !tile && !findAll(&view, "squad-open-pack").isEmpty(); }));
    ASSERT_EQ(store->squad()->tokenBalance, 480);

    QTest::keyClick(question, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !question; }));
    // The tile is looked up at each poll, as a pointer taken earlier could be outdated.
    // view.focusWidget() names the view's own focus widget, even if the window isn't active.
    EXPECT_TRUE(waitFor([&] { return view.focusWidget() == find<SquadTile>(&view, "squad-open-pack"); }))
        << (view.focusWidget() ? view.focusWidget()->objectName().toStdString() : "no focus");
}

// "Pick a card" for a player not yet Going holds the answer controls, made anew on every
// rebuild: the response sheet a pick opened stays up through a rebuild and, closed, gives the
// keyboard to the rebuilt controls' answer.
TEST_F(SquadScreenTest, TheResponseSheetOfPickACardGivesTheKeyboardBackToTheRebuiltAnswer) {
    // The player has answered nothing yet.
    const QString email = playerEmail();
    auto& world = backend->world();
    // Removes the answers of this one person from the backend's world before signing in, so the
    // first load already shows the training as unanswered.
    world.responses.removeIf([&](const auto& response) {
        const auto* person = world.person(response.userId);
        return person && person->email == email;
    });
    signIn(email);
    SquadView view(*store);
    view.show();
    // The sheet reads the squad from the store, and it is this view that gets it loaded. The sheet
    // is therefore built only after the view is ready.
    ASSERT_TRUE(waitFor([&] { settle(); return view.model().state == SquadView::Model::State::loaded; },
                        std::chrono::seconds(10)));
    ManageCardSheet sheet(*store);
    sheet.now = [] { return kSquadNow; };
    // The clock was set after construction, so the content is built again with the fixed moment
    // before it is shown.
    sheet.rebuild();
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    ASSERT_EQ(ManageCardRules::body(store->squad(), kSquadNow), ManageCardRules::Body::needsGoing);
    // Looked up anew at each call, because every rebuild replaces the controls. A stored pointer
    // would dangle after the first one.
    const auto controls = [&] { return sheet.findChild<ResponseControls*>("response-controls"); };
    for (const ResponseStatus picked : {ResponseStatus::going, ResponseStatus::maybe}) {
        SCOPED_TRACE(ResponseStatuses::rawValue(picked).toStdString());
        // Gives null while no controls exist, which can happen in the middle of a rebuild, so the
        // waits below can poll it.
        const auto answer = [&]() -> QAbstractButton* {
            ResponseControls* now = controls();
            return now ? now->answerButton(picked) : nullptr;
        };
        ASSERT_TRUE(waitFor([&] { settle(); return answer() && answer()->isVisible() && answer()->isEnabled(); }));
        QPointer<ResponseControls> before = controls();
        answer()->setFocus();
        QTest::keyClick(answer(), Qt::Key_Space);
        QPointer<QDialog> response;
        ASSERT_TRUE(waitFor([&] {
            response = qobject_cast<ResponseSheet*>(QApplication::activeModalWidget());
            return response && response->isVisible();
        }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(response));

        // Rebuilds the sheet under the open dialog. The old controls, from which the dialog was
        // opened, are destroyed, while the dialog has to survive them.
        sheet.rebuild();
        ASSERT_TRUE(waitFor([&] { settle(); return !before && controls(); })) << "the controls are made anew";
        ASSERT_TRUE(response) << "the open sheet stays up";
        EXPECT_TRUE(response->isVisible());
        // Rejecting sends no answer, so the second round starts from the same unanswered training.
        // The focus must then be on the new button for the same answer, not just somewhere in the
        // controls.
        response->reject();
        EXPECT_TRUE(waitFor([&] { settle(); return answer() && sheet.focusWidget() == answer(); }))
            << (sheet.focusWidget() ? sheet.focusWidget()->objectName().toStdString() : "no focus");
    }
}

TEST_F(SquadScreenTest, TheSquadKeepsToTheSmallestPaneAtTheLargestTextSize) {
    // The hand's five cells stood side by side at every size: the page asked 625 of 600.
    signIn(playerEmail());
    // A guard instead of a last line, because an ASSERT leaves the test early and the largest size
    // would otherwise stay set for the tests after it.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        SquadView view(*store);
        view.resize(612, 530);
        view.show();
        ASSERT_TRUE(waitFor([&] { settle(); return view.model().state == SquadView::Model::State::loaded; },
                            std::chrono::seconds(10)));
        settle();
        auto* area = view.findChild<ScreenContent*>()->scrollArea();
        // The page's smallest possible width must not exceed what the viewport shows. If it did,
        // part of the page would lie beyond the right edge.
        EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());
        auto* hand = find<QWidget>(&view, "squad-hand");
        // The prefix also matches the label "squad-hand-count", which is no cell and is taken out
        // again. The free slots carry one common name and are added by an exact search.
        QList<QWidget*> cells = findAll(hand, "squad-hand-");
        cells.removeAll(find<QWidget>(hand, "squad-hand-count"));
        cells += testsupport::ui::findAllExact(hand, "squad-free-slot");
        // The demo hand has five places. With fewer cells the larger size might not need a second
        // row and the check on rows would say little.
        ASSERT_GE(cells.size(), 5);
        // Cells in the same row share their y, so the number of different values is the number of
        // rows.
        QSet<int> rows;
        for (QWidget* cell : cells) {
            rows.insert(cell->y());
            // QRect::right() is the last column inside the rectangle, one less than left plus
            // width, hence the - 1 for the hand.
            EXPECT_LE(cell->geometry().right(), hand->width() - 1) << cell->objectName().toStdString();
            // Guards against a row that only fits because its cells were squeezed below their own
            // minimum.
            EXPECT_GE(cell->width(), cell->minimumSizeHint().width()) << cell->objectName().toStdString();
            for (QWidget* other : cells)
                if (other != cell) {
                    EXPECT_FALSE(cell->geometry().intersects(other->geometry())) << cell->objectName().toStdString();
                }
        }
        // One row while the cells fit it; more at the largest size.
        EXPECT_EQ(rows.size() == 1, size == BC::DynamicTypeSize::large);
        auto* count = find<BCTextLabel>(hand, "squad-hand-count");
        EXPECT_LE(count->mapTo(hand, QPoint(count->width(), 0)).x(), hand->width());
        EXPECT_TRUE(testsupport::ui::labelTextFits(count));
    }
}

TEST_F(SquadScreenTest, TabFromOutsideThePageScrollsItsStopIntoView) {
    // Tab from the sidebar into a page scrolled away left the stop it reached out of sight,
    // its focus ring with it.
    signIn(playerEmail());
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // A stop outside the page, to the left of it, from which Tab leads into the page like from a
    // sidebar.
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    row->addWidget(before, 0, Qt::AlignTop);
    auto* view = new SquadView(*store, &window);
    row->addWidget(view, 1);
    window.resize(700, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { settle(); return view->model().state == SquadView::Model::State::loaded; },
                        std::chrono::seconds(10)));
    settle();
    QScrollArea* area = view->findChild<ScreenContent*>()->scrollArea();
    // The window is low enough for the page to need scrolling. Otherwise the stop would be in
    // sight whatever the page did.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    // Scrolled to the very end, so that stops near the top of the page are out of sight when Tab
    // arrives.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    settle();
    QWidget* stop = QApplication::focusWidget();
    // The focus must have landed inside the scrolled page. A stop elsewhere, such as the first
    // button again, would be visible without proving anything.
    ASSERT_TRUE(stop && area->widget()->isAncestorOf(stop)) << (stop ? stop->objectName().toStdString() : "none");
    // In the viewport's coordinates a stop that is scrolled away has a position outside the
    // viewport's rectangle. The whole stop has to be inside, not just its edge.
    const QRect shown(stop->mapTo(area->viewport(), QPoint()), stop->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << stop->objectName().toStdString();
}

TEST_F(SquadScreenTest, ThePickACardSheetFitsItsWidth) {
    // Every hand also holds the cards with the longest effects.
    devbackend::Area* area = backend->area("squad");
    ASSERT_TRUE(area);
    QJsonObject state = area->save().toObject();
    QJsonArray wallets = state.value("wallets").toArray();
    for (qsizetype i = 0; i < wallets.size(); ++i) {
        QJsonObject wallet = wallets.at(i).toObject();
        QJsonArray cards = wallet.value("cards").toArray();
        // The added cards are made from the wallet's first one, so a wallet without cards has
        // nothing to copy and is left as it is.
        if (cards.isEmpty())
            continue;
        for (const char* type : {"ACE_SERVE", "LIBERO_LIFELINE"}) {
            // A copy brings along the fields that aren't set here. Only id, type and status
            // change, with ids such as "long-ACE_SERVE" that differ from each other within the
            // wallet.
            QJsonObject card = cards.first().toObject();
            card["id"] = QString("long-") + type;
            card["type"] = type;
            card["status"] = "INVENTORY";
            cards.append(card);
        }
        wallet["cards"] = cards;
        wallets[i] = wallet;
    }
    state["wallets"] = wallets;
    area->load(state);
    signIn(playerEmail());
    SquadView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.model().state == SquadView::Model::State::loaded; },
                        std::chrono::seconds(10)));
    // Without a Yes the sheet would show the answer controls instead of the cards, or block most
    // of them. The demo player may have answered already, hence the condition.
    if (!findAll(&view, "squad-going").isEmpty()) {
        find<BCButton>(&view, "squad-going")->click();
        ASSERT_TRUE(waitFor([&] { settle(); return !view.goingPending() && findAll(&view, "squad-going").isEmpty(); },
                            std::chrono::seconds(10)));
    }
    ASSERT_TRUE(store->squad() && store->squad()->nextTraining && !store->squad()->cards.isEmpty());
    ManageCardSheet sheet(*store);
    sheet.now = [] { return kSquadNow; };
    sheet.rebuild();
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // True once a visible label reads "Use". It tells that the card rows are built, which the
    // measurements below rely on.
    const auto usable = [&] {
        for (BCTextLabel* label : sheet.findChildren<BCTextLabel*>())
            if (label->text() == u"Use" && label->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { settle(); return usable(); }));
    auto* scroll = sheet.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    const QRect inside(QPoint(0, 0), scroll->viewport()->size());
    int uses = 0;
    for (BCTextLabel* label : scroll->widget()->findChildren<BCTextLabel*>()) {
        // Measured against the viewport, so nesting and scrolling are taken into account. Only the
        // right edge is compared, since rows further down may rightly lie below the visible part.
        const QRect box(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
        EXPECT_LE(box.right(), inside.right()) << label->text().toStdString();
        // A label reaching below its parent would have its text cut, even if the row as a whole
        // looks complete.
        EXPECT_LE(label->geometry().bottom(), label->parentWidget()->rect().bottom()) << label->text().toStdString();
        if (label->text() == u"Use")
            ++uses;
        // The date's label is recognised by its text, formatted the same way from the store's
        // training. It must be at least as wide as its text asks for.
        if (label->text() == shortWeekdayDayMonthShortTimeText(store->squad()->nextTraining->date, QLocale())) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << "the date is whole";
        }
    }
    // Confirms that the loop really met cards that can be used, as an empty list would pass the
    // checks inside it.
    EXPECT_GT(uses, 0);
}

// The revealed card: its medal stands on the card's face (no white square behind it), and
// the card's rounded corners show what lies under it (no black corners).
TEST_F(SquadTextsTest, TheRevealedCardShowsItsMedalOnItsFaceAndRoundCorners) {
    SideQuests::Pack pack;
    pack.quest = SideQuests::Quest::scout;
    pack.medal = SideQuests::Medal::gold;
    pack.teamPoints = 50;
    QWidget host;
    host.setProperty("bc.colorScheme", QStringLiteral("dark"));
    auto* art = new SideQuestCardArt(pack, QStringLiteral("2026/27"));
    // The host's 280 × 392 matches the proportion given here: 280 × 1.4 = 392.
    auto* turned = new TurnedArt(art, 1.4, &host);
    turned->setGeometry(0, 0, 280, 392);
    host.resize(280, 392);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    settle();
    // The card's picture itself is examined, not a grab of the host, whose background would fill
    // the corners and hide whether they are transparent.
    const QImage card = SquadPictures::picture(art).toImage();
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(qAlpha(card.pixel(1, 1)), 0) << "a corner outside the rounded card";
    // Down a column beside the medal, within the square it would stand on, no long run of
    // near-white pixels.
    const int x = int(0.3 * card.width());
    int run = 0, longest = 0;
    for (int y = 0; y < card.height(); ++y) {
        const QColor c = card.pixelColor(x, y);
        // Counts opaque, nearly white pixels in a row and starts again at 0 with the first other
        // one. Light lettering or a highlight gives only short runs.
        run = (c.alpha() > 200 && c.red() > 235 && c.green() > 235 && c.blue() > 235) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // The limit is 30 percent of the width: in a picture 280 pixels wide, 84 near-white pixels on
    // end would already count as a square.
    EXPECT_LT(longest, int(0.3 * card.width())) << "a white square behind the medal";
}
