// The club as its coaches see it (teams, coaches, administrators, people), the club's
// referee licence register and duty board. Any coach sees them; only the club's
// administrators change them. Every signed-in person reads their own licences and duties
// from the same register and board.
//
// Teams, coaches and administrators live in the world itself; the register and the duty
// board are this area's state. The demo register: the coach holds a C licence, the first
// two players of the first team a D and a J; the next four games need a first and a
// second referee and a scorer, the first game's first referee being the coach.
#include "Routes.h"
#include "TextRules.h"
#include "base/CharacterCount.h"

#include "club/RefereeInputs.h"
#include "club/RefereeModels.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>
#include <variant>

namespace devbackend {

namespace {

// The limits down to the hall are lengths handed to TextRules::isLine when an input is checked.
// Texts that can carry blanks around them, such as team names, titles and halls, are trimmed
// before they are measured.
constexpr qsizetype kClubTeamNameLimit = 100;
constexpr qsizetype kClubHolderNameLimit = 100;
constexpr qsizetype kClubLicenceNumberLimit = 40;
constexpr qsizetype kClubDutyTitleLimit = 120;
constexpr qsizetype kClubDutyHallLimit = 100;
// The most duty lines one match may have; clubReadMatch also refuses a match with none.
constexpr qsizetype kClubDutyRolesLimit = 8;
// A licence that runs out within this many months is due a refresher course.
constexpr int kClubRefresherMonths = 3;

// --- Stored state ------------------------------------------------------------------------

struct ClubLicenceRecord {
    // Duties point to a licence by this id, so it stays the same when the licence is edited.
    QString id;
    // Set when the holder is a person of the club. The name and e-mail below are then left empty
    // and licenceReply takes them from the world, so that a changed name shows without touching
    // the register.
    std::optional<QString> holderId;
    std::optional<QString> holderName;
    std::optional<QString> holderEmail;
    RefereeLicenceLevel level = RefereeLicenceLevel::j;
    std::optional<QString> number;
    // The last day the licence holds, as "yyyy-MM-dd". In this fixed form the order of the texts
    // is the order of the days, which clubExpiresBefore relies on. Without a value the licence
    // does not run out.
    std::optional<QString> validUntil;
    bool operator==(const ClubLicenceRecord&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &ClubLicenceRecord::id), coding::field("holderId", &ClubLicenceRecord::holderId),
        coding::field("holderName", &ClubLicenceRecord::holderName),
        coding::field("holderEmail", &ClubLicenceRecord::holderEmail), coding::field("level", &ClubLicenceRecord::level),
        coding::field("number", &ClubLicenceRecord::number), coding::field("validUntil", &ClubLicenceRecord::validUntil));
};

// One line of a match that needs somebody. It is open as long as it names no licence.
struct ClubDutyRecord {
    QString id;
    RefereeDutyRole role = RefereeDutyRole::firstReferee;
    // Without a value any referee's licence will do. setMatch clears it for the scorer, where no
    // level is asked for.
    std::optional<RefereeLicenceLevel> minLevel;
    // The id of a licence in the same club's state. removeLicence clears it along with the
    // licence, so that no line points to a licence that is gone.
    std::optional<QString> licenceId;
    bool operator==(const ClubDutyRecord&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("id", &ClubDutyRecord::id), coding::field("role", &ClubDutyRecord::role),
                       coding::field("minLevel", &ClubDutyRecord::minLevel),
                       coding::field("licenceId", &ClubDutyRecord::licenceId));
};

// A match that needs officials. Its date, time, title and hall are its own copies: they stay
// readable when the linked event changes or disappears, and a change of the event does not reach
// them.
struct ClubDutyMatchRecord {
    QString id;
    QString date; // "yyyy-MM-dd"
    QString time; // "HH:mm"
    QString title;
    std::optional<QString> hall;
    // This link and the team below are looked up in the world whenever a reply is built;
    // matchReply leaves out one that no longer leads anywhere.
    std::optional<QString> eventId;
    std::optional<QString> forTeamId;
    QList<ClubDutyRecord> duties;
    bool operator==(const ClubDutyMatchRecord&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &ClubDutyMatchRecord::id), coding::field("date", &ClubDutyMatchRecord::date),
        coding::field("time", &ClubDutyMatchRecord::time), coding::field("title", &ClubDutyMatchRecord::title),
        coding::field("hall", &ClubDutyMatchRecord::hall), coding::field("eventId", &ClubDutyMatchRecord::eventId),
        coding::field("forTeamId", &ClubDutyMatchRecord::forTeamId),
        coding::field("duties", &ClubDutyMatchRecord::duties));
};

// The register and the board of one club. They are kept together because duties name licences by
// id, and both have to be changed in step when a licence goes.
struct ClubRefereeState {
    QList<ClubLicenceRecord> licences;
    QList<ClubDutyMatchRecord> matches;
    bool operator==(const ClubRefereeState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("licences", &ClubRefereeState::licences),
                                                  coding::field("matches", &ClubRefereeState::matches));
};

// --- Bodies and replies ------------------------------------------------------------------

struct ClubNewTeamBody {
    QString name;
    static constexpr auto coding = coding::fields(coding::field("name", &ClubNewTeamBody::name));
};
// The reply to a new team and to a new coach alike: the whole row as clubTeamRow builds it, with
// its count and coaches after the change.
struct ClubTeamChanged {
    Club::TeamRow team;
    static constexpr auto coding = coding::fields(coding::field("team", &ClubTeamChanged::team));
};
struct ClubAdministratorChanged {
    QString id;
    bool isAdministrator = false;
    static constexpr auto coding = coding::fields(coding::field("id", &ClubAdministratorChanged::id),
                                                  coding::field("isAdministrator", &ClubAdministratorChanged::isAdministrator));
};
struct ClubDutyMatchSaved {
    RefereeDuties::Match match;
    static constexpr auto coding = coding::fields(coding::field("match", &ClubDutyMatchSaved::match));
};
struct ClubDutyCandidates {
    QList<RefereeDutyCandidate> candidates;
    static constexpr auto coding = coding::fields(coding::field("candidates", &ClubDutyCandidates::candidates));
};
struct ClubLicenceSaved {
    RefereeLicences::Licence licence;
    static constexpr auto coding = coding::fields(coding::field("licence", &ClubLicenceSaved::licence));
};
struct ClubRemoved {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &ClubRemoved::id));
};

// --- Rights and people -------------------------------------------------------------------

bool clubIsActiveCoach(const TeamMember& member) {
    // The role alone is not enough: a coach whose place is not active is neither listed in the
    // team's row nor counted as a coach there.
    return member.role == u"COACH" && member.status == u"ACTIVE";
}

// Whether the account administers its club.
bool clubAdministers(const DemoWorld& world, const QString& accountID) {
    return world.administers(world.clubOf(accountID), accountID);
}

// Whether the account sees its club: its administrators and the coaches of its teams.
bool clubManages(const DemoWorld& world, const QString& accountID) {
    const QString club = world.clubOf(accountID);
    return world.administers(club, accountID) ||
           std::any_of(world.teams.cbegin(), world.teams.cend(), [&](const DemoTeam& team) {
               // Both conditions must hold for the same team. Coaching a team of another club does
               // not open this one.
               return world.inClub(team, club) && world.isCoach(team.id, accountID);
           });
}

// The club's people: everyone with a place in one of its teams, and its administrators.
bool clubHasPerson(const DemoWorld& world, const QString& clubId, const DemoPerson& person) {
    return world.hasClubPerson(clubId, person);
}

// A place in a team that waits for its player: it has no account that could coach or
// administer.
bool clubIsUnclaimedPlace(const DemoWorld& world, const QString& id) {
    // Such a place exists only as a team member, not in the world's list of people, so the members
    // have to be searched.
    for (const DemoTeam& team : world.teams)
        for (const TeamMember& member : team.members)
            if (member.userId == id && member.user.isUnclaimed)
                return true;
    return false;
}

// The person a change names: nullptr with the refusal in `refusal` otherwise.
const DemoPerson* clubPersonFor(const DemoWorld& world, const QString& clubId, const QString& id,
                                const QString& cannotCode, std::optional<ServerReply>& refusal) {
    // Tells three cases apart. A person of the club with a verified e-mail is returned; one
    // without gets 400 with the caller's code, as does a place still waiting for its player;
    // anyone else gets 404, so that a person of another club looks like an unknown id. Callers
    // read `refusal` only after a nullptr.
    const DemoPerson* person = world.person(id);
    if (person && clubHasPerson(world, clubId, *person)) {
        if (person->emailVerified)
            return person;
        refusal = DevBackend::error(400, cannotCode);
        return nullptr;
    }
    refusal = clubIsUnclaimedPlace(world, id) ? DevBackend::error(400, cannotCode)
                                              : DevBackend::error(404, QStringLiteral("NotFound"));
    return nullptr;
}

// Builds the row from the members as they are now, so callers must change the team first. Coaches
// are picked among those who count as members and are therefore part of memberCount too: two
// coaches and ten players give 12.
Club::TeamRow clubTeamRow(const DemoTeam& team) {
    Club::TeamRow row{team.id, team.name, {}, 0};
    for (const TeamMember& member : team.members) {
        if (!member.countsAsMember())
            continue;
        ++row.memberCount;
        if (clubIsActiveCoach(member))
            row.coaches << Club::Person{member.userId, member.user.name};
    }
    return row;
}

QString clubTeamName(const DemoWorld& world, const std::optional<QString>& teamId) {
    // A missing id and an unknown team both give an empty text, which callers turn into "no team".
    const DemoTeam* team = teamId ? world.team(*teamId) : nullptr;
    return team ? team->name : QString();
}

// --- Days and levels ---------------------------------------------------------------------

QString clubDayText(const QDateTime& date) {
    // The day in UTC, which need not be the local one: 00:30 on 8 March at UTC+2 gives
    // "2025-03-07". clubTimeText uses UTC as well, so that day and time belong together.
    return date.toUTC().date().toString(Qt::ISODate);
}

QString clubTimeText(const QDateTime& date) {
    return date.toUTC().time().toString(QStringLiteral("HH:mm"));
}

// Only the exact texts the client writes: "2025-03-08", "15:00".
bool clubIsDay(const QString& text) {
    // Parsed and written back, the text must come out unchanged. That refuses days that do not
    // exist, such as "2025-02-30", and other spellings of a real day. Stored days thus share one
    // width and can be compared and sorted as text.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

bool clubIsTime(const QString& text) {
    // The same round trip as for days: "25:00" is no time, and a stored "09:00" keeps its zero,
    // without which it would sort after "15:00".
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time.isValid() && time.toString(QStringLiteral("HH:mm")) == text;
}

// Whether a licence of `level` may take a duty: anyone may keep score; a referee needs a
// referee's licence of at least the duty's level.
bool clubLevelMeets(RefereeLicenceLevel level, RefereeDutyRole role, std::optional<RefereeLicenceLevel> minLevel) {
    // Has to come before the next test: a scorer's licence is good for this duty but for no other.
    if (role == RefereeDutyRole::scorer)
        return true;
    if (level == RefereeLicenceLevel::scorer)
        return false;
    // Compares the enumerators by their numbers, so their order in RefereeLicenceLevel is the
    // ranking, lowest first; reordering them would change who qualifies. A minimum of scorer asks
    // no more of a referee than no minimum.
    return !minLevel || *minLevel == RefereeLicenceLevel::scorer || int(level) >= int(*minLevel);
}

// The last day itself still counts. With today at 2025-03-08, a licence until 2025-03-07 is
// expired, one until 2025-03-08 or 2025-06-07 is due a refresher, and one until 2025-06-08 is
// valid.
RefereeLicenceState clubLicenceState(const ClubLicenceRecord& licence, const QDate& today) {
    if (!licence.validUntil)
        return RefereeLicenceState::valid;
    const QDate until = QDate::fromString(*licence.validUntil, Qt::ISODate);
    if (until < today)
        return RefereeLicenceState::expired;
    return until < today.addMonths(kClubRefresherMonths) ? RefereeLicenceState::refresherDue
                                                         : RefereeLicenceState::valid;
}

// Measured against the day of the duty, not today, so a licence valid now can still fail for a
// later match. One that ends on that very day is good enough. The comparison of texts needs both
// sides as "yyyy-MM-dd".
bool clubExpiresBefore(const ClubLicenceRecord& licence, const QString& day) {
    return licence.validUntil && *licence.validUntil < day;
}

// --- The demo register and board ---------------------------------------------------------

struct ClubLicenceSeed {
    RefereeLicenceLevel level;
    // Chooses how far ahead clubSeedState puts the end: two months, inside the refresher window,
    // or two years, well outside it.
    bool refresherDue;
    // nullptr stands for a licence without a number.
    const char* number;
};

// The holders in order: the coach, then the first two players of the first team.
const ClubLicenceSeed kClubLicences[] = {
    {RefereeLicenceLevel::c, false, "C-10442"},
    {RefereeLicenceLevel::d, true, "D-20817"},
    {RefereeLicenceLevel::j, false, nullptr},
};
// The seeded board stops at this many matches, however many games are coming.
constexpr int kClubDutyGames = 4;

// Everything is derived from the world and `now`, with ids built from positions and game ids
// instead of newID, so the same world at the same moment gives the same register and board.
ClubRefereeState clubSeedState(const DemoWorld& world, const QDateTime& now) {
    QList<QString> holders;
    // Should the coach have no account, the list begins with the first player instead. Up to three
    // players can then hold licences, and each row of the table moves on to the next holder.
    if (const auto coach = world.accountForEmail(QString::fromLatin1(DemoWorld::coachEmail)))
        holders << *coach;
    // first() must not be called on an empty list, hence the test for a world without teams.
    if (!world.teams.isEmpty())
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && !member.user.isUnclaimed && holders.size() < 3)
                holders << member.userId;

    ClubRefereeState state;
    // Bounded by both lists: fewer holders give fewer licences, and the table has no row beyond
    // its last.
    for (int i = 0; i < holders.size() && i < int(std::size(kClubLicences)); ++i) {
        const ClubLicenceSeed& seed = kClubLicences[i];
        ClubLicenceRecord licence;
        licence.id = QStringLiteral("licence-%1").arg(i + 1);
        licence.holderId = holders[i];
        licence.level = seed.level;
        if (seed.number)
            licence.number = QString::fromLatin1(seed.number);
        // The end is moved back to the first of its month. On 2025-03-08 the short one becomes
        // 2025-05-01, which is before 2025-06-08 and so due a refresher; the long one becomes
        // 2027-03-01 and is valid. Two months ahead, the first of the month still lies in the
        // future.
        const QDate until = seed.refresherDue ? now.date().addMonths(2) : now.date().addYears(2);
        licence.validUntil = QDate(until.year(), until.month(), 1).toString(Qt::ISODate);
        state.licences << licence;
    }

    // Takes the coming games in the order the world lists them; there is no sorting here, so
    // "next" depends on that order.
    for (const Event& game : world.events) {
        if (game.type != u"GAME" || game.date < now || state.matches.size() >= kClubDutyGames)
            continue;
        ClubDutyMatchRecord match;
        // The game's id makes the match's id unique, and the number of the role below does the
        // same for its three duties.
        match.id = QStringLiteral("duty-match-") + game.id;
        match.date = clubDayText(game.date);
        match.time = clubTimeText(game.date);
        match.title = game.title;
        // Copied with the title, date and time, so the board's match can be edited later without
        // changing the game.
        match.hall = game.location;
        match.eventId = game.id;
        match.forTeamId = game.teamId;
        for (RefereeDutyRole role : {RefereeDutyRole::firstReferee, RefereeDutyRole::secondReferee, RefereeDutyRole::scorer}) {
            ClubDutyRecord duty;
            duty.id = match.id + u'-' + QString::number(int(role));
            duty.role = role;
            duty.minLevel = role == RefereeDutyRole::scorer ? RefereeLicenceLevel::scorer : RefereeLicenceLevel::d;
            // The list of matches is empty only while the first game is being built, so just one
            // line is filled. This relies on the match being appended after the loop over its
            // roles.
            if (state.matches.isEmpty() && role == RefereeDutyRole::firstReferee && !state.licences.isEmpty())
                duty.licenceId = state.licences.first().id;
            match.duties << duty;
        }
        state.matches << match;
    }
    return state;
}

// --- Validation --------------------------------------------------------------------------

QJsonObject clubBodyObject(const ServerRequest& request) {
    // A body that is no JSON object gives an empty object. Its fields are then all missing, and
    // the checks that follow refuse it with their usual codes.
    return QJsonDocument::fromJson(request.body).object();
}

// A licence input, or the error code that refuses it.
std::variant<RefereeLicenceInput, QString> clubReadLicence(const DemoWorld& world, const QString& clubId,
                                                           const ServerRequest& request) {
    // The level is looked at in the raw JSON first, since decoding the whole body fails without
    // saying which field was at fault. The order of the checks decides which code the client gets
    // when several things are wrong.
    const QJsonObject object = clubBodyObject(request);
    const QJsonValue level = object.value(QStringLiteral("level"));
    if (!level.isString() || !coding::fromRaw<RefereeLicenceLevel>(level.toString()))
        return QStringLiteral("InvalidLicenceLevel");
    // The level is known to be good by now, so a body that still does not decode is answered with
    // the code for the holder.
    const auto input = DevBackend::body<RefereeLicenceInput>(request);
    if (!input)
        return QStringLiteral("InvalidLicenceHolder");
    const RefereeLicenceInput normal = input->normalized();
    // An id wins over a name: with an id the name is not checked, as setLicence drops it, but the
    // person must belong to this club. Without an id there must be a name that passes as one line.
    if (normal.holderId) {
        const DemoPerson* person = world.person(*normal.holderId);
        if (!person || !clubHasPerson(world, clubId, *person))
            return QStringLiteral("InvalidLicenceHolder");
    } else if (!normal.holderName || !TextRules::isLine(*normal.holderName, kClubHolderNameLimit)) {
        return QStringLiteral("InvalidLicenceHolder");
    }
    if (normal.number && !TextRules::isLine(*normal.number, kClubLicenceNumberLimit))
        return QStringLiteral("InvalidLicenceNumber");
    // Checked for a holder given by id as well, although setLicence does not keep the e-mail then.
    if (normal.holderEmail && !TextRules::isLine(*normal.holderEmail, kLongestLicenceEmail))
        return QStringLiteral("InvalidLicenceHolder");
    // A date that is sent must be a real day. Leaving it out is allowed only for a scorer's
    // licence, so a referee's licence entered here has an end.
    if (normal.validUntil ? !clubIsDay(*normal.validUntil) : normal.level != RefereeLicenceLevel::scorer)
        return QStringLiteral("InvalidLicenceDate");
    return normal;
}

// A match input, or the error code that refuses it.
std::variant<RefereedMatchInput, QString> clubReadMatch(const ServerRequest& request) {
    // Goes from the raw fields to the decoded input, so that a missing date, title or list of
    // duties gets its own code. Events, teams and licences named in the body are not looked up
    // here; setMatch does that.
    const QJsonObject object = clubBodyObject(request);
    if (!object.value(QStringLiteral("date")).isString() || !object.value(QStringLiteral("time")).isString())
        return QStringLiteral("InvalidDutyDate");
    if (!object.value(QStringLiteral("title")).isString())
        return QStringLiteral("InvalidDutyMatch");
    const QJsonValue duties = object.value(QStringLiteral("duties"));
    if (!duties.isArray())
        return QStringLiteral("InvalidDutyRoles");
    // The fields tested above have the right types, so what still fails to decode is reported as a
    // duty's role.
    const auto input = DevBackend::body<RefereedMatchInput>(request);
    if (!input)
        return QStringLiteral("InvalidDutyRole");
    if (!clubIsDay(input->date) || !clubIsTime(input->time))
        return QStringLiteral("InvalidDutyDate");
    // Trimmed only for the checks. The input goes back as it was sent, and setMatch trims again
    // before storing.
    const QString title = input->title.trimmed();
    if (title.isEmpty() || !TextRules::isLine(title, kClubDutyTitleLimit))
        return QStringLiteral("InvalidDutyMatch");
    if (input->hall && !TextRules::isLine(input->hall->trimmed(), kClubDutyHallLimit))
        return QStringLiteral("InvalidDutyHall");
    // One to eight lines are accepted; a ninth refuses the whole match.
    if (input->duties.isEmpty() || input->duties.size() > kClubDutyRolesLimit)
        return QStringLiteral("InvalidDutyRoles");
    return *input;
}

// --- The area ----------------------------------------------------------------------------

class ClubArea : public ClubAreaWith<ClubRefereeState>, public RefereeRegister {
public:
    // Not "club": worlds saved before the register and board were kept stored a null there.
    QString name() const override { return QStringLiteral("clubReferees"); }

    // Fills only `state`; the world is read and left as it is.
    void seed(DemoWorld& world, const QDateTime& now) override { state = clubSeedState(world, now); }

    void addRoutes(DevBackend& backend) override {
        // Handlers reach the world, the clock and new ids through this pointer, so it is set
        // before the first route is added. They also capture this area, which therefore has to
        // live as long as the routes do.
        m_backend = &backend;
        addClubRoutes(backend);
        addLicenceRoutes(backend);
        addDutyRoutes(backend);
        addOwnRoutes(backend);
    }

    // Goes through the state of each club, not just the caller's, and gives the holder's duties
    // back as well. The ids are gathered first because removeLicence shortens the list that the
    // loop would still be reading.
    void forgetHolder(const QString& accountId) override {
        eachClub([&](ClubRefereeState& club) {
            QStringList held;
            for (const ClubLicenceRecord& licence : club.licences)
                if (licence.holderId == accountId)
                    held << licence.id;
            for (const QString& id : held)
                removeLicence(club, id);
        });
    }

private:
    // Runs `handler` for the club's administrators; others who see the club get 403 too.
    // Each serves the caller's club: its register and board in `state`, its id in `m_club`.
    // The right is decided before the body is read (DevBackend::Guarded).
    template <class Handler>
    DevBackend::Guarded administered(Handler handler) {
        // The check works out the club from the account again. `m_club` is not set for this call
        // until forCallersClub runs, and still holds the previous caller's club here.
        return {[this](const Call& call) {
                    return DevBackend::refuseUnless(clubAdministers(m_backend->world(), call.accountID), 403,
                                                    QStringLiteral("Forbidden"));
                },
                [this, handler](Call& call) { return forCallersClub(call, handler); }};
    }
    template <class Handler>
    DevBackend::Guarded managed(Handler handler) {
        // Built like `administered` but with the wider right, so a coach passes too. Handlers that
        // read use it and report through canEdit whether the caller may also change things.
        return {[this](const Call& call) {
                    return DevBackend::refuseUnless(clubManages(m_backend->world(), call.accountID), 403,
                                                    QStringLiteral("Forbidden"));
                },
                [this, handler](Call& call) { return forCallersClub(call, handler); }};
    }
    template <class Handler>
    ServerReply forCallersClub(Call& call, const Handler& handler) {
        // Points `m_club` and `state` at the caller's club while the handler runs. Every route of
        // this area goes through here, those for a person's own licences and duties included. It
        // checks no right itself; that is left to the two wrappers above.
        const DemoWorld& world = m_backend->world();
        m_club = world.clubOf(call.accountID);
        // Needs a name: an unnamed object would be gone at the end of this line, before the
        // handler has used `state`.
        const ForClub scope(*this, world, m_club);
        return handler(call);
    }
    const Club::Organization& organization() const {
        // Looks up the club of the call being served. One the world does not know is shown as the
        // world's own organization, so the reply has something to name.
        const Club::Organization* club = m_backend->world().club(m_club);
        return club ? *club : m_backend->world().organization;
    }

    void addClubRoutes(DevBackend& backend) {
        backend.on("GET", "club", managed([this](Call& call) {
            // Teams and people are filtered by club because the world holds those of all clubs in
            // the same lists. An administrator appears twice, once among the people with the flag
            // set and once in the list of administrators.
            const DemoWorld& world = m_backend->world();
            Club club;
            club.organization = organization();
            // Tells the client what to offer. It grants nothing: the routes that change the club
            // check the right again.
            club.canEdit = clubAdministers(world, call.accountID);
            for (const DemoTeam& team : world.teams)
                if (world.inClub(team, m_club))
                    club.teams << clubTeamRow(team);
            for (const DemoPerson& person : world.people) {
                if (!clubHasPerson(world, m_club, person))
                    continue;
                const bool administrator = world.administers(m_club, person.id);
                club.people << Club::Member{person.id, person.name, administrator};
                if (administrator)
                    club.administrators << Club::Person{person.id, person.name};
            }
            return DevBackend::reply(club);
        }));
        backend.on("POST", "club/teams", administered([this](Call& call) {
            const auto body = DevBackend::body<ClubNewTeamBody>(call.request);
            // A body that does not decode becomes an empty name, so it is refused with the same
            // code as a blank one.
            const QString name = body ? body->name.trimmed() : QString();
            if (name.isEmpty() || !TextRules::isLine(name, kClubTeamNameLimit))
                return DevBackend::error(400, QStringLiteral("InvalidTeamName"));
            DemoWorld& world = m_backend->world();
            DemoTeam team{m_backend->newID(QStringLiteral("team")), name, {}};
            // The club is written on the team only when it is not the world's own organization,
            // whose teams go without one.
            if (m_club != world.organization.id)
                team.clubId = m_club;
            world.teams.append(team);
            // The row is built from the stored team, which starts without members: no coaches and
            // a count of 0.
            return DevBackend::reply(ClubTeamChanged{clubTeamRow(world.teams.last())}, 201);
        }));
        backend.on("PUT", "club/teams/{}/coaches/{}", administered([this](Call& call) {
            DemoWorld& world = m_backend->world();
            // A team of another club is answered like one that does not exist.
            DemoTeam* team = world.team(call.param(0));
            if (!team || !world.inClub(*team, m_club))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            std::optional<ServerReply> refusal;
            const DemoPerson* found =
                clubPersonFor(world, m_club, call.param(1), QStringLiteral("MemberCannotCoach"), refusal);
            if (!found)
                return *refusal;
            // clubPersonFor returns a const pointer, and the coach flag is written below, so the
            // person is looked up again for changing.
            DemoPerson* person = world.person(found->id);
            const auto place = std::find_if(team->members.begin(), team->members.end(),
                                            [&](const TeamMember& m) { return m.userId == person->id; });
            if (place != team->members.end()) {
                // A place that is not active cannot be turned into a coach's; it is refused and
                // left as it was.
                if (place->status != u"ACTIVE")
                    return DevBackend::error(400, QStringLiteral("MemberCannotCoach"));
                // Someone already in the team keeps the same place and only changes role, so the
                // count stays the same. Repeating the request for a coach gives the same team
                // again.
                place->role = QStringLiteral("COACH");
            } else {
                // Somebody from elsewhere in the club gets a new, active place at once. Team and
                // person together make its id, and as the search above found no place for this
                // person, the pair is new in this team.
                TeamMember coach;
                coach.id = team->id + u'-' + person->id;
                coach.userId = person->id;
                coach.role = QStringLiteral("COACH");
                coach.status = QStringLiteral("ACTIVE");
                coach.user = TeamMember::Identity{person->id, person->name, person->email, std::nullopt, false, false,
                                                  person->emailVerified};
                team->members.append(coach);
            }
            // Set for both branches, so that the flag on the person agrees with the role in the
            // team.
            person->isCoach = true;
            return DevBackend::reply(ClubTeamChanged{clubTeamRow(*team)});
        }));
        backend.on("PUT", "club/administrators/{}", administered([this](Call& call) {
            DemoWorld& world = m_backend->world();
            std::optional<ServerReply> refusal;
            const DemoPerson* found =
                clubPersonFor(world, m_club, call.param(0), QStringLiteral("PersonCannotAdminister"), refusal);
            if (!found)
                return *refusal;
            // The club is passed along because the right belongs to a person in one club.
            world.makeAdministrator(m_club, found->id);
            return DevBackend::reply(ClubAdministratorChanged{found->id, true});
        }));
        backend.on("DELETE", "club/administrators/{}", administered([this](Call& call) {
            DemoWorld& world = m_backend->world();
            // Does not go through clubPersonFor, so an administrator without a verified e-mail can
            // be removed as well.
            DemoPerson* person = world.person(call.param(0));
            if (!person || !clubHasPerson(world, m_club, *person))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // For somebody who is no administrator nothing is changed and the answer is the same,
            // so the request can be repeated.
            if (world.administers(m_club, person->id)) {
                const auto administrators = std::count_if(world.people.cbegin(), world.people.cend(),
                                                          [&](const DemoPerson& p) { return world.administers(m_club, p.id); });
                // A copy for the trial below: the change is made to the world that strandsClub
                // hands over, where the person has to be named by id and not by a pointer into
                // this one.
                const QString id = person->id;
                // The last administrator, or the last one with a place in a team of the club.
                if (administrators == 1 ||
                    world.strandsClub(m_club, [&](DemoWorld& after) { after.unmakeAdministrator(id); }))
                    return DevBackend::error(409, QStringLiteral("LastAdministrator"));
                // Comes after both tests, since a refusal has to leave the administrators as they
                // are.
                world.unmakeAdministrator(person->id);
            }
            return DevBackend::reply(ClubAdministratorChanged{person->id, false});
        }));
    }

    void addLicenceRoutes(DevBackend& backend) {
        backend.on("GET", "club/referee-licences", managed([this](Call& call) {
            const DemoWorld& world = m_backend->world();
            // The trailing underscore is needed because `register` is a reserved word in C++.
            RefereeLicences register_;
            register_.organization = organization();
            register_.canEdit = clubAdministers(world, call.accountID);
            for (const ClubLicenceRecord& licence : state.licences)
                register_.licences << licenceReply(licence);
            // The people a licence can be given to. They are the same ones clubReadLicence accepts
            // as holders, so a choice from this list is not refused for its holder.
            for (const DemoPerson& person : world.people)
                if (clubHasPerson(world, m_club, person))
                    register_.people << RefereeLicences::Person{person.id, person.name};
            return DevBackend::reply(register_);
        }));
        backend.on("POST", "club/referee-licences", administered([this](Call& call) {
            // The result is either the input or a code. Asking for the text first settles which,
            // and only then may the input be taken out; std::get would throw on the other kind.
            const auto read = clubReadLicence(m_backend->world(), m_club, call.request);
            if (const QString* code = std::get_if<QString>(&read))
                return DevBackend::error(400, *code);
            ClubLicenceRecord licence;
            // The id is asked for once the input has been accepted, so a refused request uses none
            // up.
            licence.id = m_backend->newID(QStringLiteral("licence"));
            setLicence(licence, std::get<RefereeLicenceInput>(read));
            state.licences << licence;
            return DevBackend::reply(ClubLicenceSaved{licenceReply(licence)}, 201);
        }));
        backend.on("PUT", "club/referee-licences/{}", administered([this](Call& call) {
            // Points into the register itself, so the change below is stored directly. Nothing may
            // add or remove licences between here and its last use.
            ClubLicenceRecord* licence = findLicence(call.param(0));
            if (!licence)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const auto read = clubReadLicence(m_backend->world(), m_club, call.request);
            if (const QString* code = std::get_if<QString>(&read))
                return DevBackend::error(400, *code);
            // The id is left alone, so duties given to this licence stay with it. A lower level or
            // an earlier end does not take them away; the board shows warnings instead.
            setLicence(*licence, std::get<RefereeLicenceInput>(read));
            return DevBackend::reply(ClubLicenceSaved{licenceReply(*licence)});
        }));
        backend.on("DELETE", "club/referee-licences/{}", administered([this](Call& call) {
            const QString id = call.param(0);
            // removeLicence does not say whether it found anything, so the 404 has to be decided
            // before.
            if (!findLicence(id))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            removeLicence(id);
            return DevBackend::reply(ClubRemoved{id});
        }));
    }

    void addDutyRoutes(DevBackend& backend) {
        backend.on("GET", "club/referee-duties", managed([this](Call& call) {
            // Coaches get the same board as administrators, with canEdit false.
            return DevBackend::reply(board(clubAdministers(m_backend->world(), call.accountID)));
        }));
        backend.on("GET", "club/referee-duties/candidates", administered([this](Call& call) {
            // Fully decoded because the colon may arrive escaped: "15%3A00" has to be read as
            // "15:00" to pass clubIsTime.
            const QString day = call.query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded);
            const QString time = call.query.queryItemValue(QStringLiteral("time"), QUrl::FullyDecoded);
            if (!clubIsDay(day) || !clubIsTime(time))
                return DevBackend::error(400, QStringLiteral("InvalidDutyDate"));
            const auto role = coding::fromRaw<RefereeDutyRole>(call.query.queryItemValue(QStringLiteral("role")));
            if (!role)
                return DevBackend::error(400, QStringLiteral("InvalidDutyRole"));
            std::optional<RefereeLicenceLevel> minLevel;
            // A minimum that was left out means none is asked for, while one that is present but
            // unknown is refused. Reading the value alone would not tell the two apart.
            if (call.query.hasQueryItem(QStringLiteral("minLevel"))) {
                minLevel = coding::fromRaw<RefereeLicenceLevel>(call.query.queryItemValue(QStringLiteral("minLevel")));
                if (!minLevel)
                    return DevBackend::error(400, QStringLiteral("InvalidLicenceLevel"));
            }
            return DevBackend::reply(ClubDutyCandidates{candidates(day, time, *role, minLevel)});
        }));
        backend.on("POST", "club/referee-duties", administered([this](Call& call) {
            const auto read = clubReadMatch(call.request);
            if (const QString* code = std::get_if<QString>(&read))
                return DevBackend::error(400, *code);
            // Filled outside the board and added only when setMatch accepts it, so a refusal
            // leaves no half-made match behind.
            ClubDutyMatchRecord match;
            match.id = m_backend->newID(QStringLiteral("duty-match"));
            if (const auto refusal = setMatch(match, std::get<RefereedMatchInput>(read)))
                return *refusal;
            state.matches << match;
            return DevBackend::reply(ClubDutyMatchSaved{matchReply(state.matches.last())}, 201);
        }));
        backend.on("PUT", "club/referee-duties/{}", administered([this](Call& call) {
            ClubDutyMatchRecord* match = findMatch(call.param(0));
            if (!match)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const auto read = clubReadMatch(call.request);
            if (const QString* code = std::get_if<QString>(&read))
                return DevBackend::error(400, *code);
            // setMatch works on a copy, and the stored match is replaced only on success. The copy
            // starts from the stored match because setMatch looks through its duties for the ids
            // to keep.
            ClubDutyMatchRecord changed = *match;
            if (const auto refusal = setMatch(changed, std::get<RefereedMatchInput>(read)))
                return *refusal;
            *match = changed;
            return DevBackend::reply(ClubDutyMatchSaved{matchReply(*match)});
        }));
        backend.on("DELETE", "club/referee-duties/{}", administered([this](Call& call) {
            const QString id = call.param(0);
            if (!findMatch(id))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // The duties go with their match. Licences need no change, as licenceReply counts
            // their duties afresh for each reply.
            state.matches.removeIf([&](const ClubDutyMatchRecord& m) { return m.id == id; });
            return DevBackend::reply(ClubRemoved{id});
        }));
    }

    // What any signed-in person reads of the register and the board: the licences they hold
    // and the duties those licences hold from today on, soonest first.
    void addOwnRoutes(DevBackend& backend) {
        // Neither wrapper is used, so a player without any right in the club can read this. The
        // filter on the holder keeps the reply to the caller's own entries.
        backend.on("GET", "me/referee-licences", [this](Call& call) { return forCallersClub(call, [this](Call& call) {
            const QDate today = m_backend->now().date();
            OwnRefereeLicenceList own;
            for (const ClubLicenceRecord& licence : state.licences)
                if (licence.holderId == call.accountID)
                    own.licences << OwnRefereeLicence{licence.id, licence.level, licence.number, licence.validUntil,
                                                      clubLicenceState(licence, today)};
            return DevBackend::reply(own);
        }); });
        backend.on("GET", "me/referee-duties", [this](Call& call) { return forCallersClub(call, [this](Call& call) {
            // The same UTC day text as the seeded matches use, compared as text. A match stays in
            // the list for the whole of its day, even after its start time.
            const QString today = clubDayText(m_backend->now());
            OwnRefereeDutyList own;
            for (const ClubDutyMatchRecord& match : matchesInOrder()) {
                if (match.date < today)
                    continue;
                for (const ClubDutyRecord& duty : match.duties) {
                    // Null for an open line. Each line is tested by itself, so somebody with two
                    // duties in one match gets two entries.
                    const ClubLicenceRecord* licence = findLicence(duty.licenceId);
                    if (licence && licence->holderId == call.accountID)
                        own.duties << OwnRefereeDuty{duty.id, duty.role, match.date, match.time, match.title, match.hall};
                }
            }
            return DevBackend::reply(own);
        }); });
    }

    // The licence goes; its duties are open again.
    void removeLicence(const QString& id) { removeLicence(state, id); }
    // Works on the club it is given and not on `state`, which forgetHolder needs as it goes
    // through the clubs. Both steps belong together: without the second, lines would keep the id
    // of a licence that is gone and still look taken in the stored state.
    static void removeLicence(ClubRefereeState& club, const QString& id) {
        club.licences.removeIf([&](const ClubLicenceRecord& l) { return l.id == id; });
        for (ClubDutyMatchRecord& match : club.matches)
            for (ClubDutyRecord& duty : match.duties)
                if (duty.licenceId == id)
                    duty.licenceId.reset();
    }

    // The pointer leads into the list and holds only until licences are added or removed.
    ClubLicenceRecord* findLicence(const QString& id) {
        const auto found = std::find_if(state.licences.begin(), state.licences.end(),
                                        [&](const ClubLicenceRecord& l) { return l.id == id; });
        return found == state.licences.end() ? nullptr : &*found;
    }
    // The overload for a duty's optional id: an open line gives nullptr, just like an id that is
    // not in the register.
    const ClubLicenceRecord* findLicence(const std::optional<QString>& id) const {
        if (!id)
            return nullptr;
        const auto found = std::find_if(state.licences.cbegin(), state.licences.cend(),
                                        [&](const ClubLicenceRecord& l) { return l.id == *id; });
        return found == state.licences.cend() ? nullptr : &*found;
    }
    ClubDutyMatchRecord* findMatch(const QString& id) {
        const auto found = std::find_if(state.matches.begin(), state.matches.end(),
                                        [&](const ClubDutyMatchRecord& m) { return m.id == id; });
        return found == state.matches.end() ? nullptr : &*found;
    }

    // A person of the club is named by the club; only a holder given by name keeps the
    // name and e-mail sent.
    static void setLicence(ClubLicenceRecord& licence, const RefereeLicenceInput& input) {
        // Replaces every field but the id. An optional field missing from the input is cleared,
        // not kept, so a client has to send the whole licence each time.
        licence.holderId = input.holderId;
        licence.holderName = input.holderId ? std::nullopt : input.holderName;
        licence.holderEmail = input.holderId ? std::nullopt : input.holderEmail;
        licence.level = input.level;
        licence.number = input.number;
        licence.validUntil = input.validUntil;
    }

    // Fills the match from the input; a refusal when it names an unknown event, team or
    // licence. Duty lines keep their identifiers when they name one of the match's.
    std::optional<ServerReply> setMatch(ClubDutyMatchRecord& match, const RefereedMatchInput& input) {
        // All the links are checked before the match is touched or a new id is used, so a refusal
        // leaves the match as it came in.
        const DemoWorld& world = m_backend->world();
        if ((input.eventId && !world.event(*input.eventId)) || (input.forTeamId && !world.team(*input.forTeamId)))
            return DevBackend::error(404, QStringLiteral("NotFound"));
        for (const RefereedMatchInput::Role& line : input.duties)
            if (line.licenceId && !findLicence(line.licenceId))
                return DevBackend::error(404, QStringLiteral("NotFound"));
        QList<ClubDutyRecord> duties;
        for (const RefereedMatchInput::Role& line : input.duties) {
            ClubDutyRecord duty;
            // An id counts only if it belongs to this match; any other is replaced by a new one.
            // With duty-1 and duty-2 stored, an input naming duty-2 and a line without an id keeps
            // duty-2, adds a new line and drops duty-1. A new match has no duties yet, so all its
            // lines get new ids.
            const bool known = line.dutyId && std::any_of(match.duties.cbegin(), match.duties.cend(),
                                                          [&](const ClubDutyRecord& d) { return d.id == *line.dutyId; });
            duty.id = known ? *line.dutyId : m_backend->newID(QStringLiteral("duty"));
            duty.role = line.role;
            duty.minLevel = line.role == RefereeDutyRole::scorer ? std::nullopt : line.minLevel;
            // Only the licence's existence has been checked. One with too low a level or an early
            // end is taken as well, and matchReply adds the warnings.
            duty.licenceId = line.licenceId;
            duties << duty;
        }
        match.date = input.date;
        match.time = input.time;
        match.title = input.title.trimmed();
        // A hall of nothing but blanks is stored as no hall.
        match.hall = input.hall && !input.hall->trimmed().isEmpty() ? std::optional(input.hall->trimmed()) : std::nullopt;
        match.eventId = input.eventId;
        match.forTeamId = input.forTeamId;
        match.duties = duties;
        return std::nullopt;
    }

    // Joins the record with what the world and the board say at this moment: the holder's name and
    // teams, the state as of today and the number of duties. None of these is stored, so none can
    // fall out of date.
    RefereeLicences::Licence licenceReply(const ClubLicenceRecord& record) const {
        const DemoWorld& world = m_backend->world();
        RefereeLicences::Licence licence;
        licence.id = record.id;
        const DemoPerson* person = record.holderId ? world.person(*record.holderId) : nullptr;
        if (person) {
            licence.holder = RefereeLicences::Holder{person->id, person->name, person->email};
            for (const DemoTeam* team : world.teamsOf(person->id))
                licence.teams << team->name;
        } else {
            // Reached by a holder given by name and by an id the world no longer knows. In the
            // second case only the id is left to show, as setLicence stored no name with it.
            licence.holder = RefereeLicences::Holder{record.holderId, record.holderName, record.holderEmail};
        }
        licence.level = record.level;
        licence.number = record.number;
        licence.validUntil = record.validUntil;
        licence.state = clubLicenceState(record, m_backend->now().date());
        // Counts lines, not matches, and past matches as well: two lines in one match add 2.
        for (const ClubDutyMatchRecord& match : state.matches)
            for (const ClubDutyRecord& duty : match.duties)
                if (duty.licenceId == record.id)
                    ++licence.dutyCount;
        return licence;
    }

    // Whether the licence holds a duty at another line of a match at that day and time.
    bool busyAt(const QString& licenceId, const QString& day, const QString& time, const QString& exceptDuty) const {
        // Only the very same day and start time clash; a duty at 18:00 does not block one at
        // 18:30. The line given as `exceptDuty` is passed over, so that a duty does not count
        // against itself.
        for (const ClubDutyMatchRecord& match : state.matches)
            if (match.date == day && match.time == time)
                for (const ClubDutyRecord& duty : match.duties)
                    if (duty.licenceId == licenceId && duty.id != exceptDuty)
                        return true;
        return false;
    }

    QList<RefereeDutyWarning> warnings(const ClubLicenceRecord& licence, const QString& day, RefereeDutyRole role,
                                       std::optional<RefereeLicenceLevel> minLevel) const {
        // Both warnings can appear together. Being busy is not among them, so callers that want a
        // free referee must ask busyAt as well.
        QList<RefereeDutyWarning> result;
        if (!clubLevelMeets(licence.level, role, minLevel))
            result << RefereeDutyWarning::levelTooLow;
        if (clubExpiresBefore(licence, day))
            result << RefereeDutyWarning::licenceExpires;
        return result;
    }

    RefereeDuties::Assignee assignee(const ClubLicenceRecord& licence) const {
        // Goes through licenceReply so that the board names a holder exactly as the register does,
        // whether by account or by name.
        const RefereeLicences::Licence shown = licenceReply(licence);
        return RefereeDuties::Assignee{licence.id, shown.holder.userId, shown.holder.name, licence.level};
    }

    RefereeDuties::Match matchReply(const ClubDutyMatchRecord& record) const {
        const DemoWorld& world = m_backend->world();
        RefereeDuties::Match match;
        match.id = record.id;
        match.date = record.date;
        match.time = record.time;
        match.title = record.title;
        match.hall = record.hall;
        // An event that has been deleted only loses its link; the match keeps its own title, date
        // and hall.
        if (const Event* event = record.eventId ? world.event(*record.eventId) : nullptr) {
            const QString team = clubTeamName(world, event->teamId);
            match.event = RefereeDuties::LinkedEvent{event->id, event->title,
                                                     team.isEmpty() ? std::nullopt : std::optional(team)};
        }
        if (const DemoTeam* team = record.forTeamId ? world.team(*record.forTeamId) : nullptr)
            match.forTeam = RefereeDuties::TeamRef{team->id, team->name};
        for (const ClubDutyRecord& record_ : record.duties) {
            RefereeDuties::Duty duty;
            duty.id = record_.id;
            duty.role = record_.role;
            duty.minLevel = record_.minLevel;
            // A filled line shows who has it and what speaks against it; an open one shows how
            // many could take it. A line whose licence cannot be found is treated as open.
            if (const ClubLicenceRecord* licence = findLicence(record_.licenceId)) {
                duty.assignee = assignee(*licence);
                duty.warnings = warnings(*licence, record.date, record_.role, record_.minLevel);
            } else {
                // Counts the licences without a warning for this day, role and level and without
                // another duty at the same time. With five licences, one too low and one busy, the
                // result is 3.
                qint64 free = 0;
                for (const ClubLicenceRecord& licence : state.licences)
                    if (warnings(licence, record.date, record_.role, record_.minLevel).isEmpty() &&
                        !busyAt(licence.id, record.date, record.time, record_.id))
                        ++free;
                duty.qualifiedFree = free;
            }
            match.duties << duty;
        }
        return match;
    }

    // The board's matches by day and start time, in the order added within one time.
    QList<ClubDutyMatchRecord> matchesInOrder() const {
        // Sorts a copy, so the stored list keeps the order of adding that the stable sort falls
        // back on for equal times.
        QList<ClubDutyMatchRecord> matches = state.matches;
        std::stable_sort(matches.begin(), matches.end(), [](const ClubDutyMatchRecord& a, const ClubDutyMatchRecord& b) {
            // Day first, then time, both as text. This works because each has a fixed width:
            // "2025-03-08" at "09:00" comes before "2025-03-08" at "15:00", and both before
            // "2025-03-09".
            return std::pair(a.date, a.time) < std::pair(b.date, b.time);
        });
        return matches;
    }

    RefereeDuties board(bool canEdit) const {
        const DemoWorld& world = m_backend->world();
        // Used only for the games on offer as links. The board itself also lists matches that are
        // over.
        const QDateTime now = m_backend->now();
        RefereeDuties board;
        board.organization = organization();
        board.canEdit = canEdit;
        for (const ClubDutyMatchRecord& record : matchesInOrder()) {
            board.matches << matchReply(record);
            // Counted from the reply just added, so the number agrees with the lines shown as
            // open, those of past matches included.
            for (const RefereeDuties::Duty& duty : board.matches.last().duties)
                if (!duty.assignee)
                    ++board.openCount;
        }
        // What a match can be linked to: the club's teams' coming games.
        for (const Event& event : world.events)
            if (event.type == u"GAME" && event.date >= now && event.teamId && world.team(*event.teamId) &&
                world.inClub(*world.team(*event.teamId), m_club)) {
                // Only events whose team exists and belongs to this club get here. The condition
                // tests the team id and the lookup before it uses the result, and events without a
                // team are left out.
                const QString team = clubTeamName(world, event.teamId);
                board.matchEvents << RefereeDuties::MatchEvent{event.id,
                                                               event.title,
                                                               team.isEmpty() ? std::nullopt : std::optional(team),
                                                               clubDayText(event.date),
                                                               clubTimeText(event.date),
                                                               event.location};
            }
        QList<RefereeDuties::TeamRef> teams;
        for (const DemoTeam& team : world.teams)
            if (world.inClub(team, m_club))
                teams << RefereeDuties::TeamRef{team.id, team.name};
        board.teams = teams;
        return board;
    }

    // Referees for a referee's line, anyone for the scorer's; those who fit without a
    // warning or another duty at that time first, then by name.
    QList<RefereeDutyCandidate> candidates(const QString& day, const QString& time, RefereeDutyRole role,
                                           std::optional<RefereeLicenceLevel> minLevel) const {
        // Keeps the two sort keys beside the reply. `fits` also covers being busy, which the
        // candidate itself does not show, so a busy referee without warnings is told apart only by
        // a later place in the list.
        struct Ranked {
            bool fits;
            QString name;
            RefereeDutyCandidate candidate;
        };
        QList<Ranked> ranked;
        for (const ClubLicenceRecord& licence : state.licences) {
            // A scorer's licence is left out altogether for a referee's line, while a referee
            // below the minimum stays in the list with a warning.
            if (role != RefereeDutyRole::scorer && licence.level == RefereeLicenceLevel::scorer)
                continue;
            const RefereeLicences::Licence shown = licenceReply(licence);
            RefereeDutyCandidate candidate;
            candidate.licenceId = licence.id;
            candidate.holder = RefereeDutyCandidate::Holder{shown.holder.userId, shown.holder.name};
            candidate.level = licence.level;
            candidate.validUntil = licence.validUntil;
            candidate.warnings = warnings(licence, day, role, minLevel);
            // Asks about the day and time alone, with no line of a match to pass over.
            const bool busy = busyAt(licence.id, day, time, QString());
            ranked << Ranked{candidate.warnings.isEmpty() && !busy, shown.holder.name.value_or(QString()), candidate};
        }
        // All who fit come before all who do not, whatever their names; within each group names
        // are compared by the rules of the locale. Equal names stay in the register's order
        // because the sort is stable.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            if (a.fits != b.fits)
                return a.fits;
            return a.name.localeAwareCompare(b.name) < 0;
        });
        QList<RefereeDutyCandidate> result;
        for (const Ranked& entry : ranked)
            result << entry.candidate;
        return result;
    }

    // Not owned. It is null until addRoutes has run, and the handlers use it without a test.
    DevBackend* m_backend = nullptr;
    // Set anew by forCallersClub for each call and not cleared afterwards, so it means something
    // only inside a handler.
    QString m_club; // the club of the call being served
};

} // namespace

std::unique_ptr<Area> makeClubArea() {
    return std::make_unique<ClubArea>();
}

} // namespace devbackend
