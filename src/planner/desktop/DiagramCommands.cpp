/*
 * Builds one menu whose entries act on whichever court editor sits in the active window. Editors
 * enter a registry together with their state; the constructor turns titles, shortcuts, rules and
 * actions into QActions and keeps the rules in m_entries. A change in the watched state, its
 * editor or its planner, a focus move or the opening of the menu leads to refresh(), which looks
 * up the focused state, follows its signals through watch() and evaluates the rules again. A
 * triggered action looks the state up anew, runs on it and refreshes once more.
 */
#include "planner/desktop/DiagramCommands.h"

#include "design/BCSubmenus.h"

#include "planner/desktop/DesktopDiagramState.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QWidget>

namespace {

// Both pointers are guarded, so an entry whose editor or state has been destroyed reads as null
// instead of dangling; remove() sweeps such entries out and focused() skips them.
struct RegistryEntry {
    QPointer<QWidget> editor;
    QPointer<DesktopDiagramState> state;
};

QList<RegistryEntry>& registry() {
    static QList<RegistryEntry> entries;
    return entries;
}

using State = DesktopDiagramState;
using Tool = DiagramEditor::Tool;

bool editable(const State& s) { return s.editor().planner().canEdit(); }
bool markersSelected(const State& s) { return !s.editor().selection().isEmpty(); }
// The rule for entries on plain keys such as V or Space: with the court out of focus the action is
// disabled, so its shortcut does not take letters typed into a text field.
bool focusedEditable(const State& s) { return editable(s) && s.courtFocused(); }

// Counts markers of kind "participant" only, so two players and a cone give 2, enough for Line Up
// but not for Space Evenly.
int selectedPlayers(const State& s) {
    int n = 0;
    for (const auto& marker : s.editor().selectedMarkers())
        if (marker.kind == u"participant")
            ++n;
    return n;
}

int phaseCount(const State& s) {
    const auto block = s.editor().planner().selectedBlock();
    return block ? int(block->drillContent.phases.size()) : 0;
}

QList<QString> selectionList(const State& s) {
    const auto ids = s.editor().selection();
    return QList<QString>(ids.begin(), ids.end());
}

} // namespace

namespace DesktopDiagramRegistry {

// Removing first keeps one entry per editor: adding an editor again replaces its state instead of
// leaving the old pair to be found first.
void add(QWidget* editor, DesktopDiagramState* state) {
    remove(editor);
    registry().append({editor, state});
}

void remove(QWidget* editor) {
    registry().removeIf([editor](const RegistryEntry& e) { return !e.editor || !e.state || e.editor == editor; });
}

// Needs a visible editor whose top-level window is the active one. With no active window the
// comparison fails and the result is null; of several matching editors the earliest registered
// wins.
DesktopDiagramState* focused() {
    QWidget* active = QApplication::activeWindow();
    for (const auto& entry : std::as_const(registry()))
        if (entry.editor && entry.state && entry.editor->isVisible() && entry.editor->window() == active)
            return entry.state;
    return nullptr;
}

} // namespace DesktopDiagramRegistry

DiagramCommands::DiagramCommands(QWidget* menuParent, Focus focus)
    : QObject(menuParent), m_menu(new QMenu(QStringLiteral("Diagram"), menuParent)), m_focus(std::move(focus)) {
    m_menu->setObjectName(QStringLiteral("diagramMenu"));

    // Tools.
    const QList<std::pair<Tool, QKeySequence>> tools{{Tool::select, Qt::Key_V}, {Tool::run, Qt::Key_R},
                                                     {Tool::ball, Qt::Key_B},   {Tool::draw, Qt::Key_D},
                                                     {Tool::text, Qt::Key_T},   {Tool::cone, Qt::Key_C}};
    for (const auto& [tool, key] : tools) {
        const Tool t = tool;
        QAction* action = add(
            m_menu, DiagramEditor::title(t), key, [t](State& s) { s.editor().setTool(t); }, focusedEditable);
        // add() appends to m_entries, so last() is the entry just made; another add() in between
        // would put the check rule on the wrong one. A click flips a checkable action's mark by
        // itself, and the refresh() at the end of the handler sets it back to what the editor's
        // tool says.
        m_entries.last().checked = [t](const State& s) { return s.editor().tool() == t; };
        action->setCheckable(true);
    }
    m_menu->addSeparator();

    // Selection.
    add(m_menu, QStringLiteral("Delete"), QKeySequence(Qt::Key_Backspace), [](State& s) { s.editor().deleteSelection(); },
        [](const State& s) {
            return focusedEditable(s) && (markersSelected(s) || s.editor().selectedPathID() || s.editor().selectedInkID());
        });
    m_entries.last().action->setShortcuts({QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)});
    add(m_menu, QStringLiteral("Select All Players"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [](State& s) { s.editor().selectAllPlayers(); }, focusedEditable);
    add(m_menu, QStringLiteral("Line Up"), {}, [](State& s) { s.editor().lineUp(selectionList(s)); },
        [](const State& s) { return selectedPlayers(s) >= 2; });
    add(m_menu, QStringLiteral("Space Evenly"), {}, [](State& s) { s.editor().spaceEvenly(selectionList(s)); },
        [](const State& s) { return selectedPlayers(s) >= 3; });
    add(m_menu, QStringLiteral("Same Spot in All Phases"), {},
        [](State& s) {
            const auto ids = selectionList(s);
            // A mixed selection is pinned as a whole first: with one of two markers pinned,
            // allPinned is false and both get pinned; the next run finds it true and unpins both.
            s.editor().setPinned(!s.editor().allPinned(ids), ids);
        },
        markersSelected);
    m_menu->addSeparator();

    // Moving the selected markers: left and right run along the court, up and down across it.
    const auto nudgeRule = [](const State& s) { return focusedEditable(s) && markersSelected(s); };
    // Returns a runner with its step built in: Left passes (0, -0.5) and Alt+Left (0, -0.1), a
    // fifth of that. The ids are read when the entry runs, not when the menu is built.
    const auto nudge = [](double dx, double dy) {
        return [dx, dy](State& s) {
            const auto ids = selectionList(s);
            if (!ids.isEmpty())
                s.editor().nudge(ids, dx, dy);
        };
    };
    add(m_menu, QStringLiteral("Move Left"), Qt::Key_Left, nudge(0, -0.5), nudgeRule);
    add(m_menu, QStringLiteral("Move Right"), Qt::Key_Right, nudge(0, 0.5), nudgeRule);
    add(m_menu, QStringLiteral("Move Up"), Qt::Key_Up, nudge(0.5, 0), nudgeRule);
    add(m_menu, QStringLiteral("Move Down"), Qt::Key_Down, nudge(-0.5, 0), nudgeRule);
    m_little = m_menu->addMenu(QStringLiteral("Move a Little"));
    add(m_little, QStringLiteral("Left"), QKeySequence(Qt::ALT | Qt::Key_Left), nudge(0, -0.1), nudgeRule);
    add(m_little, QStringLiteral("Right"), QKeySequence(Qt::ALT | Qt::Key_Right), nudge(0, 0.1), nudgeRule);
    add(m_little, QStringLiteral("Up"), QKeySequence(Qt::ALT | Qt::Key_Up), nudge(0.1, 0), nudgeRule);
    add(m_little, QStringLiteral("Down"), QKeySequence(Qt::ALT | Qt::Key_Down), nudge(-0.1, 0), nudgeRule);
    m_menu->addSeparator();

    // Phases and playback.
    const auto any = [](const State&) { return true; };
    add(m_menu, QStringLiteral("Duplicate Phase"), QKeySequence(Qt::CTRL | Qt::Key_D),
        [](State& s) { s.editor().duplicatePhase(std::nullopt); }, editable);
    add(m_menu, QStringLiteral("Previous Phase"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
        [](State& s) { s.editor().stepPhase(-1); }, any);
    add(m_menu, QStringLiteral("Next Phase"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
        [](State& s) { s.editor().stepPhase(1); }, any);
    add(m_menu, QStringLiteral("Delete Phase"), {},
        [](State& s) {
            if (const auto phase = s.editor().planner().selectedPhaseID())
                s.editor().deletePhase(*phase);
        },
        [](const State& s) { return editable(s) && phaseCount(s) >= 2; });
    m_play = add(m_menu, QStringLiteral("Play"), Qt::Key_Space,
                 [](State& s) { s.editor().togglePlayback(QDateTime::currentDateTimeUtc()); },
                 [](const State& s) { return focusedEditable(s) && phaseCount(s) >= 2; });
    m_menu->addSeparator();

    // View.
    const auto toggle = [this](const QString& title, const QKeySequence& key, std::function<bool(const State&)> read,
                               std::function<void(State&, bool)> write) {
        // The new value is the opposite of what read() reports, not the action's own check mark,
        // which has already flipped by the time the handler runs.
        QAction* action = add(
            m_menu, title, key, [read, write](State& s) { write(s, !read(s)); }, [](const State&) { return true; });
        action->setCheckable(true);
        m_entries.last().checked = read;
    };
    toggle(QStringLiteral("Show Navigator"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1),
           [](const State& s) { return s.showsNavigator(); }, [](State& s, bool on) { s.setShowsNavigator(on); });
    toggle(QStringLiteral("Show Inspector"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0),
           [](const State& s) { return s.showsInspector(); }, [](State& s, bool on) { s.setShowsInspector(on); });
    toggle(QStringLiteral("Show Previous Phase"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G),
           [](const State& s) { return s.editor().showsGhosts(); },
           [](State& s, bool on) { s.editor().setShowsGhosts(on); });
    toggle(QStringLiteral("Moves Timeline"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M),
           [](const State& s) { return s.showsMoves(); }, [](State& s, bool on) { s.setShowsMoves(on); });
    toggle(QStringLiteral("Snap to Positions"), {}, [](const State& s) { return s.editor().snapping(); },
           [](State& s, bool on) { s.editor().setSnapping(on); });

    connect(m_menu, &QMenu::aboutToShow, this, &DiagramCommands::refresh);
    // Plain-key shortcuts must let go of the keyboard the moment the court loses focus.
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, &DiagramCommands::refresh);
    refresh();
}

DiagramCommands::~DiagramCommands() {
    // A menu made without a parent widget is ours alone.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

// The focused state is looked up when the action fires, so an entry follows the active window. The
// handler takes its own copy of the rule before the last step moves the original into m_entries;
// swapping the two would leave the handler with an empty function.
QAction* DiagramCommands::add(QMenu* into, const QString& title, const QKeySequence& key,
                              std::function<void(DesktopDiagramState&)> run,
                              std::function<bool(const DesktopDiagramState&)> enabled) {
    QAction* action = into->addAction(title);
    if (!key.isEmpty())
        action->setShortcut(key);
    // Application-wide shortcuts fire whichever widget has the keyboard, so the enabled flag is
    // what holds them back.
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [this, run, enabled] {
        DesktopDiagramState* state = m_focus();
        // The rule again: a shortcut may fire before the menu was refreshed.
        if (state && enabled(*state))
            run(*state);
        refresh();
    });
    m_entries.append({action, std::move(enabled), {}});
    return action;
}

// Moves the three change connections from one state to another. m_watched is a QPointer and turns
// null when its state dies, so a new state at the same address still counts as a change.
void DiagramCommands::watch(DesktopDiagramState* state) {
    if (m_watched == state)
        return;
    for (const auto& connection : std::as_const(m_watching))
        disconnect(connection);
    m_watching.clear();
    m_watched = state;
    if (!state)
        return;
    m_watching.append(connect(state, &DesktopDiagramState::changed, this, &DiagramCommands::refresh));
    m_watching.append(connect(&state->editor(), &DiagramEditor::changed, this, &DiagramCommands::refresh));
    m_watching.append(
        connect(&state->editor().planner(), &TrainingPlannerStore::changed, this, &DiagramCommands::refresh));
}

// Without a focused state the && stops early, so no rule gets a null state and the entries end up
// disabled and unchecked. setChecked() does not emit triggered, so restoring the marks runs no
// command.
void DiagramCommands::refresh() {
    DesktopDiagramState* state = m_focus();
    watch(state);
    for (const Entry& entry : std::as_const(m_entries)) {
        entry.action->setEnabled(state && entry.enabled(*state));
        if (entry.checked)
            entry.action->setChecked(state && entry.checked(*state));
    }
    BCSubmenus::settle(m_menu);
    m_play->setText(state && state->editor().isPlaying() ? QStringLiteral("Stop") : QStringLiteral("Play"));
}

// Compares with the current text: during playback the Play entry answers to "Stop", and "Play"
// finds nothing. Submenu entries are found too because m_entries is flat.
QAction* DiagramCommands::item(const QString& title) const {
    for (const Entry& entry : m_entries)
        if (entry.action->text() == title)
            return entry.action;
    return nullptr;
}
