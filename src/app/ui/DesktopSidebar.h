#pragma once
// The sidebar of the desktop main window: the team switcher, the section rows in their
// groups with badges, and the account row that opens the settings window.
#include "app/ui/DesktopSection.h"
#include "design/BCRender.h"

#include <QHash>
#include <QProperty>
#include <QToolButton>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class BCTextLabel;
class BCSymbolLabel;
class BCAvatar;
class QMenu;
class QVBoxLayout;

class DesktopSidebar : public QWidget {
    Q_OBJECT
public:
    struct Model {
        struct Group {
            QString title;
            QList<DesktopSection> sections;
            QList<qint64> badges;
            bool operator==(const Group&) const = default;
        };
        struct TeamItem {
            QString id;
            QString name;
            bool active = false;
            bool operator==(const TeamItem&) const = default;
        };
        QList<Group> groups;
        QList<TeamItem> teams;
        std::optional<QString> activeName;
        std::optional<QString> activeRole;
        bool hasAccount = false;
        QString displayName;
        std::optional<QString> positionLine;
        std::optional<QUrl> image;
        bool operator==(const Model&) const = default;
    };

    explicit DesktopSidebar(AppStore& store, QWidget* parent = nullptr);

    static Model compute(const AppStore& store);
    // The badge count of one section, read from the store.
    static qint64 badge(const AppStore& store, DesktopSection section);

    std::optional<DesktopSection> selection() const { return m_selection; }
    void setSelection(std::optional<DesktopSection> selection);

    QToolButton* teamSwitcher() const { return m_switcher; }
    QMenu* teamMenu() const { return m_menu; }
    QToolButton* accountRow() const { return m_account; }
    // A row took the keyboard (its rows tell it): coming in from outside by Tab or Shift+Tab,
    // it goes on to the pane's entry (the row the sidebar had, else the current section).
    void keyboardCameTo(QWidget* row, Qt::FocusReason reason);

signals:
    // The user chose a row (or cleared the selection).
    void selectionChanged(std::optional<DesktopSection> selection);
    void openSettings();
    // Escape with the keyboard in the sidebar: the shown screen goes back, as from its content.
    void backRequested();

protected:
    // Home and End go to the first and the last section; Escape asks to go back.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QToolButton*> sectionRows() const;
    void apply(const Model& model);
    void rebuildRows(const Model& model);
    void refreshChecks();

    AppStore& m_store;
    std::optional<DesktopSection> m_selection;
    bool m_keyboardInside = false;
    QToolButton* m_switcher;
    QMenu* m_menu;
    BCTextLabel* m_teamName;
    BCTextLabel* m_teamRole;
    BCSymbolLabel* m_chevron;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QHash<int, QToolButton*> m_rowButtons;
    QToolButton* m_account;
    BCAvatar* m_avatar;
    BCTextLabel* m_accountName;
    BCTextLabel* m_accountPosition;
    std::optional<Model> m_shownRows;
    BCViewTasks* m_tasks;
    BCRender<Model> m_render;
};
