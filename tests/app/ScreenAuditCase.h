#pragma once
// One case of the audit's own checks: a small window audited as if it stood on a screen of
// `screen`, with the faults of the kind a check reports picked out.
#include "ScreenAudit.h"
#include "support/ui/ViewFixture.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace screenaudit {

// Audits `top` and expects, among the faults `picked` takes, the one fault that holds
// `faultHolds`, or none where it is empty.
inline void expectCaseFault(QWidget* top, QSize screen, const char* name,
                            const std::function<bool(const Fault&)>& picked, const QString& faultHolds) {
    Auditor auditor;
    auditor.screen = screen;
    auditor.audit(top, QStringLiteral("test"), QString::fromLatin1(name));
    QStringList faults;
    for (const Fault& f : auditor.faults)
        if (picked(f))
            faults << f.line();
    if (faultHolds.isEmpty()) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(faults.first().contains(faultHolds)) << faults.first().toStdString();
    }
}

// A main window of `size` holding `page` (stretched), shown and laid out; null where it could
// not be shown.
inline std::unique_ptr<QMainWindow> shownMainWindow(QWidget* page, QSize size) {
    auto window = std::make_unique<QMainWindow>();
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->addWidget(page, 1);
    window->setCentralWidget(central);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    testsupport::ui::settle();
    return window;
}

} // namespace screenaudit
