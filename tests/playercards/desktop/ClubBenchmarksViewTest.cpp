// The club benchmarks screen against the development backend, by identifier: the matrix
// with its keyboard moves, search and clicks; the inspector's values and single save; the
// add-benchmark sheet; the screen's one alert; and a club administrator's journey.
#include "support/devbackend/DevBackendViewTest.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCRefusal.h"

#include "api/APIError.h"
#include "api/URLSessionTransport.h"
#include "base/async/Cancellation.h"
#include "design/BCAlert.h"
#include "design/BCEnvironment.h"
#include "design/BCKeptColumn.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/desktop/DesktopAddClubBenchmarkSheet.h"
#include "playercards/desktop/DesktopClubBenchmarkInspector.h"
#include "playercards/desktop/DesktopClubBenchmarkMatrix.h"
#include "playercards/desktop/DesktopClubBenchmarksView.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "support/ui/TextChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using ClubBenchmarks::Group;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;
using ClubBenchmarks::TeamRef;
using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kClubNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// The production transport, counting what it sends.
class CountingTransport : public HTTPTransport {
public:
    std::shared_ptr<HTTPTransport> inner =
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
    QStringList sent; // "METHOD path" as each request leaves
    int answered = 0;
    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        sent.append(request.method + u' ' + request.url.path());
        auto result = co_await inner->send(std::move(request));
        ++answered;
        co_return result;
    }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return inner->download(std::move(request), std::move(destination), maxBytes);
    }
    int count(const QString& method, const QString& pathPart) const {
        int n = 0;
        for (const QString& line : sent)
            if (line.startsWith(method + u' ') && line.contains(pathPart))
                ++n;
        return n;
    }
};

class ClubBenchmarksViewTest : public devbackendtest::DevBackendViewTest {
protected:
    ClubBenchmarksViewTest() : DevBackendViewTest(kClubNow) {}

    void SetUp() override {
        DevBackendViewTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        counting = std::make_shared<CountingTransport>();
        transport = counting;
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        testsupport::await(store->loadClub());
        ASSERT_TRUE(store->club() && store->club()->canEdit);
    }
    void TearDown() override {
        screen.reset();
        DevBackendViewTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    // Youth (every team) keeps the line run and the sidesteps; Seniors (no team) the
    // jump reach and the plank.
    void seedTwoGroups() {
        ClubBenchmarkStore club(&store->api(), [](std::exception_ptr) {});
        testsupport::await(club.load());
        const QString youth = club.list()->groups.first().id;
        const Group seniors = testsupport::await(club.createGroup(QStringLiteral("Seniors")));
        testsupport::await(club.addCatalogBenchmark(QStringLiteral("sidesteps"), youth));
        testsupport::await(club.addCatalogBenchmark(QStringLiteral("jump-reach"), seniors.id));
        testsupport::await(club.addCatalogBenchmark(QStringLiteral("plank"), seniors.id));
    }

    DesktopClubBenchmarksView& open() {
        screen = std::make_unique<DesktopClubBenchmarksView>(*store);
        screen->resize(1200, 700);
        screen->show();
        EXPECT_TRUE(waitFor(
            [&] {
                return screen->benchmarks()->list().has_value() && !screen->benchmarks()->catalog().isEmpty();
            },
            std::chrono::seconds(20)));
        settle();
        return *screen;
    }

    QList<Row> rows() const { return screen->matrixModel().rows(); }
    Position at(qsizetype row, qsizetype column) const { return {rows().at(row).key, column}; }

    std::shared_ptr<CountingTransport> counting;
    std::unique_ptr<DesktopClubBenchmarksView> screen;
};

} // namespace

TEST_F(ClubBenchmarksViewTest, MatrixShowsGroupsAndMovesByKeyboard) {
    seedTwoGroups();
    auto& view = open();
    EXPECT_EQ(view.subtitle(),
              store->clubName() + " · 2 groups · 5 benchmarks · teams inherit, coaches may override");
    auto* matrix = view.matrix();
    ClubBenchmarkMatrixModel* model = matrix->matrixModel();
    ASSERT_EQ(rows().size(), 5);
    EXPECT_EQ(model->columnCount(), 3);

    // Cells by identifier, with their accessible labels; an untracked cell says so.
    const Group youth = view.benchmarks()->list()->groups.first();
    const QModelIndex lineRun = model->indexOfIdentifier("club-benchmark-cell-line-run-" + youth.id);
    ASSERT_TRUE(lineRun.isValid());
    EXPECT_EQ(lineRun.data(Qt::AccessibleTextRole).toString(),
              "Line run, Youth: Target 8.0 s, from 9.8 s, a team overrides this value");
    const QString seniors = view.benchmarks()->list()->groups.at(1).id;
    EXPECT_EQ(model->indexOfIdentifier("club-benchmark-cell-line-run-" + seniors)
                  .data(Qt::AccessibleTextRole)
                  .toString(),
              "Line run, Seniors: not tracked");

    // Nothing selected: the first cell is highlighted and the first Down goes to row 2.
    EXPECT_FALSE(view.selection());
    EXPECT_EQ(matrix->highlight(), at(0, 0));
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        qsizetype row, column;
    } moves[] = {
        {Qt::Key_Down, {}, 1, 0},
        {Qt::Key_Right, {}, 1, 1},
        {Qt::Key_Right, {}, 1, 1}, // the last column holds, and the key is still taken
        {Qt::Key_Up, Qt::ControlModifier, 0, 1},
        {Qt::Key_End, Qt::ControlModifier, 4, 1},
        {Qt::Key_Down, {}, 4, 1},
        {Qt::Key_Home, {}, 4, 0},
        {Qt::Key_Right, Qt::ControlModifier, 4, 1},
        {Qt::Key_Left, Qt::ControlModifier, 4, 0},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_Down, Qt::ControlModifier, 4, 0},
    };
    for (const auto& move : moves) {
        QKeyEvent press(QEvent::KeyPress, move.key, move.modifiers);
        QCoreApplication::sendEvent(matrix, &press);
        EXPECT_TRUE(press.isAccepted()) << move.key;
        EXPECT_EQ(view.selection(), at(move.row, move.column)) << move.key << " to row " << move.row;
        EXPECT_EQ(matrix->highlight(), view.selection());
    }
    // Other keys pass on.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(matrix, &other);
    EXPECT_EQ(view.selection(), at(4, 0));

    // A click selects the cell and the inspector follows it.
    const Position clicked = at(0, 1);
    const QRect rect = matrix->cellRect(clicked);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(matrix->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(view.selection(), clicked);
    EXPECT_EQ(
        find<QWidget>(view.inspector(), "club-benchmark-inspector-subtitle")->property("text").toString(),
        "Not tracked by this group’s teams.");
}

TEST_F(ClubBenchmarksViewTest, TheMatrixReadsInTheDarkAppearance) {
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    auto& view = open();
    auto* matrix = view.matrix();
    const QImage image = matrix->viewport()->grab().toImage();
    // A benchmark's name and a value (away from the highlighted first cell), each against the
    // table's own background.
    const QModelIndex value = matrix->matrixModel()->indexOf(at(1, 0));
    ASSERT_TRUE(value.isValid());
    for (const QModelIndex& index : {value.siblingAtColumn(0), value}) {
        const QRect cell = matrix->visualRect(index);
        EXPECT_GE(testsupport::ui::textContrast(image, cell.adjusted(4, 4, -4, -4)), 4.5) << index.column();
        EXPECT_LT(testsupport::ui::backgroundOf(image, cell).lightnessF(), 0.5) << index.column();
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// A screen built in light and switched to dark paints the teams' initials and badges and the
// legend's override dot as one built in dark does.
TEST_F(ClubBenchmarksViewTest, TheBadgesAndTheLegendFollowASwitchToTheDarkAppearance) {
    seedTwoGroups();
    const auto parts = [&](DesktopClubBenchmarksView& view, bool select) {
        if (select) // a selection builds the inspector anew
            view.select({QStringLiteral("line-run"), 0});
        settle();
        QMap<QString, QImage> shown;
        const auto shot = view.grab().toImage();
        const auto add = [&](const QString& key, QWidget* part) {
            shown[key] = shot.copy(QRect(part->mapTo(&view, QPoint()), part->size()));
        };
        add("dot", find<QWidget>(&view, "club-benchmarks-override-dot"));
        const QList<TeamRef> teams = view.benchmarks()->list()->groups.first().teams;
        for (const TeamRef& team : teams) {
            auto* row = find<QWidget>(view.inspector(), "club-group-team-" + team.id);
            add("initials-" + team.id, find<QWidget>(row, "club-group-team-initials"));
            add("badge-" + team.id, find<QWidget>(row, "club-group-team-badge"));
        }
        return shown;
    };
    DesktopClubBenchmarksView& first = open();
    const QMap<QString, QImage> light = parts(first, true);
    ASSERT_GE(light.size(), 3);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    const QMap<QString, QImage> switched = parts(first, false);
    const std::unique_ptr<DesktopClubBenchmarksView> kept = std::move(screen);
    const QMap<QString, QImage> dark = parts(open(), true);
    for (auto it = dark.cbegin(); it != dark.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_NE(light.value(it.key()), it.value()); // the part tells the appearances apart
        EXPECT_EQ(switched.value(it.key()), it.value());
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// A screen built at the usual text size and switched to the largest while it shows lays out
// its legend and inspector as one opened at that size: the labels' fonts, a team's initials
// circle round its letters and the badge on a line of its own under the team's name (they
// kept the usual size's fonts and the 28 px circle).
TEST_F(ClubBenchmarksViewTest, TheLegendAndTheInspectorFollowATextSizeChangedWhileTheyShow) {
    seedTwoGroups();
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    const auto laidOut = [&](DesktopClubBenchmarksView& view, bool select) {
        if (select) // a selection builds the inspector anew
            view.select({QStringLiteral("line-run"), 0});
        settle();
        QStringList shown; // one line per part, read as a whole in a failure
        for (const BCTextLabel* label : view.findChildren<BCTextLabel*>())
            if (label->isVisibleTo(&view) && !label->text().isEmpty())
                shown << label->text() + ": " + QString::number(label->font().pixelSize()) + " px";
        const auto list = view.benchmarks()->list(); // a value: held while the loop reads it
        for (const TeamRef& team : list->groups.first().teams) {
            auto* row = find<QWidget>(view.inspector(), "club-group-team-" + team.id);
            const auto* initials = find<QLabel>(row, "club-group-team-initials");
            EXPECT_TRUE(testsupport::ui::labelTextFits(initials)) << initials->text().toStdString();
            const QPoint badge = find<QWidget>(row, "club-group-team-badge")->mapTo(row, QPoint());
            shown << team.id + QStringLiteral(": initials %1×%2, badge at %3,%4")
                                   .arg(initials->width())
                                   .arg(initials->height())
                                   .arg(badge.x())
                                   .arg(badge.y());
        }
        return shown.join(QLatin1Char('\n')).toStdString();
    };
    DesktopClubBenchmarksView& first = open();
    laidOut(first, true);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const std::string switched = laidOut(first, false);
    const std::unique_ptr<DesktopClubBenchmarksView> kept = std::move(screen);
    EXPECT_EQ(switched, laidOut(open(), true));
}

TEST_F(ClubBenchmarksViewTest, SearchFiltersRowsAndTheSelectionComesBack) {
    seedTwoGroups();
    auto& view = open();
    const Position plank{QStringLiteral("plank"), 1};
    view.select(plank);
    view.setSearch(QStringLiteral("  JUMP "));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().key, "jump-reach");
    // The selected row is hidden: the first visible cell stands in, the selection stays.
    EXPECT_EQ(view.effectivePosition(), (Position{QStringLiteral("jump-reach"), 0}));
    EXPECT_EQ(view.selection(), plank);
    view.setSearch(QStringLiteral("zzz"));
    EXPECT_TRUE(rows().isEmpty());
    const QModelIndex message = view.matrix()->matrixModel()->index(0, 0);
    EXPECT_EQ(message.data().toString(), "No Benchmark matches “zzz”.");
    // The effective position is then the first group without a row.
    EXPECT_EQ(view.effectivePosition(), (Position{QString(), 0}));
    EXPECT_TRUE(find<QWidget>(view.inspector(), "club-benchmark-none"));
    view.setSearch(QString());
    EXPECT_EQ(view.effectivePosition(), plank);
    EXPECT_EQ(view.matrix()->highlight(), plank);
}

TEST_F(ClubBenchmarksViewTest, InspectorSavesOnceAndRefusesNonFiniteValues) {
    auto& view = open();
    view.select({QStringLiteral("line-run"), 0});
    DesktopClubBenchmarkInspector* inspector = view.inspector();
    ASSERT_TRUE(inspector);
    auto* floor = find<ClubValueField>(inspector, "club-benchmark-floor");
    auto* target = find<ClubValueField>(inspector, "club-benchmark-target");
    auto* save = find<QAbstractButton>(inspector, "club-benchmark-save");
    EXPECT_EQ(floor->text(), "9.8");
    EXPECT_EQ(target->text(), "8");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(find<QWidget>(inspector, "club-benchmark-footer")->property("text").toString(),
              "For every team of Youth, in s.");
    const auto patches = [&] { return counting->count("PATCH", "/organization/club-groups/"); };

    // "nan", "inf" and words are no numbers: nothing to save, and Return sends nothing.
    for (const QString& text : {QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"),
                                QStringLiteral("abc"), QString()}) {
        floor->setText(text);
        EXPECT_FALSE(save->isEnabled()) << text.toStdString();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(floor, Qt::Key_Return);
    }
    settle();
    EXPECT_EQ(patches(), 0);

    // Values no line run can have are refused with their reason, and Return sends nothing; the
    // stored values as they are say that nothing changed.
    floor->setText(QStringLiteral("9.8"));
    auto* refusal = find<QWidget>(inspector, "club-benchmark-values-error");
    const QString unchanged = "Change the Floor or Target to save.";
    EXPECT_EQ(refusal->property("text").toString(), unchanged);
    EXPECT_EQ(testsupport::ui::shownRefusal(inspector, save), unchanged);
    const struct {
        const char* target;
        QString refusal;
    } refused[] = {
        {"12", "Lower is better here: the Target must be below the Floor."},
        {"1000000000", "Floor and Target go up to 60:00."},
        {"1e9", "Enter Floor and Target as numbers, such as 12.5."},
        {"12,5,0", "Enter Floor and Target as numbers, such as 12.5."},
        {"-1", "Enter Floor and Target as numbers, such as 12.5."},
        {"0", "A time must be more than 0 s."},
    };
    for (const auto& r : refused) {
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, r.target);
        EXPECT_FALSE(save->isEnabled()) << r.target;
        EXPECT_TRUE(refusal->isVisibleTo(inspector)) << r.target;
        EXPECT_EQ(refusal->property("text").toString(), r.refusal);
        // The reason shows whole, on as many lines as it takes.
        settle();
        EXPECT_TRUE(testsupport::ui::labelTextFits(qobject_cast<QLabel*>(refusal))) << r.target;
        QTest::keyClick(target, Qt::Key_Return);
    }
    settle();
    EXPECT_EQ(patches(), 0);
    target->setText(QStringLiteral("8"));
    EXPECT_EQ(refusal->property("text").toString(), unchanged);

    // Typing back the stored value disables Save again; a change enables it.
    floor->setText(QStringLiteral("9.8"));
    EXPECT_FALSE(save->isEnabled());
    floor->setText(QStringLiteral("10"));
    EXPECT_TRUE(save->isEnabled());

    // One Return, one PATCH; the reload brings the saved values and Save turns off.
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return view.benchmarks()->list()->groups.first().benchmarks.first().floor == 10; },
                std::chrono::seconds(20)));
    settle();
    EXPECT_EQ(patches(), 1);
    EXPECT_FALSE(find<QAbstractButton>(view.inspector(), "club-benchmark-save")->isEnabled());
    EXPECT_EQ(view.inspector(), inspector); // the same selection keeps its panel

    // Return in Target with nothing changed still saves the stored values; in Floor it does not.
    QTest::keyClick(find<ClubValueField>(inspector, "club-benchmark-floor"), Qt::Key_Return);
    QTest::keyClick(find<ClubValueField>(inspector, "club-benchmark-target"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return patches() == 2 && counting->answered == int(counting->sent.size()); },
                        std::chrono::seconds(20)));
    settle();
    EXPECT_EQ(patches(), 2);
    EXPECT_FALSE(view.actionError());
}

TEST_F(ClubBenchmarksViewTest, InspectorChainTeamsAndCandidates) {
    seedTwoGroups();
    auto& view = open();
    view.select({QStringLiteral("line-run"), 0});
    DesktopClubBenchmarkInspector* inspector = view.inspector();
    ASSERT_TRUE(inspector);
    auto* chain = find<QWidget>(inspector, "club-benchmark-target-chain");
    const Group youth = view.benchmarks()->list()->groups.first();
    ASSERT_FALSE(youth.teams.isEmpty());
    // The demo's first team has its own Target and one for its setters: most specific first.
    const QList<QWidget*> entries = testsupport::ui::findAll(chain, "club-benchmark-chain-");
    QStringList names;
    for (QWidget* entry : entries)
        if (entry->objectName() != "club-benchmark-chain-marker")
            names.append(entry->accessibleName());
    const TeamRef first = youth.teams.first();
    QStringList others;
    for (const TeamRef& team : youth.teams.mid(1))
        others.append(team.name);
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], "Position · Setter, Counts for " + first.name + " setters, 7.4");
    EXPECT_EQ(names[1], "Team · " + first.name + ", Overrides the club for all other positions, 7.6");
    EXPECT_TRUE(names[2].startsWith("Club · Youth, ")) << names[2].toStdString();
    EXPECT_TRUE(names[2].endsWith(others.size() == 1 ? " uses this, 8" : " use this, 8"))
        << names[2].toStdString();
    // Only the first marker is the winning one.
    const QList<QWidget*> markers = testsupport::ui::findAllExact(chain, "club-benchmark-chain-marker");
    ASSERT_EQ(markers.size(), 3);
    EXPECT_TRUE(markers[0]->property("winning").toBool());
    EXPECT_FALSE(markers[1]->property("winning").toBool());
    for (const TeamRef& team : youth.teams) {
        auto* row = find<QWidget>(inspector, "club-group-team-" + team.id);
        EXPECT_EQ(find<QWidget>(row, "club-group-team-badge")->property("text").toString(),
                  team.id == first.id ? "2 overrides" : "Club values");
    }
    // The override shows in the matrix cell's label.
    EXPECT_TRUE(view.matrix()
                    ->matrixModel()
                    ->indexOfIdentifier("club-benchmark-cell-line-run-" + youth.id)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(", a team overrides this value"));
    // Every team is in Youth: adding offers them from there when Seniors is shown.
    view.select({QStringLiteral("jump-reach"), 1});
    auto* add = find<QToolButton>(view.inspector(), "club-group-add-team");
    ASSERT_TRUE(add->menu());
    QStringList titles;
    for (QAction* action : add->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles.size(), youth.teams.size());
    EXPECT_EQ(titles.first(), youth.teams.first().name + " (from Youth)");
    EXPECT_TRUE(find<QWidget>(view.inspector(), "club-benchmark-teams"));

    // Add a team from the menu: the reload moves it to Seniors with its badge.
    add->menu()->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { return view.benchmarks()->list()->groups.at(1).teams.size() == 1; },
                        std::chrono::seconds(20)));
    settle();
    EXPECT_TRUE(find<QWidget>(view.inspector(), "club-group-team-" + youth.teams.first().id));
}

TEST_F(ClubBenchmarksViewTest, FailedWritesShowOneAlertAndCancellationsNothing) {
    auto& view = open();
    view.run([]() -> QCoro::Task<void> {
        throw CancelledError();
        co_return;
    });
    settle();
    EXPECT_FALSE(view.actionError());
    EXPECT_FALSE(view.presented());

    view.run([]() -> QCoro::Task<void> {
        throw APIError::server(409, QStringLiteral("GroupExists"));
        co_return;
    });
    ASSERT_TRUE(waitFor([&] { return view.presented() != nullptr; }));
    auto* box = qobject_cast<QMessageBox*>(view.presented().data());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), "club-benchmarks-action-error");
    EXPECT_EQ(box->text(), "Couldn’t save");
    EXPECT_EQ(box->informativeText(), *view.actionError());
    EXPECT_EQ(box->informativeText(),
              APIError::userMessage(std::make_exception_ptr(APIError::server(409, "GroupExists"))));
    BCAlert::button(box, "OK")->click();
    settle();
    EXPECT_FALSE(view.actionError());

    // A write that ends after its screen is gone touches nothing.
    view.select({QStringLiteral("line-run"), 0});
    find<ClubValueField>(view.inspector(), "club-benchmark-floor")->setText(QStringLiteral("11"));
    const int before = counting->answered;
    find<QAbstractButton>(view.inspector(), "club-benchmark-save")->click();
    screen.reset();
    ASSERT_TRUE(
        waitFor([&] { return counting->answered >= before + 2; }, std::chrono::seconds(20))); // PATCH, reload
    settle();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
}

TEST_F(ClubBenchmarksViewTest, AddSheetValidatesAndAddsToTheChosenGroup) {
    seedTwoGroups();
    auto& view = open();
    // Without a selection the sheet works on the first group.
    view.showAddBenchmark();
    auto* sheet = qobject_cast<DesktopAddClubBenchmarkSheet*>(view.presented().data());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->selectedGroup()->name, "Youth");
    auto* add = find<QAbstractButton>(sheet, "club-add-benchmark-add");
    auto* name = find<QLineEdit>(sheet, "club-add-benchmark-name");
    auto* floor = find<QLineEdit>(sheet, "club-add-benchmark-floor");
    auto* target = find<QLineEdit>(sheet, "club-add-benchmark-target");
    auto* direction = find<QComboBox>(sheet, "club-add-benchmark-direction");
    EXPECT_FALSE(add->isEnabled());
    const QString numbers = "Enter Floor and Target as numbers, such as 12.5.";
    const struct {
        QString name, floor, target;
        int direction; // 0 higher, 1 lower
        bool valid;
        QString refusal; // shown under the values; empty when none
    } cases[] = {
        {"Block jump", "0", "10", 0, true, {}},
        // Lower needs the floor above the target.
        {"Block jump", "0", "10", 1, false, "Lower is better here: the Target must be below the Floor."},
        {"Block jump", "12", "10", 1, true, {}},
        {"   ", "0", "10", 0, false, "Enter the Benchmark’s name."},
        {"Block jump", "10", "10", 0, false, "Higher is better here: the Target must be above the Floor."},
        // Values no benchmark can have.
        {"Block jump", "-5", "10", 0, false, numbers},
        {"Block jump", "0", "1e9", 0, false, numbers},
        {"Block jump", "0", "12,5,0", 0, false, numbers},
        {"Block jump", "0", "1000000000", 0, false, "Floor and Target go up to 100000."},
        // Text that is no number is refused, not read as the value before it.
        {"Block jump", "nan", "10", 0, false, numbers},
        {"Block jump", "0", "inf", 0, false, numbers},
        {"Block jump", "0", "12\u00BD", 0, false, numbers},
    };
    auto* refused = find<QWidget>(sheet, "club-add-benchmark-value-error");
    for (const auto& c : cases) {
        name->setText(c.name);
        floor->setText(c.floor);
        target->clear();
        QTest::keyClicks(target, c.target);
        direction->setCurrentIndex(c.direction);
        const std::string label = c.name.toStdString() + " " + c.floor.toStdString() + " " + c.target.toStdString() +
                                  " " + std::to_string(c.direction);
        EXPECT_EQ(add->isEnabled(), c.valid) << label;
        EXPECT_EQ(refused->isVisibleTo(sheet), !c.refusal.isEmpty()) << label;
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(refused->property("text").toString(), c.refusal) << label;
            {
                // A typing mistake, not a failure: the kit's reason colour.
                auto* line = qobject_cast<BCTextLabel*>(refused);
                ASSERT_TRUE(line);
                EXPECT_EQ(line->resolvedColor(), BCKit::color(line, BCRefusal::reasonColor)) << label;
            }
            settle();
            EXPECT_TRUE(testsupport::ui::labelTextFits(qobject_cast<QLabel*>(refused))) << label;
        }
    }
    // Only two sections and two ways of recording for a custom benchmark.
    EXPECT_EQ(find<QComboBox>(sheet, "club-add-benchmark-section")->count(), 2);
    EXPECT_EQ(find<QComboBox>(sheet, "club-add-benchmark-source")->count(), 2);

    // Catalogue benchmarks the group holds cannot be chosen; another can, whatever the name.
    auto* choice = find<QComboBox>(sheet, "club-add-benchmark-choice");
    auto* items = qobject_cast<QStandardItemModel*>(choice->model());
    ASSERT_TRUE(items);
    const int held = choice->findData(QStringLiteral("line-run"));
    const int free = choice->findData(QStringLiteral("plank"));
    ASSERT_GE(held, 0);
    ASSERT_GE(free, 0);
    EXPECT_FALSE(items->item(held)->isEnabled());
    EXPECT_TRUE(items->item(free)->isEnabled());
    name->clear();
    sheet->chooseCatalogKey(QStringLiteral("plank"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(find<QWidget>(sheet, "club-add-benchmark-name")->isVisibleTo(sheet));

    // A refused add stays open with the server's text; the next add closes the sheet.
    sheet->chooseCatalogKey(QStringLiteral("no-such-benchmark"));
    add->click();
    EXPECT_FALSE(add->isEnabled()); // one add at a time
    ASSERT_TRUE(waitFor([&] { return sheet->error().has_value(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(find<QWidget>(sheet, "club-add-benchmark-error")->isVisible());
    QPointer<DesktopAddClubBenchmarkSheet> alive(sheet);
    sheet->chooseCatalogKey(QStringLiteral("plank"));
    add->click();
    ASSERT_TRUE(waitFor([&] { return !alive || !alive->isVisible(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return view.benchmarks()->list()->groups.first().benchmarks.size() == 4;
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(
        view.matrix()
            ->matrixModel()
            ->indexOfIdentifier("club-benchmark-cell-plank-" + view.benchmarks()->list()->groups.first().id)
            .data(ClubBenchmarkMatrixModel::CellRole)
            .isValid());
}

TEST_F(ClubBenchmarksViewTest, NonAdministratorsSeeTheMatrixReadOnly) {
    auto& view = open();
    auto club = *store->club();
    club.canEdit = false;
    store->setClub(club);
    settle();
    EXPECT_TRUE(view.subtitle().endsWith(" · View only"));
    EXPECT_FALSE(find<QWidget>(&view, "club-benchmarks-add-group")->isVisibleTo(&view));
    EXPECT_FALSE(find<QWidget>(&view, "club-benchmarks-add-benchmark")->isVisibleTo(&view));
    view.select({QStringLiteral("line-run"), 0});
    DesktopClubBenchmarkInspector* inspector = view.inspector();
    EXPECT_FALSE(inspector->findChild<QWidget*>("club-benchmark-floor"));
    EXPECT_FALSE(inspector->findChild<QWidget*>("club-group-add-team"));
    EXPECT_EQ(find<QWidget>(inspector, "club-benchmark-target-value")->property("text").toString(), "8.0 s");
}

// The toolbar's buttons are the kit's: the creating ones the small primary button of every
// screen's "New event", the inspector's toggle the plain toolbar toggle of every screen.
TEST_F(ClubBenchmarksViewTest, TheToolbarButtonsAreTheKits) {
    auto& view = open();
    const struct {
        const char* name;
        BCButton::Variant variant;
    } cases[] = {{"club-benchmarks-add-group", BCButton::Variant::primary},
                 {"club-benchmarks-add-benchmark", BCButton::Variant::primary},
                 {"club-benchmarks-inspector", BCButton::Variant::ghost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = qobject_cast<BCButton*>(find<QWidget>(&view, c.name));
        ASSERT_TRUE(button) << "a stock button";
        EXPECT_EQ(button->variant(), c.variant);
        EXPECT_EQ(button->buttonSize(), BCButton::Size::small);
    }
}

// A club administrator creates a group, adds a ClubBenchmarks::Benchmark to it and saves its floor and
// Target.
TEST_F(ClubBenchmarksViewTest, ClubAdministratorJourney) {
    auto& view = open();
    // 1. A new group from the toolbar's "New club group" dialog.
    find<QAbstractButton>(&view, "club-benchmarks-add-group")->click();
    auto* dialog = qobject_cast<QDialog*>(view.presented().data());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(find<QWidget>(dialog, "club-benchmarks-new-group-message")->property("text").toString(),
              "Teams of a group share its Benchmarks and Targets. For example: Youth or Seniors.");
    auto* addGroup = find<QAbstractButton>(dialog, "club-benchmarks-new-group-add");
    find<QLineEdit>(dialog, "club-benchmarks-new-group-name")->setText(QStringLiteral(" \n "));
    EXPECT_FALSE(addGroup->isEnabled());
    find<QLineEdit>(dialog, "club-benchmarks-new-group-name")->setText(QStringLiteral("Seniors"));
    addGroup->click();
    ASSERT_TRUE(
        waitFor([&] { return view.benchmarks()->list()->groups.size() == 2; }, std::chrono::seconds(20)));
    settle();
    EXPECT_EQ(view.matrix()->matrixModel()->columnCount(), 3);

    // 2. A custom ClubBenchmarks::Benchmark in the new group, chosen in the sheet.
    find<QAbstractButton>(&view, "club-benchmarks-add-benchmark")->click();
    auto* sheet = qobject_cast<DesktopAddClubBenchmarkSheet*>(view.presented().data());
    ASSERT_TRUE(sheet);
    const QString seniors = view.benchmarks()->list()->groups.at(1).id;
    sheet->chooseGroup(seniors);
    find<QLineEdit>(sheet, "club-add-benchmark-name")->setText(QStringLiteral("Block jump"));
    find<QLineEdit>(sheet, "club-add-benchmark-unit")->setText(QStringLiteral("cm"));
    QTest::keyClick(find<QLineEdit>(sheet, "club-add-benchmark-unit"), Qt::Key_Return); // the default button
    ASSERT_TRUE(waitFor([&] { return !view.benchmarks()->list()->groups.at(1).benchmarks.isEmpty(); },
                        std::chrono::seconds(20)));
    settle();
    const ClubBenchmarks::Benchmark added = view.benchmarks()->list()->groups.at(1).benchmarks.first();
    EXPECT_EQ(added.name, "Block jump");
    EXPECT_EQ(counting->count("POST", "/benchmarks"), 1);

    // 3. Its floor and Target, saved in the inspector.
    view.select({added.rowKey(), 1});
    auto* inspector = view.inspector();
    find<ClubValueField>(inspector, "club-benchmark-floor")->setText(QStringLiteral("45.5"));
    find<ClubValueField>(inspector, "club-benchmark-target")->setText(QStringLiteral("70"));
    find<QAbstractButton>(inspector, "club-benchmark-save")->click();
    ASSERT_TRUE(waitFor(
        [&] {
            const ClubBenchmarks::Benchmark saved =
                view.benchmarks()->list()->groups.at(1).benchmarks.first();
            return saved.floor == 45.5 && saved.target == 70;
        },
        std::chrono::seconds(20)));
    settle();
    EXPECT_FALSE(view.actionError());
    EXPECT_EQ(view.matrix()
                  ->matrixModel()
                  ->indexOfIdentifier("club-benchmark-cell-" + added.rowKey() + "-" + seniors)
                  .data(Qt::AccessibleTextRole)
                  .toString(),
              "Block jump, Seniors: Target 70 cm, from 45.5 cm");
}

// At the largest text size the group headers show their names and teams whole, and back at
// the normal size the columns return to their normal widths.
TEST_F(ClubBenchmarksViewTest, TheMatrixHeadersGrowWithTheTextSizeAndComeBack) {
    seedTwoGroups();
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    auto& view = open();
    auto* matrix = view.matrix();
    QHeaderView* header = matrix->horizontalHeader();
    const auto shownWhole = [&](int section) {
        const QStringList lines = matrix->model()->headerData(section, Qt::Horizontal, Qt::UserRole).toStringList();
        QFont single = BC::Typography::callout();
        single.setWeight(QFont::DemiBold);
        const QList<QFont> fonts = lines.size() < 2 ? QList<QFont>{single}
                                                     : QList<QFont>{BC::Typography::headline(), BC::Typography::callout()};
        // What the header paints in: its section less 12 px either side.
        const int room = header->sectionSize(section) - 24;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (QFontMetrics(fonts[i]).elidedText(lines[i], Qt::ElideRight, room) != lines[i])
                return false;
        return true;
    };
    ASSERT_EQ(matrix->model()->columnCount(), 3);
    for (int section = 0; section < 3; ++section)
        EXPECT_TRUE(shownWhole(section)) << section;
    EXPECT_GT(header->sectionSize(1), 170);

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    EXPECT_TRUE(waitFor([&] { return header->sectionSize(1) == 170; }));
    EXPECT_EQ(header->sectionSize(0), 220);
    EXPECT_EQ(header->height(), 56);
    for (int section = 0; section < 3; ++section)
        EXPECT_TRUE(shownWhole(section)) << section;
}

// A Benchmark's unit stands a space of the text apart from its name at every text size: at the
// largest text a fixed 4 px gap read "Line runs".
TEST_F(ClubBenchmarksViewTest, ABenchmarksUnitStandsASpaceApartFromItsName) {
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        auto& view = open();
        auto* matrix = view.matrix();
        ClubBenchmarkMatrixModel* model = matrix->matrixModel();
        int line = -1;
        for (int r = 0; r < model->rowCount() && line < 0; ++r)
            if (model->index(r, 0).data(Qt::UserRole).toStringList().value(1) == u"s")
                line = r;
        ASSERT_GE(line, 0) << "the line run and its unit";
        const QStringList parts = model->index(line, 0).data(Qt::UserRole).toStringList();
        matrix->scrollTo(model->index(line, 0));
        settle();
        const QRect cell = matrix->visualRect(model->index(line, 0));
        const QImage image = matrix->viewport()->grab().toImage();
        // The ink across the cell's middle lines, left to right.
        const QColor plain = image.pixelColor(cell.right() - 2, cell.top() + 2);
        QList<bool> ink(cell.width(), false);
        for (int y = cell.top() + cell.height() / 4; y < cell.bottom() - cell.height() / 4; ++y)
            for (int x = 0; x < cell.width(); ++x) {
                const QColor c = image.pixelColor(cell.left() + x, y);
                ink[x] = ink[x] || std::abs(c.red() - plain.red()) + std::abs(c.green() - plain.green()) +
                                           std::abs(c.blue() - plain.blue()) > 60;
            }
        QFont strong = BC::Typography::body();
        strong.setWeight(QFont::DemiBold);
        // From the name's last letter: past its ink, the blank before the unit's first ink.
        int x = 12 + QFontMetrics(strong).horizontalAdvance(parts.value(0).left(parts.value(0).size() - 1));
        while (x < ink.size() && !ink[x])
            ++x;
        while (x < ink.size() && ink[x])
            ++x;
        int gap = 0;
        while (x < ink.size() && !ink[x]) {
            ++gap;
            ++x;
        }
        ASSERT_LT(x, ink.size()) << "no unit after the name";
        EXPECT_GE(gap, QFontMetrics(BC::Typography::body()).horizontalAdvance(QStringLiteral(" ")) - 1);
        screen.reset();
    }
}

// A reload that arrives while a value is typed keeps the field as it is: the text, the caret and
// the focus, so the next keys land where the person was typing.
TEST_F(ClubBenchmarksViewTest, AReloadKeepsTheValueBeingTyped) {
    auto& view = open();
    view.select({QStringLiteral("line-run"), 0});
    DesktopClubBenchmarkInspector* inspector = view.inspector();
    ASSERT_TRUE(inspector);
    QPointer<ClubValueField> floor = find<ClubValueField>(inspector, "club-benchmark-floor");
    floor->setFocus();
    floor->selectAll();
    QTest::keyClicks(floor, "10");
    QTest::keyClick(floor, Qt::Key_Home);
    // Someone else adds a Benchmark to the group; the reload brings it.
    ClubBenchmarkStore other(&store->api(), [](std::exception_ptr) {});
    testsupport::await(other.load());
    testsupport::await(other.addCatalogBenchmark(QStringLiteral("sidesteps"), other.list()->groups.first().id));
    testsupport::await(view.benchmarks()->load());
    settle();
    ASSERT_EQ(view.inspector(), inspector);
    auto* shown = find<ClubValueField>(inspector, "club-benchmark-floor");
    EXPECT_EQ(shown, floor.data());
    EXPECT_TRUE(shown->hasFocus());
    QTest::keyClicks(shown, "1");
    EXPECT_EQ(shown->text(), "110");
    EXPECT_EQ(shown->cursorPosition(), 1);
    EXPECT_TRUE(find<QAbstractButton>(inspector, "club-benchmark-save")->isEnabled());
}

// A Floor or Target another admin changes for the same Benchmark shows after the reload, in
// every field but the one being typed in.
TEST_F(ClubBenchmarksViewTest, AReloadShowsNewValuesExceptWhereTyping) {
    const struct {
        const char* what;
        QString typedFloor; // "" = nothing typed, the focus in neither field
        double newFloor;
        double newTarget;
        QString floor;
        QString target;
    } cases[] = {
        {"nothing typed", "", 10.5, 7.5, "10.5", "7.5"},
        {"typing the Floor", "10", 11, 7, "10", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& view = open();
        view.select({QStringLiteral("line-run"), 0});
        DesktopClubBenchmarkInspector* inspector = view.inspector();
        ASSERT_TRUE(inspector);
        auto* floor = find<ClubValueField>(inspector, "club-benchmark-floor");
        if (!c.typedFloor.isEmpty()) {
            QApplication::setActiveWindow(screen.get());
            floor->setFocus();
            floor->selectAll();
            QTest::keyClicks(floor, c.typedFloor);
        }
        ClubBenchmarkStore other(&store->api(), [](std::exception_ptr) {});
        testsupport::await(other.load());
        std::optional<ClubBenchmarks::Benchmark> lineRun;
        const auto list = other.list();
        ASSERT_TRUE(list);
        for (const auto& group : list->groups)
            for (const auto& b : group.benchmarks)
                if (!lineRun && group.name == u"Youth" && b.name == u"Line run")
                    lineRun = b;
        ASSERT_TRUE(lineRun);
        testsupport::await(other.updateValues(*lineRun, c.newFloor, c.newTarget));
        testsupport::await(view.benchmarks()->load());
        settle();
        ASSERT_EQ(view.inspector(), inspector);
        EXPECT_EQ(find<ClubValueField>(inspector, "club-benchmark-floor")->text(), c.floor);
        EXPECT_EQ(find<ClubValueField>(inspector, "club-benchmark-target")->text(), c.target);
        screen.reset();
    }
}

// The inspector's Floor and Target commit as they go, with no sheet to say why: each says why
// a typed number is refused beside it, in seconds ("1:05" is a time) and in other units alike.
TEST_F(ClubBenchmarksViewTest, InspectorNumberFieldsSayWhyTheyRefuse) {
    auto& view = open();
    for (const char* key : {"line-run", "plank"}) {
        SCOPED_TRACE(key);
        view.select({QString::fromLatin1(key), 0});
        settle();
        DesktopClubBenchmarkInspector* inspector = view.inspector();
        ASSERT_TRUE(inspector);
        ASSERT_TRUE(inspector->findChild<ClubValueField*>("club-benchmark-floor"));
        const QStringList faults = testsupport::ui::numberRuleFaults(inspector);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// The matrix's scroll bars are the application's stock scroll bars, drawn by the application's
// style as the program sets it: scrolled to the start and to the end, each draws what a stock
// bar of the same size and range draws there.
TEST(ClubBenchmarkMatrixScrollBars, DrawAsTheStockScrollBars) {
    testsupport::ui::resetEnvironment();
    QList<Group> groups;
    for (int g = 0; g < 4; ++g) {
        Group group{QStringLiteral("g%1").arg(g), QStringLiteral("Group %1").arg(g), {}, {}};
        for (int r = 0; r < 20; ++r) {
            ClubBenchmarks::Benchmark b;
            b.id = QStringLiteral("b%1-%2").arg(g).arg(r);
            b.clubGroupId = group.id;
            b.name = QStringLiteral("Benchmark %1").arg(r);
            b.floor = r;
            b.target = 10 + r;
            b.catalogKey = QStringLiteral("key-%1").arg(r);
            group.benchmarks.append(b);
        }
        groups.append(group);
    }
    DesktopClubBenchmarkMatrix matrix;
    matrix.setMatrix(ClubBenchmarks::Matrix(groups, QString()), QString());
    matrix.resize(520, 320);
    matrix.show();
    settle();
    for (QScrollBar* bar : {matrix.verticalScrollBar(), matrix.horizontalScrollBar()}) {
        SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->style(), QApplication::style());
        QScrollBar stock(bar->orientation(), bar->parentWidget());
        stock.hide();
        stock.setRange(bar->minimum(), bar->maximum());
        stock.setPageStep(bar->pageStep());
        stock.setSingleStep(bar->singleStep());
        stock.resize(bar->size());
        for (const int value : {bar->minimum(), bar->maximum()}) {
            bar->setValue(value);
            stock.setValue(value);
            settle();
            EXPECT_EQ(bar->grab().toImage(), stock.grab().toImage()) << value;
        }
    }
}
// In a pane narrower than the groups, in either direction: each cell draws its texts from its
// start (its right, right to left), so a column the pane cuts shows its start and no text is cut,
// and scrolled sideways the benchmarks' names stay at the start edge, where they lay.
TEST_F(ClubBenchmarksViewTest, ANarrowMatrixReadsFromItsStartInEitherDirection) {
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    seedTwoGroups();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QApplication::setLayoutDirection(direction);
        auto& view = open();
        view.resize(900, 560);
        settle();
        DesktopClubBenchmarkMatrix* matrix = view.matrix();
        QScrollBar* sideways = matrix->horizontalScrollBar();
        ASSERT_GT(sideways->maximum(), 0) << "the groups fit the pane";
        const QRect port = matrix->viewport()->geometry();
        const int names = matrix->horizontalHeader()->sectionSize(0);
        // The names' column as it shows unscrolled, at the start edge.
        const QRect start(direction == Qt::RightToLeft ? port.right() + 1 - (names - 1) : port.left(), port.top(),
                          names - 1, port.height());
        const auto picture = [&] {
            settle();
            return matrix->grab(start).toImage();
        };
        const QImage unscrolled = picture();
        // Unscrolled, the column the pane cuts at its end shows its start.
        const QStringList cut = testsupport::ui::cutTexts(matrix->viewport());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        sideways->setValue(sideways->maximum());
        settle();
        BCKeptColumn* kept = BCKeptColumn::of(matrix);
        ASSERT_TRUE(kept);
        ASSERT_TRUE(kept->isShowing()) << "the names scrolled away";
        EXPECT_EQ(direction == Qt::RightToLeft ? kept->geometry().right() : kept->x(),
                  direction == Qt::RightToLeft ? port.right() : port.left());
        EXPECT_EQ(picture(), unscrolled) << "the band does not show the names where they lay";
        screen.reset();
    }
}
