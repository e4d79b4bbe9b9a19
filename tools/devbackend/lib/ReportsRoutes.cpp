// Statistics reports: every number computed from the rallies of the one scout that
// counts for each match of the team's report season, the scout a coach chooses for a
// match, the season's days and the rallies behind a number. The candidates of a match
// are its published scouts, as the match scouts area holds them, and the scout drafts
// kept here (the demo's scout still being recorded).
#include "ReportsDemo.h"
#include "Routes.h"
#include "ScoutsShare.h"

#include "reports/ReportText.h"


namespace devbackend {

namespace {

using namespace Report;
using reports::DemoScout;

// What a coach decided for one match. At most one is kept per eventId, since the PUT route drops
// the earlier one first. No entry at all means nobody chose, which is different from an entry with
// an empty ref.
struct CountedChoice {
    QString eventId;
    std::optional<Ref> ref; // none: the match is left out
    // When the coach chose, in the world's order of events: a scout published later counts
    // in its place.
    std::optional<qint64> order;
    bool operator==(const CountedChoice&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("eventId", &CountedChoice::eventId), coding::field("ref", &CountedChoice::ref),
                       coding::field("order", &CountedChoice::order));
};

// The season days a coach set for a team, kept as the text that was sent and parsed again where
// they are compared. A team without an entry gets the July to June season from seasonOf.
struct TeamSeason {
    QString teamId;
    QString startsOn;
    QString endsOn;
    bool operator==(const TeamSeason&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &TeamSeason::teamId), coding::field("startsOn", &TeamSeason::startsOn),
                       coding::field("endsOn", &TeamSeason::endsOn));
};

// What this area keeps itself. After load, scouts holds drafts only, while the published scouts
// are fetched afresh in refreshScouts and never written back here.
struct ReportsState {
    QList<DemoScout> scouts;
    QList<CountedChoice> choices;
    QList<TeamSeason> seasons;
    bool operator==(const ReportsState&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("scouts", &ReportsState::scouts), coding::field("choices", &ReportsState::choices),
        coding::field("seasons", &ReportsState::seasons));
};


// Answers the report routes. A request first rebuilds m_scouts from the published scouts and the
// drafts in state, then countedOf picks at most one scout per match, and the counted ones go to
// the calculations in reports. The helpers return pointers into m_scouts, so none of them may be
// kept past the next refreshScouts.
class ReportsArea : public AreaWith<ReportsState>, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("reports"); }

    // The scouts of the team's matches name the account where they named the place: as
    // their author, as a player of their list and as the person of a touch.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // Only the scouts in state are rewritten, which are this area's own drafts. The published
        // ones in m_scouts are copies that the next refresh replaces.
        for (DemoScout& scout : state.scouts)
            if (eventOfTeam(world, scout.eventId, teamId))
                followClaimIn(scout, placeId, accountId);
    }

    void seed(DemoWorld& world, const QDateTime& now) override {
        // The first past match of the first team also has a player's scout still being
        // recorded, which the coach chose to count over the published scout: the season
        // shows a match still being scouted, with its sets and zones.
        const DemoTeam& team = world.teams.first();
        QList<reports::ScoutedPlayer> players;
        QList<qint64> numbers;
        // Takes up to seven members with distinct shirt numbers, in team order. A second member
        // wearing a number already taken is passed over, so a number stands for one player in the
        // generated rallies.
        for (const TeamMember& member : team.members)
            if (member.jerseyNumber && !numbers.contains(*member.jerseyNumber) && numbers.size() < 7) {
                numbers.append(*member.jerseyNumber);
                players.append({member.userId, member.jerseyNumber, member.user.name.value_or(QString()),
                                member.position});
            }
        QList<const Event*> matches;
        for (const Event& event : world.events)
            if (event.teamId == team.id && event.type == u"GAME" && event.date < now)
                matches.append(&event);
        // Both lookups below need this check: first() needs a past match and at(1) needs a second
        // person. Without them no draft is seeded and the area starts empty.
        if (!matches.isEmpty() && world.people.size() > 1) {
            // First in the order of world.events, which is not sorted by date here.
            const Event& first = *matches.first();
            const DemoPerson& scoutPlayer = world.people.at(1);
            DemoScout draft;
            draft.kind = CandidateKind::draft;
            draft.id = QStringLiteral("report-draft-1");
            draft.eventId = first.id;
            draft.authorId = scoutPlayer.id;
            draft.authorName = scoutPlayer.name;
            draft.inProgress = true;
            draft.updatedAt = first.date.addSecs(2 * 3600);
            draft.players = players;
            // The number sequence starts from a hash of the match id, so the same match gets the
            // same rallies each time the world is seeded. It asks for two sets with the second one
            // cut short, which fits inProgress above.
            draft.rallies = reports::generateRallies(players, stableHash(first.id + QStringLiteral("draft")), 2, true);
            state.scouts.append(draft);
            // Taking the next serial dates the choice after everything ordered so far. A scout
            // published earlier has a lower order and cannot displace it, see standingChoiceOf.
            state.choices.append(CountedChoice{first.id, Ref{draft.kind, draft.id}, ++world.serial});
        }
    }

    // Published scouts are the scouts area's; a world saved when this area kept copies of
    // its own keeps only its drafts.
    void load(const QJsonValue& value) override {
        AreaWith::load(value);
        // Has to follow the load, which fills state. A published scout left in here would appear
        // twice among the candidates, once from the scouts area and once from this list.
        state.scouts.removeIf([](const DemoScout& s) { return s.kind == CandidateKind::scout; });
    }

    void addRoutes(DevBackend& backend) override {
        // The handlers and the private helpers reach the world through this pointer, so none of
        // them may run before addRoutes.
        m_backend = &backend;
        // Handlers that look at candidates call refreshScouts first, so that a scout published or
        // edited since the last request is seen. The season route reads no candidates and does
        // without.
        backend.on("GET", "teams/{}/reports/{}", [this](Call& call) {
            refreshScouts();
            return report(call);
        });
        backend.on("GET", "events/{}/counted-match-scout", [this](Call& call) {
            refreshScouts();
            const Event* match = teamMatch(call, call.param(0));
            // An unknown event, an event that is no match and a match of a team the caller is not
            // in all get the same 404.
            if (!match)
                return DevBackend::error(404, "NotFound");
            return DevBackend::reply(countedScout(*match, call.accountID));
        });
        backend.on("PUT", "events/{}/counted-match-scout", [this](Call& call) {
            refreshScouts();
            const Event* match = teamMatch(call, call.param(0));
            if (!match)
                return DevBackend::error(404, "NotFound");
            // teamMatch returns only events that have a teamId, which is why it can be
            // dereferenced here. Any member may read the counted scout, but only a coach may
            // change it.
            if (!m_backend->world().isCoach(*match->teamId, call.accountID))
                return DevBackend::error(403, "Forbidden");
            const auto choice = DevBackend::body<Choice>(call.request);
            if (!choice)
                return DevBackend::error(400, "That choice couldn’t be read.");
            // An empty ref skips this check, as it means leaving the match out. A ref that is
            // given must fit a candidate of this very match in both id and kind.
            if (choice->ref && !candidate(match->id, *choice->ref))
                return DevBackend::error(400, "That scout doesn’t belong to this match.");
            // choiceOf returns the first entry it finds for a match, so the old choice must go
            // before the new one is appended.
            state.choices.removeIf([&](const CountedChoice& c) { return c.eventId == match->id; });
            // The new serial is higher than the order of any scout published so far, so this
            // choice stands until another one is published.
            state.choices.append(CountedChoice{match->id, choice->ref, ++m_backend->world().serial});
            // The choice changes state.choices but not the candidates, so the answer can be built
            // from m_scouts without another refresh.
            return DevBackend::reply(countedScout(*match, call.accountID));
        });
        backend.on("PUT", "teams/{}/report-season", [this](Call& call) {
            const QString team = call.param(0);
            if (!m_backend->world().member(team, call.accountID))
                return DevBackend::error(404, "NotFound");
            if (!m_backend->world().isCoach(team, call.accountID))
                return DevBackend::error(403, "Forbidden");
            const auto dates = DevBackend::body<SeasonDates>(call.request);
            if (!dates)
                return DevBackend::error(400, "Those days couldn’t be read.");
            // Either both days or neither: one alone is refused before anything is stored.
            if (dates->startsOn.has_value() != dates->endsOn.has_value())
                return DevBackend::error(400, "A season needs a first and a last day.");
            state.seasons.removeIf([&](const TeamSeason& s) { return s.teamId == team; });
            // With neither day sent nothing is stored, and seasonOf falls back to the standard
            // season.
            if (dates->startsOn) {
                const auto start = dayFromText(*dates->startsOn);
                const auto end = dayFromText(*dates->endsOn);
                if (!start || !end || *end < *start)
                    return DevBackend::error(400, "The season must end after it starts.");
                state.seasons.append(TeamSeason{team, *dates->startsOn, *dates->endsOn});
            }
            return DevBackend::reply(SeasonResult{seasonOf(team)});
        });
    }

private:
    // Every candidate as it stands now: the published scouts, then the drafts kept here. A
    // published scout with a draft that has gone on from it is being scouted on.
    void refreshScouts() {
        // Clearing the list invalidates every DemoScout pointer handed out earlier.
        m_scouts.clear();
        // Without a share to ask, the candidates are just the drafts kept here.
        if (const ScoutsShare* share = scoutsShare(*m_backend)) {
            const QList<PrivateMatchScout>& drafts = share->drafts();
            for (const SharedPublishedScout& published : share->published()) {
                // A draft counts as having gone on only if its document differs from the published
                // one. A draft that still equals what was published leaves the scout finished.
                const bool goesOn = std::any_of(drafts.cbegin(), drafts.cend(), [&](const PrivateMatchScout& d) {
                    return d.publishedScoutId == published.scout->id && !(d.activeVersion.document == *published.document);
                });
                m_scouts.append(reports::publishedScout(*published.scout, *published.document, goesOn));
                // The order is not among the arguments of publishedScout, so it is added
                // afterwards. latestPublishedOf ignores a scout without it.
                m_scouts.last().publishedOrder = published.publishedOrder;
            }
        }
        // Appended after the published scouts, so candidates are listed published first, drafts
        // last.
        m_scouts.append(state.scouts);
    }

    // A match of a team the caller belongs to.
    const Event* teamMatch(const Call& call, const QString& eventId) const {
        const Event* event = m_backend->world().event(eventId);
        if (!event || event->type != u"GAME" || !event->teamId || !m_backend->world().member(*event->teamId, call.accountID))
            return nullptr;
        return event;
    }

    // Compares the kind as well as the id, so a draft and a published scout sharing an id would
    // stay apart. Returns null when nothing fits.
    const DemoScout* candidate(const QString& eventId, const Ref& ref) const {
        for (const DemoScout& scout : m_scouts)
            if (scout.eventId == eventId && scout.id == ref.id && scout.kind == ref.kind)
                return &scout;
        return nullptr;
    }

    // Pointers into m_scouts, in its order, valid until the next refresh.
    QList<const DemoScout*> candidatesOf(const QString& eventId) const {
        QList<const DemoScout*> out;
        for (const DemoScout& scout : m_scouts)
            if (scout.eventId == eventId)
                out.append(&scout);
        return out;
    }

    // Null means that no choice was made. Callers must tell this from a choice whose ref is empty,
    // which leaves the match out.
    const CountedChoice* choiceOf(const QString& eventId) const {
        for (const CountedChoice& choice : state.choices)
            if (choice.eventId == eventId)
                return &choice;
        return nullptr;
    }

    // The scout of the match published last; none when none was published here.
    const DemoScout* latestPublishedOf(const QString& eventId) const {
        const DemoScout* latest = nullptr;
        // Drafts are passed over, whatever their updatedAt says. The comparison is strict, so of
        // two equal orders the first in the list stays.
        for (const DemoScout* scout : candidatesOf(eventId))
            if (scout->kind == CandidateKind::scout && scout->publishedOrder &&
                (!latest || *scout->publishedOrder > *latest->publishedOrder))
                latest = scout;
        return latest;
    }

    // The coach's choice for the match while it stands: a scout published after it takes
    // its place, as marking a scout done means it is the one to count.
    const CountedChoice* standingChoiceOf(const QString& eventId) const {
        const CountedChoice* choice = choiceOf(eventId);
        const DemoScout* published = latestPublishedOf(eventId);
        // With a choice made at 12, a scout published at 9 changes nothing, while one published at
        // 15 ends the choice. A choice without an order is taken as 0, so any scout published at 1
        // or later replaces it.
        if (choice && published && choice->order.value_or(0) < *published->publishedOrder)
            return nullptr;
        return choice;
    }

    // The scout that counts: the coach's standing choice, else the scout published last,
    // else the only candidate.
    const DemoScout* countedOf(const QString& eventId) const {
        // A standing choice settles the matter even when its ref is empty: the null returned then
        // means left out, and the fallbacks below must not bring a scout back in.
        if (const CountedChoice* choice = standingChoiceOf(eventId))
            return choice->ref ? candidate(eventId, *choice->ref) : nullptr;
        if (const DemoScout* published = latestPublishedOf(eventId))
            return published;
        const QList<const DemoScout*> candidates = candidatesOf(eventId);
        // Reached only when no published scout has an order. One lone draft counts by itself, but
        // with two drafts neither is picked, and seasonMatches shows the match as needing a
        // choice.
        return candidates.size() == 1 ? candidates.first() : nullptr;
    }

    CountedScout countedScout(const Event& match, const QString& accountID) const {
        CountedScout answer;
        answer.eventId = match.id;
        for (const DemoScout* scout : candidatesOf(match.id))
            answer.candidates.append(scout->candidate());
        if (const DemoScout* counted = countedOf(match.id))
            answer.counted = Ref{counted->kind, counted->id};
        // Also true when the coach left the match out. The answer then has chosen set and counted
        // empty, whereas an undecided match has both unset.
        answer.chosen = standingChoiceOf(match.id) != nullptr;
        answer.canChoose = m_backend->world().isCoach(*match.teamId, accountID);
        return answer;
    }

    // The team's days, else July to June around today.
    Season seasonOf(const QString& teamId) const {
        // The label is made from the years in the texts: 2025-01-10 to 2025-11-30 gives "2025",
        // and 2024-08-15 to 2025-05-31 gives "2024/25".
        for (const TeamSeason& season : state.seasons)
            if (season.teamId == teamId)
                return Season{season.startsOn.left(4) == season.endsOn.left(4)
                                  ? season.startsOn.left(4)
                                  : season.startsOn.left(4) + u'/' + season.endsOn.mid(2, 2),
                              season.startsOn, season.endsOn, Season::Source::team};
        const QDate today = m_backend->now().date();
        // From July on the season starts this year, before that it started last year. In March
        // 2025 first is 2024, which gives "2024/25" from 1 July 2024 to 30 June 2025. The second
        // year is padded to two digits, so 1999 gives "1999/00".
        const int first = today.month() >= 7 ? today.year() : today.year() - 1;
        return Season{QStringLiteral("%1/%2").arg(first).arg((first + 1) % 100, 2, 10, QLatin1Char('0')),
                      dayText(QDate(first, 7, 1)), dayText(QDate(first + 1, 6, 30)), Season::Source::standard};
    }

    // The team's scouted matches within the season, with their counting. A scout counts
    // from when it is there, whenever its match's event says the match starts.
    QList<Match> seasonMatches(const QString& teamId, const Season& season) const {
        const auto start = dayFromText(season.startsOn);
        const auto end = dayFromText(season.endsOn);
        QList<Match> out;
        for (const Event& event : m_backend->world().events) {
            if (event.teamId != teamId || event.type != u"GAME")
                continue;
            // The day is taken in UTC and both ends of the season are included. A match at 01:30
            // on 1 July in a zone two hours ahead of UTC therefore belongs to 30 June.
            const QDate day = event.date.toUTC().date();
            // If either day of the season cannot be parsed, no match is in it and the list is
            // empty.
            if (!start || !end || day < *start || day > *end)
                continue;
            Match match;
            match.eventId = event.id;
            match.title = event.title;
            match.date = event.date;
            const QList<const DemoScout*> candidates = candidatesOf(event.id);
            match.candidateCount = candidates.size();
            // Three outcomes: a counted scout, several candidates with nobody having decided, or
            // no row at all. A single candidate without a choice is already picked by countedOf,
            // so it never needs one.
            if (const DemoScout* counted = countedOf(event.id)) {
                match.status = Match::Status::counted;
                match.counted = counted->candidate();
            } else if (candidates.size() > 1 && !standingChoiceOf(event.id)) {
                // The row stays in the list so that the match can be shown as waiting, but it has
                // no counted candidate and adds no rallies to the numbers.
                match.status = Match::Status::needsChoice;
            } else if (candidates.isEmpty() || standingChoiceOf(event.id)) {
                continue; // nothing scouted, or left out by the coach
            }
            out.append(match);
        }
        return out;
    }

    ServerReply report(Call& call) {
        const QString team = call.param(0);
        const DemoTeam* demoTeam = m_backend->world().team(team);
        if (!demoTeam || !m_backend->world().member(team, call.accountID))
            return DevBackend::error(404, "NotFound");
        const QString word = call.param(1);
        const Season season = seasonOf(team);

        Frame frame;
        frame.season = season;
        frame.canChooseScouts = m_backend->world().isCoach(team, call.accountID);
        // Gathered for the whole season first. A match report narrows this list below, so it
        // follows the same counting rules as the season.
        frame.matches = seasonMatches(team, season);
        reports::Counted counted;
        const std::optional<QString> eventId = call.query.hasQueryItem(QStringLiteral("eventId"))
                                                   ? std::optional(call.query.queryItemValue(QStringLiteral("eventId"),
                                                                                             QUrl::FullyDecoded))
                                                   : std::nullopt;
        if (eventId) {
            const Event* match = teamMatch(call, *eventId);
            // The caller may belong to several teams, so a match of another one of them is refused
            // under this team's address.
            if (!match || match->teamId != team)
                return DevBackend::error(404, "NotFound");
            // Without an eventId both scopes keep their season default, and a set in the query is
            // not looked at.
            frame.scope = counted.scope = Scope::match;
            // Leaves the one row of this match, or none when it is left out, has nothing scouted
            // or lies outside the season. The report is then computed from no rallies.
            frame.matches.removeIf([&](const Match& m) { return m.eventId != *eventId; });
            if (call.query.hasQueryItem(QStringLiteral("set"))) {
                bool ok = false;
                const qint64 set = call.query.queryItemValue(QStringLiteral("set")).toLongLong(&ok);
                // Text that is no whole number fails through ok, and 0 or 6 fails the range. All
                // of them are refused rather than answered with an empty report.
                if (!ok || set < 1 || set > 5)
                    return DevBackend::error(400, "There is no such set.");
                frame.setNumber = counted.setNumber = set;
            }
        }
        for (const Match& match : frame.matches)
            if (match.status == Match::Status::counted)
                if (const DemoScout* scout = countedOf(match.eventId))
                    counted.scouts.append({match.eventId, match.title, match.date, scout});

        const reports::Roster roster{demoTeam->members};
        if (word == u"box-score")
            return DevBackend::reply(reports::boxScore(counted, roster, frame));
        // Only these three kinds have a skill report. Any other word, even one that names a kind,
        // goes on to the checks below and ends as a 404 if none takes it.
        if (const auto kind = kindFromRawValue(word);
            kind && (*kind == Kind::serve || *kind == Kind::reception || *kind == Kind::attack))
            return DevBackend::reply(reports::skillReport(counted, roster, *kind, frame));
        // The flag asks for figures per set, which is done for a single match and not for a
        // season.
        if (word == u"point-differential")
            return DevBackend::reply(reports::pointDifferential(counted, roster, eventId.has_value(), frame));
        if (word == u"side-out")
            return DevBackend::reply(reports::sideOut(counted, frame));
        if (word == u"defense")
            return DevBackend::reply(reports::defense(counted, frame));
        if (word == u"sentence") {
            const auto sentence = reports::sentenceFromQuery(call.query);
            if (!sentence)
                return DevBackend::error(400, "That sentence couldn’t be read.");
            return DevBackend::reply(reports::sentenceReport(counted, roster, *sentence, frame));
        }
        if (word == u"zones") {
            const auto kind = kindFromRawValue(call.query.queryItemValue(QStringLiteral("skill")));
            // A skill without a zone map is answered with a successful JSON null, not an error, so
            // a client must accept null here.
            if (!kind || (*kind != Kind::serve && *kind != Kind::attack))
                return ServerReply::text(200, "null", "application/json");
            // A missing player gives no filter value. One that is present but empty is passed on
            // as an empty text, which is not the same.
            const std::optional<QString> player =
                call.query.hasQueryItem(QStringLiteral("player"))
                    ? std::optional(call.query.queryItemValue(QStringLiteral("player"), QUrl::FullyDecoded))
                    : std::nullopt;
            return DevBackend::reply(reports::zoneMap(counted, roster, *kind, player, frame.scope));
        }
        if (word == u"touches") {
            // Works on the same counted scouts as the other reports, so the touches listed come
            // from the rallies that the numbers were computed from.
            const auto list = reports::touchList(counted, roster, call.query, frame.scope);
            if (!list)
                return DevBackend::error(400, "That number couldn’t be found.");
            return DevBackend::reply(*list);
        }
        return DevBackend::error(404, "NotFound");
    }

    // Null until addRoutes has run.
    DevBackend* m_backend = nullptr;
    // The candidates as of the last refresh. It is not part of ReportsState, so it is rebuilt from
    // the published scouts and the drafts instead of being stored with them.
    QList<DemoScout> m_scouts;
};

} // namespace

// The class is local to this source, so callers get it only as an Area, and they own it.
std::unique_ptr<Area> makeReportsArea() {
    return std::make_unique<ReportsArea>();
}

} // namespace devbackend
