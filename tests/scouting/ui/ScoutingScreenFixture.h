#pragma once
// A scouting screen over a real workspace and library (the workspace tests'
// fixture), inside a window with the "Scout" menu, with a scripted video and a
// transcriber that never prepares.
#include "scouting/ui/ScoutInputPanel.h"
#include "scouting/ui/ScoutingCommands.h"
#include "scouting/ui/ScoutingScreen.h"
#include "scouting/ui/ScoutingVideo.h"
#include "scouting/voice/SpeechTranscriber.h"
#include "scouting/workspace/WorkspaceFixture.h"
#include "support/ui/ViewFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

namespace scoutui {

using namespace wsfx;

// The texts a choice box offers, in order.
inline QStringList comboOptions(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// The choice box of `root` with that accessible name (a failure when none).
inline QComboBox* comboNamed(QWidget* root, const QString& accessibleName) {
    for (QComboBox* box : root->findChildren<QComboBox*>())
        if (box->accessibleName() == accessibleName)
            return box;
    ADD_FAILURE() << "no " << accessibleName.toStdString();
    return nullptr;
}

class FakeScoutingVideo : public ScoutingVideo {
    Q_OBJECT
public:
    using ScoutingVideo::ScoutingVideo;
    double length = 0;
    std::optional<QString> problem;
    bool playing = false;
    double position = 0;
    int toggles = 0;
    int stops = 0;
    QList<double> seeks;

    double duration() const override { return length; }
    std::optional<QString> failure() const override { return problem; }
    bool isPlaying() const override { return playing; }
    double currentSeconds() const override { return position; }
    double rate() const override { return playing ? 1.0 : 0.0; }
    void seek(double seconds) override {
        position = std::clamp(seconds, 0.0, length);
        seeks.append(position);
    }
    void togglePlayback() override {
        ++toggles;
        playing = !playing;
        emit playbackChanged();
    }
    void pause() override { playing = false; }
    void stop() override { ++stops; }
};

// Never prepares: voice stays where a test puts it.
class IdleTranscriber : public SpeechTranscriber {
public:
    int starts = 0;
    QCoro::Task<void> prepare(Progress) override { co_return; }
    QCoro::Task<bool> requestMicrophoneAccess() override { co_return true; }
    QCoro::Task<void> start(QStringList, WordsHandler, ErrorHandler) override {
        ++starts;
        co_return;
    }
    void stop() override {}
    std::optional<qint64> audioTimeMs() const override { return std::nullopt; }
};

class ScoutingScreenTest : public WorkspaceTest {
protected:
    std::unique_ptr<QMainWindow> window;
    ScoutingCommands* commands = nullptr; // owned by the window
    std::shared_ptr<ScoutingWorkspace> workspace;
    ScoutingScreen* screen = nullptr;
    FakeScoutingVideo* video = nullptr;
    IdleTranscriber transcriber;
    int dismissed = 0;
    std::optional<QString> account = QStringLiteral("u1");
    ScoutingRemoteTransport remoteTransport = ScoutingRemoteTransport::unavailable();
    // The embedded views (set before show(); the video is always the scripted one).
    ScoutingScreenParts parts = ScoutingScreenParts::placeholders();

    void SetUp() override {
        WorkspaceTest::SetUp();
        testsupport::ui::resetEnvironment();
    }
    void TearDown() override {
        window.reset();
        commands = nullptr;
        workspace.reset();
        testsupport::ui::settle();
        WorkspaceTest::TearDown();
    }

    // Opens `draft` on a screen in an active window.
    void show(std::unique_ptr<ScoutingWorkspace> ws) {
        workspace = std::shared_ptr<ScoutingWorkspace>(ws.release());
        window = std::make_unique<QMainWindow>();
        commands = new ScoutingCommands(window.get());
        window->menuBar()->addMenu(commands->menu());
        ScoutingScreenEnvironment env;
        env.parts = parts;
        env.dismiss = [this] { ++dismissed; };
        env.transcriber = &transcriber;
        env.remoteTransport = remoteTransport;
        env.currentAccountID = [this] { return account; };
        env.parts.video = [this](QObject* parent) -> ScoutingVideo* {
            video = new FakeScoutingVideo(parent);
            return video;
        };
        screen = new ScoutingScreen(workspace, env);
        window->setCentralWidget(screen);
        window->resize(1300, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        testsupport::ui::settle();
        // As it appears, the screen asks the server whether Rally Calls are offered; a test
        // that sets `available` to what the server answers starts once that answer has landed.
        // (A change a test makes after that is newer than the answer, which gives way to it.)
        ASSERT_TRUE(testsupport::ui::waitFor([this] { return library->rallyCallsAvailable() == available; }));
    }

    // One key press into the focused widget of the window, as the keyboard sends it.
    void key(QChar ch) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, ch.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, k, mods);
    }

    QString hint() const {
        return screen->inputPanel()->hintTitle() + QStringLiteral(" | ") + screen->inputPanel()->hintDetail();
    }
    QString log() const { return describe(workspace->session().actions()); }
    QString scoreLine() const {
        return testsupport::ui::find<QWidget>(screen, QStringLiteral("scoutScore"))->accessibleName();
    }
    QString failureText() const {
        auto* label = testsupport::ui::find<QLabel>(screen, QStringLiteral("scoutFailure"));
        return label->isVisibleTo(screen) ? label->text() : QString();
    }
};

} // namespace scoutui
