#pragma once
// The coach's screen of one match's self-ratings: how many expected players submitted,
// the submitted ratings, who is still to rate and who was marked as not having played.
// And the detail of one submitted rating.
#include "matches/MatchRatings.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class QVBoxLayout;

class MatchSelfRatingsView : public QWidget {
    Q_OBJECT
public:
    MatchSelfRatingsView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    // Marks (excluded true) or unmarks a member as not having played.
    void setExcluded(const MatchRatings::Person& member, bool excluded);
    std::optional<QString> exclusionError() const { return m_exclusionError; }
    // "Dana · Serve 7 · Att 3" style detail of a submitted row: the marked disciplines.
    static QString detailLine(const MatchRating& rating);

signals:
    void detailRequested(const MatchRatings::Entry& entry);

private:
    void rebuild();
    static QCoro::Task<void> runExclusion(QPointer<MatchSelfRatingsView> self, AppStore* store, QString eventID,
                                          MatchRatings::Person member, bool excluded);

    AppStore& m_store;
    QString m_eventID;
    std::optional<QString> m_exclusionError;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    BCViewTasks* m_tasks = nullptr;
};

class MatchRatingDetailView : public QWidget {
    Q_OBJECT
public:
    MatchRatingDetailView(AppStore* store, const MatchRatings::Entry& entry, QWidget* parent = nullptr);
};
