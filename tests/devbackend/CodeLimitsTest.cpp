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

// Signs in with a code asked for `spelling` and printed for `form`: the account of the session
// it opened.
QString signedInAccount(DevBackend& backend, const PrintedLines& printed, const QString& spelling, const QString& form) {
    Client client(backend.origin());
    await(client.api->supabaseAuth().requestCode(spelling));
    const auto code = printed.codeFor(form);
    if (!code)
        throw std::runtime_error("no code printed for " + form.toStdString());
    await(client.api->signIn(spelling, *code));
    return backend.world().sessions.last().accountId;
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
            if (!signedIn && result != "InvalidVerificationCode") { // a wait or a lock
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
// code, and ten refused tries within an hour, across codes, lock the address until the
// oldest is an hour old: no new code goes out and the answer says how long, while the code
// sent before the lock still works.
TEST(DevBackendCodeLimitsTest, CodesGoOutOnceAMinuteAndWrongTriesCountAcrossCodes) {
    struct Kind {
        const char* what;
        std::function<QCoro::Task<void>(MobileAPI&)> send;
        std::function<QCoro::Task<void>(MobileAPI&, const QString& code)> confirm;
        std::function<QString(const PrintedLines&)> code;
        const char* locked; // the refusal while locked, 59 minutes before its end
    };
    const QString newAddress = QStringLiteral("ana.new@brindlecot.test");
    const Kind kinds[] = {
        {"sign-in",
         [](MobileAPI& api) { return api.supabaseAuth().requestCode(kPlayer); },
         [](MobileAPI& api, const QString& code) { return api.signIn(kPlayer, code); },
         [](const PrintedLines& p) { return p.codeFor(kPlayer).value_or(QString()); },
         "Too many wrong codes. Try again in 59 minutes."},
        {"e-mail change",
         [=](MobileAPI& api) { return sent(api, QStringLiteral("auth/email"), "POST", {{"email", newAddress}}); },
         [=](MobileAPI& api, const QString& code) {
             return sent(api, QStringLiteral("auth/email/verify"), "POST", {{"email", newAddress}, {"code", code}});
         },
         [=](const PrintedLines& p) { return printedCode(p, QStringLiteral("Confirmation code"), newAddress); },
         "CodeTriesLocked"},
        {"account deletion",
         [](MobileAPI& api) { return sent(api, QStringLiteral("account/deletion-code"), "POST", {}); },
         [](MobileAPI& api, const QString& code) {
             return sent(api, QStringLiteral("account"), "DELETE", {{"code", code}});
         },
         [](const PrintedLines& p) { return printedCode(p, QStringLiteral("Deletion code"), kPlayer); },
         "CodeTriesLocked"},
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
        EXPECT_EQ(outcome(kind.send(api)), kind.locked) << "ten wrong tries within the hour";
        clock.advance(5 * 60);
        EXPECT_EQ(kind.code(printed), code) << "no code goes out while locked";
        EXPECT_EQ(outcome(kind.confirm(api, code)), "") << "a code sent before the lock still works";
    }
}

// With the coach's address locked by wrong tries, other spellings of it: those with the same
// one form meet the same lock, look-alikes of another form are refused, and a truly
// different address gets a code of its own that signs in to a new account, not the coach's.
TEST(DevBackendCodeLimitsTest, OtherSpellingsOfALockedAddressBuyNoFreshTries) {
    PrintedLines printed;
    MovedClock clock;
    DevBackend backend(options(printed, clock));
    const QString coachAccount = *backend.world().accountForEmail(kCoach);
    Client guesser(backend.origin());
    for (int round = 0; round < 2; ++round) {
        if (round > 0)
            clock.advance(60);
        ASSERT_EQ(outcome(guesser.api->supabaseAuth().requestCode(kCoach)), "");
        const QString code = *printed.codeFor(kCoach);
        for (int i = 0; i < 5; ++i)
            outcome(guesser.api->signIn(kCoach, otherCode(code)));
    }
    const std::string locked = "Too many wrong codes. Try again in 59 minutes.";
    ASSERT_EQ(outcome(guesser.api->supabaseAuth().requestCode(kCoach)), locked);

    const struct {
        const char16_t* spelling;
        const char* outcome; // nullptr: a code of its own
    } cases[] = {
        {u"COACH@Brindlecot.TEST", locked.c_str()},
        {u"  coach@brindlecot.test ", locked.c_str()},
        {u"coach@brindlecot.te\u017Ft", "InvalidEmail"},       // long s
        {u"coach@br\u0130ndlecot.test", "InvalidEmail"},       // capital I with dot
        {u"\uFF43oach@brindlecot.test", "InvalidEmail"},       // full-width c
        {u"coach@brindlecot.test\u200B", "InvalidEmail"},      // zero-width space
        {u"coach@br\u0131ndlecot.test", nullptr},              // dotless i: another address
        {u"coach\u0301@brindlecot.test", nullptr},             // h with a combining acute
    };
    for (const auto& entry : cases) {
        const QString spelling = QString::fromUtf16(entry.spelling);
        SCOPED_TRACE(spelling.toStdString());
        if (entry.outcome) {
            Client client(backend.origin());
            EXPECT_EQ(outcome(client.api->supabaseAuth().requestCode(spelling)), entry.outcome);
            continue;
        }
        const QString form = spelling.normalized(QString::NormalizationForm_C);
        EXPECT_NE(signedInAccount(backend, printed, spelling, form), coachAccount);
    }
}

// Spellings of one address that share its form reach one account, and one code: the
// composed and decomposed é, the Kelvin sign for k, upper case.
TEST(DevBackendCodeLimitsTest, SpellingsOfOneAddressReachOneAccount) {
    PrintedLines printed;
    MovedClock clock;
    DevBackend backend(options(printed, clock));
    const QString form = QStringLiteral("ren\u00E9.kai@brindlecot.test");
    const QString first = signedInAccount(backend, printed, QStringLiteral("rene\u0301.kai@brindlecot.test"), form);
    for (const QString& spelling : {QStringLiteral("REN\u00C9.KAI@brindlecot.test"),
                                   QStringLiteral("ren\u00E9.\u212Aai@brindlecot.test")}) {
        SCOPED_TRACE(spelling.toStdString());
        clock.advance(60);
        EXPECT_EQ(signedInAccount(backend, printed, spelling, form), first);
    }
}

// Someone asking for codes to another's address does not spoil the code in that person's
// inbox: while it is good, asking again sends the same code.
TEST(DevBackendCodeLimitsTest, AskingAgainSendsTheCodeStillGood) {
    PrintedLines printed;
    MovedClock clock;
    DevBackend backend(options(printed, clock));
    Client owner(backend.origin());
    await(owner.api->supabaseAuth().requestCode(kCoach));
    const QString inbox = *printed.codeFor(kCoach);
    Client other(backend.origin());
    for (int minute = 0; minute < 3; ++minute) {
        clock.advance(60);
        ASSERT_EQ(outcome(other.api->supabaseAuth().requestCode(kCoach)), "");
    }
    EXPECT_EQ(outcome(owner.api->signIn(kCoach, inbox)), "");
}

// The guard forgets an address once nothing of it counts: an address that asked once after
// its send interval, one with wrong tries once they left the window.
TEST(DevBackendCodeLimitsTest, TheGuardForgetsWhatNoLongerCounts) {
    devbackend::CodeGuard guard;
    QDateTime now = kStart;
    for (int i = 0; i < 1000; ++i)
        guard.sent(QStringLiteral("sign-in:person%1@brindlecot.test").arg(i), now);
    guard.wrong(QStringLiteral("sign-in:person0@brindlecot.test"), now);
    EXPECT_EQ(guard.recordCount(), 1000);
    now = now.addSecs(guard.limits().sendIntervalSeconds);
    EXPECT_TRUE(guard.maySend(QStringLiteral("sign-in:person1@brindlecot.test"), now));
    EXPECT_EQ(guard.recordCount(), 1) << "only the address with a wrong try in the window";
    now = now.addSecs(guard.limits().windowSeconds);
    EXPECT_FALSE(guard.lockedUntil(QStringLiteral("sign-in:person0@brindlecot.test"), now));
    EXPECT_EQ(guard.recordCount(), 0);
}

// "Retry-After" counts whole seconds up: a client that waits as long as it is told never comes
// back before the lock's end (rounded down, it came up to a second early).
TEST(DevBackendCodeLimitsTest, RetryAfterNeverEndsBeforeTheLock) {
    PrintedLines printed;
    MovedClock clock;
    DevBackend backend(options(printed, clock));
    for (const auto& [milliseconds, seconds] : std::vector<std::pair<int, QByteArray>>{
             {1500, "2"}, {1000, "1"}, {1, "1"}, {0, "1"}, {59 * 60 * 1000 + 1, "3541"}}) {
        const QDateTime until = kStart.addMSecs(milliseconds);
        for (const devserver::ServerReply& reply : {backend.signInLocked(until), backend.codesLocked(until)}) {
            QByteArray header;
            for (const auto& [name, value] : reply.headers)
                if (name == "Retry-After")
                    header = value;
            EXPECT_EQ(header, seconds) << milliseconds;
        }
    }
}
