#pragma once
// Spoken notices for assistive technologies. Qt 6.4 has no announcement API, so each notice
// is raised as an Alert event on the active window and kept in a log tests can read.
#include <QObject>
#include <QStringList>

class QWidget;

class BCAnnouncer : public QObject {
    Q_OBJECT
public:
    static BCAnnouncer& instance();

    // Announces `text`; `source` (when given) is the widget the alert is raised on.
    static void announce(const QString& text, QWidget* source = nullptr);

    QStringList announcements() const { return m_log; }
    void clear() { m_log.clear(); }

signals:
    void announced(const QString& text);

private:
    BCAnnouncer() = default;
    QStringList m_log;
};
