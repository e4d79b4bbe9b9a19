#pragma once
// The desktop screen of one saved video review: a bar of its filters, a strip of notices,
// the results of the selected filter beside the selected result with its video, pin,
// hide, previous and next and its note, and the editor of the selected filter on the
// right. It owns the review's store and video; leaving stops the video and sends a pending
// save at once (the store lives until that save ends).
#include "base/async/TaskHandle.h"
#include "design/BCRender.h"
#include "video/review/VideoReviewStore.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class PlaybackEngine;
class BCEmptyState;
class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class QBoxLayout;
class QHBoxLayout;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class BCButton;
class BCMenuButton;
class QVBoxLayout;
class ReviewStepBuilder;
class ReviewVideo;
class ReviewVideoSurface;

class VideoReviewScreen : public QWidget {
    Q_OBJECT
public:
    // `engine` plays the video (tests script one); by default the media player.
    VideoReviewScreen(AppStore& store, QString reviewID, QWidget* parent = nullptr, PlaybackEngine* engine = nullptr);
    ~VideoReviewScreen() override;

    struct FilterCard {
        QString id;
        QString name;
        bool touches = false;
        bool selected = false;
        qsizetype count = 0;
        bool operator==(const FilterCard&) const = default;
    };
    struct Row {
        QString key;
        bool pinned = false;
        bool hidden = false;
        std::optional<QString> note;
        bool operator==(const Row&) const = default;
    };
    struct Model {
        enum class Phase { loading, failed, ready } phase = Phase::loading;
        QString title;
        QString subtitle;
        QString loadError;
        QList<FilterCard> filters;
        QStringList notices;
        QString header;
        QString summary;
        bool saving = false;
        QList<Row> rows;
        bool showsMatch = false;
        std::optional<QString> emptyTitle;
        std::optional<QString> selectedKey;
        QString resultTitle;
        QString resultSubtitle;
        bool wholeRally = false;
        bool pinned = false;
        bool hidden = false;
        QString note;
        QString matchesLabel;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const VideoReviewStore& review, const std::optional<QString>& addError);
    // "Set 2 · Rally 14 · 11:9".
    static QString resultTitle(const ReviewResult& result);
    // "Cup final · 14 Mar · from 1:05".
    static QString resultSubtitle(const ReviewResult& result);
    // "Video Review · 1 match · 2 filters".
    static QString subtitle(const VideoReview& review);

    std::shared_ptr<VideoReviewStore> reviewStore() const { return m_review; }
    ReviewVideo& video() const { return *m_video; }
    std::optional<QString> addError() const { return m_addError.value(); }
    std::optional<ReviewFilter> deletingFilter() const { return m_deletingFilter.value(); }

    // The commands, as the controls run them.
    void openRename();
    void askToDelete(const ReviewFilter& filter);
    QMenu* filterContextMenu(const ReviewFilter& filter);
    QMenu* resultContextMenu(const ReviewResult& result);
    QMenu* matchesMenu();
    QCoro::Task<void> addMatch(ScoutedMatch match);
    void watchWholeRally(const ReviewResult& result);
    // Chooses the result and plays its moment, also when it was chosen already (Return on its row).
    void playResult(const ReviewResult& result);
    void retry();

    QListWidget* results() const { return m_results; }
    QWidget* filterBar() const { return m_filterBar; }
    BCButton* filterButton(const QString& filterID) const;
    BCButton* newFilterButton() const { return m_newFilter; }
    BCMenuButton* matchesButton() const { return m_matches; }
    BCButton* renameButton() const { return m_rename; }
    QInputDialog* renameDialog() const { return m_renameDialog; }
    QMessageBox* deleteConfirmation() const { return m_deleteAlert; }
    QWidget* noticesStrip() const { return m_notices; }
    BCTextLabel* countLabel() const { return m_count; }
    BCTextLabel* summaryLabel() const { return m_summary; }
    BCEmptyState* emptyState() const { return m_empty; }
    BCTextLabel* resultTitleLabel() const { return m_resultTitle; }
    BCTextLabel* resultSubtitleLabel() const { return m_resultSubtitle; }
    BCButton* wholeRallyButton() const { return m_wholeRally; }
    BCButton* pinButton() const { return m_pin; }
    BCButton* hideButton() const { return m_hide; }
    BCButton* previousButton() const { return m_previous; }
    BCButton* nextButton() const { return m_next; }
    QPlainTextEdit* noteEditor() const { return m_note; }
    ReviewStepBuilder* stepBuilder() const { return m_builder; }
    ReviewVideoSurface* videoSurface() const { return m_surface; }
    QWidget* phasePage() const;
    // Whether the filter's editor shares the results column (a narrow window) instead of
    // standing at the right side.
    bool editorShared() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const Model& model);
    void applyFilters(const Model& model);
    void applyNotices(const Model& model);
    void applyResults(const Model& model);
    void applyDetail(const Model& model);
    void playSelected(const std::optional<QString>& key);
    void leave();
    void fitWidth();
    void fitNarrow(bool narrow);
    void fitVideo();
    void fitResults();
    void fitResultRows();

    AppStore& m_store;
    std::shared_ptr<VideoReviewStore> m_review;
    ReviewVideo* m_video;
    QProperty<std::optional<QString>> m_addError;
    QProperty<std::optional<ReviewFilter>> m_deletingFilter;
    std::optional<QString> m_playedKey;
    TaskHandle m_playing;

    QStackedWidget* m_phases = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_failedPage = nullptr;
    BCEmptyState* m_failed = nullptr;
    QWidget* m_ready = nullptr;
    QWidget* m_filterBar = nullptr;
    QHBoxLayout* m_filterRow = nullptr;
    QList<BCButton*> m_filterButtons;
    BCButton* m_newFilter = nullptr;
    QWidget* m_notices = nullptr;
    QVBoxLayout* m_noticeRows = nullptr;
    BCTextLabel* m_count = nullptr;
    BCTextLabel* m_summary = nullptr;
    QProgressBar* m_savingIndicator = nullptr;
    QListWidget* m_results = nullptr;
    BCEmptyState* m_empty = nullptr;
    ReviewVideoSurface* m_surface = nullptr;
    QWidget* m_detailHeader = nullptr;
    BCTextLabel* m_resultTitle = nullptr;
    BCTextLabel* m_resultSubtitle = nullptr;
    BCButton* m_wholeRally = nullptr;
    BCButton* m_pin = nullptr;
    BCButton* m_hide = nullptr;
    BCButton* m_previous = nullptr;
    BCButton* m_next = nullptr;
    QPlainTextEdit* m_note = nullptr;
    ReviewStepBuilder* m_builder = nullptr;
    QWidget* m_toolbar = nullptr;
    BCMenuButton* m_matches = nullptr;
    BCButton* m_rename = nullptr;
    QPointer<QInputDialog> m_renameDialog;
    QPointer<QMessageBox> m_deleteAlert;
    QList<Row> m_shownRows;
    bool m_showsMatch = false;
    BCViewTasks* m_tasks = nullptr;
    QBoxLayout* m_body = nullptr;
    QWidget* m_resultsColumn = nullptr;
    BCSegmentedControl* m_sideSwitch = nullptr;
    QStackedWidget* m_sidePages = nullptr;
    QWidget* m_editorPage = nullptr;
    QWidget* m_editorColumn = nullptr;
    QWidget* m_editorDivider = nullptr;
    QBoxLayout* m_detailRow = nullptr;
    std::optional<bool> m_narrow;
    bool m_stacked = false; // the results above the video
    QBoxLayout* m_columns = nullptr;
    QBoxLayout* m_commandRow = nullptr;
    QBoxLayout* m_toolsRow = nullptr;
    BCRender<Model> m_render;
};
