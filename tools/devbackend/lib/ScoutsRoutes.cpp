// Match scouts: the signed-in account's private scout drafts with their versions,
// the team's published scouts with their documents, and the realtime change channel
// (a WebSocket on this same server) that tells open screens when either changed.
#include "RallyCheckDemo.h"
#include "RallyCallReading.h"
#include "Routes.h"
#include "ScoutStatisticsDemo.h"
#include "ScoutsShare.h"
#include "TextRules.h"

#include "events/TextLength.h"
#include "scouting/MatchScoutDetail.h"
#include "scouting/PlayerMatchStatistics.h"
#include "scouting/PlayerMatchTouches.h"
#include "scouting/RallyCheck.h"
#include "scouting/services/RallyCall.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebSocket>
#include <algorithm>
#include <memory>

namespace devbackend {

namespace {

// Keeps the listing entry and the full document together: an event's list sends `scout` alone,
// while the route for one scout adds the document and the statistics counted from it. The seeded
// scouts leave `publishedOrder` empty; publish() fills it.
struct PublishedScout {
    PlayerMatch::Scout scout;
    MatchScoutDocument document;
    // When it was last published (the world's serial then): a scout published after the
    // coach chose which scout counts is the one that counts.
    std::optional<qint64> publishedOrder;
    bool operator==(const PublishedScout&) const = default;
    static constexpr auto coding = coding::fields(coding::field("scout", &PublishedScout::scout),
                                                  coding::field("document", &PublishedScout::document),
                                                  coding::field("publishedOrder", &PublishedScout::publishedOrder));
};

// The body of an answer as the client sends it.
struct RallyAnswerIn {
    // Question and start time together say what is being answered. The start has to equal the
    // rally's own start to the millisecond, since answers are matched to rallies by that value.
    RallyCheck::Question question = RallyCheck::Question::winner;
    qint64 rallyStartMs = 0;
    std::optional<RallyCheck::Side> winner;
    std::optional<qint64> endMs;
    // Left out, this is stored as false, so the answer counts as a real one.
    std::optional<bool> cantTell;
    static constexpr auto coding = coding::fields(
        coding::field("question", &RallyAnswerIn::question), coding::field("rallyStartMs", &RallyAnswerIn::rallyStartMs),
        coding::field("winner", &RallyAnswerIn::winner), coding::field("endMs", &RallyAnswerIn::endMs),
        coding::field("cantTell", &RallyAnswerIn::cantTell));
};

// The revision at which a version was last written or made the active one: a save based
// on a later revision was made knowing it.
struct VersionWrite {
    QUuid version;
    // A version with no entry of this kind reads as written at revision 0, which is older than
    // anything a save can be based on from revision 1 up.
    qint64 revision = 0;
    bool operator==(const VersionWrite&) const = default;
    static constexpr auto coding = coding::fields(coding::field("version", &VersionWrite::version),
                                                  coding::field("revision", &VersionWrite::revision));
};

// The version a save wrote, so that the same save sent again is answered with it.
struct SavedMutation {
    QString mutation;
    QUuid version;
    bool operator==(const SavedMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("mutation", &SavedMutation::mutation),
                                                  coding::field("version", &SavedMutation::version));
};

// Everything the routes below read and change. Drafts and published scouts are linked by
// `publishedScoutId`, answers point to their draft by id, and `writes` and `saves` point to
// versions by id, so removing or replacing one of these has to take the others into account.
struct ScoutsState {
    QList<PrivateMatchScout> drafts;
    QList<PublishedScout> published;
    QList<QString> mutations; // applied mutation identifiers: a repeat answers the draft as it is
    QList<QString> answersRequired; // teams whose Rally Check answers are required
    QList<SharedRallyAnswer> rallyAnswers;
    // Holds at most one entry for a version, because wrote() updates an existing entry in place.
    // save() compares these revisions with the one a save was based on to decide between replacing
    // and keeping both.
    QList<VersionWrite> writes;
    // Filled together with `mutations`, one entry for each save applied, and searched when a save
    // is repeated.
    QList<SavedMutation> saves;
    bool operator==(const ScoutsState&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("drafts", &ScoutsState::drafts), coding::field("published", &ScoutsState::published),
                       coding::field("mutations", &ScoutsState::mutations),
                       coding::field("answersRequired", &ScoutsState::answersRequired).orDefault(),
                       coding::field("rallyAnswers", &ScoutsState::rallyAnswers).orDefault(),
                       coding::field("writes", &ScoutsState::writes).orDefault(),
                       coding::field("saves", &ScoutsState::saves).orDefault());
};

// A document without set scores gives an empty list, so the scout's field is filled either way.
QList<PlayerMatch::SetScore> setScoresOf(const MatchScoutDocument& document) {
    return document.setScores.value_or(QList<PlayerMatch::SetScore>());
}

// Handlers here follow one pattern: find the record through own(), find() or visible(), which also
// settle the rights, change `state`, then tell the sockets through changed() or
// changedPrivately(). The pointers those lookups return lead into the lists of `state` and hold
// only until that list grows or shrinks.
class ScoutsArea : public AreaWith<ScoutsState>, public AccountKept, public PlaceClaimed {
public:
    // A socket still open when the backend goes (a screen following it) closes after the
    // area: what it tells on closing must not reach the area any more.
    ~ScoutsArea() override {
        // Null for signal, receiver and method cuts every connection the socket has. The handler
        // for a closed socket captures `this` and edits `m_listeners`, so it must not run while
        // that list is itself being destroyed.
        for (const auto& listener : std::as_const(m_listeners))
            QObject::disconnect(listener->socket.get(), nullptr, nullptr, nullptr);
    }

    QString name() const override { return QStringLiteral("matchScouts"); }

    // The team's scouts link the account where they linked the place (rosters, touches), and
    // its drafts and Rally Check answers are the account's.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // Collected in the first loop for the last one: an answer knows its draft but neither the
        // event nor the team, so this set is the only way to tell which answers belong to the
        // team.
        QSet<QUuid> drafts;
        for (PrivateMatchScout& draft : state.drafts)
            if (eventOfTeam(world, draft.eventId, teamId)) {
                drafts << draft.id;
                followClaimIn(draft, placeId, accountId);
            }
        for (PublishedScout& published : state.published)
            if (eventOfTeam(world, published.scout.eventId, teamId))
                followClaimIn(published, placeId, accountId);
        // The draft check keeps the change inside this team; an answer under the same place id
        // about another team's draft is left as it is.
        for (SharedRallyAnswer& answer : state.rallyAnswers)
            if (drafts.contains(answer.draftId) && answer.userId == placeId)
                answer.userId = accountId;
    }

    // A deleted account's private scouts go, with the answers asked about them; a scout it
    // published stays with the team (and its name goes with every other record's).
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        // Both collections are filled before anything is removed, since the answers are found by
        // draft id and the notices by event id, and a removed draft can give neither.
        QList<QUuid> gone;
        QSet<QString> touched;
        for (const PrivateMatchScout& draft : std::as_const(state.drafts))
            if (draft.authorId == accountId) {
                gone << draft.id;
                touched << draft.eventId;
            }
        state.drafts.removeIf([&](const PrivateMatchScout& d) { return d.authorId == accountId; });
        state.rallyAnswers.removeIf([&](const SharedRallyAnswer& a) { return gone.contains(a.draftId); });
        // These scouts stay in the list, but their events are added so that open screens load them
        // again. The set tells an event once even if the account had both a draft and a published
        // scout there.
        for (const PublishedScout& published : std::as_const(state.published))
            if (published.scout.scoutedBy.id == accountId)
                touched << published.scout.eventId;
        for (const QString& eventID : std::as_const(touched))
            changed(eventID);
    }

    void seed(DemoWorld& world, const QDateTime& now) override {
        // Every past match of the first team has the coach's published scout; the one
        // before the latest also has a DataVolley import, and the coach keeps a private
        // scout of it that two devices saved differently.
        const DemoTeam& team = world.teams.first();
        // Pointers into `world.events`, in that list's order. The last one is taken as the latest
        // match without comparing dates, so the events have to be in date order before this runs,
        // and the list must not grow while the pointers are in use.
        QList<const Event*> matches;
        for (const Event& event : world.events)
            if (event.teamId == team.id && event.type == u"GAME" && event.date < now)
                matches.append(&event);
        if (matches.isEmpty())
            return;
        const DemoPerson& coach = world.people.first();
        QList<PublishedScout> published;
        for (qsizetype i = 0; i < matches.size(); ++i) {
            const Event& match = *matches[i];
            const bool latest = i == matches.size() - 1;
            // Gives 6, 9, 12 and 15 rallies and then starts again at 6, so neighbouring matches
            // differ in length.
            const int rallies = 6 + int(i % 4) * 3;
            PublishedScout scout;
            // The latest match was scouted against its demo video: whole rallies, with times.
            const ScoutRecord record = latest ? videoDemoRecord(team, opponentOf(match), rallies)
                                              : demoRecord(team, opponentOf(match), rallies, int(i));
            scout.document = MatchScoutDocument::build(record, match.date, std::nullopt, true);
            // The latest match has the fixed id "scout-demo-1" and the others count from 2, so no
            // two clash: three matches get 2, 3 and 1 in list order.
            const QString id = latest ? QStringLiteral("scout-demo-1") : QStringLiteral("scout-demo-%1").arg(i + 2);
            scout.scout = scoutFor(id, match, scout.document, coach.id, coach.name, match.date.addSecs(3 * 3600));
            if (latest) {
                // The same recording that the Rally Check draft at the end of this method names;
                // both records come from videoDemoRecord, whose touches are timed.
                scout.scout.videoRecordingId = QStringLiteral("video-demo-1");
                scout.scout.hasExactVideoTimes = true;
            }
            published.append(scout);
        }
        // The import and the draft with two versions need a match before the latest. With a single
        // past match both are left out, and only the Rally Check draft is made.
        if (matches.size() >= 2) {
            const Event& match = *matches[matches.size() - 2];
            PublishedScout imported;
            imported.document = MatchScoutDocument::build(demoRecord(team, opponentOf(match), 9, 7), match.date,
                                                          std::nullopt, false);
            // Dated five hours after the match starts, against three for the coach's own scout, so
            // the import is the later of the two.
            imported.scout = scoutFor(QStringLiteral("scout-dv-1"), match, imported.document, coach.id, coach.name,
                                      match.date.addSecs(5 * 3600));
            // scoutFor marks every scout as coming from the app, so the import's source is set
            // over it afterwards.
            imported.scout.source = PlayerMatch::Source::dvw;
            published.append(imported);

            PrivateMatchScout draft;
            draft.id = QUuid::fromString(QStringLiteral("6d0c1a52-3b7e-4f0e-9a51-2f4c8e0d7a11"));
            draft.authorId = coach.id;
            draft.eventId = match.id;
            draft.teamId = team.id;
            // No write is recorded for the two seeded versions, so writtenAt gives 0 for them. A
            // save based on revision 4 therefore replaces the active version instead of being
            // added beside it.
            draft.revision = 4;
            draft.hasConflicts = true;
            draft.activeVersion = demoVersion(demoRecord(team, opponentOf(match), 12, 3), match, QStringLiteral("Bench laptop"),
                                              now.addSecs(-2 * 86400));
            // Made from the same seed as the active version, so the first 9 rallies are identical
            // in both, touch ids included; the active version goes on for 3 more. The choice is
            // between a longer and a shorter scout of one match.
            draft.alternatives = {demoVersion(demoRecord(team, opponentOf(match), 9, 3), match,
                                              QStringLiteral("Home desktop"), now.addSecs(-86400))};
            draft.createdAt = now.addSecs(-3 * 86400);
            draft.updatedAt = now.addSecs(-86400);
            // This assigns the whole list, so it has to come before the Rally Check draft is
            // appended below.
            state.drafts = {draft};
        }
        state.published = published;
        // The latest match's AI scouting, read from its demo video: its Rally Check is open.
        const Event& latest = *matches.last();
        // Eight rallies, of which index 5, the sixth, is the one with the guessed winner. Its
        // draft belongs to the coach, like the one above.
        state.drafts.append(rallyCheckDemoDraft(latest, videoDemoRecord(team, opponentOf(latest), 8, 5),
                                                QStringLiteral("video-demo-1"), coach.id, now));
    }

    // Takes what follows the last separator in the title: "Falcons vs. Lakeside" gives "Lakeside".
    // The form with a full stop is tried first, and a title with neither form gets a fixed name,
    // so the record still has an away team.
    static QString opponentOf(const Event& match) {
        for (const QString& separator : {QStringLiteral(" vs. "), QStringLiteral(" vs ")})
            if (const qsizetype at = match.title.lastIndexOf(separator); at >= 0)
                return match.title.mid(at + separator.size());
        return QStringLiteral("Riverside VC");
    }

    // A short scout: one set start, then `rallies` rallies of a serve and a point.
    static ScoutRecord demoRecord(const DemoTeam& team, const QString& opponent, int rallies, int seed) {
        // Shirt numbers already taken on our side. It both stops the roster at six and keeps out a
        // second member with the same number, as a number has to point to one player.
        QList<qint64> numbers;
        ScoutRecord record;
        record.homeName = team.name;
        record.awayName = opponent;
        record.rules = SetRules::standard();
        for (const TeamMember& member : team.members)
            if (member.jerseyNumber && numbers.size() < 6 && !numbers.contains(*member.jerseyNumber)) {
                numbers.append(*member.jerseyNumber);
                record.roster.append({ScoutPlayer{*member.jerseyNumber, member.userId}, member.user.name,
                                      std::nullopt, member.position});
            }
        // Our players carry their person, as a roster made in the app does, so each finds
        // their own touches.
        QList<ScoutPlayer> ours;
        // The roster's players come first, in roster order; the numbered fill-ins below follow
        // them.
        for (const ScoutRosterEntry& entry : record.roster)
            ours.append(entry.player);
        // Fills the side up to six with the lowest free numbers: shirts 1, 4 and 7 are joined by
        // 2, 3 and 5. These players get no roster entry and no person, so no member finds touches
        // under them.
        for (qint64 n = 1; numbers.size() < 6; ++n)
            if (!numbers.contains(n)) {
                numbers.append(n);
                ours.append(ScoutPlayer{n, std::nullopt});
            }
        ScoutLineup home;
        ScoutLineup away;
        // The loop reads `ours[0]` to `ours[5]`, which the filling above guarantees. The opponents
        // get shirts 20 to 25 and are not in the roster.
        for (int i = 0; i < 6; ++i) {
            home.slots_.append(ours[i]);
            away.slots_.append(ScoutPlayer{20 + i, std::nullopt});
        }
        // Comes before any touch, because the lineups and the serving side of the set are given
        // here.
        record.actions.append(ScoutingAction::startSet(home, away, ScoutSide::home));
        for (int rally = 0; rally < rallies; ++rally) {
            ScoutTouchInput serve;
            // The last group of the id is seed * 1000 + 10 + rally, padded to 12 digits: seed 3
            // and rally 2 give 000000003012. The same seed repeats its ids on purpose, and
            // different seeds stay apart while a record has fewer than 1000 rallies.
            serve.id = QUuid::fromString(
                QStringLiteral("00000000-0000-4000-8000-%1").arg(qint64(seed) * 1000 + 10 + rally, 12, 10, QLatin1Char('0')));
            serve.side = ScoutSide::home;
            // Walks through the six players in turn, so rally 6 is served by the first one again.
            serve.player = ours[rally % 6];
            serve.skill = ScoutSkill::serve;
            // With seed 3, rallies 0, 3 and 6 have a perfect serve and the rest a positive one;
            // another seed shifts the pattern.
            serve.quality = (rally + seed) % 3 == 0 ? ScoutQuality::perfect : ScoutQuality::positive;
            record.actions.append(ScoutingAction::touch(serve));
            // The point alternates by the sum of rally and seed: home on even, away on odd. Each
            // rally is closed here before the next serve is added.
            record.actions.append(ScoutingAction::awardPoint((rally + seed) % 2 ? ScoutSide::away : ScoutSide::home));
        }
        return record;
    }

    // Rallies of several touches each (serve, reception, set, attack, and a counter-attack
    // now and then), our players linked to their team members, every touch timed within the
    // 20-second demo video.
    // With `guessedRally`, that rally is one whose winner the scout engine guessed.
    static ScoutRecord videoDemoRecord(const DemoTeam& team, const QString& opponent, int rallies,
                                       std::optional<int> guessedRally = std::nullopt) {
        // Asks for no rallies, which leaves the names, the roster, the lineups and the start of
        // the set for the rallies below to build on.
        ScoutRecord record = demoRecord(team, opponent, 0, 0);
        // Builds the six players again by the same rule as demoRecord: roster first, then the
        // lowest free numbers. The two have to agree, or a touch would name a player who is not in
        // the lineup.
        QList<ScoutPlayer> ours;
        for (const ScoutRosterEntry& entry : record.roster)
            ours.append(entry.player);
        for (qint64 n = 1; ours.size() < 6; ++n)
            if (std::none_of(ours.cbegin(), ours.cend(), [n](const ScoutPlayer& p) { return p.number == n; }))
                ours.append(ScoutPlayer{n, std::nullopt});
        using S = ScoutSkill;
        using Q = ScoutQuality;
        // One touch of a pattern. The player, the id and the time are not part of it, because they
        // follow from the rally and the touch's position.
        struct Step {
            bool home;
            S skill;
            Q quality;
        };
        // Each pattern ends with the side that wins the point.
        const QList<std::pair<QList<Step>, ScoutSide>> patterns = {
            {{{true, S::serve, Q::positive}, {false, S::reception, Q::poor}, {false, S::set, Q::ok},
              {false, S::attack, Q::negative}, {true, S::dig, Q::positive}, {true, S::set, Q::ok},
              {true, S::attack, Q::perfect}}, ScoutSide::home},
            {{{true, S::serve, Q::error}}, ScoutSide::away},
            {{{true, S::serve, Q::ok}, {false, S::reception, Q::perfect}, {false, S::set, Q::perfect},
              {false, S::attack, Q::perfect}}, ScoutSide::away},
            {{{true, S::serve, Q::positive}, {false, S::reception, Q::negative}, {false, S::set, Q::ok},
              {false, S::attack, Q::error}}, ScoutSide::home},
            {{{true, S::serve, Q::ok}, {false, S::reception, Q::positive}, {false, S::set, Q::ok},
              {false, S::attack, Q::ok}, {true, S::dig, Q::ok}, {true, S::set, Q::ok}, {true, S::attack, Q::error}},
             ScoutSide::away},
        };
        // A rally whose end the video does not show clearly: the engine guesses its winner,
        // for teammates to settle.
        const std::pair<QList<Step>, ScoutSide> unclear = {
            {{true, S::serve, Q::ok}, {false, S::reception, Q::positive}, {false, S::set, Q::ok},
             {false, S::attack, Q::ok}, {true, S::dig, Q::poor}},
            ScoutSide::away};
        for (int rally = 0; rally < rallies; ++rally) {
            // The guessed rally takes the unclear steps in place of its usual pattern. Otherwise
            // the five patterns repeat, so rally 7 plays the one at index 2.
            const auto& [steps, winner] = guessedRally && rally == *guessedRally ? unclear : patterns.at(rally % patterns.size());
            for (qsizetype k = 0; k < steps.size(); ++k) {
                ScoutTouchInput touch;
                // The last group is rally * 100 + touch, so rally 3, touch 2 ends in 302. The
                // group before it is 9000 where demoRecord writes 8000, which keeps the ids of the
                // two kinds of record apart.
                touch.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-9000-%1")
                                                 .arg(qint64(rally) * 100 + k, 12, 10, QLatin1Char('0')));
                touch.side = steps[k].home ? ScoutSide::home : ScoutSide::away;
                // Both sides move on by one player with each touch and each rally. The opponents
                // stay within shirts 20 to 25, the ones demoRecord lines up.
                touch.player = steps[k].home ? ours.at((rally + k) % ours.size())
                                             : ScoutPlayer{20 + (rally + k) % 6, std::nullopt};
                touch.skill = steps[k].skill;
                touch.quality = steps[k].quality;
                // Rallies start 1.2 seconds apart and touches 0.15 seconds. The longest pattern
                // has 7 touches and ends 900 ms after its serve, so rallies never overlap. The
                // longest record seeded has 15 rallies, and its last touch is at 14 * 1200 + 900 =
                // 17700 ms, inside the 20 seconds.
                touch.videoTimeMs = qint64(rally) * 1200 + k * 150;
                // Only the last touch can carry the mark, and only when its skill and quality do
                // not already settle who won. A serve error or a kill thus stays unmarked.
                if (k == steps.size() - 1 && !ScoutTouch::impliedWinner(touch.side, touch.skill, touch.quality))
                    touch.guessed = QList<GuessedField>{GuessedField::pointWinner};
                record.actions.append(ScoutingAction::touch(touch));
            }
            // The winner is entered even when it was guessed; the mark on the last touch is what
            // tells the two cases apart.
            record.actions.append(ScoutingAction::awardPoint(winner));
        }
        return record;
    }

    static PrivateMatchScout::Version demoVersion(const ScoutRecord& record, const Event& match, const QString& device,
                                                  const QDateTime& at) {
        PrivateMatchScout::Version version;
        // A version 5 id is a hash of its input, so seeding again gives the same version ids,
        // while two devices on one match get different ones.
        version.id = QUuid::createUuidV5(QUuid(), device + match.id);
        version.document = MatchScoutDocument::build(record, match.date, std::nullopt, true);
        // The device's id is its name in lower case with hyphens: "Bench laptop" becomes
        // "bench-laptop".
        version.sourceDevice = {device.toLower().replace(u' ', u'-'), device};
        version.createdAt = at;
        return version;
    }

    // A scout typed (or read) beside its video carries that video's times: it names the
    // video and its touches hold the moments they were entered at.
    static bool timedToItsVideo(const MatchScoutDocument& document, const std::optional<QString>& video) {
        // Both parts are needed. Without a recording the times refer to nothing, and a timed entry
        // that has no skill does not count as a timed touch.
        return video && std::any_of(document.touches.cbegin(), document.touches.cend(),
                                    [](const MatchScoutDocument::Touch& t) { return t.skill && t.videoTimeMs; });
    }

    // Fills what each scout has in common. The source is the app's, and the recording and the
    // exact-times flag are left alone; callers that know better set them on the result, as seed()
    // and publish() do.
    static PlayerMatch::Scout scoutFor(const QString& id, const Event& event, const MatchScoutDocument& document,
                                       const QString& authorID, const QString& authorName, const QDateTime& at) {
        PlayerMatch::Scout scout;
        scout.id = id;
        scout.eventId = event.id;
        scout.source = PlayerMatch::Source::app;
        scout.ownSide = document.ownSide;
        scout.teams = {document.teams.home.name, document.teams.away.name};
        scout.scoutedBy = {authorID, authorName};
        scout.setScores = setScoresOf(document);
        scout.createdAt = at;
        scout.updatedAt = at;
        return scout;
    }

    void addRoutes(DevBackend& backend) override {
        // Set before any route is registered, since visible(), find() and most handlers reach the
        // world and the clock through this pointer.
        m_backend = &backend;
        shareScouts(backend, state.published, state.drafts, state.rallyAnswers);
        QObject::connect(&backend, &QAbstractHttpServer::newWebSocketConnection, &backend,
                         [this] { acceptSockets(); });
        // A draft is its author's, and its rally questions go to the members of its event's
        // team; a published scout is the event's team's.
        backend.rightsFor(QStringLiteral("match-scout-drafts/{}"),
                          [this](const Call& call) -> std::optional<ServerReply> {
            // The search goes by id alone and so finds other people's drafts too. That is needed
            // here: a teammate answering a rally question is not the draft's author.
            const QUuid id = QUuid::fromString(call.param(0));
            const auto draft = std::find_if(state.drafts.cbegin(), state.drafts.cend(),
                                            [&](const PrivateMatchScout& d) { return d.id == id; });
            // The author passes first, whatever the event's rights say. Anyone else needs a draft
            // that exists and an event they can see, and both failures give the same answer, so it
            // does not tell whether the id is in use.
            if (!own(call, call.param(0)) && (draft == state.drafts.cend() || !visible(call, draft->eventId)))
                return DevBackend::error(404, "NotFound");
            return std::nullopt;
        });
        backend.rightsFor(QStringLiteral("match-scouts/{}"),
                          [this](const Call& call) { return DevBackend::refuseUnless(find(call, call.param(0))); });
        // Stricter than the rule above, which also lets teammates through. The routes that change
        // a draft or work on its words add this check, so that only the author gets past it.
        const auto author = [this](const Call& call) { return DevBackend::refuseUnless(own(call, call.param(0))); };

        backend.on("GET", "events/{}/match-scout-drafts", [this](Call& call) {
            if (!visible(call, call.param(0)))
                return DevBackend::error(404, "NotFound");
            QJsonArray list;
            // Seeing the event is not enough to see its drafts: the author check leaves a teammate
            // with an empty list, not a refusal.
            for (const auto& draft : state.drafts)
                if (draft.eventId == call.param(0) && draft.authorId == call.accountID)
                    list.append(coding::encodeJson(draft, coding::wire()));
            return ServerReply::json(200, QJsonObject{{"drafts", list}});
        });
        // Here the event comes from the path, and its presence is what allows save() to create a
        // draft. The PUT below passes none and can only change a draft that exists.
        backend.on("POST", "events/{}/match-scout-drafts", [this](Call& call) { return save(call, call.param(0)); });
        backend.on("PUT", "match-scout-drafts/{}",
                   DevBackend::Guarded{author, [this](Call& call) { return save(call, std::nullopt); }});
        backend.on("GET", "match-scout-drafts/{}", [this](Call& call) {
            // A teammate who passed the wider rule for this path still ends at "NotFound" here,
            // because own() looks for the author's drafts only.
            PrivateMatchScout* draft = own(call, call.param(0));
            return draft ? DevBackend::reply(*draft) : DevBackend::error(404, "NotFound");
        });
        backend.on("DELETE", "match-scout-drafts/{}", [this](Call& call) {
            PrivateMatchScout* draft = own(call, call.param(0));
            if (!draft)
                return DevBackend::error(404, "NotFound");
            const QString event = draft->eventId;
            // The caller's own draft alone: an id is its author's.
            const QUuid id = draft->id;
            // `draft` points into the list that is about to shrink, so everything needed for the
            // notice is copied first.
            PrivateMatchScout gone = *draft;
            // A published draft concerns the event's screens, so they are told. An unpublished one
            // stays between the author's own screens, and the `true` below makes sure those
            // following the draft itself hear that it is gone.
            const bool published = gone.publishedScoutId.has_value();
            state.drafts.removeIf(
                [&](const PrivateMatchScout& d) { return d.id == id && d.authorId == call.accountID; });
            if (published)
                changed(event);
            else
                changedPrivately(gone, true);
            return ServerReply::json(200, QJsonObject{{"success", true}});
        });
        backend.on("POST", "match-scout-drafts/{}/publish",
                   DevBackend::Guarded{author, [this](Call& call) { return publish(call); }});
        backend.on("POST", "match-scout-drafts/{}/versions/{}/select",
                   DevBackend::Guarded{author, [this](Call& call) { return version(call, false); }});
        // version() looks the draft up through own() itself, so this route keeps to the author
        // without the extra guard.
        backend.on("DELETE", "match-scout-drafts/{}/versions/{}", [this](Call& call) { return version(call, true); });
        backend.on("POST", "match-scout-drafts/{}/rally-calls", DevBackend::Guarded{author, [this](Call& call) {
            if (!own(call, call.param(0)))
                return DevBackend::error(404, "NotFound");
            const auto body = DevBackend::body<RallyCallRequest>(call.request);
            if (!body)
                return DevBackend::error(400, "BadRequest");
            // Only reads the words and answers with what they mean. Neither the draft nor any
            // other state changes; the touches reach the draft with a later save.
            const RallyCallReading reading = readRallyCall(body->words);
            // The refusal is a sentence for the coach: it names the words that cannot be entered.
            if (reading.refusal)
                return DevBackend::error(422, *reading.refusal);
            return DevBackend::reply(reading.result);
        }});
        backend.on("GET", "rally-calls", [](Call&) { return ServerReply::json(200, QJsonObject{{"available", true}}); });
        backend.on("GET", "events/{}/rally-check", [this](Call& call) {
            if (!visible(call, call.param(0)))
                return DevBackend::error(404, "NotFound");
            // The key is sent in either case, as null when the event has no scout to check, so the
            // client can tell that from a failed request.
            const std::optional<RallyCheck::Check> check = rallyCheckOf(call.param(0), call.accountID);
            return ServerReply::json(200, QJsonObject{{"rallyCheck", check ? coding::encodeJson(*check, coding::wire())
                                                                           : QJsonValue(QJsonValue::Null)}});
        });
        backend.on("POST", "match-scout-drafts/{}/rally-answers", [this](Call& call) {
            const QUuid draftID = QUuid::fromString(call.param(0));
            const auto draft = std::find_if(state.drafts.cbegin(), state.drafts.cend(),
                                            [&](const PrivateMatchScout& d) { return d.id == draftID; });
            if (draft == state.drafts.cend() || !visible(call, draft->eventId))
                return DevBackend::error(404, "NotFound");
            const auto body = DevBackend::body<RallyAnswerIn>(call.request);
            if (!body)
                return DevBackend::error(400, "BadRequest");
            const QString eventID = draft->eventId;
            // A member has one answer for each draft, rally and question, so the earlier one is
            // dropped before the new one is added. rallyCheckOf counts answers as votes without
            // looking for repeats, and a member answering twice would otherwise settle a rally
            // alone.
            state.rallyAnswers.removeIf([&](const SharedRallyAnswer& a) {
                return a.draftId == draftID && a.userId == call.accountID && a.rallyStartMs == body->rallyStartMs &&
                       a.question == body->question;
            });
            // The optional parts are stored as they came, except that a missing "can't tell"
            // becomes false.
            const SharedRallyAnswer given{draftID, call.accountID, body->rallyStartMs, body->question, body->winner,
                                          body->endMs, body->cantTell.value_or(false)};
            const QString teamID = draft->teamId;
            state.rallyAnswers.append(given);
            const qint64 earned = payRallyAgreement(teamID, eventID, given);
            // Built after the answer is stored, so the rally sent back shows the answer just given
            // and any agreement it completed.
            const auto check = rallyCheckOf(eventID, call.accountID);
            if (check)
                for (const RallyCheck::Rally& rally : check->rallies)
                    if (rally.startMs == body->rallyStartMs)
                        return ServerReply::json(200, QJsonObject{{"rally", coding::encodeJson(rally, coding::wire())},
                                                                  {"tokensEarned", earned}});
            // Reached when the event has no check, or when none of its rallies starts at the
            // moment the answer named.
            return DevBackend::error(404, "NotFound");
        });
        backend.on("GET", "teams/{}/rally-check-settings", [this](Call& call) {
            // Any member may read the setting, while changing it below takes a coach.
            if (auto refusal = outsiderRefusal(m_backend->world(), call.param(0), call.accountID))
                return *refusal;
            return DevBackend::reply(settingsOf(call.param(0)));
        });
        backend.on("PATCH", "teams/{}/rally-check-settings", [this](Call& call) {
            if (auto refusal = nonCoachRefusal(m_backend->world(), call.param(0), call.accountID))
                return *refusal;
            const auto body = DevBackend::body<RallyCheck::Settings>(call.request);
            if (!body)
                return DevBackend::error(400, "BadRequest");
            // A team's presence in the list is the whole setting. Removing it first covers
            // switching off, and also keeps the team from being listed twice when it is switched
            // on again.
            state.answersRequired.removeAll(call.param(0));
            if (body->answersRequired)
                state.answersRequired.append(call.param(0));
            return DevBackend::reply(settingsOf(call.param(0)));
        });

        backend.on("GET", "events/{}/match-scouts", [this](Call& call) {
            if (!visible(call, call.param(0)))
                return DevBackend::error(404, "NotFound");
            QJsonArray list;
            // Scouts come in list order. publish() puts a scout at the end each time, so one
            // published again moves behind the others of its event.
            for (const auto& published : state.published)
                if (published.scout.eventId == call.param(0))
                    list.append(coding::encodeJson(published.scout, coding::wire()));
            return ServerReply::json(200, QJsonObject{{"scouts", list}});
        });
        backend.on("GET", "match-scouts/{}", [this](Call& call) {
            const PublishedScout* published = find(call, call.param(0));
            if (!published)
                return DevBackend::error(404, "NotFound");
            QJsonObject detail = coding::encodeJson(published->scout, coding::wire()).toObject();
            detail.insert("document", coding::encodeJson(published->document, coding::wire()));
            // Counted anew for each request and never stored, so the numbers cannot drift from the
            // document sent beside them.
            detail.insert("statistics", coding::encodeJson(scoutStatistics(published->document), coding::wire()));
            return ServerReply::json(200, detail);
        });
        backend.on("GET", "match-scouts/{}/my-touches", [this](Call& call) {
            const PublishedScout* published = find(call, call.param(0));
            if (!published)
                return DevBackend::error(404, "NotFound");
            const Event* event = m_backend->world().event(published->scout.eventId);
            // Null when the event is gone, has no team or does not count the caller among its
            // members. The answer is then the scout's heading with no touches, not an error.
            const TeamMember* me = event && event->teamId ? m_backend->world().member(*event->teamId, call.accountID)
                                                          : nullptr;
            PlayerMatch::MyTouches touches;
            touches.scoutId = published->scout.id;
            touches.source = published->scout.source;
            touches.ownSide = published->scout.ownSide;
            touches.hasExactVideoTimes = published->scout.hasExactVideoTimes;
            for (const auto& touch : published->document.touches) {
                // Only touches linked to this member are kept, and those without a skill are
                // passed over because the answer's touch needs one.
                if (!me || !scoutLinkNames(touch.teamMemberId, *me) || !touch.skill)
                    continue;
                PlayerMatch::Touch mine;
                mine.setNumber = touch.setNumber;
                mine.rallyIndex = touch.rallyIndex;
                mine.touchIndex = touch.touchIndex;
                mine.skill = *touch.skill;
                mine.quality = touch.quality;
                mine.startZone = touch.startZone;
                mine.endZone = touch.endZone;
                const auto score = touch.score.value_or(MatchScoutDocument::Score{});
                const bool home = touch.side == ScoutSide::home;
                // The score is turned to the player's side, own points first: at 12 home and 15
                // away, an away player's touch carries 15 and 12.
                mine.score = {home ? score.home : score.away, home ? score.away : score.home};
                mine.videoTimeMs = touch.videoTimeMs;
                touches.touches.append(mine);
            }
            return DevBackend::reply(touches);
        });
        backend.on("DELETE", "match-scouts/{}", [this](Call& call) {
            const PublishedScout* published = find(call, call.param(0));
            if (!published)
                return DevBackend::error(404, "NotFound");
            const Event* event = m_backend->world().event(published->scout.eventId);
            // The one who published it may remove it, and so may a coach of the event's team. The
            // caller has already been shown to see the scout, so this refusal can be an open
            // "Forbidden".
            if (published->scout.scoutedBy.id != call.accountID &&
                !(event && event->teamId && m_backend->world().isCoach(*event->teamId, call.accountID)))
                return DevBackend::error(403, "Forbidden");
            // Copies, because `published` points into the list that the next step removes from.
            const QString id = published->scout.id;
            const QString eventID = published->scout.eventId;
            state.published.removeIf([&](const PublishedScout& p) { return p.scout.id == id; });
            // Every draft that led to this scout is unlinked, whoever its author is. publish()
            // reuses the linked id, so a link left behind would bring the removed scout's id back.
            for (auto& draft : state.drafts)
                if (draft.publishedScoutId == id)
                    draft.publishedScoutId.reset();
            changed(eventID);
            return ServerReply::json(200, QJsonObject{{"success", true}});
        });
        backend.on("POST", "match-scouts/{}/private-draft", [this](Call& call) {
            const PublishedScout* published = find(call, call.param(0));
            if (!published)
                return DevBackend::error(404, "NotFound");
            const QJsonObject body = call.request.json();
            const auto draftID = QUuid::fromString(body.value("draftId").toString());
            // A missing or unreadable id parses to the null id and is refused, as the draft would
            // have no usable identity.
            if (draftID.isNull())
                return DevBackend::error(400, "BadRequest");
            const Event* event = m_backend->world().event(published->scout.eventId);
            PrivateMatchScout draft;
            draft.id = draftID;
            draft.authorId = call.accountID;
            draft.eventId = published->scout.eventId;
            draft.teamId = event && event->teamId ? *event->teamId : QString();
            draft.revision = 1;
            draft.publishedScoutId = published->scout.id;
            // Starts the draft from a copy of the published document and its recording. The
            // request body is passed on for the name and id of the computer asking.
            draft.activeVersion = makeVersion(published->document, published->scout.videoRecordingId, body);
            draft.mutationVersionId = draft.activeVersion.id;
            draft.createdAt = draft.updatedAt = m_backend->now();
            state.drafts.append(draft);
            // Records the first version at revision 1. A save based on 1 can then replace it,
            // while one from another computer based on 0 is kept beside it.
            wrote(draft.activeVersion.id, draft.revision);
            changed(draft.eventId);
            return DevBackend::reply(draft);
        });
        backend.on("GET", "teams/{}/scouted-matches", [this](Call& call) {
            if (auto refusal = outsiderRefusal(m_backend->world(), call.param(0), call.accountID))
                return *refusal;
            APIContracts::ScoutedMatches answer;
            for (const Event& event : m_backend->world().events) {
                if (event.teamId != call.param(0))
                    continue;
                // Counts each scout of the match, imports included. Matches with none are left out
                // of the answer rather than listed with 0.
                const auto count = std::count_if(state.published.cbegin(), state.published.cend(),
                                                 [&](const PublishedScout& p) { return p.scout.eventId == event.id; });
                if (count > 0)
                    answer.matches.append({event.id, event.title, event.date, event.location, qint64(count)});
            }
            return DevBackend::reply(answer);
        });
    }

private:
    // The Rally Check of an event: the rallies of a private scout read from the match
    // video that has video times, with the viewer's answers and what teammates agree on.
    // The newest such scout of the event counts.
    std::optional<RallyCheck::Check> rallyCheckOf(const QString& eventID, const QString& viewer) const {
        // Points into `state.drafts`, which does not change during this call.
        const PrivateMatchScout* newest = nullptr;
        for (const PrivateMatchScout& draft : state.drafts) {
            const MatchScoutDocument& document = draft.activeVersion.document;
            // Both are needed: the scout was read from a video, and its active version names the
            // recording the questions are played from.
            if (draft.eventId != eventID || !document.readFromVideo.value_or(false) || !draft.activeVersion.videoRecordingId)
                continue;
            // On equal times the later one in the list wins, which is the one added last.
            if (!newest || draft.updatedAt >= newest->updatedAt)
                newest = &draft;
        }
        // Runs its body for the chosen draft only. With no suitable scout `newest` is null and
        // matches none, so the method ends with no check.
        for (const PrivateMatchScout& draft : state.drafts) {
            if (&draft != newest)
                continue;
            const MatchScoutDocument& document = draft.activeVersion.document;
            RallyCheck::Check check;
            check.draftId = draft.id.toString(QUuid::WithoutBraces);
            check.eventId = eventID;
            check.videoId = *draft.activeVersion.videoRecordingId;
            check.answersRequired = state.answersRequired.contains(draft.teamId);
            check.ownSide = document.ownSide == ScoutSide::home ? RallyCheck::Side::home : RallyCheck::Side::away;
            check.teams = {{document.teams.home.name}, {document.teams.away.name}};
            for (const auto& touch : document.touches) {
                if (!touch.videoTimeMs)
                    continue;
                // The document counts a set's rallies from 0; a person, and the check, from 1.
                const qint64 rallyNumber = touch.rallyIndex + 1;
                // A change of set or rally number opens a new rally, compared with the last one
                // only. The touches must therefore be in the order of play; a rally whose touches
                // came apart would be listed twice.
                if (check.rallies.isEmpty() || check.rallies.last().setNumber != touch.setNumber ||
                    check.rallies.last().rallyNumber != rallyNumber) {
                    RallyCheck::Rally rally;
                    rally.setNumber = touch.setNumber;
                    rally.rallyNumber = rallyNumber;
                    // The first timed touch gives the start, and this value is also the key by
                    // which answers find their rally.
                    rally.startMs = *touch.videoTimeMs;
                    const auto score = touch.score.value_or(MatchScoutDocument::Score{});
                    rally.scoreBefore = {score.home, score.away};
                    rally.open.winner = true;
                    check.rallies.append(rally);
                }
                RallyCheck::Rally& rally = check.rallies.last();
                // The end lies 2 seconds after the latest touch: one at 9300 ms puts it at 11300.
                // Taking the larger value keeps a touch with an earlier time from pulling the end
                // back.
                rally.endMs = std::max(rally.endMs, *touch.videoTimeMs + 2000);
                rally.touches.append({touch.side == ScoutSide::home ? RallyCheck::Side::home : RallyCheck::Side::away,
                                      touch.skill ? std::optional<QString>(coding::encodeJson(*touch.skill, coding::wire()).toString())
                                                  : std::nullopt,
                                      *touch.videoTimeMs});
            }
            for (RallyCheck::Rally& rally : check.rallies) {
                // Votes for each winner, by the side's number. The viewer's own answer counts here
                // too.
                QHash<int, int> votes;
                for (const SharedRallyAnswer& answer : state.rallyAnswers) {
                    if (answer.draftId != draft.id || answer.rallyStartMs != rally.startMs ||
                        answer.question != RallyCheck::Question::winner)
                        continue;
                    // The viewer's answer is shown back even when it is "can't tell", which an
                    // answer without a winner is also read as. Such answers add no vote below.
                    if (answer.userId == viewer)
                        rally.mine.winner = answer.cantTell || !answer.winner
                                                ? RallyCheck::Answer<RallyCheck::Side>::cantTell()
                                                : RallyCheck::Answer<RallyCheck::Side>::of(*answer.winner);
                    if (answer.winner && !answer.cantTell)
                        votes[int(*answer.winner)] += 1;
                }
                // Two members naming the same side settle the rally: 2 votes for home and 1 for
                // away make it home. A single vote leaves it open.
                for (auto it = votes.cbegin(); it != votes.cend(); ++it)
                    if (it.value() >= 2)
                        rally.agreed.winner = RallyCheck::Side(it.key());
            }
            return check;
        }
        return std::nullopt;
    }

    // An answer a teammate's agrees with (the same winner, or an end within a second; "Can't
    // tell" agrees with nothing) earns its member a Squad Token, and so does each earlier answer
    // it agrees with: once for each answer, however often it is given again. What the caller's
    // own answer earned now.
    qint64 payRallyAgreement(const QString& teamID, const QString& eventID, const SharedRallyAnswer& given) {
        if (given.cantTell)
            return 0;
        // Members whose earlier answer matches this one. The caller is left out by the user check,
        // so no one agrees with themselves.
        QList<QString> agreeing;
        for (const SharedRallyAnswer& a : std::as_const(state.rallyAnswers)) {
            if (a.draftId != given.draftId || a.userId == given.userId || a.rallyStartMs != given.rallyStartMs ||
                a.question != given.question || a.cantTell)
                continue;
            // With a winner given, only the winner counts. Otherwise both ends must be present and
            // at most 1000 ms apart: 14200 and 15200 agree, 14200 and 15201 do not. An answer with
            // neither a winner nor an end agrees with nothing.
            const bool same = given.winner ? a.winner == given.winner
                                           : given.endMs && a.endMs && std::abs(*a.endMs - *given.endMs) <= 1000;
            if (same)
                agreeing.append(a.userId);
        }
        // Null when there are no wallets to pay into; the answer then stands and earns nothing.
        SquadTokenWallets* wallets = squadTokenWallets(*m_backend);
        if (agreeing.isEmpty() || !wallets)
            return 0;
        const DemoWorld& world = m_backend->world();
        const Event* event = world.event(eventID);
        const std::optional<QString> title = event ? std::optional<QString>(event->title) : std::nullopt;
        const QDateTime now = m_backend->now();
        const auto pay = [&](const QString& userID) {
            // The wallet is a member's: an answerer who left the team since is paid nothing.
            if (!world.member(teamID, userID))
                return false;
            // The key is built from the draft, the rally, the question and the member, and leaves
            // out what was answered. Answering again, even with another winner, therefore books
            // under the same key and cannot become a second payment.
            const QString booking = QStringLiteral("rally-%1-%2-%3-%4")
                                        .arg(given.draftId.toString(QUuid::WithoutBraces), QString::number(given.rallyStartMs),
                                             coding::raw(given.question), userID);
            return wallets->creditTokens(teamID, userID, booking, 1, QStringLiteral("RALLY_ANSWER"), title, now);
        };
        // What the earlier answerers receive is not reported: the count returned is shown to the
        // caller and covers their own answer only.
        for (const QString& earlier : std::as_const(agreeing))
            pay(earlier);
        return pay(given.userId) ? 1 : 0;
    }

    RallyCheck::SettingsPayload settingsOf(const QString& teamID) const {
        return RallyCheck::SettingsPayload{RallyCheck::Settings{state.answersRequired.contains(teamID)}};
    }

    // An event that does not exist counts as one the caller may not see, so callers can answer
    // both in the same way.
    bool visible(const Call& call, const QString& eventID) const {
        const Event* event = m_backend->world().event(eventID);
        return event && m_backend->world().canSee(call.accountID, *event);
    }
    // Matches both id and author, so another person's draft looks the same as a missing one. The
    // pointer allows changes in place, but it is lost as soon as a draft is added or removed.
    PrivateMatchScout* own(const Call& call, const QString& id) {
        const QUuid uuid = QUuid::fromString(id);
        for (auto& draft : state.drafts)
            if (draft.id == uuid && draft.authorId == call.accountID)
                return &draft;
        return nullptr;
    }
    // Checks the right to see the event along with the id, which is why the routes need no check
    // of their own after it.
    const PublishedScout* find(const Call& call, const QString& id) const {
        for (const auto& published : state.published)
            if (published.scout.id == id && visible(call, published.scout.eventId))
                return &published;
        return nullptr;
    }

    // Makes a new version with a fresh random id and the server's time. The computer is read from
    // the request's JSON, where missing parts become empty text instead of failing the save.
    PrivateMatchScout::Version makeVersion(const MatchScoutDocument& document, std::optional<QString> video,
                                           const QJsonObject& body) const {
        PrivateMatchScout::Version version;
        version.id = QUuid::createUuid();
        version.document = document;
        version.videoRecordingId = std::move(video);
        version.sourceDevice = {body.value("sourceDevice").toObject().value("id").toString(),
                                body.value("sourceDevice").toObject().value("name").toString()};
        version.createdAt = m_backend->now();
        return version;
    }

    // The team names and competition keep to the limits the new scout's fields hold them to.
    static bool scoutNamesFit(const MatchScoutDocument& document) {
        // One rule for all four names: the document holds the team names, and its app record, when
        // there is one, holds them again. Checking only one of the two places would let a long
        // name in through the other.
        const auto fits = [](const QString& name) { return TextRules::isLine(name, kLongestScoutTeamName); };
        if (!fits(document.teams.home.name) || !fits(document.teams.away.name))
            return false;
        if (document.appRecord && (!fits(document.appRecord->homeName) || !fits(document.appRecord->awayName)))
            return false;
        // The competition is optional; without one there is nothing to measure.
        return !document.competition || TextRules::isLine(*document.competition, kLongestScoutCompetition);
    }

    ServerReply save(Call& call, std::optional<QString> eventID) {
        // The rights before the body: an outsider learns nothing from how its body reads.
        if (eventID ? !visible(call, *eventID) : !own(call, call.param(0)))
            return DevBackend::error(404, "NotFound");
        const auto body = DevBackend::body<PrivateDraftSave>(call.request);
        if (!body || !scoutNamesFit(body->document))
            return DevBackend::error(400, "BadRequest");
        const QString mutation = body->mutationId.toString();
        // Null here means a new draft or someone else's. The two are told apart further down,
        // before anything is stored.
        PrivateMatchScout* draft = own(call, body->draftId.toString());
        // Tested before any change is made, so a repeat neither raises the revision nor adds a
        // version. Without it, a save whose answer was lost could end up as an alternative to
        // itself.
        if (draft && state.mutations.contains(mutation)) {
            // The same change sent again (its answer was lost): answered with the version it wrote.
            PrivateMatchScout answer = *draft;
            // Only the copy being sent is altered. The rest of it is the draft as it stands now,
            // which may include later saves.
            for (const SavedMutation& saved : std::as_const(state.saves))
                if (saved.mutation == mutation)
                    answer.mutationVersionId = saved.version;
            return DevBackend::reply(answer);
        }
        const QJsonObject json = call.request.json();
        PrivateMatchScout::Version version = makeVersion(body->document, body->videoRecordingId, json);
        // Noted before the draft changes, because the end of the method compares them to decide
        // whether screens following the draft itself need to hear.
        const bool conflictsBefore = draft && draft->hasConflicts;
        const qsizetype alternativesBefore = draft ? draft->alternatives.size() : 0;
        if (!draft) {
            // A save without an event in its path cannot create anything, so a draft deleted
            // meanwhile is not brought back by a PUT.
            if (!eventID || !visible(call, *eventID))
                return DevBackend::error(404, "NotFound");
            // A draft's id is its author's: another's save under it makes no second draft.
            if (std::any_of(state.drafts.cbegin(), state.drafts.cend(),
                            [&](const PrivateMatchScout& d) { return d.id == body->draftId; }))
                return DevBackend::error(403, "Forbidden");
            PrivateMatchScout fresh;
            fresh.id = body->draftId;
            fresh.authorId = call.accountID;
            fresh.eventId = *eventID;
            fresh.teamId = m_backend->world().event(*eventID)->teamId.value_or(QString());
            // The shared steps at the end raise this to 1, so a first save and a later one are
            // numbered and recorded by the same code.
            fresh.revision = 0;
            fresh.activeVersion = version;
            fresh.createdAt = m_backend->now();
            state.drafts.append(fresh);
            // Taken after the append, since growing the list may move its elements.
            draft = &state.drafts.last();
        } else if (PrivateMatchScout::Version* continued = ownVersionSince(*draft, version.sourceDevice, body->baseRevision)) {
            // This computer's own version, written since the revision it saved on: the changes
            // it had not yet sent (offline, or typed while a save was on its way) continue it.
            if (continued == &draft->activeVersion) {
                // The new version takes the place of the old one under its own id, and the
                // revision recorded below goes with that id.
                draft->activeVersion = version;
            } else {
                // The alternative keeps its id, so a screen already offering it as a choice still
                // finds it. The id has to be set before the copy, and the steps at the end record
                // the save under it as well.
                version.id = continued->id;
                *continued = version;
                draft->hasConflicts = true;
            }
        } else if (writtenAt(draft->activeVersion.id) <= body->baseRevision) {
            // Nobody changed the active version since the revision the save was made on.
            draft->activeVersion = version;
        } else {
            // The active version changed meanwhile on another computer: kept beside it for the coach to choose.
            draft->alternatives.append(version);
            // Say the laptop wrote the active version at revision 3 and the desktop saves based on
            // 2. As 3 is later than 2, the desktop's version lands here and the draft becomes
            // revision 4. If the desktop saves on 2 again, its own version from 4 is found and
            // continued. The laptop saving on 3 simply replaces the active version.
            draft->hasConflicts = true;
        }
        // Raised for each save that changes the draft, whichever branch it took, and before
        // wrote() so that the version is recorded at the new number.
        draft->revision += 1;
        draft->mutationVersionId = version.id;
        draft->updatedAt = m_backend->now();
        // Noted only once the save has been applied, so a refused save can be corrected and sent
        // again under the same identifier.
        state.mutations.append(mutation);
        state.saves.append({mutation, version.id});
        wrote(version.id, draft->revision);
        // Screens following the event's drafts hear of each save. Those following this one draft
        // hear only if a conflict appeared or an alternative was added, not of ordinary typing.
        changedPrivately(*draft, draft->hasConflicts != conflictsBefore ||
                                     draft->alternatives.size() != alternativesBefore);
        return DevBackend::reply(*draft);
    }

    // A version never recorded gives 0, so saves based on any revision from 0 up count as having
    // known it.
    qint64 writtenAt(const QUuid& version) const {
        for (const VersionWrite& write : state.writes)
            if (write.version == version)
                return write.revision;
        return 0;
    }
    // Updates the entry if the version has one, which happens when an alternative is continued or
    // a version is chosen again, so writtenAt finds a single, latest revision.
    void wrote(const QUuid& version, qint64 revision) {
        for (VersionWrite& write : state.writes)
            if (write.version == version) {
                write.revision = revision;
                return;
            }
        state.writes.append({version, revision});
    }
    // The version of `draft` that `device` wrote after `base`, if any: the active one first.
    PrivateMatchScout::Version* ownVersionSince(PrivateMatchScout& draft, const PrivateMatchScout::Device& device,
                                                qint64 base) {
        // The comparison is strict: a version written at exactly `base` was already known to the
        // save and is left to the ordinary check on the active version. The device is compared by
        // id, not by its name.
        const auto own = [&](const PrivateMatchScout::Version& v) {
            return v.sourceDevice.id == device.id && writtenAt(v.id) > base;
        };
        if (own(draft.activeVersion))
            return &draft.activeVersion;
        // Goes from the end because save() appends, so the alternative added last is found first.
        for (auto it = draft.alternatives.rbegin(); it != draft.alternatives.rend(); ++it)
            if (own(*it))
                return &*it;
        return nullptr;
    }

    ServerReply publish(Call& call) {
        PrivateMatchScout* draft = own(call, call.param(0));
        if (!draft)
            return DevBackend::error(404, "NotFound");
        const QJsonObject body = call.request.json();
        const auto versionID = QUuid::fromString(body.value("versionId").toString());
        // A draft with an open choice cannot be published; version() has to settle it first.
        if (draft->hasConflicts)
            return DevBackend::error(409, "DraftHasConflicts");
        // The client may name the version it is showing. If another has become active since,
        // publishing stops instead of sending out something the coach has not seen. A missing or
        // unreadable id skips the check and publishes the active version.
        if (!versionID.isNull() && versionID != draft->activeVersion.id)
            return DevBackend::error(409, "VersionNotActive");
        const Event* event = m_backend->world().event(draft->eventId);
        if (!event)
            return DevBackend::error(404, "NotFound");
        const DemoPerson* author = m_backend->world().person(call.accountID);
        // A draft published before keeps its scout's id, so links to the scout stay good. The new
        // id is asked for in both cases, because the argument of value_or is evaluated even when
        // it is not used.
        const QString id = draft->publishedScoutId.value_or(m_backend->newID(QStringLiteral("scout")));
        PublishedScout published;
        published.document = draft->activeVersion.document;
        published.scout = scoutFor(id, *event, published.document, call.accountID,
                                   author ? author->name : QString(), m_backend->now());
        published.scout.videoRecordingId = draft->activeVersion.videoRecordingId;
        // Worked out from the document each time, so publishing again after the touches gained or
        // lost their times corrects the flag.
        published.scout.hasExactVideoTimes = timedToItsVideo(published.document, published.scout.videoRecordingId);
        // The serial is raised first and then taken, so each publishing gets a higher number than
        // the one before, even within the same second.
        published.publishedOrder = ++m_backend->world().serial;
        // Replaces the earlier scout with this id, if there is one. For a first publishing nothing
        // matches and the scout is just added.
        state.published.removeIf([&](const PublishedScout& p) { return p.scout.id == id; });
        state.published.append(published);
        draft->publishedScoutId = id;
        // The revision moves on but no write is recorded, as the version itself did not change. A
        // save based on the revision before publishing can therefore still replace the active
        // version without a conflict.
        draft->revision += 1;
        // Emptied because this step wrote no version; the id of an earlier save would be
        // misleading in this answer.
        draft->mutationVersionId.reset();
        draft->updatedAt = m_backend->now();
        changed(draft->eventId);
        QJsonObject detail = coding::encodeJson(published.scout, coding::wire()).toObject();
        detail.insert("document", coding::encodeJson(published.document, coding::wire()));
        return ServerReply::json(200, QJsonObject{{"draft", coding::encodeJson(*draft, coding::wire())},
                                                  {"scout", detail}});
    }

    // Chooses a version or discards one, by `discard`. A successful call settles the draft's
    // conflict either way.
    ServerReply version(Call& call, bool discard) {
        PrivateMatchScout* draft = own(call, call.param(0));
        if (!draft)
            return DevBackend::error(404, "NotFound");
        const QUuid versionID = QUuid::fromString(call.param(1));
        // Searches the alternatives only, so the active version cannot be discarded: its id ends
        // at "VersionNotFound" there.
        const auto alternative =
            std::find_if(draft->alternatives.begin(), draft->alternatives.end(),
                         [&](const PrivateMatchScout::Version& v) { return v.id == versionID; });
        if (discard) {
            if (alternative == draft->alternatives.end())
                return DevBackend::error(409, "VersionNotFound");
            draft->alternatives.erase(alternative);
        } else if (alternative != draft->alternatives.end()) {
            // The version that was active takes the chosen one's place among the alternatives.
            // Nothing is lost, and selecting it later reverses the choice.
            std::swap(draft->activeVersion, *alternative);
        } else if (draft->activeVersion.id != versionID) {
            // Reached for an id the draft does not hold. Selecting the version that is already
            // active is accepted and goes on below, which is how the coach keeps it and ends the
            // conflict.
            return DevBackend::error(409, "VersionNotFound");
        }
        // Cleared even when alternatives remain, as the coach has now decided. The next save that
        // lands beside the active version sets it again.
        draft->hasConflicts = false;
        draft->revision += 1;
        draft->mutationVersionId = discard ? std::nullopt : std::optional(draft->activeVersion.id);
        draft->updatedAt = m_backend->now();
        // A chosen version counts as written now. If choosing raises the draft from 6 to 7,
        // another computer's save based on 6 no longer replaces the choice and is kept beside it.
        // It follows the raise so that the new number is recorded.
        if (!discard)
            wrote(draft->activeVersion.id, draft->revision);
        changedPrivately(*draft, true);
        return DevBackend::reply(*draft);
    }

    // --- The realtime channel ---------------------------------------------------------
    struct Listener {
        // The listener owns its socket, so the socket lives exactly as long as the listener does.
        std::unique_ptr<QWebSocket> socket;
        // The topics this socket has joined, exactly as the client wrote them; broadcasts repeat
        // that text so the client can match them.
        QStringList topics;
    };

    void acceptSockets() {
        // Takes every connection waiting, as more than one can be queued by the time the signal is
        // handled.
        while (m_backend->hasPendingWebSocketConnections()) {
            auto listener = std::make_shared<Listener>();
            listener->socket = m_backend->nextPendingWebSocketConnection();
            // Limits one message to 1 MiB (1,048,576 bytes); the messages handled here are short
            // control frames.
            listener->socket->setMaxAllowedIncomingMessageSize(1 << 20);
            QWebSocket* socket = listener->socket.get();
            // The handler holds the listener weakly. A shared pointer inside the socket's own
            // connection would make the two keep each other alive, and neither would be freed
            // after the socket closed.
            std::weak_ptr<Listener> weak = listener;
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [weak](const QString& text) {
                const auto self = weak.lock();
                if (!self)
                    return;
                // Text that is not a JSON object becomes an empty one, whose event matches none of
                // the names below, so it is ignored without a reply.
                const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
                const QString event = frame.value("event").toString();
                // The join is noted before the reply goes out, so a change that follows the
                // client's confirmation is not missed.
                if (event == u"phx_join")
                    self->topics.append(frame.value("topic").toString());
                if (event == u"phx_join" || event == u"access_token" || event == u"heartbeat")
                    send(*self->socket, QJsonObject{{"event", "phx_reply"},
                                                    {"topic", frame.value("topic")},
                                                    {"ref", frame.value("ref")},
                                                    {"join_ref", frame.value("join_ref")},
                                                    {"payload", QJsonObject{{"status", "ok"}}}});
            });
            QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
                m_listeners.removeIf([&](const std::shared_ptr<Listener>& l) { return l->socket.get() == socket; });
            });
            m_listeners.append(listener);
        }
    }

    static void send(QWebSocket& socket, const QJsonObject& frame) {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }

    // A change of a private draft is its author's alone: the screens that follow the author's
    // drafts of the event hear of it, and, when the draft's versions changed (another computer's
    // work beside this one's, a version chosen or discarded), those that follow the draft itself
    // ("drafts:" + author + ":" + draft). The team's screens hear nothing of it.
    void changedPrivately(const PrivateMatchScout& draft, bool versionsChanged) {
        // The closing colon matters: without it the author "ab" would also match topics of the
        // author "abc".
        const QString prefix = QStringLiteral("realtime:drafts:") + draft.authorId + u':';
        for (const auto& listener : std::as_const(m_listeners))
            for (const QString& topic : listener->topics) {
                if (!topic.startsWith(prefix))
                    continue;
                // What is left names either an event or a single draft. Parsing it as an id lets
                // the draft be written with or without braces, and an event's id that is no such
                // id does not equal the draft's.
                const QString rest = topic.mid(prefix.size());
                if (rest == draft.eventId || (versionsChanged && QUuid::fromString(rest) == draft.id))
                    send(*listener->socket, QJsonObject{{"event", "broadcast"},
                                                        {"topic", topic},
                                                        {"payload", QJsonObject{{"event", "changed"}}}});
            }
    }

    // Every screen that follows the event hears of the change.
    void changed(const QString& eventID) {
        // Looks for the event's id anywhere in the topic, so topics of different shapes are
        // reached, the author's own "drafts" topic for the event among them. A topic that names
        // only a draft is not, which changedPrivately() covers.
        for (const auto& listener : std::as_const(m_listeners))
            for (const QString& topic : listener->topics)
                if (topic.contains(eventID))
                    send(*listener->socket, QJsonObject{{"event", "broadcast"},
                                                        {"topic", topic},
                                                        {"payload", QJsonObject{{"event", "changed"}}}});
    }

    // Not owned, and null until addRoutes() runs. seed() comes with its own world and time and
    // does not use it.
    DevBackend* m_backend = nullptr;
    // Holds the lasting reference to each open connection; taking an entry out lets the listener
    // and its socket go.
    QList<std::shared_ptr<Listener>> m_listeners;
};

} // namespace

// The only way to the class from outside, as it sits in an unnamed namespace; callers work with it
// as an Area.
std::unique_ptr<Area> makeScoutsArea() {
    return std::make_unique<ScoutsArea>();
}

} // namespace devbackend
