// The kit's base for surfaces that draw their own rows: its keys walk the rows (by a grid's
// columns too) and act on them and open the current row's menu below its start (once: no second
// menu follows the Menu key's own); assistive technologies read a child for each row with its
// name, state and actions, the keyboard's row the focus child; and once the surface's
// destruction has begun nothing reaches it: its connections, timers, queued calls, popups and
// row interfaces end, and an assistive technology reading what it is told meanwhile reads
// nothing of it.
#include "design/BCDrawnRows.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace drawn_rows_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

constexpr int kRowHeight = 20;

// What reached a surface after its destruction had begun.
bool g_reachedWhileGoing = false;

// `count` rows of 60 × 20 laid `across` to a line; what its keys and its interfaces did is kept.
class RowsSurface : public QWidget, public BCDrawnRows {
public:
    RowsSurface(int count, int across, bool menus) : BCDrawnRows(this), m_count(count), m_across(across), m_menus(menus) {
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(60 * across, kRowHeight * ((count + across - 1) / across));
    }
    ~RowsSurface() override {
        m_going = true;
        retireDrawnRows();
        // What its members' ends set off (a store they let go of telling its watchers).
        if (whileGoing)
            whileGoing();
    }
    std::function<void()> whileGoing;
    int current = 0;
    int acted = -1;
    int menuRow = -1;
    QPoint menuAt;
    QString extra;
    QWidget* between = nullptr;

    int drawnRowCount() const override { return reach(m_count); }
    QString drawnRowKey(int row) const override { return QString::number(reach(row)); }
    QRect drawnRowRect(int row) const override {
        return QRect(reach(row) % m_across * 60, row / m_across * kRowHeight, 60, kRowHeight);
    }
    int currentDrawnRow() const override { return reach(current); }
    QString drawnRowName(int row) const override { return QStringLiteral("Row %1").arg(reach(row) + 1); }
    RowState drawnRowState(int row) const override {
        RowState state;
        state.selected = reach(row) == 2;
        state.pressable = true;
        return state;
    }
    QStringList drawnRowActions(int row) const override { return reach(row) == 1 ? QStringList{"Pin"} : QStringList(); }
    void doDrawnRowAction(int row, const QString& name) override { extra = QString::number(reach(row)) + name; }
    std::pair<int, QWidget*> drawnWidgetBetween() const override { return {reach(0), between}; }
    int drawnRowsAcross() const override { return reach(m_across); }
    void walkToDrawnRow(int row, Qt::FocusReason) override { current = reach(row); }
    bool actOnDrawnRow(int row, const QKeyEvent*) override {
        acted = reach(row);
        return true;
    }
    bool openDrawnRowMenu(int row, const QPoint& global) override {
        if (!m_menus)
            return false;
        menuRow = reach(row);
        menuAt = global;
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!handleDrawnRowKey(event))
            QWidget::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override { handleDrawnRowMenu(event); }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }

private:
    // Every call in passes here: one once the destruction has begun is a fault.
    template <class T>
    T reach(T value) const {
        if (m_going)
            g_reachedWhileGoing = true;
        return value;
    }
    const int m_count;
    const int m_across;
    const bool m_menus;
    bool m_going = false;
};

class DrawnRows : public ViewTest {};

TEST_F(DrawnRows, KeysWalkTheRowsActOnThemAndOpenTheirMenu) {
    struct Case {
        const char* name;
        int count;
        int across;
        bool menus;
        int from;
        int key;
        Qt::KeyboardModifiers modifiers;
        int current; // after
        bool taken;
        int acted;
        int menu;
    };
    // The pane shows four lines of rows: a page.
    const Case cases[] = {
        {"down", 10, 1, true, 2, Qt::Key_Down, Qt::NoModifier, 3, true, -1, -1},
        {"up at the first", 10, 1, true, 0, Qt::Key_Up, Qt::NoModifier, 0, true, -1, -1},
        {"down at the last", 10, 1, true, 9, Qt::Key_Down, Qt::NoModifier, 9, true, -1, -1},
        {"home", 10, 1, true, 5, Qt::Key_Home, Qt::NoModifier, 0, true, -1, -1},
        {"end", 10, 1, true, 2, Qt::Key_End, Qt::NoModifier, 9, true, -1, -1},
        {"page down", 10, 1, true, 1, Qt::Key_PageDown, Qt::NoModifier, 5, true, -1, -1},
        {"page down near the end", 10, 1, true, 8, Qt::Key_PageDown, Qt::NoModifier, 9, true, -1, -1},
        {"page up", 10, 1, true, 5, Qt::Key_PageUp, Qt::NoModifier, 1, true, -1, -1},
        {"page up near the start", 10, 1, true, 2, Qt::Key_PageUp, Qt::NoModifier, 0, true, -1, -1},
        {"a grid's down", 9, 3, true, 1, Qt::Key_Down, Qt::NoModifier, 4, true, -1, -1},
        {"a grid's down on its last line", 9, 3, true, 7, Qt::Key_Down, Qt::NoModifier, 7, true, -1, -1},
        {"a grid's up", 9, 3, true, 4, Qt::Key_Up, Qt::NoModifier, 1, true, -1, -1},
        {"a grid's page down keeps its column", 20, 3, true, 1, Qt::Key_PageDown, Qt::NoModifier, 13, true, -1, -1},
        {"return", 10, 1, true, 3, Qt::Key_Return, Qt::NoModifier, 3, true, 3, -1},
        {"enter", 10, 1, true, 3, Qt::Key_Enter, Qt::KeypadModifier, 3, true, 3, -1},
        {"space", 10, 1, true, 4, Qt::Key_Space, Qt::NoModifier, 4, true, 4, -1},
        {"menu key", 10, 1, true, 2, Qt::Key_Menu, Qt::NoModifier, 2, true, -1, 2},
        {"shift+F10", 10, 1, true, 6, Qt::Key_F10, Qt::ShiftModifier, 6, true, -1, 6},
        {"menu key without menus", 10, 1, false, 2, Qt::Key_Menu, Qt::NoModifier, 2, false, -1, -1},
        {"shift+down is the surface's", 10, 1, true, 2, Qt::Key_Down, Qt::ShiftModifier, 2, false, -1, -1},
        {"a letter is the surface's", 10, 1, true, 2, Qt::Key_A, Qt::NoModifier, 2, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea pane;
        auto* rows = new RowsSurface(c.count, c.across, c.menus);
        pane.setWidget(rows);
        pane.setFrameShape(QFrame::NoFrame);
        pane.setFixedSize(rows->width() + 30, 4 * kRowHeight);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        rows->current = c.from;
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, c.key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        EXPECT_EQ(rows->handleDrawnRowKey(&key), c.taken);
        EXPECT_EQ(rows->current, c.current);
        EXPECT_EQ(rows->acted, c.acted);
        EXPECT_EQ(rows->menuRow, c.menu);
        if (c.menu >= 0) { // below the row's start
            const QRect row = rows->drawnRowRect(c.menu);
            EXPECT_EQ(rows->menuAt, rows->mapToGlobal(QPoint(row.left(), row.bottom() + 1)));
        }
    }
}

TEST_F(DrawnRows, TheMenuOpensForThePointersRowOrTheKeyboardsRow) {
    RowsSurface rows(5, 1, true);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    rows.current = 1;
    const QPoint onFourth = rows.drawnRowRect(3).center();
    QContextMenuEvent pointer(QContextMenuEvent::Mouse, onFourth, rows.mapToGlobal(onFourth));
    QApplication::sendEvent(&rows, &pointer);
    EXPECT_EQ(rows.menuRow, 3);
    EXPECT_EQ(rows.menuAt, rows.mapToGlobal(onFourth));
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, rows.rect().center(), rows.mapToGlobal(rows.rect().center()));
    QApplication::sendEvent(&rows, &keyboard);
    EXPECT_EQ(rows.menuRow, 1);
    EXPECT_EQ(rows.menuAt, rows.mapToGlobal(rows.drawnRowRect(1).bottomLeft() + QPoint(0, 1)));

    // The Menu key opened it already: the window system's keyboard menu event after the key
    // opens no second one.
    QMenu open;
    open.addAction(QStringLiteral("Pin"));
    open.popup(rows.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return QApplication::activePopupWidget() == &open; }));
    rows.menuRow = -1;
    QContextMenuEvent following(QContextMenuEvent::Keyboard, rows.rect().center(), rows.mapToGlobal(rows.rect().center()));
    QApplication::sendEvent(&rows, &following);
    EXPECT_EQ(rows.menuRow, -1);
    open.close();
}

TEST_F(DrawnRows, AssistiveTechnologiesReadARowForEachWithItsStateAndActions) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* rows = new RowsSurface(4, 1, true);
    rows->setAccessibleName(QStringLiteral("Blocks"));
    layout->addWidget(rows);
    auto* detail = new QWidget(rows);
    detail->setAccessibleName(QStringLiteral("Detail"));
    detail->hide(); // stands over no row here
    rows->between = detail;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    rows->current = 1;
    rows->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_TRUE(rows->hasFocus());

    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(rows);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->text(QAccessible::Name), "Blocks");
    // The rows in their order, the widget between them after the first.
    ASSERT_EQ(self->childCount(), 5);
    EXPECT_EQ(self->child(1)->object(), detail);
    const QStringList names{self->child(0)->text(QAccessible::Name), self->child(2)->text(QAccessible::Name),
                            self->child(3)->text(QAccessible::Name), self->child(4)->text(QAccessible::Name)};
    EXPECT_EQ(names, QStringList({"Row 1", "Row 2", "Row 3", "Row 4"}));
    QAccessibleInterface* second = self->child(2);
    EXPECT_EQ(second, rows->drawnRowAccessible(1)) << "one interface for a row";
    EXPECT_EQ(self->indexOfChild(second), 2);
    EXPECT_EQ(second->parent(), self);
    EXPECT_EQ(second->rect(), QRect(rows->mapToGlobal(QPoint(0, kRowHeight)), QSize(60, kRowHeight)));
    EXPECT_EQ(self->childAt(second->rect().center().x(), second->rect().center().y()), second);
    EXPECT_EQ(self->focusChild(), second);
    EXPECT_TRUE(second->state().focused);
    EXPECT_FALSE(self->state().focused) << "the row with the keyboard says so itself";
    EXPECT_FALSE(self->child(0)->state().focused);
    EXPECT_TRUE(rows->drawnRowAccessible(2)->state().selected);

    // Its actions: the press, the keyboard's focus, and its own.
    QAccessibleActionInterface* actions = second->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->actionNames(), QStringList({QAccessibleActionInterface::pressAction(),
                                                   QAccessibleActionInterface::setFocusAction(), "Pin"}));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rows->acted, 1);
    actions->doAction("Pin");
    EXPECT_EQ(rows->extra, "1Pin");
    rows->drawnRowAccessible(3)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(rows->current, 3);
    EXPECT_EQ(self->focusChild(), rows->drawnRowAccessible(3));

    // Without the keyboard the rows stay, none focused; greyed, they say so and offer nothing.
    rows->clearFocus();
    settle();
    EXPECT_NE(self->focusChild(), rows->drawnRowAccessible(3));
    EXPECT_FALSE(rows->drawnRowAccessible(3)->state().focused);
    rows->setEnabled(false);
    EXPECT_TRUE(rows->drawnRowAccessible(3)->state().disabled);
    EXPECT_TRUE(rows->drawnRowAccessible(3)->actionInterface()->actionNames().isEmpty());
}

// Reads what it is told as a screen reader does: the object's interface, its rows, their names
// and states and the focus child.
void readWhatIsTold(QAccessibleEvent* event) {
    QAccessibleInterface* told = event->accessibleInterface();
    if (!told || !told->isValid())
        return;
    for (int i = 0; i < told->childCount(); ++i)
        if (QAccessibleInterface* child = told->child(i)) {
            child->text(QAccessible::Name);
            child->state();
            child->rect();
        }
    told->focusChild();
}

TEST_F(DrawnRows, NothingReachesASurfaceOnceItsDestructionHasBegun) {
    QAccessible::installUpdateHandler(readWhatIsTold);
    const auto restore = qScopeGuard([] {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
    });
    QAccessible::setActive(true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* rows = new RowsSurface(3, 1, true);
    layout->addWidget(rows);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    rows->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(rows->hasFocus());

    // What may call in later: a signal from outside and a queued call on its lifetime, a timer
    // of its own, a popup of its own, a row interface an assistive technology holds.
    QObject outside;
    QObject::connect(&outside, &QObject::objectNameChanged, rows->drawnRowsLife(), [rows] { rows->drawnRowCount(); });
    QObject::connect(qApp, &QApplication::focusChanged, rows->drawnRowsLife(), [rows] { rows->drawnRowCount(); });
    QMetaObject::invokeMethod(rows->drawnRowsLife(), [rows] { rows->drawnRowCount(); }, Qt::QueuedConnection);
    auto* timer = new QTimer(rows);
    QObject::connect(timer, &QTimer::timeout, rows, [rows] { rows->drawnRowCount(); });
    timer->start(0);
    auto* popup = new QMenu(rows);
    popup->addAction(QStringLiteral("Pin"));
    QObject::connect(popup, &QMenu::aboutToHide, rows->drawnRowsLife(), [rows] { rows->drawnRowCount(); });
    popup->popup(rows->mapToGlobal(QPoint(0, 0)));
    QAccessibleInterface* held = rows->drawnRowAccessible(1);
    ASSERT_TRUE(held && held->isValid());
    const QAccessible::Id heldID = QAccessible::uniqueId(held);
    const QPointer<QMenu> popupGone = popup;

    g_reachedWhileGoing = false;
    rows->whileGoing = [&outside] { outside.setObjectName(QStringLiteral("changed")); };
    delete rows; // clears the focus, which tells assistive technologies, as the widget goes
    settle();
    EXPECT_FALSE(g_reachedWhileGoing);
    EXPECT_EQ(QAccessible::accessibleInterface(heldID), nullptr) << "its row interfaces went with it";
    EXPECT_TRUE(popupGone.isNull());
}

TEST_F(DrawnRows, ARetiredSurfaceIsNoLongerOneToReadNorToWalk) {
    RowsSurface rows(3, 1, true);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    ASSERT_EQ(BCDrawnRows::of(&rows), &rows);
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(&rows);
    ASSERT_EQ(self->childCount(), 3);
    QPointer<QObject> life = rows.drawnRowsLife();
    rows.retireDrawnRows();
    EXPECT_EQ(BCDrawnRows::of(&rows), nullptr);
    EXPECT_TRUE(life.isNull());
    EXPECT_EQ(self->childCount(), 0);
    EXPECT_EQ(rows.drawnRowAccessible(0), nullptr);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(rows.handleDrawnRowKey(&down));
    EXPECT_EQ(rows.current, 0);
}

} // namespace drawn_rows_test
