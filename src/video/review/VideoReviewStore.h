#pragma once
// One open video review: the review with the user's unsaved edits, the documents of its
// match scouts, the scouts that can't be filtered and why, and the chosen filter and
// result. Every edit changes the review at once and sends the whole review 0.8 s after
// the last edit. Main thread only; held by shared_ptr so a save in flight keeps it.
#include "base/BindingReserve.h"
#include "base/async/Cancellation.h"
#include "scouting/PlayerMatchScout.h"
#include "video/review/VideoReviewEngine.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class MobileAPI;
struct MatchScoutDetail;

// Observers hear of the changes made while one lives once, when it ends.
struct ReviewUpdateGroup {
    ReviewUpdateGroup() { Qt::beginPropertyUpdateGroup(); }
    ~ReviewUpdateGroup() { Qt::endPropertyUpdateGroup(); }
    ReviewUpdateGroup(const ReviewUpdateGroup&) = delete;
    ReviewUpdateGroup& operator=(const ReviewUpdateGroup&) = delete;
};

#define BC_REVIEW_STATE(Type, name, Name)                                                       \
public:                                                                                        \
    Type name() const { return m_##name.value(); }                                             \
    QBindable<Type> bindable##Name() { return QBindable<Type>(&m_##name); }                    \
Q_SIGNALS:                                                                                     \
    void name##Changed();                                                                      \
                                                                                               \
private:                                                                                       \
    Q_OBJECT_BINDABLE_PROPERTY(VideoReviewStore, Type, m_##name, &VideoReviewStore::name##Changed) \
    BindingReserve m_##name##Reserved{this, &m_##name};

class VideoReviewStore : public QObject, public std::enable_shared_from_this<VideoReviewStore> {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    using Unavailable = QMap<QString, QString>;
    using OptionalText = std::optional<QString>;
    using OptionalReview = std::optional<VideoReview>;

    // The api must outlive the store; `onError` gets failed loads and saves of the review.
    static std::shared_ptr<VideoReviewStore> make(QString reviewID, MobileAPI* api, ErrorHandler onError);
    ~VideoReviewStore() override;

    const QString& reviewID() const { return m_reviewID; }
    std::chrono::milliseconds saveDelay{800};
    Sleeper sleep; // the save debounce; sleepFor by default

    void setSelectedFilterID(OptionalText id) { m_selectedFilterID = std::move(id); }
    void setSelectedResultKey(OptionalText key) { m_selectedResultKey = std::move(key); }

    // Derived; results are worked out once per filter and loaded matches.
    std::optional<ReviewFilter> selectedFilter() const;
    QList<ReviewResult> results(const ReviewFilter& filter) const;
    QList<ReviewResult> selectedResults() const;
    std::optional<ReviewResult> selectedResult() const;
    qsizetype visibleCount(const ReviewFilter& filter) const;
    QList<ReviewPlayer> players() const;
    QList<qint64> playerNumbers() const;

    // Loads the review, the team's scouted matches and every scout's document. A load
    // while one runs returns at once. Edits not yet saved are never replaced.
    QCoro::Task<void> load();

    void addFilter();
    void duplicateFilter(const ReviewFilter& filter);
    void deleteFilter(const ReviewFilter& filter);
    void updateFilter(const ReviewFilter& filter);
    void rename(const QString& title);
    void togglePin(const ReviewResult& result);
    void toggleHidden(const ReviewResult& result);
    void setNote(const QString& text, const ReviewResult& result);
    QCoro::Task<void> addScout(QString scoutID);
    void removeScout(const QString& scoutID);
    void moveSelection(int offset);

    // Sends the review now.
    QCoro::Task<void> save();
    // A save waits for its quiet time.
    bool hasPendingSave() const;
    // Leaving: a pending save is sent at once (the running save holds the store).
    void flushPendingSave();

    static constexpr qsizetype titleLimit = 80;
    static constexpr qsizetype noteLimit = 500;
    static constexpr qsizetype scoutLimit = 12;
    static QString importedText() {
        return QStringLiteral("This Match Scout was imported, so its Touches can’t be filtered here.");
    }

    BC_REVIEW_STATE(OptionalReview, review, Review)
    BC_REVIEW_STATE(QList<ReviewMatch>, matches, Matches)
    BC_REVIEW_STATE(Unavailable, unavailable, Unavailable)
    BC_REVIEW_STATE(QList<ScoutedMatch>, scoutedMatches, ScoutedMatches)
    BC_REVIEW_STATE(bool, loading, Loading)
    BC_REVIEW_STATE(OptionalText, loadError, LoadError)
    BC_REVIEW_STATE(bool, saving, Saving)
    BC_REVIEW_STATE(OptionalText, saveError, SaveError)
    BC_REVIEW_STATE(OptionalText, selectedFilterID, SelectedFilterID)
    BC_REVIEW_STATE(OptionalText, selectedResultKey, SelectedResultKey)

private:
    VideoReviewStore(QString reviewID, MobileAPI* api, ErrorHandler onError);
    // The one road of every edit: replaces the review (silent when equal) and restarts the save.
    void commit(VideoReview review);
    void scheduleSave();
    QCoro::Task<void> loadMatches(QList<QString> scoutIDs);
    ReviewMatch makeMatch(const MatchScoutDetail& detail, const MatchScoutDocument& document) const;
    static QCoro::Task<void> waitAndSave(std::weak_ptr<VideoReviewStore> weak, Sleeper wait,
                                         std::chrono::milliseconds delay, CancellationToken token);

    const QString m_reviewID;
    MobileAPI* const m_api;
    const ErrorHandler m_onError;
    CancellationSource m_saveWait;    // the pending debounce
    CancellationSource m_saveRequest; // the save request being awaited
    bool m_savePending = false;
    quint64 m_edits = 0;       // counts edits; a fetched review never replaces newer ones
    quint64 m_savedEdits = 0;  // the edit count the server last stored
    quint64 m_saveRounds = 0;  // each save; only the newest clears `saving`
    quint64 m_matchRounds = 0; // each document load is a round; only the newest writes
    quint64 m_matchesRevision = 0;

    struct CachedResults {
        QList<ReviewFilter::Step> steps;
        ReviewFilter::Outcome outcome;
        ReviewFilter::Shows shows;
        QList<QString> pinned;
        quint64 matchesRevision = 0;
        QList<ReviewResult> results;
    };
    mutable QHash<QString, CachedResults> m_results;
};

#undef BC_REVIEW_STATE
