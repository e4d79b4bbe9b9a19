/*
 * Records each notice in one shared log, raises an accessibility alert when a client is listening,
 * then emits the signal, so log and signal work with no assistive technology running.
 */
#include "design/BCAnnouncer.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

BCAnnouncer& BCAnnouncer::instance() {
    static QPointer<BCAnnouncer> shared;
    // The pointer turns null when the application deletes its child, so a later call builds a new
    // announcer with an empty log.
    if (!shared) {
        shared = new BCAnnouncer();
        if (QCoreApplication::instance())
            shared->setParent(QCoreApplication::instance());
    }
    return *shared;
}

void BCAnnouncer::announce(const QString& text, QWidget* source) {
    auto& self = instance();
    self.m_log.append(text);
    QObject* target = source;
    if (!target)
        target = QApplication::activeWindow();
    if (target && QAccessible::isActive()) {
        QAccessibleEvent event(target, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    emit self.announced(text);
}
