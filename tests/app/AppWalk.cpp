// A scripted walk through the application's real windows on an X server, for people checking
// the screens as a user meets them: the development backend runs in process, and a script of
// plain commands (one a line) signs in, switches the appearance, opens sections, clicks
// controls by identifier, types keys and saves pictures of the whole screen.
//   xvfb-run -a -s "-screen 0 1600x1000x24" app_walk <script> <picture folder>
// Commands: signin <email> · appearance light|dark · textsize large|accessibility5 · section <raw value> · click <objectName> ·
// dclick <table objectName> <row> · keys <text> (\r Return, \t Tab, \e Escape) ·
// key <Tab|Backtab|Return|Escape|Up|Down|Left|Right|Space> · wait <ms> · shot <name> ·
// shotw <objectName> <name> (one widget, twice its size) ·
// tree (prints the visible widgets with identifiers) · focus (prints the focused widget).
#include "DevBackend.h"

#include "api/InMemoryTokenStorage.h"
#include "app/ui/BrindlecotApp.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/ShellTasks.h"
#include "design/BCEnvironment.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"
#include "support/OwnHome.h"
#include "video/LocalVideoAccess.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
// Runs both halves of a sign-in in order: the code is requested for the address first, then verify
// is handed to authenticate as the operation to run. The strings are taken by value because a
// coroutine goes on after its caller has returned, and the operation is a named local so that it
// lives in the coroutine's frame until the last await is over.
QCoro::Task<void> signIn(AppStore* store, QString email, QString code) {
    co_await store->api().supabaseAuth().requestCode(email);
    std::function<QCoro::Task<void>()> operation = [store, email, code]() { return store->verify(email, code); };
    co_await store->authenticate(operation);
}

// Looks a widget up by object name among the visible windows and their descendants at any depth.
// Hidden widgets of the same name are passed over, so a name used on several pages finds the one
// on screen; with several shown, the first one met wins. Returns null when none is shown.
QWidget* findShown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        for (QWidget* w : top->findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// A hidden widget ends the walk down its branch. A widget without a name, or with one of the
// toolkit's qt_ names, prints nothing itself but its children are still visited, and it still
// counts as a level of indent.
void printTree(QWidget* w, int depth) {
    if (!w->isVisible())
        return;
    // The size comes first and then the place on the screen: 120x40+300+200 is 120 wide and 40
    // high, with its top left corner at 300,200.
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        std::printf("%*s%s [%s] %dx%d+%d+%d\n", depth * 2, "", qPrintable(w->objectName()), w->metaObject()->className(),
                    w->width(), w->height(), w->mapToGlobal(QPoint()).x(), w->mapToGlobal(QPoint()).y());
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child))
            printTree(cw, depth + 1);
}

// Chooses who receives a simulated key. QTest hands the key straight to the widget it is given, so
// the order a real keyboard follows has to be kept here: an open popup comes before the focused
// widget, and that before the active window.
QWidget* target(QWidget* fallback) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* w = QApplication::focusWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    // Without a window manager nothing activates the main window again after a sheet closes.
    std::printf("  (no active window: the main window is activated)\n");
    fallback->activateWindow();
    QApplication::setActiveWindow(fallback);
    // Activation can give the window its focused widget back, so the focus is asked for again
    // before falling back to the window itself.
    return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
}
} // namespace

int main(int argc, char** argv) {
    testsupport::useOwnHomeUnlessTheRunGaveOne(QStringLiteral("app_walk"));
    QApplication application(argc, argv);
    // The count is checked after QApplication is built because its constructor takes the toolkit's
    // own options, such as -platform xcb, out of argc and argv. What remains is the script and the
    // folder.
    if (argc < 3) {
        std::fprintf(stderr, "usage: app_walk <script> <picture folder>\n");
        return 2;
    }
    QFile scriptFile(QString::fromLocal8Bit(argv[1]));
    if (!scriptFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QStringList script = QString::fromUtf8(scriptFile.readAll()).split(QLatin1Char('\n'));
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    BCEnvironment::instance().install(application);

    devbackend::DevBackend::Options options;
    // The code is fixed so that the signin command can answer with it without reading any message;
    // the two literals must stay the same.
    options.makeCode = [] { return QStringLiteral("135790"); };
    devbackend::DevBackend backend(options);
    // Declared before the app, as the backend is, so both outlive it: locals are destroyed in
    // reverse order, and the folder with scene.ini is deleted after the app is gone.
    QTemporaryDir data;
    BrindlecotApp::Overrides overrides;
    overrides.tokenStorage = std::make_shared<InMemoryTokenStorage>();
    overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
    overrides.appSupport = data.path();
    overrides.sceneStorage = std::make_shared<QSettings>(data.path() + QStringLiteral("/scene.ini"), QSettings::IniFormat);
    BrindlecotApp app(BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", backend.origin().toString()}}),
                      std::move(overrides));
    app.show();

    // The position is shared, not copied, because each timer below gets its own copy of the step
    // function and all copies must move through the same script.
    auto line = std::make_shared<int>(0);
    // The function runs one command and then schedules itself, so it holds a pointer to itself. It
    // also refers to locals of main, which stay valid while main is inside exec.
    auto step = std::make_shared<std::function<void()>>();
    *step = [&, line, step] {
        // A comment needs its # in the very first column; a line with spaces before the # is run
        // as a command.
        while (*line < script.size() && (script.at(*line).trimmed().isEmpty() || script.at(*line).startsWith('#')))
            ++*line;
        if (*line >= script.size()) {
            application.exit(0);
            return;
        }
        // The position moves on before the command runs, so whichever step comes next starts at
        // the following line. Trimming also drops a carriage return at the line's end and trailing
        // spaces, so a last space has to be typed with "key Space".
        const QString command = script.at((*line)++).trimmed();
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString rest = command.section(QLatin1Char(' '), 1);
        std::printf("> %s\n", qPrintable(command));
        std::fflush(stdout);
        int pause = 150;
        AppStore* store = app.store();
        if (verb == QLatin1String("signin")) {
            shellTasks().start([store, rest](CancellationToken) -> QCoro::Task<void> {
                co_await signIn(store, rest, QStringLiteral("135790"));
            });
            // Wait until ready and the events have loaded.
            auto* poll = new QTimer(&application);
            QObject::connect(poll, &QTimer::timeout, &application, [&, poll, step] {
                AppStore* s = app.store();
                if (s->phase() != AppStore::Phase::ready || s->eventsLoading())
                    return;
                // The timer is still emitting its signal here, so its deletion is left to the
                // event loop.
                poll->deleteLater();
                QTimer::singleShot(600, &application, *step);
            });
            poll->start(50);
            return;
        } else if (verb == QLatin1String("appearance")) {
            BCEnvironment::instance().setPreferredAppearance(rest);
        } else if (verb == QLatin1String("textsize")) {
            // Any other size changes nothing and prints no message.
            if (rest == QLatin1String("large") || rest == QLatin1String("accessibility5"))
                BCEnvironment::instance().setTypeSize(rest == QLatin1String("large") ? BC::DynamicTypeSize::large
                                                                                     : BC::DynamicTypeSize::accessibility5);
            pause = 800;
        } else if (verb == QLatin1String("section")) {
            if (DesktopRootView* main = app.rootView()->macRootView())
                main->select(DesktopSections::fromRawValue(rest));
            pause = 800;
        } else if (verb == QLatin1String("click") || verb == QLatin1String("dclick")) {
            const QString name = rest.section(QLatin1Char(' '), 0, 0);
            QWidget* w = findShown(name);
            if (!w) {
                std::printf("  no shown widget %s\n", qPrintable(name));
            } else if (verb == QLatin1String("dclick")) {
                auto* view = qobject_cast<QAbstractItemView*>(w);
                // Rows count from 0, so "dclick someTable 2" means the third row. A missing or
                // unreadable number becomes 0, the first row.
                const int row = rest.section(QLatin1Char(' '), 1, 1).toInt();
                if (view) {
                    const QRect r = view->visualRect(view->model()->index(row, 1));
                    // Item views take mouse events on their viewport, and visualRect is in its
                    // coordinates. The cell used is in column 1, the second one. A plain click
                    // goes before the double click, as with a real mouse.
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
                }
            } else {
                // A click may open a menu that runs its own loop: the walk goes on inside it.
                QPointer<QWidget> clicked = w;
                // The click waits for the event loop, so this step returns and has its successor
                // scheduled first. Called directly, a menu's own loop would hold up the walk until
                // the menu closed. The widget may be deleted in the meantime, hence the guarded
                // pointer.
                QTimer::singleShot(0, &application, [clicked] {
                    if (clicked)
                        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
                });
            }
            pause = 600;
        } else if (verb == QLatin1String("keys")) {
            QString text = rest;
            // The script holds a backslash and a letter, which become one control character each:
            // "keys ab\tc\r" types a, b, Tab, c, Return.
            text.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\t"), QLatin1String("\t"));
            text.replace(QLatin1String("\\e"), QString(QChar(27)));
            // The receiver is looked up anew for each character, since the key before may have
            // moved the focus or opened or closed a popup.
            for (QChar c : text) {
                if (c == QLatin1Char('\r'))
                    QTest::keyClick(target(app.mainWindow()), Qt::Key_Return);
                else if (c == QLatin1Char('\t'))
                    QTest::keyClick(target(app.mainWindow()), Qt::Key_Tab);
                else if (c.unicode() == 27)
                    QTest::keyClick(target(app.mainWindow()), Qt::Key_Escape);
                else
                    QTest::keyClicks(target(app.mainWindow()), QString(c));
                // Lets queued events run before the next key picks its receiver.
                QCoreApplication::processEvents();
            }
        } else if (verb == QLatin1String("key")) {
            static const QMap<QString, Qt::Key> keys{{"Tab", Qt::Key_Tab},       {"Backtab", Qt::Key_Backtab},
                                                     {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
                                                     {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                     {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                                     {"Space", Qt::Key_Space}};
            QTest::keyClick(target(app.mainWindow()), keys.value(rest, Qt::Key_unknown));
        } else if (verb == QLatin1String("wait")) {
            // Replaces the default pause instead of adding to it; text that is not a number gives
            // 0.
            pause = rest.toInt();
        } else if (verb == QLatin1String("shot")) {
            // Window 0 stands for the whole screen, so popups and overlapping windows are in the
            // picture.
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
            const QString path = QDir(folder).filePath(rest + QStringLiteral(".png"));
            std::printf("  %s %s\n", shot.save(path) ? "saved" : "FAILED", qPrintable(path));
        } else if (verb == QLatin1String("shotw")) {
            // A picture of one widget, twice its size: for looking closely.
            QWidget* w = findShown(rest.section(QLatin1Char(' '), 0, 0));
            const QString path = QDir(folder).filePath(rest.section(QLatin1Char(' '), 1, 1) + QStringLiteral(".png"));
            if (w) {
                // The widget is rendered by itself, so windows lying over it do not show. Doubling
                // without smoothing turns each pixel into a 2x2 block: 120x40 becomes 240x80 with
                // its edges kept sharp.
                const QImage image = w->grab().toImage();
                image.scaled(image.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation).save(path);
                std::printf("  saved %s\n", qPrintable(path));
            }
        } else if (verb == QLatin1String("tree")) {
            for (QWidget* top : QApplication::topLevelWidgets())
                printTree(top, 0);
        } else if (verb == QLatin1String("focus")) {
            QWidget* f = QApplication::focusWidget();
            std::printf("  focus: %s [%s]\n", f ? qPrintable(f->objectName()) : "-", f ? f->metaObject()->className() : "");
        } else {
            std::printf("  unknown command\n");
        }
        std::fflush(stdout);
        // Going through a timer returns to the event loop between commands, which lets the windows
        // repaint and handle their events before the next line runs.
        QTimer::singleShot(pause, &application, *step);
    };
    QTimer::singleShot(1000, &application, *step);
    // Bounds the whole walk, waits included, at ten minutes. Exit code 1 tells this apart from a
    // finished script, which gives 0, and from unusable arguments, which give 2.
    QTimer::singleShot(10 * 60 * 1000, &application, [&] { application.exit(1); });
    return QApplication::exec();
}
