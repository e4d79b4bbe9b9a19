#pragma once
// The inspector column of the hall-times screen: the selected hall time with its details,
// the training series it lends its place to, the closures that hit its team, and its edit
// and delete actions.
#include "club/HallTimes.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppStore;

class DesktopHallSlotInspector : public QWidget {
    Q_OBJECT
public:
    using Run = std::function<void(std::function<QCoro::Task<void>()>)>;
    DesktopHallSlotInspector(AppStore& store, const std::optional<HallTimes>& hallTimes,
                             std::optional<HallTimes::Slot> slot, std::function<void(const HallTimes::Slot&)> edit,
                             Run run, QWidget* parent = nullptr);
    static QString headingLine(const HallTimes& hallTimes, const HallTimes::Slot& slot);
    void chooseSeries(std::optional<QString> seriesID);
    void confirmDelete();
    QPointer<QWidget> deleteQuestion() const { return m_question; }

private:
    AppStore& m_store;
    std::optional<HallTimes::Slot> m_slot;
    Run m_run;
    QPointer<QWidget> m_question;
};
