// The audit's fit check against windows planted with what does not fit a 1280×800 screen:
// a part wider than the screen, a sheet taller than it, a window left larger than it, a page
// laid out wider than its area, and the same parts once they scroll as they should.
#include "ScreenAuditCase.h"

#include "support/ui/ViewFixture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <atomic>
#include <sched.h>
#include <thread>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditFit : public ViewTest {};

const QSize kScreen(1280, 800);

QWidget* block(const QString& name, QSize least) {
    auto* w = new QLabel(name);
    w->setObjectName(name);
    w->setMinimumSize(least);
    return w;
}

enum class Holder { none, page, strip };

// A row of a sidebar and a pane: the pane asks `pane` at least, placed as it stands, on a page
// that takes the area's width and scrolls, or on a strip that only scrolls sideways.
QWidget* twoPanes(QSize pane, Holder holder = Holder::none) {
    auto* window = new QWidget;
    auto* row = new QHBoxLayout(window);
    row->addWidget(block(QStringLiteral("sidebar"), QSize(256, 200)));
    QWidget* content = block(QStringLiteral("wideBoard"), pane);
    if (holder == Holder::none) {
        row->addWidget(content, 1);
        return window;
    }
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("boardScroll"));
    area->setWidgetResizable(true);
    if (holder == Holder::strip)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    row->addWidget(area, 1);
    window->resize(kScreen);
    return window;
}

// A window with a sheet over it whose content asks `content` at least.
std::pair<QWidget*, QWidget*> windowWithSheet(QSize content, bool scrolls) {
    auto* window = new QWidget;
    window->resize(900, 600);
    auto* sheet = new QDialog(window);
    sheet->setObjectName(QStringLiteral("planted-sheet"));
    auto* column = new QVBoxLayout(sheet);
    QWidget* body = block(QStringLiteral("sheetBody"), content);
    if (scrolls) {
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setWidget(body);
        column->addWidget(area);
    } else {
        column->addWidget(body);
    }
    return {window, sheet};
}

TEST_F(ScreenAuditFit, FaultsWhatAsksMoreThanTheScreenAndNothingThatScrolls) {
    struct Case {
        const char* name;
        std::function<std::pair<QWidget*, QWidget*>()> make; // the window, and a sheet over it or none
        QString faultHolds; // empty: no fit fault
    };
    const Case cases[] = {
        {"fits", [] { return std::pair{twoPanes(QSize(900, 600)), nullptr}; }, {}},
        // The whole window as wide as the screen, not more.
        {"fits-exactly",
         [] {
             const std::unique_ptr<QWidget> probe(twoPanes(QSize(100, 600)));
             const int besides = probe->minimumSizeHint().width() - 100;
             return std::pair{twoPanes(QSize(kScreen.width() - besides, 600)), nullptr};
         },
         {}},
        {"pane-too-wide", [] { return std::pair{twoPanes(QSize(1500, 600)), nullptr}; },
         QStringLiteral("wideBoard")},
        {"pane-too-tall", [] { return std::pair{twoPanes(QSize(900, 900)), nullptr}; },
         QStringLiteral("wideBoard")},
        {"page-scrolls-down", [] { return std::pair{twoPanes(QSize(700, 2000), Holder::page), nullptr}; }, {}},
        // A page that takes its area's width, laid out wider: the whole pane scrolls sideways.
        {"page-scrolls-sideways", [] { return std::pair{twoPanes(QSize(1500, 2000), Holder::page), nullptr}; },
         QStringLiteral("boardScroll [QScrollArea]: its page asks at least 1500 wide")},
        {"strip-scrolls-sideways", [] { return std::pair{twoPanes(QSize(1500, 300), Holder::strip), nullptr}; }, {}},
        {"sheet-too-tall",
         [] {
             auto [window, sheet] = windowWithSheet(QSize(500, 1100), false);
             return std::pair{window, sheet};
         },
         QStringLiteral("a window over it (planted-sheet")},
        {"sheet-scrolls",
         [] {
             auto [window, sheet] = windowWithSheet(QSize(500, 1100), true);
             sheet->resize(540, 700);
             return std::pair{window, sheet};
         },
         {}},
        // Asks little but was left larger than the screen (by a screen shown before).
        {"window-left-larger",
         [] {
             QWidget* window = twoPanes(QSize(400, 300));
             window->resize(1500, 700);
             return std::pair{window, nullptr};
         },
         QStringLiteral("the window is 1500×700")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [made, sheet] = c.make();
        std::unique_ptr<QWidget> window(made);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (sheet) {
            sheet->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        }
        testsupport::ui::settle();

        screenaudit::expectCaseFault(window.get(), kScreen, c.name,
                                     [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::fit; },
                                     c.faultHolds);
    }
}

// A settled window that keeps the main thread busy on its own: a layout that answers its own
// resize again on the next turn, against one that waits; and the loop again on a loaded machine,
// where another program takes the core half of the time.
TEST_F(ScreenAuditFit, AWindowThatWorksWhileIdleIsFaulted) {
    const struct {
        bool loops, loaded;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded ? "loaded" : "alone");
        QWidget window;
        window.resize(400, 300);
        auto* label = new QLabel(QStringLiteral("Results"), &window);
        QTimer again;
        again.setInterval(0);
        QObject::connect(&again, &QTimer::timeout, label, [label] {
            label->resize(label->width() == 120 ? 121 : 120, 20);
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 2) {
            }
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The other program: a thread that spins on the core this thread is kept to.
        cpu_set_t before;
        CPU_ZERO(&before);
        ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
        std::atomic_bool stop = false;
        std::thread other;
        if (c.loaded) {
            int core = 0;
            while (!CPU_ISSET(core, &before))
                ++core;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
            other = std::thread([&stop] {
                while (!stop) {
                }
            });
        }
        if (c.loops)
            again.start();
        screenaudit::expectCaseFault(&window, kScreen, c.loops ? "loops" : "waits",
                                     [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::idle; },
                                     c.loops ? QStringLiteral("with no input") : QString());
        stop = true;
        if (other.joinable())
            other.join();
        sched_setaffinity(0, sizeof before, &before);
    }
}

// The stretch a walk watched the screen stand still before the audit counts in the idle check:
// a thread kept busy through that stretch is faulted though the screen then waits, and one that
// waited through it is not.
TEST_F(ScreenAuditFit, TheStillStretchBeforeTheAuditCountsAsIdle) {
    for (const bool busyBefore : {false, true}) {
        QWidget window;
        window.resize(400, 300);
        new QLabel(QStringLiteral("Results"), &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        screenaudit::Auditor auditor;
        auditor.screen = kScreen;
        screenaudit::Auditor::StillSince since;
        since.threadMs = screenaudit::threadCpuMs();
        since.waitMs = screenaudit::threadWaitMs();
        since.wall.start();
        // Busy for longer than the check's own wait, so that it waits no more.
        if (busyBefore)
            while (screenaudit::threadCpuMs() - since.threadMs < 600) {
            }
        else
            QTest::qWait(280);
        auditor.stillSince = since;
        auditor.audit(&window, QStringLiteral("test"), QStringLiteral("still"));
        EXPECT_FALSE(auditor.stillSince.has_value());
        QStringList idle;
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == screenaudit::Check::idle)
                idle << f.line();
        EXPECT_EQ(idle.size(), busyBefore ? 1 : 0) << idle.join(u'\n').toStdString();
    }
}

// A walk's wait for a still window holds while a busy indicator of the window shows: a
// progress bar without a range, shown, in the window itself (not in a sheet over it).
TEST_F(ScreenAuditFit, ABusyIndicatorOfTheWindowShowsItWaits) {
    enum class Bar { none, busy, ranged, hidden, inSheet };
    const struct {
        Bar bar;
        bool busy;
    } cases[] = {{Bar::none, false}, {Bar::busy, true}, {Bar::ranged, false}, {Bar::hidden, false}, {Bar::inSheet, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.bar));
        QWidget window;
        window.resize(400, 300);
        new QLabel(QStringLiteral("Loading video…"), &window);
        auto* sheet = new QDialog(&window);
        if (c.bar != Bar::none) {
            auto* bar = new QProgressBar(c.bar == Bar::inSheet ? static_cast<QWidget*>(sheet) : &window);
            bar->setRange(0, c.bar == Bar::ranged ? 100 : 0);
            bar->setVisible(c.bar != Bar::hidden);
        }
        window.show();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(screenaudit::showsBusyIndicator(&window), c.busy);
        EXPECT_EQ(screenaudit::showsBusyIndicator(sheet), c.bar == Bar::inSheet);
    }
}

} // namespace
