// A link nothing on the computer opens (no browser, no mail app) says so in the window it was
// pressed in and offers to copy its address; one that opens shows nothing more.
#include "ShellFixture.h"

#include "app/ui/DesktopSidebar.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCLink.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace shelltest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

// The link button titled `title` shown in `window`.
BCButton* linkIn(QWidget* window, const QString& title) {
    // The search goes through all nested children, and the visibility check passes over a button
    // of the same title on a page that is not showing. Of several visible ones the first found
    // wins.
    for (BCButton* b : window->findChildren<BCButton*>())
        if (b->title() == title && b->isVisible())
            return b;
    return nullptr;
}

class LinksOpenNothing : public ShellTest {
protected:
    void TearDown() override {
        // The opener is set on the class, not on a window, so it would outlast the test. The last
        // one installed also refers to a list local to pressAndRead, which is gone by now.
        BCLink::setOpener({});
        ShellTest::TearDown();
    }

    // Presses `title` in `window` with nothing to open links, and reads the alert over it.
    void pressAndRead(QWidget* window, const QString& title, bool opens) {
        SCOPED_TRACE(title.toStdString());
        QList<QUrl> asked;
        // Stands in for the system's opener: it records the address and answers `opens`, so no
        // real browser starts. Each call installs a new one, with its own empty list.
        BCLink::setOpener([&asked, opens](const QUrl& url) {
            asked.append(url);
            return opens;
        });
        BCButton* link = linkIn(window, title);
        ASSERT_TRUE(link);
        link->click();
        // Must stop here on a mismatch, since first() below needs a list that is not empty.
        ASSERT_EQ(asked.size(), 1);
        const QUrl url = asked.first();
        EXPECT_TRUE(url.scheme().startsWith("http")) << url.toString().toStdString();
        if (opens) {
            settle();
            EXPECT_FALSE(BCLink::failureAlert());
            return;
        }
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitFor([&] {
            alert = BCLink::failureAlert();
            return alert && alert->isVisible();
        }));
        EXPECT_EQ(alert->parentWidget() ? alert->parentWidget()->window() : nullptr, window);
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->text(), "Couldn’t open the link");
        EXPECT_TRUE(alert->informativeText().contains(url.toString())) << alert->informativeText().toStdString();
        // Emptied first, so that an address copied by an earlier press cannot pass for this one.
        QGuiApplication::clipboard()->clear();
        QAbstractButton* copy = BCAlert::button(alert, "Copy Address");
        ASSERT_TRUE(copy);
        copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), url.toString());
        // The alert has to be gone before the next press, which would otherwise find this one;
        // with `opens` true any alert left over counts as a failure.
        ASSERT_TRUE(waitFor([&] { return !BCLink::failureAlert(); }));
    }
};

TEST_F(LinksOpenNothing, PrivacyAndTermsOnSignInAndInSettingsSaySoAndOfferTheAddress) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::signIn; }));
    // Four presses: both titles with a failing opener, then both with a working one.
    for (const bool opens : {false, true})
        for (const QString& title : {QStringLiteral("Privacy policy"), QStringLiteral("Terms of use")})
            pressAndRead(app->mainWindow(), title, opens);

    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    main->sidebar()->accountRow()->click();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settle();
    for (const bool opens : {false, true})
        for (const QString& title : {QStringLiteral("Privacy policy"), QStringLiteral("Terms of use")})
            pressAndRead(settings, title, opens);
}

TEST(LinkCopiedText, EachKindOfAddressCopiesWhatAPersonCanUseElsewhere) {
    struct Case {
        const char* url;
        QString copied;
    };
    // The third case has no recipient, so the link in its body is what gets copied, with %3A%2F%2F
    // decoded to "://". In the last, %20 becomes a space and the separators follow the platform.
    const Case cases[] = {
        {"https://brindlecot.example/privacy", "https://brindlecot.example/privacy"},
        {"mailto:support@brindlecot.example", "support@brindlecot.example"},
        {"mailto:?subject=Join%20Falcons&body=https%3A%2F%2Fjoin.example%2Fabc", "https://join.example/abc"},
        {"file:///tmp/set%20aside", QDir::toNativeSeparators("/tmp/set aside")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BCLink::copiedText(QUrl::fromEncoded(c.url)), c.copied) << c.url;
}

} // namespace
