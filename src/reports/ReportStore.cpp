/*
 * Turns the state of a report screen into request paths and files the decoded answers into
 * bindable properties that views observe. `load()` picks the endpoint from the kind and sentence,
 * hands the answer to `apply()`, which also updates people, season and matches, and then fetches
 * the zone map where one is shown. Paths are built from the live scope and set, so those must be
 * set before a request starts. A coroutine that writes to the store after a `co_await` first
 * checks a `QPointer`, and the loads also check a version. The PUT requests reload what they
 * change.
 */
#include "reports/ReportStore.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "base/PercentEncoding.h"
#include "base/async/Cancellation.h"
#include "reports/ReportText.h"
#include "video/VideoReviewRequests.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <variant>

using namespace Report;

namespace {

// Counted in user-perceived characters by `leadingCharacters()`, not in UTF-16 units.
constexpr qsizetype kReviewTitleLimit = 80;

// A person without a number sorts after 12 and before 1000, and ties with a real 999, where the
// name decides.
constexpr qint64 kNoNumberOrder = 999;

// For the other kinds `load()` ignores the sentence and asks for the kind's own report.
bool hasSentenceReport(Kind kind) {
    return kind == Kind::serve || kind == Kind::reception || kind == Kind::attack;
}

// A value that cannot be encoded throws out of `reportPath()`: `load()` and `loadZones()` turn
// that into a reported failure, while `touches()` passes it to its caller.
QString encodedQueryValue(const QString& value) {
    const std::optional<QString> encoded = percentEncodeQuery(value, QueryEncoding::Report);
    if (!encoded)
        throw APIError::invalidResponse();
    return *encoded;
}

} // namespace

// One decoded answer of whichever type was requested, so that `load()` has a single version check
// and a single `apply()`. A new alternative also needs a `frameOf()` overload and a branch in
// `apply()`, whose last `else` takes whatever is left as the defense report.
struct ReportStore::Answer {
    std::variant<BoxScore, SkillReport, SentenceReport, PointDifferential, SideOutReport, DefenseReport> record;
};

namespace {

// The path is taken by value: the coroutine frame then owns it across the suspension, where a
// reference to a caller's temporary could dangle.
template <class T>
QCoro::Task<T> reportRequest(MobileAPI* api, QString path) {
    T answer = co_await api->request<T>(path, QStringLiteral("GET"));
    co_return answer;
}

const Frame& frameOf(const BoxScore& r) { return r.frame; }
const Frame& frameOf(const SkillReport& r) { return r.frame; }
const Frame& frameOf(const SentenceReport& r) { return r.frame; }
const Frame& frameOf(const PointDifferential& r) { return r.frame; }
const Frame& frameOf(const SideOutReport& r) { return r.frame; }
const Frame& frameOf(const DefenseReport& r) { return r.frame; }

// Gives one person per line, in line order; repeated keys are left for `mergedPlayers()` to
// settle.
template <class N>
QList<Cell::Person> peopleOf(const QList<PersonLine<N>>& lines) {
    QList<Cell::Person> people;
    people.reserve(lines.size());
    for (const PersonLine<N>& line : lines)
        people.append(Cell::Person(line));
    return people;
}

} // namespace

ReportStore::ReportStore(QString teamID, MobileAPI* api, Kind kind, ErrorHandler onError, QObject* parent)
    : QObject(parent), m_teamID(std::move(teamID)), m_api(api), m_onError(std::move(onError)) {
    // Initial values are stored without notifying anyone, and the sentence is built from the same
    // kind so that the two agree from the start.
    m_kind.setValueBypassingBindings(kind);
    m_sentence.setValueBypassingBindings(Sentence(kind));
}

ReportStore::~ReportStore() = default;

// Unlike `setSentence()`, this neither drops loaded reports nor starts a load.
void ReportStore::presetSentence(const Sentence& sentence) {
    // No property update group here: on Qt 6.4 a group's end does not reach the views'
    // lazily evaluated bindings, which would then miss the change.
    m_sentence = sentence;
    m_kind = sentence.kind;
}

// Gates both the follow-up in `load()` and `loadZones()` itself. A plain attack sentence gives
// true; the same sentence with one quality gives false, and reception gives false whatever the
// sentence.
bool ReportStore::showsZoneMap() const {
    const Kind kind = m_kind.value();
    const Sentence sentence = m_sentence.value();
    return (kind == Kind::serve || kind == Kind::attack) && sentence.qualities.isEmpty() && !sentence.after;
}

// Several reports can be stored at once, so the kind decides which one speaks. The result is empty
// until that kind has been answered, even if another report is loaded.
std::optional<Frame> ReportStore::frame() const {
    switch (m_kind.value()) {
    case Kind::boxScore:
        if (const auto r = m_boxScore.value())
            return r->frame;
        return std::nullopt;
    case Kind::defense:
        if (const auto r = m_defense.value())
            return r->frame;
        return std::nullopt;
    case Kind::pointDifferential:
        if (const auto r = m_pointDifferential.value())
            return r->frame;
        return std::nullopt;
    case Kind::sideOut:
        if (const auto r = m_sideOut.value())
            return r->frame;
        return std::nullopt;
    case Kind::serve:
    case Kind::reception:
    case Kind::attack:
        // This must stay the same choice as in `load()`, which files a plain sentence's answer as
        // a skill report and any other as a sentence report.
        if (m_sentence.value().isPlain()) {
            if (const auto r = m_skillReport.value())
                return r->frame;
        } else if (const auto r = m_sentenceReport.value()) {
            return r->frame;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Match> ReportStore::selectedMatch() const {
    const Scope scope = m_scope.value();
    if (!scope.eventID)
        return std::nullopt;
    // The frame may still belong to an earlier scope; its matches then fail the identifier test
    // and the season list is searched instead.
    if (const std::optional<Frame> loaded = frame())
        for (const Match& match : loaded->matches)
            if (match.eventId == *scope.eventID)
                return match;
    for (const Match& match : m_seasonMatches.value())
        if (match.eventId == *scope.eventID)
            return match;
    return std::nullopt;
}

// With match e7, set 2 and no extra items, the word "touches" gives
// "teams/t1/reports/touches?eventId=e7&set=2". For the season without extra items the path ends at
// the word, with no question mark.
QString ReportStore::reportPath(const QString& word, const QList<QueryItem>& extraItems) const {
    QList<QueryItem> items;
    const Scope scope = m_scope.value();
    if (scope.eventID) {
        items.append({QStringLiteral("eventId"), *scope.eventID});
        // A set only has meaning within a match, so a number left over while the season is shown
        // is not sent.
        if (const std::optional<qint64> set = m_setNumber.value())
            items.append({QStringLiteral("set"), QString::number(*set)});
    }
    items += extraItems;
    QString path = QStringLiteral("teams/") + MobileAPI::pathSegment(m_teamID) + QStringLiteral("/reports/") + word;
    if (items.isEmpty())
        return path;
    QStringList pairs;
    pairs.reserve(items.size());
    // Only values are encoded, so item names must already be fit for a query. An item without a
    // value is sent as "name=".
    for (const QueryItem& item : items)
        pairs.append(item.name + u'=' + encodedQueryValue(item.value.value_or(QString())));
    return path + u'?' + pairs.join(u'&');
}

QString ReportStore::countedScoutPath(const QString& eventId) {
    return QStringLiteral("events/") + MobileAPI::pathSegment(eventId) + QStringLiteral("/counted-match-scout");
}

QList<Cell::Person> ReportStore::mergedPlayers(const QList<Cell::Person>& known, const QList<Cell::Person>& met) {
    QHash<QString, Cell::Person> byKey;
    // Inserting replaces an equal key, so the order known, then met, lets the newest name and
    // number win. A key that occurs twice in `met` keeps its last entry.
    for (const Cell::Person& person : known)
        byKey.insert(person.key, person);
    for (const Cell::Person& person : met)
        byKey.insert(person.key, person);
    // The hash yields its values in no fixed order, so the comparison below must separate any two
    // people.
    QList<Cell::Person> sorted = byKey.values();
    // Code points of the composed texts: no locale decides the order.
    std::sort(sorted.begin(), sorted.end(), [](const Cell::Person& a, const Cell::Person& b) {
        const qint64 na = a.number.value_or(kNoNumberOrder);
        const qint64 nb = b.number.value_or(kNoNumberOrder);
        if (na != nb)
            return na < nb;
        // An accented letter stored as one code point or as letter plus accent compares equal
        // here, and the key then decides.
        const int byName = a.name.normalized(QString::NormalizationForm_C)
                               .compare(b.name.normalized(QString::NormalizationForm_C), Qt::CaseSensitive);
        if (byName != 0)
            return byName < 0;
        // Keys are unique after the hash, which makes the order total and the result repeatable.
        return a.key < b.key;
    });
    return sorted;
}

// People only accumulate: those met in earlier reports stay when a later one does not list them. A
// plain assignment would stay silent on an equal list, hence the separate store and notify.
void ReportStore::rememberPlayers(const QList<Cell::Person>& met) {
    // Observers hear of every merge, also one that changes nothing.
    m_knownPlayers.setValueBypassingBindings(mergedPlayers(m_knownPlayers.value(), met));
    m_knownPlayers.notify();
}

void ReportStore::reportFailure(std::exception_ptr failure) const {
    if (m_onError)
        m_onError(failure);
}

// Runs without suspending, after `load()` has found the answer still current. Only the property of
// the answer's own type is replaced; the other reports stay as they are.
void ReportStore::apply(const Answer& answer) {
    QList<Cell::Person> met;
    std::visit(
        [&](const auto& record) {
            using T = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<T, BoxScore>)
                m_boxScore = record;
            else if constexpr (std::is_same_v<T, SkillReport>) {
                m_skillReport = record;
                met = peopleOf(record.players);
            } else if constexpr (std::is_same_v<T, SentenceReport>) {
                m_sentenceReport = record;
                // Rows stand for people only when grouped by player; other groupings must not
                // enter the known players.
                if (m_sentence.value().groupBy == Sentence::Group::player)
                    met = peopleOf(record.rows);
            } else if constexpr (std::is_same_v<T, PointDifferential>)
                m_pointDifferential = record;
            else if constexpr (std::is_same_v<T, SideOutReport>)
                m_sideOut = record;
            else
                m_defense = record;
        },
        answer.record);
    // The visit above has already stored a new box score, so this reads the fresh one.
    if (m_kind.value() == Kind::boxScore)
        if (const std::optional<BoxScore> box = m_boxScore.value())
            met += peopleOf(box->players);
    rememberPlayers(met);
    // The explicit return type keeps this a reference into `answer`; a deduced one would copy the
    // frame.
    const Frame& frame = std::visit([](const auto& record) -> const Frame& { return frameOf(record); }, answer.record);
    m_season = frame.season;
    // A frame of a single match leaves the known season list untouched.
    if (frame.scope == Report::Scope::season)
        m_seasonMatches = frame.matches;
}

// If load B starts while A is waiting, `m_loadVersion` holds B's value. A's answer or failure then
// finds a mismatch and leaves without touching `loading` or `error`, which belong to B by now.
QCoro::Task<void> ReportStore::load() {
    const QUuid version = QUuid::createUuid();
    m_loadVersion = version;
    m_loading = true;
    m_error = std::nullopt;
    // Turns null if the store is deleted during a request, so it has to be tested before any
    // member is read.
    QPointer<ReportStore> self(this);
    const Kind kind = m_kind.value();
    const Sentence sentence = m_sentence.value();
    MobileAPI* const api = m_api;

    std::exception_ptr failure;
    bool applied = false;
    try {
        Answer answer;
        if (!hasSentenceReport(kind) || sentence.isPlain()) {
            // Built inside the `try`, so that an encoding failure ends like a failed request.
            const QString path = reportPath(rawValue(kind), {});
            switch (kind) {
            case Kind::boxScore: answer.record = co_await reportRequest<BoxScore>(api, path); break;
            case Kind::pointDifferential: answer.record = co_await reportRequest<PointDifferential>(api, path); break;
            case Kind::sideOut: answer.record = co_await reportRequest<SideOutReport>(api, path); break;
            case Kind::defense: answer.record = co_await reportRequest<DefenseReport>(api, path); break;
            case Kind::serve:
            case Kind::reception:
            case Kind::attack: answer.record = co_await reportRequest<SkillReport>(api, path); break;
            }
        } else {
            const QString path = reportPath(QStringLiteral("sentence"), sentence.queryItems());
            answer.record = co_await reportRequest<SentenceReport>(api, path);
        }
        if (self && m_loadVersion == version) {
            apply(answer);
            applied = true;
        }
    } catch (...) {
        // Only kept here; whether it is reported depends on the version check that follows.
        failure = std::current_exception();
    }
    if (!self || m_loadVersion != version)
        co_return;
    if (failure) {
        // A cancellation ends the loading state but leaves `error` empty, as it was set at the
        // start.
        if (!isCancellation(failure)) {
            // The handler is foreign code that may delete the store or start another load, so both
            // are checked again before `error` is written.
            reportFailure(failure);
            if (!self || m_loadVersion != version)
                co_return;
            m_error = APIError::userMessage(failure);
        }
        m_loading = false;
        co_return;
    }
    // `loading` stays true until the zone map has ended too. A failed map reaches the handler but
    // does not set `error`, since the report itself is there.
    if (applied && showsZoneMap()) {
        co_await loadZones();
        if (!self || m_loadVersion != version)
            co_return;
    }
    m_loading = false;
}

// An equal sentence does nothing, not even a reload. Renewing `m_zonesVersion` matters when the
// new sentence shows no map: `loadZones()` then returns before renewing it, and the old map would
// still land.
QCoro::Task<void> ReportStore::setSentence(Sentence sentence) {
    if (sentence == m_sentence.value())
        co_return;
    {
        m_sentence = sentence;
        m_kind = sentence.kind;
        // The box score is the one report kept, so `frame()` can answer at once when that kind
        // returns.
        m_skillReport = std::nullopt;
        m_sentenceReport = std::nullopt;
        m_pointDifferential = std::nullopt;
        m_sideOut = std::nullopt;
        m_defense = std::nullopt;
        m_zones = std::nullopt;
        m_pickedZonePlayer = std::nullopt;
    }
    // A zone map still on its way belongs to the old sentence.
    m_zonesVersion = QUuid::createUuid();
    co_await load();
}

// Has its own version, so the map can be fetched again for another picked player without
// disturbing the report. The previous map stays visible until the answer arrives.
QCoro::Task<void> ReportStore::loadZones() {
    if (!showsZoneMap())
        co_return;
    const QUuid version = QUuid::createUuid();
    m_zonesVersion = version;
    QPointer<ReportStore> self(this);
    std::exception_ptr failure;
    try {
        QList<QueryItem> items{{QStringLiteral("skill"), rawValue(m_kind.value())}};
        const Sentence sentence = m_sentence.value();
        // The sentence's player outranks the picked one: with p1 in the sentence and p2 picked, p1
        // is sent.
        if (sentence.player)
            items.append({QStringLiteral("player"), *sentence.player});
        else if (const std::optional<QString> picked = m_pickedZonePlayer.value())
            items.append({QStringLiteral("player"), *picked});
        const QString path = reportPath(QStringLiteral("zones"), items);
        // The answer may hold no map, which then empties `m_zones`.
        const std::optional<ZoneMap> answer = co_await reportRequest<std::optional<ZoneMap>>(m_api, path);
        if (self && m_zonesVersion == version)
            m_zones = answer;
    } catch (...) {
        failure = std::current_exception();
    }
    // An older sentence's or player's map is of no interest, nor is its failure.
    if (failure && self && m_zonesVersion == version && !isCancellation(failure))
        reportFailure(failure);
}

// In season scope `load()` fills the list through `apply()`, so nothing is fetched here. A
// non-empty list counts as known; a caller wanting fresh matches must empty it first.
QCoro::Task<void> ReportStore::loadSeasonMatches() {
    if (!m_seasonMatches.value().isEmpty() || m_scope.value().isSeason())
        co_return;
    const QUuid version = QUuid::createUuid();
    m_seasonMatchesVersion = version;
    QPointer<ReportStore> self(this);
    try {
        // Not built by `reportPath()`, which would add the chosen match and set to the query.
        const QString path =
            QStringLiteral("teams/") + MobileAPI::pathSegment(m_teamID) + QStringLiteral("/reports/box-score");
        const std::optional<BoxScore> answer = co_await reportRequest<std::optional<BoxScore>>(m_api, path);
        // Only the matches and the season are taken; `m_boxScore` keeps what the screen loaded.
        if (answer && self && m_seasonMatchesVersion == version) {
            m_seasonMatches = answer->frame.matches;
            m_season = answer->frame.season;
        }
    } catch (...) {
        // The season's matches only complete the match picker; a failure shows nothing.
    }
}

// Combines the cell's query with the current scope and set. Nothing is stored, and a failure goes
// to the caller.
QCoro::Task<TouchList> ReportStore::touches(Cell cell) {
    const QString path = reportPath(QStringLiteral("touches"), cell.query);
    TouchList list = co_await reportRequest<TouchList>(m_api, path);
    co_return list;
}

QCoro::Task<VideoReview> ReportStore::makeReview(Cell cell, TouchList touches) {
    // The filter is dereferenced below, so this test has to come first.
    if (!cell.filter || !touches.canCreateReview)
        throw APIError::server(400, QStringLiteral("This number can\u2019t become a Video Review."));
    VideoReviewInput input;
    input.title = leadingCharacters(cell.title, kReviewTitleLimit);
    input.scoutIds = touches.reviewScoutIds;
    input.filters = {*cell.filter};
    VideoReview created = co_await VideoReviewRequests::createVideoReview(m_api, m_teamID, input);
    co_return created;
}

QCoro::Task<CountedScout> ReportStore::countedScout(QString eventId) {
    const QString path = countedScoutPath(eventId);
    CountedScout answer = co_await m_api->request<CountedScout>(path, QStringLiteral("GET"));
    co_return answer;
}

// A failed PUT throws to the caller before anything is reloaded. Once it succeeds, the answer is
// returned even if the store is gone or the reload fails, as `load()` handles its own failures.
QCoro::Task<CountedScout> ReportStore::chooseCountedScout(std::optional<Ref> ref, QString eventId) {
    const QString path = countedScoutPath(eventId);
    const Choice choice{ref};
    QPointer<ReportStore> self(this);
    CountedScout answer = co_await m_api->requestWith<CountedScout>(path, QStringLiteral("PUT"), choice);
    if (self) {
        co_await load();
        if (self && !m_scope.value().isSeason()) {
            // In season scope `load()` has already replaced the list. For a match it must be
            // emptied, or `loadSeasonMatches()` would return at once; the new version discards a
            // fetch still under way.
            m_seasonMatchesVersion = QUuid::createUuid();
            m_seasonMatches = QList<Match>();
            co_await loadSeasonMatches();
        }
    }
    co_return answer;
}

// A missing day stays unset in the request.
QCoro::Task<void> ReportStore::saveSeason(std::optional<QDate> startsOn, std::optional<QDate> endsOn) {
    SeasonDates dates;
    if (startsOn)
        dates.startsOn = dayText(*startsOn);
    if (endsOn)
        dates.endsOn = dayText(*endsOn);
    const QString path = QStringLiteral("teams/") + MobileAPI::pathSegment(m_teamID) + QStringLiteral("/report-season");
    QPointer<ReportStore> self(this);
    const SeasonResult result = co_await m_api->requestWith<SeasonResult>(path, QStringLiteral("PUT"), dates);
    if (!self)
        co_return;
    m_season = result.season;
    // Emptied before `load()`, because new days can change which matches belong to the season. In
    // season scope the load fills the list again; for a match the closing `loadSeasonMatches()`
    // does.
    m_seasonMatchesVersion = QUuid::createUuid();
    m_seasonMatches = QList<Match>();
    co_await load();
    if (self)
        co_await loadSeasonMatches();
}

// Covers the one field that `operator==` compares, so equal scopes hash alike.
size_t qHash(const ReportStore::Scope& scope, size_t seed) {
    return qHashMulti(seed, scope.eventID.has_value(), scope.eventID.value_or(QString()));
}
