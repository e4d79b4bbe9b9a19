#pragma once
// The menu-bar menu "Scout" and the scouting keys. Every scouting key is an item
// of the menu; one key monitor handles each key press once: it finds the focused
// scouting screen's controls at key time, decides against the state of that
// moment, and performs. The items run the same controls when chosen.
#include "scouting/ui/ScoutingControls.h"

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenu;

class ScoutingCommands : public QObject {
    Q_OBJECT
public:
    explicit ScoutingCommands(QWidget* menuParent = nullptr);
    ~ScoutingCommands() override;

    QMenu* menu() const { return m_menu; }
    // Titles and enabled states from the focused controls (done whenever the menu opens).
    void refresh();

    // Every item in menu order, submenu items in place; the shortcut's id is each item's data.
    QList<QAction*> items() const;
    QAction* item(const QString& shortcutID) const;
    QMenu* skillMenu() const { return m_skills; }
    QMenu* qualityMenu() const { return m_qualities; }
    QMenu* digitMenu() const { return m_digits; }

    // The scouting shortcut a key press stands for, or none (the check section's keys only
    // when `withCheck`).
    static std::optional<ScoutingShortcut> shortcutFor(const QKeyEvent& event, bool withCheck);
    // The shortcuts of the menu, in order.
    static const QList<ScoutingShortcut>& entryShortcuts();
    static const QList<ScoutingShortcut>& checkShortcuts();

    // Decides one key press against the focused controls; true when it was consumed.
    static bool handleKey(QObject* receiver, QKeyEvent* event);
    // Whether `key` sent to `target` is the scouting screen's (`screen`) to take.
    static bool ownsKey(const QWidget* target, const QWidget* screen, int key);
    // Whether `event` (Escape on one of the screen's tools) gives the keyboard back to the screen.
    static bool returnsToScreen(const QKeyEvent& event, const QWidget* target, const QWidget* screen);
    // Whether `event` (Return or Enter on a tool of the screen that has the keyboard) presses it.
    static bool pressesFocusedTool(const QKeyEvent& event, const QWidget* target, const QWidget* screen);
    // True while the focused widget takes typed text.
    static bool isEditingText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(QMenu* into, const ScoutingShortcut& shortcut, const QString& title);

    QMenu* m_menu;
    QAction* m_screenSeparator = nullptr;
    QList<QPointer<QAction>> m_screenActions;
    QMenu* m_skills = nullptr;
    QMenu* m_qualities = nullptr;
    QMenu* m_digits = nullptr;
    QAction* m_checkSeparator = nullptr;
    QList<QAction*> m_items;
    QList<QAction*> m_checkItems;
};
