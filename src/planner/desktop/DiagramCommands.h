#pragma once
// The application's "Diagram" menu: tools, selection, nudging, phases and playback, and
// view toggles of the court editor in the active window. It holds no state: every entry
// reads the focused editor's state, and is disabled without one.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class DesktopDiagramState;
class QAction;
class QMenu;
class QWidget;

// The court editors on screen, each with its state; the focused one is the one shown in
// the active window.
namespace DesktopDiagramRegistry {
void add(QWidget* editor, DesktopDiagramState* state);
void remove(QWidget* editor);
DesktopDiagramState* focused();
} // namespace DesktopDiagramRegistry

class DiagramCommands : public QObject {
    Q_OBJECT
public:
    using Focus = std::function<DesktopDiagramState*()>;

    explicit DiagramCommands(QWidget* menuParent = nullptr, Focus focus = DesktopDiagramRegistry::focused);
    ~DiagramCommands() override;

    QMenu* menu() const { return m_menu; }
    // Titles, check marks and enabled states from the focused state.
    void refresh();
    // The entry with this title (in a submenu too), or none.
    QAction* item(const QString& title) const;

private:
    QAction* add(QMenu* into, const QString& title, const QKeySequence& key, std::function<void(DesktopDiagramState&)> run,
                 std::function<bool(const DesktopDiagramState&)> enabled);
    void watch(DesktopDiagramState* state);

    QMenu* m_menu;
    QMenu* m_little = nullptr;
    Focus m_focus;
    struct Entry {
        QAction* action;
        std::function<bool(const DesktopDiagramState&)> enabled;
        std::function<bool(const DesktopDiagramState&)> checked; // none: not checkable
    };
    QList<Entry> m_entries;
    QAction* m_play = nullptr;
    QPointer<DesktopDiagramState> m_watched;
    QList<QMetaObject::Connection> m_watching;
};
