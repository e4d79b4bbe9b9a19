// The audit's modal and stock checks against small windows with planted faults: overlays
// that leave the focus behind them, let Tab out or ignore Escape, and stock-drawn buttons,
// boxes and menu pickers, beside the design's own or alone.
#include "ScreenAudit.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "design/BCComboBox.h"
#include "design/BCMenuButton.h"
#include "design/BCSurface.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using screenaudit::Check;

class ScreenAuditStyle : public ViewTest {};

QStringList faultsOf(const screenaudit::Auditor& auditor, Check check) {
    QStringList lines;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == check)
            lines << f.line();
    return lines;
}

// A layer over the whole window with a card of two buttons; each way of being modal can be
// left out.
class Overlay : public QWidget {
public:
    // When false, Tab follows Qt's own focus chain, which runs through the whole window and so
    // leads to the controls behind the layer.
    bool trapsTab = true;
    bool closesOnEscape = true;

    explicit Overlay(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("overlay"));
        auto* layout = new QVBoxLayout(this);
        first = new QPushButton(QStringLiteral("See ranks"), this);
        auto* second = new QPushButton(QStringLiteral("Later"), this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QPushButton* first;

protected:
    // Qt asks a focused button to move the focus on Tab or Shift+Tab, and the button passes the
    // question to its parent, so it ends here. With two buttons both directions are the same swap,
    // which is why `next` plays no part while the trap is on.
    bool focusNextPrevChild(bool next) override {
        if (!trapsTab)
            return QWidget::focusNextPrevChild(next);
        // Children are listed in the order they were made, so last() is "Later": the focus goes
        // from "See ranks" to "Later", and from anything else to "See ranks".
        QWidget* to = QApplication::focusWidget() == first ? findChildren<QPushButton*>().last() : first;
        to->setFocus(Qt::TabFocusReason);
        return true;
    }
    // A focused button that is not held down ignores Escape, so the key climbs to the layer. A key
    // pressed while the focus is on the field behind does not come this way.
    void keyPressEvent(QKeyEvent* event) override {
        if (closesOnEscape && event->key() == Qt::Key_Escape)
            hide();
        else
            QWidget::keyPressEvent(event);
    }
};

TEST_F(ScreenAuditStyle, AnOverlayMustHoldTheFocusAndCloseOnEscape) {
    struct Case {
        const char* name;
        bool focused, traps, closes;
        QStringList wanted; // what the faults say
    };
    // Each row after the first takes away one trait and keeps the other two, so its fault belongs
    // to that trait.
    const Case cases[] = {
        {"modal", true, true, true, {}},
        {"focus-behind", false, true, true, {"the focus is behind the overlay, on behind-field"}},
        {"tab-leaks", true, false, true, {"Tab from overlay", "leaves the overlay for"}},
        {"no-escape", true, true, false, {"Escape does not close it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("behind-field"));
        layout->addWidget(field);
        layout->addWidget(new QPushButton(QStringLiteral("Behind"), &window));
        window.resize(400, 300);
        auto* overlay = new Overlay(&window);
        overlay->trapsTab = c.traps;
        overlay->closesOnEscape = c.closes;
        // The layer is in no layout, so its size is set by hand, after the window has its own.
        // Made after the field and the button, it stacks above them.
        overlay->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // QApplication::focusWidget(), which the layer's Tab swap reads, is null unless a window
        // of the program is active, so showing the window is not enough.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        (c.focused ? static_cast<QWidget*>(overlay->first) : field)->setFocus();
        testsupport::ui::settle();

        screenaudit::Auditor auditor;
        auditor.audit(&window, QStringLiteral("test"), QString::fromLatin1(c.name));
        // Without this the "modal" row could pass because the audit took no layer for an overlay
        // and so had nothing to fault.
        EXPECT_EQ(auditor.counts.overlays, 1);
        const QString faults = faultsOf(auditor, Check::modal).join(QLatin1Char('\n'));
        EXPECT_EQ(faults.isEmpty(), c.wanted.isEmpty()) << faults.toStdString();
        // The wanted parts must appear, in any line and any order; other modal faults beside them
        // do not fail the row.
        for (const QString& part : c.wanted)
            EXPECT_TRUE(faults.contains(part)) << faults.toStdString();
    }
}

TEST_F(ScreenAuditStyle, OnlyALayerOverControlsIsAnOverlay) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Behind"), &window));
    window.resize(400, 300);
    // A layer that lets the pointer through (a drop mark) and one under the controls.
    auto* glass = new QWidget(&window);
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    glass->setGeometry(window.rect());
    auto* under = new QWidget(&window);
    under->setGeometry(window.rect());
    // Made after the button, this widget would cover it; lowering puts it beneath the button and
    // the glass.
    under->lower();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("layers"));
    // Both layers are as large as the window, so zero here shows that covering the window is not
    // enough to count.
    EXPECT_EQ(auditor.counts.overlays, 0);
    EXPECT_TRUE(faultsOf(auditor, Check::modal).isEmpty()) << faultsOf(auditor, Check::modal).join('\n').toStdString();
}

QComboBox* stockPicker() {
    auto* picker = new QComboBox;
    picker->addItems({QStringLiteral("All events"), QStringLiteral("Matches")});
    return picker;
}
QComboBox* designPicker() {
    auto* picker = new BCComboBox;
    picker->addItems({QStringLiteral("Last 10"), QStringLiteral("Last 20")});
    return picker;
}
// A row with a stock picker and the design's.
QWidget* pickersBesideEachOther() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(stockPicker());
    layout->addWidget(designPicker());
    return row;
}

// A check box that paints itself as a sliding switch.
class PaintedSwitch : public QCheckBox {
public:
    PaintedSwitch() : QCheckBox(QStringLiteral("Dark Mode")) {}

protected:
    // The base is not called, so the style draws no box here. The control is still a QCheckBox and
    // not the design's, and its case expects a fault all the same.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setBrush(Qt::gray);
        p.drawRoundedRect(QRect(width() - 40, 2, 38, 22), 11, 11);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};
// A row with a stock check box and the design's.
QWidget* boxesBesideEachOther() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(new QCheckBox(QStringLiteral("Snap to positions")));
    layout->addWidget(new BCCheckBox(QStringLiteral("Same spot in all phases")));
    return row;
}

QTableWidget* table(bool grid, bool frame = false) {
    auto* t = new QTableWidget(2, 2);
    t->setShowGrid(grid);
    // A table view has a styled frame from the start, so it is taken off unless asked for. That
    // keeps the causes apart: table(true) has only a grid, table(false, true) only a frame, and
    // table(false) neither.
    if (!frame)
        t->setFrameShape(QFrame::NoFrame);
    return t;
}

TEST_F(ScreenAuditStyle, StockButtonsAndBoxesAreFaultsBesideTheDesignsOrAlone) {
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        // Adds the design's button to the window. False does not mean that no design control
        // shows, as `make` may bring one.
        bool designBeside;
        bool fault;
    };
    // The styled panel is what the style draws; a plain QFrame has no frame shape and is the case
    // without a fault. An empty frame asks for no size, so it gets a least one.
    const auto framed = [] {
        auto* frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setMinimumSize(80, 40);
        return frame;
    };
    // By default a tool button with an icon shows only the icon, so "Up" is set but not drawn.
    // textTool sets no icon, and there the text is drawn.
    const auto iconTool = [] {
        auto* tool = new QToolButton;
        tool->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowUp));
        tool->setText(QStringLiteral("Up"));
        return tool;
    };
    const auto textTool = [] {
        auto* tool = new QToolButton;
        tool->setText(QStringLiteral("Skills"));
        return tool;
    };
    const Case cases[] = {
        {"push-beside", [] { return new QPushButton(QStringLiteral("Rate match")); }, true, true},
        {"push-alone", [] { return new QPushButton(QStringLiteral("Rate match")); }, false, true},
        {"flat-push-beside",
         [] {
             auto* row = new QPushButton(QStringLiteral("View 3 responses"));
             // A flat button's body is not drawn until it is pressed, which leaves only the text.
             row->setFlat(true);
             return row;
         },
         true, false},
        // Tool buttons: the design's is BCButton in its ghost look (BCMenuButton for a menu).
        {"text-tool-beside", textTool, true, true},
        {"icon-tool-beside", iconTool, true, true},
        {"menu-tool-beside",
         [] {
             auto* tool = new QToolButton;
             tool->setText(QStringLiteral("New Video Review"));
             tool->setPopupMode(QToolButton::InstantPopup);
             // setMenu does not take the menu over, so the tool button is made its parent to
             // delete it.
             tool->setMenu(new QMenu(tool));
             return tool;
         },
         true, true},
        {"text-tool-alone", textTool, false, true},
        {"design-menu-beside",
         [] {
             auto* menu = new BCMenuButton(QStringLiteral("New Video Review"));
             menu->setMenu(new QMenu(menu));
             return menu;
         },
         true, false},
        {"design-ghost-beside",
         [] {
             return new BCButton(QStringLiteral("Inspector"), QStringLiteral("sidebar.trailing"),
                                 BCButtonStyle::Variant::ghost, BCButtonStyle::Size::small);
         },
         true, false},
        // A tab bar's scroll arrows are the bar's own parts.
        {"tab-arrows-beside",
         [] {
             auto* bar = new QTabBar;
             bar->setUsesScrollButtons(true);
             for (int i = 0; i < 12; ++i)
                 bar->addTab(QStringLiteral("Matchday %1").arg(i + 1));
             // Twelve tabs do not fit into 200 px, so the bar shows its arrows, which are tool
             // buttons. Wide enough for all tabs, it would have none and the case would test
             // nothing.
             bar->setFixedWidth(200);
             return bar;
         },
         true, false},
        {"frame-beside", framed, true, true},
        {"plain-frame-beside", [] { return new QFrame; }, true, false},
        // Menu pickers: the design's is BCComboBox; a stock one is a fault wherever it shows.
        {"combo-beside", [] { return stockPicker(); }, true, true},
        {"combo-alone", [] { return stockPicker(); }, false, true},
        {"design-combo-beside", [] { return designPicker(); }, true, false},
        {"combo-beside-design-combo", [] { return pickersBesideEachOther(); }, false, true},
        {"design-combos-alone", [] { return designPicker(); }, false, false},
        // On/off controls: the design's is BCCheckBox; a stock one, or one painted as a switch of
        // its own, is a fault wherever it shows.
        {"check-box-beside", [] { return new QCheckBox(QStringLiteral("Snap")); }, true, true},
        {"check-box-alone", [] { return new QCheckBox(QStringLiteral("Snap")); }, false, true},
        {"switch-beside", [] { return new PaintedSwitch; }, true, true},
        {"check-box-beside-design-box", [] { return boxesBesideEachOther(); }, false, true},
        {"design-box-beside", [] { return new BCCheckBox(QStringLiteral("Snap")); }, true, false},
        // Tables: the design's draw no grid.
        {"gridded-table-beside", [] { return table(true); }, true, true},
        {"plain-table-beside", [] { return table(false); }, true, false},
        {"gridded-table-alone", [] { return table(true); }, false, true},
        {"framed-table-beside", [] { return table(false, true); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* w = c.make();
        w->setObjectName(QString::fromLatin1(c.name));
        layout->addWidget(w);
        if (c.designBeside)
            layout->addWidget(new BCButton(QStringLiteral("Save"), QString(), BCButtonStyle::Variant::primary,
                                           BCButtonStyle::Size::medium));
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testsupport::ui::settle();
        // A new auditor for each row starts with no faults of the rows before.
        screenaudit::Auditor auditor;
        auditor.audit(&window, QStringLiteral("test"), QString::fromLatin1(c.name));
        const QStringList faults = faultsOf(auditor, Check::stock);
        // Only whether a stock fault exists is compared, not how many or which control it names;
        // the lines are printed when the row fails.
        EXPECT_EQ(!faults.isEmpty(), c.fault) << faults.join('\n').toStdString();
    }
}

} // namespace
