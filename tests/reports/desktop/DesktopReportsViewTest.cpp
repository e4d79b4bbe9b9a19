// The reports workspace's selection rules and the counted-scout sheet's refusals, against the
// development backend: a kind keeps the match and set, a standard kind after a saved report
// starts over, the saved report already shown stays, Escape sends nothing and "Leave Out"
// takes the match out of the reports.
#include "support/devbackend/DevBackendViewTest.h"

#include "reports/desktop/DesktopReportDetail.h"
#include "reports/desktop/DesktopRanksView.h"
#include "design/BCButton.h"
#include "design/BCAvatar.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/views/AvatarView.h"
#include "records/Positions.h"
#include "reports/desktop/DesktopPlayerPeek.h"
#include "reports/desktop/DesktopReportsView.h"
#include "reports/desktop/ReportGrid.h"
#include "reports/ui/CountedMatchScoutSheet.h"
#include "scouting/library/MyReportsStore.h"
#include "support/Await.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QScopeGuard>
#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using namespace Report;

namespace {

class DesktopReportsViewTest : public devbackendtest::DevBackendViewTest {
protected:
    DesktopReportsViewTest() : DevBackendViewTest(QDateTime(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC)) {}

    static bool loaded(const std::shared_ptr<ReportStore>& reports) {
        settle();
        return reports && !reports->loading() && reports->frame().has_value();
    }
    void open(DesktopReportsView& view) {
        view.resize(1300, 850);
        view.show();
        ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.mine() && view.mine()->loaded(); },
                            std::chrono::seconds(10)));
    }
    void choose(DesktopReportsView& view, const QString& row) {
        QTest::mouseClick(find<QToolButton>(&view, row), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return loaded(view.reports()); }, std::chrono::seconds(10)));
    }
};

TEST_F(DesktopReportsViewTest, AKindKeepsTheMatchAndSetAndASavedReportIsLeftByStartingOver) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopReportsView view(*store);
    open(view);
    const auto first = view.reports();
    EXPECT_TRUE(find<QToolButton>(&view, "report-box-score")->isChecked());

    // A match and set, then Attack: the same store keeps both.
    const Match match = view.reports()->frame()->countedMatches().last();
    view.reports()->setScope(ReportStore::Scope::match(match.eventId));
    view.reports()->setSetNumber(1);
    view.detail()->retry();
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->frame()->scope == Scope::match; },
                        std::chrono::seconds(10)));
    choose(view, "report-attack");
    EXPECT_EQ(view.reports(), first);
    EXPECT_EQ(view.reports()->kind(), Kind::attack);
    EXPECT_EQ(view.reports()->scope(), ReportStore::Scope::match(match.eventId));
    EXPECT_EQ(view.reports()->setNumber(), 1);

    // Choosing the chosen row again changes nothing.
    choose(view, "report-attack");
    EXPECT_EQ(view.reports(), first);

    // A saved report: a store of its own; again does nothing; a standard kind starts over.
    const QList<MyReport> own = view.mine()->mine();
    ASSERT_FALSE(own.isEmpty());
    const MyReport saved = own.first();
    choose(view, "myReport-" + saved.name);
    const auto savedStore = view.reports();
    EXPECT_NE(savedStore, first);
    EXPECT_EQ(savedStore->savedID(), saved.id);
    EXPECT_EQ(savedStore->sentence(), saved.sentence);
    EXPECT_EQ(savedStore->scope().eventID, saved.eventId);
    view.select(DesktopReportSelection::mine(saved.id));
    EXPECT_EQ(view.reports(), savedStore);
    choose(view, "report-reception");
    EXPECT_NE(view.reports(), savedStore);
    EXPECT_FALSE(view.reports()->savedID());
    EXPECT_EQ(view.reports()->scope(), ReportStore::Scope::season());
    EXPECT_FALSE(view.reports()->setNumber());
    EXPECT_TRUE(find<QToolButton>(&view, "report-reception")->isChecked());

    // A shared id that is also one of the own reports opens the own one.
    view.select(DesktopReportSelection::fromCoach(saved.id));
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->savedID() == saved.id; },
                        std::chrono::seconds(10)));
    EXPECT_FALSE(view.coachReport());
}

TEST_F(DesktopReportsViewTest, EscapeSendsNothingAndLeaveOutTakesTheMatchOut) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopReportsView view(*store);
    open(view);
    const auto waiting = view.reports()->frame()->matchesNeedingChoice();
    ASSERT_EQ(waiting.size(), 1);
    const Match match = waiting.first();

    view.detail()->choose(match);
    auto* sheet = qobject_cast<CountedMatchScoutSheet*>(view.detail()->countedScoutSheet());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->selection().has_value(); }, std::chrono::seconds(10)));
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(view.detail()->countedScoutSheet());
    EXPECT_FALSE(view.detail()->choosing());
    const auto still = testsupport::await(view.reports()->countedScout(match.eventId));
    EXPECT_FALSE(still.chosen) << "closing the sheet sends nothing";

    view.detail()->choose(match);
    sheet = qobject_cast<CountedMatchScoutSheet*>(view.detail()->countedScoutSheet());
    ASSERT_TRUE(sheet);
    QTest::mouseClick(find<QAbstractButton>(sheet, "countedScoutLeaveOut"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !view.detail()->countedScoutSheet() && loaded(view.reports()) &&
               view.reports()->frame()->matchesNeedingChoice().isEmpty();
    }, std::chrono::seconds(10)));
    const auto out = testsupport::await(view.reports()->countedScout(match.eventId));
    EXPECT_TRUE(out.chosen);
    EXPECT_FALSE(out.counted);
    const auto frame = view.reports()->frame();
    for (const Match& listed : frame->matches)
        EXPECT_NE(listed.eventId, match.eventId) << "a match left out leaves the report";
}

TEST_F(DesktopReportsViewTest, ThePeeksFiguresKeepTheirWordsApartAtTheLargestTextSize) {
    // At the largest text size three figures side by side ran their words together
    // ("pointssessionsstre"); each word keeps its whole width.
    QString email;
    const auto& world = backend->world();
    for (const TeamMember& member : world.teams.first().members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && email.isEmpty())
            email = *world.person(member.userId)->email;
    signIn(email);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    DesktopRanksView ranks(*store);
    ranks.resize(1300, 800);
    ranks.show();
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return ranks.peek() && ranks.peek()->insights().has_value() &&
                   ranks.peek()->findChild<DesktopPeekSessionBars*>("peekChart");
        },
        std::chrono::seconds(10)));
    settle();
    for (const QString& word : {QStringLiteral("points"), QStringLiteral("sessions"), QStringLiteral("streak")}) {
        BCTextLabel* label = nullptr;
        for (auto* candidate : ranks.peek()->findChildren<BCTextLabel*>())
            if (candidate->text() == word && candidate->isVisible())
                label = candidate;
        ASSERT_TRUE(label) << word.toStdString();
        // Under the table the panel scrolls: the word is brought into its view first.
        for (QWidget* w = label->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                area->ensureWidgetVisible(label);
        settle();
        // The word's whole width shows: inside its label, and the label not cut by the column.
        const int advance = QFontMetrics(label->font()).horizontalAdvance(word);
        EXPECT_GE(label->width(), advance) << word.toStdString();
        EXPECT_GE(label->visibleRegion().boundingRect().width(), advance) << word.toStdString();
    }
}

// At the largest text size the peek's header keeps to the inspector at its least width: the
// picture beside a name's longest word asked 346 points of the column's 288, and the page
// scrolled sideways.
TEST_F(DesktopReportsViewTest, ThePeeksHeaderFitsTheInspectorAtTheLargestTextSize) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    Leaderboard::Entry own;
    own.id = store->bootstrap()->user.id;
    own.name = store->bootstrap()->user.name.value_or(QString());
    DesktopPlayerPeek peek(*store, PlayerPeekSelection{own, store->activeTeam()->id, store->activeTeam()->name});
    peek.resize(300, 700); // the inspector column's least width
    peek.show();
    // The header is built again once the player's figures answer; its new parts show a turn
    // later, so the check waits for the answer and then for them.
    ASSERT_TRUE(waitFor([&] { settle(); return peek.insights().has_value(); }, std::chrono::seconds(10)));
    settle();
    auto* scroll = peek.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll && scroll->widget());
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    auto* name = find<BCTextLabel>(&peek, "peekName");
    for (const QString& word : name->text().split(u' '))
        EXPECT_GE(name->visibleRegion().boundingRect().width(), QFontMetrics(name->font()).horizontalAdvance(word))
            << word.toStdString();
}

TEST_F(DesktopReportsViewTest, TheBoxScoresHeadersAndFiguresKeepApartAtEveryTextSize) {
    // The columns were as wide at the largest text size as at the normal one: headers and
    // figures were cut and ran together ("SASETATAPosPerfErr", "100%0%").
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DesktopReportsView view(*store);
        open(view);
        settle();
        auto* box = find<ReportGridView>(view.detail(), "boxScore");
        ASSERT_GT(box->model().lines.size(), 1);
        EXPECT_GE(box->width(), box->sizeHint().width());
        const QStringList faults = testsupport::ui::cutTexts(box) + testsupport::ui::overlappingTexts(box);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_GT(testsupport::ui::drawnTexts(box).size(), 40);
    }
}

TEST_F(DesktopReportsViewTest, TheBoxScoresNamesGiveWayToItsFiguresInANarrowPane) {
    // At the largest text in the smallest window's pane the names' column was wider than the
    // pane: a name was clipped at its edge and no figure was in view.
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Case {
        BC::DynamicTypeSize size;
        int width;
        bool narrowed;
    };
    for (const Case& c : {Case{BC::DynamicTypeSize::accessibility5, 600, true},
                          Case{BC::DynamicTypeSize::large, 1300, false}}) {
        SCOPED_TRACE(int(c.size));
        BCEnvironment::instance().setTypeSize(c.size);
        DesktopReportsView view(*store);
        open(view);
        view.resize(c.width, 640);
        settle();
        auto* box = find<ReportGridView>(view.detail(), "boxScore");
        auto* strip = find<QScrollArea>(view.detail(), "reportTables");
        const int room = strip->viewport()->width();
        const auto& values = box->model().lines.constFirst().values;
        int name = 0;
        while (values.at(name).align != ReportGrid::Align::leading)
            ++name;
        const QRectF names = box->valueRect(0, name);
        const QRectF figure = box->valueRect(0, name + 1);
        EXPECT_LE(box->mapTo(strip->viewport(), figure.topRight().toPoint()).x(), room) << "a figure beside the names";
        // The names that no longer fit end in "…", none is cut at its side.
        const QStringList cut = testsupport::ui::cutTexts(box);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        if (c.narrowed) {
            bool elided = false;
            for (const auto& drawn : testsupport::ui::drawnTexts(box))
                elided = elided || drawn.text.endsWith(QChar(0x2026));
            EXPECT_TRUE(elided);
        }
        // Wider, the names take back their room; where they had it, nothing changes.
        view.resize(1900, 900);
        settle();
        EXPECT_EQ(box->valueRect(0, name).width() > names.width(), c.narrowed) << names.width();
    }
}

TEST_F(DesktopReportsViewTest, TheWorkspaceKeepsToTheSmallestWindowsPaneAtTheLargestTextSize) {
    // The sentence and the save menu stood side by side and the scope's match title kept its
    // whole width: the workspace asked half as much again as the pane of the smallest window.
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    DesktopReportsView view(*store);
    open(view);
    constexpr int pane = 600;
    view.resize(pane, 640);
    settle();
    QWidget* detail = view.detail();
    // The season's notices put their button under their text, which keeps the line.
    auto* body = find<QScrollArea>(detail, "reportBody");
    EXPECT_LE(body->widget()->minimumSizeHint().width(), body->viewport()->width());
    const QList<QWidget*> notices = testsupport::ui::findAllExact(detail, "reportNotice");
    ASSERT_FALSE(notices.isEmpty());
    for (QWidget* notice : notices) {
        auto* choose = find<QWidget>(notice, "reportNoticeChoose");
        auto* text = notice->findChild<BCTextLabel*>();
        EXPECT_GE(choose->y(), text->mapTo(notice, QPoint(0, text->height())).y()) << text->text().toStdString();
        EXPECT_TRUE(testsupport::ui::labelTextFits(text)) << text->text().toStdString();
    }

    const Match match = view.reports()->frame()->countedMatches().last();
    view.reports()->setScope(ReportStore::Scope::match(match.eventId));
    view.detail()->retry();
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->frame()->scope == Scope::match; },
                        std::chrono::seconds(10)));
    settle();
    EXPECT_LE(view.minimumSizeHint().width(), pane);
    for (auto* label : detail->findChildren<BCTextLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_LE(label->mapTo(&view, QPoint(label->width(), 0)).x(), pane) << label->text().toStdString();
            EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
        }
    // The scope names the match; where it has no room for the whole title (the report at its
    // least width, the reports' picker over it) it elides it and its tool tip carries it whole.
    auto* scope = find<QToolButton>(detail, "reportScope");
    EXPECT_EQ(scope->text(), match.title);
    EXPECT_LE(scope->mapTo(&view, QPoint(scope->width(), 0)).x(), pane);
    view.resize(view.minimumSizeHint().width(), 640);
    settle();
    const QStringList cut = testsupport::ui::cutTexts(scope);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_LE(scope->mapTo(&view, QPoint(scope->width(), 0)).x(), view.width());
    EXPECT_LT(scope->width(), scope->sizeHint().width()) << "the title is too long for the report's least width";
    EXPECT_EQ(scope->toolTip(), match.title);
    view.resize(pane, 640);
    settle();
    auto* save = find<QWidget>(detail, "saveMyReport");
    auto* bar = find<QWidget>(detail, "reportSentenceBar");
    EXPECT_LE(save->mapTo(&view, QPoint(save->width(), 0)).x(), pane);
    EXPECT_GE(save->y(), bar->geometry().bottom()) << "the menu under the sentence";

    // With room, the menu stands beside the sentence at the trailing edge, and a notice's
    // button beside its text.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    view.reports()->setScope(ReportStore::Scope::season());
    view.detail()->retry();
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->frame()->scope == Scope::season; },
                        std::chrono::seconds(10)));
    view.resize(1300, 850);
    settle();
    EXPECT_EQ(save->y(), bar->y());
    EXPECT_GT(save->x(), bar->geometry().right());
    EXPECT_EQ(save->geometry().right(), detail->width() - 20 - 1);
    for (QWidget* notice : testsupport::ui::findAllExact(detail, "reportNotice")) {
        auto* choose = find<QWidget>(notice, "reportNoticeChoose");
        auto* text = notice->findChild<BCTextLabel*>();
        EXPECT_GT(choose->x(), text->mapTo(notice, QPoint(text->width(), 0)).x());
    }
}

TEST_F(DesktopReportsViewTest, TheRanksBarKeepsToItsPaneAndToOneLineWhereItFits) {
    // Subtitle, picker and both buttons stood on one line at every size: the ranks asked 763
    // points of the smallest window's 600 at the largest text size.
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Case {
        BC::DynamicTypeSize size;
        int width;
        bool oneLine;
    };
    for (const Case& c : {Case{BC::DynamicTypeSize::large, 1300, true}, Case{BC::DynamicTypeSize::large, 900, true}, Case{BC::DynamicTypeSize::large, 600, false},
                          Case{BC::DynamicTypeSize::accessibility5, 2000, true},
                          Case{BC::DynamicTypeSize::accessibility5, 600, false}}) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        DesktopRanksView ranks(*store);
        ranks.resize(c.width, 800);
        ranks.show();
        ASSERT_TRUE(waitFor([&] { settle(); return store->leaderboard().has_value(); }, std::chrono::seconds(10)));
        settle();
        EXPECT_LE(ranks.minimumSizeHint().width(), c.width);
        auto* subtitle = find<BCTextLabel>(&ranks, "ranksSubtitle");
        auto* picker = find<QWidget>(&ranks, "ranksMetric");
        auto* lenses = find<QWidget>(&ranks, "ranksLenses");
        auto* inspector = find<QWidget>(&ranks, "ranksInspector");
        QRect all;
        for (QWidget* w : {static_cast<QWidget*>(subtitle), picker, lenses, inspector}) {
            EXPECT_GE(w->x(), 20) << w->objectName().toStdString();
            EXPECT_LE(w->geometry().right(), c.width - 20) << w->objectName().toStdString();
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            for (QWidget* other : {static_cast<QWidget*>(subtitle), picker, lenses, inspector})
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                        << w->objectName().toStdString() << " on " << other->objectName().toStdString();
                }
            all |= w->geometry();
        }
        EXPECT_TRUE(testsupport::ui::labelTextFits(subtitle));
        if (c.oneLine) {
            // The subtitle leads, the buttons end the line, the picker stands between them.
            EXPECT_EQ(subtitle->x(), 20);
            EXPECT_EQ(inspector->geometry().right(), c.width - 20 - 1);
            EXPECT_GT(picker->x(), subtitle->geometry().right());
            EXPECT_LT(picker->geometry().right(), lenses->x());
        } else {
            EXPECT_GT(picker->y(), subtitle->geometry().bottom()) << "the controls under the subtitle";
        }
        // The table starts under the bar.
        EXPECT_GT(find<QWidget>(&ranks, "ranksTable")->mapTo(&ranks, QPoint()).y(), all.bottom());
    }
}

// At the largest text size the reports list's rows keep to the sidebar: a title too long for
// a line wraps between its words, a word too long for the sidebar is elided and the row
// carries its whole label as its tool tip, never cut at the edge. The sidebar grows with the
// text, up to two fifths of the view (half, for a word that would not fit), and takes what two
// words a line need: at 1280 wide every title reads whole. (In the smallest window's pane the
// picker stands for it: ReportsPickerTest.)
TEST_F(DesktopReportsViewTest, TheReportsListWrapsItsRowsToTheSidebar) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const int width : {895}) {
        SCOPED_TRACE(width);
        DesktopReportsView view(*store);
        open(view);
        view.resize(width, 640);
        ASSERT_TRUE(waitFor([&] { settle(); return !testsupport::ui::findAll(&view, "myReport-").isEmpty(); },
                            std::chrono::seconds(10)));
        settle();
        QList<QWidget*> rows = testsupport::ui::findAll(&view, "report-");
        rows.append(testsupport::ui::findAll(&view, "myReport-"));
        QWidget* sidebar = find<QScrollArea>(&view, "macReports-sidebar")->viewport();
        int elided = 0;
        int wrapped = 0;
        for (QWidget* w : rows) {
            auto* row = qobject_cast<QToolButton*>(w);
            if (!row || !row->isVisible())
                continue;
            const QStringList cut = testsupport::ui::cutTexts(row);
            EXPECT_TRUE(cut.isEmpty()) << row->objectName().toStdString() << ": " << cut.join(u'\n').toStdString();
            // The whole row inside the sidebar: nothing of it stands past the sidebar's edge.
            EXPECT_LE(row->mapTo(sidebar, QPoint(row->width(), 0)).x(), sidebar->width()) << row->objectName().toStdString();
            for (const QString& line : row->text().split(u'\n'))
                EXPECT_LE(row->fontMetrics().horizontalAdvance(line), row->width()) << line.toStdString();
            wrapped += row->text().contains(u'\n') ? 1 : 0;
            if (row->text().contains(QChar(0x2026))) {
                ++elided;
                EXPECT_FALSE(row->toolTip().isEmpty()) << row->objectName().toStdString();
            } else {
                EXPECT_EQ(QString(row->text()).replace(u'\n', u' '), row->accessibleName());
            }
        }
        EXPECT_GT(wrapped, 0);
        EXPECT_EQ(elided, 0);
    }
}

TEST_F(DesktopReportsViewTest, APlayerSeesTheirOwnRowAndNoConversionAndALeftPlayerReadsAsGone) {
    QString email;
    QString playerID;
    const auto& world = backend->world();
    for (const TeamMember& member : world.teams.first().members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && email.isEmpty()) {
            email = *world.person(member.userId)->email;
            playerID = member.userId;
        }
    signIn(email);
    DesktopRanksView ranks(*store);
    ranks.resize(1300, 800);
    ranks.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->leaderboard().has_value(); }, std::chrono::seconds(10)));
    settle();
    // The viewer's own row is preselected and marked; the peek loads the viewer's insights.
    EXPECT_EQ(ranks.selection(), playerID);
    EXPECT_TRUE(find<QWidget>(&ranks, "ranks-player-" + playerID)->findChild<QWidget*>("ranks-mark-You"));
    // The row's avatar is the picture view, marked as the viewer's.
    auto* avatar = find<QWidget>(&ranks, "ranks-player-" + playerID)->findChild<AvatarView*>();
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(avatar->avatar()->isCurrentUser());
    // The answer is in, and the peek shows it.
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return ranks.peek() && ranks.peek()->insights().has_value() &&
                   ranks.peek()->findChild<DesktopPeekSessionBars*>("peekChart");
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(ranks.peek()->insights()->player.id, playerID);
    // The chart's day marks show whole inside the chart, and the position reads as its name.
    auto* chart = find<DesktopPeekSessionBars>(ranks.peek(), "peekChart");
    const QFontMetricsF marks(BC::Typography::caption());
    EXPECT_FALSE(chart->marks().isEmpty());
    for (const auto& mark : chart->marks()) {
        EXPECT_TRUE(QRectF(chart->rect()).contains(mark.rect)) << mark.text.toStdString();
        EXPECT_GE(mark.rect.width(), marks.horizontalAdvance(mark.text)) << mark.text.toStdString();
    }
    const QString subline = find<BCTextLabel>(ranks.peek(), "peekSubline")->text();
    for (const QString& code : positionCodes())
        EXPECT_FALSE(subline.contains(QRegularExpression("\\b" + code + "\\b"))) << subline.toStdString();

    // A guest's peek offers no conversion to a player.
    const auto board = store->leaderboard();
    for (const auto& entry : board->leaderboard)
        if (entry.isGuest.value_or(false))
            ranks.select(entry.id);
    settle();
    ASSERT_TRUE(ranks.peek());
    EXPECT_TRUE(ranks.peek()->selection().entry.isGuest.value_or(false));
    EXPECT_TRUE(testsupport::ui::findAll(ranks.peek(), "peekConvert").isEmpty());

    // Hiding the inspector keeps the selection.
    const auto selected = ranks.selection();
    // The toggle is drawn as every screen's inspector toggle (the Roster's "Member").
    EXPECT_EQ(find<BCButton>(&ranks, "ranksInspector")->variant(), BCButton::Variant::ghost);
    EXPECT_EQ(find<BCButton>(&ranks, "ranksInspector")->buttonSize(), BCButton::Size::small);
    QTest::mouseClick(find<QAbstractButton>(&ranks, "ranksInspector"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(find<QWidget>(&ranks, "ranksInspectorColumn")->isVisible());
    EXPECT_EQ(ranks.selection(), selected);

    // A player who is not on the team: the insights answer 404.
    Leaderboard::Entry gone;
    gone.id = QStringLiteral("player-who-left");
    gone.name = QStringLiteral("Former Player");
    DesktopPlayerPeek peek(*store, PlayerPeekSelection{gone, store->activeTeam()->id, store->activeTeam()->name});
    peek.resize(340, 600);
    peek.show();
    // The answer is in and shown (a part just placed shows a moment later).
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            const auto* retry = peek.findChild<QWidget*>("peekRetry");
            return peek.error().has_value() && retry && retry->isVisible();
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(*peek.error(), "This player is no longer available on this team.");
}

// The player panel beside the table grows with the text; where the pane cannot hold it beside
// the ranks, names and points (a whole screen's pane at the largest text, where it was squeezed
// to a third of its width, one word a line), the two stack, the panel below at the pane's width.
TEST_F(DesktopReportsViewTest, TheRanksPlayerPanelStacksUnderTheTableWhereItHasNoRoomBeside) {
    const auto& world = backend->world();
    QString email;
    for (const TeamMember& member : world.teams.first().members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && email.isEmpty())
            email = *world.person(member.userId)->email;
    signIn(email);
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    DesktopRanksView ranks(*store);
    ranks.resize(1060, 850);
    ranks.show();
    ASSERT_TRUE(waitFor([&] { settle(); return ranks.peek() != nullptr; }, std::chrono::seconds(10)));
    const struct {
        BC::DynamicTypeSize size;
        int width;
        bool beside;
    } cases[] = {{BC::DynamicTypeSize::large, 1060, true},
                 {BC::DynamicTypeSize::accessibility5, 1060, false},
                 {BC::DynamicTypeSize::accessibility5, 2600, true},
                 {BC::DynamicTypeSize::large, 1060, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        ranks.resize(c.width, 850);
        settle();
        settle();
        EXPECT_EQ(ranks.isInspectorBeside(), c.beside);
        auto* column = find<QWidget>(&ranks, "ranksInspectorColumn");
        auto* table = find<QTableWidget>(&ranks, "ranksTable");
        if (c.beside) {
            EXPECT_GE(column->width(), int(BC::scaled(300)));
            EXPECT_LE(column->x(), table->x() + table->width() + 1);
            EXPECT_GE(column->x(), table->x() + table->width() - 1);
        } else {
            EXPECT_GE(column->width(), c.width - 2);
            EXPECT_GE(column->y(), table->y() + table->height() - 1);
            EXPECT_GT(table->height(), c.width / 4) << "the table keeps rows to read";
        }
    }
}

TEST_F(DesktopReportsViewTest, RanksFiguresKeepTheirHeadersAndNumbersWholeAtTheLargestTextSize) {
    const auto& world = backend->world();
    QString email;
    for (const TeamMember& member : world.teams.first().members)
        if (member.status == u"ACTIVE" && world.person(member.userId) && world.person(member.userId)->email &&
            email.isEmpty())
            email = *world.person(member.userId)->email;
    signIn(email);
    const auto before = BCEnvironment::instance().typeSize();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    {
        DesktopRanksView ranks(*store);
        ranks.resize(1300, 800);
        ranks.show();
        ASSERT_TRUE(waitFor([&] { settle(); return store->leaderboard().has_value(); }, std::chrono::seconds(10)));
        settle();
        auto* table = find<QTableWidget>(&ranks, "ranksTable");
        ASSERT_GT(table->rowCount(), 0);
        QHeaderView* header = table->horizontalHeader();
        for (const int column : {0, 2, 3, 4}) {
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column));
        }
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_GE(table->rowHeight(row), QFontMetrics(table->item(row, 2)->font()).height());
    }
    BCEnvironment::instance().setTypeSize(before);
}

} // namespace

namespace {

// The peek's chart dates keep apart: at a large text size in a narrow column a date that
// would run into the one before it is left out, the first and the last kept where they fit.
TEST(DesktopPeekSessionBarsTest, TheDatesUnderTheBarsNeverRunIntoEachOther) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    QList<PlayerInsights::ScoringSession> sessions;
    for (int i = 0; i < 8; ++i)
        sessions.append({QStringLiteral("s%1").arg(i), QStringLiteral("Training"),
                         QDateTime(QDate(2026, 10, 1).addDays(3 * i), QTime(18, 0)), 2 + i});
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        BCEnvironment::instance().setTypeSize(size);
        for (const int width : {180, 320, 600}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(int(size)).arg(width).toStdString());
            DesktopPeekSessionBars chart(sessions);
            chart.resize(width, chart.height());
            const QStringList faults = testsupport::ui::overlappingTexts(&chart) + testsupport::ui::cutTexts(&chart);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            ASSERT_FALSE(chart.marks().isEmpty());
            EXPECT_EQ(chart.marks().first().text, testsupport::ui::drawnTexts(&chart).first().text);
        }
        // Wide enough, all three dates show.
        DesktopPeekSessionBars wide(sessions);
        wide.resize(1200, wide.height());
        EXPECT_EQ(wide.marks().size(), 3);
    }
}

} // namespace
