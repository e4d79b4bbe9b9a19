#include "design/BCAlert.h"

#include <QLabel>
#include <QPushButton>

QMessageBox* BCAlert::make(QWidget* parent, const QString& title, const QString& message,
                           const QList<Button>& buttons) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(title);
    box->setText(title);
    box->setTextFormat(Qt::PlainText);
    if (!message.isEmpty()) {
        box->setInformativeText(message);
        // Messages carry names as typed: never read as markup.
        if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            informative->setTextFormat(Qt::PlainText);
    }
    box->setIcon(QMessageBox::NoIcon);
    QPushButton* confirm = nullptr;
    QPushButton* cancel = nullptr;
    for (const Button& b : buttons) {
        const auto role = b.role == Role::cancel        ? QMessageBox::RejectRole
                          : b.role == Role::destructive ? QMessageBox::DestructiveRole
                                                        : QMessageBox::AcceptRole;
        QPushButton* pb = box->addButton(b.title, role);
        if (b.role == Role::cancel) {
            box->setEscapeButton(pb);
            cancel = cancel ? cancel : pb;
        } else if (b.role == Role::confirm) {
            confirm = confirm ? confirm : pb;
        } else {
            // Return never destroys: a destructive button is pressed by a click or the space bar
            // only, even while it has the focus.
            pb->setAutoDefault(false);
        }
        if (b.action)
            QObject::connect(pb, &QPushButton::clicked, box, b.action);
    }
    // The default (and first focus) is the confirming button, else Cancel; never a destructive one.
    if (QPushButton* preferred = confirm ? confirm : cancel)
        box->setDefaultButton(preferred);
    return box;
}

QAbstractButton* BCAlert::button(QMessageBox* box, const QString& title) {
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == title)
            return b;
    return nullptr;
}
