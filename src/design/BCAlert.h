#pragma once
// Alerts and confirmation dialogs as QMessageBox, opened with open() (through
// BCFlagPresentation or BCPresentation), never exec().
#include <QMessageBox>
#include <functional>

class BCAlert {
public:
    enum class Role { cancel, destructive, confirm };
    struct Button {
        QString title;
        Role role = Role::confirm;
        std::function<void()> action;
    };

    // A window-modal alert with the buttons in order; each runs its action when pressed.
    static QMessageBox* make(QWidget* parent, const QString& title, const QString& message,
                             const QList<Button>& buttons);
    // The button of an open alert by its title (tests press it).
    static QAbstractButton* button(QMessageBox* box, const QString& title);
};
