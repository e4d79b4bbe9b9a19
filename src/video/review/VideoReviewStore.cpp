/*
 * Holds one review being edited: it loads the review and the matches of its scouts, answers which
 * results are selected or visible, and saves edits after a quiet time. An edit raises m_edits,
 * replaces m_review and schedules a save; a further edit restarts the wait and cancels a request
 * in flight. Loads and saves are coroutines that can overlap, so they keep the store alive through
 * a shared pointer and compare round counters to decide whose outcome counts. Computed results are
 * cached per filter and tied to m_matchesRevision, which has to rise whenever m_matches changes.
 */
#include "video/review/VideoReviewStore.h"

#include "api/APIError.h"
#include "base/async/SharedTask.h"
#include "base/async/Sleep.h"
#include "base/async/TaskKeeper.h"
#include "scouting/services/ScoutRequests.h"
#include "video/VideoReviewRequests.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <map>
#include <set>

namespace {

// The first `count` user-perceived characters of `text`.
QString reviewStorePrefix(const QString& text, qsizetype count) {
    // Counts grapheme boundaries, not QChars, so a letter with a combining accent counts as one
    // and is never cut in half. Text with fewer characters than count comes back whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    return seen < count ? text : text.left(finder.position());
}

bool reviewStoreBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Drops the last reference from the event loop, never inside a coroutine the store runs.
void reviewStoreReleaseLater(std::shared_ptr<VideoReviewStore> store) {
    // The lambda owns the moved reference until the timer has fired; a null pointer schedules
    // nothing.
    if (store)
        QTimer::singleShot(0, [store = std::move(store)] {});
}

// One keeper for the whole process, not a member, so kept tasks are not bound to the lifetime of
// the store that started them.
TaskKeeper& reviewStoreTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Carries the scout's id with either its detail or the error, so that loadMatches can tell which
// scout an outcome belongs to.
struct ScoutAnswer {
    QString id;
    std::optional<MatchScoutDetail> detail;
    std::exception_ptr error;
};

// Turns an exception into a value, so one scout that fails does not stop the loop over the others.
// The id is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<ScoutAnswer> fetchReviewScout(MobileAPI* api, QString id) {
    ScoutAnswer answer{id, std::nullopt, nullptr};
    try {
        MatchScoutDetail detail = co_await ScoutRequests::matchScout(api, id);
        answer.detail = std::move(detail);
    } catch (...) {
        answer.error = std::current_exception();
    }
    co_return answer;
}

} // namespace

// The coroutines call shared_from_this, which needs a store owned by a shared_ptr, hence creation
// through this function.
std::shared_ptr<VideoReviewStore> VideoReviewStore::make(QString reviewID, MobileAPI* api, ErrorHandler onError) {
    return std::shared_ptr<VideoReviewStore>(new VideoReviewStore(std::move(reviewID), api, std::move(onError)));
}

VideoReviewStore::VideoReviewStore(QString reviewID, MobileAPI* api, ErrorHandler onError)
    : m_reviewID(std::move(reviewID)), m_api(api), m_onError(std::move(onError)) {
    // The wait before a save goes through this replaceable function.
    sleep = [](std::chrono::milliseconds duration, CancellationToken token) { return sleepFor(duration, std::move(token)); };
    m_loading.setValueBypassingBindings(false);
    m_saving.setValueBypassingBindings(false);
}

// A waiting save holds only a weak pointer, so it does not prevent this destructor; cancelling
// ends the wait early. A caller that wants a pending edit sent has to call flushPendingSave first.
VideoReviewStore::~VideoReviewStore() {
    m_saveWait.cancel();
}

// --- Derived -----------------------------------------------------------------------------

std::optional<ReviewFilter> VideoReviewStore::selectedFilter() const {
    // Falls back to the first filter when no id is selected or when the selected id names no
    // filter of the review.
    const OptionalReview current = m_review.value();
    if (!current || current->filters.isEmpty())
        return std::nullopt;
    if (const OptionalText id = m_selectedFilterID.value())
        for (const ReviewFilter& filter : current->filters)
            if (filter.id == *id)
                return filter;
    return current->filters.first();
}

QList<ReviewResult> VideoReviewStore::results(const ReviewFilter& filter) const {
    const QList<ReviewMatch> loaded = m_matches.value(); // tracked by bindings that read results
    // The compared fields are the ones the engine reads for results. Name, notes and hidden keys
    // are left out, so hiding a result does not trigger a new search, while pinning does because
    // it changes the order.
    auto found = m_results.find(filter.id);
    if (found != m_results.end() && found->matchesRevision == m_matchesRevision && found->steps == filter.steps &&
        found->outcome == filter.outcome && found->shows == filter.shows && found->pinned == filter.pinned)
        return found->results;
    CachedResults entry{filter.steps, filter.outcome, filter.shows, filter.pinned, m_matchesRevision,
                        VideoReviewEngine::results(filter, loaded)};
    // Replaces the older entry of the same filter id, so there is at most one per filter.
    m_results.insert(filter.id, entry);
    return entry.results;
}

QList<ReviewResult> VideoReviewStore::selectedResults() const {
    const std::optional<ReviewFilter> filter = selectedFilter();
    return filter ? results(*filter) : QList<ReviewResult>{};
}

// A key selected explicitly wins even if that result is hidden. Without a match the first result
// that is not hidden is taken, and nullopt is returned if there is none.
std::optional<ReviewResult> VideoReviewStore::selectedResult() const {
    const std::optional<ReviewFilter> filter = selectedFilter();
    if (!filter)
        return std::nullopt;
    const QList<ReviewResult> all = results(*filter);
    if (const OptionalText key = m_selectedResultKey.value())
        for (const ReviewResult& result : all)
            if (result.key == *key)
                return result;
    for (const ReviewResult& result : all)
        if (!filter->hidden.contains(result.key))
            return result;
    return std::nullopt;
}

// Counts over the cached results, where the engine's function of the same name would search again.
qsizetype VideoReviewStore::visibleCount(const ReviewFilter& filter) const {
    const QSet<QString> hidden(filter.hidden.begin(), filter.hidden.end());
    const QList<ReviewResult> all = results(filter);
    return std::count_if(all.begin(), all.end(), [&](const ReviewResult& r) { return !hidden.contains(r.key); });
}

QList<ReviewPlayer> VideoReviewStore::players() const {
    QHash<QString, ReviewPlayer> byKey;
    for (const ReviewMatch& match : m_matches.value()) {
        for (const ReviewPlayer& player : match.players()) {
            // Players with a member id are merged by it across matches, even if their number
            // differs; the rest are merged by number under a key such as "#7".
            const QString key = player.teamMemberId ? *player.teamMemberId : u'#' + QString::number(player.number);
            const auto known = byKey.constFind(key);
            // The first entry with a name stays; one without a name is replaced by whatever comes
            // later.
            if (known != byKey.cend() && known->name)
                continue;
            byKey.insert(key, player);
        }
    }
    QList<ReviewPlayer> out = byKey.values();
    // The hash returns its values in no fixed order, so number and then member id settle it. A
    // missing id sorts before any id.
    std::sort(out.begin(), out.end(), [](const ReviewPlayer& a, const ReviewPlayer& b) {
        return a.number != b.number ? a.number < b.number : a.teamMemberId < b.teamMemberId;
    });
    return out;
}

// Collects the shirt numbers of the opponents only, as the test on ownSide shows; the set removes
// duplicates and sorts them.
QList<qint64> VideoReviewStore::playerNumbers() const {
    std::set<qint64> numbers;
    for (const ReviewMatch& match : m_matches.value())
        for (const MatchScoutDocument::Touch& touch : match.document.touches)
            if (touch.side != match.document.ownSide && touch.playerNumber)
                numbers.insert(*touch.playerNumber);
    return QList<qint64>(numbers.begin(), numbers.end());
}

// --- Loading -------------------------------------------------------------------------------

QCoro::Task<void> VideoReviewStore::load() {
    // A second call during a load returns at once, without waiting for the first to finish.
    if (m_loading.value())
        co_return;
    std::shared_ptr<VideoReviewStore> self = shared_from_this();
    m_loading = true;
    m_loadError = std::nullopt;
    // Remembered before the first await, so that edits made while the fetch runs can be noticed
    // afterwards.
    const quint64 editsAtStart = m_edits;
    VideoReview fetched;
    try {
        VideoReview answer = co_await VideoReviewRequests::videoReview(m_api, m_reviewID);
        fetched = std::move(answer);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled fetch is not reported as an error, but it still has to clear the loading
        // flag below.
        if (!isCancellation(error)) {
            if (m_onError)
                m_onError(error);
            m_loadError = APIError::userMessage(error);
        }
        m_loading = false;
        reviewStoreReleaseLater(std::move(self));
        co_return;
    }
    // This comes before loadMatches because makeMatch takes titles and dates from the list. A
    // failure here is not reported: the list stays empty, titles fall back to the opponent's name,
    // and the next load asks again.
    if (m_scoutedMatches.value().isEmpty()) {
        QList<ScoutedMatch> scouted;
        try {
            APIContracts::ScoutedMatches answer = co_await ScoutRequests::scoutedMatches(m_api, fetched.teamId);
            scouted = answer.matches;
        } catch (...) {
        }
        m_scoutedMatches = scouted;
    }
    // Edits that are pending, in flight or made during the fetch stay: the server's copy
    // is older than what the user sees.
    const bool unsaved = m_review.value() && (m_edits != editsAtStart || m_savePending || m_saving.value() ||
                                              m_savedEdits != m_edits);
    if (!unsaved)
        m_review = fetched;
    // Uses the scouts of the review now held, which may include unsaved changes, not necessarily
    // those just fetched.
    const OptionalReview current = m_review.value();
    const QList<QString> ids = current ? current->scoutIds : fetched.scoutIds;
    co_await loadMatches(ids);
    m_loading = false;
    reviewStoreReleaseLater(std::move(self));
}

QCoro::Task<void> VideoReviewStore::loadMatches(QList<QString> scoutIDs) {
    std::shared_ptr<VideoReviewStore> self = shared_from_this();
    // load() and addScout() can have rounds running at once; the number tells this one later
    // whether it is still the newest.
    const quint64 round = ++m_matchRounds;
    QHash<QString, ReviewMatch> index;
    // Matches already held are reused and not fetched again. Scouts that failed earlier are not
    // among them, so each round retries those.
    for (const ReviewMatch& match : m_matches.value())
        index.insert(match.scoutID, match);
    Unavailable failures;

    QList<SharedTask<ScoutAnswer>> fetches;
    // The tasks are all created before the first is awaited, so the requests can run side by side;
    // the answers are then taken in the order of scoutIDs.
    for (const QString& id : scoutIDs)
        if (!index.contains(id))
            fetches.append(SharedTask<ScoutAnswer>(fetchReviewScout(m_api, id)));
    for (SharedTask<ScoutAnswer>& fetch : fetches) {
        ScoutAnswer answer = co_await fetch.result();
        if (answer.error) {
            // A cancelled fetch leaves the scout neither loaded nor marked unavailable.
            if (isCancellation(answer.error))
                continue;
            failures.insert(answer.id, APIError::userMessage(answer.error));
        } else if (!answer.detail->document) {
            failures.insert(answer.id, importedText());
        } else {
            index.insert(answer.id, makeMatch(*answer.detail, *answer.detail->document));
        }
    }
    // A newer round started meanwhile and fetches what this one did: it writes instead.
    if (round != m_matchRounds) {
        reviewStoreReleaseLater(std::move(self));
        co_return;
    }
    // The scouts the review names now (an edit may have removed one meanwhile).
    const OptionalReview current = m_review.value();
    // Matches are put in the review's scout order, which in turn decides the order of unpinned
    // results.
    const QList<QString> wanted = current ? current->scoutIds : scoutIDs;
    QList<ReviewMatch> loaded;
    for (const QString& id : wanted)
        if (index.contains(id))
            loaded.append(index.value(id));
    Unavailable kept;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        if (wanted.contains(it.key()))
            kept.insert(it.key(), it.value());
    // An unchanged list keeps its revision, and with it the cached results. The revision rises
    // before the assignment because bindings may read results() as soon as m_matches changes and
    // would otherwise hit the old entry.
    if (loaded != m_matches.value()) {
        ++m_matchesRevision;
        m_matches = loaded;
    }
    m_unavailable = kept;
    reviewStoreReleaseLater(std::move(self));
}

// Without an entry in m_scoutedMatches for the event, the title becomes "vs " and the opponent's
// name, and the date stays unset.
ReviewMatch VideoReviewStore::makeMatch(const MatchScoutDetail& detail, const MatchScoutDocument& document) const {
    std::optional<ScoutedMatch> scouted;
    for (const ScoutedMatch& match : m_scoutedMatches.value())
        if (match.id == detail.scout.eventId) {
            scouted = match;
            break;
        }
    const QString opponent = document.ownSide == ScoutSide::home ? detail.scout.teams.away : detail.scout.teams.home;
    ReviewMatch match;
    match.scoutID = detail.scout.id;
    match.eventID = detail.scout.eventId;
    match.title = scouted ? scouted->title : QStringLiteral("vs ") + opponent;
    if (scouted)
        match.date = scouted->date;
    match.videoRecordingID = detail.scout.videoRecordingId;
    match.document = document;
    return match;
}

// --- Edits ---------------------------------------------------------------------------------

void VideoReviewStore::commit(VideoReview review) {
    // load() compares this count to detect edits made during its fetch, and save() records which
    // count it has sent.
    ++m_edits;
    m_review = std::optional<VideoReview>(std::move(review));
    scheduleSave();
}

void VideoReviewStore::addFilter() {
    OptionalReview review = m_review.value();
    if (!review)
        return;
    // The number comes from the current count: a review with two filters gets "Filter 3".
    ReviewFilter filter = ReviewFilter::make(QStringLiteral("Filter ") + QString::number(review->filters.size() + 1));
    review->filters.append(filter);
    // Lives until the method returns, so its scope spans the change of the review and of both
    // selections.
    const ReviewUpdateGroup group;
    commit(std::move(*review));
    m_selectedFilterID = filter.id;
    m_selectedResultKey = std::nullopt;
}

// Does nothing when the review has no filter with this id. The copy takes its content from the
// argument, not from the stored filter, and goes directly after the original.
void VideoReviewStore::duplicateFilter(const ReviewFilter& filter) {
    OptionalReview review = m_review.value();
    if (!review)
        return;
    const auto at = std::find_if(review->filters.begin(), review->filters.end(),
                                 [&](const ReviewFilter& f) { return f.id == filter.id; });
    if (at == review->filters.end())
        return;
    ReviewFilter copy = filter;
    // A fresh id is needed because selection, updates and the result cache all find filters by id.
    // Pins, hidden keys and notes stay valid in the copy, since result keys do not depend on the
    // filter.
    copy.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    copy.name = filter.name + QStringLiteral(" copy");
    review->filters.insert(at - review->filters.begin() + 1, copy);
    const ReviewUpdateGroup group;
    commit(std::move(*review));
    m_selectedFilterID = copy.id;
}

void VideoReviewStore::deleteFilter(const ReviewFilter& filter) {
    OptionalReview review = m_review.value();
    if (!review)
        return;
    review->filters.removeIf([&](const ReviewFilter& f) { return f.id == filter.id; });
    const ReviewUpdateGroup group;
    // Both values are read before commit, which moves the review away.
    const bool wasSelected = m_selectedFilterID.value() == filter.id;
    const OptionalText first = review->filters.isEmpty() ? OptionalText{} : review->filters.first().id;
    commit(std::move(*review));
    // Deleting another filter leaves the selection alone. When the selected one goes, the first
    // remaining filter takes over, or none if the list is empty.
    if (wasSelected) {
        m_selectedFilterID = first;
        m_selectedResultKey = std::nullopt;
    }
}

// Replaces the stored filter with the same id as a whole. If there is none, nothing changes and no
// save is scheduled.
void VideoReviewStore::updateFilter(const ReviewFilter& filter) {
    OptionalReview review = m_review.value();
    if (!review)
        return;
    for (ReviewFilter& f : review->filters)
        if (f.id == filter.id) {
            f = filter;
            commit(std::move(*review));
            return;
        }
}

// A blank title is ignored, so the old one stays; trimming comes first so that outer spaces do not
// use up the limit.
void VideoReviewStore::rename(const QString& title) {
    OptionalReview review = m_review.value();
    const QString trimmed = title.trimmed();
    if (!review || trimmed.isEmpty())
        return;
    review->title = reviewStorePrefix(trimmed, titleLimit);
    commit(std::move(*review));
}

// Works on the selected filter, so the result should be one of its own. A new pin goes to the end
// of the list and thus sorts after the earlier pins.
void VideoReviewStore::togglePin(const ReviewResult& result) {
    std::optional<ReviewFilter> filter = selectedFilter();
    if (!filter)
        return;
    if (filter->pinned.contains(result.key))
        filter->pinned.removeAll(result.key);
    else
        filter->pinned.append(result.key);
    updateFilter(*filter);
}

// The result stays in results() and only drops out of the visible ones.
void VideoReviewStore::toggleHidden(const ReviewResult& result) {
    std::optional<ReviewFilter> filter = selectedFilter();
    if (!filter)
        return;
    if (filter->hidden.contains(result.key))
        filter->hidden.removeAll(result.key);
    else
        filter->hidden.append(result.key);
    updateFilter(*filter);
}

// A blank text removes the note; any other is stored untrimmed, cut to noteLimit characters.
void VideoReviewStore::setNote(const QString& text, const ReviewResult& result) {
    std::optional<ReviewFilter> filter = selectedFilter();
    if (!filter)
        return;
    if (reviewStoreBlank(text))
        filter->notes.erase(result.key);
    else
        filter->notes[result.key] = reviewStorePrefix(text, noteLimit);
    updateFilter(*filter);
}

// A scout already in the review is ignored, as is any beyond scoutLimit.
QCoro::Task<void> VideoReviewStore::addScout(QString scoutID) {
    OptionalReview review = m_review.value();
    if (!review || review->scoutIds.contains(scoutID) || review->scoutIds.size() >= scoutLimit)
        co_return;
    std::shared_ptr<VideoReviewStore> self = shared_from_this();
    review->scoutIds.append(scoutID);
    // The edit is counted and shown at once, so a load in progress will not overwrite it, but
    // commit() is not used because the save is scheduled only after the matches have loaded.
    ++m_edits;
    m_review = review;
    const QList<QString> ids = review->scoutIds;
    co_await loadMatches(ids);
    // Reached even if the new scout could not be fetched: loadMatches records such failures in
    // m_unavailable and the scout stays in the review.
    scheduleSave();
    reviewStoreReleaseLater(std::move(self));
}

void VideoReviewStore::removeScout(const QString& scoutID) {
    OptionalReview review = m_review.value();
    // A review keeps at least one scout, so the last cannot be removed.
    if (!review || review->scoutIds.size() < 2)
        return;
    review->scoutIds.removeAll(scoutID);
    const ReviewUpdateGroup group;
    commit(std::move(*review));
    QList<ReviewMatch> kept = m_matches.value();
    // The remaining matches need no fetch; dropping this one is enough. As in loadMatches, the
    // revision rises before the list changes.
    if (kept.removeIf([&](const ReviewMatch& m) { return m.scoutID == scoutID; }) > 0) {
        ++m_matchesRevision;
        m_matches = kept;
    }
    Unavailable unavailable = m_unavailable.value();
    unavailable.remove(scoutID);
    m_unavailable = unavailable;
}

void VideoReviewStore::moveSelection(int offset) {
    const std::optional<ReviewFilter> filter = selectedFilter();
    QList<ReviewResult> visible = filter ? results(*filter) : QList<ReviewResult>{};
    if (filter)
        visible.removeIf([&](const ReviewResult& r) { return filter->hidden.contains(r.key); });
    if (visible.isEmpty())
        return;
    // Stays -1 when the selected result is hidden, so a step of 1 then lands on the first visible
    // result. At index 3 of 5, an offset of 4 is clamped to index 4.
    qsizetype i = -1;
    if (const std::optional<ReviewResult> selected = selectedResult())
        for (qsizetype j = 0; j < visible.size(); ++j)
            if (visible.at(j).key == selected->key)
                i = j;
    const qsizetype next = std::clamp<qsizetype>(i + offset, 0, visible.size() - 1);
    m_selectedResultKey = visible.at(next).key;
}

// --- Saving --------------------------------------------------------------------------------

void VideoReviewStore::scheduleSave() {
    // Restarts the quiet time, so a burst of edits leads to one save. A new source is needed
    // because a cancelled one cannot be used again.
    m_saveWait.cancel();
    m_saveWait = CancellationSource();
    // An edit voids the save being awaited: its answer is dropped and the newer review
    // goes out after the quiet time.
    m_saveRequest.cancel();
    m_savePending = true;
    // Passes a weak pointer, so that waiting does not keep a store alive that nobody else uses.
    reviewStoreTasks().keep(waitAndSave(weak_from_this(), sleep, saveDelay, m_saveWait.token()));
}

QCoro::Task<void> VideoReviewStore::waitAndSave(std::weak_ptr<VideoReviewStore> weak, Sleeper wait,
                                                std::chrono::milliseconds delay, CancellationToken token) {
    try {
        co_await wait(delay, token);
    } catch (const CancelledError&) {
        co_return;
    }
    // Covers a cancellation that arrives after the wait has finished but before this coroutine
    // goes on.
    if (token.isCancelled())
        co_return;
    std::shared_ptr<VideoReviewStore> store = weak.lock();
    if (!store)
        co_return;
    // Cleared before the save starts, so that flushPendingSave does not send the same edit a
    // second time; an edit made during the save sets it again.
    store->m_savePending = false;
    co_await store->save();
    reviewStoreReleaseLater(std::move(store));
}

// True only while an edit waits out its quiet time; a request already under way shows in m_saving
// instead.
bool VideoReviewStore::hasPendingSave() const {
    return m_savePending;
}

// Sends the waiting edit immediately. The wait is cancelled first, or it would end in a second
// save.
void VideoReviewStore::flushPendingSave() {
    if (!m_savePending)
        return;
    m_saveWait.cancel();
    m_savePending = false;
    reviewStoreTasks().keep(save());
}

QCoro::Task<void> VideoReviewStore::save() {
    const OptionalReview current = m_review.value();
    if (!current)
        co_return;
    std::shared_ptr<VideoReviewStore> self = shared_from_this();
    // Only the newest request matters, so the token of the one before is cancelled and this save
    // gets its own.
    m_saveRequest.cancel();
    m_saveRequest = CancellationSource();
    const CancellationToken token = m_saveRequest.token();
    // Taken together with the input below, before any await, so the count describes exactly the
    // review that is sent.
    const quint64 sent = m_edits;
    const quint64 round = ++m_saveRounds;
    m_saving = true;
    const VideoReviewInput input{current->title, current->scoutIds, current->filters};
    try {
        SharedTask<VideoReview> request(VideoReviewRequests::updateVideoReview(m_api, m_reviewID, input));
        VideoReview answer = co_await request.result(token);
        m_saveError = std::nullopt;
        // The maximum keeps the count from falling back if an older save finishes after a newer
        // one.
        m_savedEdits = std::max(m_savedEdits, sent);
        // Only updatedAt is taken from the answer; the rest of m_review may have been edited since
        // the request went out.
        if (OptionalReview now = m_review.value()) {
            now->updatedAt = answer.updatedAt;
            m_review = now;
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The token is checked as well, so a failure of a request that a newer edit or save has
        // replaced is not shown to the user.
        if (!isCancellation(error) && !token.isCancelled()) {
            if (m_onError)
                m_onError(error);
            m_saveError = APIError::userMessage(error);
        }
    }
    // A newer save may run now; only the last one clears the flag.
    if (round == m_saveRounds)
        m_saving = false;
    reviewStoreReleaseLater(std::move(self));
}
