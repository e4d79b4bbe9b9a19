/*
 * Runs the check of one event as a set of phases held in bindable properties. load() fetches the
 * check, then the stream link, and starts the video at the first rally with open questions. The
 * video's time then arrives through videoTimeChanged(), which pauses to ask or moves on. answer()
 * posts a reply, puts the returned rally into the check, and asks the next question or plays the
 * next rally. After each wait, runLoad() and answer() first see whether the store still exists and
 * whether m_generation is unchanged, because either may have changed meanwhile.
 */
#include "scouting/services/RallyCheckStore.h"

#include "api/MobileAPI.h"
#include "api/URLSessionTransport.h"
#include "video/PlayerMatchReadURL.h"

#include <QPointer>
#include <algorithm>

RallyCheckStore::RallyCheckStore(QString eventID, MobileAPI* api, RallyCheckVideo* video, ErrorHandler onError,
                                 QObject* parent)
    : QObject(parent), m_eventID(std::move(eventID)), m_api(api), m_video(video), m_onError(std::move(onError)) {}

RallyCheckStore::~RallyCheckStore() = default;

QString RallyCheckStore::checkPath(const QString& eventID) {
    return QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/rally-check");
}

QString RallyCheckStore::readURLPath(const QString& videoID) {
    return QStringLiteral("match-videos/") + MobileAPI::pathSegment(videoID) +
           QStringLiteral("/read-url?delivery=stream");
}

QString RallyCheckStore::answersPath(const QString& draftID) {
    return QStringLiteral("match-scout-drafts/") + MobileAPI::pathSegment(draftID) + QStringLiteral("/rally-answers");
}

// Empty before a check is loaded and also after the last rally, when m_index equals the number of
// rallies.
std::optional<RallyCheck::Rally> RallyCheckStore::currentRally() const {
    const auto check = m_check.value();
    const int i = m_index.value();
    if (!check || i < 0 || i >= check->rallies.size())
        return std::nullopt;
    return check->rallies[i];
}

// Counts rallies, not questions: one rally with two open questions adds one.
int RallyCheckStore::ralliesToCheck() const {
    const auto check = m_check.value();
    if (!check)
        return 0;
    return int(std::count_if(check->rallies.begin(), check->rallies.end(),
                             [](const RallyCheck::Rally& r) { return !r.openQuestions().isEmpty(); }));
}

// Holds the user back only when the check requires answers and the current rally has open
// questions. watchRally() does not consult it, so a caller has to ask first.
bool RallyCheckStore::canGoNext() const {
    const auto check = m_check.value();
    if (!check || !check->answersRequired)
        return true;
    const auto rally = currentRally();
    return !rally || rally->openQuestions().isEmpty();
}

double RallyCheckStore::rallyStartSeconds(const RallyCheck::Rally& rally) {
    // Starts three seconds early, never before the video: a rally at 5000 ms plays from 2.0 s, one
    // at 1200 ms from 0.
    return double(std::max<qint64>(0, rally.startMs - 3000)) / 1000.0;
}

QCoro::Task<void> RallyCheckStore::load() {
    // A second load while one runs waits for that one instead of racing it.
    co_await m_loading.run([this] { return runLoad(); });
}

// A cancellation is not passed to the error handler, but the phase still becomes failed, so the
// store does not stay in loading.
void RallyCheckStore::fail(std::exception_ptr error, bool report) {
    const bool cancelled = isCancellation(error);
    if (report && !cancelled && m_onError)
        m_onError(error);
    m_phase = Phase::makeFailed(APIError::userMessage(error));
}

QCoro::Task<void> RallyCheckStore::runLoad() {
    // The store can be destroyed during a wait, so self is tested before any member is read,
    // m_generation included.
    QPointer<RallyCheckStore> self(this);
    const quint64 generation = ++m_generation;
    m_phase = Phase::make(Phase::loading);
    std::exception_ptr error;
    bool gotPayload = false;
    RallyCheck::Payload payload;
    try {
        // Built inside the try because an identifier that can't be encoded throws; the load then
        // ends as failed like any other error.
        const QString path = checkPath(m_eventID);
        payload = co_await m_api->get<RallyCheck::Payload>(path);
        gotPayload = true;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;
    if (!gotPayload) {
        fail(error, true);
        co_return;
    }
    // A check without rallies counts as no check, which also guarantees that rallies[first] exists
    // below.
    if (!payload.rallyCheck || payload.rallyCheck->rallies.isEmpty()) {
        m_phase = Phase::make(Phase::unavailable);
        co_return;
    }
    const RallyCheck::Check check = *payload.rallyCheck;
    // Set before the link is fetched: bindings see the check while the phase is still loading, and
    // it stays if the link then fails.
    m_check = check;

    PlayerMatch::ReadURL link;
    bool gotLink = false;
    try {
        const QString path = readURLPath(check.videoId);
        link = co_await m_api->get<PlayerMatch::ReadURL>(path);
        gotLink = true;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;
    if (!gotLink) {
        fail(error, true);
        co_return;
    }
    // A stream link is played only over https (plain http only to this machine in development).
    if (!URLSessionTransport::isServerGivenURLAllowed(link.readUrl, m_api->baseURL())) {
        fail(std::make_exception_ptr(APIError::invalidResponse()), true);
        co_return;
    }

    // With open questions only in the third rally, first becomes 2. With none open it stays 0 and
    // the rallies play from the beginning.
    int first = 0;
    for (int i = 0; i < check.rallies.size(); ++i) {
        if (!check.rallies[i].openQuestions().isEmpty()) {
            first = i;
            break;
        }
    }
    m_index = first;
    const double start = rallyStartSeconds(check.rallies[first]);
    // The phase is still loading during this wait, so videoTimeChanged() ignores times reported
    // until the load has ended. A video that fails to load throws nothing here, and the phase
    // becomes watching all the same.
    co_await m_video->load(link.readUrl, start);
    if (!self || generation != m_generation)
        co_return;
    m_phase = Phase::make(Phase::watching);
}

void RallyCheckStore::videoTimeChanged(qint64 ms) {
    // Times that still arrive after the pause must not ask again or skip a rally.
    if (m_phase.value().kind != Phase::watching)
        return;
    const auto rally = currentRally();
    // A rally ending at 12000 ms is acted on at the first time of 13000 ms or later, so reported
    // times need not hit the mark exactly.
    if (!rally || ms < rally->endMs + 1000)
        return;
    const auto open = rally->openQuestions();
    if (!open.isEmpty()) {
        m_video->pause();
        m_phase = Phase::makeAsking(open.first());
    } else {
        watchRally(m_index.value() + 1);
    }
}

void RallyCheckStore::watchRally(int index) {
    const auto check = m_check.value();
    if (!check)
        return;
    m_answerError = std::nullopt;
    // A negative index ends the check just as one past the last rally does.
    if (index < 0 || index >= check->rallies.size()) {
        m_video->pause();
        // One past the end, so that currentRally() is empty: after eight rallies the index is 8.
        m_index = int(check->rallies.size());
        m_phase = Phase::make(Phase::finished);
        return;
    }
    m_index = index;
    m_phase = Phase::make(Phase::watching);
    m_video->play(rallyStartSeconds(check->rallies[index]));
}

// The body is taken by value because it is used again after the wait, when the caller's own may be
// gone.
QCoro::Task<void> RallyCheckStore::answer(RallyCheck::AnswerBody body) {
    const auto check = m_check.value();
    // One answer at a time: a second one given while the first is being saved is dropped, not
    // queued.
    if (!check || m_saving.value())
        co_return;
    QPointer<RallyCheckStore> self(this);
    const quint64 generation = m_generation;
    m_saving = true;
    m_answerError = std::nullopt;
    std::exception_ptr error;
    RallyCheck::AnswerResult result;
    bool ok = false;
    try {
        const QString path = answersPath(check->draftId);
        result = co_await m_api->requestWith<RallyCheck::AnswerResult>(path, QStringLiteral("POST"), body);
        ok = true;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (generation != m_generation) {
        // The check was loaded again meanwhile: this reply belongs to the old one.
        m_saving = false;
        co_return;
    }
    if (ok) {
        // Added to the running total whether or not the rally is still found in the check.
        m_tokensEarned = m_tokensEarned.value() + result.tokensEarned;
        // The reply replaces the rally it was given for, found by its start time,
        // whatever rally is current by now.
        auto updated = m_check.value();
        int at = -1;
        if (updated) {
            for (int i = 0; i < updated->rallies.size(); ++i) {
                if (updated->rallies[i].startMs == body.rallyStartMs) {
                    at = i;
                    break;
                }
            }
        }
        if (at >= 0) {
            // Changed in a copy and assigned as a whole, so that bindings are told of it.
            updated->rallies[at] = result.rally;
            m_check = updated;
        }
        // If another rally is current by now, its phase and playback are left alone.
        if (at >= 0 && at == m_index.value()) {
            const auto open = result.rally.openQuestions();
            if (!open.isEmpty())
                m_phase = Phase::makeAsking(open.first());
            else
                watchRally(at + 1);
        }
    } else {
        if (!isCancellation(error) && m_onError)
            m_onError(error);
        m_answerError = APIError::userMessage(error);
        // A failed end mark goes back to its question so it can be tried again; for other
        // questions the phase is left as it is.
        if (m_phase.value().kind == Phase::markingEnd)
            m_phase = Phase::makeAsking(RallyCheck::Question::end);
    }
    m_saving = false;
}

// Works only in the markingEnd phase, which is entered through setPhase(). The phase stays so
// while the answer is sent, and answer() moves it on.
QCoro::Task<void> RallyCheckStore::markEnd(qint64 ms) {
    if (m_phase.value().kind != Phase::markingEnd)
        co_return;
    const auto rally = currentRally();
    if (!rally)
        co_return;
    m_video->pause();
    RallyCheck::AnswerBody body;
    body.question = RallyCheck::Question::end;
    body.rallyStartMs = rally->startMs;
    // An end can't lie before its start: for a rally starting at 40000 ms, a mark at 39000 is sent
    // as 40000.
    body.endMs = std::max(ms, rally->startMs);
    co_await answer(body);
}
