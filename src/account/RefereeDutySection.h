#pragma once
// The signed-in person's own referee duties: day tile, match, day · time · hall, and the
// role badge per duty; nothing while they have none.
#include "club/RefereeModels.h"

#include <QWidget>

class AppStore;
class QVBoxLayout;

class RefereeDutySection : public QWidget {
    Q_OBJECT
public:
    explicit RefereeDutySection(AppStore& store, QWidget* parent = nullptr);
    int shownCount() const { return m_count; }

private:
    void refresh();
    AppStore& m_store;
    QVBoxLayout* m_layout;
    int m_count = -1;
};
