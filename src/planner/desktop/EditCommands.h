#pragma once
// The application's "Edit" menu: Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z) for what has the
// keyboard. A text field with the focus steps through its own typing; otherwise the menu
// steps through the history of the editor shown in the active window (the court editor's
// diagram, or the training workspace's plan), the same history its toolbar buttons use.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// The editors with a history, each by the widget that shows it. Where several are shown in
// the active window, the innermost one is the one the menu acts on.
namespace DesktopUndoRegistry {
struct Target {
    std::function<bool()> canUndo;
    std::function<bool()> canRedo;
    std::function<void()> undo;
    std::function<void()> redo;
    // Sends changed() whenever canUndo or canRedo may have changed.
    QPointer<QObject> notifier;
};
void add(QWidget* host, Target target);
void remove(QWidget* host);
// The innermost visible editor of the active window, or none.
QWidget* focusedHost();
} // namespace DesktopUndoRegistry

class EditCommands : public QObject {
    Q_OBJECT
public:
    explicit EditCommands(QWidget* menuParent = nullptr);
    ~EditCommands() override;

    QMenu* menu() const { return m_menu; }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

public slots:
    // Enabled states from the focused text field or editor.
    void refresh();

private:
    void run(bool undo);
    void watch(QWidget* host);

    QMenu* m_menu;
    QAction* m_undo;
    QAction* m_redo;
    QPointer<QWidget> m_watched;
    QMetaObject::Connection m_watching;
};
