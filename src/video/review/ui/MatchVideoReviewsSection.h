#pragma once
// The "Video Reviews" section of a match's scouts: the team's reviews that cover one of
// the match's in-app scouts, each opening its review, and "Review this match’s video",
// which starts a review from the match's latest in-app scout and opens it.
#include "design/BCRender.h"
#include "video/ReviewDocument.h"

#include <QDateTime>
#include <QProperty>
#include <QStringList>
#include <QWidget>
#include <functional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class BCButton;
class QVBoxLayout;

class MatchVideoReviewsSection : public QWidget {
    Q_OBJECT
public:
    MatchVideoReviewsSection(AppStore& store, QString eventID, QStringList scoutIDs, QWidget* parent = nullptr);
    ~MatchVideoReviewsSection() override;

    struct Model {
        QList<VideoReviewSummary> matching;
        bool starting = false;
        std::optional<QString> failure;
        bool hasScouts = false;
        QDateTime now;
        bool operator==(const Model&) const = default;
    };
    // The reviews that share a scout with the match, in order.
    static QList<VideoReviewSummary> matchingReviews(const QList<VideoReviewSummary>& reviews, const QStringList& scoutIDs);
    // "1 match · 2 filters · yesterday".
    static QString subtitle(const VideoReviewSummary& review, const QDateTime& now);
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QCoro::Task<void> load();
    QCoro::Task<void> start();

    BCButton* startButton() const { return m_start; }
    BCTextLabel* hintLabel() const { return m_hint; }
    BCTextLabel* failureLabel() const { return m_failureLabel; }
    QWidget* reviewRow(const QString& reviewID) const;

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    void apply(const Model& model);

    AppStore& m_store;
    const QString m_eventID;
    const QStringList m_scoutIDs;
    QProperty<QList<VideoReviewSummary>> m_reviews;
    QProperty<bool> m_starting{false};
    QProperty<std::optional<QString>> m_failure;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    BCButton* m_start = nullptr;
    BCTextLabel* m_hint = nullptr;
    BCTextLabel* m_failureLabel = nullptr;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
