#pragma once
// The signed-in person's own referee licences; nothing while they hold none.
#include <QWidget>

class AppStore;
class QVBoxLayout;

class RefereeLicenceSection : public QWidget {
    Q_OBJECT
public:
    explicit RefereeLicenceSection(AppStore& store, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    int shownCount() const { return m_count; }

private:
    void refresh();
    AppStore& m_store;
    QVBoxLayout* m_layout;
    QString m_title;
    int m_count = -1;
};
