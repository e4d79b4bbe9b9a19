// The audit's keys check on a small window with planted faults: a window-wide command that
// takes Return from the buttons beside it, a button no keyboard presses, a group of choices
// the arrows do not walk, and lists that hide their current row, jump to a header or open a
// row on a double-click only; and the stops as they stand once an earlier check rebuilt them.
#include "ScreenAudit.h"

#include "design/BCDrawnRows.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditKeys : public ViewTest {};

template <typename T>
T* keysNamed(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Takes Return for the whole window wherever the keyboard is, as a screen's typed commands
// once did for the controls beside it.
class ReturnForTheWholeWindow : public QObject {
public:
    explicit ReturnForTheWholeWindow(QWidget* window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        return event->type() == QEvent::KeyPress && w && w->window() == m_window &&
               w->objectName() == QLatin1String("besideTheScreen") &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return;
    }

private:
    QWidget* m_window;
};

// A list with three rows, the first one a header that cannot be chosen where `header`.
QListView* keysList(const char* name, bool header) {
    auto* list = keysNamed(new QListView, name);
    auto* model = new QStandardItemModel(list);
    for (const char* text : {"Upcoming", "Harbour VC", "Bay Spikers"}) {
        auto* item = new QStandardItem(QString::fromLatin1(text));
        if (header && model->rowCount() == 0)
            item->setFlags(Qt::NoItemFlags);
        model->appendRow(item);
    }
    list->setModel(model);
    list->setFixedSize(200, 90);
    return list;
}

// A grid that draws its two cells itself and is one stop: the keyboard's cell is its
// accessible focus child, which the Right arrow moves to the other where the grid walks.
class DrawnCellsGrid : public QWidget, public BCDrawnRows {
public:
    explicit DrawnCellsGrid(bool walks) : BCDrawnRows(this), m_walks(walks) {
        setProperty("bc.arrowWalked", true);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(200, 40);
    }
    ~DrawnCellsGrid() override { retireDrawnRows(); }
    int current = 0;
    static QString title(int cell) { return cell ? QStringLiteral("3 Dec") : QStringLiteral("1 Dec"); }
    static QRect cellRect(int cell) { return QRect(cell * 100, 0, 100, 40); }

    int drawnRowCount() const override { return 2; }
    QString drawnRowKey(int row) const override { return title(row); }
    QRect drawnRowRect(int row) const override { return cellRect(row); }
    int currentDrawnRow() const override { return current; }
    QString drawnRowName(int row) const override { return title(row); }
    QAccessible::Role drawnRowRole() const override { return QAccessible::Cell; }
    void walkToDrawnRow(int row, Qt::FocusReason) override { current = row; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_walks && event->key() == Qt::Key_Right) {
            current = 1 - current;
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int cell = 0; cell < 2; ++cell)
            painter.drawText(cellRect(cell), Qt::AlignCenter, title(cell));
    }

private:
    const bool m_walks;
};

TEST_F(ScreenAuditKeys, FaultsKeysThatGoAstrayAndControlsNoKeyboardWorks) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(keysNamed(new QPushButton(QStringLiteral("Calendar")), "besideTheScreen"));
    layout->addWidget(keysNamed(new QPushButton(QStringLiteral("Roster")), "aPlainButton"));
    auto* tool = keysNamed(new QToolButton, "toolWithoutFocus");
    tool->setText(QStringLiteral("Theater"));
    tool->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(tool);
    auto* keyed = keysNamed(new QToolButton, "toolWithAKey");
    keyed->setText(QStringLiteral("Undo"));
    keyed->setFocusPolicy(Qt::NoFocus);
    keyed->setShortcut(QKeySequence::Undo);
    layout->addWidget(keyed);
    // A scouting pad's button, pressed by its typed key.
    auto* typed = keysNamed(new QToolButton, "typedKey");
    typed->setText(QStringLiteral("S"));
    typed->setFocusPolicy(Qt::NoFocus);
    typed->setProperty("bc.typedKey", true);
    layout->addWidget(typed);
    // Grids of cells that are one stop, one of them walked by the arrows.
    const auto grid = [&](const char* name, bool walks) {
        auto* cells = keysNamed(new QWidget, name);
        cells->setProperty("bc.arrowWalked", true);
        auto* row = new QHBoxLayout(cells);
        QList<QPushButton*> buttons;
        for (const char* day : {"1 Dec", "3 Dec"}) {
            auto* cell = new QPushButton(QString::fromLatin1(day));
            cell->setFocusPolicy(buttons.isEmpty() ? Qt::StrongFocus : Qt::NoFocus);
            row->addWidget(cell);
            buttons << cell;
        }
        if (walks)
            QObject::connect(new QShortcut(QKeySequence(Qt::Key_Right), buttons.first(), nullptr, nullptr,
                                           Qt::WidgetShortcut),
                             &QShortcut::activated, buttons.last(), [b = buttons.last()] {
                                 b->setFocusPolicy(Qt::StrongFocus);
                                 b->setFocus();
                             });
        layout->addWidget(cells);
    };
    grid("walkedGrid", true);
    grid("stuckGrid", false);
    // Grids that draw their cells, the keyboard's one their accessible focus child.
    layout->addWidget(keysNamed(new DrawnCellsGrid(true), "walkedDrawnGrid"));
    layout->addWidget(keysNamed(new DrawnCellsGrid(false), "stuckDrawnGrid"));
    // Answers whose arrows Qt walks (an exclusive group of radio-like buttons), and answers
    // that are one stop whose arrows do nothing.
    const auto answers = [&](const char* prefix, bool walked) {
        auto* row = new QHBoxLayout;
        auto* group = new QButtonGroup(&window);
        for (const char* name : {"Going", "Maybe", "NotGoing"}) {
            auto* answer = keysNamed(new QPushButton(QString::fromLatin1(name)),
                                     qPrintable(QString::fromLatin1(prefix) + QString::fromLatin1(name)));
            answer->setCheckable(true);
            if (!walked && group->buttons().size() > 0)
                answer->setFocusPolicy(Qt::ClickFocus);
            group->addButton(answer);
            row->addWidget(answer);
        }
        group->buttons().first()->setChecked(true);
        layout->addLayout(row);
        return group;
    };
    answers("walked", true);
    QButtonGroup* stuck = answers("stuck", false);
    // The stuck group's first answer keeps the arrows to itself.
    struct EatArrows : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        }
    } eatArrows;
    stuck->buttons().first()->installEventFilter(&eatArrows);

    auto* lists = new QHBoxLayout;
    lists->addWidget(keysList("plainList", false));
    lists->addWidget(keysList("listWithAHeader", true));
    QListView* unseen = keysList("listWithoutACurrentRow", false);
    unseen->setSelectionMode(QAbstractItemView::NoSelection);
    struct PlainDelegate : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
            QStyledItemDelegate::initStyleOption(option, index);
            option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        }
    };
    unseen->setItemDelegate(new PlainDelegate(unseen));
    lists->addWidget(unseen);
    QListView* opens = keysList("listOpenedByADoubleClick", false);
    QObject::connect(opens, &QAbstractItemView::doubleClicked, opens, [] {});
    lists->addWidget(opens);
    QListView* both = keysList("listOpenedByReturnToo", false);
    QObject::connect(both, &QAbstractItemView::activated, both, [] {});
    QObject::connect(both, &QAbstractItemView::doubleClicked, both, [] {});
    lists->addWidget(both);
    // An item widget's own connections of its signals are none of the screen's.
    auto* table = keysNamed(new QTableWidget(3, 2), "tableOpenedByADoubleClick");
    QObject::connect(table, &QTableWidget::cellDoubleClicked, table, [] {});
    lists->addWidget(table);
    layout->addLayout(lists);

    ReturnForTheWholeWindow returns(&window);
    qApp->installEventFilter(&returns);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("keys"));
    qApp->removeEventFilter(&returns);
    QMultiMap<QString, QString> found;
    for (const screenaudit::Fault& f : std::as_const(auditor.faults))
        if (f.check == Check::keys)
            found.insert(f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1),
                         f.detail.section(QLatin1Char(':'), 0, 0));

    const QMultiMap<QString, QString> expected{
        {"besideTheScreen", "Return pressed on this Tab stop never reaches it"},
        {"toolWithoutFocus", "a button the keyboard cannot press"},
        {"stuckGoing", "a group of choices the arrows do not walk"},
        {"stuckGrid", "a grid of cells the arrows do not walk"},
        {"stuckDrawnGrid", "a grid of cells the arrows do not walk"},
        {"listWithAHeader", "Home does not reach the first row that can be chosen (row 1)"},
        {"tableOpenedByADoubleClick", "a double-click opens a row, Return does not"},
        {"listWithoutACurrentRow", "the arrows move a current row no one sees"},
        {"listOpenedByADoubleClick", "a double-click opens a row, Return does not"},
    };
    EXPECT_EQ(found, expected);
}

// A board of four days whose arrows pick one, telling `picked` of each pick.
class KeysTestDays : public QWidget {
    Q_OBJECT
public:
    KeysTestDays() {
        setFocusPolicy(Qt::StrongFocus);
        setProperty("bc.focusRing", true);
        setFixedSize(200, 40);
    }
    std::function<void()> picked;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::lightGray);
        p.fillRect(QRect(m_day * 50, 0, 50, 40), Qt::darkBlue);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Right)
            return QWidget::keyPressEvent(event);
        m_day = (m_day + 1) % 4;
        update();
        if (picked)
            picked();
    }

private:
    int m_day = 0;
};

// The stops the keys check presses are those the screen shows by then: the reach check walks
// the board's arrows, and the pick makes the day's button anew in place of the one built with
// the screen, or beside it (as a screen builds the detail that follows a choice), one whose
// Return a command of its own takes.
TEST_F(ScreenAuditKeys, PressesTheStopsAsTheScreenStandsAfterEarlierChecks) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "beside");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* days = keysNamed(new KeysTestDays, "days");
        layout->addWidget(days);
        QPointer<QPushButton> built = keysNamed(new QPushButton(QStringLiteral("Open 1 Dec")), "dayAsBuilt");
        layout->addWidget(built);
        QPointer<QPushButton> picked;
        days->picked = [&] {
            if (picked)
                return;
            if (inPlace)
                delete built;
            picked = keysNamed(new QPushButton(QStringLiteral("Open 3 Dec")), "dayPicked");
            auto* open = new QAction(picked);
            open->setShortcut(Qt::Key_Return);
            open->setShortcutContext(Qt::WidgetShortcut);
            picked->addAction(open);
            layout->addWidget(picked);
        };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testsupport::ui::settle();

        screenaudit::Auditor auditor;
        auditor.moreGrids = {QStringLiteral("KeysTestDays")};
        auditor.audit(&window, QStringLiteral("test"), QStringLiteral("keys"));
        ASSERT_TRUE(picked && picked->isVisible()) << "the reach check walked the board's arrows";
        QStringList found;
        for (const screenaudit::Fault& f : std::as_const(auditor.faults))
            if (f.check == Check::keys)
                found << f.widget.section(QLatin1Char(' '), 0, 0) + QStringLiteral(": ") +
                             f.detail.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(found.join(u'\n').toStdString(), "dayPicked: Return pressed on this Tab stop never reaches it");
    }
}

} // namespace

#include "ScreenAuditKeysTest.moc"
