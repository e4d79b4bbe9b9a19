#pragma once
// The desktop main window's content while the session is ready: the sidebar and, in the
// detail column, the chosen section's screen inside its own navigation stack. The section
// is kept per window under "macSection" and falls back to the calendar whenever it is no
// longer allowed.
#include "app/ui/MacSection.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppNavigator;
class AppStack;
class AppStore;
class MacSidebar;
class QSettings;
class QSplitter;

class MacRootView : public QWidget {
    Q_OBJECT
public:
    // `sceneStorage` keeps this window's "macSection"; it outlives the view.
    MacRootView(AppStore& store, QSettings& sceneStorage, AppNavigator* navigator = nullptr, QWidget* parent = nullptr);

    static QList<MacSection> allowedSections(const AppStore& store);

    std::optional<MacSection> selection() const { return m_selection; }
    std::optional<MacSection> shown() const { return m_shown; }
    // As if the user chose (or cleared) a row.
    void select(std::optional<MacSection> selection);
    MacSidebar* sidebar() const { return m_sidebar; }
    AppStack* detailStack() const { return m_stack; }

signals:
    void openSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restore();
    void selectionChanged(std::optional<MacSection> selection);
    void allowedChanged();
    void show(MacSection section);

    AppStore& m_store;
    QSettings& m_storage;
    QPointer<AppNavigator> m_navigator;
    MacSidebar* m_sidebar;
    QWidget* m_detail;
    AppStack* m_stack = nullptr;
    std::optional<MacSection> m_selection;
    std::optional<MacSection> m_shown;
    bool m_restored = false;
    QProperty<QList<MacSection>> m_allowed;
    QPropertyNotifier m_allowedNotifier;
};
