#pragma once
// The desktop player-card screens against the development backend, signed in through a
// transport that counts what it sends, in a British English locale.
#include "records/TeamMember.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "api/URLSessionTransport.h"
#include "base/async/WaitUntil.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QProperty>

#include <QMenu>
#include <QToolButton>

namespace desktopcardstest {

class CountingTransport : public HTTPTransport {
public:
    std::shared_ptr<HTTPTransport> inner =
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
    QStringList sent;
    QStringList contentTypes; // of the requests that carry one, in order
    // Requests whose method and path end as given wait while the gate is shut.
    QString holdMethod;
    QString holdPathEnd;
    QProperty<bool> gateOpen{true};
    int held = 0;
    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        sent << request.method + QLatin1Char(' ') + request.url.path();
        for (const auto& [name, value] : request.headers)
            if (name.compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0)
                contentTypes << request.url.path().section(QLatin1Char('/'), -1) + QLatin1Char('=') + value;
        if (!holdMethod.isEmpty() && request.method == holdMethod && request.url.path().endsWith(holdPathEnd) &&
            !gateOpen.value()) {
            ++held;
            std::function<bool()> open = [this] { return gateOpen.value(); };
            co_await waitUntil(std::move(open));
        }
        co_return co_await inner->send(std::move(request));
    }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return inner->download(std::move(request), std::move(destination), maxBytes);
    }
    // Requests sent since `from` whose method and path end as given.
    qsizetype count(qsizetype from, const QString& method, const QString& pathEnd) const {
        qsizetype n = 0;
        for (qsizetype i = from; i < sent.size(); ++i)
            if (sent.at(i).startsWith(method + QLatin1Char(' ')) && sent.at(i).endsWith(pathEnd))
                ++n;
        return n;
    }
};

class DesktopCardsTest : public devbackendtest::DevBackendViewTest {
protected:
    DesktopCardsTest() : DevBackendViewTest(QDateTime(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC)) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        transport = counting;
    }
    void TearDown() override {
        // Every sheet and form the journey opened said why a confirming button greyed and
        // kept its free texts to a limit.
        const QStringList faults = forms.faults();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        DevBackendViewTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }
    testsupport::ui::FormWatch forms;
    void signInAsCoach() {
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        ASSERT_TRUE(store->activeTeam());
        ASSERT_TRUE(store->isCoach());
        teamID = store->activeTeam()->id;
    }
    // The roster's first player, loaded first; empty when the team has none.
    QString firstPlayerID() {
        testsupport::await(store->loadRoster());
        for (const TeamMember& m : store->teamMembers())
            if (m.role == u"PLAYER")
                return m.userId;
        return {};
    }
    static QStringList menuTexts(QToolButton* button) {
        QStringList texts;
        for (QAction* action : button->menu()->actions())
            texts << action->text();
        return texts;
    }
    qsizetype mark() const { return counting->sent.size(); }

    std::shared_ptr<CountingTransport> counting = std::make_shared<CountingTransport>();
    QString teamID;
};

} // namespace desktopcardstest
