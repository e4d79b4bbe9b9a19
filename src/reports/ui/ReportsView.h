#pragma once
// The Reports screen: the list from which a member opens a report. Up to three sections:
// reports a coach shared with the team ("From your coach"), the viewer's own saved reports
// ("My reports", with rename, share and delete on each row) and the seven standard kinds.
// The saved reports come from a store the sections make for the active team and reload
// whenever they are shown.
#include "base/async/Cancellation.h"
#include "design/BCRender.h"
#include "reports/ReportKind.h"
#include "scouting/library/MyReport.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QSet>
#include <QWidget>
#include <memory>

class AppStore;
class BCViewTasks;
class MyReportsStore;
class QVBoxLayout;

class ReportsSections : public QWidget {
    Q_OBJECT
public:
    enum class Part { fromCoach, mine, standard };

    ReportsSections(AppStore& store, QSet<Part> parts = {Part::fromCoach, Part::mine, Part::standard},
                    QString standardTitle = QStringLiteral("Standard"), QSet<Report::Kind> hiding = {},
                    bool subtitles = true, QWidget* parent = nullptr);
    ~ReportsSections() override;

    // "Every player’s numbers, match or Season", …
    static QString subtitle(Report::Kind kind);
    // The author's name and the shared note, those present, joined by ": ".
    static QString sharedSubtitle(const MyReport& report);
    // "Shared · " and the summary for a shared own report, else the summary.
    static QString ownSubtitle(const MyReport& report);

    struct Model {
        QList<MyReport> fromCoach;
        QList<MyReport> mine;
        QList<Report::Kind> standard;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const MyReportsStore* mine, const QSet<Part>& parts, const QSet<Report::Kind>& hiding);

    const std::shared_ptr<MyReportsStore>& mine() const { return m_mineHeld; }

signals:
    void standardRequested(Report::Kind kind);
    // A saved report: the viewer's own (`owned`) or one a coach shared.
    void savedRequested(const MyReport& report, bool owned);

private:
    QCoro::Task<void> loadMine(CancellationToken token);
    void apply(const Model& model);

    AppStore& m_store;
    QSet<Part> m_parts;
    QString m_standardTitle;
    QSet<Report::Kind> m_hiding;
    bool m_subtitles;
    QProperty<std::shared_ptr<MyReportsStore>> m_mine;
    std::shared_ptr<MyReportsStore> m_mineHeld;
    BCViewTasks* m_tasks = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::optional<Model> m_shown;
    BCRender<Model> m_render;
};

class ReportsView : public QWidget {
    Q_OBJECT
public:
    explicit ReportsView(AppStore& store, QWidget* parent = nullptr);
    ReportsSections* sections() const { return m_sections; }

signals:
    void standardRequested(Report::Kind kind);
    void savedRequested(const MyReport& report, bool owned);

private:
    ReportsSections* m_sections;
};
