// The audit's kept and rowMenu checks on small windows with planted faults: a sheet that closes
// to nowhere, a Save that throws the keyboard to the sidebar, and a table whose row menu only
// the pointer opens.
#include "ScreenAudit.h"

#include "design/BCPanes.h"
#include "design/BCRowMenuBinder.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditKeyboardKept : public ViewTest {};

// A window of two panes: a sidebar with two rows, and a screen with a field and two buttons.
struct KeptWindow {
    QWidget window;
    QWidget* sidebar = new QWidget(&window);
    QWidget* screen = new QWidget(&window);
    QPushButton* row = new QPushButton(QStringLiteral("Calendar"), sidebar);
    QLineEdit* field = new QLineEdit(screen);
    QPushButton* open = new QPushButton(QStringLiteral("Open"), screen);
    QPushButton* save = new QPushButton(QStringLiteral("Save"), screen);

    KeptWindow() {
        window.resize(480, 300);
        sidebar->setObjectName(QStringLiteral("sidebar"));
        screen->setObjectName(QStringLiteral("screen"));
        auto* side = new QVBoxLayout(sidebar);
        side->addWidget(row);
        side->addWidget(new QPushButton(QStringLiteral("Fines"), sidebar));
        auto* column = new QVBoxLayout(screen);
        for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(open), static_cast<QWidget*>(save)})
            column->addWidget(w);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(sidebar);
        layout->addWidget(screen, 1);
        BCPanes::mark(sidebar);
        BCPanes::mark(screen);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The kept faults of `act` taken from `from`.
    QStringList keptFaults(QWidget* from, const std::function<void()>& act) {
        screenaudit::Auditor auditor;
        auditor.checkKept(&window, from, QStringLiteral("test"), QStringLiteral("kept"), QStringLiteral("the action"),
                          act, std::chrono::milliseconds(300));
        QStringList found;
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == Check::kept)
                found << f.line();
        return found;
    }
};

TEST_F(ScreenAuditKeyboardKept, FaultsASheetThatClosesToNowhere) {
    // Closed, the sheet gives the keyboard back to its opener, or to nothing.
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "back to the opener" : "to nowhere");
        KeptWindow w;
        w.open->setFocus(Qt::TabFocusReason);
        const QStringList faults = w.keptFaults(w.open, [&] {
            QDialog sheet(&w.window);
            auto* done = new QPushButton(QStringLiteral("Done"), &sheet);
            sheet.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
            done->setFocus();
            sheet.close();
            if (back) {
                w.window.activateWindow();
                w.open->setFocus(Qt::OtherFocusReason);
            } else {
                // The opener rebuilt while the sheet showed: its focus dropped, none given.
                w.window.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&w.window));
                testsupport::ui::settle();
                if (QWidget* focus = QApplication::focusWidget())
                    focus->clearFocus();
            }
        });
        EXPECT_EQ(faults.isEmpty(), back) << faults.join('\n').toStdString();
        if (!back) {
            EXPECT_TRUE(faults.value(0).contains(QStringLiteral("on no control"))) << faults.join('\n').toStdString();
        }
    }
}

TEST_F(ScreenAuditKeyboardKept, FaultsASaveThatLeavesTheKeyboardInTheSidebar) {
    // The Save disables itself while it saves: the keyboard goes on to the field, or to the
    // sidebar's first row.
    for (const bool inScreen : {true, false}) {
        SCOPED_TRACE(inScreen ? "to the field" : "to the sidebar");
        KeptWindow w;
        w.save->setFocus(Qt::TabFocusReason);
        const QStringList faults = w.keptFaults(w.save, [&] {
            w.save->setEnabled(false);
            (inScreen ? static_cast<QWidget*>(w.field) : w.row)->setFocus(Qt::OtherFocusReason);
        });
        EXPECT_EQ(faults.isEmpty(), inScreen) << faults.join('\n').toStdString();
        if (!inScreen) {
            EXPECT_TRUE(faults.value(0).contains(QStringLiteral("left")) && faults.value(0).contains(QStringLiteral("sidebar")))
                << faults.join('\n').toStdString();
        }
    }
}

// Back from a pushed screen's inspector, a pane inside the screen's own: the inspector goes with
// the screen, and the keyboard belongs in the pane round it, never in the sidebar; while the
// inspector still shows, it belongs there.
TEST_F(ScreenAuditKeyboardKept, AnActionThatTakesItsPaneAwayKeepsTheKeyboardInThePaneRoundIt) {
    enum class To { screen, sidebar, screenWithTheInspectorShown };
    const struct {
        const char* name;
        To to;
        bool faulted;
    } cases[] = {
        {"the inspector gone, the keyboard in the screen", To::screen, false},
        {"the inspector gone, the keyboard in the sidebar", To::sidebar, true},
        {"the inspector still shown, the keyboard in the screen", To::screenWithTheInspectorShown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptWindow w;
        auto* inspector = new QWidget(w.screen);
        inspector->setObjectName(QStringLiteral("inspector"));
        auto* toggle = new QPushButton(QStringLiteral("Show arrows"), inspector);
        (new QVBoxLayout(inspector))->addWidget(toggle);
        w.screen->layout()->addWidget(inspector);
        BCPanes::mark(inspector);
        inspector->show();
        toggle->setFocus(Qt::TabFocusReason);
        const QStringList faults = w.keptFaults(toggle, [&] {
            if (c.to != To::screenWithTheInspectorShown)
                inspector->hide();
            (c.to == To::sidebar ? static_cast<QWidget*>(w.row) : w.field)->setFocus(Qt::OtherFocusReason);
        });
        EXPECT_EQ(!faults.isEmpty(), c.faulted) << faults.join('\n').toStdString();
    }
}

// A table of three rows.
QTableWidget* keptTable(const char* name) {
    auto* table = new QTableWidget(3, 2);
    table->setObjectName(QString::fromLatin1(name));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("Fine %1.%2").arg(row).arg(column)));
    return table;
}

TEST_F(ScreenAuditKeyboardKept, FaultsARowMenuOnlyThePointerOpensAndARowWithAMenuReturnLeavesAlone) {
    QWidget window;
    window.resize(640, 720);
    auto* column = new QVBoxLayout(&window);
    const auto rowMenu = [](const QModelIndex&, QWidget* parent) {
        auto* menu = new QMenu(parent);
        menu->addAction(QStringLiteral("Mark as paid"));
        return menu;
    };
    // Its menu for the row under the pointer, wherever the event says it is asked; Return
    // activates its row.
    QTableWidget* pointerOnly = keptTable("pointerOnly");
    pointerOnly->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(pointerOnly, &QWidget::customContextMenuRequested, pointerOnly, [pointerOnly](const QPoint&) {
        const QModelIndex index = pointerOnly->indexAt(pointerOnly->viewport()->mapFromGlobal(QCursor::pos()));
        if (!index.isValid())
            return;
        auto* menu = new QMenu(pointerOnly);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Mark as paid"));
        menu->popup(QCursor::pos());
    });
    QObject::connect(pointerOnly, &QTableWidget::itemActivated, pointerOnly, [] {});
    // The row menu the keyboard opens as well, with a main action for Return.
    QTableWidget* bound = keptTable("bound");
    BCRowMenuBinder::install(bound, rowMenu, [](const QModelIndex&) {});
    // The same, Return left to the view's activation.
    QTableWidget* activates = keptTable("activates");
    BCRowMenuBinder::install(activates, rowMenu);
    QObject::connect(activates, &QAbstractItemView::activated, activates, [] {});
    // A row menu, and nothing on Return.
    QTableWidget* noMain = keptTable("noMain");
    BCRowMenuBinder::install(noMain, rowMenu);
    // No menu at all.
    QTableWidget* plain = keptTable("plain");
    for (QWidget* w : std::initializer_list<QWidget*>{pointerOnly, bound, activates, noMain, plain})
        column->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("rowMenu"));
    QMap<QString, QStringList> found;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == Check::rowMenu)
            found[f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1)] << f.line();
    EXPECT_EQ(QStringList(found.keys()), (QStringList{QStringLiteral("noMain"), QStringLiteral("pointerOnly")}));
    const auto says = [&](const char* name, const char* what) {
        const QStringList lines = found.value(QString::fromLatin1(name));
        EXPECT_TRUE(lines.size() == 1 && lines.first().contains(QString::fromUtf8(what))) << name << ": "
                                                                                          << lines.join('\n').toStdString();
    };
    says("pointerOnly", "the Menu key and Shift+F10");
    says("noMain", "Return does nothing");
}

} // namespace
