#pragma once
// The screen of one statistics report of the active team, opened for a standard kind, one of
// the viewer's saved reports or a report a coach shared. From the top: the coach's note of a
// shared report, the sentence bar, the set picker of a match, notices about matches that do
// not count yet, and the report's header and table (with the zone maps of serve and attack),
// or its loading, failure and empty states. A number opens the touches behind it; other
// sheets choose a match's counted scout and edit the report season. The screen makes and
// owns its report store and saved-report store the first time it is shown.
#include "base/async/Cancellation.h"
#include "design/BCFeedback.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "reports/ReportStore.h"
#include "reports/ui/PhoneReportTables.h"
#include "scouting/library/MyReport.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCViewTasks;
class MyReportsStore;
class QStackedWidget;
class QVBoxLayout;
class ReportSentenceBar;
class SaveMyReportMenu;
class ScreenContent;

namespace ReportScreen {

// The saved report's name, else the kind's title.
QString title(const std::optional<MyReport>& saved, Report::Kind kind);
// "4 matches counted" (season), "Sets 25:21, 23:25" (a counted match) or "This match".
QString headerTitle(const Report::Frame& frame);
// 0 ("Match") then the counted match's set numbers; empty without a picker (season scope,
// no counted first match, or fewer than two sets).
QList<qint64> setOptions(const Report::Frame& frame);
QString setOptionTitle(qint64 option);

struct Notice {
    BCBanner::Tone tone = BCBanner::Tone::warning;
    QString title;
    QString message;
    bool choose = false; // offers "Choose"
    Report::Match match;
    bool operator==(const Notice&) const = default;
};
// Matches needing a choice, matches left out, then matches still being scouted.
QList<Notice> notices(const Report::Frame& frame);

// Whether the loaded report of the current kind has nothing to show.
bool isEmpty(const ReportStore& reports);
// "The attack report couldn’t load".
QString failureTitle(Report::Kind kind);
// The empty state's description.
QString emptyText(const Report::Frame& frame);
// "Player", "Match", "Set", "Rotation" or "Zone" by the sentence's grouping.
QString nameTitle(Report::Sentence::Group group);

// The viewer of the report tables: the signed-in account, the id a report line's team
// member is given in; none without a bootstrap.
std::optional<QString> viewerID(const AppStore& store);

} // namespace ReportScreen

class ReportView : public QWidget {
    Q_OBJECT
public:
    // A standard report of `initialKind`.
    ReportView(AppStore& store, Report::Kind initialKind, QWidget* parent = nullptr);
    // A saved report: the viewer's own (`owned`) or one a coach shared.
    ReportView(AppStore& store, MyReport saved, bool owned, QWidget* parent = nullptr);
    ~ReportView() override;

    enum class State { noStore, progress, failure, frame };
    enum class Table { none, boxScore, pointDifferential, sideOut, defense, sentence, skill };

    struct Body {
        State state = State::noStore;
        QString failureTitle;
        QString failureText;
        QList<qint64> sets;
        qint64 shownSet = 0;
        QList<ReportScreen::Notice> notices;
        bool empty = false;
        QString emptyTitle;
        QString emptyText;
        QString emptySymbol;
        QString header;
        Table table = Table::none;
        std::optional<PhoneReportTable::Drawn> drawn; // box score, skill, side-out and sentence tables
        std::optional<Report::PointDifferential> points;
        std::optional<Report::DefenseReport> defense;
        bool zoneMap = false;
        QList<Report::Cell::Person> zonePlayers;
        std::optional<QString> viewerID;
        bool operator==(const Body&) const = default;
    };
    static Body compute(const ReportStore* reports, const std::optional<QString>& viewerID, Report::Kind initialKind,
                        BC::DynamicTypeSize typeSize = BC::DynamicTypeSize::large);

    const std::shared_ptr<ReportStore>& reports() const { return m_reportsHeld; }
    const std::shared_ptr<MyReportsStore>& mine() const { return m_mine; }
    const std::optional<MyReport>& saved() const { return m_saved; }
    bool owned() const { return m_owned; }
    Report::Kind currentKind() const;
    ReportSentenceBar* sentenceBar() const { return m_bar; }
    SaveMyReportMenu* saveMenu() const { return m_saveMenu; }
    QWidget* coachNote() const { return m_coachNote; }
    std::optional<Report::Cell> openCell() const { return m_openCell.value(); }
    QDialog* countedScoutSheet() const { return m_choosingSheet.current(); }
    QDialog* seasonSheet() const { return m_seasonSheet.current(); }
    QDialog* touchesSheet() const { return m_touchesSheet.current(); }

    // What a table's number, a notice's "Choose", the set picker, retry and "Season Dates…" run.
    void open(const Report::Cell& cell);
    void choose(const Report::Match& match);
    void chooseSet(qint64 number);
    void reload();
    void editSeason();

signals:
    // A created Video Review asks to be opened ("videoReview" and its id).
    void destinationRequested(const QString& name, const QString& id);

private:
    QCoro::Task<void> start(CancellationToken token);
    void makeContent();
    void refreshSavedParts();
    void apply(const Body& body);
    void rebuildBody(const Body& body);

    AppStore& m_store;
    Report::Kind m_initialKind;
    std::optional<MyReport> m_saved;
    bool m_owned = true;
    std::shared_ptr<MyReportsStore> m_mine;
    QProperty<std::shared_ptr<ReportStore>> m_reports;
    std::shared_ptr<ReportStore> m_reportsHeld; // the same store, for callers
    QProperty<std::optional<Report::Match>> m_choosing;
    QProperty<bool> m_editingSeason{false};
    QProperty<std::optional<Report::Cell>> m_openCell;

    BCViewTasks* m_tasks = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_spinner = nullptr;
    ScreenContent* m_content = nullptr;
    QWidget* m_toolbar = nullptr;
    SaveMyReportMenu* m_saveMenu = nullptr;
    QWidget* m_noteHost = nullptr;
    QWidget* m_coachNote = nullptr;
    ReportSentenceBar* m_bar = nullptr;
    QWidget* m_bodyHost = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_body = nullptr;
    std::optional<Body> m_shownBody;
    BCRender<Body> m_render;
    BCPresentation<Report::Match> m_choosingSheet;
    BCFlagPresentation m_seasonSheet;
    BCPresentation<Report::Cell> m_touchesSheet;
};
