// The sideways strip: content wider than its pane scrolls inside the strip, which is as high as
// the content and the scroll bar's height more only while it scrolls, whatever the pane's width.
#include "design/BCSidewaysStrip.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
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

    explicit Pane(QWidget* body) : content(body) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        strip = new BCSidewaysStrip(content, &window);
        column->addWidget(strip);
        column->addWidget(new QLabel(QStringLiteral("Below the strip"), &window));
        column->addStretch(1);
        window.show();
    }
    void widen(int width) {
        window.resize(width, 400);
        settle();
    }
    int bar() const { return strip->horizontalScrollBar()->sizeHint().height(); }
};

// Content of a fixed size: a table's columns.
QWidget* fixedContent(int width, int height) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* table = new QWidget(body);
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
    text->setWordWrap(true);
    column->addWidget(text);
    return body;
}

class SidewaysStripTest : public ViewTest {};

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
        EXPECT_LE(pane.window.minimumSizeHint().width(), c.pane) << "the strip leaves the pane's least width small";
        if (scrolls) {
            pane.strip->horizontalScrollBar()->setValue(pane.strip->horizontalScrollBar()->maximum());
            EXPECT_EQ(pane.content->mapTo(pane.strip->viewport(), QPoint(pane.content->width(), 0)).x(),
                      pane.strip->viewport()->width())
                << "scrolled to its end, the content's last column shows";
        }
    }
}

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
        QWidget* grows = c.painted ? body : body->findChild<QWidget*>(QStringLiteral("table"));
        pane.widen(600);
        EXPECT_EQ(pane.strip->height(), 60);
        EXPECT_EQ(pane.window.heightForWidth(300) - pane.window.heightForWidth(600), pane.bar())
            << "a page asked for its height at a narrower width counts the bar before it is laid out there";
        pane.widen(300);
        EXPECT_TRUE(pane.strip->horizontalScrollBar()->isVisible());
        EXPECT_EQ(pane.strip->height(), 60 + pane.bar()) << "narrowed past the content: the bar comes";
        grows->setFixedSize(400, 90);
        settle();
        EXPECT_EQ(pane.strip->height(), 90 + pane.bar()) << "the content grew: the strip follows";
        pane.widen(500);
        EXPECT_FALSE(pane.strip->horizontalScrollBar()->isVisible());
        EXPECT_EQ(pane.strip->height(), 90) << "widened past the content: the bar goes";
        EXPECT_EQ(pane.strip->viewport()->height(), 90);
    }
}

} // namespace sideways_strip_test
