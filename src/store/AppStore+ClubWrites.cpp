// Changes to the club, its referee duty board and its licence register.
//
// The write sets belong to the account, not to a team: a team switch keeps them. A write
// that ends after a team switch reports a cancellation but still gives its key back (a
// key kept would refuse that change until sign-out); one that ends after a sign-out finds
// the set emptied by the reset and leaves the keys of the new session alone.
#include "club/RefereeInputs.h"
#include "club/RefereeMerge.h"
#include "base/OneLineText.h"
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include <QPointer>

#include <algorithm>

using namespace storesupport;

namespace {

// Sends changes to the club, the referee duty board and the licence register, and refreshes what
// the store holds afterwards. The public methods check edit rights, build an operation and pass it
// through their area's wrapper to writeKeyed, which admits one write per key in that area's set.
// Club changes reload the club after the key is released, duty changes reload while it is still
// held, and licence changes patch the loaded register from the reply. Saving an edited form first
// goes through settledClubEdit, which merges it with the record as the server has it now.
QString clubWriteBusyText() {
    return QStringLiteral("A change is already being saved.");
}

// The replies of the changes: decoded only to check them.
struct ClubTeamReply {
    Club::TeamRow team;
    static constexpr auto coding = coding::fields(coding::field("team", &ClubTeamReply::team));
};
struct ClubAdministratorReply {
    QString id;
    bool isAdministrator = false;
    static constexpr auto coding = coding::fields(coding::field("id", &ClubAdministratorReply::id),
                                                  coding::field("isAdministrator", &ClubAdministratorReply::isAdministrator));
};
// Goes the other way from the structs around it: this is the request body for a new team.
struct ClubTeamName {
    QString name;
    static constexpr auto coding = coding::fields(coding::field("name", &ClubTeamName::name));
};
struct RefereeMatchSaved {
    RefereeDuties::Match match;
    static constexpr auto coding = coding::fields(coding::field("match", &RefereeMatchSaved::match));
};
// The list in this reply is what refereeDutyCandidates returns to its caller.
struct RefereeCandidatesReply {
    QList<RefereeDutyCandidate> candidates;
    static constexpr auto coding = coding::fields(coding::field("candidates", &RefereeCandidatesReply::candidates));
};
struct RefereeRemoved {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &RefereeRemoved::id));
};
// The licence in this reply is put into the loaded register, so it must be the full saved record.
struct RefereeLicenceSaved {
    RefereeLicences::Licence licence;
    static constexpr auto coding = coding::fields(coding::field("licence", &RefereeLicenceSaved::licence));
};

// The name a licence sorts by: the holder's name when it shows anything, else "Unnamed".
QString refereeLicenceSortName(const RefereeLicences::Licence& licence) {
    const auto& name = licence.holder.name;
    return name && !name->trimmed().isEmpty() ? *name : QStringLiteral("Unnamed");
}

// File-browser order: digit runs compare by their value, letters without regard to case.
int refereeLicenceNameOrder(const QString& a, const QString& b) {
    // Returns a negative, zero or positive order. For "Team 9" and "Team 10" the letters match,
    // then the runs "9" and "10" differ in length and give -1, where a plain text comparison would
    // put "10" first. "A07" and "a7" give 0, so a result of 0 doesn't mean equal strings.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare the runs by value without converting them: leading zeros dropped,
            // then the longer run is the larger number.
            QStringView ra = QStringView(a).mid(i, ei - i);
            QStringView rb = QStringView(b).mid(j, ej - j);
            // One digit always stays: "000" becomes "0" and equals "0", and the run is never
            // empty.
            while (ra.size() > 1 && ra.front() == u'0')
                ra = ra.mid(1);
            while (rb.size() > 1 && rb.front() == u'0')
                rb = rb.mid(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            // The runs have equal length here, so the first differing digit decides, as it does
            // for the numbers.
            if (const int c = ra.compare(rb); c != 0)
                return c < 0 ? -1 : 1;
            // Equal runs may differ in length through leading zeros, so each index jumps to the
            // end of its own run.
            i = ei;
            j = ej;
            continue;
        }
        const char32_t ca = a[i].toCaseFolded().unicode();
        const char32_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything compared so far was equal, so the text with something left sorts later: "Ann"
    // comes before "Anna".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// A day ("2025-03-08") or time ("15:00") goes into the query as it is; anything else is
// percent-encoded, so no text can add to the query.
QString refereeQueryText(const QString& text) {
    // Empty text counts as plain as well, since all_of holds for an empty range, and leaves the
    // parameter without a value.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u':';
    });
    return plain ? text : queryValue(text);
}

} // namespace

// Runs one write under a key and gives the key back on success and on failure. The member pointers
// in set choose which of the store's sets holds the key, so equal keys in different sets don't
// block each other. T must be default constructible, because the value is created before the
// operation runs.
template <typename T>
QCoro::Task<T> AppStore::writeKeyed(WriteSet set, QString key, std::function<QCoro::Task<T>()> operation,
                                    std::function<QCoro::Task<void>()> whileHeld) {
    // A second write with a held key fails at once without running its operation. Nothing suspends
    // between this test and the insertion below, so two calls on the store's thread can't both
    // pass.
    if ((this->*set.get)().contains(key))
        throw APIError::server(409, clubWriteBusyText());
    // Two marks are needed: the scope decides whether the result still concerns the caller, the
    // account scope whether the key in the set is still this write's own.
    const QUuid captured = scope();
    const QUuid account = accountScope();
    (this->*set.set)((this->*set.get)() + IdSet{key});
    // The store may be destroyed while the operation is suspended. From here on self is tested
    // after each await before a member is touched.
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    T value{};
    try {
        value = co_await guarded(operation());
        if (!self)
            throw CancelledError();
        // The operation has already succeeded at this point, so the caller gets a cancellation
        // although the change was made, and whileHeld is skipped.
        if (scope() != captured)
            throw ScopeChanged();
        // Awaited before the key is released, so no other write with this key starts until it has
        // finished. An empty function means there is nothing to wait for.
        if (whileHeld) {
            co_await guarded(whileHeld());
            if (!self)
                throw CancelledError();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && accountScope() == account) {
        // The set is read again rather than restored from before the await. If "admin-5" was added
        // while "team" was running, removing "team" from the current set keeps "admin-5" in it.
        IdSet keys = (this->*set.get)();
        keys.remove(key);
        (this->*set.set)(keys);
    }
    if (failure) {
        // The session is looked at only for a failure in the same scope, and only while the store
        // exists; the exception reaches the caller in every case.
        if (self && scope() == captured)
            handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
    co_return value;
}

// --- Club ------------------------------------------------------------------------------

template <typename T>
QCoro::Task<T> AppStore::writeClub(QString key, std::function<QCoro::Task<T>()> operation) {
    const WriteSet writes{&AppStore::clubWrites, &AppStore::setClubWrites};
    const std::function<QCoro::Task<void>()> nothingWhileHeld;
    co_return co_await guarded(writeKeyed<T>(writes, key, operation, nothingWhileHeld));
}

QCoro::Task<void> AppStore::createClubTeam(QString name) {
    const auto loaded = club();
    if (!loaded || !loaded->canEdit)
        throw APIError::accessDenied();
    // One line, then trimmed; the server's answer decides the rest.
    const ClubTeamName body{oneLineText(name).trimmed()};
    // The lambda is itself a coroutine and its captures live in the closure, not in the coroutine
    // frame. The closure therefore has to outlive the await; this local and the by-value
    // parameters further down keep it alive.
    std::function<QCoro::Task<bool>()> operation = [this, body]() -> QCoro::Task<bool> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<ClubTeamReply>(QStringLiteral("club/teams"), QStringLiteral("POST"), body));
        co_return true;
    };
    // The key is the same for every new team, so two creations can't overlap even when their names
    // differ.
    co_await guarded(writeClub<bool>(QStringLiteral("team"), operation));
    // Reached only after a successful write, with the key already released. A failed reload shows
    // in the club's error text and doesn't turn the write into a failure.
    co_await guarded(loadClub());
}

QCoro::Task<void> AppStore::addCoach(QString teamID, QString personID) {
    const auto loaded = club();
    if (!loaded || !loaded->canEdit)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("club/teams/") + pathID(teamID) + QStringLiteral("/coaches/") + pathID(personID);
    std::function<QCoro::Task<bool>()> operation = [this, path]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<ClubTeamReply>(path, QStringLiteral("PUT"), std::nullopt));
        co_return true;
    };
    // The key names the team and not the person: adding two coaches to one team at once is
    // refused, while two different teams can be changed side by side.
    co_await guarded(writeClub<bool>(QStringLiteral("coach-") + teamID, operation));
    co_await guarded(loadClub());
}

QCoro::Task<void> AppStore::changeAdministrator(QString personID, QString method) {
    const auto loaded = club();
    if (!loaded || !loaded->canEdit)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("club/administrators/") + pathID(personID);
    std::function<QCoro::Task<bool>()> operation = [this, path, method]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<ClubAdministratorReply>(path, method, std::nullopt));
        co_return true;
    };
    // The HTTP method isn't part of the key, so two opposite changes for the same person can't run
    // at the same time.
    co_await guarded(writeClub<bool>(QStringLiteral("admin-") + personID, operation));
    co_await guarded(loadClub());
}

// --- Referee duties ----------------------------------------------------------------------

QCoro::Task<QList<RefereeDutyCandidate>> AppStore::refereeDutyCandidates(QString day, QString time, RefereeDutyRole role,
                                                                        std::optional<RefereeLicenceLevel> minLevel) {
    const auto board = refereeDuties();
    if (!board || !board->canEdit)
        throw APIError::accessDenied();
    QString query = QStringLiteral("date=") + refereeQueryText(day) + QStringLiteral("&time=") + refereeQueryText(time) +
                    QStringLiteral("&role=") + coding::raw(role);
    // A minimum level is dropped for a scorer, even when the caller passes one.
    if (role != RefereeDutyRole::scorer && minLevel)
        query += QStringLiteral("&minLevel=") + coding::raw(*minLevel);
    RefereeCandidatesReply reply = co_await guarded(
        apiSend<RefereeCandidatesReply>(QStringLiteral("club/referee-duties/candidates?") + query, QStringLiteral("GET"), std::nullopt));
    QList<RefereeDutyCandidate> candidates = reply.candidates;
    co_return candidates;
}

// Wraps the changes to the duty board. The key stays held until the reload has ended, so a match
// can't be changed again under the same key while the board still shows its state before the
// write.
QCoro::Task<void> AppStore::writeRefereeDuty(QString key, std::function<QCoro::Task<void>()> operation) {
    const auto board = refereeDuties();
    if (!board || !board->canEdit)
        throw APIError::accessDenied();
    std::function<QCoro::Task<bool>()> write = [this, operation]() -> QCoro::Task<bool> {
        co_await guarded(operation());
        co_return true;
    };
    // The reloads' failures show in their own error texts, not here.
    std::function<QCoro::Task<void>()> reload = [this]() -> QCoro::Task<void> {
        QPointer<AppStore> self(this);
        co_await guarded(loadRefereeDuties());
        if (!self)
            throw CancelledError();
        // The register is refreshed only if it was loaded before; a duty change doesn't trigger
        // its first load.
        if (refereeLicences())
            co_await guarded(loadRefereeLicences());
    };
    const WriteSet writes{&AppStore::refereeDutyWrites, &AppStore::setRefereeDutyWrites};
    co_await guarded(writeKeyed<bool>(writes, key, write, reload));
}

QCoro::Task<void> AppStore::createRefereedMatch(RefereedMatchInput input) {
    std::function<QCoro::Task<void>()> operation = [this, input]() -> QCoro::Task<void> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<RefereeMatchSaved>(QStringLiteral("club/referee-duties"), QStringLiteral("POST"), input));
    };
    co_await guarded(writeRefereeDuty(QStringLiteral("new"), operation));
}

QCoro::Task<void> AppStore::updateRefereedMatch(QString id, RefereedMatchInput input) {
    const QString path = QStringLiteral("club/referee-duties/") + pathID(id);
    std::function<QCoro::Task<void>()> operation = [this, path, input]() -> QCoro::Task<void> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<RefereeMatchSaved>(path, QStringLiteral("PUT"), input));
    };
    // Updating and deleting use the bare id as key, so they exclude each other for one match,
    // while other matches stay open to changes.
    co_await guarded(writeRefereeDuty(id, operation));
}

// Compares three forms of a record: as opened, as edited and as saved now. The pair holds the list
// just read and the form to send; an empty second part means the server already has that content.
// All forms must be brought into the same shape by the caller, or differences in spelling alone
// would count as edits.
template <typename List, typename Input>
QCoro::Task<std::pair<List, std::optional<Input>>>
AppStore::settledClubEdit(QString path, std::function<std::optional<Input>(const List&)> savedIn,
                          QList<fieldmerge::Field<Input>> fields, Input opened, Input mine, fieldmerge::Asker ask) {
    QPointer<AppStore> self(this);
    const QUuid captured = scope();
    // Read past any load: the record as it is saved at this moment.
    const List now = co_await guarded(apiGet<List>(path));
    if (!self)
        throw CancelledError();
    if (scope() != captured)
        throw ScopeChanged();
    const std::optional<Input> saved = savedIn(now);
    // One removed meanwhile is refused by the save itself.
    if (!saved)
        co_return std::pair(now, std::optional(mine));
    // Settling may wait on the asker for any length of time, so store and scope are checked again
    // afterwards. No settled form ends the save as a cancellation, and nothing is sent.
    const std::optional<Input> settled = co_await guarded(fieldmerge::settle(fieldmerge::merge(fields, opened, mine, *saved), std::move(ask)));
    if (!self || !settled)
        throw CancelledError();
    if (scope() != captured)
        throw ScopeChanged();
    // Happens, for example, when someone else has meanwhile saved the same values: the write is
    // spared and the caller only takes over the list.
    if (sameRecord(*settled, *saved, fields))
        co_return std::pair(now, std::optional<Input>());
    co_return std::pair(now, settled);
}

QCoro::Task<void> AppStore::saveRefereedMatchEdits(QString id, RefereedMatchInput opened, RefereedMatchInput input,
                                                   fieldmerge::Asker ask) {
    const auto board = refereeDuties();
    if (!board || !board->canEdit)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("club/referee-duties");
    const std::function<std::optional<RefereedMatchInput>(const RefereeDuties&)> savedIn =
        [id](const RefereeDuties& now) -> std::optional<RefereedMatchInput> {
        for (const RefereeDuties::Match& match : now.matches)
            if (match.id == id)
                return Referees::sentForm(RefereedMatchInput(match));
        return std::nullopt;
    };
    // Opened, edited and saved match all pass through sentForm, which makes them comparable field
    // by field.
    const RefereedMatchInput openedForm = Referees::sentForm(opened);
    const RefereedMatchInput mine = Referees::sentForm(input);
    QPointer<AppStore> self(this);
    const auto settled = co_await guarded(settledClubEdit<RefereeDuties, RefereedMatchInput>(
        path, savedIn, Referees::matchFields(), openedForm, mine, std::move(ask)));
    if (!self)
        throw CancelledError();
    const auto& [now, send] = settled;
    // Without anything to send, the board read for the merge is stored, so the changes of others
    // still become visible.
    if (!send) {
        setRefereeDuties(now);
        co_return;
    }
    // The key is taken only here, not during the merge, so an open question doesn't block other
    // writes to this match.
    co_await guarded(updateRefereedMatch(id, *send));
}

QCoro::Task<void> AppStore::deleteRefereedMatch(QString id) {
    const QString path = QStringLiteral("club/referee-duties/") + pathID(id);
    std::function<QCoro::Task<void>()> operation = [this, path]() -> QCoro::Task<void> {
        co_await guarded(apiSend<RefereeRemoved>(path, QStringLiteral("DELETE"), std::nullopt));
    };
    co_await guarded(writeRefereeDuty(id, operation));
}

// --- Referee licences --------------------------------------------------------------------

template <typename T>
QCoro::Task<T> AppStore::writeRefereeLicence(QString key, std::function<QCoro::Task<T>()> operation) {
    const auto register_ = refereeLicences();
    if (!register_ || !register_->canEdit)
        throw APIError::accessDenied();
    const WriteSet writes{&AppStore::refereeLicenceWrites, &AppStore::setRefereeLicenceWrites};
    const std::function<QCoro::Task<void>()> nothingWhileHeld;
    co_return co_await guarded(writeKeyed<T>(writes, key, operation, nothingWhileHeld));
}

QCoro::Task<void> AppStore::createRefereeLicence(RefereeLicenceInput input) {
    const RefereeLicenceInput body = input.normalized();
    std::function<QCoro::Task<RefereeLicences::Licence>()> operation =
        [this, body]() -> QCoro::Task<RefereeLicences::Licence> {
        if (!m_api)
            throw CancelledError();
        RefereeLicenceSaved saved = co_await guarded(
            m_api->requestWith<RefereeLicenceSaved>(QStringLiteral("club/referee-licences"), QStringLiteral("POST"), body));
        RefereeLicences::Licence licence = saved.licence;
        co_return licence;
    };
    RefereeLicences::Licence saved = co_await guarded(writeRefereeLicence<RefereeLicences::Licence>(QStringLiteral("new"), operation));
    // No reload follows: the record from the reply, not the typed form, enters the register, with
    // whatever the server filled in.
    applySavedRefereeLicence(saved);
}

QCoro::Task<void> AppStore::updateRefereeLicence(QString id, RefereeLicenceInput input) {
    const RefereeLicenceInput body = input.normalized();
    const QString path = QStringLiteral("club/referee-licences/") + pathID(id);
    std::function<QCoro::Task<RefereeLicences::Licence>()> operation =
        [this, path, body]() -> QCoro::Task<RefereeLicences::Licence> {
        if (!m_api)
            throw CancelledError();
        RefereeLicenceSaved saved = co_await guarded(m_api->requestWith<RefereeLicenceSaved>(path, QStringLiteral("PUT"), body));
        RefereeLicences::Licence licence = saved.licence;
        co_return licence;
    };
    RefereeLicences::Licence saved = co_await guarded(writeRefereeLicence<RefereeLicences::Licence>(id, operation));
    applySavedRefereeLicence(saved);
}

QCoro::Task<void> AppStore::saveRefereeLicenceEdits(QString id, RefereeLicenceInput opened, RefereeLicenceInput input,
                                                    fieldmerge::Asker ask) {
    const auto register_ = refereeLicences();
    if (!register_ || !register_->canEdit)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("club/referee-licences");
    // Captured by value in savedIn and used again after the merge, where the full licence is
    // needed and not just its form.
    const auto licenceIn = [id](const RefereeLicences& now) -> std::optional<RefereeLicences::Licence> {
        for (const RefereeLicences::Licence& licence : now.licences)
            if (licence.id == id)
                return licence;
        return std::nullopt;
    };
    const std::function<std::optional<RefereeLicenceInput>(const RefereeLicences&)> savedIn =
        [licenceIn](const RefereeLicences& now) -> std::optional<RefereeLicenceInput> {
        const auto licence = licenceIn(now);
        return licence ? std::optional(Referees::inputOf(*licence)) : std::nullopt;
    };
    const RefereeLicenceInput openedForm = opened.normalized();
    const RefereeLicenceInput mine = input.normalized();
    QPointer<AppStore> self(this);
    const auto settled = co_await guarded(settledClubEdit<RefereeLicences, RefereeLicenceInput>(
        path, savedIn, Referees::licenceFields(), openedForm, mine, std::move(ask)));
    if (!self)
        throw CancelledError();
    const auto& [now, send] = settled;
    if (!send) {
        // Only this licence is taken over from the list just read; the other entries of the
        // register stay as they were.
        if (const auto saved = licenceIn(now))
            applySavedRefereeLicence(*saved);
        co_return;
    }
    co_await guarded(updateRefereeLicence(id, *send));
}

QCoro::Task<void> AppStore::deleteRefereeLicence(QString id) {
    const QString path = QStringLiteral("club/referee-licences/") + pathID(id);
    std::function<QCoro::Task<bool>()> operation = [this, path]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<RefereeRemoved>(path, QStringLiteral("DELETE"), std::nullopt));
        co_return true;
    };
    co_await guarded(writeRefereeLicence<bool>(id, operation));
    // The reply's identifier is not used: every licence with the requested one goes.
    if (auto register_ = refereeLicences()) {
        // This works on a copy of the register fetched after the write, so changes made during the
        // await are kept. It takes effect with the setter below.
        register_->licences.removeIf([&](const RefereeLicences::Licence& l) { return l.id == id; });
        setRefereeLicences(std::move(register_));
    }
}

// Replaces the licence with the same id or appends it, then restores the order. Without a loaded
// register it does nothing, since a list of one would pass for the whole.
void AppStore::applySavedRefereeLicence(const RefereeLicences::Licence& saved) {
    auto register_ = refereeLicences();
    if (!register_)
        return;
    QList<RefereeLicences::Licence>& licences = register_->licences;
    const auto found = std::find_if(licences.begin(), licences.end(),
                                    [&](const RefereeLicences::Licence& l) { return l.id == saved.id; });
    if (found != licences.end())
        *found = saved;
    else
        licences.append(saved);
    // The whole list is sorted because an edit can change the name of an entry already in it.
    // Being stable, the sort keeps licences with equal names, such as several "Unnamed" ones, in
    // their previous order.
    std::stable_sort(licences.begin(), licences.end(), [](const RefereeLicences::Licence& a, const RefereeLicences::Licence& b) {
        return refereeLicenceNameOrder(refereeLicenceSortName(a), refereeLicenceSortName(b)) < 0;
    });
    setRefereeLicences(std::move(register_));
}

// The hall-time writes share the club guard from their own file.
template QCoro::Task<bool> AppStore::writeClub<bool>(QString key, std::function<QCoro::Task<bool>()> operation);
