#pragma once
// One team's saved personal reports for the report screens: the member's own and
// those shared with the team, and every change to them, always asking the server
// first. Main thread only; kept by the screen that makes it.
//
// No guard against overlapping calls: each call sends its own request and answers
// are applied as they arrive. Only a failed load leaves a text (`error`); the write
// operations throw every error unchanged and change nothing then.
#include "scouting/library/MyReport.h"

#include <QBindable>
#include <QObject>
#include <QProperty>
#include <optional>

class ReportStore;

class MyReportsStore : public QObject {
    Q_OBJECT
public:
    // The api must outlive the store.
    MyReportsStore(QString teamID, MobileAPI* api, QObject* parent = nullptr);
    ~MyReportsStore() override;

    const QString& teamID() const { return m_teamID; }
    MobileAPI* api() const { return m_api; }

    QList<MyReport> mine() const { return m_mine.value(); }
    QList<MyReport> fromCoach() const { return m_fromCoach.value(); }
    bool loaded() const { return m_loaded.value(); }
    std::optional<QString> error() const { return m_error.value(); }

    QBindable<QList<MyReport>> bindableMine() { return &m_mine; }
    QBindable<QList<MyReport>> bindableFromCoach() { return &m_fromCoach; }
    QBindable<bool> bindableLoaded() { return &m_loaded; }
    QBindable<std::optional<QString>> bindableError() { return &m_error; }

    // Never throws; a failure other than a cancellation becomes `error`.
    QCoro::Task<void> load();
    // Saves what `from` shows as a new report (first in `mine`). The name is sent as given.
    QCoro::Task<MyReport> save(QString name, const ReportStore& from);
    // Saves what `from` shows into `report`.
    QCoro::Task<MyReport> update(MyReport report, const ReportStore& from);
    // Shares `report` with the team; the note is trimmed and cut to 280 characters.
    QCoro::Task<MyReport> share(MyReport report, QString note);
    // Sends `input` as the change of `report`; the answer goes first in `mine`.
    QCoro::Task<MyReport> update(MyReport report, MyReportInput input);
    QCoro::Task<void> deleteReport(MyReport report);

    // The bodies the operations above send.
    static MyReportInput savedInput(const ReportStore& from);
    static MyReportInput shareInput(const QString& note);

signals:
    void mineChanged();
    void fromCoachChanged();
    void loadedChanged();
    void errorChanged();

private:
    QCoro::Task<MyReport> insertCreated(MyReportInput input);

    const QString m_teamID;
    MobileAPI* const m_api;

    Q_OBJECT_BINDABLE_PROPERTY(MyReportsStore, QList<MyReport>, m_mine, &MyReportsStore::mineChanged)
    Q_OBJECT_BINDABLE_PROPERTY(MyReportsStore, QList<MyReport>, m_fromCoach, &MyReportsStore::fromCoachChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(MyReportsStore, bool, m_loaded, false, &MyReportsStore::loadedChanged)
    Q_OBJECT_BINDABLE_PROPERTY(MyReportsStore, std::optional<QString>, m_error, &MyReportsStore::errorChanged)
};
