#include "planner/desktop/EditCommands.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

struct UndoHost {
    QPointer<QWidget> host;
    DesktopUndoRegistry::Target target;
};

QList<UndoHost>& undoHosts() {
    static QList<UndoHost> entries;
    return entries;
}

const UndoHost* entryOf(const QWidget* host) {
    for (const UndoHost& entry : std::as_const(undoHosts()))
        if (entry.host == host)
            return &entry;
    return nullptr;
}

// The text field with the keyboard, with its own history: a spin box types into its line.
struct FocusedTextField {
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;
    bool inSpinBox = false;

    static FocusedTextField focused() {
        QWidget* widget = QApplication::focusWidget();
        FocusedTextField field;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            widget = spin->findChild<QLineEdit*>();
            field.inSpinBox = true;
        } else if (widget && qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) {
            field.inSpinBox = true;
        } else if (widget && widget->property("bc.steppedField").toBool()) {
            field.inSpinBox = true; // a field with arrows beside it: their steps are the editor's
        }
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && !line->isReadOnly())
            field.line = line;
        else if (auto* rich = qobject_cast<QTextEdit*>(widget); rich && !rich->isReadOnly())
            field.rich = rich;
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget); plain && !plain->isReadOnly())
            field.plain = plain;
        return field;
    }
    explicit operator bool() const { return line || rich || plain; }
    // Whether the field answers a step its way. A spin box's arrows and keys step its value,
    // which the editor's history keeps, and leave its line nothing to undo: where the line
    // has nothing of its own, the editor's history answers, as the toolbar's buttons do.
    bool answers(bool undo) const { return *this && (!inSpinBox || can(undo)); }
    bool can(bool undo) const {
        if (line)
            return undo ? line->isUndoAvailable() : line->isRedoAvailable();
        const QTextDocument* document = rich ? rich->document() : plain->document();
        return undo ? document->isUndoAvailable() : document->isRedoAvailable();
    }
    void step(bool undo) const {
        if (line)
            undo ? line->undo() : line->redo();
        else if (rich)
            undo ? rich->undo() : rich->redo();
        else
            undo ? plain->undo() : plain->redo();
    }
};

} // namespace

namespace DesktopUndoRegistry {

void add(QWidget* host, Target target) {
    remove(host);
    undoHosts().append({host, std::move(target)});
}

void remove(QWidget* host) {
    undoHosts().removeIf([host](const UndoHost& e) { return !e.host || e.host == host; });
}

QWidget* focusedHost() {
    QWidget* active = QApplication::activeWindow();
    QWidget* found = nullptr;
    for (const UndoHost& entry : std::as_const(undoHosts())) {
        QWidget* host = entry.host;
        if (!host || !host->isVisible() || host->window() != active)
            continue;
        if (!found || found->isAncestorOf(host))
            found = host;
    }
    return found;
}

} // namespace DesktopUndoRegistry

EditCommands::EditCommands(QWidget* menuParent)
    : QObject(menuParent), m_menu(new QMenu(QStringLiteral("Edit"), menuParent)) {
    m_menu->setObjectName(QStringLiteral("editMenu"));
    m_undo = m_menu->addAction(QStringLiteral("Undo"));
    m_undo->setObjectName(QStringLiteral("editUndo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = m_menu->addAction(QStringLiteral("Redo"));
    m_redo->setObjectName(QStringLiteral("editRedo"));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    for (QAction* action : {m_undo, m_redo}) {
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Keys work in the window the menu was made for even before its menu bar shows it.
        if (menuParent)
            menuParent->addAction(action);
    }
    connect(m_undo, &QAction::triggered, this, [this] { run(true); });
    connect(m_redo, &QAction::triggered, this, [this] { run(false); });
    connect(m_menu, &QMenu::aboutToShow, this, &EditCommands::refresh);
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, &EditCommands::refresh);
    refresh();
}

EditCommands::~EditCommands() {
    // A menu made without a parent widget is ours alone.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

void EditCommands::run(bool undo) {
    // A text field with the keyboard takes the keys before the menu does; a choice in the
    // menu still reaches it here.
    if (const FocusedTextField field = FocusedTextField::focused(); field.answers(undo)) {
        field.step(undo);
    } else if (const UndoHost* entry = entryOf(DesktopUndoRegistry::focusedHost())) {
        const UndoHost target = *entry;
        if (undo ? target.target.canUndo() : target.target.canRedo())
            undo ? target.target.undo() : target.target.redo();
    }
    refresh();
}

void EditCommands::watch(QWidget* host) {
    if (m_watched == host)
        return;
    disconnect(m_watching);
    m_watched = host;
    const UndoHost* entry = entryOf(host);
    if (entry && entry->target.notifier)
        m_watching = connect(entry->target.notifier, SIGNAL(changed()), this, SLOT(refresh()));
}

void EditCommands::refresh() {
    QWidget* host = DesktopUndoRegistry::focusedHost();
    watch(host);
    const FocusedTextField field = FocusedTextField::focused();
    const UndoHost* entry = entryOf(host);
    const auto can = [&](bool undo) {
        if (field.answers(undo))
            return field.can(undo);
        if (field && !field.inSpinBox)
            return false;
        return entry && (undo ? entry->target.canUndo() : entry->target.canRedo());
    };
    const bool canUndo = can(true);
    const bool canRedo = can(false);
    m_undo->setEnabled(canUndo);
    m_redo->setEnabled(canRedo);
}
