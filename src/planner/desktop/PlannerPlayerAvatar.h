#pragma once
// A player's round picture on the planner's court surfaces: the photo when one loads (only
// through the application's picture loader: https, or this machine's backend, size-capped),
// else the initials on a blue disc; a white rim; a white halo and a blue ring when
// selected. And the token that follows the pointer while a player is dragged from the
// bench: a large selected picture over a label saying what releasing does.
#include "base/async/TaskHandle.h"
#include "planner/data/PlannerContracts.h"

#include <QImage>
#include <QWidget>

class QPainter;

class PlannerPlayerAvatar : public QWidget {
    Q_OBJECT
public:
    PlannerPlayerAvatar(PlannerContracts::Participant player, double size, bool selected, QWidget* parent = nullptr);

    // Size + 8 when selected (the halo), else size.
    static double outerSize(double size, bool selected) { return selected ? size + 8 : size; }
    static void paint(QPainter& painter, QPointF centre, const PlannerContracts::Participant& player, double size,
                      bool selected, const QImage& photo = {});
    bool hasPhoto() const { return !m_photo.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PlannerContracts::Participant m_player;
    const double m_size;
    const bool m_selected;
    QImage m_photo;
    TaskHandle m_load;
};

class PlannerLiftedToken : public QWidget {
    Q_OBJECT
public:
    explicit PlannerLiftedToken(PlannerContracts::Participant player, QWidget* parent = nullptr);

    void setOnCourt(bool onCourt);
    bool onCourt() const { return m_onCourt; }
    QString labelText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PlannerContracts::Participant m_player;
    bool m_onCourt = false;
};
