// Rows that are widgets of their own take their menu by keys as a table's rows do: the Menu key
// and Shift+F10 open it at the row, from the row or from a button in it. Shift+F10 asks any
// focused widget for its menu.
#include "design/BCRowMenuBinder.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace row_widget_keys_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;
using testsupport::ui::waitFor;

class RowWidgetKeys : public ViewTest {
protected:
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    void SetUp() override {
        ViewTest::SetUp();
        BCRowMenuBinder::shiftF10Everywhere();
        window.resize(400, 400);
    }
    void showWith(QWidget* focus) {
        window.show();
        // A closed menu may leave no window active.
        window.activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
        focus->setFocus();
        ASSERT_TRUE(waitFor([&] { return focus->hasFocus(); }));
        // The pointer rests far from every row.
        QCursor::setPos(window.mapToGlobal(QPoint(window.width() - 4, window.height() - 4)));
    }
    // The Menu key as the window delivers it: to the focused widget, at its middle.
    static void pressMenuKey(QWidget* focus) {
        const QPoint middle = focus->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, focus->mapToGlobal(middle));
        QApplication::sendEvent(focus, &event);
    }
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static void closeMenu() {
        if (QMenu* menu = openMenu())
            menu->close();
        settle();
    }
};

TEST_F(RowWidgetKeys, TheMenuKeyAndShiftF10OpenTheRowsMenuAtTheRow) {
    // A card that takes the keyboard, and a row of words with a button in it.
    auto* spacer = new QWidget;
    spacer->setFixedHeight(120);
    column->addWidget(spacer);
    auto* card = new QWidget;
    card->setFocusPolicy(Qt::StrongFocus);
    card->setFixedSize(300, 40);
    column->addWidget(card);
    auto* wordsRow = new QWidget;
    wordsRow->setFixedSize(300, 60);
    auto* inside = new QVBoxLayout(wordsRow);
    auto* rowButton = new QToolButton;
    rowButton->setText(QStringLiteral("Retry"));
    inside->addWidget(rowButton);
    column->addWidget(wordsRow);
    QStringList ran;
    const auto menuOf = [&](const QString& row) {
        return [&ran, row](QWidget* parent) {
            auto* menu = new QMenu(parent);
            QObject::connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, [&ran, row] { ran << row + " deleted"; });
            return menu;
        };
    };
    BCRowMenuBinder::install(card, menuOf("card"));
    BCRowMenuBinder::install(wordsRow, menuOf("words row"));

    struct Case {
        const char* name;
        QWidget* focus;
        QWidget* row;
        QString deleted;
    };
    for (const Case& c : {Case{"the card", card, card, "card deleted"},
                          Case{"a button in the row", rowButton, wordsRow, "words row deleted"}}) {
        showWith(c.focus);
        for (const bool shiftF10 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shiftF10 ? ", Shift+F10" : ", Menu key"));
            ran.clear();
            if (shiftF10)
                QTest::keyClick(c.focus, Qt::Key_F10, Qt::ShiftModifier);
            else
                pressMenuKey(c.focus);
            ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
            const QRect row(c.row->mapToGlobal(QPoint(0, 0)), c.row->size());
            EXPECT_LE(std::abs(openMenu()->geometry().top() - row.bottom()), 2)
                << openMenu()->geometry().top() << " " << row.bottom();
            EXPECT_LE(std::abs(openMenu()->geometry().left() - row.left()), 2);
            openMenu()->actions().first()->trigger();
            closeMenu();
            EXPECT_EQ(ran, QStringList{c.deleted});
        }
    }
}

TEST_F(RowWidgetKeys, ShiftF10AsksTheFocusedWidgetForItsMenuAndLeavesItToTheWindowWhereThereIsNone) {
    auto* withMenu = new QToolButton;
    withMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    int asked = 0;
    QPoint askedAt;
    QObject::connect(withMenu, &QWidget::customContextMenuRequested, [&](const QPoint& at) {
        ++asked;
        askedAt = at;
    });
    column->addWidget(withMenu);
    auto* plain = new QToolButton;
    plain->setContextMenuPolicy(Qt::NoContextMenu);
    column->addWidget(plain);
    auto* field = new QLineEdit;
    column->addWidget(field);
    int windowShortcut = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++windowShortcut; });

    showWith(withMenu);
    QTest::keyClick(withMenu, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedAt, withMenu->rect().center());
    EXPECT_EQ(windowShortcut, 0);

    showWith(plain);
    QTest::keyClick(plain, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(windowShortcut, 1);

    // A field's own menu of editing actions.
    showWith(field);
    QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
    closeMenu();
    EXPECT_EQ(windowShortcut, 1);
}

} // namespace row_widget_keys_test
