#pragma once
// Saved personal reports around the report detail: the "Save" menu that keeps the report
// shown as a new personal report or writes it into the open one, the context menu of an
// own saved report (rename, share or stop sharing, delete) with its dialogs, and the
// banner above a report a coach shared. Every write is a task of the saved-report store
// that outlives the dialog that started it.
#include "scouting/library/MyReport.h"

#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class MyReportsStore;
class QDialog;
class QMenu;
class ReportStore;

namespace MyReportText {
// "Attack", "Reception of Ana, Home vs Away", or the saved report's name and " (2)".
QString suggestedName(const ReportStore& reports, const std::optional<MyReport>& saved);
// Spaces and tabs trimmed from both ends (line breaks stay).
QString trimmedName(const QString& name);
} // namespace MyReportText

class SaveMyReportMenu : public QToolButton {
    Q_OBJECT
public:
    SaveMyReportMenu(AppStore& store, std::shared_ptr<ReportStore> reports, std::shared_ptr<MyReportsStore> mine,
                     std::optional<MyReport> saved, std::function<void(const MyReport&)> onSaved,
                     QWidget* parent = nullptr);

    QMenu* entries() const { return m_menu; }
    // "Save as My Report…": the name dialog with the suggested name.
    QDialog* askName();
    // The save-changes entry.
    void saveChanges();
    // "Save" in the name dialog.
    void saveAs(const QString& name);

private:
    void failed(std::exception_ptr failure);

    AppStore& m_store;
    std::shared_ptr<ReportStore> m_reports;
    std::shared_ptr<MyReportsStore> m_mine;
    std::optional<MyReport> m_saved;
    std::function<void(const MyReport&)> m_onSaved;
    QMenu* m_menu = nullptr;
};

namespace MyReportActions {
// The context menu of an own saved report: "Rename…", for coaches "Share with the Team…" or
// "Stop Sharing", and "Delete"; each opens its dialog (as a child of `host`) or acts.
QMenu* menu(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host);
QDialog* rename(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host);
QDialog* share(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host);
QDialog* confirmDelete(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report, QWidget* host);
void stopSharing(AppStore& store, std::shared_ptr<MyReportsStore> mine, const MyReport& report);
} // namespace MyReportActions

namespace MyReportStores {
// A saved report shown with its own sentence, match and set (a set only with a match).
std::shared_ptr<ReportStore> withSavedReport(std::shared_ptr<ReportStore> reports, const MyReport& report);
} // namespace MyReportStores

namespace CoachNote {
// "From Ana" (or "From your coach") over the shared note (or "Shared with the Team.").
QWidget* make(const MyReport& report, QWidget* parent);
QString title(const MyReport& report);
QString message(const MyReport& report);
} // namespace CoachNote
