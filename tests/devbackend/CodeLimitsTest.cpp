// The limits of the development backend's e-mailed codes, on a clock the tests move.
#include "DevBackendFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

const QDateTime kStart(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
const QString kCoach = QString::fromLatin1(devbackend::DemoWorld::coachEmail);
const QString kPlayer = QStringLiteral("ana@brindlecot.test");

struct MovedClock {
    QDateTime now = kStart;
    void advance(qint64 seconds) { now = now.addSecs(seconds); }
};

DevBackend::Options options(PrintedLines& printed, MovedClock& clock) {
    DevBackend::Options result;
    result.today = kStart.date();
    result.zone = QTimeZone::utc();
    result.print = [&printed](const QString& line) { printed.lines << line; };
    result.now = [&clock] { return clock.now; };
    return result;
}

// The error code a call ends with, or "" when it succeeds.
template <class Task>
std::string outcome(Task&& task) {
    try {
        await(std::forward<Task>(task));
        return {};
    } catch (const APIError& error) {
        return error.code().toStdString();
    }
}

// The last code of that kind ("Sign-in code", "Confirmation code"…) printed for an address.
QString printedCode(const PrintedLines& printed, const QString& what, const QString& email) {
    const QRegularExpression pattern(u'^' + QRegularExpression::escape(what + QStringLiteral(" for ") + email) +
                                     QStringLiteral(": (\\d{6})$"));
    for (auto it = printed.lines.crbegin(); it != printed.lines.crend(); ++it)
        if (const auto match = pattern.match(*it); match.hasMatch())
            return match.captured(1);
    return QString();
}

QString otherCode(const QString& code) {
    return QStringLiteral("%1").arg((code.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
}

QCoro::Task<void> sent(MobileAPI& api, QString path, const char* method, QJsonObject body) {
    co_await api.send(std::move(path), QString::fromLatin1(method),
                      QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

// A new code after every five wrong guesses, as fast as the backend sends one, and
// sequential guesses: against a code it would reach after 300 guesses, it gets nowhere in
// a day, while the address's owner still signs in once the guessing stops.
TEST(DevBackendCodeLimitsTest, AGuessingLoopDoesNotSignInWithinADay) {
    PrintedLines printed;
    MovedClock clock;
    DevBackend::Options o = options(printed, clock);
    o.makeCode = [] { return QStringLiteral("000300"); };
    DevBackend backend(o);
    Client attacker(backend.origin());

    int guess = 0;
    bool signedIn = false;
    const QDateTime end = kStart.addDays(1);
    while (clock.now < end && !signedIn) {
        if (!outcome(attacker.api->supabaseAuth().requestCode(kCoach)).empty()) {
            clock.advance(30);
            continue;
        }
        for (int i = 0; i < 5 && !signedIn; ++i) {
            const QString code = QStringLiteral("%1").arg(guess, 6, 10, QLatin1Char('0'));
            const std::string result = outcome(attacker.api->signIn(kCoach, code));
            signedIn = result.empty();
            if (result == "CodeRateLimited") {
                clock.advance(30);
                break;
            }
            ++guess;
            clock.advance(1);
        }
    }
    EXPECT_FALSE(signedIn) << "signed in after " << guess << " guesses at " << clock.now.toString().toStdString();
    EXPECT_LT(guess, 300);

    clock.advance(60 * 60);
    Client owner(backend.origin());
    EXPECT_NO_THROW(owner.signIn(kCoach, [&] { return printed.codeFor(kCoach); }));
}

// Every kind of e-mailed code: sent once a minute to an address; five wrong tries burn one
// code, and ten refused tries within an hour, across codes, refuse even the right code
// until the hour has passed; then a new code works.
TEST(DevBackendCodeLimitsTest, CodesGoOutOnceAMinuteAndWrongTriesCountAcrossCodes) {
    struct Kind {
        const char* what;
        std::function<QCoro::Task<void>(MobileAPI&)> send;
        std::function<QCoro::Task<void>(MobileAPI&, const QString& code)> confirm;
        std::function<QString(const PrintedLines&)> code;
    };
    const QString newAddress = QStringLiteral("ana.new@brindlecot.test");
    const Kind kinds[] = {
        {"sign-in",
         [](MobileAPI& api) { return api.supabaseAuth().requestCode(kPlayer); },
         [](MobileAPI& api, const QString& code) { return api.signIn(kPlayer, code); },
         [](const PrintedLines& p) { return p.codeFor(kPlayer).value_or(QString()); }},
        {"e-mail change",
         [=](MobileAPI& api) { return sent(api, QStringLiteral("auth/email"), "POST", {{"email", newAddress}}); },
         [=](MobileAPI& api, const QString& code) {
             return sent(api, QStringLiteral("auth/email/verify"), "POST", {{"email", newAddress}, {"code", code}});
         },
         [=](const PrintedLines& p) { return printedCode(p, QStringLiteral("Confirmation code"), newAddress); }},
        {"account deletion",
         [](MobileAPI& api) { return sent(api, QStringLiteral("account/deletion-code"), "POST", {}); },
         [](MobileAPI& api, const QString& code) {
             return sent(api, QStringLiteral("account"), "DELETE", {{"code", code}});
         },
         [](const PrintedLines& p) { return printedCode(p, QStringLiteral("Deletion code"), kPlayer); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        PrintedLines printed;
        MovedClock clock;
        DevBackend backend(options(printed, clock));
        Client player(backend.origin());
        // The API's codes need a session; the sign-in's own are tried from a client without one.
        if (std::string_view(kind.what) != "sign-in")
            player.signIn(kPlayer, [&] { return printed.codeFor(kPlayer); });
        Client guesser(backend.origin());
        MobileAPI& api = std::string_view(kind.what) == "sign-in" ? *guesser.api : *player.api;

        ASSERT_EQ(outcome(kind.send(api)), "");
        clock.advance(59);
        EXPECT_EQ(outcome(kind.send(api)), "CodeRateLimited") << "a second code within the minute";
        clock.advance(1);
        ASSERT_EQ(outcome(kind.send(api)), "") << "a code a minute later";
        const QDateTime firstWrong = clock.now;
        QString code = kind.code(printed);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(outcome(kind.confirm(api, otherCode(code))), "InvalidVerificationCode");
        EXPECT_EQ(outcome(kind.confirm(api, code)), "InvalidVerificationCode") << "burnt after five wrong tries";
        clock.advance(60);
        ASSERT_EQ(outcome(kind.send(api)), "");
        code = kind.code(printed);
        for (int i = 0; i < 4; ++i) // the tenth refused try within the hour
            EXPECT_EQ(outcome(kind.confirm(api, otherCode(code))), "InvalidVerificationCode");
        EXPECT_EQ(outcome(kind.confirm(api, code)), "CodeRateLimited") << "ten wrong tries within the hour";
        clock.now = firstWrong.addSecs(60 * 60 + 1);
        ASSERT_EQ(outcome(kind.send(api)), "");
        EXPECT_EQ(outcome(kind.confirm(api, kind.code(printed))), "") << "the hour after the first wrong try";
    }
}
