#pragma once
// Screens against the development backend: a fresh environment and backend per test, a
// sign-in that must reach the ready phase, and no dialog left open afterwards.
#include "support/devbackend/DevBackendSession.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace devbackendtest {

class DevBackendViewTest : public ::testing::Test, protected DevBackendSession {
protected:
    explicit DevBackendViewTest(QDateTime now) : DevBackendSession(std::move(now)) {}

    void SetUp() override {
        testsupport::ui::resetEnvironment();
        startBackend();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        testsupport::ui::settle();
    }

    void signIn(const QString& email) {
        DevBackendSession::signIn(email);
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    }
};

} // namespace devbackendtest
