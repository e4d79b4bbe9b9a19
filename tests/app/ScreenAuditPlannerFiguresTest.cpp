// The audit's checks on a layout like an open run-sheet row in the smallest window at the
// largest text, built small with its faults known: the court picture cut by a pane that scrolls
// it sideways, or drawn too small to read, or whole and large enough; the Groups part's caption
// laid over the line under it, and a button too narrow for its label, drawn cut at both sides.
#include "ScreenAuditCase.h"

#include "design/BCEnvironment.h"
#include "planner/desktop/DeskParts.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditPlannerFigures : public ViewTest {};

DrillContent screenAuditPlannerDrill() {
    DrillContent content;
    content.court.mode = QStringLiteral("FULL");
    DrillContent::Phase phase;
    phase.id = QStringLiteral("p1");
    phase.markers = {{QStringLiteral("c1"), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.2, 0.15, std::nullopt}};
    content.phases = {phase};
    return content;
}

// The smallest window with a pane holding a row's detail: its court at `court` px, in a pane
// `paneWidth` wide that scrolls sideways without a bar where the court does not fit.
std::unique_ptr<QMainWindow> screenAuditPlannerWindow(QSize court, int paneWidth) {
    auto window = std::make_unique<QMainWindow>();
    auto* pane = new QScrollArea;
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setFixedWidth(paneWidth);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* diagram = new DeskDrillDiagram(screenAuditPlannerDrill(), 0, DeskDrillDiagram::Size::large, {}, content);
    diagram->setObjectName(QStringLiteral("macRunSheetCourt"));
    diagram->setAccessibleName(QStringLiteral("Serve court"));
    diagram->setFixedSize(court);
    // Pushed right as the second column of a detail wider than its pane.
    column->setContentsMargins(paneWidth / 2, 0, 0, 0);
    column->addWidget(diagram);
    column->addStretch(1);
    pane->setWidget(content);
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->addWidget(pane);
    row->addStretch(1);
    window->setCentralWidget(central);
    window->resize(1000, 640);
    return window;
}

TEST_F(ScreenAuditPlannerFigures, FaultsACourtCutOrTooSmallInTheSmallestWindow) {
    struct Case {
        const char* name;
        QSize court;
        int paneWidth;
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"whole and readable", QSize(440, 220), 960, {}},
        // The second column of a detail wider than its pane: the court stands past its edge.
        {"scrolled sideways away", QSize(440, 220), 600, QStringLiteral("of its")},
        {"too small", QSize(240, 120), 960, QStringLiteral("px a metre, less than 16")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = screenAuditPlannerWindow(c.court, c.paneWidth);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();
        screenaudit::expectCaseFault(
            window.get(), QSize(1280, 800), c.name, [](const screenaudit::Fault& f) { return f.check == Check::figure; },
            c.faultHolds);
    }
}

// A court of the right size in a window larger than the smallest is not the check's to fault.
TEST_F(ScreenAuditPlannerFigures, LooksOnlyAtTheSmallestWindow) {
    auto window = screenAuditPlannerWindow(QSize(240, 120), 960);
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    testsupport::ui::settle();
    screenaudit::expectCaseFault(
        window.get(), QSize(1440, 900), "larger window", [](const screenaudit::Fault& f) { return f.check == Check::figure; },
        {});
}

// The Groups part as it stood: its caption wrapped onto two lines in the height of one, the line
// under it where its second line goes, and "Make groups" in a button narrower than its label,
// drawn cut at both sides.
TEST_F(ScreenAuditPlannerFigures, FaultsTheGroupsPartsSqueezedCaptionAndCutLabel) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    auto window = std::make_unique<QMainWindow>();
    auto* central = new QWidget;
    auto* caption = new QLabel(QStringLiteral("Groups \u00B7 balanced by Team Points"), central);
    caption->setObjectName(QStringLiteral("groupsCaption"));
    caption->setFont(BC::font(BC::TextStyle::caption, QFont::DemiBold));
    caption->setWordWrap(true);
    auto* none = new QLabel(QStringLiteral("No groups for this block yet."), central);
    none->setObjectName(QStringLiteral("groupsNone"));
    none->setFont(BC::font(BC::TextStyle::footnote, QFont::Normal));
    const int line = caption->fontMetrics().height();
    caption->setGeometry(10, 10, caption->fontMetrics().horizontalAdvance(caption->text()) * 2 / 3, line);
    none->setGeometry(10, 10 + line, 560, line);
    auto* make = new QPushButton(QStringLiteral("Make groups"), central);
    make->setObjectName(QStringLiteral("groupsMake"));
    make->setFont(BC::font(BC::TextStyle::body, QFont::Normal));
    make->setGeometry(10, 200, make->fontMetrics().horizontalAdvance(make->text()) / 2, line + 10);
    window->setCentralWidget(central);
    window->resize(1000, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    testsupport::ui::settle();
    screenaudit::Auditor auditor;
    auditor.screen = QSize(1280, 800);
    auditor.audit(window.get(), QStringLiteral("test"), QStringLiteral("groups"));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    const auto found = [&](Check check, const char* widget) {
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == check && f.widget.contains(QLatin1String(widget)))
                return true;
        return false;
    };
    QStringList lines;
    for (const screenaudit::Fault& f : auditor.faults)
        lines << f.line();
    EXPECT_TRUE(found(Check::text, "groupsCaption")) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(found(Check::text, "groupsNone")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(found(Check::text, "groupsMake")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(found(Check::unelided, "groupsMake")) << lines.join(u'\n').toStdString();
}

} // namespace
