#pragma once
// The offscreen view fixture: bundled fonts, a fixed appearance (light), text size `large`,
// reduce motion on, and helpers to find widgets by identifier (objectName) or accessible
// name, to flush queued renders and to wait with a bound.
#include "design/BCEnvironment.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace testsupport::ui {

// Puts the environment in its test state; every view test calls it in SetUp.
void resetEnvironment();

// Flushes posted events (queued renders, deferred layouts) until nothing is left to do.
void settle();

// Spins the event loop until `done()` holds, at most `timeout`; returns done().
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Handles events as they come for `span` (not scaled), as waitFor does while it waits: a pace
// between looks that leaves no reply or queued render lying for the whole of a fixed pause.
void handleEventsFor(std::chrono::milliseconds span);

// A left-button drag on `widget` from `from` to `to` (its coordinates when the drag
// starts) in `steps` moves, all sent to `widget` as a grab would. The points stay fixed
// on the screen, so the widget may move under the pointer.
void dragOnScreen(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  int steps = 4);

// A left-button press on `widget`'s middle let go off it, so a button is pressed and not
// clicked (what a press alone does, such as taking the keyboard, stays). A menu the press
// opens in a loop of its own is closed, so the call returns.
void pressWithoutClick(QWidget* widget);
// A wheel notch (120 a notch down is -120) over the middle of `widget` as the window system
// delivers it: spontaneous, so that the application's filters and hand-on treat it as a person's.
void wheelAsAPerson(QWidget* widget, int notch);

// objectNames of every widget under `root` (root included), for failure messages.
QStringList identifiers(const QWidget* root);

// Every widget under `root` (root included) whose objectName starts with `prefix`.
QList<QWidget*> findAll(const QWidget* root, const QString& prefix);

QList<QWidget*> findAllExact(const QWidget* root, const QString& id);

// The one widget of type T named `id`; fails the test (and throws) unless exactly one exists.
template <typename T = QWidget>
T* find(const QWidget* root, const QString& id) {
    const QList<QWidget*> hits = findAllExact(root, id);
    QList<T*> typed;
    for (QWidget* w : hits)
        if (auto* t = qobject_cast<T*>(w))
            typed.append(t);
    if (typed.size() != 1) {
        const QString message = QStringLiteral("expected one widget \"%1\" of the wanted type, found %2; names: %3")
                                    .arg(id)
                                    .arg(typed.size())
                                    .arg(identifiers(root).join(QStringLiteral(", ")));
        ADD_FAILURE() << message.toStdString();
        throw std::runtime_error(message.toStdString());
    }
    return typed.first();
}

// The one widget under `root` whose accessible name is `name` (fails unless exactly one).
QWidget* byAccessibleName(const QWidget* root, const QString& name);

// Base of view tests: resets the environment, puts back the default locale a test
// changed, and fails on symbol names the icon table lacks.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    QLocale m_locale;
};

// A view test whose default locale is US English, for texts with dates and numbers.
class EnglishViewTest : public ViewTest {
protected:
    void SetUp() override;
};

} // namespace testsupport::ui
