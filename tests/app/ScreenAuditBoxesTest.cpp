// The audit's stock check on on/off controls: a stock check box, or one painted as a switch
// of its own, beside the design's controls is a fault; the kit's check box is the design's.
#include "ScreenAudit.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "support/ui/ViewFixture.h"

#include <QCheckBox>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;

class ScreenAuditBoxes : public testsupport::ui::ViewTest {};

// A check box that paints itself as a sliding switch.
class PaintedSwitch : public QCheckBox {
public:
    PaintedSwitch() : QCheckBox(QStringLiteral("Dark Mode")) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setBrush(Qt::gray);
        p.drawRoundedRect(QRect(width() - 40, 2, 38, 22), 11, 11);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

TEST_F(ScreenAuditBoxes, AnOnOffControlNotTheKitsBesideTheDesignsIsAFault) {
    enum class Beside { nothing, button, kitBox };
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        Beside beside;
        bool fault;
    };
    const auto stock = [] { return new QCheckBox(QStringLiteral("Snap to positions")); };
    const auto kit = [] { return new BCCheckBox(QStringLiteral("Snap to positions")); };
    const Case cases[] = {
        {"stock-beside-button", stock, Beside::button, true},
        {"stock-beside-kit-box", stock, Beside::kitBox, true},
        {"stock-alone", stock, Beside::nothing, false},
        {"switch-beside-button", [] { return new PaintedSwitch; }, Beside::button, true},
        {"kit-beside-button", kit, Beside::button, false},
        {"kit-beside-kit-box", kit, Beside::kitBox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* w = c.make();
        w->setObjectName(QString::fromLatin1(c.name));
        layout->addWidget(w);
        if (c.beside == Beside::button)
            layout->addWidget(new BCButton(QStringLiteral("Save"), QString(), BCButtonStyle::Variant::primary,
                                           BCButtonStyle::Size::medium));
        else if (c.beside == Beside::kitBox)
            layout->addWidget(new BCCheckBox(QStringLiteral("Same spot in all phases")));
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
        if (c.fault && !faults.isEmpty()) {
            EXPECT_TRUE(faults.first().contains(QStringLiteral("check box"))) << faults.first().toStdString();
        }
    }
}

// The text check reads the kit's box as it draws its texts: wrapped in their rooms beside the
// box. A narrow box whose lines all show is whole; one held lower than its lines is cut.
TEST_F(ScreenAuditBoxes, TheKitsBoxIsMeasuredAsItWrapsItsTexts) {
    struct Case {
        const char* name;
        int height; // 0: as tall as it asks
        bool fault;
    };
    const Case cases[] = {{"wrapped", 0, false}, {"held-low", 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new BCCheckBox(QStringLiteral("Teammates answer before the next Rally"));
        box->setDetail(QStringLiteral("When they check AI scouting, a Rally the AI is unsure about can’t be skipped."));
        box->setObjectName(QString::fromLatin1(c.name));
        if (c.height > 0)
            box->setFixedHeight(c.height);
        layout->addWidget(box);
        layout->addStretch(1);
        window.resize(220, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testsupport::ui::settle();
        screenaudit::Auditor auditor;
        auditor.audit(&window, QStringLiteral("test"), QString::fromLatin1(c.name));
        QStringList faults;
        for (const screenaudit::Fault& f : auditor.faults)
            if (f.check == Check::text && f.line().contains(QString::fromLatin1(c.name)))
                faults << f.line();
        EXPECT_EQ(!faults.isEmpty(), c.fault) << faults.join('\n').toStdString();
    }
}

} // namespace
