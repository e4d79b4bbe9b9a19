// The sideways strip: content wider than its pane scrolls inside the strip, which is as high as
// the content and the scroll bar's height more only while it scrolls, whatever the pane's width.
#include "design/BCEnvironment.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCPaint.h"
#include "design/BCSidewaysStrip.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace sideways_strip_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// A pane with the strip above a line of text, as a page column holds it.
struct Pane {
    QWidget window;
    BCSidewaysStrip* strip = nullptr;
    QWidget* content = nullptr;

    // The content is kept beside the strip so that tests can measure both. The window is shown
    // without a chosen size: call widen() before measuring anything.
    explicit Pane(QWidget* body) : content(body) {
        auto* column = new QVBoxLayout(&window);
        // With no margins the strip is as wide as the window, so a case's pane width can be
        // compared directly with the content's width.
        column->setContentsMargins(0, 0, 0, 0);
        strip = new BCSidewaysStrip(content, &window);
        column->addWidget(strip);
        column->addWidget(new QLabel(QStringLiteral("Below the strip"), &window));
        // Takes the spare height of the window, so the strip gets the height it asks for and can
        // be checked to the pixel.
        column->addStretch(1);
        window.show();
    }
    void widen(int width) {
        window.resize(width, 400);
        settle();
    }
    // Read from the size hint, which gives the bar's height also while the bar is hidden.
    int bar() const { return strip->horizontalScrollBar()->sizeHint().height(); }
};

// Content of a fixed size: a table's columns.
QWidget* fixedContent(int width, int height) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* table = new QWidget(body);
    // The resize test looks the table up by this name to make it grow.
    table->setObjectName(QStringLiteral("table"));
    table->setFixedSize(width, height);
    row->addWidget(table);
    return body;
}

// Content that wraps its text at the width it gets, never narrower than `least`.
QWidget* wrappingContent(int least) {
    auto* body = new QWidget;
    body->setMinimumWidth(least);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QStringLiteral("Every player of the squad with the sets played, the serves, the "
                                           "receptions and the attacks, in rows that wrap to the width they get."),
                            body);
    // Wrapping makes the label's height depend on its width, and the layout passes that on to the
    // body, so the test measures this content by its height for a width.
    text->setWordWrap(true);
    column->addWidget(text);
    return body;
}

class SidewaysStripTest : public ViewTest {};

// Each expectation follows from the two widths of a case. A table 400 wide in a pane of 200
// scrolls: it stays 400 wide and the strip is 60 high plus the bar. In a pane of 600 it is
// stretched to 600 and the strip is 60 high.
TEST_F(SidewaysStripTest, ContentWiderThanThePaneScrollsInsideAStripAsHighAsItAndItsBar) {
    struct Case {
        const char* name;
        std::function<QWidget*()> content;
        int least; // the content's least width
        int pane;
    };
    const QList<Case> cases{
        {"a table narrower than the pane", [] { return fixedContent(400, 60); }, 400, 600},
        {"a table wider than the pane", [] { return fixedContent(400, 60); }, 400, 200},
        {"wrapping text in a wide pane", [] { return wrappingContent(300); }, 300, 600},
        {"wrapping text wider than the pane", [] { return wrappingContent(300); }, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(c.content());
        pane.widen(c.pane);
        const bool scrolls = c.least > c.pane;
        EXPECT_EQ(pane.strip->horizontalScrollBar()->isVisible(), scrolls);
        EXPECT_EQ(pane.content->width(), std::max(c.least, c.pane)) << "laid out at its least width or the pane's";
        const int needed = pane.content->hasHeightForWidth() ? pane.content->heightForWidth(pane.content->width())
                                                             : pane.content->sizeHint().height();
        EXPECT_EQ(pane.content->height(), needed) << "the content is as high as it asks at its width";
        EXPECT_EQ(pane.strip->height(), needed + (scrolls ? pane.bar() : 0)) << "its bar's room only while it scrolls";
        EXPECT_EQ(pane.strip->viewport()->height(), needed) << "the whole content shows, none of it scrolls down";
        // A layout keeps its window from getting narrower than its least width. If the strip
        // passed on the 400 of its content, the window could not shrink to 200 and nothing would
        // scroll.
        EXPECT_LE(pane.window.minimumSizeHint().width(), c.pane) << "the strip leaves the pane's least width small";
        if (scrolls) {
            pane.strip->horizontalScrollBar()->setValue(pane.strip->horizontalScrollBar()->maximum());
            // For content 400 wide in a viewport of 200 the furthest scroll is 200, so the content
            // starts at -200 and its right edge falls on 200, the viewport's own.
            EXPECT_EQ(pane.content->mapTo(pane.strip->viewport(), QPoint(pane.content->width(), 0)).x(),
                      pane.strip->viewport()->width())
                << "scrolled to its end, the content's last column shows";
        }
    }
}

// Walks one pane through 600, 300 and 500 around content 400 wide, which grows from 60 to 90 high
// on the way. The strip's height should go 60, 60 plus the bar, 90 plus the bar, then 90.
TEST_F(SidewaysStripTest, AResizeAcrossTheEdgeOrAGrowingContentUpdatesTheStripsHeight) {
    // Content laid out by a layout (a table's rows) and content that sizes itself (a painted grid).
    struct Case {
        const char* name;
        bool painted;
    };
    for (const Case& c : {Case{"rows in a layout", false}, Case{"a painted grid", true}}) {
        SCOPED_TRACE(c.name);
        QWidget* body = c.painted ? new QWidget : fixedContent(400, 60);
        if (c.painted)
            body->setFixedSize(400, 60);
        Pane pane(body);
        // The painted grid changes its own size, while the table changes inside the body, so its
        // growth reaches the strip through the body's layout.
        QWidget* grows = c.painted ? body : body->findChild<QWidget*>(QStringLiteral("table"));
        pane.widen(600);
        EXPECT_EQ(pane.strip->height(), 60);
        // The window is still 600 wide here. The line of text below does not wrap and counts the
        // same at both widths, so the difference leaves just the bar.
        EXPECT_EQ(pane.window.heightForWidth(300) - pane.window.heightForWidth(600), pane.bar())
            << "a page asked for its height at a narrower width counts the bar before it is laid out there";
        pane.widen(300);
        EXPECT_TRUE(pane.strip->horizontalScrollBar()->isVisible());
        EXPECT_EQ(pane.strip->height(), 60 + pane.bar()) << "narrowed past the content: the bar comes";
        grows->setFixedSize(400, 90);
        // A new fixed size only posts a layout request, so the strip's height is not up to date
        // until events have run.
        settle();
        EXPECT_EQ(pane.strip->height(), 90 + pane.bar()) << "the content grew: the strip follows";
        pane.widen(500);
        EXPECT_FALSE(pane.strip->horizontalScrollBar()->isVisible());
        EXPECT_EQ(pane.strip->height(), 90) << "widened past the content: the bar goes";
        EXPECT_EQ(pane.strip->viewport()->height(), 90);
    }
}

} // namespace sideways_strip_test

// A large control ringed inside what shows of it: in a strip that shows only its middle, the
// ring runs along the strip's edges, and follows as the strip scrolls.
TEST(InnerFocusRingTest, TheRingRunsInsideWhatShowsAndFollowsTheScroll) {
    // Hands its events to the ring's helper before the usual handling, and paints the ring over a
    // plain white ground, so that a sampled pixel is either ring or white.
    class Wide : public QWidget {
    public:
        Wide() {
            setFocusPolicy(Qt::StrongFocus);
            // Wide enough that both its ends stay out of sight at the two scroll positions: a
            // viewport of at most 300 shows no more than 300 to 600, then 450 to 750, of the 900.
            setFixedSize(900, 80);
        }

    protected:
        bool event(QEvent* event) override {
            BCInnerFocusRing::follow(this, event);
            return QWidget::event(event);
        }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            BCInnerFocusRing::paint(p, this, 4);
        }
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* wide = new Wide;
    auto* strip = new BCSidewaysStrip(wide, &window);
    layout->addWidget(strip);
    window.resize(300, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    strip->horizontalScrollBar()->setValue(300);
    wide->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme(wide));
    // Adds up the differences of the three channels, which leaves room for blended edges: 20 off
    // in each makes 60 and passes, 21 in each makes 63 and fails.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 60;
    };
    // The first position is the one already set. The second moves the strip while the focus stays
    // put, so the ring has to follow the scroll alone.
    for (const int scrolled : {300, 450}) {
        SCOPED_TRACE(scrolled);
        strip->horizontalScrollBar()->setValue(scrolled);
        testsupport::ui::settle();
        const QImage shot = strip->viewport()->grab().toImage();
        // The image is in device pixels and the positions are in the widget's units: at a ratio of
        // 2, the point 1.5 across and 40 down is read at 3 and 80.
        const double dpr = shot.devicePixelRatio();
        const int w = strip->viewport()->width();
        // The left and right edges of the viewport, in the middle of the control's height.
        EXPECT_TRUE(near(shot.pixelColor(QPoint(int(1.5 * dpr), int(40 * dpr))), ring));
        EXPECT_TRUE(near(shot.pixelColor(QPoint(int((w - 2) * dpr), int(40 * dpr))), ring));
        // The middle stays white, so the matches at the edges come from a ring and not from a
        // filled control.
        EXPECT_TRUE(near(shot.pixelColor(QPoint(int(w / 2 * dpr), int(40 * dpr))), Qt::white));
    }
    // Without the focus the same left pixel must be white again, which ties the colour found there
    // to the focus.
    wide->clearFocus();
    testsupport::ui::settle();
    const QImage plain = strip->viewport()->grab().toImage();
    EXPECT_TRUE(near(plain.pixelColor(QPoint(int(1.5 * plain.devicePixelRatio()), int(40 * plain.devicePixelRatio()))),
                     Qt::white));
}
