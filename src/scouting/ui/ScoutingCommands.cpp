/*
 * Turns key presses and menu choices into scouting actions on the screen that
 * ScoutingControlsRegistry reports as focused. The same shortcut tables feed both paths: the
 * constructor makes menu items from them, and an event filter on the application matches keys
 * against them. A key comes to eventFilter first as a shortcut override, accepted to keep it from
 * other shortcuts, then as a press, which handleKey checks for ownership, match and enabled state
 * before performing it. The focused controls are looked up anew each time and not stored. refresh
 * brings titles and enabled states up to date before a menu opens.
 */
#include "scouting/ui/ScoutingCommands.h"
#include "base/Counted.h"
#include "design/BCSubmenus.h"

#include "scouting/rally/RallyViewSupport.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/ui/ScoutingVideo.h"
#include "scouting/voice/VoiceInput.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using SKey = ScoutingShortcut::Key;
using SAction = ScoutingShortcut::Action;

ScoutingShortcut commandsShortcut(SKey key, bool shift, bool command, SAction action) {
    return ScoutingShortcut{key, shift, command, action};
}

// Keeps one monitor for the application however many menus exist.
int& commandsMonitorUsers() {
    static int users = 0;
    return users;
}

} // namespace

const QList<ScoutingShortcut>& ScoutingCommands::entryShortcuts() {
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid. The order is a contract with the constructor, which takes entries 0 to 4 for its
    // first items and then skips skills, qualities and digits by their sizes. An entry added or
    // moved here without the same change there gives items a neighbour's title.
    static const QList<ScoutingShortcut> table = [] {
        QList<ScoutingShortcut> t = ScoutingShortcut::video();
        t += ScoutingShortcut::skills();
        t += ScoutingShortcut::qualities();
        t += ScoutingShortcut::digits();
        t.append(commandsShortcut(SKey::of(QLatin1Char('x')), false, false, SAction::of(SAction::switchTeam)));
        t.append(commandsShortcut({SKey::return_, {}}, false, false, SAction::of(ScoutingInput::confirm())));
        t.append(commandsShortcut({SKey::delete_, {}}, false, false, SAction::of(ScoutingInput::undo())));
        t.append(commandsShortcut(SKey::of(QLatin1Char('v')), false, false, SAction::of(SAction::toggleVoice)));
        t.append(commandsShortcut(SKey::of(QLatin1Char('.')), false, false, SAction::of(SAction::closeRallyCall)));
        t.append(commandsShortcut(SKey::of(QLatin1Char('t')), false, false, SAction::of(SAction::toggleTheater)));
        t.append(ScoutingShortcut::touchLog());
        return t;
    }();
    return table;
}

const QList<ScoutingShortcut>& ScoutingCommands::checkShortcuts() { return ScoutingShortcut::rallyCheck(); }

ScoutingCommands::ScoutingCommands(QWidget* menuParent) : QObject(menuParent), m_menu(new QMenu(QStringLiteral("Scout"), menuParent)) {
    m_menu->setObjectName(QStringLiteral("scoutMenu"));
    const auto& entry = entryShortcuts();
    int i = 0;
    // The empty titles are filled in by refresh, since the wording depends on whether the video
    // plays and on the length of each skip.
    for (; i < 5; ++i)
        addItem(m_menu, entry[i], {});
    m_menu->addSeparator();
    m_skills = m_menu->addMenu(QStringLiteral("Skill"));
    // This title stays for good: refresh makes no text for a skill input and then leaves the
    // item's own. The shortcut has to carry a Skill input, as std::get throws on any other
    // alternative.
    for (const auto& s : ScoutingShortcut::skills())
        addItem(m_skills, s, scoutSkillName(std::get<ScoutingInput::Skill>(s.action.inputValue->value).value));
    m_qualities = m_menu->addMenu(QStringLiteral("Quality"));
    for (const auto& s : ScoutingShortcut::qualities())
        addItem(m_qualities, s, {});
    m_digits = m_menu->addMenu(QStringLiteral("Jersey Number"));
    for (const auto& s : ScoutingShortcut::digits())
        addItem(m_digits, s, s.key.ch);
    m_menu->addSeparator();
    // Index of the first entry after the three groups that have submenus. With, say, 6 skills, 6
    // qualities and 10 digits it is 5 + 22 = 27, and the seven items below take entries 27 to 33
    // in table order.
    i = 5 + int(ScoutingShortcut::skills().size() + ScoutingShortcut::qualities().size() +
                ScoutingShortcut::digits().size());
    addItem(m_menu, entry[i++], QStringLiteral("Other Team"));
    addItem(m_menu, entry[i++], {});
    addItem(m_menu, entry[i++], QStringLiteral("Undo"));
    m_menu->addSeparator();
    addItem(m_menu, entry[i++], {});
    addItem(m_menu, entry[i++], QStringLiteral("Close Rally Call"));
    m_menu->addSeparator();
    addItem(m_menu, entry[i++], {});
    addItem(m_menu, entry[i++], {});
    m_checkSeparator = m_menu->addSeparator();
    // Titles pair with checkShortcuts by position, so both lists must keep the same order, and
    // more than ten shortcuts would read past the end. The two null strings leave the wording to
    // refresh.
    const QStringList checkTitles{QStringLiteral("Previous Touch"),  QStringLiteral("Next Touch"),
                                  QStringLiteral("Play Touch Again"), QStringLiteral("Delete Touch"),
                                  QStringLiteral("Save and Add Touch After"), QStringLiteral("Previous Rally"),
                                  QStringLiteral("Next Rally to Check"), QStringLiteral("Keep Guessed Point"),
                                  QString(), QString()};
    const auto& check = checkShortcuts();
    for (int c = 0; c < check.size(); ++c) {
        // The separator before the sixth item joins m_checkItems so that it hides with the
        // section. It stays out of m_items, whose actions all carry a shortcut id.
        if (c == 5)
            m_checkItems.append(m_menu->addSeparator());
        m_checkItems.append(addItem(m_menu, check[c], checkTitles[c]));
    }
    // The focused screen's own commands close the menu, as they close its More menu.
    m_screenSeparator = m_menu->addSeparator();
    connect(m_menu, &QMenu::aboutToShow, this, &ScoutingCommands::refresh);
    for (QMenu* sub : {m_skills, m_qualities, m_digits})
        connect(sub, &QMenu::aboutToShow, this, &ScoutingCommands::refresh);
    // The count before the raise decides: at 0 this object becomes the application's event filter,
    // at 1 or more it only adds itself to the count.
    if (commandsMonitorUsers()++ == 0)
        qApp->installEventFilter(this);
    setProperty("bc.scoutingMonitor", commandsMonitorUsers() == 1);
    // Gives the items added without a title their text before any menu has opened.
    refresh();
}

ScoutingCommands::~ScoutingCommands() {
    if (property("bc.scoutingMonitor").toBool())
        qApp->removeEventFilter(this);
    --commandsMonitorUsers();
}

QAction* ScoutingCommands::addItem(QMenu* into, const ScoutingShortcut& shortcut, const QString& title) {
    QAction* action = into->addAction(title);
    // refresh and item() find an action by this id and not by its title, which changes with the
    // state.
    action->setData(shortcut.id());
    // Shown in the menu; the key itself is taken by the monitor (the action's own shortcut
    // answers only while its menu is open and focused).
    action->setShortcut(RallyViewSupport::keySequence(shortcut));
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    // The controls are looked up when the item is chosen, because another screen may have the
    // focus by then. The enabled state is asked again too, as it may have changed since the last
    // refresh; a choice that no longer applies does nothing.
    connect(action, &QAction::triggered, this, [shortcut] {
        if (const auto controls = ScoutingControlsRegistry::focused(); controls && controls->isEnabled(shortcut.action))
            controls->perform(shortcut);
    });
    m_items.append(action);
    return action;
}

QList<QAction*> ScoutingCommands::items() const {
    return m_items;
}

QAction* ScoutingCommands::item(const QString& shortcutID) const {
    for (QAction* a : m_items)
        if (a->data().toString() == shortcutID)
            return a;
    return nullptr;
}

// Runs whenever the menu or one of its three submenus is about to show. With no focused screen the
// shortcut items are all disabled and the texts fall back to neutral ones, such as Play, Turn
// Voice On or Our Team.
void ScoutingCommands::refresh() {
    const auto controls = ScoutingControlsRegistry::focused();
    // The screen's own commands at the menu's end: the very actions of its More menu, so that
    // their state (shown, enabled) is the screen's.
    for (QAction* shown : std::as_const(m_screenActions))
        if (shown)
            m_menu->removeAction(shown);
    // Emptying the list after the removal keeps a second refresh from showing an action twice and
    // drops those of a screen that has lost the focus. Adding or removing an action only lists it
    // in the menu; it is neither copied nor deleted, and choosing it does not pass through
    // addItem's handler.
    m_screenActions.clear();
    if (controls)
        for (QAction* action : controls->screenActions) {
            m_menu->addAction(action);
            m_screenActions.append(action);
        }
    m_screenSeparator->setVisible(!m_screenActions.isEmpty());
    ScoutingWorkspace* ws = controls ? controls->workspace : nullptr;
    // An empty result means that the action keeps its present text, as for skills, digits, Undo
    // and Other Team.
    const auto titleFor = [&](const ScoutingShortcut& s) -> QString {
        switch (s.action.kind) {
        case SAction::video:
            if (std::holds_alternative<ScoutingVideoCommand::TogglePlayback>(s.action.videoValue->value))
                return controls && controls->video && controls->video->isPlaying() ? QStringLiteral("Pause")
                                                                                   : QStringLiteral("Play");
            {
                // The sign picks the word and the size the count: -5 gives "Back " with 5, and 5
                // gives "Forward " with 5. A video command that is neither TogglePlayback nor Skip
                // would make std::get throw, so a new kind needs its own branch before this.
                const double seconds = std::get<ScoutingVideoCommand::Skip>(s.action.videoValue->value).seconds;
                return (seconds < 0 ? QStringLiteral("Back ") : QStringLiteral("Forward ")) +
                       counted(std::abs(seconds), QStringLiteral("Second"), QStringLiteral("Seconds"));
            }
        case SAction::input:
            // The word is chosen for the pending touch's skill, so it has to be made anew at each
            // refresh. Without a workspace the serve's words are used.
            if (const auto* q = std::get_if<ScoutingInput::Quality>(&s.action.inputValue->value))
                return scoutQualitySymbol(q->value) + QStringLiteral("  ") +
                       scoutQualityWord(q->value, ws ? ws->pending().skill : ScoutSkill::serve);
            // A correction is tested before an insert, so with both open the item reads Save
            // Corrected Touch.
            if (std::holds_alternative<ScoutingInput::Confirm>(s.action.inputValue->value)) {
                if (ws && ws->touchEdit())
                    return QStringLiteral("Save Corrected Touch");
                if (ws && ws->rallyInsert())
                    return QStringLiteral("Add Touch to Rally");
                return QStringLiteral("Confirm Touch");
            }
            return {};
        case SAction::toggleVoice:
            return controls && controls->voice && controls->voice->state().isActive() ? QStringLiteral("Turn Voice Off")
                                                                                      : QStringLiteral("Turn Voice On");
        case SAction::toggleTheater:
            return controls && controls->theater && controls->theater->value() ? QStringLiteral("Leave Theater")
                                                                               : QStringLiteral("Enter Theater");
        case SAction::toggleTouchLog:
            return controls && controls->theaterTouchLog && controls->theaterTouchLog->value()
                       ? QStringLiteral("Hide Touch Log")
                       : QStringLiteral("Show Touch Log");
        case SAction::pointToOwnTeam:
            return QStringLiteral("Point to ") +
                   (ws ? ws->teamName(ws->draft().record.ownSide) : QStringLiteral("Our Team"));
        case SAction::pointToOpponent:
            return QStringLiteral("Point to ") +
                   (ws ? ws->teamName(otherSide(ws->draft().record.ownSide)) : QStringLiteral("Opponent"));
        default: return {};
        }
    };
    const auto all = entryShortcuts() + checkShortcuts();
    for (QAction* action : std::as_const(m_items)) {
        const QString id = action->data().toString();
        bool commandItem = false;
        for (const auto& s : all) {
            if (s.id() != id)
                continue;
            // The check section reuses keys of the entry section with ⌘ only, so ids stay unique.
            commandItem = true;
            const QString title = titleFor(s);
            if (!title.isEmpty())
                action->setText(title);
            // The same isEnabled answer decides in addItem's handler and in handleKey, so menu and
            // keyboard agree on what is possible.
            action->setEnabled(controls && controls->isEnabled(s.action));
            break;
        }
        Q_UNUSED(commandItem)
    }
    // An unset flag counts as false and hides the section. handleKey makes the same test before it
    // looks at the check shortcuts, so hidden items have no working keys.
    const bool videoRead = ws && ws->draft().record.readFromVideo.value_or(false);
    m_checkSeparator->setVisible(videoRead);
    for (QAction* a : std::as_const(m_checkItems))
        a->setVisible(videoRead);
    // One set of digit items serves both uses, so the submenu takes its title from the current
    // step.
    const bool zone = ws && (ws->step().value == ScoutingStep::startZone || ws->step().value == ScoutingStep::endZone);
    m_digits->setTitle(zone ? QStringLiteral("Zone") : QStringLiteral("Jersey Number"));
    BCSubmenus::settle(m_menu);
}

// A read-only field does not count as editing, so the scouting keys go on working while it has the
// focus. Other kinds of widget, and no focus at all, give false too.
bool ScoutingCommands::isEditingText() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        return !spin->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable();
    return false;
}

std::optional<ScoutingShortcut> ScoutingCommands::shortcutFor(const QKeyEvent& event, bool withCheck) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    // On macOS Qt by default reports Command as ControlModifier and Control as MetaModifier, so
    // this lets ⌘ through and refuses Option and Control.
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const bool command = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    SKey key;
    // Tells whether Shift has to agree with the table. It stays true for the named keys, so
    // Shift+Left matches only an entry that asks for Shift.
    bool usesShift = true;
    switch (event.key()) {
    case Qt::Key_Space: key = {SKey::space, {}}; break;
    case Qt::Key_Left: key = {SKey::leftArrow, {}}; break;
    case Qt::Key_Right: key = {SKey::rightArrow, {}}; break;
    case Qt::Key_Up: key = {SKey::upArrow, {}}; break;
    case Qt::Key_Down: key = {SKey::downArrow, {}}; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = {SKey::return_, {}}; break;
    // Both delete keys become one, as Return and Enter do above, so the tables need a single entry
    // for each pair.
    case Qt::Key_Backspace:
    case Qt::Key_Delete: key = {SKey::delete_, {}}; break;
    default: {
        // Characters as typed (shift is part of "#", "+", "!"); with ⌘ the key's own letter or digit.
        // A letter is a menu item's key equivalent only with the item's own shift: Shift+S is
        // not "s".
        usesShift = false;
        QChar ch;
        // With ⌘ held the event's text may be empty or a control character, so the key code is
        // read instead. Only A to Z and 0 to 9 are mapped; ⌘ with any other character leaves `ch`
        // null and matches nothing.
        if (command) {
            const int k = event.key();
            if (k >= Qt::Key_A && k <= Qt::Key_Z) {
                ch = QChar(u'a' + (k - Qt::Key_A));
                usesShift = true;
            } else if (k >= Qt::Key_0 && k <= Qt::Key_9) {
                ch = QChar(u'0' + (k - Qt::Key_0));
            }
        } else if (event.text().size() == 1) {
            // Shift+S arrives as "S" and becomes 's' with usesShift true, so an entry for s
            // without Shift is refused; with Caps Lock alone the same "S" matches it. "#" is no
            // letter, so Shift is ignored and its entry matches on keyboards that need Shift for
            // it and on those that don't.
            ch = event.text().at(0).toLower();
            usesShift = ch.isLetter();
        }
        if (ch.isNull())
            return std::nullopt;
        key = SKey::of(ch);
    }
    }
    // ⌘ is compared in both directions, so ⌘X does not match the plain x entry.
    const auto matches = [&](const ScoutingShortcut& s) {
        return s.key == key && s.command == command && (!usesShift || s.shift == shift);
    };
    // The entry table comes first and wins if both hold a match.
    for (const auto& s : entryShortcuts())
        if (matches(s))
            return s;
    if (withCheck)
        for (const auto& s : checkShortcuts())
            if (matches(s))
                return s;
    return std::nullopt;
}

bool ScoutingCommands::ownsKey(const QWidget* target, const QWidget* screen, int key) {
    // The scouting keys belong to the scouting screen, and to its window while no control has
    // the keyboard. Elsewhere in the window (the sidebar, the menu bar's neighbours) Return,
    // Space and the arrows do what they do there, so the keyboard can leave. A control of the
    // screen that takes the keyboard keeps the keys it answers: a button (Back, Theater, More)
    // its Return and Space, a list (the touch log) those and its arrows, a slider its arrows.
    if (!target || !screen || target->window() != screen->window())
        return false;
    if (target != screen && screen->isAncestorOf(target)) {
        const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        // Only a control that Tab can reach keeps keys for itself, and only the ones it answers:
        // Left on a focused button is still a scouting key, while Left on a focused slider is not.
        const bool takesKeyboard = target->focusPolicy() & Qt::TabFocus;
        if (takesKeyboard && qobject_cast<const QAbstractButton*>(target) && activates)
            return false;
        if (takesKeyboard && qobject_cast<const QAbstractItemView*>(target) && (activates || moves))
            return false;
        if (takesKeyboard && qobject_cast<const QAbstractSlider*>(target) && moves)
            return false;
        return true;
    }
    if (target == screen)
        return true;
    // Qt sends a key to the window when nothing has the focus, and also passes up to it a press
    // that the focused widget left unused. In the second case `focused` is still that widget, for
    // instance one in the sidebar, so the key is not taken.
    const QWidget* focused = QApplication::focusWidget();
    return target == screen->window() && (!focused || focused == target);
}

// True for a bare Escape on a widget inside the screen. The screen itself is left out, since it
// already has the keyboard, and so is a field being edited, which keeps its Escape.
bool ScoutingCommands::returnsToScreen(const QKeyEvent& event, const QWidget* target, const QWidget* screen) {
    return event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier && target && screen &&
           target != screen && screen->isAncestorOf(target) && !isEditingText();
}

bool ScoutingCommands::pressesFocusedTool(const QKeyEvent& event, const QWidget* target, const QWidget* screen) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const auto* button = qobject_cast<const QAbstractButton*>(target);
    // The keypad's Enter carries KeypadModifier, so that flag is masked out before the test for no
    // modifiers. The target must be the focus widget itself, because an unused press also visits
    // its parents.
    return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button && screen &&
           target == QApplication::focusWidget() && screen->isAncestorOf(target) && button->isEnabled() &&
           (button->focusPolicy() & Qt::TabFocus);
}

// True consumes the press; false lets it go on to the widget. An open popup or modal dialog keeps
// all its keys. The two tests for tools of the screen come before the shortcut match, so that
// Escape and Return on a tool are settled first.
bool ScoutingCommands::handleKey(QObject* receiver, QKeyEvent* event) {
    auto* target = qobject_cast<QWidget*>(receiver);
    if (!target || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    QWidget* screen = nullptr;
    const auto controls = ScoutingControlsRegistry::focused(&screen);
    if (!controls || !controls->workspace)
        return false;
    // Escape on one of the screen's tools gives the keyboard back to the scouting keys.
    if (returnsToScreen(*event, target, screen)) {
        screen->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Return and Enter on a tool of the screen that has the keyboard are the tool's: the kit's
    // button keys press it as Space does. Taken here, they would confirm a touch.
    if (pressesFocusedTool(*event, target, screen))
        return false;
    if (!ownsKey(target, screen, event->key()))
        return false;
    const bool withCheck = controls->workspace->draft().record.readFromVideo.value_or(false);
    const auto shortcut = shortcutFor(*event, withCheck);
    // A shortcut that is not enabled now is passed on and not swallowed, so the widget can still
    // use the key.
    if (!shortcut || isEditingText() || !controls->isEnabled(shortcut->action))
        return false;
    // Holding the space bar toggles once.
    if (shortcut->key.kind == SKey::space && event->isAutoRepeat())
        return true;
    // Reached again at each auto-repeat of any key but Space, so a held arrow repeats its command.
    controls->perform(*shortcut);
    return true;
}

bool ScoutingCommands::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event ahead of the press to ask whether the focused widget wants the key.
    // Accepting it makes the key arrive as an ordinary KeyPress instead of setting off a shortcut.
    // No scouting action is performed in this branch, or one press would act twice.
    if (event->type() == QEvent::ShortcutOverride) {
        // A scouting key that will be handled is kept from the window's other shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        QWidget* screen = nullptr;
        const auto controls = ScoutingControlsRegistry::focused(&screen);
        // Escape on one of the screen's tools is the screen's (back to the scouting keys). With
        // a touch being edited (or a rally's insert open) the same Escape also ends that edit:
        // the window's cancel key then runs as it does from the screen.
        if (target && controls && controls->workspace && !QApplication::activePopupWidget() &&
            returnsToScreen(*key, target, screen)) {
            // With an edit open the event stays unaccepted so that the window's own Escape can
            // run. The focus moves here because that shortcut then uses up the key and handleKey
            // does not see it. Without an edit, accepting brings the press to handleKey, which
            // moves the focus.
            if (controls->workspace->editedTouch() || controls->workspace->rallyInsertTouch())
                screen->setFocus(Qt::OtherFocusReason);
            else
                event->accept();
        }
        if (target && controls && controls->workspace && ownsKey(target, screen, key->key()) &&
            !QApplication::activePopupWidget() && !isEditingText()) {
            // Repeats the tests of handleKey, so a key without an enabled match remains free for
            // the window's other shortcuts.
            const bool withCheck = controls->workspace->draft().record.readFromVideo.value_or(false);
            const auto shortcut = shortcutFor(*key, withCheck);
            if (shortcut && controls->isEnabled(shortcut->action))
                event->accept();
        }
        // The answer to Qt is the event's accepted flag, not this value; false lets the widget see
        // the event as well.
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, static_cast<QKeyEvent*>(event));
    return false;
}
