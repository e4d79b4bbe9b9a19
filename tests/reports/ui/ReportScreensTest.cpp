// The Reports list and the report screen against the development backend on a loopback
// port: the list's sections and rows, a report's table with its openable numbers, the
// single zone court with its side picker, a sentence grouped by rotation, the point
// differential, a shared report's note, and the viewer's own line.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/views/DisclosureRow.h"
#include "reports/desktop/ZoneHeatMaps.h"
#include "reports/ui/PhonePointDifferential.h"
#include "reports/ui/ReportView.h"
#include "reports/ui/ReportsView.h"
#include "scouting/library/MyReportsStore.h"
#include "support/Await.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using namespace Report;

namespace {

const QDateTime kScreensNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class ReportScreensTest : public devbackendtest::DevBackendViewTest {
protected:
    ReportScreensTest() : DevBackendViewTest(kScreensNow) {}

    // Loaded, and drawn: the one body on screen is no longer the spinner.
    static bool shown(ReportView& view) {
        settle();
        const auto& reports = view.reports();
        if (!reports || reports->loading() || !reports->frame().has_value())
            return false;
        QList<QWidget*> bodies;
        for (QWidget* body : testsupport::ui::findAllExact(&view, "reportBody"))
            if (body->isVisible())
                bodies << body;
        return bodies.size() == 1 && !bodies.first()->findChild<QProgressBar*>();
    }

    // An active player of the first team with an e-mail address, and their account id.
    std::pair<QString, QString> player() const {
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return {*world.person(member.userId)->email, member.userId};
        return {};
    }
};

TEST_F(ReportScreensTest, TheListOpensEachKindOfRowAndTheScreenOpensANumbersTouches) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ReportsView list(*store);
    list.resize(800, 900);
    list.show();
    ASSERT_TRUE(waitFor([&] { settle(); return list.sections()->mine() && list.sections()->mine()->loaded(); },
                        std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(list.property("navigationTitle").toString(), "Reports");
    EXPECT_EQ(findAll(&list, "report-").size(), 7);
    const QList<QWidget*> own = findAll(&list, "myReport-");
    ASSERT_FALSE(own.isEmpty());
    std::optional<Kind> standard;
    std::optional<std::pair<MyReport, bool>> saved;
    QObject::connect(&list, &ReportsView::standardRequested, &list, [&](Kind kind) { standard = kind; });
    QObject::connect(&list, &ReportsView::savedRequested, &list,
                     [&](const MyReport& report, bool owned) { saved = std::pair{report, owned}; });
    QTest::mouseClick(find<DisclosureButton>(&list, "report-side-out"), Qt::LeftButton);
    EXPECT_EQ(standard, Kind::sideOut);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(own.first()), Qt::LeftButton);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->second);
    EXPECT_EQ(own.first()->objectName(), "myReport-" + saved->first.id);
    EXPECT_EQ(qobject_cast<DisclosureButton*>(own.first())->row()->subtitleLabel()->text(),
              ReportsSections::ownSubtitle(saved->first));

    // The season's box score: header, the team row last, and a team number that opens.
    ReportView view(*store, Kind::boxScore);
    view.resize(800, 1000);
    EXPECT_EQ(view.property("navigationTitle").toString(), "Box score");
    view.show();
    ASSERT_TRUE(waitFor([&] { return shown(view); }, std::chrono::seconds(10)));
    const qsizetype counted = view.reports()->frame()->countedMatches().size();
    EXPECT_EQ(find<BCSectionHeader>(&view, "reportHeader")->title(),
              QString::number(counted) + (counted == 1 ? " match counted" : " matches counted"));
    auto* table = find<PhoneReportTableView>(&view, "boxScoreTable");
    const auto& lines = table->numbers()->model().lines;
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.last().id, "team");
    EXPECT_TRUE(lines.last().accessibleText.startsWith("Team: "));
    ASSERT_TRUE(table->numbers()->open(int(lines.size()) - 1, 3)); // "TA" of the team
    settle();
    ASSERT_TRUE(view.openCell());
    EXPECT_EQ(view.openCell()->title, QString::fromUtf8("Team · Attacks"));
    ASSERT_TRUE(view.touchesSheet());
    view.touchesSheet()->reject();
    settle();
    EXPECT_FALSE(view.openCell());
    EXPECT_TRUE(view.saveMenu());
    EXPECT_FALSE(view.coachNote());
}

TEST_F(ReportScreensTest, AttackShowsOneZoneCourtAndASentenceByRotationOpensNothing) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ReportView view(*store, Kind::attack);
    view.resize(800, 1400);
    view.show();
    ASSERT_TRUE(waitFor([&] { return shown(view) && view.reports()->skillReport(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "zone-end-").isEmpty(); }, std::chrono::seconds(10)));
    // One court: the landing side first, the side picker turns to the start zones.
    EXPECT_TRUE(findAll(&view, "zone-start-").isEmpty());
    // The court is square in the width it is given: its zones are drawn at a height.
    EXPECT_GT(findAll(&view, "zone-end-").first()->height(), 40);
    auto* maps = find<ZoneHeatMaps>(&view, "zoneHeatMaps");
    EXPECT_FALSE(maps->sideBySide());
    auto* side = find<BCSegmentedControl>(&view, "zoneSide");
    QTest::mouseClick(side->segment(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "zone-start-").isEmpty(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(findAll(&view, "zone-end-").isEmpty());
    EXPECT_FALSE(find<ReportGridView>(&view, "skillReport")->model().lines.isEmpty());

    // Grouped by rotation: the name column reads "Rotation", full names, nothing opens, and
    // the zone maps offer no players.
    Sentence sentence(Kind::attack);
    sentence.groupBy = Sentence::Group::rotation;
    testsupport::await(view.reports()->setSentence(sentence));
    ASSERT_TRUE(waitFor([&] { return shown(view) && view.reports()->sentenceReport(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<PhoneReportTableView*>("sentenceReportTable"); },
                        std::chrono::seconds(5)));
    auto* table = find<PhoneReportTableView>(&view, "sentenceReportTable");
    EXPECT_EQ(table->names()->model().header.first().first().text, "Rotation");
    EXPECT_FALSE(table->numbers()->hasOpenAction());
    for (int l = 0; l < table->numbers()->model().lines.size(); ++l)
        for (int c = 0; c < table->numbers()->model().lines.at(l).values.size(); ++c)
            EXPECT_FALSE(table->numbers()->open(l, c));
    if (view.reports()->showsZoneMap()) {
        ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<ZoneHeatMaps*>("zoneHeatMaps"); },
                            std::chrono::seconds(5)));
        ASSERT_TRUE(find<ZoneHeatMaps>(&view, "zoneHeatMaps")->playerMenu());
        EXPECT_EQ(find<ZoneHeatMaps>(&view, "zoneHeatMaps")->playerMenu()->actions().size(), 2); // "Team" and a divider
    }
}

TEST_F(ReportScreensTest, ThePointDifferentialOpensItsTotalsAndTheViewersLineIsTheirs) {
    const auto [email, userID] = player();
    ASSERT_FALSE(email.isEmpty());
    signIn(email);
    ReportView view(*store, Kind::pointDifferential);
    view.resize(800, 1400);
    view.show();
    ASSERT_TRUE(waitFor([&] { return shown(view) && view.reports()->pointDifferential(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<PhonePointDifferentialView*>("pointDifferential"); },
                        std::chrono::seconds(5)));
    auto* points = find<PhonePointDifferentialView>(&view, "pointDifferential");
    const auto& sources = points->sources()->model();
    ASSERT_EQ(sources.lines.first().id, "won");
    EXPECT_FALSE(points->sources()->open(0, int(sources.lines.first().values.size()) - 1)) << "summing rows never open";
    // The sources scroll sideways in a band of their own only in a narrow screen; the band
    // shows their whole height and keeps no room for a scroll bar it lacks.
    for (const int width : {800, 320}) {
        SCOPED_TRACE(width);
        view.resize(width, 1400);
        settle();
        auto* band = find<QScrollArea>(points, "pointSourcesBand");
        const bool sideways = points->sources()->width() > band->viewport()->width();
        EXPECT_EQ(sideways, width < 800);
        EXPECT_EQ(band->horizontalScrollBar()->isVisible(), sideways);
        EXPECT_EQ(band->viewport()->height(), points->sources()->height());
        EXPECT_EQ(band->height(), points->sources()->height() + (sideways ? band->horizontalScrollBar()->height() : 0));
    }
    view.resize(800, 1400);
    settle();
    // The players' table: the viewer's own line is the one the report gives the signed-in
    // account's id, as a scout's roster names its people; the roster need not be loaded.
    const auto report = *view.reports()->pointDifferential();
    const auto viewersLines = [&] {
        QList<int> selected;
        auto* shownPoints = find<PhonePointDifferentialView>(&view, "pointDifferential");
        const auto& lines = shownPoints->playersTable()->numbers()->model().lines;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).selected)
                selected << i;
        return selected;
    };
    QList<int> theirs;
    for (int i = 0; i < report.players.size(); ++i)
        if (report.players.at(i).teamMemberId == userID)
            theirs << i;
    ASSERT_EQ(theirs.size(), 1) << "the viewer plays in the counted scouts";
    EXPECT_EQ(viewersLines(), theirs);
    // The team's roster loaded later changes nothing.
    store->setTeamMembers(backend->world().teams.first().members);
    settle();
    EXPECT_EQ(viewersLines(), theirs);
}

TEST_F(ReportScreensTest, ASharedReportShowsTheCoachsNoteOnlyWhenNotOwned) {
    const auto [email, memberID] = player();
    signIn(email);
    const auto team = store->activeTeam();
    ASSERT_TRUE(team);
    MyReportsStore mine(team->id, &store->api());
    testsupport::await(mine.load());
    ASSERT_FALSE(mine.fromCoach().isEmpty());
    const MyReport shared = mine.fromCoach().first();

    ReportView fromCoach(*store, shared, false);
    fromCoach.resize(800, 1000);
    EXPECT_EQ(fromCoach.property("navigationTitle").toString(), shared.name);
    fromCoach.show();
    ASSERT_TRUE(waitFor([&] { return shown(fromCoach); }, std::chrono::seconds(10)));
    EXPECT_EQ(fromCoach.reports()->savedID(), shared.id);
    EXPECT_EQ(fromCoach.reports()->sentence(), shared.sentence);
    ASSERT_TRUE(fromCoach.coachNote());
    EXPECT_TRUE(fromCoach.coachNote()->isVisible());

    ReportView owned(*store, shared, true);
    owned.resize(800, 1000);
    owned.show();
    ASSERT_TRUE(waitFor([&] { return shown(owned); }, std::chrono::seconds(10)));
    EXPECT_FALSE(owned.coachNote());
}

TEST_F(ReportScreensTest, AFailedFirstLoadOffersARetryAndKeepsTheAppSignedIn) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    // A team the coach does not belong to: the first load fails.
    Team stranger = *store->activeTeam();
    stranger.id = QStringLiteral("no-such-team");
    store->setActiveTeam(stranger);
    ReportView view(*store, Kind::pointDifferential);
    view.resize(800, 900);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<RecoveryView*>("reportFailure"); },
                        std::chrono::seconds(10)));
    auto* failure = find<RecoveryView>(&view, "reportFailure");
    EXPECT_EQ(failure->banner()->titleLabel()->text(),
              QString::fromUtf8("The point differential report couldn’t load"));
    EXPECT_EQ(failure->banner()->messageLabel()->text(), *view.reports()->error());
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    // Retry loads again and fails again, still showing the recovery view.
    failure->retryPressed();
    ASSERT_TRUE(waitFor([&] { settle(); return !view.reports()->loading(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitFor([&] { settle(); return view.findChild<RecoveryView*>("reportFailure"); },
                        std::chrono::seconds(10)));
}

TEST_F(ReportScreensTest, CompactSectionsLeaveHiddenKindsOutAndSharedSubtitlesNameWhoAndWhy) {
    const auto [email, memberID] = player();
    signIn(email);
    ReportsSections sections(*store, {ReportsSections::Part::standard, ReportsSections::Part::fromCoach},
                             QStringLiteral("Reports"), {Kind::serve, Kind::sideOut}, false);
    sections.resize(600, 800);
    sections.show();
    ASSERT_TRUE(waitFor([&] { settle(); return sections.mine() && sections.mine()->loaded(); }, std::chrono::seconds(10)));
    settle();
    QStringList rows;
    for (QWidget* row : findAll(&sections, "report-"))
        rows << row->objectName();
    EXPECT_EQ(rows, (QStringList{"report-box-score", "report-reception", "report-attack", "report-defense",
                                 "report-point-differential"}));
    EXPECT_FALSE(qobject_cast<DisclosureButton*>(findAll(&sections, "report-").first())->row()->subtitleLabel());
    // One divider between each two rows shown.
    EXPECT_EQ(sections.findChildren<BCDivider*>().size(), 4);
    // "My reports" is not asked for; the coach's shared report is listed.
    EXPECT_TRUE(findAll(&sections, "myReport-").isEmpty());
    ASSERT_FALSE(sections.mine()->fromCoach().isEmpty());
    const MyReport shared = sections.mine()->fromCoach().first();
    EXPECT_EQ(qobject_cast<DisclosureButton*>(find<QWidget>(&sections, "sharedReport-" + shared.id))
                  ->row()->subtitleLabel()->text(),
              ReportsSections::sharedSubtitle(shared));

    MyReport plain = shared;
    plain.author.reset();
    plain.sharedNote.reset();
    EXPECT_EQ(ReportsSections::sharedSubtitle(plain), "");
    plain.author = MyReport::Author{QStringLiteral("c1"), QStringLiteral("Coach Kim")};
    plain.sharedNote = QStringLiteral("Look at zone 5");
    EXPECT_EQ(ReportsSections::sharedSubtitle(plain), "Coach Kim: Look at zone 5");
    plain.sharedAt = QDateTime(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(ReportsSections::ownSubtitle(plain), QString::fromUtf8("Shared · ") + plain.summary());
    plain.sharedAt.reset();
    EXPECT_EQ(ReportsSections::ownSubtitle(plain), plain.summary());
}

// The page of each scrolling column under `root` that asks more width than its column has,
// and each text shown past its column's edge, described for a failure message.
QStringList widerThanTheirPane(QWidget* root) {
    QStringList faults;
    for (auto* area : root->findChildren<QScrollArea*>()) {
        QWidget* page = area->widget();
        if (!page || !page->isVisible() || !area->widgetResizable())
            continue;
        const int room = area->viewport()->width();
        if (page->minimumSizeHint().width() > room + 1)
            faults << QStringLiteral("a page asks %1 wide, its pane has %2").arg(page->minimumSizeHint().width()).arg(room);
        for (auto* label : page->findChildren<BCTextLabel*>())
            if (label->isVisible() && label->mapTo(area->viewport(), QPoint(label->width(), 0)).x() > room + 1)
                faults << QStringLiteral("\"%1\" ends past its pane").arg(label->text());
    }
    return faults;
}

TEST_F(ReportScreensTest, TheListKeepsToANarrowPaneAtTheLargestTextSize) {
    // Each row asked its texts' whole one-line width as its least: at the largest text size
    // the list was laid out twice as wide as the smallest window's pane and cut.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    for (const QString& email : {QString::fromLatin1(DemoWorld::coachEmail), player().first}) {
        SCOPED_TRACE(email.toStdString());
        signIn(email);
        ReportsView list(*store);
        list.resize(612, 640);
        list.show();
        ASSERT_TRUE(waitFor([&] { settle(); return list.sections()->mine() && list.sections()->mine()->loaded(); },
                            std::chrono::seconds(10)));
        settle();
        ASSERT_FALSE(findAll(&list, "report-").isEmpty());
        ASSERT_FALSE((findAll(&list, "myReport-") + findAll(&list, "sharedReport-")).isEmpty());
        const QStringList faults = widerThanTheirPane(&list);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        for (auto* label : list.findChildren<BCTextLabel*>())
            if (label->isVisible()) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
    }
}

} // namespace
