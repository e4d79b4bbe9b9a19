// Stock Qt controls drawn by the program's style: probes on grabs of real widgets in both
// appearances, no golden images.
#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCStockStyle.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace stock_style_test {

using testsupport::ui::contrastRatio;
using testsupport::ui::settle;
using testsupport::ui::ViewTest;

double distance(QColor a, QColor b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

const char* const kSchemes[] = {"light", "dark"};

// A button that paints its own plain body and nothing for focus.
class PaintedRow : public QAbstractButton {
public:
    PaintedRow() { setFixedSize(160, 40); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xf0, 0xf0, 0xf0)); }
};

class StockStyleTest : public ViewTest {
protected:
    void TearDown() override {
        BCEnvironment::instance().setPreferredAppearance(QString());
        ViewTest::TearDown();
    }
    // A window with room around its one control, shown and active.
    static void show(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        settle();
    }
};

// Every stock control with keyboard focus shows the ring in the band just outside its
// rectangle, the way the designed controls do, in both appearances.
TEST_F(StockStyleTest, AFocusedStockControlShowsTheRingOutsideItsRectangle) {
    struct Row {
        const char* name;
        std::function<QWidget*()> make;
    };
    const Row rows[] = {
        {"push button", [] { return new QPushButton(QStringLiteral("Rate match")); }},
        {"tool button", [] { return new QToolButton; }},
        {"combo box",
         [] {
             auto* c = new QComboBox;
             c->addItems({QStringLiteral("Newest first"), QStringLiteral("Oldest first")});
             return c;
         }},
        {"line edit", [] { return new QLineEdit(QStringLiteral("Night Owls")); }},
        {"spin box", [] { return new QSpinBox; }},
        {"check box", [] { return new QCheckBox(QStringLiteral("Fits the hall")); }},
        {"kit check box", [] { return new BCCheckBox(QStringLiteral("Fits the hall")); }},
        // A row a screen paints itself.
        {"painted button", [] { return new PaintedRow; }},
    };
    for (const char* scheme : kSchemes) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme());
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(scheme) + " " + row.name);
            QWidget window;
            auto* layout = new QHBoxLayout(&window);
            layout->setContentsMargins(20, 20, 20, 20);
            QWidget* control = row.make();
            if (auto* tool = qobject_cast<QToolButton*>(control))
                tool->setText(QStringLiteral("Filter"));
            control->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(control);
            auto* other = new QPushButton(QStringLiteral("Other"));
            layout->addWidget(other);
            show(window);
            // Just left of the control, halfway down: inside the ring's band.
            const QPoint band(control->x() - 2, control->y() + control->height() / 2);
            other->setFocus(Qt::TabFocusReason);
            settle();
            const QColor unfocused = window.grab().toImage().pixelColor(band);
            control->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_TRUE(control->hasFocus());
            const QColor focused = window.grab().toImage().pixelColor(band);
            EXPECT_LT(distance(focused, ring), 40.0) << focused.name().toStdString() << " vs ring "
                                                     << ring.name().toStdString();
            EXPECT_GT(distance(unfocused, ring), 80.0) << "the ring shows without focus";
        }
    }
}

// The ring shows whole round a focused control that its container leaves no room for (a
// strip as tall as its button, a designed row flush under an opaque neighbour), in both
// appearances: it is drawn above the controls, not inside their container.
TEST_F(StockStyleTest, TheRingIsWholeWhereTheContainerLeavesItNoRoom) {
    struct Row {
        const char* name;
        std::function<QWidget*()> make;
    };
    const Row rows[] = {
        {"push button", [] { return new QPushButton(QStringLiteral("Week")); }},
        {"combo box",
         [] {
             auto* c = new QComboBox;
             c->addItems({QStringLiteral("Matchday 1"), QStringLiteral("Matchday 2")});
             return c;
         }},
        {"designed button",
         [] {
             auto* b = new BCButton(QStringLiteral("Activate"), QString(), BCButtonStyle::Variant::primary,
                                    BCButtonStyle::Size::medium);
             b->setFixedHeight(b->sizeHint().height());
             return b;
         }},
    };
    for (const char* scheme : kSchemes) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme());
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(scheme) + " " + row.name);
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(20, 20, 20, 20);
            column->setSpacing(0);
            // An opaque neighbour right above the strip.
            auto* above = new QFrame;
            above->setAutoFillBackground(true);
            above->setFixedHeight(20);
            column->addWidget(above);
            auto* strip = new QWidget;
            auto* line = new QHBoxLayout(strip);
            line->setContentsMargins(12, 0, 12, 0);
            QWidget* control = row.make();
            line->addWidget(control);
            strip->setFixedHeight(control->sizeHint().height());
            column->addWidget(strip);
            column->addStretch(1);
            window.resize(320, 160);
            show(window);
            control->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_TRUE(control->hasFocus());
            const QImage image = window.grab().toImage();
            const QRect body(control->mapTo(&window, QPoint()), control->size());
            // Two pixels out from the middle of each side: inside the ring's band.
            const QPoint sides[] = {{body.center().x(), body.top() - 2},
                                    {body.center().x(), body.bottom() + 2},
                                    {body.left() - 2, body.center().y()},
                                    {body.right() + 2, body.center().y()}};
            for (const QPoint& at : sides)
                EXPECT_LT(distance(image.pixelColor(at), ring), 40.0)
                    << "at " << at.x() << "," << at.y() << ": " << image.pixelColor(at).name().toStdString();
        }
    }
}

// A list fills its pane to the edge, framed or not: its ring lies just inside that edge, in
// both appearances.
TEST_F(StockStyleTest, AListIsRingedJustInsideItsEdge) {
    for (const char* scheme : kSchemes) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme());
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* list = new QListWidget;
        list->setFrameShape(QFrame::NoFrame);
        list->addItems({QStringLiteral("Ana"), QStringLiteral("Ben")});
        layout->addWidget(list);
        auto* other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(other);
        window.resize(300, 120);
        show(window);
        other->setFocus(Qt::TabFocusReason);
        settle();
        const QPoint band(list->x() + 1, list->y() + list->height() / 2);
        const QColor unfocused = window.grab().toImage().pixelColor(band);
        list->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(list->hasFocus());
        EXPECT_LT(distance(window.grab().toImage().pixelColor(band), ring), 40.0);
        EXPECT_GT(distance(unfocused, ring), 80.0);
    }
}

// A page's scroll area shows no focus, so Tab never stops on it; the control inside it does.
TEST_F(StockStyleTest, APagesScrollAreaTakesNoTab) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    auto* inside = new QPushButton(QStringLiteral("Inside"));
    area->setWidget(inside);
    column->addWidget(area);
    show(window);
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(inside->focusPolicy(), Qt::StrongFocus);
}

// A pane that scrolls with nothing inside that takes Tab is a stop of its own, ringed, whose
// keys scroll it; once its page fits, or holds a control, it is none again.
TEST_F(StockStyleTest, APaneThatScrollsWithNoControlsIsAStopWhoseKeysScrollIt) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    column->addWidget(before);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    auto* text = new QLabel(QStringLiteral("Touches"));
    text->setMinimumHeight(900);
    pageColumn->addWidget(text);
    area->setWidget(page);
    column->addWidget(area);
    window.resize(300, 300);
    show(window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), area) << "Tab reaches the pane";
    EXPECT_EQ(BCStockStyle::ringedControl(area), area);
    QTest::keyClick(area, Qt::Key_PageDown);
    const int paged = area->verticalScrollBar()->value();
    EXPECT_GT(paged, 0);
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_GT(area->verticalScrollBar()->value(), paged);
    QTest::keyClick(area, Qt::Key_PageUp);
    QTest::keyClick(area, Qt::Key_PageUp);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);

    // A page that fits needs no stop.
    text->setMinimumHeight(10);
    settle();
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
    // Nor does one that scrolls to a control of its own.
    text->setMinimumHeight(900);
    pageColumn->addWidget(new QPushButton(QStringLiteral("Open")));
    settle();
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
}

// The ring drawn beside a focused control inside a splitter never becomes one of its panes.
TEST_F(StockStyleTest, TheRingBesideAControlInASplitterIsNoPane) {
    QSplitter splitter;
    auto* field = new QLineEdit;
    splitter.addWidget(field);
    splitter.addWidget(new QPushButton(QStringLiteral("Save")));
    splitter.resize(300, 60);
    show(splitter);
    field->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(splitter.count(), 2);
}

// A focused tab bar rings its current tab, and only that one.
TEST_F(StockStyleTest, AFocusedTabBarRingsItsCurrentTab) {
    for (const char* scheme : kSchemes) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme());
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        auto* tabs = new QTabBar;
        for (const char* title : {"General", "Appearance", "Devices"})
            tabs->addTab(QString::fromLatin1(title));
        tabs->setCurrentIndex(1);
        tabs->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(tabs);
        show(window);
        tabs->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(tabs->hasFocus());
        const QImage image = tabs->grab().toImage();
        // Whether a column of ring-coloured pixels stands at the leading edge of a tab.
        const auto ringed = [&](int index) {
            const QRect r = tabs->tabRect(index);
            for (int x = r.left(); x < r.left() + 6; ++x)
                if (distance(image.pixelColor(x, r.center().y()), ring) < 40.0)
                    return true;
            return false;
        };
        EXPECT_TRUE(ringed(1));
        EXPECT_FALSE(ringed(0));
        EXPECT_FALSE(ringed(2));
    }
}

// A tool button that opens a menu draws its one indicator after its title, centred on the
// line, never in a corner over the text.
TEST_F(StockStyleTest, AMenuButtonsIndicatorStandsClearOfItsTitle) {
    for (const char* scheme : kSchemes) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* button = new QToolButton;
        button->setText(QStringLiteral("Skills \u00B7 2"));
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Serve"));
        button->setMenu(menu);
        layout->addWidget(button);
        show(window);
        const QImage image = button->grab().toImage();
        const QColor fill = image.pixelColor(4, image.height() / 2);
        // Columns with ink (text or indicator), and the rows the ink of each run covers.
        QList<std::pair<int, int>> runs; // first, last column
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = 2; y < image.height() - 2 && !ink; ++y)
                ink = distance(image.pixelColor(x, y), fill) > 90.0;
            if (!ink)
                continue;
            if (!runs.isEmpty() && runs.back().second >= x - 2)
                runs.back().second = x;
            else
                runs.append({x, x});
        }
        ASSERT_GE(runs.size(), 2);
        const auto [first, last] = runs.back();
        int top = image.height(), bottom = -1;
        for (int x = first; x <= last; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (distance(image.pixelColor(x, y), fill) > 90.0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(first - runs.at(runs.size() - 2).second, 4) << "the indicator touches the title";
        EXPECT_LE(std::abs((top + bottom) / 2.0 - image.height() / 2.0), 2.0) << "the indicator sits off the line";
        // The button asks for the indicator's room beside its title.
        QToolButton plain;
        plain.setText(button->text());
        EXPECT_GE(button->sizeHint().width(), plain.sizeHint().width() + (last - first + 1));
    }
}

// A tool button's arrow beside its text (the shell's Back) stands at the start edge with the
// text after it, clear of it, in both directions; it points back: to the left, or to the right
// where the window lays out right to left.
TEST_F(StockStyleTest, AnArrowBesideItsTextStandsAtTheStartClearOfItAndPointsBack) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rightToLeft = direction == Qt::RightToLeft;
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(direction);
        auto* layout = new QHBoxLayout(&window);
        auto* button = new QToolButton;
        button->setText(QStringLiteral("Back"));
        button->setArrowType(Qt::LeftArrow);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        layout->addWidget(button);
        show(window);
        QImage image = button->grab().toImage();
        // Read from the start edge: the arrow's room there first, the text after it.
        if (rightToLeft)
            image = image.mirrored(true, false);
        const QColor fill = image.pixelColor(image.width() - 1, 1);
        const auto spanOf = [&](int x) {
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                if (distance(image.pixelColor(x, y), fill) > 90.0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            return bottom - top;
        };
        QList<std::pair<int, int>> runs; // first, last column with ink
        for (int x = 0; x < image.width(); ++x) {
            if (spanOf(x) < 0)
                continue;
            if (!runs.isEmpty() && runs.back().second >= x - 2)
                runs.back().second = x;
            else
                runs.append({x, x});
        }
        ASSERT_GE(runs.size(), 2);
        const int room = button->iconSize().width() + 4;
        const auto [first, last] = runs.front();
        EXPECT_LT(first, room / 2) << "no arrow at the start edge";
        EXPECT_LT(last, room) << "the arrow runs into the text";
        EXPECT_GE(runs.at(1).first, room) << "the text lies in the arrow's room";
        EXPECT_LT(spanOf(first), spanOf(last)) << "the arrow points away from the start";
    }
}

// A splitter's handle is a quiet line in the window's colours, not a bright bar in dark.
TEST_F(StockStyleTest, ASplitterHandleKeepsToTheAppearance) {
    for (const char* scheme : kSchemes) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const BCColorScheme colors = BCEnvironment::instance().colorScheme();
        const QColor window = BC::Desktop::Colors::window.resolve(colors);
        QSplitter splitter;
        splitter.addWidget(new QWidget);
        splitter.addWidget(new QWidget);
        splitter.resize(300, 120);
        show(splitter);
        QWidget* handle = splitter.handle(1);
        const QImage image = splitter.grab().toImage();
        double widest = 0;
        for (int x = handle->x(); x < handle->x() + handle->width(); ++x)
            for (int y = 10; y < image.height() - 10; y += 7)
                widest = std::max(widest, contrastRatio(image.pixelColor(x, y), window));
        EXPECT_GT(widest, 1.05) << "the handle cannot be seen";
        EXPECT_LT(widest, 1.6) << "the handle stands out from the window";
    }
}

// A line across a list or between columns (a frame drawn as a line, whatever its shadow) and a
// splitter's handle are one colour: the separator token over the window, in both appearances.
TEST_F(StockStyleTest, LinesAndSplitterHandlesAreDrawnInTheSeparatorColour) {
    struct Row {
        const char* name;
        QFrame::Shape shape;
        QFrame::Shadow shadow;
    };
    const Row rows[] = {
        {"across, plain", QFrame::HLine, QFrame::Plain},
        {"across, sunken", QFrame::HLine, QFrame::Sunken},
        {"down, sunken", QFrame::VLine, QFrame::Sunken},
        {"down, raised", QFrame::VLine, QFrame::Raised},
    };
    // The colour farthest from the window's along the middle of `area` in `image`.
    const auto lineColour = [](const QImage& image, QRect area, QColor window) {
        QColor found = window;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (distance(image.pixelColor(x, y), window) > distance(found, window))
                    found = image.pixelColor(x, y);
        return found;
    };
    for (const char* scheme : kSchemes) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const BCColorScheme colors = BCEnvironment::instance().colorScheme();
        const QColor window = BC::Desktop::Colors::window.resolve(colors);
        const QColor token = BC::Desktop::Colors::separator.resolve(colors);
        const double a = token.alphaF();
        const QColor expected = QColor::fromRgbF(float(a * token.redF() + (1 - a) * window.redF()),
                                                 float(a * token.greenF() + (1 - a) * window.greenF()),
                                                 float(a * token.blueF() + (1 - a) * window.blueF()));
        QSplitter splitter;
        splitter.addWidget(new QWidget);
        splitter.addWidget(new QWidget);
        splitter.resize(300, 120);
        show(splitter);
        QWidget* handle = splitter.handle(1);
        {
            SCOPED_TRACE(std::string(scheme) + ", splitter");
            const QColor drawn = lineColour(splitter.grab().toImage(), handle->geometry().adjusted(0, 10, 0, -10), window);
            EXPECT_LT(distance(drawn, expected), 4) << drawn.name().toStdString() << " " << expected.name().toStdString();
        }
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(scheme) + ", " + r.name);
            QWidget holder;
            holder.resize(120, 120);
            auto* line = new QFrame(&holder);
            line->setFrameShape(r.shape);
            line->setFrameShadow(r.shadow);
            line->setGeometry(r.shape == QFrame::HLine ? QRect(10, 50, 100, 5) : QRect(50, 10, 5, 100));
            show(holder);
            const QImage image = holder.grab().toImage();
            const QColor drawn = lineColour(image, r.shape == QFrame::HLine ? line->geometry().adjusted(2, 0, -2, 0) : line->geometry().adjusted(0, 2, 0, -2), window);
            EXPECT_LT(distance(drawn, expected), 4) << drawn.name().toStdString() << " " << expected.name().toStdString();
        }
    }
}

// The text of a selected row reads against the selection in every window's tint and in both
// appearances.
TEST_F(StockStyleTest, ASelectedRowsTextReadsAgainstTheSelection) {
    for (const char* scheme : kSchemes) {
        for (const bool accent : {false, true}) {
            SCOPED_TRACE(std::string(scheme) + (accent ? " accent" : " action"));
            BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
            QTableWidget table(3, 1);
            for (int r = 0; r < 3; ++r)
                table.setItem(r, 0, new QTableWidgetItem(QStringLiteral("Lost 1:3")));
            table.item(1, 0)->setForeground(QColor(0xC8243B));
            table.horizontalHeader()->setStretchLastSection(true);
            table.resize(300, 200);
            BCEnvironment::setAccentTint(&table, accent);
            show(table);
            table.selectRow(1);
            settle();
            const QRect cell = table.visualRect(table.model()->index(1, 0));
            const QImage image = table.viewport()->grab().toImage();
            const QColor selection = image.pixelColor(cell.right() - 4, cell.center().y());
            double best = 0;
            for (int x = cell.left(); x < cell.left() + cell.width() / 2; ++x)
                for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                    best = std::max(best, contrastRatio(image.pixelColor(x, y), selection));
            EXPECT_GE(best, 4.5) << "selection " << selection.name().toStdString();
        }
    }
}

// A header title wider than its column ends in "…": two titles that share their start show the
// same in a narrow column, where a title cut at both ends shows each one's middle.
TEST_F(StockStyleTest, AHeaderTitleWiderThanItsColumnEndsInAnEllipsis) {
    const auto header = [&](const QString& title) {
        QTableWidget table(1, 2);
        table.setHorizontalHeaderLabels({title, QStringLiteral("B")});
        table.setColumnWidth(0, 90);
        table.resize(300, 120);
        show(table);
        settle();
        QHeaderView* top = table.horizontalHeader();
        return top->grab(QRect(top->sectionViewportPosition(0), 0, 90, top->height())).toImage();
    };
    const QImage shorter = header(QStringLiteral("Name of the player in full"));
    EXPECT_EQ(header(QStringLiteral("Name of the player in full and in every language")), shorter);
    EXPECT_NE(header(QStringLiteral("Name")), shorter);
}

// A symbol on a stock control grows with the text beside it: buttons, tool buttons, the
// entries of a table and of a combo box.
TEST_F(StockStyleTest, SymbolsOnStockControlsGrowWithTheText) {
    const QColor red(0xFF, 0, 0);
    // The height of the red ink in a grab.
    const auto redHeight = [&](QWidget& w) {
        const QImage image = w.grab().toImage();
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return bottom < top ? 0 : bottom - top + 1;
    };
    struct Control {
        const char* name;
        std::function<QWidget*()> make;
    };
    const QIcon symbol = BCIcon::icon(QStringLiteral("circle.fill"), 13, red);
    const Control controls[] = {
        {"push button", [&] { return new QPushButton(symbol, QString()); }},
        {"tool button", [&] {
             auto* b = new QToolButton;
             b->setIcon(symbol);
             return b;
         }},
        {"table item", [&] {
             auto* t = new QTableWidget(1, 1);
             t->setItem(0, 0, new QTableWidgetItem(symbol, QStringLiteral(" ")));
             t->resizeRowsToContents();
             t->resizeColumnsToContents();
             t->setMinimumSize(240, 240);
             return t;
         }},
        {"combo box", [&] {
             auto* c = new QComboBox;
             c->addItem(symbol, QStringLiteral(" "));
             return c;
         }},
    };
    const BC::DynamicTypeSize previous = BCEnvironment::instance().typeSize();
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        int heights[2] = {};
        int i = 0;
        for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
            BCEnvironment::instance().setTypeSize(size);
            QWidget window;
            auto* layout = new QHBoxLayout(&window);
            QWidget* w = control.make();
            layout->addWidget(w);
            show(window);
            heights[i++] = redHeight(*w);
        }
        BCEnvironment::instance().setTypeSize(previous);
        EXPECT_GT(heights[0], 8);
        // The largest text is 3.1 times the normal: the symbol grows at least 2.5 times.
        EXPECT_GE(heights[1], heights[0] * 5 / 2) << heights[0] << " → " << heights[1];
    }
}

// A menu is never elided: at every text size each item shows its whole text, beside its
// shortcut (Fusion widens the check column with the row's height).
TEST_F(StockStyleTest, AMenuShowsEveryItemWholeAtEveryTextSize) {
    const BC::DynamicTypeSize previous = BCEnvironment::instance().typeSize();
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::xxxLarge,
                                           BC::DynamicTypeSize::accessibility3, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        QMenu menu;
        menu.addAction(QStringLiteral("Settings…"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
        menu.addAction(QStringLiteral("Check for Updates…"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Refresh"))->setShortcut(QKeySequence(QStringLiteral("F5")));
        menu.ensurePolished();
        menu.resize(menu.sizeHint());
        QStringList drawn;
        for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(&menu))
            drawn << text.text;
        for (const char* whole : {"Settings…", "Ctrl+,", "Check for Updates…", "Refresh", "F5"})
            EXPECT_TRUE(drawn.contains(QString::fromUtf8(whole))) << whole << " in " << drawn.join(u'|').toStdString();
    }
    BCEnvironment::instance().setTypeSize(previous);
}

} // namespace stock_style_test

namespace stock_style_test {

// Tab arriving in a scroll area from a control outside it (the sidebar into a page scrolled
// down, or back into a sidebar scrolled to its end) brings the stop it reaches into view, as
// Tab between the area's own controls does; otherwise the stop and its ring stay out of sight.
TEST_F(StockStyleTest, TabFromOutsideAScrollAreaBringsTheStopItReachesIntoView) {
    struct Case {
        const char* name;
        bool forward;
    };
    for (const Case c : {Case{"Tab from above", true}, Case{"Shift+Tab from below", false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* above = new QPushButton(QStringLiteral("Team"));
        column->addWidget(above);
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFixedHeight(120);
        auto* rows = new QWidget;
        auto* list = new QVBoxLayout(rows);
        QList<QPushButton*> buttons;
        for (int i = 0; i < 12; ++i) {
            buttons << new QPushButton(QStringLiteral("Section %1").arg(i));
            list->addWidget(buttons.last());
        }
        area->setWidget(rows);
        column->addWidget(area);
        auto* below = new QPushButton(QStringLiteral("Settings"));
        column->addWidget(below);
        show(window);
        // Scrolled to the end away from the stop Tab will reach.
        area->verticalScrollBar()->setValue(c.forward ? area->verticalScrollBar()->maximum() : 0);
        settle();
        QWidget* from = c.forward ? above : below;
        QPushButton* reached = c.forward ? buttons.first() : buttons.last();
        from->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(from, Qt::Key_Tab, c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        settle();
        ASSERT_TRUE(reached->hasFocus());
        const QRect shown(reached->mapTo(area->viewport(), QPoint()), reached->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << shown.y() << " in a viewport " << area->viewport()->height() << " high";
    }
}

// Tab along a row wider than its scroll area brings each stop it reaches whole into view, its
// ring's room with it, in both directions: right to left the row runs from the right, and the
// area's value counts from there.
TEST_F(StockStyleTest, TabAlongARowWiderThanItsAreaBringsEachStopIntoViewInBothDirections) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&window);
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFixedWidth(240);
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        QList<QPushButton*> buttons;
        for (int i = 0; i < 8; ++i) {
            buttons << new QPushButton(QStringLiteral("Drill %1").arg(i));
            buttons.last()->setFixedWidth(90);
            line->addWidget(buttons.last());
        }
        area->setWidget(row);
        column->addWidget(area);
        show(window);
        ASSERT_GT(area->horizontalScrollBar()->maximum(), 0);
        buttons.first()->setFocus(Qt::TabFocusReason);
        settle();
        for (int i = 1; i < buttons.size(); ++i) {
            SCOPED_TRACE(i);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            ASSERT_TRUE(buttons[i]->hasFocus());
            const QRect shown(buttons[i]->mapTo(area->viewport(), QPoint()), buttons[i]->size());
            EXPECT_TRUE(area->viewport()->rect().contains(shown))
                << shown.x() << " in a viewport " << area->viewport()->width() << " wide";
        }
    }
}

// A stop wider than its scroll area (a report's table of many matches) that Tab reaches while
// the area has scrolled past it to what follows is brought partly into view, its nearest end;
// one that shows in part stays where it is.
TEST_F(StockStyleTest, TabToAStopWiderThanItsAreaAndScrolledAwayBringsItsNearEndIntoView) {
    for (const bool away : {true, false}) {
        SCOPED_TRACE(away ? "scrolled away" : "partly shown");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* above = new QPushButton(QStringLiteral("Set"));
        column->addWidget(above);
        auto* area = new QScrollArea;
        area->setFixedSize(300, 140);
        auto* row = new QWidget;
        row->setFixedSize(1700, 100);
        auto* wide = new QWidget(row);
        wide->setFocusPolicy(Qt::StrongFocus);
        wide->setGeometry(0, 0, 1200, 100);
        auto* after = new QWidget(row);
        after->setGeometry(1216, 0, 400, 100);
        area->setWidget(row);
        column->addWidget(area);
        show(window);
        const int scrolled = away ? area->horizontalScrollBar()->maximum() : 600;
        area->horizontalScrollBar()->setValue(scrolled);
        settle();
        above->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(above, Qt::Key_Tab);
        settle();
        ASSERT_TRUE(wide->hasFocus());
        const QRect shown(wide->mapTo(area->viewport(), QPoint()), wide->size());
        EXPECT_TRUE(area->viewport()->rect().intersects(shown)) << "the stop is out of sight";
        if (away)
            EXPECT_GE(shown.right(), area->viewport()->width() - 16) << "more than its near end came in";
        else
            EXPECT_EQ(area->horizontalScrollBar()->value(), scrolled);
    }
}

} // namespace stock_style_test
