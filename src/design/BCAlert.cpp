#include "design/BCAlert.h"

#include <QPushButton>

QMessageBox* BCAlert::make(QWidget* parent, const QString& title, const QString& message,
                           const QList<Button>& buttons) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(title);
    box->setText(title);
    box->setTextFormat(Qt::PlainText);
    if (!message.isEmpty())
        box->setInformativeText(message);
    box->setIcon(QMessageBox::NoIcon);
    for (const Button& b : buttons) {
        const auto role = b.role == Role::cancel        ? QMessageBox::RejectRole
                          : b.role == Role::destructive ? QMessageBox::DestructiveRole
                                                        : QMessageBox::AcceptRole;
        QPushButton* pb = box->addButton(b.title, role);
        if (b.role == Role::cancel)
            box->setEscapeButton(pb);
        if (b.action)
            QObject::connect(pb, &QPushButton::clicked, box, b.action);
    }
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
