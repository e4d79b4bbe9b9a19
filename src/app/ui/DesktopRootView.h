#pragma once
// The desktop main window's content while the session is ready: the sidebar and, in the
// detail column, the chosen section's screen inside its own navigation stack. The section
// is kept per window under "macSection" and falls back to the calendar whenever it is no
// longer allowed.
#include "app/ui/DesktopSection.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppNavigator;
class AppStack;
class AppStore;
class DesktopSidebar;
class QSettings;
class QSplitter;

class DesktopRootView : public QWidget {
    Q_OBJECT
public:
    // `sceneStorage` keeps this window's "macSection"; it outlives the view.
    DesktopRootView(AppStore& store, QSettings& sceneStorage, AppNavigator* navigator = nullptr, QWidget* parent = nullptr);

    static QList<DesktopSection> allowedSections(const AppStore& store);

    std::optional<DesktopSection> selection() const { return m_selection; }
    std::optional<DesktopSection> shown() const { return m_shown; }
    // As if the user chose (or cleared) a row: typed text in the shown section asks first.
    void select(std::optional<DesktopSection> selection);
    // Builds the section it opens with (the stored one where the account has it) before it
    // shows, polished, so that a show only fills and shows it. Call once the account's
    // sections are known; a show does it otherwise.
    void prepare();
    DesktopSidebar* sidebar() const { return m_sidebar; }
    AppStack* detailStack() const { return m_stack; }

signals:
    void openSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restore();
    void chooseSection(std::optional<DesktopSection> selection);
    void selectionChanged(std::optional<DesktopSection> selection);
    void allowedChanged();
    void show(DesktopSection section);

    AppStore& m_store;
    QSettings& m_storage;
    QPointer<AppNavigator> m_navigator;
    DesktopSidebar* m_sidebar;
    QWidget* m_detail;
    AppStack* m_stack = nullptr;
    std::optional<DesktopSection> m_selection;
    std::optional<DesktopSection> m_shown;
    bool m_restored = false;
    QProperty<QList<DesktopSection>> m_allowed;
    QPropertyNotifier m_allowedNotifier;
};
