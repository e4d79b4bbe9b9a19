// A coach prepares the next match and follows the league in the main window, against the
// loopback development backend: writes "General" and saves it with Ctrl+S, adds a card
// inline and reads its players' evidence, opens a played match's scouts, and steps a
// matchday and picks a team in the league's results grid.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/leagues/ui/DesktopLeagueGrid.h"
#include "club/leagues/ui/DesktopLeagueView.h"
#include "design/BCButton.h"
#include "design/views/RichNoteEditor.h"
#include "matches/ui/DesktopMatchPlanSectionEditor.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "matches/ui/DesktopScoutEvidence.h"
#include "matches/ui/DesktopScoutingView.h"
#include "matches/ui/MatchPlanCardSheet.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class MatchScreensJourney : public devbackendtest::DevBackendViewTest {
protected:
    MatchScreensJourney() : DevBackendViewTest(QDateTime(QDate(2026, 11, 12), QTime(10, 0), Qt::UTC)) {}
};

} // namespace

TEST_F(MatchScreensJourney, ACoachPreparesTheNextMatchAndFollowsTheLeague) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));

    // The next match's plan editor.
    auto plans = std::make_unique<DesktopMatchPlansView>(*store);
    plans->resize(1400, 900);
    plans->show();
    ASSERT_TRUE(waitFor([&] { settle(); return plans->editor() && plans->editor()->model().state == DesktopMatchPlanView::State::loaded; },
                        std::chrono::seconds(10)));
    DesktopMatchPlanView* editor = plans->editor();
    const QString match = editor->eventID();

    // 2. "General", written and saved with Ctrl+S.
    editor->chooseItem(MatchPlan::SectionKey::general);
    ASSERT_TRUE(waitFor([&] { settle(); return editor->sectionEditor() != nullptr; }));
    editor->sectionEditor()->setText("Serve deep to their libero's zone.");
    {
        QWidget* typing = editor->sectionEditor()->editor()->textView() ? static_cast<QWidget*>(editor->sectionEditor()->editor()->textView())
                                                       : static_cast<QWidget*>(editor->sectionEditor()->editor());
        typing->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(typing->window()));
        typing->setFocus();
        QTest::keyClick(typing, Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto plan = store->matchPlans().value(match).plan;
        return plan && plan->section(MatchPlan::SectionKey::general)->text == "Serve deep to their libero's zone.";
    }, std::chrono::seconds(10)));

    // 3. A card added inline: the list and outline step aside; the new card is selected and
    // the inspector puts its player first.
    const qsizetype cards = store->matchPlans().value(match).plan->cards.size();
    // The outline drawn while the save ran holds a disabled "Add card"; the one drawn after
    // it is enabled.
    ASSERT_TRUE(waitFor([&] {
        settle();
        const QList<QWidget*> add = findAll(editor, "addMatchPlanCard");
        return add.size() == 1 && add.first()->isEnabled();
    }, std::chrono::seconds(10)));
    find<BCButton>(editor, "addMatchPlanCard")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return editor->cardEditor() != nullptr; }, std::chrono::seconds(10)));
    EXPECT_TRUE(plans->cardDraftOpen()) << "the match list hides";
    editor->cardEditor()->setPlayersText("#4 Kowalski");
    editor->cardEditor()->save();
    ASSERT_TRUE(waitFor([&] { settle(); return !editor->cardEditor(); }, std::chrono::seconds(10)));
    const MatchPlan plan = *store->matchPlans().value(match).plan;
    ASSERT_EQ(plan.cards.size(), cards + 1);
    EXPECT_EQ(editor->item(), DesktopMatchPlanView::Item(plan.cards.last().id));
    ASSERT_TRUE(editor->inspector());
    EXPECT_EQ(editor->inspector()->focus(), (QList<qint64>{4}));
    plans.reset();

    // 4. "Scouting": a played match's scouts.
    QStringList opened;
    auto scouting = std::make_unique<DesktopScoutingView>(*store, [&](AppStore&, const QString& id) -> QWidget* {
        opened << id;
        return new QWidget;
    });
    scouting->resize(1200, 800);
    scouting->show();
    ASSERT_TRUE(waitFor([&] { settle(); return scouting->selection().has_value(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(opened.isEmpty());
    scouting.reset();

    // 5. "League": a matchday back, and a team picked in the grid's table.
    auto league = std::make_unique<DesktopLeagueView>(*store);
    league->resize(1400, 1400);
    league->show();
    ASSERT_TRUE(waitFor([&] { settle(); return league->grid() != nullptr; }, std::chrono::seconds(10)));
    const auto current = store->league()->currentMatchday();
    ASSERT_TRUE(current);
    find<QAbstractButton>(league.get(), "league-desktop-previous")->click();
    settle();
    EXPECT_EQ(league->matchday(), *current - 1);
    EXPECT_EQ(league->highlightPicker()->currentText(), QString("Matchday %1").arg(*current - 1));
    league->table()->selectRow(1);
    settle();
    ASSERT_TRUE(league->selection());
    EXPECT_EQ(*league->selection(), store->league()->table.at(1).team.uuid);
    EXPECT_TRUE(DesktopResultsGrid::headers(*store->league(), league->selection()).at(1).selected);
    EXPECT_EQ(findAll(league.get(), "league-desktop-selected").size(), 1);
}
