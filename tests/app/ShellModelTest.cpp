// Pure parts of the shell: sections and their groups, destinations, the navigator, the
// crest's monogram, shell texts, software-update gating and the link hand-off socket.
#include "ShellFixture.h"

#include "app/ui/LinkHandoff.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/Navigation.h"
#include "app/ui/OnboardingView.h"
#include "app/ui/ShellText.h"
#include "app/ui/SoftwareUpdates.h"
#include "app/ui/TeamCrest.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using S = DesktopSection;

namespace {

// Each row is one kind of viewer. The group titles, the number of sections and a few single
// permissions are checked from the same role and club, so groups() and allowed() cannot drift
// apart unnoticed.
TEST(DesktopSections, GroupsForEachRole) {
    struct Row {
        bool coach;
        // The optional tells "no club" from "a club whose name is empty": std::nullopt leaves the
        // club group out, while a null QString still adds it under an empty title.
        std::optional<QString> club;
        QStringList titles;
        int sections;
    };
    const QList<Row> rows{
        {true, QString("Brindlecot VC"), {"Coach", "Team", "Players", "Brindlecot VC"}, 19},
        {true, std::nullopt, {"Coach", "Team", "Players"}, 15},
        {false, QString("Club"), {"Team", "You", "Club"}, 12},
        {false, std::nullopt, {"Team", "You"}, 8},
        {false, QString(), {"Team", "You", ""}, 12}, // an empty club name still adds the group
    };
    for (const Row& row : rows) {
        const auto groups = DesktopSections::groups(row.coach, row.club);
        QStringList titles;
        for (const auto& g : groups)
            titles << g.title;
        EXPECT_EQ(titles, row.titles);
        const auto allowed = DesktopSections::allowed(row.coach, row.club);
        // The club group adds four sections in either role: 15 becomes 19 for a coach and 8
        // becomes 12 for a player.
        EXPECT_EQ(allowed.size(), row.sections);
        EXPECT_TRUE(allowed.contains(S::calendar));
        EXPECT_EQ(allowed.contains(S::matches), !row.coach);
        EXPECT_EQ(allowed.contains(S::attendance), row.coach);
    }
    // QList compares element by element, so this also pins the order in which the sections appear.
    // The coach's Team group is read at index 1 because Coach comes before it.
    EXPECT_EQ(DesktopSections::groups(false, std::nullopt).first().sections,
              (QList<S>{S::calendar, S::league, S::roster, S::reports}));
    EXPECT_EQ(DesktopSections::groups(true, std::nullopt).at(1).sections,
              (QList<S>{S::calendar, S::attendance, S::roster, S::guests, S::league}));
}

TEST(DesktopSections, RawValuesAreExact) {
    EXPECT_EQ(DesktopSections::fromRawValue("clubHallTimes"), S::clubHallTimes);
    // Matching is exact: a capital letter, a leading space or a null string gives no section
    // instead of a near match.
    for (const QString& bad : {QString("Calendar"), QString(" calendar"), QString()})
        EXPECT_FALSE(DesktopSections::fromRawValue(bad)) << bad.toStdString();
    // The round trip also keeps raw values distinct. If two sections shared one, at least one of
    // them would come back as the other and fail here.
    for (S section : DesktopSections::allCases())
        EXPECT_EQ(DesktopSections::fromRawValue(DesktopSections::rawValue(section)), section);
    EXPECT_EQ(DesktopSections::title(S::matches), "My matches");
    // A new section has to be counted here and in the rows above. The total is one more than the
    // 19 of a coach with a club, a set that lacks matches.
    EXPECT_EQ(DesktopSections::allCases().size(), 20);
}

TEST(Destinations, EqualityFollowsCaseAndPayload) {
    using C = Destination::Case;
    EXPECT_EQ(Destination::report("side-out"), Destination::report("side-out"));
    EXPECT_NE(Destination::report("side-out"), Destination::report("serve"));
    // The payload is the same "e1" in both, so the case alone has to make them differ.
    EXPECT_NE(Destination::event("e1"), Destination::withID(C::attendance, "e1"));
    const QJsonObject saved{{"id", "r1"}, {"name", "Serves"}};
    // QJsonObject is a value type, so writing to the copy leaves the name in saved at "Serves".
    QJsonObject renamed = saved;
    renamed["name"] = "Serves 2";
    EXPECT_NE(Destination::myReport(saved), Destination::sharedReport(saved));
    // Both objects have the id "r1" and differ just in the name. The whole saved report takes part
    // in equality, so a renamed report is a different destination.
    EXPECT_NE(Destination::myReport(saved), Destination::myReport(renamed));
    auto workspace = std::make_shared<QObject>();
    auto other = std::make_shared<QObject>();
    // Workspaces are compared by identity: the same shared object is equal to itself, and two
    // separately made QObjects are not.
    EXPECT_EQ(Destination::scouting({workspace}), Destination::scouting({workspace}));
    EXPECT_NE(Destination::scouting({workspace}), Destination::scouting({other}));
    // Equal destinations must hash alike, or a QHash or QSet would miss them. Unequal ones may
    // collide, so no difference is asserted.
    EXPECT_EQ(qHash(Destination::event("e1")), qHash(Destination::event("e1")));
}

TEST(Navigator, NotifiesOnlyRealChanges) {
    AppNavigator navigator;
    QSignalSpy spy(&navigator, &AppNavigator::requestChanged);
    const auto request = NavigationRequest::make(AppTab::events, Destination::event("e1"));
    navigator.setRequest(request);
    // Setting the very same request again must stay silent, which is why the count below is 1
    // after two calls.
    navigator.setRequest(request);
    EXPECT_EQ(spy.count(), 1);
    navigator.setRequest(NavigationRequest::make(AppTab::events, Destination::event("e1")));
    EXPECT_EQ(spy.count(), 2); // a new id is a new request
}

TEST(TeamCrest, Monograms) {
    const QList<std::pair<QString, QString>> rows{
        {"Damen 1", "D1"},  {"Falcons", "FA"},  {"Hawks-Juniors", "HJ"}, {"x", "X"},
        {"  Falcons  ", "FA"}, {"", ""},        {" - -- ", ""},          {"straße", "ST"},
        {"ß", "SS"},          {"e\u0301clair", "E\u0301C"}, {"a\tb c", "AC"},
    };
    for (const auto& [name, monogram] : rows)
        EXPECT_EQ(TeamCrest::monogram(name), monogram) << name.toStdString();
    // The sizes scale with the crest: 0.28 × 48 = 13.44, 0.38 × 44 = 16.72 and 0.05 × 48 = 2.4. At
    // 30 the same 0.05 would give a line of 1.5, but 2.0 is expected, so thin marks have a lower
    // bound.
    EXPECT_DOUBLE_EQ(TeamCrest::cornerRadius(48), 13.44);
    EXPECT_DOUBLE_EQ(TeamCrest::fontSize(44), 16.72);
    EXPECT_DOUBLE_EQ(TeamCrest::markLineWidth(48), 2.4);
    EXPECT_DOUBLE_EQ(TeamCrest::markLineWidth(30), 2.0);
}

TEST(ShellText, CodesPositionsAndNames) {
    EXPECT_EQ(ShellText::positionLabel("LIBERO"), "Libero");
    // This code needs wording of its own, since changing the case of OUTSIDE would give just
    // "Outside". BACK_ROW shows the plain form, split at the underscore with each word
    // capitalised.
    EXPECT_EQ(ShellText::positionLabel("OUTSIDE"), "Outside hitter");
    EXPECT_EQ(ShellText::positionLabel("BACK_ROW"), "Back Row");
    EXPECT_EQ(ShellText::formattedCode("COACH"), "Coach");
    EXPECT_EQ(ShellText::formattedCode("PENDING_INVITE"), "Pending Invite");
    Account account;
    // A name of spaces counts as missing, so the email stands in. Once the email is blank too, the
    // fixed text "Team member" is left.
    account.name = QString("   ");
    account.email = QString("ana@example.test");
    EXPECT_EQ(ShellText::accountDisplayName(account), "ana@example.test");
    account.email = QString("\n");
    EXPECT_EQ(ShellText::accountDisplayName(account), "Team member");
}

TEST(OnboardingRules, NameLengthAndTrimming) {
    const QString hundred(100, QChar('a'));
    // The length is measured after trimming: 104 characters are typed here, but the 100 that
    // remain are within the limit.
    EXPECT_TRUE(OnboardingView::canCreate("  " + hundred + "  ", false));
    EXPECT_FALSE(OnboardingView::canCreate(hundred + "a", false));
    EXPECT_EQ(OnboardingView::fieldError(hundred + "a", std::nullopt), "Use up to 100 characters.");
    EXPECT_FALSE(OnboardingView::canCreate("   ", false));
    // A blank name cannot be created, yet it shows no error, so a field that is still empty does
    // not complain.
    EXPECT_EQ(OnboardingView::fieldError("   ", std::nullopt), std::nullopt);
    // With true as the second argument even a valid name is refused.
    EXPECT_FALSE(OnboardingView::canCreate("Falcons", true));
    // An emoji is one character.
    QString emojis;
    // Each emoji takes two UTF-16 units, so the string's size() is 200. A limit checked against
    // size() would refuse these 100 characters.
    for (int i = 0; i < 100; ++i)
        emojis += QString::fromUtf8("\xF0\x9F\x8F\x90");
    EXPECT_TRUE(OnboardingView::canCreate(emojis, false));
}

TEST(SoftwareUpdates, StartsOnlyWithFeedAndKey) {
    struct Row {
        QString feed, key;
        bool started;
    };
    // Feed and key are tested for emptiness alone and both are needed. A single space counts as
    // given, so that row starts the updater.
    for (const Row& row : {Row{"", "", false}, Row{"https://updates.example/feed", "", false},
                           Row{"", "key", false}, Row{" ", " ", true}, Row{"https://u.example/f", "k", true}}) {
        auto updater = std::make_unique<shelltest::FakeUpdater>();
        // The plain pointer is taken before the move, because the unique_ptr is null afterwards.
        // It may be used for as long as updates keeps the fake alive.
        auto* fake = updater.get();
        SoftwareUpdates updates(std::move(updater), row.feed, row.key);
        EXPECT_EQ(updates.isStarted(), row.started);
        EXPECT_EQ(fake->starts, row.started ? 1 : 0);
    }
    auto updater = std::make_unique<shelltest::FakeUpdater>();
    auto* fake = updater.get();
    SoftwareUpdates updates(std::move(updater), "https://u.example/f", "k");
    QObject owner;
    QAction* item = updates.makeCheckAction(&owner);
    EXPECT_EQ(item->text(), "Check for Updates…");
    // Having started is not enough: the item stays disabled until the updater reports that it can
    // check, and it follows each later report.
    EXPECT_FALSE(item->isEnabled());
    fake->report(true);
    EXPECT_TRUE(item->isEnabled());
    // QAction ignores trigger() while it is disabled, so the report of true has to come first for
    // the check to be counted.
    item->trigger();
    EXPECT_EQ(fake->checks, 1);
    fake->report(false);
    EXPECT_FALSE(item->isEnabled());
}

TEST(LinkHandoff, UserOnlySocketCarriesOneLink) {
    LinkHandoff running;
    // The UUID gives each run an origin of its own, so the name asked for does not clash with that
    // of a parallel or earlier run.
    const QString name = LinkHandoff::serverName(QStringLiteral("http://127.0.0.1:1/") + QUuid::createUuid().toString());
    ASSERT_TRUE(running.listen(name));
    EXPECT_TRUE(running.server().socketOptions().testFlag(QLocalServer::UserAccessOption));
    QSignalSpy links(&running, &LinkHandoff::linkReceived);
    QSignalSpy activations(&running, &LinkHandoff::activationRequested);

    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(2000));
    // The newline ends the message; the link is what stands before it.
    client.write("brindlefield://claim/abc\n");
    client.flush();
    // Server and client share this thread, so the wait has to let events run; a plain sleep would
    // never deliver the link.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return links.count() == 1; }));
    EXPECT_EQ(links.first().first().toUrl(), QUrl("brindlefield://claim/abc"));

    // An over-long message is dropped without a link.
    QLocalSocket flood;
    flood.connectToServer(name);
    ASSERT_TRUE(flood.waitForConnected(2000));
    // Twice the limit and no newline: the receiver cannot hold out for the end of a line that
    // never comes.
    flood.write(QByteArray(LinkHandoff::maxMessageBytes * 2, 'a'));
    flood.flush();
    testsupport::ui::waitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; });
    EXPECT_EQ(links.count(), 1);

    // A line over the limit is refused whole, though it ends in a newline and its first
    // bytes alone would make a valid link; one at the limit is taken.
    const QByteArray link = "brindlefield://claim/abc";
    // padded is exactly maxMessageBytes - 1 long: the link plus as many slashes as are missing.
    // With "\n" it reaches the limit exactly, so the newline counts towards it; with "%zz\n" it is
    // three bytes over.
    const QByteArray padded = link + QByteArray(LinkHandoff::maxMessageBytes - 1 - link.size(), '/');
    QLocalSocket over;
    over.connectToServer(name);
    ASSERT_TRUE(over.waitForConnected(2000));
    over.write(padded + "%zz\n");
    over.flush();
    // Refusal shows as a closed connection. Waiting for that before reading the count makes sure
    // the message has been dealt with.
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return over.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(links.count(), 1);
    QLocalSocket atLimit;
    atLimit.connectToServer(name);
    ASSERT_TRUE(atLimit.waitForConnected(2000));
    atLimit.write(padded + "\n");
    atLimit.flush();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return links.count() == 2; }));
    EXPECT_EQ(links.last().first().toUrl(), QUrl::fromEncoded(padded));

    // A second server with the same name is refused while the first one runs.
    LinkHandoff second;
    // running is still in scope and holds the name, so the newcomer must fail and not take the
    // socket over.
    EXPECT_FALSE(second.listen(name));
}

// The socket sits in a folder only this user enters, whatever the runtime folder is.
TEST(LinkHandoff, TheSocketIsInAFolderOfThisUserAlone) {
    // A short name: the socket's whole path must stay within 107 bytes.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/l-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    const QString shared = scratch.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::Permissions(0x7777))); // rwx for everyone
    // The variables come back however the test ends; the shared temporary folder, where the
    // socket falls back to, is one inside the scratch folder.
    struct Restored {
        const char* name;
        QByteArray saved = qgetenv(name);
        // qgetenv returns an empty value both for an unset variable and for one set to nothing.
        // This flag lets the destructor unset the first and restore the second. Both initialisers
        // read name, so name has to be declared before them.
        bool wasSet = qEnvironmentVariableIsSet(name);
        ~Restored() { wasSet ? qputenv(name, saved) : qunsetenv(name); }
    };
    // These three must be built before the variables are changed below, as they save the values at
    // that moment. Their destructors also run when an ASSERT or a skip returns early.
    const Restored runtimeRestored{"XDG_RUNTIME_DIR"};
    const Restored tempRestored{"TMPDIR"};
    const Restored cacheRestored{"XDG_CACHE_HOME"};
    ASSERT_TRUE(QDir().mkpath(scratch.filePath("tmp")));
    // QDir::tempPath() reads TMPDIR on Unix. The scratch folder's own path was fixed earlier, so
    // this change does not move it.
    qputenv("TMPDIR", scratch.filePath("tmp").toUtf8());
    qputenv("XDG_CACHE_HOME", scratch.filePath("cache").toUtf8());
    struct Case {
        const char* what;
        std::optional<QString> runtime;
        bool takenByAnother = false; // the shared temporary folder's name made first by another user
    };
    const Case cases[] = {
        {"a runtime folder", scratch.filePath("run")},
        {"a runtime folder open to everyone", shared},
        {"a runtime folder that is not there", scratch.filePath("none")},
        {"no runtime folder", std::nullopt},
        // A socket's path has room for 107 bytes.
        {"a runtime folder nested too deep for a socket", scratch.filePath(QString(90, QLatin1Char('d')))},
        {"no runtime folder, and another user's folder at the shared name", std::nullopt, true},
    };
    // The table above holds paths alone; the folders are made here. "none" is left out on purpose,
    // as its case needs a folder that does not exist.
    ASSERT_TRUE(QDir().mkpath(scratch.filePath("run")));
    // With /tmp as the temporary folder, "/tmp/l-XXXXXX/" is 14 bytes and the 90 letters bring it
    // to 104. That leaves 3 of the 107 bytes, too few for a socket's name below it.
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QString(90, QLatin1Char('d')))));
    // Qt's flags use one hex digit each for owner, user, group and other, so 0x7000 is rwx for the
    // owner alone. Being private, this folder can be passed over just for its length.
    ASSERT_TRUE(QFile::setPermissions(scratch.filePath(QString(90, QLatin1Char('d'))), QFile::Permissions(0x7000)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variable has to be in place before serverName() is called, as the folder is chosen
        // in that call.
        c.runtime ? qputenv("XDG_RUNTIME_DIR", c.runtime->toUtf8()) : qunsetenv("XDG_RUNTIME_DIR");
        const QString sharedName = scratch.filePath("tmp/brindlecot-") + QString::number(::geteuid());
        if (c.takenByAnother) {
            // GTEST_SKIP leaves the whole test, not just this round of the loop, so this case must
            // stay last in the table for the others to have run.
            if (::geteuid() != 0)
                GTEST_SKIP() << "making a folder another user owns takes root";
            // An earlier case may have left this folder behind under the present user, so it is
            // cleared before the foreign one is made.
            QDir(sharedName).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(sharedName));
            // Any id other than the test's own will do: for root, with id 0, the folder goes to
            // user 1.
            ASSERT_EQ(::chown(QFile::encodeName(sharedName).constData(), ::geteuid() + 1, ::getegid()), 0);
        }
        const QString name = LinkHandoff::serverName(QStringLiteral("https://api.example.test"));
        if (c.takenByAnother) {
            EXPECT_FALSE(name.startsWith(sharedName)) << name.toStdString();
        }
        // QLocalServer uses an absolute name as the socket's path on Unix, whereas a bare name
        // would land in the temporary folder.
        ASSERT_TRUE(QDir::isAbsolutePath(name)) << name.toStdString() << " in " << scratch.path().toStdString();
        struct stat folder {};
        // Nothing listens yet, so serverName() itself must have prepared the folder. lstat does
        // not follow a symbolic link, so a link at this place would fail the directory check
        // below.
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_uid, ::geteuid());
        // The mask drops the file type and special bits, leaving the nine permission bits. They
        // must be exactly 0700, even in the case whose runtime folder is open to everyone.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        // It goes out of scope at the end of each round, so the next case starts with nothing
        // listening.
        LinkHandoff running;
        ASSERT_TRUE(running.listen(name));
        QSignalSpy links(&running, &LinkHandoff::linkReceived);
        ASSERT_TRUE(LinkHandoff::handToRunningInstance(name, QUrl("brindlefield://claim/abc")));
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return links.count() == 1; }));
    }
}

// Another user's process takes no part: one listening first at the name the socket had in
// the shared temporary folder hears nothing, and neither side talks to a peer of another
// user id.
TEST(LinkHandoff, AnotherUsersProcessGetsNothingAndGivesNothing) {
    const QString origin = QStringLiteral("http://127.0.0.1:1/") + QUuid::createUuid().toString();
    const QByteArray link = "brindlefield://claim/Secret_1";
    QLocalServer planted;
    // The listener stands at a bare name: the first 24 hex digits of a SHA-256 over the user name,
    // a newline and the origin. It must be built from the same origin as the name below, or
    // missing it would prove nothing.
    const QString oldName = QStringLiteral("brindlecot-") +
        QString::fromLatin1(QCryptographicHash::hash(qgetenv("USER") + '\n' + origin.toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(24));
    // A socket file left by a run that crashed would make listen() fail.
    QLocalServer::removeServer(oldName);
    ASSERT_TRUE(planted.listen(oldName));
    const QString name = LinkHandoff::serverName(origin);
    // No instance listens at the current name yet, so the hand-off has to report failure and not
    // fall back to the planted listener.
    EXPECT_FALSE(LinkHandoff::handToRunningInstance(name, QUrl(link), 500));
    // A zero timeout does not wait, but it still picks up a connection already queued during the
    // call above.
    EXPECT_FALSE(planted.waitForNewConnection(0)) << "the planted listener was reached";

    // A running instance that sees a client of another user id reads nothing of it.
    const uid_t another = ::geteuid() + 1;
    {
        // The second argument is the user id expected of clients. Setting it to the test's id plus
        // one makes the test's own client count as foreign, so no second account is needed.
        LinkHandoff running(nullptr, another);
        ASSERT_TRUE(running.listen(name));
        QSignalSpy links(&running, &LinkHandoff::linkReceived);
        QSignalSpy activations(&running, &LinkHandoff::activationRequested);
        QLocalSocket client;
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(2000));
        // The message is complete and well formed, so the sender's user id is the one reason left
        // for dropping it.
        client.write(link + '\n');
        client.flush();
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(links.count(), 0);
        EXPECT_EQ(activations.count(), 0);
    }
    // A start that finds a running instance of another user id sends it nothing; the link
    // of the next start of this user's is the first it gets.
    LinkHandoff running;
    // The instance in the block above is gone by now, which frees the name for this one.
    ASSERT_TRUE(running.listen(name));
    QSignalSpy links(&running, &LinkHandoff::linkReceived);
    // Here the sender expects the other id, so it finds this process's own server foreign and must
    // report failure.
    EXPECT_FALSE(LinkHandoff::handToRunningInstance(name, QUrl(link), 2000, another));
    ASSERT_TRUE(LinkHandoff::handToRunningInstance(name, QUrl("brindlefield://claim/abc")));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return links.count() == 1; }));
    // Had the refused call sent anything, its Secret_1 link would have arrived first. Checking the
    // first signal, not just the count, rules that out.
    EXPECT_EQ(links.first().first().toUrl(), QUrl("brindlefield://claim/abc"));
}

} // namespace
