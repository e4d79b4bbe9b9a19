// The club as its coaches see it (teams, coaches, people), the club's referee licence
// register and duty board, and each account's own licences and duties. Everything is
// derived from the club: the coach holds a C licence, the first two players of the first
// team a D and a J; the next four home games need a first and a second referee and a
// scorer, the first game's first referee being the coach.
#include "Routes.h"

#include "club/RefereeModels.h"

#include <algorithm>
#include <iterator>

namespace devbackend {

namespace {

struct ClubLicenceSeed {
    RefereeLicenceLevel level;
    RefereeLicenceState state;
    const char* number;
};

// The holders in order: the coach, then the first two players of the first team.
const ClubLicenceSeed kClubLicences[] = {
    {RefereeLicenceLevel::c, RefereeLicenceState::valid, "C-10442"},
    {RefereeLicenceLevel::d, RefereeLicenceState::refresherDue, "D-20817"},
    {RefereeLicenceLevel::j, RefereeLicenceState::valid, nullptr},
};
constexpr int kClubDutyGames = 4;

bool clubIsActiveCoach(const TeamMember& member) {
    return member.role == u"COACH" && member.status == u"ACTIVE";
}

// Whether the account coaches one of the club's teams (the club's managers).
bool clubManages(const DemoWorld& world, const QString& accountID) {
    return std::any_of(world.teams.cbegin(), world.teams.cend(),
                       [&](const DemoTeam& team) { return world.isCoach(team.id, accountID); });
}

QString clubDayText(const QDateTime& date) {
    return date.toUTC().date().toString(Qt::ISODate);
}

QString clubTimeText(const QDateTime& date) {
    return date.toUTC().time().toString(QStringLiteral("HH:mm"));
}

struct ClubHolder {
    QString userId;
    QString licenceId;
    ClubLicenceSeed seed;
};

QList<ClubHolder> clubHolders(const DemoWorld& world) {
    QList<QString> ids;
    if (const auto coach = world.accountForEmail(QString::fromLatin1(DemoWorld::coachEmail)))
        ids << *coach;
    if (!world.teams.isEmpty())
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && !member.user.isUnclaimed && ids.size() < 3)
                ids << member.userId;
    QList<ClubHolder> holders;
    for (int i = 0; i < ids.size() && i < int(std::size(kClubLicences)); ++i)
        holders << ClubHolder{ids[i], QStringLiteral("licence-%1").arg(i + 1), kClubLicences[i]};
    return holders;
}

QList<const Event*> clubDutyGames(const DemoWorld& world, const QDateTime& now) {
    QList<const Event*> games;
    for (const Event& event : world.events)
        if (event.type == u"GAME" && event.date >= now && games.size() < kClubDutyGames)
            games << &event;
    return games;
}

QString clubTeamName(const DemoWorld& world, const std::optional<QString>& teamId) {
    const DemoTeam* team = teamId ? world.team(*teamId) : nullptr;
    return team ? team->name : QString();
}

RefereeDuties clubDutyBoard(const DemoWorld& world, const QDateTime& now, bool canEdit) {
    const QList<ClubHolder> holders = clubHolders(world);
    RefereeDuties board;
    board.organization = world.organization;
    board.canEdit = canEdit;
    int index = 0;
    for (const Event* game : clubDutyGames(world, now)) {
        RefereeDuties::Match match;
        match.id = QStringLiteral("duty-match-") + game->id;
        match.date = clubDayText(game->date);
        match.time = clubTimeText(game->date);
        match.title = game->title;
        match.hall = game->location;
        match.event = RefereeDuties::LinkedEvent{game->id, game->title, clubTeamName(world, game->teamId)};
        if (game->teamId)
            match.forTeam = RefereeDuties::TeamRef{*game->teamId, clubTeamName(world, game->teamId)};
        const RefereeDutyRole roles[] = {RefereeDutyRole::firstReferee, RefereeDutyRole::secondReferee,
                                         RefereeDutyRole::scorer};
        for (RefereeDutyRole role : roles) {
            RefereeDuties::Duty duty;
            duty.id = match.id + u'-' + QString::number(int(role));
            duty.role = role;
            duty.minLevel = role == RefereeDutyRole::scorer ? RefereeLicenceLevel::scorer : RefereeLicenceLevel::d;
            if (index == 0 && role == RefereeDutyRole::firstReferee && !holders.isEmpty()) {
                const ClubHolder& holder = holders.first();
                const DemoPerson* person = world.person(holder.userId);
                duty.assignee = RefereeDuties::Assignee{holder.licenceId, holder.userId,
                                                        person ? std::optional(person->name) : std::nullopt,
                                                        holder.seed.level};
            } else {
                ++board.openCount;
                duty.qualifiedFree = qint64(holders.size());
            }
            match.duties << duty;
        }
        board.matches << match;
        board.matchEvents << RefereeDuties::MatchEvent{game->id, game->title, clubTeamName(world, game->teamId),
                                                       match.date, match.time, game->location};
        ++index;
    }
    QList<RefereeDuties::TeamRef> teams;
    for (const DemoTeam& team : world.teams)
        teams << RefereeDuties::TeamRef{team.id, team.name};
    board.teams = teams;
    return board;
}

QString clubValidUntil(const QDateTime& now, const ClubLicenceSeed& seed) {
    const QDate until = seed.state == RefereeLicenceState::refresherDue ? now.date().addMonths(2)
                                                                        : now.date().addYears(2);
    return QDate(until.year(), until.month(), 1).toString(Qt::ISODate);
}

class ClubArea : public Area {
public:
    QString name() const override { return QStringLiteral("club"); }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "club", [b](Call& call) {
            const DemoWorld& world = b->world();
            if (!clubManages(world, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            Club club;
            club.organization = world.organization;
            club.canEdit = true;
            for (const DemoTeam& team : world.teams) {
                Club::TeamRow row{team.id, team.name, {}, 0};
                for (const TeamMember& member : team.members) {
                    if (member.status != u"ACTIVE")
                        continue;
                    ++row.memberCount;
                    if (clubIsActiveCoach(member))
                        row.coaches << Club::Person{member.userId, member.user.name};
                }
                club.teams << row;
            }
            for (const DemoPerson& person : world.people)
                club.people << Club::Member{person.id, person.name, false};
            return DevBackend::reply(club);
        });
        backend.on("GET", "club/referee-licences", [b](Call& call) {
            const DemoWorld& world = b->world();
            if (!clubManages(world, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            const QDateTime now = b->now();
            const RefereeDuties board = clubDutyBoard(world, now, true);
            RefereeLicences register_;
            register_.organization = world.organization;
            register_.canEdit = true;
            for (const ClubHolder& holder : clubHolders(world)) {
                const DemoPerson* person = world.person(holder.userId);
                RefereeLicences::Licence licence;
                licence.id = holder.licenceId;
                licence.holder = RefereeLicences::Holder{holder.userId, person ? std::optional(person->name) : std::nullopt,
                                                         person ? person->email : std::nullopt};
                for (const DemoTeam* team : world.teamsOf(holder.userId))
                    licence.teams << team->name;
                licence.level = holder.seed.level;
                if (holder.seed.number)
                    licence.number = QString::fromLatin1(holder.seed.number);
                licence.validUntil = clubValidUntil(now, holder.seed);
                licence.state = holder.seed.state;
                for (const auto& match : board.matches)
                    for (const auto& duty : match.duties)
                        if (duty.assignee && duty.assignee->licenceId == holder.licenceId)
                            ++licence.dutyCount;
                register_.licences << licence;
            }
            for (const DemoPerson& person : world.people)
                register_.people << RefereeLicences::Person{person.id, person.name};
            return DevBackend::reply(register_);
        });
        backend.on("GET", "club/referee-duties", [b](Call& call) {
            const DemoWorld& world = b->world();
            if (!clubManages(world, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            return DevBackend::reply(clubDutyBoard(world, b->now(), true));
        });
    }
};

} // namespace

std::unique_ptr<Area> makeClubArea() {
    return std::make_unique<ClubArea>();
}

} // namespace devbackend
