// The audit's stock check for menu pickers: a stock combo box on a screen that shows the
// design's own controls (its buttons, surfaces or menu pickers) is a fault; the design's menu
// picker is none, nor is a stock one on a screen of stock controls only.
#include "ScreenAudit.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCComboBox.h"
#include "support/ui/ViewFixture.h"

#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;

class ScreenAuditStyleControls : public testsupport::ui::ViewTest {};

TEST_F(ScreenAuditStyleControls, AStockMenuPickerBesideTheDesignsIsAFault) {
    struct Case {
        const char* name;
        std::function<QComboBox*()> picker;
        std::function<QWidget*()> beside; // the screen's other control, or none
        bool fault;
    };
    const auto stock = [] { return new QComboBox; };
    const auto designed = [] { return new BCComboBox; };
    const auto button = []() -> QWidget* {
        return new BCButton(QStringLiteral("New event"), QString(), BCButtonStyle::Variant::primary,
                            BCButtonStyle::Size::medium);
    };
    const auto designedPicker = []() -> QWidget* {
        auto* other = new BCComboBox;
        other->addItems({QStringLiteral("Last 10"), QStringLiteral("Last 20")});
        return other;
    };
    const Case cases[] = {
        {"stock-beside-button", stock, button, true},
        {"stock-beside-picker", stock, designedPicker, true},
        {"stock-alone", stock, {}, false},
        {"designed-beside-button", designed, button, false},
        {"designed-beside-picker", designed, designedPicker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QComboBox* picker = c.picker();
        picker->setObjectName(QString::fromLatin1(c.name));
        picker->addItems({QStringLiteral("All events"), QStringLiteral("Trainings"), QStringLiteral("Matches")});
        layout->addWidget(picker);
        if (c.beside)
            layout->addWidget(c.beside());
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testsupport::ui::settle();
        screenaudit::Auditor auditor;
        auditor.audit(&window, QStringLiteral("test"), QString::fromLatin1(c.name));
        QStringList faults;
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == Check::stock)
                faults << f.line();
        EXPECT_EQ(!faults.isEmpty(), c.fault) << faults.join('\n').toStdString();
        if (c.fault) {
            ASSERT_EQ(faults.size(), 1);
            EXPECT_TRUE(faults.first().contains(QStringLiteral("a combo box drawn by the stock style"))) << faults.first().toStdString();
        }
    }
}

// The design's picker is drawn as the kit's (the inset capsule), not as the stock button body
// a stock combo box keeps: the two differ where the screen shows them.
TEST_F(ScreenAuditStyleControls, TheDesignsPickerIsDrawnInTheKitsInsetBody) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* stock = new QComboBox;
    auto* designed = new BCComboBox;
    for (QComboBox* box : {stock, static_cast<QComboBox*>(designed)}) {
        box->addItem(QStringLiteral("Matchday 9"));
        box->setMinimumWidth(220);
        layout->addWidget(box);
    }
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();
    // A flat spot of the body past the text, short of the chevron.
    const auto body = [](QComboBox* box) {
        const QImage image = box->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(box->width() * 0.7 * ratio), int(box->height() / 2 * ratio));
    };
    const QColor inset = BC::Colors::inset.resolve(BCEnvironment::instance().colorScheme(designed));
    EXPECT_EQ(body(designed).rgb(), inset.rgb());
    EXPECT_NE(body(stock).rgb(), inset.rgb());
}

} // namespace
