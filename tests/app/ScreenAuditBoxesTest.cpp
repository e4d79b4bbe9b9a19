// The audit's text check on the kit's check box, which wraps its title and detail beside its
// box.
#include "ScreenAudit.h"

#include "design/BCCheckBox.h"
#include "support/ui/ViewFixture.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;

class ScreenAuditBoxes : public testsupport::ui::ViewTest {};

// What the audit of `window`, shown, says for `check` of the widget named `name`.
QStringList faultsShown(QWidget& window, Check check, const char* name) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();
    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QString::fromLatin1(name));
    QStringList faults;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == check && f.line().contains(QString::fromLatin1(name)))
            faults << f.line();
    return faults;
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
        const QStringList faults = faultsShown(window, Check::text, c.name);
        EXPECT_EQ(!faults.isEmpty(), c.fault) << faults.join('\n').toStdString();
    }
}

} // namespace
