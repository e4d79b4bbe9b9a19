// Tab follows the reading order of the window, whatever order its widgets were made in.
#include "design/BCReadingOrder.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

class ReadingOrderTest : public ViewTest {
protected:
    // The names of the stops Tab reaches once round `window`, from Tab with nothing focused.
    static QStringList tabRound(QWidget& window) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        settle();
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        QStringList names;
        QTest::keyClick(&window, Qt::Key_Tab);
        for (int step = 0; step < 40 && QApplication::focusWidget(); ++step) {
            const QString name = QApplication::focusWidget()->objectName();
            if (names.contains(name))
                break;
            names << name;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return names;
    }

    static QPushButton* button(const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(name));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }
};

TEST_F(ReadingOrderTest, TabReadsDownEachColumnAndAlongEachLineWhateverTheOrderWidgetsWereMadeIn) {
    // A sidebar beside a screen. The window's chain follows the order widgets joined it: the
    // screen's before the sidebar's, the notes field before the toolbar above it, a line's
    // buttons right to left, and the sidebar's account row before the rows above it (rebuilt
    // later). Right to left the same window reads from the right: the sidebar, then the screen,
    // and a line's buttons from its right end, where the layouts put the first of them.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(600, 480);
        auto* split = new QHBoxLayout(&window);
        auto* sidebar = new QWidget;
        auto* screen = new QWidget;
        split->addWidget(sidebar);
        split->addWidget(screen, 1);
        auto* screenColumn = new QVBoxLayout(screen);
        auto* notes = new QLineEdit;
        notes->setObjectName(QStringLiteral("notes"));
        screenColumn->addStretch(1);
        screenColumn->addWidget(notes);
        QPushButton* toolbar = button("toolbar");
        screenColumn->insertWidget(0, toolbar);
        auto* line = new QHBoxLayout;
        screenColumn->insertLayout(1, line);
        QPushButton* remove = button("remove");
        line->addWidget(remove);
        QPushButton* edit = button("edit");
        line->insertWidget(0, edit);
        auto* sideColumn = new QVBoxLayout(sidebar);
        QPushButton* switcher = button("switcher");
        QPushButton* account = button("account");
        sideColumn->addWidget(switcher);
        sideColumn->addStretch(1);
        sideColumn->addWidget(account);
        QPushButton* rowA = button("rowA");
        QPushButton* rowB = button("rowB");
        sideColumn->insertWidget(1, rowA);
        sideColumn->insertWidget(2, rowB);
        EXPECT_EQ(tabRound(window), (QStringList{"switcher", "rowA", "rowB", "account", "toolbar", "edit", "remove",
                                                 "notes"}));

        // Shift+Tab goes back the same way.
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), toolbar);

        // A stop that shows later (a row rebuilt) takes its place in the reading order at once.
        QPushButton* rowC = button("rowC");
        sideColumn->insertWidget(3, rowC);
        settle();
        EXPECT_EQ(tabRound(window), (QStringList{"switcher", "rowA", "rowB", "rowC", "account", "toolbar", "edit",
                                                 "remove", "notes"}));
    }
}

TEST_F(ReadingOrderTest, AFieldWhoseFocusGoesToItsTextTakesItsPlaceAndTabStillGoesRound) {
    // A designed field (its focus goes to the text inside it) joins the window after the
    // button below it.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(button("top"));
    column->addWidget(button("bottom"));
    auto* field = new QWidget;
    auto* inside = new QHBoxLayout(field);
    auto* text = new QLineEdit;
    text->setObjectName(QStringLiteral("text"));
    inside->addWidget(text);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFocusProxy(text);
    column->insertWidget(1, field);
    EXPECT_EQ(tabRound(window), (QStringList{"top", "text", "bottom"}));
    // Round: Tab from the bottom button comes back to the top one, not to the text again.
    auto* bottom = window.findChild<QPushButton*>(QStringLiteral("bottom"));
    bottom->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bottom, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("top"));
    // And back: Shift+Tab from the bottom button reaches the text, then the top button.
    bottom->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("top"));
}

TEST_F(ReadingOrderTest, ATabWidgetsPageIsReadInOrderAfterItsTabs) {
    // A tab widget's focus goes to its tab bar; its page is content like any other: a row made
    // after the control below it (as a section filled in once loaded) is still read first.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    column->addWidget(tabs);
    column->addWidget(button("after"));
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    auto* slot = new QWidget;
    auto* slotColumn = new QVBoxLayout(slot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(slot);
    pageColumn->addWidget(button("toggle"));
    tabs->addTab(page, QStringLiteral("Profile"));
    tabs->addTab(new QWidget, QStringLiteral("Invites"));
    window.show();
    settle();
    slotColumn->addWidget(button("leave")); // made last, shown above the toggle
    const QStringList round = tabRound(window);
    ASSERT_EQ(round.size(), 4) << round.join(u' ').toStdString();
    EXPECT_EQ(round.mid(1), (QStringList{"leave", "toggle", "after"}));
    EXPECT_TRUE(tabs->isAncestorOf(window.findChild<QWidget*>(round.first()))) << "the tab bar first";
}

TEST_F(ReadingOrderTest, TabFromAboveAPageScrollsItsFirstStopIntoView) {
    // A page scrolled to its end, under a control outside it: Tab from that control to the
    // page's first stop brings the stop into view (the focus came from outside the page's
    // scroll area, which scrolls by itself only for Tab moving inside it).
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(button("above"));
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->addWidget(button("first"));
    pageColumn->addSpacing(900);
    pageColumn->addWidget(button("last"));
    area->setWidget(page);
    area->setFixedHeight(200);
    column->addWidget(area);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    settle();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    auto* above = window.findChild<QPushButton*>(QStringLiteral("above"));
    above->setFocus(Qt::TabFocusReason);
    QTest::keyClick(above, Qt::Key_Tab);
    QWidget* first = window.findChild<QPushButton*>(QStringLiteral("first"));
    ASSERT_EQ(QApplication::focusWidget(), first);
    settle(); // the page scrolls once the focus change is done
    const QRect shown(first->mapTo(area->viewport(), QPoint()), first->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown));
}

TEST_F(ReadingOrderTest, AWindowThatKeepsItsOwnOrderIsLeftAlone) {
    QWidget window;
    window.setProperty("bc.ownTabOrder", true);
    auto* column = new QVBoxLayout(&window);
    QPushButton* bottom = button("bottom");
    QPushButton* top = button("top");
    column->addWidget(bottom);
    column->insertWidget(0, top);
    EXPECT_EQ(tabRound(window), (QStringList{"bottom", "top"}));
}

} // namespace
