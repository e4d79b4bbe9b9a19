/*
 * Runs the pairing sheet and the status panel against a real ScoutingRemoteHost over an in-memory
 * network, with a simulated phone on the other end. A test changes the host, by a phone's hello, a
 * closed link or a call to finish, then calls settle so the view can catch up, and only then looks
 * at the widgets. The sheet and the panel report button presses through callbacks, which the tests
 * merely count. Creating a new host and handing it to the sheet is left to the test, as it is to a
 * caller. Pairing codes are checked by decoding the picture with an external program.
 */
#include "../FakeRemoteWorkspace.h"
#include "../LeaseClock.h"
#include "../RemotePhone.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"
#include "scouting/remote/ScoutingRemoteNetwork.h"
#include "scouting/remote/ui/ScoutingRemotePairingSheet.h"
#include "scouting/remote/ui/ScoutingRemoteStatusPanel.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace testsupport::ui;
using namespace remotefx;
using State = ScoutingRemoteHost::State;

// Visibility is asked relative to the window, so labels on a hidden page are left out even though
// they still exist as children. Text is returned as set, including any markup in it.
QStringList labelTexts(const QWidget* root) {
    QStringList out;
    for (const QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root->window()) && !l->text().isEmpty())
            out << l->text();
    return out;
}

// Reads the code back with a QR decoder, as a phone's camera would.
QString decodeWithZbar(const QImage& modules) {
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // A missing decoder is reported as text in place of the decoded link. The comparison in the
    // test then fails and prints what to install, where a skip could go unnoticed.
    if (zbar.isEmpty())
        return QStringLiteral("<zbarimg missing: install zbar-tools>");
    // A QR code needs a light border four modules wide to be found, so four pixels are added on
    // each side, which makes eight per dimension. The image holds one pixel per module.
    QImage framed(modules.width() + 8, modules.height() + 8, QImage::Format_Grayscale8);
    framed.fill(255);
    for (int y = 0; y < modules.height(); ++y)
        for (int x = 0; x < modules.width(); ++x)
            framed.setPixel(x + 4, y + 4, modules.pixel(x, y));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    // Enlarges by a whole factor without smoothing, which keeps the module edges sharp. A code 29
    // modules wide becomes 37 with its border and is saved 296 pixels wide.
    framed.scaled(framed.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);
    QProcess p;
    // With --raw the decoder prints only the content, without the name of the code type in front
    // of it.
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // The exit code has meaning only after a normal exit, so a timeout and a crash are ruled out
    // first. The temporary folder is deleted on return, and by then the decoder must be done with
    // the file.
    if (!p.waitForFinished(20'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<zbarimg failed (%1, exit %2): %3>")
            .arg(p.errorString())
            .arg(p.exitCode())
            .arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    // The decoder ends its output with a line break, which is not part of the link.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Members are destroyed in reverse order, so the host goes before the workspace and the network it
// was built from. Keep host declared after those two.
struct RemoteViewTest : ViewTest {
    std::shared_ptr<InMemoryScoutingRemoteNetwork> network = InMemoryScoutingRemoteNetwork::make();
    FakeRemoteWorkspace workspace;
    std::unique_ptr<ScoutingRemoteHost> host;
    int retries = 0;
    int cancels = 0;

    // Returns a started host that the caller owns. Several hosts can exist on the same network,
    // which the retry tests rely on.
    std::unique_ptr<ScoutingRemoteHost> makeHost() {
        auto h = std::make_unique<ScoutingRemoteHost>(makeScoutingRemotePairing(), workspace, network->transport());
        h->start();
        return h;
    }
    // The callbacks capture the fixture and the host is passed as a plain pointer, so the sheet
    // takes no ownership. Tests keep the sheet in a local variable, which is gone before the
    // fixture's own host is. A null host is allowed and leaves the sheet waiting.
    std::unique_ptr<ScoutingRemotePairingSheet> sheet(ScoutingRemoteHost* h, std::optional<QString> failure = {},
                                                      ScoutingRemotePairingSheet::Encoder encoder = {}) {
        auto s = std::make_unique<ScoutingRemotePairingSheet>(
            h, std::move(failure), [this] { ++retries; }, [this] { ++cancels; }, nullptr, std::move(encoder));
        s->show();
        settle();
        return s;
    }
};

TEST_F(RemoteViewTest, AWaitingHostShowsItsLinkAsAReadableCode) {
    host = makeHost();
    auto s = sheet(host.get());
    auto* code = find<QWidget>(s.get(), "scoutRemoteQRCode");
    EXPECT_EQ(code->size(), QSize(312, 312)) << "280 points of code and 16 of margin";
    EXPECT_EQ(code->accessibleName(), QStringLiteral("Scouting Remote pairing code"));
    ASSERT_TRUE(s->qrImage());
    // Compares the fully encoded link, since that is the form a scanner gives back. Standard
    // strings make a mismatch readable in the test output.
    EXPECT_EQ(decodeWithZbar(*s->qrImage()).toStdString(),
              host->pairing().pairingURL().toString(QUrl::FullyEncoded).toStdString());
    const QStringList texts = labelTexts(s.get());
    EXPECT_TRUE(texts.contains("Use phone as Scouting Remote"));
    EXPECT_TRUE(texts.contains("Waiting for your phone…"));
    EXPECT_TRUE(findAll(s.get(), "scoutRemoteRetry").isEmpty());

    // The phone connects: the sheet keeps the code it made.
    RemotePhone phone(network->transport(), host->pairing());
    phone.hello(host->pairing(), "account-1", QUuid::createUuid(), "Phone");
    settle();
    EXPECT_EQ(find<QWidget>(s.get(), "scoutRemoteQRCode")->isVisibleTo(s.get()), true);
}

TEST_F(RemoteViewTest, EveryFailureShowsOneViewWithTryAgain) {
    host = makeHost();
    auto s = sheet(host.get());
    // The host is ended directly, without telling the sheet, which has to notice the new state by
    // itself.
    host->finish(State::makeFailed("The Scouting Remote connection stopped. Start a new pairing on the computer."));
    settle();
    EXPECT_TRUE(findAll(s.get(), "scoutRemoteQRCode").isEmpty());
    EXPECT_TRUE(labelTexts(s.get()).contains("The Scouting Remote connection stopped. Start a new pairing on the computer."));
    QTest::mouseClick(find<BCButton>(s.get(), "scoutRemoteRetry"), Qt::LeftButton);
    // The callback only counts, so no new host arrives and the sheet stays in its failure view for
    // the Escape check.
    EXPECT_EQ(retries, 1);
    QTest::keyClick(s.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1) << "Escape cancels in the failure view too";

    // A start failure wins over an ended host, and is shown verbatim.
    s->setStartFailure(QStringLiteral("<b>The Scouting Remote isn’t available on this device.</b>"));
    settle();
    const QStringList texts = labelTexts(s.get());
    EXPECT_TRUE(texts.contains("<b>The Scouting Remote isn’t available on this device.</b>"));
    EXPECT_FALSE(texts.contains("This pairing has ended. Create a new code to connect."));
}

// The failure view is titled by what happened, not only by a start that failed.
TEST_F(RemoteViewTest, EachWayOfEndingHasItsOwnTitle) {
    using namespace std::chrono_literals;
    const QString startFailed = QStringLiteral("Couldn’t start Scouting Remote");
    const struct {
        const char* how;
        // Takes host, phone and clock so that a row can end the session from whichever side it
        // needs.
        std::function<void(ScoutingRemoteHost&, RemotePhone&, LeaseClock&)> end;
        std::optional<QString> startFailure;
        QString title;
        QString text;
    } rows[] = {
        {"the start failed", [](ScoutingRemoteHost& h, RemotePhone&, LeaseClock&) { h.finish(State::makeEnded()); },
         QStringLiteral("The Scouting Remote isn’t available on this device."), startFailed,
         QStringLiteral("The Scouting Remote isn’t available on this device.")},
        {"the listener could not go on",
         [](ScoutingRemoteHost& h, RemotePhone&, LeaseClock&) {
             h.finish(State::makeFailed(ScoutingRemoteNetworkListener::failedText));
         },
         {}, startFailed, ScoutingRemoteNetworkListener::failedText},
        {"the lease ran out",
         [](ScoutingRemoteHost&, RemotePhone& p, LeaseClock& c) {
             // Closing the link is not enough to end the session, because the host then waits for
             // the phone to return. Moving the clock on by the full 60 seconds of the lease ends
             // that wait.
             p.connection->close();
             c.advance(60s);
         },
         {}, QStringLiteral("Scouting Remote connection lost"),
         QStringLiteral("Anna’s phone didn’t come back within a minute, so the Scouting Remote session ended. Start a "
                        "new pairing to connect it again.")},
        {"the phone said bye",
         [](ScoutingRemoteHost&, RemotePhone& p, LeaseClock&) { p.say(ScoutingRemoteRequest::bye()); }, {},
         QStringLiteral("Scouting Remote ended"),
         QStringLiteral("Anna’s phone ended the Scouting Remote session. Start a new pairing to connect it again.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        // Declared before the host, whose sleep function holds a reference to it. The host is
        // likewise declared before the sheet, so the locals are destroyed as sheet, host, clock.
        LeaseClock clock;
        // The 60 second lease sleeps on the test's clock, so running it out takes no real time.
        ScoutingRemoteHost h(makeScoutingRemotePairing(), workspace, network->transport(), 60s,
                             [&clock](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); });
        h.start();
        auto s = sheet(&h);
        RemotePhone phone(network->transport(), h.pairing());
        // The expected texts for the lost lease and the goodbye contain this device name, so the
        // two must be changed together.
        phone.hello(h.pairing(), "account-1", QUuid::createUuid(), "Anna’s phone");
        settle();
        // The session ends first and the start failure is set afterwards. In the first row the
        // host has thus simply ended, and the title must still come from the start failure.
        row.end(h, phone, clock);
        if (row.startFailure)
            s->setStartFailure(row.startFailure);
        settle();
        EXPECT_EQ(s->failureTitle().toStdString(), row.title.toStdString());
        auto* view = find<BCEmptyState>(s.get(), "scoutRemoteFailure");
        // The title is checked on the label as well as through failureTitle(), so a view that was
        // not refreshed would be caught.
        EXPECT_EQ(view->titleLabel()->text().toStdString(), row.title.toStdString());
        EXPECT_TRUE(labelTexts(s.get()).contains(row.text)) << labelTexts(s.get()).join(" | ").toStdString();
        find<BCButton>(s.get(), "scoutRemoteRetry");
    }
}

TEST_F(RemoteViewTest, NoCodeEndsTheHostAndSaysSo) {
    host = makeHost();
    int attempts = 0;
    // The first attempt yields no picture and later ones use the real encoder, which lets the same
    // sheet fail once and then recover. The counter is captured by reference and is declared
    // before the sheet so that it outlives it.
    auto s = sheet(host.get(), {}, [&attempts](const QByteArray& bytes) {
        return ++attempts == 1 ? std::optional<QImage>() : ScoutingRemotePairingSheet::encodePairingCode(bytes);
    });
    // The test never calls finish here: the sheet itself ends the host, since a pairing without a
    // code cannot be scanned.
    EXPECT_EQ(host->state(), State::makeEnded());
    // The host is in its ended state, yet the sheet must give the more exact reason and not the
    // general text for an ended pairing.
    EXPECT_EQ(s->failureText(), ScoutingRemotePairingSheet::codeFailureText);
    EXPECT_TRUE(labelTexts(s.get()).contains(ScoutingRemotePairingSheet::codeFailureText));

    // Try again hands over a new host: its code replaces the failure.
    auto next = makeHost();
    // The sheet is moved to the new host while the old one still exists. The assignment at the end
    // of the test destroys the old one, so it must come after this call.
    s->setHost(next.get());
    settle();
    EXPECT_FALSE(s->failureText());
    EXPECT_TRUE(findAll(s.get(), "scoutRemoteRetry").isEmpty());
    // As a local declared after the sheet, the new host would be destroyed before it. Moving it
    // into the fixture keeps it alive until the sheet is gone.
    host = std::move(next);
}

TEST_F(RemoteViewTest, ARetryShowsTheNewPairingsCode) {
    host = makeHost();
    auto s = sheet(host.get());
    // Keeps a copy of the picture, because the sheet replaces its own when the new host arrives.
    const QImage first = *s->qrImage();
    auto next = makeHost();
    s->setHost(next.get());
    settle();
    ASSERT_TRUE(s->qrImage());
    EXPECT_NE(*s->qrImage(), first);
    EXPECT_EQ(decodeWithZbar(*s->qrImage()).toStdString(),
              next->pairing().pairingURL().toString(QUrl::FullyEncoded).toStdString());

    // A retry after a failed start: the caller hands over the new host, then clears the
    // old start failure; the new link still gets its code.
    next->finish(State::makeEnded());
    s->setStartFailure(QStringLiteral("The Scouting Remote isn’t available on this device."));
    auto third = makeHost();
    // At this point the old start failure is still set and hides the new host. The code has to
    // appear once the failure is cleared on the next line, though the host does not change again.
    s->setHost(third.get());
    s->setStartFailure(std::nullopt);
    settle();
    ASSERT_TRUE(s->qrImage());
    EXPECT_EQ(decodeWithZbar(*s->qrImage()).toStdString(),
              third->pairing().pairingURL().toString(QUrl::FullyEncoded).toStdString());
    EXPECT_TRUE(find<QWidget>(s.get(), "scoutRemoteQRCode")->isVisibleTo(s.get()));
    host = std::move(third);
}

TEST_F(RemoteViewTest, WithoutAHostTheSheetWaits) {
    // With no host there is neither a code nor a failure, and the sheet shows that the code is
    // being created.
    auto s = sheet(nullptr);
    EXPECT_FALSE(s->qrImage());
    EXPECT_FALSE(s->failureText());
    find<QWidget>(s.get(), "scoutRemoteCreatingCode");
    EXPECT_TRUE(findAll(s.get(), "scoutRemoteQRCode").isEmpty());

    host = makeHost();
    // The host ends before the sheet is made, so the sheet has to read the state at construction
    // and cannot wait for a change.
    host->finish(State::makeEnded());
    auto ended = sheet(host.get());
    EXPECT_FALSE(ended->qrImage()) << "no code for a host that is not waiting";
    EXPECT_EQ(ended->failureText(), ScoutingRemotePairingSheet::endedText);
}

TEST_F(RemoteViewTest, TheStatusPanelFollowsTheHost) {
    host = makeHost();
    int disconnects = 0;
    // The panel is local and the host belongs to the fixture, so the panel is destroyed first.
    ScoutingRemoteStatusPanel panel(host.get(), [&] { ++disconnects; });
    panel.resize(420, 60);
    panel.show();
    settle();
    auto* status = find<QWidget>(&panel, "scoutRemoteStatus");
    EXPECT_FALSE(status->isVisibleTo(&panel)) << "nothing but the button while waiting";
    EXPECT_GE(panel.height(), 44);

    RemotePhone phone(network->transport(), host->pairing());
    phone.hello(host->pairing(), "account-1", QUuid::createUuid(), "Anna’s phone");
    settle();
    EXPECT_TRUE(status->isVisibleTo(&panel));
    EXPECT_EQ(find<QLabel>(&panel, "scoutRemoteDevice")->text(), QStringLiteral("Scouting Remote: Anna’s phone"));
    EXPECT_FALSE(find<QWidget>(&panel, "scoutRemoteReconnecting")->isVisibleTo(&panel));

    // A dropped link starts the wait for a return and does not end the session. The device name
    // stays on show and the reconnecting line joins it.
    phone.connection->close();
    settle();
    EXPECT_TRUE(find<QWidget>(&panel, "scoutRemoteReconnecting")->isVisibleTo(&panel));
    // The accessible name joins the two visible lines with a line break, so a screen reader gets
    // both.
    EXPECT_EQ(status->accessibleName(),
              QStringLiteral("Scouting Remote: Anna’s phone\nReconnecting… You can continue on the computer."));

    QTest::mouseClick(find<BCButton>(&panel, "scoutRemoteDisconnect"), Qt::LeftButton);
    // The click only reports the wish to disconnect. The host is ended by the separate finish call
    // below, as a caller would do it.
    EXPECT_EQ(disconnects, 1);
    host->finish(State::makeEnded());
    settle();
    EXPECT_FALSE(status->isVisibleTo(&panel));
    // After the end only the status goes away, and the button stays as it was before a phone
    // connected.
    EXPECT_TRUE(find<QWidget>(&panel, "scoutRemoteDisconnect")->isVisibleTo(&panel));
}

TEST_F(RemoteViewTest, ALongDeviceNameIsCutAtTwoLines) {
    host = makeHost();
    ScoutingRemoteStatusPanel panel(host.get(), [] {});
    panel.resize(360, 60);
    panel.show();
    RemotePhone phone(network->transport(), host->pairing());
    // Eight repeats of 36 characters make 288, far more than two lines can hold at a panel width
    // of 360. The name ends in a space, which the last check expects to be kept.
    const QString name = QStringLiteral("An extraordinarily long device name ").repeated(8);
    phone.hello(host->pairing(), "account-1", QUuid::createUuid(), name);
    settle();
    const QString shown = find<QLabel>(&panel, "scoutRemoteDevice")->text();
    // One line break at most means two lines at most, and the ellipsis checked next shows that
    // text was cut.
    EXPECT_LE(shown.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Only the visible label is shortened; the accessible name keeps the full device name.
    EXPECT_TRUE(find<QWidget>(&panel, "scoutRemoteStatus")->accessibleName().endsWith(name));
}

} // namespace
