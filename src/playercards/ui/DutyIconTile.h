#pragma once
// The small square symbol of a duty's kind: a checklist for team duties, a flag for
// referee duties.
#include "playercards/DutyRewards.h"

#include <QWidget>

class DutyIconTile : public QWidget {
    Q_OBJECT
public:
    explicit DutyIconTile(DutyRewards::DutyKind duty, QWidget* parent = nullptr);
    static QString symbol(DutyRewards::DutyKind duty);
    DutyRewards::DutyKind duty() const { return m_duty; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DutyRewards::DutyKind m_duty;
};
