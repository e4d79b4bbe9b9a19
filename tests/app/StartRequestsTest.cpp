// A signed-in start against the development backend asks the server for each thing once: the
// store's start loads (the events, their first details, the pending ratings) are what the
// calendar and its summary pane show as they appear. Refresh still asks again.
#include "ShellFixture.h"

#include "design/BCRefresh.h"

#include <QMap>
#include <gtest/gtest.h>

using shelltest::ShellTest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class StartRequestsTest : public ShellTest {
protected:
    // Each request the backend answered since `from`, with how often it was asked.
    QMap<QString, int> asked(qsizetype from = 0) const {
        QMap<QString, int> seen;
        for (qsizetype i = from; i < backend->requests.size(); ++i) {
            const auto& r = backend->requests.at(i);
            seen[r.method + u' ' + r.path + (r.query.isEmpty() ? QString() : u'?' + r.query)] += 1;
        }
        return seen;
    }
    static std::string twice(const QMap<QString, int>& seen) {
        std::string listed;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > 1)
                listed += std::to_string(it.value()) + "× " + it.key().toStdString() + "\n";
        return listed;
    }
    // Until nothing more is asked for a while: the start's loads and the screens' own.
    bool untilQuiet() {
        qsizetype seen = -1;
        return waitFor([&] {
            QTest::qWait(400);
            const bool quiet = backend->requests.size() == seen;
            seen = backend->requests.size();
            return quiet && store().eventsLoaded();
        }, std::chrono::seconds(20));
    }
    // Signed in once before: the next launch starts from the stored session.
    void startSignedIn() {
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
        // The first run's calendar still asks for the details of later rows: a request of it
        // reaching the backend after the count starts would be counted for the next start.
        ASSERT_TRUE(untilQuiet());
        app.reset();
        backend->requests.clear();
        launch();
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
        ASSERT_TRUE(untilQuiet());
    }
};

TEST_F(StartRequestsTest, ASignedInStartAsksForEachThingOnce) {
    startSignedIn();
    const QMap<QString, int> start = asked();
    EXPECT_EQ(twice(start), "") << "asked more than once in one start";
    const QString list = QStringLiteral("GET /api/mobile/events?limit=50&dayStart=");
    int lists = 0;
    for (auto it = start.cbegin(); it != start.cend(); ++it)
        lists += it.key().startsWith(list) ? it.value() : 0;
    EXPECT_EQ(lists, 1);
    EXPECT_FALSE(store().details().isEmpty()) << "the summary pane shows what the list brought";

    // Refresh asks again, fresh or not.
    const qsizetype before = backend->requests.size();
    ASSERT_TRUE(BCRefresh::refresh(app->mainWindow()));
    ASSERT_TRUE(waitFor([&] {
        settle();
        const QMap<QString, int> again = asked(before);
        for (auto it = again.cbegin(); it != again.cend(); ++it)
            if (it.key().startsWith(list))
                return true;
        return false;
    }));
    // It asks who the account is, and with nothing changed reloads no more than the screens'
    // own: each thing once.
    qsizetype seen = -1;
    ASSERT_TRUE(waitFor([&] {
        QTest::qWait(400);
        const bool quiet = backend->requests.size() == seen;
        seen = backend->requests.size();
        return quiet;
    }, std::chrono::seconds(20)));
    const QMap<QString, int> again = asked(before);
    EXPECT_EQ(again.value(QStringLiteral("GET /api/mobile/bootstrap")), 1);
    EXPECT_EQ(twice(again), "") << "asked more than once in one refresh";
}

} // namespace
