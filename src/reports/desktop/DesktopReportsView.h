#pragma once
// The reports workspace of the desktop window: a sidebar of the reports coaches shared
// ("From your coach"), the user's saved reports ("My reports") and the seven standard
// reports, beside the detail of the chosen report. At the accessibility text sizes, where the
// sidebar has no room for two words of a name a line beside the report's least width, a menu
// picker over the report ("Report") holds the same reports instead. It owns the active team's report store
// and saved-report store, makes them when a team becomes active, and turns each choice in
// the sidebar into a report store showing that report.
#include "design/BCRender.h"
#include "reports/ReportStore.h"
#include "scouting/library/MyReport.h"

#include <QHash>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCComboBox;
class BCViewTasks;
#include "reports/desktop/DesktopReportDetail.h"
class MyReportsStore;
class QMenu;
class QToolButton;
class QVBoxLayout;

// The value of one sidebar row.
struct DesktopReportSelection {
    enum class Case { standard, mine, fromCoach };
    Case kind = Case::standard;
    Report::Kind report = Report::Kind::boxScore; // for `standard`
    QString id;                                   // for `mine` and `fromCoach`

    static DesktopReportSelection standard(Report::Kind kind) { return {Case::standard, kind, {}}; }
    static DesktopReportSelection mine(QString id) { return {Case::mine, Report::Kind::boxScore, std::move(id)}; }
    static DesktopReportSelection fromCoach(QString id) {
        return {Case::fromCoach, Report::Kind::boxScore, std::move(id)};
    }
    bool operator==(const DesktopReportSelection& other) const {
        return kind == other.kind && (kind == Case::standard ? report == other.report : id == other.id);
    }
};

class DesktopReportsView : public QWidget {
    Q_OBJECT
public:
    // `initial`: the report to open first (a standard kind or a saved report's id); the box
    // score without one.
    explicit DesktopReportsView(AppStore& store, std::optional<DesktopReportSelection> initial = std::nullopt,
                                QWidget* parent = nullptr);
    ~DesktopReportsView() override;

    struct Row {
        QString identifier;
        QString label;
        QString symbol;
        QString tooltip;
        DesktopReportSelection value;
        bool operator==(const Row&) const = default;
    };
    struct Section {
        QString title;
        QList<Row> rows;
        bool operator==(const Section&) const = default;
    };
    struct Model {
        QList<Section> sections;
        std::optional<DesktopReportSelection> selection;
        bool operator==(const Model&) const = default;
    };
    // The sidebar: "From your coach" and "My reports" while they have reports, then "Standard".
    static Model compute(const MyReportsStore* mine, const std::optional<DesktopReportSelection>& selection);
    // The tooltip of a shared report: author and note, each when present, joined by ": ".
    static QString sharedTooltip(const MyReport& report);

    const std::shared_ptr<ReportStore>& reports() const { return m_reports; }
    const std::shared_ptr<MyReportsStore>& mine() const { return m_mine; }
    std::optional<DesktopReportSelection> selection() const { return m_selection.value(); }
    DesktopReportDetail* detail() const { return m_detail; }
    // The menu picker standing for the sidebar where it has no room; hidden while the sidebar shows.
    BCComboBox* picker() const { return m_picker; }
    std::optional<MyReport> savedReport() const;
    std::optional<MyReport> coachReport() const;

    // What choosing a row does (also the row's click).
    void select(const DesktopReportSelection& selection);
    // The context menu of an own saved report's row; none for another id.
    QMenu* contextMenuFor(const QString& reportID);

signals:
    // The detail asks for another screen (a created Video Review).
    void destinationRequested(const QString& name, const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sidebar grows with the text size, as far as two fifths of the view; at the
    // accessibility sizes it gives way to the picker where it cannot hold two words a line.
    void fitSidebar();
    // The sidebar's width that holds every name at least two words a line.
    int pairedWordsWidth() const;
    void applySidebar(const Model& model);
    void applyPicker(const Model& model);
    void pickerChosen(int index);
    void selectionChanged();
    void kindChanged();
    void replaceReports(std::shared_ptr<ReportStore> reports);
    void replaceDetail();
    std::shared_ptr<ReportStore> makeReports(Report::Kind kind) const;
    QCoro::Task<void> makeStores(CancellationToken token);

    AppStore& m_store;
    std::shared_ptr<ReportStore> m_reports;
    std::shared_ptr<MyReportsStore> m_mine;
    QProperty<std::shared_ptr<MyReportsStore>> m_mineShown;
    QProperty<std::optional<DesktopReportSelection>> m_selection;
    QMetaObject::Connection m_kindConnection;
    std::optional<DesktopReportSelection> m_initial;

    QWidget* m_sidebarArea = nullptr;
    QWidget* m_sidebar = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QHash<QString, QToolButton*> m_rows;
    std::optional<QList<Section>> m_shownSections;
    QWidget* m_divider = nullptr;
    QWidget* m_pickerBar = nullptr;
    BCComboBox* m_picker = nullptr;
    QList<std::optional<DesktopReportSelection>> m_pickerValues; // by item; none for a heading
    std::optional<QList<Section>> m_pickerSections;
    QWidget* m_detailArea = nullptr;
    QWidget* m_waiting = nullptr;
    QPointer<DesktopReportDetail> m_detail;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
