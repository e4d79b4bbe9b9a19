#pragma once
// The desktop list of the active team's video reviews: a table of its reviews that opens,
// and deletes after a confirmation; "New Video Review" starts one from a scouted match.
// The screen keeps its lists itself and talks to the API client directly.
#include "design/BCRender.h"
#include "scouting/PlayerMatchScout.h"
#include "video/ReviewDocument.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class QAbstractButton;
class BCViewTasks;
class QMenu;
class QStackedWidget;
class QTableWidget;
class QToolButton;

class DesktopVideoReviewsView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopVideoReviewsView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopVideoReviewsView() override;

    struct Model {
        QList<VideoReviewSummary> reviews;
        QList<ScoutedMatch> matches;
        bool loaded = false;
        std::optional<QString> failure;
        QDateTime now;
        bool operator==(const Model&) const = default;
    };

    // "yesterday", "3 hours ago".
    static QString changedText(const QDateTime& date, const QDateTime& now);
    // "Hawks · 14 Mar".
    static QString matchEntry(const ScoutedMatch& match);
    // The clock of the "Changed" column (tests give a fixed one).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QCoro::Task<void> load();
    void open(const QString& reviewID);
    QCoro::Task<void> start(ScoutedMatch match);
    QCoro::Task<void> deleteReview(VideoReviewSummary review);

    QMenu* newReviewMenu();
    QMenu* contextMenu(const QString& reviewID);
    void askToDelete(const VideoReviewSummary& review);

    QTableWidget* table() const { return m_table; }
    BCEmptyState* emptyState() const { return m_empty; }
    QAbstractButton* newReviewButton() const;
    QMessageBox* deleteConfirmation() const { return m_alert; }
    std::optional<QString> failure() const { return m_failure.value(); }
    std::optional<QString> selection() const;

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    void apply(const Model& model);

    AppStore& m_store;
    QProperty<QList<VideoReviewSummary>> m_reviews;
    QProperty<QList<ScoutedMatch>> m_matches;
    QProperty<bool> m_loaded{false};
    QProperty<std::optional<QString>> m_failure;
    std::optional<VideoReviewSummary> m_deleting;
    QStackedWidget* m_states = nullptr;
    QTableWidget* m_table = nullptr;
    BCEmptyState* m_empty = nullptr;
    BCButton* m_new = nullptr;
    QMenu* m_newMenu = nullptr;
    QPointer<QMessageBox> m_alert;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
