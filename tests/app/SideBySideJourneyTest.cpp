// Two people side by side on one development backend, each with the application's own
// screens over a store of their own: what one does reaches the other's screens without a
// restart. The coach moves a training to another time and hall, and the calendar's pane, the
// event page and its plan show the new time and place for the coach and for the player; a
// new address named on a roster place signs in, confirms the place and lands in the team as
// that player.
#include "support/devbackend/DevBackendViewTest.h"

#include "account/MemberTakeoverView.h"
#include "account/PlayerConfirmationCard.h"
#include "app/ui/ScreenSeams.h"
#include "base/DateFieldFormat.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopEventSummary.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/FeaturedEventView.h"
#include "events/ui/PointAwardSheet.h"
#include "events/ui/PointAwardsView.h"
#include "matches/ui/MatchPlanView.h"
#include "playercards/ui/MyCardLens.h"
#include "reports/desktop/DesktopRanksView.h"
#include "squad/ui/DutyRewardSheet.h"
#include "squad/ui/DutyRewardsView.h"
#include "design/BCTextField.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kSideBySideNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kSideBySideWait = std::chrono::seconds(15);

// Every text the widget shows, in its labels, one after another.
QString sideBySideShownTexts(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("(not shown)");
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget))
            texts << label->text();
    return texts.join(QStringLiteral(" | "));
}

QString sideBySideLabel(const QWidget* in, const char* name) {
    const auto* label = in->findChild<QLabel*>(QString::fromLatin1(name));
    return label && label->isVisibleTo(in) ? label->text() : QStringLiteral("(not shown)");
}

class SideBySideJourney : public devbackendtest::DevBackendViewTest {
protected:
    SideBySideJourney() : DevBackendViewTest(kSideBySideNow) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        installScreenSeams(); // the event page's plan comes from the planner
    }

    static void showCalendar(DesktopCalendarView& calendar, AppStore& of) {
        calendar.resize(1200, 900);
        calendar.show();
        ASSERT_TRUE(waitFor([&] { settle(); return of.eventsLoaded(); }, kSideBySideWait));
        calendar.setFilter(QStringLiteral("TRAINING"));
        settle();
    }
};

TEST_F(SideBySideJourney, AMovedTrainingShowsItsNewTimeAndHallOnEveryViewOfBothPeople) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto player = signInPerson(QStringLiteral("ana@brindlecot.test"));
    ASSERT_EQ(player->store->phase(), AppStore::Phase::ready);

    DesktopCalendarView coachCalendar(*store);
    ASSERT_NO_FATAL_FAILURE(showCalendar(coachCalendar, *store));
    DesktopCalendarView playerCalendar(*player->store);
    ASSERT_NO_FATAL_FAILURE(showCalendar(playerCalendar, *player->store));
    const Event training = coachCalendar.rows().constFirst();
    ASSERT_EQ(training.teamId, player->store->activeTeam()->id);
    playerCalendar.select(training.id);
    coachCalendar.select(training.id);
    settle();
    ASSERT_TRUE(coachCalendar.summary() && playerCalendar.summary());

    // The coach's event page, with its plan under the training.
    EventDetailView page(*store, training.id);
    page.resize(1200, 1000);
    page.show();
    ASSERT_TRUE(waitFor([&] { settle(); return sideBySideLabel(&page, "macRunSheetMeta") != "(not shown)"; },
                        kSideBySideWait));
    EXPECT_NE(sideBySideLabel(&page, "macRunSheetMeta").indexOf(shortTimeText(training.date)), -1);

    // The coach moves it four hours on, to another hall, in the event's editor.
    const QDateTime moved = training.date.addSecs(4 * 3600);
    const QString hall = QStringLiteral("Hall Eight");
    page.openEditor();
    ASSERT_TRUE(waitFor([&] { return page.editor() != nullptr; }));
    EventEditorView* editor = page.editor();
    find<QDateTimeEdit>(editor, "event-date")->setDateTime(moved);
    auto* place = find<QLineEdit>(editor, "event-location");
    place->selectAll();
    QTest::keyClicks(place, hall);
    ASSERT_TRUE(waitFor([&] { settle(); return editor->confirmButton()->isEnabled(); }));
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !page.editor(); }, kSideBySideWait));

    // The player's calendar loads again, as it does when it comes back on screen.
    await(player->store->loadEvents());

    const QString when = weekdayDayMonthShortTimeText(moved);
    struct Pane {
        const char* who;
        DesktopCalendarView* calendar;
    };
    for (const Pane& pane : {Pane{"coach", &coachCalendar}, Pane{"player", &playerCalendar}}) {
        SCOPED_TRACE(pane.who);
        ASSERT_TRUE(waitFor(
            [&] {
                settle();
                const DesktopEventSummary* shown = pane.calendar->summary();
                return shown && sideBySideLabel(shown, "macEventSummary-date") == when;
            },
            kSideBySideWait))
            << sideBySideLabel(pane.calendar->summary(), "macEventSummary-date").toStdString();
        EXPECT_EQ(pane.calendar->summary()->event().id, training.id);
        EXPECT_EQ(sideBySideLabel(pane.calendar->summary(), "macEventSummary-location"), hall);
    }

    // The coach's page: its top and its plan's header tell the same time and hall.
    const QString newTime = shortTimeText(moved);
    ASSERT_TRUE(waitFor([&] { settle(); return sideBySideLabel(&page, "macRunSheetMeta").contains(hall); },
                        kSideBySideWait))
        << sideBySideLabel(&page, "macRunSheetMeta").toStdString();
    const QString meta = sideBySideLabel(&page, "macRunSheetMeta");
    EXPECT_TRUE(meta.contains(newTime)) << meta.toStdString();
    EXPECT_FALSE(meta.contains(shortTimeText(training.date))) << meta.toStdString();
    EXPECT_FALSE(meta.contains(newTime + QStringLiteral("\u2013") + newTime)) << meta.toStdString();
    EXPECT_EQ(sideBySideLabel(&page, "event-card-when"), completeDateShortTimeText(moved));
    EXPECT_EQ(sideBySideLabel(&page, "event-card-place"), hall);

    // The player's own page of the training, opened from the pane, says the same.
    EventDetailView playerPage(*player->store, training.id);
    playerPage.resize(1200, 1000);
    playerPage.show();
    ASSERT_TRUE(waitFor([&] { settle(); return sideBySideLabel(&playerPage, "event-card-when") == completeDateShortTimeText(moved); },
                        kSideBySideWait))
        << sideBySideLabel(&playerPage, "event-card-when").toStdString();
    EXPECT_EQ(sideBySideLabel(&playerPage, "event-card-place"), hall);
}

// The coach moves a match to another hall on its event page; the player, whose window shows
// the calendar, the match's page and its plan, presses F5 with the focus in none of them, and
// all of them tell the new hall.
TEST_F(SideBySideJourney, AMatchsNewHallReachesThePlayersWholeWindowOnOneRefresh) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto player = signInPerson(QStringLiteral("ana@brindlecot.test"));
    ASSERT_EQ(player->store->phase(), AppStore::Phase::ready);

    // The next match, its plan shared with the team.
    DesktopCalendarView coachCalendar(*store);
    coachCalendar.resize(1200, 900);
    coachCalendar.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->eventsLoaded(); }, kSideBySideWait));
    coachCalendar.setFilter(QStringLiteral("GAME"));
    settle();
    ASSERT_FALSE(coachCalendar.rows().isEmpty());
    const Event match = coachCalendar.rows().constFirst();
    ASSERT_TRUE(match.location);
    await(store->loadMatchPlan(match.id));
    ASSERT_TRUE(store->matchPlans().value(match.id).plan) << "the next match has its plan";
    if (!store->matchPlans().value(match.id).plan->sharedAt)
        await(store->shareMatchPlan(match.id));
    coachCalendar.hide();

    // The player's window.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->setObjectName(QStringLiteral("elsewhere"));
    layout->addWidget(elsewhere);
    auto* calendar = new DesktopCalendarView(*player->store, &window);
    layout->addWidget(calendar, 2);
    auto* page = new EventDetailView(*player->store, match.id, &window);
    layout->addWidget(page, 2);
    auto* plan = new MatchPlanView(*player->store, match.id, &window);
    layout->addWidget(plan, 2);
    window.resize(1600, 900);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { settle(); return player->store->eventsLoaded(); }, kSideBySideWait));
    calendar->setFilter(QStringLiteral("GAME"));
    calendar->select(match.id);
    const auto planHeader = [&]() -> QStringList {
        auto* header = plan->findChild<MatchPlanHeaderCard*>();
        return header && header->isVisibleTo(plan) ? header->lines() : QStringList();
    };
    ASSERT_TRUE(waitFor([&] {
        settle();
        return calendar->summary() && sideBySideShownTexts(page).contains(*match.location) &&
               !planHeader().isEmpty();
    }, kSideBySideWait)) << (calendar->summary() ? "pane" : "no pane") << "; page: "
                         << sideBySideShownTexts(page).toStdString();

    // The coach gives it another hall in the match's editor.
    const QString hall = QStringLiteral("North Hall, court 2");
    EventDetailView coachPage(*store, match.id);
    coachPage.resize(1200, 1000);
    coachPage.show();
    ASSERT_TRUE(waitFor([&] { settle(); return sideBySideShownTexts(&coachPage).contains(*match.location); },
                        kSideBySideWait));
    coachPage.openEditor();
    ASSERT_TRUE(waitFor([&] { return coachPage.editor() != nullptr; }));
    EventEditorView* editor = coachPage.editor();
    auto* place = find<QLineEdit>(editor, "event-location");
    place->setFocus();
    place->selectAll();
    QTest::keyClicks(place, hall);
    ASSERT_TRUE(waitFor([&] { settle(); return editor->confirmButton()->isEnabled(); }));
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !coachPage.editor(); }, kSideBySideWait));
    ASSERT_EQ(backend->world().event(match.id)->location, hall);
    coachPage.hide();

    // Nothing told the player yet; one F5 from the field beside the screens tells everything.
    settle();
    ASSERT_TRUE(sideBySideShownTexts(page).contains(*match.location));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] {
        settle();
        const QList<Event> rows = calendar->rows();
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const Event& e) { return e.id == match.id; });
        return row != rows.cend() && row->location == hall && calendar->summary() &&
               sideBySideLabel(calendar->summary(), "macEventSummary-location") == hall &&
               sideBySideShownTexts(page).contains(hall) &&
               !sideBySideShownTexts(page).contains(*match.location) && planHeader().contains(hall);
    }, kSideBySideWait)) << "pane: " << sideBySideLabel(calendar->summary(), "macEventSummary-location").toStdString()
                         << "; page: " << sideBySideShownTexts(page).toStdString()
                         << "; plan: " << planHeader().join(" | ").toStdString();
}

// The coach awards a player 2 Team Points at a training once it has begun and corrects them to 7, then
// rewards her duty with 5: her Ranks, seen by her, count the 12 more, and her card shows the
// duty's reward.
TEST_F(SideBySideJourney, ACoachsAwardCorrectionAndDutyRewardReachThePlayersRanksAndCard) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));

    // The duty board: the first open duty, and whose it is.
    DutyRewardsView board(*store);
    board.resize(900, 900);
    board.show();
    ASSERT_TRUE(waitFor([&] { settle(); return !testsupport::ui::findAll(&board, "duty-reward-").isEmpty(); },
                        kSideBySideWait));
    auto* give = qobject_cast<BCButton*>(testsupport::ui::findAll(&board, "duty-reward-").first());
    ASSERT_TRUE(give);
    const QString dutyID = give->objectName().mid(QString("duty-reward-").size());
    QString playerID;
    std::optional<DutyRewards::Duty> rewarded;
    for (const DutyRewards::Duty& duty : board.rewards()->duties())
        if (duty.id == dutyID) {
            playerID = duty.member.id;
            rewarded = duty;
        }
    ASSERT_FALSE(playerID.isEmpty());
    const devbackend::DemoPerson* person = backend->world().person(playerID);
    ASSERT_TRUE(person && person->email);

    // Her Ranks before, as she sees them.
    const auto player = signInPerson(*person->email);
    ASSERT_EQ(player->store->phase(), AppStore::Phase::ready);
    DesktopRanksView ranks(*player->store);
    ranks.resize(1200, 800);
    ranks.show();
    const auto shownPoints = [&]() -> QString {
        QTableWidget* table = ranks.table();
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 2) && table->item(r, 2)->data(Qt::UserRole + 1).toString() == playerID)
                return table->item(r, 2)->text();
        return QString();
    };
    ASSERT_TRUE(waitFor([&] { settle(); return !shownPoints().isEmpty(); }, kSideBySideWait));
    const qint64 before = QLocale().toLongLong(shownPoints());
    ranks.hide();

    // 2 at the next training where she is going, once it has begun, corrected to 7.
    QString training;
    for (const Event& event : backend->world().events)
        if (training.isEmpty() && event.teamId == store->activeTeam()->id && event.type == u"TRAINING" &&
            event.date > backend->now())
            if (const auto* answer = backend->world().response(event.id, playerID);
                answer && answer->status == ResponseStatus::going)
                training = event.id;
    ASSERT_FALSE(training.isEmpty());
    // Team Points are for what happened: the training began half an hour ago.
    for (Event& event : backend->world().events)
        if (event.id == training)
            event.date = backend->now().addSecs(-1800);
    await(store->loadEventDetail(training));
    PointAwardsView awards(*store, training);
    awards.resize(700, 900);
    awards.show();
    ASSERT_TRUE(waitFor([&] { settle(); return awards.model().content == PointAwardsView::Content::list; },
                        kSideBySideWait));
    std::optional<TrainingPlayer> her;
    for (const TrainingPlayer& candidate : store->trainingPlayers().value(training))
        if (candidate.id == playerID)
            her = candidate;
    ASSERT_TRUE(her);
    const auto award = [&](qint64 points, const QString& reason) {
        auto* sheet = new PointAwardSheet(*store, training, *her, &awards);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        settle();
        if (!reason.isEmpty())
            find<BCTextField>(sheet, "correction-reason")->setText(reason);
        // The presets go to 4; more is typed.
        PointAwardEntry entry = sheet->entry();
        entry.custom = points > 4;
        entry.points = std::min<qint64>(points, 4);
        sheet->setEntry(entry);
        settle();
        if (points > 4) {
            auto* typed = find<BCTextField>(sheet, "custom-team-points")->findChild<QLineEdit*>();
            ASSERT_TRUE(typed);
            typed->setFocus();
            typed->selectAll();
            QTest::keyClicks(typed, QString::number(points));
            settle();
        }
        ASSERT_TRUE(sheet->saveButton()->isEnabled());
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] {
            settle();
            const auto saved = PointAwardSheet::savedAward(*store, training, playerID);
            return saved && saved->finalPoints == points;
        }, kSideBySideWait));
        sheet->close();
    };
    ASSERT_NO_FATAL_FAILURE(award(2, QString()));
    ASSERT_NO_FATAL_FAILURE(award(7, QStringLiteral("Led the whole drill")));

    // +5 for her duty.
    QTest::mouseClick(give, Qt::LeftButton);
    DutyRewardSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<DutyRewardSheet*>(top); shown && shown->isVisible())
                sheet = shown;
        return sheet != nullptr;
    }));
    ASSERT_EQ(sheet->giveButton()->title(), "Give +5 Team Points");
    QTest::mouseClick(sheet->giveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return testsupport::ui::findAll(&board, "duty-reward-" + dutyID).isEmpty(); },
                        kSideBySideWait));

    // She refreshes her Ranks (F5 in their window): 12 more, and the same on her peek.
    ranks.show();
    ranks.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ranks));
    QTest::keyClick(&ranks, Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { settle(); return shownPoints() == QLocale().toString(before + 12); }, kSideBySideWait))
        << shownPoints().toStdString() << " after " << before;
    ASSERT_TRUE(waitFor([&] {
        settle();
        return ranks.peek() && ranks.peek()->insights() && ranks.peek()->insights()->player.id == playerID &&
               ranks.peek()->insights()->player.totalPoints == before + 12;
    }, kSideBySideWait));

    // Her card's rewards show the duty's.
    MyCardLens card(*player->store, 0);
    card.resize(900, 1200);
    card.show();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !testsupport::ui::findAll(&card, "duty-reward-received-").isEmpty();
    }, kSideBySideWait));
    const QString given = PlayerCards::RewardAmount{PlayerCards::RewardKind::teamPoints, 5}.label();
    QStringList received;
    bool shown = false;
    for (QWidget* row : testsupport::ui::findAll(&card, "duty-reward-received-")) {
        received << row->accessibleName();
        shown = shown || (row->accessibleName().startsWith(rewarded->title + QStringLiteral(", ") + rewarded->context) &&
                          row->accessibleName().endsWith(given));
    }
    EXPECT_TRUE(shown) << received.join("\n").toStdString();
}

TEST_F(SideBySideJourney, ANewAddressNamedOnAPlaceSignsInAndLandsInTheTeamAsThatPlayer) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadRoster());
    const QString address = QStringLiteral("rae.quinn@example.test");
    const TeamMember place = await(store->addPlayer(QStringLiteral("Rae Quinn"), QStringLiteral("SETTER"), "21", address));
    ASSERT_TRUE(place.user.isUnclaimed);

    // Signed in with that address, the new account is asked whether the place is its own, not
    // sent to make a team of its own.
    const auto rae = signInPerson(address);
    ASSERT_EQ(rae->store->phase(), AppStore::Phase::confirmingMember);
    MemberTakeoverView takeover(*rae->store);
    takeover.resize(700, 700);
    takeover.show();
    ASSERT_TRUE(waitFor([&] { settle(); return sideBySideShownTexts(&takeover).contains("Rae Quinn"); }, kSideBySideWait))
        << sideBySideShownTexts(&takeover).toStdString();
    EXPECT_TRUE(sideBySideShownTexts(&takeover).contains(store->activeTeam()->name));

    // "Not me" leaves the place free; the next sign-in is asked again and confirms.
    QTest::mouseClick(takeover.notMeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return rae->store->phase() == AppStore::Phase::signedOut; }, kSideBySideWait));
    await(store->loadRoster());
    const auto placeNow = [&] {
        for (const TeamMember& m : store->teamMembers())
            if (m.id == place.id)
                return std::optional<TeamMember>(m);
        return std::optional<TeamMember>();
    };
    ASSERT_TRUE(placeNow());
    EXPECT_TRUE(placeNow()->user.isUnclaimed);

    const auto again = signInPerson(address);
    ASSERT_EQ(again->store->phase(), AppStore::Phase::confirmingMember);
    MemberTakeoverView confirm(*again->store);
    confirm.resize(700, 700);
    confirm.show();
    ASSERT_TRUE(waitFor([&] { settle(); return confirm.card() && confirm.card()->confirmButton()->isVisible(); },
                        kSideBySideWait));
    QTest::mouseClick(confirm.card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return again->store->phase() == AppStore::Phase::ready; }, kSideBySideWait))
        << again->store->takeoverError().value_or("").toStdString();
    ASSERT_TRUE(again->store->activeTeam());
    EXPECT_EQ(again->store->activeTeam()->id, store->activeTeam()->id);
    EXPECT_EQ(again->store->bootstrap()->user.name, QString("Rae Quinn"));

    // The coach's roster holds Rae as the new account's player, with her number.
    await(store->loadRoster());
    ASSERT_TRUE(placeNow());
    EXPECT_FALSE(placeNow()->user.isUnclaimed);
    EXPECT_EQ(placeNow()->userId, again->store->bootstrap()->user.id);
    EXPECT_EQ(placeNow()->jerseyNumber, 21);
}

} // namespace

namespace {

// Saving an event gives the keyboard back to the control that opened its editor, not to the
// window's first control (the team switcher in the application's window).
TEST_F(SideBySideJourney, AfterSavingAnEventTheKeyboardIsBackOnItsActions) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QString training;
    for (const Event& event : backend->world().events)
        if (training.isEmpty() && event.teamId == store->activeTeam()->id && event.type == u"TRAINING" &&
            event.date > backend->now())
            training = event.id;
    ASSERT_FALSE(training.isEmpty());
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new QLineEdit(&window); // where a lost focus would land first
    first->setObjectName(QStringLiteral("first"));
    layout->addWidget(first);
    auto* page = new EventDetailView(*store, training, &window);
    layout->addWidget(page, 1);
    window.resize(1300, 900);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* actions = find<QWidget>(page, "event-actions");
    ASSERT_TRUE(waitFor([&] { settle(); return actions->isVisible() && actions->isEnabled(); }, kSideBySideWait));
    actions->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), actions);
    page->openEditor();
    ASSERT_TRUE(waitFor([&] { return page->editor() != nullptr; }));
    EventEditorView* editor = page->editor();
    auto* place = find<QLineEdit>(editor, "event-location");
    place->setFocus();
    place->selectAll();
    QTest::keyClicks(place, QStringLiteral("Hall Nine"));
    ASSERT_TRUE(waitFor([&] { settle(); return editor->confirmButton()->isEnabled(); }));
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !page->editor() && !store->saving().contains(training); },
                        kSideBySideWait));
    ASSERT_TRUE(waitFor([&] { settle(); return QApplication::focusWidget() == actions; }, std::chrono::seconds(3)))
        << "the keyboard is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

} // namespace
