// Rally Calls: hearing words, closing Rally Calls, the driver that enters
// answers in order, the send tasks with their retries, and the actions on one
// stored Rally Call.
#include "api/APIError.h"
#include "api/URLError.h"
#include "base/async/SignalOrCancellation.h"
#include "scouting/SpokenScoutingWords.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/services/ScoutRequests.h"
#include "scouting/voice/ScoutSpokenNames.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "scouting/workspace/ScoutingWorkspaceTasks.h"

#include <QPointer>
#include <QRegularExpression>

namespace {
const QString rallyCallsDoneText = QStringLiteral("This scout is done. Reopen it to make changes.");
const QString rallyCallsUnavailableNote =
    QStringLiteral("This server doesn’t turn Rally Calls into Touches right now.");

// The match is by prefix on the spoken key, so "serve", "serving" and "service" all count through
// "serv", and a compound that begins with "aufschlag" counts as well.
bool rallyCallsIsServeWord(const QString& text) {
    const QString key = spokenWordKey(text);
    return key.startsWith(QLatin1String("aufschlag")) || key.startsWith(QLatin1String("serv"));
}

// Punctuation separates typed words as spaces do: "7 serve, 2 set" is four words.
QList<QString> rallyCallsSplitWords(const QString& text) {
    // Compiled once and kept, since typed text and edits both come through here. A run of
    // separators counts as one: "7, serve" gives "7" and "serve" with no empty word between them.
    static const QRegularExpression separators(QStringLiteral("[\\s\\p{P}]+"));
    QList<QString> out;
    for (const QString& word : text.split(separators, Qt::SkipEmptyParts))
        out.append(word);
    return out;
}

// The status the server answered a failed send with; none for a failure on the way. 503: it
// does not turn Rally Calls into touches; 422: the reader could not enter the words.
std::optional<int> rallyCallsServerStatus(std::exception_ptr failure) {
    // An exception_ptr can't be inspected directly, so it is rethrown to reach its type. Anything
    // but an APIError from the server ends in the empty catch and gives none, which compares
    // unequal to 503 and 422 alike.
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.isServer())
            return error.status();
    } catch (...) {
    }
    return std::nullopt;
}

// A sentence from the server, not a bare code ("Unreadable") nor the text that stands in for an
// answer without an error body.
bool rallyCallsIsReason(const QString& code) {
    // The literal has to stay the same, letter for letter, as the text used for an answer without
    // an error body; if the two drift apart, that filler would be shown as the reader's own
    // reason.
    return !code.trimmed().isEmpty() && !APIError::isBareIdentifier(code) && code != u"Please try again.";
}

// Words are kept as every stored text is (no control, no text direction override).
bool rallyCallsKeepable(const QList<TimedWord>& words) {
    return std::all_of(words.cbegin(), words.cend(), [](const TimedWord& word) { return isRallyCallWord(word.text); });
}

// Gives a position, not a reference, because the stored list can change between a look-up and a
// later write. Code that writes looks the id up again inside changeRallyCalls and skips the write
// when the call is gone.
std::optional<qsizetype> rallyCallsIndex(const QList<RallyCall>& calls, QUuid id) {
    for (qsizetype i = 0; i < calls.size(); ++i)
        if (calls.at(i).id == id)
            return i;
    return std::nullopt;
}
} // namespace

// An availability that isn't known yet counts as not available, so nothing is heard or sent until
// a yes is stored.
bool ScoutingWorkspace::rallyCallsAvailable() const {
    return m_library.rallyCallsAvailable().value_or(false);
}

QCoro::Task<void> ScoutingWorkspace::refreshRallyCallAvailability() {
    QPointer<MatchScoutLibrary> library(&m_library);
    // Taken before the request leaves. The number goes back with the answer, so the library can
    // refuse one that was overtaken meanwhile, for example by a send that met a 503.
    const quint64 asked = m_library.askRallyCallsAvailable();
    bool available = false;
    try {
        available = co_await ScoutRequests::rallyCallAvailability(&m_library.api());
    } catch (...) {
        co_return; // the remembered value stays
    }
    // A send may have found them not offered while this was on its way: that holds.
    if (!library || !library->answerRallyCallsAvailable(asked, available))
        co_return;
    try {
        // Storing is best effort: if it throws, the value already set in memory still holds.
        library->store().saveRallyCallsAvailable(available);
    } catch (...) {
    }
}

// ---- hearing ---------------------------------------------------------------------------------

void ScoutingWorkspace::hearWords(const QList<TimedWord>& words) {
    // The open call is built word by word across batches. A serve word closes what was open and
    // begins a new call; a rally end word closes it after the batch. For "serve, set, 7, serve"
    // the second "serve" closes "serve, set" and opens "7, serve".
    if (!rallyCallsAvailable() || words.isEmpty())
        return;
    QSet<QString> names;
    for (const QString& name : spokenNames(m_draft.value().record))
        names.insert(spokenWordKey(name));
    bool endHeard = false;
    for (const TimedWord& word : words) {
        if (rallyCallsIsServeWord(word.text)) {
            QList<TimedWord> open = m_openRallyCall.value();
            // The server's player, side or number said just before the serve word is the new
            // call's ("… 7 serve"): carried over, two words for a number said in two.
            QList<TimedWord> carried;
            if (!open.isEmpty()) {
                const TimedWord& last = open.last();
                // A word right after a point word belongs to the point it names. In "point, home,
                // serve" the "home" stays with the call being closed and isn't carried to the next
                // one.
                const bool afterPoint = open.size() >= 2 && open.at(open.size() - 2).isPointWord();
                const QString lastKey = spokenWordKey(last.text);
                const bool number = spokenNumber(lastKey).has_value();
                if (!afterPoint && (last.isSideWord() || names.contains(lastKey) || number)) {
                    carried.append(last);
                    open.removeLast();
                    if (number && !open.isEmpty()) {
                        // A number may be spoken as two words. When the word before and this one
                        // read together as one number (second == 2), both move, so "twenty, three,
                        // serve" doesn't leave "twenty" behind in the old call.
                        const auto both = spokenNumberWithNext(spokenWordKey(open.last().text), lastKey);
                        if (both && both->second == 2) {
                            carried.prepend(open.last());
                            open.removeLast();
                        }
                    }
                }
            }
            // With everything carried over, open is empty here and nothing is closed: "7, serve"
            // at the very start stays one call.
            if (!open.isEmpty()) {
                // Emptied before closing, so the words are never held both as the open call and as
                // a stored one while closeRallyCall runs the driver.
                m_openRallyCall = QList<TimedWord>{};
                closeRallyCall(open);
                open.clear();
            }
            open.append(carried);
            m_openRallyCall = open;
            // An end word heard before this serve word belonged to the call just closed. Without
            // the reset the new call would be closed at the end of the batch too.
            endHeard = false;
        }
        QList<TimedWord> open = m_openRallyCall.value();
        open.append(word);
        m_openRallyCall = open;
        if (!endHeard)
            endHeard = word.isRallyEndWord();
    }
    // Closing waits for the end of the batch so that words following the end word, such as the
    // side after "point", still join the same call.
    if (endHeard && !m_openRallyCall.value().isEmpty()) {
        const QList<TimedWord> open = m_openRallyCall.value();
        m_openRallyCall = QList<TimedWord>{};
        closeRallyCall(open);
    }
}

void ScoutingWorkspace::closeRallyCall(const QList<TimedWord>& words) {
    addRallyCall(words, true);
}

// Shared way in for heard and typed words. When Rally Calls are unavailable, the scout is done or
// a word can't be kept, no call is stored and the words go no further.
void ScoutingWorkspace::addRallyCall(const QList<TimedWord>& words, bool spoken) {
    if (!rallyCallsAvailable())
        return;
    if (refuseWhenDone())
        return;
    if (!rallyCallsKeepable(words)) {
        setFailure(rallyCallUnkeptWordsText());
        return;
    }
    clearFailure();
    RallyCall call;
    call.id = QUuid::createUuid();
    call.words = words;
    call.spoken = spoken;
    // Stored before the driver runs: the driver and the send task find a call by its id in the
    // draft, so a call that isn't in the list can't be sent.
    changeRallyCalls([&](QList<RallyCall>& calls) { calls.append(call); });
    advanceRallyCalls();
}

void ScoutingWorkspace::closeOpenRallyCall() {
    const QList<TimedWord> open = m_openRallyCall.value();
    if (open.isEmpty())
        return;
    m_openRallyCall = QList<TimedWord>{};
    closeRallyCall(open);
}

QCoro::Task<void> ScoutingWorkspace::closeTypedRallyCall(QString text) {
    // Typed words have no times of their own, so all of them get the video position at the moment
    // of entry, read before anything is awaited.
    const std::optional<qint64> time = currentVideoTimeMs();
    QList<TimedWord> words;
    for (const QString& word : rallyCallsSplitWords(text))
        words.append(TimedWord{word, time});
    if (words.isEmpty())
        co_return;
    addRallyCall(words, false);
    // Waits until no send task is left, those of other calls included, not just the one for this
    // text.
    co_await waitForRallyCalls();
}

// ---- the driver ------------------------------------------------------------------------------

bool ScoutingWorkspace::rallyCallsInProgress() const {
    for (const auto& call : m_draft.value().rallyCalls.value_or(QList<RallyCall>{}))
        if (call.isPending())
            return true;
    return false;
}

// Read from the tasks, not from the stored states: a call resting between two tries is stored as
// waiting but still has its task and is listed here.
QSet<QUuid> ScoutingWorkspace::sendingRallyCalls() const {
    QSet<QUuid> out;
    for (const auto& [id, send] : m_tasks->sends)
        out.insert(id);
    return out;
}

// The earliest such call in list order is returned, the same order in which the driver works.
std::optional<RallyCall> ScoutingWorkspace::failedRallyCallAwaitingPoint() const {
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    for (qsizetype i = 0; i < calls.size(); ++i)
        if (calls.at(i).state == RallyCall::State::failed && awaitsPoint(i))
            return calls.at(i);
    return std::nullopt;
}

void ScoutingWorkspace::askWinner(QUuid rallyCall) {
    const auto& current = session().state().current;
    if (!current)
        return;
    // The question keeps the number and rallyNumber it was asked at, which ties it to that rally.
    // Without a current entry no question is set.
    m_winnerQuestion = WinnerQuestion{rallyCall, current->number, current->rallyNumber};
}

// Enters answered calls strictly in list order, settles the point of a rally left open, then
// starts sends for calls that have none. It is run again after each change that could unblock it:
// a new call, an ended send, a deletion, a closed rally insert.
void ScoutingWorkspace::advanceRallyCalls() {
    // After the set's last point only the contacts that continue its play still go in.
    const auto setOver = [this] { return needsSetup() && !session().state().decidedRallyTakesContacts(); };
    // While a rally insert is open the log is being spliced, so nothing is entered or sent;
    // closeRallyInsert runs the driver again afterwards.
    if (m_closed || !isDraftStatus() || setOver() || m_rallyInsert.value())
        return;
    // Dropped on each run and asked again below if still needed, so a question whose rally has
    // been settled in the meantime doesn't linger.
    m_winnerQuestion = std::nullopt;
    // A bound on the passes: each pass enters, settles or stops; a pass that
    // changes nothing would otherwise repeat for ever.
    for (int pass = 0; pass < 100000; ++pass) {
        if (setOver() || m_winnerQuestion.value())
            break;
        // Read anew in each pass because apply and givePoint change the draft.
        const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
        if (calls.isEmpty())
            break;
        std::optional<qsizetype> found;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const RallyCall& call = calls.at(i);
            const bool settled = call.state == RallyCall::State::applied || call.state == RallyCall::State::failed;
            // An entered or failed call still holds up the queue while its rally lacks a point.
            // What follows can't be entered before that point is settled.
            if (!settled || awaitsPoint(i)) {
                found = i;
                break;
            }
        }
        if (!found)
            break;
        const RallyCall call = calls.at(*found);
        if (rallyCallWaitsForSet(call))
            break;
        if (call.isPending()) {
            // If the first call is still being sent, the loop stops even when a later one is
            // already answered. With A sending and B answered, B stays stored as answered until A
            // has been entered or has failed.
            if (call.state == RallyCall::State::answered && call.result) {
                apply(call, *call.result);
                continue;
            }
            break;
        }
        std::optional<RallyCall> next;
        // From here the call found is settled but its rally has no point. The next call that isn't
        // entered yet may tell who won it.
        for (qsizetype j = *found + 1; j < calls.size(); ++j)
            if (calls.at(j).state != RallyCall::State::applied) {
                next = calls.at(j);
                break;
            }
        // Until the next call has its answer it is unknown whether it begins with a serve, so
        // neither a point nor a question is due yet. The end of its send runs the driver again.
        if (!next || next->state == RallyCall::State::waiting || next->state == RallyCall::State::sending)
            break;
        // No serving side comes from a call without a result, such as a failed one, so that case
        // falls through to the question.
        const std::optional<ScoutSide> serving = next->result ? servingSide(*next->result) : std::nullopt;
        // A call that does not begin with a serve continues the rally an earlier call left
        // open, as any touch does; its point word gives that rally's point.
        if (call.state == RallyCall::State::applied && next->state == RallyCall::State::answered && next->result &&
            !serving) {
            apply(*next, *next->result);
            continue;
        }
        // The side that wins a rally serves next, so the next call's server tells who won this
        // one: if it opens with a serve by the opponent, the opponent gets the point. That doesn't
        // hold across sets, where the first server isn't the last winner, so a point that may end
        // the set is asked for instead.
        if (serving && !nextPointMayEndSet()) {
            const Outcome outcome = mutate([&] { givePoint(call, *serving); });
            // A refused point leaves the log as it was, and another pass would meet the same
            // refusal.
            if (outcome == Outcome::refused)
                break;
            continue;
        }
        askWinner(call.id);
        break;
    }

    // Checked once more because the passes above may have entered the set's last point. Remaining
    // calls stay as they are and aren't sent while the next set has no setup.
    if (setOver())
        return;
    // The passes may have changed states, so the list is taken afresh. It is a copy, and starting
    // a task below can change the stored list without disturbing this loop.
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    for (const RallyCall& call : calls) {
        // One task per call: an entry is present from the start of its send, through the pauses
        // between tries, to its end.
        if (m_tasks->sends.count(call.id))
            continue;
        // A call left "sending" without a task lost its send: send it again.
        if (call.state != RallyCall::State::waiting && call.state != RallyCall::State::sending)
            continue;
        if (rallyCallsAvailable()) {
            // Calls are sent side by side, without waiting for one another; the order is restored
            // above when the answers are entered.
            startSendTask(call.id);
        } else if (call.state == RallyCall::State::waiting) {
            const QUuid id = call.id;
            // With Rally Calls not offered, a waiting call would never move and would block those
            // after it. As failed, it can be edited, sent again later or deleted.
            changeRallyCalls([&](QList<RallyCall>& list) {
                if (const auto i = rallyCallsIndex(list, id)) {
                    list[*i].state = RallyCall::State::failed;
                    list[*i].note = rallyCallsUnavailableNote;
                }
            });
        }
    }
}

// Registers one send under its call's id and removes it when it ends. The serial tells this send
// from a later one for the same call.
void ScoutingWorkspace::startSendTask(QUuid id) {
    const quint64 serial = ++m_tasks->nextSerial;
    // The entry exists before the task starts: a task may run to its end at once.
    m_tasks->sends[id] = Tasks::Send{nullptr, serial};
    emit m_tasks->signal->changed();
    emit rallyCallTasksChanged();
    QPointer<ScoutingWorkspace> self(this);
    QPointer<MatchScoutLibrary> library(&m_library);
    // The lambda holds guarded pointers because the workspace or its library can go while the send
    // is suspended; both are tested again after the wait before either is used.
    auto handle = std::make_unique<TaskHandle>([self, library, id, serial](CancellationToken token) -> QCoro::Task<void> {
        if (self && library)
            co_await self->sendRallyCallTask(id, token);
        // Cancelled: the workspace closed or is going away and dropped the entry itself.
        // Without its library (signed out) the workspace starts nothing more.
        if (!self || !library || token.isCancelled())
            co_return;
        // The task's entry goes when the task ends, whatever the outcome.
        auto& sends = self->m_tasks->sends;
        const auto it = sends.find(id);
        // A newer send for the same call has another serial. Without this test a task ending late
        // would erase its successor's entry, and the driver would start a duplicate.
        if (it == sends.end() || it->second.serial != serial)
            co_return;
        sends.erase(it);
        emit self->m_tasks->signal->changed();
        emit self->rallyCallTasksChanged();
        // Runs after the erase because the driver skips calls that have an entry. This is also
        // where an answer stored by the send gets entered into the rally.
        self->advanceRallyCalls();
    });
    // A task that ran to its end at once has already erased its entry, and the driver may even
    // have put a new one there. The handle is kept only if the entry is still the one made above.
    if (const auto it = m_tasks->sends.find(id); it != m_tasks->sends.end() && it->second.serial == serial)
        it->second.handle = std::move(handle);
}

QCoro::Task<void> ScoutingWorkspace::waitForRallyCalls() {
    advanceRallyCalls();
    // Both are held by shared pointer because the workspace can be destroyed during the wait. The
    // loop tests alive before it touches m_tasks, which belongs to the workspace.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<ScoutingWorkspaceTaskSignal> signal = m_tasks->signal;
    // The signal also fires when a send starts, so the condition is tested again after each
    // wake-up.
    while (*alive && !m_tasks->sends.empty())
        co_await SignalOrCancellation(signal.get(), &ScoutingWorkspaceTaskSignal::changed, CancellationToken());
}

// ---- sending ---------------------------------------------------------------------------------

RallyCallRequest ScoutingWorkspace::rallyCallRequest(const QList<QString>& words) const {
    RallyCallRequest request;
    request.words = words;
    const ScoutRecord& record = m_draft.value().record;
    QSet<qint64> onCourt;
    // With no set under way, or one that already has its result, nobody counts as on court and the
    // roster goes out with all marks false.
    if (const auto& current = session().state().current; current && !current->result)
        for (const auto& player : current->court(record.ownSide).lineup.slots_)
            onCourt.insert(player.number);
    for (const auto& entry : record.roster) {
        // Players without a first name are left out of the request, since there is no name to
        // match a spoken word with.
        if (!entry.firstName || entry.firstName->trimmed().isEmpty())
            continue;
        request.roster.append({*entry.firstName, entry.player.number, onCourt.contains(entry.player.number)});
    }
    return request;
}

// Sorts a failure by how patiently it is retried. A 404 counts as offline because the scout itself
// may not have reached the server yet; 408 and 429 are a busy service with fewer tries; the rest
// isn't retried in the send loop.
ScoutingWorkspace::RetryClass ScoutingWorkspace::retryClass(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const URLError&) {
        return RetryClass::offline;
    } catch (const APIError& e) {
        if (e.isServer() && e.status() == 404)
            return RetryClass::offline;
        if (e.isServer() && (e.status() == 408 || e.status() == 429))
            return RetryClass::busy;
        return RetryClass::other;
    } catch (...) {
        return RetryClass::other;
    }
}

// Has to follow the same split as retryClass: its offline and busy cases get a note here, its
// other class gets none because such a failure doesn't reach the retry step.
std::optional<QString> ScoutingWorkspace::rallyCallRetryNote(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const URLError&) {
        return QStringLiteral("Offline. Sent again once you’re online.");
    } catch (const APIError& e) {
        if (e.isServer() && e.status() == 404)
            return QStringLiteral("Waiting for the scout to reach the server.");
        if (e.isServer() && (e.status() == 408 || e.status() == 429))
            return QStringLiteral("Sent again in a moment.");
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// The text for a call that has given up, unlike rallyCallRetryNote, which speaks while tries are
// still to come. That is why 404 and 429 ask the user to try again here.
QString ScoutingWorkspace::rallyCallErrorText(std::exception_ptr error) {
    (void)APIError::userMessage(error); // reports it
    try {
        std::rethrow_exception(error);
    } catch (const URLError&) {
        return QStringLiteral("Couldn’t reach the server. Try again when you’re connected.");
    } catch (const APIError& e) {
        if (e.isServer()) {
            switch (e.status()) {
            case 404:
                return QStringLiteral("The scout hasn’t reached the server yet. Try again in a moment.");
            case 408:
            case 429:
                return QStringLiteral("The speech service is busy. Try again in a moment.");
            case 422:
                // A reader that says which words it could not enter is shown as it says it.
                if (rallyCallsIsReason(e.code()))
                    return e.code();
                return QStringLiteral("Couldn’t understand these words.");
            case 502:
                return QStringLiteral("Couldn’t reach the speech service.");
            default:
                break;
            }
        }
        return QStringLiteral("Something went wrong. Try again.");
    } catch (...) {
        return QStringLiteral("Something went wrong. Try again.");
    }
}

QCoro::Task<void> ScoutingWorkspace::sendRallyCall(QUuid id) {
    // This token is never cancelled, and no entry is made in the sends, so the loop ends by its
    // own checks and only the caller waits for it.
    const CancellationToken never;
    co_await sendRallyCallTask(id, never);
}

// Tries one call until it is answered, fails for good or is no longer wanted. The call's state
// lives in the draft and is read again around each wait, since the user can change the list
// meanwhile.
QCoro::Task<void> ScoutingWorkspace::sendRallyCallTask(QUuid id, CancellationToken token) {
    QPointer<ScoutingWorkspace> self(this);
    // The library can go before the workspace (sign-out): a send that outlives it stops.
    QPointer<MatchScoutLibrary> library(&m_library);
    // Counted apart, so tries spent without a connection don't use up those for a busy service.
    // Both live as long as this task; sending a failed call again starts from zero.
    int offline = 0;
    int busy = 0;
    for (;;) {
        // Tested at the top of each pass and again after the request. The guarded pointers come
        // first, because m_closed is a member and may be read only while the workspace exists.
        if (!self || !library || token.isCancelled() || m_closed)
            co_return;
        const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
        const auto index = rallyCallsIndex(calls, id);
        // This also ends the loop after the last branch of the switch below, once the call is
        // stored as failed.
        if (!index || calls.at(*index).state == RallyCall::State::applied ||
            calls.at(*index).state == RallyCall::State::answered || calls.at(*index).state == RallyCall::State::failed)
            co_return;
        changeRallyCalls([&](QList<RallyCall>& list) {
            if (const auto i = rallyCallsIndex(list, id))
                list[*i].state = RallyCall::State::sending;
        });
        QList<QString> texts;
        // The words come from the copy taken above, in which index still fits even though the
        // stored list has just been written.
        for (const auto& word : calls.at(*index).words)
            texts.append(word.text);
        // Built again for each try, so a call sent after a long time offline carries the roster
        // and the players on court as they are now.
        const RallyCallRequest request = rallyCallRequest(texts);
        const QUuid draftID = m_draft.value().id;
        MobileAPI* api = &m_library.api();

        RallyCallResult result;
        // An await isn't allowed inside a catch block, so the exception is kept here and handled
        // after it, where the pause before the next try can be awaited.
        std::exception_ptr failure;
        try {
            result = co_await ScoutRequests::sendRallyCall(api, draftID, request);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !library || token.isCancelled() || m_closed)
            co_return;
        // A late answer counts only while its call is still being sent.
        const QList<RallyCall> now = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
        const auto at = rallyCallsIndex(now, id);
        // If the call was deleted or changed state while the request was out, the answer is
        // dropped rather than written over the newer state.
        if (!at || now.at(*at).state != RallyCall::State::sending)
            co_return;

        if (!failure) {
            changeRallyCalls([&](QList<RallyCall>& list) {
                if (const auto i = rallyCallsIndex(list, id)) {
                    // Only stored here, not entered. An earlier call may still be on its way, so
                    // entering is left to the driver, which runs when this task ends.
                    list[*i].state = RallyCall::State::answered;
                    list[*i].result = result;
                    list[*i].note.reset();
                }
            });
            co_return;
        }
        if (rallyCallsServerStatus(failure) == 503) {
            // Remembered for the whole library and not just this call: the driver then fails calls
            // that wait without a task instead of sending them to meet the same answer.
            m_library.setRallyCallsAvailable(false);
            try {
                m_library.store().saveRallyCallsAvailable(false);
            } catch (...) {
            }
            changeRallyCalls([&](QList<RallyCall>& list) {
                if (const auto i = rallyCallsIndex(list, id)) {
                    list[*i].state = RallyCall::State::failed;
                    list[*i].note = rallyCallsUnavailableNote;
                }
            });
            co_return;
        }
        int attempt = 0;
        switch (retryClass(failure)) {
        case RetryClass::offline:
            // Six retries: the count goes from 0 to 6 over the first six offline failures, and the
            // seventh finds 6 > 5 and gives up. A call is thus tried seven times at most while
            // offline.
            if (offline > 5) {
                failRallyCall(id, rallyCallErrorText(failure), true);
                co_return;
            }
            attempt = ++offline;
            break;
        case RetryClass::busy:
            // Three retries: the fourth busy failure finds 3 and gives up.
            if (busy >= 3) {
                failRallyCall(id, rallyCallErrorText(failure), true);
                co_return;
            }
            attempt = ++busy;
            break;
        case RetryClass::other:
            // No pause follows. The next pass reads the stored state again and stops if the call
            // is failed. The last argument marks a 422, where the reader refused the words
            // themselves.
            failRallyCall(id, rallyCallErrorText(failure), false, rallyCallsServerStatus(failure) == 422);
            continue;
        }
        const std::optional<QString> note = rallyCallRetryNote(failure);
        changeRallyCalls([&](QList<RallyCall>& list) {
            if (const auto i = rallyCallsIndex(list, id)) {
                // Back to waiting before the pause, so a workspace closed during it leaves a call
                // that will be sent again later. The next pass sets it to sending once more.
                list[*i].state = RallyCall::State::waiting;
                list[*i].note = note;
            }
        });
        // The attempt is the count within its own class: a first busy failure after four offline
        // ones waits as a first attempt.
        const auto delay = MatchScoutLibrary::retryDelay(attempt);
        try {
            co_await sleep(delay, token);
        } catch (...) {
            co_return; // cancelled: the call stays waiting
        }
    }
}

// ---- actions on one Rally Call ---------------------------------------------------------------

QCoro::Task<void> ScoutingWorkspace::resendRallyCall(QUuid id, std::function<void(RallyCall&)> change) {
    if (!rallyCallsAvailable())
        co_return;
    if (refuseWhenDone())
        co_return;
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    const auto index = rallyCallsIndex(calls, id);
    if (!index || calls.at(*index).state != RallyCall::State::failed)
        co_return;
    clearFailure();
    changeRallyCalls([&](QList<RallyCall>& list) {
        if (const auto i = rallyCallsIndex(list, id)) {
            if (change)
                change(list[*i]);
            list[*i].state = RallyCall::State::waiting;
            list[*i].failures = 0;
            list[*i].note.reset();
            list[*i].refused = false;
        }
    });
    // Runs the driver, which starts the send. If a rally insert is open the call just stays
    // waiting until the insert closes.
    co_await waitForRallyCalls();
}

QCoro::Task<void> ScoutingWorkspace::resendRallyCall(QUuid id) {
    // An empty function means no change; resendRallyCall tests it before calling.
    const std::function<void(RallyCall&)> unchanged;
    return resendRallyCall(id, unchanged);
}

QCoro::Task<void> ScoutingWorkspace::editRallyCallWords(QUuid id, QString text) {
    const QList<QString> texts = rallyCallsSplitWords(text);
    if (texts.isEmpty())
        co_return;
    // Checked as a whole before anything is written: one word that can't be kept leaves the call
    // with its old words.
    if (!std::all_of(texts.cbegin(), texts.cend(), isRallyCallWord)) {
        setFailure(rallyCallUnkeptWordsText());
        co_return;
    }
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    // A point may still carry the id of a call that is no longer in the list. The call is then
    // made again under that same id, so new words attach to the point already in the log.
    if (!rallyCallsIndex(calls, id)) {
        for (const auto& point : session().state().pointsWithoutTouches)
            if (point.rallyCall == id) {
                const std::optional<qint64> time = currentVideoTimeMs();
                RallyCall call;
                call.id = id;
                for (const QString& t : texts)
                    call.words.append(TimedWord{t, time});
                // resendRallyCall takes failed calls only, so the rebuilt call starts as failed.
                call.state = RallyCall::State::failed;
                changeRallyCalls([&](QList<RallyCall>& list) { list.append(call); });
                break;
            }
    }
    // Named first: a lambda temporary passed straight into a coroutine is destroyed twice by g++ 12.
    std::function<void(RallyCall&)> replaceWords = [texts](RallyCall& call) {
        QList<TimedWord> words;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            std::optional<qint64> time;
            // New words take over the old times by position, and extra words take the last one.
            // Two old words at 1000 and 1500 replaced by four new ones give 1000, 1500, 1500,
            // 1500.
            if (!call.words.isEmpty())
                time = call.words.at(std::min(i, call.words.size() - 1)).videoTimeMs;
            words.append(TimedWord{texts.at(i), time});
        }
        call.words = words;
        // Edited words are typed ones, whatever the call was before.
        call.spoken = false;
    };
    co_await resendRallyCall(id, replaceWords);
}

// Accepts a point whose rally has no touches: the winner stays, the link to the call goes. After
// that deleteRallyCall no longer finds this point as the call's own and leaves it in the log.
void ScoutingWorkspace::keepPointWithoutTouches(QUuid rallyCallID) {
    std::optional<PointWithoutTouches> point;
    for (const auto& p : session().state().pointsWithoutTouches)
        if (p.rallyCall == rallyCallID) {
            point = p;
            break;
        }
    if (!point)
        return;
    const ScoutSide winner = point->winner;
    mutate([&] {
        session().replaceAction(
            [rallyCallID](const ScoutingAction& action) {
                const auto* award = action.as<ScoutingAction::AwardPoint>();
                return award && award->rallyCall == rallyCallID;
            },
            [winner](ScoutingSession& scratch, const QList<ScoutingAction>& matched) {
                // The first tagged award loses its tag; any further one stays as it was.
                QList<ScoutingAction> next = scratch.actions();
                next.append(ScoutingAction::awardPoint(winner));
                next += matched.mid(1);
                scratch.rebuild(next);
            });
    }, [&](QList<RallyCall>& list) {
        // In the same write as the point: the call read back as failed would ask for it again.
        if (const auto i = rallyCallsIndex(list, rallyCallID)) {
            list[*i].state = RallyCall::State::applied;
            list[*i].note.reset();
        }
    });
}

void ScoutingWorkspace::deleteRallyCall(QUuid id) {
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    const auto index = rallyCallsIndex(calls, id);
    // A failed call, or one entered that made no touch (its point, if any, goes with it).
    const bool touchless =
        index && calls.at(*index).state == RallyCall::State::applied && calls.at(*index).touchIDs.isEmpty();
    // An entered call with touches can't be deleted here; the touches would have to go first.
    if (!index || (calls.at(*index).state != RallyCall::State::failed && !touchless))
        return;
    if (refuseWhenDone())
        return;
    clearFailure();
    const RallyCall call = calls.at(*index);
    const QSet<QUuid> touchIDs(call.touchIDs.cbegin(), call.touchIDs.cend());
    // Captures copies, so the test doesn't depend on the stored list, from which the call is
    // removed in the same write.
    auto belongs = [id, touchIDs](const ScoutingAction& action) {
        if (const auto* award = action.as<ScoutingAction::AwardPoint>())
            return award->rallyCall == id;
        if (const auto* touch = action.as<ScoutingAction::Touch>())
            return touchIDs.contains(touch->input.id);
        return false;
    };
    // A call that left nothing in the log needs no rebuild of the session; then only the list is
    // written.
    bool any = false;
    for (const auto& action : session().actions())
        any = any || belongs(action);
    const auto removeCall = [id](QList<RallyCall>& list) {
        if (const auto i = rallyCallsIndex(list, id))
            list.removeAt(*i);
    };
    // The call goes in the same write as its touches and point.
    if (any) {
        if (mutate([&] { session().removeActions(belongs); }, removeCall) == Outcome::refused)
            return;
    } else
        changeRallyCalls(removeCall);
    // The deleted call may have been the one holding up the queue. If it had failed and awaited
    // its point, the answered calls behind it can now be entered.
    advanceRallyCalls();
}

void ScoutingWorkspace::playRallyCall(QUuid id) {
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    const auto index = rallyCallsIndex(calls, id);
    if (!index)
        return;
    const RallyCall& call = calls.at(*index);
    const QSet<QUuid> touchIDs(call.touchIDs.cbegin(), call.touchIDs.cend());
    std::optional<qint64> time;
    // The first touch with a time comes before any word's time, since touches may have been
    // corrected after the words were heard.
    for (const auto& touch : session().state().touches)
        if (touchIDs.contains(touch.id) && touch.videoTimeMs) {
            time = touch.videoTimeMs;
            break;
        }
    if (!time)
        for (const auto& word : call.words)
            if (word.videoTimeMs) {
                time = word.videoTimeMs;
                break;
            }
    if (!time)
        return;
    // Starts three seconds early so the action is seen from its beginning, but not before the
    // video: 12000 plays from 9000, 2000 from 0.
    playVideo(std::max<qint64>(0, *time - 3000));
}
