#pragma once
// The sheet in which a coach chooses which Match Scout counts for one match, or leaves the
// match out of the reports. It loads the candidates itself, ticks the one that counts (or
// the first), and sends the decision through the report store, which then reloads its
// report. Escape and closing the sheet send nothing.
#include "base/async/Cancellation.h"
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "reports/ReportStore.h"

#include <QLocale>
#include <QProperty>
#include <memory>

class BCButton;
class BCTextLabel;
class QProgressBar;
class QVBoxLayout;

class CountedMatchScoutSheet : public BCSheet {
    Q_OBJECT
public:
    CountedMatchScoutSheet(std::shared_ptr<ReportStore> reports, Report::Match match, QWidget* parent = nullptr);
    ~CountedMatchScoutSheet() override;

    // "Imported from DataVolley", "Ana’s scout", "A coach’s scout".
    static QString title(const Report::Candidate& candidate);
    // "Done 12 Mar · 4 sets · 386 Touches · timed to the video".
    static QString summary(const Report::Candidate& candidate, const QLocale& locale = QLocale());

    struct Row {
        Report::Ref ref;
        QString title;
        QString summary;
        QString badge; // "Scouting", "Video" or empty
        bool selected = false;
        bool operator==(const Row&) const = default;
    };
    struct Model {
        bool loaded = false;
        QList<Row> rows;
        std::optional<QString> error;
        bool saving = false;
        bool canCount = false;
        bool operator==(const Model&) const = default;
    };

    std::optional<Report::Ref> selection() const { return m_selection.value(); }
    void select(const Report::Ref& ref);
    // "Count This Scout" and "Leave Out".
    void countSelection();
    void leaveOut();
    BCButton* leaveOutButton() const { return m_leaveOut; }

private:
    static Model compute(const std::optional<Report::CountedScout>& state, const std::optional<Report::Ref>& selection,
                         const std::optional<QString>& error, bool saving);
    void apply(const Model& model);
    void save(std::optional<Report::Ref> ref);
    QCoro::Task<void> load(CancellationToken token);

    std::shared_ptr<ReportStore> m_reports;
    Report::Match m_match;
    QProperty<std::optional<Report::CountedScout>> m_state;
    QProperty<std::optional<Report::Ref>> m_selection;
    QProperty<std::optional<QString>> m_error;
    QProperty<bool> m_saving{false};

    QVBoxLayout* m_rows = nullptr;
    QProgressBar* m_progress = nullptr;
    BCTextLabel* m_errorLine = nullptr;
    BCButton* m_leaveOut = nullptr;
    std::optional<QList<Row>> m_shownRows;
    BCRender<Model> m_render;
};
