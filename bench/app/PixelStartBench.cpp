// Start-up timed by what the X server shows: each program is started as its own process on
// the display of $DISPLAY (run it under xvfb-run), and every change of the screen it makes is
// read back from the server (XDamage on the root window: only the damaged parts are read into
// a copy of the screen, and a frame is dated when its damage arrived, not once it has been
// read), until the program has painted what it was asked for and the screen has stayed still
// for half a second; then the program is ended. A start's time is process start to the first
// frame that shows what the screen settled on.
// - floor: a window of the main window's size with one label;
// - window: the application signed out as a user starts it, pointed at the development
//   backend with no session in the keyring (its loading screen, then the sign-in view);
// - signIn: the same start, to the sign-in view;
// - signedIn: the program itself with a stored session (the coach's) to the calendar with its
//   answer counts, the development backend serving the demo club on loopback from a thread of
//   its own, so that reading the screen never holds up an answer. The session is saved into
//   the Secret Service before each start, so the start reads and writes the real keyring: run
//   the benchmark under scripts/with-secret-service.sh. Without one, bench_app_signed_in holds
//   the session in memory instead ("signedIn_real_keyring" says which);
// - signedIn120ms: the same through a relay that holds each chunk 60 ms each way. Its
//   requests went in "signedIn120ms_waves" waves (one wave: what is sent before an answer is
//   needed); "signedIn_requests" counts a start's requests.
// On the private Secret Service, a monitor of the session bus counts the keyring writes each
// signed-in start made: "signedIn_keyring_writes" of the starts after the run's first (their
// median and "..._max"; the first finds no access item yet and is
// "signedIn_first_keyring_writes"), and of those by item ("..._session_writes",
// "..._access_writes"; the goal: the renewed session once, nothing else), the same for
// "signedIn120ms" (another origin: items of its own).
// The rounds interleave the starts (BRINDLECOT_BENCH_ROUNDS, three by default), after one
// round that is not counted: the first start of each program in a run fills the caches that a
// user's start finds filled. The counters
// are the medians of the rounds in milliseconds, the ratios against the floor (goals: at
// most 1.3 for the window, at most 2 for the sign-in view; the calendar against the first
// frame of the signed-out window, at most 2, and against the floor), when the first frame of a start
// came ("first_ms") and in how many starts of the application that first frame was a blank
// window ("blank_first_frames": one colour below its menu bar; the goal is none), and how many
// different frames a signed-in start showed after its first one before the one it settled on
// ("signedIn_frames_between": the goal is none, one settled frame after the first window). With
// BRINDLECOT_BENCH_FRAMES set to a folder, each start's first frames are kept there.
#include "DevBackend.h"
#include "KeyringSession.h"
#include "KeyringWrites.h"

#include "api/BundleSettings.h"
#include "api/KeychainTokenStorage.h"
#include "api/SessionTokens.h"
#include "app/ui/BrindlecotApp.h"
#include "base/coding/Coding.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QPointer>
#include <QHttpServerRequest>
#include <chrono>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <poll.h>
#include <signal.h>
#include <vector>

namespace {

struct Frame {
    double seconds = 0; // since the process start
    size_t hash = 0;
    bool blank = false;
};

struct PixelStart {
    bool ok = false;
    double first = -1;   // the first frame that differs from the empty screen
    double settled = -1; // the first frame that shows what the screen settled on
    bool firstBlank = false;
    int between = 0; // different frames shown after the first and before the settled one
    qint64 pid = 0;
};

// The display's root window, read whole after each change.
class ScreenReader {
public:
    ScreenReader() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        int error = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return;
        }
        int fixesError = 0;
        int major = 2;
        int minor = 0;
        if (!XFixesQueryExtension(m_display, &m_fixesEvent, &fixesError) ||
            !XFixesQueryVersion(m_display, &major, &minor) || major < 2) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return;
        }
        m_root = DefaultRootWindow(m_display);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, m_root, &attributes);
        m_width = attributes.width;
        m_height = attributes.height;
    }
    ~ScreenReader() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }

    std::vector<quint32> read() const {
        std::vector<quint32> pixels(size_t(m_width) * size_t(m_height));
        XImage* image = XGetImage(m_display, m_root, 0, 0, unsigned(m_width), unsigned(m_height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        for (int y = 0; y < m_height; ++y) {
            quint32* row = pixels.data() + size_t(y) * size_t(m_width);
            if (image->bits_per_pixel == 32) {
                std::memcpy(row, image->data + qsizetype(y) * image->bytes_per_line, size_t(m_width) * 4);
                for (int x = 0; x < m_width; ++x)
                    row[x] &= 0xFFFFFFu;
            } else {
                for (int x = 0; x < m_width; ++x)
                    row[x] = quint32(XGetPixel(image, x, y)) & 0xFFFFFFu;
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // Watches the screen while `running` holds, calling `changed` with each new picture and
    // when its damage arrived (`clock`'s nanoseconds). Only the damaged parts are read, into
    // `screen`, a copy of the screen read before the program started: reading all of it after
    // each damage, or once more as the program starts, would cost the server and this process
    // as much as the programs measured, on the same cores.
    template <class Running, class Changed>
    void watch(std::vector<quint32> screen, const QElapsedTimer& clock, Running running, Changed changed) {
        const Damage damage = XDamageCreate(m_display, m_root, XDamageReportNonEmpty);
        const XserverRegion parts = XFixesCreateRegion(m_display, nullptr, 0);
        XSync(m_display, False);
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        while (running()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (XPending(m_display) == 0 && poll(&fd, 1, 5) <= 0)
                continue;
            const qint64 arrived = clock.nsecsElapsed();
            bool damaged = false;
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                damaged = damaged || event.type == m_damageEvent + XDamageNotify;
            }
            if (!damaged)
                continue;
            XDamageSubtract(m_display, damage, None, parts);
            int count = 0;
            XRectangle* rectangles = XFixesFetchRegion(m_display, parts, &count);
            for (int i = 0; i < count; ++i)
                readInto(screen, rectangles[i]);
            if (rectangles)
                XFree(rectangles);
            changed(screen, arrived);
        }
        XFixesDestroyRegion(m_display, parts);
        XDamageDestroy(m_display, damage);
        XSync(m_display, False);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void readInto(std::vector<quint32>& screen, const XRectangle& part) const {
        const int left = std::clamp(int(part.x), 0, m_width);
        const int top = std::clamp(int(part.y), 0, m_height);
        const int width = std::min(int(part.width), m_width - left);
        const int height = std::min(int(part.height), m_height - top);
        if (width <= 0 || height <= 0)
            return;
        XImage* image = XGetImage(m_display, m_root, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image)
            return;
        for (int y = 0; y < height; ++y) {
            quint32* row = screen.data() + size_t(top + y) * size_t(m_width) + size_t(left);
            for (int x = 0; x < width; ++x)
                row[x] = (image->bits_per_pixel == 32
                              ? reinterpret_cast<const quint32*>(image->data + qsizetype(y) * image->bytes_per_line)[x]
                              : quint32(XGetPixel(image, x, y))) &
                         0xFFFFFFu;
        }
        XDestroyImage(image);
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    int m_damageEvent = 0;
    int m_fixesEvent = 0;
    int m_width = 0;
    int m_height = 0;
};

size_t hashOf(const std::vector<quint32>& pixels) {
    return qHashBits(pixels.data(), pixels.size() * sizeof(quint32));
}

// A window that shows nothing yet: where the picture differs from the empty screen, all but
// its top rows (a menu bar, a title) is of one colour.
bool blankWindow(const std::vector<quint32>& pixels, const std::vector<quint32>& empty, int width, int height) {
    QRect box;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            if (pixels[size_t(y) * size_t(width) + size_t(x)] != empty[size_t(y) * size_t(width) + size_t(x)])
                box |= QRect(x, y, 2, 2);
    if (box.height() <= 40)
        return false;
    box.setTop(box.top() + 32);
    std::map<quint32, qint64> colours;
    qint64 all = 0;
    for (int y = box.top(); y <= box.bottom() && y < height; y += 3)
        for (int x = box.left(); x <= box.right() && x < width; x += 3) {
            ++colours[pixels[size_t(y) * size_t(width) + size_t(x)]];
            ++all;
        }
    qint64 most = 0;
    for (const auto& [colour, count] : colours)
        most = std::max(most, count);
    return all > 0 && double(most) / double(all) > 0.995;
}

// With BRINDLECOT_BENCH_FRAMES naming a folder, the first frames of each start are kept
// there as pictures ("<program>-<start>-<frame>.png").
void saveFrame(const std::vector<quint32>& pixels, int width, int height, const QString& program, size_t index) {
    static int starts = 0;
    const QString folder = qEnvironmentVariable("BRINDLECOT_BENCH_FRAMES");
    if (folder.isEmpty())
        return;
    if (index == 1)
        ++starts;
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    image.save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, program.section(u'/', -1)).arg(starts).arg(index));
}

PixelStart startOnce(ScreenReader& screen, const QString& program, const QProcessEnvironment& environment) {
    PixelStart start;
    const std::vector<quint32> empty = screen.read();
    const size_t emptyHash = hashOf(empty);
    std::vector<Frame> frames;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray printed;
    QElapsedTimer timer;
    QElapsedTimer still;
    bool painted = false;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return start;
    start.pid = process.processId();
    screen.watch(
        empty, timer,
        [&] {
            printed += process.readAllStandardOutput();
            if (!painted && printed.contains("first-paint-ms")) {
                painted = true;
                still.start();
            }
            const bool settled = painted && still.elapsed() > 500;
            return process.state() == QProcess::Running && !settled && timer.elapsed() < 30000;
        },
        [&](const std::vector<quint32>& pixels, qint64 arrived) {
            const double at = double(arrived) / 1e9;
            const size_t hash = hashOf(pixels);
            if (hash == emptyHash || (!frames.empty() && frames.back().hash == hash))
                return;
            // Only the first frame is asked whether it is blank: the walk costs the cores the
            // program is starting on.
            frames.push_back({at, hash, frames.empty() && blankWindow(pixels, empty, screen.width(), screen.height())});
            if (frames.size() <= 3)
                saveFrame(pixels, screen.width(), screen.height(), program, frames.size());
            if (painted)
                still.start();
        });
    const bool ran = process.state() == QProcess::Running && painted;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Until the window has gone from the screen.
    for (int i = 0; i < 100 && hashOf(screen.read()) != emptyHash; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!ran || frames.empty())
        return start;
    start.ok = true;
    start.first = frames.front().seconds;
    start.firstBlank = frames.front().blank;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].hash == frames.back().hash) {
            start.settled = frames[i].seconds;
            start.between = i > 1 ? int(i) - 1 : 0;
            break;
        }
    return start;
}

QTemporaryDir& home() {
    static QTemporaryDir* made = new QTemporaryDir; // the programs' own settings and caches
    return *made;
}

QProcessEnvironment environmentFor(const QMap<QString, QString>& values) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home().path() + "/config");
    environment.insert("XDG_DATA_HOME", home().path() + "/data");
    environment.insert("XDG_CACHE_HOME", home().path() + "/cache");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("BRINDLECOT_BENCH_STAY", "1");
    // Without a session bus, X11 would start one for the floor's menu-less window too.
    if (!environment.contains("DBUS_SESSION_BUS_ADDRESS"))
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

// The development backend, timing when each request arrives.
class TimedBackend : public devbackend::DevBackend {
public:
    TimedBackend() : DevBackend(Options{}) {}
    QElapsedTimer clock;
    std::vector<qint64> arrivals; // ms on `clock`
    std::vector<QString> paths;    // of each arrival, with its query

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        arrivals.push_back(clock.elapsed());
        paths.push_back(request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        return DevBackend::handleRequest(request, socket);
    }
};

// A relay that holds every chunk of bytes `delay` in each direction: a network with twice
// that round trip between the program and the backend.
class DelayRelay : public QObject {
public:
    DelayRelay(quint16 target, std::chrono::milliseconds delay) : m_target(target), m_delay(delay) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* near = m_server.nextPendingConnection()) {
                auto* far = new QTcpSocket(near);
                far->connectToHost(QHostAddress::LocalHost, m_target);
                pass(near, far);
                pass(far, near);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void pass(QTcpSocket* from, QTcpSocket* to) {
        QPointer<QTcpSocket> target(to);
        connect(from, &QTcpSocket::readyRead, this, [this, from, target] {
            const QByteArray bytes = from->readAll();
            QTimer::singleShot(m_delay, this, [target, bytes] {
                if (target)
                    target->write(bytes);
            });
        });
        connect(from, &QTcpSocket::disconnected, this, [this, target] {
            QTimer::singleShot(m_delay, this, [target] {
                if (target)
                    target->disconnectFromHost();
            });
        });
    }
    QTcpServer m_server;
    quint16 m_target;
    std::chrono::milliseconds m_delay;
};

// The development backend on a thread of its own, with its own event loop, and a relay to it
// with a 120 ms round trip.
class BackendThread {
public:
    BackendThread() {
        m_thread.start();
        run([this] {
            m_backend = std::make_unique<TimedBackend>();
            m_relay = std::make_unique<DelayRelay>(m_backend->port(), std::chrono::milliseconds(60));
        });
    }
    ~BackendThread() {
        run([this] {
            m_relay.reset();
            m_backend.reset();
        });
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    // A fresh session of the coach, as the program stores it; none when the world has no coach.
    std::optional<QByteArray> coachSession() {
        std::optional<QByteArray> session;
        run([&] {
            const auto coach = m_backend->world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
            if (!coach)
                return;
            const auto [access, refresh] = m_backend->issue(*coach);
            session = coding::encode(SessionTokens{access, refresh, *coach, std::nullopt}, coding::file());
        });
        return session;
    }
    QString origin(bool delayed) {
        QString text;
        run([&] {
            text = delayed ? QStringLiteral("http://127.0.0.1:%1").arg(m_relay->port()) : m_backend->origin().toString();
        });
        return text;
    }
    // From now on, the arrivals of a new start.
    void startCounting() {
        run([this] {
            m_backend->arrivals.clear();
            m_backend->paths.clear();
            m_backend->clock.start();
        });
    }
    std::vector<qint64> arrivals() {
        std::vector<qint64> copy;
        run([&] { copy = m_backend->arrivals; });
        return copy;
    }
    std::vector<QString> paths() {
        std::vector<QString> copy;
        run([&] { copy = m_backend->paths; });
        return copy;
    }

private:
    template <class Work> void run(Work work) { QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection); }
    QThread m_thread;
    QObject* m_context = [this] {
        auto* context = new QObject;
        context->moveToThread(&m_thread);
        return context;
    }();
    std::unique_ptr<TimedBackend> m_backend;
    std::unique_ptr<DelayRelay> m_relay;
};

// The waves of requests a start sent over a slow network: requests that arrive within a
// quarter of the round trip of the one before are of one wave.
int wavesOf(const std::vector<qint64>& arrivals, qint64 roundTripMs) {
    int waves = 0;
    for (size_t i = 0; i < arrivals.size(); ++i)
        if (i == 0 || arrivals[i] - arrivals[i - 1] > roundTripMs / 4)
            ++waves;
    return waves;
}

// Saves the session in the Secret Service under the program's service name for `origin`, as
// its sign-in does (or, with none, removes it, as a sign-out does); false when there is no
// keyring to save it in.
bool saveInKeyring(const QString& origin, const std::optional<QByteArray>& session) {
    if (qgetenv("BC_SECRET_SERVICE") != "1" || !KeychainTokenStorage::hasSessionBus())
        return false;
    return startbench::saveInKeyring(
        origin, session ? std::optional(coding::decode<SessionTokens>(*session, coding::file())) : std::nullopt);
}

// A start that failed on a display that was there fails the run (and so its smoke test).
bool g_failed = false;

double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_PixelStart(benchmark::State& state) {
    ScreenReader screen;
    if (!screen.ok()) {
        state.SkipWithError("needs an X server with XDamage (run under xvfb-run)");
        return;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS")
                                       : 3);
    struct Case {
        const char* name;
        QString program;
        QProcessEnvironment environment;
    };
    BackendThread backend;
    // Signed out as a user is: the live backend's origin, no session kept for it.
    const QString liveOrigin = backend.origin(false);
    const std::vector<Case> cases{
        {"floor", QStringLiteral(BC_FLOOR_WINDOW_PATH), environmentFor({})},
        {"window", QStringLiteral(BC_BRINDLECOT_PATH),
         environmentFor({{"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "window"}, {"BrindleAPIOrigin", liveOrigin}})},
        {"signIn", QStringLiteral(BC_BRINDLECOT_PATH),
         environmentFor({{"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "signIn"}, {"BrindleAPIOrigin", liveOrigin}})},
    };
    // The keyring writes of each signed-in start, where the Secret Service is the private one.
    std::unique_ptr<startbench::KeyringWrites> keyringWrites;
    if (qgetenv("BC_SECRET_SERVICE") == "1" && KeychainTokenStorage::hasSessionBus())
        keyringWrites = std::make_unique<startbench::KeyringWrites>();
    const QString tokenFile = home().path() + QStringLiteral("/session.json");
    // Each signed-in start renews its tokens: it gets a session of its own, in the Secret
    // Service when there is one (the program itself then starts), else in a file that
    // bench_app_signed_in holds in memory.
    std::optional<bool> realKeyring;
    const auto signedIn = [&](bool delayed) -> std::optional<std::pair<QString, QProcessEnvironment>> {
        const auto session = backend.coachSession();
        if (!session)
            return std::nullopt;
        const QString origin = backend.origin(delayed);
        QMap<QString, QString> values{{"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "calendar"}, {"BrindleAPIOrigin", origin}};
        if (realKeyring.value_or(true)) {
            const bool saved = saveInKeyring(origin, *session);
            if (!realKeyring) {
                realKeyring = saved;
                if (!saved)
                    std::fprintf(stderr, "signed in: no Secret Service (run under scripts/with-secret-service.sh); "
                                         "the session and the video access are held in memory\n");
            }
            if (saved)
                return std::pair{QStringLiteral(BC_BRINDLECOT_PATH), environmentFor(values)};
            if (*realKeyring)
                return std::nullopt;
        }
        QFile file(tokenFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return std::nullopt;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(*session);
        values.insert("BRINDLECOT_BENCH_TOKENS", tokenFile);
        return std::pair{QStringLiteral(BC_SIGNED_IN_PATH), environmentFor(values)};
    };
    std::vector<Case> all = cases;
    all.push_back({"signedIn", QStringLiteral(BC_SIGNED_IN_PATH), {}});
    all.push_back({"signedIn120ms", QStringLiteral(BC_SIGNED_IN_PATH), {}});
    std::map<std::string, std::vector<double>> requests, waves;
    // Of each signed-in start, in order, by case (each case's origin has keyring items of its own).
    std::map<std::string, std::vector<startbench::KeyringWrites::Counts>> written;
    std::map<std::string, std::vector<double>> settled, first, between;
    int blank = 0, failed = 0, appStarts = 0;
    for (auto _ : state) {
        // Round -1 warms up: each program's first start in the run fills the caches the run's
        // home starts without (fontconfig's, the program's own), which a user's start finds
        // filled. Only its keyring writes count (the run's first signed-in starts).
        for (int round = -1; round < rounds; ++round)
            for (const Case& c : all) {
                QProcessEnvironment environment = c.environment;
                QString program = c.program;
                const bool signedInCase = std::string(c.name).starts_with("signedIn");
                if (signedInCase) {
                    const auto made = signedIn(std::string(c.name) == "signedIn120ms");
                    if (!made) {
                        ++failed;
                        continue;
                    }
                    std::tie(program, environment) = *made;
                    backend.startCounting();
                } else if (std::string(c.name) != "floor") {
                    saveInKeyring(liveOrigin, std::nullopt);
                }
                const PixelStart start = startOnce(screen, program, environment);
                if (signedInCase) {
                    const std::vector<qint64> arrived = backend.arrivals();
                    // BRINDLECOT_BENCH_TRACE: when each request of a signed-in start arrived.
                    if (qEnvironmentVariableIsSet("BRINDLECOT_BENCH_TRACE")) {
                        std::string line = std::string(c.name) + ": requests arrived at";
                        for (const qint64 ms : arrived)
                            line += " " + std::to_string(ms);
                        std::fprintf(stderr, "%s ms\n", line.c_str());
                        const std::vector<QString> paths = backend.paths();
                        for (size_t i = 0; i < paths.size() && i < arrived.size(); ++i)
                            std::fprintf(stderr, "  %6lld ms %s\n", static_cast<long long>(arrived[i]),
                                         qPrintable(paths[i]));
                    }
                    if (keyringWrites && keyringWrites->ok() && start.pid > 0 && realKeyring.value_or(false))
                        written[c.name].push_back(keyringWrites->of(pid_t(start.pid)));
                }
                if (!start.ok) {
                    ++failed;
                    continue;
                }
                if (round < 0)
                    continue;
                if (signedInCase) {
                    const std::vector<qint64> arrived = backend.arrivals();
                    requests[c.name].push_back(double(arrived.size()));
                    waves[c.name].push_back(wavesOf(arrived, 120));
                }
                settled[c.name].push_back(start.settled);
                first[c.name].push_back(start.first);
                between[c.name].push_back(start.between);
                if (std::string(c.name) != "floor") {
                    ++appStarts;
                    blank += start.firstBlank;
                }
            }
    }
    for (const Case& c : all) {
        state.counters[std::string(c.name) + "_ms"] = median(settled[c.name]) * 1e3;
        state.counters[std::string(c.name) + "_first_ms"] = median(first[c.name]) * 1e3;
    }
    const double floor = median(settled["floor"]);
    if (floor > 0) {
        state.counters["window_vs_floor"] = median(settled["window"]) / floor;
        state.counters["signIn_vs_floor"] = median(settled["signIn"]) / floor;
    }
    if (const double window = median(settled["window"]); window > 0)
        state.counters["signedIn_vs_window"] = median(settled["signedIn"]) / window;
    // Against the first painted window, as a person sees the two starts side by side.
    if (const double window = median(first["window"]); window > 0)
        state.counters["signedIn_vs_first_window"] = median(settled["signedIn"]) / window;
    // The same ratio round by round: the lowest, the median, the highest, and in how many rounds
    // it stayed within 2 (the goal: at the median and in most rounds).
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(settled["signedIn"].size(), first["window"].size()); ++i)
            if (first["window"][i] > 0)
                ratios.push_back(settled["signedIn"][i] / first["window"][i]);
        std::sort(ratios.begin(), ratios.end());
        if (!ratios.empty()) {
            state.counters["signedIn_vs_first_window_round_min"] = ratios.front();
            state.counters["signedIn_vs_first_window_round_median"] = median(ratios);
            state.counters["signedIn_vs_first_window_round_max"] = ratios.back();
            state.counters["signedIn_vs_first_window_rounds_within_2"] =
                double(std::count_if(ratios.begin(), ratios.end(), [](double r) { return r <= 2.0; }));
            state.counters["rounds"] = double(ratios.size());
        }
    }
    if (floor > 0)
        state.counters["signedIn_vs_floor"] = median(settled["signedIn"]) / floor;
    state.counters["signedIn_frames_between"] = median(between["signedIn"]);
    state.counters["signedIn_real_keyring"] = realKeyring.value_or(false) ? 1 : 0;
    // The requests of a signed-in start, and in how many waves they went at a 120 ms round trip.
    state.counters["signedIn_requests"] = median(requests["signedIn"]);
    state.counters["signedIn120ms_waves"] = median(waves["signedIn120ms"]);
    // What the signed-in starts wrote to the keyring: each case's first, then the median of the rest.
    for (const auto& [name, starts] : written) {
        const auto item = [](const startbench::KeyringWrites::Counts& counts, const char* account) {
            const auto found = counts.created.find(account);
            return found == counts.created.end() ? 0 : found->second;
        };
        state.counters[name + "_first_keyring_writes"] = starts.front().all();
        std::vector<double> all, session, access;
        for (size_t i = 1; i < starts.size(); ++i) {
            all.push_back(starts[i].all());
            session.push_back(item(starts[i], "mobile-session"));
            access.push_back(item(starts[i], "local-video-access"));
        }
        if (!all.empty()) {
            state.counters[name + "_keyring_writes"] = median(all);
            state.counters[name + "_keyring_writes_max"] = *std::max_element(all.begin(), all.end());
            state.counters[name + "_session_writes"] = median(session);
            state.counters[name + "_access_writes"] = median(access);
        }
    }
    if (keyringWrites && !keyringWrites->ok())
        std::fprintf(stderr, "keyring writes: the session bus refused a monitor; not counted\n");
    state.counters["blank_first_frames"] = blank;
    state.counters["app_starts"] = appStarts;
    if (failed > 0) {
        g_failed = true;
        state.SkipWithError((std::to_string(failed) + " starts showed nothing or did not paint").c_str());
    }
}
BENCHMARK(BM_PixelStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &home();
    return g_failed ? 1 : 0;
}
