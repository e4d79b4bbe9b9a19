/*
 * Drives widgets with made-up input, waits for what that sets off, finds widgets by name and
 * resets shared state around tests. Waiting goes two ways: settle() runs a fixed number of event
 * passes, while waitFor() and handleEventsFor() share one loop bound by a deadline. The finders
 * all filter one list, made of the root and its descendants. The fixtures deal with state that
 * belongs to the whole process, such as the default locale, so the order of their steps matters.
 */
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>

#include "design/BCAnnouncer.h"
#include "support/Await.h"
#include "design/BCIcon.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QAbstractEventDispatcher>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace testsupport::ui {

void dragOnScreen(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers, int steps) {
    const QPointF globalFrom = widget->mapToGlobal(from);
    const QPointF globalTo = widget->mapToGlobal(to);
    QTest::mousePress(widget, Qt::LeftButton, modifiers, from.toPoint());
    for (int step = 1; step <= steps; ++step) {
        // Steps divide the way evenly, and the last one lands on the target before the release:
        // from x 100 to 180 in 4 steps gives 120, 140, 160, 180. The local point is mapped anew
        // for each event, because the widget may have moved in answer to the one before.
        const QPointF global = globalFrom + (globalTo - globalFrom) * (double(step) / steps);
        QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(widget, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, widget->mapFromGlobal(globalTo), globalTo, Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &release);
}

void pressWithoutClick(QWidget* widget) {
    // mousePress() does not return while a menu runs its own loop, so the closing has to come from
    // a timer that ticks inside that loop. It repeats, so a popup that appears later, up to the
    // end of settle(), is closed too.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(10);
    QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(-20, -20));
    settle();
}

void resetEnvironment() {
    auto& env = BCEnvironment::instance();
    // Without a QApplication the cast gives null and only the install is skipped; the settings
    // below still apply.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        env.install(*app);
    env.setPreferredAppearance(QStringLiteral("light"));
    env.setTypeSize(BC::DynamicTypeSize::large);
    env.setReduceMotion(true);
}

void settle() {
    // Work queued during one round can be handled in a later one. No condition is checked, so use
    // waitFor() for a result that needs time to arrive.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

namespace {
// Passes of events until `done()` holds or `deadline` passes; returns done().
bool passUntil(const std::function<bool()>& done, const QDeadlineTimer& deadline) {
    constexpr std::chrono::microseconds shortest(1000), longest(10000);
    std::chrono::microseconds pause = shortest;
    // The body comes before the deadline check, so even a span of zero gets one full pass.
    do {
        QCoreApplication::sendPostedEvents();
        // The dispatcher is asked directly because its processEvents() tells whether anything was
        // handled, which sets the next pause.
        const bool handled = QThread::currentThread()->eventDispatcher()->processEvents(QEventLoop::AllEvents);
        // Deferred deletions are not delivered by a plain pass at the same loop level, so they are
        // sent by type, before done() looks at the widgets that are left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
        // Idle passes in a row from the start sleep 2, 4, 8, 10 and 10 ms; a pass that handled
        // something brings the pause back to 1 ms. The sleep is also cut to the time remaining.
        pause = handled ? shortest : std::min(pause * 2, longest);
        const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline.remainingTimeAsDuration());
        if (remaining > std::chrono::microseconds::zero())
            QThread::usleep((unsigned long)std::min(pause, remaining).count());
    } while (!deadline.hasExpired());
    return done();
}
} // namespace

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // As QTest::qWaitFor (a pass of events, the deferred deletions, the condition, a
    // pause), but the pause starts at 1 ms after a pass that handled something and doubles
    // up to qWaitFor's 10 ms while passes find nothing: a condition some round trips away
    // (a reply, then a queued render) is met without 10 ms idle before each pass, and a
    // long wait checks as seldom as before. The pause is a sleep, as qWaitFor's, not a wait
    // blocked in the event dispatcher: blocked there, videos played under an X server stalled.
    if (done())
        return true;
    return passUntil(done, QDeadlineTimer(scaledWait(timeout), Qt::PreciseTimer));
}

void handleEventsFor(std::chrono::milliseconds span) {
    // A condition that never holds keeps the loop going for the whole span.
    passUntil([] { return false; }, QDeadlineTimer(span, Qt::PreciseTimer));
}

namespace {
QList<QWidget*> everyWidget(const QWidget* root) {
    QList<QWidget*> all;
    if (!root)
        return all;
    // The root comes first, then its descendants at any depth. A null root gives an empty list, so
    // a lookup under it finds nothing instead of crashing.
    all.append(const_cast<QWidget*>(root));
    all.append(root->findChildren<QWidget*>());
    return all;
}
} // namespace

QStringList identifiers(const QWidget* root) {
    QStringList names;
    for (QWidget* w : everyWidget(root))
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.append(w->objectName());
    // A name borne by several widgets is listed once; findAllExact() shows how many bear it.
    names.removeDuplicates();
    names.sort();
    return names;
}

QList<QWidget*> findAll(const QWidget* root, const QString& prefix) {
    QList<QWidget*> hits;
    for (QWidget* w : everyWidget(root))
        if (w->objectName().startsWith(prefix))
            hits.append(w);
    return hits;
}

QList<QWidget*> findAllExact(const QWidget* root, const QString& id) {
    QList<QWidget*> hits;
    for (QWidget* w : everyWidget(root))
        if (w->objectName() == id)
            hits.append(w);
    return hits;
}

QWidget* byAccessibleName(const QWidget* root, const QString& name) {
    QList<QWidget*> hits;
    QStringList names;
    for (QWidget* w : everyWidget(root)) {
        QString accessible = w->accessibleName();
        // A name set on the widget wins; only without one is the accessibility interface asked,
        // which can supply a name such as a button's text.
        if (accessible.isEmpty())
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
                accessible = iface->text(QAccessible::Name);
        if (!accessible.isEmpty())
            names.append(accessible);
        if (accessible == name)
            hits.append(w);
    }
    if (hits.size() != 1) {
        const QString message = QStringLiteral("expected one widget with accessible name \"%1\", found %2; names: %3")
                                    .arg(name)
                                    .arg(hits.size())
                                    .arg(names.join(QStringLiteral(", ")));
        ADD_FAILURE() << message.toStdString();
        // The recorded failure alone would let the test run on, and there is no single widget to
        // return, so the throw ends the caller.
        throw std::runtime_error(message.toStdString());
    }
    return hits.first();
}

void ViewTest::SetUp() {
    m_locale = QLocale();
    resetEnvironment();
    BCIcon::clearUnknownNames();
    BCAnnouncer::instance().clear();
}

void ViewTest::TearDown() {
    EXPECT_TRUE(BCIcon::unknownNames().isEmpty())
        << "symbols missing from the icon table: " << BCIcon::unknownNames().join(QStringLiteral(", ")).toStdString();
    // Queued work runs before the locale goes back, so late renders still see the one the test
    // used.
    settle();
    QLocale::setDefault(m_locale);
}

void EnglishViewTest::SetUp() {
    // The base must run first, as it saves the default locale: the other way round, US English
    // would be saved and then left behind for later tests.
    ViewTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace testsupport::ui

namespace testsupport::ui {
void wheelAsAPerson(QWidget* widget, int notch) {
    const QPointF local = QRectF(widget->rect()).center();
    // The turn is given as an angle, with no pixel distance, as from a notched wheel.
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() would mark it as sent by the program, which Qt never hands on.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
    QCoreApplication::processEvents();
}
} // namespace testsupport::ui
