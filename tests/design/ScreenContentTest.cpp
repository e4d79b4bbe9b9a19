// The screen containers: column geometry of both families, sections, the studio surface.
#include "design/ScreenContent.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

using testsupport::ui::settle;

namespace {

class ScreenContentTest : public testsupport::ui::ViewTest {};

QWidget* block(int height = 40) {
    auto* w = new QWidget;
    w->setMinimumHeight(height);
    return w;
}

TEST_F(ScreenContentTest, ColumnIsCappedCentredAndTopAligned) {
    struct Case {
        int windowWidth;
        double maxWidth;
        bool expands;
        int columnWidth;
    };
    for (const Case& c : {Case{1000, 600, false, 600}, Case{400, 600, false, 400}, Case{1000, 600, true, 1000},
                          Case{1400, 900, false, 900}}) {
        QWidget* child = block();
        ScreenContent screen(16, c.maxWidth, c.expands, {child});
        screen.resize(c.windowWidth, 700);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        settle();
        const int viewport = screen.scrollArea()->viewport()->width();
        const int expected = std::min(c.columnWidth, viewport);
        EXPECT_EQ(screen.column()->width(), expected) << c.windowWidth;
        EXPECT_EQ(screen.column()->x(), (viewport - expected) / 2) << c.windowWidth;
        EXPECT_EQ(screen.column()->y(), 0);
        // 20-point side insets and 4 at the top stay at every width.
        EXPECT_EQ(child->x(), 20);
        EXPECT_EQ(child->width(), expected - 40);
        EXPECT_EQ(child->y(), 4);
    }
}

TEST_F(ScreenContentTest, StudioColumnIsAtMost600AndSectionsShowTitlesLiterally) {
    auto* section = new StudioSection("events.title.key", {block()});
    auto* plain = new SurfaceSection("profile.section.key", {block()});
    StudioScreenContent screen(24, {section, plain});
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    settle();
    EXPECT_EQ(screen.column()->width(), 600);
    EXPECT_EQ(section->titleLabel()->text(), "events.title.key");
    EXPECT_EQ(plain->header()->title(), "profile.section.key");
    EXPECT_EQ(plain->y() - (section->y() + section->height()), 24);
}

TEST_F(ScreenContentTest, StudioSurfaceBorderStaysInsideAndPassesClicks) {
    auto* button = new QPushButton("Inside");
    button->setMinimumSize(200, 60);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    StudioSurface* surface = studioSurface(button);
    layout->addWidget(surface);
    host.resize(300, 60);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    settle();
    // The surface adds no padding and its border no size.
    EXPECT_EQ(surface->size(), button->size());
    EXPECT_TRUE(QRectF(surface->rect()).contains(surface->borderPath().boundingRect()));
    int clicks = 0;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(button, &QPushButton::clicked, &context, [&] { ++clicks; });
    // A click on the border line reaches the content.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(100, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(surface->childAt(QPoint(100, 0)), button);
}

} // namespace

namespace {

// A narrow column of wrapped text in a wide screen: its height is measured at the width it
// gets, so nothing in it is squeezed below its height.
TEST_F(ScreenContentTest, ACentredColumnIsAsTallAsItsWrappedTextNeeds) {
    QWidget screen;
    auto* outer = new QVBoxLayout(&screen);
    auto* column = new QWidget(&screen);
    column->setMaximumWidth(300);
    auto* columnLayout = new QVBoxLayout(column);
    auto* text = new BCTextLabel(QString("A hall closed for floor repairs. ").repeated(12),
                                 [] { return BC::Typography::body(); }, BC::Colors::ink, column);
    QWidget* fixed = block(44);
    columnLayout->addWidget(text);
    columnLayout->addWidget(fixed);
    BCKit::addCentredColumn(outer, column);
    outer->addStretch(1);
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    settle();
    EXPECT_LE(column->width(), 300);
    EXPECT_EQ(column->x() + column->width() / 2, screen.width() / 2);
    EXPECT_GT(text->heightForWidth(text->width()), text->heightForWidth(1200)); // it does wrap
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ(fixed->height(), 44);
    EXPECT_LE(column->y(), 12);
}

// A pane shown (or made a stack's current page) before its window shows skips the layout pass
// that showing makes at once: it is laid out when its window shows or is grabbed, as a pane
// shown the ordinary way is, and its layout answers changes afterwards. On the screen the
// pane is laid out as it shows, with no turn of the event loop.
TEST_F(ScreenContentTest, APaneShownBeforeItsWindowIsLaidOutAsItsWindowShows) {
    struct Case {
        const char* name;
        bool early;   // shown through the kit before the window shows
        bool grabbed; // the window grabbed rather than shown
    };
    const Case cases[] = {{"ordinary, shown", false, false},
                          {"early, shown", true, false},
                          {"ordinary, grabbed", false, true},
                          {"early, grabbed", true, true}};
    struct Placed {
        QRect text;
        QRect fixed;
    };
    std::optional<Placed> ordinary[2]; // by grabbed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget screen;
        auto* outer = new QVBoxLayout(&screen);
        auto* stack = new QStackedWidget(&screen);
        outer->addWidget(stack);
        auto* first = block(20);
        stack->addWidget(first);
        auto* pane = new QWidget;
        auto* paneLayout = new QVBoxLayout(pane);
        auto* text = new BCTextLabel(QString("A hall closed for floor repairs. ").repeated(12),
                                     [] { return BC::Typography::body(); }, BC::Colors::ink, pane);
        text->setWordWrap(true);
        QWidget* fixed = block(44);
        fixed->setFixedHeight(44);
        paneLayout->addWidget(text);
        paneLayout->addWidget(fixed);
        auto* line = new QWidget(pane); // a row hidden at first, shown before the window
        new QHBoxLayout(line);
        line->layout()->addWidget(block(10));
        line->hide();
        paneLayout->addWidget(line);
        stack->addWidget(pane);
        if (c.early) {
            BCKit::withoutEarlyLayout(pane, [&] { stack->setCurrentWidget(pane); });
            BCKit::setVisibleWithoutEarlyLayout(line, true);
            EXPECT_TRUE(pane->layout()->isEnabled());
            EXPECT_TRUE(line->layout()->isEnabled());
        } else {
            stack->setCurrentWidget(pane);
            line->setVisible(true);
        }
        EXPECT_TRUE(line->isVisibleTo(&screen));
        screen.resize(500, 600);
        if (c.grabbed) {
            (void)screen.grab();
        } else {
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        }
        EXPECT_GT(text->height(), QFontMetrics(text->font()).height()); // wrapped at the pane's width
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_EQ(fixed->height(), 44);
        EXPECT_GT(line->height(), 0);
        const Placed placed{text->geometry(), fixed->geometry()};
        auto& seen = ordinary[c.grabbed ? 1 : 0];
        if (!seen) {
            seen = placed;
        } else {
            EXPECT_EQ(placed.text, seen->text);
            EXPECT_EQ(placed.fixed, seen->fixed);
        }
        // Afterwards the pane follows its window, and the kit lays out at once on the screen.
        if (!c.grabbed) {
            screen.resize(700, 600);
            settle();
            EXPECT_EQ(text->width(), pane->contentsRect().width() - paneLayout->contentsMargins().left() -
                                         paneLayout->contentsMargins().right());
            auto* later = new QWidget(pane);
            new QHBoxLayout(later);
            auto* inside = block(16);
            later->layout()->addWidget(inside);
            later->hide();
            paneLayout->addWidget(later);
            settle();
            BCKit::setVisibleWithoutEarlyLayout(later, true);
            EXPECT_EQ(inside->x(), later->layout()->contentsMargins().left()); // laid out as it showed
        }
    }
}

// The same for an empty state's description in a wide pane: its second line was cut off.
TEST_F(ScreenContentTest, AnEmptyStatesDescriptionShowsEveryLine) {
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* state = new BCEmptyState("No plan yet", QString("Open the planner to add blocks from the library or the court."),
                                   QString("rectangle.dashed"), nullptr, &pane);
    layout->addWidget(state);
    layout->addStretch(1);
    pane.resize(900, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    settle();
    QLabel* description = nullptr;
    for (QLabel* label : state->findChildren<QLabel*>())
        if (label->text().startsWith("Open the planner"))
            description = label;
    ASSERT_TRUE(description);
    EXPECT_GT(description->heightForWidth(description->width()), description->heightForWidth(900)); // it wraps
    EXPECT_GE(description->height(), description->heightForWidth(description->width()));
}

// A wrapped label padded as a row on a studio surface shows every line: padding it kept the
// height of one line, the surface's layout no longer asking for its height at its width.
TEST_F(ScreenContentTest, APaddedWrappedLabelOnASurfaceShowsEveryLine) {
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* text = new BCTextLabel(QString("You have no touches in this Match Scout. ").repeated(4),
                                 [] { return BC::Typography::body(); }, BC::Colors::ink);
    layout->addWidget(studioSurface(paddedRow(text)));
    layout->addStretch(1);
    pane.resize(320, 700);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    settle();
    EXPECT_GT(text->heightForWidth(text->width()), text->heightForWidth(1200)); // it wraps
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ(text->contentsMargins(), QMargins(16, 12, 16, 12));
    EXPECT_EQ(text->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

} // namespace

namespace {

// A label keeps the heights it measured; every change that moves its text answers anew,
// the same as a label made with that change and never measured before.
TEST_F(ScreenContentTest, AWrappedLabelsHeightFollowsEveryChangeToItsText) {
    struct Case {
        const char* change;
        std::function<void(BCTextLabel&)> apply;
    };
    const Case cases[] = {
        {"longer text", [](BCTextLabel& l) { l.setText(QString("Practice moved to the small hall. ").repeated(6)); }},
        {"larger font", [](BCTextLabel& l) { l.setFontAdjustment([](QFont& f) { f.setPixelSize(30); }); }},
        {"margin", [](BCTextLabel& l) { l.setMargin(12); }},
        {"contents margins", [](BCTextLabel& l) { l.setContentsMargins(0, 9, 0, 7); }},
        {"indent", [](BCTextLabel& l) { l.setIndent(40); }},
        {"no wrapping", [](BCTextLabel& l) { l.setWordWrap(false); }},
        {"a word wider than the line", [](BCTextLabel& l) { l.setText(QString("Volleyball").repeated(8)); }},
    };
    const int widths[] = {90, 160, 700};
    for (const bool naturalWidth : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SCOPED_TRACE(naturalWidth ? "natural width" : "narrow block");
        const auto made = [naturalWidth] {
            auto* label = new BCTextLabel(QStringLiteral("Bring both shirts"), [] { return BC::Typography::body(); },
                                          BC::Colors::ink);
            label->setPrefersNaturalWidth(naturalWidth);
            return std::unique_ptr<BCTextLabel>(label);
        };
        const auto measured = made();
        measured->sizeHint();
        for (int width : widths)
            measured->heightForWidth(width);
        c.apply(*measured);
        const auto fresh = made();
        c.apply(*fresh);
        for (int width : widths)
            EXPECT_EQ(measured->heightForWidth(width), fresh->heightForWidth(width)) << "at " << width;
        EXPECT_EQ(measured->sizeHint(), fresh->sizeHint());
    }
}

// A page with a list that scrolls on its own, near the page's bottom edge and scrolled to its
// end: Tab into the list shows the row it reaches whole in the window, and so does every Tab
// after it (Qt scrolls the page to where the row was before the list scrolled). A control given
// the focus by a click, or one larger than the page, leaves the page where it is.
TEST_F(ScreenContentTest, APageShowsTheControlTabReachesInsideANestedList) {
    QScrollArea page;
    page.setWidgetResizable(true);
    BC::scrollFollowsFocus(&page);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* first = new QPushButton(QStringLiteral("First"));
    column->addWidget(first);
    column->addWidget(block(280));
    auto* list = new QScrollArea;
    list->setWidgetResizable(true);
    list->setFixedHeight(160);
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 8; ++i) {
        buttons << new QPushButton(QStringLiteral("Row %1").arg(i));
        buttons.last()->setFixedHeight(40);
        rowColumn->addWidget(buttons.last());
    }
    list->setWidget(rows);
    column->addWidget(list);
    auto* canvas = new QPushButton(QStringLiteral("Canvas"));
    canvas->setFixedHeight(900);
    column->addWidget(canvas);
    page.setWidget(content);
    page.resize(300, 380);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const auto shownWhole = [&](QWidget* w) {
        const QRect inPage(w->mapTo(page.viewport(), QPoint()), w->size());
        const QRect inList(w->mapTo(list->viewport(), QPoint()), w->size());
        return page.viewport()->rect().contains(inPage) && list->viewport()->rect().contains(inList);
    };
    first->setFocus(Qt::TabFocusReason);
    settle();
    for (QPushButton* row : buttons) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), row);
        EXPECT_TRUE(shownWhole(row)) << row->text().toStdString();
    }

    // A canvas taller than the page takes the focus where it is.
    const int at = page.verticalScrollBar()->value();
    canvas->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_EQ(page.verticalScrollBar()->value(), at);
    // So does a control given the focus by a click.
    page.verticalScrollBar()->setValue(0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QTest::mousePress(first, Qt::LeftButton);
    buttons.first()->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(page.verticalScrollBar()->value(), 0);
    QTest::mouseRelease(first, Qt::LeftButton);
}

} // namespace
