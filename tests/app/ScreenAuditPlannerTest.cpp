// The planner in the smallest window at the largest text, in dark, against the development
// backend, as a coach meets it: Trainings → the next training → Open planner, then the run
// sheet, its first row opened to its detail, the court editor of that block, the run session,
// and the drill library. Each is audited as it shows (ScreenAudit.h): no text cut, cut inside a
// word or laid over another, nothing wider than its page, a pane that scrolls showing its bar and
// a toolbar in at most two rows (ScreenAuditLargest.cpp), and the court a screen exists for whole
// in view at a size to work on, the run sheet's rows given room under the header
// (ScreenAuditPlanner.cpp).
#include "PlannerOpened.h"
#include "ScreenAudit.h"

#include "app/ui/DesktopSection.h"
#include "design/BCEnvironment.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "planner/desktop/DesktopPlannerView.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QAbstractButton>
#include <algorithm>
#include <cstdio>

using namespace shelltest;
using screenaudit::Check;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class ScreenAuditPlanner : public ShellTest {
protected:
    void TearDown() override {
        ShellTest::TearDown();
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
    }

    // Layouts hand their sizes down one level a turn; a screen's parts come as its data does.
    static void settleLong() {
        for (int turn = 0; turn < 6; ++turn) {
            settle();
            testsupport::ui::handleEventsFor(std::chrono::milliseconds(30));
        }
    }

    void auditNow(QWidget* window, const QString& screen) {
        settleLong();
        m_auditor.audit(window, m_state, screen);
    }

    screenaudit::Auditor m_auditor;
    QString m_state;
};

} // namespace

TEST_F(ScreenAuditPlanner, SmallestLargestTextDark) {
    app.reset();
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    ASSERT_NO_FATAL_FAILURE(launch());
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    QMainWindow* window = app->mainWindow();
    const QSize screen = window->screen()->availableGeometry().size();
    m_auditor.screen = screen;
    m_auditor.writes = [this] {
        QStringList made;
        for (const devserver::ServerRequest& request : backend->requests)
            if (request.method != QLatin1String("GET"))
                made.append(request.method + QLatin1Char(' ') + request.path);
        return made;
    };
    window->resize(window->minimumSize());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settleLong();
    ASSERT_EQ(window->size(), QSize(1000, 640));
    m_state = QStringLiteral("coach · dark · accessibility5 · 1000×640");

    DesktopTrainingWorkspace* workspace = openedPlanner(window, mainView());
    ASSERT_TRUE(workspace);
    auditNow(window, QStringLiteral("planner (run sheet)"));

    auto* sheet = workspace->findChild<DesktopRunSheetView*>();
    ASSERT_TRUE(sheet);
    const QString first = workspace->planner()->blocks().first().id;
    sheet->open(first);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return sheet->detail() && sheet->detail()->isVisible();
    }, std::chrono::seconds(5)));
    auditNow(window, QStringLiteral("planner (row detail)"));

    workspace->editDiagram(first);
    ASSERT_TRUE(waitFor([&] {
        settle();
        auto* editor = workspace->findChild<DesktopCourtEditor*>();
        return editor && editor->isVisible();
    }, std::chrono::seconds(10)));
    auditNow(window, QStringLiteral("planner (court editor)"));
    workspace->closeDiagramEditor();
    settleLong();

    workspace->toggleRun();
    ASSERT_TRUE(waitFor([&] { settle(); return workspace->showsRunView(); }, std::chrono::seconds(5)));
    auditNow(window, QStringLiteral("planner (run session)"));
    workspace->toggleRun();
    settleLong();

    // The drill library, a sheet over the window.
    workspace->openLibrary();
    DesktopLibraryPalette* palette = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        palette = workspace->libraryPalette();
        return palette && palette->isVisible();
    }, std::chrono::seconds(5)));
    auditNow(palette, QStringLiteral("planner (drill library)"));
    palette->reject();
    settleLong();

    // The faults of the rule walked here fail it; what the audit's other checks meet on these
    // screens (the keyboard's walks, rings, names) is printed for whoever mends them next.
    const QList<Check> walked{Check::text, Check::overlap, Check::unelided, Check::cutBottom, Check::wordBreak,
                              Check::fit,  Check::figure,  Check::largest,  Check::stock};
    // What the walk still lets pass, each with why (nothing now).
    const QList<screenaudit::KnownFault> known{};
    QStringList failing;
    for (const screenaudit::Fault& fault : m_auditor.faults) {
        const bool ours = walked.contains(fault.check) &&
                          std::none_of(known.begin(), known.end(), [&](const auto& k) { return k.matches(fault); });
        std::printf("  %s %s\n", ours ? "FAULT" : "other", qPrintable(fault.line()));
        if (ours)
            failing << fault.line();
    }
    std::fflush(stdout);
    EXPECT_TRUE(failing.isEmpty()) << failing.size() << " faults (listed above)";
}
