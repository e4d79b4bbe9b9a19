#pragma once
// The small parts of the hall-times screen around its grid: the legend with the week's or
// season's free slots and closures, the closure list and the list of halls.
#include "club/HallGrid.h"

#include <QWidget>

#include <functional>

class DesktopHallLegend : public QWidget {
    Q_OBJECT
public:
    DesktopHallLegend(const HallTimes& hallTimes, const HallGrid::Grid& grid, const HallGrid::Period& period,
                      QWidget* parent = nullptr);
    static QList<HallTimes::Team> legendTeams(const HallTimes& hallTimes, const HallGrid::Grid& grid);
    static QString summary(const HallGrid::Grid& grid, const HallGrid::Period& period);
};

class DesktopHallList : public QWidget {
    Q_OBJECT
public:
    DesktopHallList(const HallTimes& hallTimes, std::function<void(const HallTimes::Hall&)> edit, QWidget* parent = nullptr);
    static QString details(const HallTimes::Hall& hall);
};

class DesktopHallClosureList : public QWidget {
    Q_OBJECT
public:
    DesktopHallClosureList(const HallTimes& hallTimes, const QString& today,
                           std::function<void(const HallTimes::Closure&)> edit, QWidget* parent = nullptr);
    // The closures that have not ended before today, in their order.
    static QList<HallTimes::Closure> currentClosures(const HallTimes& hallTimes, const QString& today);
    static QString detailText(const HallTimes::Closure& closure);
};
