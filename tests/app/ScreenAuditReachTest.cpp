// The audit's reach check on a small window with planted faults: a pane that scrolls with no
// Tab stop in it, painted grids that Tab skips or whose arrows do nothing (and one that keeps
// the keyboard itself, whose arrows move its accessible focus child), and a toggle Tab passes
// over beside one like it.
#include "ScreenAudit.h"

#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditReach : public ViewTest {};

// A board of four squares, one of them chosen. With `keys` it is a stop whose arrows move the
// choice; without, it is chosen with the mouse only.
class ReachTestBoard : public QWidget {
    Q_OBJECT
public:
    ReachTestBoard(bool focus, bool keys) : m_keys(keys) {
        setFocusPolicy(focus ? Qt::StrongFocus : Qt::NoFocus);
        setProperty("bc.focusRing", true);
        setFixedSize(200, 50);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(i * 50 + 2, 2, 46, 46), i == m_chosen ? Qt::darkBlue : Qt::lightGray);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_chosen = std::clamp(int(event->position().x()) / 50, 0, 3);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (m_keys && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
            m_chosen = (m_chosen + (event->key() == Qt::Key_Right ? 1 : 3)) % 4;
            update();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    bool m_keys;
    int m_chosen = 0;
};

// A board of four squares that keeps the keyboard itself: the square it is on is its
// accessible focus child, which the arrows move; the board paints the same (its ring is drawn
// round it by the style's frame).
class ReachTestDrawnBoard : public QWidget {
    Q_OBJECT
public:
    ReachTestDrawnBoard() {
        setFocusPolicy(Qt::TabFocus);
        setProperty("bc.ownTabStops", true);
        setFixedSize(200, 50);
    }
    int current = 0;
    static QRect square(int i) { return QRect(i * 50 + 2, 2, 46, 46); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < 4; ++i)
            p.fillRect(square(i), Qt::lightGray);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
            current = (current + (event->key() == Qt::Key_Right ? 1 : 3)) % 4;
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

class ReachTestSquareAccessible : public QAccessibleInterface {
public:
    ReachTestSquareAccessible(ReachTestDrawnBoard* board, int square) : m_board(board), m_square(square) {}
    bool isValid() const override { return m_board; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_board ? m_board->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_board.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Square %1").arg(m_square + 1) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect at = ReachTestDrawnBoard::square(m_square);
        return m_board ? QRect(m_board->mapToGlobal(at.topLeft()), at.size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = m_board && m_board->hasFocus() && m_board->current == m_square;
        return state;
    }

private:
    QPointer<ReachTestDrawnBoard> m_board;
    const int m_square;
};

class ReachTestDrawnBoardAccessible : public QAccessibleWidget {
public:
    explicit ReachTestDrawnBoardAccessible(ReachTestDrawnBoard* board) : QAccessibleWidget(board, QAccessible::Table) {
        for (int i = 0; i < 4; ++i)
            m_squares << QAccessible::registerAccessibleInterface(new ReachTestSquareAccessible(board, i));
    }
    ~ReachTestDrawnBoardAccessible() override {
        for (const QAccessible::Id id : std::as_const(m_squares))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(m_squares.size()); }
    QAccessibleInterface* child(int i) const override {
        return i >= 0 && i < m_squares.size() ? QAccessible::accessibleInterface(m_squares[i]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < m_squares.size(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        auto* board = static_cast<ReachTestDrawnBoard*>(widget());
        return board->hasFocus() ? child(board->current) : QAccessibleWidget::focusChild();
    }

private:
    QList<QAccessible::Id> m_squares;
};

QAccessibleInterface* reachDrawnBoardFactory(const QString& key, QObject* object) {
    auto* board = key == QLatin1String("ReachTestDrawnBoard") ? qobject_cast<ReachTestDrawnBoard*>(object) : nullptr;
    return board ? new ReachTestDrawnBoardAccessible(board) : nullptr;
}

template <typename T>
T* reachNamed(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A pane of the given height over a page of tall text, and a button on the page where given.
QScrollArea* reachPane(const char* name, bool button, bool ownStop = false) {
    auto* pane = reachNamed(new QScrollArea, name);
    if (ownStop)
        pane->setProperty("bc.focusRing", true);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    if (button)
        layout->addWidget(new QPushButton(QStringLiteral("Open")));
    auto* text = new QLabel(QStringLiteral("A long text"));
    text->setMinimumHeight(400);
    layout->addWidget(text);
    pane->setWidget(page);
    pane->setWidgetResizable(true);
    pane->setFixedSize(220, 120);
    if (ownStop)
        pane->setFocusPolicy(Qt::StrongFocus);
    return pane;
}

TEST_F(ScreenAuditReach, FaultsWhatNoKeyboardReachesAndNothingItDoes) {
    QAccessible::installFactory(reachDrawnBoardFactory);
    const auto uninstall = qScopeGuard([] { QAccessible::removeFactory(reachDrawnBoardFactory); });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panes = new QHBoxLayout;
    // A pane that scrolls and takes no focus (the style makes a scroll area without stops one
    // of its own: this pane is none).
    auto* bare = reachNamed(new QAbstractScrollArea, "paneWithoutStops");
    bare->setFocusPolicy(Qt::NoFocus);
    bare->setFixedSize(220, 120);
    bare->verticalScrollBar()->setRange(0, 300);
    panes->addWidget(bare);
    panes->addWidget(reachPane("paneWithoutAButton", false));
    panes->addWidget(reachPane("paneWithAButton", true));
    panes->addWidget(reachPane("paneThatIsAStop", false, true));
    layout->addLayout(panes);
    layout->addWidget(reachNamed(new ReachTestBoard(false, false), "boardWithoutFocus"));
    layout->addWidget(reachNamed(new ReachTestBoard(true, false), "boardWithoutKeys"));
    layout->addWidget(reachNamed(new ReachTestBoard(true, true), "boardWithKeys"));
    layout->addWidget(reachNamed(new ReachTestDrawnBoard, "drawnBoardWithKeys"));
    // Two toggles of one choice: Qt's exclusive group lets Tab stop on the checked one only.
    auto* toggles = new QHBoxLayout;
    auto* group = new QButtonGroup(&window);
    for (const char* name : {"open", "all"}) {
        auto* toggle = reachNamed(new QPushButton(QString::fromLatin1(name)), name);
        toggle->setCheckable(true);
        group->addButton(toggle);
        toggles->addWidget(toggle);
    }
    group->buttons().first()->setChecked(true);
    auto* mine = reachNamed(new QPushButton(QStringLiteral("Only mine")), "mine");
    mine->setCheckable(true);
    toggles->addWidget(mine);
    layout->addLayout(toggles);
    // One choice of three alone on its line: one stop, walked with the arrows.
    auto* segmented = new QWidget;
    auto* segments = new QHBoxLayout(segmented);
    auto* choice = new QButtonGroup(segmented);
    for (const char* name : {"going", "maybe", "notGoing"}) {
        auto* segment = reachNamed(new QPushButton(QString::fromLatin1(name)), name);
        segment->setCheckable(true);
        choice->addButton(segment);
        segments->addWidget(segment);
    }
    layout->addWidget(segmented);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.moreGrids = {QStringLiteral("ReachTestBoard"), QStringLiteral("ReachTestDrawnBoard")};
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("reach"));
    QMap<QString, QString> found;
    for (const screenaudit::Fault& f : std::as_const(auditor.faults))
        if (f.check == Check::reach)
            found.insert(f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1), f.detail);

    const QMap<QString, QString> expected{
        {"paneWithoutStops", "a pane that scrolls, with no Tab stop in it: no keyboard scrolls it"},
        {"boardWithoutFocus", "a painted grid that Tab never reaches"},
        {"boardWithoutKeys", "a painted grid that the arrows do not move through"},
        {"all", "Tab passes over it, though it looks like \"Only mine\" beside it, which Tab stops on"},
    };
    EXPECT_EQ(found, expected);
}

} // namespace

#include "ScreenAuditReachTest.moc"
