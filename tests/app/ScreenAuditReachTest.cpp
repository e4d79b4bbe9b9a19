// The audit's reach check on a small window with planted faults: a pane that scrolls with no
// Tab stop in it, painted grids that Tab skips or whose arrows do nothing (and one that keeps
// the keyboard itself, whose arrows move its accessible focus child), and a toggle Tab passes
// over beside one like it.
#include "ScreenAudit.h"

#include "design/BCDrawnRows.h"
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
class ReachTestDrawnBoard : public QWidget, public BCDrawnRows {
    Q_OBJECT
public:
    ReachTestDrawnBoard() : BCDrawnRows(this) {
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(200, 50);
    }
    ~ReachTestDrawnBoard() override { retireDrawnRows(); }
    int current = 0;
    static QRect square(int i) { return QRect(i * 50 + 2, 2, 46, 46); }

    int drawnRowCount() const override { return 4; }
    QString drawnRowKey(int row) const override { return QString::number(row); }
    QRect drawnRowRect(int row) const override { return square(row); }
    int currentDrawnRow() const override { return current; }
    QString drawnRowName(int row) const override { return QStringLiteral("Square %1").arg(row + 1); }
    QAccessible::Role drawnRowRole() const override { return QAccessible::Cell; }
    void walkToDrawnRow(int row, Qt::FocusReason) override { current = row; }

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
