#pragma once
// One case of the audit's own checks: a small window audited as if it stood on a screen of
// `screen`, with the faults of the kind a check reports picked out.
#include "ScreenAudit.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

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

} // namespace screenaudit
