#pragma once
// The right-hand side of the desktop reports workspace: one report of the active team.
// From the top: the banner of a report a coach shared, the sentence bar, and the report
// body (header, match notices, and the table of the kind), or its loading, failure and
// empty states. Numbers open the touches behind them. Everything shown is read from the
// report store; the detail is made afresh for every store.
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "reports/ReportStore.h"
#include "reports/desktop/DesktopReportHeader.h"
#include "reports/desktop/ReportGrid.h"
#include "scouting/library/MyReport.h"

#include <QProperty>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class MyReportsStore;
class SaveMyReportMenu;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ReportSentenceBar;

class DesktopReportDetail : public QWidget {
    Q_OBJECT
public:
    DesktopReportDetail(std::shared_ptr<ReportStore> reports, std::shared_ptr<MyReportsStore> mine,
                        std::optional<MyReport> saved, std::optional<MyReport> fromCoach,
                        std::function<void(const MyReport&)> onSaved, AppStore* store = nullptr,
                        QWidget* parent = nullptr);
    ~DesktopReportDetail() override;

    enum class State { progress, failure, frame };
    enum class Table { empty, boxScore, pointDifferential, sideOut, defense, sentence, skill };

    struct Model {
        State state = State::progress;
        QString failureTitle;
        QString failureText;
        bool dimmed = false;
        QString title;
        QString subtitle;
        QList<DesktopReportHeader::SetChoice> sets;
        qint64 shownSet = 0;
        QList<DesktopReportHeader::Notice> notices;
        Table table = Table::empty;
        QList<ReportGrid::Model> grids; // one, or the point differential's two cards
        std::optional<Report::DefenseReport> defense;
        bool zoneMap = false; // the zone heat maps under a serve or attack grid
        QList<Report::Cell::Person> zonePlayers;
        QString emptyTitle;
        QString emptyText;
        QString emptySymbol;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const ReportStore& reports);
    // "Player", "Match", "Set", "Zone" or "Rotation" by the sentence's grouping.
    static QString nameTitle(Report::Sentence::Group group);
    // "The box score report couldn’t load".
    static QString failureTitle(Report::Kind kind);

    const std::shared_ptr<ReportStore>& reports() const { return m_reports; }
    std::optional<Report::Cell> openCell() const { return m_openCell.value(); }
    std::optional<Report::Match> choosing() const { return m_choosing.value(); }
    bool editingSeason() const { return m_editingSeason.value(); }
    // The open sheet of each kind, if any.
    QDialog* countedScoutSheet() const { return m_choosingSheet.current(); }
    QDialog* seasonSheet() const { return m_seasonSheet.current(); }
    QDialog* touchesSheet() const { return m_touchesSheet.current(); }
    ReportSentenceBar* sentenceBar() const { return m_bar; }
    // The "Save" menu; absent without a central store.
    SaveMyReportMenu* saveMenu() const { return m_saveMenu; }

    // The open-cell action of the tables (what a click on a number runs).
    void open(const Report::Cell& cell);
    // What a notice's button runs.
    void choose(const Report::Match& match);
    // What the set picker runs; season scope does nothing.
    void chooseSet(qint64 number);
    void retry();
    // What the sentence bar's "Season Dates…" runs.
    void editSeason();

signals:
    // A created Video Review asks to be opened ("videoReview" and its id).
    void destinationRequested(const QString& name, const QString& id);

private:
    void apply(const Model& model);
    void rebuildBody(const Model& model);

    std::shared_ptr<ReportStore> m_reports;
    std::shared_ptr<MyReportsStore> m_mine;
    std::optional<MyReport> m_saved;
    std::optional<MyReport> m_fromCoach;
    std::function<void(const MyReport&)> m_onSaved;
    QProperty<std::optional<Report::Cell>> m_openCell;
    QProperty<std::optional<Report::Match>> m_choosing;
    // The match whose scout was last being chosen: its notice's button takes the keyboard back.
    QString m_choseForEvent;
    QProperty<bool> m_editingSeason{false};

    ReportSentenceBar* m_bar = nullptr;
    SaveMyReportMenu* m_saveMenu = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_failurePage = nullptr;
    QWidget* m_failure = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    std::optional<Model> m_shownBody;
    BCRender<Model> m_render;
    BCPresentation<Report::Match> m_choosingSheet;
    BCFlagPresentation m_seasonSheet;
    BCPresentation<Report::Cell> m_touchesSheet;
};
