#pragma once
// The drill library sheet of the training planner: the coach finds a drill by words,
// categories and source, sees how it fits tonight's players and who would play where,
// and adds it to the plan. The first search of a showing goes out at once, later ones
// 0.2 s after the last change of the query. An add outlives the sheet: a successful one
// closes the sheet and hands the new block's id and the open-court flag to `onAdded`.
#include "base/async/Cancellation.h"
#include "planner/data/DrillCatalog.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class QLineEdit;
class QHBoxLayout;
class BCButton;
class BCCheckBox;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TrainingPlannerStore;

class DesktopLibraryPalette : public QDialog {
    Q_OBJECT
public:
    using Option = LibrarySearchState::Option;
    using OnAdded = std::function<void(const QString& blockID, bool openCourt)>;
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    DesktopLibraryPalette(std::shared_ptr<TrainingPlannerStore> planner, QDateTime addingAt, OnAdded onAdded,
                          QWidget* parent = nullptr);
    ~DesktopLibraryPalette() override;

    // The wait before a later search (tests use a fake clock); sleepFor by default.
    void setSleeper(Sleeper sleep) { m_sleep = std::move(sleep); }
    static constexpr std::chrono::milliseconds searchDelay{200};

    // --- State and what follows from it ---------------------------------------------------
    const LibrarySearchState& search() const { return m_search; }
    bool loaded() const { return m_loaded; }
    bool adding() const { return m_adding; }
    QList<PlannerContracts::LibrarySearch::Section> filteredSections() const;
    QList<PlannerContracts::DrillCategory> offeredCategories() const;
    QList<Option> options() const;
    std::optional<Option> activeOption() const;
    std::optional<PlannerContracts::LibraryDrill> previewDrill() const;
    bool canAdd() const;

    // --- What the coach does ----------------------------------------------------------------
    void setText(const QString& text);
    void setScope(LibrarySource scope);
    void setFitsOnly(bool on);
    void moveActive(int by);
    // Delete in the field: true when it took the last token.
    bool removeLastToken();
    void removeToken(const QString& categoryID);
    // Appends the category unless an equal token stands; then empties the text.
    void chooseCategory(const PlannerContracts::DrillCategory& category);
    void select(const Option& option);
    // Acts on the highlighted option: a category becomes a token, a drill is added.
    void activate(bool openCourt);
    void add(const QString& drillID, bool openCourt);

    // "Adding at 6:30 PM"'s time, in the user's locale.
    static QString timeText(const QDateTime& time);

    // --- Widgets, for the host and tests ---------------------------------------------------
    QLineEdit* searchField() const { return m_field; }
    BCSegmentedControl* scopeControl() const { return m_scope; }
    BCCheckBox* fitsOnlyButton() const { return m_fitsOnly; }
    BCButton* cancelButton() const { return m_cancel; }
    BCButton* addAndOpenButton() const { return m_addAndOpen; }
    BCButton* addButton() const { return m_add; }
    // The results pane's state: "error", "loading", "list" or "empty".
    QString resultsState() const;
    // The row of an option in the results list (by the option's id), if built.
    QWidget* resultRow(const QString& optionID) const;
    QScrollArea* resultsList() const { return m_resultsList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ResultRow;

    void stateChanged();
    void refresh();
    void rebuildTokens();
    void rebuildResults(const QList<PlannerContracts::LibrarySearch::Section>& sections,
                        const QList<PlannerContracts::DrillCategory>& categories);
    void applyHighlight();
    void rebuildPreview(const std::optional<PlannerContracts::LibraryDrill>& drill);
    QWidget* makeResultsPane();
    QWidget* makeFooter();
    static QCoro::Task<void> runSearch(QPointer<DesktopLibraryPalette> self, CancellationToken token);
    static QCoro::Task<void> runCategories(QPointer<DesktopLibraryPalette> self, CancellationToken token);
    static QCoro::Task<void> runAdd(QPointer<DesktopLibraryPalette> self, std::shared_ptr<TrainingPlannerStore> planner,
                                    QString drillID, bool openCourt, OnAdded onAdded);

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const QDateTime m_addingAt;
    const OnAdded m_onAdded;
    Sleeper m_sleep;
    LibrarySearchState m_search;
    bool m_loaded = false;
    bool m_adding = false;
    bool m_refreshQueued = false;
    bool m_focusedOnce = false;
    std::optional<Option> m_lastActive;

    BCViewTasks* m_tasks = nullptr;
    QHBoxLayout* m_tokenRow = nullptr;
    QLineEdit* m_field = nullptr;
    BCSegmentedControl* m_scope = nullptr;
    BCCheckBox* m_fitsOnly = nullptr;
    QStackedWidget* m_results = nullptr;
    QWidget* m_errorPage = nullptr;
    BCTextLabel* m_errorText = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    QScrollArea* m_resultsList = nullptr;
    QVBoxLayout* m_resultRows = nullptr;
    QMap<QString, ResultRow*> m_rowsByOption;
    QList<PlannerContracts::LibrarySearch::Section> m_shownSections;
    QList<PlannerContracts::DrillCategory> m_shownCategories;
    bool m_rowsBuilt = false;
    QScrollArea* m_preview = nullptr;
    std::optional<PlannerContracts::LibraryDrill> m_shownPreview;
    QList<PlannerContracts::Participant> m_shownParticipants;
    bool m_previewBuilt = false;
    BCTextLabel* m_operationError = nullptr;
    BCButton* m_cancel = nullptr;
    BCButton* m_addAndOpen = nullptr;
    BCButton* m_add = nullptr;
};
