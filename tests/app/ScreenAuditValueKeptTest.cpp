// The audit's valueKept check on a small window with planted faults: a form rebuilt whole for
// a new value, with and without the keyboard given back to the control in the old one's place.
#include "ScreenAudit.h"

#include "design/BCCheckBox.h"
#include "design/BCComboBox.h"
#include "design/BCFocusReturn.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditValueKept : public ViewTest {};

// A window whose form (a picker and a check box under a button) is built anew, later, for each
// value either control takes; `keeps` gives the keyboard back to the one in the old one's place.
struct RebuiltForm : QWidget {
    bool keeps = false;
    bool rebuilds = true;
    QVBoxLayout* layout = new QVBoxLayout(this);
    QPointer<QWidget> form;
    int pick = 0;
    bool on = false;

    RebuiltForm() {
        resize(320, 200);
        auto* first = new QPushButton(QStringLiteral("First"), this);
        first->setObjectName(QStringLiteral("first"));
        layout->addWidget(first);
        build();
    }
    void build() {
        BCFocusReturn back;
        back.remember(this);
        if (form) {
            form->hide();
            form->deleteLater();
        }
        form = new QWidget(this);
        form->setObjectName(QStringLiteral("form"));
        auto* column = new QVBoxLayout(form);
        auto* picker = new BCComboBox(form);
        picker->setObjectName(QStringLiteral("picker"));
        picker->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        picker->setCurrentIndex(pick);
        connect(picker, &QComboBox::activated, this, [this](int index) {
            pick = index;
            changed();
        });
        auto* box = new BCCheckBox(QStringLiteral("Remind me"), form);
        box->setObjectName(QStringLiteral("box"));
        box->setChecked(on);
        connect(box, &QCheckBox::toggled, this, [this](bool checked) {
            on = checked;
            changed();
        });
        column->addWidget(picker);
        column->addWidget(box);
        layout->addWidget(form);
        form->show();
        if (keeps)
            back.restore();
    }
    void changed() {
        if (rebuilds)
            QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
    }
};

TEST_F(ScreenAuditValueKept, FaultsAFormRebuiltForAValueThatLeavesTheKeyboardElsewhere) {
    struct Case {
        const char* name;
        bool rebuilds;
        bool keeps;
        QStringList faulted;
    };
    const Case cases[] = {
        {"rebuilt, the keyboard lost", true, false, {"picker", "box"}},
        {"rebuilt, the keyboard given back", true, true, {}},
        {"changed in place", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebuiltForm window;
        window.rebuilds = c.rebuilds;
        window.keeps = c.keeps;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        screenaudit::Auditor auditor;
        auditor.checkValueKept(&window, nullptr, QStringLiteral("test"), QStringLiteral("form"));
        QStringList faulted;
        for (const screenaudit::Fault& f : auditor.faults) {
            EXPECT_EQ(f.check, Check::valueKept);
            faulted << f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1);
        }
        EXPECT_EQ(faulted, c.faulted) << auditor.faults.value(0).line().toStdString();
        // Every value is put back.
        EXPECT_EQ(window.pick, 0);
        EXPECT_FALSE(window.on);
    }
}

} // namespace
