#pragma once
// What a coach does on the scouting screen of the application's window, as steps a journey
// test takes: open a match's new scout, fill the lineup, type touches, read the touch log.
// Every step presses the real control and waits for what the screen then shows.
#include "app/ui/AppStack.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCButton.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/ui/ScoutInputPanel.h"
#include "scouting/ui/ScoutingScreen.h"
#include "support/ui/ViewFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace scoutjourney {

constexpr auto kStepWait = std::chrono::seconds(20);

// The shown widget of that name in any window, or none.
template <class T = QWidget> T* shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            if (auto* found = qobject_cast<T*>(top))
                return found;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// The first shown widget of that type in any window, or none.
template <class T> T* shownOf() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// Waits until the widget shows, then clicks its middle.
inline bool clickShown(const QString& name, std::chrono::milliseconds wait = kStepWait) {
    if (!testsupport::ui::waitFor([&] { return shown(name) != nullptr; }, wait)) {
        ADD_FAILURE() << "nothing named " << name.toStdString() << " shows";
        return false;
    }
    QWidget* w = shown(name);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
}

// Keys go where the window sends them: the focused widget, else the active window. Without a
// window manager nothing activates the main window again after a sheet closes.
inline QWidget* keyTarget(QWidget* window) {
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    if (!QApplication::activeWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    return QApplication::focusWidget() ? QApplication::focusWidget() : window;
}

inline void typeKeys(QWidget* window, const QString& keys) {
    for (QChar c : keys) {
        QWidget* target = keyTarget(window);
        if (c == u'\r')
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClicks(target, QString(c));
    }
}

// Opens a button's pop-up menu and picks the item of that text, as a click on each does. The
// menu runs its own loop: the pick is made from inside it.
// With `last`, the last of several items of that text.
// `titled`: the entry is the text followed by " · " and more (a match and its day).
inline bool pickFromMenu(QAbstractButton* button, const QString& text, bool last = false, bool titled = false) {
    bool picked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if ((titled ? action->text().startsWith(text + QStringLiteral(" · ")) : action->text() == text) &&
                action->isEnabled() && (!chosen || last))
                chosen = action;
        if (chosen) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            picked = true;
            return;
        }
        QStringList offered;
        for (QAction* action : menu->actions())
            offered << action->text();
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << offered.join(" | ").toStdString();
        menu->close();
    });
    poll.start(20);
    QPointer<QAbstractButton> pressed(button);
    QTimer::singleShot(0, button, [pressed] {
        if (pressed)
            QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
    });
    testsupport::ui::waitFor([&] { return !poll.isActive() && !QApplication::activePopupWidget(); },
                             kStepWait);
    return picked;
}

// The scouting screen, once it shows.
inline ScoutingScreen* scoutingScreen() {
    testsupport::ui::waitFor(
        [&] { return shown<ScoutingScreen>(QStringLiteral("scoutingWorkspace")) != nullptr; }, kStepWait);
    return shown<ScoutingScreen>(QStringLiteral("scoutingWorkspace"));
}

// Scouting → the match → "Scout this match" → create: the new scout's screen.
inline ScoutingScreen* openNewScout(const QString& matchID) {
    if (!clickShown(QStringLiteral("macSidebar-scouting")))
        return nullptr;
    if (!clickShown(QStringLiteral("macScoutingMatch-") + matchID))
        return nullptr;
    if (!clickShown(QStringLiteral("scoutNew")))
        return nullptr;
    // The sheet lists who can play once the roster is in.
    if (!testsupport::ui::waitFor([] { return shown(QStringLiteral("scoutCandidateNumber")) != nullptr; },
                                  kStepWait) ||
        !clickShown(QStringLiteral("scoutCreate")))
        return nullptr;
    return scoutingScreen();
}

// The set's lineup sheet: each position takes the first player still free, by keyboard.
inline bool startSet(ScoutingScreen* screen) {
    using testsupport::ui::waitFor;
    // A new scout opens its lineup at once; after a set, the prompt below the log does.
    const auto sheetOrPrompt = [] {
        return shown(QStringLiteral("scoutSetupSheet")) || shown(QStringLiteral("scoutNextSet"));
    };
    if (!waitFor(sheetOrPrompt, kStepWait))
        return false;
    if (!shown(QStringLiteral("scoutSetupSheet")) && !clickShown(QStringLiteral("scoutNextSet")))
        return false;
    if (!waitFor([&] { return shown(QStringLiteral("scoutSetupSheet")) != nullptr; }, kStepWait))
        return false;
    QWidget* sheet = shown(QStringLiteral("scoutSetupSheet"));
    for (int position = 1; position <= 6; ++position) {
        auto* picker =
            testsupport::ui::find<QComboBox>(sheet, QStringLiteral("scoutLineup-home-%1").arg(position));
        if (picker->currentIndex() > 0)
            continue;
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picker, Qt::Key_Down);
    }
    auto* start = testsupport::ui::find<QAbstractButton>(sheet, QStringLiteral("scoutStartSet"));
    if (!waitFor([&] { return start->isEnabled(); }, kStepWait))
        return false;
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    return waitFor(
        [&] { return !shown(QStringLiteral("scoutSetupSheet")) && screen->controls().has_value(); },
        kStepWait);
}

inline QListView* touchList(ScoutingScreen* screen) {
    return testsupport::ui::find<QListView>(screen, QStringLiteral("scoutTouchLogList"));
}

// What the touch log lists, newest first: each touch row as read out, or its code.
inline QStringList touchCodes(ScoutingScreen* screen, int role = Qt::DisplayRole) {
    QStringList codes;
    QAbstractItemModel* model = touchList(screen)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ScoutTouchLogModel::KindRole).toInt() == int(ScoutTouchLogModel::Kind::touch))
            codes << index.data(role).toString();
    }
    return codes;
}

// The set's end, from the screen's "More" menu: "Fix score or rotation…", "<team> won the set".
inline bool endSet(ScoutingScreen* screen, const QString& winner) {
    auto* more = testsupport::ui::find<BCButton>(screen, QStringLiteral("scoutMore"));
    if (!pickFromMenu(more, QStringLiteral("Fix score or rotation\u2026")))
        return false;
    if (!testsupport::ui::waitFor([] { return shown(QStringLiteral("scoutCorrectionSheet")) != nullptr; },
                                  kStepWait))
        return false;
    QWidget* sheet = shown(QStringLiteral("scoutCorrectionSheet"));
    for (QAbstractButton* button : sheet->findChildren<QAbstractButton*>())
        if (button->text() == winner + QStringLiteral(" won the set")) {
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            return testsupport::ui::waitFor([] { return !shown(QStringLiteral("scoutCorrectionSheet")); },
                                            kStepWait);
        }
    ADD_FAILURE() << "no button for " << winner.toStdString() << " winning the set";
    return false;
}

inline QList<QUuid> touchIDs(ScoutingScreen* screen) {
    QList<QUuid> ids;
    QAbstractItemModel* model = touchList(screen)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ScoutTouchLogModel::KindRole).toInt() == int(ScoutTouchLogModel::Kind::touch))
            ids << index.data(ScoutTouchLogModel::EntryIDRole).toUuid();
    }
    return ids;
}

// What the screen shows as failed (a touch not saved, a refused key), or nothing.
inline QString failureText(ScoutingScreen* screen) {
    auto* label = testsupport::ui::find<QLabel>(screen, QStringLiteral("scoutFailure"));
    return label->isVisibleTo(screen) ? label->text() : QString();
}

// The score line as the screen reads it out.
inline QString scoreLine(ScoutingScreen* screen) {
    return testsupport::ui::find<QWidget>(screen, QStringLiteral("scoutScore"))->accessibleName();
}

} // namespace scoutjourney
